// The domain parameter types: host parameters whose defaults, bounds, valid
// values and physical quantities are the library's. Their default values are
// built once, on first use, and shared by all instances.
#pragma once

#include "frame/templates.h"
#include "host/parameters.h"

class KX_DISCRETIZATIONMETHODPARAM : public KX_STRINGPARAMETER {
 public:
  explicit KX_DISCRETIZATIONMETHODPARAM(bool initialise = true);
  KX_DISCRETIZATIONMETHODPARAM(const KX_DISCRETIZATIONMETHODPARAM& other) = default;
  KX_DISCRETIZATIONMETHODPARAM& operator=(const KX_DISCRETIZATIONMETHODPARAM& other) = default;
  ~KX_DISCRETIZATIONMETHODPARAM() override;
  KX_DISCRETIZATIONMETHODPARAM& operator*() { return *this; }

  const KX_Value* KX_DefaultVALUE() const override;  // "BFD1"
  const KX_Value* KX_DefaultVALID() const override;  // the ten method names
};

class KX_NUMSECTIONSPARAM : public KX_INTEGERPARAMETER {
 public:
  explicit KX_NUMSECTIONSPARAM(bool initialise = true);
  KX_NUMSECTIONSPARAM(const KX_NUMSECTIONSPARAM& other) = default;
  KX_NUMSECTIONSPARAM& operator=(const KX_NUMSECTIONSPARAM& other) = default;
  ~KX_NUMSECTIONSPARAM() override;
  KX_NUMSECTIONSPARAM& operator*() { return *this; }

  const KX_Value* KX_DefaultVALUE() const override;  // 1
  const KX_Value* KX_DefaultLOWER() const override;  // 1
};

class KX_POLYPOINTSPARAM : public KX_INTEGERPARAMETER {
 public:
  explicit KX_POLYPOINTSPARAM(bool initialise = true);
  KX_POLYPOINTSPARAM(const KX_POLYPOINTSPARAM& other) = default;
  KX_POLYPOINTSPARAM& operator=(const KX_POLYPOINTSPARAM& other) = default;
  ~KX_POLYPOINTSPARAM() override;
  KX_POLYPOINTSPARAM& operator*() { return *this; }

  const KX_Value* KX_DefaultVALUE() const override;  // 0
  const KX_Value* KX_DefaultLOWER() const override;  // 0
};

class KX_LENGTHPARAMETER : public KX_REALPARAMETER {
 public:
  explicit KX_LENGTHPARAMETER(bool initialise = true);
  KX_LENGTHPARAMETER(const KX_LENGTHPARAMETER& other) = default;
  KX_LENGTHPARAMETER& operator=(const KX_LENGTHPARAMETER& other) = default;
  ~KX_LENGTHPARAMETER() override;
  KX_LENGTHPARAMETER& operator*() { return *this; }

  int KX_PQCol() const override;
  int KX_PQRow() const override;
  const KX_Value* KX_DefaultPHYSICALQUANTITY() const override;  // "Length"
};

class KX_ANGLEPARAMETER : public KX_REALPARAMETER {
 public:
  explicit KX_ANGLEPARAMETER(bool initialise = true);
  KX_ANGLEPARAMETER(const KX_ANGLEPARAMETER& other) = default;
  KX_ANGLEPARAMETER& operator=(const KX_ANGLEPARAMETER& other) = default;
  ~KX_ANGLEPARAMETER() override;
  KX_ANGLEPARAMETER& operator*() { return *this; }

  int KX_PQCol() const override;
  int KX_PQRow() const override;
  const KX_Value* KX_DefaultPHYSICALQUANTITY() const override;  // "Angle"
};

extern template class KX_External<KX_DISCRETIZATIONMETHODPARAM>;
extern template class KX_Virtual<KX_DISCRETIZATIONMETHODPARAM>;
extern template class KX_External<KX_NUMSECTIONSPARAM>;
extern template class KX_Virtual<KX_NUMSECTIONSPARAM>;
extern template class KX_External<KX_POLYPOINTSPARAM>;
extern template class KX_Virtual<KX_POLYPOINTSPARAM>;
extern template class KX_External<KX_LENGTHPARAMETER>;
extern template class KX_Virtual<KX_LENGTHPARAMETER>;
extern template class KX_External<KX_ANGLEPARAMETER>;
extern template class KX_Virtual<KX_ANGLEPARAMETER>;
