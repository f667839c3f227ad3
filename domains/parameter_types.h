// The domain parameter types: host parameters whose defaults, bounds, valid
// values and physical quantities are the library's. Their default values are
// built once, on first use, and shared by all instances. The default-value
// operations are inline, so that their statics (with their guard words) have
// names outside the library and are exported with the class; the virtual
// table, in parameter_types.cpp, keeps each operation itself in the library.
#pragma once

#include "frame/templates.h"
#include "host/parameters.h"

class KX_DISCRETIZATIONMETHODPARAM : public KX_STRINGPARAMETER {
 public:
  explicit KX_DISCRETIZATIONMETHODPARAM(bool initialise = true);
  KX_DISCRETIZATIONMETHODPARAM(const KX_DISCRETIZATIONMETHODPARAM& other) = default;
  KX_DISCRETIZATIONMETHODPARAM& operator=(const KX_DISCRETIZATIONMETHODPARAM& other);
  ~KX_DISCRETIZATIONMETHODPARAM() override;
  KX_DISCRETIZATIONMETHODPARAM& operator*();

  const KX_Value* KX_DefaultVALUE() const override {
    static const KX_Value Default("BFD1", 0);
    return &Default;
  }
  // The ten method names, in the host's set text form: every member followed
  // by one double quote.
  const KX_Value* KX_DefaultVALID() const override {
    static const KX_StrSetValue Value("BFD1\"BFD2\"CFD2\"CFD4\"FFD1\"FFD2\"OCFE2\"OCFE3\"OCFE4\"UBFD4\"");
    static const KX_Value Default(Value, 0);
    return &Default;
  }
};

class KX_NUMSECTIONSPARAM : public KX_INTEGERPARAMETER {
 public:
  explicit KX_NUMSECTIONSPARAM(bool initialise = true);
  KX_NUMSECTIONSPARAM(const KX_NUMSECTIONSPARAM& other) = default;
  KX_NUMSECTIONSPARAM& operator=(const KX_NUMSECTIONSPARAM& other);
  ~KX_NUMSECTIONSPARAM() override;
  KX_NUMSECTIONSPARAM& operator*();

  const KX_Value* KX_DefaultVALUE() const override {
    static const KX_Value Default(1, 0);
    return &Default;
  }
  const KX_Value* KX_DefaultLOWER() const override {
    static const KX_Value Default(1, 0);
    return &Default;
  }
};

class KX_POLYPOINTSPARAM : public KX_INTEGERPARAMETER {
 public:
  explicit KX_POLYPOINTSPARAM(bool initialise = true);
  KX_POLYPOINTSPARAM(const KX_POLYPOINTSPARAM& other) = default;
  KX_POLYPOINTSPARAM& operator=(const KX_POLYPOINTSPARAM& other);
  ~KX_POLYPOINTSPARAM() override;
  KX_POLYPOINTSPARAM& operator*();

  const KX_Value* KX_DefaultVALUE() const override {
    static const KX_Value Default(0, 0);
    return &Default;
  }
  const KX_Value* KX_DefaultLOWER() const override {
    static const KX_Value Default(0, 0);
    return &Default;
  }
};

class KX_LENGTHPARAMETER : public KX_REALPARAMETER {
 public:
  explicit KX_LENGTHPARAMETER(bool initialise = true);
  KX_LENGTHPARAMETER(const KX_LENGTHPARAMETER& other) = default;
  KX_LENGTHPARAMETER& operator=(const KX_LENGTHPARAMETER& other);
  ~KX_LENGTHPARAMETER() override;
  KX_LENGTHPARAMETER& operator*();

  int KX_PQCol() const override;
  int KX_PQRow() const override;
  const KX_Value* KX_DefaultPHYSICALQUANTITY() const override {
    static const KX_Value Default("Length", 0);
    return &Default;
  }
};

class KX_ANGLEPARAMETER : public KX_REALPARAMETER {
 public:
  explicit KX_ANGLEPARAMETER(bool initialise = true);
  KX_ANGLEPARAMETER(const KX_ANGLEPARAMETER& other) = default;
  KX_ANGLEPARAMETER& operator=(const KX_ANGLEPARAMETER& other);
  ~KX_ANGLEPARAMETER() override;
  KX_ANGLEPARAMETER& operator*();

  int KX_PQCol() const override;
  int KX_PQRow() const override;
  const KX_Value* KX_DefaultPHYSICALQUANTITY() const override {
    static const KX_Value Default("Angle", 0);
    return &Default;
  }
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
