// The statement list of the one-dimensional distribution: 90 statements in
// 11 groups, walked identically by set-up, pattern, residuals and Jacobian.
// Every domain, section and parameter value is read anew where it is used.
#include "distribution1d/distribution1d.h"
#include "equations/grid.h"
#include "equations/group_walk.h"
#include "equations/row_forms.h"
#include "equations/sinks.h"
#include "frame/shared_functions.h"

using kx::Node;
using kx::Section;

// Emits group g's rows into the sink in statement order, and the sink sees the group as
// m_groupBase + g. Which rows appear depends on the domain's method, the used order and whether
// "idx" is in INTEGRALS, each read at its point of use. Declaration, pattern and evaluation
// therefore see the same rows only while these stay unchanged between calls.
template <class Sink>
void KX_DISTRIBUTION1D::walkGroup(int g, Sink& sink) {
  using namespace kx::rows;
  KX_DOMAIN& X = *XDOMAIN;
  const int group = m_groupBase + g;
  // eq(n, form) emits one row for statement n. eq.rows(n, lo, hi, f) emits one row per node j from
  // lo to hi, built by f(j).
  const kx::GroupEquations<Sink> eq(sink, group);

  // The lines along x, node number to leaf; a holder's array is taken once
  // per walk.
  auto V = [&values = *VALUE](Node k) { return kx::element(values, k); };
  auto D = [this](Node k) { return kx::element(DDX, k); };
  auto D2 = [this](Node k) { return kx::element(D2DX2, k); };
  auto Q = [this](Node k) { return kx::element(IDX, k); };

  auto methodIs = [&X](const char* name) { return kx::methodIs(X, name); };
  auto used = [this] { return HIGHESTORDERXDERIVATIVEUSED.v(); };
  auto idxRequested = [this] { return StringInSet("idx", INTEGRALS.v()) != 0; };
  auto forSections = [&X](const auto& body) { kx::forSections(X, body); };

  // A finite-difference group: block D, block D2 with the continuity row of
  // every section but the first, block I; each block loops over the sections.
  auto finiteDifferences = [&](const auto& firstDerivatives, const auto& secondDerivatives, const auto& integrals) {
    // Each block loops over every section on its own, so all first-derivative rows come before any
    // second-derivative row, and those come before the integral rows. With used 1 and no "idx",
    // only the first block runs.
    if (used() > 0) forSections(firstDerivatives);
    if (used() > 1) forSections(secondDerivatives);
    if (idxRequested()) forSections(integrals);
  };

  // A collocation group: one section loop holding blocks D, D2 (with the
  // continuity row at every element start but node 0, when the declared order
  // is exactly 2) and I, each with its element loop.
  auto collocation = [&](int firstNodeStatement, int continuityStatement, const auto& firstNode,
                         const auto& elementDerivatives, const auto& elementSecondDerivatives,
                         const auto& elementIntegrals) {
    forSections([&](const Section& s) {
      if (used() > 0) {
        // Only section 1 gets a first-node row, at its start node b, numbered firstNodeStatement.
        if (s.number() == 1) eq(firstNodeStatement, firstNode(D, V, s.b(), s.h()));
        kx::forElementBlocks(eq, X, s, [&](Node n) { return elementDerivatives(n, s.h()); });
      }
      if (used() > 1) {
        auto secondDerivatives = [&](Node n) { return elementSecondDerivatives(n, s.h()); };
        // Both generators yield the second-derivative rows, and the first also leads with the
        // continuity row, built by the first-node form at element start n. forElementBlocks picks
        // one of them for each element. When the model's own order is 1 but the used order was
        // raised to 2, no continuity row is made.
        if (HIGHESTORDERXDERIVATIVE.v() == 2)
          kx::forElementBlocks(
              eq, X, s,
              [&](Node n) {
                // tuple_cat puts the continuity row ahead of the element's own rows, so in OCFE3
                // an element emits row 72, then 73 and 74.
                return std::tuple_cat(std::tuple(kx::row(continuityStatement, firstNode(D, V, n, s.h()))),
                                      secondDerivatives(n));
              },
              secondDerivatives);
        else
          kx::forElementBlocks(eq, X, s, secondDerivatives);
      }
      if (idxRequested()) kx::forElementBlocks(eq, X, s, [&](Node n) { return elementIntegrals(n, s.h()); });
    });
  };

  // Groups 2 to 11 each return at once unless methodIs matches their method, and any g outside 1
  // to 11 emits nothing.
  switch (g) {
    case 1:  // the integral's start value: IDX(0) = 0
      if (idxRequested()) eq(1, kx::term(Q(0)));
      return;

    case 2:  // BFD1
      if (!methodIs("BFD1")) return;
      // The integral block (statement 6) starts at b, not b+1, and stops at E-1, which gives four
      // rows when b = 0 and E = 4.
      finiteDifferences(
          [&](const Section& s) {
            // Section 1's start has no node behind it, so it takes the two-point forward form, and
            // the nodes after it up to E use the backward form. With b = 0 and E = 4, statement 2
            // falls at 0 and statement 3 at 1 to 4.
            if (s.number() == 1) eq(2, twoPointForward(D, V, s.b(), s.h()));
            eq.rows(3, s.b() + 1, s.E(), [&](Node j) { return twoPointBackward(D, V, j, s.h()); });
          },
          [&](const Section& s) {
            // The second difference covers b+1 to E-1 only. Every section after the first adds
            // statement 5, the forward form of statement 2 at its start, as its continuity row.
            eq.rows(4, s.b() + 1, s.E() - 1, [&](Node j) { return secondDifference(D2, V, j, s.h()); });
            if (s.number() != 1) eq(5, twoPointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) { eq.rows(6, s.b(), s.E() - 1, [&](Node j) { return trapezoid(Q, V, j, s.h()); }); });
      return;

    case 3:  // BFD2
      if (!methodIs("BFD2")) return;
      finiteDifferences(
          [&](const Section& s) {
            // The three-point backward form needs two nodes behind, so node b+1 takes the central
            // form. With b = 0 and E = 4, statement 7 is at 0, 8 at 1 and 9 at 2 to 4.
            if (s.number() == 1) eq(7, threePointForward(D, V, s.b(), s.h()));
            eq(8, threePointCentral(D, V, s.b() + 1, s.h()));
            eq.rows(9, s.b() + 2, s.E(), [&](Node j) { return threePointBackward(D, V, j, s.h()); });
          },
          [&](const Section& s) {
            eq.rows(10, s.b() + 1, s.E() - 1, [&](Node j) { return secondDifference(D2, V, j, s.h()); });
            if (s.number() != 1) eq(11, threePointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            kx::forElementBlocks(eq, X, s, [&](Node n) {
              return std::tuple(kx::row(12, quadraticInterval1(Q, V, n, s.h())),
                                kx::row(13, quadraticInterval2(Q, V, n, s.h())));
            });
          });
      return;

    case 4:  // FFD1
      if (!methodIs("FFD1")) return;
      finiteDifferences(
          [&](const Section& s) {
            // The forward form runs from b to E-1, and the last node E, with no node ahead, takes
            // the backward form (16).
            if (s.number() == 1) eq(14, twoPointForward(D, V, s.b(), s.h()));
            eq.rows(15, s.b() + 1, s.E() - 1, [&](Node j) { return twoPointForward(D, V, j, s.h()); });
            eq(16, twoPointBackward(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            eq.rows(17, s.b() + 1, s.E() - 1, [&](Node j) { return secondDifference(D2, V, j, s.h()); });
            if (s.number() != 1) eq(18, twoPointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            eq.rows(19, s.b(), s.E() - 1, [&](Node j) { return trapezoid(Q, V, j, s.h()); });
          });
      return;

    case 5:  // FFD2
      if (!methodIs("FFD2")) return;
      finiteDifferences(
          [&](const Section& s) {
            // The three-point forward form needs two nodes ahead, so it stops at E-2. E-1 takes
            // the central form and E the backward form. With b = 0 and E = 6: 20 at 0, 21 at 1 to
            // 4, 22 at 5, 23 at 6.
            if (s.number() == 1) eq(20, threePointForward(D, V, s.b(), s.h()));
            eq.rows(21, s.b() + 1, s.E() - 2, [&](Node j) { return threePointForward(D, V, j, s.h()); });
            eq(22, threePointCentral(D, V, s.E() - 1, s.h()));
            eq(23, threePointBackward(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            eq.rows(24, s.b() + 1, s.E() - 1, [&](Node j) { return secondDifference(D2, V, j, s.h()); });
            if (s.number() != 1) eq(25, threePointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            kx::forElementBlocks(eq, X, s, [&](Node n) {
              return std::tuple(kx::row(26, quadraticInterval1(Q, V, n, s.h())),
                                kx::row(27, quadraticInterval2(Q, V, n, s.h())));
            });
          });
      return;

    case 6:  // CFD2
      if (!methodIs("CFD2")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(28, threePointForward(D, V, s.b(), s.h()));
            eq.rows(29, s.b() + 1, s.E() - 1, [&](Node j) { return threePointCentral(D, V, j, s.h()); });
            eq(30, threePointBackward(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            eq.rows(31, s.b() + 1, s.E() - 1, [&](Node j) { return secondDifference(D2, V, j, s.h()); });
            if (s.number() != 1) eq(32, threePointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            kx::forElementBlocks(eq, X, s, [&](Node n) {
              return std::tuple(kx::row(33, quadraticInterval1(Q, V, n, s.h())),
                                kx::row(34, quadraticInterval2(Q, V, n, s.h())));
            });
          });
      return;

    case 7:  // CFD4
      if (!methodIs("CFD4")) return;
      finiteDifferences(
          [&](const Section& s) {
            // The five-point stencils use special forms for the two nodes at each end. With b = 0
            // and E = 8: 35 at 0, 36 at 1, 37 at 2 to 6, 38 at 7, 39 at 8.
            if (s.number() == 1) eq(35, fivePointForwardEnd(D, V, s.b(), s.h()));
            eq(36, fivePointSecondNode(D, V, s.b() + 1, s.h()));
            eq.rows(37, s.b() + 2, s.E() - 2, [&](Node j) { return fivePointCentral(D, V, j, s.h()); });
            eq(38, fivePointOneAhead(D, V, s.E() - 1, s.h()));
            eq(39, fivePointBackwardEnd(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            // Second derivatives get rows from b+1 to E-1 only, with their own forms at b+1 and
            // E-1 and no row at b or E.
            eq(40, fivePointSecondDerivativeSecondNode(D2, V, s.b() + 1, s.h()));
            eq.rows(41, s.b() + 2, s.E() - 2,
                    [&](Node j) { return fivePointSecondDerivativeCentral(D2, V, j, s.h()); });
            eq(42, fivePointSecondDerivativeOneAhead(D2, V, s.E() - 1, s.h()));
            if (s.number() != 1) eq(43, fivePointForwardEnd(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            kx::forElementBlocks(eq, X, s, [&](Node n) {
              return std::tuple(
                  kx::row(44, quarticInterval1(Q, V, n, s.h())), kx::row(45, quarticInterval2(Q, V, n, s.h())),
                  kx::row(46, quarticInterval3(Q, V, n, s.h())), kx::row(47, quarticInterval4(Q, V, n, s.h())));
            });
          });
      return;

    case 8:  // UBFD4
      if (!methodIs("UBFD4")) return;
      finiteDifferences(
          [&](const Section& s) {
            // Past the first three nodes, the one-ahead form runs from b+3 to E-1. With b = 0 and
            // E = 8: 48 at 0, 49 at 1, 50 at 2, 51 at 3 to 7, 52 at 8.
            if (s.number() == 1) eq(48, fivePointForwardEnd(D, V, s.b(), s.h()));
            eq(49, fivePointSecondNode(D, V, s.b() + 1, s.h()));
            eq(50, fivePointCentral(D, V, s.b() + 2, s.h()));
            eq.rows(51, s.b() + 3, s.E() - 1, [&](Node j) { return fivePointOneAhead(D, V, j, s.h()); });
            eq(52, fivePointBackwardEnd(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            eq(53, fivePointSecondDerivativeSecondNode(D2, V, s.b() + 1, s.h()));
            eq(54, fivePointSecondDerivativeCentral(D2, V, s.b() + 2, s.h()));
            eq.rows(55, s.b() + 3, s.E() - 1,
                    [&](Node j) { return fivePointSecondDerivativeOneAhead(D2, V, j, s.h()); });
            if (s.number() != 1) eq(56, fivePointForwardEnd(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            kx::forElementBlocks(eq, X, s, [&](Node n) {
              return std::tuple(
                  kx::row(57, quarticInterval1(Q, V, n, s.h())), kx::row(58, quarticInterval2(Q, V, n, s.h())),
                  kx::row(59, quarticInterval3(Q, V, n, s.h())), kx::row(60, quarticInterval4(Q, V, n, s.h())));
            });
          });
      return;

    case 9:  // OCFE2
      if (!methodIs("OCFE2")) return;
      // Statement 61 is the first-node row and 64 the continuity row, both built by the same
      // first-node form. Each element then gives two first-derivative rows, one second-derivative
      // row and two integral rows.
      collocation(
          61, 64, [](auto d, auto v, Node n, auto h) { return ocfe2FirstNode(d, v, n, h); },
          [&](Node n, auto h) {
            return std::tuple(kx::row(62, ocfe2MidNode(D, V, n, h)), kx::row(63, ocfe2LastNode(D, V, n, h)));
          },
          [&](Node n, auto h) { return std::tuple(kx::row(65, ocfe2SecondDerivative(D2, V, n, h))); },
          [&](Node n, auto h) {
            return std::tuple(kx::row(66, ocfe2Interval1(Q, V, n, h)), kx::row(67, ocfe2Interval2(Q, V, n, h)));
          });
      return;

    case 10:  // OCFE3
      if (!methodIs("OCFE3")) return;
      // Each element gives three first-derivative rows (69 to 71), two second-derivative rows (73,
      // 74) and three integral rows (75 to 77). Statements 68 and 72 come from the first-node
      // form.
      collocation(
          68, 72, [](auto d, auto v, Node n, auto h) { return ocfe3FirstNode(d, v, n, h); },
          [&](Node n, auto h) {
            return std::tuple(kx::row(69, ocfe3Node1(D, V, n, h)), kx::row(70, ocfe3Node2(D, V, n, h)),
                              kx::row(71, ocfe3LastNode(D, V, n, h)));
          },
          [&](Node n, auto h) {
            return std::tuple(kx::row(73, ocfe3SecondDerivative1(D2, V, n, h)),
                              kx::row(74, ocfe3SecondDerivative2(D2, V, n, h)));
          },
          [&](Node n, auto h) {
            return std::tuple(kx::row(75, ocfe3Interval1(Q, V, n, h)), kx::row(76, ocfe3Interval2(Q, V, n, h)),
                              kx::row(77, ocfe3Interval3(Q, V, n, h)));
          });
      return;

    case 11:  // OCFE4
      if (!methodIs("OCFE4")) return;
      // Each element gives four first-derivative rows (79 to 82), three second-derivative rows (84
      // to 86) and four integral rows (87 to 90). Statements 78 and 83 use the first-node form.
      collocation(
          78, 83, [](auto d, auto v, Node n, auto h) { return ocfe4FirstNode(d, v, n, h); },
          [&](Node n, auto h) {
            return std::tuple(kx::row(79, ocfe4Node1(D, V, n, h)), kx::row(80, ocfe4Node2(D, V, n, h)),
                              kx::row(81, ocfe4Node3(D, V, n, h)), kx::row(82, ocfe4LastNode(D, V, n, h)));
          },
          [&](Node n, auto h) {
            return std::tuple(kx::row(84, ocfe4SecondDerivative1(D2, V, n, h)),
                              kx::row(85, ocfe4SecondDerivative2(D2, V, n, h)),
                              kx::row(86, ocfe4SecondDerivative3(D2, V, n, h)));
          },
          [&](Node n, auto h) {
            return std::tuple(kx::row(87, ocfe4Interval1(Q, V, n, h)), kx::row(88, ocfe4Interval2(Q, V, n, h)),
                              kx::row(89, ocfe4Interval3(Q, V, n, h)), kx::row(90, ocfe4Interval4(Q, V, n, h)));
          });
      return;

    default:
      return;
  }
}

// walkGroup is defined only in this file, so these three instantiations are the ones the group
// helpers reach through groupWalk() at link time.
template void KX_DISTRIBUTION1D::walkGroup(int, kx::StructureSink&);
template void KX_DISTRIBUTION1D::walkGroup(int, kx::ResidualSink&);
template void KX_DISTRIBUTION1D::walkGroup(int, kx::JacobianSink&);
