// One recorded walk of the model's equations, checked four ways for a table
// of cases: the tree's value is the residual, bit for bit; the tree's
// derivative by reverse mode from the root down is the Jacobian value, bit
// for bit; the tree's variable and parameter leaves are the non-zeros
// declared in set-up; the counts per group agree between set-up and pattern.
// Every statement stands in its own group, a method group only along a
// direction whose domain uses the method, and each group evaluated alone
// gives its entries of the full evaluation.
//
// The cases pair every method along x with every method along y; the other
// settings are spread over the pairs so that each method in each direction
// meets every derivative order, section count and integral request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/four_way.h"

namespace walk_test {

using testing_distribution2d::Case;
using testing_distribution2d::Direction;
using testing_distribution2d::EquationRun;
using testing_distribution2d::kMethods;

const char* const kIntegralRequests[] = {"", "idx", "idy", "idxdy", "idx,idy,idxdy"};

// What a direction takes besides its method: orders and sections.
Direction variant(int v, const char* method) {
  switch (v % 5) {
    case 0: return {method, 2, 2};
    case 1: return {method, 1, 1};
    case 2: return {method, 2, 2, true};
    case 3: return {method, 2, 0};
    default: return {method, 1, 2};
  }
}

// The cases in batches, one per method along x (with the ten methods along
// y), and one of further cases: a batch runs as one test.
std::vector<std::vector<Case>> walkBatches() {
  std::vector<std::vector<Case>> batches(11);
  for (int mx = 0; mx < 10; ++mx)
    for (int my = 0; my < 10; ++my) {
      Case c;
      c.axes[0] = variant(my, kMethods[mx]);
      c.axes[1] = variant(mx + 1, kMethods[my]);
      c.integrals = kIntegralRequests[(mx + 2 * my) % 5];
      batches[mx].push_back(c);
    }
  // Method names in lower case, and sections of four or more nodes.
  Case lowerCase;
  lowerCase.axes[0] = {"ocfe2", 2, 2, false, "0.2"};
  lowerCase.axes[1] = {"ffd2", 2, 2, false, "0.2"};
  lowerCase.integrals = "idx,idy,idxdy";
  batches[10].push_back(lowerCase);
  // Sections of several elements each, whose second-derivative rows the
  // evaluating sinks take over the elements at once: with continuity rows
  // (but at node 0) and without.
  Case elements;
  elements.axes[0] = {"OCFE3", 2, 2, false, "0.05"};
  elements.axes[1] = {"OCFE2", 3, 2, false, "0.1"};
  elements.integrals = "idx,idy,idxdy";
  batches[10].push_back(elements);
  Case elementsDeclaredOne;
  elementsDeclaredOne.axes[0] = {"OCFE4", 1, 2, true, "0.05"};
  elementsDeclaredOne.axes[1] = {"OCFE3", 1, 2, false, "0.05"};
  batches[10].push_back(elementsDeclaredOne);
  // A hand-fixed INTERIOR of eighteen stretches that form no groups, across a
  // collocation and a finite-difference method: more groups than a walk
  // keeps, found again at every element or section.
  const std::string gapped = testing_cases::alternatingStretches(45);
  Case gappedAcrossX;
  gappedAcrossX.axes[0] = {"OCFE3", 2, 2, false, "0.05"};
  gappedAcrossX.axes[1] = {"CFD2", 1, 2, false, "0.02"};
  gappedAcrossX.integrals = "idx";
  gappedAcrossX.settings = {{"YDOMAIN.INTERIOR", gapped}};
  batches[10].push_back(gappedAcrossX);
  Case gappedAcrossY;
  gappedAcrossY.axes[0] = {"BFD2", 1, 2, false, "0.02"};
  gappedAcrossY.axes[1] = {"OCFE2", 2, 2};
  gappedAcrossY.settings = {{"XDOMAIN.INTERIOR", gapped}};
  batches[10].push_back(gappedAcrossY);
  return batches;
}

class FourWayWalk : public ::testing::TestWithParam<std::vector<Case>> {};

TEST_P(FourWayWalk, AgreesFourWaysGroupByGroup) {
  for (const Case& c : GetParam()) {
    SCOPED_TRACE(testing_distribution2d::describe(c));
    EquationRun run(c);
    // Group 4 + 2m + d holds method m's rows along d, only where d's domain
    // uses m.
    testing_cases::expectStatementsInTheirGroups(
        run.records(), run.groupBase(), KX_DISTRIBUTION2D::kStartGroups, 2, testing_distribution2d::groupOfStatement,
        [&](int d) { return std::string((*run.model().domain(kx2d::kAxes[d]).DISCRETIZATIONMETHOD).v()); });
    run.session().fillVariables(11);
    run.session().evaluate();
    testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(),
                                         run.model().LocalNonZeroCount());
    testing_tree::expectEachGroupAlone(run.session(), run.groupBase(), KX_DISTRIBUTION2D::kGroups);
  }
}

INSTANTIATE_TEST_SUITE_P(Batches, FourWayWalk, ::testing::ValuesIn(walkBatches()),
                         [](const ::testing::TestParamInfo<std::vector<Case>>& info) {
                           return info.index < 10 ? std::string("X_") + kMethods[info.index] : std::string("Further");
                         });

// Residuals and Jacobian return the index past the model's block for every
// group, one of its groups, and a group it has no part in (which writes
// nothing); one group writes from the index the groups before it end at.
TEST(EvaluationRequests, ReturnTheEndOfTheBlock) {
  EquationRun run({{Direction{"CFD2", 2, 2}, Direction{"OCFE3", 1, 2}}, "idx,idy,idxdy"});
  KX_DISTRIBUTION2D& model = run.model();
  run.session().fillVariables(3);
  constexpr int kOffset = 5;
  const int rows = model.LocalEqnCount(), values = model.LocalNonZeroCount(), base = run.groupBase();
  std::vector<double> r(static_cast<std::size_t>(kOffset + rows)), v(static_cast<std::size_t>(kOffset + values));
  // The y group of OCFE3 is the last with rows: its rows end the block.
  const int last = base + 21;
  int before = 0;
  for (const kxhost::EquationRecord& record : run.records()) before += record.group < last;
  for (int group : {0, base + 1, base + 12, last}) {
    SCOPED_TRACE("group " + std::to_string(group));
    EXPECT_EQ(model.Residuals(r.data(), group, kOffset), kOffset + rows);
    EXPECT_EQ(model.Jacobian(v.data(), group, kOffset), kOffset + values);
  }
  // The last group's rows start where the groups before it end.
  std::fill(r.begin(), r.end(), 7.0);
  model.Residuals(r.data(), last, kOffset);
  EXPECT_EQ(r[static_cast<std::size_t>(kOffset + before) - 1], 7.0);
  EXPECT_NE(r[static_cast<std::size_t>(kOffset + before)], 7.0);
  // No part in the group: nothing written.
  std::fill(r.begin(), r.end(), 7.0);
  EXPECT_EQ(model.Residuals(r.data(), base + 5, kOffset), kOffset + rows);
  EXPECT_EQ(std::count(r.begin(), r.end(), 7.0), static_cast<long>(r.size()));
}

// A walk that would produce more entries than set-up and pattern declared
// (the grid grew behind their back) is the host's error, and writes none
// past the declared block.
TEST(DeclaredBlock, GrownGridIsRefusedWritingNothingPastIt) {
  EquationRun run({{Direction{"CFD4", 1, 2}, Direction{"OCFE3", 1, 2}}, "idx,idy,idxdy"});
  KX_DISTRIBUTION2D& model = run.model();
  const int equations = run.session().registry().equationCount();
  const int nonZeros = run.session().registry().nonZeroCount();
  run.fix({{"YDOMAIN.NUMSECTIONS", "3"}});
  run.settle();
  testing_tree::expectGrownGridRefused(run.session(), model, equations, nonZeros);
}

}  // namespace walk_test
