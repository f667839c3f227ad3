// The recorded walk checked four ways for the collocation groups: each
// collocation method along each direction, beside other methods on the other
// two, over one section of two elements or several sections of one, with the
// orders 0, 1 and 2 per direction, the declared order 1 under a used order of
// 2, and the integral names alone and together. Every group evaluated alone
// gives its entries of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collocation_fixture.h"
#include "support/four_way.h"

namespace collocation_walk_test {

using namespace testing_distribution3d;

std::vector<Case> walkCases() {
  const char* const collocationMethods[] = {"OCFE2", "OCFE3", "OCFE4"};
  const char* const finiteDifferences[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4"};
  const char* const integralSets[] = {"idxdydz", "idydz", "idxdy,idz", "idxdz", "idx,idy", "", "idz,idxdydz"};
  std::vector<Case> cases;
  int rotation = 0;
  for (int m = 0; m < 3; ++m)
    for (Axis d : kx3d::kAxes) {
      const kx3d::Across across = kx3d::across(d);
      const char* other = collocationMethods[(m + 1 + index(d)) % 3];
      const char* finite = finiteDifferences[rotation % 7];
      // Several sections, every block, all seven integrals; the other
      // directions on a finite-difference method and another collocation
      // method, of orders 1 and 0.
      Case all;
      all.axes[index(d)] = collocation(collocationMethods[m], 2, 2);
      all.axes[index(across.first)] = Direction{finite, 1, 1};
      all.axes[index(across.second)] = collocation(other, 2, 0);
      all.integrals = kAllIntegrals;
      cases.push_back(all);
      // One section of two elements with the declared order 1 under a used
      // order of 2, beside a second-order direction on each side; some
      // integral names.
      Case declaredOne;
      declaredOne.axes[index(d)] = collocation(collocationMethods[m], 1, 2);
      declaredOne.axes[index(d)].declaredOrderOne = true;
      declaredOne.axes[index(across.first)] = collocation(other, 1, 2);
      declaredOne.axes[index(across.second)] = Direction{finiteDifferences[(rotation + 3) % 7], 2, 2};
      declaredOne.integrals = integralSets[rotation % 7];
      cases.push_back(declaredOne);
      ++rotation;
    }
  // All three directions on one collocation method, orders 0, 1 and 2, and
  // a method name in lower case.
  for (const char* method : {"OCFE2", "ocfe3", "OCFE4"}) {
    Case same;
    for (Axis d : kx3d::kAxes) same.axes[index(d)] = collocation(method, 1 + index(d) % 2, 2 - index(d));
    same.integrals = kAllIntegrals;
    cases.push_back(same);
  }
  // A hand-fixed INTERIOR of eighteen stretches that form no groups across the
  // direction, outside and inside: more groups than a walk keeps, found
  // again at every element.
  const std::string gapped = testing_cases::alternatingStretches(45);
  Case gappedOutside;
  gappedOutside.axes[index(Axis::X)] = Direction{"BFD1", 1, 2, false, "0.02"};
  gappedOutside.axes[index(Axis::Y)] = collocation("OCFE2", 1, 0);
  gappedOutside.axes[index(Axis::Z)] = collocation("OCFE3", 2, 2);
  gappedOutside.settings = {{"XDOMAIN.INTERIOR", gapped}};
  cases.push_back(gappedOutside);
  Case gappedInside;
  gappedInside.axes[index(Axis::X)] = collocation("OCFE2", 2, 2);
  gappedInside.axes[index(Axis::Y)] = collocation("OCFE2", 1, 1);
  gappedInside.axes[index(Axis::Z)] = Direction{"CFD2", 1, 2, false, "0.02"};
  gappedInside.integrals = "idxdydz";
  gappedInside.settings = {{"ZDOMAIN.INTERIOR", gapped}};
  cases.push_back(gappedInside);
  return cases;
}

class CollocationFourWay : public ::testing::TestWithParam<Case> {};

TEST_P(CollocationFourWay, TreesResidualsJacobianAndNonZerosAgree) {
  ModelRun run(GetParam());
  run.session().fillVariables(17);
  run.session().evaluate();
  testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(), run.model().LocalNonZeroCount());
}

TEST_P(CollocationFourWay, EachGroupAloneGivesItsEntriesOfTheWhole) {
  ModelRun run(GetParam());
  run.session().fillVariables(23);
  testing_tree::expectEachGroupAlone(run.session(), run.groupBase(), KX_DISTRIBUTION3D::kGroups);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollocationFourWay, ::testing::ValuesIn(walkCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_distribution3d::testName(info.param);
                         });

}  // namespace collocation_walk_test
