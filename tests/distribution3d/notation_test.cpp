// The notation every group is written in: the integrals' names and
// directions, the lines through the grid, the ranges and loop orders across a
// group's direction, and the frame of a method group.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "distribution3d/statements.h"
#include "fixture.h"

namespace notation_test {

using kx3d::Axis;
using kx3d::CrossRange;
using kx3d::Integral;
using testing_distribution3d::Case;
using testing_distribution3d::ModelRun;
using Node = kx::Node;
using Pairs = std::vector<std::pair<Node, Node>>;
using Nodes = std::vector<Node>;

// The loops' lines one by one, as the sinks that only declare rows take them.
struct LineByLine {
  template <class Body>
  void lines(Node lo, Node hi, const Body& body, kx::LineCalls = kx::LineCalls::Compared) const {
    kx::forRange(lo, hi, body);
  }
  template <class Body>
  void lines(const kx::NodeLines& lines, const Body& body, kx::LineCalls = kx::LineCalls::Compared) const {
    lines.forEach(body);
  }
  template <class Body>
  void linePairs(const kx::NodeLines& outer, const kx::NodeLines& inner, const Body& body, kx::LineCalls) const {
    outer.forEach([&](Node a) { inner.forEach([&](Node b) { body(a, b); }); });
  }
  template <class Body>
  void linePairs(Node outerLo, Node outerHi, Node innerLo, Node innerHi, const Body& body, kx::LineCalls) const {
    kx::forRange(outerLo, outerHi, [&](Node a) { kx::forRange(innerLo, innerHi, [&](Node b) { body(a, b); }); });
  }
};

// What asks for each integral, what it integrates along, and what it
// integrates (null for VALUE).
struct IntegralRow {
  Integral k;
  std::vector<std::string> names;
  std::vector<Axis> directions;
  const char* integrand;
};

const IntegralRow kIntegralTable[] = {
    {Integral::IDX, {"idx", "idxdy", "idxdz", "idxdydz"}, {Axis::X}, nullptr},
    {Integral::IDY, {"idy", "idydz"}, {Axis::Y}, nullptr},
    {Integral::IDZ, {"idz"}, {Axis::Z}, nullptr},
    {Integral::IDXDY, {"idxdy", "idxdydz"}, {Axis::X, Axis::Y}, "IDX"},
    {Integral::IDXDZ, {"idxdz"}, {Axis::X, Axis::Z}, "IDX"},
    {Integral::IDYDZ, {"idydz"}, {Axis::Y, Axis::Z}, "IDY"},
    {Integral::IDXDYDZ, {"idxdydz"}, {Axis::X, Axis::Y, Axis::Z}, "IDXDY"},
};

TEST(Notation, IntegralsTheirNamesAndDirections) {
  for (const IntegralRow& row : kIntegralTable) {
    SCOPED_TRACE(static_cast<int>(row.k));
    const auto names = kx3d::namesOf(row.k);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), row.names);
    std::vector<Axis> directions;
    for (Axis e : kx3d::kAxes)
      if (kx3d::integrates(row.k, e)) directions.push_back(e);
    EXPECT_EQ(directions, row.directions);
    EXPECT_EQ(kx3d::along(row.k), row.directions.back());
    EXPECT_EQ(kx3d::lower(row.k).has_value(), row.integrand != nullptr);
  }
}

// A grid with a different node count and interior in each direction:
// x 0..4 with interior {1, 3} (two sections of order 2), y 0..3 with
// interior {1, 2}, z 0..2 with interior {1}.
class NotationGrid : public testing::Test {
 protected:
  static Case gridCase() {
    Case c;
    c.axes[0].sections = 2;
    c.axes[0].used = 2;
    c.axes[1].spacing = "0.34";
    c.integrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";
    return c;
  }
  void SetUp() override {
    ASSERT_EQ(run.endNode(Axis::X), 4);
    ASSERT_EQ(run.endNode(Axis::Y), 3);
    ASSERT_EQ(run.endNode(Axis::Z), 2);
    ASSERT_EQ(run.model().domain(Axis::X).INTERIOR.v().Integers(), (std::vector<int>{1, 3}));
  }
  KX_DISTRIBUTION3D& model() { return run.model(); }

  ModelRun run{gridCase()};
};

// The pairs of two nested loops, in loop order, as (first, second) across.
Pairs nested(const Nodes& outer, const Nodes& inner, bool firstOuter) {
  Pairs out;
  for (Node o : outer)
    for (Node i : inner) out.push_back(firstOuter ? std::make_pair(o, i) : std::make_pair(i, o));
  return out;
}

TEST_F(NotationGrid, LinesReachTheirElements) {
  auto name = [](const auto& leaf) { return leaf.object().FullName(); };
  EXPECT_EQ(name(model().V(Axis::X, 2, 1)(3)), "VALUE(3,2,1)");
  EXPECT_EQ(name(model().V(Axis::Y, 2, 1)(3)), "VALUE(2,3,1)");
  EXPECT_EQ(name(model().V(Axis::Z, 2, 1)(0)), "VALUE(2,1,0)");
  EXPECT_EQ(name(model().D(Axis::Y, 4, 2)(1)), "DDY(4,1,2)");
  EXPECT_EQ(name(model().D2(Axis::Z, 4, 0)(1)), "D2DZ2(4,0,1)");
  EXPECT_EQ(name(model().Q(Integral::IDXDY, 1, 2)(3)), "IDXDY(1,3,2)");
  EXPECT_EQ(name(model().integrand(Integral::IDXDY, 1, 2)(3)), "IDX(1,3,2)");
  EXPECT_EQ(name(model().integrand(Integral::IDXDYDZ, 1, 2)(0)), "IDXDY(1,2,0)");
  EXPECT_EQ(name(model().integrand(Integral::IDYDZ, 1, 2)(0)), "IDY(1,2,0)");
  EXPECT_EQ(name(model().integrand(Integral::IDZ, 1, 2)(0)), "VALUE(1,2,0)");
  // A line reads VALUE through its holder when it is made.
  EXPECT_EQ(&model().V(Axis::X, 0, 0)(0).object(), &(*model().VALUE)(0, 0, 0));
}

TEST_F(NotationGrid, CrossRangesAndLoopOrders) {
  const Nodes x{0, 1, 2, 3, 4}, y{0, 1, 2, 3}, z{0, 1, 2};
  const Nodes boundedX{0, 1, 3, 4}, boundedY{0, 1, 2, 3}, boundedZ{0, 1, 2};
  struct Expected {
    Axis d;
    CrossRange range;
    Nodes first, second;  // across d, in index order
  };
  const Expected table[] = {
      {Axis::X, CrossRange::Nodes, y, z},
      {Axis::Y, CrossRange::Nodes, x, z},
      {Axis::Z, CrossRange::Nodes, x, y},
      {Axis::X, CrossRange::Bounded, boundedY, boundedZ},
      {Axis::Y, CrossRange::Bounded, boundedX, boundedZ},
      {Axis::Z, CrossRange::Bounded, boundedX, boundedY},
      // Before the direction: INTERIOR; after it: [1 : END - 1].
      {Axis::X, CrossRange::Continuity, {1, 2}, {1}},
      {Axis::Y, CrossRange::Continuity, {1, 3}, {1}},
      {Axis::Z, CrossRange::Continuity, {1, 3}, {1, 2}},
  };
  for (const Expected& e : table) {
    const kx3d::Across across = kx3d::across(e.d);
    for (bool firstOuter : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(e.d)) + " " + std::to_string(static_cast<int>(e.range)) +
                   (firstOuter ? " first outer" : " second outer"));
      Pairs visited;
      model().forCross(e.d, e.range, firstOuter ? across.first : across.second, LineByLine(),
                       [&](Node a, Node b) { visited.emplace_back(a, b); });
      EXPECT_EQ(visited, firstOuter ? nested(e.first, e.second, true) : nested(e.second, e.first, false));
    }
  }
}

// Integral rows: the later direction across outside; an index along a
// direction the integral also integrates along starts at 1.
TEST_F(NotationGrid, IntegralLines) {
  const Nodes x{0, 1, 2, 3, 4}, y{0, 1, 2, 3}, z{0, 1, 2};
  const Nodes x1{1, 2, 3, 4}, y1{1, 2, 3};
  const std::pair<Integral, Pairs> table[] = {
      {Integral::IDX, nested(z, y, false)},     {Integral::IDY, nested(z, x, false)},
      {Integral::IDZ, nested(y, x, false)},     {Integral::IDXDY, nested(z, x1, false)},
      {Integral::IDXDZ, nested(y, x1, false)},  {Integral::IDYDZ, nested(y1, x, false)},
      {Integral::IDXDYDZ, nested(y1, x1, false)},
  };
  for (const auto& [k, expected] : table) {
    Pairs visited;
    model().forIntegralLines(k, LineByLine(), [&](Node a, Node b) { visited.emplace_back(a, b); });
    EXPECT_EQ(visited, expected) << static_cast<int>(k);
  }
}

// The blocks a method group runs, in order: "a" first derivatives, "b"
// second derivatives, then the integrals built along its direction.
std::vector<std::string> blocksRun(KX_DISTRIBUTION3D& model, const char* method, Axis d) {
  std::vector<std::string> blocks;
  model.methodGroup(
      method, d, [&] { blocks.push_back("a"); }, [&] { blocks.push_back("b"); },
      [&](Integral k) { blocks.push_back(model.integral(k).Name()); });
  return blocks;
}

TEST(MethodGroupFrame, BlocksFollowTheMethodTheOrdersAndTheIntegrals) {
  Case setup;
  setup.axes[0].method = "bfd1";  // the method is compared ignoring case
  setup.axes[0].used = 0;
  setup.axes[1].method = "OCFE3";
  setup.axes[2].method = "CFD4";
  setup.axes[2].used = 2;
  setup.integrals = "idxdydz";
  ModelRun run(setup);
  KX_DISTRIBUTION3D& m = run.model();
  using Blocks = std::vector<std::string>;
  EXPECT_EQ(blocksRun(m, "BFD1", Axis::X), (Blocks{"IDX"}));
  EXPECT_EQ(blocksRun(m, "OCFE3", Axis::Y), (Blocks{"a", "IDXDY"}));
  EXPECT_EQ(blocksRun(m, "CFD4", Axis::Z), (Blocks{"a", "b", "IDXDYDZ"}));
  for (Axis d : kx3d::kAxes) EXPECT_TRUE(blocksRun(m, "UBFD4", d).empty());

  run.session().fix("INTEGRALS", "idx,idy,idz,idxdy,idxdz,idydz,idxdydz");
  run.session().settleAssignments();
  EXPECT_EQ(blocksRun(m, "BFD1", Axis::X), (Blocks{"IDX"}));
  EXPECT_EQ(blocksRun(m, "OCFE3", Axis::Y), (Blocks{"a", "IDY", "IDXDY"}));
  EXPECT_EQ(blocksRun(m, "CFD4", Axis::Z), (Blocks{"a", "b", "IDZ", "IDXDZ", "IDYDZ", "IDXDYDZ"}));

  run.session().fix("INTEGRALS", "idydz");
  run.session().settleAssignments();
  EXPECT_EQ(blocksRun(m, "OCFE3", Axis::Y), (Blocks{"a", "IDY"}));
  EXPECT_EQ(blocksRun(m, "CFD4", Axis::Z), (Blocks{"a", "b", "IDYDZ"}));
}

}  // namespace notation_test
