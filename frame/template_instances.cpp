// The array instances over host element types, with their references and
// holders. They are instantiated here, in the library, so that the elements
// and default instances they create come from the library's allocation.
#include "frame/multi_index_arrays.h"
#include "frame/templates.h"

KX_ARRAY_INSTANCES(, KX_ARRAY_I, KX_REALPARAMETER)
KX_ARRAY_INSTANCES(, KX_ARRAY_I, KX_REALVARIABLE)
KX_ARRAY_INSTANCES(, KX_ARRAY_I, KX_PARTIALDERIVATIVE)
KX_ARRAY_INSTANCES(, KX_ARRAY_II, KX_REALVARIABLE)
KX_ARRAY_INSTANCES(, KX_ARRAY_II, KX_PARTIALDERIVATIVE)
KX_ARRAY_INSTANCES(, KX_ARRAY_III, KX_REALVARIABLE)
KX_ARRAY_INSTANCES(, KX_ARRAY_III, KX_PARTIALDERIVATIVE)
