// Small types written directly against the host classes, shared by the host
// tests and by the fixture model library that the driver tests load.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "host/models.h"
#include "host/parameters.h"
#include "host/values.h"

namespace hosttest {

// A parameter whose default-value operations answer what it was given. It
// builds its host base uninitialised and initialises itself once its own
// operations are in effect.
struct DefaultValues {
  std::optional<KX_Value> value = std::nullopt, lower = std::nullopt, upper = std::nullopt,
                          valid = std::nullopt, quantity = std::nullopt;
};

template <class Base>
class AttributedParameter : public Base {
 public:
  explicit AttributedParameter(DefaultValues defaults) : Base(false), m_defaults(std::move(defaults)) {
    this->InitializeSystemAttributes();
  }

  const KX_Value* KX_DefaultVALUE() const override { return get(m_defaults.value); }
  const KX_Value* KX_DefaultLOWER() const override { return get(m_defaults.lower); }
  const KX_Value* KX_DefaultUPPER() const override { return get(m_defaults.upper); }
  const KX_Value* KX_DefaultVALID() const override { return get(m_defaults.valid); }
  const KX_Value* KX_DefaultPHYSICALQUANTITY() const override { return get(m_defaults.quantity); }

 private:
  static const KX_Value* get(const std::optional<KX_Value>& v) { return v ? &*v : nullptr; }
  DefaultValues m_defaults;
};

// One equation of a SumModel: the sum of some of its variables minus a
// constant, in group `group` counted from the model's group base.
struct SumEquation {
  const char* name;
  int group;
  std::vector<int> leaves;  // 0 for X1, 1 for X2, 2 for X3
  double constant;
};

// A model whose equations are sums of its variables X1 to X3 minus
// constants, walked as generated models walk theirs: the four operations meet
// the same equations in the same order, number their groups from the host's
// last group, and skip other groups through the host. Equations are listed by
// ascending group.
class SumModel : public KX_ModelTypeEx2 {
 public:
  explicit SumModel(std::vector<SumEquation> equations = {}) : m_equations(std::move(equations)) {
    X1.AddProperty(this, "X1", "First variable", KX_NotAPort, false);
    X2.AddProperty(this, "X2", nullptr, KX_NotAPort, false);
    X3.AddProperty(this, "X3", nullptr, KX_NotAPort, false);
  }

  int SetUpEquations() override {
    int n = KX_ModelTypeEx2::SetUpEquations();
    if (n < 0) return n;
    m_groupBase = m_stLastGroup;
    const int start = n;
    for (const SumEquation& e : m_equations) {
      SetGroupLimits(m_groupBase + e.group);
      ++n;
      for (int leaf : e.leaves) AddNonZero(variable(leaf));
    }
    m_localEqnCount = n - start;
    return SetLocalEqnCount(n);
  }

  int JacPattern(int*& rows, int*& cols, KX_EquationType** types) override {
    ResetExpressions();
    int n = KX_ModelTypeEx2::JacPattern(rows, cols, types);
    const int* start = rows;
    for (const SumEquation& e : m_equations) {
      AddEquation(e.name, n, m_groupBase + e.group);
      const int row = n - 1;
      AddOp(EOp_Minus, row);
      for (std::size_t i = 1; i < e.leaves.size(); ++i) AddOp(EOp_Plus, row);
      for (int leaf : e.leaves) AddTerm(variable(leaf), rows, cols, row);
      AddTerm(e.constant, row);
    }
    m_localNonZeroCount = static_cast<int>(rows - start);
    return n;
  }

  int Residuals(double* r, int group, int k) override {
    k = KX_ModelTypeEx2::Residuals(r, group, k);
    if (k < 0) return k;
    return walk(group, k, k + m_localEqnCount, [&](const SumEquation& e, int& i) {
      double sum = 0.0;
      for (int leaf : e.leaves) sum += variable(leaf).fv();
      r[i++] = sum - e.constant;
    }, [&](int g, int& i) { AddEqnsInGroup(g, i); });
  }

  int Jacobian(double* v, int group, int k) override {
    k = KX_ModelTypeEx2::Jacobian(v, group, k);
    if (k < 0) return k;
    return walk(group, k, k + m_localNonZeroCount, [&](const SumEquation& e, int& i) {
      for (std::size_t leaf = 0; leaf < e.leaves.size(); ++leaf) v[i++] = 1.0;
    }, [&](int g, int& i) { AddNZsandProcsInGroup(g, i); });
  }

  KX_REALVARIABLE& variable(int index) { return index == 0 ? X1 : index == 1 ? X2 : X3; }
  int groupBase() const { return m_groupBase; }

  KX_REALVARIABLE X1, X2, X3;

 private:
  // Group 0 writes every group; one of the model's groups is written after
  // the groups before it are skipped, and the model's end is returned.
  template <class Write, class Skip>
  int walk(int group, int k, int end, Write write, Skip skip) {
    if (!ContainsGroup(group)) return end;
    for (std::size_t i = 0; i < m_equations.size();) {
      const int g = m_equations[i].group;
      const bool selected = group == 0 || group == m_groupBase + g;
      if (!selected) skip(m_groupBase + g, k);
      for (; i < m_equations.size() && m_equations[i].group == g; ++i)
        if (selected) write(m_equations[i], k);
      if (selected && group != 0) return end;
    }
    return k;
  }

  std::vector<SumEquation> m_equations;
  int m_groupBase = 0;
  int m_localEqnCount = 0;
  int m_localNonZeroCount = 0;
};

}  // namespace hosttest
