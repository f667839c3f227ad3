// Polynomial exactness of every method's rows along x and along y, on the
// grids the domains place: with VALUE = p(x) q(y), p and q of the degree of
// the method along x and along y, and the other arrays its exact derivatives
// and per-interval integrals (IDX(i, j) over [x(i-1), x(i)], IDY over
// [y(j-1), y(j)], IDXDY over the cell between them), every residual
// vanishes: up to rounding for the finite differences, up to what the
// five-decimal weights and node positions give for collocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/polynomial.h"

namespace exactness_test {

using kx2d::Axis;
using testing_distribution2d::Case;
using testing_distribution2d::EquationRun;
using testing_distribution2d::groupOfStatement;
using testing_distribution2d::index;
using testing_distribution2d::kMethods;
using testing_distribution2d::statementOf;

using testing_polynomial::ofDegree;
using testing_polynomial::Polynomial;

// The degree each method's rows are exact for, and what the residuals may
// keep of rounding and of the stored weights.
struct Exactness {
  int degree;
  double tolerance;
};

Exactness exactnessOf(const std::string& method) {
  const Exactness table[] = {{1, 1e-12}, {2, 1e-12}, {1, 1e-12}, {2, 1e-12}, {2, 1e-12},
                             {4, 1e-11}, {4, 1e-11}, {2, 1e-5},  {3, 2e-4},  {4, 3e-4}};
  for (int m = 0; m < 10; ++m)
    if (method == kMethods[m]) return table[m];
  return {0, 0.0};
}

// The polynomial along one direction with its derivatives and the integral
// over the interval that ends at each node.
struct Along {
  Polynomial p, dp, d2p, integral;
  std::vector<double> nodes;
  Along(const Polynomial& poly, KX_DOMAIN& domain)
      : p(poly), dp(poly.derivative()), d2p(dp.derivative()), integral(poly.antiderivative()) {
    for (int k = 0; k <= domain.ENDNODE.v(); ++k) nodes.push_back((*domain.VALUE)(k).v());
  }
  double value(int k) const { return p.at(nodes[k]); }
  double interval(int k) const { return k == 0 ? 0.0 : integral.at(nodes[k]) - integral.at(nodes[k - 1]); }
};

// Every residual of one case.
void expectResidualsVanish(const Case& c) {
  EquationRun run(c);
  KX_DISTRIBUTION2D& m = run.model();
  const Exactness x = exactnessOf(c.axes[0].method), y = exactnessOf(c.axes[1].method);
  const Along px(ofDegree(x.degree, {0.3, -1.1, 0.7, 0.45, -0.25}), run.X());
  const Along qy(ofDegree(y.degree, {-0.6, 0.8, 0.35, -0.5, 0.3}), run.Y());

  auto set = [](KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); };
  for (int i = 0; i < static_cast<int>(px.nodes.size()); ++i)
    for (int j = 0; j < static_cast<int>(qy.nodes.size()); ++j) {
      const double p = px.value(i), q = qy.value(j);
      set((*m.VALUE)(i, j), p * q);
      set(m.DDX(i, j), px.dp.at(px.nodes[i]) * q);
      set(m.DDY(i, j), p * qy.dp.at(qy.nodes[j]));
      set(m.D2DX2(i, j), px.d2p.at(px.nodes[i]) * q);
      set(m.D2DY2(i, j), p * qy.d2p.at(qy.nodes[j]));
      set(m.IDX(i, j), px.interval(i) * q);
      set(m.IDY(i, j), p * qy.interval(j));
      set(m.IDXDY(i, j), px.interval(i) * qy.interval(j));
    }
  run.session().evaluate();

  const auto& records = run.records();
  ASSERT_FALSE(records.empty());
  for (std::size_t row = 0; row < records.size(); ++row) {
    const int g = groupOfStatement(statementOf(records[row]));
    // Start values, x groups and y groups.
    const double tolerance = g <= KX_DISTRIBUTION2D::kStartGroups ? 0.0 : g % 2 == 0 ? x.tolerance : y.tolerance;
    EXPECT_NEAR(run.session().residuals()[row], 0.0, tolerance) << records[row].name << " row " << row;
  }
}

// Every method along x (the parameter) with another along y, once with one
// section along x and two along y, once the other way round.
class PolynomialExactness : public ::testing::TestWithParam<const char*> {};

TEST_P(PolynomialExactness, EveryResidualVanishes) {
  const int m = static_cast<int>(std::find(std::begin(kMethods), std::end(kMethods), std::string(GetParam())) -
                                 std::begin(kMethods));
  for (int sections : {1, 2}) {
    Case c;
    c.axes[0] = {kMethods[m], sections, 2};
    c.axes[1] = {kMethods[(m + 3) % 10], 3 - sections, 2, false, "0.2"};
    c.integrals = "idx,idy,idxdy";
    SCOPED_TRACE(testing_distribution2d::describe(c));
    expectResidualsVanish(c);
  }
}

INSTANTIATE_TEST_SUITE_P(MethodsAlongX, PolynomialExactness, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace exactness_test
