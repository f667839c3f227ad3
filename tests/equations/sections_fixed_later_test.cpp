// A host may fix a section's values after the domain's own assignments have
// placed it: its BASE, say, so that an element other than the first starts
// at node 0. That element has no element before it to tie to, so it has no
// continuity row; the walks must find it wherever it stands, in every
// operation alike. For each distribution, each direction, the three
// collocation methods at declared order 1 and 2 and one finite-difference
// method, the tested direction's domain has two sections of several elements
// each, and a section's BASE is fixed afterwards so that the first element
// of section 2, a middle or the last element of section 1, or none starts at
// node 0. The walk is then checked four ways, every group evaluated with the
// others and alone, and a group alone writes nothing outside its rows; and
// the continuity rows are those that the statements' loops give for the
// sections as fixed, in their order.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/parameters.h"
#include "support/four_way.h"
#include "support/later_settings.h"
#include "support/text.h"
#include "tests/domains/domain_harness.h"

namespace sections_fixed_later_test {

const char* const kLetters[] = {"X", "Y", "Z"};

// Where the element at node 0 is made to stand.
enum class AtNodeZero { FirstOfSection2, Middle, Last, None };

struct Method {
  const char* name;
  int nodesPerElement;  // an element's first node to the next one's
};
constexpr Method kMethods[] = {{"OCFE2", 2}, {"OCFE3", 3}, {"OCFE4", 4}, {"CFD2", 2}};

struct Case {
  int dimensions;
  int direction;  // 0 for x
  int method;     // in kMethods
  int declaredOrder;
  AtNodeZero at;
};

std::string describe(const Case& c) {
  static const char* const where[] = {"element 1 of section 2", "a middle element", "the last element", "no element"};
  return "DISTRIBUTION" + std::to_string(c.dimensions) + "D along " + kLetters[c.direction] + ", " +
         kMethods[c.method].name + ", declared order " + std::to_string(c.declaredOrder) + ", " +
         where[static_cast<int>(c.at)] + " at node 0";
}

void PrintTo(const Case& c, std::ostream* os) { *os << describe(c); }

std::vector<Case> cases() {
  std::vector<Case> all;
  for (int dimensions = 1; dimensions <= 3; ++dimensions)
    for (int direction = 0; direction < dimensions; ++direction)
      for (int method = 0; method < 4; ++method)
        for (int declaredOrder = 1; declaredOrder <= 2; ++declaredOrder)
          for (AtNodeZero at : {AtNodeZero::FirstOfSection2, AtNodeZero::Middle, AtNodeZero::Last, AtNodeZero::None})
            // One finite-difference method, at declared order 2: its rows
            // know sections, not elements.
            if (kMethods[method].name[0] == 'O' || declaredOrder == 2)
              all.push_back({dimensions, direction, method, declaredOrder, at});
  return all;
}

// The settings before the first assignments: the tested direction with two
// sections of several elements, the domain's order 2, integrals along it; the
// other directions one short BFD1 section.
kxtest::Fixes settingsOf(const Case& c) {
  kxtest::Fixes fixes;
  for (int d = 0; d < c.dimensions; ++d) {
    const std::string domain = std::string(kLetters[d]) + "DOMAIN.";
    if (d != c.direction) {
      fixes.push_back({domain + "SPACINGPREFERENCE", "0.5"});
      continue;
    }
    fixes.push_back({domain + "DISCRETIZATIONMETHOD", kMethods[c.method].name});
    fixes.push_back({domain + "NUMSECTIONS", "2"});
    fixes.push_back({domain + "SPACINGPREFERENCE", "0.035"});
    fixes.push_back({domain + "HIGHESTORDERDERIVATIVE", "2"});
    fixes.push_back({std::string("HIGHESTORDER") + kLetters[d] + "DERIVATIVE", std::to_string(c.declaredOrder)});
  }
  // Every integral in one and two dimensions; in three (where each is a
  // grid's worth of rows) the interval integral along the tested direction
  // and the volume integral, built along z on the others.
  const char* const integrals[] = {"idx", "idx,idy,idxdy"};
  const char* const alongIn3d[] = {"idx,idxdydz", "idy,idxdydz", "idz,idxdydz"};
  fixes.push_back({"INTEGRALS", c.dimensions < 3 ? integrals[c.dimensions - 1] : alongIn3d[c.direction]});
  return fixes;
}

// The BASE fixed after the first assignments, the sections of `elements`
// elements each.
testing_settings::Settings baseOf(const Case& c, int elements) {
  const std::string section = std::string(kLetters[c.direction]) + "DOMAIN.SECTION(";
  const int nodes = kMethods[c.method].nodesPerElement;
  switch (c.at) {
    case AtNodeZero::FirstOfSection2: return {{section + "2).BASE", "0"}};
    case AtNodeZero::Middle: return {{section + "1).BASE", std::to_string(-(elements / 2) * nodes)}};
    case AtNodeZero::Last: return {{section + "1).BASE", std::to_string(-(elements - 1) * nodes)}};
    case AtNodeZero::None: return {{section + "1).BASE", "1"}};
  }
  return {};
}

// The continuity statement of the tested direction's group: by dimensions,
// direction and method (in kMethods' order).
constexpr int kContinuityStatements[3][3][4] = {
    {{64, 72, 83, 32}},
    {{143, 159, 183, 67}, {149, 171, 199, 74}},
    {{258, 289, 333, 119}, {265, 299, 346, 126}, {274, 312, 363, 135}},
};

int integerAt(const kxhost::Session& session, const std::string& path) {
  return dynamic_cast<KX_VarParamProp&>(session.find(path)).Integer();
}

// The continuity rows that the statements' loops give for the domains as
// they stand, in order, each named by the first-derivative element that it
// defines. A collocation method has one at every element start n but node 0
// when the declared order is 2, a finite-difference method one at the first
// node of every section but the first; each stands at every cross node, the
// other directions in the order x, y, z, outer first: a direction before the
// tested one over its domain's INTERIOR, one after it over its nodes 1 to
// ENDNODE - 1.
std::vector<std::string> continuityRows(const Case& c, const kxhost::Session& session) {
  const std::string domain = std::string(kLetters[c.direction]) + "DOMAIN.";
  const bool collocation = kMethods[c.method].name[0] == 'O';
  std::vector<int> starts;
  const int elementNodes = integerAt(session, domain + "NUMPOLYPOINTS") + 1;
  for (int s = 1; s <= integerAt(session, domain + "NUMSECTIONS"); ++s) {
    const std::string section = domain + "SECTION(" + std::to_string(s) + ").";
    const int b = integerAt(session, section + "BASE");
    if (!collocation) {
      if (s != 1) starts.push_back(b);
      continue;
    }
    for (int e = 1; e <= integerAt(session, section + "NUMELEMENTS"); ++e) {
      const int n = b + (e - 1) * elementNodes;
      if (n != 0 && c.declaredOrder == 2) starts.push_back(n);
    }
  }
  // The index values of each direction at a row; the tested one's filled in.
  std::vector<std::vector<int>> values(static_cast<std::size_t>(c.dimensions));
  for (int d = 0; d < c.dimensions; ++d) {
    const std::string other = std::string(kLetters[d]) + "DOMAIN.";
    if (d < c.direction) values[d] = dynamic_cast<KX_Set&>(session.find(other + "INTERIOR")).v().Integers();
    if (d > c.direction)
      for (int v = 1; v < integerAt(session, other + "ENDNODE"); ++v) values[d].push_back(v);
  }
  std::vector<std::string> rows;
  for (int n : starts) {
    values[c.direction] = {n};
    std::vector<std::string> names{std::string("DD") + kLetters[c.direction] + "("};
    for (int d = 0; d < c.dimensions; ++d) {
      std::vector<std::string> longer;
      for (const std::string& name : names)
        for (int v : values[d]) longer.push_back(name + (d > 0 ? "," : "") + std::to_string(v));
      names = longer;
    }
    for (const std::string& name : names) rows.push_back(name + ")");
  }
  return rows;
}

class SectionsFixedLater : public ::testing::TestWithParam<Case> {};

TEST_P(SectionsFixedLater, ContinuityRowsAsTheLoopsGiveThemAndEveryGroupAgreesFourWays) {
  const Case& c = GetParam();
  kxhost::EquationRegistry::instance().setRecording(true);
  kxhost::Session session(kxtest::modelLibrary());
  KX_ModelType& model = session.create("DISTRIBUTION" + std::to_string(c.dimensions) + "D");
  session.createReferencedInstances(model);
  for (const auto& [path, value] : settingsOf(c)) session.fix(path, value);
  session.setDims();
  session.settleAssignments();
  // Enough elements for a middle one with others on either side.
  const int elements = integerAt(session, std::string(kLetters[c.direction]) + "DOMAIN.SECTION(1).NUMELEMENTS");
  ASSERT_GE(elements, 4);
  session.setDims();
  testing_settings::fixAfterAssignments(session, baseOf(c, elements));
  session.fillVariables(7);
  session.evaluate();
  const std::vector<kxhost::EquationRecord>& records = session.registry().records();
  ASSERT_FALSE(records.empty());
  const std::string continuity =
      "KX_Eqn" + std::to_string(kContinuityStatements[c.dimensions - 1][c.direction][c.method]);
  std::vector<std::string> continuityMade;
  for (const kxhost::EquationRecord& r : records)
    if (r.name == continuity) continuityMade.push_back(r.nonzeros[0]->FullName());
  EXPECT_EQ(continuityMade, continuityRows(c, session)) << continuity;
  testing_tree::expectFourWayAgreement(session, session.registry().equationCount(),
                                       session.registry().nonZeroCount());
  std::set<int> groups;
  for (const kxhost::EquationRecord& r : records) groups.insert(r.group);
  testing_tree::expectGroupsAlone(session, std::vector<int>(groups.begin(), groups.end()));
}

INSTANTIATE_TEST_SUITE_P(Table, SectionsFixedLater, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_text::testName(describe(info.param));
                         });

}  // namespace sections_fixed_later_test
