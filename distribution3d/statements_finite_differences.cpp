// Groups 8 to 28: the rows of the seven finite-difference methods along x, y
// and z, in the frame of methodGroup.
#include "distribution3d/statements.h"

template <class Sink>
void KX_DISTRIBUTION3D::walkBFD1(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkBFD2(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkFFD1(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkFFD2(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkCFD2(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkCFD4(Axis, const kx::GroupEquations<Sink>&) {}

template <class Sink>
void KX_DISTRIBUTION3D::walkUBFD4(Axis, const kx::GroupEquations<Sink>&) {}

KX_DISTRIBUTION3D_WALKS(walkBFD1, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkBFD2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkFFD1, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkFFD2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkCFD2, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkCFD4, kx3d::Axis)
KX_DISTRIBUTION3D_WALKS(walkUBFD4, kx3d::Axis)
