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

#include <cctype>
#include <cmath>

#include "fixture.h"
#include "support/four_way.h"

namespace {

using testing_distribution2d::Case;
using testing_distribution2d::Direction;
using testing_distribution2d::EquationRun;
using testing_distribution2d::groupOfStatement;
using testing_distribution2d::kMethods;
using testing_distribution2d::statementOf;
using kx2d::Axis;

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

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<Case> walkCases() {
  std::vector<Case> cases;
  for (int mx = 0; mx < 10; ++mx)
    for (int my = 0; my < 10; ++my) {
      Case c;
      c.axes[0] = variant(my, kMethods[mx]);
      c.axes[1] = variant(mx + 1, kMethods[my]);
      c.integrals = kIntegralRequests[(mx + 2 * my) % 5];
      cases.push_back(c);
    }
  // Method names in lower case, and sections of four or more nodes.
  Case lowerCase;
  lowerCase.axes[0] = {"ocfe2", 2, 2, false, "0.2"};
  lowerCase.axes[1] = {"ffd2", 2, 2, false, "0.2"};
  lowerCase.integrals = "idx,idy,idxdy";
  cases.push_back(lowerCase);
  return cases;
}

// Group 4 + 2m + d holds method m's rows along d, only where d's domain uses m.
void expectStatementsInTheirGroups(EquationRun& run) {
  const int base = run.groupBase();
  for (const kxhost::EquationRecord& r : run.records()) {
    ASSERT_EQ(r.name.substr(0, 6), "KX_Eqn");
    const int g = groupOfStatement(statementOf(r));
    ASSERT_NE(g, 0) << r.name;
    EXPECT_EQ(r.group, base + g) << r.name;
    if (g <= KX_DISTRIBUTION2D::kStartGroups) continue;
    const int method = (g - KX_DISTRIBUTION2D::kStartGroups - 1) / 2;
    const Axis d = kx2d::kAxes[(g - KX_DISTRIBUTION2D::kStartGroups - 1) % 2];
    EXPECT_EQ(lower((*run.model().domain(d).DISCRETIZATIONMETHOD).v()), lower(kMethods[method])) << r.name;
  }
}

class FourWayWalk : public ::testing::TestWithParam<Case> {};

// One test per case, so that the table stays quick to run as processes.
TEST_P(FourWayWalk, AgreesFourWaysGroupByGroup) {
  EquationRun run(GetParam());
  expectStatementsInTheirGroups(run);
  run.session().fillVariables(11);
  run.session().evaluate();
  testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(), run.model().LocalNonZeroCount());
  testing_tree::expectEachGroupAlone(run.session(), run.groupBase(), KX_DISTRIBUTION2D::kGroups);
}

INSTANTIATE_TEST_SUITE_P(Cases, FourWayWalk, ::testing::ValuesIn(walkCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_distribution2d::testName(info.param);
                         });

// A walk that would produce more entries than set-up and pattern declared
// (a grid grown behind their back) writes none past the declared block.
TEST(DeclaredBlock, GrownGridWritesNothingPastIt) {
  EquationRun run({{Direction{"CFD4", 1, 2}, Direction{"OCFE3", 1, 2}}, "idx,idy,idxdy"});
  KX_DISTRIBUTION2D& model = run.model();
  const int equations = run.session().registry().equationCount();
  const int nonZeros = run.session().registry().nonZeroCount();
  run.fix({{"YDOMAIN.NUMSECTIONS", "3"}});
  run.settle();

  constexpr double kGuard = 12345.0;
  std::vector<double> residuals(static_cast<std::size_t>(equations) + 16, kGuard);
  const int rowsWalked = model.Residuals(residuals.data(), 0, 0);
  for (std::size_t k = static_cast<std::size_t>(equations); k < residuals.size(); ++k) EXPECT_EQ(residuals[k], kGuard);
  std::vector<double> values(static_cast<std::size_t>(nonZeros) + 16, kGuard);
  const int valuesWalked = model.Jacobian(values.data(), 0, 0);
  for (std::size_t k = static_cast<std::size_t>(nonZeros); k < values.size(); ++k) EXPECT_EQ(values[k], kGuard);

  // The walks count every entry they meet; the driver sets the equations up
  // anew before it evaluates.
  run.session().evaluate();
  EXPECT_GT(rowsWalked, equations);
  EXPECT_EQ(rowsWalked, run.session().registry().equationCount());
  EXPECT_EQ(valuesWalked, run.session().registry().nonZeroCount());
  for (double r : run.session().residuals()) EXPECT_FALSE(std::isnan(r));
}

}  // namespace
