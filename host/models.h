// The container, model, port and structure bases, and the equation interface
// a model uses to declare its equations, their non-zeros and their trees.
#pragma once

#include <string>
#include <vector>

#include "host/export.h"
#include "host/object.h"
#include "host/parameters.h"

class KX_EquationType;  // the host's description of an equation (host/procedures.h)
class KX_ModelType;
class KX_ProcedureType;

namespace kxhost {
struct ModelEquations;
// The type name inside a container id: "Model DOMAIN\tV7.0" gives "DOMAIN".
KX_HOST_API std::string typeNameOfContainerId(const char* id);
// The refusal of a fix of a value that the model computes, named as given.
KX_HOST_API std::string refusedAsComputed(const std::string& name);
}  // namespace kxhost

// An object with registered properties and the structural operations.
class KX_HOST_API KX_Container : public KX_Type {
 public:
  KX_Container();
  KX_Container(const KX_Container& other);
  KX_Container& operator=(const KX_Container& other);
  ~KX_Container() override;
  static const char* KX_ContainerId();

  virtual void SetDims();
  virtual long ExecuteAssignments(int level, int mode);
  // Gives an index set its value for one of the two passes of an assignment
  // run (0 before the assignments, 1 after them).
  void InitialiseInternalIndexSet(KX_Set& set, const KX_Value& value, int pass);
  virtual const char* KX_DefaultDESCRIPTION() const;

  // Registered properties, in registration order.
  int PropertyCount() const { return static_cast<int>(m_properties.size()); }
  KX_Containable* Property(int index) const;
  KX_Containable* FindProperty(const char* name) const;  // ignoring case
  void AddRegisteredProperty(KX_Containable* property);

  int ChildCount() const override;
  KX_Containable* Child(int index) const override;

  // What the container base last received, for the driver and for tests.
  int LastAssignmentLevel() const { return m_lastAssignmentLevel; }
  int LastAssignmentMode() const { return m_lastAssignmentMode; }

 private:
  std::vector<KX_Containable*> m_properties;
  int m_lastAssignmentLevel = 0;
  int m_lastAssignmentMode = 0;
};

// Expression trees: each equation's residual handed over in prefix order.
class KX_HOST_API KX_ModelExtensions {
 public:
  explicit KX_ModelExtensions(KX_ModelType& model);
  KX_ModelExtensions(const KX_ModelExtensions&) = delete;
  KX_ModelExtensions& operator=(const KX_ModelExtensions&) { return *this; }
  virtual ~KX_ModelExtensions();

  // Discards the trees of an earlier pattern call.
  void ResetExpressions();
  void AddOp(int code, int equation);
  void AddTerm(int constant, int equation);
  void AddTerm(double constant, int equation);
  // A variable or parameter leaf: also records its pattern entry at the
  // cursors and advances them by one.
  void AddTerm(KX_VarParamProp& leaf, int*& rows, int*& cols, int equation);
  // The expression of a procedure equation: output number `output` of the
  // procedure's call; the call's leaves follow through AddTerm.
  void AddProcExpression(KX_ProcedureType* procedure, int output, int equation, const char* name);

 private:
  KX_ModelType& m_model;
};

class KX_HOST_API KX_ModelDiscontinuity {
 public:
  virtual ~KX_ModelDiscontinuity();
};

class KX_HOST_API KX_ModelExtensions2 {
 public:
  virtual ~KX_ModelExtensions2();
};

// Operator codes of expression trees.
enum KX_EOp : int {
  EOp_Term = 1,
  EOp_Plus = 19,
  EOp_Minus = 20,
  EOp_Times = 21,
  EOp_Divide = 22,
  EOp_Sqr = 40,
};

// A container with equations. The running counts of the equation operations
// live in the host's registry (kxhost::EquationRegistry).
class KX_HOST_API KX_ModelType : public KX_Container {
 public:
  // The largest group number declared so far in the current set-up.
  static int m_stLastGroup;

  KX_ModelType();
  KX_ModelType(const KX_ModelType& other);
  KX_ModelType& operator=(const KX_ModelType& other);
  ~KX_ModelType() override;
  static const char* KX_ContainerId();

  // The running equation count before this model's equations.
  virtual int SetUpEquations();
  // The running equation number before this model's equations.
  virtual int JacPattern(int*& rows, int*& cols, KX_EquationType** types);
  // The running index past the base's entries (the host bases have none).
  virtual int Residuals(double* residuals, int group, int index);
  virtual int Jacobian(double* values, int group, int index);

  // Set-up: the group of the next equation, one non-zero of it, the total.
  void SetGroupLimits(int group);
  void AddNonZero(KX_VarParamProp& leaf);
  int SetLocalEqnCount(int count);
  // Pattern: registers equation `row` under a name and a group; advances row.
  void AddEquation(const char* name, int& row, int group);

  // Procedure calls. Set-up: the Jacobian entries of the procedure equations
  // just declared (a procedure reports them). Pattern: an equation object,
  // which the host owns from then on (null registers the row unnamed), and a
  // call in a group (a null procedure has nothing to call).
  void AddProcNonZeros(int count);
  void AddEquation(KX_EquationType* equation, int& row, int group);
  void AddProcCall(KX_ProcedureType* procedure, int group);

  // Evaluation: whether the model has equations in the group (0: all), and
  // skipping a group's residuals.
  int ContainsGroup(int group);
  void AddEqnsInGroup(int group, int& index);
  // The host's error for an evaluation of a group that came to `made`
  // entries (`entries`: "residuals" or "Jacobian values") where set-up and
  // pattern counted `counted` for it: none was written past those, but the
  // group's results cannot stand.
  [[noreturn]] void RefuseGroupEntries(int group, const char* entries, long long made, long long counted) const;
  // Ends the assignments with the host's error, naming this model (a
  // section) and why its values cannot make a grid the host builds.
  [[noreturn]] void RefuseGrid(const std::string& why) const;

  kxhost::ModelEquations& Equations();
  const kxhost::ModelEquations* EquationsIfAny() const { return m_equations; }

 protected:
  void SkipPatternEntriesOfGroup(int group, int& index);

 private:
  kxhost::ModelEquations* m_equations = nullptr;
};

class KX_HOST_API KX_ModelTypeEx : public KX_ModelType, public KX_ModelExtensions {
 public:
  KX_ModelTypeEx();
  KX_ModelTypeEx(const KX_ModelTypeEx& other);
  KX_ModelTypeEx& operator=(const KX_ModelTypeEx& other);
  ~KX_ModelTypeEx() override;

  // Skips a group's Jacobian values.
  void AddNZsandProcsInGroup(int group, int& index);
};

class KX_HOST_API KX_ModelTypeEx2 : public KX_ModelTypeEx,
                                    public KX_ModelDiscontinuity,
                                    public KX_ModelExtensions2 {
 public:
  KX_ModelTypeEx2();
  KX_ModelTypeEx2(const KX_ModelTypeEx2& other);
  KX_ModelTypeEx2& operator=(const KX_ModelTypeEx2& other);
  ~KX_ModelTypeEx2() override;
};

class KX_HOST_API KX_PortType : public KX_ModelType {
 public:
  KX_PortType();
  KX_PortType(const KX_PortType& other);
  KX_PortType& operator=(const KX_PortType& other);
  ~KX_PortType() override;
  static const char* KX_ContainerId();

  // A port stands for one port: itself.
  int PortCount(bool flag) override;
  KX_Type* GetPort(int& index, bool flag) override;
  virtual KX_VarParamProp* IsConnected();
  virtual void DumpStructure();
  int DumpCount() const { return m_dumpCount; }

 private:
  int m_dumpCount = 0;
};

class KX_HOST_API KX_PortTypeEx : public KX_PortType, public KX_ModelExtensions {
 public:
  KX_PortTypeEx();
  KX_PortTypeEx(const KX_PortTypeEx& other);
  KX_PortTypeEx& operator=(const KX_PortTypeEx& other);
  ~KX_PortTypeEx() override;
};

// A port standing for any number of connections of one port type; the
// connection names are the members of its connection set.
class KX_HOST_API KX_MULTIPORT_BaseType : public KX_PortType {
 public:
  KX_MULTIPORT_BaseType();
  KX_MULTIPORT_BaseType(const KX_MULTIPORT_BaseType& other);
  KX_MULTIPORT_BaseType& operator=(const KX_MULTIPORT_BaseType& other);
  ~KX_MULTIPORT_BaseType() override;
  static const char* KX_ContainerId();

  const char* KX_DefaultDESCRIPTION() const override;
  bool ContainerDerivesFrom(const char* id) override;
  KX_STRINGSET& ConnectionSet() { return m_connectionSet; }

  virtual KX_PortType* CreateConnectionPort(const char* name, unsigned int flags);
  virtual KX_PortType* FindConnectionPort(const char* name);
  bool Connect(const char* name);
  bool Disconnect(const char* name);

 protected:
  KX_STRINGSET m_connectionSet;
};

class KX_HOST_API KX_StructureType : public KX_ModelType {
 public:
  KX_StructureType();
  KX_StructureType(const KX_StructureType& other);
  KX_StructureType& operator=(const KX_StructureType& other);
  ~KX_StructureType() override;
  static const char* KX_ContainerId();
};

class KX_HOST_API KX_StructureTypeEx : public KX_StructureType,
                                       public KX_ModelExtensions,
                                       public KX_ModelDiscontinuity {
 public:
  KX_StructureTypeEx();
  KX_StructureTypeEx(const KX_StructureTypeEx& other);
  KX_StructureTypeEx& operator=(const KX_StructureTypeEx& other);
  ~KX_StructureTypeEx() override;
};
