// What every statement file of the two-dimensional distribution shares: the
// lines through the grid, the loops of the groups' tables and the frame of a
// method group. Every value is read afresh at each evaluation: a line reads
// its element when the row form asks for it, and a block builds the sets of
// its loops across the direction when it is entered (kx::NodeGroups), which
// nothing in the walk changes.
//
// A method group along d is its frame with the blocks filled in, each block
// with the loops of its table, for instance the first derivatives of BFD1:
//   methodGroup("BFD1", d, [&] {
//     forLinesAndSections(d, [&](Node a, const Section& s) {
//       if (s.number() == 1) eq(byAxis(d, 5, 10), rows::twoPointForward(D(d, a), V(d, a), s.b(), s.h()));
//       ...
// byAxis(d, 5, 10) names the statement of the x group and of the y group.
#pragma once

#include "distribution2d/distribution2d.h"
#include "equations/grid.h"
#include "equations/node_sets.h"
#include "equations/row_forms.h"
#include "frame/shared_functions.h"

namespace kx2d {

// The names the statement files write their groups in.
using kx::Section;
namespace rows = kx::rows;
using Model = KX_DISTRIBUTION2D;

// A line along d through the index a across it: node q -> leaf of the
// element of the array that array() gives when the line is made.
template <class ArrayOf>
auto line(ArrayOf array, Axis d, Node a) {
  auto* target = &array();
  return [target, d, a](Node q) KX_ALWAYS_INLINE_LAMBDA {
    const Point p = pointAt(d, q, a);
    return kx::element(*target, p.i, p.j);
  };
}

// The nodes of the domain across d that a cross range takes.
inline kx::NodeRange crossNodes(Axis d, CrossRange range) {
  using kx::NodeRange;
  return range == CrossRange::Nodes     ? NodeRange::All
         : range == CrossRange::Bounded ? NodeRange::InteriorAndEnds
         : d == Axis::X                 ? NodeRange::AllButEnds
                                        : NodeRange::Interior;
}

// The groups of those nodes, found when a block is entered for the loops
// across d inside it.
inline kx::NodeGroups crossGroups(Model& m, Axis d, CrossRange range) {
  return kx::NodeGroups(m.domain(across(d)), crossNodes(d, range));
}

}  // namespace kx2d

inline auto KX_DISTRIBUTION2D::V(Axis d, Node a) {
  return kx2d::line([this]() -> VariableArray& { return *VALUE; }, d, a);
}

inline auto KX_DISTRIBUTION2D::D(Axis d, Node a) {
  return kx2d::line([this, d]() -> DerivativeArray& { return firstDerivative(d); }, d, a);
}

inline auto KX_DISTRIBUTION2D::D2(Axis d, Node a) {
  return kx2d::line([this, d]() -> DerivativeArray& { return secondDerivative(d); }, d, a);
}

inline auto KX_DISTRIBUTION2D::Q(Integral k, Node a) {
  return kx2d::line([this, k]() -> VariableArray& { return integral(k); }, kx2d::along(k), a);
}

inline auto KX_DISTRIBUTION2D::integrand(Integral k, Node a) {
  return kx2d::line([this, k]() -> VariableArray& { return k == Integral::IDXDY ? IDX : *VALUE; }, kx2d::along(k), a);
}

inline auto KX_DISTRIBUTION2D::element(Integral k, Node i, Node j) {
  return kx::element(integral(k), i, j);
}

template <class Eq, class Body>
void KX_DISTRIBUTION2D::forCross(Axis d, CrossRange range, const Eq& eq, const Body& body) {
  kx::forNodeLines(eq, kx2d::crossGroups(*this, d, range), body, kx::LineCalls::Same);
}

template <class Body>
void KX_DISTRIBUTION2D::forSections(Axis d, const Body& body) {
  kx::forSections(domain(d), body);
}

template <class Eq, class Body>
void KX_DISTRIBUTION2D::forLinesAndSections(Axis d, const Eq& eq, const Body& body) {
  forCross(d, CrossRange::Nodes, eq, [&](Node a) { forSections(d, [&](const Section& s) { body(a, s); }); });
}

template <class Eq, class Body>
void KX_DISTRIBUTION2D::forIntegralLines(Integral k, const Eq& eq, const Body& body) {
  const Axis d = kx2d::along(k);
  eq.lines(
      kx2d::firstLine(k), kx::endNode(domain(kx2d::across(d))),
      [&](Node a) { forSections(d, [&](const Section& s) { body(a, s); }); }, kx::LineCalls::Same);
}

template <class Eq, class BlockAt>
void KX_DISTRIBUTION2D::forIntegralElementBlocks(Integral k, const Eq& eq, const BlockAt& blockAt) {
  forIntegralLines(k, eq, [&](Node a, const Section& s) {
    kx::forElementBlocks(eq, domain(kx2d::along(k)), s, [&](Node n) { return blockAt(a, s, n); });
  });
}

template <class First, class Second, class Integrals>
void KX_DISTRIBUTION2D::methodGroup(const char* method, Axis d, const First& firstDerivatives,
                                    const Second& secondDerivatives, const Integrals& integralRows) {
  if (!kx::methodIs(domain(d), method)) return;
  if (usedOrder(d).v() > 0) firstDerivatives();
  if (usedOrder(d).v() > 1) secondDerivatives();
  for (Integral k : kx2d::kIntegrals)
    if (kx2d::along(k) == d && requested(k)) integralRows(k);
}

// Instantiates the walks a statement file defines for the three sinks:
// KX_DISTRIBUTION2D_WALKS(walkBFD1, kx2d::Axis).
#define KX_DISTRIBUTION2D_WALK_FOR(walk, Argument, Sink) \
  template void KX_DISTRIBUTION2D::walk(Argument, const kx::GroupEquations<Sink>&);
#define KX_DISTRIBUTION2D_WALKS(walk, Argument)                    \
  KX_DISTRIBUTION2D_WALK_FOR(walk, Argument, kx::StructureSink)    \
  KX_DISTRIBUTION2D_WALK_FOR(walk, Argument, kx::LineResidualSink) \
  KX_DISTRIBUTION2D_WALK_FOR(walk, Argument, kx::LineJacobianSink)
