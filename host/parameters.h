// Parameters, variables, component-list names and sets: the value-carrying
// properties of the host. v() and fv() read the same value.
#pragma once

#include <string>
#include <vector>

#include "host/export.h"
#include "host/object.h"
#include "host/values.h"

// Parameters and variables with system attributes: a default value, bounds,
// a set of valid values and a physical quantity, taken from the default-value
// operations when the attributes are initialised.
class KX_HOST_API KX_VarParam : public KX_VarParamProp {
 public:
  KX_VarParam();
  KX_VarParam(const KX_VarParam& other);
  KX_VarParam& operator=(const KX_VarParam& other);
  ~KX_VarParam() override;

  // The default-value operations; null means "none".
  virtual const KX_Value* KX_DefaultVALUE() const;
  virtual const KX_Value* KX_DefaultVALID() const;
  virtual const KX_Value* KX_DefaultLOWER() const;
  virtual const KX_Value* KX_DefaultUPPER() const;
  virtual const KX_Value* KX_DefaultPHYSICALQUANTITY() const;
  virtual const KX_Value* KX_DefaultUNITS() const;
  virtual const KX_Value* KX_DefaultTAG() const;
  virtual int KX_PQCol() const;
  virtual int KX_PQRow() const;

  // Reads the default-value operations into the attributes and gives the
  // value its default.
  void InitializeSystemAttributes();
  bool SystemAttributesInitialized() const;

  bool HasLowerBound() const;
  double LowerBound() const;
  bool HasUpperBound() const;
  double UpperBound() const;
  const KX_SetValue* ValidValues() const;  // null when any value is valid
  const char* PhysicalQuantity() const;    // "" when none

  // Empty when a value the user gives fits the bounds and valid values;
  // otherwise why it does not.
  std::string CheckUserValue(const KX_Value& value) const;

 protected:
  virtual void SetDefaultFrom(const KX_Value& value) = 0;

 private:
  bool m_initialized = false;
};

namespace kxhost {

// How one kind of scalar value is taken from a carried value, compared,
// carried and written: specialised for double, int, bool and std::string.
template <class T> struct ValueKind;

// A parameter holding one value of kind T; its default is the one its type's
// default-value operation gives. Its members are instantiated in the host
// only (the storage of a text is the host's).
template <class T>
class KX_HOST_API ScalarParameter : public KX_VarParam {
 public:
  ScalarParameter();
  ScalarParameter(const ScalarParameter& other);
  ScalarParameter& operator=(const ScalarParameter& other);
  ~ScalarParameter() override;

  std::string ValueText() const override;
  bool ValueFromText(const char* text, KX_Value& value) const override;

 protected:
  int Differs(const KX_Value& value) const override;
  void Store(const KX_Value& value) override;
  KX_Value Current() const override;
  KX_Value Default() const override;
  void SetDefaultFrom(const KX_Value& value) override;

  T m_value{};
};

extern template class ScalarParameter<double>;
extern template class ScalarParameter<int>;
extern template class ScalarParameter<bool>;
extern template class ScalarParameter<std::string>;

}  // namespace kxhost

class KX_HOST_API KX_REALPARAMETER : public kxhost::ScalarParameter<double> {
 public:
  explicit KX_REALPARAMETER(bool initialise = true);
  KX_REALPARAMETER(const KX_REALPARAMETER& other);
  KX_REALPARAMETER& operator=(const KX_REALPARAMETER& other);
  ~KX_REALPARAMETER() override;
  static const char* KX_ContainerId();

  KX_REALPARAMETER& operator*() { return *this; }
  double v() const { return m_value; }
  double fv() const { return m_value; }

  double Real() const override;
  int Integer() const override;
};

class KX_HOST_API KX_INTEGERPARAMETER : public kxhost::ScalarParameter<int> {
 public:
  explicit KX_INTEGERPARAMETER(bool initialise = true);
  KX_INTEGERPARAMETER(const KX_INTEGERPARAMETER& other);
  KX_INTEGERPARAMETER& operator=(const KX_INTEGERPARAMETER& other);
  ~KX_INTEGERPARAMETER() override;
  static const char* KX_ContainerId();

  KX_INTEGERPARAMETER& operator*() { return *this; }
  int v() const { return m_value; }
  int fv() const { return m_value; }

  double Real() const override;
  int Integer() const override;
};

class KX_HOST_API KX_STRINGPARAMETER : public kxhost::ScalarParameter<std::string> {
 public:
  explicit KX_STRINGPARAMETER(bool initialise = true);
  KX_STRINGPARAMETER(const KX_STRINGPARAMETER& other);
  KX_STRINGPARAMETER& operator=(const KX_STRINGPARAMETER& other);
  ~KX_STRINGPARAMETER() override;
  static const char* KX_ContainerId();

  KX_STRINGPARAMETER& operator*() { return *this; }
  const char* v() const { return m_value.c_str(); }
  const char* fv() const { return v(); }
  operator const char*() const { return v(); }

  const char* String() const override;
};

// A logical parameter whose default is false.
class KX_HOST_API KX_FalseLOGICALPARAMETER : public kxhost::ScalarParameter<bool> {
 public:
  explicit KX_FalseLOGICALPARAMETER(bool initialise = true);
  KX_FalseLOGICALPARAMETER(const KX_FalseLOGICALPARAMETER& other);
  KX_FalseLOGICALPARAMETER& operator=(const KX_FalseLOGICALPARAMETER& other);
  ~KX_FalseLOGICALPARAMETER() override;
  static const char* KX_ContainerId();

  KX_FalseLOGICALPARAMETER& operator*() { return *this; }
  bool v() const { return m_value; }
  bool fv() const { return m_value; }

  int Integer() const override;
};

// A variable is solved for unless the user fixed its value.
class KX_HOST_API KX_Variable : public KX_VarParam {
 public:
  KX_Variable();
  KX_Variable(const KX_Variable& other);
  KX_Variable& operator=(const KX_Variable& other);
  ~KX_Variable() override;
  bool IsSolverVariable() const override;
};

class KX_HOST_API KX_REALVARIABLE : public KX_Variable {
 public:
  explicit KX_REALVARIABLE(bool initialise = true);
  KX_REALVARIABLE(const KX_REALVARIABLE& other);
  KX_REALVARIABLE& operator=(const KX_REALVARIABLE& other);
  ~KX_REALVARIABLE() override;
  static const char* KX_ContainerId();

  KX_REALVARIABLE& operator*() { return *this; }
  double v() const { return m_inArray ? ArrayValue() : m_value; }
  double fv() const { return v(); }

  double Real() const override;
  std::string ValueText() const override;
  bool ValueFromText(const char* text, KX_Value& value) const override;

  // An element of an array keeps its value in the array's value store.
  bool MoveValueToArray(double& value, unsigned slot) override;
  bool KeepsValueInArray() const override;
  void ArraySlotMoved(unsigned slot) override;

 protected:
  int Differs(const KX_Value& value) const override;
  void Store(const KX_Value& value) override;
  KX_Value Current() const override;
  KX_Value Default() const override;
  void SetDefaultFrom(const KX_Value& value) override;

 private:
  double ArrayValue() const;
  double& Value();

  // A variable on its own keeps its value here; an element in its array's
  // value store keeps its slot there instead.
  bool m_inArray = false;
  union {
    double m_value = 0.0;
    unsigned m_slot;
  };
};

class KX_HOST_API KX_PARTIALDERIVATIVE : public KX_REALVARIABLE {
 public:
  explicit KX_PARTIALDERIVATIVE(bool initialise = true);
  KX_PARTIALDERIVATIVE(const KX_PARTIALDERIVATIVE& other);
  KX_PARTIALDERIVATIVE& operator=(const KX_PARTIALDERIVATIVE& other);
  ~KX_PARTIALDERIVATIVE() override;
  static const char* KX_ContainerId();
  KX_PARTIALDERIVATIVE& operator*() { return *this; }
};

// The name of a component list (the chemical components a model carries).
class KX_HOST_API KX_COMPONENTLISTNAME : public KX_VarParamProp {
 public:
  KX_COMPONENTLISTNAME();
  KX_COMPONENTLISTNAME(const KX_COMPONENTLISTNAME& other);
  KX_COMPONENTLISTNAME& operator=(const KX_COMPONENTLISTNAME& other);
  ~KX_COMPONENTLISTNAME() override;
  static const char* KX_ContainerId();

  const char* v() const;
  const char* String() const override;
  std::string ValueText() const override;
  bool ValueFromText(const char* text, KX_Value& value) const override;

  // Bracket a call of an external routine that reads the list's properties.
  void BeginPropertiesCall();
  void EndPropertiesCall();
  int PropertiesCallDepth() const { return m_callDepth; }

 protected:
  int Differs(const KX_Value& value) const override;
  void Store(const KX_Value& value) override;
  KX_Value Current() const override;
  KX_Value Default() const override;

 private:
  std::string m_value;
  int m_callDepth = 0;
};

// A set property. Arrays bound to a set are its dependents and follow its
// value.
class KX_HOST_API KX_Set : public KX_VarParamProp {
 public:
  explicit KX_Set(unsigned short type);
  KX_Set(const KX_Set& other);
  KX_Set& operator=(const KX_Set& other);
  ~KX_Set() override;

  const KX_SetValue& v() const { return m_value; }
  const KX_SetValue& fv() const { return m_value; }

  void AddDependent(KX_Containable* dependent) override;
  void RemoveDependent(KX_Containable* dependent) override;
  std::string ValueText() const override;
  bool ValueFromText(const char* text, KX_Value& value) const override;

  // An index set that its model's assignments compute whatever a user says
  // (KX_Container::InitialiseInternalIndexSet marks it): never to be fixed.
  void MarkComputedByModel() { m_computedByModel = true; }
  bool ComputedByModel() const { return m_computedByModel; }

 protected:
  int Differs(const KX_Value& value) const override;
  void Store(const KX_Value& value) override;
  KX_Value Current() const override;
  KX_Value Default() const override;
  void NotifyDependents() override;

 private:
  bool SetOf(const KX_Value& value, KX_SetValue& set) const;
  KX_SetValue m_value;
  std::vector<KX_Containable*> m_dependents;
  bool m_computedByModel = false;
};

class KX_HOST_API KX_INTEGERSET : public KX_Set {
 public:
  KX_INTEGERSET();
  KX_INTEGERSET(const KX_INTEGERSET& other);
  KX_INTEGERSET& operator=(const KX_INTEGERSET& other);
  ~KX_INTEGERSET() override;
  static const char* KX_ContainerId();
  KX_INTEGERSET& operator*() { return *this; }
};

class KX_HOST_API KX_STRINGSET : public KX_Set {
 public:
  explicit KX_STRINGSET(bool initialise = true);
  KX_STRINGSET(const KX_STRINGSET& other);
  KX_STRINGSET& operator=(const KX_STRINGSET& other);
  ~KX_STRINGSET() override;
  static const char* KX_ContainerId();
  KX_STRINGSET& operator*() { return *this; }
};
