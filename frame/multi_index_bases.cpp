#include "frame/multi_index_bases.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace {

template <class Kind>
constexpr bool kIsText = std::is_same_v<Kind, kx::kind::S>;

template <class Kind>
constexpr unsigned short kSetType = kIsText<Kind> ? SUValue::kStringSet : SUValue::kIntegerSet;

// The letters of a base's name for its index kinds.
template <class... Kinds>
constexpr char kLetters[] = {(kIsText<Kinds> ? 'S' : 'I')..., '\0'};

// Where an index value read from text goes: an integer, or a buffer of the
// size that the host's reader fills at most.
using TextIndex = std::array<char, KX_Matrix::kIndexTextCapacity>;
template <class Kind>
using ReadIndexValue = std::conditional_t<kIsText<Kind>, TextIndex, int>;

bool readIndex(const char*& text, int& value, char delimiter) {
  return KX_Matrix::ReadIndex(text, value, delimiter);
}
bool readIndex(const char*& text, TextIndex& value, char delimiter) {
  return KX_Matrix::ReadIndex(text, value.data(), delimiter);
}
int indexValue(int value) { return value; }
const char* indexValue(const TextIndex& value) { return value.data(); }

template <class Kind>
Kind valueAt(const KX_SetValue& set, int pos) {
  if constexpr (kIsText<Kind>) return set.String(pos);
  else return set.Integer(pos);
}

bool isNullText(int) { return false; }
bool isNullText(const char* text) { return text == nullptr; }

// Reads one value per dimension, each ended by ',' and the last by ')';
// false at the first that cannot be read.
template <class Values, int... k>
bool readIndexList(const char* text, Values& values, std::integer_sequence<int, k...>) {
  constexpr int last = sizeof...(k) - 1;
  return (readIndex(text, std::get<k>(values), k < last ? ',' : ')') && ...);
}

template <class Base, class Values, int... k>
void findRead(Base& base, const Values& values, std::integer_sequence<int, k...>) {
  base.Find(indexValue(std::get<k>(values))...);
}

}  // namespace

template <class... Kinds>
KX_MultiIndexBase<Kinds...>::KX_MultiIndexBase() : KX_Matrix(kDimensions, m_sets) {
  int k = 0;
  (m_sets[k++].ResetType(kSetType<Kinds>), ...);
  IndexValuesChanged();
}

template <class... Kinds>
KX_MultiIndexBase<Kinds...>::KX_MultiIndexBase(const KX_MultiIndexBase& other) = default;

template <class... Kinds>
KX_MultiIndexBase<Kinds...>& KX_MultiIndexBase<Kinds...>::operator=(
    const KX_MultiIndexBase& other) {
  KX_Matrix::operator=(other);
  for (int k = 0; k < kDimensions; ++k) m_sets[k] = other.m_sets[k];
  return *this;
}

template <class... Kinds>
KX_MultiIndexBase<Kinds...>::~KX_MultiIndexBase() = default;

template <class... Kinds>
void KX_MultiIndexBase<Kinds...>::SetDim(kx::IndexSet<Kinds>&... sets) {
  CancelDependenceOnDeclaredSets();
  int k = 0;
  (DeclareSet(k++, sets), ...);
}

template <class... Kinds>
void KX_MultiIndexBase<Kinds...>::BuildIndexString(Kinds... values) {
  int k = 0;
  (AddIndexToString(values, k++), ...);
}

template <class... Kinds>
KX_Type* KX_MultiIndexBase<Kinds...>::FindOrCreate(Kinds... values) {
  if ((isNullText(values) || ...)) return nullptr;
  const unsigned had = m_elements.Elements();
  // Slots that do not match the index values would put the element in the
  // wrong place.
  if (had != 0 && had != GridSize()) return nullptr;
  if constexpr (kIntegerIndices) {
    const int asked[] = {values...};
    bool answered = false;
    KX_Type* waiting = FindOrMakeWaiting(asked, answered);
    if (answered) return waiting;
  }
  // A grid beyond the host's bound is not laid out: the array stays as it was.
  unsigned long long grown = 1;
  int k = 0, pos = 0;
  ((grown *= static_cast<unsigned>(m_sets[k].SetSize()) + (m_sets[k].SetContains(values, pos) ? 0u : 1u), ++k), ...);
  if (grown > static_cast<unsigned long long>(kxhost::gridBound())) return nullptr;
  int stride = 1;
  m_currentOffset = 0;
  bool inserted = false;
  PlaceIndexValue<kDimensions - 1>(std::tuple<Kinds...>(values...), had, stride, inserted);
  // The first element lays out the whole grid at once (stride is now its
  // size): the insertions above made no slots.
  if (had == 0) m_elements.AddNullEntries(0, 0, stride);
  if (inserted || had == 0) NoteSlotLayout();
  if (KX_Type* element = m_elements[static_cast<unsigned>(m_currentOffset)]) return element;
  BuildIndexString(values...);
  return AddElement();
}

// Places the value of dimension k, then those of the dimensions before it.
// Going from the last dimension to the first, stride is the number of slots
// per position of dimension k (the product of the final sizes of the
// dimensions after it), so the slots inserted for a new value match the
// layout and every element keeps its index values.
template <class... Kinds>
template <int k>
void KX_MultiIndexBase<Kinds...>::PlaceIndexValue(const std::tuple<Kinds...>& values,
                                                  unsigned had, int& stride, bool& inserted) {
  KX_SetValue& set = m_sets[k];
  const auto value = std::get<k>(values);
  int pos = 0;
  if (!set.SetContains(value, pos)) {
    set.SetAddAtOffset(value, pos);
    if (had != 0) m_elements.AddNullEntries(pos, set.SetSize() - 1, stride);
    IndexValueInserted(k, pos);
    inserted = true;
  }
  m_currentOffset += pos * stride;
  stride *= set.SetSize();
  if constexpr (k > 0) PlaceIndexValue<k - 1>(values, had, stride, inserted);
}

template <class... Kinds>
int KX_MultiIndexBase<Kinds...>::NewElements() {
  LayOutWaiting();
  const unsigned slots = m_elements.Elements();
  // Slots that do not match the index values cannot be named: leave them.
  if (slots != GridSize()) return 0;
  int count = 0;
  for (unsigned slot = slots; slot-- > 0;) {
    m_currentOffset = static_cast<int>(slot);
    if (m_elements[slot] != nullptr) continue;
    BuildIndexStringOfSlot(slot, std::make_integer_sequence<int, kDimensions>());
    if (AddElement() != nullptr) ++count;
  }
  return count;
}

template <class... Kinds>
template <int... k>
void KX_MultiIndexBase<Kinds...>::BuildIndexStringOfSlot(unsigned slot,
                                                         std::integer_sequence<int, k...>) {
  int positions[kDimensions];
  for (int d = kDimensions - 1; d >= 0; --d) {
    const unsigned size = static_cast<unsigned>(m_sets[d].SetSize());
    positions[d] = static_cast<int>(slot % size);
    slot /= size;
  }
  BuildIndexString(valueAt<Kinds>(m_sets[k], positions[k])...);
}

template <class... Kinds>
void KX_MultiIndexBase<Kinds...>::CreateMissingArrayElement(const char* indexText) {
  constexpr auto dimensions = std::make_integer_sequence<int, kDimensions>();
  std::tuple<ReadIndexValue<Kinds>...> values{};
  if (readIndexList(indexText, values, dimensions)) findRead(*this, values, dimensions);
}

template <class... Kinds>
unsigned long long KX_MultiIndexBase<Kinds...>::GridSize() const {
  unsigned long long size = 1;
  for (const KX_SetValue& set : m_sets) size *= static_cast<unsigned>(set.SetSize());
  return size;
}

#define KX_DEFINE_MULTI_INDEX_BASE(Letters, ...)                                               \
  static_assert(std::string_view(kLetters<__VA_ARGS__>) == #Letters);                          \
  template class KX_MultiIndexBase<__VA_ARGS__>;                                               \
  KX_BASE_##Letters::KX_BASE_##Letters() = default;                                            \
  KX_BASE_##Letters::KX_BASE_##Letters(const KX_BASE_##Letters& other) = default;              \
  KX_BASE_##Letters& KX_BASE_##Letters::operator=(const KX_BASE_##Letters& other) = default;   \
  KX_BASE_##Letters::~KX_BASE_##Letters() = default;
KX_MULTI_INDEX_BASES(KX_DEFINE_MULTI_INDEX_BASE)
#undef KX_DEFINE_MULTI_INDEX_BASE
