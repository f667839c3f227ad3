// The shared heap: its counters and the injected failures tests rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/heap.h"

namespace heap_test {

class Heap : public ::testing::Test {
 protected:
  void TearDown() override {
    kxhost::failAllocationAfter(-1);
    kxhost::setHeapBudget(0);
  }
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

// The bytes asked for, small blocks (carved from pages) and large ones alike.
TEST_F(Heap, CountsTheBytesAskedForInEverySize) {
  const std::size_t sizes[] = {0, 1, 7, 9, 55, 56, 57, 255, 256, 257, 5000};
  const kxhost::HeapStats before = kxhost::heapStats();
  std::vector<void*> blocks;
  long long bytes = 0;
  for (std::size_t size : sizes) {
    blocks.push_back(MyAllocate(size));
    bytes += static_cast<long long>(size);
  }
  EXPECT_EQ(kxhost::heapStats().liveBytes - before.liveBytes, bytes);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    MyFree(blocks[i]);
    bytes -= static_cast<long long>(sizes[i]);
    EXPECT_EQ(kxhost::heapStats().liveBytes - before.liveBytes, bytes) << sizes[i];
  }
}

// Many blocks of mixed sizes at once: none overlaps another, each keeps what
// was written to it while others come and go.
TEST_F(Heap, BlocksKeepTheirBytesWhileOthersComeAndGo) {
  struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  auto allocate = [&](std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(MyAllocate(size));
    ASSERT_NE(bytes, nullptr);
    const auto fill = static_cast<unsigned char>(blocks.size() * 37 + 1);
    std::memset(bytes, fill, size);
    blocks.push_back({bytes, size, fill});
  };
  for (std::size_t i = 0; i < 6000; ++i) allocate(i * 7 % 300);
  // Free every third block, then fill the holes with blocks of other sizes.
  std::vector<Block> kept;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i % 3 == 0) MyFree(blocks[i].bytes);
    else kept.push_back(blocks[i]);
  }
  blocks = kept;
  for (std::size_t i = 0; i < 2000; ++i) allocate(i * 11 % 260);
  for (const Block& block : blocks)
    for (std::size_t k = 0; k < block.size; ++k) ASSERT_EQ(block.bytes[k], block.fill) << block.size;
  for (const Block& block : blocks) MyFree(block.bytes);
}

// Freed blocks are handed out again, and a page whose blocks are all freed
// goes back, but for one kept per block size with room.
TEST_F(Heap, PagesAreReusedAndReturnedWhenEmpty) {
  const long long pagesBefore = kxhost::heapStats().smallBlockPages;
  std::vector<void*> blocks;
  for (int i = 0; i < 5000; ++i) blocks.push_back(MyAllocate(40));  // some pages' worth
  const long long pagesUsed = kxhost::heapStats().smallBlockPages - pagesBefore;
  EXPECT_GE(pagesUsed, 3);
  for (int round = 0; round < 2; ++round) {
    for (void* block : blocks) MyFree(block);
    blocks.clear();
    EXPECT_LE(kxhost::heapStats().smallBlockPages, pagesBefore + 1);
    for (int i = 0; i < 5000; ++i) blocks.push_back(MyAllocate(40));
    EXPECT_LE(kxhost::heapStats().smallBlockPages - pagesBefore, pagesUsed) << "the freed space serves again";
  }
  for (void* block : blocks) MyFree(block);
}

// Compilers take what operator new returns to be aligned to 16 bytes,
// whatever the size: so is every block, carved from a page or not.
TEST_F(Heap, BlocksAreAlignedForAnyObject) {
  for (std::size_t size : {0u, 1u, 3u, 8u, 17u, 40u, 56u, 100u, 256u, 257u, 4096u}) {
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) {
      void* block = MyAllocate(size);
      ASSERT_NE(block, nullptr);
      blocks.push_back(block);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    }
    for (void* block : blocks) MyFree(block);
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

// A budget refuses a block that would take what the heap and the host hold
// past it, as it refuses any block: null, counted, nothing held. Freed blocks
// and storage the host gives back make room again.
TEST_F(Heap, ABudgetRefusesWhatWouldPassItAndCountsTheHostsStorage) {
  const kxhost::HeapStats before = kxhost::heapStats();
  kxhost::setHeapBudget(before.liveBytes + before.hostBytes + 1000);
  EXPECT_TRUE(kxhost::fitsHeapBudget(1000));
  EXPECT_FALSE(kxhost::fitsHeapBudget(1001));
  void* first = MyAllocate(600);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MyAllocate(401), nullptr);
  kxhost::HeapStats now = kxhost::heapStats();
  EXPECT_EQ(now.refused - before.refused, 1);
  EXPECT_EQ(now.refusedForBudget - before.refusedForBudget, 1);
  EXPECT_EQ(now.liveBlocks - before.liveBlocks, 1);
  EXPECT_EQ(kxhost::budgetNote(),
            " (the heap's budget of " + std::to_string(before.liveBytes + before.hostBytes + 1000) + " bytes is spent)");
  void* second = MyAllocate(400);  // exactly to the budget
  ASSERT_NE(second, nullptr);
  MyFree(first);

  kxhost::noteHostBytes(500);
  EXPECT_EQ(kxhost::heapStats().hostBytes - before.hostBytes, 500);
  EXPECT_EQ(MyAllocate(101), nullptr) << "the host's storage counts";
  kxhost::noteHostBytes(-500);
  void* third = MyAllocate(600);
  EXPECT_NE(third, nullptr);

  // Another refusal, or none set, is not the budget's.
  kxhost::failAllAllocations();
  EXPECT_EQ(MyAllocate(1), nullptr);
  kxhost::failAllocationAfter(-1);
  EXPECT_EQ(kxhost::budgetNote(), "");
  EXPECT_EQ(kxhost::heapStats().refusedForBudget - before.refusedForBudget, 2);
  kxhost::setHeapBudget(0);
  EXPECT_EQ(kxhost::heapBudget(), 0);
  void* large = MyAllocate(1 << 20);
  EXPECT_NE(large, nullptr);
  for (void* block : {second, third, large}) MyFree(block);
  EXPECT_EQ(kxhost::heapStats().liveBlocks, before.liveBlocks);
}

TEST_F(Heap, FreeingAForeignBlockIsCaught) {
  alignas(16) unsigned char foreign[64] = {};
  EXPECT_DEATH(MyFree(foreign + 32), "not allocated by MyAllocate");
}

TEST_F(Heap, FreeingASmallBlockTwiceOrInsideItIsCaught) {
  auto* block = static_cast<char*>(MyAllocate(48));
  EXPECT_DEATH(MyFree(block + 8), "not allocated by MyAllocate");
  EXPECT_DEATH(MyFree(block + 1), "not allocated by MyAllocate");
  MyFree(block);
  EXPECT_DEATH(MyFree(block), "freed twice");
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees the bytes of a page that no live block holds: past a
// block's requested size, and in a freed block.
TEST_F(Heap, TheSanitizerCatchesOverflowAndUseAfterFreeInPages) {
  auto* block = static_cast<volatile char*>(MyAllocate(13));
  block[12] = 1;
  EXPECT_DEATH(block[13] = 1, "use-after-poison");
  MyFree(const_cast<char*>(block));
  EXPECT_DEATH((void)block[0], "use-after-poison");
}
#endif

}  // namespace heap_test
