// A model that uses the interpolation procedure as generated models do: it
// holds the procedure, runs its argument calls twice, declares the call's
// equation in set-up and pattern and evaluates it through the procedure.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "frame/interpolate_procedure.h"
#include "host/equations.h"
#include "host/heap.h"
#include "host/procedures.h"

namespace proctest {

inline void set(KX_VarParamProp& property, double value) { property.SetValue(KX_Value(value, 0u, 0u, 0u)); }
inline void fix(KX_VarParamProp& property, double value) { property.Fix(KX_Value(value, 0u, 0u, 0u)); }

// The routine library the tests build, opened once more by the tests (the
// host's load then finds the same library).
inline void* routineLibrary() {
  static void* handle = dlopen(KX_ROUTINE_DIR "/libKXOrvane.so", RTLD_NOW);
  EXPECT_NE(handle, nullptr) << dlerror();
  return handle;
}

// Calls of the routine so far, counted by the routine library itself.
inline int routineCalls() {
  void* library = routineLibrary();
  auto count = reinterpret_cast<int (*)()>(library ? dlsym(library, "KXOrvaneCallCount") : nullptr);
  return count != nullptr ? count() : -1;
}

constexpr int kCallNumber = 7;  // passed through to the equation objects
constexpr int kOptions = 3;

// The table x -> y: 0 -> 0, 1 -> 10, 2 -> 15, 4 -> 5; outside it input 4
// chooses extrapolation (0) or holding the end value (1).
template <class Base = KX_ModelTypeEx2, class Proc = KXProc_INTERPOLATE>
class InterpolationModel : public Base {
 public:
  static constexpr int kPoints = 4;

  explicit InterpolationModel(int outside = 0, bool alwaysCall = false)
      : interp(alwaysCall, 0), outside(outside), xs(kPoints), ys(kPoints) {
    const double table[kPoints][2] = {{0, 0}, {1, 10}, {2, 15}, {4, 5}};
    for (int i = 0; i < kPoints; ++i) {
      set(xs[i], table[i][0]);
      set(ys[i], table[i][1]);
    }
    set(x, 1.5);
    set(y, 0.0);
  }

  // The argument calls of one run; true when the procedure took every call.
  bool GiveArguments() {
    bool taken = interp.Argument(x) && interp.Argument() && interp.SetDimensionSize(kPoints);
    for (KX_REALVARIABLE& e : xs) taken = interp.Element(e) && taken;
    taken = interp.Argument() && interp.SetDimensionSize(kPoints) && taken;
    for (KX_REALVARIABLE& e : ys) taken = interp.Element(e) && taken;
    return interp.Argument(outside) && interp.Argument(y) && taken;
  }
  bool ArgumentRun() {
    const bool taken = GiveArguments();
    interp.LastArgument();
    return taken;
  }
  bool DeclareCall() { return ArgumentRun() && ArgumentRun(); }

  int SetUpEquations() override {
    int count = Base::SetUpEquations();
    if (count < 0) return count;
    groupBase = KX_ModelType::m_stLastGroup;
    this->AddProcNonZeros(interp.NZAndEqnContribution(this, groupBase + 1, count));
    return this->SetLocalEqnCount(count);
  }

  int JacPattern(int*& rows, int*& cols, KX_EquationType** types) override {
    this->ResetExpressions();
    int row = Base::JacPattern(rows, cols, types);
    interp.CreateEquationsAndSetGroup(groupBase + 1, kCallNumber, rows, cols, row, this, "CALL", kOptions);
    return row;
  }

  int Residuals(double* values, int group, int index) override {
    index = Base::Residuals(values, group, index);
    if (index < 0) return index;
    const int status = interp.Residuals(values, index);
    return status < 0 ? status : index;
  }

  int Jacobian(double* values, int group, int index) override {
    index = Base::Jacobian(values, group, index);
    if (index < 0) return index;
    const int status = interp.Jacobian(values, index);
    return status < 0 ? status : index;
  }

  Proc interp;
  int outside;
  KX_REALVARIABLE x, y;
  std::deque<KX_REALVARIABLE> xs, ys;
  int groupBase = 0;
};

// The host's side of one model's equations: set-up and pattern, then
// evaluations into buffers of the declared sizes.
struct Host {
  kxhost::EquationRegistry& registry = kxhost::EquationRegistry::instance();
  std::vector<double> residuals, jacobian;
  int residualIndex = 0, jacobianIndex = 0;

  template <class Model>
  void declare(Model& model) {
    registry.reset();
    ASSERT_GE(model.SetUpEquations(), 0);
    registry.beginPattern();
    int* rows = registry.rows();
    int* cols = registry.cols();
    model.JacPattern(rows, cols, nullptr);
    EXPECT_TRUE(registry.problems().empty()) << registry.problems().front();
  }

  // Both evaluations; the result of each, buffers initialised to a marker
  // so that unwritten entries show.
  template <class Model>
  std::pair<int, int> evaluate(Model& model) {
    residuals.assign(static_cast<std::size_t>(registry.equationCount()), kUnwritten);
    jacobian.assign(static_cast<std::size_t>(registry.nonZeroCount()), kUnwritten);
    residualIndex = model.Residuals(residuals.data(), 0, 0);
    jacobianIndex = model.Jacobian(jacobian.data(), 0, 0);
    return {residualIndex, jacobianIndex};
  }

  template <class Model>
  double residual(Model& model) {
    double value = kUnwritten;
    EXPECT_GE(model.Residuals(&value, 0, 0), 0);
    return value;
  }

  static constexpr double kUnwritten = -12345.0;
};

class ProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override { kxhost::setRoutineLibraryDirectory(KX_ROUTINE_DIR); }
  void TearDown() override {
    kxhost::setRoutineLibraryDirectory(KX_ROUTINE_DIR);
    kxhost::failAllocationAfter(-1);
  }
  Host host;
};

}  // namespace proctest
