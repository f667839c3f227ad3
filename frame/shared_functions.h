// Functions shared by the generated equation and assignment code.
#pragma once

#include "host/values.h"

// 1 when the string-set value holds the name, 0 when it does not: exactly
// these two values, since callers also compute with the result.
int StringInSet(const char* name, const KX_SetValue& set);

double Sqr(double x);
