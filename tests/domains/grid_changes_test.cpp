// Settings changed on a settled domain, settings the driver refuses, and
// degenerate settings that still give a defined grid.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "domain_harness.h"
#include "host/heap.h"

namespace grid_changes_test {

using kxtest::Fixes;
using kxtest::range;
using kxtest::TestDomain;

// ---------------------------------------------------------------- changes

struct Change {
  const char* name;
  Fixes before;
  Fixes change;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> table = {
      // Neither FFD1 nor BFD1 assigns polynomial points: the driver must
      // restore the default 0 and drop the points.
      {"Cfd4ToFfd1", {{"DISCRETIZATIONMETHOD", "CFD4"}, {"NUMSECTIONS", "2"}}, {{"DISCRETIZATIONMETHOD", "FFD1"}}},
      {"Ubfd4ToBfd1",
       {{"DISCRETIZATIONMETHOD", "UBFD4"}, {"NUMSECTIONS", "5"}, {"LENGTH", "7.5"}},
       {{"DISCRETIZATIONMETHOD", "BFD1"}}},
      {"Ocfe3ToCfd2", {{"DISCRETIZATIONMETHOD", "OCFE3"}}, {{"DISCRETIZATIONMETHOD", "CFD2"}}},
      {"Bfd1ToOcfe4", {{"NUMSECTIONS", "5"}}, {{"DISCRETIZATIONMETHOD", "OCFE4"}}},
      {"Ocfe4ToOcfe3", {{"DISCRETIZATIONMETHOD", "OCFE4"}, {"NUMSECTIONS", "2"}}, {{"DISCRETIZATIONMETHOD", "OCFE3"}}},
      {"FiveSectionsToTwo", {{"DISCRETIZATIONMETHOD", "OCFE3"}, {"NUMSECTIONS", "5"}}, {{"NUMSECTIONS", "2"}}},
      {"OneSectionToFive", {{"DISCRETIZATIONMETHOD", "CFD4"}}, {{"NUMSECTIONS", "5"}}},
      {"TwoSectionsToOne", {{"DISCRETIZATIONMETHOD", "BFD2"}, {"NUMSECTIONS", "2"}}, {{"NUMSECTIONS", "1"}}},
      {"LengthGrows", {{"DISCRETIZATIONMETHOD", "OCFE2"}, {"NUMSECTIONS", "2"}}, {{"LENGTH", "7.5"}}},
      {"LengthShrinks",
       {{"DISCRETIZATIONMETHOD", "UBFD4"}, {"NUMSECTIONS", "5"}, {"LENGTH", "7.5"}},
       {{"LENGTH", "0.3"}}},
      {"SecondDerivativeHeld",
       {{"DISCRETIZATIONMETHOD", "OCFE3"}, {"NUMSECTIONS", "2"}},
       {{"HIGHESTORDERDERIVATIVE", "2"}}},
      {"EverythingAtOnce",
       {{"DISCRETIZATIONMETHOD", "OCFE4"}, {"NUMSECTIONS", "2"}},
       {{"DISCRETIZATIONMETHOD", "FFD2"}, {"NUMSECTIONS", "5"}, {"LENGTH", "0.3"}}},
  };
  return table;
}

class ChangedDomain : public testing::TestWithParam<Change> {};

TEST_P(ChangedDomain, GivesTheGridOfAFreshDomain) {
  const Change& c = GetParam();
  std::string changed;
  {
    TestDomain domain(c.before);
    domain.settle();
    domain.fix(c.change);
    domain.settle();
    changed = domain.grid();
  }
  Fixes settings = c.before;
  settings.insert(settings.end(), c.change.begin(), c.change.end());
  TestDomain fresh(settings);
  fresh.settle();
  EXPECT_EQ(changed, fresh.grid());
}

INSTANTIATE_TEST_SUITE_P(Domain, ChangedDomain, testing::ValuesIn(changes()),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// ------------------------------------------------------- refused settings

struct Refused {
  const char* name;
  const char* path;
  const char* text;
  const char* named;  // what the error names
};

const std::vector<Refused>& refusedSettings() {
  static const std::vector<Refused> table = {
      {"ZeroSections", "NUMSECTIONS", "0", "NUMSECTIONS"},
      {"NegativeSections", "NUMSECTIONS", "-3", "NUMSECTIONS"},
      {"FractionalSections", "NUMSECTIONS", "1.5", "NUMSECTIONS"},
      {"SectionsBeyondTheIntegers", "NUMSECTIONS", "3000000000", "NUMSECTIONS"},
      {"UnknownMethod", "DISCRETIZATIONMETHOD", "XYZ", "DISCRETIZATIONMETHOD"},
      {"NearlyAMethod", "DISCRETIZATIONMETHOD", "OCFE5", "DISCRETIZATIONMETHOD"},
      {"EmptyMethod", "DISCRETIZATIONMETHOD", "", "DISCRETIZATIONMETHOD"},
      {"LengthNotANumber", "LENGTH", "nan", "LENGTH"},
      {"LengthInfinite", "LENGTH", "-inf", "LENGTH"},
      {"LengthText", "LENGTH", "one", "LENGTH"},
      {"NegativePolyPoints", "NUMPOLYPOINTS", "-1", "NUMPOLYPOINTS"},
      {"UnknownProperty", "NUMSECTION", "2", "NUMSECTION"},
      {"MissingSection", "SECTION(3).LENGTH", "1.0", "SECTION(3)"},
      // An index is read as written, never changed to fit: a quoted text is
      // not an integer, and one array index takes one value.
      {"QuotedSectionIndex", "SECTION(\"1\").LENGTH", "1.0", "SECTION(\"1\")"},
      {"TwoSectionIndices", "SECTION(1, 2).LENGTH", "1.0", "SECTION(1, 2)"},
      {"BlankInsideSectionIndex", "SECTION(1 2).LENGTH", "1.0", "SECTION(1 2)"},
      // The assignments compute the index sets, whatever a user says.
      {"SectionIndexSet", "KX_SECTION_SET1", "{1, 2, 3}",
       "KX_SECTION_SET1 cannot be fixed: it is an index set that the model's assignments compute"},
      {"NodeIndexSet", "kx_value_set1", "{}", "kx_value_set1 cannot be fixed"},
  };
  return table;
}

class RefusedSetting : public testing::TestWithParam<Refused> {};

TEST_P(RefusedSetting, IsAnErrorNamingThePropertyAndChangesNothing) {
  const Refused& r = GetParam();
  TestDomain domain({{"DISCRETIZATIONMETHOD", "CFD4"}, {"NUMSECTIONS", "2"}});
  domain.settle();
  const std::string before = domain.grid();
  try {
    domain.fix({{r.path, r.text}});
    ADD_FAILURE() << r.path << " = \"" << r.text << "\" was accepted";
  } catch (const kxhost::DriverError& error) {
    EXPECT_NE(std::string(error.what()).find(r.named), std::string::npos) << error.what();
  }
  EXPECT_STREQ(domain.domain().DISCRETIZATIONMETHOD.v(), "CFD4");
  EXPECT_EQ(domain.sections(), 2);
  EXPECT_EQ(domain.settle(), 1);
  EXPECT_EQ(domain.grid(), before);
}

INSTANTIATE_TEST_SUITE_P(Domain, RefusedSetting, testing::ValuesIn(refusedSettings()),
                         [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// An index set fixed before the host knew it for one: the first assignments
// refuse the fix, as they find it, and leave the set unfixed.
TEST(RefusedSetting, IndexSetFixedBeforeTheAssignmentsIsRefusedByThem) {
  TestDomain domain(Fixes{{"KX_POLYPOINT_SET1", "{1, 2}"}});
  try {
    domain.settle();
    ADD_FAILURE() << "the fix was replaced";
  } catch (const kxhost::FixRefused& error) {
    EXPECT_STREQ(error.what(),
                 "KX_POLYPOINT_SET1 cannot be fixed: it is an index set that the model's assignments compute");
  }
  domain.settle();
  TestDomain fresh;
  fresh.settle();
  EXPECT_EQ(domain.grid(), fresh.grid());
}

// A preferred spacing that cannot place a section's nodes: the conversions
// would give the section the fewest nodes, a finer spacing a coarser grid.
struct RefusedSpacing {
  const char* name;
  Fixes settled;  // before the assignments settle
  Fixes later;    // once they have (a section's own values)
  const char* message;
};

const std::vector<RefusedSpacing>& refusedSpacings() {
  static const std::vector<RefusedSpacing> table = {
      {"Zero", {{"SPACINGPREFERENCE", "0"}}, {},
       "SECTION(1): a preferred spacing of 0 cannot place the nodes of its length 1: a spacing is above zero, or "
       "below zero in a domain of negative length"},
      {"BelowZero", {{"SPACINGPREFERENCE", "-0.01"}, {"NUMSECTIONS", "2"}}, {},
       "SECTION(2): a preferred spacing of -0.01 cannot place the nodes of its length 0.5: a spacing is above zero, "
       "or below zero in a domain of negative length"},
      {"AboveZeroInADomainOfNegativeLength", {{"SPACINGPREFERENCE", "0.1"}, {"LENGTH", "-1"}}, {},
       "SECTION(1): a preferred spacing of 0.1 cannot place the nodes of its length -1: a spacing is above zero, or "
       "below zero in a domain of negative length"},
      {"PastTheIntegers", {{"SPACINGPREFERENCE", "1e-10"}}, {},
       "SECTION(1): its length 1 at a preferred spacing of 1e-10 makes 10000000000 nodes, more than the host builds "
       "(10000000)"},
      {"SoFineTheCountIsInfinite", {{"SPACINGPREFERENCE", "1e-320"}}, {},
       "SECTION(1): its length 1 at a preferred spacing of 1e-320 makes inf nodes, more than the host builds "
       "(10000000)"},
      {"PastTheIntegersInADomainOfNegativeLength", {{"SPACINGPREFERENCE", "-1e-300"}, {"LENGTH", "-1"}}, {},
       "SECTION(1): its length -1 at a preferred spacing of -1e-300 makes 1e+300 nodes, more than the host builds "
       "(10000000)"},
      {"ASectionsOwnZero", {{"NUMSECTIONS", "3"}}, {{"SECTION(2).SPACINGPREFERENCE", "0"}},
       "SECTION(2): a preferred spacing of 0 cannot place the nodes of its length 0.3333333333333333: a spacing is "
       "above zero, or below zero in a domain of negative length"},
      {"ASectionsOwnPastTheIntegers", {{"NUMSECTIONS", "2"}}, {{"SECTION(2).SPACINGPREFERENCE", "1e-300"}},
       "SECTION(2): its length 0.5 at a preferred spacing of 1e-300 makes 5e+299 nodes, more than the host builds "
       "(10000000)"},
  };
  return table;
}

class SpacingThatPlacesNoNodes : public testing::TestWithParam<RefusedSpacing> {};

TEST_P(SpacingThatPlacesNoNodes, IsRefusedNamingTheSectionItsLengthAndItsSpacing) {
  const RefusedSpacing& r = GetParam();
  TestDomain domain(r.settled);
  if (!r.later.empty()) {
    domain.settle();
    domain.fix(r.later);
    domain.session().setDims();
  }
  try {
    domain.settle();
    ADD_FAILURE() << "the spacing was taken";
  } catch (const kxhost::DriverError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.substr(message.find(": ") + 2), r.message) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Domain, SpacingThatPlacesNoNodes, testing::ValuesIn(refusedSpacings()),
                         [](const testing::TestParamInfo<RefusedSpacing>& info) {
                           return std::string(info.param.name);
                         });

// ----------------------------------------------------- degenerate lengths

using Degenerate = std::tuple<const char* /*method*/, int /*sections*/>;

class DegenerateLength : public testing::TestWithParam<Degenerate> {
 protected:
  Fixes settings(const char* length) const {
    const auto& [method, sections] = GetParam();
    return {{"DISCRETIZATIONMETHOD", method}, {"NUMSECTIONS", std::to_string(sections)}, {"LENGTH", length}};
  }
};

// Every section has length 0 and a spacing of 0, so the raw node count is
// 0 / 0: not a number, which converts below the minimum.
TEST_P(DegenerateLength, ZeroGivesTheLeastNodesAllAtTheOrigin) {
  const auto& [methodName, sections] = GetParam();
  const kxtest::Method& m = kxtest::method(methodName);
  TestDomain domain(settings("0"));
  domain.settle();
  for (int s = 1; s <= sections; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    KX_SECTIONDATAMODEL& S = domain.section(s);
    EXPECT_EQ(S.NODECOUNT.v(), m.minNodeCount);
    EXPECT_EQ(S.BASE.v(), (s - 1) * m.minNodeCount);
    EXPECT_EQ(S.NUMELEMENTS.v(), m.minNodeCount / (m.polyPoints + 1));
    kxtest::expectSameDouble(S.LENGTH.v(), 0.0, "LENGTH");
    kxtest::expectSameDouble((*S.SPACINGUSED).v(), 0.0, "SPACINGUSED");
    kxtest::expectSameDouble(S.ELEMENTLENGTH.v(), 0.0, "ELEMENTLENGTH");
  }
  const int endNode = sections * m.minNodeCount;
  ASSERT_EQ(domain.endNode(), endNode);
  for (int j = 0; j <= endNode; ++j) kxtest::expectSameDouble(domain.value(j), 0.0, "VALUE(" + std::to_string(j) + ")");
  EXPECT_EQ(kxtest::members(domain.domain().INTERIOR), range(1, endNode - 1));
}

// The domain's spacing takes the length's sign, so every quotient and count
// is that of the positive length and every coordinate is mirrored.
TEST_P(DegenerateLength, NegativeMirrorsThePositiveGrid) {
  const auto& [methodName, sections] = GetParam();
  TestDomain positive(settings("0.3"));
  positive.settle();
  TestDomain negative(settings("-0.3"));
  negative.settle();
  ASSERT_EQ(negative.endNode(), positive.endNode());
  EXPECT_EQ(kxtest::members(negative.domain().INTERIOR), kxtest::members(positive.domain().INTERIOR));
  for (int s = 1; s <= sections; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    KX_SECTIONDATAMODEL& N = negative.section(s);
    KX_SECTIONDATAMODEL& P = positive.section(s);
    EXPECT_EQ(N.NODECOUNT.v(), P.NODECOUNT.v());
    EXPECT_EQ(N.BASE.v(), P.BASE.v());
    EXPECT_EQ(N.NUMELEMENTS.v(), P.NUMELEMENTS.v());
    EXPECT_EQ(kxtest::members(N.INTERIOR), kxtest::members(P.INTERIOR));
    EXPECT_EQ((*N.LOCATION).v(), -(*P.LOCATION).v());
    EXPECT_EQ(N.LENGTH.v(), -P.LENGTH.v());
    EXPECT_EQ(N.ELEMENTLENGTH.v(), -P.ELEMENTLENGTH.v());
  }
  for (int j = 0; j <= negative.endNode(); ++j) EXPECT_EQ(negative.value(j), -positive.value(j)) << "node " << j;
}

INSTANTIATE_TEST_SUITE_P(Domain, DegenerateLength,
                         testing::Combine(testing::ValuesIn(kxtest::methodNames()), testing::Values(1, 3)),
                         [](const testing::TestParamInfo<Degenerate>& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) +
                                  "Sections";
                         });

// Locations fixed far outside the domain: the first section's length
// overflows to infinity, the second's goes against the spacing. Neither is
// the spacing's fault, so both keep the conversions' fewest nodes.
TEST(DegenerateLength, FromTheLocationsKeepsTheFewestNodes) {
  TestDomain domain(Fixes{{"NUMSECTIONS", "2"}});
  domain.settle();
  domain.fix({{"SECTION(1).LOCATION", "-1.7e308"}, {"SECTION(2).LOCATION", "1.7e308"}});
  domain.session().setDims();
  domain.settle();
  EXPECT_EQ(domain.section(1).LENGTH.v(), std::numeric_limits<double>::infinity());
  EXPECT_LT(domain.section(2).LENGTH.v(), 0.0);
  for (int s = 1; s <= 2; ++s) EXPECT_EQ(domain.section(s).NODECOUNT.v(), domain.domain().MINNODECOUNT.v()) << s;
}

}  // namespace grid_changes_test

// ------------------------------------------------------------ large grids

namespace grid_changes_test {

// Each section's BASE is the sum of the node counts of the sections before
// it: the domain carries the sum from section to section, which must give the
// numbers of the sum's definition, also where sections differ (some node
// counts fixed by the user).
TEST(LargeDomain, SectionBasesAreTheSumsOfTheEarlierNodeCounts) {
  TestDomain domain({{"DISCRETIZATIONMETHOD", "CFD4"}, {"NUMSECTIONS", "300"}});
  domain.settle();
  domain.fix({{"SECTION(2).NODECOUNT", "7"}, {"SECTION(150).NODECOUNT", "13"}, {"SECTION( 299 ).NODECOUNT", "5"}});
  domain.settle();
  KX_DOMAIN& d = domain.domain();
  double before = 0.0;
  for (int s = 1; s <= 300; ++s) {
    KX_SECTIONDATAMODEL& section = (*d.SECTION)(s);
    EXPECT_EQ(section.BASE.v(), static_cast<int>(before)) << "section " << s;
    before = static_cast<double>(section.NODECOUNT.v()) + before;
  }
  EXPECT_EQ((*d.SECTION)(150).NODECOUNT.v(), 13);
  EXPECT_EQ(d.ENDNODE.v(), static_cast<int>(before));
}

// The domain's INTERIOR is the union of its sections', also where a BASE
// fixed after the assignments puts a section's nodes after or among those of
// the sections that follow it (the unions then wait to be made at once).
TEST(LargeDomain, InteriorIsTheUnionOfTheSectionsInWhateverOrderTheyStand) {
  TestDomain domain({{"DISCRETIZATIONMETHOD", "OCFE3"}, {"NUMSECTIONS", "6"}, {"HIGHESTORDERDERIVATIVE", "2"}});
  domain.settle();
  domain.fix({{"SECTION(1).BASE", "1000"}, {"SECTION(4).BASE", "3"}, {"SECTION(6).BASE", "-40"}});
  domain.settle();
  std::set<int> members;
  for (int s = 1; s <= 6; ++s)
    for (int node : domain.section(s).INTERIOR.v().Integers()) members.insert(node);
  ASSERT_GT(members.size(), 6u);
  EXPECT_EQ(domain.domain().INTERIOR.v().Integers(), std::vector<int>(members.begin(), members.end()));
}

// A grid beyond the host's bound is an error naming the bound before any of
// it is allocated.
TEST(LargeDomain, AGridBeyondTheHostsBoundIsRefusedBeforeItIsBuilt) {
  TestDomain domain(Fixes{{"NUMSECTIONS", "101"}});
  kxhost::setGridBound(100);
  const long long allocations = kxhost::heapStats().allocations;
  try {
    domain.settle();
    ADD_FAILURE() << "101 sections settled under a bound of 100";
  } catch (const kxhost::DriverError& error) {
    EXPECT_NE(std::string(error.what()).find("1 to 101 has 101 members, more than the host builds (100)"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(kxhost::heapStats().allocations, allocations);
  kxhost::setGridBound(0);
  domain.settle();
  EXPECT_EQ(domain.sections(), 101);
}

// The host heap's budget for one test, none after it.
class HeapBudget {
 public:
  explicit HeapBudget(long long bytes) { kxhost::setHeapBudget(bytes); }
  HeapBudget(const HeapBudget&) = delete;
  HeapBudget& operator=(const HeapBudget&) = delete;
  ~HeapBudget() { kxhost::setHeapBudget(0); }
};

// Each section is an instance whose properties' names, attributes and list
// the host keeps outside its heap. That storage counts toward the heap's
// budget beside the sections' blocks, so that sections past the budget end
// in the host's error; all of it goes with the domain.
TEST(LargeDomain, SectionsPastTheHeapsBudgetEndInTheHostsErrorAndGiveBackAllTheyHeld) {
  const kxhost::HeapStats before = kxhost::heapStats();
  {
    TestDomain domain(Fixes{{"NUMSECTIONS", "100"}});
    domain.settle();
    EXPECT_GT(kxhost::heapStats().hostBytes - before.hostBytes, 100 * 1024) << "the sections' storage in the host";
  }
  EXPECT_EQ(kxhost::heapStats().hostBytes, before.hostBytes);
  EXPECT_EQ(kxhost::heapStats().liveBlocks, before.liveBlocks);
  {
    HeapBudget budget(before.liveBytes + before.hostBytes + (256 << 10));
    TestDomain domain(Fixes{{"NUMSECTIONS", "1000"}});
    try {
      domain.settle();
      ADD_FAILURE() << "1,000 sections in 256 KB";
    } catch (const kxhost::DriverError& error) {
      EXPECT_NE(std::string(error.what()).find("the heap's budget of"), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(kxhost::heapStats().hostBytes, before.hostBytes);
  EXPECT_EQ(kxhost::heapStats().liveBlocks, before.liveBlocks);
}

}  // namespace grid_changes_test
