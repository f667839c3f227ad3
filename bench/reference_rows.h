// The row forms of the reference: each statement's residual and Jacobian
// values on flat arrays of doubles, in the grouping of its tree and in the
// order of its non-zeros, with no host objects. A walk points the writer's
// lines at the line of the grid it stands on.
#pragma once

#include <initializer_list>

#include "reference.h"

namespace reference::rows {

inline double sqr(double x) { return x * x; }

// A line of a flat array of doubles: element k at base[k * stride].
struct Line {
  const double* base = nullptr;
  long stride = 1;
  double operator[](long k) const { return base[k * stride]; }
};

// Writes residuals or Jacobian values in the order of the model's walk; the
// row forms read the lines V, D, D2 and Q, which a walk points at the line
// it stands on.
class Writer {
 public:
  Writer(double* out, bool jacobian) : m_out(out), m_jacobian(jacobian) {}

  void row(double residual) {
    if (!m_jacobian) m_out[counts.equations] = residual;
    ++counts.equations;
  }
  void values(std::initializer_list<double> jacobianValues) {
    if (m_jacobian)
      for (double x : jacobianValues) m_out[counts.nonZeros++] = x;
    else
      counts.nonZeros += static_cast<int>(jacobianValues.size());
  }

  Line V, D, D2, Q;
  Counts counts;

 private:
  double* m_out;
  bool m_jacobian;
};

// body(s, b, E, h) for each section of a grid: its number, its first and
// last nodes and its element length.
template <class Body>
void forSections(const Grid& g, const Body& body) {
  for (int s = 1; s <= g.sections; ++s) body(s, (s - 1) * g.nodesPerSection, s * g.nodesPerSection, g.h[s - 1]);
}

// body(n) for each element of the section that starts at node b, n the
// element's first node.
template <class Body>
void forElements(const Grid& g, int b, const Body& body) {
  for (int e = 1; e <= g.nodesPerSection / (g.polyPoints + 1); ++e) body(b + (e - 1) * (g.polyPoints + 1));
}

// The row forms shared by the methods.
inline void twoPointForward(Writer& w, int k, double h) {
  w.row((w.D[k] * h) + (w.V[k] - w.V[k + 1]));
  w.values({h, w.D[k], 1.0, -1.0});
}
inline void twoPointBackward(Writer& w, int k, double h) {
  w.row((w.D[k] * h) + (w.V[k - 1] - w.V[k]));
  w.values({h, w.D[k], 1.0, -1.0});
}
inline void secondDifference(Writer& w, int k, double h) {
  w.row((w.D2[k] * sqr(h)) - ((w.V[k - 1] - (2.0 * w.V[k])) + w.V[k + 1]));
  w.values({sqr(h), (h * 2.0) * w.D2[k], -1.0, 2.0, -1.0});
}
inline void trapezoid(Writer& w, int k, double h) {
  const double s = (0.5 * w.V[k]) + (0.5 * w.V[k + 1]);
  w.row(w.Q[k + 1] - (h * s));
  w.values({1.0, -s, -(0.5 * h), -(0.5 * h)});
}
inline void forward3(Writer& w, int k, double h) {
  w.row((2.0 * (w.D[k] * h)) + (w.V[k + 2] - ((-3.0 * w.V[k]) + (4.0 * w.V[k + 1]))));
  w.values({2.0 * h, 2.0 * w.D[k], 1.0, 3.0, -4.0});
}
inline void central3(Writer& w, int k, double h) {
  w.row((2.0 * (w.D[k] * h)) + (w.V[k - 1] - w.V[k + 1]));
  w.values({2.0 * h, 2.0 * w.D[k], 1.0, -1.0});
}
inline void backward3(Writer& w, int k, double h) {
  w.row((2.0 * (w.D[k] * h)) - ((w.V[k - 2] - (4.0 * w.V[k - 1])) + (3.0 * w.V[k])));
  w.values({2.0 * h, 2.0 * w.D[k], -1.0, 4.0, -3.0});
}
constexpr double kTwelfth = 0.08333333333333333;
inline void interval1(Writer& w, int n, double h) {
  w.row((w.Q[n + 1] / (kTwelfth * h)) + (w.V[n + 2] - ((5.0 * w.V[n]) + (8.0 * w.V[n + 1]))));
  w.values({1.0 / (kTwelfth * h), kTwelfth * (-(w.Q[n + 1] / sqr(kTwelfth * h))), 1.0, -5.0, -8.0});
}
inline void interval2(Writer& w, int n, double h) {
  w.row((w.Q[n + 2] / (kTwelfth * h)) - (((8.0 * w.V[n + 1]) - w.V[n]) + (5.0 * w.V[n + 2])));
  w.values({1.0 / (kTwelfth * h), kTwelfth * (-(w.Q[n + 2] / sqr(kTwelfth * h))), -8.0, 1.0, -5.0});
}

// Fourth order: first derivatives 24 h DDX = sum w V, five weights at
// offsets; second derivatives 12 sqr(h) D2DX2 = sum w V.
inline void forwardEnd5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((24.0 * (w.D[k] * h)) +
        ((6.0 * V[k + 4]) - ((((-50.0 * V[k]) + (96.0 * V[k + 1])) - (72.0 * V[k + 2])) + (32.0 * V[k + 3]))));
  w.values({24.0 * h, 24.0 * w.D[k], 6.0, 50.0, -96.0, 72.0, -32.0});
}
inline void secondNode5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((24.0 * (w.D[k] * h)) -
        (((((-6.0 * V[k - 1]) - (20.0 * V[k])) + (36.0 * V[k + 1])) - (12.0 * V[k + 2])) + (2.0 * V[k + 3])));
  w.values({24.0 * h, 24.0 * w.D[k], 6.0, 20.0, -36.0, 12.0, -2.0});
}
inline void central5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((24.0 * (w.D[k] * h)) + ((2.0 * V[k + 2]) - (((2.0 * V[k - 2]) - (16.0 * V[k - 1])) + (16.0 * V[k + 1]))));
  w.values({24.0 * h, 24.0 * w.D[k], 2.0, -2.0, 16.0, -16.0});
}
inline void oneAhead5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((24.0 * (w.D[k] * h)) -
        (((((-2.0 * V[k - 3]) + (12.0 * V[k - 2])) - (36.0 * V[k - 1])) + (20.0 * V[k])) + (6.0 * V[k + 1])));
  w.values({24.0 * h, 24.0 * w.D[k], 2.0, -12.0, 36.0, -20.0, -6.0});
}
inline void backwardEnd5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((24.0 * (w.D[k] * h)) -
        (((((6.0 * V[k - 4]) - (32.0 * V[k - 3])) + (72.0 * V[k - 2])) - (96.0 * V[k - 1])) + (50.0 * V[k])));
  w.values({24.0 * h, 24.0 * w.D[k], -6.0, 32.0, -72.0, 96.0, -50.0});
}
inline void d2SecondNode5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((12.0 * (w.D2[k] * sqr(h))) +
        (V[k + 3] - ((((11.0 * V[k - 1]) - (20.0 * V[k])) + (6.0 * V[k + 1])) + (4.0 * V[k + 2]))));
  w.values({12.0 * sqr(h), (2.0 * h) * (12.0 * w.D2[k]), 1.0, -11.0, 20.0, -6.0, -4.0});
}
inline void d2Central5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((12.0 * (w.D2[k] * sqr(h))) + (V[k + 2] - ((((16.0 * V[k - 1]) - V[k - 2]) - (30.0 * V[k])) + (16.0 * V[k + 1]))));
  w.values({12.0 * sqr(h), (2.0 * h) * (12.0 * w.D2[k]), 1.0, -16.0, 1.0, 30.0, -16.0});
}
inline void d2OneAhead5(Writer& w, int k, double h) {
  const auto& V = w.V;
  w.row((12.0 * (w.D2[k] * sqr(h))) -
        (((((4.0 * V[k - 2]) - V[k - 3]) + (6.0 * V[k - 1])) - (20.0 * V[k])) + (11.0 * V[k + 1])));
  w.values({12.0 * sqr(h), (2.0 * h) * (12.0 * w.D2[k]), -4.0, 1.0, -6.0, 20.0, -11.0});
}
constexpr double kC = 0.001388888888888889;
inline void quartic(Writer& w, int n, int i, double h, const double (&c)[5], const int (&sign)[5]) {
  // sum in the tree's grouping: the first weight is a signed leaf, the others
  // are added or subtracted by their sign.
  const auto& V = w.V;
  double s = c[0] * V[n];
  for (int k = 1; k < 5; ++k) s = sign[k] > 0 ? s + c[k] * V[n + k] : s - c[k] * V[n + k];
  w.row(w.Q[n + i] - (kC * (h * s)));
  const double f = h * -kC;
  w.values({1.0, -kC * s, sign[0] * c[0] * f, sign[1] * c[1] * f, sign[2] * c[2] * f, sign[3] * c[3] * f,
            sign[4] * c[4] * f});
}

// OCFE3 rows in the tree's grouping.
inline void ocfe3First(Writer& w, int n, double h) {
  const auto& V = w.V;
  w.row((w.D[n] * h) - ((((-7.0 * V[n]) + (8.19615 * V[n + 1])) - (2.19615 * V[n + 2])) + V[n + 3]));
  w.values({h, w.D[n], 7.0, -8.19615, 2.19615, -1.0});
}

// OCFE3, the rows of an element n .. n + 3.
inline void ocfe3Node1(Writer& w, int n, double h) {
  const auto& V = w.V;
  w.row((w.D[n + 1] * h) + ((0.73205 * V[n + 3]) - (((-2.73205 * V[n]) + (1.73205 * V[n + 1])) + (1.73205 * V[n + 2]))));
  w.values({h, w.D[n + 1], 0.73205, 2.73205, -1.73205, -1.73205});
}
inline void ocfe3Node2(Writer& w, int n, double h) {
  const auto& V = w.V;
  w.row((w.D[n + 2] * h) - ((((0.73205 * V[n]) - (1.73205 * V[n + 1])) - (1.73205 * V[n + 2])) + (2.73205 * V[n + 3])));
  w.values({h, w.D[n + 2], -0.73205, 1.73205, 1.73205, -2.73205});
}
inline void ocfe3Last(Writer& w, int n, double h) {
  const auto& V = w.V;
  w.row((w.D[n + 3] * h) - ((((2.19615 * V[n + 1]) - V[n]) - (8.19615 * V[n + 2])) + (7.0 * V[n + 3])));
  w.values({h, w.D[n + 3], -2.19615, 1.0, 8.19615, -7.0});
}
inline void ocfe3Second1(Writer& w, int n, double h) {
  const auto& V = w.V;
  w.row((w.D2[n + 1] * sqr(h)) + ((4.3923 * V[n + 3]) - (((16.3923 * V[n]) - (24.0 * V[n + 1])) + (12.0 * V[n + 2]))));
  w.values({sqr(h), (h * 2.0) * w.D2[n + 1], 4.3923, -16.3923, 24.0, -12.0});
}
inline void ocfe3Second2(Writer& w, int n, double h) {
  const auto& V = w.V;
  w.row((w.D2[n + 2] * sqr(h)) - ((((-4.3923 * V[n]) + (12.0 * V[n + 1])) - (24.0 * V[n + 2])) + (16.3923 * V[n + 3])));
  w.values({sqr(h), (h * 2.0) * w.D2[n + 2], 4.3923, -12.0, 24.0, -16.3923});
}
inline void ocfe3Intervals(Writer& w, int n, double h) {
  const auto& V = w.V;
  const double s1 = (((0.08978 * V[n]) + (0.12972 * V[n + 1])) - (0.01462 * V[n + 2])) + (0.00645 * V[n + 3]);
  w.row(w.Q[n + 1] - (h * s1));
  w.values({1.0, -s1, -0.08978 * h, -0.12972 * h, 0.01462 * h, -0.00645 * h});
  const double s2 = (((-0.09623 * V[n]) + (0.3849 * V[n + 1])) + (0.3849 * V[n + 2])) - (0.09623 * V[n + 3]);
  w.row(w.Q[n + 2] - (h * s2));
  w.values({1.0, -s2, 0.09623 * h, -0.3849 * h, -0.3849 * h, 0.09623 * h});
  const double s3 = (((0.00645 * V[n]) - (0.01462 * V[n + 1])) + (0.12972 * V[n + 2])) + (0.08978 * V[n + 3]);
  w.row(w.Q[n + 3] - (h * s3));
  w.values({1.0, -s3, -0.00645 * h, 0.01462 * h, -0.12972 * h, -0.08978 * h});
}

// OCFE3 along a whole line: the first-derivative rows (the first node's,
// then each element's), and the integral rows of each element.
inline void ocfe3FirstDerivatives(Writer& w, const Grid& g) {
  forSections(g, [&](int s, int b, int, double h) {
    if (s == 1) ocfe3First(w, b, h);
    forElements(g, b, [&](int n) {
      ocfe3Node1(w, n, h);
      ocfe3Node2(w, n, h);
      ocfe3Last(w, n, h);
    });
  });
}
inline void ocfe3IntegralLine(Writer& w, const Grid& g) {
  forSections(g, [&](int, int b, int, double h) { forElements(g, b, [&](int n) { ocfe3Intervals(w, n, h); }); });
}

// CFD4 and UBFD4: the integral rows of an element n .. n + 4.
inline void quarticIntervals(Writer& w, int n, double h) {
  static const double c1[5] = {251, 646, 264, 106, 19}, c2[5] = {-19, 346, 456, 74, 11},
                      c3[5] = {11, 74, 456, 346, 19}, c4[5] = {-19, 106, 264, 646, 251};
  static const int s1[5] = {1, 1, -1, 1, -1}, s2[5] = {1, 1, 1, -1, 1}, s3[5] = {1, -1, 1, 1, -1},
                   s4[5] = {1, 1, -1, 1, 1};
  quartic(w, n, 1, h, c1, s1);
  quartic(w, n, 2, h, c2, s2);
  quartic(w, n, 3, h, c3, s3);
  quartic(w, n, 4, h, c4, s4);
}

}  // namespace reference::rows
