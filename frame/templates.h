// References, holders and one-index arrays over concrete types. Each template
// only adds what needs the concrete type: the typed dereference, the creation
// of an element or a default instance, and the type id the host asks for.
#pragma once

#include <type_traits>
#include <utility>

#include "host/arrays.h"
#include "host/parameters.h"
#include "host/references.h"

namespace kx {

// Host types whose objects the library creates. Such an object must be
// released through the library's own operator delete, whichever side destroys
// it, so it is created as a LibraryOwned<T>, whose deleting destructor is
// compiled here.
template <class T> inline constexpr bool kIsHostType = false;
template <> inline constexpr bool kIsHostType<KX_REALPARAMETER> = true;
template <> inline constexpr bool kIsHostType<KX_INTEGERPARAMETER> = true;
template <> inline constexpr bool kIsHostType<KX_STRINGPARAMETER> = true;
template <> inline constexpr bool kIsHostType<KX_FalseLOGICALPARAMETER> = true;
template <> inline constexpr bool kIsHostType<KX_REALVARIABLE> = true;
template <> inline constexpr bool kIsHostType<KX_PARTIALDERIVATIVE> = true;

template <class T>
class LibraryOwned final : public T {
 public:
  using T::T;
  ~LibraryOwned() override = default;
};

// A new T on the host heap, or null (nothing constructed) when the heap
// refuses the block.
template <class T, class... Args>
T* create(Args&&... args) {
  if constexpr (kIsHostType<T>) return new LibraryOwned<T>(std::forward<Args>(args)...);
  else return new T(std::forward<Args>(args)...);
}

// A default instance: a type with an initialise flag is built with it set (its
// properties are then registered); multiports and arrays have no flag.
template <class T>
KX_Type* createDefault() {
  if constexpr (std::is_constructible_v<T, bool>) return create<T>(true);
  else return create<T>();
}

// What an array's Find or a holder's link gave, as E. Where it gave nothing
// (the host heap refused the element or the default instance, or an array is
// at the host's bound) the host raises its error, which ends the operation:
// no null is ever dereferenced.
template <class E, class Giver>
E& existing(KX_Type* found, const Giver& giver) {
  if (found == nullptr) giver.RaiseMissing();
  return *static_cast<E*>(found);
}

}  // namespace kx

template <class T>
class KX_External : public KX_ExternalBase {
 public:
  KX_External() : KX_ExternalBase(nullptr) {}
  KX_External(const KX_External& other);
  KX_External& operator=(const KX_External& other);
  ~KX_External() override = default;

  // The object referred to; a reference the host left unconnected raises the
  // host's error instead.
  T& operator*() const {
    if (!IsResolved()) RaiseMissing();
    return *static_cast<T*>(ExternalLink());
  }
  const char* ExternalTypeName() const override { return T::KX_ContainerId(); }
};

template <class T>
class KX_Virtual : public KX_VirtualBase {
 public:
  KX_Virtual() : KX_VirtualBase(nullptr) { KX_STRINGPARAMETER::InitializeSystemAttributes(); }
  KX_Virtual& operator=(const KX_Virtual& other) {
    KX_VirtualBase::operator=(other);
    return *this;
  }
  ~KX_Virtual() override = default;

  T& operator*() { return kx::existing<T>(VirtualLink(), *this); }
  KX_Type* NewDefaultVirtual() override;
  const char* VirtualBaseType() const override { return T::KX_ContainerId(); }
};

// The two type arguments always name the same element type.
template <class T, class E>
class KX_ARRAY_I : public KX_BASE_I {
  static_assert(std::is_same_v<T, E>, "an array names its element type twice");

 public:
  KX_ARRAY_I();
  KX_ARRAY_I(const KX_ARRAY_I& other);
  KX_ARRAY_I& operator=(const KX_ARRAY_I& other);
  ~KX_ARRAY_I() override;

  KX_ARRAY_I& operator*() { return *this; }
  KX_ARRAY_I& v() { return *this; }
  E& operator()(int index) { return kx::existing<E>(Find(index), *this); }
  KX_Type* NewElement() override;
};

template <class T, class E>
class KX_ARRAY_S : public KX_BASE_S {
  static_assert(std::is_same_v<T, E>, "an array names its element type twice");

 public:
  KX_ARRAY_S();
  KX_ARRAY_S(const KX_ARRAY_S& other);
  KX_ARRAY_S& operator=(const KX_ARRAY_S& other);
  ~KX_ARRAY_S() override;

  KX_ARRAY_S& operator*() { return *this; }
  KX_ARRAY_S& v() { return *this; }
  E& operator()(const char* name) { return kx::existing<E>(Find(name), *this); }
  KX_Type* NewElement() override;
};

// The creating operations and the array destructors (whose deleting form
// frees the array) are defined out of line: for an instance declared extern, a
// caller outside the library then neither inlines them nor emits a copy of its
// own that would take the library's place, so what they create and free goes
// through the library's allocation. The constructors and assignments are
// defaulted out of line as well: a member defaulted where it is declared is
// left out of an explicit instantiation, and the library exports them all.
template <class T>
KX_External<T>::KX_External(const KX_External& other) = default;

template <class T>
KX_External<T>& KX_External<T>::operator=(const KX_External& other) = default;

template <class T>
KX_Type* KX_Virtual<T>::NewDefaultVirtual() {
  return kx::createDefault<T>();
}

// The members that every array template defines alike, out of line.
#define KX_DEFINE_ARRAY_TEMPLATE(Array)                                                       \
  template <class T, class E>                                                                 \
  Array<T, E>::Array() = default;                                                             \
  template <class T, class E>                                                                 \
  Array<T, E>::Array(const Array& other) = default;                                           \
  template <class T, class E>                                                                 \
  Array<T, E>& Array<T, E>::operator=(const Array& other) = default;                          \
  template <class T, class E>                                                                 \
  Array<T, E>::~Array() = default;                                                            \
  template <class T, class E>                                                                 \
  KX_Type* Array<T, E>::NewElement() {                                                        \
    return kx::create<T>(true);                                                               \
  }

KX_DEFINE_ARRAY_TEMPLATE(KX_ARRAY_I)
KX_DEFINE_ARRAY_TEMPLATE(KX_ARRAY_S)

// An array over element type E with its reference and holder: declared with
// Linkage extern where the array is declared, instantiated (Linkage empty)
// once in the library.
#define KX_ARRAY_INSTANCES(Linkage, Array, E)     \
  Linkage template class Array<E, E>;               \
  Linkage template class KX_External<Array<E, E>>; \
  Linkage template class KX_Virtual<Array<E, E>>;

KX_ARRAY_INSTANCES(extern, KX_ARRAY_I, KX_REALPARAMETER)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_I, KX_REALVARIABLE)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_I, KX_PARTIALDERIVATIVE)
