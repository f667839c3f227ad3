// Rows over pairs of lines (Position::overLinePairs): two nested loops
// across two directions, every pair (a, b) a line of one set. The residual
// and Jacobian sinks compute each call of the first pair for every pair at
// once where that is exact, and outer line by outer line otherwise; either
// way every row must come out as its own tree gives it, in the loops' order,
// whether every pair's calls are compared or known the same by the walk.
// The grid has three indices; a pair's block runs along the third.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "equations/group_walk.h"
#include "tests/equations/line_sinks_check.h"
#include "frame/multi_index_arrays.h"
#include "host/parameters.h"
#include "support/text.h"

namespace line_pairs_test {

using Grid = KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>;
using kx::Node;
using Point = std::array<int, 3>;

void set(KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); }
double valueAt(const Point& p) { return 1.5 * p[0] + 0.25 * p[1] - 0.125 * p[2] + 1.0; }

std::vector<int> range(int first, int last, std::vector<int> without = {}) {
  std::vector<int> values;
  for (int v = first; v <= last; ++v)
    if (std::find(without.begin(), without.end(), v) == without.end()) values.push_back(v);
  return values;
}

// Where a pair's leaves stand: (a, b, q); the outer line moving the second
// index, as a loop over y outside x does; or one index moving with both.
enum class Layout { OuterFirst, OuterSecond, Diagonal };

struct Case {
  std::string name;
  std::vector<int> xs, ys, zs;       // the grid's index values, every triple with an element
  std::vector<Point> absent = {};    // triples left without one
  std::vector<kx::StretchGroup> outer = {{0, 4, 0, 1}}, inner = {{1, 5, 0, 1}};
  Node lo = 1, hi = 6;               // the third index of a pair's block
  Layout layout = Layout::OuterFirst;
  Point longer = {-1, -1, 0};        // the pair (a, b) that hands over one row more
  int shortBy = 0;                   // the block ends this many rows before the last
  bool withinLines = false;          // all the pairs within each of kOuterLines lines
  int repeat = 1;                    // each pair's rows this many times over
  kx::LineCalls calls = kx::LineCalls::Compared;
};
constexpr Node kOuterLines = 3;

Point pointAt(const Case& c, Node a, Node b, Node q) {
  const int i = static_cast<int>(a), j = static_cast<int>(b), k = static_cast<int>(q);
  switch (c.layout) {
    case Layout::OuterFirst: return {i, j, k};
    case Layout::OuterSecond: return {j, i, k};
    case Layout::Diagonal: return {i, i + j, k};
  }
  return {};
}

std::vector<Node> valuesOf(const std::vector<kx::StretchGroup>& groups) {
  std::vector<Node> values;
  kx::NodeLines(groups.data(), static_cast<int>(groups.size())).forEach([&](Node a) { values.push_back(a); });
  return values;
}

struct Fixture {
  explicit Fixture(const Case& c) {
    for (int i : c.xs)
      for (int j : c.ys)
        for (int k : c.zs) {
          const Point p{i, j, k};
          if (std::find(c.absent.begin(), c.absent.end(), p) != c.absent.end()) continue;
          set(grid(i, j, k), valueAt(p));
          values[p] = valueAt(p);
        }
    set(h, 0.5);
  }
  double value(const Point& p) const {
    auto it = values.find(p);
    return it == values.end() ? 0.0 : it->second;
  }
  KX_REALVARIABLE& at(const Point& p) { return grid(p[0], p[1], p[2]); }
  Grid grid;
  KX_REALVARIABLE h;
  std::map<Point, double> values;
};

// Per pair: a block of two leaves along the third index, one leaf a step
// apart, a leaf of its own object; then a row of its own.
template <class Sink>
void walk(const Case& c, Fixture& f, Sink& sink) {
  const kx::GroupEquations<Sink> eq(sink, 1);
  auto leaf = [&](Node a, Node b, Node q) {
    const Point p = pointAt(c, a, b, q);
    return kx::element(f.grid, p[0], p[1], p[2]);
  };
  auto pair = [&](Node a, Node b) {
    for (int r = 0; r < c.repeat; ++r) {
      eq.template blocks<kx::NodeStep::One>(c.lo, c.hi, [&](Node q) {
        return std::tuple(kx::row(1, (leaf(a, b, q) * kx::leaf(f.h)) + (leaf(a, b, q + 1) * leaf(a, b, q + 2))));
      });
      eq(2, kx::term(leaf(a, b, c.lo) - kx::leaf(f.h)));
    }
    if (a == c.longer[0] && b == c.longer[1]) eq(3, kx::term(leaf(a, b, c.hi)));
  };
  const kx::NodeLines outer(c.outer.data(), static_cast<int>(c.outer.size()));
  const kx::NodeLines inner(c.inner.data(), static_cast<int>(c.inner.size()));
  if (c.withinLines)
    eq.lines(0, kOuterLines - 1, [&](Node) { eq.linePairs(outer, inner, pair, c.calls); });
  else
    eq.linePairs(outer, inner, pair, c.calls);
}

// Each row's residual and its Jacobian values in tree order, pairs in order.
struct Expected {
  std::vector<double> residuals, jacobian;
};
Expected expected(const Case& c, const Fixture& f) {
  Expected e;
  for (Node t = 0; t < (c.withinLines ? kOuterLines : 1); ++t)
    for (Node a : valuesOf(c.outer))
      for (Node b : valuesOf(c.inner)) {
        for (int r = 0; r < c.repeat; ++r) {
          for (Node q = c.lo; q <= c.hi; ++q) {
            const double v = f.value(pointAt(c, a, b, q)), w = f.value(pointAt(c, a, b, q + 1)),
                         x = f.value(pointAt(c, a, b, q + 2));
            e.residuals.push_back((v * 0.5) + (w * x));
            e.jacobian.insert(e.jacobian.end(), {0.5, v, x, w});
          }
          e.residuals.push_back(f.value(pointAt(c, a, b, c.lo)) - 0.5);
          e.jacobian.insert(e.jacobian.end(), {1.0, -1.0});
        }
        if (a == c.longer[0] && b == c.longer[1]) {
          e.residuals.push_back(f.value(pointAt(c, a, b, c.hi)));
          e.jacobian.push_back(1.0);
        }
      }
  return e;
}

// clang-format off
const Case kCases[] = {
    {"dense grid", range(0, 5), range(0, 6), range(0, 9)},
    {"outer line moves the second index", range(0, 6), range(0, 5), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}},
     1, 6, Layout::OuterSecond},
    // The lines at x = 0, 1, 2, 4, 5 and y = 1, 3, 5.
    {"uneven lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 3, 0, 1}, {4, 2, 0, 1}}, {{1, 1, 2, 3}}},
    {"outer lines over a gapped dimension", {0, 1, 2, 4, 5, 7}, range(0, 6), range(0, 9), {},
     {{0, 3, 0, 1}, {4, 2, 0, 1}}},
    {"gapped along the block", range(0, 5), range(0, 6), range(0, 9, {4})},
    {"an element missing in one pair", range(0, 5), range(0, 6), range(0, 9), {{2, 3, 5}}},
    {"elements missing where no pair reads", range(0, 5), range(0, 6), range(0, 9), {{5, 2, 4}, {1, 0, 3}}},
    // y = a + b reaches 8 at the far corner, past the grid: created there.
    {"an index moving with both lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1,
     6, Layout::Diagonal},
    {"a pair with one row more", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6,
     Layout::OuterFirst, {2, 4, 0}},
    {"a block end short of the last pair", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}},
     1, 6, Layout::OuterFirst, {-1, -1, 0}, 3},
    {"two outer lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 2, 0, 1}}},
    {"two inner lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 2, 0, 1}}},
    {"pairs within lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6,
     Layout::OuterFirst, {-1, -1, 0}, 0, true},
    // 50 x 6 leaves a pair: more than the pairs hold (half of what lines hold).
    {"more leaves than pairs hold", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6,
     Layout::OuterFirst, {-1, -1, 0}, 0, false, 50},
    {"as many leaves as pairs hold", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6,
     Layout::OuterFirst, {-1, -1, 0}, 0, false, 42},
    // The walk knows every pair's calls the same: only the two located are compared.
    {"calls known the same", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6,
     Layout::OuterSecond, {-1, -1, 0}, 0, false, 1, kx::LineCalls::Same},
    {"calls known the same, uneven lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 3, 0, 1}, {4, 2, 0, 1}},
     {{1, 1, 2, 3}}, 1, 6, Layout::OuterFirst, {-1, -1, 0}, 0, false, 1, kx::LineCalls::Same},
    {"calls known the same, an element missing in one pair", range(0, 5), range(0, 6), range(0, 9), {{2, 3, 5}},
     {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6, Layout::OuterFirst, {-1, -1, 0}, 0, false, 1, kx::LineCalls::Same},
    // (last a, first b) hands over one row more than (first a, last b).
    {"calls known the same, one located pair with a row more", range(0, 5), range(0, 6), range(0, 9), {},
     {{0, 4, 0, 1}}, {{1, 5, 0, 1}}, 1, 6, Layout::OuterFirst, {3, 1, 0}, 0, false, 1, kx::LineCalls::Same},
    {"calls known the same, within lines", range(0, 5), range(0, 6), range(0, 9), {}, {{0, 4, 0, 1}}, {{1, 5, 0, 1}},
     1, 6, Layout::OuterFirst, {-1, -1, 0}, 0, true, 1, kx::LineCalls::Same},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LinePairs : public testing::TestWithParam<Case> {};

TEST_P(LinePairs, EveryRowAsItsTreeGivesIt) {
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
        set(f.at(at), value);
      }
    }
    // Evaluated once, missing elements exist with their default.
    const Expected e = expected(c, f);
    testing_lines::expectRowsAsTreesGiveThem(e.residuals, e.jacobian, c.shortBy,
                                             [&](auto& sink) { walk(c, f, sink); });
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinePairs, testing::ValuesIn(kCases), [](const auto& info) {
  return testing_text::testName(info.param.name);
});

}  // namespace line_pairs_test
