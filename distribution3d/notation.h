// The vocabulary of the three-dimensional distribution's statements: the
// three directions, the seven integrals with the names that ask for them, and
// where a node along one direction lies in the grid. The groups, the
// assignments and the tests speak it alike.
#pragma once

#include <optional>
#include <span>

#include "domains/assignments.h"
#include "equations/expression.h"
#include "equations/node_sets.h"

namespace kx3d {

using kx::Node;

// The directions in index order: an element of a three-index array is (x, y, z).
enum class Axis { X, Y, Z };
inline constexpr Axis kAxes[] = {Axis::X, Axis::Y, Axis::Z};

// The integral arrays, in the order of their start-value groups 1 to 7.
enum class Integral { IDX, IDY, IDZ, IDXDY, IDXDZ, IDYDZ, IDXDYDZ };
inline constexpr Integral kIntegrals[] = {Integral::IDX,   Integral::IDY,   Integral::IDZ,    Integral::IDXDY,
                                          Integral::IDXDZ, Integral::IDYDZ, Integral::IDXDYDZ};

// The names in INTEGRALS that ask for an integral, in the order they are
// tested: an integral is also declared for the integrals built on it.
namespace names {
inline constexpr const char* kX[] = {"idx", "idxdy", "idxdz", "idxdydz"};
inline constexpr const char* kY[] = {"idy", "idydz"};
inline constexpr const char* kZ[] = {"idz"};
inline constexpr const char* kXY[] = {"idxdy", "idxdydz"};
inline constexpr const char* kXZ[] = {"idxdz"};
inline constexpr const char* kYZ[] = {"idydz"};
inline constexpr const char* kXYZ[] = {"idxdydz"};
}  // namespace names

constexpr std::span<const char* const> namesOf(Integral k) {
  switch (k) {
    case Integral::IDX: return names::kX;
    case Integral::IDY: return names::kY;
    case Integral::IDZ: return names::kZ;
    case Integral::IDXDY: return names::kXY;
    case Integral::IDXDZ: return names::kXZ;
    case Integral::IDYDZ: return names::kYZ;
    case Integral::IDXDYDZ: return names::kXYZ;
  }
  return {};
}

// Whether integral k integrates along direction e.
constexpr bool integrates(Integral k, Axis e) {
  switch (k) {
    case Integral::IDX: return e == Axis::X;
    case Integral::IDY: return e == Axis::Y;
    case Integral::IDZ: return e == Axis::Z;
    case Integral::IDXDY: return e != Axis::Z;
    case Integral::IDXDZ: return e != Axis::Y;
    case Integral::IDYDZ: return e != Axis::X;
    case Integral::IDXDYDZ: return true;
  }
  return false;
}

// The direction of an integral's rows: the last it integrates along.
constexpr Axis along(Integral k) { return integrates(k, Axis::Z) ? Axis::Z : integrates(k, Axis::Y) ? Axis::Y : Axis::X; }

// The integral that an area or volume integral integrates along its own
// direction (IDXDY integrates IDX along y); none where it integrates VALUE.
constexpr std::optional<Integral> lower(Integral k) {
  switch (k) {
    case Integral::IDXDY:
    case Integral::IDXDZ: return Integral::IDX;
    case Integral::IDYDZ: return Integral::IDY;
    case Integral::IDXDYDZ: return Integral::IDXDY;
    default: return std::nullopt;
  }
}

// The two directions across d, in index order.
struct Across {
  Axis first, second;
};
constexpr Across across(Axis d) {
  switch (d) {
    case Axis::X: return {Axis::Y, Axis::Z};
    case Axis::Y: return {Axis::X, Axis::Z};
    case Axis::Z: return {Axis::X, Axis::Y};
  }
  return {Axis::Y, Axis::Z};
}

// The indices (x, y, z) of node q along d, the indices across d being a and b
// (in index order).
struct Point {
  int x, y, z;
};
KX_ALWAYS_INLINE Point pointAt(Axis d, Node q, Node a, Node b) {
  using kx::toInteger;
  switch (d) {
    case Axis::X: return {toInteger(q), toInteger(a), toInteger(b)};
    case Axis::Y: return {toInteger(a), toInteger(q), toInteger(b)};
    case Axis::Z: return {toInteger(a), toInteger(b), toInteger(q)};
  }
  return {};
}

// The ranges of the indices across a group's direction d:
//   Nodes        [0 : END]
//   Bounded      {0} + INTERIOR + {END}
//   Continuity   INTERIOR across a direction before d, [1 : END - 1] across
//                one after it
enum class CrossRange { Nodes, Bounded, Continuity };

// The groups of the nodes a cross range takes across a group's direction d,
// found when a block is entered for the loops inside it: `first` across
// across(d).first, `second` across across(d).second.
struct CrossNodes {
  Axis d;
  kx::NodeGroups first, second;
};

}  // namespace kx3d
