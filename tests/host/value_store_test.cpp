// The value store of arrays of real variables: the elements keep their values
// side by side in their array, in slot order, where the equations read them.
// Values must follow their elements whatever the array does, each copy keeps
// its own, and every write is read back every way.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "host/parameters.h"

namespace value_store_test {

using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
using Grid = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;
using Cube = KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>;

void set(KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); }

// What the equations read for an element: from the store when it is there.
template <class Array, class... Index>
double stored(const Array& array, Index... index) {
  const double* value = array.StoredValue(index...);
  return value ? *value : -999.0;
}

TEST(ValueStore, ValuesFollowTheirElementsWhenIndexValuesAreInsertedBefore) {
  Line line;
  std::vector<std::pair<int, KX_REALVARIABLE*>> elements;
  // Appended, then inserted before, between and after the others.
  for (int i : {10, 20, 30, 5, 15, 25, 35, -7}) {
    elements.emplace_back(i, &line(i));
    set(line(i), i * 1.5);
    for (const auto& [index, element] : elements) {
      ASSERT_EQ(&line(index), element) << index;
      EXPECT_EQ(element->v(), index * 1.5) << index;
      EXPECT_EQ(stored(line, index), index * 1.5) << index;
    }
  }
}

TEST(ValueStore, GridValuesFollowTheirElementsWhenRowsAndColumnsAreInserted) {
  Grid grid;
  auto value = [](int i, int j) { return i * 100.0 + j; };
  for (int i : {0, 4, 8})
    for (int j : {0, 6}) set(grid(i, j), value(i, j));
  KX_REALVARIABLE* corner = &grid(8, 6);
  // A new row and a new column in the middle make empty slots in every
  // block; the elements keep their places and values.
  grid.Find(2, 3);
  EXPECT_EQ(grid.SlotCount(), 4u * 3u);
  EXPECT_EQ(stored(grid, 0, 0), value(0, 0)) << "beside empty slots";
  EXPECT_EQ(stored(grid, 2, 0), -999.0) << "an empty slot";
  EXPECT_EQ(grid.NewElements(), 12 - 7);
  EXPECT_EQ(&grid(8, 6), corner);
  for (int i : {0, 4, 8})
    for (int j : {0, 6}) {
      EXPECT_EQ(grid(i, j).v(), value(i, j)) << i << "," << j;
      EXPECT_EQ(stored(grid, i, j), value(i, j)) << i << "," << j;
    }
  EXPECT_EQ(grid(2, 0).v(), 0.0) << "a new element has its default";
  EXPECT_EQ(stored(grid, 2, 0), 0.0);
  set(grid(2, 3), 7.25);
  EXPECT_EQ(stored(grid, 2, 3), 7.25);

  Cube cube;
  for (int k : {9, 1, 5}) set(cube(k, -k, 2 * k), k);
  EXPECT_EQ(cube.NewElements(), 27 - 3);
  for (int k : {9, 1, 5}) {
    // Index values apart from each other, with gaps between them.
    EXPECT_EQ(cube(k, -k, 2 * k).v(), k);
    EXPECT_EQ(stored(cube, k, -k, 2 * k), k);
  }
}

// Index values that name no element together (a stale row left by a set that
// shrank, say) leave empty slots: the elements beside them are still read
// from the store, and an empty slot is made when it is asked for.
TEST(ValueStore, EmptySlotsLeaveTheOthersInTheStore) {
  Grid grid;
  for (auto [i, j] : {std::pair{0, 0}, {0, 1}, {1, 0}}) set(grid(i, j), 10 * i + j + 1);
  EXPECT_EQ(stored(grid, 0, 1), 2.0);
  EXPECT_EQ(stored(grid, 1, 0), 11.0);
  EXPECT_EQ(stored(grid, 1, 1), -999.0) << "no element yet";
  EXPECT_EQ(grid(1, 1).v(), 0.0);
  EXPECT_EQ(stored(grid, 1, 1), 0.0);
  // A value that has the bits of the empty-slot hint is still read right.
  const double hint = std::bit_cast<double>(KX_LongPtrVectorOwnsData::kNotStored);
  set(grid(0, 0), hint);
  EXPECT_EQ(stored(grid, 0, 0), -999.0);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(grid(0, 0).v()), KX_LongPtrVectorOwnsData::kNotStored);
}

TEST(ValueStore, NamesLeavingTheirSetTakeTheirValuesAlong) {
  // A string-indexed array of real variables: a removed name removes its
  // slot, and the elements after it move down with their values.
  class Named final : public KX_BASE_S {
   public:
    KX_Type* NewElement() override { return static_cast<KX_Matrix&>(maker).NewElement(); }
    KX_REALVARIABLE& at(const char* name) { return *static_cast<KX_REALVARIABLE*>(Find(name)); }
    Line maker;
  };
  KX_STRINGSET names;
  Named array;
  array.SetDim(names);
  names.Assign(KX_Value(KX_StrSetValue("a\"b\"c\"d\""), 0, 1, 1));
  for (const char* name : {"a", "b", "c", "d"}) set(array.at(name), name[0]);
  names.Assign(KX_Value(KX_StrSetValue("a\"c\"d\""), 0, 2, 2));
  ASSERT_EQ(array.SlotCount(), 3u);
  for (const char* name : {"a", "c", "d"}) EXPECT_EQ(array.at(name).v(), name[0]) << name;
  EXPECT_EQ(array.SlotCount(), 3u);
}

// Arrays bound to sets make room for the members at once, and may then grow
// past that room (an element outside the set, a set that grows): the values
// stay with their elements through every move of the store.
TEST(ValueStore, ValuesFollowTheirElementsAsBoundArraysGrowPastTheirRoom) {
  auto value = [](long long i, long long j) { return static_cast<double>(i * 1000 + j) + 0.5; };
  KX_INTEGERSET rows, columns;
  Line line;
  Grid grid;
  line.SetDim(rows);
  grid.SetDim(rows, columns);
  auto expectAll = [&](int lastRow, int lastColumn) {
    for (int i = -1; i <= lastRow; ++i) {
      ASSERT_EQ(stored(line, i), value(i, 0)) << i;
      ASSERT_EQ(line(i).v(), value(i, 0)) << i;
      for (int j = 0; j <= lastColumn; ++j) ASSERT_EQ(stored(grid, i, j), value(i, j)) << i << "," << j;
    }
  };
  auto fill = [&](int lastRow, int lastColumn) {
    for (int i = -1; i <= lastRow; ++i) {
      set(line(i), value(i, 0));
      for (int j = 0; j <= lastColumn; ++j) set(grid(i, j), value(i, j));
    }
  };
  kxhost::beginAssignmentRun();
  columns.Assign(KX_Value(KX_IntSetValue(0, 2), 0, 10, 1));
  rows.Assign(KX_Value(KX_IntSetValue(0, 99), 0, 10, 1));
  line(-1);  // one element past the room made for the set's members
  grid.Find(-1, 0);
  EXPECT_EQ(grid.NewElements(), 2);
  fill(99, 2);
  expectAll(99, 2);
  // The sets grow: room for the new members, the old values where they were.
  rows.Assign(KX_Value(KX_IntSetValue(0, 499), 0, 10, 2));
  columns.Assign(KX_Value(KX_IntSetValue(0, 3), 0, 10, 2));
  EXPECT_EQ(line.SlotCount(), 501u);
  EXPECT_EQ(grid.SlotCount(), 501u * 4u);
  for (int i = -1; i <= 99; ++i) EXPECT_EQ(stored(line, i), value(i, 0)) << i;
  fill(499, 3);
  expectAll(499, 3);
}

TEST(ValueStore, CopiesKeepTheirOwnValues) {
  Line line;
  set(line(1), 1.0);
  set(line(2), 2.0);

  KX_REALVARIABLE copy(line(1));
  EXPECT_EQ(copy.v(), 1.0);
  set(line(1), 10.0);
  set(copy, -1.0);
  EXPECT_EQ(line(1).v(), 10.0);
  EXPECT_EQ(copy.v(), -1.0);
  line(2) = copy;  // an assignment writes the element's value where it lies
  EXPECT_EQ(stored(line, 2), -1.0);
  copy = line(1);
  EXPECT_EQ(copy.v(), 10.0);
  EXPECT_EQ(stored(line, 2), -1.0);

  Line copied(line);
  Line assigned;
  set(assigned(7), 7.0);
  assigned = line;
  for (Line* other : {&copied, &assigned}) {
    EXPECT_EQ(other->NewElements(), 2);
    EXPECT_EQ(stored(*other, 1), 0.0) << "new elements, with their defaults";
    set((*other)(1), 5.0);
    EXPECT_EQ(line(1).v(), 10.0);
  }
  EXPECT_EQ(stored(copied, 1), 5.0);
}

TEST(ValueStore, EveryWriteIsReadBackEveryWay) {
  Line line;
  KX_REALVARIABLE& x = line(3);
  auto expectReads = [&](double value) {
    EXPECT_EQ(x.v(), value);
    EXPECT_EQ(x.fv(), value);
    EXPECT_EQ(x.Real(), value);
    EXPECT_EQ(stored(line, 3), value);
  };
  set(x, 0.5);  // as a solver writes
  expectReads(0.5);
  EXPECT_EQ(x.Fix(KX_Value(-2.0, 0, 0, 0)), KX_VarParamProp::kAccepted);
  expectReads(-2.0);
  EXPECT_EQ(x.ValueText(), "-2");
  x.Unfix();
  EXPECT_EQ(x.Assign(KX_Value(4, 0, 1, 1)), KX_VarParamProp::kAccepted);
  expectReads(4.0);
  EXPECT_FALSE(x.ValueDiffers(KX_Value(4.0, 0, 0, 0)));
}

TEST(ValueStore, WhereTheStoreCannotAnswerTheElementIsAsked) {
  {
    Line line;
    for (int i : {6, 0, 1, 2, 5}) set(line(i), i);  // index values with a gap
    EXPECT_EQ(stored(line, 3), -999.0) << "no such index value";
    EXPECT_EQ(stored(line, -1), -999.0) << "below the smallest";
    EXPECT_EQ(stored(line, 7), -999.0) << "above the largest";
    EXPECT_EQ(stored(line, 1LL << 32), -999.0) << "a number outside the integers";
    EXPECT_EQ(stored(line, 2), 2.0);
    EXPECT_EQ(stored(line, 6), 6.0);
    line(3);  // fills the gap: the values after it move along
    EXPECT_EQ(stored(line, 3), 0.0);
    EXPECT_EQ(stored(line, 5), 5.0);
    EXPECT_EQ(stored(line, 6), 6.0);
  }
  {
    Line sparse;  // index values spread too thinly for a table of positions
    const int last = 10000;
    for (int i = 0; i <= last; i += 100) set(sparse(i), i);
    EXPECT_EQ(sparse(last).v(), last);
    EXPECT_EQ(stored(sparse, last), -999.0);
    sparse(1);  // inserted: still too sparse
    EXPECT_EQ(sparse(last).v(), last);
    EXPECT_EQ(sparse(1).v(), 0.0);
    for (int i = 2; i < 4100; ++i) sparse(i);  // dense enough once it has doubled
    EXPECT_EQ(stored(sparse, last), last);
    EXPECT_EQ(stored(sparse, 999), 0.0);
  }
  {
    KX_ARRAY_I<KX_REALPARAMETER, KX_REALPARAMETER> parameters;
    parameters(1);
    EXPECT_EQ(stored(parameters, 1), -999.0) << "elements that keep their values themselves";
  }
}

}  // namespace value_store_test
