// The frame of the four equation operations: the group base, the model's
// counts, and each way residuals and Jacobian are asked for: every group,
// one of the model's groups, a group the model has no part in, and a failed
// base.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

namespace frame_test {

using testing_distribution3d::Case;
using testing_distribution3d::groupOfStatement;
using testing_distribution3d::ModelRun;
using testing_distribution3d::statementOf;

Case allIntegrals() {
  Case c;
  c.axes[1].spacing = "0.34";
  c.integrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";
  return c;
}

TEST(EquationFrame, GroupsNumberOnFromTheHostsLastGroup) {
  ModelRun run(allIntegrals());
  KX_DISTRIBUTION3D& model = run.model();
  const int count = model.LocalEqnCount();
  ASSERT_GT(count, 0);
  std::vector<int> groups;  // of each row, 1 to 37
  for (const kxhost::EquationRecord& r : run.records()) groups.push_back(groupOfStatement(statementOf(r)));
  run.session().registry().reset();
  KX_ModelType::m_stLastGroup = 40;
  EXPECT_EQ(model.SetUpEquations(), count);
  EXPECT_EQ(model.GroupBase(), 40);
  ASSERT_EQ(run.records().size(), groups.size());
  for (std::size_t row = 0; row < groups.size(); ++row) EXPECT_EQ(run.records()[row].setupGroup, 40 + groups[row]);
  EXPECT_EQ(groups.front(), 1);
  EXPECT_EQ(groups.back(), 10);  // the BFD1 rows along z, every domain's default method
  // The count is the latest set-up's, not a sum; the host got the block's end.
  KX_ModelType::m_stLastGroup = 40;
  model.SetUpEquations();
  EXPECT_EQ(model.LocalEqnCount(), count);
  EXPECT_EQ(model.EquationsIfAny()->setupEnd - model.EquationsIfAny()->setupStart, count);
}

class EvaluationRequests : public testing::Test {
 protected:
  static constexpr int kOffset = 5;
  void SetUp() override {
    run.session().fillVariables(3);
    rows = run.model().LocalEqnCount();
    values = run.model().LocalNonZeroCount();
  }
  // Residuals and Jacobian for a request, from kOffset on; what they return.
  std::pair<int, int> evaluate(int group, int offset = kOffset) {
    residuals.assign(static_cast<std::size_t>(kOffset + rows), std::nan(""));
    jacobian.assign(static_cast<std::size_t>(kOffset + values), std::nan(""));
    return {run.model().Residuals(residuals.data(), group, offset), run.model().Jacobian(jacobian.data(), group, offset)};
  }
  // The rows (and their values) written are exactly those of `written`.
  template <class Written>
  void expectWritten(const Written& written) {
    std::size_t value = kOffset;
    const auto& records = run.records();
    for (std::size_t row = 0; row < records.size(); ++row) {
      const bool expected = written(records[row]);
      EXPECT_EQ(!std::isnan(residuals[kOffset + row]), expected) << row;
      for (std::size_t k = 0; k < records[row].nonzeros.size(); ++k)
        EXPECT_EQ(!std::isnan(jacobian[value++]), expected) << row;
    }
    for (int i = 0; i < kOffset; ++i) EXPECT_TRUE(std::isnan(residuals[i]) && std::isnan(jacobian[i]));
  }

  ModelRun run{[] {
    Case c = allIntegrals();
    c.integrals = "idxdy,idydz";  // groups 1, 2, 4 and 6 hold rows
    return c;
  }()};
  int rows = 0, values = 0;
  std::vector<double> residuals, jacobian;
};

TEST_F(EvaluationRequests, EveryGroup) {
  EXPECT_EQ(evaluate(0), std::make_pair(kOffset + rows, kOffset + values));
  expectWritten([](const kxhost::EquationRecord&) { return true; });
}

// Each of the model's groups alone: its rows only, and the end of the
// model's block, whether the group holds rows or not.
TEST_F(EvaluationRequests, OneGroup) {
  for (int g = 1; g <= KX_DISTRIBUTION3D::kGroups; ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    const int group = run.groupBase() + g;
    EXPECT_EQ(evaluate(group), std::make_pair(kOffset + rows, kOffset + values));
    expectWritten([group](const kxhost::EquationRecord& r) { return r.group == group; });
  }
}

// A group the model has no rows in, its own (no "idz") or none of its own:
// nothing is written and the end of the block is returned.
TEST_F(EvaluationRequests, GroupTheModelDoesNotHold) {
  for (int group : {run.groupBase() + 3, run.groupBase() + 40}) {
    EXPECT_EQ(evaluate(group), std::make_pair(kOffset + rows, kOffset + values));
    expectWritten([](const kxhost::EquationRecord&) { return false; });
  }
}

// A negative result of the base (here the running index it is handed) is
// returned as it is, and nothing is written.
TEST_F(EvaluationRequests, NegativeBaseResult) {
  for (int group : {0, run.groupBase() + 1}) {
    EXPECT_EQ(evaluate(group, -4), std::make_pair(-4, -4));
    expectWritten([](const kxhost::EquationRecord&) { return false; });
  }
}

}  // namespace frame_test
