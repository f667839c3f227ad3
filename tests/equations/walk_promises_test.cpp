// The checks of the test build (kx::kCheckWalks) on what a walk promises the
// evaluating sinks, each fed a promise broken on purpose by a tiny walk of
// its own: lines said to make the same calls of which one makes a row more,
// over a loop's lines and over pairs of lines; a loop's pass whose lines do
// not all move on by one amount from the pass before, or of which a line
// makes a row more; and a run whose steps do not name elements a fixed
// distance apart. Where a build without the checks could compute a wrong
// value, the checking build ends the process with its message; the same
// walk with its promise kept runs through.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "equations/group_walk.h"
#include "frame/multi_index_arrays.h"
#include "host/parameters.h"
#include "support/text.h"

namespace walk_promises_test {

using Grid = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;
using Eq = kx::GroupEquations<kx::LineResidualSink>;
using kx::Node;
constexpr kx::LineCalls kSame = kx::LineCalls::Same;

// A dense grid, every element with a value of its own.
struct Fixture {
  Fixture() {
    for (int i = 0; i <= 9; ++i)
      for (int j = 0; j <= 20; ++j) grid(i, j).SetValue(KX_Value(1.5 * i + 0.25 * j + 1.0, 0, 0, 0));
  }
  // At x = a: one row per step q = lo .. lo + 4 reading y = q and q + 1, and
  // with `more` one row after them.
  void line(const Eq& eq, Node a, Node lo, bool more) {
    eq.blocks<kx::NodeStep::One>(lo, lo + 4, [&](Node q) {
      return std::tuple(kx::row(1, kx::element(grid, a, q) * kx::element(grid, a, q + 1)));
    });
    if (more) eq(2, kx::term(kx::element(grid, a, lo)));
  }
  Grid grid;
};

// Four passes of the lines x = 1 .. 8, each pass's blocks three y nodes on
// from the pass before's; at pass 2 line `at` is broken: moved on by `by`
// more, or making a row more.
void passes(const Eq& eq, Fixture& f, Node at, Node by, bool more) {
  eq.passes([&] {
    for (Node p = 0; p < 4; ++p)
      eq.lines(
          1, 8,
          [&](Node a) {
            const bool broken = p == 2 && a == at;
            f.line(eq, a, 2 + 3 * p + (broken ? by : 0), broken && more);
          },
          kSame);
  });
}

struct Case {
  std::string name;
  // The walk, its promise broken or kept.
  std::function<void(const Eq&, Fixture&, bool broken)> walk;
  std::string message;  // what the check says of the promise broken
};

const Case kCases[] = {
    {"lines said the same, one making a row more",
     [](const Eq& eq, Fixture& f, bool broken) {
       eq.lines(
           0, 7, [&](Node a) { f.line(eq, a, 2, broken && a == 3); }, kSame);
     },
     "lines said to make the same calls made different ones"},
    {"pairs of lines said the same, one making a row more",
     [](const Eq& eq, Fixture& f, bool broken) {
       eq.linePairs(
           0, 3, 0, 4, [&](Node a, Node b) { f.line(eq, a, 2 + b, broken && a == 1 && b == 2); }, kSame);
     },
     "pairs of lines said to make the same calls made different ones"},
    {"a pass whose last line moved on by more",
     [](const Eq& eq, Fixture& f, bool broken) { passes(eq, f, 8, broken ? 2 : 0, false); },
     "a pass moved on is not where its loop's lines stand"},
    {"a pass of which a line between makes a row more",
     [](const Eq& eq, Fixture& f, bool broken) { passes(eq, f, 4, 0, broken); },
     "a pass moved on is not where its loop's lines stand"},
    // Steps q = 0 .. 4 naming y = q * q: the ends, 16 apart, make a run of
    // four a step, which the steps between do not name.
    {"a run whose steps are not a fixed distance apart",
     [](const Eq& eq, Fixture& f, bool broken) {
       eq.blocks<kx::NodeStep::Fixed>(0, 4, [&](Node q) {
         return std::tuple(kx::row(1, kx::term(kx::element(f.grid, 2, broken ? q * q : 4 * q))));
       });
     },
     "a step of a run names an element other than the run reads"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WalkPromises : public testing::TestWithParam<Case> {
 protected:
  // The residuals of the case's walk, as the model's sinks over lines take
  // them, into a block with room to spare.
  void evaluate(bool broken) {
    std::vector<double> residuals(400);
    kx::LineResidualSink sink(residuals.data(), 0, static_cast<int>(residuals.size()));
    GetParam().walk(Eq(sink, 1), f, broken);
  }
  Fixture f;
};

TEST_P(WalkPromises, BrokenEndsTheRunWithItsMessage) {
  if (!kx::kCheckWalks) GTEST_SKIP() << "the walks' promises are checked only where KX_CHECK_WALKS is set";
  EXPECT_DEATH(evaluate(true), "a walk broke its promise to the sinks: " + GetParam().message);
}

TEST_P(WalkPromises, KeptRunsThrough) { evaluate(false); }

INSTANTIATE_TEST_SUITE_P(Cases, WalkPromises, testing::ValuesIn(kCases),
                         [](const auto& info) { return testing_text::testName(info.param.name); });

}  // namespace walk_promises_test
