// Groups 4 to 17: the rows of the seven finite-difference methods along x and
// y, in the frame of methodGroup. a is the index across the direction d, q a
// node along it; byAxis(d, x, y) names the x and the y group's statement.
// The blocks loop as the groups' tables say:
//   D    a over [0 : END], the sections, the section's nodes
//   D2   the sections; a over {0} + INTERIOR + {END} and the section's inner
//        nodes; then, in every section but the first, the continuity row at
//        its first node b for a over the continuity range (along x every y
//        node but the ends, along y the members of X.INTERIOR)
//   I    the integral's lines (IDXDY's from x node 1), the sections, the
//        section's intervals or elements
#include "distribution2d/statements.h"

using namespace kx2d;

namespace {

// The row forms written again as continuity rows.
constexpr auto twoPointForward = [](auto... row) { return rows::twoPointForward(row...); };
constexpr auto threePointForward = [](auto... row) { return rows::threePointForward(row...); };
constexpr auto fivePointForwardEnd = [](auto... row) { return rows::fivePointForwardEnd(row...); };

// The D2 block: rows(a, s) of each section, then continuity(a, s). The nodes
// across d are grouped once for the block.
template <class Eq, class Rows, class Continuity>
void secondDerivativeBlock(Model& m, Axis d, const Eq& eq, const Rows& rows, const Continuity& continuity) {
  const kx::NodeGroups bounded = crossGroups(m, d, CrossRange::Bounded);
  const kx::NodeGroups continuityNodes = crossGroups(m, d, CrossRange::Continuity);
  m.forSections(d, [&](const Section& s) {
    kx::forNodeLines(eq, bounded, [&](Node a) { rows(a, s); }, kx::LineCalls::Same);
    if (s.number() != 1)
      kx::forNodeLines(eq, continuityNodes, [&](Node a) { continuity(a, s); }, kx::LineCalls::Same);
  });
}

// The D2 block of the three-point methods: the central second difference at
// the inner nodes [b + 1 : E - 1]; the continuity row is the method's row at
// the first node, `firstNode`, with the section's own h.
template <class Eq, class FirstNode>
void threePointSecondDerivatives(Model& m, Axis d, const Eq& eq, int statement, int continuity,
                                 const FirstNode& firstNode) {
  secondDerivativeBlock(
      m, d, eq,
      [&](Node a, const Section& s) {
        eq.rows(statement, s.b() + 1, s.E() - 1,
                [&](Node q) { return rows::secondDifference(m.D2(d, a), m.V(d, a), q, s.h()); });
      },
      [&](Node a, const Section& s) { eq(continuity, firstNode(m.D(d, a), m.V(d, a), s.b(), s.h())); });
}

// The I block of BFD1 and FFD1: the trapezoid over each interval [b : E - 1].
template <class Eq>
void trapezoidIntegrals(Model& m, Integral k, const Eq& eq, int statement) {
  m.forIntegralLines(k, eq, [&](Node a, const Section& s) {
    eq.rows(statement, s.b(), s.E() - 1,
            [&](Node q) { return rows::trapezoid(m.Q(k, a), m.integrand(k, a), q, s.h()); });
  });
}

// The I block of BFD2, FFD2 and CFD2: the parabola through an element's three
// nodes over each of its two intervals.
template <class Eq>
void quadraticIntegrals(Model& m, Integral k, const Eq& eq, int first, int second) {
  m.forIntegralElementBlocks(k, eq, [&](Node a, const Section& s, Node n) {
    return std::tuple(kx::row(first, rows::quadraticInterval1(m.Q(k, a), m.integrand(k, a), n, s.h())),
                      kx::row(second, rows::quadraticInterval2(m.Q(k, a), m.integrand(k, a), n, s.h())));
  });
}

// The I block of CFD4 and UBFD4: the quartic through an element's five nodes
// over each of its four intervals, statements first to first + 3.
template <class Eq>
void quarticIntegrals(Model& m, Integral k, const Eq& eq, int first) {
  m.forIntegralElementBlocks(k, eq, [&](Node a, const Section& s, Node n) {
    const auto Q = m.Q(k, a);
    const auto f = m.integrand(k, a);
    return std::tuple(kx::row(first, rows::quarticInterval1(Q, f, n, s.h())),
                      kx::row(first + 1, rows::quarticInterval2(Q, f, n, s.h())),
                      kx::row(first + 2, rows::quarticInterval3(Q, f, n, s.h())),
                      kx::row(first + 3, rows::quarticInterval4(Q, f, n, s.h())));
  });
}

}  // namespace

template <class Sink>
void KX_DISTRIBUTION2D::walkBFD1(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "BFD1", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 5, 10), rows::twoPointForward(D(d, a), V(d, a), s.b(), s.h()));
          eq.rows(byAxis(d, 6, 11), s.b() + 1, s.E(),
                  [&](Node q) { return rows::twoPointBackward(D(d, a), V(d, a), q, s.h()); });
        });
      },
      [&] { threePointSecondDerivatives(*this, d, eq, byAxis(d, 7, 12), byAxis(d, 8, 13), twoPointForward); },
      [&](Integral k) { trapezoidIntegrals(*this, k, eq, byIntegral(k, 9, 14, 15)); });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkBFD2(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "BFD2", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 16, 23), rows::threePointForward(D(d, a), V(d, a), s.b(), s.h()));
          eq(byAxis(d, 17, 24), rows::threePointCentral(D(d, a), V(d, a), s.b() + 1, s.h()));
          eq.rows(byAxis(d, 18, 25), s.b() + 2, s.E(),
                  [&](Node q) { return rows::threePointBackward(D(d, a), V(d, a), q, s.h()); });
        });
      },
      [&] { threePointSecondDerivatives(*this, d, eq, byAxis(d, 19, 26), byAxis(d, 20, 27), threePointForward); },
      [&](Integral k) { quadraticIntegrals(*this, k, eq, byIntegral(k, 21, 28, 30), byIntegral(k, 22, 29, 31)); });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkFFD1(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "FFD1", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 32, 38), rows::twoPointForward(D(d, a), V(d, a), s.b(), s.h()));
          eq.rows(byAxis(d, 33, 39), s.b() + 1, s.E() - 1,
                  [&](Node q) { return rows::twoPointForward(D(d, a), V(d, a), q, s.h()); });
          eq(byAxis(d, 34, 40), rows::twoPointBackward(D(d, a), V(d, a), s.E(), s.h()));
        });
      },
      [&] { threePointSecondDerivatives(*this, d, eq, byAxis(d, 35, 41), byAxis(d, 36, 42), twoPointForward); },
      [&](Integral k) { trapezoidIntegrals(*this, k, eq, byIntegral(k, 37, 43, 44)); });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkFFD2(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "FFD2", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 45, 53), rows::threePointForward(D(d, a), V(d, a), s.b(), s.h()));
          eq.rows(byAxis(d, 46, 54), s.b() + 1, s.E() - 2,
                  [&](Node q) { return rows::threePointForward(D(d, a), V(d, a), q, s.h()); });
          eq(byAxis(d, 47, 55), rows::threePointCentral(D(d, a), V(d, a), s.E() - 1, s.h()));
          eq(byAxis(d, 48, 56), rows::threePointBackward(D(d, a), V(d, a), s.E(), s.h()));
        });
      },
      [&] { threePointSecondDerivatives(*this, d, eq, byAxis(d, 49, 57), byAxis(d, 50, 58), threePointForward); },
      [&](Integral k) { quadraticIntegrals(*this, k, eq, byIntegral(k, 51, 59, 61), byIntegral(k, 52, 60, 62)); });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkCFD2(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "CFD2", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 63, 70), rows::threePointForward(D(d, a), V(d, a), s.b(), s.h()));
          eq.rows(byAxis(d, 64, 71), s.b() + 1, s.E() - 1,
                  [&](Node q) { return rows::threePointCentral(D(d, a), V(d, a), q, s.h()); });
          eq(byAxis(d, 65, 72), rows::threePointBackward(D(d, a), V(d, a), s.E(), s.h()));
        });
      },
      [&] { threePointSecondDerivatives(*this, d, eq, byAxis(d, 66, 73), byAxis(d, 67, 74), threePointForward); },
      [&](Integral k) { quadraticIntegrals(*this, k, eq, byIntegral(k, 68, 75, 77), byIntegral(k, 69, 76, 78)); });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkCFD4(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "CFD4", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 79, 92), rows::fivePointForwardEnd(D(d, a), V(d, a), s.b(), s.h()));
          eq(byAxis(d, 80, 93), rows::fivePointSecondNode(D(d, a), V(d, a), s.b() + 1, s.h()));
          eq.rows(byAxis(d, 81, 94), s.b() + 2, s.E() - 2,
                  [&](Node q) { return rows::fivePointCentral(D(d, a), V(d, a), q, s.h()); });
          eq(byAxis(d, 82, 95), rows::fivePointOneAhead(D(d, a), V(d, a), s.E() - 1, s.h()));
          eq(byAxis(d, 83, 96), rows::fivePointBackwardEnd(D(d, a), V(d, a), s.E(), s.h()));
        });
      },
      [&] {
        secondDerivativeBlock(
            *this, d, eq,
            [&](Node a, const Section& s) {
              eq(byAxis(d, 84, 97), rows::fivePointSecondDerivativeSecondNode(D2(d, a), V(d, a), s.b() + 1, s.h()));
              eq.rows(byAxis(d, 85, 98), s.b() + 2, s.E() - 2,
                      [&](Node q) { return rows::fivePointSecondDerivativeCentral(D2(d, a), V(d, a), q, s.h()); });
              eq(byAxis(d, 86, 99), rows::fivePointSecondDerivativeOneAhead(D2(d, a), V(d, a), s.E() - 1, s.h()));
            },
            [&](Node a, const Section& s) {
              eq(byAxis(d, 87, 100), fivePointForwardEnd(D(d, a), V(d, a), s.b(), s.h()));
            });
      },
      [&](Integral k) { quarticIntegrals(*this, k, eq, byIntegral(k, 88, 101, 105)); });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkUBFD4(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "UBFD4", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 109, 122), rows::fivePointForwardEnd(D(d, a), V(d, a), s.b(), s.h()));
          eq(byAxis(d, 110, 123), rows::fivePointSecondNode(D(d, a), V(d, a), s.b() + 1, s.h()));
          eq(byAxis(d, 111, 124), rows::fivePointCentral(D(d, a), V(d, a), s.b() + 2, s.h()));
          eq.rows(byAxis(d, 112, 125), s.b() + 3, s.E() - 1,
                  [&](Node q) { return rows::fivePointOneAhead(D(d, a), V(d, a), q, s.h()); });
          eq(byAxis(d, 113, 126), rows::fivePointBackwardEnd(D(d, a), V(d, a), s.E(), s.h()));
        });
      },
      [&] {
        secondDerivativeBlock(
            *this, d, eq,
            [&](Node a, const Section& s) {
              eq(byAxis(d, 114, 127), rows::fivePointSecondDerivativeSecondNode(D2(d, a), V(d, a), s.b() + 1, s.h()));
              eq(byAxis(d, 115, 128), rows::fivePointSecondDerivativeCentral(D2(d, a), V(d, a), s.b() + 2, s.h()));
              eq.rows(byAxis(d, 116, 129), s.b() + 3, s.E() - 1,
                      [&](Node q) { return rows::fivePointSecondDerivativeOneAhead(D2(d, a), V(d, a), q, s.h()); });
            },
            [&](Node a, const Section& s) {
              eq(byAxis(d, 117, 130), fivePointForwardEnd(D(d, a), V(d, a), s.b(), s.h()));
            });
      },
      [&](Integral k) { quarticIntegrals(*this, k, eq, byIntegral(k, 118, 131, 135)); });
}

KX_DISTRIBUTION2D_WALKS(walkBFD1, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkBFD2, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkFFD1, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkFFD2, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkCFD2, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkCFD4, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkUBFD4, kx2d::Axis)
