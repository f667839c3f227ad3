// Groups 29 to 37: the rows of the three collocation methods along x, y and
// z, in the frame of methodGroup.
#include "distribution3d/statements.h"

template <class Sink>
void KX_DISTRIBUTION3D::walkOCFE2(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkOCFE3(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkOCFE4(Axis, const kx::GroupEquations<Sink>&) {}

KX_DISTRIBUTION3D_WALKS(walkOCFE2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkOCFE3, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkOCFE4, kx3d::Axis)
