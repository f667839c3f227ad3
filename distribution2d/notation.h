// The vocabulary of the two-dimensional distribution's statements: the two
// directions, the three integrals with the names that ask for them, where a
// node along one direction lies in the grid, and the ranges across a
// direction that the groups loop over. The statements and the tests speak it
// alike.
#pragma once

#include <span>

#include "domains/assignments.h"
#include "equations/expression.h"

namespace kx2d {

using kx::Node;

// The directions in index order: an element of a two-index array is (x, y).
enum class Axis { X, Y };
inline constexpr Axis kAxes[] = {Axis::X, Axis::Y};

// The integral arrays, in the order of their start-value groups 1 to 3.
enum class Integral { IDX, IDY, IDXDY };
inline constexpr Integral kIntegrals[] = {Integral::IDX, Integral::IDY, Integral::IDXDY};

// The names in INTEGRALS that ask for an integral, in the order they are
// tested: IDX is also declared for IDXDY, whose rows integrate it.
namespace names {
inline constexpr const char* kX[] = {"idx", "idxdy"};
inline constexpr const char* kY[] = {"idy"};
inline constexpr const char* kXY[] = {"idxdy"};
}  // namespace names

constexpr std::span<const char* const> namesOf(Integral k) {
  switch (k) {
    case Integral::IDX: return names::kX;
    case Integral::IDY: return names::kY;
    case Integral::IDXDY: return names::kXY;
  }
  return {};
}

// The direction of an integral's rows: IDXDY integrates IDX along y.
constexpr Axis along(Integral k) { return k == Integral::IDX ? Axis::X : Axis::Y; }

// The first x node of an integral's rows along y: IDXDY(0, j) is a start
// value, so its rows begin at x node 1.
constexpr Node firstLine(Integral k) { return k == Integral::IDXDY ? 1 : 0; }

// The indices (i, j) of node q along d, the index across d being a.
struct Point {
  int i, j;
};
KX_ALWAYS_INLINE Point pointAt(Axis d, Node q, Node a) {
  using kx::toInteger;
  return d == Axis::X ? Point{toInteger(q), toInteger(a)} : Point{toInteger(a), toInteger(q)};
}

// The ranges of the index across a group's direction d, over the other
// direction's domain:
//   Nodes        [0 : END]
//   Bounded      {0} + INTERIOR + {END}
//   Continuity   along x, [1 : END - 1] of y; along y, INTERIOR of x itself
enum class CrossRange { Nodes, Bounded, Continuity };

constexpr Axis across(Axis d) { return d == Axis::X ? Axis::Y : Axis::X; }

// A statement number by direction, as the groups' tables give them: the
// number of the x group's statement or of the y group's.
constexpr int byAxis(Axis d, int x, int y) { return d == Axis::X ? x : y; }

// A statement number by integral: the x group's IDX row, the y group's IDY
// row or its IDXDY row.
constexpr int byIntegral(Integral k, int idx, int idy, int idxdy) {
  return k == Integral::IDX ? idx : k == Integral::IDY ? idy : idxdy;
}

}  // namespace kx2d
