// Elements made on demand: a section's NUMELEMENTS or NODECOUNT (and BASE)
// fixed larger after the first assignments, so that the set-up walk reads past the grid
// and the arrays make the elements it asks for, in its order, some of them
// waiting for their slots until the set-up ends. The same model whose arrays
// were given those elements beforehand, one at a time in increasing order,
// must give the same equations, non-zeros, residuals and Jacobian values bit
// for bit, with the variables in the same order; and the walk agrees with
// itself four ways. Along x, y and z of each distribution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/arrays.h"
#include "host/driver.h"
#include "support/four_way.h"
#include "support/later_settings.h"
#include "support/text.h"
#include "tests/domains/domain_harness.h"

namespace elements_made_on_demand_test {

struct Case {
  const char* model;
  const char* letter;  // of the direction grown
  const char* method;
  const char* grown;  // NUMELEMENTS, or NODECOUNT for a finite-difference method
  int count;          // of section 1, fixed later with its BASE
  int base;
};

const Case kCases[] = {
    {"DISTRIBUTION1D", "X", "OCFE3", "NUMELEMENTS", 40, 0},
    {"DISTRIBUTION1D", "X", "OCFE3", "NUMELEMENTS", 40, -60},  // most of it before node 0
    {"DISTRIBUTION1D", "X", "BFD2", "NODECOUNT", 90, -45},
    {"DISTRIBUTION2D", "X", "OCFE3", "NUMELEMENTS", 12, 0},
    {"DISTRIBUTION2D", "Y", "OCFE3", "NUMELEMENTS", 12, -9},
    {"DISTRIBUTION3D", "Y", "OCFE2", "NUMELEMENTS", 8, 0},
    {"DISTRIBUTION3D", "Z", "OCFE3", "NUMELEMENTS", 5, -6},
};

std::string describe(const Case& c) {
  return std::string(c.model) + " along " + c.letter + ", " + c.method + ", " + c.grown + " " +
         std::to_string(c.count) + " from " + std::to_string(c.base);
}

// The model with its domain's first settings, the assignments settled on
// the small grid they make.
void build(kxhost::Session& session, const Case& c) {
  const std::string domain = std::string(c.letter) + "DOMAIN.";
  session.createReferencedInstances(session.create(c.model));
  session.fix(domain + "DISCRETIZATIONMETHOD", c.method);
  session.fix(domain + "HIGHESTORDERDERIVATIVE", "2");
  session.fix(std::string("HIGHESTORDER") + c.letter + "DERIVATIVE", "2");
  session.setDims();
  session.settleAssignments();
}

testing_settings::Settings later(const Case& c) {
  const std::string section = std::string(c.letter) + "DOMAIN.SECTION(1).";
  return {{section + c.grown, std::to_string(c.count)}, {section + "BASE", std::to_string(c.base)}};
}

// Every array of the session's models, in the order the host walks them.
std::vector<KX_Matrix*> arrays(const kxhost::Session& session) {
  std::vector<KX_Matrix*> found;
  for (KX_ModelType* instance : session.instances())
    kxhost::forEachObject(*instance, [&](KX_Containable& object) {
      if (auto* array = dynamic_cast<KX_Matrix*>(&object)) found.push_back(array);
    });
  return found;
}

class ElementsMadeOnDemand : public ::testing::TestWithParam<Case> {};

TEST_P(ElementsMadeOnDemand, GiveWhatElementsMadeInIncreasingOrderGive) {
  const Case& c = GetParam();
  kxhost::EquationRegistry::instance().setRecording(true);
  kxhost::Session onDemand(kxtest::modelLibrary());
  build(onDemand, c);
  testing_settings::fixAfterAssignments(onDemand, later(c));
  onDemand.fillVariables(7);
  onDemand.evaluate();
  const int equations = onDemand.registry().equationCount(), nonZeros = onDemand.registry().nonZeroCount();
  testing_tree::expectFourWayAgreement(onDemand, equations, nonZeros);
  const std::vector<double> residuals = onDemand.residuals(), jacobian = onDemand.jacobian();
  const std::vector<int> rows = onDemand.registry().rowEntries(), columns = onDemand.registry().colEntries();
  std::vector<std::string> variables;
  for (const KX_VarParamProp* variable : onDemand.variables()) variables.push_back(variable->FullName());

  // The same model, each array given the elements the walk made, in slot
  // order (each dimension's values increasing), before its set-up.
  kxhost::Session inOrder(kxtest::modelLibrary());
  build(inOrder, c);
  for (const auto& [path, value] : later(c)) inOrder.fix(path, value);
  inOrder.settleAssignments();
  const std::vector<KX_Matrix*> made = arrays(onDemand), given = arrays(inOrder);
  ASSERT_EQ(made.size(), given.size());
  for (std::size_t a = 0; a < made.size(); ++a) {
    ASSERT_EQ(made[a]->FullName(), given[a]->FullName());
    for (unsigned slot = 0; slot < made[a]->SlotCount(); ++slot)
      if (made[a]->ElementInSlot(slot) != nullptr)
        given[a]->CreateMissingArrayElement((made[a]->IndexTextOfSlot(slot) + ")").c_str());
    EXPECT_EQ(given[a]->SlotCount(), made[a]->SlotCount()) << made[a]->FullName();
  }
  inOrder.setUpEquations();
  inOrder.fillVariables(7);
  inOrder.evaluate();
  ASSERT_EQ(inOrder.registry().equationCount(), equations);
  ASSERT_EQ(inOrder.registry().nonZeroCount(), nonZeros);
  EXPECT_EQ(inOrder.registry().rowEntries(), rows);
  EXPECT_EQ(inOrder.registry().colEntries(), columns);
  std::vector<std::string> inOrderVariables;
  for (const KX_VarParamProp* variable : inOrder.variables()) inOrderVariables.push_back(variable->FullName());
  EXPECT_EQ(inOrderVariables, variables);
  for (int e = 0; e < equations; ++e)
    ASSERT_TRUE(testing_tree::sameBits(inOrder.residuals()[e], residuals[e])) << "residual " << e;
  for (int n = 0; n < nonZeros; ++n)
    ASSERT_TRUE(testing_tree::sameBits(inOrder.jacobian()[n], jacobian[n])) << "Jacobian value " << n;
}

INSTANTIATE_TEST_SUITE_P(Table, ElementsMadeOnDemand, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing_text::testName(describe(info.param));
                         });

// A host may hold a batch open around the whole sequence, the evaluation
// included: the elements the set-up made are still waiting when the
// evaluation starts, and its walks keep addresses in the value stores. It
// must give what the same sequence gives outside any batch.
TEST(ElementsMadeOnDemand, AnEvaluationInsideAHostsOpenBatchGivesWhatItGivesOutside) {
  const Case c{"DISTRIBUTION2D", "Y", "OCFE3", "NUMELEMENTS", 30, -45};
  kxhost::EquationRegistry::instance().setRecording(true);
  const auto evaluate = [&](kxhost::Session& session) {
    build(session, c);
    session.fillVariables(7);
    session.evaluate();
    for (const auto& [path, value] : later(c)) session.fix(path, value);
    session.setDims();
    session.settleAssignments();
    session.setUpEquations();
    session.evaluate();
  };
  kxhost::Session outside(kxtest::modelLibrary());
  evaluate(outside);
  kxhost::Session inside(kxtest::modelLibrary());
  {
    const kxhost::ElementBatch batch;
    evaluate(inside);
  }
  testing_tree::expectFourWayAgreement(inside, inside.registry().equationCount(), inside.registry().nonZeroCount());
  ASSERT_EQ(inside.residuals().size(), outside.residuals().size());
  ASSERT_EQ(inside.jacobian().size(), outside.jacobian().size());
  for (std::size_t e = 0; e < outside.residuals().size(); ++e)
    ASSERT_TRUE(testing_tree::sameBits(inside.residuals()[e], outside.residuals()[e])) << "residual " << e;
  for (std::size_t n = 0; n < outside.jacobian().size(); ++n)
    ASSERT_TRUE(testing_tree::sameBits(inside.jacobian()[n], outside.jacobian()[n])) << "Jacobian value " << n;
}

}  // namespace elements_made_on_demand_test
