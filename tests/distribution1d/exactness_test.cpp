// Polynomial exactness of every method's rows on the grids the domain places:
// with VALUE, DDX, D2DX2 and IDX taken from a polynomial of the method's
// degree (IDX(j): the integral over the interval that ends at node j), every
// residual vanishes: up to rounding for the finite differences, up to what
// the five-decimal weights and node positions give for collocation.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "support/polynomial.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;

namespace exactness_test {

using testing_polynomial::Polynomial;

Polynomial ofDegree(int degree) { return testing_polynomial::ofDegree(degree, {0.3, -1.1, 0.7, 0.45, -0.25}); }

struct Exactness {
  const char* method;
  int degree;
  double tolerance;
};

const Exactness kExactness[] = {
    {"BFD1", 1, 1e-12}, {"FFD1", 1, 1e-12},  {"BFD2", 2, 1e-11}, {"FFD2", 2, 1e-11}, {"CFD2", 2, 1e-11},
    {"CFD4", 4, 1e-10}, {"UBFD4", 4, 1e-10}, {"OCFE2", 2, 2e-5}, {"OCFE3", 3, 1e-4}, {"OCFE4", 4, 1e-3},
};

class PolynomialExactness : public ::testing::TestWithParam<std::tuple<Exactness, int>> {};

TEST_P(PolynomialExactness, RowsVanish) {
  const auto& [method, sections] = GetParam();
  Case setup;
  setup.method = method.method;
  setup.sections = sections;
  setup.used = 2;
  setup.idx = true;
  ModelRun run(setup);
  KX_DISTRIBUTION1D& model = run.model();
  KX_DOMAIN& domain = run.domain();

  const Polynomial p = ofDegree(method.degree);
  const Polynomial dp = p.derivative(), d2p = dp.derivative(), integral = p.antiderivative();
  auto set = [](KX_VarParamProp& variable, double x) { variable.SetValue(KX_Value(x, 0, 0, 0)); };
  const int end = domain.ENDNODE.v();
  for (int j = 0; j <= end; ++j) {
    const double x = (*domain.VALUE)(j).v();
    set((*model.VALUE)(j), p.at(x));
    set(model.DDX(j), dp.at(x));
    set(model.D2DX2(j), d2p.at(x));
    set(model.IDX(j), j == 0 ? 0.0 : integral.at(x) - integral.at((*domain.VALUE)(j - 1).v()));
  }
  run.session().evaluate();
  const auto& records = run.records();
  ASSERT_FALSE(records.empty());
  for (std::size_t row = 0; row < records.size(); ++row)
    EXPECT_NEAR(run.session().residuals()[row], 0.0, method.tolerance) << records[row].name << " row " << row;
}

INSTANTIATE_TEST_SUITE_P(AllMethods, PolynomialExactness,
                         ::testing::Combine(::testing::ValuesIn(kExactness), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).method) + "_sections_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace exactness_test
