// The finite-difference groups checked four ways on a covering table of cases:
// each of the seven methods along each direction, beside other methods on the
// other two, at orders 0, 1 and 2, on one, two and three sections, with the
// declared order 1 raised to a used order 2, and under combinations of the
// integral names that together hold all seven. Every case: the tree's value
// is the residual and its derivative by reverse mode the Jacobian value, bit
// for bit; its leaves are the non-zeros set-up declared; set-up and pattern
// agree on each row's group; and each group evaluated alone gives exactly its
// entries of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "support/four_way.h"

namespace finite_differences_test {

using testing_distribution3d::Case;
using testing_distribution3d::Direction;
using testing_distribution3d::ModelRun;

const char* const kFiniteDifferences[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4"};

const char* const kIntegralSets[] = {
    "idx,idy,idz,idxdy,idxdz,idydz,idxdydz", "idxdydz", "idydz", "idxdz,idy", "idxdy", "idx,idz", "",
};

// Three rounds of seven cases. In round r, case i puts method i + r along x,
// i + r + 2 along y and i + r + 4 along z (of the seven, cyclically), so every
// method stands once along every direction per round, each time beside two
// others. Direction d's order in round r is (r + d) mod 3, so over the rounds
// each method meets each order along each direction; the section counts and
// the integrals asked for change from round to round.
std::vector<Case> fourWayCases() {
  const int kSections[3][3] = {{2, 1, 2}, {1, 2, 3}, {3, 2, 1}};
  std::vector<Case> cases;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 7; ++i) {
      Case c;
      for (int d = 0; d < 3; ++d) {
        Direction& a = c.axes[d];
        a.method = kFiniteDifferences[(i + r + 2 * d) % 7];
        a.sections = kSections[r][d];
        a.used = (r + d) % 3;
        // Along the direction of order 2, every other case declares order 1.
        a.declaredOrderOne = a.used == 2 && i % 2 == 1;
      }
      c.integrals = kIntegralSets[(i + 3 * r) % 7];
      cases.push_back(c);
    }
  // Beside collocation methods, and the names in lower case.
  Case collocation;
  collocation.axes = {Direction{"OCFE3", 2, 2}, Direction{"cfd4", 2, 2}, Direction{"OCFE2", 1, 1}};
  collocation.integrals = "idxdy,idydz";
  cases.push_back(collocation);
  Case lowerCase;
  lowerCase.axes = {Direction{"ffd2", 2, 2}, Direction{"OCFE4", 1, 1}, Direction{"ubfd4", 2, 2}};
  lowerCase.integrals = "idxdz,idxdydz";
  cases.push_back(lowerCase);
  return cases;
}

class FiniteDifferencesFourWay : public ::testing::TestWithParam<Case> {};

TEST_P(FiniteDifferencesFourWay, TreesResidualsJacobianNonZerosAndGroupsAgree) {
  ModelRun run(GetParam());
  run.session().fillVariables(23);
  run.session().evaluate();
  ASSERT_FALSE(run.records().empty());
  testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(), run.model().LocalNonZeroCount());
  testing_tree::expectEachGroupAlone(run.session(), run.groupBase(), KX_DISTRIBUTION3D::kGroups);
}

INSTANTIATE_TEST_SUITE_P(Cases, FiniteDifferencesFourWay, ::testing::ValuesIn(fourWayCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_distribution3d::testName(info.param);
                         });

}  // namespace finite_differences_test
