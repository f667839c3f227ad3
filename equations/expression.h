// Equation trees as compile-time expressions. A statement writes its residual
// once, literally, as a tree of these nodes; the four equation operations
// interpret the same tree:
//   set-up     its variable and parameter leaves, in tree order, and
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
//
// Evaluation reads array elements through a reader: LookUp, the default,
// looks each element up in its array; a run of rows (equations/kernels.h)
// reads them at addresses it found once for the whole run. A reader reads the
// first leaf of the subtree it is given; a node hands its second operand the
// reader moved on past its first operand's leaves (after), so that each
// node's code exists once, whatever leaf it starts at.
#pragma once

#include <array>
#include <type_traits>
#include <utility>

#include "domains/assignments.h"
#include "frame/shared_functions.h"
#include "host/arrays.h"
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

// The default reader: each element looked up in its array.
struct LookUp {
  template <class E>
  KX_ALWAYS_INLINE double value(const E& element) const {
    return element.lookUp();
  }
  KX_ALWAYS_INLINE LookUp after(int) const { return {}; }
};

// What locate(at) gives for a leaf that is not an array element: a leaf read
// from its own object at every evaluation.
inline constexpr double kOwnObject = 0.0;

// Where a tree's leaves are, leaf by leaf in tree order: the array (null for
// a leaf of its own object), the address of the element's value in its
// array's value store (null when not stored there) and the element's index
// values. Every leaf fills its own entries.
inline constexpr int kMostDimensions = 3;
template <std::size_t L>
struct LeafAddresses {
  std::array<const KX_Matrix*, L> array;
  std::array<const double*, L> value;
  std::array<std::array<Node, kMostDimensions>, L> index;
};

// A variable or parameter of the model or its domain: a non-zero.
// (Array elements: kx::element below.)
template <class T>
struct Leaf {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 1;
  T* object;

  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& = {}) const {
    return object->fv();
  }
  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double f, Emit& emit, const Read& = {}) const {
    emit(f);
  }
  template <std::size_t L>
  void locate(LeafAddresses<L>& at, int first) const {
    at.array[first] = nullptr;
    at.value[first] = &kOwnObject;
    at.index[first] = {};
  }
  template <class Sink> void emit(Sink& sink) const { sink.leaf(*object); }
};

// An integer constant leaf; it takes part in the arithmetic as a real.
struct Int {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 0;
  int constant;

  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& = {}) const {
    return static_cast<double>(constant);
  }
  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double, Emit&, const Read& = {}) const {}
  template <std::size_t L> void locate(LeafAddresses<L>&, int) const {}
  template <class Sink> void emit(Sink& sink) const { sink.integer(constant); }
};

struct Real {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 0;
  double constant;

  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& = {}) const {
    return constant;
  }
  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double, Emit&, const Read& = {}) const {}
  template <std::size_t L> void locate(LeafAddresses<L>&, int) const {}
  template <class Sink> void emit(Sink& sink) const { sink.real(constant); }
};

enum class Op { Plus = EOp_Plus, Minus = EOp_Minus, Times = EOp_Times, Divide = EOp_Divide };

template <Op op, class A, class B>
struct Binary {
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = A::kLeaves + B::kLeaves;
  A a;
  B b;

  static constexpr int kSecond = A::kLeaves;  // b's first leaf, counted from a's

  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& read = {}) const {
    const double x = a.evaluate(read), y = b.evaluate(read.after(kSecond));
    if constexpr (op == Op::Plus) return x + y;
    else if constexpr (op == Op::Minus) return x - y;
    else if constexpr (op == Op::Times) return x * y;
    else return x / y;
  }

  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double f, Emit& emit, const Read& read = {}) const {
    const Read second = read.after(kSecond);
    if constexpr (op == Op::Plus) {
      a.differentiate(f, emit, read);
      b.differentiate(f, emit, second);
    } else if constexpr (op == Op::Minus) {
      a.differentiate(f, emit, read);
      b.differentiate(-1.0 * f, emit, second);
    } else if constexpr (op == Op::Times) {
      if constexpr (A::kLeaves > 0) a.differentiate(b.evaluate(second) * f, emit, read);
      if constexpr (B::kLeaves > 0) b.differentiate(a.evaluate(read) * f, emit, second);
    } else {
      if constexpr (A::kLeaves > 0) a.differentiate((1.0 / b.evaluate(second)) * f, emit, read);
      if constexpr (B::kLeaves > 0) {
        const double x = a.evaluate(read), y = b.evaluate(second);
        b.differentiate((-(x / square(y))) * f, emit, second);
      }
    }
  }

  template <std::size_t L>
  void locate(LeafAddresses<L>& at, int first) const {
    a.locate(at, first);
    b.locate(at, first + kSecond);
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

  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& read = {}) const {
    return square(a.evaluate(read));
  }
  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double f, Emit& emit, const Read& read = {}) const {
    if constexpr (A::kLeaves > 0)
      a.differentiate((a.evaluate(read) * 2.0) * f, emit, read);
  }
  template <std::size_t L> void locate(LeafAddresses<L>& at, int first) const { a.locate(at, first); }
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

  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& read = {}) const {
    return a.evaluate(read);
  }
  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double f, Emit& emit, const Read& read = {}) const {
    a.differentiate(f, emit, read);
  }
  template <std::size_t L> void locate(LeafAddresses<L>& at, int first) const { a.locate(at, first); }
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
  static_assert(N <= kMostDimensions);
  static constexpr bool kIsTreeNode = true;
  static constexpr int kLeaves = 1;
  Array* array;
  std::array<Node, N> index;  // index values as node numbers

  decltype(auto) object() const { return objectAt(std::make_index_sequence<N>()); }
  template <class Read = LookUp>
  KX_ALWAYS_INLINE double evaluate(const Read& read = {}) const {
    return read.value(*this);
  }
  template <class Emit, class Read = LookUp>
  KX_ALWAYS_INLINE void differentiate(double f, Emit& emit, const Read& = {}) const {
    emit(f);
  }
  // The value as LookUp reads it.
  KX_ALWAYS_INLINE double lookUp() const { return evaluateAt(std::make_index_sequence<N>()); }
  template <std::size_t L>
  void locate(LeafAddresses<L>& at, int first) const {
    at.array[first] = array;
    at.value[first] = storedAt(std::make_index_sequence<N>());
    at.index[first] = {};
    for (int k = 0; k < N; ++k) at.index[first][k] = index[k];
  }
  template <class Sink> void emit(Sink& sink) const { sink.leaf(object()); }

 private:
  // A node number outside the integers names the index value -2147483648.
  template <std::size_t... k> decltype(auto) objectAt(std::index_sequence<k...>) const {
    return (*array)(toInteger(index[k])...);
  }
  template <std::size_t... k> const double* storedAt(std::index_sequence<k...>) const {
    return array->StoredValue(index[k]...);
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
// a holder's array once (auto V = [&values = *VALUE](Node k) {...}).
template <class Array> KX_ALWAYS_INLINE Element<Array, 1> element(Array& array, Node i) { return {&array, {i}}; }
template <class Array> KX_ALWAYS_INLINE Element<Array, 2> element(Array& array, Node i, Node j) { return {&array, {i, j}}; }
template <class Array> KX_ALWAYS_INLINE Element<Array, 3> element(Array& array, Node i, Node j, Node k) { return {&array, {i, j, k}}; }

}  // namespace kx
