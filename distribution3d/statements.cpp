// The walk of the three-dimensional distribution's 37 groups, the one
// statement list that set-up, pattern, residuals and Jacobian all follow.
#include "distribution3d/statements.h"

template <class Sink>
void KX_DISTRIBUTION3D::walkGroup(int g, Sink& sink) {
  using MethodWalk = void (KX_DISTRIBUTION3D::*)(Axis, const kx::GroupEquations<Sink>&);
  // In the order of the methods' groups.
  static constexpr MethodWalk kMethodWalks[] = {
      &KX_DISTRIBUTION3D::walkBFD1<Sink>,  &KX_DISTRIBUTION3D::walkBFD2<Sink>,  &KX_DISTRIBUTION3D::walkFFD1<Sink>,
      &KX_DISTRIBUTION3D::walkFFD2<Sink>,  &KX_DISTRIBUTION3D::walkCFD2<Sink>,  &KX_DISTRIBUTION3D::walkCFD4<Sink>,
      &KX_DISTRIBUTION3D::walkUBFD4<Sink>, &KX_DISTRIBUTION3D::walkOCFE2<Sink>, &KX_DISTRIBUTION3D::walkOCFE3<Sink>,
      &KX_DISTRIBUTION3D::walkOCFE4<Sink>};
  static_assert(kStartGroups + 3 * std::size(kMethodWalks) == kGroups);

  if (g < 1 || g > kGroups) return;
  const kx::GroupEquations<Sink> eq(sink, m_groupBase + g);
  if (g <= kStartGroups) {
    walkStartValues(kx3d::kIntegrals[g - 1], eq);
    return;
  }
  const int method = (g - kStartGroups - 1) / 3;
  const Axis d = kx3d::kAxes[(g - kStartGroups - 1) % 3];
  (this->*kMethodWalks[method])(d, eq);
}

template void KX_DISTRIBUTION3D::walkGroup(int, kx::StructureSink&);
template void KX_DISTRIBUTION3D::walkGroup(int, kx::LineResidualSink&);
template void KX_DISTRIBUTION3D::walkGroup(int, kx::LineJacobianSink&);
