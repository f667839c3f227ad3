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

namespace testing_distribution3d {

using kx3d::Axis;

inline kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

const char* const kMethods[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};

inline int index(Axis d) { return static_cast<int>(d); }
inline const char* letter(Axis d) { return d == Axis::X ? "X" : d == Axis::Y ? "Y" : "Z"; }
inline std::string domainOf(Axis d) { return std::string(letter(d)) + "DOMAIN"; }
inline std::string declaredOrderOf(Axis d) { return std::string("HIGHESTORDER") + letter(d) + "DERIVATIVE"; }

// One direction's domain and orders.
struct Direction {
  std::string method = "BFD1";
  int sections = 1;
  // HIGHESTORDER<d>DERIVATIVEUSED: 0 with the declared order fixed at 0, 1
  // by default, 2 with the domain's order fixed at 2.
  int used = 1;
  // With used 2: the declared order fixed at 1 (the collocation continuity
  // rows then stay away).
  bool declaredOrderOne = false;
  // The domain's SPACINGPREFERENCE: 0.5 gives each section its method's
  // least node count (2 to 4 nodes).
  std::string spacing = "0.5";
};

struct Case {
  std::array<Direction, 3> axes;
  // Fixed INTEGRALS, names separated by commas; empty keeps the model's own
  // "None".
  std::string integrals;
  std::vector<std::pair<std::string, std::string>> settings;  // further fixed values, by path
};

inline std::string describe(const Case& c) {
  std::string text;
  for (Axis d : kx3d::kAxes) {
    const Direction& a = c.axes[index(d)];
    text += std::string(letter(d)) + " " + a.method + " s" + std::to_string(a.sections) + " u" + std::to_string(a.used) +
            (a.declaredOrderOne ? " d1" : "") + " h" + a.spacing + " ";
  }
  text += c.integrals.empty() ? "None" : c.integrals;
  for (const auto& [path, value] : c.settings) text += " " + path + "=" + value;
  return text;
}

inline void PrintTo(const Case& c, std::ostream* out) { *out << describe(c); }

// A name usable as a test name.
inline std::string testName(const Case& c) {
  std::string name = describe(c);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class ModelRun {
 public:
  explicit ModelRun(const Case& setup) : m_session(std::make_unique<kxhost::Session>(library())) {
    kxhost::EquationRegistry::instance().setRecording(true);
    KX_ModelType& main = m_session->create("DISTRIBUTION3D");
    m_session->createReferencedInstances(main);
    for (Axis d : kx3d::kAxes) {
      const Direction& a = setup.axes[index(d)];
      const std::string domain = domainOf(d) + ".";
      m_session->fix(domain + "DISCRETIZATIONMETHOD", a.method);
      m_session->fix(domain + "NUMSECTIONS", std::to_string(a.sections));
      m_session->fix(domain + "SPACINGPREFERENCE", a.spacing);
      if (a.used == 0) m_session->fix(declaredOrderOf(d), "0");
      if (a.used == 2) m_session->fix(domain + "HIGHESTORDERDERIVATIVE", "2");
      if (a.declaredOrderOne) m_session->fix(declaredOrderOf(d), "1");
    }
    if (!setup.integrals.empty()) m_session->fix("INTEGRALS", setup.integrals);
    for (const auto& [path, value] : setup.settings) m_session->fix(path, value);
    m_session->setDims();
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
