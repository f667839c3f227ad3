// One recorded walk of the distribution's equations, checked four ways for
// every method: the tree's value is the residual, bit for bit; the tree's
// derivative by reverse mode is the Jacobian value, bit for bit; the tree's
// variable and parameter leaves are the non-zeros declared in set-up; the
// counts per group agree between set-up, pattern, residuals and Jacobian.
#include <gtest/gtest.h>

#include <cctype>

#include "fixture.h"
#include "support/four_way.h"
#include "support/text.h"

using testing_distribution::describe;
using testing_distribution::ModelRun;
using testing_distribution::Case;

namespace walk_test {

const char* const kMethods[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};

// The statements of each method's group (group 2 + the method's position).
struct Statements {
  int first, last;
};
const Statements kStatements[] = {{2, 6},   {7, 13},  {14, 19}, {20, 27}, {28, 34},
                                  {35, 47}, {48, 60}, {61, 67}, {68, 77}, {78, 90}};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<Case> walkCases() {
  std::vector<Case> cases;
  for (const char* method : kMethods)
    for (bool lowerCase : {false, true})
      for (int used : {0, 1, 2})
        for (bool idx : {false, true})
          for (int sections : {1, 3}) {
            Case s;
            s.method = lowerCase ? lower(method) : method;
            s.used = used;
            s.idx = idx;
            s.sections = sections;
            cases.push_back(s);
          }
  Case declaredOne;
  declaredOne.method = "OCFE3";
  declaredOne.used = 2;
  declaredOne.declaredOrderOne = true;
  declaredOne.sections = 2;
  cases.push_back(declaredOne);
  return cases;
}

class FourWayWalk : public ::testing::TestWithParam<Case> {};

TEST_P(FourWayWalk, TreesResidualsJacobianAndNonZerosAgree) {
  const Case& setup = GetParam();
  ModelRun run(setup);
  run.session().fillVariables(11);
  run.session().evaluate();
  testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(), run.model().LocalNonZeroCount());
}

// A solver writes new values between two evaluations; the second reads them
// all afresh.
TEST_P(FourWayWalk, ValuesWrittenBetweenEvaluationsAreSeen) {
  ModelRun run(GetParam());
  run.session().fillVariables(11);
  run.session().evaluate();
  run.session().fillVariables(12);
  run.session().evaluate();
  testing_tree::expectFourWayAgreement(run.session(), run.model().LocalEqnCount(), run.model().LocalNonZeroCount());
}

TEST_P(FourWayWalk, StatementsBelongToTheMethodsGroup) {
  const Case& setup = GetParam();
  ModelRun run(setup);
  int method = 0;
  while (lower(kMethods[method]) != lower(setup.method)) ++method;
  const int base = run.groupBase();
  for (const kxhost::EquationRecord& r : run.records()) {
    const int statement = std::stoi(r.name.substr(6));
    ASSERT_EQ(r.name.substr(0, 6), "KX_Eqn");
    if (statement == 1) {
      EXPECT_EQ(r.group, base + 1);
      EXPECT_TRUE(setup.idx);
    } else {
      EXPECT_GE(statement, kStatements[method].first) << describe(setup);
      EXPECT_LE(statement, kStatements[method].last) << describe(setup);
      EXPECT_EQ(r.group, base + 2 + method);
    }
  }
}

// Evaluating one group writes exactly that group's entries, as in the full
// evaluation, and leaves every other entry alone.
TEST_P(FourWayWalk, OneGroupIsEvaluatedAlone) {
  const Case& setup = GetParam();
  ModelRun run(setup);
  run.session().fillVariables(5);
  testing_tree::expectEachGroupAlone(run.session(), run.groupBase(), KX_DISTRIBUTION1D::kGroups);
}

INSTANTIATE_TEST_SUITE_P(AllMethods, FourWayWalk, ::testing::ValuesIn(walkCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_text::testName(describe(info.param));
                         });

}  // namespace walk_test
