// The Jacobian values of every statement, computed here from the formulas as
// the methods write them (the same operations in the same order, on the leaf
// values the instance holds) and compared bit for bit with the model's values.
// Where a formula multiplies three factors or divides by a product, the order
// of the operations decides the last bit.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/jacobian_formulas.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;
using testing_distribution::sameBits;

namespace jacobian_formulas_test {

using namespace testing_formulas;

// ---------------------------------------------------- first and second order
// Leaves: the row's own DDX, D2DX2 or IDX first, then h, then the VALUEs.

Values twoPoint(const Leaves& x) {
  // Rows DDX·h + (VALUE(a) − VALUE(b)): the DDX column is h, the h column is DDX, then +1 and −1
  // in the order the two VALUEs stand in the tree.
  const double ddx = x[0], h = x[1];
  return {h, ddx, 1.0, -1.0};
}

Values secondDifference(const Leaves& x) {
  // The h column of D2DX2·sqr(h) is written (h * 2.0) * d2, the grouping the model's value is
  // compared with; the VALUE columns are −1, 2, −1 because the whole second difference is
  // subtracted.
  const double d2 = x[0], h = x[1];
  return {sqr(h), (h * 2.0) * d2, -1.0, 2.0, -1.0};
}

Values trapezoid(const Leaves& x) {
  // For IDX(j+1) − h·(0.5·VALUE(j) + 0.5·VALUE(j+1)) the h column is minus the bracket, in the
  // same grouping, and each VALUE gets −(0.5·h).
  const double h = x[1], vk = x[2], vk1 = x[3];
  return {1.0, -((0.5 * vk) + (0.5 * vk1)), -(0.5 * h), -(0.5 * h)};
}

Values forward(const Leaves& x) {
  // Columns follow leaf order in the tree, not node order: in 2·(DDX·h) + (VALUE(b+2) −
  // (−3·VALUE(b) + 4·VALUE(b+1))) the VALUE leaves come as b+2, b, b+1, giving 1, 3, −4.
  const double ddx = x[0], h = x[1];
  return {2.0 * h, 2.0 * ddx, 1.0, 3.0, -4.0};
}

Values central(const Leaves& x) {
  // Only the two outer neighbours carry weights, +1 and −1.
  const double ddx = x[0], h = x[1];
  return {2.0 * h, 2.0 * ddx, 1.0, -1.0};
}

Values backward(const Leaves& x) {
  // VALUE(j−2), VALUE(j−1) and VALUE(j) stand under a leading minus, hence −1, 4, −3.
  const double ddx = x[0], h = x[1];
  return {2.0 * h, 2.0 * ddx, -1.0, 4.0, -3.0};
}

Values interval1(const Leaves& x) {
  // For IDX/(kTwelfth·h) + ... the IDX column is 1/(kTwelfth·h) and the h column the quotient
  // rule's −IDX·kTwelfth/(kTwelfth·h)², squared before the division and with kTwelfth applied
  // last; the VALUEs stand as n+2, n, n+1.
  const double idx = x[0], h = x[1];
  return {1.0 / (kTwelfth * h), kTwelfth * (-(idx / sqr(kTwelfth * h))), 1.0, -5.0, -8.0};
}

Values interval2(const Leaves& x) {
  // The first two columns are interval1's; the leaves come as n+1, n, n+2 under a leading minus,
  // so the signs of 8, −1 and 5 flip.
  const double idx = x[0], h = x[1];
  return {1.0 / (kTwelfth * h), kTwelfth * (-(idx / sqr(kTwelfth * h))), -8.0, 1.0, -5.0};
}

// ------------------------------------------------------------- fourth order

Formula fourthFirst(Values weights) {
  // The tree multiplies 24 by DDX·h, so the first two columns are 24·h and 24·DDX; the captured
  // weights are the VALUE columns, already in leaf order and sign.
  return [weights](const Leaves& x) {
    const double ddx = x[0], h = x[1];
    Values out{24.0 * h, 24.0 * ddx};
    out.insert(out.end(), weights.begin(), weights.end());
    return out;
  };
}

Formula fourthSecond(Values weights) {
  // The h column of 12·(D2DX2·sqr(h)) is (2·h)·(12·d2), not 24·(h·d2); the second test below shows
  // that the two can differ in the last bit.
  return [weights](const Leaves& x) {
    const double d2 = x[0], h = x[1];
    Values out{12.0 * sqr(h), (2.0 * h) * (12.0 * d2)};
    out.insert(out.end(), weights.begin(), weights.end());
    return out;
  };
}

// S is the weighted sum that is h's right operand in the tree, in the tree's
// grouping; the VALUE columns are the weights times (h × -kC).
Formula fourthIntegral(std::function<double(const Leaves&)> sum, Values weights) {
  return [sum, weights](const Leaves& x) {
    // x[0] is IDX, with derivative 1; only h and S enter the other columns.
    const double h = x[1];
    const double S = sum(x);
    Values out{1.0, -kC * S};
    for (double w : weights) out.push_back(w * (h * -kC));
    return out;
  };
}

// ----------------------------------------------------------------- collocation

Formula collocationFirst(Values weights) {
  return [weights](const Leaves& x) {
    // Collocation rows carry no leading factor on DDX·h, so the first two columns are h and DDX
    // themselves.
    const double ddx = x[0], h = x[1];
    Values out{h, ddx};
    out.insert(out.end(), weights.begin(), weights.end());
    return out;
  };
}

Formula collocationSecond(Values weights) {
  return [weights](const Leaves& x) {
    const double d2 = x[0], h = x[1];
    // 2.0 * h * d2 evaluates left to right, as (2.0·h)·d2.
    Values out{sqr(h), 2.0 * h * d2};
    out.insert(out.end(), weights.begin(), weights.end());
    return out;
  };
}

// The value for h is minus the weighted sum as written; each VALUE's is its
// signed weight times h.
Formula collocationIntegral(std::function<double(const Leaves&)> minusSum, Values weights) {
  return [minusSum, weights](const Leaves& x) {
    // minusSum reads the VALUE leaves from x[2] on; the weights passed alongside are already
    // negated, so each VALUE column is that weight times h, the derivative the subtraction gives.
    const double h = x[1];
    Values out{1.0, minusSum(x)};
    for (double w : weights) out.push_back(w * h);
    return out;
  };
}

// The columns of the statement tables, statement by statement. In the
// integral rows V0 to V4 are VALUE(n) to VALUE(n+4), leaves 2 to 6.
std::map<int, Formula> formulas() {
  // Each weight list holds one statement's VALUE columns in the order its leaves stand in the
  // tree; one Formula serves every statement whose tree is the same.
  const Formula cfd4Forward = fourthFirst({6.0, 50.0, -96.0, 72.0, -32.0});
  const Formula cfd4Second = fourthFirst({6.0, 20.0, -36.0, 12.0, -2.0});
  const Formula cfd4Central = fourthFirst({2.0, -2.0, 16.0, -16.0});
  const Formula cfd4OneAhead = fourthFirst({2.0, -12.0, 36.0, -20.0, -6.0});
  const Formula cfd4Backward = fourthFirst({-6.0, 32.0, -72.0, 96.0, -50.0});
  const Formula cfd4D2Second = fourthSecond({1.0, -11.0, 20.0, -6.0, -4.0});
  const Formula cfd4D2Central = fourthSecond({1.0, -16.0, 1.0, 30.0, -16.0});
  const Formula cfd4D2OneAhead = fourthSecond({-4.0, 1.0, -6.0, 20.0, -11.0});
  const Formula cfd4I1 = fourthIntegral(
      [](const Leaves& x) {
        // Grouped exactly as the tree groups the five products, because S enters the h column and
        // is compared to the last bit.
        return ((((251.0 * x[2]) + (646.0 * x[3])) - (264.0 * x[4])) + (106.0 * x[5])) - (19.0 * x[6]);
      },
      {251.0, 646.0, -264.0, 106.0, -19.0});
  const Formula cfd4I2 = fourthIntegral(
      [](const Leaves& x) {
        return ((((-19.0 * x[2]) + (346.0 * x[3])) + (456.0 * x[4])) - (74.0 * x[5])) + (11.0 * x[6]);
      },
      {-19.0, 346.0, 456.0, -74.0, 11.0});
  const Formula cfd4I3 = fourthIntegral(
      [](const Leaves& x) {
        return ((((11.0 * x[2]) - (74.0 * x[3])) + (456.0 * x[4])) + (346.0 * x[5])) - (19.0 * x[6]);
      },
      {11.0, -74.0, 456.0, 346.0, -19.0});
  const Formula cfd4I4 = fourthIntegral(
      [](const Leaves& x) {
        return ((((-19.0 * x[2]) + (106.0 * x[3])) - (264.0 * x[4])) + (646.0 * x[5])) + (251.0 * x[6]);
      },
      {-19.0, 106.0, -264.0, 646.0, 251.0});
  const Formula ocfe2First = collocationFirst({1.0, 3.0, -4.0});
  // Statement 68 subtracts its bracket, so 7, −8.19615, 2.19615, −1 are the bracket's weights with
  // their signs flipped.
  const Formula ocfe3First = collocationFirst({7.0, -8.19615, 2.19615, -1.0});
  const Formula ocfe4First = collocationFirst({1.0, 13.0, -14.78831, 2.66667, -1.87836});

  // Keyed by statement number. Statement 1, the row IDX(0), has IDX(0) as its single leaf with
  // derivative 1; statements shared between methods (43, 48 and 56 with 35, and so on) map to the
  // same Formula.
  return {
      {1, [](const Leaves&) { return Values{1.0}; }},
      // BFD1
      {2, twoPoint}, {3, twoPoint}, {4, secondDifference}, {5, twoPoint}, {6, trapezoid},
      // BFD2
      {7, forward}, {8, central}, {9, backward}, {10, secondDifference}, {11, forward}, {12, interval1},
      {13, interval2},
      // FFD1
      {14, twoPoint}, {15, twoPoint}, {16, twoPoint}, {17, secondDifference}, {18, twoPoint}, {19, trapezoid},
      // FFD2
      {20, forward}, {21, forward}, {22, central}, {23, backward}, {24, secondDifference}, {25, forward},
      {26, interval1}, {27, interval2},
      // CFD2
      {28, forward}, {29, central}, {30, backward}, {31, secondDifference}, {32, forward}, {33, interval1},
      {34, interval2},
      // CFD4
      {35, cfd4Forward}, {36, cfd4Second}, {37, cfd4Central}, {38, cfd4OneAhead}, {39, cfd4Backward},
      {40, cfd4D2Second}, {41, cfd4D2Central}, {42, cfd4D2OneAhead}, {43, cfd4Forward},
      {44, cfd4I1}, {45, cfd4I2}, {46, cfd4I3}, {47, cfd4I4},
      // UBFD4
      {48, cfd4Forward}, {49, cfd4Second}, {50, cfd4Central}, {51, cfd4OneAhead}, {52, cfd4Backward},
      {53, cfd4D2Second}, {54, cfd4D2Central}, {55, cfd4D2OneAhead}, {56, cfd4Forward},
      {57, cfd4I1}, {58, cfd4I2}, {59, cfd4I3}, {60, cfd4I4},
      // OCFE2
      {61, ocfe2First},
      {62, collocationFirst({1.0, -1.0})},
      {63, collocationFirst({-1.0, 4.0, -3.0})},
      {64, ocfe2First},
      {65, collocationSecond({-4.0, 8.0, -4.0})},
      {66, collocationIntegral([](const Leaves& x) { return -(0.20833 * x[2] + 0.33333 * x[3] - 0.04166 * x[4]); },
                               {-0.20833, -0.33333, 0.04166})},
      {67, collocationIntegral([](const Leaves& x) { return -(-0.04166 * x[2] + 0.33333 * x[3] + 0.20833 * x[4]); },
                               {0.04166, -0.33333, -0.20833})},
      // OCFE3
      {68, ocfe3First},
      {69, collocationFirst({0.73205, 2.73205, -1.73205, -1.73205})},
      {70, collocationFirst({-0.73205, 1.73205, 1.73205, -2.73205})},
      {71, collocationFirst({-2.19615, 1.0, 8.19615, -7.0})},
      {72, ocfe3First},
      {73, collocationSecond({4.3923, -16.3923, 24.0, -12.0})},
      {74, collocationSecond({4.3923, -12.0, 24.0, -16.3923})},
      {75, collocationIntegral(
               [](const Leaves& x) {
                 // C++ groups + and − left to right, which reproduces the tree's ((a + b) − c) +
                 // d, so the h column matches to the last bit.
                 return -(0.08978 * x[2] + 0.12972 * x[3] - 0.01462 * x[4] + 0.00645 * x[5]);
               },
               {-0.08978, -0.12972, 0.01462, -0.00645})},
      {76, collocationIntegral(
               [](const Leaves& x) { return -(-0.09623 * x[2] + 0.3849 * x[3] + 0.3849 * x[4] - 0.09623 * x[5]); },
               {0.09623, -0.3849, -0.3849, 0.09623})},
      {77, collocationIntegral(
               [](const Leaves& x) {
                 return -(0.00645 * x[2] - 0.01462 * x[3] + 0.12972 * x[4] + 0.08978 * x[5]);
               },
               {-0.00645, 0.01462, -0.12972, -0.08978})},
      // OCFE4
      {78, ocfe4First},
      {79, collocationFirst({5.32379, -3.87298, -2.06559, 1.29099, -0.67621})},
      {80, collocationFirst({1.5, -1.5, 3.22749, -3.22749})},
      {81, collocationFirst({0.67621, -1.29099, 2.06559, 3.87298, -5.32379})},
      {82, collocationFirst({-1.0, 1.87836, -2.66667, 14.78831, -13.0})},
      {83, ocfe4First},
      {84, collocationSecond({-53.2379, 73.33333, -26.66666, 13.33333, -6.7621})},
      {85, collocationSecond({6.0, 6.0, -16.66667, 21.33334, -16.66667})},
      {86, collocationSecond({-6.7621, 13.33333, -26.66666, 73.33333, -53.2379})},
      {87, collocationIntegral(
               [](const Leaves& x) {
                 return -(0.04824 * x[2] + 0.06788 * x[3] - 0.00499 * x[4] + 0.00333 * x[5] - 0.00176 * x[6]);
               },
               {-0.04824, -0.06788, 0.00499, -0.00333, 0.00176})},
      {88, collocationIntegral(
               [](const Leaves& x) {
                 return -(-0.07949 * x[2] + 0.27272 * x[3] + 0.22722 * x[4] - 0.06616 * x[5] + 0.03301 * x[6]);
               },
               {0.07949, -0.27272, -0.22722, 0.06616, -0.03301})},
      {89, collocationIntegral(
               [](const Leaves& x) {
                 return -(0.03301 * x[2] - 0.06616 * x[3] + 0.22722 * x[4] + 0.27272 * x[5] - 0.07949 * x[6]);
               },
               {-0.03301, 0.06616, -0.22722, -0.27272, 0.07949})},
      {90, collocationIntegral(
               [](const Leaves& x) {
                 return -(-0.00176 * x[2] + 0.00333 * x[3] - 0.00499 * x[4] + 0.06788 * x[5] + 0.04824 * x[6]);
               },
               {0.00176, -0.00333, 0.00499, -0.06788, -0.04824})},
  };
}

// first and last bound the method's statement numbers inclusively; the ten ranges together cover 2
// to 90.
struct Method {
  const char* name;
  int first, last;  // its statements
};
const Method kMethods[] = {{"BFD1", 2, 6},    {"BFD2", 7, 13},   {"FFD1", 14, 19},  {"FFD2", 20, 27},
                           {"CFD2", 28, 34},  {"CFD4", 35, 47},  {"UBFD4", 48, 60}, {"OCFE2", 61, 67},
                           {"OCFE3", 68, 77}, {"OCFE4", 78, 90}};

// Lets gtest print a parameter by its method name.
void PrintTo(const Method& m, std::ostream* os) { *os << m.name; }

// Derivative order 2 and integrals on, so second-derivative, continuity and integral rows are all
// written.
Case threeSections(const char* method) {
  Case setup;
  setup.method = method;
  setup.sections = 3;
  setup.used = 2;
  setup.idx = true;
  return setup;
}

// Three sections of length 1/3 (element lengths that are no power of two),
// derivative order 2, integrals requested: every statement of the method has
// instances. Every instance is checked, at random values of the variables.
class JacobianFormulas : public ::testing::TestWithParam<Method> {};

TEST_P(JacobianFormulas, EveryValueIsItsFormula) {
  const Method& method = GetParam();
  ModelRun run(threeSections(method.name));
  // Built once and shared by all ten instantiations.
  static const std::map<int, Formula> table = formulas();
  // Each seed refills the variables and re-evaluates, and the walk through the Jacobian starts
  // over at value 0.
  for (unsigned seed : {3u, 19u}) {
    run.session().fillVariables(seed);
    run.session().evaluate();
    const auto& jacobian = run.session().jacobian();
    std::size_t value = 0;
    std::set<int> checked;
    for (const kxhost::EquationRecord& r : run.records()) {
      // Record names carry the six-character prefix seen in KX_Eqn41, so substr(6) leaves the
      // statement number.
      const int statement = std::stoi(r.name.substr(6));
      SCOPED_TRACE(r.name + " seed " + std::to_string(seed));
      Leaves leaves;
      // The leaves go in the records' non-zero order, which the formulas index as own derivative,
      // h, then VALUEs.
      for (const KX_VarParamProp* leaf : r.nonzeros) leaves.push_back(leaf->Real());
      // table.at throws for a statement without a formula, which fails the test.
      const Values expected = table.at(statement)(leaves);
      // A length mismatch stops the test, since value would otherwise drift off the record
      // boundaries.
      ASSERT_EQ(expected.size(), r.nonzeros.size());
      for (std::size_t k = 0; k < expected.size(); ++k, ++value) {
        ASSERT_LT(value, jacobian.size());
        EXPECT_TRUE(sameBits(expected[k], jacobian[value]))
            << r.nonzeros[k]->FullName() << ": expected " << expected[k] << " got " << jacobian[value];
      }
      checked.insert(statement);
    }
    // Every Jacobian value belongs to some record's non-zero.
    EXPECT_EQ(value, jacobian.size());
    std::set<int> all{1};
    for (int s = method.first; s <= method.last; ++s) all.insert(s);
    // The start statement and every statement of the range must each have occurred at least once.
    EXPECT_EQ(checked, all);
  }
}

INSTANTIATE_TEST_SUITE_P(AllMethods, JacobianFormulas, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<Method>& info) { return std::string(info.param.name); });

// The values above tell the orders of operations apart: for the CFD4 second
// derivatives the written order and a regrouping differ in some last bit.
TEST(JacobianFormulas, ValuesTellTheOrderOfOperationsApart) {
  // fillVariables alone sets the leaf values this test reads; no evaluation is needed.
  ModelRun run(threeSections("CFD4"));
  run.session().fillVariables(3);
  int differing = 0;
  for (const kxhost::EquationRecord& r : run.records()) {
    if (r.name != "KX_Eqn41") continue;
    const double d2 = r.nonzeros[0]->Real(), h = r.nonzeros[1]->Real();
    // Counts the statement-41 instances whose two groupings of the h column differ in their bits;
    // at least one must, or the bit comparison could not tell the orders apart.
    differing += !sameBits((2.0 * h) * (12.0 * d2), 24.0 * (h * d2));
  }
  EXPECT_GT(differing, 0);
}

}  // namespace jacobian_formulas_test
