// The shared heap: its counters and the injected failures tests rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/heap.h"

namespace {

class Heap : public ::testing::Test {
 protected:
  void TearDown() override { kxhost::failAllocationAfter(-1); }
};

TEST_F(Heap, CountsBlocksAndBytes) {
  const kxhost::HeapStats before = kxhost::heapStats();
  void* a = MyAllocate(24);
  void* b = MyAllocate(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  std::memset(a, 0x5A, 24);  // the whole block is usable
  kxhost::HeapStats now = kxhost::heapStats();
  EXPECT_EQ(now.allocations - before.allocations, 2);
  EXPECT_EQ(now.liveBlocks - before.liveBlocks, 2);
  EXPECT_EQ(now.liveBytes - before.liveBytes, 24);

  MyFree(a);
  MyFree(nullptr);  // nothing to count
  MyFree(b);
  now = kxhost::heapStats();
  EXPECT_EQ(now.frees - before.frees, 2);
  EXPECT_EQ(now.liveBlocks, before.liveBlocks);
  EXPECT_EQ(now.liveBytes, before.liveBytes);
}

TEST_F(Heap, BlocksAreAlignedForAnyObject) {
  for (std::size_t size : {1u, 3u, 8u, 17u, 100u}) {
    void* block = MyAllocate(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    MyFree(block);
  }
}

TEST_F(Heap, ImpossibleSizeIsRefusedWithNull) {
  const kxhost::HeapStats before = kxhost::heapStats();
  EXPECT_EQ(MyAllocate(SIZE_MAX), nullptr);
  EXPECT_EQ(kxhost::heapStats().liveBlocks, before.liveBlocks);
}

TEST_F(Heap, FailAllocationAfterRefusesOnceTheSuccessesAreUsed) {
  // once: only the one allocation is refused, the later ones are served.
  struct Case {
    long long successes;
    bool once;
    int attempts;
    std::vector<bool> granted;
  };
  const Case cases[] = {
      {0, false, 3, {false, false, false}},
      {1, false, 3, {true, false, false}},
      {2, false, 4, {true, true, false, false}},
      {-1, false, 3, {true, true, true}},
      {0, true, 3, {false, true, true}},
      {2, true, 4, {true, true, false, true}},
      {-1, true, 2, {true, true}},
  };
  for (const Case& c : cases) {
    if (c.once) kxhost::failOneAllocationAfter(c.successes);
    else kxhost::failAllocationAfter(c.successes);
    const kxhost::HeapStats before = kxhost::heapStats();
    std::vector<void*> blocks;
    std::vector<bool> granted;
    for (int i = 0; i < c.attempts; ++i) {
      void* block = MyAllocate(16);
      granted.push_back(block != nullptr);
      if (block) blocks.push_back(block);
    }
    kxhost::failAllocationAfter(-1);
    EXPECT_EQ(granted, c.granted) << c.successes;
    const long long refusals = static_cast<long long>(c.attempts) - static_cast<long long>(blocks.size());
    EXPECT_EQ(kxhost::heapStats().refused - before.refused, refusals) << c.successes;
    for (void* block : blocks) MyFree(block);
    void* again = MyAllocate(16);
    EXPECT_NE(again, nullptr) << "switched off again";
    MyFree(again);
  }
}

TEST_F(Heap, FailAllAllocationsUntilSwitchedOff) {
  kxhost::failAllAllocations();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MyAllocate(8), nullptr);
  kxhost::failAllocationAfter(-1);
  void* block = MyAllocate(8);
  EXPECT_NE(block, nullptr);
  MyFree(block);

  // failAllocationAfter replaces a refusal of all.
  kxhost::failAllAllocations();
  kxhost::failAllocationAfter(1);
  block = MyAllocate(8);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(MyAllocate(8), nullptr);
  MyFree(block);
}

TEST_F(Heap, FreeingAForeignBlockIsCaught) {
  alignas(16) unsigned char foreign[64] = {};
  EXPECT_DEATH(MyFree(foreign + 32), "not allocated by MyAllocate");
}

}  // namespace
