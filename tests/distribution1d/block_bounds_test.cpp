// A walk that would produce more entries than set-up and pattern declared
// (the grid grew behind their back) writes none past the declared block, and
// the driver sets the equations up again before it evaluates.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;

namespace {

TEST(DeclaredBlock, GrownGridWritesNothingPastIt) {
  Case setup;
  setup.method = "CFD4";
  setup.used = 2;
  setup.idx = true;
  ModelRun run(setup);
  KX_DISTRIBUTION1D& model = run.model();
  const int equations = run.session().registry().equationCount();
  const int nonZeros = run.session().registry().nonZeroCount();

  run.session().fix("XDOMAIN.NUMSECTIONS", "3");  // three times the rows
  run.session().settleAssignments();

  constexpr double kGuard = 12345.0;
  std::vector<double> residuals(static_cast<std::size_t>(equations) + 16, kGuard);
  const int rowsWalked = model.Residuals(residuals.data(), 0, 0);
  for (std::size_t k = static_cast<std::size_t>(equations); k < residuals.size(); ++k) EXPECT_EQ(residuals[k], kGuard);

  std::vector<double> values(static_cast<std::size_t>(nonZeros) + 16, kGuard);
  const int valuesWalked = model.Jacobian(values.data(), 0, 0);
  for (std::size_t k = static_cast<std::size_t>(nonZeros); k < values.size(); ++k) EXPECT_EQ(values[k], kGuard);

  // The walks still count every entry they meet, so the host sees the
  // mismatch; evaluating through the driver sets the equations up anew.
  run.session().evaluate();
  EXPECT_EQ(rowsWalked, run.session().registry().equationCount());
  EXPECT_EQ(valuesWalked, run.session().registry().nonZeroCount());
  EXPECT_GT(rowsWalked, equations);
  for (double r : run.session().residuals()) EXPECT_FALSE(std::isnan(r));
}

}  // namespace
