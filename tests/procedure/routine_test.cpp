// The routine INTERP called directly, with the argument layout the
// interpolation procedure hands it.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/procedure/interpolation_model.h"

namespace proctest {
namespace routine_test {

// Looks INTERP up in the routine library and yields null when that library is absent, so
// IsFoundInTheRoutineLibrary fails on its own before any other test calls through the pointer.
KX_RoutineFn* interp() {
  return reinterpret_cast<KX_RoutineFn*>(routineLibrary() ? dlsym(routineLibrary(), "INTERP") : nullptr);
}

// failure is what the routine left in its flag, value is the output slot after the call, and
// derivatives holds one entry per input value.
struct Result {
  int failure;
  double value;
  std::vector<double> derivatives;  // x, abscissas, ordinates, input 4
};

// Slots: x, the abscissas, the ordinates, input 4, the output.
Result call(double x, std::vector<double> xs, std::vector<double> ys, int outside,
            int inputValues = -1) {
  // With four points the slots are x at 0, abscissas at 1 to 4, ordinates at 5 to 8, input 4 at 9
  // and the output at 10, so offsets becomes {0, 1, 5, 9, 10}.
  const int n = static_cast<int>(xs.size()), m = static_cast<int>(ys.size());
  std::vector<double> slots(static_cast<std::size_t>(n + m + 3), 0.0);
  slots[0] = x;
  std::copy(xs.begin(), xs.end(), slots.begin() + 1);
  std::copy(ys.begin(), ys.end(), slots.begin() + 1 + n);
  // Input 4 goes in as the raw bytes of an int inside a double slot, not as a converted double
  // value.
  std::memcpy(&slots[static_cast<std::size_t>(1 + n + m)], &outside, sizeof outside);
  // The output slot and every derivative start at this marker, so a failing call can be shown to
  // have written neither.
  const double untouched = -999.0;
  slots.back() = untouched;
  int dims[3] = {n, m, 0};
  int offsets[5] = {0, 1, 1 + n, 1 + n + m, 2 + n + m};
  // The flag starts at 1, so a call only counts as passing if the routine clears it.
  int failure = 1, setting = 0, workspaceLength = 0, outputs = 1, callType = KX_CallValuesAndDerivatives;
  // By default there is one derivative per input value: 1 + n + m + 1, which is 10 for the
  // four-point table. A non-negative inputValues overrides that count so a wrong layout can be
  // passed.
  int values = inputValues >= 0 ? inputValues : 2 + n + m;
  std::vector<double> derivatives(static_cast<std::size_t>(std::max(values, 0)), untouched);
  interp()(slots.data(), dims, slots.data(), dims + 2, offsets, offsets + 4, &failure, &setting, nullptr,
           &workspaceLength, derivatives.data(), &outputs, &values, &callType);
  return {failure, slots.back(), derivatives};
}

// The segment slopes are 10, 5 and -5. For x = 3: 15 + (3 - 2) * (5 - 15) / 2 = 10. In mode 0, x =
// -2 extends the first segment to -20 and x = 6 extends the last to -5. In mode 1 they hold the
// end values 0 and 5.
const std::vector<double> kXs = {0, 1, 2, 4};
const std::vector<double> kYs = {0, 10, 15, 5};

TEST(Routine, IsFoundInTheRoutineLibrary) { ASSERT_NE(interp(), nullptr); }

struct ValueCase {
  double x;
  int outside;
  double value;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << "x " << c.x << ", outside " << c.outside; }

class RoutineValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RoutineValues, InterpolateExtendOrHoldTheTable) {
  const ValueCase c = GetParam();
  const Result r = call(c.x, kXs, kYs, c.outside);
  ASSERT_EQ(r.failure, 0);
  EXPECT_DOUBLE_EQ(r.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineValues,
                         ::testing::Values(
                             // at the points and between them
                             ValueCase{0, 0, 0}, ValueCase{1, 0, 10}, ValueCase{2, 0, 15}, ValueCase{4, 0, 5},
                             ValueCase{0.5, 0, 5}, ValueCase{1.5, 0, 12.5}, ValueCase{3, 0, 10},
                             // outside: the end segments extended
                             ValueCase{-2, 0, -20}, ValueCase{6, 0, -5},
                             // outside: the end values held; inside unchanged
                             ValueCase{-2, 1, 0}, ValueCase{6, 1, 5}, ValueCase{3, 1, 10}));

// The derivatives with respect to every input value against central
// differences, inside the table and on both sides of it, in both modes.
TEST(Routine, DerivativesMatchFiniteDifferences) {
  const double h = 1e-6;
  for (int outside : {0, 1}) {
    for (double x : {-1.5, 0.3, 1.7, 2.9, 5.5}) {
      const Result r = call(x, kXs, kYs, outside);
      ASSERT_EQ(r.failure, 0);
      ASSERT_EQ(r.derivatives.size(), 10u);
      // perturb shifts one input of fresh copies up by h and down by h, and the two outputs
      // differenced over 2h give the slope with respect to that input.
      auto slope = [&](auto perturb) {
        double up_x = x, down_x = x;
        std::vector<double> upXs = kXs, downXs = kXs, upYs = kYs, downYs = kYs;
        perturb(up_x, upXs, upYs, h);
        perturb(down_x, downXs, downYs, -h);
        return (call(up_x, upXs, upYs, outside).value - call(down_x, downXs, downYs, outside).value) / (2 * h);
      };
      EXPECT_NEAR(r.derivatives[0], slope([](double& v, auto&, auto&, double d) { v += d; }), 1e-6);
      for (std::size_t i = 0; i < 4; ++i) {
        const double abscissa = slope([i](double&, auto& xs, auto&, double d) { xs[i] += d; });
        const double ordinate = slope([i](double&, auto&, auto& ys, double d) { ys[i] += d; });
        EXPECT_NEAR(r.derivatives[1 + i], abscissa, 1e-6) << "abscissa " << i << " at " << x << " mode " << outside;
        EXPECT_NEAR(r.derivatives[5 + i], ordinate, 1e-6) << "ordinate " << i << " at " << x << " mode " << outside;
      }
      // The derivative with respect to input 4, the mode, must be exactly zero, not merely near
      // it.
      EXPECT_EQ(r.derivatives[9], 0.0);
    }
  }
}

struct BadCall {
  const char* what;
  std::vector<double> xs, ys;
  int outside;
  int inputValues;  // -1: as the sizes give
};

void PrintTo(const BadCall& c, std::ostream* out) { *out << c.what; }

class RoutineFailures : public ::testing::TestWithParam<BadCall> {};

// A refused call must keep the flag at its starting 1 and leave the output slot at -999.
TEST_P(RoutineFailures, SetTheFailureFlagAndLeaveTheOutput) {
  const BadCall& c = GetParam();
  const Result r = call(1.5, c.xs, c.ys, c.outside, c.inputValues);
  EXPECT_EQ(r.failure, 1) << c.what;
  EXPECT_EQ(r.value, -999.0) << c.what;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineFailures,
    ::testing::Values(BadCall{"sizes differ", {0, 1, 2}, {0, 10}, 0, -1},
                      BadCall{"one point", {0}, {0}, 0, -1},
                      BadCall{"no points", {}, {}, 0, -1},
                      BadCall{"equal abscissas", {0, 1, 1, 4}, kYs, 0, -1},
                      BadCall{"decreasing abscissas", {0, 2, 1, 4}, kYs, 0, -1},
                      BadCall{"NaN abscissa", {0, kNaN, 2, 4}, kYs, 0, -1},
                      BadCall{"unknown mode for outside the table", kXs, kYs, 2, -1},
                      BadCall{"derivative layout not one per input value", kXs, kYs, 0, 9}));

}  // namespace routine_test
}  // namespace proctest
