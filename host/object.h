// The object root of the host: reference counting, the identity of an object
// within an instance tree (owner and name), the registration of properties,
// and the value-carrying property with its assignment rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/export.h"
#include "host/values.h"

class KX_Container;
class KX_COMPONENTLISTNAME;
class KX_VarParamProp;

namespace kxhost {
// The system attributes of a parameter (bounds, valid values, quantity).
struct ParameterAttributes {
  bool hasLower = false, hasUpper = false;
  double lower = 0.0, upper = 0.0;
  bool hasValid = false;
  KX_SetValue valid;
  std::string quantity;
};
}  // namespace kxhost

// Property directions passed to AddProperty.
enum KX_Direction : int { KX_NotAPort = 0, KX_InputPort = 4, KX_OutputPort = 8 };

class KX_HOST_API KX_Containable {
 public:
  KX_Containable();
  // A copy is a new object: reference count, owner, name and registration
  // stay those of the object itself.
  KX_Containable(const KX_Containable& other);
  KX_Containable& operator=(const KX_Containable& other);
  virtual ~KX_Containable();

  virtual unsigned long AddRef();
  virtual unsigned long Release();  // deletes the object at zero
  unsigned long RefCount() const { return m_refCount; }

  // Identity: the object that holds it and its name there. Array elements
  // are named by their index, which their array supplies.
  KX_Containable* Owner() const { return m_hasExtra ? OwnerKeptInExtra() : m_link.owner; }
  const char* Name() const;
  void SetIdentity(KX_Containable* owner, const char* name);
  void SetElementOf(KX_Containable* array);
  bool IsElement() const { return m_isElement; }
  // The path from the root instance: "XDOMAIN.SECTION(1).ELEMENTLENGTH".
  std::string FullName() const;
  // The text that names a child element of this object ("3", "2,5").
  virtual std::string ElementIndexText(const KX_Containable* element) const;

  // Registration as a property (set by AddProperty).
  bool IsRegistered() const;
  const char* Description() const;
  int Direction() const;
  void SetDirection(int direction);
  bool RegistrationFlag() const;
  bool IsToBeExported() const;
  void UnsetIsToBeExported();
  int HostPortType() const;
  void HostPortType(int type);

  virtual bool ContainerDerivesFrom(const char* id);
  virtual KX_COMPONENTLISTNAME* ComponentList();

  // The objects this one holds, for walking an instance tree: registered
  // properties, array elements, the instance of a holder. References are not
  // followed.
  virtual int ChildCount() const;
  virtual KX_Containable* Child(int index) const;

  // Called by a property this object depends on (an array's index set) when
  // its value changes, and when it is destroyed.
  virtual void DependencyChanged(KX_VarParamProp& source);
  virtual void DependencyDestroyed(KX_VarParamProp& source);

 protected:
  void Register(KX_Container* owner, const char* name, const char* description, int direction,
                bool flag);
  // A parameter's attributes, kept with the other data most elements lack.
  const kxhost::ParameterAttributes* Attributes() const;
  kxhost::ParameterAttributes& MakeAttributes();
  void SetAttributes(const kxhost::ParameterAttributes* attributes);

 private:
  // Name, registration and attributes: present on properties, absent on most
  // array elements, which are many and should stay small.
  struct Extra;
  Extra& extra();
  Extra* existingExtra() const { return m_hasExtra ? m_link.extra : nullptr; }
  KX_Containable* OwnerKeptInExtra() const;

  // The owner; once the object has the data most elements lack, that data,
  // which keeps the owner: one pointer where elements need only the first.
  union Link {
    KX_Containable* owner;
    Extra* extra;
  } m_link{nullptr};
  std::uint32_t m_refCount = 0;
  bool m_isElement : 1 = false;
  bool m_hasExtra : 1 = false;
};

class KX_HOST_API KX_Type : public KX_Containable {
 public:
  KX_Type();
  KX_Type(const KX_Type& other);
  KX_Type& operator=(const KX_Type& other);
  ~KX_Type() override;

  // Registers the object as a property of owner, in call order; returns it.
  KX_Type* AddProperty(KX_Container* owner, const char* name, const char* description,
                       int direction, bool flag);

  // Port enumeration: the number of ports this object stands for, and the
  // port at position index, counting index down as ports are passed.
  virtual int PortCount(bool flag);
  virtual KX_Type* GetPort(int& index, bool flag);

  // An array element whose value is one real may keep it in its array's
  // value store (host/arrays.h), where the values of the array lie side by
  // side. Offered the store when its array creates it, such an element hands
  // out its value, reads and writes it at its slot there from then on, and
  // answers true; it is told when its slot moves.
  virtual bool MoveValueToArray(double& value, unsigned slot);
  virtual bool KeepsValueInArray() const;
  virtual void ArraySlotMoved(unsigned slot);
};

// A property that carries a value. Assignments go through Assign with the
// precedence rules of the host: a value the user fixed is never replaced;
// within one assignment run a higher level wins over a lower one, and at equal
// levels the later assignment wins; a value assigned in an earlier run that no
// assignment makes any more returns to its default when the run ends.
class KX_HOST_API KX_VarParamProp : public KX_Type {
 public:
  enum class Source : unsigned char { Default, Assigned, Fixed };
  // Results of Assign.
  static constexpr int kAccepted = 0;
  static constexpr int kRefusedFixed = 1;
  static constexpr int kRefusedLevel = 2;
  static constexpr int kRefusedKind = 3;

  KX_VarParamProp();
  KX_VarParamProp(const KX_VarParamProp& other);
  KX_VarParamProp& operator=(const KX_VarParamProp& other);
  ~KX_VarParamProp() override;

  int Assign(const KX_Value& value);
  // A value fixed by the user; returns kRefusedKind when it does not fit.
  int Fix(const KX_Value& value);
  void Unfix();
  // Writes a value as a solver does: where the value came from stays as it was.
  int SetValue(const KX_Value& value);
  // Returns a value assigned in an earlier run to its default.
  void ForgetStaleAssignment();
  Source ValueSource() const { return m_source; }
  // Whether the stored value differs from (or cannot hold) the given one.
  bool ValueDiffers(const KX_Value& value) const;

  // Objects told when the value changes (kept by sets; other properties
  // have no dependents).
  virtual void AddDependent(KX_Containable* dependent);
  virtual void RemoveDependent(KX_Containable* dependent);

  virtual double Real() const;
  virtual int Integer() const;
  virtual const char* String() const;
  virtual std::string ValueText() const = 0;
  virtual bool IsSolverVariable() const;
  // A value from text as a user writes it; false when the text does not fit.
  virtual bool ValueFromText(const char* text, KX_Value& value) const = 0;

  // The column of the object in the Jacobian pattern, -1 until set-up.
  int Column() const { return m_column; }
  void SetColumn(int column) { m_column = column; }

 protected:
  // The value store of a concrete type: Differs is -1 when the value's kind
  // does not fit, 1 when it differs from the stored one, 0 when it does not;
  // Store keeps a value that fits; Current and Default give the stored and
  // the default value.
  virtual int Differs(const KX_Value& value) const = 0;
  virtual void Store(const KX_Value& value) = 0;
  virtual KX_Value Current() const = 0;
  virtual KX_Value Default() const = 0;
  virtual void NotifyDependents();

 private:
  // Stores a value that differs, noting the change for the running run.
  void Change(const KX_Value& value);
  void RestoreDefault();

  Source m_source = Source::Default;
  std::uint16_t m_level = 0;  // of the last assignment, kept up to 65535
  unsigned m_run = 0;         // the run of the last assignment
  unsigned m_changedRun = 0;  // the run of the last change
  int m_column = -1;
};

namespace kxhost {

// Assignment runs: the driver starts a run before calling ExecuteAssignments
// and learns afterwards whether any value ended the run other than it began
// (a value changed and changed back within the run does not count).
KX_HOST_API void beginAssignmentRun();
KX_HOST_API unsigned currentAssignmentRun();
KX_HOST_API bool valuesChangedInRun();
// A few of the objects whose value ended the run changed.
KX_HOST_API std::vector<const KX_Containable*> changedInRun();

// One assignment as the host received it: its target, the number, level and
// mode it carried, and the pass of an index-set initialisation (-1 for any
// other assignment).
struct AssignmentRecord {
  const KX_VarParamProp* target;
  unsigned number, level, mode;
  int pass;
};
// While a log is given, every assignment handed to Assign is appended to it,
// whether or not it is taken; null stops the recording. For checking a
// model's assignment protocol.
KX_HOST_API void recordAssignments(std::vector<AssignmentRecord>* log);
// Assign as an index-set initialisation of the given pass.
int assignIndexSet(KX_VarParamProp& set, const KX_Value& value, int pass);

}  // namespace kxhost
