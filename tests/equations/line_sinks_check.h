// What the tests of rows over lines check once a walk has been set up: its
// residuals and Jacobian values from the sinks that take lines, entry by
// entry as each row's own tree gives them, the residuals' block ending
// `shortBy` rows early with nothing written past it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "equations/sinks.h"

namespace testing_lines {

// walk(sink) hands the rows to either sink; expected holds every row's
// residual and its Jacobian values in tree order.
template <class Walk>
void expectRowsAsTreesGiveThem(const std::vector<double>& expectedResiduals,
                               const std::vector<double>& expectedJacobian, int shortBy, const Walk& walk) {
  const int rows = static_cast<int>(expectedResiduals.size());
  const int nonZeros = static_cast<int>(expectedJacobian.size());
  const int end = rows + 1 - shortBy;
  std::vector<double> residuals(static_cast<std::size_t>(rows + 4), NAN);
  kx::LineResidualSink residualSink(residuals.data(), 1, end);
  walk(residualSink);
  EXPECT_EQ(residualSink.index(), rows + 1);
  std::vector<double> jacobian(static_cast<std::size_t>(nonZeros + 2), NAN);
  kx::LineJacobianSink jacobianSink(jacobian.data(), 0, nonZeros);
  walk(jacobianSink);
  EXPECT_EQ(jacobianSink.index(), nonZeros);

  for (int k = 0; k < rows; ++k) {
    if (k + 1 < end)
      EXPECT_EQ(residuals[static_cast<std::size_t>(k + 1)], expectedResiduals[static_cast<std::size_t>(k)])
          << "row " << k;
    else
      EXPECT_TRUE(std::isnan(residuals[static_cast<std::size_t>(k + 1)])) << "written past the block, row " << k;
  }
  for (int k = 0; k < nonZeros; ++k)
    EXPECT_EQ(jacobian[static_cast<std::size_t>(k)], expectedJacobian[static_cast<std::size_t>(k)])
        << "non-zero " << k;
  EXPECT_TRUE(std::isnan(residuals[0]) && std::isnan(jacobian[static_cast<std::size_t>(nonZeros)]));
}

}  // namespace testing_lines
