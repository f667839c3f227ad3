// Arrays over two and three integer indices, the arrays of the two- and
// three-dimensional distributions. Like the one-index arrays they add only
// the typed element access and the creation of an element.
#pragma once

#include <type_traits>

#include "frame/multi_index_bases.h"
#include "frame/templates.h"

// The two type arguments always name the same element type.
template <class T, class E>
class KX_ARRAY_II : public KX_BASE_II {
  static_assert(std::is_same_v<T, E>, "an array names its element type twice");

 public:
  KX_ARRAY_II();
  KX_ARRAY_II(const KX_ARRAY_II& other);
  KX_ARRAY_II& operator=(const KX_ARRAY_II& other);
  ~KX_ARRAY_II() override;

  KX_ARRAY_II& operator*() { return *this; }
  KX_ARRAY_II& v() { return *this; }
  E& operator()(int i, int j) { return kx::existing<E>(Find(i, j), *this); }
  KX_Type* NewElement() override;
};

template <class T, class E>
class KX_ARRAY_III : public KX_BASE_III {
  static_assert(std::is_same_v<T, E>, "an array names its element type twice");

 public:
  KX_ARRAY_III();
  KX_ARRAY_III(const KX_ARRAY_III& other);
  KX_ARRAY_III& operator=(const KX_ARRAY_III& other);
  ~KX_ARRAY_III() override;

  KX_ARRAY_III& operator*() { return *this; }
  KX_ARRAY_III& v() { return *this; }
  E& operator()(int i, int j, int k) { return kx::existing<E>(Find(i, j, k), *this); }
  KX_Type* NewElement() override;
};

// Out of line, like the one-index arrays' (see frame/templates.h).
KX_DEFINE_ARRAY_TEMPLATE(KX_ARRAY_II)
KX_DEFINE_ARRAY_TEMPLATE(KX_ARRAY_III)

KX_ARRAY_INSTANCES(extern, KX_ARRAY_II, KX_REALVARIABLE)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_II, KX_PARTIALDERIVATIVE)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_III, KX_REALVARIABLE)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_III, KX_PARTIALDERIVATIVE)
