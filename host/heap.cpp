#include "host/heap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Each block carries a small header so that MyFree can check that it owns the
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

[[noreturn]] void heapCorruption(const char* what) {
  std::fprintf(stderr, "kxhost heap: %s\n", what);
  std::abort();
}

}  // namespace

void* MyAllocate(std::size_t size) {
  if (g_failAll || g_failCountdown == 0) {
    ++g_stats.refused;
    if (g_failOnce) g_failCountdown = -1;
    return nullptr;
  }
  if (g_failCountdown > 0) --g_failCountdown;
  auto* header = size > SIZE_MAX - sizeof(BlockHeader)
                     ? nullptr
                     : static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) {
    ++g_stats.refused;
    return nullptr;
  }
  header->magic = kLiveMagic;
  header->size = size;
  ++g_stats.allocations;
  ++g_stats.liveBlocks;
  g_stats.liveBytes += static_cast<long long>(size);
  return header + 1;
}

void MyFree(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->magic != kLiveMagic) heapCorruption("block not allocated by MyAllocate");
  header->magic = 0;  // a second MyFree of the block then fails the check
  ++g_stats.frees;
  --g_stats.liveBlocks;
  g_stats.liveBytes -= static_cast<long long>(header->size);
  std::free(header);
}

namespace kxhost {

HeapStats heapStats() { return g_stats; }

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

}  // namespace kxhost
