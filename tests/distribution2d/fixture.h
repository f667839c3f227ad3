// A two-dimensional distribution driven by the host driver: created through
// its factory as the main instance of a session of its own, with its two
// domains created and connected by the driver. For its equations, a case
// sets each direction's domain (method, sections, grid) and orders and the
// integrals asked for; tests take tables of cases.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "distribution2d/distribution2d.h"
#include "host/driver.h"
#include "support/distribution_cases.h"
#include "tests/domains/domain_harness.h"

namespace testing_distribution2d {

using kxtest::members;
using kxtest::range;

inline const kxhost::ModelLibrary& library() { return kxtest::modelLibrary(); }

// Property values fixed through the driver, by path from the model, in order.
using Fixes = kxtest::Fixes;

class ModelRun {
 public:
  // The fixes are applied and the arrays dimensioned; nothing is assigned yet.
  explicit ModelRun(const Fixes& fixes = {}) : m_session(std::make_unique<kxhost::Session>(library())) {
    KX_ModelType& main = m_session->create("DISTRIBUTION2D");
    m_session->createReferencedInstances(main);
    fix(fixes);
    m_session->setDims();
  }

  kxhost::Session& session() { return *m_session; }
  KX_DISTRIBUTION2D& model() const { return dynamic_cast<KX_DISTRIBUTION2D&>(m_session->main()); }
  KX_DOMAIN& X() const { return *model().XDOMAIN; }
  KX_DOMAIN& Y() const { return *model().YDOMAIN; }

  void fix(const Fixes& fixes) {
    for (const auto& [path, text] : fixes) m_session->fix(path, text);
  }
  int settle() { return m_session->settleAssignments(); }

 private:
  std::unique_ptr<kxhost::Session> m_session;
};

}  // namespace testing_distribution2d

namespace testing_distribution2d {

using kx2d::Axis;

using testing_cases::Direction;
using testing_cases::kMethods;
using Case = testing_cases::Case<2>;
using testing_cases::describe;
using testing_cases::fixesOf;
using testing_cases::testName;

inline int index(Axis d) { return static_cast<int>(d); }
inline std::string domainOf(Axis d) { return testing_cases::letterOf(index(d)) + std::string("DOMAIN"); }
inline std::string declaredOrderOf(Axis d) {
  return std::string("HIGHESTORDER") + testing_cases::letterOf(index(d)) + "DERIVATIVE";
}

// A model of a case with its equations set up, the registry recording every
// declaration of set-up and pattern.
class EquationRun : public ModelRun {
 public:
  explicit EquationRun(const Case& c) : ModelRun(fixesOf(c)) {
    kxhost::EquationRegistry::instance().setRecording(true);
    settle();
    session().setUpEquations();
  }

  const std::vector<kxhost::EquationRecord>& records() const { return kxhost::EquationRegistry::instance().records(); }
  int groupBase() const { return model().GroupBase(); }
};

// The statement number of a recorded equation ("KX_Eqn17" gives 17).
inline int statementOf(const kxhost::EquationRecord& r) { return std::stoi(r.name.substr(6)); }

// The statements of each group 1 to 23, first and last: the start values,
// then each method's groups along x and y.
inline constexpr std::pair<int, int> kGroupStatements[] = {
    {1, 1},     {2, 2},     {3, 4},     {5, 9},     {10, 15},   {16, 22},   {23, 31},   {32, 37},
    {38, 44},   {45, 52},   {53, 62},   {63, 69},   {70, 78},   {79, 91},   {92, 108},  {109, 121},
    {122, 138}, {139, 145}, {146, 154}, {155, 164}, {165, 177}, {178, 190}, {191, 207}};

// The group (1 to 23) of a statement; 0 for none.
inline int groupOfStatement(int statement) {
  for (int g = 1; g <= KX_DISTRIBUTION2D::kGroups; ++g)
    if (statement >= kGroupStatements[g - 1].first && statement <= kGroupStatements[g - 1].second) return g;
  return 0;
}

}  // namespace testing_distribution2d
