// Groups 8 to 28: the rows of the seven finite-difference methods along x, y
// and z, in the frame of methodGroup. Every row is a one-dimensional row form
// along the group's direction d, the two indices across d fixed by the loops.
#include "distribution3d/statements.h"

namespace {

using kx::Node;
using kx::Section;
using Axis = kx3d::Axis;
using Integral = kx3d::Integral;
using CrossRange = kx3d::CrossRange;

// A statement's number in the group along x, y or z.
int numberAlong(Axis d, int x, int y, int z) { return d == Axis::X ? x : d == Axis::Y ? y : z; }

// Which direction across d runs outside in a group's cross loops: those of
// the first-derivative rows, and those of the second-derivative and
// continuity rows. (The integral rows run the later direction outside in
// every group.)
struct Nest {
  Axis firstDerivatives;
  Axis secondDerivatives;
};

// The first statement of the integral rows of each integral, in the group
// along the direction it integrates last; the rows of one element follow it.
struct IntegralStatements {
  int IDX, IDY, IDZ, IDXDY, IDXDZ, IDYDZ, IDXDYDZ;  // in the order of kx3d::Integral
  int operator()(Integral k) const {
    const int first[] = {IDX, IDY, IDZ, IDXDY, IDXDZ, IDYDZ, IDXDYDZ};
    return first[static_cast<int>(k)];
  }
};

// The loops every finite-difference group along d runs, outermost first; the
// rows of a method stand in the bodies:
//   first-derivative rows    across d over [0 : END] (nest.firstDerivatives
//                            outside), then the sections:
//                            firstRows(D, V, section)
//   second-derivative rows   the sections; in each, across d over
//                            {0} + INTERIOR + {END} (nest.secondDerivatives
//                            outside): secondRows(D2, V, section);
//   continuity rows          then, in every section but the first, across d
//                            over INTERIOR before d and [1 : END - 1] after it
//                            (the same outside): continuityRow(D, V, section)
//   integral rows            for each integral k built along d that is asked
//                            for: the lines of k (the later direction outside,
//                            from 1 where k integrates along it), then the
//                            sections: integralRows(first statement, Q, f, section),
//                            f the integrand of k (VALUE or the lower integral).
template <class Sink, class First, class Second, class Continuity, class Integrals>
void finiteDifferenceGroup(KX_DISTRIBUTION3D& model, const char* method, Axis d, const kx::GroupEquations<Sink>& eq,
                           const Nest& nest,
                           const IntegralStatements& integralStatements, const First& firstRows,
                           const Second& secondRows, const Continuity& continuityRow, const Integrals& integralRows) {
  auto forSections = [&model, d](const auto& body) { kx::forSections(model.domain(d), body); };
  model.methodGroup(
      method, d,
      [&] {
        model.forCross(d, CrossRange::Nodes, nest.firstDerivatives, eq, [&](Node a, Node b) {
          forSections([&](const Section& s) { firstRows(model.D(d, a, b), model.V(d, a, b), s); });
        });
      },
      [&] {
        forSections([&](const Section& s) {
          model.forCross(d, CrossRange::Bounded, nest.secondDerivatives, eq,
                         [&](Node a, Node b) { secondRows(model.D2(d, a, b), model.V(d, a, b), s); });
          if (s.number() == 1) return;
          model.forCross(d, CrossRange::Continuity, nest.secondDerivatives, eq,
                         [&](Node a, Node b) { continuityRow(model.D(d, a, b), model.V(d, a, b), s); });
        });
      },
      [&](Integral k) {
        model.forIntegralLines(k, eq, [&](Node a, Node b) {
          forSections([&](const Section& s) {
            integralRows(integralStatements(k), model.Q(k, a, b), model.integrand(k, a, b), s);
          });
        });
      });
}

constexpr Axis X = Axis::X, Y = Axis::Y, Z = Axis::Z;

const Nest& nestAlong(Axis d, const Nest (&nests)[3]) { return nests[static_cast<int>(d)]; }

// Rows that several methods share, as the bodies finiteDifferenceGroup takes.

// The central second difference at the nodes inside a section.
template <class Sink>
auto secondDifferences(const kx::GroupEquations<Sink>& eq, int statement) {
  return [&eq, statement](auto D2, auto V, const Section& s) {
    eq.rows(statement, s.b() + 1, s.E() - 1, [&](Node j) { return kx::rows::secondDifference(D2, V, j, s.h()); });
  };
}

// The trapezoid row of each interval of a section.
template <class Sink>
auto trapezoids(const kx::GroupEquations<Sink>& eq) {
  return [&eq](int first, auto Q, auto f, const Section& s) {
    eq.rows(first, s.b(), s.E() - 1, [&](Node j) { return kx::rows::trapezoid(Q, f, j, s.h()); });
  };
}

// The two interval rows of each element of two intervals.
template <class Sink>
auto quadraticElements(KX_DISTRIBUTION3D& model, Axis d, const kx::GroupEquations<Sink>& eq) {
  return [&model, d, &eq](int first, auto Q, auto f, const Section& s) {
    kx::forElementBlocks(eq, model.domain(d), s, [&](Node n) {
      return std::tuple(kx::row(first, kx::rows::quadraticInterval1(Q, f, n, s.h())),
                        kx::row(first + 1, kx::rows::quadraticInterval2(Q, f, n, s.h())));
    });
  };
}

// The four interval rows of each element of four intervals.
template <class Sink>
auto quarticElements(KX_DISTRIBUTION3D& model, Axis d, const kx::GroupEquations<Sink>& eq) {
  return [&model, d, &eq](int first, auto Q, auto f, const Section& s) {
    kx::forElementBlocks(eq, model.domain(d), s, [&](Node n) {
      return std::tuple(kx::row(first, kx::rows::quarticInterval1(Q, f, n, s.h())),
                        kx::row(first + 1, kx::rows::quarticInterval2(Q, f, n, s.h())),
                        kx::row(first + 2, kx::rows::quarticInterval3(Q, f, n, s.h())),
                        kx::row(first + 3, kx::rows::quarticInterval4(Q, f, n, s.h())));
    });
  };
}

}  // namespace

// -------------------------------------------------------------------- BFD1

template <class Sink>
void KX_DISTRIBUTION3D::walkBFD1(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first:
  //              first derivatives   second derivatives   continuity   integrals
  //   8, x       z, y, s, j          s, z, y, j           s, z, y      z, y, s, j
  //   9, y       z, x, s, j          s, x, z, j           s, x, z      z, x, s, j
  //   10, z      y, x, s, j          s, x, y, j           s, x, y      y, x, s, j
  static constexpr Nest kNests[] = {{Z, Z}, {Z, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 17, .IDY = 22, .IDZ = 28, .IDXDY = 23, .IDXDZ = 29, .IDYDZ = 30, .IDXDYDZ = 31};
  finiteDifferenceGroup(
      *this, "BFD1", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 13, 18, 24), twoPointForward(D, V, s.b(), s.h()));
        eq.rows(numberAlong(d, 14, 19, 25), s.b() + 1, s.E(), [&](Node j) { return twoPointBackward(D, V, j, s.h()); });
      },
      secondDifferences(eq, numberAlong(d, 15, 20, 26)),
      [&](auto D, auto V, const Section& s) { eq(numberAlong(d, 16, 21, 27), twoPointForward(D, V, s.b(), s.h())); },
      trapezoids(eq));
}

// -------------------------------------------------------------------- BFD2

template <class Sink>
void KX_DISTRIBUTION3D::walkBFD2(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first:
  //              first derivatives   second derivatives   continuity   integrals
  //   11, x      z, y, s             s, y, z, j           s, y, z      z, y, s, e
  //   12, y      z, x, s             s, x, z, j           s, x, z      z, x, s, e
  //   13, z      y, x, s             s, x, y, j           s, x, y      y, x, s, e
  static constexpr Nest kNests[] = {{Z, Y}, {Z, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 37, .IDY = 44, .IDZ = 53, .IDXDY = 46, .IDXDZ = 55, .IDYDZ = 57, .IDXDYDZ = 59};
  finiteDifferenceGroup(
      *this, "BFD2", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 32, 39, 48), threePointForward(D, V, s.b(), s.h()));
        eq(numberAlong(d, 33, 40, 49), threePointCentral(D, V, s.b() + 1, s.h()));
        eq.rows(numberAlong(d, 34, 41, 50), s.b() + 2, s.E(),
                [&](Node j) { return threePointBackward(D, V, j, s.h()); });
      },
      secondDifferences(eq, numberAlong(d, 35, 42, 51)),
      [&](auto D, auto V, const Section& s) { eq(numberAlong(d, 36, 43, 52), threePointForward(D, V, s.b(), s.h())); },
      quadraticElements(*this, d, eq));
}

// -------------------------------------------------------------------- FFD1

template <class Sink>
void KX_DISTRIBUTION3D::walkFFD1(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first:
  //              first derivatives   second derivatives   continuity   integrals
  //   14, x      z, y, s             s, z, y, j           s, z, y      z, y, s, j
  //   15, y      z, x, s             s, x, z, j           s, x, z      z, x, s, j
  //   16, z      y, x, s             s, x, y, j           s, x, y      y, x, s, j
  static constexpr Nest kNests[] = {{Z, Z}, {Z, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 66, .IDY = 72, .IDZ = 79, .IDXDY = 73, .IDXDZ = 80, .IDYDZ = 81, .IDXDYDZ = 82};
  finiteDifferenceGroup(
      *this, "FFD1", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 61, 67, 74), twoPointForward(D, V, s.b(), s.h()));
        eq.rows(numberAlong(d, 62, 68, 75), s.b() + 1, s.E() - 1,
                [&](Node j) { return twoPointForward(D, V, j, s.h()); });
        eq(numberAlong(d, 63, 69, 76), twoPointBackward(D, V, s.E(), s.h()));
      },
      secondDifferences(eq, numberAlong(d, 64, 70, 77)),
      [&](auto D, auto V, const Section& s) { eq(numberAlong(d, 65, 71, 78), twoPointForward(D, V, s.b(), s.h())); },
      trapezoids(eq));
}

// -------------------------------------------------------------------- FFD2

template <class Sink>
void KX_DISTRIBUTION3D::walkFFD2(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first:
  //              first derivatives   second derivatives   continuity   integrals
  //   17, x      z, y, s             s, y, z, j           s, y, z      z, y, s, e
  //   18, y      z, x, s             s, x, z, j           s, x, z      z, x, s, e
  //   19, z      y, x, s             s, x, y, j           s, x, y      y, x, s, e
  static constexpr Nest kNests[] = {{Z, Y}, {Z, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 89, .IDY = 97, .IDZ = 107, .IDXDY = 99, .IDXDZ = 109, .IDYDZ = 111, .IDXDYDZ = 113};
  finiteDifferenceGroup(
      *this, "FFD2", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 83, 91, 101), threePointForward(D, V, s.b(), s.h()));
        eq.rows(numberAlong(d, 84, 92, 102), s.b() + 1, s.E() - 2,
                [&](Node j) { return threePointForward(D, V, j, s.h()); });
        eq(numberAlong(d, 85, 93, 103), threePointCentral(D, V, s.E() - 1, s.h()));
        eq(numberAlong(d, 86, 94, 104), threePointBackward(D, V, s.E(), s.h()));
      },
      secondDifferences(eq, numberAlong(d, 87, 95, 105)),
      [&](auto D, auto V, const Section& s) { eq(numberAlong(d, 88, 96, 106), threePointForward(D, V, s.b(), s.h())); },
      quadraticElements(*this, d, eq));
}

// -------------------------------------------------------------------- CFD2

template <class Sink>
void KX_DISTRIBUTION3D::walkCFD2(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first:
  //              first derivatives   second derivatives   continuity   integrals
  //   20, x      z, y, s             s, y, z, j           s, y, z      z, y, s, e
  //   21, y      z, x, s             s, x, z, j           s, x, z      z, x, s, e
  //   22, z      y, x, s             s, x, y, j           s, x, y      y, x, s, e
  static constexpr Nest kNests[] = {{Z, Y}, {Z, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 120, .IDY = 127, .IDZ = 136, .IDXDY = 129, .IDXDZ = 138, .IDYDZ = 140, .IDXDYDZ = 142};
  finiteDifferenceGroup(
      *this, "CFD2", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 115, 122, 131), threePointForward(D, V, s.b(), s.h()));
        eq.rows(numberAlong(d, 116, 123, 132), s.b() + 1, s.E() - 1,
                [&](Node j) { return threePointCentral(D, V, j, s.h()); });
        eq(numberAlong(d, 117, 124, 133), threePointBackward(D, V, s.E(), s.h()));
      },
      secondDifferences(eq, numberAlong(d, 118, 125, 134)),
      [&](auto D, auto V, const Section& s) {
        eq(numberAlong(d, 119, 126, 135), threePointForward(D, V, s.b(), s.h()));
      },
      quadraticElements(*this, d, eq));
}

// -------------------------------------------------------------------- CFD4

template <class Sink>
void KX_DISTRIBUTION3D::walkCFD4(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first (the second-derivative rows of a section all stand
  // inside its cross loops):
  //              first derivatives   second derivatives   continuity   integrals
  //   23, x      z, y, s             s, y, z              s, y, z      z, y, s, e
  //   24, y      z, x, s             s, x, z              s, x, z      z, x, s, e
  //   25, z      y, x, s             s, x, y              s, x, y      y, x, s, e
  static constexpr Nest kNests[] = {{Z, Y}, {Z, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 153, .IDY = 166, .IDZ = 183, .IDXDY = 170, .IDXDZ = 187, .IDYDZ = 191, .IDXDYDZ = 195};
  finiteDifferenceGroup(
      *this, "CFD4", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 144, 157, 174), fivePointForwardEnd(D, V, s.b(), s.h()));
        eq(numberAlong(d, 145, 158, 175), fivePointSecondNode(D, V, s.b() + 1, s.h()));
        eq.rows(numberAlong(d, 146, 159, 176), s.b() + 2, s.E() - 2,
                [&](Node j) { return fivePointCentral(D, V, j, s.h()); });
        eq(numberAlong(d, 147, 160, 177), fivePointOneAhead(D, V, s.E() - 1, s.h()));
        eq(numberAlong(d, 148, 161, 178), fivePointBackwardEnd(D, V, s.E(), s.h()));
      },
      [&](auto D2, auto V, const Section& s) {
        eq(numberAlong(d, 149, 162, 179), fivePointSecondDerivativeSecondNode(D2, V, s.b() + 1, s.h()));
        eq.rows(numberAlong(d, 150, 163, 180), s.b() + 2, s.E() - 2,
                [&](Node j) { return fivePointSecondDerivativeCentral(D2, V, j, s.h()); });
        eq(numberAlong(d, 151, 164, 181), fivePointSecondDerivativeOneAhead(D2, V, s.E() - 1, s.h()));
      },
      [&](auto D, auto V, const Section& s) {
        eq(numberAlong(d, 152, 165, 182), fivePointForwardEnd(D, V, s.b(), s.h()));
      },
      quarticElements(*this, d, eq));
}

// ------------------------------------------------------------------- UBFD4

template <class Sink>
void KX_DISTRIBUTION3D::walkUBFD4(Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx::rows;
  // Loops, outermost first (the second-derivative rows of a section all stand
  // inside its cross loops); the first derivatives along x and y run the
  // earlier direction outside, unlike every other method:
  //              first derivatives   second derivatives   continuity   integrals
  //   26, x      y, z, s             s, y, z              s, y, z      z, y, s, e
  //   27, y      x, z, s             s, x, z              s, x, z      z, x, s, e
  //   28, z      y, x, s             s, x, y              s, x, y      y, x, s, e
  static constexpr Nest kNests[] = {{Y, Y}, {X, X}, {Y, X}};
  static constexpr IntegralStatements kIntegralRows{
      .IDX = 208, .IDY = 221, .IDZ = 238, .IDXDY = 225, .IDXDZ = 242, .IDYDZ = 246, .IDXDYDZ = 250};
  finiteDifferenceGroup(
      *this, "UBFD4", d, eq, nestAlong(d, kNests), kIntegralRows,
      [&](auto D, auto V, const Section& s) {
        if (s.number() == 1) eq(numberAlong(d, 199, 212, 229), fivePointForwardEnd(D, V, s.b(), s.h()));
        eq(numberAlong(d, 200, 213, 230), fivePointSecondNode(D, V, s.b() + 1, s.h()));
        eq(numberAlong(d, 201, 214, 231), fivePointCentral(D, V, s.b() + 2, s.h()));
        eq.rows(numberAlong(d, 202, 215, 232), s.b() + 3, s.E() - 1,
                [&](Node j) { return fivePointOneAhead(D, V, j, s.h()); });
        eq(numberAlong(d, 203, 216, 233), fivePointBackwardEnd(D, V, s.E(), s.h()));
      },
      [&](auto D2, auto V, const Section& s) {
        eq(numberAlong(d, 204, 217, 234), fivePointSecondDerivativeSecondNode(D2, V, s.b() + 1, s.h()));
        eq(numberAlong(d, 205, 218, 235), fivePointSecondDerivativeCentral(D2, V, s.b() + 2, s.h()));
        eq.rows(numberAlong(d, 206, 219, 236), s.b() + 3, s.E() - 1,
                [&](Node j) { return fivePointSecondDerivativeOneAhead(D2, V, j, s.h()); });
      },
      [&](auto D, auto V, const Section& s) {
        eq(numberAlong(d, 207, 220, 237), fivePointForwardEnd(D, V, s.b(), s.h()));
      },
      quarticElements(*this, d, eq));
}

KX_DISTRIBUTION3D_WALKS(walkBFD1, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkBFD2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkFFD1, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkFFD2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkCFD2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkCFD4, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkUBFD4, kx3d::Axis)
