#include "domains/parameter_types.h"

// Each type builds its host base without initialising it, so that its own
// default-value operations are in effect when the attributes are initialised.

KX_DISCRETIZATIONMETHODPARAM::KX_DISCRETIZATIONMETHODPARAM(bool initialise) : KX_STRINGPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_DISCRETIZATIONMETHODPARAM::~KX_DISCRETIZATIONMETHODPARAM() = default;

const KX_Value* KX_DISCRETIZATIONMETHODPARAM::KX_DefaultVALUE() const {
  static const KX_Value value("BFD1", 0);
  return &value;
}

const KX_Value* KX_DISCRETIZATIONMETHODPARAM::KX_DefaultVALID() const {
  // The host's set text form: every member followed by one double quote.
  static const KX_StrSetValue names("BFD1\"BFD2\"CFD2\"CFD4\"FFD1\"FFD2\"OCFE2\"OCFE3\"OCFE4\"UBFD4\"");
  static const KX_Value value(names, 0);
  return &value;
}

KX_NUMSECTIONSPARAM::KX_NUMSECTIONSPARAM(bool initialise) : KX_INTEGERPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_NUMSECTIONSPARAM::~KX_NUMSECTIONSPARAM() = default;

const KX_Value* KX_NUMSECTIONSPARAM::KX_DefaultVALUE() const {
  static const KX_Value value(1, 0);
  return &value;
}

const KX_Value* KX_NUMSECTIONSPARAM::KX_DefaultLOWER() const {
  static const KX_Value value(1, 0);
  return &value;
}

KX_POLYPOINTSPARAM::KX_POLYPOINTSPARAM(bool initialise) : KX_INTEGERPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_POLYPOINTSPARAM::~KX_POLYPOINTSPARAM() = default;

const KX_Value* KX_POLYPOINTSPARAM::KX_DefaultVALUE() const {
  static const KX_Value value(0, 0);
  return &value;
}

const KX_Value* KX_POLYPOINTSPARAM::KX_DefaultLOWER() const {
  static const KX_Value value(0, 0);
  return &value;
}

KX_LENGTHPARAMETER::KX_LENGTHPARAMETER(bool initialise) : KX_REALPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_LENGTHPARAMETER::~KX_LENGTHPARAMETER() = default;
int KX_LENGTHPARAMETER::KX_PQCol() const { return 0; }
int KX_LENGTHPARAMETER::KX_PQRow() const { return 0; }

const KX_Value* KX_LENGTHPARAMETER::KX_DefaultPHYSICALQUANTITY() const {
  static const KX_Value value("Length", 0);
  return &value;
}

KX_ANGLEPARAMETER::KX_ANGLEPARAMETER(bool initialise) : KX_REALPARAMETER(false) {
  if (initialise) InitializeSystemAttributes();
}
KX_ANGLEPARAMETER::~KX_ANGLEPARAMETER() = default;
int KX_ANGLEPARAMETER::KX_PQCol() const { return 0; }
int KX_ANGLEPARAMETER::KX_PQRow() const { return 0; }

const KX_Value* KX_ANGLEPARAMETER::KX_DefaultPHYSICALQUANTITY() const {
  static const KX_Value value("Angle", 0);
  return &value;
}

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
