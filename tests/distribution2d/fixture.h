// A two-dimensional distribution driven by the host driver: created through
// its factory as the main instance of a session of its own, with its two
// domains created and connected by the driver. For its equations, a case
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

#include "distribution2d/distribution2d.h"
#include "host/driver.h"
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

const char* const kMethods[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};

inline int index(Axis d) { return static_cast<int>(d); }
inline const char* letter(Axis d) { return d == Axis::X ? "X" : "Y"; }
inline std::string domainOf(Axis d) { return std::string(letter(d)) + "DOMAIN"; }
inline std::string declaredOrderOf(Axis d) { return std::string("HIGHESTORDER") + letter(d) + "DERIVATIVE"; }

// One direction's domain and orders.
struct Direction {
  std::string method = "BFD1";
  int sections = 1;
  // HIGHESTORDER<d>DERIVATIVEUSED: 0 with the declared order fixed at 0, 1
  // by default, 2 with the domain's order fixed at 2 (its INTERIOR then
  // leaves out section and, for collocation, element boundaries).
  int used = 1;
  // With used 2: the declared order fixed at 1 (the collocation continuity
  // rows then stay away).
  bool declaredOrderOne = false;
  // The domain's SPACINGPREFERENCE, relative to a section: 0.5 gives each
  // section its method's least node count (2 to 4 nodes), 0.2 four or five.
  std::string spacing = "0.5";
};

struct Case {
  std::array<Direction, 2> axes;
  // Fixed INTEGRALS, names separated by commas; empty keeps the model's own
  // "None".
  std::string integrals;
  Fixes settings;  // further fixed values, by path, after the rest
};

inline std::string describe(const Case& c) {
  std::string text;
  for (Axis d : kx2d::kAxes) {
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

inline Fixes fixesOf(const Case& c) {
  Fixes fixes;
  for (Axis d : kx2d::kAxes) {
    const Direction& a = c.axes[index(d)];
    const std::string domain = domainOf(d) + ".";
    fixes.push_back({domain + "DISCRETIZATIONMETHOD", a.method});
    fixes.push_back({domain + "NUMSECTIONS", std::to_string(a.sections)});
    fixes.push_back({domain + "SPACINGPREFERENCE", a.spacing});
    if (a.used == 0) fixes.push_back({declaredOrderOf(d), "0"});
    if (a.used == 2) fixes.push_back({domain + "HIGHESTORDERDERIVATIVE", "2"});
    if (a.declaredOrderOne) fixes.push_back({declaredOrderOf(d), "1"});
  }
  if (!c.integrals.empty()) fixes.push_back({"INTEGRALS", c.integrals});
  fixes.insert(fixes.end(), c.settings.begin(), c.settings.end());
  return fixes;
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
