// The Jacobian values of every statement, computed here from the formulas as
// the methods' value tables write them (the same operations in the same
// order, on the leaf values the instance holds) and compared bit for bit
// with the model's values, instance by instance. Where a table forms a value
// in another order than the tree (a sum taken from its last term, a product
// with its factors exchanged), it must still give the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/jacobian_formulas.h"

namespace jacobian_values_test {

using testing_distribution2d::Case;
using testing_distribution2d::EquationRun;
using testing_distribution2d::kMethods;
using testing_distribution2d::statementOf;

// Leaves: the element the row defines, h, then the stencil's values.
using namespace testing_formulas;

// Returns a copy of the row's first Jacobian entries, those of the defined element and of h,
// extended by the stencil's constant entries, so each formula yields one value per leaf in leaf
// order.
Values followedBy(Values head, const Values& constants) {
  head.insert(head.end(), constants.begin(), constants.end());
  return head;
}

// ------------------------------------------------------- derivative rows

// h D = sum: the defined element gets h, h gets the element.
Formula hD(Values constants) {
  // For the row h D - sum = 0, the entry of D is h (x[1]) and that of h is D (x[0]); the stencil
  // values take the given constants. With D = 0.5, h = 0.2 and constants {1, -1} the result is
  // {0.2, 0.5, 1, -1}.
  return [constants](const Leaves& x) { return followedBy({x[1], x[0]}, constants); };
}

// 2 h D = sum.
Formula twoHD(Values constants) {
  // Same entries as hD doubled, written h * 2.0 with the literal second, as the tree forms them.
  return [constants](const Leaves& x) { return followedBy({x[1] * 2.0, x[0] * 2.0}, constants); };
}

// sqr(h) D2 = sum.
Formula sqrHD2(Values constants) {
  // The entry of D2 is h squared and that of h is 2 h D2, grouped as (h * 2) * D2 to match the
  // tree's grouping.
  return [constants](const Leaves& x) { return followedBy({sqr(x[1]), (x[1] * 2.0) * x[0]}, constants); };
}

// 24 h D = sum, as the CFD4 values write it, and as UBFD4's do.
Formula cfd4First(Values constants) {
  // CFD4 puts the factor 24 first and UBFD4 puts it second; the test requires both spellings to
  // produce identical bits.
  return [constants](const Leaves& x) { return followedBy({24.0 * x[1], 24.0 * x[0]}, constants); };
}
Formula ubfd4First(Values constants) {
  return [constants](const Leaves& x) { return followedBy({x[1] * 24.0, x[0] * 24.0}, constants); };
}

// 12 sqr(h) D2 = sum, likewise.
Formula cfd4Second(Values constants) {
  // The h entry is the derivative 24 h D2 of 12 h squared D2, formed as (2 h) times (12 D2).
  return [constants](const Leaves& x) {
    return followedBy({12.0 * sqr(x[1]), (2.0 * x[1]) * (12.0 * x[0])}, constants);
  };
}
// UBFD4's form of the same entries with every product's factors exchanged.
Formula ubfd4Second(Values constants) {
  return [constants](const Leaves& x) {
    return followedBy({sqr(x[1]) * 12.0, (x[1] * 2.0) * (x[0] * 12.0)}, constants);
  };
}

// --------------------------------------------------------- integral rows

// The trapezoid, as BFD1 writes it and as FFD1 does.
Values bfd1Trapezoid(const Leaves& x) {
  // Leaves are I, h and the two end values x[2], x[3]; for I - h/2 (x[2] + x[3]) = 0 the h entry
  // is minus the half sum, taken from the later node first, and each end value gets -h/2.
  const double h = x[1];
  return {1.0, -((0.5 * x[3]) + (0.5 * x[2])), -0.5 * h, -0.5 * h};
}
// FFD1's order of the same entries: factors swapped in the sum and -h formed before halving.
Values ffd1Trapezoid(const Leaves& x) {
  const double h = x[1];
  return {1.0, -(x[3] * 0.5 + x[2] * 0.5), 0.5 * (-h), 0.5 * (-h)};
}

// I / (h / 12) = sum.
Formula overTwelfth(Values constants) {
  return [constants](const Leaves& x) {
    const double I = x[0], h = x[1];
    return followedBy({1.0 / (h * kTwelfth), kTwelfth * (-(I / sqr(h * kTwelfth)))}, constants);
  };
}

// I = (h / 720) S: CFD4 sums S with its signed weights in node order.
Formula cfd4Integral(Values w) {
  // For I - kC h S = 0 the h entry is -kC S and each stencil value gets w times (h * -kC). The
  // loop reads leaves 2 to 6, so w must hold five weights.
  return [w](const Leaves& x) {
    const double h = x[1];
    double S = w[0] * x[2];
    for (std::size_t k = 1; k < 5; ++k) S = S + w[k] * x[2 + k];
    Values out{1.0, -kC * S};
    for (double wk : w) out.push_back(wk * (h * -kC));
    return out;
  };
}

// UBFD4 sums S in an order of its own per row, f(k) the value at node n + k.
Formula ubfd4Integral(std::function<double(const Leaves&)> sum, Values w) {
  // Same entries as cfd4Integral, but S comes from a per-row function that reproduces UBFD4's own
  // summation order, because floating-point addition is not associative and a different order
  // could change the last bit.
  return [sum, w](const Leaves& x) {
    const double h = x[1];
    Values out{1.0, sum(x) * -kC};
    for (double wk : w) out.push_back(wk * (h * -kC));
    return out;
  };
}
// Stencil values start after the element and h, so node offset k sits at leaf 2 + k.
double f(const Leaves& x, int k) { return x[2 + k]; }
// S1 to S4 use the weights of statements 118 to 121, regrouped as those rows' tree adds them; S2
// and S4 multiply by -19 instead of subtracting 19 times.
double S1(const Leaves& x) {
  return (106 * f(x, 3) + ((646 * f(x, 1) + 251 * f(x, 0)) - 264 * f(x, 2))) - 19 * f(x, 4);
}
double S2(const Leaves& x) {
  return 11 * f(x, 4) + ((456 * f(x, 2) + (346 * f(x, 1) + -19 * f(x, 0))) - 74 * f(x, 3));
}
double S3(const Leaves& x) {
  return (346 * f(x, 3) + (456 * f(x, 2) + (11 * f(x, 0) - 74 * f(x, 1)))) - 19 * f(x, 4);
}
double S4(const Leaves& x) {
  return 251 * f(x, 4) + (646 * f(x, 3) + ((106 * f(x, 1) + -19 * f(x, 0)) - 264 * f(x, 2)));
}

// Collocation: I = h S; h gets -S, formed in the tree's grouping, each value
// -w h.
Formula collocationIntegral(std::function<double(const Leaves&)> sum, Values w) {
  // For I - h S = 0 the h entry is -S and each value gets -w h. The sum function carries the
  // tree's grouping and signs, which is why its weights are written out twice.
  return [sum, w](const Leaves& x) {
    const double h = x[1];
    Values out{1.0, -sum(x)};
    for (double wk : w) out.push_back(-wk * h);
    return out;
  };
}

// ----------------------------------------------------------- the tables

const std::map<int, Formula>& formulas() {
  // Built once on first use by an immediately invoked lambda. add writes each listed statement's
  // entry, so a statement listed again would keep only the later formula.
  static const std::map<int, Formula> table = [] {
    std::map<int, Formula> t;
    auto add = [&t](std::initializer_list<int> statements, Formula formula) {
      for (int s : statements) t[s] = formula;
    };
    // Statements 1 to 4 have a single leaf whose entry is 1.
    add({1, 2, 3, 4}, [](const Leaves&) { return Values{1.0}; });
    // BFD1
    add({5, 6, 8, 10, 11, 13}, hD({1.0, -1.0}));
    add({7, 12}, sqrHD2({-1.0, 2.0, -1.0}));
    add({9, 14, 15}, bfd1Trapezoid);
    // BFD2, FFD2, CFD2
    add({16, 20, 23, 27, 45, 46, 50, 53, 54, 58, 63, 67, 70, 74}, twoHD({1.0, 3.0, -4.0}));
    add({17, 24, 47, 55, 64, 71}, twoHD({1.0, -1.0}));
    add({18, 25, 48, 56, 65, 72}, twoHD({-1.0, 4.0, -3.0}));
    add({19, 26, 49, 57, 66, 73}, sqrHD2({-1.0, 2.0, -1.0}));
    add({21, 28, 30, 51, 59, 61, 68, 75, 77}, overTwelfth({1.0, -5.0, -8.0}));
    add({22, 29, 31, 52, 60, 62, 69, 76, 78}, overTwelfth({-8.0, 1.0, -5.0}));
    // FFD1
    add({32, 33, 34, 36, 38, 39, 40, 42}, hD({1.0, -1.0}));
    add({35, 41}, sqrHD2({-1.0, 2.0, -1.0}));
    add({37, 43, 44}, ffd1Trapezoid);
    // CFD4
    add({79, 87, 92, 100}, cfd4First({6.0, 50.0, -96.0, 72.0, -32.0}));
    add({80, 93}, cfd4First({6.0, 20.0, -36.0, 12.0, -2.0}));
    add({81, 94}, cfd4First({2.0, -2.0, 16.0, -16.0}));
    add({82, 95}, cfd4First({2.0, -12.0, 36.0, -20.0, -6.0}));
    add({83, 96}, cfd4First({-6.0, 32.0, -72.0, 96.0, -50.0}));
    add({84, 97}, cfd4Second({1.0, -11.0, 20.0, -6.0, -4.0}));
    add({85, 98}, cfd4Second({1.0, -16.0, 1.0, 30.0, -16.0}));
    add({86, 99}, cfd4Second({-4.0, 1.0, -6.0, 20.0, -11.0}));
    add({88, 101, 105}, cfd4Integral({251, 646, -264, 106, -19}));
    add({89, 102, 106}, cfd4Integral({-19, 346, 456, -74, 11}));
    add({90, 103, 107}, cfd4Integral({11, -74, 456, 346, -19}));
    add({91, 104, 108}, cfd4Integral({-19, 106, -264, 646, 251}));
    // UBFD4
    add({109, 117, 122, 130}, ubfd4First({6.0, 50.0, -96.0, 72.0, -32.0}));
    add({110, 123}, ubfd4First({6.0, 20.0, -36.0, 12.0, -2.0}));
    add({111, 124}, ubfd4First({2.0, -2.0, 16.0, -16.0}));
    add({112, 125}, ubfd4First({2.0, -12.0, 36.0, -20.0, -6.0}));
    add({113, 126}, ubfd4First({-6.0, 32.0, -72.0, 96.0, -50.0}));
    add({114, 127}, ubfd4Second({1.0, -11.0, 20.0, -6.0, -4.0}));
    add({115, 128}, ubfd4Second({1.0, -16.0, 1.0, 30.0, -16.0}));
    add({116, 129}, ubfd4Second({-4.0, 1.0, -6.0, 20.0, -11.0}));
    add({118, 131, 135}, ubfd4Integral(S1, {251, 646, -264, 106, -19}));
    add({119, 132, 136}, ubfd4Integral(S2, {-19, 346, 456, -74, 11}));
    add({120, 133, 137}, ubfd4Integral(S3, {11, -74, 456, 346, -19}));
    add({121, 134, 138}, ubfd4Integral(S4, {-19, 106, -264, 646, 251}));
    // OCFE2
    add({139, 143, 146, 149}, hD({1.0, 3.0, -4.0}));
    add({140, 147}, hD({1.0, -1.0}));
    add({141, 148}, hD({-1.0, 4.0, -3.0}));
    add({142, 150}, sqrHD2({-4.0, 8.0, -4.0}));
    // The collocation weights and constants are the five-decimal values the rows hold, and they
    // are copied exactly so the bits match.
    add({144, 151, 153}, collocationIntegral(
                             [](const Leaves& x) {
                               return (0.20833 * f(x, 0) + 0.33333 * f(x, 1)) - 0.04166 * f(x, 2);
                             },
                             {0.20833, 0.33333, -0.04166}));
    add({145, 152, 154}, collocationIntegral(
                             [](const Leaves& x) {
                               return (-0.04166 * f(x, 0) + 0.33333 * f(x, 1)) + 0.20833 * f(x, 2);
                             },
                             {-0.04166, 0.33333, 0.20833}));
    // OCFE3
    add({155, 159, 165, 171}, hD({7.0, -8.19615, 2.19615, -1.0}));
    add({156, 166}, hD({0.73205, 2.73205, -1.73205, -1.73205}));
    add({157, 167}, hD({-0.73205, 1.73205, 1.73205, -2.73205}));
    add({158, 168}, hD({-2.19615, 1.0, 8.19615, -7.0}));
    add({160, 169}, sqrHD2({4.3923, -16.3923, 24.0, -12.0}));
    add({161, 170}, sqrHD2({4.3923, -12.0, 24.0, -16.3923}));
    add({162, 172, 175}, collocationIntegral(
                             [](const Leaves& x) {
                               return (((0.08978 * f(x, 0)) + (0.12972 * f(x, 1))) - (0.01462 * f(x, 2))) +
                                      (0.00645 * f(x, 3));
                             },
                             {0.08978, 0.12972, -0.01462, 0.00645}));
    add({163, 173, 176}, collocationIntegral(
                             [](const Leaves& x) {
                               return (((-0.09623 * f(x, 0)) + (0.3849 * f(x, 1))) + (0.3849 * f(x, 2))) -
                                      (0.09623 * f(x, 3));
                             },
                             {-0.09623, 0.3849, 0.3849, -0.09623}));
    add({164, 174, 177}, collocationIntegral(
                             [](const Leaves& x) {
                               return (((0.00645 * f(x, 0)) - (0.01462 * f(x, 1))) + (0.12972 * f(x, 2))) +
                                      (0.08978 * f(x, 3));
                             },
                             {0.00645, -0.01462, 0.12972, 0.08978}));
    // OCFE4
    add({178, 183, 191, 199}, hD({1.0, 13.0, -14.78831, 2.66667, -1.87836}));
    add({179, 192}, hD({5.32379, -3.87298, -2.06559, 1.29099, -0.67621}));
    add({180, 193}, hD({1.5, -1.5, 3.22749, -3.22749}));
    add({181, 194}, hD({0.67621, -1.29099, 2.06559, 3.87298, -5.32379}));
    add({182, 195}, hD({-1.0, 1.87836, -2.66667, 14.78831, -13.0}));
    add({184, 196}, sqrHD2({-53.2379, 73.33333, -26.66666, 13.33333, -6.7621}));
    add({185, 197}, sqrHD2({6.0, 6.0, -16.66667, 21.33334, -16.66667}));
    add({186, 198}, sqrHD2({-6.7621, 13.33333, -26.66666, 73.33333, -53.2379}));
    add({187, 200, 204}, collocationIntegral(
                             [](const Leaves& x) {
                               return ((((0.04824 * f(x, 0)) + (0.06788 * f(x, 1))) - (0.00499 * f(x, 2))) +
                                       (0.00333 * f(x, 3))) -
                                      (0.00176 * f(x, 4));
                             },
                             {0.04824, 0.06788, -0.00499, 0.00333, -0.00176}));
    add({188, 201, 205}, collocationIntegral(
                             [](const Leaves& x) {
                               return ((((-0.07949 * f(x, 0)) + (0.27272 * f(x, 1))) + (0.22722 * f(x, 2))) -
                                       (0.06616 * f(x, 3))) +
                                      (0.03301 * f(x, 4));
                             },
                             {-0.07949, 0.27272, 0.22722, -0.06616, 0.03301}));
    add({189, 202, 206}, collocationIntegral(
                             [](const Leaves& x) {
                               return ((((0.03301 * f(x, 0)) - (0.06616 * f(x, 1))) + (0.22722 * f(x, 2))) +
                                       (0.27272 * f(x, 3))) -
                                      (0.07949 * f(x, 4));
                             },
                             {0.03301, -0.06616, 0.22722, 0.27272, -0.07949}));
    add({190, 203, 207}, collocationIntegral(
                             [](const Leaves& x) {
                               return ((((-0.00176 * f(x, 0)) + (0.00333 * f(x, 1))) - (0.00499 * f(x, 2))) +
                                       (0.06788 * f(x, 3))) +
                                      (0.04824 * f(x, 4));
                             },
                             {-0.00176, 0.00333, -0.00499, 0.06788, 0.04824}));
    return t;
  }();
  return table;
}

// Compares raw bit patterns rather than using ==, so 0.0 and -0.0 count as different and a NaN
// matches only the identical NaN.
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Each method along both directions, two sections of four or more nodes,
// every block and integral: every statement occurs.
class JacobianValues : public ::testing::TestWithParam<const char*> {};

// The same method on both axes with two sections and order 2, plus every integral, so the records
// reach every statement that method has along x and along y.
TEST_P(JacobianValues, AreTheTablesFormulas) {
  Case setup;
  setup.axes[0] = {GetParam(), 2, 2, false, "0.2"};
  setup.axes[1] = {GetParam(), 2, 2, false, "0.2"};
  setup.integrals = "idx,idy,idxdy";
  EquationRun run(setup);
  // Jacobian values lie in record order, each record contributing one per nonzero. The running
  // index value walks them, so any record with too many or too few entries shifts every later
  // comparison.
  run.session().fillVariables(3);
  run.session().evaluate();
  const std::vector<double>& jacobian = run.session().jacobian();
  std::size_t value = 0;
  std::set<int> met;
  for (const kxhost::EquationRecord& r : run.records()) {
    const int statement = statementOf(r);
    met.insert(statement);
    Leaves leaves;
    for (const KX_VarParamProp* leaf : r.nonzeros) leaves.push_back(leaf->Real());
    // at throws for a statement with no formula, and gtest reports that as a test failure.
    const Values expected = formulas().at(statement)(leaves);
    // Stops the test here, because a size mismatch would misalign value for every later record.
    ASSERT_EQ(expected.size(), leaves.size()) << r.name;
    for (std::size_t k = 0; k < expected.size(); ++k, ++value)
      EXPECT_TRUE(sameBits(jacobian.at(value), expected[k]))
          << r.name << " value " << k << ": " << jacobian.at(value) << " instead of " << expected[k];
  }
  // Every Jacobian value has been matched to some record's formula, with none left over.
  EXPECT_EQ(value, jacobian.size());
  // More than four distinct statements means at least one row beyond statements 1 to 4 was
  // checked.
  EXPECT_GT(met.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Methods, JacobianValues, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The table's keys all lie between 1 and 207, so a count of 207 means no statement number is left
// without a formula.
TEST(JacobianValueTables, CoverEveryStatement) { EXPECT_EQ(formulas().size(), 207u); }

}  // namespace jacobian_values_test
