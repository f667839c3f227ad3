// The residual and the Jacobian values of every finite-difference instance,
// computed here from the formulas as the methods word them and compared bit
// for bit with the model's: the residuals in each method's own wording (its
// operand order, its signs, its sums left to right), which must give the
// tree's bits; the Jacobian values formed by the chain rule from the root
// down, each local derivative multiplied onto the product of those above it.
// Leaves are in tree order: the defined element, h, then the stencil's
// elements as the tree reads them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "finite_difference_table.h"
#include "support/four_way.h"

namespace finite_difference_formulas_test {

using namespace testing_finite_differences;

using Leaves = std::vector<double>;
using Values = std::vector<double>;

double Sqr(double x) { return x * x; }

constexpr double kTwelfth = 0.08333333333333333;
constexpr double kSevenHundredTwentieth = 0.001388888888888889;
constexpr double kMinus = -1.0;  // the local derivative of a subtraction's right operand

// ------------------------------------------------------------ Jacobian values
// By tree shape.

// (D * h) + (Va - Vb)
Values twoPoint(const Leaves& x) { return {x[1], x[0], 1.0, kMinus}; }

// (D2 * sqr(h)) - ((Vm - (2 * V)) + Vp)
Values secondDifference(const Leaves& x) {
  return {Sqr(x[1]), (x[1] * 2.0) * x[0], kMinus, 2.0 * (kMinus * kMinus), kMinus};
}

// T - (h * ((0.5 * f) + (0.5 * fp)))
Values trapezoid(const Leaves& x) {
  const double h = x[1];
  return {1.0, ((0.5 * x[2]) + (0.5 * x[3])) * kMinus, 0.5 * (h * kMinus), 0.5 * (h * kMinus)};
}

// (2 * (D * h)) + (V2 - ((-3 * V0) + (4 * V1)))
Values threePointForward(const Leaves& x) { return {x[1] * 2.0, x[0] * 2.0, 1.0, -3.0 * kMinus, 4.0 * kMinus}; }

// (2 * (D * h)) + (Vm - Vp)
Values threePointCentral(const Leaves& x) { return {x[1] * 2.0, x[0] * 2.0, 1.0, kMinus}; }

// (2 * (D * h)) - ((Vm2 - (4 * Vm1)) + (3 * V))
Values threePointBackward(const Leaves& x) {
  return {x[1] * 2.0, x[0] * 2.0, kMinus, 4.0 * (kMinus * kMinus), 3.0 * kMinus};
}

// (T / (c * h)) +- ...: T and h
Values quadraticHead(const Leaves& x) {
  const double t = x[0], h = x[1];
  return {1.0 / (kTwelfth * h), kTwelfth * (-(t / Sqr(kTwelfth * h)))};
}

// (T / (c * h)) + (f2 - ((5 * f0) + (8 * f1)))
Values quadratic1(const Leaves& x) {
  Values v = quadraticHead(x);
  v.insert(v.end(), {1.0, 5.0 * kMinus, 8.0 * kMinus});
  return v;
}

// (T / (c * h)) - (((8 * f1) - f0) + (5 * f2))
Values quadratic2(const Leaves& x) {
  Values v = quadraticHead(x);
  v.insert(v.end(), {8.0 * kMinus, kMinus * kMinus, 5.0 * kMinus});
  return v;
}

// (24 * (D * h)) +- ...: D and h, then the stencil's values as given.
std::function<Values(const Leaves&)> fivePointFirst(Values stencil) {
  return [stencil](const Leaves& x) {
    Values v = {x[1] * 24.0, x[0] * 24.0};
    v.insert(v.end(), stencil.begin(), stencil.end());
    return v;
  };
}

// (12 * (D2 * sqr(h))) +- ...: D2 and h, then the stencil's values.
std::function<Values(const Leaves&)> fivePointSecond(Values stencil) {
  return [stencil](const Leaves& x) {
    Values v = {Sqr(x[1]) * 12.0, (x[1] * 2.0) * (x[0] * 12.0)};
    v.insert(v.end(), stencil.begin(), stencil.end());
    return v;
  };
}

// T - (c * (h * W)), W the weighted sum of f0 to f4: the weights' values are
// multiplied onto F = h * (c * -1), through one more -1 where the weight is
// subtracted.
std::function<Values(const Leaves&)> quartic(std::function<double(const Leaves&)> weightedSum,
                                             std::vector<std::pair<double, bool>> weights) {
  return [weightedSum, weights](const Leaves& x) {
    const double f = x[1] * (kSevenHundredTwentieth * kMinus);
    Values v = {1.0, weightedSum(x) * (kSevenHundredTwentieth * kMinus)};
    for (const auto& [w, subtracted] : weights) v.push_back(subtracted ? w * (kMinus * f) : w * f);
    return v;
  };
}

// ------------------------------------------------------------- the residuals
// In each method's wording; x[0] the defined element, x[1] h.

struct Formula {
  std::function<double(const Leaves&)> residual;
  std::function<Values(const Leaves&)> values;
};

// Quartic weighted sums, f0 to f4 at x[2] to x[6].
double w1(const Leaves& x) { return (((251.0 * x[2] + 646.0 * x[3]) - 264.0 * x[4]) + 106.0 * x[5]) - 19.0 * x[6]; }
double w2(const Leaves& x) { return (((-19.0 * x[2] + 346.0 * x[3]) + 456.0 * x[4]) - 74.0 * x[5]) + 11.0 * x[6]; }
double w3(const Leaves& x) { return (((11.0 * x[2] - 74.0 * x[3]) + 456.0 * x[4]) + 346.0 * x[5]) - 19.0 * x[6]; }
double w4(const Leaves& x) { return (((-19.0 * x[2] + 106.0 * x[3]) - 264.0 * x[4]) + 646.0 * x[5]) + 251.0 * x[6]; }
double quarticRow(const Leaves& x, double (*w)(const Leaves&)) { return x[0] - kSevenHundredTwentieth * (x[1] * w(x)); }

const std::map<int, Formula>& formulas() {
  using L = const Leaves&;
  // BFD1: D·h + (V⟨b⟩ − V⟨b+1⟩), D·h + (V⟨q−1⟩ − V⟨q⟩), D2·Sqr(h) − ((V⟨q−1⟩ −
  // 2.0·V⟨q⟩) + V⟨q+1⟩), I − h·(0.5·f + 0.5·f).
  const Formula bfd1Difference{[](L x) { return x[0] * x[1] + (x[2] - x[3]); }, twoPoint};
  const Formula bfd1Second{[](L x) { return x[0] * Sqr(x[1]) - ((x[2] - 2.0 * x[3]) + x[4]); }, secondDifference};
  const Formula bfd1Trapezoid{[](L x) { return x[0] - x[1] * (0.5 * x[2] + 0.5 * x[3]); }, trapezoid};
  // FFD1: h·D − (V⟨q+1⟩ − V⟨q⟩), Sqr(h)·D2 − (...), I − (0.5·f + 0.5·f)·h.
  const Formula ffd1Difference{[](L x) { return x[1] * x[0] - (x[3] - x[2]); }, twoPoint};
  const Formula ffd1Second{[](L x) { return Sqr(x[1]) * x[0] - ((x[2] - 2.0 * x[3]) + x[4]); }, secondDifference};
  const Formula ffd1Trapezoid{[](L x) { return x[0] - (0.5 * x[2] + 0.5 * x[3]) * x[1]; }, trapezoid};
  // BFD2: 2.0·(h·D) − ((−3.0·V⟨b⟩ + 4.0·V⟨b+1⟩) − V⟨b+2⟩), 2.0·(h·D) − (V⟨b+2⟩ −
  // V⟨b⟩), 2.0·(h·D) − ((V⟨q−2⟩ − 4.0·V⟨q−1⟩) + 3.0·V⟨q⟩), I/(h·c) − ((5.0·f⟨a⟩ +
  // 8.0·f⟨a+1⟩) − f⟨a+2⟩), I/(h·c) − ((8.0·f⟨a+1⟩ − f⟨a⟩) + 5.0·f⟨a+2⟩).
  const Formula bfd2Forward{[](L x) { return 2.0 * (x[1] * x[0]) - ((-3.0 * x[3] + 4.0 * x[4]) - x[2]); },
                            threePointForward};
  const Formula bfd2Central{[](L x) { return 2.0 * (x[1] * x[0]) - (x[3] - x[2]); }, threePointCentral};
  const Formula bfd2Backward{[](L x) { return 2.0 * (x[1] * x[0]) - ((x[2] - 4.0 * x[3]) + 3.0 * x[4]); },
                             threePointBackward};
  const Formula bfd2Interval1{[](L x) { return x[0] / (x[1] * kTwelfth) - ((5.0 * x[3] + 8.0 * x[4]) - x[2]); },
                              quadratic1};
  const Formula bfd2Interval2{[](L x) { return x[0] / (x[1] * kTwelfth) - ((8.0 * x[2] - x[3]) + 5.0 * x[4]); },
                              quadratic2};
  // FFD2 and CFD2: as their trees.
  const Formula forward{[](L x) { return 2.0 * (x[0] * x[1]) + (x[2] - (-3.0 * x[3] + 4.0 * x[4])); },
                        threePointForward};
  const Formula central{[](L x) { return 2.0 * (x[0] * x[1]) + (x[2] - x[3]); }, threePointCentral};
  const Formula backward{[](L x) { return 2.0 * (x[0] * x[1]) - ((x[2] - 4.0 * x[3]) + 3.0 * x[4]); },
                         threePointBackward};
  const Formula second{[](L x) { return x[0] * Sqr(x[1]) - ((x[2] - 2.0 * x[3]) + x[4]); }, secondDifference};
  const Formula interval1{[](L x) { return x[0] / (kTwelfth * x[1]) + (x[2] - (5.0 * x[3] + 8.0 * x[4])); },
                          quadratic1};
  const Formula interval2{[](L x) { return x[0] / (kTwelfth * x[1]) - ((8.0 * x[2] - x[3]) + 5.0 * x[4]); },
                          quadratic2};
  // CFD4: 24·(D·h) − (R) and 12·(D2·Sqr(h)) − (R), R summed left to right in
  // node order.
  auto first = [](L x) { return 24.0 * (x[0] * x[1]); };
  auto secondOf = [](L x) { return 12.0 * (x[0] * Sqr(x[1])); };
  const Formula cfd4Start{
      [first](L x) { return first(x) - ((((-50.0 * x[3] + 96.0 * x[4]) - 72.0 * x[5]) + 32.0 * x[6]) - 6.0 * x[2]); },
      fivePointFirst({6.0, -50.0 * kMinus, 96.0 * kMinus, 72.0 * (kMinus * kMinus), 32.0 * kMinus})};
  const Formula cfd4Second{
      [first](L x) { return first(x) - ((((-6.0 * x[2] - 20.0 * x[3]) + 36.0 * x[4]) - 12.0 * x[5]) + 2.0 * x[6]); },
      fivePointFirst({-6.0 * kMinus, 20.0 * (kMinus * kMinus), 36.0 * kMinus, 12.0 * (kMinus * kMinus), 2.0 * kMinus})};
  const Formula cfd4Central{
      [first](L x) { return first(x) - (((2.0 * x[3] - 16.0 * x[4]) + 16.0 * x[5]) - 2.0 * x[2]); },
      fivePointFirst({2.0, 2.0 * kMinus, 16.0 * (kMinus * kMinus), 16.0 * kMinus})};
  const Formula cfd4OneAhead{
      [first](L x) { return first(x) - ((((-2.0 * x[2] + 12.0 * x[3]) - 36.0 * x[4]) + 20.0 * x[5]) + 6.0 * x[6]); },
      fivePointFirst({-2.0 * kMinus, 12.0 * kMinus, 36.0 * (kMinus * kMinus), 20.0 * kMinus, 6.0 * kMinus})};
  const Formula cfd4End{
      [first](L x) { return first(x) - ((((6.0 * x[2] - 32.0 * x[3]) + 72.0 * x[4]) - 96.0 * x[5]) + 50.0 * x[6]); },
      fivePointFirst({6.0 * kMinus, 32.0 * (kMinus * kMinus), 72.0 * kMinus, 96.0 * (kMinus * kMinus), 50.0 * kMinus})};
  const Formula cfd4SecondStart{
      [secondOf](L x) { return secondOf(x) - ((((11.0 * x[3] - 20.0 * x[4]) + 6.0 * x[5]) + 4.0 * x[6]) - x[2]); },
      fivePointSecond({1.0, 11.0 * kMinus, 20.0 * (kMinus * kMinus), 6.0 * kMinus, 4.0 * kMinus})};
  const Formula cfd4SecondCentral{
      [secondOf](L x) { return secondOf(x) - ((((-x[4] + 16.0 * x[3]) - 30.0 * x[5]) + 16.0 * x[6]) - x[2]); },
      fivePointSecond({1.0, 16.0 * kMinus, kMinus * kMinus, 30.0 * (kMinus * kMinus), 16.0 * kMinus})};
  const Formula cfd4SecondOneAhead{
      [secondOf](L x) { return secondOf(x) - ((((-x[3] + 4.0 * x[2]) + 6.0 * x[4]) - 20.0 * x[5]) + 11.0 * x[6]); },
      fivePointSecond({4.0 * kMinus, kMinus * kMinus, 6.0 * kMinus, 20.0 * (kMinus * kMinus), 11.0 * kMinus})};
  // UBFD4: as its trees.
  const Formula ubfd4Start{
      [first](L x) { return first(x) + (6.0 * x[2] - (((-50.0 * x[3] + 96.0 * x[4]) - 72.0 * x[5]) + 32.0 * x[6])); },
      cfd4Start.values};
  const Formula ubfd4Second{
      [first](L x) { return first(x) - ((((-6.0 * x[2] - 20.0 * x[3]) + 36.0 * x[4]) - 12.0 * x[5]) + 2.0 * x[6]); },
      cfd4Second.values};
  const Formula ubfd4Central{
      [first](L x) { return first(x) + (2.0 * x[2] - ((2.0 * x[3] - 16.0 * x[4]) + 16.0 * x[5])); },
      cfd4Central.values};
  const Formula ubfd4Inner{
      [first](L x) { return first(x) - ((((-2.0 * x[2] + 12.0 * x[3]) - 36.0 * x[4]) + 20.0 * x[5]) + 6.0 * x[6]); },
      cfd4OneAhead.values};
  const Formula ubfd4End{
      [first](L x) { return first(x) - ((((6.0 * x[2] - 32.0 * x[3]) + 72.0 * x[4]) - 96.0 * x[5]) + 50.0 * x[6]); },
      cfd4End.values};
  const Formula ubfd4SecondStart{
      [secondOf](L x) { return secondOf(x) + (x[2] - (((11.0 * x[3] - 20.0 * x[4]) + 6.0 * x[5]) + 4.0 * x[6])); },
      cfd4SecondStart.values};
  const Formula ubfd4SecondCentral{
      [secondOf](L x) { return secondOf(x) + (x[2] - (((16.0 * x[3] - x[4]) - 30.0 * x[5]) + 16.0 * x[6])); },
      cfd4SecondCentral.values};
  const Formula ubfd4SecondInner{
      [secondOf](L x) { return secondOf(x) - ((((4.0 * x[2] - x[3]) + 6.0 * x[4]) - 20.0 * x[5]) + 11.0 * x[6]); },
      cfd4SecondOneAhead.values};
  // Both: I − c·(h·W), W summed left to right.
  const Formula quartic1{[](L x) { return quarticRow(x, w1); },
                         quartic(w1, {{251.0, false}, {646.0, false}, {264.0, true}, {106.0, false}, {19.0, true}})};
  const Formula quartic2{[](L x) { return quarticRow(x, w2); },
                         quartic(w2, {{-19.0, false}, {346.0, false}, {456.0, false}, {74.0, true}, {11.0, false}})};
  const Formula quartic3{[](L x) { return quarticRow(x, w3); },
                         quartic(w3, {{11.0, false}, {74.0, true}, {456.0, false}, {346.0, false}, {19.0, true}})};
  const Formula quartic4{[](L x) { return quarticRow(x, w4); },
                         quartic(w4, {{-19.0, false}, {106.0, false}, {264.0, true}, {646.0, false}, {251.0, false}})};

  // By the statement of the x group.
  // clang-format off
  static const std::map<int, Formula> all = {
      {13, bfd1Difference}, {14, bfd1Difference}, {15, bfd1Second}, {16, bfd1Difference}, {17, bfd1Trapezoid},
      {32, bfd2Forward}, {33, bfd2Central}, {34, bfd2Backward}, {35, ffd1Second}, {36, bfd2Forward},
      {37, bfd2Interval1}, {38, bfd2Interval2},
      {61, ffd1Difference}, {62, ffd1Difference}, {63, ffd1Difference}, {64, ffd1Second}, {65, ffd1Difference},
      {66, ffd1Trapezoid},
      {83, forward}, {84, forward}, {85, central}, {86, backward}, {87, second}, {88, forward},
      {89, interval1}, {90, interval2},
      {115, forward}, {116, central}, {117, backward}, {118, second}, {119, forward},
      {120, interval1}, {121, interval2},
      {144, cfd4Start}, {145, cfd4Second}, {146, cfd4Central}, {147, cfd4OneAhead}, {148, cfd4End},
      {149, cfd4SecondStart}, {150, cfd4SecondCentral}, {151, cfd4SecondOneAhead}, {152, cfd4Start},
      {153, quartic1}, {154, quartic2}, {155, quartic3}, {156, quartic4},
      {199, ubfd4Start}, {200, ubfd4Second}, {201, ubfd4Central}, {202, ubfd4Inner}, {203, ubfd4End},
      {204, ubfd4SecondStart}, {205, ubfd4SecondCentral}, {206, ubfd4SecondInner}, {207, ubfd4Start},
      {208, quartic1}, {209, quartic2}, {210, quartic3}, {211, quartic4},
  };
  // clang-format on
  return all;
}

// The statement of the x group whose tree each statement 13 to 253 repeats.
std::map<int, int> xStatements() {
  std::map<int, int> out;
  for (const Method& m : methods())
    for (Axis d : kAxes) {
      auto add = [&](int x, int block) { out[statementAlong(m, d, x, block)] = x; };
      for (const auto* rows : {&m.d, &m.d2})
        for (const NodeRow& row : *rows) add(row.statement, 0);
      add(m.continuity, 0);
      int block = 0;
      for (const IntegralBlock& integral : kIntegralBlocks) {
        if (integral.along != d) continue;
        for (int x : m.intervalRows) add(x, block);
        for (int x : m.elementRows) add(x, block);
        ++block;
      }
    }
  return out;
}

class FiniteDifferenceFormulas : public ::testing::TestWithParam<Case> {};

TEST_P(FiniteDifferenceFormulas, ResidualsAndJacobianValuesAsTheMethodsWordThem) {
  ModelRun run(GetParam());
  run.session().fillVariables(31);
  run.session().evaluate();
  const std::map<int, int> xOf = xStatements();
  const std::map<int, Formula>& byXStatement = formulas();
  ASSERT_EQ(xOf.size(), 241u);
  const auto& records = run.records();
  const std::vector<double>& residuals = run.session().residuals();
  const std::vector<double>& jacobian = run.session().jacobian();
  std::size_t value = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    const std::size_t first = value;
    value += r.nonzeros.size();
    if (!isFiniteDifference(r)) continue;
    SCOPED_TRACE("row " + std::to_string(row) + " " + r.name);
    const Formula& formula = byXStatement.at(xOf.at(statementOf(r)));
    Leaves leaves;
    for (const KX_VarParamProp* leaf : r.nonzeros) leaves.push_back(leaf->Real());
    EXPECT_TRUE(testing_tree::sameBits(formula.residual(leaves), residuals[row]))
        << formula.residual(leaves) << " vs " << residuals[row];
    const Values values = formula.values(leaves);
    ASSERT_EQ(values.size(), leaves.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      EXPECT_TRUE(testing_tree::sameBits(values[k], jacobian[first + k]))
          << "value " << k << ": " << values[k] << " vs " << jacobian[first + k];
  }
  EXPECT_EQ(value, jacobian.size());
}

INSTANTIATE_TEST_SUITE_P(EveryStatement, FiniteDifferenceFormulas, ::testing::ValuesIn(cycleCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_distribution3d::testName(info.param);
                         });

}  // namespace finite_difference_formulas_test
