// The model's two-index arrays: elements found and created in any order with
// the element vector laid out row-major, arrays that keep an element for
// every pair of their sets' members as the domains change, and element names.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "tests/frame/heap_watch.h"

namespace arrays_test {

using testing_distribution2d::Fixes;
using testing_distribution2d::members;
using testing_distribution2d::ModelRun;

// The slot of (i, j) from the index values present: row-major, the second
// index fastest; -1 when either value is missing.
long slotOf(const KX_Matrix& array, int i, int j) {
  const std::vector<int>& rows = array.IndexValues(0).Integers();
  const std::vector<int>& columns = array.IndexValues(1).Integers();
  const auto row = std::find(rows.begin(), rows.end(), i);
  const auto column = std::find(columns.begin(), columns.end(), j);
  if (row == rows.end() || column == columns.end()) return -1;
  return static_cast<long>((row - rows.begin()) * columns.size() + (column - columns.begin()));
}

// The element vector has one slot per pair of index values present, and the
// element of (i, j) sits in its slot under its own name.
void expectInItsSlot(const KX_Matrix& array, int i, int j, const KX_Type* element) {
  ASSERT_EQ(array.SlotCount(), array.IndexValues(0).Integers().size() * array.IndexValues(1).Integers().size());
  const long slot = slotOf(array, i, j);
  ASSERT_GE(slot, 0) << i << "," << j << " has no slot";
  EXPECT_EQ(array.ElementInSlot(static_cast<unsigned>(slot)), element) << i << "," << j;
  EXPECT_EQ(array.ElementIndexText(element), std::to_string(i) + "," + std::to_string(j));
}

template <class Array>
class TwoIndexArray : public testing::Test {};

using Arrays = testing::Types<KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>,
                              KX_ARRAY_II<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>>;
TYPED_TEST_SUITE(TwoIndexArray, Arrays);

// Rows and columns are added before, between and after those present; each
// dimension passes through one range and through values with gaps.
TYPED_TEST(TwoIndexArray, GrowsRowsAndColumnsInAnyOrder) {
  std::vector<std::pair<int, int>> cells;
  for (int i : {2, 0, 1, 3, -1}) {
    for (int j : {7, 9, 8, 6}) cells.push_back({i, j});
  }
  std::vector<std::vector<std::pair<int, int>>> orders = {cells, {cells.rbegin(), cells.rend()}};
  std::vector<std::pair<int, int>> columnMajor = cells;
  std::stable_sort(columnMajor.begin(), columnMajor.end(), [](auto a, auto b) { return a.second < b.second; });
  orders.push_back(columnMajor);
  for (unsigned seed : {1u, 2u, 3u}) {
    orders.push_back(cells);
    std::shuffle(orders.back().begin(), orders.back().end(), std::mt19937(seed));
  }

  for (std::size_t order = 0; order < orders.size(); ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    HeapWatch heap;
    {
      TypeParam array;
      std::vector<std::pair<std::pair<int, int>, KX_Type*>> found;
      for (const auto& [i, j] : orders[order]) {
        KX_Type* element = &array(i, j);
        ASSERT_NE(element, nullptr);
        found.push_back({{i, j}, element});
        // Every element made so far is found again, the same object, with
        // nothing allocated, in the slot its index values give.
        const long long allocated = heap.Allocations();
        for (const auto& [cell, known] : found) {
          EXPECT_EQ(array.Find(cell.first, cell.second), known);
          ASSERT_NO_FATAL_FAILURE(expectInItsSlot(array, cell.first, cell.second, known));
        }
        EXPECT_EQ(heap.Allocations(), allocated);
      }
      EXPECT_EQ(array.SlotCount(), cells.size());
    }
    EXPECT_EQ(heap.LiveBlocks(), 0);
    EXPECT_EQ(heap.Frees(), heap.Allocations());
  }
}

// ------------------------------------------------ arrays follow the domains

// Every array has an element for each pair of members of the sets it is
// bound to (D2DY2's second is the y domain's INTERIOR).
void expectElementsForTheirSets(const KX_DISTRIBUTION2D& m) {
  const std::pair<const char*, const KX_Matrix*> arrays[] = {
      {"VALUE", &*const_cast<KX_DISTRIBUTION2D&>(m).VALUE}, {"DDX", &m.DDX}, {"DDY", &m.DDY},
      {"D2DX2", &m.D2DX2}, {"D2DY2", &m.D2DY2}, {"IDX", &m.IDX}, {"IDY", &m.IDY}, {"IDXDY", &m.IDXDY}};
  for (const auto& [name, array] : arrays) {
    SCOPED_TRACE(name);
    ASSERT_NE(array->DeclaredSet(0), nullptr);
    ASSERT_NE(array->DeclaredSet(1), nullptr);
    for (int i : members(*array->DeclaredSet(0))) {
      for (int j : members(*array->DeclaredSet(1))) {
        const long slot = slotOf(*array, i, j);
        ASSERT_GE(slot, 0) << i << "," << j << " has no slot";
        const KX_Type* element = array->ElementInSlot(static_cast<unsigned>(slot));
        ASSERT_NE(element, nullptr) << i << "," << j;
        ASSERT_NO_FATAL_FAILURE(expectInItsSlot(*array, i, j, element));
      }
    }
  }
}

struct Change {
  const char* name;
  Fixes before, after;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> table = {
      {"MoreSectionsAlongY", {{"INTEGRALS", "idy"}}, {{"YDOMAIN.NUMSECTIONS", "3"}}},
      {"FewerSectionsAlongX", {{"XDOMAIN.NUMSECTIONS", "3"}}, {{"XDOMAIN.NUMSECTIONS", "1"}}},
      {"AnotherMethodAlongX",
       {{"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"}},
       {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"XDOMAIN.NUMSECTIONS", "2"}}},
      // The y domain's interior changes shape: D2DY2 follows the set itself.
      {"AnotherMethodAlongY",
       {{"YDOMAIN.DISCRETIZATIONMETHOD", "OCFE4"}, {"YDOMAIN.HIGHESTORDERDERIVATIVE", "2"}, {"YDOMAIN.NUMSECTIONS", "2"}},
       {{"YDOMAIN.DISCRETIZATIONMETHOD", "CFD2"}}},
      {"IntegralsRequested", {}, {{"INTEGRALS", "idx,idy,idxdy"}, {"HIGHESTORDERYDERIVATIVE", "2"}}},
  };
  return table;
}

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class ChangedDomains : public testing::TestWithParam<Change> {};

TEST_P(ChangedDomains, ArraysFollowAfterSettlingAgain) {
  const Change& c = GetParam();
  { ModelRun warmUp(c.after); warmUp.settle(); }  // the library's statics, built once
  HeapWatch heap;
  {
    ModelRun run(c.before);
    run.settle();
    ASSERT_NO_FATAL_FAILURE(expectElementsForTheirSets(run.model()));
    const Fixes fixes = c.after;
    run.fix(fixes);
    run.settle();
    ASSERT_NO_FATAL_FAILURE(expectElementsForTheirSets(run.model()));
    EXPECT_EQ(run.model().D2DY2.DeclaredSet(1), &run.Y().INTERIOR);
  }
  EXPECT_EQ(heap.LiveBlocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Distribution2D, ChangedDomains, testing::ValuesIn(changes()),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// One domain may serve both directions; the arrays still follow it.
TEST(SharedDomain, ServesBothDirections) {
  kxhost::Session session(testing_distribution2d::library());
  KX_ModelType& model = session.create("DISTRIBUTION2D");
  KX_ModelType& domain = session.create("DOMAIN", "GRID");
  session.connect(model, "XDOMAIN", domain);
  session.connect(model, "YDOMAIN", domain);
  session.fix("XDOMAIN.DISCRETIZATIONMETHOD", "OCFE2");
  session.fix("YDOMAIN.HIGHESTORDERDERIVATIVE", "2");
  session.setDims();
  session.settleAssignments();
  const auto& m = dynamic_cast<const KX_DISTRIBUTION2D&>(model);
  const auto& d = dynamic_cast<const KX_DOMAIN&>(domain);
  EXPECT_EQ(members(m.KX_D2DX2_SET1), members(d.INTERIOR));
  EXPECT_EQ(m.D2DY2.DeclaredSet(1), &d.INTERIOR);
  ASSERT_NO_FATAL_FAILURE(expectElementsForTheirSets(m));
}

// The y domain released before the model takes its interior with it: the
// array forgets the set, and the model goes without touching it.
TEST(DomainLifetime, TheYDomainMayGoFirst) {
  struct Release {
    void operator()(KX_Containable* object) const { object->Release(); }
  };
  using Owned = std::unique_ptr<KX_ModelType, Release>;
  const kxhost::ModelLibrary& library = testing_distribution2d::library();
  Owned model(library.createInstance("DISTRIBUTION2D"));
  Owned x(library.createInstance("DOMAIN"));
  Owned y(library.createInstance("DOMAIN"));
  auto& m = dynamic_cast<KX_DISTRIBUTION2D&>(*model);
  m.XDOMAIN.Resolve(x.get());
  m.YDOMAIN.Resolve(y.get());
  for (KX_ModelType* instance : {x.get(), y.get(), model.get()}) instance->SetDims();
  kxhost::beginAssignmentRun();
  for (KX_ModelType* instance : {x.get(), y.get(), model.get()}) instance->ExecuteAssignments(10, 0);
  ASSERT_GT(m.D2DY2.SlotCount(), 0u);
  y.reset();
  EXPECT_EQ(m.D2DY2.DeclaredSet(1), nullptr);
  model.reset();
}

// --------------------------------------------------------- element names

// Elements are named by their array and index list, as equation leaves are
// named, and the driver finds them by that name.
TEST(ElementNames, AreTheArrayAndBothIndices) {
  ModelRun run({{"INTEGRALS", "idxdy"}, {"YDOMAIN.HIGHESTORDERDERIVATIVE", "2"}});
  run.settle();
  KX_DISTRIBUTION2D& m = run.model();
  struct Named {
    KX_Containable& element;
    const char* name;
  };
  for (const Named& n : {Named{(*m.VALUE)(3, 2), "VALUE(3,2)"}, Named{m.IDXDY(1, 4), "IDXDY(1,4)"},
                         Named{m.D2DY2(0, 5), "D2DY2(0,5)"}, Named{m.DDX(8, 0), "DDX(8,0)"}}) {
    EXPECT_EQ(n.element.FullName(), n.name);
    EXPECT_EQ(&run.session().find(n.name), &n.element) << n.name;
  }
}

}  // namespace arrays_test
