// Equation trees as compile-time expressions. A statement writes its residual
// once, literally, as a tree of these nodes; the four equation operations
// interpret the same tree:
//   set-up     its variable and parameter leaves, in tree order (forEachLeaf);
//   pattern    its prefix form: operator codes, constants, leaves (emit);
//   residuals  its value, computed in the tree's own grouping (evaluate);
//   Jacobian   the derivative for each leaf by reverse mode from the root down
//              (differentiate): a leaf receives F; a+b passes F to both; a-b
//              passes F and (-1.0)*F; a*b passes val(b)*F and val(a)*F; a/b
//              passes (1.0/val(b))*F and (-(val(a)/Sqr(val(b))))*F; sqr(a)
//              passes (val(a)*2.0)*F. The leaves are reached in prefix order,
//              the order of the non-zeros.
// No tree is stored: nodes are small values on the stack for one equation
// instance, which the compiler folds away; a value needed twice is computed
// twice, which gives the same bits.
#pragma once

#include <type_traits>

#include "frame/shared_functions.h"
#include "host/models.h"
#include "host/parameters.h"

namespace kx {

// A node number along one coordinate; wide enough that the stencil offsets
// added to it never overflow.
using Node = long long;

template <class T>
concept TreeNode = std::remove_cvref_t<T>::kIsTreeNode;

// A variable or parameter of the model or its domain: a non-zero.
template <class T>
struct Leaf {
  static constexpr bool kIsTreeNode = true;
  T* object;

  double evaluate() const { return object->fv(); }
  template <class Emit> void differentiate(double f, Emit& emit) const { emit(f); }
  template <class Visit> void forEachLeaf(Visit& visit) const { visit(*object); }
  template <class Sink> void emit(Sink& sink) const { sink.leaf(*object); }
};

// An integer constant leaf; it takes part in the arithmetic as a real.
struct Int {
  static constexpr bool kIsTreeNode = true;
  int constant;

  double evaluate() const { return static_cast<double>(constant); }
  template <class Emit> void differentiate(double, Emit&) const {}
  template <class Visit> void forEachLeaf(Visit&) const {}
  template <class Sink> void emit(Sink& sink) const { sink.integer(constant); }
};

struct Real {
  static constexpr bool kIsTreeNode = true;
  double constant;

  double evaluate() const { return constant; }
  template <class Emit> void differentiate(double, Emit&) const {}
  template <class Visit> void forEachLeaf(Visit&) const {}
  template <class Sink> void emit(Sink& sink) const { sink.real(constant); }
};

enum class Op { Plus = EOp_Plus, Minus = EOp_Minus, Times = EOp_Times, Divide = EOp_Divide };

template <Op op, class A, class B>
struct Binary {
  static constexpr bool kIsTreeNode = true;
  A a;
  B b;

  double evaluate() const {
    const double x = a.evaluate(), y = b.evaluate();
    if constexpr (op == Op::Plus) return x + y;
    else if constexpr (op == Op::Minus) return x - y;
    else if constexpr (op == Op::Times) return x * y;
    else return x / y;
  }

  template <class Emit>
  void differentiate(double f, Emit& emit) const {
    if constexpr (op == Op::Plus) {
      a.differentiate(f, emit);
      b.differentiate(f, emit);
    } else if constexpr (op == Op::Minus) {
      a.differentiate(f, emit);
      b.differentiate(-1.0 * f, emit);
    } else if constexpr (op == Op::Times) {
      a.differentiate(b.evaluate() * f, emit);
      b.differentiate(a.evaluate() * f, emit);
    } else {
      a.differentiate((1.0 / b.evaluate()) * f, emit);
      b.differentiate((-(a.evaluate() / square(b.evaluate()))) * f, emit);
    }
  }

  template <class Visit> void forEachLeaf(Visit& visit) const {
    a.forEachLeaf(visit);
    b.forEachLeaf(visit);
  }

  template <class Sink> void emit(Sink& sink) const {
    sink.op(static_cast<int>(op));
    a.emit(sink);
    b.emit(sink);
  }
};

template <class A>
struct Square {
  static constexpr bool kIsTreeNode = true;
  A a;

  double evaluate() const { return square(a.evaluate()); }
  template <class Emit> void differentiate(double f, Emit& emit) const { a.differentiate((a.evaluate() * 2.0) * f, emit); }
  template <class Visit> void forEachLeaf(Visit& visit) const { a.forEachLeaf(visit); }
  template <class Sink> void emit(Sink& sink) const {
    sink.op(EOp_Sqr);
    a.emit(sink);
  }
};

// The residual is the single following term.
template <class A>
struct Term {
  static constexpr bool kIsTreeNode = true;
  A a;

  double evaluate() const { return a.evaluate(); }
  template <class Emit> void differentiate(double f, Emit& emit) const { a.differentiate(f, emit); }
  template <class Visit> void forEachLeaf(Visit& visit) const { a.forEachLeaf(visit); }
  template <class Sink> void emit(Sink& sink) const {
    sink.op(EOp_Term);
    a.emit(sink);
  }
};

template <TreeNode A, TreeNode B> auto operator+(A a, B b) { return Binary<Op::Plus, A, B>{a, b}; }
template <TreeNode A, TreeNode B> auto operator-(A a, B b) { return Binary<Op::Minus, A, B>{a, b}; }
template <TreeNode A, TreeNode B> auto operator*(A a, B b) { return Binary<Op::Times, A, B>{a, b}; }
template <TreeNode A, TreeNode B> auto operator/(A a, B b) { return Binary<Op::Divide, A, B>{a, b}; }
template <TreeNode A> auto sqr(A a) { return Square<A>{a}; }
template <TreeNode A> auto term(A a) { return Term<A>{a}; }

inline Int I(int constant) { return Int{constant}; }
inline Real R(double constant) { return Real{constant}; }
template <class T> Leaf<T> leaf(T& object) { return Leaf<T>{&object}; }

// Counts the variable and parameter leaves of a tree.
template <TreeNode Tree>
int leafCount(const Tree& tree) {
  int count = 0;
  auto visit = [&count](auto&) { ++count; };
  tree.forEachLeaf(visit);
  return count;
}

}  // namespace kx
