// When the procedure calls its routine, what it reports when loading or
// calling fails, and how it refuses argument calls outside its tables.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "tests/procedure/interpolation_model.h"

namespace proctest {
namespace calls_test {

using Model = InterpolationModel<>;

class DeclaredModel : public ProcedureTest {
 protected:
  void SetUp() override {
    ProcedureTest::SetUp();
    set(model.y, 20.0);
    ASSERT_TRUE(model.DeclareCall());
    host.declare(model);
  }
  Model model;
};

// ------------------------------------------------------------------- caching

TEST_F(DeclaredModel, SameInputsCallTheRoutineOnce) {
  const int before = routineCalls();
  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 10));
  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 10));
  EXPECT_EQ(routineCalls(), before + 1);
  EXPECT_DOUBLE_EQ(host.residuals[0], 20.0 - 12.5);
}

TEST_F(DeclaredModel, AChangedArrayElementCallsTheRoutineAgain) {
  host.evaluate(model);
  const int before = routineCalls();
  set(model.ys[2], 25.0);  // 12.5 -> 17.5 at x = 1.5
  EXPECT_DOUBLE_EQ(host.residual(model), 20.0 - 17.5);
  EXPECT_EQ(routineCalls(), before + 1);
}

TEST_F(DeclaredModel, ANaNInputAlwaysCallsTheRoutine) {
  set(model.x, std::numeric_limits<double>::quiet_NaN());
  const int before = routineCalls();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(host.residual(model)));
  EXPECT_EQ(routineCalls(), before + 3);
}

TEST_F(ProcedureTest, AlwaysCallModeCallsAtEveryEvaluation) {
  Model model(0, true);
  ASSERT_TRUE(model.DeclareCall());
  host.declare(model);
  const int before = routineCalls();
  host.evaluate(model);
  host.evaluate(model);
  EXPECT_EQ(routineCalls(), before + 4);
}

TEST_F(DeclaredModel, APrecallIsNotRepeatedWhileItIsTheLatestCall) {
  const int before = routineCalls();
  EXPECT_EQ(model.interp.Precall(true), 0);
  EXPECT_EQ(model.interp.Precall(true), 0);
  EXPECT_EQ(routineCalls(), before + 1);
  EXPECT_TRUE(model.interp.LastCall(KX_CallPrecall));
  // A precall hands over no derivatives: the values and Jacobian call again.
  host.evaluate(model);
  EXPECT_EQ(routineCalls(), before + 2);
  EXPECT_TRUE(model.interp.LastCall(KX_CallValuesAndDerivatives));
}

TEST_F(DeclaredModel, ACopyEvaluatesOnItsOwn) {
  host.evaluate(model);
  KXProc_INTERPOLATE copy(model.interp);
  KXProc_INTERPOLATE assigned(false, 0);
  assigned = model.interp;
  for (KXProc_INTERPOLATE* procedure : {&copy, &assigned}) {
    const int before = routineCalls();
    double residual = Host::kUnwritten;
    int index = 0;
    EXPECT_EQ(procedure->Residuals(&residual, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(residual, 20.0 - 12.5);
    EXPECT_EQ(routineCalls(), before + 1);  // a copy has made no call of its own yet
  }
}

// The set-up run's allocations are the procedure's buffers, with the host's
// copy of the derivatives last. Without that copy the Jacobian has zeros
// where the derivatives would be, and the 1.0 of the output.
TEST_F(ProcedureTest, WithoutDerivativesTheJacobianHasZerosAndTheOutputsOne) {
  long long buffers = 0;
  {
    Model probe;
    const long long start = kxhost::heapStats().allocations;
    ASSERT_TRUE(probe.ArgumentRun());
    buffers = kxhost::heapStats().allocations - start;
  }
  Model model;
  set(model.y, 20.0);
  kxhost::failAllocationAfter(buffers - 1);
  ASSERT_TRUE(model.ArgumentRun());
  kxhost::failAllocationAfter(-1);
  ASSERT_TRUE(model.ArgumentRun());
  host.declare(model);

  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 10));
  EXPECT_DOUBLE_EQ(host.residuals[0], 20.0 - 12.5);
  EXPECT_EQ(host.jacobian[0], 1.0);
  for (std::size_t k = 1; k < host.jacobian.size(); ++k) EXPECT_EQ(host.jacobian[k], 0.0) << "entry " << k;
}

// ------------------------------------------------------------------ failures

// A procedure whose routine name can be changed, to find no routine.
class RenamedInterpolation : public KXProc_INTERPOLATE {
 public:
  RenamedInterpolation(bool alwaysCall, int setting) : KXProc_INTERPOLATE(alwaysCall, setting) {}
  const char* ProcedureName() const override { return routine; }
  const char* routine = "INTERP";
};

using RenamedModel = InterpolationModel<KX_ModelTypeEx2, RenamedInterpolation>;

struct Failure {
  const char* what;
  void (*cause)(RenamedModel&);
  void (*repair)(RenamedModel&);
  int result;
  int routineCallsWhileFailing;  // per evaluation
  // Whether a call can succeed before the failure: a procedure keeps the
  // routine library it loaded, so a library can only be missing at first.
  bool succeedsFirst;
};

const Failure kFailures[] = {
    {"routine library missing",
     [](RenamedModel&) { kxhost::setRoutineLibraryDirectory(KX_ROUTINE_DIR "/no-such-directory"); },
     [](RenamedModel&) { kxhost::setRoutineLibraryDirectory(KX_ROUTINE_DIR); },
     KX_ProcedureType::kLibraryMissing, 0, false},
    {"routine missing", [](RenamedModel& m) { m.interp.routine = "NO_SUCH_ROUTINE"; },
     [](RenamedModel& m) { m.interp.routine = "INTERP"; }, KX_ProcedureType::kRoutineMissing, 0, true},
    {"routine failure flag", [](RenamedModel& m) { set(m.xs[2], 1.0); },  // abscissas 0, 1, 1, 4
     [](RenamedModel& m) { set(m.xs[2], 2.0); }, KX_ProcedureType::kRoutineFailed, 1, true},
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.what; }

class FailedCalls : public ProcedureTest, public ::testing::WithParamInterface<Failure> {};

// The inputs change while the call fails: the results of the call before must
// never be taken for the new inputs' results, on a second failing evaluation
// with the same inputs or after the repair.
TEST_P(FailedCalls, ReportTheHostsResultAndNeverReuseEarlierResults) {
  const Failure& failure = GetParam();
  RenamedModel model;
  set(model.y, 20.0);
  ASSERT_TRUE(model.DeclareCall());
  host.declare(model);
  if (failure.succeedsFirst) {
    EXPECT_DOUBLE_EQ(host.residual(model), 20.0 - 12.5);  // at x = 1.5
  }

  set(model.x, 3.0);
  failure.cause(model);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int before = routineCalls();
    EXPECT_EQ(host.evaluate(model), std::make_pair(failure.result, failure.result)) << "attempt " << attempt;
    EXPECT_EQ(routineCalls(), before + 2 * failure.routineCallsWhileFailing);
    // Residuals skips its equation; Jacobian still writes its entries.
    EXPECT_EQ(host.residuals[0], Host::kUnwritten);
    EXPECT_EQ(host.jacobian[0], 1.0);
    EXPECT_NE(host.jacobian[9], Host::kUnwritten);
    EXPECT_FALSE(model.interp.LastCall(KX_CallValuesAndDerivatives));
    EXPECT_STRNE(model.interp.LastFailure(), "");
  }

  failure.repair(model);
  const int before = routineCalls();
  EXPECT_DOUBLE_EQ(host.residual(model), 20.0 - 10.0);  // at x = 3
  EXPECT_EQ(routineCalls(), before + 1);
  EXPECT_STREQ(model.interp.LastFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedCalls, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// ------------------------------------------------------------ argument calls

TEST_F(ProcedureTest, ArgumentsPastTheLastAreRefused) {
  Model model;
  set(model.y, 20.0);
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(model.GiveArguments());
    EXPECT_FALSE(model.interp.Argument(2.0));
    EXPECT_FALSE(model.interp.Argument(model.x));
    EXPECT_FALSE(model.interp.Argument());
    model.interp.LastArgument();
  }
  host.declare(model);
  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 10));
  EXPECT_DOUBLE_EQ(host.residuals[0], 20.0 - 12.5);
}

TEST_F(ProcedureTest, DimensionSizesAndElementsBeyondAnArgumentAreRefused) {
  Model model;
  set(model.y, 20.0);
  KXProc_INTERPOLATE& p = model.interp;
  EXPECT_FALSE(p.SetDimensionSize(4));  // no argument yet
  EXPECT_FALSE(p.Element(model.x));
  ASSERT_TRUE(p.Argument(model.x));
  EXPECT_FALSE(p.SetDimensionSize(4));  // a scalar has no sizes
  EXPECT_FALSE(p.Element(model.y));     // and one element
  ASSERT_TRUE(p.Argument());
  EXPECT_FALSE(p.Element(model.xs[0]));  // elements follow the sizes
  EXPECT_FALSE(p.SetDimensionSize(-1));
  EXPECT_FALSE(p.SetDimensionSize(INT_MAX));
  ASSERT_TRUE(p.SetDimensionSize(4));
  EXPECT_FALSE(p.SetDimensionSize(4));  // one dimension only
  for (auto& e : model.xs) ASSERT_TRUE(p.Element(e));
  EXPECT_FALSE(p.Element(model.ys[0]));  // four elements only
  ASSERT_TRUE(p.Argument() && p.SetDimensionSize(4));
  for (auto& e : model.ys) ASSERT_TRUE(p.Element(e));
  ASSERT_TRUE(p.Argument(0) && p.Argument(model.y));
  EXPECT_FALSE(p.SetDimensionSize(4));
  p.LastArgument();
  ASSERT_TRUE(model.ArgumentRun());

  host.declare(model);
  EXPECT_EQ(host.evaluate(model), std::make_pair(1, 10));
  EXPECT_DOUBLE_EQ(host.residuals[0], 20.0 - 12.5);
}

TEST_F(DeclaredModel, ArgumentCallsAfterTheTwoRunsAreRefused) {
  Model other;
  KXProc_INTERPOLATE& p = model.interp;
  EXPECT_FALSE(p.Argument(other.x));
  EXPECT_FALSE(p.Argument());
  EXPECT_FALSE(p.SetDimensionSize(4));
  EXPECT_FALSE(p.Element(other.xs[0]));
  EXPECT_FALSE(p.Argument(0));
  p.LastArgument();
  EXPECT_DOUBLE_EQ(host.residual(model), 20.0 - 12.5);
}

// Evaluation ends the argument runs, even when the second run was left out.
TEST_F(ProcedureTest, ArgumentCallsAfterTheFirstEvaluationAreRefused) {
  Model model;
  ASSERT_TRUE(model.ArgumentRun());
  double residual = Host::kUnwritten;
  int index = 0;
  EXPECT_EQ(model.interp.Residuals(&residual, index), KX_ProcedureType::kArgumentsIncomplete);
  EXPECT_FALSE(model.GiveArguments());
}

// A second run that passes an argument otherwise than the set-up run, and a
// set-up run that leaves an argument out, leave the procedure without
// equations; every call fails and writes nothing.
TEST_F(ProcedureTest, ArgumentRunsThatDisagreeLeaveTheProcedureWithoutEquations) {
  Model differs, incomplete;
  ASSERT_TRUE(differs.ArgumentRun());
  KXProc_INTERPOLATE& d = differs.interp;
  EXPECT_FALSE(d.Argument(1.5));  // x by value now
  d.Argument() && d.SetDimensionSize(4);
  for (auto& e : differs.xs) d.Element(e);
  d.Argument() && d.SetDimensionSize(4);
  for (auto& e : differs.ys) d.Element(e);
  d.Argument(0) && d.Argument(differs.y);
  d.LastArgument();

  ASSERT_TRUE(incomplete.interp.Argument(incomplete.x) && incomplete.interp.Argument());
  incomplete.interp.LastArgument();  // the abscissas never got their size
  EXPECT_FALSE(incomplete.ArgumentRun());

  for (Model* model : {&differs, &incomplete}) {
    KXProc_INTERPOLATE& p = model->interp;
    EXPECT_FALSE(p.ArgumentsComplete());
    int count = 5;
    EXPECT_EQ(p.NZAndEqnContribution(model, 1, count), 0);
    EXPECT_EQ(count, 5);
    double values[10];
    std::fill(std::begin(values), std::end(values), Host::kUnwritten);
    int index = 0;
    EXPECT_EQ(p.Residuals(values, index), KX_ProcedureType::kArgumentsIncomplete);
    EXPECT_EQ(p.Jacobian(values, index), KX_ProcedureType::kArgumentsIncomplete);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(values[0], Host::kUnwritten);
  }
}

// The packing operations stay inside the buffer and the recorded objects,
// whatever state they are called in (the heap checker sees any stray write).
TEST_F(ProcedureTest, PackingNeverLeavesTheArguments) {
  Model model;
  KXProc_INTERPOLATE& p = model.interp;
  auto packEverything = [&] {
    p.PackInputVars();
    for (int i = 0; i < 8; ++i) p.PackVal(1.0) || p.PackVal(2) || p.PackVarReal() || p.PackVarInteger();
    p.PackOutputVars();
    p.UnpackInputVars();
  };
  packEverything();  // before the arguments
  ASSERT_TRUE(model.ArgumentRun());
  packEverything();  // without element objects
  ASSERT_TRUE(model.ArgumentRun());
  packEverything();
  set(model.y, 20.0);
  host.declare(model);
  EXPECT_DOUBLE_EQ(host.residual(model), 20.0 - 12.5);
}

TEST_F(ProcedureTest, RefusedBuffersLeaveTheProcedureWithoutEquations) {
  Model model;
  kxhost::failAllAllocations();
  model.ArgumentRun();
  kxhost::failAllocationAfter(-1);
  EXPECT_FALSE(model.ArgumentRun());
  EXPECT_EQ(model.interp.OutputElementCount(), 0);
  double residual = Host::kUnwritten;
  int index = 0;
  EXPECT_EQ(model.interp.Residuals(&residual, index), KX_ProcedureType::kArgumentsIncomplete);
  EXPECT_EQ(index, 0);
  EXPECT_STRNE(model.interp.LastFailure(), "");
  // Why: the buffers were refused, not arguments left out.
  EXPECT_EQ(std::string(model.interp.LastFailure())
                .rfind("the host heap refused the buffer of the argument slots of INTERP (its buffers take ", 0),
            0u)
      << model.interp.LastFailure();
}

}  // namespace calls_test
}  // namespace proctest
