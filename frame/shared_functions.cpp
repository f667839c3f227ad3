/*
 * Out-of-line bodies of the shared set-membership and square functions.
 */
#include "frame/shared_functions.h"

// Any nonzero result of set >= name becomes exactly 1.
int StringInSet(const char* name, const KX_SetValue& set) { return (set >= name) != 0 ? 1 : 0; }

double Sqr(double x) { return kx::square(x); }
