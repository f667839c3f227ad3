// Rows over the lines of a grid (Position::overLines, equations/line_runs.h):
// the residual and Jacobian sinks compute each call of a loop's lines for
// every line at once where that is exact, and line by line otherwise. Either
// way every row must come out as its own tree gives it: over dense grids,
// over a gapped dimension the lines move in (with and without a value in
// the middle that no line names), over lines at unevenly spaced index
// values (the nodes of groups of stretches), with an element missing in one
// line (created by the line-by-line path) or where no line reads, with a line
// that hands over one row more, within the block's bound, within lines of
// another loop, with the lines' calls declared the same, and at passes of a
// loop, each moved on from the pass before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "equations/group_walk.h"
#include "tests/equations/line_sinks_check.h"
#include "frame/multi_index_arrays.h"
#include "host/parameters.h"
#include "support/text.h"

namespace line_runs_test {

using Grid = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;
using kx::Node;

void set(KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); }
double valueAt(int i, int j) { return 1.5 * i + 0.25 * j + 1.0; }

std::vector<int> range(int first, int last, std::vector<int> without = {}) {
  std::vector<int> values;
  for (int v = first; v <= last; ++v)
    if (std::find(without.begin(), without.end(), v) == without.end()) values.push_back(v);
  return values;
}

struct Case {
  std::string name;
  std::vector<int> xs, ys;                  // the grid's index values, every pair with an element
  std::vector<std::pair<int, int>> absent;  // pairs left without one
  Node lines, firstX, xPerLine;             // line t runs along y at x = firstX + t * xPerLine
  Node lo, hi;                              // the y nodes of a line's block
  Node longerLine = -1;                     // the x of a line that hands over one row more
  int shortBy = 0;                          // the block ends this many rows before the last
  bool nested = false;                      // loops of lines inside the lines
  std::vector<kx::StretchGroup> at = {};    // when given, the lines' x instead, in order
  kx::LineCalls calls = kx::LineCalls::Compared;
  // When given, the lines are made at so many passes (GroupEquations::passes),
  // each pass's blocks `passShift` y nodes on from the pass before's; the
  // longer line is then the longer only at pass longerPass (every pass: -1).
  int passes = 0;
  Node passShift = 0;
  int longerPass = -1;
  bool createBetween = false;  // a row between passes reads an element that does not exist yet
  Node passShiftX = 0;         // and each pass's lines so many x nodes on
};

// The x of every line of pass p, in order.
std::vector<Node> lineXs(const Case& c, int p) {
  std::vector<Node> xs;
  if (c.at.empty())
    for (Node t = 0; t < c.lines; ++t) xs.push_back(c.firstX + p * c.passShiftX + t * c.xPerLine);
  else
    kx::NodeLines(c.at.data(), static_cast<int>(c.at.size())).forEach([&](Node a) { xs.push_back(a); });
  return xs;
}

// Per line: a block of two leaves along y and one pair apart, a leaf of its
// own object, and a row of its own.
struct Fixture {
  explicit Fixture(const Case& c) {
    for (int i : c.xs)
      for (int j : c.ys) {
        if (std::find(c.absent.begin(), c.absent.end(), std::pair(i, j)) != c.absent.end()) continue;
        set(grid(i, j), valueAt(i, j));
        values[{i, j}] = valueAt(i, j);
      }
    set(h, 0.5);
  }
  double value(Node i, Node j) const {
    auto it = values.find({static_cast<int>(i), static_cast<int>(j)});
    return it == values.end() ? 0.0 : it->second;
  }
  Grid grid;
  KX_REALVARIABLE h;
  std::map<std::pair<int, int>, double> values;
};

// Right after the y values 0 .. 20: an element made there adds a value, so
// that every x holds one y slot more, and the values stay one range.
constexpr Node kCreatedY = 21;

template <class Sink>
void walk(const Case& c, Fixture& f, Sink& sink) {
  const kx::GroupEquations<Sink> eq(sink, 1);
  auto pass = [&](int p) {
    const Node lo = c.lo + p * c.passShift, hi = c.hi + p * c.passShift;
    const bool longer = c.longerPass < 0 || c.longerPass == p;
    auto line = [&](Node a) {
      auto tree = [&](Node q) {
        return (kx::element(f.grid, a, q) * kx::leaf(f.h)) +
               (kx::element(f.grid, a, q + 1) * kx::element(f.grid, a, q + 2));
      };
      eq.template blocks<kx::NodeStep::One>(lo, hi, [&](Node q) { return std::tuple(kx::row(1, tree(q))); });
      eq(2, kx::term(kx::element(f.grid, a, lo) - kx::leaf(f.h)));
      if (a == c.longerLine && longer) eq(3, kx::term(kx::element(f.grid, a, hi)));
    };
    auto lineAt = [&](Node t) { line(c.firstX + p * c.passShiftX + t * c.xPerLine); };
    if (!c.at.empty())
      eq.lines(kx::NodeLines(c.at.data(), static_cast<int>(c.at.size())), line, c.calls);
    else if (c.nested)  // each line's rows in the second of two inner lines
      eq.lines(
          0, c.lines - 1,
          [&](Node t) {
            eq.lines(0, 1, [&](Node inner) {
              if (inner == 1) lineAt(t);
            });
          },
          c.calls);
    else
      eq.lines(0, c.lines - 1, lineAt, c.calls);
  };
  if (c.passes == 0)
    pass(0);
  else
    eq.passes([&] {
      for (int p = 0; p < c.passes; ++p) {
        pass(p);
        if (c.createBetween) eq(4, kx::term(kx::element(f.grid, 0, kCreatedY + p)));
      }
    });
}

// What the rows must hold, in order: each row's residual and its Jacobian
// values in tree order.
struct Expected {
  std::vector<double> residuals, jacobian;
};
Expected expected(const Case& c, const Fixture& f) {
  Expected e;
  for (int p = 0; p < std::max(c.passes, 1); ++p) {
    const Node lo = c.lo + p * c.passShift, hi = c.hi + p * c.passShift;
    for (Node a : lineXs(c, p)) {
      for (Node q = lo; q <= hi; ++q) {
        const double v = f.value(a, q), w = f.value(a, q + 1), x = f.value(a, q + 2);
        e.residuals.push_back((v * 0.5) + (w * x));
        e.jacobian.insert(e.jacobian.end(), {0.5, v, x, w});
      }
      e.residuals.push_back(f.value(a, lo) - 0.5);
      e.jacobian.insert(e.jacobian.end(), {1.0, -1.0});
      if (a == c.longerLine && (c.longerPass < 0 || c.longerPass == p)) {
        e.residuals.push_back(f.value(a, hi));
        e.jacobian.push_back(1.0);
      }
    }
    if (c.createBetween) {
      e.residuals.push_back(f.value(0, kCreatedY + p));
      e.jacobian.push_back(1.0);
    }
  }
  return e;
}

const std::vector<int> kPeriodic{1, 2, 4, 5, 7, 8, 10, 11, 13, 14};
const std::vector<kx::StretchGroup> kUneven{{0, 3, 0, 1}, {4, 2, 3, 2}};
constexpr kx::LineCalls kSame = kx::LineCalls::Same;

const Case kCases[] = {
    {"dense grid", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9},
    {"a single step per line", range(0, 9), range(0, 14), {}, 8, 1, 1, 3, 3},
    {"lines over a gapped dimension", kPeriodic, range(0, 14), {}, 5, 1, 3, 2, 9},
    // Positions of the lines' x values: 0, 2, 5, 7, 9: not affine in the line.
    {"a value no line names between lines", {1, 2, 4, 5, 6, 7, 8, 10, 11, 13, 14}, range(0, 14), {}, 5, 1, 3, 2, 9},
    {"gapped along the lines", range(0, 9), {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}, {}, 8, 1, 1, 2, 9},
    {"gapped along the lines, past the gap", range(0, 9), range(0, 14, {7}), {}, 8, 1, 1, 8, 11},
    {"gapped both ways, past the gaps", kPeriodic, range(0, 14, {7}), {}, 5, 1, 3, 8, 11},
    {"an element missing in one line", range(0, 9), range(0, 14), {{4, 7}}, 8, 1, 1, 2, 9},
    // x = 0 is no line's, y = 13 lies past every line's reads.
    {"elements missing where no line reads", range(0, 9), range(0, 14), {{0, 5}, {4, 13}}, 8, 1, 1, 2, 9},
    {"lines over a gapped dimension, an element missing in one", kPeriodic, range(0, 14), {{7, 5}}, 5, 1, 3, 2, 9},
    {"lines over a gapped dimension, elements missing where no line reads", kPeriodic, range(0, 14),
     {{2, 3}, {7, 13}}, 5, 1, 3, 2, 9},
    {"elements missing beyond the last line", range(0, 6), range(0, 14), {}, 8, 1, 1, 2, 9},
    {"two lines", range(0, 9), range(0, 14), {}, 2, 1, 1, 2, 9},
    {"a line with one row more", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, 6},
    {"a block end short of the last line", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, -1, 3},
    {"lines within lines", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, -1, 0, true},
    // The lines at x = 0, 1, 2, 4, 5, 7, 8: steps of one and two.
    {"uneven lines", range(0, 9), range(0, 14), {}, 0, 0, 0, 2, 9, -1, 0, false, kUneven},
    {"uneven lines over a gapped dimension", {0, 1, 2, 4, 5, 7, 8, 9}, range(0, 14), {}, 0, 0, 0, 2, 9, -1, 0, false,
     kUneven},
    // x = 3 and 6 lie between lines but no line names them; 6 is missing.
    {"uneven lines, a value between them missing", range(0, 9, {6}), range(0, 14), {}, 0, 0, 0, 2, 9, -1, 0, false,
     kUneven},
    // x = 0, 1, 3 stand at positions 0, 1, 2: alike at the first and last line
    // once y's fifteen values are counted in, but not in proportion between.
    {"uneven lines, a value between them missing, alike at the ends", range(0, 9, {2}), range(0, 14), {}, 0, 0, 0, 2, 9,
     -1, 0, false, {{0, 2, 0, 1}, {3, 1, 0, 1}}},
    {"uneven lines, an element missing in one", range(0, 9), range(0, 14), {{5, 4}}, 0, 0, 0, 2, 9, -1, 0, false,
     kUneven},
    {"uneven lines, elements missing where no line reads", range(0, 9), range(0, 14), {{3, 4}, {5, 12}}, 0, 0, 0, 2,
     9, -1, 0, false, kUneven},
    {"uneven lines, one with one row more", range(0, 9), range(0, 14), {}, 0, 0, 0, 2, 9, 4, 0, false, kUneven},
    {"uneven lines, three of them", range(0, 9), range(0, 14), {}, 0, 0, 0, 2, 9, -1, 0, false, {{1, 1, 3, 3}}},
    // The calls known the same: only the last line's are compared with the
    // first's, which still tells a first or last line with a row more.
    {"calls the same, dense grid", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, -1, 0, false, {}, kSame},
    {"calls the same, uneven lines over a gapped dimension", {0, 1, 2, 4, 5, 7, 8, 9}, range(0, 14), {}, 0, 0, 0, 2,
     9, -1, 0, false, kUneven, kSame},
    {"calls the same, an element missing in one line", range(0, 9), range(0, 14), {{4, 7}}, 8, 1, 1, 2, 9, -1, 0,
     false, {}, kSame},
    {"calls the same, the first line with one row more", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, 1, 0, false,
     {}, kSame},
    {"calls the same, the last line with one row more", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, 8, 0, false,
     {}, kSame},
    {"calls the same, a block end short of the last line", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, -1, 3,
     false, {}, kSame},
    {"calls the same, lines within lines", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, -1, 0, true, {}, kSame},
    // Passes: each moved on from the pass before where that is exact, else
    // located afresh.
    {"passes, dense grid", range(0, 9), range(0, 20), {}, 8, 1, 1, 2, 6, -1, 0, false, {}, kSame, 4, 3},
    {"passes of uneven lines over a gapped dimension", {0, 1, 2, 4, 5, 7, 8, 9}, range(0, 20), {}, 0, 0, 0, 2, 6, -1,
     0, false, kUneven, kSame, 3, 2},
    {"passes reaching past the grid", range(0, 9), range(0, 14), {}, 8, 1, 1, 2, 9, -1, 0, false, {}, kSame, 3, 2},
    {"passes across a gap along the lines", range(0, 9), range(0, 20, {12}), {}, 8, 1, 1, 2, 6, -1, 0, false, {},
     kSame, 4, 3},
    // One step a line: y stays the same within a pass and moves past a gap
    // from pass to pass, or onto one.
    {"passes of single steps over a gapped dimension", range(0, 9), range(0, 20, {4, 9, 14}), {}, 8, 1, 1, 1, 1, -1,
     0, false, {}, kSame, 3, 5},
    {"passes of single steps onto a missing value", range(0, 9), range(0, 20, {4, 9, 14}), {}, 8, 1, 1, 1, 1, -1, 0,
     false, {}, kSame, 3, 3},
    {"passes, an element missing in a later pass", range(0, 9), range(0, 20), {{4, 12}}, 8, 1, 1, 2, 6, -1, 0, false,
     {}, kSame, 4, 3},
    {"passes, a later pass's first line with one row more", range(0, 9), range(0, 20), {}, 8, 1, 1, 2, 6, 1, 0,
     false, {}, kSame, 4, 3, 2},
    {"passes, the block end short of a later pass", range(0, 9), range(0, 20), {}, 8, 1, 1, 2, 6, -1, 2, false, {},
     kSame, 3, 3},
    {"passes of lines within lines", range(0, 9), range(0, 20), {}, 8, 1, 1, 2, 6, -1, 0, true, {}, kSame, 3, 3},
    // The kept pass's addresses are stale once the store moved.
    {"passes with an element created between them", range(0, 9), range(0, 20), {}, 8, 1, 1, 2, 6, -1, 0, false, {},
     kSame, 3, 3, -1, true},
    // x = 1, 3, 5 stand at positions 1, 3, 4; x = 5, 7, 9 at 4, 6, 8: each
    // line's x moves past the gap at 4, but not by one amount (sixteen y
    // values a position: a slip of one position is a whole number of them
    // per unit of the lines' offset).
    {"passes of lines moving past a gap in x", range(0, 14, {4}), range(0, 15), {}, 3, 1, 2, 2, 6, -1, 0, false, {},
     kSame, 2, 0, -1, false, 4},
    {"passes of lines whose calls are compared", range(0, 9), range(0, 20), {}, 8, 1, 1, 2, 6, -1, 0, false, {}, {},
     3, 3},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LineRuns : public testing::TestWithParam<Case> {};

TEST_P(LineRuns, EveryRowAsItsTreeGivesIt) {
  const Case& c = GetParam();
  for (int pass = 0; pass < 2; ++pass) {
    Fixture f(c);
    const Expected before = expected(c, f);
    const int rows = static_cast<int>(before.residuals.size());
    if (pass == 1) {  // the values a first evaluation saw change before the second
      std::vector<double> ignored(static_cast<std::size_t>(rows));
      kx::LineResidualSink first(ignored.data(), 0, rows);
      walk(c, f, first);
      for (auto& [at, value] : f.values) {
        value = -2.0 * value;
        set(f.grid(at.first, at.second), value);
      }
    }
    // Evaluated once, missing elements exist with their default.
    const Expected e = expected(c, f);
    testing_lines::expectRowsAsTreesGiveThem(e.residuals, e.jacobian, c.shortBy,
                                             [&](auto& sink) { walk(c, f, sink); });
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineRuns, testing::ValuesIn(kCases), [](const auto& info) {
  return testing_text::testName(info.param.name);
});

// Lines whose leaves' positions along the run follow no one stride (even y
// values with a few odd ones between): read with every position looked up,
// over more steps than are gathered at a time.
TEST(LineRunsLookingUp, EveryRowAsItsTreeGivesIt) {
  std::vector<int> ys;
  for (int y = 0; y <= 100; y += 2) ys.push_back(y);
  ys.insert(ys.end(), {1, 51, 77});
  std::sort(ys.begin(), ys.end());
  const Case c{"looking up", range(0, 4), ys, {}, 0, 0, 0, 0, 0};
  Fixture f(c);
  constexpr Node kLines = 5, kSteps = 45;
  Expected e;
  for (Node a = 0; a < kLines; ++a)
    for (Node q = 0; q < kSteps; ++q) {
      const double v = f.value(a, 2 * q), w = f.value(a, 2 * q + 2);
      e.residuals.push_back((v * 0.5) + w);
      e.jacobian.insert(e.jacobian.end(), {0.5, v, 1.0});
    }
  auto walk = [&](auto& sink) {
    const kx::GroupEquations<std::remove_reference_t<decltype(sink)>> eq(sink, 1);
    eq.lines(0, kLines - 1, [&](Node a) {
      eq.template blocks<kx::NodeStep::Fixed>(0, kSteps - 1, [&](Node q) {
        return std::tuple(kx::row(1, (kx::element(f.grid, a, 2 * q) * kx::leaf(f.h)) + kx::element(f.grid, a, 2 * q + 2)));
      });
    });
  };
  testing_lines::expectRowsAsTreesGiveThem(e.residuals, e.jacobian, 0, walk);
}

}  // namespace line_runs_test
