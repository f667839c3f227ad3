// Functions shared by the generated equation and assignment code.
#pragma once

#include "host/values.h"

// 1 when the string-set value holds the name, 0 when it does not: exactly
// these two values, since callers also compute with the result.
int StringInSet(const char* name, const KX_SetValue& set);

double Sqr(double x);

namespace kx {
// Sqr for the equation walks, where a call per square would cost more than
// the square itself; the same product, the same bits.
inline double square(double x) { return x * x; }
}  // namespace kx
