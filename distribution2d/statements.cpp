// The walk of the two-dimensional distribution's 23 groups, the one statement
// list that set-up, pattern, residuals and Jacobian all follow.
#include "distribution2d/statements.h"

template <class Sink>
void KX_DISTRIBUTION2D::walkGroup(int g, Sink& sink) {
  using MethodWalk = void (KX_DISTRIBUTION2D::*)(Axis, const kx::GroupEquations<Sink>&);
  // In the order of the methods' groups.
  static constexpr MethodWalk kMethodWalks[] = {
      &KX_DISTRIBUTION2D::walkBFD1<Sink>,  &KX_DISTRIBUTION2D::walkBFD2<Sink>,  &KX_DISTRIBUTION2D::walkFFD1<Sink>,
      &KX_DISTRIBUTION2D::walkFFD2<Sink>,  &KX_DISTRIBUTION2D::walkCFD2<Sink>,  &KX_DISTRIBUTION2D::walkCFD4<Sink>,
      &KX_DISTRIBUTION2D::walkUBFD4<Sink>, &KX_DISTRIBUTION2D::walkOCFE2<Sink>, &KX_DISTRIBUTION2D::walkOCFE3<Sink>,
      &KX_DISTRIBUTION2D::walkOCFE4<Sink>};
  static_assert(kStartGroups + 2 * std::size(kMethodWalks) == kGroups);

  if (g < 1 || g > kGroups) return;
  const kx::GroupEquations<Sink> eq(sink, m_groupBase + g);
  if (g <= kStartGroups) {
    walkStartValues(kx2d::kIntegrals[g - 1], eq);
    return;
  }
  const int method = (g - kStartGroups - 1) / 2;
  const Axis d = kx2d::kAxes[(g - kStartGroups - 1) % 2];
  (this->*kMethodWalks[method])(d, eq);
}

template void KX_DISTRIBUTION2D::walkGroup(int, kx::StructureSink&);
template void KX_DISTRIBUTION2D::walkGroup(int, kx::LineResidualSink&);
template void KX_DISTRIBUTION2D::walkGroup(int, kx::LineJacobianSink&);
