// The walks of the OCFE3 groups along x, y and z
// (distribution3d/statements_collocation.h).
#include "distribution3d/statements_collocation.h"

template <class Sink>
void KX_DISTRIBUTION3D::walkOCFE3(kx3d::Axis d, const kx::GroupEquations<Sink>& eq) {
  using namespace kx3d::collocation;
  walkCollocation<OCFE3>(*this, groupAlong(kOCFE3, d), eq);
}

KX_DISTRIBUTION3D_WALKS(walkOCFE3, kx3d::Axis)
