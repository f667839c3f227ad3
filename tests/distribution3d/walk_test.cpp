// One recorded walk of the model's equations, checked four ways for a table
// of cases (methods, orders and sections per direction, integrals asked
// for): the tree's value is the residual, bit for bit; the tree's derivative
// by reverse mode from the root down is the Jacobian value, bit for bit; the
// tree's variable and parameter leaves are the non-zeros declared in set-up;
// the counts per group agree between set-up and pattern. Every statement
// stands in its own group, a method group only along a direction whose domain
// uses the method, and each group evaluated alone gives its entries of the
// full evaluation.
#include <gtest/gtest.h>

#include <cctype>

#include "fixture.h"
#include "support/four_way.h"

namespace walk_test {

using testing_distribution3d::Case;
using testing_distribution3d::groupOfStatement;
using testing_distribution3d::kMethods;
using testing_distribution3d::ModelRun;

const char* const kAllIntegrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";

using testing_cases::lower;

std::vector<Case> walkCases() {
  std::vector<Case> cases;
  // Every method along every direction, with mixed orders and sections.
  for (int m = 0; m < 10; ++m) {
    Case c;
    c.axes[0] = {kMethods[m], 2, 2};
    c.axes[1] = {kMethods[(m + 4) % 10], 1, 1};
    c.axes[2] = {kMethods[(m + 7) % 10], 2, 2};
    c.integrals = kAllIntegrals;
    cases.push_back(c);
    Case d;
    d.axes[0] = {kMethods[(m + 2) % 10], 1, 1};
    d.axes[1] = {kMethods[(m + 5) % 10], 2, 2, true};
    d.axes[2] = {kMethods[(m + 9) % 10], 1, 0};
    d.integrals = "idxdydz";
    cases.push_back(d);
  }
  // Method names in lower case.
  Case lowerCase;
  for (int n = 0; n < 3; ++n) lowerCase.axes[n] = {lower(kMethods[3 * n + 1]), 2, 2};
  lowerCase.integrals = kAllIntegrals;
  cases.push_back(lowerCase);
  // Each integral name alone, and none.
  for (const char* name : {"idx", "idy", "idz", "idxdy", "idxdz", "idydz", "idxdydz", ""}) {
    Case c;
    c.axes[1].spacing = "0.34";
    c.integrals = name;
    cases.push_back(c);
  }
  return cases;
}

class FourWayWalk : public ::testing::TestWithParam<Case> {};

TEST_P(FourWayWalk, TreesResidualsJacobianAndNonZerosAgree) {
  ModelRun run(GetParam());
  run.session().fillVariables(11);
  run.session().evaluate();
  testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(), run.model().LocalNonZeroCount());
}

// Group 8 + 3m + d holds method m's rows along d, only where d's domain uses m.
TEST_P(FourWayWalk, StatementsStandInTheirGroups) {
  ModelRun run(GetParam());
  testing_cases::expectStatementsInTheirGroups(
      run.records(), run.groupBase(), KX_DISTRIBUTION3D::kStartGroups, 3, groupOfStatement,
      [&](int d) { return std::string((*run.model().domain(kx3d::kAxes[d]).DISCRETIZATIONMETHOD).v()); });
}

TEST_P(FourWayWalk, EachGroupAloneGivesItsEntriesOfTheWhole) {
  ModelRun run(GetParam());
  run.session().fillVariables(5);
  testing_tree::expectEachGroupAlone(run.session(), run.groupBase(), KX_DISTRIBUTION3D::kGroups);
}

INSTANTIATE_TEST_SUITE_P(Cases, FourWayWalk, ::testing::ValuesIn(walkCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_distribution3d::testName(info.param);
                         });

}  // namespace walk_test
