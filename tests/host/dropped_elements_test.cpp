// An array bound to its declared sets drops, when told, the index values its
// sets no longer hold with every element they index (those made on demand
// outside the sets too): the elements that stay keep their slots' order,
// their objects and their values, in the value store where the equations
// read them, in one pass whatever goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "host/arrays.h"
#include "host/parameters.h"

namespace dropped_elements_test {

using Ints = std::vector<int>;
using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
using Grid = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;

// A name array whose elements the test makes itself: an array template of
// the library's instantiated here would take the place of the library's own
// element creation for every test of the program.
class Names : public KX_BASE_S {
 public:
  KX_Type* NewElement() override { return new KX_REALPARAMETER(true); }
  KX_REALPARAMETER& operator()(const char* name) { return *static_cast<KX_REALPARAMETER*>(Find(name)); }
};

void set(KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); }

void assign(KX_Set& set, const KX_SetValue& members) {
  kxhost::beginAssignmentRun();
  set.Assign(KX_Value(members, 0, 10, 1));
}

template <class Array, class... Index>
double stored(const Array& array, Index... index) {
  const double* value = array.StoredValue(index...);
  return value ? *value : -999.0;
}

// Every slot holds the element its index text names.
template <class Array>
void expectEverySlotNamed(const Array& array) {
  for (unsigned slot = 0; slot < array.SlotCount(); ++slot) {
    const KX_Type* element = array.ElementInSlot(slot);
    ASSERT_NE(element, nullptr) << slot;
    EXPECT_EQ(array.ElementIndexText(element), array.IndexTextOfSlot(slot));
  }
}

TEST(DroppedElements, ALineKeepsTheElementsOfItsSetWithTheirValues) {
  KX_INTEGERSET nodes;
  Line line;
  line.SetDim(nodes);
  assign(nodes, KX_IntSetValue(0, 8));
  for (int i = -2; i <= 10; ++i) set(line(i), i * 1.5);  // -2, -1, 9 and 10 made on demand
  KX_REALVARIABLE* two = &line(2);
  set(*two, 7.0);

  assign(nodes, KX_IntSetValue(0, 4));
  EXPECT_EQ(line.SlotCount(), 13u) << "nothing goes until told";
  line.DropElementsOutsideDeclaredSets();
  EXPECT_EQ(line.IndexValues(0).Integers(), (Ints{0, 1, 2, 3, 4}));
  expectEverySlotNamed(line);
  EXPECT_EQ(&line(2), two);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(stored(line, i), i * 1.5) << i;
  EXPECT_EQ(stored(line, 2), 7.0);
  EXPECT_EQ(stored(line, 9), -999.0);

  // Told again with nothing to drop, it keeps everything.
  line.DropElementsOutsideDeclaredSets();
  EXPECT_EQ(&line(2), two);
  EXPECT_EQ(line.SlotCount(), 5u);
}

TEST(DroppedElements, AGridDropsWholeRowsAndColumnsInRowMajorOrder) {
  KX_INTEGERSET rows, columns;
  Grid grid;
  grid.SetDim(rows, columns);
  assign(rows, KX_IntSetValue(0, 5));
  assign(columns, KX_IntSetValue(0, 3));
  auto value = [](int i, int j) { return i * 100.0 + j; };
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; j <= 3; ++j) set(grid(i, j), value(i, j));
  set(grid(-1, 2), -1.0);  // on demand, before every row
  KX_REALVARIABLE* kept = &grid(4, 1);

  assign(rows, KX_IntSetValue("{0, 2, 4}"));
  assign(columns, KX_IntSetValue(1, 2));
  grid.DropElementsOutsideDeclaredSets();
  EXPECT_EQ(grid.IndexValues(0).Integers(), (Ints{0, 2, 4}));
  EXPECT_EQ(grid.IndexValues(1).Integers(), (Ints{1, 2}));
  ASSERT_EQ(grid.SlotCount(), 6u);
  expectEverySlotNamed(grid);
  EXPECT_EQ(&grid(4, 1), kept);
  for (int i : {0, 2, 4})
    for (int j : {1, 2}) EXPECT_EQ(stored(grid, i, j), value(i, j)) << i << "," << j;

  // An empty set leaves no element.
  assign(columns, KX_IntSetValue(1, 0));
  grid.DropElementsOutsideDeclaredSets();
  EXPECT_EQ(grid.SlotCount(), 0u);
}

TEST(DroppedElements, AnArrayNotBoundInEveryDimensionKeepsEverything) {
  KX_INTEGERSET rows;
  Grid grid;
  KX_INTEGERSET unbound;
  grid.SetDim(rows, unbound);
  grid.DependencyDestroyed(unbound);  // the second dimension now follows no set
  assign(rows, KX_IntSetValue(0, 1));
  grid.Find(0, 5);
  grid.Find(3, 5);
  grid.DropElementsOutsideDeclaredSets();
  EXPECT_EQ(grid.IndexValues(0).Integers(), (Ints{0, 3}));
}

// A name array follows its set at once, as before, now in one pass.
TEST(DroppedElements, ANameArrayDropsTheNamesItsSetLost) {
  KX_STRINGSET names;
  Names array;
  array.SetDim(names);
  assign(names, KX_StrSetValue("a\"b\"c\"d\""));
  set(array("b"), 2.0);
  set(array("d"), 4.0);
  KX_REALPARAMETER* d = &array("d");
  assign(names, KX_StrSetValue("B\"d\"e\""));
  EXPECT_EQ(array.IndexValues(0).Strings(), (std::vector<std::string>{"b", "d", "e"}));
  expectEverySlotNamed(array);
  EXPECT_EQ(&array("d"), d);
  EXPECT_EQ(array("b").v(), 2.0);
  EXPECT_EQ(d->v(), 4.0);
}

}  // namespace dropped_elements_test
