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
// others and alone, and a group alone writes nothing outside its rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/driver.h"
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

class SectionsFixedLater : public ::testing::TestWithParam<Case> {};

TEST_P(SectionsFixedLater, EveryGroupAgreesFourWaysAndWritesOnlyItsRows) {
  const Case& c = GetParam();
  kxhost::EquationRegistry::instance().setRecording(true);
  kxhost::Session session(kxtest::modelLibrary());
  KX_ModelType& model = session.create("DISTRIBUTION" + std::to_string(c.dimensions) + "D");
  session.createReferencedInstances(model);
  for (const auto& [path, value] : settingsOf(c)) session.fix(path, value);
  session.setDims();
  session.settleAssignments();
  // Enough elements for a middle one with others on either side.
  const int elements = dynamic_cast<KX_VarParamProp&>(
                           session.find(std::string(kLetters[c.direction]) + "DOMAIN.SECTION(1).NUMELEMENTS"))
                           .Integer();
  ASSERT_GE(elements, 4);
  session.setDims();
  testing_settings::fixAfterAssignments(session, baseOf(c, elements));
  session.fillVariables(7);
  session.evaluate();
  const std::vector<kxhost::EquationRecord>& records = session.registry().records();
  ASSERT_FALSE(records.empty());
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
