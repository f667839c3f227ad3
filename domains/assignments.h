// The protocol by which a generated type hands its assignments to the host:
// every index set with pass 0 (from the values as they stand), then the
// numbered statements, then every index set again with pass 1 (from the values
// just assigned). Each assignment carries the run's mode and level and its own
// number, fixed per statement.
#pragma once

#include <climits>

#include "host/models.h"
#include "host/values.h"

namespace kx {

class Assignments {
 public:
  Assignments(KX_Container& owner, int level, int mode) : m_owner(owner), m_level(level), m_mode(mode) {}

  void indexSet(KX_Set& set, const KX_SetValue& value, unsigned number) {
    m_owner.InitialiseInternalIndexSet(set, KX_Value(value, mode(), level(), number), m_pass);
  }

  // The target's status is not examined: precedence is the host's affair.
  template <class Value>
  void assign(KX_VarParamProp& target, const Value& value, unsigned number) {
    target.Assign(KX_Value(value, mode(), level(), number));
  }

  // indexSets(Assignments&) initialises the index sets; statements(Assignments&)
  // makes the numbered assignments.
  template <class IndexSets, class Statements>
  void run(IndexSets&& indexSets, Statements&& statements) {
    m_pass = 0;
    indexSets(*this);
    statements(*this);
    m_pass = 1;
    indexSets(*this);
  }

 private:
  unsigned mode() const { return static_cast<unsigned>(m_mode); }
  unsigned level() const { return static_cast<unsigned>(m_level); }

  KX_Container& m_owner;
  int m_level;
  int m_mode;
  int m_pass = 0;
};

// Integer arithmetic of generated code, free of overflow: a result outside
// the 32-bit range is -2147483648, as for the real-to-integer conversions.
inline int toInteger(long long x) { return x < INT_MIN || x > INT_MAX ? INT_MIN : static_cast<int>(x); }

// Real to integer, truncating toward zero; not a number, infinite or out of
// range gives -2147483648.
inline int TruncateToInteger(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

// Halves rounded away from zero: 0.5 is added (or, below zero and for a value
// that is not a number, subtracted) before truncation.
inline int RoundHalfAwayFromZero(double x) { return TruncateToInteger(x >= 0.0 ? x + 0.5 : x - 0.5); }

// Calls f(i) for i = lo to hi in increasing order (none when hi < lo), with a
// loop counter that cannot overflow.
template <class F>
void forRange(long long lo, long long hi, F&& f) {
  for (long long i = lo; i <= hi; ++i) f(i);
}

}  // namespace kx
