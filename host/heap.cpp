#include "host/heap.h"

#include <cstdint>
#include <cstdlib>

#include "host/small_blocks.h"

namespace {

// Small blocks come from pages of their own (host/small_blocks.h). Every other
// block carries a small header so that MyFree can check that it owns the
// block and keep the byte count; 16 bytes keep the payload aligned as malloc's.
struct alignas(16) BlockHeader {
  std::uint64_t magic;
  std::uint64_t size;
};
constexpr std::uint64_t kLiveMagic = 0x4B58484541504C56ull;   // "KXHEAPLV"

kxhost::HeapStats g_stats;
long long g_failCountdown = -1;  // -1: never refuse
bool g_failOnce = false;         // serve again after the refusal at 0
bool g_failAll = false;
long long g_budget = 0;          // 0: none
bool g_lastRefusalForBudget = false;

// Whether `more` bytes would take what the heap and the host hold past the
// budget.
bool pastBudget(unsigned long long more) {
  if (g_budget <= 0) return false;
  const long long held = g_stats.liveBytes + g_stats.hostBytes;
  const auto used = static_cast<unsigned long long>(held > 0 ? held : 0);
  const auto budget = static_cast<unsigned long long>(g_budget);
  return used > budget || more > budget - used;
}

}  // namespace

void* MyAllocate(std::size_t size) {
  if (g_failAll || g_failCountdown == 0) {
    ++g_stats.refused;
    g_lastRefusalForBudget = false;
    if (g_failOnce) g_failCountdown = -1;
    return nullptr;
  }
  if (pastBudget(size)) {
    ++g_stats.refused;
    ++g_stats.refusedForBudget;
    g_lastRefusalForBudget = true;
    return nullptr;
  }
  if (g_failCountdown > 0) --g_failCountdown;
  void* block = nullptr;
  if (size <= kxhost::small_blocks::kLargestSmallBlock) {
    block = kxhost::small_blocks::allocate(size);
  } else if (size <= SIZE_MAX - sizeof(BlockHeader)) {
    if (auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size))) {
      header->magic = kLiveMagic;
      header->size = size;
      block = header + 1;
    }
  }
  if (block == nullptr) {
    ++g_stats.refused;
    g_lastRefusalForBudget = false;
    return nullptr;
  }
  ++g_stats.allocations;
  ++g_stats.liveBlocks;
  g_stats.liveBytes += static_cast<long long>(size);
  return block;
}

void MyFree(void* block) {
  if (block == nullptr) return;
  std::size_t size = 0;
  if (!kxhost::small_blocks::free(block, size)) {
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->magic != kLiveMagic) kxhost::small_blocks::heapCorruption("block not allocated by MyAllocate");
    header->magic = 0;  // a second MyFree of the block then fails the check
    size = header->size;
    std::free(header);
  }
  ++g_stats.frees;
  --g_stats.liveBlocks;
  g_stats.liveBytes -= static_cast<long long>(size);
}

namespace kxhost {

HeapStats heapStats() {
  HeapStats stats = g_stats;
  stats.smallBlockPages = small_blocks::pages();
  return stats;
}

void failAllocationAfter(long long afterSuccesses) {
  g_failAll = false;
  g_failOnce = false;
  g_failCountdown = afterSuccesses < 0 ? -1 : afterSuccesses;
}

void failOneAllocationAfter(long long afterSuccesses) {
  failAllocationAfter(afterSuccesses);
  g_failOnce = afterSuccesses >= 0;
}

void failAllAllocations() { g_failAll = true; }

void setHeapBudget(long long bytes) {
  g_budget = bytes > 0 ? bytes : 0;
  g_lastRefusalForBudget = false;
}
long long heapBudget() { return g_budget; }
bool fitsHeapBudget(long long more) { return !pastBudget(more > 0 ? static_cast<unsigned long long>(more) : 0); }

std::string budgetNote() {
  if (!g_lastRefusalForBudget) return {};
  return " (the heap's budget of " + std::to_string(g_budget) + " bytes is spent)";
}

void noteHostBytes(long long change) { g_stats.hostBytes += change; }

}  // namespace kxhost
