// Groups 18 to 23: the rows of the three collocation methods along x and y,
// in the frame of methodGroup. a is the index across the direction d, n an
// element's first node; byAxis(d, x, y) names the x and the y group's
// statement. The blocks loop as the groups' tables say:
//   D    a over [0 : END], the sections: the first section's row at its
//        first node, then the rows of each element
//   D2   the sections, the elements: the second-derivative rows for a over
//        {0} + INTERIOR + {END}, and the continuity row at n for a over the
//        continuity range (along x every y node but the ends, along y the
//        members of X.INTERIOR), the two in the order of the method and
//        direction
//   I    the integral's lines (IDXDY's from x node 1), the sections, the
//        elements
#include "distribution2d/statements.h"

using namespace kx2d;

namespace {

enum class Order { SecondDerivativesFirst, ContinuityFirst };

// The D2 block: for each element start n, the rows secondDerivatives(a, s, n)
// and continuity(a, s, n) (tuples of kx::row) in the given order; the
// continuity rows only at an element start other than node 0 and when d's
// declared order is exactly 2 (tested once per element). The nodes across d
// are grouped once for the block; the elements are lines, and the groups of
// short stretches across d runs whose steps are the stretches. The elements
// that start at node 0, wherever they stand, are lines apart from the others
// (kx::forElementLines): in each loop of lines every element makes the same
// calls.
template <class Eq, class SecondDerivatives, class Continuity>
void secondDerivativeBlock(Model& m, Axis d, Order order, const Eq& eq, const SecondDerivatives& secondDerivatives,
                           const Continuity& continuity) {
  using kx::Stretches;
  const kx::NodeGroups bounded = crossGroups(m, d, CrossRange::Bounded);
  const kx::NodeGroups continuityNodes = crossGroups(m, d, CrossRange::Continuity);
  m.forSections(d, [&](const Section& s) {
    kx::forElementLines(
        eq, m.domain(d), s,
        [&](Node n) {
          auto secondDerivativeRows = [&] {
            kx::forNodeBlocks<Stretches::AsSteps>(eq, bounded, [&](Node a) { return secondDerivatives(a, s, n); });
          };
          auto continuityRows = [&] {
            if (n != 0 && m.declaredOrder(d).v() == 2)
              kx::forNodeBlocks<Stretches::AsSteps>(eq, continuityNodes,
                                                    [&](Node a) { return continuity(a, s, n); });
          };
          if (order == Order::ContinuityFirst) continuityRows();
          secondDerivativeRows();
          if (order == Order::SecondDerivativesFirst) continuityRows();
        },
        kx::LineCalls::Same);
  });
}

}  // namespace

template <class Sink>
void KX_DISTRIBUTION2D::walkOCFE2(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "OCFE2", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 139, 146), rows::ocfe2FirstNode(D(d, a), V(d, a), s.b(), s.h()));
          kx::forElementBlocks(eq, domain(d), s, [&](Node n) {
            return std::tuple(kx::row(byAxis(d, 140, 147), rows::ocfe2MidNode(D(d, a), V(d, a), n, s.h())),
                              kx::row(byAxis(d, 141, 148), rows::ocfe2LastNode(D(d, a), V(d, a), n, s.h())));
          });
        });
      },
      [&] {
        // Along x the continuity rows follow the element's second-derivative
        // rows, along y they precede them.
        secondDerivativeBlock(
            *this, d, d == Axis::X ? Order::SecondDerivativesFirst : Order::ContinuityFirst, eq,
            [&](Node a, const Section& s, Node n) {
              return std::tuple(
                  kx::row(byAxis(d, 142, 150), rows::ocfe2SecondDerivative(D2(d, a), V(d, a), n, s.h())));
            },
            [&](Node a, const Section& s, Node n) {
              return std::tuple(kx::row(byAxis(d, 143, 149), rows::ocfe2FirstNode(D(d, a), V(d, a), n, s.h())));
            });
      },
      [&](Integral k) {
        forIntegralElementBlocks(k, eq, [&](Node a, const Section& s, Node n) {
          return std::tuple(
              kx::row(byIntegral(k, 144, 151, 153), rows::ocfe2Interval1(Q(k, a), integrand(k, a), n, s.h())),
              kx::row(byIntegral(k, 145, 152, 154), rows::ocfe2Interval2(Q(k, a), integrand(k, a), n, s.h())));
        });
      });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkOCFE3(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "OCFE3", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 155, 165), rows::ocfe3FirstNode(D(d, a), V(d, a), s.b(), s.h()));
          kx::forElementBlocks(eq, domain(d), s, [&](Node n) {
            return std::tuple(kx::row(byAxis(d, 156, 166), rows::ocfe3Node1(D(d, a), V(d, a), n, s.h())),
                              kx::row(byAxis(d, 157, 167), rows::ocfe3Node2(D(d, a), V(d, a), n, s.h())),
                              kx::row(byAxis(d, 158, 168), rows::ocfe3LastNode(D(d, a), V(d, a), n, s.h())));
          });
        });
      },
      [&] {
        // Along x the continuity rows precede the element's second-derivative
        // rows, along y they follow them.
        secondDerivativeBlock(
            *this, d, d == Axis::X ? Order::ContinuityFirst : Order::SecondDerivativesFirst, eq,
            [&](Node a, const Section& s, Node n) {
              return std::tuple(
                  kx::row(byAxis(d, 160, 169), rows::ocfe3SecondDerivative1(D2(d, a), V(d, a), n, s.h())),
                  kx::row(byAxis(d, 161, 170), rows::ocfe3SecondDerivative2(D2(d, a), V(d, a), n, s.h())));
            },
            [&](Node a, const Section& s, Node n) {
              return std::tuple(kx::row(byAxis(d, 159, 171), rows::ocfe3FirstNode(D(d, a), V(d, a), n, s.h())));
            });
      },
      [&](Integral k) {
        forIntegralElementBlocks(k, eq, [&](Node a, const Section& s, Node n) {
          return std::tuple(
              kx::row(byIntegral(k, 162, 172, 175), rows::ocfe3Interval1(Q(k, a), integrand(k, a), n, s.h())),
              kx::row(byIntegral(k, 163, 173, 176), rows::ocfe3Interval2(Q(k, a), integrand(k, a), n, s.h())),
              kx::row(byIntegral(k, 164, 174, 177), rows::ocfe3Interval3(Q(k, a), integrand(k, a), n, s.h())));
        });
      });
}

template <class Sink>
void KX_DISTRIBUTION2D::walkOCFE4(Axis d, const kx::GroupEquations<Sink>& eq) {
  methodGroup(
      "OCFE4", d,
      [&] {
        forLinesAndSections(d, eq, [&](Node a, const Section& s) {
          if (s.number() == 1) eq(byAxis(d, 178, 191), rows::ocfe4FirstNode(D(d, a), V(d, a), s.b(), s.h()));
          kx::forElementBlocks(eq, domain(d), s, [&](Node n) {
            return std::tuple(kx::row(byAxis(d, 179, 192), rows::ocfe4Node1(D(d, a), V(d, a), n, s.h())),
                              kx::row(byAxis(d, 180, 193), rows::ocfe4Node2(D(d, a), V(d, a), n, s.h())),
                              kx::row(byAxis(d, 181, 194), rows::ocfe4Node3(D(d, a), V(d, a), n, s.h())),
                              kx::row(byAxis(d, 182, 195), rows::ocfe4LastNode(D(d, a), V(d, a), n, s.h())));
          });
        });
      },
      [&] {
        // As OCFE3: along x the continuity rows first, along y last.
        secondDerivativeBlock(
            *this, d, d == Axis::X ? Order::ContinuityFirst : Order::SecondDerivativesFirst, eq,
            [&](Node a, const Section& s, Node n) {
              return std::tuple(
                  kx::row(byAxis(d, 184, 196), rows::ocfe4SecondDerivative1(D2(d, a), V(d, a), n, s.h())),
                  kx::row(byAxis(d, 185, 197), rows::ocfe4SecondDerivative2(D2(d, a), V(d, a), n, s.h())),
                  kx::row(byAxis(d, 186, 198), rows::ocfe4SecondDerivative3(D2(d, a), V(d, a), n, s.h())));
            },
            [&](Node a, const Section& s, Node n) {
              return std::tuple(kx::row(byAxis(d, 183, 199), rows::ocfe4FirstNode(D(d, a), V(d, a), n, s.h())));
            });
      },
      [&](Integral k) {
        forIntegralElementBlocks(k, eq, [&](Node a, const Section& s, Node n) {
          return std::tuple(
              kx::row(byIntegral(k, 187, 200, 204), rows::ocfe4Interval1(Q(k, a), integrand(k, a), n, s.h())),
              kx::row(byIntegral(k, 188, 201, 205), rows::ocfe4Interval2(Q(k, a), integrand(k, a), n, s.h())),
              kx::row(byIntegral(k, 189, 202, 206), rows::ocfe4Interval3(Q(k, a), integrand(k, a), n, s.h())),
              kx::row(byIntegral(k, 190, 203, 207), rows::ocfe4Interval4(Q(k, a), integrand(k, a), n, s.h())));
        });
      });
}

KX_DISTRIBUTION2D_WALKS(walkOCFE2, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkOCFE3, kx2d::Axis)
KX_DISTRIBUTION2D_WALKS(walkOCFE4, kx2d::Axis)
