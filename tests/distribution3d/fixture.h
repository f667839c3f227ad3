// Runs a three-dimensional distribution over three domains through the
// driver, with the equation registry recording every declaration. A case
// sets each direction's domain (method, sections, grid) and orders and the
// integrals asked for; tests take tables of cases.
#pragma once

#include <array>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "distribution3d/distribution3d.h"
#include "host/driver.h"
#include "support/distribution_cases.h"

namespace testing_distribution3d {

using kx3d::Axis;

inline kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

using testing_cases::Direction;
using testing_cases::kMethods;
using Case = testing_cases::Case<3>;
using testing_cases::describe;
using testing_cases::testName;

inline int index(Axis d) { return static_cast<int>(d); }
inline const char* letter(Axis d) { return testing_cases::letterOf(index(d)); }
inline std::string domainOf(Axis d) { return std::string(letter(d)) + "DOMAIN"; }
inline std::string declaredOrderOf(Axis d) { return std::string("HIGHESTORDER") + letter(d) + "DERIVATIVE"; }

class ModelRun {
 public:
  explicit ModelRun(const Case& setup) : m_session(std::make_unique<kxhost::Session>(library())) {
    kxhost::EquationRegistry::instance().setRecording(true);
    KX_ModelType& main = m_session->create("DISTRIBUTION3D");
    m_session->createReferencedInstances(main);
    for (const auto& [path, value] : testing_cases::fixesOf(setup)) m_session->fix(path, value);
    m_session->setDims();
    m_session->settleAssignments();
    m_session->setUpEquations();
  }

  // Fixes further values (of the sections, once the domains have placed
  // them) and runs the assignments and the set-up again.
  void fixAndSetUpAgain(const std::vector<std::pair<std::string, std::string>>& settings) {
    for (const auto& [path, value] : settings) m_session->fix(path, value);
    m_session->settleAssignments();
    m_session->setUpEquations();
  }

  kxhost::Session& session() { return *m_session; }
  KX_DISTRIBUTION3D& model() { return static_cast<KX_DISTRIBUTION3D&>(m_session->main()); }
  const std::vector<kxhost::EquationRecord>& records() const {
    return kxhost::EquationRegistry::instance().records();
  }
  int groupBase() { return model().GroupBase(); }
  int endNode(Axis d) { return model().domain(d).ENDNODE.v(); }

 private:
  std::unique_ptr<kxhost::Session> m_session;
};

// The statement number of a recorded equation ("KX_Eqn17" gives 17).
inline int statementOf(const kxhost::EquationRecord& r) { return std::stoi(r.name.substr(6)); }

// The statements of each group 1 to 37, first and last: the start values,
// then each method's groups along x, y and z.
inline constexpr std::pair<int, int> kGroupStatements[] = {
    {1, 1},     {2, 2},     {3, 3},     {4, 5},     {6, 7},     {8, 9},     {10, 12},   {13, 17},
    {18, 23},   {24, 31},   {32, 38},   {39, 47},   {48, 60},   {61, 66},   {67, 73},   {74, 82},
    {83, 90},   {91, 100},  {101, 114}, {115, 121}, {122, 130}, {131, 143}, {144, 156}, {157, 173},
    {174, 198}, {199, 211}, {212, 228}, {229, 253}, {254, 260}, {261, 269}, {270, 282}, {283, 292},
    {293, 305}, {306, 324}, {325, 337}, {338, 354}, {355, 379}};

// The group (1 to 37) of a statement; 0 for none.
inline int groupOfStatement(int statement) {
  for (int g = 1; g <= KX_DISTRIBUTION3D::kGroups; ++g)
    if (statement >= kGroupStatements[g - 1].first && statement <= kGroupStatements[g - 1].second) return g;
  return 0;
}

}  // namespace testing_distribution3d
