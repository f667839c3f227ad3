// The routine INTERP: piecewise-linear interpolation of x (input 1) in the
// table of abscissas (input 2) and ordinates (input 3), with the derivatives
// of the result with respect to every input value. Input 4 chooses what
// happens outside the table: 0 extends the end segment linearly, 1 holds the
// end ordinate. A C routine: offsets count slots from 0, integers occupy the
// first four bytes of their slot. It uses neither the setting nor the
// workspace, and computes values and derivatives whatever the call type.
#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#  define KX_ROUTINE_API extern "C" __declspec(dllexport)
#else
#  define KX_ROUTINE_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

int g_calls = 0;

enum Outside : int { kExtrapolate = 0, kClamp = 1 };

// Where the derivatives of the one output go: x, then each abscissa, each
// ordinate, then the integer input.
struct Derivatives {
  double* values;
  int n;
  double& x() { return values[0]; }
  double& abscissa(int i) { return values[1 + i]; }
  double& ordinate(int i) { return values[1 + n + i]; }
};

// The value at x; fills the derivatives. The table has n >= 2 points with
// strictly increasing abscissas.
double interpolate(double x, const double* xs, const double* ys, int n, int outside, Derivatives d) {
  std::fill(d.values, d.values + 2 * n + 2, 0.0);
  if (outside == kClamp && (x < xs[0] || x > xs[n - 1])) {
    const int end = x < xs[0] ? 0 : n - 1;
    d.ordinate(end) = 1.0;
    return ys[end];
  }
  // The segment [xs[i], xs[i+1]] that holds x, or the end segment nearest to
  // it; a NaN lands on the last segment and gives NaN.
  const int i = static_cast<int>(std::upper_bound(xs + 1, xs + n - 1, x) - (xs + 1));
  const double h = xs[i + 1] - xs[i];
  const double t = (x - xs[i]) / h;
  const double slope = (ys[i + 1] - ys[i]) / h;
  d.x() = slope;
  d.abscissa(i) = -slope * (1.0 - t);
  d.abscissa(i + 1) = -slope * t;
  d.ordinate(i) = 1.0 - t;
  d.ordinate(i + 1) = t;
  return ys[i] * (1.0 - t) + ys[i + 1] * t;
}

bool validTable(const double* xs, int n) {
  for (int i = 0; i + 1 < n; ++i)
    if (!(xs[i] < xs[i + 1])) return false;  // also refuses NaN
  return true;
}

}  // namespace

KX_ROUTINE_API void INTERP(double* inputs, int* dims, double* outputs, int*, int* inputOffsets,
                           int* outputOffsets, int* failure, int*, double*, int*,
                           double* derivatives, int* outputCount, int* inputValueCount, int*) {
  ++g_calls;
  *failure = 1;
  const int n = dims[0];
  if (dims[1] != n || n < 2 || *outputCount != 1 || *inputValueCount != 2 * n + 2 ||
      derivatives == nullptr)
    return;
  const double* xs = inputs + inputOffsets[1];
  const double* ys = inputs + inputOffsets[2];
  int outside;
  std::memcpy(&outside, inputs + inputOffsets[3], sizeof outside);
  if ((outside != kExtrapolate && outside != kClamp) || !validTable(xs, n)) return;
  outputs[outputOffsets[0]] =
      interpolate(inputs[inputOffsets[0]], xs, ys, n, outside, Derivatives{derivatives, n});
  *failure = 0;
}

// Calls of INTERP since the library was loaded.
KX_ROUTINE_API int KXOrvaneCallCount() { return g_calls; }
