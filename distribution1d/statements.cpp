// The statement list of the one-dimensional distribution: 90 statements in
// 11 groups, walked identically by set-up, pattern, residuals and Jacobian.
// Every domain, section and parameter value is read anew where it is used.
#include "distribution1d/distribution1d.h"
#include "equations/grid.h"
#include "equations/row_forms.h"
#include "equations/sinks.h"
#include "frame/shared_functions.h"

using kx::Node;
using kx::Section;

// Flattened: the trees, their leaves' lookups and the sink's work inline into
// the loops, where the compiler shares what the leaves of a tree read.
template <class Sink>
KX_INLINE_ALL void KX_DISTRIBUTION1D::walkGroup(int g, Sink& sink) {
  using namespace kx::rows;
  using kx::forRange;
  KX_DOMAIN& X = *XDOMAIN;
  const int group = m_groupBase + g;
  auto eq = [&](int statement, const auto& tree) { sink(statement, group, tree); };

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
  auto forElements = [&X](const Section& s, const auto& body) { kx::forElements(X, s, body); };

  // A finite-difference group: block D, block D2 with the continuity row of
  // every section but the first, block I; each block loops over the sections.
  auto finiteDifferences = [&](const auto& firstDerivatives, const auto& secondDerivatives, const auto& integrals) {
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
        if (s.number() == 1) eq(firstNodeStatement, firstNode(D, V, s.b(), s.h()));
        forElements(s, [&](Node n) { elementDerivatives(n, s.h()); });
      }
      if (used() > 1) {
        forElements(s, [&](Node n) {
          if (n != 0 && HIGHESTORDERXDERIVATIVE.v() == 2) eq(continuityStatement, firstNode(D, V, n, s.h()));
          elementSecondDerivatives(n, s.h());
        });
      }
      if (idxRequested()) forElements(s, [&](Node n) { elementIntegrals(n, s.h()); });
    });
  };

  switch (g) {
    case 1:  // the integral's start value: IDX(0) = 0
      if (idxRequested()) eq(1, kx::term(Q(0)));
      return;

    case 2:  // BFD1
      if (!methodIs("BFD1")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(2, twoPointForward(D, V, s.b(), s.h()));
            forRange(s.b() + 1, s.E(), [&](Node j) { eq(3, twoPointBackward(D, V, j, s.h())); });
          },
          [&](const Section& s) {
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(4, secondDifference(D2, V, j, s.h())); });
            if (s.number() != 1) eq(5, twoPointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) { forRange(s.b(), s.E() - 1, [&](Node j) { eq(6, trapezoid(Q, V, j, s.h())); }); });
      return;

    case 3:  // BFD2
      if (!methodIs("BFD2")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(7, threePointForward(D, V, s.b(), s.h()));
            eq(8, threePointCentral(D, V, s.b() + 1, s.h()));
            forRange(s.b() + 2, s.E(), [&](Node j) { eq(9, threePointBackward(D, V, j, s.h())); });
          },
          [&](const Section& s) {
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(10, secondDifference(D2, V, j, s.h())); });
            if (s.number() != 1) eq(11, threePointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            forElements(s, [&](Node n) {
              eq(12, quadraticInterval1(Q, V, n, s.h()));
              eq(13, quadraticInterval2(Q, V, n, s.h()));
            });
          });
      return;

    case 4:  // FFD1
      if (!methodIs("FFD1")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(14, twoPointForward(D, V, s.b(), s.h()));
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(15, twoPointForward(D, V, j, s.h())); });
            eq(16, twoPointBackward(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(17, secondDifference(D2, V, j, s.h())); });
            if (s.number() != 1) eq(18, twoPointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) { forRange(s.b(), s.E() - 1, [&](Node j) { eq(19, trapezoid(Q, V, j, s.h())); }); });
      return;

    case 5:  // FFD2
      if (!methodIs("FFD2")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(20, threePointForward(D, V, s.b(), s.h()));
            forRange(s.b() + 1, s.E() - 2, [&](Node j) { eq(21, threePointForward(D, V, j, s.h())); });
            eq(22, threePointCentral(D, V, s.E() - 1, s.h()));
            eq(23, threePointBackward(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(24, secondDifference(D2, V, j, s.h())); });
            if (s.number() != 1) eq(25, threePointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            forElements(s, [&](Node n) {
              eq(26, quadraticInterval1(Q, V, n, s.h()));
              eq(27, quadraticInterval2(Q, V, n, s.h()));
            });
          });
      return;

    case 6:  // CFD2
      if (!methodIs("CFD2")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(28, threePointForward(D, V, s.b(), s.h()));
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(29, threePointCentral(D, V, j, s.h())); });
            eq(30, threePointBackward(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            forRange(s.b() + 1, s.E() - 1, [&](Node j) { eq(31, secondDifference(D2, V, j, s.h())); });
            if (s.number() != 1) eq(32, threePointForward(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            forElements(s, [&](Node n) {
              eq(33, quadraticInterval1(Q, V, n, s.h()));
              eq(34, quadraticInterval2(Q, V, n, s.h()));
            });
          });
      return;

    case 7:  // CFD4
      if (!methodIs("CFD4")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(35, fivePointForwardEnd(D, V, s.b(), s.h()));
            eq(36, fivePointSecondNode(D, V, s.b() + 1, s.h()));
            forRange(s.b() + 2, s.E() - 2, [&](Node j) { eq(37, fivePointCentral(D, V, j, s.h())); });
            eq(38, fivePointOneAhead(D, V, s.E() - 1, s.h()));
            eq(39, fivePointBackwardEnd(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            eq(40, fivePointSecondDerivativeSecondNode(D2, V, s.b() + 1, s.h()));
            forRange(s.b() + 2, s.E() - 2, [&](Node j) { eq(41, fivePointSecondDerivativeCentral(D2, V, j, s.h())); });
            eq(42, fivePointSecondDerivativeOneAhead(D2, V, s.E() - 1, s.h()));
            if (s.number() != 1) eq(43, fivePointForwardEnd(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            forElements(s, [&](Node n) {
              eq(44, quarticInterval1(Q, V, n, s.h()));
              eq(45, quarticInterval2(Q, V, n, s.h()));
              eq(46, quarticInterval3(Q, V, n, s.h()));
              eq(47, quarticInterval4(Q, V, n, s.h()));
            });
          });
      return;

    case 8:  // UBFD4
      if (!methodIs("UBFD4")) return;
      finiteDifferences(
          [&](const Section& s) {
            if (s.number() == 1) eq(48, fivePointForwardEnd(D, V, s.b(), s.h()));
            eq(49, fivePointSecondNode(D, V, s.b() + 1, s.h()));
            eq(50, fivePointCentral(D, V, s.b() + 2, s.h()));
            forRange(s.b() + 3, s.E() - 1, [&](Node j) { eq(51, fivePointOneAhead(D, V, j, s.h())); });
            eq(52, fivePointBackwardEnd(D, V, s.E(), s.h()));
          },
          [&](const Section& s) {
            eq(53, fivePointSecondDerivativeSecondNode(D2, V, s.b() + 1, s.h()));
            eq(54, fivePointSecondDerivativeCentral(D2, V, s.b() + 2, s.h()));
            forRange(s.b() + 3, s.E() - 1, [&](Node j) { eq(55, fivePointSecondDerivativeOneAhead(D2, V, j, s.h())); });
            if (s.number() != 1) eq(56, fivePointForwardEnd(D, V, s.b(), s.h()));
          },
          [&](const Section& s) {
            forElements(s, [&](Node n) {
              eq(57, quarticInterval1(Q, V, n, s.h()));
              eq(58, quarticInterval2(Q, V, n, s.h()));
              eq(59, quarticInterval3(Q, V, n, s.h()));
              eq(60, quarticInterval4(Q, V, n, s.h()));
            });
          });
      return;

    case 9:  // OCFE2
      if (!methodIs("OCFE2")) return;
      collocation(
          61, 64, [](auto d, auto v, Node n, auto h) { return ocfe2FirstNode(d, v, n, h); },
          [&](Node n, auto h) {
            eq(62, ocfe2MidNode(D, V, n, h));
            eq(63, ocfe2LastNode(D, V, n, h));
          },
          [&](Node n, auto h) { eq(65, ocfe2SecondDerivative(D2, V, n, h)); },
          [&](Node n, auto h) {
            eq(66, ocfe2Interval1(Q, V, n, h));
            eq(67, ocfe2Interval2(Q, V, n, h));
          });
      return;

    case 10:  // OCFE3
      if (!methodIs("OCFE3")) return;
      collocation(
          68, 72, [](auto d, auto v, Node n, auto h) { return ocfe3FirstNode(d, v, n, h); },
          [&](Node n, auto h) {
            eq(69, ocfe3Node1(D, V, n, h));
            eq(70, ocfe3Node2(D, V, n, h));
            eq(71, ocfe3LastNode(D, V, n, h));
          },
          [&](Node n, auto h) {
            eq(73, ocfe3SecondDerivative1(D2, V, n, h));
            eq(74, ocfe3SecondDerivative2(D2, V, n, h));
          },
          [&](Node n, auto h) {
            eq(75, ocfe3Interval1(Q, V, n, h));
            eq(76, ocfe3Interval2(Q, V, n, h));
            eq(77, ocfe3Interval3(Q, V, n, h));
          });
      return;

    case 11:  // OCFE4
      if (!methodIs("OCFE4")) return;
      collocation(
          78, 83, [](auto d, auto v, Node n, auto h) { return ocfe4FirstNode(d, v, n, h); },
          [&](Node n, auto h) {
            eq(79, ocfe4Node1(D, V, n, h));
            eq(80, ocfe4Node2(D, V, n, h));
            eq(81, ocfe4Node3(D, V, n, h));
            eq(82, ocfe4LastNode(D, V, n, h));
          },
          [&](Node n, auto h) {
            eq(84, ocfe4SecondDerivative1(D2, V, n, h));
            eq(85, ocfe4SecondDerivative2(D2, V, n, h));
            eq(86, ocfe4SecondDerivative3(D2, V, n, h));
          },
          [&](Node n, auto h) {
            eq(87, ocfe4Interval1(Q, V, n, h));
            eq(88, ocfe4Interval2(Q, V, n, h));
            eq(89, ocfe4Interval3(Q, V, n, h));
            eq(90, ocfe4Interval4(Q, V, n, h));
          });
      return;

    default:
      return;
  }
}

template void KX_DISTRIBUTION1D::walkGroup(int, kx::SetUpSink&);
template void KX_DISTRIBUTION1D::walkGroup(int, kx::PatternSink&);
template void KX_DISTRIBUTION1D::walkGroup(int, kx::ResidualSink&);
template void KX_DISTRIBUTION1D::walkGroup(int, kx::JacobianSink&);
