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

#include <array>
#include <type_traits>
#include <utility>

#include "domains/assignments.h"
#include "frame/shared_functions.h"
#include "host/models.h"
#include "host/parameters.h"

namespace kx {

// A node number along one coordinate; wide enough that the stencil offsets
// added to it never overflow.
using Node = long long;

template <class T>
concept TreeNode = std::remove_cvref_t<T>::kIsTreeNode;

// The number of variable and parameter leaves of a tree, known from its
// type: the Jacobian passes nothing into a subtree without, and so needs no
// value for it.
template <class T>
inline constexpr int kLeafCount = std::remove_cvref_t<T>::kLeaves;

// A variable or parameter of the model or its domain: a non-zero.
// (Array elements: kx::element below.)
template <class T>
struct Leaf {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 1;
  T* object;

  KX_ALWAYS_INLINE double evaluate() const { return object->fv(); }
  template <class Emit> KX_ALWAYS_INLINE void differentiate(double f, Emit& emit) const { emit(f); }
  template <class Visit> void forEachLeaf(Visit& visit) const { visit(*object); }
  template <class Sink> void emit(Sink& sink) const { sink.leaf(*object); }
};

// An integer constant leaf; it takes part in the arithmetic as a real.
struct Int {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 0;
  int constant;

  KX_ALWAYS_INLINE double evaluate() const { return static_cast<double>(constant); }
  template <class Emit> KX_ALWAYS_INLINE void differentiate(double, Emit&) const {}
  template <class Visit> void forEachLeaf(Visit&) const {}
  template <class Sink> void emit(Sink& sink) const { sink.integer(constant); }
};

struct Real {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 0;
  double constant;

  KX_ALWAYS_INLINE double evaluate() const { return constant; }
  template <class Emit> KX_ALWAYS_INLINE void differentiate(double, Emit&) const {}
  template <class Visit> void forEachLeaf(Visit&) const {}
  template <class Sink> void emit(Sink& sink) const { sink.real(constant); }
};

enum class Op { Plus = EOp_Plus, Minus = EOp_Minus, Times = EOp_Times, Divide = EOp_Divide };

template <Op op, class A, class B>
struct Binary {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = A::kLeaves + B::kLeaves;
  A a;
  B b;

  KX_ALWAYS_INLINE double evaluate() const {
    const double x = a.evaluate(), y = b.evaluate();
    if constexpr (op == Op::Plus) return x + y;
    else if constexpr (op == Op::Minus) return x - y;
    else if constexpr (op == Op::Times) return x * y;
    else return x / y;
  }

  template <class Emit>
  KX_ALWAYS_INLINE void differentiate(double f, Emit& emit) const {
    if constexpr (op == Op::Plus) {
      a.differentiate(f, emit);
      b.differentiate(f, emit);
    } else if constexpr (op == Op::Minus) {
      a.differentiate(f, emit);
      b.differentiate(-1.0 * f, emit);
    } else if constexpr (op == Op::Times) {
      if constexpr (A::kLeaves > 0) a.differentiate(b.evaluate() * f, emit);
      if constexpr (B::kLeaves > 0) b.differentiate(a.evaluate() * f, emit);
    } else {
      if constexpr (A::kLeaves > 0) a.differentiate((1.0 / b.evaluate()) * f, emit);
      if constexpr (B::kLeaves > 0) b.differentiate((-(a.evaluate() / square(b.evaluate()))) * f, emit);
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
  static constexpr int kLeaves = A::kLeaves;
  A a;

  KX_ALWAYS_INLINE double evaluate() const { return square(a.evaluate()); }
  template <class Emit> KX_ALWAYS_INLINE void differentiate(double f, Emit& emit) const {
    if constexpr (A::kLeaves > 0) a.differentiate((a.evaluate() * 2.0) * f, emit);
  }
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
  static constexpr int kLeaves = A::kLeaves;
  A a;

  KX_ALWAYS_INLINE double evaluate() const { return a.evaluate(); }
  template <class Emit> KX_ALWAYS_INLINE void differentiate(double f, Emit& emit) const { a.differentiate(f, emit); }
  template <class Visit> void forEachLeaf(Visit& visit) const { a.forEachLeaf(visit); }
  template <class Sink> void emit(Sink& sink) const {
    sink.op(EOp_Term);
    a.emit(sink);
  }
};

template <TreeNode A, TreeNode B> KX_ALWAYS_INLINE auto operator+(A a, B b) { return Binary<Op::Plus, A, B>{a, b}; }
template <TreeNode A, TreeNode B> KX_ALWAYS_INLINE auto operator-(A a, B b) { return Binary<Op::Minus, A, B>{a, b}; }
template <TreeNode A, TreeNode B> KX_ALWAYS_INLINE auto operator*(A a, B b) { return Binary<Op::Times, A, B>{a, b}; }
template <TreeNode A, TreeNode B> KX_ALWAYS_INLINE auto operator/(A a, B b) { return Binary<Op::Divide, A, B>{a, b}; }
template <TreeNode A> KX_ALWAYS_INLINE auto sqr(A a) { return Square<A>{a}; }
template <TreeNode A> KX_ALWAYS_INLINE auto term(A a) { return Term<A>{a}; }

// An element of an array, named by its integer index values: a non-zero.
// Set-up and pattern see the element object, created when missing, whose
// identity is the non-zero. Residuals and the Jacobian read its value afresh
// straight from the array's value store, where the values lie side by side;
// when it is not there (a missing element, elements that keep their values
// themselves), from the element, created when missing.
template <class Array, int N>
struct Element {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 1;
  Array* array;
  std::array<Node, N> index;  // index values as node numbers

  decltype(auto) object() const { return objectAt(std::make_index_sequence<N>()); }
  KX_ALWAYS_INLINE double evaluate() const { return evaluateAt(std::make_index_sequence<N>()); }
  template <class Emit> KX_ALWAYS_INLINE void differentiate(double f, Emit& emit) const { emit(f); }
  template <class Visit> void forEachLeaf(Visit& visit) const { visit(object()); }
  template <class Sink> void emit(Sink& sink) const { sink.leaf(object()); }

 private:
  // A node number outside the integers names the index value -2147483648.
  template <std::size_t... k> decltype(auto) objectAt(std::index_sequence<k...>) const {
    return (*array)(toInteger(index[k])...);
  }
  template <std::size_t... k> KX_ALWAYS_INLINE double evaluateAt(std::index_sequence<k...>) const {
    if (const double* value = array->StoredValue(index[k]...)) return *value;
    return valueOfElement(*array, index[k]...);
  }

  // Out of the way of the walk's loops: rare, and larger.
  template <class... Index>
  [[gnu::noinline, gnu::cold]] static double valueOfElement(Array& array, Index... i) {
    return array(toInteger(i)...).fv();
  }
};

KX_ALWAYS_INLINE Int I(int constant) { return Int{constant}; }
KX_ALWAYS_INLINE Real R(double constant) { return Real{constant}; }
template <class T> Leaf<T> leaf(T& object) { return Leaf<T>{&object}; }

// The element of an array at node numbers, one per dimension. A walk takes
// a holder's array once (auto V = [&values = *VALUE](Node k) {...}) and is
// flattened (KX_INLINE_ALL): the lookups of a tree's leaves then inline
// into its loops and share their reads.
template <class Array> KX_ALWAYS_INLINE Element<Array, 1> element(Array& array, Node i) { return {&array, {i}}; }
template <class Array> KX_ALWAYS_INLINE Element<Array, 2> element(Array& array, Node i, Node j) { return {&array, {i, j}}; }
template <class Array> KX_ALWAYS_INLINE Element<Array, 3> element(Array& array, Node i, Node j, Node k) { return {&array, {i, j, k}}; }

}  // namespace kx
