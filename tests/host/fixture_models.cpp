// A small model library for the driver tests: model types written directly
// against the host classes, each with an exported <T>Factory, loaded by path
// as the host loads a model library.
#include "host/arrays.h"
#include "host/error.h"
#include "host/references.h"
#include "tests/host/test_models.h"

namespace {

using hosttest::AttributedParameter;
using hosttest::SumModel;

// A fixture type with a container id of its own.
template <class Self>
class FixtureModel : public SumModel {
 public:
  using SumModel::SumModel;
  bool ContainerDerivesFrom(const char* id) override {
    return SUValue::CompareCI(id, Self::KX_ContainerId()) == 0;
  }
};

class RealParameterArray : public KX_BASE_I {
 public:
  KX_Type* NewElement() override { return new KX_REALPARAMETER(true); }
};

class NameIndexedArray : public KX_BASE_S {
 public:
  KX_Type* NewElement() override { return new KX_REALPARAMETER(true); }
};

// An array indexed by names that hold what separates the parts of a path.
class Named : public FixtureModel<Named> {
 public:
  static const char* KX_ContainerId() { return "Model NAMED\tV7.0"; }
  Named() {
    TABLE.AddProperty(this, "TABLE", nullptr, KX_NotAPort, false);
    for (const char* name : {"a.b", "b).c", "c"}) TABLE.Find(name);
  }

  NameIndexedArray TABLE;
};

// Settles after a few runs: A reads B before the same run assigns B, and
// POINTS is assigned only for the method "CFD4". Its equations:
//   E1 = X1 - 1.5 (group 1), E2 = X1 + X2 - 4 (group 2).
class Settling : public FixtureModel<Settling> {
 public:
  static const char* KX_ContainerId() { return "Model SETTLING\tV7.0"; }

  Settling()
      : FixtureModel({{"E1", 1, {0}, 1.5}, {"E2", 2, {0, 1}, 4.0}}),
        N({.value = KX_Value(1, 0), .lower = KX_Value(1, 0)}),
        METHOD({.value = KX_Value("BFD1", 0), .valid = KX_Value(KX_StrSetValue("BFD1\"CFD4\"FFD1\""), 0)}) {
    N.AddProperty(this, "N", "Last node", KX_NotAPort, false);
    METHOD.AddProperty(this, "METHOD", "Method", KX_NotAPort, false);
    LENGTH.AddProperty(this, "LENGTH", nullptr, KX_NotAPort, false);
    A.AddProperty(this, "A", nullptr, KX_NotAPort, false);
    B.AddProperty(this, "B", nullptr, KX_NotAPort, false);
    POINTS.AddProperty(this, "POINTS", nullptr, KX_NotAPort, false);
    VALUE_SET.AddProperty(this, "VALUE_SET", nullptr, KX_NotAPort, false);
    VALUE.AddProperty(this, "VALUE", nullptr, KX_NotAPort, false);
  }

  void SetDims() override {
    VALUE.SetDim(VALUE_SET);
    FixtureModel::SetDims();
  }

  long ExecuteAssignments(int level, int mode) override {
    const long result = FixtureModel::ExecuteAssignments(level - 1, mode);
    const auto nodes = [&] { return KX_Value(KX_IntSetValue(0, N.v()), mode, level, 1); };
    InitialiseInternalIndexSet(VALUE_SET, nodes(), 0);
    A.Assign(KX_Value(B.v() + 1, mode, level, 2));
    B.Assign(KX_Value(N.v() + 1, mode, level, 3));
    if (SUValue::CompareCI("CFD4", METHOD.v()) == 0) POINTS.Assign(KX_Value(3, mode, level, 4));
    InitialiseInternalIndexSet(VALUE_SET, nodes(), 1);
    return result;
  }

  AttributedParameter<KX_INTEGERPARAMETER> N;
  AttributedParameter<KX_STRINGPARAMETER> METHOD;
  KX_REALPARAMETER LENGTH;
  KX_INTEGERPARAMETER A, B, POINTS;
  RealParameterArray VALUE;  // declared before its index set, as generated types do
  KX_INTEGERSET VALUE_SET;
};

// Never settles: every run assigns a new COUNT.
class Restless : public FixtureModel<Restless> {
 public:
  static const char* KX_ContainerId() { return "Model RESTLESS\tV7.0"; }
  Restless() { COUNT.AddProperty(this, "COUNT", nullptr, KX_NotAPort, false); }

  long ExecuteAssignments(int level, int mode) override {
    const long result = FixtureModel::ExecuteAssignments(level - 1, mode);
    COUNT.Assign(KX_Value(COUNT.v() + 1, mode, level, 1));
    return result;
  }

  KX_INTEGERPARAMETER COUNT;
};

// Fails in the operation that WHERE names: 1 assignments, 2 set-up,
// 3 residuals, 4 Jacobian, each with minus that number; 5 residuals and
// 6 Jacobian return an index one past the model's entries; 7 the pattern
// declares nothing; 8 the dimensions raise the host's error, as a host call
// inside them does when it cannot give what is asked.
class Failing : public FixtureModel<Failing> {
 public:
  static const char* KX_ContainerId() { return "Model FAILING\tV7.0"; }
  Failing() : FixtureModel({{"E1", 1, {0}, 0.0}}) {
    WHERE.AddProperty(this, "WHERE", nullptr, KX_NotAPort, false);
  }

  void SetDims() override {
    if (fails(8)) throw kxhost::DriverError("the dimensions of FAILING cannot be made");
    FixtureModel::SetDims();
  }
  long ExecuteAssignments(int level, int mode) override {
    return fails(1) ? -1 : FixtureModel::ExecuteAssignments(level - 1, mode);
  }
  int SetUpEquations() override { return fails(2) ? -2 : FixtureModel::SetUpEquations(); }
  int JacPattern(int*& rows, int*& cols, KX_EquationType** types) override {
    return fails(7) ? KX_ModelTypeEx2::JacPattern(rows, cols, types) : FixtureModel::JacPattern(rows, cols, types);
  }
  int Residuals(double* r, int group, int k) override {
    if (fails(3)) return -3;
    k = FixtureModel::Residuals(r, group, k);
    return fails(5) ? k + 1 : k;
  }
  int Jacobian(double* v, int group, int k) override {
    if (fails(4)) return -4;
    k = FixtureModel::Jacobian(v, group, k);
    return fails(6) ? k + 1 : k;
  }

  KX_INTEGERPARAMETER WHERE;

 private:
  bool fails(int operation) const { return WHERE.v() == operation; }
};

class SettlingReference : public KX_ExternalBase {
 public:
  const char* ExternalTypeName() const override { return Settling::KX_ContainerId(); }
};

// Refers to a SETTLING instance through XDOMAIN and reads it in its
// assignments.
class Referrer : public FixtureModel<Referrer> {
 public:
  static const char* KX_ContainerId() { return "Model REFERRER\tV7.0"; }
  Referrer() {
    XDOMAIN.AddProperty(this, "XDOMAIN", "Domain", KX_NotAPort, false);
    SCALE.AddProperty(this, "SCALE", nullptr, KX_NotAPort, false);
  }

  long ExecuteAssignments(int level, int mode) override {
    const long result = FixtureModel::ExecuteAssignments(level - 1, mode);
    const auto& domain = *static_cast<const Settling*>(XDOMAIN.ExternalLink());
    SCALE.Assign(KX_Value(2.0 * domain.B.v(), mode, level, 1));
    return result;
  }

  SettlingReference XDOMAIN;
  KX_REALPARAMETER SCALE;
};

template <class T>
KX_ModelType* newInstance() {
  T* instance = new T;
  instance->AddRef();
  return instance;
}

}  // namespace

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

FIXTURE_EXPORT KX_ModelType* SETTLINGFactory() { return newInstance<Settling>(); }
FIXTURE_EXPORT KX_ModelType* RESTLESSFactory() { return newInstance<Restless>(); }
FIXTURE_EXPORT KX_ModelType* FAILINGFactory() { return newInstance<Failing>(); }
FIXTURE_EXPORT KX_ModelType* REFERRERFactory() { return newInstance<Referrer>(); }
FIXTURE_EXPORT KX_ModelType* NAMEDFactory() { return newInstance<Named>(); }
// A factory whose allocation the heap refused.
FIXTURE_EXPORT KX_ModelType* REFUSEDFactory() { return nullptr; }
