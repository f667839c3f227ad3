// The interpolation procedure inside a model: its equation, residual,
// Jacobian and a Newton solve for the output.
#include <cmath>

#include "tests/procedure/interpolation_model.h"

namespace proctest {
namespace model_test {

using Model = InterpolationModel<>;

// The leaves of the call's equation in pattern order: the output, then the
// inputs that are solver variables, in argument order.
template <class M>
std::vector<KX_VarParamProp*> leavesOf(M& model) {
  std::vector<KX_VarParamProp*> leaves{&model.y};
  auto add = [&](KX_VarParamProp& p) {
    if (p.IsSolverVariable()) leaves.push_back(&p);
  };
  add(model.x);
  for (auto& e : model.xs) add(e);
  for (auto& e : model.ys) add(e);
  return leaves;
}

// Central differences of the residual with respect to each leaf.
template <class M>
std::vector<double> finiteDifferences(M& model, Host& host, const std::vector<KX_VarParamProp*>& leaves) {
  const double h = 1e-6;
  std::vector<double> slopes;
  for (KX_VarParamProp* leaf : leaves) {
    const double value = leaf->Real();
    set(*leaf, value + h);
    const double up = host.residual(model);
    set(*leaf, value - h);
    const double down = host.residual(model);
    set(*leaf, value);
    slopes.push_back((up - down) / (2 * h));
  }
  return slopes;
}

TEST_F(ProcedureTest, DeclaresOneEquationLabelledWithItsOutputNumber) {
  Model model;
  ASSERT_TRUE(model.DeclareCall());
  host.declare(model);

  EXPECT_EQ(host.registry.equationCount(), 1);
  // One equation times (x, 4 abscissas, 4 ordinates: all solver variables, + 1).
  EXPECT_EQ(host.registry.nonZeroCount(), 1 * (9 + 1));
  EXPECT_EQ(host.registry.patternRow(), 1);
  EXPECT_EQ(host.registry.patternEntries(), 10);

  const kxhost::ModelEquations& declared = model.Equations();
  ASSERT_EQ(declared.procedureEquations.size(), 1u);
  auto* equation = dynamic_cast<KX_ProcedureEquationType*>(declared.procedureEquations[0]);
  ASSERT_NE(equation, nullptr);
  EXPECT_STREQ(equation->Label(), "[1]");
  EXPECT_STREQ(equation->Name(), "CALL[1]");
  EXPECT_EQ(equation->Output(), 1);
  EXPECT_EQ(equation->Row(), 0);
  EXPECT_EQ(equation->CallNumber(), kCallNumber);
  EXPECT_EQ(equation->Options(), kOptions);
  EXPECT_EQ(equation->Model(), &model);
  EXPECT_EQ(equation->Procedure(), &model.interp);

  ASSERT_EQ(declared.procedureExpressions.size(), 1u);
  EXPECT_EQ(declared.procedureExpressions[0].procedure, &model.interp);
  EXPECT_EQ(declared.procedureExpressions[0].output, 1);
  EXPECT_EQ(declared.procedureExpressions[0].equation, 0);
  EXPECT_EQ(declared.procedureExpressions[0].name, "CALL");
  ASSERT_EQ(declared.procedureCalls.size(), 1u);
  EXPECT_EQ(declared.procedureCalls[0].procedure, &model.interp);
  EXPECT_EQ(declared.procedureCalls[0].group, model.groupBase + 1);

  const std::vector<KX_VarParamProp*> leaves = leavesOf(model);
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    EXPECT_EQ(host.registry.rowEntries()[k], 0);
    EXPECT_EQ(host.registry.columnObject(host.registry.colEntries()[k]), leaves[k]) << "entry " << k;
  }
}

// The buffers and the equation object live on the host heap; the equation
// object goes back there through this library's operators when the model's
// registry entry is released.
TEST_F(ProcedureTest, EveryBlockReturnsToTheHeap) {
  const long long live = kxhost::heapStats().liveBlocks;
  {
    Model model;
    ASSERT_TRUE(model.DeclareCall());
    host.declare(model);
    host.evaluate(model);
    host.declare(model);  // a second pattern replaces the equation object
    EXPECT_GT(kxhost::heapStats().liveBlocks, live);
  }
  EXPECT_EQ(kxhost::heapStats().liveBlocks, live);
}

struct Case {
  double x;
  int outside;
  double value;  // of the table at x
};

void PrintTo(const Case& c, std::ostream* out) { *out << "x " << c.x << ", outside " << c.outside; }

class InterpolatedValues : public ProcedureTest, public ::testing::WithParamInterface<Case> {};

TEST_P(InterpolatedValues, ResidualAndJacobianMatchTheTable) {
  const Case c = GetParam();
  Model model(c.outside);
  set(model.x, c.x);
  set(model.y, 20.0);
  ASSERT_TRUE(model.DeclareCall());
  host.declare(model);

  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 10));
  EXPECT_DOUBLE_EQ(host.residuals[0], 20.0 - c.value);
  EXPECT_EQ(host.jacobian[0], 1.0);
  const std::vector<double> slopes = finiteDifferences(model, host, leavesOf(model));
  for (std::size_t k = 0; k < slopes.size(); ++k)
    EXPECT_NEAR(host.jacobian[k], slopes[k], 1e-6) << "entry " << k;
}

INSTANTIATE_TEST_SUITE_P(Table, InterpolatedValues,
                         ::testing::Values(Case{1.5, 0, 12.5}, Case{3.0, 0, 10.0}, Case{0.25, 1, 2.5},
                                           Case{-1.0, 0, -10.0}, Case{5.0, 0, 0.0},
                                           Case{-1.0, 1, 0.0}, Case{5.0, 1, 5.0}));

TEST_F(ProcedureTest, NewtonStepsSolveForTheOutput) {
  Model model;
  set(model.x, 3.0);
  ASSERT_TRUE(model.DeclareCall());
  host.declare(model);
  int steps = 0;
  for (; steps < 5; ++steps) {
    host.evaluate(model);
    if (std::abs(host.residuals[0]) < 1e-12) break;
    set(model.y, model.y.Real() - host.residuals[0] / host.jacobian[0]);
  }
  EXPECT_LE(steps, 2);
  EXPECT_NEAR(model.y.Real(), 10.0, 1e-12);
}

// A fixed input gets no term and no Jacobian entry, but its derivative still
// takes its place: the entries after it must be the right ones.
TEST_F(ProcedureTest, InputsThatAreNotSolverVariablesAreSkipped) {
  Model model;
  fix(model.x, 1.5);
  fix(model.xs[1], 1.0);
  fix(model.ys[2], 15.0);
  set(model.y, 20.0);
  ASSERT_TRUE(model.DeclareCall());
  host.declare(model);

  EXPECT_EQ(model.interp.VarInputCount(), 6);
  EXPECT_EQ(host.registry.nonZeroCount(), 1 * (6 + 1));
  const std::vector<KX_VarParamProp*> leaves = leavesOf(model);
  ASSERT_EQ(leaves.size(), 7u);
  for (std::size_t k = 0; k < leaves.size(); ++k)
    EXPECT_EQ(host.registry.columnObject(host.registry.colEntries()[k]), leaves[k]) << "entry " << k;

  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 7));
  const std::vector<double> slopes = finiteDifferences(model, host, leaves);
  for (std::size_t k = 0; k < slopes.size(); ++k)
    EXPECT_NEAR(host.jacobian[k], slopes[k], 1e-6) << "entry " << k;
}

TEST_F(ProcedureTest, AStructureDeclaresTheCallAsAModelDoes) {
  InterpolationModel<KX_StructureTypeEx> structure;
  set(structure.y, 20.0);
  ASSERT_TRUE(structure.DeclareCall());
  host.declare(structure);
  EXPECT_EQ(host.registry.equationCount(), 1);
  EXPECT_EQ(host.registry.nonZeroCount(), 10);
  ASSERT_EQ(structure.Equations().procedureEquations.size(), 1u);
  EXPECT_STREQ(structure.Equations().procedureEquations[0]->Name(), "CALL[1]");
  EXPECT_EQ(host.evaluate(structure), std::make_pair(1, 10));
  EXPECT_DOUBLE_EQ(host.residuals[0], 20.0 - 12.5);
}

// Without memory for the equation object the equation is still declared,
// unnamed, so that set-up and pattern agree.
TEST_F(ProcedureTest, ARefusedEquationObjectStillDeclaresTheRow) {
  Model model;
  ASSERT_TRUE(model.DeclareCall());
  host.registry.reset();
  ASSERT_GE(model.SetUpEquations(), 0);
  host.registry.beginPattern();
  int* rows = host.registry.rows();
  int* cols = host.registry.cols();
  kxhost::failAllAllocations();
  EXPECT_EQ(model.JacPattern(rows, cols, nullptr), 1);
  kxhost::failAllocationAfter(-1);
  EXPECT_TRUE(host.registry.problems().empty());
  EXPECT_EQ(host.registry.patternEntries(), 10);
  EXPECT_TRUE(model.Equations().procedureEquations.empty());
}

}  // namespace model_test
}  // namespace proctest
