// One recorded walk of a model's equations checked four ways: each tree's
// value is its residual, bit for bit; each tree's derivative by reverse mode
// from the root down is its Jacobian value, bit for bit; each tree's variable
// and parameter leaves are the non-zeros that set-up declared; set-up and
// pattern put every row in the same group.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "host/equations.h"
#include "support/tree.h"

namespace testing_tree {

inline void expectFourWayAgreement(const std::vector<kxhost::EquationRecord>& records,
                                   const std::vector<double>& residuals, const std::vector<double>& jacobian) {
  auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
  ASSERT_EQ(records.size(), residuals.size());
  std::size_t value = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    SCOPED_TRACE("row " + std::to_string(row) + " " + r.name);
    Tree tree(r.tree);
    ASSERT_TRUE(tree.wellFormed());
    EXPECT_TRUE(same(tree.value(), residuals[row])) << tree.value() << " vs " << residuals[row];
    EXPECT_EQ(tree.leaves(), std::vector<const KX_VarParamProp*>(r.nonzeros.begin(), r.nonzeros.end()));
    for (const auto& [leaf, derivative] : tree.derivatives()) {
      ASSERT_LT(value, jacobian.size());
      EXPECT_TRUE(same(derivative, jacobian[value])) << leaf->FullName() << ": " << derivative << " vs "
                                                     << jacobian[value];
      ++value;
    }
    EXPECT_EQ(r.setupGroup, r.group);
  }
  EXPECT_EQ(value, jacobian.size());
}

}  // namespace testing_tree
