// The discretization rows of the ten methods along one coordinate, each
// written once as its residual tree. A row form takes accessors of the lines
// it reads (node number -> leaf of VALUE, DDX, D2DX2 or IDX along the
// coordinate), the node (or element start) it stands at and the section's
// ELEMENTLENGTH leaf h. The two- and three-dimensional models use the same
// forms along each coordinate, with accessors that fix the other indices.
//
// Integer coefficients are integer leaves, written I(..); real ones R(..).
// A coefficient of one has no leaf, a negative constant is one leaf, and a
// subtracted weight is a subtraction: each tree is transcribed as it stands.
#pragma once

#include "equations/expression.h"

namespace kx::rows {

using Node = kx::Node;

// ---------------------------------------------------------------- BFD1, FFD1

// h DDX(k) = VALUE(k+1) - VALUE(k)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto twoPointForward(D ddx, V value, Node k, H h) {
  return (ddx(k) * h) + (value(k) - value(k + 1));
}

// h DDX(k) = VALUE(k) - VALUE(k-1)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto twoPointBackward(D ddx, V value, Node k, H h) {
  return (ddx(k) * h) + (value(k - 1) - value(k));
}

// sqr(h) D2DX2(k) = VALUE(k-1) - 2 VALUE(k) + VALUE(k+1); also the central
// three-point second difference of BFD2, FFD2 and CFD2.
template <class D2, class V, class H>
KX_ALWAYS_INLINE auto secondDifference(D2 d2dx2, V value, Node k, H h) {
  return (d2dx2(k) * sqr(h)) - ((value(k - 1) - (I(2) * value(k))) + value(k + 1));
}

// IDX(k+1) = h (VALUE(k) + VALUE(k+1)) / 2
template <class Q, class V, class H>
KX_ALWAYS_INLINE auto trapezoid(Q idx, V value, Node k, H h) {
  return idx(k + 1) - (h * ((R(0.5) * value(k)) + (R(0.5) * value(k + 1))));
}

// --------------------------------------------------------- BFD2, FFD2, CFD2

// 2h DDX(k) = -3 VALUE(k) + 4 VALUE(k+1) - VALUE(k+2)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto threePointForward(D ddx, V value, Node k, H h) {
  return (I(2) * (ddx(k) * h)) + (value(k + 2) - ((I(-3) * value(k)) + (I(4) * value(k + 1))));
}

// 2h DDX(k) = VALUE(k+1) - VALUE(k-1)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto threePointCentral(D ddx, V value, Node k, H h) {
  return (I(2) * (ddx(k) * h)) + (value(k - 1) - value(k + 1));
}

// 2h DDX(k) = VALUE(k-2) - 4 VALUE(k-1) + 3 VALUE(k)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto threePointBackward(D ddx, V value, Node k, H h) {
  return (I(2) * (ddx(k) * h)) - ((value(k - 2) - (I(4) * value(k - 1))) + (I(3) * value(k)));
}

// The double nearest to 1/12.
inline constexpr double kTwelfth = 0.08333333333333333;

// IDX(n+1) = (h/12)(5 VALUE(n) + 8 VALUE(n+1) - VALUE(n+2))
template <class Q, class V, class H>
KX_ALWAYS_INLINE auto quadraticInterval1(Q idx, V value, Node n, H h) {
  return (idx(n + 1) / (R(kTwelfth) * h)) + (value(n + 2) - ((I(5) * value(n)) + (I(8) * value(n + 1))));
}

// IDX(n+2) = (h/12)(-VALUE(n) + 8 VALUE(n+1) + 5 VALUE(n+2))
template <class Q, class V, class H>
KX_ALWAYS_INLINE auto quadraticInterval2(Q idx, V value, Node n, H h) {
  return (idx(n + 2) / (R(kTwelfth) * h)) - (((I(8) * value(n + 1)) - value(n)) + (I(5) * value(n + 2)));
}

// -------------------------------------------------------------- CFD4, UBFD4

// 24 h DDX(k) = -50 V(k) + 96 V(k+1) - 72 V(k+2) + 32 V(k+3) - 6 V(k+4)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto fivePointForwardEnd(D ddx, V value, Node k, H h) {
  return (I(24) * (ddx(k) * h)) +
         ((I(6) * value(k + 4)) -
          ((((I(-50) * value(k)) + (I(96) * value(k + 1))) - (I(72) * value(k + 2))) + (I(32) * value(k + 3))));
}

// 24 h DDX(k) = -6 V(k-1) - 20 V(k) + 36 V(k+1) - 12 V(k+2) + 2 V(k+3)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto fivePointSecondNode(D ddx, V value, Node k, H h) {
  return (I(24) * (ddx(k) * h)) -
         (((((I(-6) * value(k - 1)) - (I(20) * value(k))) + (I(36) * value(k + 1))) - (I(12) * value(k + 2))) +
          (I(2) * value(k + 3)));
}

// 24 h DDX(k) = 2 V(k-2) - 16 V(k-1) + 16 V(k+1) - 2 V(k+2)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto fivePointCentral(D ddx, V value, Node k, H h) {
  return (I(24) * (ddx(k) * h)) +
         ((I(2) * value(k + 2)) - (((I(2) * value(k - 2)) - (I(16) * value(k - 1))) + (I(16) * value(k + 1))));
}

// 24 h DDX(k) = -2 V(k-3) + 12 V(k-2) - 36 V(k-1) + 20 V(k) + 6 V(k+1)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto fivePointOneAhead(D ddx, V value, Node k, H h) {
  return (I(24) * (ddx(k) * h)) -
         (((((I(-2) * value(k - 3)) + (I(12) * value(k - 2))) - (I(36) * value(k - 1))) + (I(20) * value(k))) +
          (I(6) * value(k + 1)));
}

// 24 h DDX(k) = 6 V(k-4) - 32 V(k-3) + 72 V(k-2) - 96 V(k-1) + 50 V(k)
template <class D, class V, class H>
KX_ALWAYS_INLINE auto fivePointBackwardEnd(D ddx, V value, Node k, H h) {
  return (I(24) * (ddx(k) * h)) -
         (((((I(6) * value(k - 4)) - (I(32) * value(k - 3))) + (I(72) * value(k - 2))) - (I(96) * value(k - 1))) +
          (I(50) * value(k)));
}

// 12 sqr(h) D2DX2(k) = 11 V(k-1) - 20 V(k) + 6 V(k+1) + 4 V(k+2) - V(k+3)
template <class D2, class V, class H>
KX_ALWAYS_INLINE auto fivePointSecondDerivativeSecondNode(D2 d2dx2, V value, Node k, H h) {
  return (I(12) * (d2dx2(k) * sqr(h))) +
         (value(k + 3) -
          ((((I(11) * value(k - 1)) - (I(20) * value(k))) + (I(6) * value(k + 1))) + (I(4) * value(k + 2))));
}

// 12 sqr(h) D2DX2(k) = -V(k-2) + 16 V(k-1) - 30 V(k) + 16 V(k+1) - V(k+2)
template <class D2, class V, class H>
KX_ALWAYS_INLINE auto fivePointSecondDerivativeCentral(D2 d2dx2, V value, Node k, H h) {
  return (I(12) * (d2dx2(k) * sqr(h))) +
         (value(k + 2) - ((((I(16) * value(k - 1)) - value(k - 2)) - (I(30) * value(k))) + (I(16) * value(k + 1))));
}

// 12 sqr(h) D2DX2(k) = -V(k-3) + 4 V(k-2) + 6 V(k-1) - 20 V(k) + 11 V(k+1)
template <class D2, class V, class H>
KX_ALWAYS_INLINE auto fivePointSecondDerivativeOneAhead(D2 d2dx2, V value, Node k, H h) {
  return (I(12) * (d2dx2(k) * sqr(h))) -
         (((((I(4) * value(k - 2)) - value(k - 3)) + (I(6) * value(k - 1))) - (I(20) * value(k))) +
          (I(11) * value(k + 1)));
}

// The double nearest to 1/720.
inline constexpr double kSevenHundredTwentieth = 0.001388888888888889;

// IDX(n+i) = (h/720) (weighted VALUE(n) .. VALUE(n+4)): the integral of the
// quartic through the element's five nodes over its i-th interval.
template <class Q, class V, class H>
KX_ALWAYS_INLINE auto quarticInterval1(Q idx, V value, Node n, H h) {
  return idx(n + 1) -
         (R(kSevenHundredTwentieth) *
          (h * (((((I(251) * value(n)) + (I(646) * value(n + 1))) - (I(264) * value(n + 2))) + (I(106) * value(n + 3))) -
                (I(19) * value(n + 4)))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto quarticInterval2(Q idx, V value, Node n, H h) {
  return idx(n + 2) -
         (R(kSevenHundredTwentieth) *
          (h * (((((I(-19) * value(n)) + (I(346) * value(n + 1))) + (I(456) * value(n + 2))) - (I(74) * value(n + 3))) +
                (I(11) * value(n + 4)))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto quarticInterval3(Q idx, V value, Node n, H h) {
  return idx(n + 3) -
         (R(kSevenHundredTwentieth) *
          (h * (((((I(11) * value(n)) - (I(74) * value(n + 1))) + (I(456) * value(n + 2))) + (I(346) * value(n + 3))) -
                (I(19) * value(n + 4)))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto quarticInterval4(Q idx, V value, Node n, H h) {
  return idx(n + 4) -
         (R(kSevenHundredTwentieth) *
          (h * (((((I(-19) * value(n)) + (I(106) * value(n + 1))) - (I(264) * value(n + 2))) + (I(646) * value(n + 3))) +
                (I(251) * value(n + 4)))));
}

// --------------------------------------------------------------------- OCFE2
// Element nodes n, n+1, n+2; the weights are the stored five-decimal ones.

// h DDX(n) = -3 V(n) + 4 V(n+1) - V(n+2): at a section's first node and as
// the continuity row at an element start.
template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe2FirstNode(D ddx, V value, Node n, H h) {
  return (ddx(n) * h) + (value(n + 2) - ((R(-3.0) * value(n)) + (R(4.0) * value(n + 1))));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe2MidNode(D ddx, V value, Node n, H h) {
  return (ddx(n + 1) * h) + (value(n) - value(n + 2));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe2LastNode(D ddx, V value, Node n, H h) {
  return (ddx(n + 2) * h) - ((value(n) - (R(4.0) * value(n + 1))) + (R(3.0) * value(n + 2)));
}

template <class D2, class V, class H>
KX_ALWAYS_INLINE auto ocfe2SecondDerivative(D2 d2dx2, V value, Node n, H h) {
  return (d2dx2(n + 1) * sqr(h)) - (((R(4.0) * value(n)) - (R(8.0) * value(n + 1))) + (R(4.0) * value(n + 2)));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe2Interval1(Q idx, V value, Node n, H h) {
  return idx(n + 1) - (h * (((R(0.20833) * value(n)) + (R(0.33333) * value(n + 1))) - (R(0.04166) * value(n + 2))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe2Interval2(Q idx, V value, Node n, H h) {
  return idx(n + 2) - (h * (((R(-0.04166) * value(n)) + (R(0.33333) * value(n + 1))) + (R(0.20833) * value(n + 2))));
}

// --------------------------------------------------------------------- OCFE3
// Element nodes n .. n+3.

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe3FirstNode(D ddx, V value, Node n, H h) {
  return (ddx(n) * h) -
         ((((R(-7.0) * value(n)) + (R(8.19615) * value(n + 1))) - (R(2.19615) * value(n + 2))) + value(n + 3));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe3Node1(D ddx, V value, Node n, H h) {
  return (ddx(n + 1) * h) +
         ((R(0.73205) * value(n + 3)) -
          (((R(-2.73205) * value(n)) + (R(1.73205) * value(n + 1))) + (R(1.73205) * value(n + 2))));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe3Node2(D ddx, V value, Node n, H h) {
  return (ddx(n + 2) * h) -
         ((((R(0.73205) * value(n)) - (R(1.73205) * value(n + 1))) - (R(1.73205) * value(n + 2))) +
          (R(2.73205) * value(n + 3)));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe3LastNode(D ddx, V value, Node n, H h) {
  return (ddx(n + 3) * h) -
         ((((R(2.19615) * value(n + 1)) - value(n)) - (R(8.19615) * value(n + 2))) + (R(7.0) * value(n + 3)));
}

template <class D2, class V, class H>
KX_ALWAYS_INLINE auto ocfe3SecondDerivative1(D2 d2dx2, V value, Node n, H h) {
  return (d2dx2(n + 1) * sqr(h)) +
         ((R(4.3923) * value(n + 3)) -
          (((R(16.3923) * value(n)) - (R(24.0) * value(n + 1))) + (R(12.0) * value(n + 2))));
}

template <class D2, class V, class H>
KX_ALWAYS_INLINE auto ocfe3SecondDerivative2(D2 d2dx2, V value, Node n, H h) {
  return (d2dx2(n + 2) * sqr(h)) -
         ((((R(-4.3923) * value(n)) + (R(12.0) * value(n + 1))) - (R(24.0) * value(n + 2))) +
          (R(16.3923) * value(n + 3)));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe3Interval1(Q idx, V value, Node n, H h) {
  return idx(n + 1) - (h * ((((R(0.08978) * value(n)) + (R(0.12972) * value(n + 1))) - (R(0.01462) * value(n + 2))) +
                            (R(0.00645) * value(n + 3))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe3Interval2(Q idx, V value, Node n, H h) {
  return idx(n + 2) - (h * ((((R(-0.09623) * value(n)) + (R(0.3849) * value(n + 1))) + (R(0.3849) * value(n + 2))) -
                            (R(0.09623) * value(n + 3))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe3Interval3(Q idx, V value, Node n, H h) {
  return idx(n + 3) - (h * ((((R(0.00645) * value(n)) - (R(0.01462) * value(n + 1))) + (R(0.12972) * value(n + 2))) +
                            (R(0.08978) * value(n + 3))));
}

// --------------------------------------------------------------------- OCFE4
// Element nodes n .. n+4.

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe4FirstNode(D ddx, V value, Node n, H h) {
  return (ddx(n) * h) +
         (value(n + 4) - ((((R(-13.0) * value(n)) + (R(14.78831) * value(n + 1))) - (R(2.66667) * value(n + 2))) +
                          (R(1.87836) * value(n + 3))));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Node1(D ddx, V value, Node n, H h) {
  return (ddx(n + 1) * h) -
         (((((R(-5.32379) * value(n)) + (R(3.87298) * value(n + 1))) + (R(2.06559) * value(n + 2))) -
           (R(1.29099) * value(n + 3))) +
          (R(0.67621) * value(n + 4)));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Node2(D ddx, V value, Node n, H h) {
  return (ddx(n + 2) * h) +
         ((R(1.5) * value(n + 4)) -
          (((R(1.5) * value(n)) - (R(3.22749) * value(n + 1))) + (R(3.22749) * value(n + 3))));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Node3(D ddx, V value, Node n, H h) {
  return (ddx(n + 3) * h) -
         (((((R(-0.67621) * value(n)) + (R(1.29099) * value(n + 1))) - (R(2.06559) * value(n + 2))) -
           (R(3.87298) * value(n + 3))) +
          (R(5.32379) * value(n + 4)));
}

template <class D, class V, class H>
KX_ALWAYS_INLINE auto ocfe4LastNode(D ddx, V value, Node n, H h) {
  return (ddx(n + 4) * h) -
         ((((value(n) - (R(1.87836) * value(n + 1))) + (R(2.66667) * value(n + 2))) - (R(14.78831) * value(n + 3))) +
          (R(13.0) * value(n + 4)));
}

template <class D2, class V, class H>
KX_ALWAYS_INLINE auto ocfe4SecondDerivative1(D2 d2dx2, V value, Node n, H h) {
  return (d2dx2(n + 1) * sqr(h)) -
         (((((R(53.2379) * value(n)) - (R(73.33333) * value(n + 1))) + (R(26.66666) * value(n + 2))) -
           (R(13.33333) * value(n + 3))) +
          (R(6.7621) * value(n + 4)));
}

template <class D2, class V, class H>
KX_ALWAYS_INLINE auto ocfe4SecondDerivative2(D2 d2dx2, V value, Node n, H h) {
  return (d2dx2(n + 2) * sqr(h)) +
         ((R(6.0) * value(n + 4)) - ((((R(-6.0) * value(n)) + (R(16.66667) * value(n + 1))) -
                                      (R(21.33334) * value(n + 2))) +
                                     (R(16.66667) * value(n + 3))));
}

template <class D2, class V, class H>
KX_ALWAYS_INLINE auto ocfe4SecondDerivative3(D2 d2dx2, V value, Node n, H h) {
  return (d2dx2(n + 3) * sqr(h)) -
         (((((R(6.7621) * value(n)) - (R(13.33333) * value(n + 1))) + (R(26.66666) * value(n + 2))) -
           (R(73.33333) * value(n + 3))) +
          (R(53.2379) * value(n + 4)));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Interval1(Q idx, V value, Node n, H h) {
  return idx(n + 1) -
         (h * (((((R(0.04824) * value(n)) + (R(0.06788) * value(n + 1))) - (R(0.00499) * value(n + 2))) +
                (R(0.00333) * value(n + 3))) -
               (R(0.00176) * value(n + 4))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Interval2(Q idx, V value, Node n, H h) {
  return idx(n + 2) -
         (h * (((((R(-0.07949) * value(n)) + (R(0.27272) * value(n + 1))) + (R(0.22722) * value(n + 2))) -
                (R(0.06616) * value(n + 3))) +
               (R(0.03301) * value(n + 4))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Interval3(Q idx, V value, Node n, H h) {
  return idx(n + 3) -
         (h * (((((R(0.03301) * value(n)) - (R(0.06616) * value(n + 1))) + (R(0.22722) * value(n + 2))) +
                (R(0.27272) * value(n + 3))) -
               (R(0.07949) * value(n + 4))));
}

template <class Q, class V, class H>
KX_ALWAYS_INLINE auto ocfe4Interval4(Q idx, V value, Node n, H h) {
  return idx(n + 4) -
         (h * (((((R(-0.00176) * value(n)) + (R(0.00333) * value(n + 1))) - (R(0.00499) * value(n + 2))) +
                (R(0.06788) * value(n + 3))) +
               (R(0.04824) * value(n + 4))));
}

}  // namespace kx::rows
