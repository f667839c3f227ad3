// Node placement: the grids of known settings value by value, and the
// invariants every settled grid keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "domain_harness.h"

namespace node_placement_test {

using kxtest::Fixes;
using kxtest::Method;
using kxtest::range;
using kxtest::TestDomain;

// ------------------------------------------------------------ known grids

enum class Calls { One, Two, Settled };

using Expected = std::variant<int, double, std::vector<int>, std::string>;

// Each check names an object by its path, found through the session, and the alternative held in
// the variant picks the parameter kind it must be and how it is compared.
struct Check {
  std::string path;
  Expected value;
};

// The calls field decides how far the driver runs before the checks: one execution, two, or
// settling.
struct Case {
  std::string name;
  Fixes fixes;
  Calls calls;
  std::vector<Check> checks;
};

// The object is cast to the kind the expected value implies. A failed cast ends only this check
// through ASSERT_NE, so the loop over a case's checks goes on.
void expectValue(KX_Containable& object, const Check& check) {
  SCOPED_TRACE(check.path);
  if (const int* n = std::get_if<int>(&check.value)) {
    auto* p = dynamic_cast<KX_INTEGERPARAMETER*>(&object);
    ASSERT_NE(p, nullptr) << "not an integer parameter";
    EXPECT_EQ(p->v(), *n);
  } else if (const double* x = std::get_if<double>(&check.value)) {
    auto* p = dynamic_cast<KX_REALPARAMETER*>(&object);
    ASSERT_NE(p, nullptr) << "not a real parameter";
    kxtest::expectSameDouble(p->v(), *x, check.path);
  } else if (const auto* set = std::get_if<std::vector<int>>(&check.value)) {
    auto* p = dynamic_cast<KX_Set*>(&object);
    ASSERT_NE(p, nullptr) << "not a set";
    EXPECT_EQ(kxtest::members(*p), *set);
  } else {
    auto* p = dynamic_cast<KX_STRINGPARAMETER*>(&object);
    ASSERT_NE(p, nullptr) << "not a string parameter";
    EXPECT_STREQ(p->v(), std::get<std::string>(check.value).c_str());
  }
}

// For example, at("VALUE", 3) gives "VALUE(3)" and ofSection(2, "BASE") gives "SECTION(2).BASE".
std::string at(const char* name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }
std::string ofSection(int s, const char* property) { return at("SECTION", s) + "." + property; }

// Node j of a uniform grid of the given spacing.
void addUniformNodes(std::vector<Check>& checks, int endNode, double spacing) {
  // This pushes endNode + 1 checks, nodes 0 to endNode inclusive; with endNode 8 and spacing
  // 0.125, VALUE(8) is 1.0.
  for (int j = 0; j <= endNode; ++j) checks.push_back({at("VALUE", j), spacing * j});
}

// The nodes of collocation elements on [0, 1]: element boundaries at whole
// element lengths, interior point p at the fraction POLYPOINT(p), computed in
// the order the placement computes them.
void addCollocationNodes(std::vector<Check>& checks, const Method& m) {
  checks.push_back({at("VALUE", 0), 0.0});
  int node = 0;
  for (int e = 1; e <= m.elements; ++e) {
    // Each element adds one node per polypoint fraction and then its end node, so element e ends
    // at node e * (polyPoint.size() + 1). The odd grouping, with its "+ -1.0" and "+ 0.0", keeps
    // the rounding of the placement; with elementLength 0.5, element 2 puts fraction f at 0.5 *
    // ((f + 2) - 1).
    for (double fraction : m.polyPoint)
      checks.push_back({at("VALUE", ++node), m.elementLength * ((fraction + e) + -1.0) + 0.0});
    checks.push_back({at("VALUE", ++node), m.elementLength * e + 0.0});
  }
}

Case defaults() {
  // With no fixes and one execution, a length of 1.0 at spacing 0.125 gives 8 nodes. With P = 0
  // each node is its own element, so there are 8 elements, and INTERIOR drops the end nodes 0 and
  // 8.
  Case c{"Defaults", {}, Calls::One,
         {{"DISCRETIZATIONMETHOD", std::string("BFD1")},
          {"NUMSECTIONS", 1},
          {"NUMPOLYPOINTS", 0},
          {"LENGTH", 1.0},
          {"SPACINGPREFERENCE", 0.125},
          {"MINNODECOUNT", 2},
          {"HIGHESTORDERDERIVATIVE", 1},
          {ofSection(1, "LOCATION"), 0.0},
          {ofSection(1, "SPACINGPREFERENCE"), 0.125},
          {ofSection(1, "LENGTH"), 1.0},
          {ofSection(1, "NODECOUNT"), 8},
          {ofSection(1, "BASE"), 0},
          {ofSection(1, "SPACINGUSED"), 0.125},
          {ofSection(1, "NUMELEMENTS"), 8},
          {ofSection(1, "ELEMENTLENGTH"), 0.125},
          {ofSection(1, "INTERIOR"), range(1, 7)},
          {"INTERIOR", range(1, 7)},
          {"ENDNODE", 8},
          {"KX_SECTION_SET1", range(1, 1)},
          {"KX_VALUE_SET1", range(0, 8)},
          {"KX_POLYPOINT_SET1", std::vector<int>{}}}};
  addUniformNodes(c.checks, 8, 0.125);
  return c;
}

// One section of length 1.0 per method, the method written as given, with
// the domain's own highest derivative (1) or one held at 2 by the user.
Case oneSection(const Method& m, const std::string& spelling, int hod) {
  Fixes fixes = {{"DISCRETIZATIONMETHOD", spelling}};
  if (hod == 2) fixes.push_back({"HIGHESTORDERDERIVATIVE", "2"});
  // With a second derivative the interior comes from the method's table. Otherwise it is every
  // node except the first and the last.
  const std::vector<int> interior = hod == 2 ? m.interiorWithSecondDerivative : range(1, m.nodeCount - 1);
  // A case is named from the spelling and hod, for example "CFD4_Hod1" or "cfd4_Hod2", so both
  // spellings of a method give distinct test names.
  Case c{spelling + "_Hod" + std::to_string(hod), fixes, Calls::One,
         {{"MINNODECOUNT", m.minNodeCount},
          {"NUMPOLYPOINTS", m.polyPoints},
          {"KX_POLYPOINT_SET1", range(1, m.polyPoints)},
          {"HIGHESTORDERDERIVATIVE", hod},
          {"SPACINGPREFERENCE", 0.125},
          {ofSection(1, "LENGTH"), 1.0},
          {ofSection(1, "NODECOUNT"), m.nodeCount},
          {ofSection(1, "BASE"), 0},
          {ofSection(1, "SPACINGUSED"), 1.0 / m.nodeCount},
          {ofSection(1, "NUMELEMENTS"), m.elements},
          {ofSection(1, "ELEMENTLENGTH"), m.elementLength},
          {ofSection(1, "INTERIOR"), interior},
          {"INTERIOR", interior},
          {"ENDNODE", m.nodeCount},
          {"KX_VALUE_SET1", range(0, m.nodeCount)}}};
  // POLYPOINT is indexed from 1, while the method's fraction list is indexed from 0.
  for (std::size_t p = 0; p < m.polyPoint.size(); ++p)
    c.checks.push_back({at("POLYPOINT", static_cast<int>(p) + 1), m.polyPoint[p]});
  // Finite-difference points fall on whole spacings.
  if (m.collocation) addCollocationNodes(c.checks, m);
  else addUniformNodes(c.checks, m.nodeCount, 0.125);
  return c;
}

std::string lowerCase(std::string text) {
  // Casting to unsigned char keeps std::tolower defined for any char value.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const Fixes kCfd4TwoSections = {{"DISCRETIZATIONMETHOD", "CFD4"}, {"NUMSECTIONS", "2"}};

// On the first call section 2 still sits at 0.0, so section 1 has no length.
Case cfd4FirstCall() {
  // After one execution, section 1 gets only CFD4's minimum of 4 nodes, so section 2's BASE is 4
  // and ENDNODE is 4 + 8 = 12.
  return {"CFD4_TwoSections_FirstCall",
          kCfd4TwoSections,
          Calls::One,
          {{ofSection(1, "LOCATION"), 0.0},
           {ofSection(1, "LENGTH"), 0.0},
           {ofSection(1, "NODECOUNT"), 4},
           {ofSection(1, "SPACINGUSED"), 0.0},
           {ofSection(1, "NUMELEMENTS"), 1},
           {ofSection(1, "BASE"), 0},
           {ofSection(2, "LOCATION"), 0.5},
           {ofSection(2, "LENGTH"), 0.5},
           {ofSection(2, "NODECOUNT"), 8},
           {ofSection(2, "BASE"), 4},
           {"ENDNODE", 12},
           {"KX_VALUE_SET1", range(0, 12)}}};
}

Case cfd4Settled(const std::string& name, Calls calls, int hod) {
  Fixes fixes = kCfd4TwoSections;
  if (hod == 2) fixes.push_back({"HIGHESTORDERDERIVATIVE", "2"});
  std::vector<int> interior = range(1, 15);
  // With HIGHESTORDERDERIVATIVE 2, node 8 leaves INTERIOR because it is shared by the two
  // sections.
  if (hod == 2) interior.erase(std::find(interior.begin(), interior.end(), 8));  // the section boundary
  Case c{name, fixes, calls, {{"ENDNODE", 16}, {"INTERIOR", interior}, {"KX_VALUE_SET1", range(0, 16)}}};
  for (int s = 1; s <= 2; ++s) {
    // Section s owns nodes 8(s - 1) to 8s: section 1 has interior 1..7 and section 2 has interior
    // 9..15.
    const std::vector<Check> section = {{ofSection(s, "LOCATION"), 0.5 * (s - 1)},
                                        {ofSection(s, "LENGTH"), 0.5},
                                        {ofSection(s, "NODECOUNT"), 8},
                                        {ofSection(s, "NUMELEMENTS"), 2},
                                        {ofSection(s, "ELEMENTLENGTH"), 0.0625},
                                        {ofSection(s, "BASE"), 8 * (s - 1)},
                                        {ofSection(s, "INTERIOR"), range(8 * s - 7, 8 * s - 1)}};
    c.checks.insert(c.checks.end(), section.begin(), section.end());
  }
  // When settled, the 16 nodes over length 1.0 are evenly spaced at 0.0625 across both sections.
  addUniformNodes(c.checks, 16, 0.0625);
  return c;
}

// Each method contributes four cases, its upper- and lower-case spelling at hod 1 and 2. The
// defaults and the four two-section CFD4 cases are added around them.
std::vector<Case> knownGrids() {
  std::vector<Case> cases = {defaults()};
  for (const Method& m : kxtest::methods())
    for (const std::string& spelling : {std::string(m.name), lowerCase(m.name)})
      for (int hod : {1, 2}) cases.push_back(oneSection(m, spelling, hod));
  cases.push_back(cfd4FirstCall());
  cases.push_back(cfd4Settled("CFD4_TwoSections_SecondCall", Calls::Two, 1));
  cases.push_back(cfd4Settled("CFD4_TwoSections_Settled", Calls::Settled, 1));
  cases.push_back(cfd4Settled("CFD4_TwoSections_Settled_Hod2", Calls::Settled, 2));
  return cases;
}

class KnownGrid : public testing::TestWithParam<Case> {};

TEST_P(KnownGrid, ValuesAfterTheCalls) {
  const Case& c = GetParam();
  TestDomain domain(c.fixes);
  switch (c.calls) {
    // Calls::Two executes once and falls through to the single execution of Calls::One, so the
    // driver runs twice.
    case Calls::Two: domain.executeOnce(); [[fallthrough]];
    case Calls::One: domain.executeOnce(); break;
    case Calls::Settled: domain.settle(); break;
  }
  for (const Check& check : c.checks) expectValue(domain.session().find(check.path), check);
}

INSTANTIATE_TEST_SUITE_P(Domain, KnownGrid, testing::ValuesIn(knownGrids()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ------------------------------------------------------------- invariants

using InvariantCase = std::tuple<const char* /*method*/, int /*sections*/, const char* /*length*/, int /*hod*/>;

class SettledGrid : public testing::TestWithParam<InvariantCase> {};

TEST_P(SettledGrid, KeepsItsInvariants) {
  const auto& [methodName, sections, lengthText, hod] = GetParam();
  const Method& m = kxtest::method(methodName);
  Fixes fixes = {{"DISCRETIZATIONMETHOD", methodName},
                 {"NUMSECTIONS", std::to_string(sections)},
                 {"LENGTH", lengthText}};
  if (hod == 2) fixes.push_back({"HIGHESTORDERDERIVATIVE", "2"});
  TestDomain domain(fixes);
  domain.settle();
  KX_DOMAIN& d = domain.domain();
  const double length = std::stod(lengthText);
  // The tolerance scales with the length: 1e-11 for 1.0 and 7.5e-12 for 7.5.
  const double tolerance = 1e-12 * length;
  const int P = d.NUMPOLYPOINTS.v();
  ASSERT_EQ(P, m.polyPoints);
  ASSERT_EQ(kxtest::members(d.KX_SECTION_SET1), range(1, sections));

  int nodes = 0;
  // For collocation methods every element end is a boundary; for finite differences only each
  // section's last node is. The grid's last node is collected too, but it is never in INTERIOR.
  std::vector<int> boundaries;  // nodes without a second-derivative equation
  for (int s = 1; s <= sections; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    KX_SECTIONDATAMODEL& S = domain.section(s);
    // nodes carries the running total of node counts, so each section's BASE must equal the counts
    // of the sections before it.
    EXPECT_EQ(S.BASE.v(), nodes);
    EXPECT_EQ(S.NODECOUNT.v(), m.nodeCount) << "equal sections of eight preferred spacings";
    // Both lines require whole elements of P + 1 nodes.
    EXPECT_EQ(S.NODECOUNT.v() % (P + 1), 0);
    EXPECT_EQ(S.NUMELEMENTS.v() * (P + 1), S.NODECOUNT.v());
    EXPECT_NEAR(domain.value(S.BASE.v()), (*S.LOCATION).v(), tolerance) << "a section starts on its boundary node";
    if (m.collocation)
      for (int e = 1; e <= S.NUMELEMENTS.v(); ++e) boundaries.push_back(nodes + e * (P + 1));
    else
      boundaries.push_back(nodes + S.NODECOUNT.v());
    nodes += S.NODECOUNT.v();
  }
  EXPECT_EQ(d.ENDNODE.v(), nodes);
  EXPECT_EQ(kxtest::members(d.KX_VALUE_SET1), range(0, nodes));
  EXPECT_EQ(kxtest::members(d.KX_POLYPOINT_SET1), range(1, P));

  const double start = (*domain.section(1).LOCATION).v();
  kxtest::expectSameDouble(domain.value(0), start, "VALUE(0)");
  // A strictly increasing check also rules out two nodes sharing one coordinate at a section
  // joint.
  for (int j = 1; j <= nodes; ++j) EXPECT_LT(domain.value(j - 1), domain.value(j)) << "node " << j;
  // The last node should land at start + length within the relative tolerance, not exactly.
  EXPECT_NEAR(domain.value(nodes), start + length, tolerance);

  std::vector<int> interior = range(1, nodes - 1);
  if (hod == 2)
    std::erase_if(interior,
                  [&](int j) { return std::find(boundaries.begin(), boundaries.end(), j) != boundaries.end(); });
  EXPECT_EQ(kxtest::members(d.INTERIOR), interior);

  const std::string settled = domain.grid();
  // settle() is expected to return 1 here, so one more run must leave every grid value unchanged.
  EXPECT_EQ(domain.settle(), 1) << "a settled grid changes no value";
  EXPECT_EQ(domain.grid(), settled);
}

std::string caseName(const InvariantCase& c) {
  std::string length = std::get<2>(c);
  // Test names may hold only letters, digits and underscores, so "7.5" becomes "7p5", for example
  // "CFD4_5Sections_Length7p5_Hod2".
  std::replace(length.begin(), length.end(), '.', 'p');
  return std::string(std::get<0>(c)) + "_" + std::to_string(std::get<1>(c)) + "Sections_Length" + length + "_Hod" +
         std::to_string(std::get<3>(c));
}

// Each method runs 3 section counts × 3 lengths × 2 derivative orders, 18 settled grids in all.
INSTANTIATE_TEST_SUITE_P(MethodsSectionsLengths, SettledGrid,
                         testing::Combine(testing::ValuesIn(kxtest::methodNames()), testing::Values(1, 2, 5),
                                          testing::Values("1.0", "0.3", "7.5"), testing::Values(1, 2)),
                         [](const testing::TestParamInfo<InvariantCase>& info) { return caseName(info.param); });

}  // namespace node_placement_test
