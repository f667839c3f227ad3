// The skeleton every generated model, port and structure type follows,
// written once. A type derives from KX_GeneratedType<Type, Base>, where Base
// is a host class or another generated type, declares its members and its
// static KX_ContainerId, and registers its properties in Construct. Where it
// has work of its own it provides the hooks below; the skeleton puts that work
// at its place in each operation:
//
//   void DimensionArrays();                              SetDims, before the base's
//   void MakeAssignments(int level, int mode);           ExecuteAssignments, after the base's
//   void DeclareEquations(int& n);                       SetUpEquations, advancing n
//   void PatternEquations(int& n, int*& rows, int*& cols);  JacPattern
//   int EvaluateResiduals(double* r, int group, int k);  Residuals, returns the index past its entries
//   int EvaluateJacobian(double* v, int group, int k);   Jacobian, likewise
//
// Each class level hands its base a level one lower, resets the expression
// list once, and keeps its own three trailing integers.
#pragma once

#include <type_traits>

#include "host/models.h"
#include "host/values.h"

template <class Self, class Base>
class KX_GeneratedType : public Base {
  static constexpr bool kGeneratedBase = requires { Base::kGeneratedLevel; };

 public:
  static constexpr bool kGeneratedLevel = true;

  // A host base is built without arguments; a generated base with its flag
  // cleared, so that it registers nothing by itself.
  KX_GeneratedType() : KX_GeneratedType(std::bool_constant<kGeneratedBase>{}) {}
  KX_GeneratedType(const KX_GeneratedType& other) = default;
  KX_GeneratedType& operator=(const KX_GeneratedType& other) = default;
  ~KX_GeneratedType() override = default;

  Self& operator*() { return self(); }

  const char* KX_DefaultDESCRIPTION() const override { return Self::KX_ContainerId(); }

  // True for the ids of this type and of its generated bases, compared
  // ignoring case; the host classes are never asked.
  bool ContainerDerivesFrom(const char* id) override {
    if (SUValue::CompareCI(id, Self::KX_ContainerId()) == 0) return true;
    if constexpr (kGeneratedBase) return Base::ContainerDerivesFrom(id);
    return false;
  }

  void SetDims() override {
    self().DimensionArrays();
    Base::SetDims();
  }

  long ExecuteAssignments(int level, int mode) override {
    const long result = Base::ExecuteAssignments(level - 1, mode);
    self().MakeAssignments(level, mode);
    return result;
  }

  int SetUpEquations() override {
    int n = Base::SetUpEquations();
    if (n < 0) return n;
    m_groupBase = KX_ModelType::m_stLastGroup;
    const int start = n;
    self().DeclareEquations(n);
    m_localEqnCount = n - start;
    return this->SetLocalEqnCount(n);
  }

  int JacPattern(int*& rows, int*& cols, KX_EquationType** types) override {
    this->ResetExpressions();
    int n = Base::JacPattern(rows, cols, types);
    const int* start = rows;
    self().PatternEquations(n, rows, cols);
    m_localNonZeroCount = static_cast<int>(rows - start);
    return n;
  }

  int Residuals(double* residuals, int group, int index) override {
    const int n = Base::Residuals(residuals, group, index);
    if (n < 0) return n;
    if (!this->ContainsGroup(group)) return n + m_localEqnCount;
    return self().EvaluateResiduals(residuals, group, n);
  }

  int Jacobian(double* values, int group, int index) override {
    const int n = Base::Jacobian(values, group, index);
    if (n < 0) return n;
    if (!this->ContainsGroup(group)) return n + m_localNonZeroCount;
    return self().EvaluateJacobian(values, group, n);
  }

  // This level's group base and counts (set by SetUpEquations and JacPattern).
  int GroupBase() const { return m_groupBase; }
  int LocalEqnCount() const { return m_localEqnCount; }
  int LocalNonZeroCount() const { return m_localNonZeroCount; }

 protected:
  // The hooks of a level without work of its own.
  void DimensionArrays() {}
  void MakeAssignments(int, int) {}
  void DeclareEquations(int&) {}
  void PatternEquations(int&, int*&, int*&) {}
  int EvaluateResiduals(double*, int, int index) { return index; }
  int EvaluateJacobian(double*, int, int index) { return index; }

  // The three trailing integers of this class level; 0 until set.
  int m_groupBase = 0;
  int m_localEqnCount = 0;
  int m_localNonZeroCount = 0;

 private:
  // The two ways of building the base are member templates, so that an
  // explicit instantiation of the type builds only the one that applies.
  template <class Generated>
  explicit KX_GeneratedType(Generated) requires(Generated::value) : Base(false) {}
  template <class Generated>
  explicit KX_GeneratedType(Generated) requires(!Generated::value) : Base() {}

  Self& self() { return static_cast<Self&>(*this); }
};

namespace kx {

// The body of every <T>Factory: a new instance built with its flag set (its
// properties registered) holding one reference for the host; null, with
// nothing constructed, when the host heap refuses the block.
template <class T>
KX_ModelType* NewInstance() {
  T* instance = new T(true);
  if (instance != nullptr) instance->AddRef();
  return instance;
}

}  // namespace kx
