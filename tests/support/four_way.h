// One recorded walk of a model's equations checked four ways, after the
// session evaluated every group with the registry recording: each tree's
// value is its residual, bit for bit; each tree's derivative by reverse mode
// from the root down is its Jacobian value, bit for bit; each tree's variable
// and parameter leaves are the non-zeros that set-up declared; set-up and
// pattern put every row in the same group. And each group evaluated alone
// gives exactly its entries of the whole.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/driver.h"
#include "support/tree.h"

namespace testing_tree {

inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The model's own counts, as set-up and pattern left them, cover every row
// and value recorded.
inline void expectFourWayAgreement(const kxhost::Session& session, int localEquations, int localNonZeros) {
  const std::vector<kxhost::EquationRecord>& records = session.registry().records();
  const std::vector<double>& residuals = session.residuals();
  const std::vector<double>& jacobian = session.jacobian();
  ASSERT_EQ(records.size(), residuals.size());
  std::size_t value = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    SCOPED_TRACE("row " + std::to_string(row) + " " + r.name);
    Tree tree(r.tree);
    ASSERT_TRUE(tree.wellFormed());
    EXPECT_TRUE(sameBits(tree.value(), residuals[row])) << tree.value() << " vs " << residuals[row];
    EXPECT_EQ(tree.leaves(), std::vector<const KX_VarParamProp*>(r.nonzeros.begin(), r.nonzeros.end()));
    for (const auto& [leaf, derivative] : tree.derivatives()) {
      ASSERT_LT(value, jacobian.size());
      EXPECT_TRUE(sameBits(derivative, jacobian[value])) << leaf->FullName() << ": " << derivative << " vs "
                                                         << jacobian[value];
      ++value;
    }
    EXPECT_EQ(r.setupGroup, r.group);
  }
  EXPECT_EQ(value, jacobian.size());
  EXPECT_EQ(localEquations, static_cast<int>(records.size()));
  EXPECT_EQ(localNonZeros, static_cast<int>(jacobian.size()));
}

// Each of `groups` evaluated alone gives exactly its entries of the whole,
// and leaves every other entry unwritten (the driver's NaN).
inline void expectGroupsAlone(kxhost::Session& session, const std::vector<int>& groups) {
  session.evaluate();
  const std::vector<double> allResiduals = session.residuals();
  const std::vector<double> allJacobian = session.jacobian();
  const std::vector<kxhost::EquationRecord>& records = session.registry().records();
  for (int group : groups) {
    session.evaluate(group);
    std::size_t value = 0;
    for (std::size_t row = 0; row < records.size(); ++row) {
      const bool inGroup = records[row].group == group;
      const double residual = session.residuals()[row];
      EXPECT_TRUE(inGroup ? sameBits(allResiduals[row], residual) : std::isnan(residual))
          << "group " << group << " row " << row;
      for (std::size_t k = 0; k < records[row].nonzeros.size(); ++k, ++value) {
        const double entry = session.jacobian()[value];
        EXPECT_TRUE(inGroup ? sameBits(allJacobian[value], entry) : std::isnan(entry))
            << "group " << group << " value " << value;
      }
    }
  }
}

// Groups groupBase + 1 to groupBase + groups, each evaluated alone.
inline void expectEachGroupAlone(kxhost::Session& session, int groupBase, int groups) {
  std::vector<int> all;
  for (int g = 1; g <= groups; ++g) all.push_back(groupBase + g);
  expectGroupsAlone(session, all);
}

// A model whose grid grew after set-up and pattern declared `equations` rows
// and `nonZeros` values: its walks write nothing past that block but count
// every entry they meet, so the host sees the mismatch; evaluating through
// the driver sets the equations up anew.
inline void expectNothingWrittenPastTheBlock(kxhost::Session& session, KX_ModelType& model, int equations,
                                             int nonZeros) {
  constexpr double kGuard = 12345.0;
  std::vector<double> residuals(static_cast<std::size_t>(equations) + 16, kGuard);
  const int rowsWalked = model.Residuals(residuals.data(), 0, 0);
  for (std::size_t k = static_cast<std::size_t>(equations); k < residuals.size(); ++k) EXPECT_EQ(residuals[k], kGuard);
  std::vector<double> values(static_cast<std::size_t>(nonZeros) + 16, kGuard);
  const int valuesWalked = model.Jacobian(values.data(), 0, 0);
  for (std::size_t k = static_cast<std::size_t>(nonZeros); k < values.size(); ++k) EXPECT_EQ(values[k], kGuard);

  session.evaluate();
  EXPECT_GT(rowsWalked, equations);
  EXPECT_EQ(rowsWalked, session.registry().equationCount());
  EXPECT_EQ(valuesWalked, session.registry().nonZeroCount());
  for (double r : session.residuals()) EXPECT_FALSE(std::isnan(r));
}

}  // namespace testing_tree
