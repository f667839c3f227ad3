// Groups 1 to 7, statements 1 to 12: an integral is zero on every face where
// one of its directions of integration starts, the face at node 0 of that
// direction. The method groups' integral rows define every other element.
#include "distribution3d/statements.h"

namespace {

// The first start-value statement of integral k: the statements run on from
// 1 with one per face, the integrals in group order.
int firstStatement(kx3d::Integral k) {
  int statement = 1;
  for (kx3d::Integral earlier : kx3d::kIntegrals) {
    if (earlier == k) break;
    for (kx3d::Axis e : kx3d::kAxes) statement += kx3d::integrates(earlier, e) ? 1 : 0;
  }
  return statement;
}

}  // namespace

// One statement per direction e that k integrates along, in index order: the
// face e = 0, its two other indices over their nodes (the first outside),
// each from 1 where k integrates along it before e, since the face of that
// direction holds those nodes already.
template <class Sink>
void KX_DISTRIBUTION3D::walkStartValues(Integral k, const kx::GroupEquations<Sink>& eq) {
  if (!requested(k)) return;
  int statement = firstStatement(k);
  for (Axis e : kx3d::kAxes) {
    if (!kx3d::integrates(k, e)) continue;
    const kx3d::Across cross = kx3d::across(e);
    auto from = [k, e](Axis f) { return kx3d::integrates(k, f) && f < e ? 1 : 0; };
    auto startValue = [&](Node a, Node b) {
      const kx3d::Point p = kx3d::pointAt(e, 0, a, b);
      eq(statement, kx::term(kx::element(integral(k), p.x, p.y, p.z)));
    };
    eq.linePairs(from(cross.first), kx::endNode(domain(cross.first)), from(cross.second),
                 kx::endNode(domain(cross.second)), startValue, kx::LineCalls::Same);
    ++statement;
  }
}

KX_DISTRIBUTION3D_WALKS(walkStartValues, kx3d::Integral)
