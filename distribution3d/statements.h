// What every statement file of the three-dimensional distribution shares:
// the lines through the grid, the loops across a group's direction and the
// frame of a method group. Every value is read afresh at each evaluation: a
// line reads its element when the row form asks for it, and a block builds
// the sets of its loops across the direction when it is entered
// (kx::NodeGroups, kx3d::CrossNodes), which nothing in the walk changes.
//
// A method group along d is its frame with the blocks filled in, each block
// with its own loops, for instance the first derivatives of BFD1 along x:
//   methodGroup("BFD1", d, [&] {
//     forCross(d, CrossRange::Nodes, Axis::Z, [&](Node a, Node b) {
//       kx::forSections(domain(d), [&](const kx::Section& s) {
//         if (s.number() == 1) eq(13, kx::rows::twoPointForward(D(d, a, b), V(d, a, b), s.b(), s.h()));
//         ...
#pragma once

#include "distribution3d/distribution3d.h"
#include "equations/grid.h"
#include "equations/node_sets.h"
#include "equations/row_forms.h"
#include "frame/shared_functions.h"

namespace kx3d {

// A line along d through the cross indices (a, b): node q -> leaf of the
// element of the array that array() gives when the line is made.
template <class ArrayOf>
auto line(ArrayOf array, Axis d, Node a, Node b) {
  auto* target = &array();
  return [target, d, a, b](Node q) KX_ALWAYS_INLINE_LAMBDA {
    const Point p = pointAt(d, q, a, b);
    return kx::element(*target, p.x, p.y, p.z);
  };
}

}  // namespace kx3d

inline auto KX_DISTRIBUTION3D::V(Axis d, Node a, Node b) {
  return kx3d::line([this]() -> VariableArray& { return *VALUE; }, d, a, b);
}

inline auto KX_DISTRIBUTION3D::D(Axis d, Node a, Node b) {
  return kx3d::line([this, d]() -> DerivativeArray& { return firstDerivative(d); }, d, a, b);
}

inline auto KX_DISTRIBUTION3D::D2(Axis d, Node a, Node b) {
  return kx3d::line([this, d]() -> DerivativeArray& { return secondDerivative(d); }, d, a, b);
}

inline auto KX_DISTRIBUTION3D::Q(Integral k, Node a, Node b) {
  return kx3d::line([this, k]() -> VariableArray& { return integral(k); }, kx3d::along(k), a, b);
}

inline auto KX_DISTRIBUTION3D::integrand(Integral k, Node a, Node b) {
  return kx3d::line(
      [this, k]() -> VariableArray& {
        const auto lower = kx3d::lower(k);
        return lower ? integral(*lower) : *VALUE;
      },
      kx3d::along(k), a, b);
}

namespace kx3d {

// The nodes of one direction across d (`earlier` when it comes before d)
// that a cross range takes.
inline kx::NodeRange crossNodes(CrossRange range, bool earlier) {
  using kx::NodeRange;
  return range == CrossRange::Nodes     ? NodeRange::All
         : range == CrossRange::Bounded ? NodeRange::InteriorAndEnds
         : earlier                      ? NodeRange::Interior
                                        : NodeRange::AllButEnds;
}

// The groups of the nodes across d that a cross range takes.
inline CrossNodes crossGroups(KX_DISTRIBUTION3D& model, Axis d, CrossRange range) {
  const Across cross = across(d);
  return CrossNodes{d, kx::NodeGroups(model.domain(cross.first), crossNodes(range, cross.first < d)),
                    kx::NodeGroups(model.domain(cross.second), crossNodes(range, cross.second < d))};
}

}  // namespace kx3d

template <class Eq, class Body>
void KX_DISTRIBUTION3D::forCross(Axis d, kx3d::CrossRange range, Axis outer, const Eq& eq, const Body& body) {
  const kx3d::CrossNodes nodes = kx3d::crossGroups(*this, d, range);
  if (outer == kx3d::across(d).first)
    kx::forNodeLinePairs(eq, nodes.first, nodes.second, body, kx::LineCalls::Same);
  else
    kx::forNodeLinePairs(
        eq, nodes.second, nodes.first, [&](Node b, Node a) { body(a, b); }, kx::LineCalls::Same);
}

template <class Eq, class BlockAt>
void KX_DISTRIBUTION3D::forCrossBlocks(const kx3d::CrossNodes& nodes, Axis outer, const Eq& eq,
                                       const BlockAt& blockAt) {
  if (outer == kx3d::across(nodes.d).first)
    kx::forNodeLines(
        eq, nodes.first,
        [&](Node a) {
          kx::forNodeBlocks<kx::Stretches::AsSteps>(eq, nodes.second, [&](Node b) { return blockAt(a, b); });
        },
        kx::LineCalls::Same);
  else
    kx::forNodeLines(
        eq, nodes.second,
        [&](Node b) {
          kx::forNodeBlocks<kx::Stretches::AsSteps>(eq, nodes.first, [&](Node a) { return blockAt(a, b); });
        },
        kx::LineCalls::Same);
}

template <class Eq, class Body>
void KX_DISTRIBUTION3D::forIntegralLines(Integral k, const Eq& eq, const Body& body) {
  const kx3d::Across cross = kx3d::across(kx3d::along(k));
  auto from = [k](Axis e) { return kx3d::integrates(k, e) ? 1 : 0; };
  eq.linePairs(
      from(cross.second), kx::endNode(domain(cross.second)), from(cross.first), kx::endNode(domain(cross.first)),
      [&](Node b, Node a) { body(a, b); }, kx::LineCalls::Same);
}

template <class First, class Second, class Integrals>
void KX_DISTRIBUTION3D::methodGroup(const char* method, Axis d, const First& firstDerivatives,
                                    const Second& secondDerivatives, const Integrals& integralRows) {
  if (!kx::methodIs(domain(d), method)) return;
  if (usedOrder(d).v() > 0) firstDerivatives();
  if (usedOrder(d).v() > 1) secondDerivatives();
  for (Integral k : kx3d::kIntegrals)
    if (kx3d::along(k) == d && requested(k)) integralRows(k);
}

// Instantiates the walks a statement file defines for the three sinks:
// KX_DISTRIBUTION3D_WALKS(walkBFD1, kx3d::Axis).
#define KX_DISTRIBUTION3D_WALK_FOR(walk, Argument, Sink) \
  template void KX_DISTRIBUTION3D::walk(Argument, const kx::GroupEquations<Sink>&);
#define KX_DISTRIBUTION3D_WALKS(walk, Argument)                    \
  KX_DISTRIBUTION3D_WALK_FOR(walk, Argument, kx::StructureSink)    \
  KX_DISTRIBUTION3D_WALK_FOR(walk, Argument, kx::LineResidualSink) \
  KX_DISTRIBUTION3D_WALK_FOR(walk, Argument, kx::LineJacobianSink)
