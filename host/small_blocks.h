// Small blocks of the host heap: carved side by side from pages of one block
// size each, with no header per block. A model's arrays hold millions of
// small element objects; a header and malloc's own rounding would add half
// again to each.
//
// Internal to the host: MyAllocate and MyFree (host/heap.cpp) route blocks up
// to kLargestSmallBlock bytes here and keep the counters. Like the rest of
// the heap, it serves one thread at a time.
#pragma once

#include <cstddef>

namespace kxhost::small_blocks {

constexpr std::size_t kLargestSmallBlock = 256;

// A block of `size` bytes (at most kLargestSmallBlock; 0 gives a block of
// its own), aligned to 16 bytes. Null when no page can be had.
void* allocate(std::size_t size);

// Frees a block when it lies in one of the pages and gives its size as
// asked; false, with nothing read or changed, when it lies in none. Aborts
// with a message on a block freed twice or a pointer into a page that is no
// block's start.
bool free(void* block, std::size_t& size);

// Reports a misuse of the heap (a block freed twice, a pointer that is no
// block of it) and aborts.
[[noreturn]] void heapCorruption(const char* what);

// The pages held (a page whose last block is freed is returned at once).
long long pages();

}  // namespace kxhost::small_blocks
