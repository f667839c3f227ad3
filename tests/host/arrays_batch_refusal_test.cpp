// An element that the host heap refuses while an element batch is open
// leaves its index values waiting for their slots, with no element:
// NewElements, asked inside the batch, fills those slots too, so that none is
// empty once the batch closes.
#include <gtest/gtest.h>

#include <functional>

#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "host/arrays.h"
#include "host/heap.h"
#include "host/parameters.h"

namespace arrays_batch_refusal_test {

using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
using Sheet = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;

// `ask` asks for an element whose index value is new before all others, so
// that it waits; the heap refuses it. NewElements then makes `empty`
// elements, and the array ends with `slots` slots, every one filled.
void expectNoEmptySlotOnceTheBatchCloses(KX_Matrix& array, const std::function<KX_Type*()>& ask, int empty,
                                        unsigned slots) {
  {
    const kxhost::ElementBatch batch;
    const long long refused = kxhost::heapStats().refused;
    kxhost::failOneAllocationAfter(0);
    const KX_Type* element = ask();
    kxhost::failAllocationAfter(-1);
    ASSERT_EQ(element, nullptr);
    ASSERT_EQ(kxhost::heapStats().refused, refused + 1);
    EXPECT_EQ(array.NewElements(), empty);
  }
  ASSERT_EQ(array.SlotCount(), slots);
  for (unsigned slot = 0; slot < slots; ++slot) EXPECT_NE(array.ElementInSlot(slot), nullptr) << slot;
}

TEST(NewElementsInABatch, FillsTheSlotOfAnElementTheHeapRefused) {
  Line line;
  for (int i = 100; i < 200; ++i) line.Find(i);
  expectNoEmptySlotOnceTheBatchCloses(line, [&] { return line.Find(99); }, 1, 101);

  // A new second index: its column of ten slots.
  Sheet sheet;
  for (int i = 0; i < 10; ++i)
    for (int j = 1; j <= 20; ++j) sheet.Find(i, j);
  expectNoEmptySlotOnceTheBatchCloses(sheet, [&] { return sheet.Find(0, 0); }, 10, 210);
}

}  // namespace arrays_batch_refusal_test
