// Array properties: KX_Matrix keeps the elements of an array of any number
// of dimensions in one flat, owning vector laid out row-major (last index
// fastest); the one-index bases KX_BASE_I and KX_BASE_S find and create
// elements on demand. The index values present in each dimension are kept in
// set values that the concrete base owns.
//
// Elements whose value is one real (real variables) keep it in their array's
// value store: one value per slot, side by side in slot order, the way a
// solver holds its unknowns. Equations read values from there without
// touching the element objects (StoredValue of the integer-indexed bases).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "host/export.h"
#include "host/object.h"
#include "host/parameters.h"
#include "host/values.h"

// The element vector: owns the elements; a null slot is an element not yet
// created. Beside the slots it keeps the value store of the elements that
// keep their value in their array.
class KX_HOST_API KX_LongPtrVectorOwnsData {
 public:
  KX_LongPtrVectorOwnsData();
  KX_LongPtrVectorOwnsData(const KX_LongPtrVectorOwnsData&) = delete;
  KX_LongPtrVectorOwnsData& operator=(const KX_LongPtrVectorOwnsData&) = delete;
  ~KX_LongPtrVectorOwnsData();

  unsigned Elements() const { return static_cast<unsigned>(m_slots.size()); }
  // The element in a slot; null when empty or out of range.
  KX_Type* operator[](unsigned slot) const { return slot < m_slots.size() ? m_slots[slot] : nullptr; }
  // The slots themselves, for lookups that have checked the slot already.
  KX_Type* const* Slots() const { return m_slots.empty() ? nullptr : &m_slots[0]; }
  // Stores an element in an empty slot and owns it from then on; false (the
  // element not taken) when the slot is occupied or out of range.
  bool Set(unsigned slot, KX_Type* element);
  // Makes room for `slots` slots and their values, so that an array filled
  // element by element holds no more than it needs (doubling leaves up to
  // half of a vector unused).
  void Reserve(std::size_t slots);
  // Offers the element of a slot the value store (KX_Type::MoveValueToArray):
  // an element that takes it moves its value there. Only an element whose
  // owner is the array holding this vector may take it.
  void OfferValueStore(unsigned slot);
  // The value store, one value per slot; null while no element uses it.
  double* Values() { return m_values.empty() ? nullptr : m_values.data(); }
  const double* Values() const { return m_values.empty() ? nullptr : m_values.data(); }
  // The value store while the array has said that its slots follow its index
  // values; null otherwise. The entry of a slot whose element does not keep
  // its value there (or that has none) holds kNotStored.
  const double* StoredValues() const { return m_storedValues; }
  // The bits of a quiet NaN that no arithmetic produces: a hint that a slot's
  // value is not in the store. A stored value of the same bits only sends the
  // reader to the element, which answers the same.
  static constexpr std::uint64_t kNotStored = 0x7ff8'dead'5107'0000ULL;
  KX_ALWAYS_INLINE static bool IsStored(double value) { return std::bit_cast<std::uint64_t>(value) != kNotStored; }
  // Every slot holds an element that keeps its value in the store: a run of
  // slots can then be read without looking at each.
  bool AllStored() const { return !m_slots.empty() && m_storedCount == m_slots.size(); }
  // Said by the array whenever its slots match its index values again; any
  // change of the slots unsays it.
  void NoteSlotsFollowIndexValues(bool follow);
  // For a value inserted at position pos of a dimension that held
  // previousExtent values, with stride slots per position: inserts stride
  // empty slots at slot pos * stride of every block of previousExtent * stride
  // slots, in place, moving only the slots after the first new one. On an
  // empty vector with pos 0 and previousExtent 0: stride empty slots.
  void AddNullEntries(int pos, int previousExtent, int stride);
  // Lays the slots out anew: `slots` slots, the one at s moving to to[s]
  // (each to a slot of its own), the others empty.
  void Spread(std::size_t slots, const std::vector<unsigned>& to);
  // Destroys every element and empties the vector.
  void Clear();
  // Destroys the elements of the slots marked and removes those slots, the
  // others keeping their order: in one pass, whatever is removed.
  void RemoveSlots(const std::vector<bool>& removed);

 private:
  // Tells the stored elements from slot `first` on where they now are.
  void RenumberFrom(std::size_t first);
  // After every change of the slots or the store.
  void NoteStore();
  // Tells the heap's budget of the storage the slots and the store hold.
  void CountStorage();

  std::vector<KX_Type*> m_slots;
  std::vector<double> m_values;  // empty, or one per slot
  bool m_slotsFollowIndexValues = false;
  const double* m_storedValues = nullptr;
  std::size_t m_storedCount = 0;  // slots whose element keeps its value in the store
  long long m_counted = 0;        // the storage told to the heap's budget
};

namespace kxhost {

// How many times the slots or the value store of any array have changed: an
// address in a value store found before stays valid while this count stays
// the same.
KX_HOST_API unsigned long long storeChanges();

// Where each value of an integer index set stands in it, found without
// searching the set. Values that form one range need nothing but the first:
// a value's position is its distance from it. Values with gaps between them
// get a table over their span, from the smallest to the largest, of each
// value's position (-1 for the gaps). Sets whose values are not integers, or
// spread over a span much wider than their size, have neither.
// What a lookup of IndexPositions reads, kept together.
struct PositionLookup {
  long long first = 0;
  unsigned long long span = 0;  // the values from first on that Find looks up
  const int* table = nullptr;   // a value's position at its offset from first; null for one range

  // The position of value in the set; false when absent (a value outside the
  // integers is) or without positions.
  KX_ALWAYS_INLINE bool Find(long long value, unsigned& pos) const {
    const unsigned long long offset = static_cast<unsigned long long>(value) - static_cast<unsigned long long>(first);
    if (offset >= span) return false;
    if (table == nullptr) {
      pos = static_cast<unsigned>(offset);
      return true;
    }
    const int position = table[offset];
    if (position < 0) return false;
    pos = static_cast<unsigned>(position);
    return true;
  }
};

class KX_HOST_API IndexPositions {
 public:
  IndexPositions() = default;
  IndexPositions(const IndexPositions& other) { *this = other; }
  IndexPositions& operator=(const IndexPositions& other) {
    m_lookup = other.m_lookup;
    m_table = other.m_table;
    m_size = other.m_size;
    m_valid = other.m_valid;
    NoteTable();
    return *this;
  }
  // From the values of a set (integers in increasing order); none when null.
  void Rebuild(const std::vector<int>* values);
  // After the value at pos was inserted into values: the range or the table
  // is updated in place, at the cost of the values after it (and of the span
  // a value beyond the others adds).
  void Inserted(const std::vector<int>& values, int pos);
  bool Valid() const { return m_valid; }
  // The values form one range: a value's position is its distance from the
  // first, for every value of the span.
  bool IsRange() const { return m_valid && m_lookup.table == nullptr; }
  // The number of values the positions cover.
  unsigned Size() const { return m_size; }

  KX_ALWAYS_INLINE bool Find(long long value, unsigned& pos) const { return m_lookup.Find(value, pos); }
  const PositionLookup& Lookup() const { return m_lookup; }

 private:
  // A span this much wider than the set, beyond a small allowance, is not
  // worth a table.
  static constexpr std::size_t kMaxSpanPerValue = 4;
  static constexpr std::size_t kSpanAllowance = 64;
  void Drop();
  // After every change of m_table or of the size. A table whose values fill
  // its span again is kept, so that a gap opened and filled value by value
  // is not built anew each time, but not looked at.
  void NoteTable() { m_lookup.table = m_table.empty() || m_size == m_lookup.span ? nullptr : m_table.data(); }

  PositionLookup m_lookup;
  std::vector<int> m_table;  // empty while the values have formed one range since the last rebuild
  unsigned m_size = 0;
  bool m_valid = false;
};

}  // namespace kxhost

class KX_HOST_API KX_Matrix : public KX_Type {
 public:
  static constexpr int kMaxDimensions = 4;
  static constexpr int kIndexTextCapacity = 128;  // buffer of a text index

  // dimensions: 1 to 4; indexValues: the address of the concrete base's
  // per-dimension set values (only kept here: they are not yet built).
  KX_Matrix(int dimensions, KX_SetValue* indexValues);
  // A copy has no elements, only empty slots for the copied index values.
  KX_Matrix(const KX_Matrix& other);
  KX_Matrix& operator=(const KX_Matrix& other);
  ~KX_Matrix() override;
  static const char* KX_ContainerId();

  virtual KX_Type* NewElement() = 0;
  virtual int NewElements() = 0;
  virtual void CreateMissingArrayElement(const char* indexText) = 0;

  int Dimensions() const { return m_dimensions; }
  KX_Set* DeclaredSet(int dimension) const;
  // The index values present in a dimension (0 for the first).
  const KX_SetValue& IndexValues(int dimension) const {
    LayOutWaiting();
    return Values(dimension);
  }
  unsigned SlotCount() const {
    LayOutWaiting();
    return m_elements.Elements();
  }
  // Every slot holds an element whose value is in the value store.
  bool ValuesAllStored() const {
    LayOutWaiting();
    return m_elements.AllStored();
  }
  // The index values of every dimension form one range.
  bool IndexValuesAreRanges() const {
    LayOutWaiting();
    for (int k = 0; k < m_dimensions; ++k)
      if (!m_positions[k].IsRange()) return false;
    return true;
  }
  // Where each index value of a dimension stands among the dimension's
  // values, and how many slots lie between consecutive positions there.
  const kxhost::PositionLookup& Positions(int dimension) const {
    LayOutWaiting();
    return m_positions[dimension].Lookup();
  }
  std::ptrdiff_t SlotsPerPosition(int dimension) const {
    LayOutWaiting();
    std::ptrdiff_t slots = 1;
    for (int k = dimension + 1; k < m_dimensions; ++k) slots *= m_positions[k].Size();
    return slots;
  }
  KX_Type* ElementInSlot(unsigned slot) const {
    LayOutWaiting();
    return m_elements[slot];
  }
  int CurrentElementOffset() const { return m_currentOffset; }

  // The value store entry of a slot, for the elements that keep their value
  // there.
  double& ValueInSlot(unsigned slot) { return m_elements.Values()[slot]; }
  double ValueInSlot(unsigned slot) const { return m_elements.Values()[slot]; }

  // Creates the element for the slot at the current element offset through
  // NewElement, stores it there and returns it (null when creation fails).
  KX_Type* AddElement();
  // Elements made on demand may wait for their slots (see FindOrMakeWaiting):
  // every reading of the slots, the index values or their positions lays
  // them out first, all at once. Lookups of elements, and of values in the
  // value store, stay right meanwhile: they find the elements laid out in
  // their slots and the others among the waiting ones (whose values are not
  // in the store).
  void LayOutWaiting() const {
    if (m_waiting != nullptr) const_cast<KX_Matrix*>(this)->LayOutWaitingNow();
  }
  // Ends the operation that asked for an element the array could not give
  // (the host heap refused it, or the array is at the host's grid bound):
  // raises the host's error, which the driver reports.
  [[noreturn]] void RaiseMissing() const;
  // Records the index value of a dimension (0 for the first) for the element
  // that AddElement creates next.
  void AddIndexToString(int value, int dimension);
  void AddIndexToString(const char* value, int dimension);
  // Reads one index at p up to the delimiter (blanks around it and double
  // quotes around a text are dropped), moves p past the delimiter; false when
  // no value can be read. A text goes into a buffer of kIndexTextCapacity
  // characters and is refused when longer.
  static bool ReadIndex(const char*& p, int& value, char delimiter);
  static bool ReadIndex(const char*& p, char* buffer, char delimiter);

  // Drops the array's registrations with the sets it was dimensioned over.
  void CancelDependenceOnDeclaredSets();
  // Binds one dimension to a declared set and registers with it.
  void DeclareSet(int dimension, KX_Set& set);

  std::string ElementIndexText(const KX_Containable* element) const override;
  // The index text of the element in a slot ("3", "2,5").
  std::string IndexTextOfSlot(unsigned slot) const;
  int ChildCount() const override;
  KX_Containable* Child(int index) const override;
  int PortCount(bool flag) override;
  KX_Type* GetPort(int& index, bool flag) override;

  // Keeps an element for every combination of the declared sets' members.
  void DependencyChanged(KX_VarParamProp& source) override;
  // Once every dimension is bound: drops the index values that are not
  // members of their declared sets, with every element they index, in time
  // linear in the array. Elements made on demand outside the sets go too; the
  // walks make them again when they ask for them.
  void DropElementsOutsideDeclaredSets();
  void DependencyDestroyed(KX_VarParamProp& source) override;

 protected:
  // Creates the elements for all members of the declared sets that have none.
  virtual void CreateElementsForDeclaredSets();
  // The same once every dimension is bound; an assignment, which copies
  // another array's index values but not its elements, ends with it, so that
  // a bound array keeps an element for every member of its sets. A grid
  // that would pass the host's bound raises the host's error first, before
  // any of it is made.
  void FollowDeclaredSets();

  // The concrete base tells of each index value it inserts (at pos of a
  // dimension), then, once its slots match the index values again, notes the
  // layout; IndexValuesChanged does both for any change.
  void IndexValueInserted(int dimension, int pos);
  void NoteSlotLayout();
  void IndexValuesChanged();
  // For an array of integer indices, given one index value per dimension of
  // which some are missing. Laying the missing values out now moves every
  // slot after the first new one: when that is many more slots than it makes
  // (a value inserted far from the end, or in a dimension after the first),
  // or when one of the values waits already, and a batch is open
  // (kxhost::ElementBatch) while no kxhost::AddressesKept is, the element
  // waits for its slot instead, found or made among the waiting ones. These
  // are laid out together once they are a fraction of the slots, when read,
  // or when the batch closes: each slot
  // then moves a constant number of times, in whatever order elements are
  // asked for. `answered` is then set, as it is when the grid would pass the
  // host's bound (null, nothing changed). Otherwise the caller lays the
  // values out now.
  KX_Type* FindOrMakeWaiting(const int* values, bool& answered);
  // For a base of integer indices, given one index value per dimension: the
  // slot of an element from the positions of its index values, when the
  // slots follow them; false otherwise.
  template <class... Index>
  KX_ALWAYS_INLINE bool SlotFromPositions(unsigned& slot, Index... values) const {
    static_assert((std::is_integral_v<Index> && ...), "integer index values");
    if (!m_slotsFollowPositions) return false;
    slot = 0;
    int k = 0;
    return (AddPosition(k++, values, slot) && ...);
  }
  // Likewise: where the value of the element lies in the value store, found
  // with nothing but a few reads (the equation walks read it from there).
  // Null when the element or an index value is missing (a number outside the
  // integers names none), or when the elements keep their values themselves:
  // the caller then asks the element (creating it when missing).
  template <class... Index>
  KX_ALWAYS_INLINE const double* StoredValueAt(Index... values) const {
    static_assert((std::is_integral_v<Index> && ...), "integer index values");
    const double* stored = m_elements.StoredValues();
    if (stored == nullptr) return nullptr;
    unsigned slot = 0;
    int k = 0;
    if (!(AddPosition(k++, values, slot) && ...)) return nullptr;
    return KX_LongPtrVectorOwnsData::IsStored(stored[slot]) ? stored + slot : nullptr;
  }

  int m_currentOffset = 0;
  KX_Set* m_declaredSets[kMaxDimensions] = {};
  KX_LongPtrVectorOwnsData m_elements;

 private:
  // The concrete base's index values of a dimension, to make room in.
  KX_SetValue& MutableIndexValues(int dimension);
  // Raises the host's error when following the declared sets would give the
  // array more elements than the host's grid bound: every combination of
  // each dimension's index values, the members they lack added.
  void RefuseGridPastBound() const;
  // Makes room for the index values and slots that following the declared
  // sets will add.
  void ReserveForDeclaredSets();

  // Row-major slot arithmetic: slot * size of dimension k + position.
  KX_ALWAYS_INLINE bool AddPosition(int k, long long value, unsigned& slot) const {
    unsigned pos = 0;
    if (!m_positions[k].Find(value, pos)) return false;
    slot = slot * m_positions[k].Size() + pos;
    return true;
  }

  // The index values of a dimension, without laying out the waiting ones.
  const KX_SetValue& Values(int dimension) const;
  // NewElement, the element told its array.
  KX_Type* MakeElement();
  void LayOutWaitingNow();

  struct Waiting;  // the elements and index values that wait for their slots
  // m_waiting, taken from the array and from the arrays with waiting elements.
  Waiting* TakeWaiting();

  int m_dimensions;
  kxhost::IndexPositions m_positions[kMaxDimensions];
  Waiting* m_waiting = nullptr;  // owned; null while none wait
  // Every dimension has a position table and there is one slot per
  // combination of their values: a slot is then computed from the index
  // values.
  bool m_slotsFollowPositions = false;
  // Where the concrete base keeps its index values, relative to this object,
  // so that a copy finds its own.
  std::ptrdiff_t m_indexValuesOffset;
};

namespace kxhost {

// A host operation that may make many elements on demand: the assignments,
// the equation set-up and pattern. While one is open, arrays may keep such
// elements waiting for their slots (KX_Matrix::FindOrMakeWaiting); the
// outermost lays out all that wait when it closes. Elsewhere an element gets
// its slot as it is made.
class KX_HOST_API ElementBatch {
 public:
  ElementBatch();
  ElementBatch(const ElementBatch&) = delete;
  ElementBatch& operator=(const ElementBatch&) = delete;
  ~ElementBatch();
};

// Code that keeps addresses into value stores while it runs: an evaluation,
// whose walks locate a line's values once and read them for every line.
// Laying waiting elements out moves every store it touches, so none may
// wait meanwhile, whatever batch a host holds open around it: opening one
// lays out every waiting element, and while one is open an element made on
// demand gets its slot at once, as outside any batch.
class KX_HOST_API AddressesKept {
 public:
  AddressesKept();
  AddressesKept(const AddressesKept&) = delete;
  AddressesKept& operator=(const AddressesKept&) = delete;
  ~AddressesKept();
};

}  // namespace kxhost

// One integer index.
class KX_HOST_API KX_BASE_I : public KX_Matrix {
 public:
  KX_BASE_I();
  KX_BASE_I(const KX_BASE_I& other);
  KX_BASE_I& operator=(const KX_BASE_I& other);
  ~KX_BASE_I() override;

  void SetDim(KX_Set& set);
  void BuildIndexString(int value);
  // The element for the index value, created (with the value added) when
  // missing. Equations look elements up at every use, so the common case, an
  // existing element found through the positions of index values, is inline.
  KX_Type* Find(int value) {
    unsigned slot = 0;
    if (SlotFromPositions(slot, value)) {
      if (KX_Type* element = m_elements[slot]) {
        m_currentOffset = static_cast<int>(slot);
        return element;
      }
    }
    return FindOrCreate(value);
  }
  // The value of the element in the value store (see StoredValueAt).
  KX_ALWAYS_INLINE const double* StoredValue(long long value) const { return StoredValueAt(value); }
  int NewElements() override;
  void CreateMissingArrayElement(const char* indexText) override;

 protected:
  void CreateElementsForDeclaredSets() override;
  KX_SetValue m_sets[1];

 private:
  KX_Type* FindOrCreate(int value);
};

// One string index. Its elements follow the bound set exactly: a name that
// leaves the set takes its element with it (a disconnected port goes), and a
// name outside the set has no element (Find answers null, creating nothing).
class KX_HOST_API KX_BASE_S : public KX_Matrix {
 public:
  KX_BASE_S();
  KX_BASE_S(const KX_BASE_S& other);
  KX_BASE_S& operator=(const KX_BASE_S& other);
  ~KX_BASE_S() override;

  void SetDim(KX_Set& set);
  void BuildIndexString(const char* value);
  KX_Type* Find(const char* value);
  int NewElements() override;
  void CreateMissingArrayElement(const char* indexText) override;

 protected:
  void CreateElementsForDeclaredSets() override;
  KX_SetValue m_sets[1];
};
