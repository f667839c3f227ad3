// Rows over the lines of a grid (Position::overLines, equations/line_runs.h):
// the residual and Jacobian sinks compute each call of a loop's lines for
// every line at once where that is exact, and line by line otherwise. Either
// way every row must come out as its own tree gives it: over dense grids,
// over a gapped dimension the lines move in (with and without a value in
// the middle that no line names), over lines at unevenly spaced index
// values (the nodes of groups of stretches), with an element missing in one
// line (created by the line-by-line path) or where no line reads, with a line
// that hands over one row more, within the block's bound, within lines of
// another loop, and with the lines' calls declared the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "equations/group_walk.h"
#include "frame/line_sinks_check.h"
#include "frame/multi_index_arrays.h"
#include "host/parameters.h"

namespace {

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
};

// The x of every line, in order.
std::vector<Node> lineXs(const Case& c) {
  std::vector<Node> xs;
  if (c.at.empty())
    for (Node t = 0; t < c.lines; ++t) xs.push_back(c.firstX + t * c.xPerLine);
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

template <class Sink>
void walk(const Case& c, Fixture& f, Sink& sink) {
  const kx::GroupEquations<Sink> eq(sink, 1);
  auto line = [&](Node a) {
    auto tree = [&](Node q) {
      return (kx::element(f.grid, a, q) * kx::leaf(f.h)) +
             (kx::element(f.grid, a, q + 1) * kx::element(f.grid, a, q + 2));
    };
    eq.template blocks<kx::NodeStep::One>(c.lo, c.hi, [&](Node q) { return std::tuple(kx::row(1, tree(q))); });
    eq(2, kx::term(kx::element(f.grid, a, c.lo) - kx::leaf(f.h)));
    if (a == c.longerLine) eq(3, kx::term(kx::element(f.grid, a, c.hi)));
  };
  auto lineAt = [&](Node t) { line(c.firstX + t * c.xPerLine); };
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
}

// What the rows must hold, in order: each row's residual and its Jacobian
// values in tree order.
struct Expected {
  std::vector<double> residuals, jacobian;
};
Expected expected(const Case& c, const Fixture& f) {
  Expected e;
  for (Node a : lineXs(c)) {
    for (Node q = c.lo; q <= c.hi; ++q) {
      const double v = f.value(a, q), w = f.value(a, q + 1), x = f.value(a, q + 2);
      e.residuals.push_back((v * 0.5) + (w * x));
      e.jacobian.insert(e.jacobian.end(), {0.5, v, x, w});
    }
    e.residuals.push_back(f.value(a, c.lo) - 0.5);
    e.jacobian.insert(e.jacobian.end(), {1.0, -1.0});
    if (a == c.longerLine) {
      e.residuals.push_back(f.value(a, c.hi));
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
  std::string name;
  for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
