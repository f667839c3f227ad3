/*
 * Defines the out-of-line members of the five domain parameter types, and the one instantiation of
 * each type's External and Virtual holders that the header's extern declarations send every other
 * file to. Each constructor builds the host base first and only then lets the object initialise
 * its own system attributes, so that step sees the header's inline default overrides.
 */
#include "domains/parameter_types.h"

// Each type builds its host base without initialising it, so that its own
// default-value operations are in effect when the attributes are initialised.

KX_DISCRETIZATIONMETHODPARAM::KX_DISCRETIZATIONMETHODPARAM(bool initialise) : KX_STRINGPARAMETER(false) {
  // With false, the attributes are left as the uninitialised host base left them.
  if (initialise) InitializeSystemAttributes();
}
KX_DISCRETIZATIONMETHODPARAM::~KX_DISCRETIZATIONMETHODPARAM() = default;
KX_DISCRETIZATIONMETHODPARAM& KX_DISCRETIZATIONMETHODPARAM::operator=(const KX_DISCRETIZATIONMETHODPARAM& other) = default;
// Dereferencing gives back this parameter itself, not a copy.
KX_DISCRETIZATIONMETHODPARAM& KX_DISCRETIZATIONMETHODPARAM::operator*() { return *this; }

KX_NUMSECTIONSPARAM::KX_NUMSECTIONSPARAM(bool initialise) : KX_INTEGERPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_NUMSECTIONSPARAM::~KX_NUMSECTIONSPARAM() = default;
KX_NUMSECTIONSPARAM& KX_NUMSECTIONSPARAM::operator=(const KX_NUMSECTIONSPARAM& other) = default;
KX_NUMSECTIONSPARAM& KX_NUMSECTIONSPARAM::operator*() { return *this; }

KX_POLYPOINTSPARAM::KX_POLYPOINTSPARAM(bool initialise) : KX_INTEGERPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_POLYPOINTSPARAM::~KX_POLYPOINTSPARAM() = default;
KX_POLYPOINTSPARAM& KX_POLYPOINTSPARAM::operator=(const KX_POLYPOINTSPARAM& other) = default;
KX_POLYPOINTSPARAM& KX_POLYPOINTSPARAM::operator*() { return *this; }

KX_LENGTHPARAMETER::KX_LENGTHPARAMETER(bool initialise) : KX_REALPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_LENGTHPARAMETER::~KX_LENGTHPARAMETER() = default;
KX_LENGTHPARAMETER& KX_LENGTHPARAMETER::operator=(const KX_LENGTHPARAMETER& other) = default;
KX_LENGTHPARAMETER& KX_LENGTHPARAMETER::operator*() { return *this; }
// Column and row are both 0, the same as for the angle type, so the two real types differ here
// only in their default physical quantity.
int KX_LENGTHPARAMETER::KX_PQCol() const { return 0; }
int KX_LENGTHPARAMETER::KX_PQRow() const { return 0; }

KX_ANGLEPARAMETER::KX_ANGLEPARAMETER(bool initialise) : KX_REALPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_ANGLEPARAMETER::~KX_ANGLEPARAMETER() = default;
KX_ANGLEPARAMETER& KX_ANGLEPARAMETER::operator=(const KX_ANGLEPARAMETER& other) = default;
KX_ANGLEPARAMETER& KX_ANGLEPARAMETER::operator*() { return *this; }
int KX_ANGLEPARAMETER::KX_PQCol() const { return 0; }
int KX_ANGLEPARAMETER::KX_PQRow() const { return 0; }

// These are the explicit instantiation definitions matching the header's extern declarations: one
// External and one Virtual holder per type.
template class KX_External<KX_DISCRETIZATIONMETHODPARAM>;
template class KX_Virtual<KX_DISCRETIZATIONMETHODPARAM>;
template class KX_External<KX_NUMSECTIONSPARAM>;
template class KX_Virtual<KX_NUMSECTIONSPARAM>;
template class KX_External<KX_POLYPOINTSPARAM>;
template class KX_Virtual<KX_POLYPOINTSPARAM>;
template class KX_External<KX_LENGTHPARAMETER>;
template class KX_Virtual<KX_LENGTHPARAMETER>;
template class KX_External<KX_ANGLEPARAMETER>;
template class KX_Virtual<KX_ANGLEPARAMETER>;
