// The analytic Jacobian against central differences of the residuals, for
// every method, leaf by leaf (the element lengths included).
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;

namespace finite_difference_test {

class JacobianByDifferences : public ::testing::TestWithParam<const char*> {};

// Fills the variables from seed 3 and keeps the analytic Jacobian; value then walks it in record
// order, row by row and leaf by leaf, so the layout checked is exactly the records' non-zero
// order.
TEST_P(JacobianByDifferences, MatchesCentralDifferencesOfTheResiduals) {
  Case setup;
  setup.method = GetParam();
  setup.sections = 2;
  setup.used = 2;
  setup.idx = true;
  ModelRun run(setup);
  kxhost::Session& session = run.session();
  session.fillVariables(3);
  session.evaluate();
  const std::vector<double> jacobian = session.jacobian();
  const auto& records = run.records();

  std::size_t value = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    for (KX_VarParamProp* leaf : records[row].nonzeros) {
      const double x = leaf->Real();
      // The step is relative with a floor of 1e-6: x = 0.2 gives 1e-6, x = 50 gives 5e-5.
      const double step = 1e-6 * std::max(1.0, std::fabs(x));
      auto residualAt = [&](double v) {
        leaf->SetValue(KX_Value(v, 0, 0, 0));
        session.evaluate();
        return session.residuals()[row];
      };
      const double difference = (residualAt(x + step) - residualAt(x - step)) / (2.0 * step);
      // residualAt leaves the leaf at x - step; restoring it keeps the later leaves' differences
      // at the base point.
      leaf->SetValue(KX_Value(x, 0, 0, 0));
      EXPECT_NEAR(jacobian[value], difference, 1e-5 * std::max(1.0, std::fabs(difference)))
          << records[row].name << " row " << row << " by " << leaf->FullName();
      ++value;
    }
  }
  // Every Jacobian value must have been compared, none left over.
  EXPECT_EQ(value, jacobian.size());
}

INSTANTIATE_TEST_SUITE_P(AllMethods, JacobianByDifferences,
                         ::testing::Values("BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3",
                                           "OCFE4"));

}  // namespace finite_difference_test
