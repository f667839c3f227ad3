// The plain exports of the distribution types.
#include "distribution1d/distribution1d.h"
#include "distribution2d/distribution2d.h"
#include "distribution3d/distribution3d.h"
#include "exports/plain_exports.h"

KX_PLAIN_EXPORTS(DISTRIBUTION1D, 756);
KX_PLAIN_EXPORTS(DISTRIBUTION2D, 756);
KX_PLAIN_EXPORTS(DISTRIBUTION3D, 852);
