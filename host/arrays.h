// Array properties: KX_Matrix keeps the elements of an array of any number
// of dimensions in one flat, owning vector laid out row-major (last index
// fastest); the one-index bases KX_BASE_I and KX_BASE_S find and create
// elements on demand. The index values present in each dimension are kept in
// set values that the concrete base owns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/export.h"
#include "host/object.h"
#include "host/parameters.h"
#include "host/values.h"

// The element vector: owns the elements; a null slot is an element not yet
// created.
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
  void Set(unsigned slot, KX_Type* element);
  // For a value inserted at position pos of a dimension that held
  // previousExtent values, with stride slots per position: inserts stride
  // empty slots at slot pos * stride of every block of previousExtent * stride
  // slots. On an empty vector with pos 0 and previousExtent 0: stride empty
  // slots.
  void AddNullEntries(int pos, int previousExtent, int stride);
  // Destroys every element and empties the vector.
  void Clear();
  // Destroys the element of a slot and removes the slot.
  void RemoveSlot(unsigned slot);

 private:
  std::vector<KX_Type*> m_slots;
};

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
  const KX_SetValue& IndexValues(int dimension) const;
  unsigned SlotCount() const { return m_elements.Elements(); }
  KX_Type* ElementInSlot(unsigned slot) const { return m_elements[slot]; }
  int CurrentElementOffset() const { return m_currentOffset; }

  // Creates the element for the slot at the current element offset through
  // NewElement, stores it there and returns it (null when creation fails).
  KX_Type* AddElement();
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
  void DependencyDestroyed(KX_VarParamProp& source) override;

 protected:
  // Creates the elements for all members of the declared sets that have none.
  virtual void CreateElementsForDeclaredSets();
  // The same once every dimension is bound; an assignment, which copies
  // another array's index values but not its elements, ends with it, so that
  // a bound array keeps an element for every member of its sets.
  void FollowDeclaredSets();

  int m_currentOffset = 0;
  KX_Set* m_declaredSets[kMaxDimensions] = {};
  KX_LongPtrVectorOwnsData m_elements;

 private:
  int m_dimensions;
  // Where the concrete base keeps its index values, relative to this object,
  // so that a copy finds its own.
  std::ptrdiff_t m_indexValuesOffset;
};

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
  // existing element among index values that form one range, is inline.
  KX_Type* Find(int value) {
    const unsigned pos = static_cast<unsigned>(value) - static_cast<unsigned>(m_rangeFirst);
    if (pos < m_rangeSize) {
      if (KX_Type* element = m_elements.Slots()[pos]) {
        m_currentOffset = static_cast<int>(pos);
        return element;
      }
    }
    return FindOrCreate(value);
  }
  int NewElements() override;
  void CreateMissingArrayElement(const char* indexText) override;

 protected:
  void CreateElementsForDeclaredSets() override;
  KX_SetValue m_sets[1];

 private:
  KX_Type* FindOrCreate(int value);
  // When the index values present form one range (with a slot each): its first
  // value and its size, the position of a value being its distance from the
  // first; otherwise a size of 0.
  void NoteIndexValues();
  int m_rangeFirst = 0;
  unsigned m_rangeSize = 0;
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
