// The machinery of the domain's assignments: the two-pass protocol, the
// conversions of generated code, and the set functions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "domain_harness.h"
#include "domains/assignments.h"

namespace assignments_test {

using kxtest::range;
using kxtest::TestDomain;

// ------------------------------------------------------------ conversions

struct Conversion {
  // Becomes the test's name through the instantiation's name generator, so each entry needs a
  // distinct name made only of letters, digits and underscores.
  const char* name;
  // Either kx::RoundHalfAwayFromZero or kx::TruncateToInteger, so one table drives both
  // conversions through a single test body.
  int (*convert)(double);
  double x;
  int expected;
};

// NaN and the infinities have no integer value; the table expects INT_MIN from both conversions
// for them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The table is built on the first call and lives for the rest of the program, so the returned
// reference stays valid for ValuesIn.
const std::vector<Conversion>& conversions() {
  // Every out-of-range, NaN or infinite input expects INT_MIN. For example, 2147483646.5 rounds
  // away from zero to 2147483647, which is INT_MAX. But 2147483647.5 rounds to 2147483648, one
  // past INT_MAX, so it expects INT_MIN. Truncation keeps 2147483647.9 at INT_MAX because the
  // fraction is dropped before the range check.
  static const std::vector<Conversion> table = {
      {"Round_HalfUp", kx::RoundHalfAwayFromZero, 2.5, 3},
      {"Round_HalfDown", kx::RoundHalfAwayFromZero, -2.5, -3},
      {"Round_BelowHalf", kx::RoundHalfAwayFromZero, 7.4999, 7},
      {"Round_SmallNegative", kx::RoundHalfAwayFromZero, -0.4, 0},
      {"Round_NegativeZero", kx::RoundHalfAwayFromZero, -0.0, 0},
      // The half is added in double precision: the sum rounds up to 1.0.
      {"Round_LargestBelowHalf", kx::RoundHalfAwayFromZero, 0.49999999999999994, 1},
      {"Round_UpToLargest", kx::RoundHalfAwayFromZero, 2147483646.5, INT_MAX},
      {"Round_PastLargest", kx::RoundHalfAwayFromZero, 2147483647.5, INT_MIN},
      {"Round_NaN", kx::RoundHalfAwayFromZero, kNaN, INT_MIN},
      {"Round_Infinity", kx::RoundHalfAwayFromZero, kInfinity, INT_MIN},
      {"Round_MinusInfinity", kx::RoundHalfAwayFromZero, -kInfinity, INT_MIN},
      {"Round_Above", kx::RoundHalfAwayFromZero, 3e9, INT_MIN},
      {"Round_Below", kx::RoundHalfAwayFromZero, -3e9, INT_MIN},
      {"Truncate_Positive", kx::TruncateToInteger, 2.9, 2},
      {"Truncate_Negative", kx::TruncateToInteger, -2.9, -2},
      {"Truncate_SmallNegative", kx::TruncateToInteger, -0.5, 0},
      {"Truncate_Largest", kx::TruncateToInteger, 2147483647.9, INT_MAX},
      {"Truncate_Smallest", kx::TruncateToInteger, -2147483648.9, INT_MIN},
      {"Truncate_PastLargest", kx::TruncateToInteger, 2147483648.0, INT_MIN},
      {"Truncate_PastSmallest", kx::TruncateToInteger, -2147483649.0, INT_MIN},
      {"Truncate_NaN", kx::TruncateToInteger, kNaN, INT_MIN},
      {"Truncate_Infinity", kx::TruncateToInteger, kInfinity, INT_MIN},
      {"Truncate_MinusInfinity", kx::TruncateToInteger, -kInfinity, INT_MIN},
      {"Truncate_Above", kx::TruncateToInteger, 3e9, INT_MIN},
      {"Truncate_Below", kx::TruncateToInteger, -3e9, INT_MIN},
  };
  return table;
}

class RealToInteger : public testing::TestWithParam<Conversion> {};

TEST_P(RealToInteger, Converts) {
  const Conversion& c = GetParam();
  // Prints the input with 17 significant digits, so a failure shows exactly which double was
  // converted, including the sign of -0.0.
  EXPECT_EQ(c.convert(c.x), c.expected) << kxtest::exact(c.x);
}

INSTANTIATE_TEST_SUITE_P(Assignments, RealToInteger, testing::ValuesIn(conversions()),
                         [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// toInteger takes a wider integer. Values inside int's range pass through unchanged, and one step
// past either end already gives INT_MIN.
TEST(IntegerArithmetic, OutOfRangeResultsAreTheSmallestInteger) {
  EXPECT_EQ(kx::toInteger(5), 5);
  EXPECT_EQ(kx::toInteger(-7), -7);
  EXPECT_EQ(kx::toInteger(INT_MAX), INT_MAX);
  EXPECT_EQ(kx::toInteger(INT_MIN), INT_MIN);
  // The 1LL makes the sum long long, so no int overflow happens before toInteger sees the value.
  EXPECT_EQ(kx::toInteger(INT_MAX + 1LL), INT_MIN);
  EXPECT_EQ(kx::toInteger(INT_MIN - 1LL), INT_MIN);
}

TEST(IntegerArithmetic, RangesRunUpwardWithoutOverflow) {
  // The bounds and the callback's index are long long, so both INT_MIN and INT_MAX can be passed
  // exactly.
  auto visited = [](long long lo, long long hi) {
    std::vector<long long> seen;
    kx::forRange(lo, hi, [&](long long i) { seen.push_back(i); });
    return seen;
  };
  EXPECT_EQ(visited(1, 4), (std::vector<long long>{1, 2, 3, 4}));
  EXPECT_EQ(visited(3, 3), (std::vector<long long>{3}));
  // Both bounds are inclusive, and a low bound above the high bound visits nothing rather than
  // counting down.
  EXPECT_TRUE(visited(1, 0).empty());
  EXPECT_TRUE(visited(INT_MAX, INT_MIN).empty());
  // A range ending at INT_MAX must stop after visiting INT_MAX instead of stepping past it.
  EXPECT_EQ(visited(INT_MAX - 1LL, INT_MAX), (std::vector<long long>{INT_MAX - 1LL, INT_MAX}));
}

// --------------------------------------------------------------- protocol

// Index sets first from the values as they stand, then the statements, then
// the index sets again from the values just assigned; every value carries the
// run's level.
TEST(AssignmentProtocol, IndexSetsAroundTheStatements) {
  KX_Container owner;
  KX_INTEGERSET points;
  KX_INTEGERPARAMETER count;
  std::vector<std::string> log;
  // The run is opened before the Assignments object is made, the same order the harness's
  // executeOnce uses.
  kxhost::beginAssignmentRun();
  kx::Assignments run(owner, 7, 3);
  // The first callback runs twice, before and after the second. On the first pass count is still
  // 0, so KX_IntSetValue(1, 0) leaves points empty. The statements then assign 3, and the second
  // pass gives {1, 2, 3}.
  run.run(
      [&](kx::Assignments& sets) {
        log.push_back("sets from " + std::to_string(count.v()));
        sets.indexSet(points, KX_IntSetValue(1, count.v()), 1);
      },
      [&](kx::Assignments& statements) {
        log.push_back("statements with " + std::to_string(points.v().SetSize()) + " points");
        statements.assign(count, 3, 2);
      });
  EXPECT_EQ(log, (std::vector<std::string>{"sets from 0", "statements with 0 points", "sets from 3"}));
  EXPECT_EQ(kxtest::members(points), range(1, 3));
  EXPECT_EQ(count.Assign(KX_Value(5, 3, 6, 2)), KX_VarParamProp::kRefusedLevel);
  EXPECT_EQ(points.Assign(KX_Value(KX_IntSetValue(1, 1), 3, 6, 1)), KX_VarParamProp::kRefusedLevel);
  EXPECT_EQ(count.v(), 3);
}

// ----------------------------------------------------------- set functions

// The section iterator of the assignments, standing on section s.
struct SectionIterator {
  // Next is called s times, so the iterator over {1..s} ends on s. For example, SectionIterator(2)
  // steps to 1, then to 2.
  explicit SectionIterator(int s) : iterator(KX_IntSetValue(1, s)) {
    for (int i = 0; i < s; ++i) iterator.Next();
  }
  KX_IntegerSetIter iterator;
};

TEST(SetFunctions, NodeCountSums) {
  TestDomain domain({{"DISCRETIZATIONMETHOD", "CFD4"}, {"NUMSECTIONS", "2"}});
  domain.settle();
  KX_DOMAIN& d = domain.domain();
  SectionIterator first(1), second(2);
  // Compared bit for bit: with two CFD4 sections of 8 nodes each, the sum before section 1 is
  // empty (0), before section 2 it is 8, and both whole-domain sums give 16.
  kxtest::expectSameDouble(d.Sigma26064872(first.iterator), 0.0, "before section 1");
  kxtest::expectSameDouble(d.Sigma26064872(second.iterator), 8.0, "before section 2");
  kxtest::expectSameDouble(d.Sigma117002096(), 16.0, "all sections");
  kxtest::expectSameDouble(d.Sigma117006096(), 16.0, "all sections");
}

TEST(SetFunctions, SectionWithoutElementsHasNoCollocationPoints) {
  TestDomain domain(kxtest::Fixes{{"DISCRETIZATIONMETHOD", "OCFE3"}});
  domain.settle();
  SectionIterator first(1);
  // OCFE3 has three elements of three spacings over 9 nodes, so its element boundaries 3 and 6 are
  // left out of the interior 1..8.
  EXPECT_EQ(kxtest::members(domain.domain().UnionFn116996752(first.iterator)), (std::vector<int>{1, 2, 4, 5, 7, 8}));
  domain.fix({{"SECTION(1).NUMELEMENTS", "0"}});
  EXPECT_EQ(domain.domain().UnionFn116996752(first.iterator).SetSize(), 0);
}

struct UnionFunction {
  const char* name;
  // Returns a reference to the function's result set rather than a copy, which lets the test
  // compare addresses across calls.
  std::function<KX_SetValue&(KX_DOMAIN&)> call;
};

class UnionResult : public testing::TestWithParam<UnionFunction> {};

// The result is one set for all domains: each call empties and refills it.
TEST_P(UnionResult, NextCallByAnotherDomainReplacesIt) {
  TestDomain ocfe3({{"DISCRETIZATIONMETHOD", "OCFE3"}, {"HIGHESTORDERDERIVATIVE", "2"}});
  ocfe3.settle();
  TestDomain ocfe2({{"DISCRETIZATIONMETHOD", "OCFE2"}, {"HIGHESTORDERDERIVATIVE", "2"}});
  ocfe2.settle();
  KX_SetValue& first = GetParam().call(ocfe3.domain());
  ASSERT_EQ(kxtest::members(first), (std::vector<int>{1, 2, 4, 5, 7, 8}));
  KX_SetValue& second = GetParam().call(ocfe2.domain());
  // Both domains return the same set, so a caller holding the reference sees its contents replaced
  // and must copy it before the next call.
  EXPECT_EQ(&second, &first);
  // OCFE2's elements are two spacings long, so boundaries 2, 4 and 6 drop out and {1, 3, 5, 7}
  // remains.
  EXPECT_EQ(kxtest::members(first), (std::vector<int>{1, 3, 5, 7}));
}

INSTANTIATE_TEST_SUITE_P(
    Domain, UnionResult,
    testing::Values(UnionFunction{"SectionInterior",
                                  [](KX_DOMAIN& d) -> KX_SetValue& {
                                    // The iterator is local to the lambda, but the returned
                                    // reference points to the shared result set, which outlives
                                    // it.
                                    SectionIterator first(1);
                                    return d.UnionFn116996752(first.iterator);
                                  }},
                    UnionFunction{"DomainInterior", [](KX_DOMAIN& d) -> KX_SetValue& { return d.UnionFn117001184(); }}),
    [](const testing::TestParamInfo<UnionFunction>& info) { return std::string(info.param.name); });

}  // namespace assignments_test
