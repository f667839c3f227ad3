// Array bases of two to four dimensions, each dimension indexed by an integer
// set (I) or a string set (S). One pattern, KX_MultiIndexBase<Kinds...>,
// serves every combination; each combination is a class of its own, named
// KX_BASE_ followed by one letter per dimension, first dimension first.
//
// The elements lie in KX_Matrix's flat vector, row-major with the last index
// fastest: after every Find the vector holds one slot per combination of the
// index values present, and the element at positions (p1, ..., pn) sits at
// slot p1*S2*...*Sn + ... + pn, where Sk is the size of dimension k's set.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/arrays.h"
#include "host/parameters.h"
#include "host/values.h"

namespace kx {

// The index kinds: an integer index and a text index. (A namespace of their
// own: the equation trees name their integer constants kx::I.)
namespace kind {
using I = int;
using S = const char*;
}  // namespace kind

// Any declared index set, whatever the dimension's kind.
template <class Kind>
using IndexSet = KX_Set;

// An integer index value as a number of any size, one per dimension.
template <class Kind>
using NodeNumber = long long;

}  // namespace kx

template <class... Kinds>
class KX_MultiIndexBase : public KX_Matrix {
 public:
  static constexpr int kDimensions = static_cast<int>(sizeof...(Kinds));
  static constexpr bool kIntegerIndices = (std::is_same_v<Kinds, kx::kind::I> && ...);
  static_assert(kDimensions >= 2 && kDimensions <= KX_Matrix::kMaxDimensions);

  KX_MultiIndexBase();
  KX_MultiIndexBase(const KX_MultiIndexBase& other);
  KX_MultiIndexBase& operator=(const KX_MultiIndexBase& other);
  ~KX_MultiIndexBase() override;

  // Binds (or rebinds) the dimensions to declared index sets, first dimension
  // first; the index values present and the elements stay as they are.
  void SetDim(kx::IndexSet<Kinds>&... sets);
  // Gives the host the index values that name the element created next.
  void BuildIndexString(Kinds... values);
  // The element for the index values: missing values are added (with their
  // slots) and a missing element is created. Null when the element cannot be
  // created, or when a text index is null (nothing is then changed).
  // Equations look elements up at every use, so the common case, an existing
  // element whose slot follows from the positions of its integer index values, is
  // found inline without searching the sets.
  KX_Type* Find(Kinds... values) {
    if constexpr (kIntegerIndices) {
      unsigned slot = 0;
      if (SlotFromPositions(slot, values...))
        if (KX_Type* element = m_elements[slot]) {
          m_currentOffset = static_cast<int>(slot);
          return element;
        }
    }
    return FindOrCreate(values...);
  }
  // Creates the element of every empty slot, from the last slot to the first;
  // returns how many were created.
  int NewElements() override;
  // Finds or creates the element named by an index list without its opening
  // parenthesis ("4,7)"); a list that cannot be read creates nothing.
  void CreateMissingArrayElement(const char* indexText) override;
  // For integer indices: the value of the element in the array's value store,
  // null when it is not there (see KX_Matrix::StoredValueAt).
  KX_ALWAYS_INLINE const double* StoredValue(kx::NodeNumber<Kinds>... values) const
    requires kIntegerIndices
  {
    return StoredValueAt(values...);
  }

  // The index values present, one set per dimension, first dimension first.
  KX_SetValue m_sets[sizeof...(Kinds)];

 private:
  KX_Type* FindOrCreate(Kinds... values);
  template <int k>
  void PlaceIndexValue(const std::tuple<Kinds...>& values, unsigned had, int& stride, bool& inserted);
  template <int... k>
  void BuildIndexStringOfSlot(unsigned slot, std::integer_sequence<int, k...>);
  unsigned long long GridSize() const;
};

// The 28 bases: the letters of the class name, then the index kinds.
#define KX_MULTI_INDEX_BASES(X)                                                \
  X(II, kx::kind::I, kx::kind::I)                                              \
  X(III, kx::kind::I, kx::kind::I, kx::kind::I)                                \
  X(IIII, kx::kind::I, kx::kind::I, kx::kind::I, kx::kind::I)                  \
  X(IIIS, kx::kind::I, kx::kind::I, kx::kind::I, kx::kind::S)                  \
  X(IIS, kx::kind::I, kx::kind::I, kx::kind::S)                                \
  X(IISI, kx::kind::I, kx::kind::I, kx::kind::S, kx::kind::I)                  \
  X(IISS, kx::kind::I, kx::kind::I, kx::kind::S, kx::kind::S)                  \
  X(IS, kx::kind::I, kx::kind::S)                                              \
  X(ISI, kx::kind::I, kx::kind::S, kx::kind::I)                                \
  X(ISII, kx::kind::I, kx::kind::S, kx::kind::I, kx::kind::I)                  \
  X(ISIS, kx::kind::I, kx::kind::S, kx::kind::I, kx::kind::S)                  \
  X(ISS, kx::kind::I, kx::kind::S, kx::kind::S)                                \
  X(ISSI, kx::kind::I, kx::kind::S, kx::kind::S, kx::kind::I)                  \
  X(ISSS, kx::kind::I, kx::kind::S, kx::kind::S, kx::kind::S)                  \
  X(SI, kx::kind::S, kx::kind::I)                                              \
  X(SII, kx::kind::S, kx::kind::I, kx::kind::I)                                \
  X(SIII, kx::kind::S, kx::kind::I, kx::kind::I, kx::kind::I)                  \
  X(SIIS, kx::kind::S, kx::kind::I, kx::kind::I, kx::kind::S)                  \
  X(SIS, kx::kind::S, kx::kind::I, kx::kind::S)                                \
  X(SISI, kx::kind::S, kx::kind::I, kx::kind::S, kx::kind::I)                  \
  X(SISS, kx::kind::S, kx::kind::I, kx::kind::S, kx::kind::S)                  \
  X(SS, kx::kind::S, kx::kind::S)                                              \
  X(SSI, kx::kind::S, kx::kind::S, kx::kind::I)                                \
  X(SSII, kx::kind::S, kx::kind::S, kx::kind::I, kx::kind::I)                  \
  X(SSIS, kx::kind::S, kx::kind::S, kx::kind::I, kx::kind::S)                  \
  X(SSS, kx::kind::S, kx::kind::S, kx::kind::S)                                \
  X(SSSI, kx::kind::S, kx::kind::S, kx::kind::S, kx::kind::I)                  \
  X(SSSS, kx::kind::S, kx::kind::S, kx::kind::S, kx::kind::S)

// Each base is a class of its own (its virtual table lives in the library),
// so that arrays inside and outside the library can derive from it by name.
#define KX_DECLARE_MULTI_INDEX_BASE(Letters, ...)                     \
  extern template class KX_MultiIndexBase<__VA_ARGS__>;              \
  class KX_BASE_##Letters : public KX_MultiIndexBase<__VA_ARGS__> {  \
   public:                                                           \
    KX_BASE_##Letters();                                             \
    KX_BASE_##Letters(const KX_BASE_##Letters& other);               \
    KX_BASE_##Letters& operator=(const KX_BASE_##Letters& other);    \
    ~KX_BASE_##Letters() override;                                   \
  };
KX_MULTI_INDEX_BASES(KX_DECLARE_MULTI_INDEX_BASE)
#undef KX_DECLARE_MULTI_INDEX_BASE
