#include "host/arrays.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/equations.h"
#include "host/error.h"
#include "host/heap.h"
#include "host/vector_growth.h"

// ------------------------------------------------------ KX_LongPtrVectorOwnsData

namespace {

double NotStored() { return std::bit_cast<double>(KX_LongPtrVectorOwnsData::kNotStored); }

std::atomic<unsigned long long> g_storeChanges{0};

}  // namespace

unsigned long long kxhost::storeChanges() { return g_storeChanges.load(std::memory_order_relaxed); }

KX_LongPtrVectorOwnsData::KX_LongPtrVectorOwnsData() = default;
KX_LongPtrVectorOwnsData::~KX_LongPtrVectorOwnsData() { Clear(); }

bool KX_LongPtrVectorOwnsData::Set(unsigned slot, KX_Type* element) {
  if (slot >= m_slots.size() || m_slots[slot] != nullptr) return false;
  m_slots[slot] = element;
  return true;
}

void KX_LongPtrVectorOwnsData::Reserve(std::size_t slots) {
  m_slots.reserve(slots);
  CountStorage();
  if (m_values.empty()) return;
  m_values.reserve(slots);
  NoteStore();  // the store may have moved
}

void KX_LongPtrVectorOwnsData::OfferValueStore(unsigned slot) {
  KX_Type* element = (*this)[slot];
  if (element == nullptr || element->KeepsValueInArray()) return;
  double value = 0.0;
  if (!element->MoveValueToArray(value, slot)) return;
  // The store is made for the first element that takes it: arrays of other
  // elements have none.
  if (m_values.size() != m_slots.size()) {
    m_values.reserve(m_slots.capacity());  // room for the slots made already
    m_values.assign(m_slots.size(), NotStored());
  }
  m_values[slot] = value;
  ++m_storedCount;
  NoteStore();
}

void KX_LongPtrVectorOwnsData::NoteSlotsFollowIndexValues(bool follow) {
  m_slotsFollowIndexValues = follow;
  NoteStore();
}

void KX_LongPtrVectorOwnsData::NoteStore() {
  g_storeChanges.fetch_add(1, std::memory_order_relaxed);
  m_storedValues = m_slotsFollowIndexValues && !m_values.empty() ? m_values.data() : nullptr;
  CountStorage();
}

void KX_LongPtrVectorOwnsData::CountStorage() {
  const auto bytes = static_cast<long long>(m_slots.capacity() * sizeof(KX_Type*) + m_values.capacity() * sizeof(double));
  kxhost::noteHostBytes(bytes - m_counted);
  m_counted = bytes;
}

namespace {

// For a value inserted at pos of a dimension that held previousExtent values,
// with stride entries per position: inserts stride fill entries at pos * stride
// of every block of previousExtent * stride entries (or, on an empty vector
// with pos and previousExtent 0, makes stride of them). False, with nothing
// changed, when the layout does not match the vector. In place: only the
// entries after the first new one move.
template <class T>
bool insertEntries(std::vector<T>& entries, int pos, int previousExtent, int stride, T fill) {
  if (entries.empty() && pos == 0 && previousExtent == 0) {
    entries.assign(static_cast<std::size_t>(stride), fill);
    return true;
  }
  const long long block = static_cast<long long>(previousExtent) * stride;
  if (pos < 0 || pos > previousExtent || block <= 0 || static_cast<long long>(entries.size()) % block != 0)
    return false;
  const auto blockSize = static_cast<std::size_t>(block);
  const auto added = static_cast<std::size_t>(stride);
  const std::size_t blocks = entries.size() / blockSize;
  const std::size_t at = static_cast<std::size_t>(pos) * added;
  kxhost::makeRoomFor(entries, entries.size() + blocks * added);
  entries.resize(entries.size() + blocks * added, fill);
  // From the last block to the first, each moves past the entries inserted
  // before it, its entries from `at` on past its own new ones.
  for (std::size_t b = blocks; b-- > 0;) {
    T* from = entries.data() + b * blockSize;
    T* to = entries.data() + b * (blockSize + added);
    std::move_backward(from + at, from + blockSize, to + blockSize + added);
    if (to != from) std::move_backward(from, from + at, to + at);
    std::fill(to + at, to + at + added, fill);
  }
  return true;
}

// The entries laid out anew: `size` of them, entry s moving to to[s].
template <class T>
void spreadEntries(std::vector<T>& entries, std::size_t size, const std::vector<unsigned>& to, T fill) {
  std::vector<T> spread(size, fill);
  for (std::size_t s = 0; s < entries.size(); ++s) spread[to[s]] = entries[s];
  entries.swap(spread);
}

}  // namespace

void KX_LongPtrVectorOwnsData::AddNullEntries(int pos, int previousExtent, int stride) {
  if (stride <= 0) return;
  const std::size_t had = m_slots.size();
  if (!insertEntries<KX_Type*>(m_slots, pos, previousExtent, stride, nullptr))
    return;  // a layout that does not match the vector: leave it intact
  m_slotsFollowIndexValues = false;
  if (!m_values.empty()) {
    insertEntries(m_values, pos, previousExtent, stride, NotStored());
    // Stored elements after the first new slot have moved.
    RenumberFrom(had == 0 ? 0 : static_cast<std::size_t>(pos) * static_cast<std::size_t>(stride));
  }
  NoteStore();
}

void KX_LongPtrVectorOwnsData::Spread(std::size_t slots, const std::vector<unsigned>& to) {
  if (to.size() != m_slots.size()) return;  // not a layout of these slots: leave them
  spreadEntries<KX_Type*>(m_slots, slots, to, nullptr);
  m_slotsFollowIndexValues = false;
  if (!m_values.empty()) {
    spreadEntries(m_values, slots, to, NotStored());
    RenumberFrom(0);
  }
  NoteStore();
}

void KX_LongPtrVectorOwnsData::RenumberFrom(std::size_t first) {
  for (std::size_t slot = first; slot < m_slots.size(); ++slot)
    if (m_slots[slot] != nullptr) m_slots[slot]->ArraySlotMoved(static_cast<unsigned>(slot));
}

void KX_LongPtrVectorOwnsData::RemoveSlots(const std::vector<bool>& removed) {
  if (removed.size() != m_slots.size()) return;  // not a mark per slot: leave them
  std::vector<KX_Type*> gone;
  std::size_t kept = 0, first = m_slots.size();
  for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
    KX_Type* element = m_slots[slot];
    if (removed[slot]) {
      first = std::min(first, kept);
      if (element != nullptr) {
        if (element->KeepsValueInArray()) --m_storedCount;
        gone.push_back(element);
      }
      continue;
    }
    m_slots[kept] = element;
    if (!m_values.empty()) m_values[kept] = m_values[slot];
    ++kept;
  }
  if (kept == m_slots.size()) return;
  m_slots.resize(kept);
  if (!m_values.empty()) m_values.resize(kept);
  m_slotsFollowIndexValues = false;
  if (!m_values.empty()) RenumberFrom(first);
  NoteStore();
  kxhost::EquationRegistry::forgetLeaves(gone);
  for (KX_Type* element : gone) delete element;
}

void KX_LongPtrVectorOwnsData::Clear() {
  std::vector<KX_Type*> slots;
  slots.swap(m_slots);
  std::vector<double>().swap(m_values);
  m_storedCount = 0;
  m_slotsFollowIndexValues = false;
  NoteStore();
  kxhost::EquationRegistry::forgetLeaves(slots);
  for (KX_Type* element : slots) delete element;
}

// ------------------------------------------------------------- IndexPositions

namespace kxhost {

void IndexPositions::Drop() {
  std::vector<int>().swap(m_table);
  m_lookup = {};
  m_valid = false;
}

void IndexPositions::Rebuild(const std::vector<int>* values) {
  Drop();
  m_size = values == nullptr ? 0 : static_cast<unsigned>(values->size());
  if (values == nullptr) return;
  m_valid = true;
  if (values->empty()) return;
  const long long first = values->front();
  const auto span = static_cast<std::size_t>(static_cast<long long>(values->back()) - first + 1);
  if (span > kMaxSpanPerValue * values->size() + kSpanAllowance) return Drop();
  m_lookup.first = first;
  m_lookup.span = span;
  if (span == values->size()) return;  // one range
  m_table.assign(span, -1);
  int position = 0;
  for (int value : *values) m_table[static_cast<std::size_t>(value - first)] = position++;
  NoteTable();
}

void IndexPositions::Inserted(const std::vector<int>& values, int pos) {
  // A set too sparse for positions is looked at again only once it has
  // doubled, so that building it value by value stays linear.
  if (!m_valid && m_size != 0 && values.size() < 2 * static_cast<std::size_t>(m_size)) return;
  const bool oneMore = m_valid && m_size != 0 && m_size + 1 == values.size() && pos >= 0 &&
                       static_cast<std::size_t>(pos) < values.size();
  // A value before the first moves the whole table: as costly as building it.
  if (!oneMore || values[static_cast<std::size_t>(pos)] < m_lookup.first) return Rebuild(&values);
  const auto offset = static_cast<unsigned long long>(values[static_cast<std::size_t>(pos)] - m_lookup.first);
  if (m_table.empty()) {
    if (offset != m_lookup.span) return Rebuild(&values);  // a gap opens: the table is built once
    ++m_lookup.span;  // the range grows
    ++m_size;
    return;
  }
  if (offset >= m_lookup.span) {  // beyond the others: the table grows over the gap
    if (offset + 1 > kMaxSpanPerValue * values.size() + kSpanAllowance) return Rebuild(&values);
    makeRoomFor(m_table, static_cast<std::size_t>(offset) + 1);
    m_table.resize(static_cast<std::size_t>(offset) + 1, -1);
    m_lookup.span = offset + 1;
  }
  // The value and those after it take their positions.
  for (std::size_t at = static_cast<std::size_t>(pos); at < values.size(); ++at)
    m_table[static_cast<std::size_t>(values[at] - m_lookup.first)] = static_cast<int>(at);
  ++m_size;
  NoteTable();
}

}  // namespace kxhost

// ------------------------------------------------------------------ KX_Matrix

struct KX_Matrix::Waiting {
  using Index = std::array<int, kMaxDimensions>;
  struct IndexHash {
    std::size_t operator()(const Index& index) const noexcept {
      constexpr auto kMix = static_cast<std::size_t>(0x9e3779b97f4a7c15ULL);
      std::size_t hash = 0;
      for (int value : index) hash = hash * kMix + static_cast<unsigned>(value);
      return hash;
    }
  };
  // What a waiting element or index value is told to the heap's budget as
  // (a node of its table and its share of the buckets).
  static constexpr long long kEntryBytes = 64;

  explicit Waiting(std::size_t listed) : listed(listed) {}
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
  ~Waiting() {
    for (auto& entry : elements) delete entry.second;
    kxhost::noteHostBytes(-counted);
  }
  std::size_t Count() const {
    std::size_t count = elements.size();
    for (const auto& set : values) count += set.size();
    return count;
  }
  void NoteCount() {
    const long long bytes = static_cast<long long>(Count()) * kEntryBytes;
    kxhost::noteHostBytes(bytes - counted);
    counted = bytes;
  }

  std::unordered_map<Index, KX_Type*, IndexHash> elements;
  std::unordered_set<int> values[kMaxDimensions];  // per dimension, those its index values lack
  long long counted = 0;
  std::size_t listed;  // where the array stands among those with waiting elements
};

namespace {

// The element batches open, the scopes that keep addresses into value
// stores, and the arrays with elements waiting for their slots, which the
// outermost batch lays out.
int g_openBatches = 0;
int g_addressesKept = 0;
std::vector<KX_Matrix*> g_waitingArrays;

void layOutEveryWaitingArray() {
  while (!g_waitingArrays.empty()) g_waitingArrays.back()->LayOutWaiting();  // each leaves the list
}

}  // namespace

kxhost::ElementBatch::ElementBatch() { ++g_openBatches; }

kxhost::ElementBatch::~ElementBatch() {
  if (--g_openBatches == 0) layOutEveryWaitingArray();
}

kxhost::AddressesKept::AddressesKept() {
  layOutEveryWaitingArray();
  ++g_addressesKept;
}

kxhost::AddressesKept::~AddressesKept() { --g_addressesKept; }

KX_Matrix::Waiting* KX_Matrix::TakeWaiting() {
  Waiting* waiting = m_waiting;
  if (waiting == nullptr) return nullptr;
  KX_Matrix* last = g_waitingArrays.back();
  g_waitingArrays[waiting->listed] = last;
  last->m_waiting->listed = waiting->listed;
  g_waitingArrays.pop_back();
  m_waiting = nullptr;
  return waiting;
}

KX_Matrix::KX_Matrix(int dimensions, KX_SetValue* indexValues)
    : m_dimensions(dimensions < 1 ? 1 : dimensions > kMaxDimensions ? kMaxDimensions : dimensions),
      m_indexValuesOffset(reinterpret_cast<char*>(indexValues) - reinterpret_cast<char*>(this)) {}

namespace {

// An array to copy, its waiting elements laid out: a copy copies what the
// slots and index values hold.
const KX_Matrix& laidOut(const KX_Matrix& array) {
  array.LayOutWaiting();
  return array;
}

}  // namespace

// The concrete base copies the index values, which the positions describe.
KX_Matrix::KX_Matrix(const KX_Matrix& other)
    : KX_Type(laidOut(other)),
      m_dimensions(other.m_dimensions),
      m_slotsFollowPositions(other.m_slotsFollowPositions),
      m_indexValuesOffset(other.m_indexValuesOffset) {
  for (int k = 0; k < kMaxDimensions; ++k) m_positions[k] = other.m_positions[k];
  m_elements.AddNullEntries(0, 0, static_cast<int>(other.SlotCount()));
  m_elements.NoteSlotsFollowIndexValues(m_slotsFollowPositions);
}

KX_Matrix& KX_Matrix::operator=(const KX_Matrix& other) {
  if (this == &other) return *this;
  other.LayOutWaiting();
  KX_Type::operator=(other);
  delete TakeWaiting();
  m_elements.Clear();
  m_elements.AddNullEntries(0, 0, static_cast<int>(other.SlotCount()));
  for (int k = 0; k < kMaxDimensions; ++k) m_positions[k] = other.m_positions[k];
  m_slotsFollowPositions = other.m_slotsFollowPositions;
  m_elements.NoteSlotsFollowIndexValues(m_slotsFollowPositions);
  m_currentOffset = 0;
  return *this;
}

void KX_Matrix::IndexValueInserted(int dimension, int pos) {
  if (dimension < 0 || dimension >= m_dimensions) return;
  const KX_SetValue& values = Values(dimension);
  if (values.IsIntegerSet()) m_positions[dimension].Inserted(values.Integers(), pos);
  else m_positions[dimension].Rebuild(nullptr);
}

void KX_Matrix::IndexValuesChanged() {
  for (int k = 0; k < m_dimensions; ++k) {
    const KX_SetValue& values = Values(k);
    m_positions[k].Rebuild(values.IsIntegerSet() ? &values.Integers() : nullptr);
  }
  NoteSlotLayout();
}

void KX_Matrix::NoteSlotLayout() {
  unsigned long long combinations = 1;
  bool positions = true;
  for (int k = 0; k < m_dimensions; ++k) {
    positions = positions && m_positions[k].Valid() && m_positions[k].Size() == static_cast<unsigned>(Values(k).SetSize());
    combinations *= m_positions[k].Size();
  }
  m_slotsFollowPositions = positions && combinations == m_elements.Elements();
  m_elements.NoteSlotsFollowIndexValues(m_slotsFollowPositions);
}

KX_Matrix::~KX_Matrix() {
  CancelDependenceOnDeclaredSets();
  delete TakeWaiting();
}

namespace {

// An insertion that moves at most this many slots for each slot it makes is
// laid out at once: a value near the end of the first dimension.
constexpr unsigned long long kMovesPerSlotMade = 8;
// Waiting elements and index values are laid out once they are more than
// this many and an eighth of the slots.
constexpr std::size_t kWaitingAllowance = 1024;

}  // namespace

KX_Type* KX_Matrix::FindOrMakeWaiting(const int* values, bool& answered) {
  answered = false;
  if (g_openBatches == 0 || g_addressesKept != 0) return nullptr;  // and none waits
  int pos[kMaxDimensions] = {};
  bool missing[kMaxDimensions] = {};
  bool anyMissing = false;
  for (int k = 0; k < m_dimensions; ++k) {
    missing[k] = !Values(k).SetContains(values[k], pos[k]);
    anyMissing = anyMissing || missing[k];
  }
  if (!anyMissing) return nullptr;
  Waiting::Index index{};
  std::copy(values, values + m_dimensions, index.begin());
  if (m_waiting != nullptr) {
    const auto found = m_waiting->elements.find(index);
    if (found != m_waiting->elements.end()) {
      answered = true;
      return found->second;
    }
  }
  // The grid once every value waiting or asked for is laid out, and the
  // slots that laying out the asked ones now would move and make.
  const auto bound = static_cast<unsigned long long>(kxhost::gridBound());
  unsigned long long grid = 1, slots = 1, grown = 1, firstMoved = m_elements.Elements();
  bool waits = false;
  for (int k = m_dimensions - 1; k >= 0; --k) {
    const auto size = static_cast<unsigned long long>(Values(k).SetSize());
    const bool valueWaits = m_waiting != nullptr && m_waiting->values[k].count(values[k]) != 0;
    waits = waits || valueWaits;
    const unsigned long long all = size + (m_waiting != nullptr ? m_waiting->values[k].size() : 0) + (missing[k] && !valueWaits ? 1 : 0);
    grid = all != 0 && grid > bound / all ? bound + 1 : grid * all;
    if (missing[k]) firstMoved = std::min(firstMoved, static_cast<unsigned long long>(pos[k]) * slots);
    slots *= size;
    grown *= size + (missing[k] ? 1 : 0);
  }
  if (grid > bound) {
    answered = true;
    return nullptr;
  }
  // Slots that do not match the index values are left to the caller.
  if (!waits && (slots != m_elements.Elements() || slots - firstMoved <= kMovesPerSlotMade * (grown - slots)))
    return nullptr;
  answered = true;
  if (m_waiting == nullptr) {
    m_waiting = new Waiting(g_waitingArrays.size());
    g_waitingArrays.push_back(this);
  }
  for (int k = 0; k < m_dimensions; ++k) {
    if (missing[k]) m_waiting->values[k].insert(values[k]);
    AddIndexToString(values[k], k);
  }
  KX_Type* element = MakeElement();
  if (element != nullptr) m_waiting->elements.emplace(index, element);
  m_waiting->NoteCount();
  if (m_waiting->Count() > std::max(kWaitingAllowance, static_cast<std::size_t>(m_elements.Elements() / 8)))
    LayOutWaitingNow();
  return element;
}

void KX_Matrix::LayOutWaitingNow() {
  const std::unique_ptr<Waiting> waiting(TakeWaiting());
  if (!waiting) return;
  // Each dimension's values with the waiting ones merged in, and the new
  // position of each value it had.
  std::vector<unsigned> positionOf[kMaxDimensions];
  unsigned long long had = 1, slots = 1;
  for (int k = 0; k < m_dimensions; ++k) {
    KX_SetValue& values = MutableIndexValues(k);
    std::vector<int> added(waiting->values[k].begin(), waiting->values[k].end());
    std::sort(added.begin(), added.end());
    const std::vector<int>& present = values.Integers();
    positionOf[k].reserve(present.size());
    std::size_t before = 0;  // added values before the one looked at
    for (std::size_t at = 0; at < present.size(); ++at) {
      while (before < added.size() && added[before] < present[at]) ++before;
      positionOf[k].push_back(static_cast<unsigned>(at + before));
    }
    had *= present.size();
    KX_SetValue merged(SUValue::kIntegerSet);
    merged.Reserve(static_cast<int>(added.size()));
    for (int value : added) merged.SetAddAtOffset(value, merged.SetSize());
    values += merged;
    slots *= static_cast<unsigned>(values.SetSize());
  }
  // Every slot to its place in the new grid, last index fastest.
  if (had == m_elements.Elements()) {
    std::vector<unsigned> to(static_cast<std::size_t>(had));
    int at[kMaxDimensions] = {};
    for (std::size_t slot = 0; slot < to.size(); ++slot) {
      unsigned long long target = 0;
      for (int k = 0; k < m_dimensions; ++k)
        target = target * static_cast<unsigned>(Values(k).SetSize()) + positionOf[k][static_cast<std::size_t>(at[k])];
      to[slot] = static_cast<unsigned>(target);
      for (int k = m_dimensions - 1; k >= 0 && ++at[k] == static_cast<int>(positionOf[k].size()); --k) at[k] = 0;
    }
    m_elements.Spread(static_cast<std::size_t>(slots), to);
  }
  IndexValuesChanged();
  // The waiting elements into their slots.
  for (auto& [index, element] : waiting->elements) {
    unsigned long long slot = 0;
    for (int k = 0; k < m_dimensions; ++k) {
      int pos = 0;
      Values(k).SetContains(index[k], pos);
      slot = slot * static_cast<unsigned>(Values(k).SetSize()) + static_cast<unsigned>(pos);
    }
    if (m_elements.Set(static_cast<unsigned>(slot), element)) m_elements.OfferValueStore(static_cast<unsigned>(slot));
    else delete element;
    element = nullptr;
  }
}

const char* KX_Matrix::KX_ContainerId() { return "Host MATRIX\tV7.0"; }

const KX_SetValue& KX_Matrix::Values(int dimension) const {
  const char* self = reinterpret_cast<const char*>(this);
  return reinterpret_cast<const KX_SetValue*>(self + m_indexValuesOffset)[dimension];
}

KX_SetValue& KX_Matrix::MutableIndexValues(int dimension) { return const_cast<KX_SetValue&>(Values(dimension)); }

KX_Set* KX_Matrix::DeclaredSet(int dimension) const {
  return dimension >= 0 && dimension < m_dimensions ? m_declaredSets[dimension] : nullptr;
}

void KX_Matrix::RaiseMissing() const {
  const std::string name = FullName();
  const std::string bound = std::to_string(kxhost::gridBound());
  const std::string why = SlotCount() >= kxhost::gridBound() ? "it holds the most elements the host builds (" + bound + ")"
                          : Dimensions() == 1
                              ? "the host heap refused it" + kxhost::budgetNote()
                              : "the host heap refused it" + kxhost::budgetNote() +
                                    ", or the grid would pass the most elements the host builds (" + bound + ")";
  throw kxhost::DriverError((name.empty() ? std::string("an array") : name) + ": no element for the index asked: " + why);
}

KX_Type* KX_Matrix::MakeElement() {
  KX_Type* element = NewElement();
  if (element != nullptr) element->SetElementOf(this);
  return element;
}

KX_Type* KX_Matrix::AddElement() {
  if (m_currentOffset < 0 || static_cast<unsigned>(m_currentOffset) >= m_elements.Elements())
    return nullptr;
  if (KX_Type* existing = m_elements[static_cast<unsigned>(m_currentOffset)]) return existing;
  KX_Type* element = MakeElement();
  if (element == nullptr) return nullptr;
  m_elements.Set(static_cast<unsigned>(m_currentOffset), element);
  m_elements.OfferValueStore(static_cast<unsigned>(m_currentOffset));
  return element;
}

// Element names are derived from their slot when asked for (ElementIndexText),
// so the index values need not be kept.
void KX_Matrix::AddIndexToString(int, int) {}
void KX_Matrix::AddIndexToString(const char*, int) {}

namespace {

void skipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

}  // namespace

bool KX_Matrix::ReadIndex(const char*& p, int& value, char delimiter) {
  if (p == nullptr) return false;
  const char* q = p;
  skipBlanks(q);
  // The whole number as a user writes it, blanks alone around it.
  const char* first = q;
  while (*q != '\0' && *q != delimiter && *q != ' ' && *q != '\t') ++q;
  int parsed = 0;
  if (!kxhost::readInteger(std::string_view(first, static_cast<std::size_t>(q - first)), parsed)) return false;
  skipBlanks(q);
  if (*q != delimiter) return false;
  value = parsed;
  p = q + 1;
  return true;
}

bool KX_Matrix::ReadIndex(const char*& p, char* buffer, char delimiter) {
  if (p == nullptr || buffer == nullptr) return false;
  const char* q = p;
  skipBlanks(q);
  const char* first = q;
  const char* last = q;
  if (*q == '"') {
    first = ++q;
    while (*q && *q != '"') ++q;
    if (*q != '"') return false;
    last = q++;
    skipBlanks(q);
  } else {
    while (*q && *q != delimiter) ++q;
    last = q;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  }
  if (*q != delimiter || last == first) return false;
  const std::size_t length = static_cast<std::size_t>(last - first);
  if (length >= static_cast<std::size_t>(kIndexTextCapacity)) return false;
  std::memcpy(buffer, first, length);
  buffer[length] = '\0';
  p = q + 1;
  return true;
}

void KX_Matrix::CancelDependenceOnDeclaredSets() {
  for (KX_Set*& set : m_declaredSets) {
    if (set != nullptr) set->RemoveDependent(this);
    set = nullptr;
  }
}

void KX_Matrix::DeclareSet(int dimension, KX_Set& set) {
  if (dimension < 0 || dimension >= m_dimensions) return;
  m_declaredSets[dimension] = &set;
  set.AddDependent(this);
}

std::string KX_Matrix::IndexTextOfSlot(unsigned slot) const {
  std::string parts[kMaxDimensions];
  for (int k = m_dimensions - 1; k >= 0; --k) {
    const KX_SetValue& values = IndexValues(k);
    const unsigned size = static_cast<unsigned>(values.SetSize());
    if (size == 0) return {};
    const int pos = static_cast<int>(slot % size);
    slot /= size;
    parts[k] = values.IsStringSet() ? values.String(pos) : std::to_string(values.Integer(pos));
  }
  std::string text = parts[0];
  for (int k = 1; k < m_dimensions; ++k) text += "," + parts[k];
  return text;
}

std::string KX_Matrix::ElementIndexText(const KX_Containable* element) const {
  LayOutWaiting();
  for (unsigned slot = 0; slot < m_elements.Elements(); ++slot)
    if (m_elements[slot] == element) return IndexTextOfSlot(slot);
  return "?";
}

int KX_Matrix::ChildCount() const { return static_cast<int>(SlotCount()); }
KX_Containable* KX_Matrix::Child(int index) const {
  return index >= 0 ? ElementInSlot(static_cast<unsigned>(index)) : nullptr;
}

int KX_Matrix::PortCount(bool) {
  LayOutWaiting();
  int count = 0;
  for (unsigned slot = 0; slot < m_elements.Elements(); ++slot)
    if (KX_Type* element = m_elements[slot]) count += element->PortCount(false);
  return count;
}

KX_Type* KX_Matrix::GetPort(int& index, bool) {
  LayOutWaiting();
  for (unsigned slot = 0; slot < m_elements.Elements(); ++slot)
    if (KX_Type* element = m_elements[slot])
      if (KX_Type* port = element->GetPort(index, false)) return port;
  return nullptr;
}

void KX_Matrix::DependencyChanged(KX_VarParamProp&) { FollowDeclaredSets(); }

void KX_Matrix::FollowDeclaredSets() {
  for (int k = 0; k < m_dimensions; ++k)
    if (m_declaredSets[k] == nullptr) return;
  LayOutWaiting();
  RefuseGridPastBound();
  ReserveForDeclaredSets();
  {
    // The members a grid lacks may be many, each a value inserted in a
    // dimension after the first: they wait for their slots, laid out
    // together once the grid is made.
    const kxhost::ElementBatch batch;
    CreateElementsForDeclaredSets();
  }
  LayOutWaiting();
}

namespace {

// How many of a declared set's members a dimension's index values lack.
std::size_t missingMembers(const KX_SetValue& values, const KX_SetValue& members) {
  if (values.SetSize() == 0 || values.Type() != members.Type()) return static_cast<std::size_t>(members.SetSize());
  std::size_t missing = 0;
  if (values.IsIntegerSet()) {
    // Both in increasing order: one pass over each.
    const std::vector<int>& present = values.Integers();
    auto at = present.begin();
    for (int member : members.Integers()) {
      while (at != present.end() && *at < member) ++at;
      if (at == present.end() || *at != member) ++missing;
    }
    return missing;
  }
  int pos = 0;
  for (const std::string& name : members.Strings())
    if (!values.SetContains(name.c_str(), pos)) ++missing;
  return missing;
}

}  // namespace

void KX_Matrix::RefuseGridPastBound() const {
  for (int k = 0; k < m_dimensions; ++k)
    if (m_declaredSets[k]->v().SetSize() == 0) return;  // nothing is made
  const auto bound = static_cast<unsigned long long>(kxhost::gridBound());
  unsigned long long grid = 1;  // saturates at bound + 1
  std::string sizes;
  for (int k = 0; k < m_dimensions; ++k) {
    const KX_SetValue& values = IndexValues(k);
    const KX_SetValue& members = m_declaredSets[k]->v();
    // A one-index name array keeps its set's names only; every other array
    // keeps the index values it has.
    const unsigned long long size =
        m_dimensions == 1 && values.IsStringSet()
            ? static_cast<unsigned long long>(members.SetSize())
            : static_cast<unsigned long long>(values.SetSize()) + missingMembers(values, members);
    grid = grid > bound / size ? bound + 1 : grid * size;
    sizes += (k == 0 ? "" : " x ") + std::to_string(size);
  }
  if (grid <= bound) return;
  const std::string name = FullName();
  throw kxhost::DriverError((name.empty() ? std::string("an array") : name) + ": its index sets make a grid of " +
                            sizes + " elements, more than the host builds (" + std::to_string(bound) + ")");
}

void KX_Matrix::ReserveForDeclaredSets() {
  // Each dimension ends with at least as many values as the larger of its set
  // and the values it has.
  const auto bound = static_cast<unsigned long long>(kxhost::gridBound());
  unsigned long long slots = 1;
  for (int k = 0; k < m_dimensions; ++k) {
    KX_SetValue& values = MutableIndexValues(k);
    const int size = std::max(values.SetSize(), m_declaredSets[k]->v().SetSize());
    values.Reserve(size);
    slots = std::min(slots * static_cast<unsigned long long>(size), bound + 1);
  }
  if (slots <= bound) m_elements.Reserve(static_cast<std::size_t>(slots));
}

namespace {

// Whether each of a dimension's index values is a member of its declared set.
std::vector<bool> membersOf(const KX_SetValue& values, const KX_SetValue& members) {
  std::vector<bool> member(static_cast<std::size_t>(values.SetSize()), false);
  if (values.Type() != members.Type()) return member;
  if (values.IsIntegerSet()) {
    // Both in increasing order: one pass over each.
    const std::vector<int>& wanted = members.Integers();
    auto at = wanted.begin();
    for (std::size_t pos = 0; pos < member.size(); ++pos) {
      const int value = values.Integer(static_cast<int>(pos));
      while (at != wanted.end() && *at < value) ++at;
      member[pos] = at != wanted.end() && *at == value;
    }
    return member;
  }
  for (std::size_t pos = 0; pos < member.size(); ++pos) member[pos] = members >= values.String(static_cast<int>(pos));
  return member;
}

}  // namespace

void KX_Matrix::DropElementsOutsideDeclaredSets() {
  for (int k = 0; k < m_dimensions; ++k)
    if (m_declaredSets[k] == nullptr) return;
  LayOutWaiting();
  std::vector<bool> member[kMaxDimensions];
  bool dropsAny = false;
  unsigned long long grid = 1;
  for (int k = 0; k < m_dimensions; ++k) {
    member[k] = membersOf(Values(k), m_declaredSets[k]->v());
    dropsAny = dropsAny || std::find(member[k].begin(), member[k].end(), false) != member[k].end();
    grid *= member[k].size();
  }
  // Slots that do not follow the index values cannot be told apart: kept.
  if (!dropsAny || grid != m_elements.Elements()) return;
  // A slot goes with any of its index values, last index fastest.
  std::vector<bool> removed(static_cast<std::size_t>(grid));
  std::size_t at[kMaxDimensions] = {};
  for (std::size_t slot = 0; slot < removed.size(); ++slot) {
    bool kept = true;
    for (int k = 0; k < m_dimensions; ++k) kept = kept && member[k][at[k]];
    removed[slot] = !kept;
    for (int k = m_dimensions - 1; k >= 0 && ++at[k] == member[k].size(); --k) at[k] = 0;
  }
  m_elements.RemoveSlots(removed);
  for (int k = 0; k < m_dimensions; ++k) {
    KX_SetValue& values = MutableIndexValues(k);
    KX_SetValue kept(values.Type());
    kept.Reserve(values.SetSize());
    for (int pos = 0; pos < values.SetSize(); ++pos) {
      if (!member[k][static_cast<std::size_t>(pos)]) continue;
      if (values.IsIntegerSet()) kept.SetAddAtOffset(values.Integer(pos), kept.SetSize());
      else kept.SetAddAtOffset(values.String(pos), kept.SetSize());
    }
    values = kept;
  }
  m_currentOffset = 0;
  IndexValuesChanged();
}

void KX_Matrix::DependencyDestroyed(KX_VarParamProp& source) {
  for (KX_Set*& set : m_declaredSets)
    if (set == &source) set = nullptr;
}

void KX_Matrix::CreateElementsForDeclaredSets() {
  // Every combination of the declared sets' members, as element index text.
  int sizes[kMaxDimensions] = {};
  for (int k = 0; k < m_dimensions; ++k) {
    sizes[k] = m_declaredSets[k]->v().SetSize();
    if (sizes[k] == 0) return;
  }
  int positions[kMaxDimensions] = {};
  for (;;) {
    std::string text;
    for (int k = 0; k < m_dimensions; ++k) {
      const KX_SetValue& members = m_declaredSets[k]->v();
      if (members.IsStringSet()) text.append(1, '"').append(members.String(positions[k])).append(1, '"');
      else text.append(std::to_string(members.Integer(positions[k])));
      text += k + 1 < m_dimensions ? ',' : ')';
    }
    CreateMissingArrayElement(text.c_str());
    int k = m_dimensions - 1;
    while (k >= 0 && ++positions[k] == sizes[k]) positions[k--] = 0;
    if (k < 0) return;
  }
}

// ---------------------------------------------------------- one-index arrays

namespace {

// The slot of an index value of a one-index array (whose slots are the
// positions of its values), the value and an empty slot added when missing.
template <class Value>
int slotOf(KX_SetValue& values, KX_LongPtrVectorOwnsData& elements, Value value) {
  int pos = 0;
  if (!values.SetContains(value, pos)) {
    if (elements.Elements() >= kxhost::gridBound()) return -1;  // the array is full
    const int had = values.SetSize();
    values.SetAddAtOffset(value, pos);
    elements.AddNullEntries(pos, had, 1);
  }
  return pos;
}

// Creates the elements of the empty slots, last to first, never reading past
// the slots or the values; build(pos) names and creates one.
template <class Build>
int createEmptySlots(const KX_SetValue& values, const KX_LongPtrVectorOwnsData& elements, Build build) {
  int count = 0;
  const int size = values.SetSize();
  const int slots = static_cast<int>(elements.Elements());
  for (int pos = (size < slots ? size : slots) - 1; pos >= 0; --pos)
    if (elements[static_cast<unsigned>(pos)] == nullptr && build(pos)) ++count;
  return count;
}

}  // namespace

KX_BASE_I::KX_BASE_I() : KX_Matrix(1, m_sets) {
  m_sets[0].ResetType(SUValue::kIntegerSet);
  IndexValuesChanged();
}
KX_BASE_I::KX_BASE_I(const KX_BASE_I& other) : KX_Matrix(other), m_sets{other.m_sets[0]} {}
KX_BASE_I& KX_BASE_I::operator=(const KX_BASE_I& other) {
  if (this == &other) return *this;
  KX_Matrix::operator=(other);
  m_sets[0] = other.m_sets[0];
  FollowDeclaredSets();
  return *this;
}
KX_BASE_I::~KX_BASE_I() = default;

void KX_BASE_I::SetDim(KX_Set& set) {
  CancelDependenceOnDeclaredSets();
  DeclareSet(0, set);
}

void KX_BASE_I::BuildIndexString(int value) { AddIndexToString(value, 0); }

KX_Type* KX_BASE_I::FindOrCreate(int value) {
  bool answered = false;
  KX_Type* waiting = FindOrMakeWaiting(&value, answered);
  if (answered) return waiting;
  const int had = m_sets[0].SetSize();
  const int slot = slotOf(m_sets[0], m_elements, value);
  if (slot < 0) return nullptr;
  m_currentOffset = slot;
  if (m_sets[0].SetSize() != had) {
    IndexValueInserted(0, m_currentOffset);
    NoteSlotLayout();
  }
  if (KX_Type* element = m_elements[static_cast<unsigned>(m_currentOffset)]) return element;
  BuildIndexString(value);
  return AddElement();
}

int KX_BASE_I::NewElements() {
  LayOutWaiting();
  return createEmptySlots(m_sets[0], m_elements, [this](int pos) {
    m_currentOffset = pos;
    BuildIndexString(m_sets[0].Integer(pos));
    return AddElement() != nullptr;
  });
}

void KX_BASE_I::CreateMissingArrayElement(const char* indexText) {
  int value = 0;
  if (ReadIndex(indexText, value, ')')) Find(value);
}

void KX_BASE_I::CreateElementsForDeclaredSets() {
  for (int value : m_declaredSets[0]->v().Integers()) Find(value);
}

// ------------------------------------------------------------------ KX_BASE_S

KX_BASE_S::KX_BASE_S() : KX_Matrix(1, m_sets) { m_sets[0].ResetType(SUValue::kStringSet); }
KX_BASE_S::KX_BASE_S(const KX_BASE_S& other) : KX_Matrix(other), m_sets{other.m_sets[0]} {}
KX_BASE_S& KX_BASE_S::operator=(const KX_BASE_S& other) {
  if (this == &other) return *this;
  KX_Matrix::operator=(other);
  m_sets[0] = other.m_sets[0];
  FollowDeclaredSets();
  return *this;
}
KX_BASE_S::~KX_BASE_S() = default;

void KX_BASE_S::SetDim(KX_Set& set) {
  CancelDependenceOnDeclaredSets();
  DeclareSet(0, set);
}

void KX_BASE_S::BuildIndexString(const char* value) { AddIndexToString(value, 0); }

KX_Type* KX_BASE_S::Find(const char* value) {
  if (value == nullptr) return nullptr;
  // Bound to a set, the array has elements for the set's members only.
  if (m_declaredSets[0] != nullptr && !(m_declaredSets[0]->v() >= value)) return nullptr;
  const int slot = slotOf(m_sets[0], m_elements, value);
  if (slot < 0) return nullptr;
  m_currentOffset = slot;
  if (KX_Type* element = m_elements[static_cast<unsigned>(m_currentOffset)]) return element;
  BuildIndexString(value);
  return AddElement();
}

int KX_BASE_S::NewElements() {
  return createEmptySlots(m_sets[0], m_elements, [this](int pos) {
    m_currentOffset = pos;
    BuildIndexString(m_sets[0].String(pos));
    return AddElement() != nullptr;
  });
}

void KX_BASE_S::CreateMissingArrayElement(const char* indexText) {
  char name[kIndexTextCapacity];
  if (ReadIndex(indexText, name, ')')) Find(name);
}

void KX_BASE_S::CreateElementsForDeclaredSets() {
  DropElementsOutsideDeclaredSets();
  for (const std::string& name : m_declaredSets[0]->v().Strings()) Find(name.c_str());
}
