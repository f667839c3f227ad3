// The assignments of the two-dimensional distribution: its fifteen index
// sets from the two domains and the requested integrals, its derivative
// orders, the two-pass protocol with the assignment numbers, and settings
// that the assignments must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"

namespace assignments_test {

using testing_distribution2d::Fixes;
using testing_distribution2d::members;
using testing_distribution2d::ModelRun;
using testing_distribution2d::range;
using Ints = std::vector<int>;

// ----------------------------------------------------------- the oracle

Ints unite(Ints a, const Ints& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  a.erase(std::unique(a.begin(), a.end()), a.end());
  return a;
}

Ints intersect(const Ints& a, const Ints& b) {
  Ints common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  return common;
}

// What the model's inputs give: the two domains' last nodes and interiors,
// the derivative orders used and the integrals requested.
struct Inputs {
  int xEnd, yEnd;
  Ints xInterior, yInterior;
  int usedX, usedY;
  bool idx, idy, idxdy;
};

// The fifteen index sets in assignment order, written from their rules.
std::vector<Ints> expectedSets(const Inputs& in) {
  const Ints xNodes = range(0, in.xEnd);
  const Ints yNodes = range(0, in.yEnd);
  const Ints notRequested = range(0, -in.xEnd);
  return {
      xNodes,
      yNodes,
      in.usedX > 0 ? xNodes : Ints{0},
      yNodes,
      in.usedY > 0 ? xNodes : Ints{0},  // DDY is switched on its x index too
      yNodes,
      in.usedX > 1 ? intersect(range(1, in.xEnd), in.xInterior) : Ints{},
      unite(unite({0}, in.yInterior), {in.yEnd}),
      intersect(in.usedY > 1 ? xNodes : Ints{0}, unite(unite({0}, in.xInterior), {in.xEnd})),
      in.idx ? xNodes : notRequested,
      yNodes,
      in.idy ? xNodes : notRequested,
      yNodes,
      in.idxdy ? xNodes : notRequested,
      yNodes,
  };
}

std::vector<const KX_INTEGERSET*> setsInAssignmentOrder(const KX_DISTRIBUTION2D& m) {
  return {&m.KX_VALUE_SET1, &m.KX_VALUE_SET2, &m.KX_DDX_SET1,   &m.KX_DDX_SET2,   &m.KX_DDY_SET1,
          &m.KX_DDY_SET2,   &m.KX_D2DX2_SET1, &m.KX_D2DX2_SET2, &m.KX_D2DY2_SET1, &m.KX_IDX_SET1,
          &m.KX_IDX_SET2,   &m.KX_IDY_SET1,   &m.KX_IDY_SET2,   &m.KX_IDXDY_SET1, &m.KX_IDXDY_SET2};
}

const char* const kSetNames[] = {"KX_VALUE_SET1", "KX_VALUE_SET2", "KX_DDX_SET1",   "KX_DDX_SET2",   "KX_DDY_SET1",
                                 "KX_DDY_SET2",   "KX_D2DX2_SET1", "KX_D2DX2_SET2", "KX_D2DY2_SET1", "KX_IDX_SET1",
                                 "KX_IDX_SET2",   "KX_IDY_SET1",   "KX_IDY_SET2",   "KX_IDXDY_SET1", "KX_IDXDY_SET2"};

// --------------------------------------------------------------- the cases

// One direction's settings; only those given are fixed.
struct Direction {
  const char* method = nullptr;
  int sections = 0;
  std::optional<int> domainOrder{};    // the domain's HIGHESTORDERDERIVATIVE
  std::optional<int> declaredOrder{};  // the model's HIGHESTORDER?DERIVATIVE
  std::optional<int> endNode{};        // the domain's ENDNODE
};

struct SetCase {
  const char* name;
  Direction x, y;
  const char* integrals;  // null: left to the assignments ("None")
  int usedX, usedY;
  bool idx, idy, idxdy;
};

Fixes fixesOf(const SetCase& c) {
  Fixes fixes;
  auto add = [&](const char* domain, const char* order, const Direction& d) {
    const std::string at = std::string(domain) + ".";
    if (d.method) fixes.push_back({at + "DISCRETIZATIONMETHOD", d.method});
    if (d.sections) fixes.push_back({at + "NUMSECTIONS", std::to_string(d.sections)});
    if (d.domainOrder) fixes.push_back({at + "HIGHESTORDERDERIVATIVE", std::to_string(*d.domainOrder)});
    if (d.declaredOrder) fixes.push_back({order, std::to_string(*d.declaredOrder)});
    if (d.endNode) fixes.push_back({at + "ENDNODE", std::to_string(*d.endNode)});
  };
  add("XDOMAIN", "HIGHESTORDERXDERIVATIVE", c.x);
  add("YDOMAIN", "HIGHESTORDERYDERIVATIVE", c.y);
  if (c.integrals) fixes.push_back({"INTEGRALS", c.integrals});
  return fixes;
}

const Direction kPlain{};

const std::vector<SetCase>& setCases() {
  static const std::vector<SetCase> table = {
      {"DomainsOfOrderOne", kPlain, kPlain, nullptr, 1, 1, false, false, false},
      // Orders per direction: declared 0, 1 or 2 and below.
      {"OrderZeroAlongX", {.declaredOrder = 0}, kPlain, nullptr, 0, 1, false, false, false},
      {"OrderZeroAlongY", kPlain, {.declaredOrder = 0}, nullptr, 1, 0, false, false, false},
      {"OrdersBelowZero", {.declaredOrder = -1}, {.declaredOrder = INT_MIN}, nullptr, -1, INT_MIN, false, false, false},
      {"OrderTwoAlongX", {.domainOrder = 2}, kPlain, nullptr, 2, 1, false, false, false},
      {"OrderTwoAlongY", kPlain, {.domainOrder = 2}, nullptr, 1, 2, false, false, false},
      {"OrderTwoBothWays", {.domainOrder = 2}, {.domainOrder = 2}, nullptr, 2, 2, false, false, false},
      {"DeclaredTwoOverADomainOfOne", {.declaredOrder = 2}, kPlain, nullptr, 2, 1, false, false, false},
      {"OrderThree", {.domainOrder = 3}, {.declaredOrder = 3}, nullptr, 3, 3, false, false, false},
      // A domain of order 2 with the model's order 1 still uses order 2.
      {"DomainTwoModelOneAlongX", {.domainOrder = 2, .declaredOrder = 1}, kPlain, nullptr, 2, 1, false, false, false},
      {"DomainTwoModelOneAlongY", kPlain, {.domainOrder = 2, .declaredOrder = 1}, nullptr, 1, 2, false, false, false},
      {"DomainTwoModelZero", {.domainOrder = 2, .declaredOrder = 0}, {.domainOrder = 2, .declaredOrder = 0}, nullptr,
       0, 0, false, false, false},
      // Each combination of integrals.
      {"Idx", kPlain, kPlain, "idx", 1, 1, true, false, false},
      {"Idy", kPlain, kPlain, "idy", 1, 1, false, true, false},
      {"IdxdyAloneAlsoAsksForIdx", kPlain, kPlain, "idxdy", 1, 1, true, false, true},
      {"IdxIdy", kPlain, kPlain, "idx,idy", 1, 1, true, true, false},
      {"IdxIdxdy", kPlain, kPlain, "idx,idxdy", 1, 1, true, false, true},
      {"IdyIdxdy", kPlain, kPlain, "idy,idxdy", 1, 1, true, true, true},
      {"AllIntegrals", kPlain, kPlain, "idx,idy,idxdy", 1, 1, true, true, true},
      {"NamesInAnyCase", kPlain, kPlain, "IDY,IdxDy", 1, 1, true, true, true},
      {"UnknownNamesOnly", kPlain, kPlain, "idz,dxdy,None", 1, 1, false, false, false},
      {"UnknownNamesBeside", kPlain, kPlain, "idq,idy", 1, 1, false, true, false},
      // Grids whose interiors have gaps (collocation) and several sections.
      {"CollocationAndSections",
       {.method = "OCFE3", .sections = 2, .domainOrder = 2},
       {.method = "CFD4", .sections = 3, .domainOrder = 2},
       "idx,idy,idxdy", 2, 2, true, true, true},
      {"CollocationOrderOne", {.method = "OCFE4", .sections = 2}, {.method = "OCFE2", .sections = 2}, "idy", 1, 1,
       false, true, false},
      // One-node domains: every first-index set but D2DX2's is {0}.
      {"OneNodeAlongX", {.domainOrder = 2, .endNode = 0}, kPlain, nullptr, 2, 1, false, false, false},
      {"OneNodeAlongXWithEverything", {.endNode = 0}, {.domainOrder = 2}, "idx,idy,idxdy", 1, 2, true, true, true},
      {"OneNodeAlongY", kPlain, {.domainOrder = 2, .endNode = 0}, "idy", 1, 2, false, true, false},
      {"OneNodeBothWays", {.endNode = 0}, {.endNode = 0}, "idxdy", 1, 1, true, false, true},
      // A last node below 0 turns the ranges round.
      {"LastNodeBelowZero", {.domainOrder = 2, .endNode = -5}, kPlain, "idy", 2, 1, false, true, false},
  };
  return table;
}

void PrintTo(const SetCase& c, std::ostream* out) { *out << c.name; }

class IndexSets : public testing::TestWithParam<SetCase> {};

TEST_P(IndexSets, FollowTheirRules) {
  const SetCase& c = GetParam();
  ModelRun run(fixesOf(c));
  run.settle();
  const KX_DISTRIBUTION2D& m = run.model();
  EXPECT_EQ(m.HIGHESTORDERXDERIVATIVEUSED.v(), c.usedX);
  EXPECT_EQ(m.HIGHESTORDERYDERIVATIVEUSED.v(), c.usedY);
  EXPECT_EQ(m.HIGHESTORDERXDERIVATIVE.v(), c.x.declaredOrder.value_or(run.X().HIGHESTORDERDERIVATIVE.v()));
  EXPECT_EQ(m.HIGHESTORDERYDERIVATIVE.v(), c.y.declaredOrder.value_or(run.Y().HIGHESTORDERDERIVATIVE.v()));
  if (c.integrals == nullptr) {
    EXPECT_EQ(m.INTEGRALS.v().Strings(), std::vector<std::string>{"None"});
  }

  const Inputs in{run.X().ENDNODE.v(), run.Y().ENDNODE.v(), members(run.X().INTERIOR), members(run.Y().INTERIOR),
                  c.usedX, c.usedY, c.idx, c.idy, c.idxdy};
  const std::vector<Ints> expected = expectedSets(in);
  const std::vector<const KX_INTEGERSET*> sets = setsInAssignmentOrder(m);
  for (std::size_t n = 0; n < sets.size(); ++n) EXPECT_EQ(members(*sets[n]), expected[n]) << kSetNames[n];
}

INSTANTIATE_TEST_SUITE_P(Distribution2D, IndexSets, testing::ValuesIn(setCases()),
                         [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// Two domains of order 1 with 8 as their last node and no integrals,
// written out in full.
TEST(IndexSetsWorked, TwoDomainsOfNineNodes) {
  ModelRun run;
  run.settle();
  ASSERT_EQ(run.X().ENDNODE.v(), 8);
  ASSERT_EQ(run.Y().ENDNODE.v(), 8);
  ASSERT_EQ(members(run.Y().INTERIOR), range(1, 7));
  const KX_DISTRIBUTION2D& m = run.model();
  for (const KX_INTEGERSET* set : {&m.KX_VALUE_SET1, &m.KX_VALUE_SET2, &m.KX_DDX_SET1, &m.KX_DDX_SET2,
                                   &m.KX_DDY_SET1, &m.KX_DDY_SET2, &m.KX_IDX_SET2, &m.KX_IDY_SET2, &m.KX_IDXDY_SET2})
    EXPECT_EQ(members(*set), range(0, 8)) << set->Name();
  EXPECT_EQ(members(m.KX_D2DX2_SET2), range(0, 8));
  EXPECT_EQ(members(m.KX_D2DX2_SET1), Ints{});
  EXPECT_EQ(members(m.KX_D2DY2_SET1), Ints{0});
  for (const KX_INTEGERSET* set : {&m.KX_IDX_SET1, &m.KX_IDY_SET1, &m.KX_IDXDY_SET1})
    EXPECT_EQ(members(*set), Ints{}) << set->Name();
}

// The bounds (2c - 1) * ENDNODE and f * ENDNODE at the smallest integer do
// not fit an integer: they are formed without overflow, and the set stays
// the one-value set the host makes of that bound.
TEST(IndexSetsWorked, LastNodeAtTheSmallestIntegerFormsEveryBoundWithoutOverflow) {
  for (const char* integrals : {"None", "idx,idy,idxdy"}) {
    ModelRun run({{"XDOMAIN.ENDNODE", std::to_string(INT_MIN)}, {"INTEGRALS", integrals}});
    run.settle();
    const KX_DISTRIBUTION2D& m = run.model();
    for (const KX_INTEGERSET* set : {&m.KX_VALUE_SET1, &m.KX_DDX_SET1, &m.KX_IDX_SET1, &m.KX_IDY_SET1, &m.KX_IDXDY_SET1})
      EXPECT_EQ(members(*set), Ints{0}) << set->Name() << " with " << integrals;
  }
}

// ----------------------------------------------------------- the protocol

struct Assignment {
  const KX_VarParamProp* target;
  unsigned number;
  int pass;
  bool operator==(const Assignment&) const = default;
};

// Every index set with pass 0, then the statements (20 and 21 only where the
// domain's order is 2 and the model's 1), then every index set with pass 1,
// each with its number and the run's level and mode.
TEST(AssignmentProtocol, SetsTwiceAroundTheStatementsWithTheirNumbers) {
  for (bool orderTwoAlongY : {false, true}) {
    SCOPED_TRACE(orderTwoAlongY ? "y domain of order 2, model of order 1" : "domains of order 1");
    ModelRun run(orderTwoAlongY ? Fixes{{"YDOMAIN.HIGHESTORDERDERIVATIVE", "2"}, {"HIGHESTORDERYDERIVATIVE", "1"}}
                                : Fixes{});
    run.settle();
    KX_DISTRIBUTION2D& m = run.model();
    const Ints xInterior = members(run.X().INTERIOR);
    const Ints yInterior = members(run.Y().INTERIOR);

    std::vector<kxhost::AssignmentRecord> log;
    kxhost::beginAssignmentRun();
    kxhost::recordAssignments(&log);
    const long status = m.ExecuteAssignments(6, 3);
    kxhost::recordAssignments(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m.LastAssignmentLevel(), 5);

    std::vector<Assignment> expected;
    const std::vector<const KX_INTEGERSET*> sets = setsInAssignmentOrder(m);
    for (unsigned n = 1; n <= 15; ++n) expected.push_back({sets[n - 1], n, 0});
    expected.push_back({&m.HIGHESTORDERXDERIVATIVE, 16, -1});
    expected.push_back({&m.HIGHESTORDERYDERIVATIVE, 17, -1});
    expected.push_back({&m.HIGHESTORDERXDERIVATIVEUSED, 18, -1});
    expected.push_back({&m.HIGHESTORDERYDERIVATIVEUSED, 19, -1});
    if (orderTwoAlongY) expected.push_back({&m.HIGHESTORDERYDERIVATIVEUSED, 21, -1});
    expected.push_back({&m.INTEGRALS, 22, -1});
    for (unsigned n = 1; n <= 15; ++n) expected.push_back({sets[n - 1], n, 1});

    std::vector<Assignment> made;
    for (const kxhost::AssignmentRecord& r : log) {
      made.push_back({r.target, r.number, r.pass});
      EXPECT_EQ(r.level, 6u);
      EXPECT_EQ(r.mode, 3u);
    }
    EXPECT_EQ(made, expected);
    // The unions are built on copies: the domains' sets are as they were.
    EXPECT_EQ(members(run.X().INTERIOR), xInterior);
    EXPECT_EQ(members(run.Y().INTERIOR), yInterior);
  }
}

// The second initialisation sees the orders the statements assigned: one
// call from the defaults already gives the sets of the settled model.
TEST(AssignmentProtocol, SecondPassSeesTheAssignedOrders) {
  ModelRun run({{"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"}, {"HIGHESTORDERXDERIVATIVE", "1"}});
  run.settle();
  KX_DISTRIBUTION2D& m = run.model();
  ASSERT_EQ(m.HIGHESTORDERXDERIVATIVEUSED.v(), 2);
  const Ints settled = members(m.KX_D2DX2_SET1);
  ASSERT_FALSE(settled.empty());
  m.HIGHESTORDERXDERIVATIVEUSED.SetValue(KX_Value(0, 0, 0, 0));
  kxhost::beginAssignmentRun();
  m.ExecuteAssignments(kxhost::Session::kTopLevel, 0);
  EXPECT_EQ(members(m.KX_D2DX2_SET1), settled);
}

// ------------------------------------------------------------- bad input

TEST(BadInput, AnUnconnectedDomainIsADriverErrorNamingIt) {
  for (const char* connected : {"XDOMAIN", "YDOMAIN"}) {
    const std::string missing = std::string(connected) == "XDOMAIN" ? "YDOMAIN" : "XDOMAIN";
    kxhost::Session session(testing_distribution2d::library());
    KX_ModelType& model = session.create("DISTRIBUTION2D");
    session.connect(model, connected, session.create("DOMAIN", connected));
    for (auto step : {&kxhost::Session::setDims, &kxhost::Session::setUpEquations}) {
      try {
        (session.*step)();
        ADD_FAILURE() << "ran with " << missing << " unconnected";
      } catch (const kxhost::DriverError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
      }
    }
    EXPECT_THROW(session.settleAssignments(), kxhost::DriverError);
  }
}

// A method outside the ten cannot be fixed through the driver; one that
// reaches the domain otherwise still gives the model its sets.
TEST(BadInput, AMethodOutsideTheTenLeavesTheSetsToTheDomainsGrid) {
  ModelRun run;
  EXPECT_THROW(run.fix({{"YDOMAIN.DISCRETIZATIONMETHOD", "OCFE5"}}), kxhost::DriverError);
  run.Y().DISCRETIZATIONMETHOD.Fix(KX_Value("OCFE5", 0, 0, 0));
  run.settle();
  const KX_DISTRIBUTION2D& m = run.model();
  EXPECT_EQ(members(m.KX_VALUE_SET2), range(0, run.Y().ENDNODE.v()));
  EXPECT_EQ(members(m.KX_D2DX2_SET2),
            unite(unite({0}, members(run.Y().INTERIOR)), {run.Y().ENDNODE.v()}));
}

}  // namespace assignments_test
