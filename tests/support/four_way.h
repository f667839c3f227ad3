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
#include <functional>
#include <map>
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
// and `nonZeros` values, the registry still recording those: evaluating every
// group, or any group alone, either gives the group's counted entries or is
// the host's error naming the model and a group that came to more; and it
// writes nothing outside the entries counted for what it evaluates. Evaluating
// through the driver sets the equations up anew.
inline void expectGrownGridRefused(kxhost::Session& session, KX_ModelType& model, int equations, int nonZeros) {
  // The rows and values counted for each group: [first, end) of each.
  std::map<int, std::pair<std::size_t, std::size_t>> rows, values;
  std::size_t value = 0;
  const std::vector<kxhost::EquationRecord>& records = session.registry().records();
  for (std::size_t row = 0; row < records.size(); ++row) {
    const int group = records[row].group;
    rows.try_emplace(group, row, row).first->second.second = row + 1;
    values.try_emplace(group, value, value).first->second.second = value + records[row].nonzeros.size();
    value += records[row].nonzeros.size();
  }
  rows[0] = {0, static_cast<std::size_t>(equations)};
  values[0] = {0, static_cast<std::size_t>(nonZeros)};

  constexpr double kGuard = 12345.0;
  int refusals = 0;
  for (const auto& [group, groupRows] : rows) {
    SCOPED_TRACE("group " + std::to_string(group));
    auto expectRefusedOrWithin = [&](int count, std::pair<std::size_t, std::size_t> counted,
                                     const std::function<int(double*)>& evaluate) {
      std::vector<double> entries(static_cast<std::size_t>(count) + 16, kGuard);
      try {
        EXPECT_EQ(evaluate(entries.data()), count);
      } catch (const kxhost::DriverError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("the walk of group ", 0), 0u) << message;
        if (group != 0) {
          EXPECT_EQ(message.rfind("the walk of group " + std::to_string(group) + " ", 0), 0u) << message;
        }
        EXPECT_NE(message.find(" (the main instance) came to "), std::string::npos) << message;
        ++refusals;
      }
      for (std::size_t k = 0; k < entries.size(); ++k)
        if (k < counted.first || k >= counted.second) {
          EXPECT_EQ(entries[k], kGuard) << "entry " << k;
        }
    };
    expectRefusedOrWithin(equations, groupRows, [&](double* r) { return model.Residuals(r, group, 0); });
    expectRefusedOrWithin(nonZeros, values[group], [&](double* v) { return model.Jacobian(v, group, 0); });
  }
  EXPECT_GE(refusals, 4);  // every group together and one alone, residuals and Jacobian

  session.evaluate();
  EXPECT_GT(session.registry().equationCount(), equations);
  for (double r : session.residuals()) EXPECT_FALSE(std::isnan(r));
}

}  // namespace testing_tree
