// Runs of rows (equations/runs.h): the residual and Jacobian sinks read a
// loop's rows at addresses located once per run where that is exact, and row
// by row otherwise. Either way every row must come out as its own tree gives
// it, over index sets with and without gaps, moving by one node or by more
// per step, with elements missing in between (which the row-by-row path
// creates), within the block's bound, and with values read afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "equations/group_walk.h"
#include "frame/templates.h"
#include "host/parameters.h"
#include "support/text.h"

namespace runs_test {

using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
using kx::Node;

void set(KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); }

struct Case {
  std::string name;
  std::vector<int> present;  // the index values with elements, and their values 1.5 * v + 1
  kx::NodeStep step;
  int nodesPerStep;  // node of step q: first + (q - lo) * nodesPerStep
  Node first, lo, hi;
};

// The line of a case, and each of its values (an element created later has
// its default, 0).
struct Fixture {
  explicit Fixture(const Case& c) {
    for (int v : c.present) {
      set(line(v), 1.5 * v + 1.0);
      values[v] = 1.5 * v + 1.0;
    }
    set(h, 0.25);
  }
  double value(Node v) const {
    auto it = values.find(static_cast<int>(v));
    return it == values.end() ? 0.0 : it->second;
  }
  Line line;
  KX_REALVARIABLE h;
  std::map<int, double> values;
};

// The rows of a case: three elements about the step's node and a leaf of
// its own object, so that runs hold leaves of both kinds and the Jacobian's
// values depend on the values read.
template <class Sink>
void walk(const Case& c, Fixture& f, Sink& sink) {
  const kx::GroupEquations<Sink> eq(sink, 1);
  auto node = [&](Node q) { return c.first + (q - c.lo) * c.nodesPerStep; };
  auto tree = [&](Node n) {
    return (kx::element(f.line, n) * kx::leaf(f.h)) + (kx::element(f.line, n + 1) * kx::element(f.line, n + 2));
  };
  auto blockAt = [&](Node q) { return std::tuple(kx::row(7, tree(node(q))), kx::row(8, kx::term(tree(node(q))))); };
  if (c.step == kx::NodeStep::One)
    eq.template blocks<kx::NodeStep::One>(c.lo, c.hi, blockAt);
  else
    eq.template blocks<kx::NodeStep::Fixed>(c.lo, c.hi, blockAt);
}

std::vector<int> range(int first, int last, std::vector<int> without = {}) {
  std::vector<int> values;
  for (int v = first; v <= last; ++v)
    if (std::find(without.begin(), without.end(), v) == without.end()) values.push_back(v);
  return values;
}

const Case kCases[] = {
    {"one range, a node per step", range(0, 30), kx::NodeStep::One, 1, 2, 2, 25},
    {"a gap inside the run", range(0, 30, {14}), kx::NodeStep::One, 1, 2, 2, 25},
    {"gapped values, the run within a stretch", range(0, 30, {3, 4}), kx::NodeStep::One, 1, 6, 6, 25},
    {"missing beyond the last value", range(0, 20), kx::NodeStep::One, 1, 2, 2, 25},
    {"one range, three nodes per step", range(0, 40), kx::NodeStep::Fixed, 3, 1, 1, 10},
    // Nodes 0, 2, ..., 8 and the next two of each over {0, 1, 2, 3, 8, 9, 10}:
    // for every leaf the last step lies a whole number of steps from the
    // first, as if positions were affine, but nodes 4 to 7 are missing.
    {"element steps over gapped values, some missing", {0, 1, 2, 3, 8, 9, 10}, kx::NodeStep::Fixed, 2, 0, 1, 5},
    {"a short run", range(0, 30), kx::NodeStep::One, 1, 2, 2, 4},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Runs : public testing::TestWithParam<Case> {};

TEST_P(Runs, EveryRowAsItsTreeGivesIt) {
  const Case& c = GetParam();
  const int rows = 2 * static_cast<int>(c.hi - c.lo + 1);
  for (int pass = 0; pass < 2; ++pass) {
    Fixture f(c);
    if (pass == 1) {  // the values a first evaluation saw change before the second
      std::vector<double> ignored(static_cast<std::size_t>(rows));
      kx::ResidualSink first(ignored.data(), 0, rows);
      walk(c, f, first);
      for (int v : c.present) {
        set(f.line(v), -2.0 * v);
        f.values[v] = -2.0 * v;
      }
    }
    // The second pass: a block end two rows short of the run. Past the end
    // the vector has room that must stay untouched.
    const int end = pass == 0 ? rows + 1 : rows - 1;
    std::vector<double> residuals(static_cast<std::size_t>(rows + 4), NAN);
    kx::ResidualSink residualSink(residuals.data(), 1, end);
    walk(c, f, residualSink);
    EXPECT_EQ(residualSink.index(), rows + 1) << c.name;

    std::vector<double> jacobian(static_cast<std::size_t>(4 * rows + 2), NAN);
    kx::JacobianSink jacobianSink(jacobian.data(), 0, 4 * rows);
    walk(c, f, jacobianSink);
    EXPECT_EQ(jacobianSink.index(), 4 * rows) << c.name;

    for (Node q = c.lo; q <= c.hi; ++q) {
      const Node n = c.first + (q - c.lo) * c.nodesPerStep;
      const double a = f.value(n), b = f.value(n + 1), d = f.value(n + 2);
      const double value = (a * 0.25) + (b * d);
      const auto row = static_cast<std::size_t>(2 * (q - c.lo));
      for (std::size_t k : {row, row + 1}) {
        const std::size_t at = k + 1;
        if (static_cast<int>(at) < end)
          EXPECT_EQ(residuals[at], value) << c.name << " row " << k;
        else
          EXPECT_TRUE(std::isnan(residuals[at])) << c.name << ": written past the block, row " << k;
        const double* derivatives = &jacobian[4 * k];
        EXPECT_EQ(derivatives[0], 0.25) << c.name << " row " << k;
        EXPECT_EQ(derivatives[1], a) << c.name << " row " << k;
        EXPECT_EQ(derivatives[2], d) << c.name << " row " << k;
        EXPECT_EQ(derivatives[3], b) << c.name << " row " << k;
      }
    }
    EXPECT_TRUE(std::isnan(residuals[0]) && std::isnan(jacobian[4 * rows])) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Runs, testing::ValuesIn(kCases), [](const auto& info) {
  return testing_text::testName(info.param.name);
});

}  // namespace runs_test
