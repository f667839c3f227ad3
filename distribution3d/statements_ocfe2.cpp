// The walks of the OCFE2 groups along x, y and z
// (distribution3d/statements_collocation.h).
#include "distribution3d/statements_collocation.h"

template <class Sink>
void KX_DISTRIBUTION3D::walkOCFE2(kx3d::Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx3d::collocation;
  walkCollocation<OCFE2>(*this, groupAlong(kOCFE2, d), eq);
}

KX_DISTRIBUTION3D_WALKS(walkOCFE2, kx3d::Axis)
