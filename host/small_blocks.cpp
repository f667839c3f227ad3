#include "host/small_blocks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#  define KX_POISON_FREE_BLOCKS 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define KX_POISON_FREE_BLOCKS 1
#  endif
#endif
#if defined(KX_POISON_FREE_BLOCKS)
#  include <sanitizer/asan_interface.h>
#endif

namespace kxhost::small_blocks {

namespace {

// Under AddressSanitizer the bytes of a page that no live block holds are
// poisoned, so that an overflow past a block's requested size or a use
// after free inside a page is caught as it would be in malloc's blocks.
void markPoisoned(const void* address, std::size_t bytes, bool poisoned) {
#if defined(KX_POISON_FREE_BLOCKS)
  if (poisoned) ASAN_POISON_MEMORY_REGION(address, bytes);
  else ASAN_UNPOISON_MEMORY_REGION(address, bytes);
#else
  (void)address, (void)bytes, (void)poisoned;
#endif
}

void poison(const void* address, std::size_t bytes) { markPoisoned(address, bytes, true); }
void unpoison(const void* address, std::size_t bytes) { markPoisoned(address, bytes, false); }

// Block sizes step by 16 bytes, one class per step, so that every block is
// aligned as malloc's are: compilers take the result of operator new, which
// the model libraries forward here, to be aligned to 16.
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = kLargestSmallBlock / kStep;

// Pages come from malloc, at any address. A block's page is found from the
// frame it lies in, the span of 2^kFrameShift bytes around it: a page is as
// long as a frame, so no two pages start in one frame, and a block's page
// starts in its frame or the one before.
constexpr unsigned kFrameShift = 16;
constexpr std::size_t kPageBytes = std::size_t{1} << kFrameShift;

// The head of a page; after it, one state byte per block, then the blocks
// from a 16-byte boundary on.
struct Page {
  Page* previous = nullptr;  // in its class's list of pages with a free block
  Page* next = nullptr;
  char* blocks = nullptr;
  void* freed = nullptr;  // the freed blocks, linked through their first word
  std::uint32_t blockSize = 0;
  std::uint32_t capacity = 0;
  std::uint32_t carved = 0;  // blocks handed out at least once, from the first on
  std::uint32_t live = 0;

  // 0 for a free block, else 1 + the bytes its request left unused, so that
  // the requested size is known when it is freed.
  std::uint8_t* states() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  bool holds(const void* address) const {
    const auto* byte = static_cast<const char*>(address);
    return byte >= reinterpret_cast<const char*>(this) && byte < reinterpret_cast<const char*>(this) + kPageBytes;
  }
};

struct FrameHash {
  std::size_t operator()(std::uintptr_t frame) const { return frame * 0x9E3779B97F4A7C15ull >> 17; }
};

struct Pools {
  Page* withRoom[kClasses] = {};  // per class: the pages with a free block
  std::unordered_map<std::uintptr_t, Page*, FrameHash> pageStartingIn;  // by frame
  long long pages = 0;
};

// Never destroyed: blocks are still freed while static objects go at exit.
Pools& pools() {
  static Pools* const instance = new Pools;
  return *instance;
}

std::uintptr_t frameOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address) >> kFrameShift; }

void linkWithRoom(Page* page, Page*& head) {
  page->previous = nullptr;
  page->next = head;
  if (head != nullptr) head->previous = page;
  head = page;
}

void unlinkWithRoom(Page* page, Page*& head) {
  if (page->previous != nullptr) page->previous->next = page->next;
  else head = page->next;
  if (page->next != nullptr) page->next->previous = page->previous;
  page->previous = page->next = nullptr;
}

Page* newPage(std::size_t blockSize) {
  void* memory = std::malloc(kPageBytes);
  if (memory == nullptr) return nullptr;
  try {
    if (!pools().pageStartingIn.emplace(frameOf(memory), static_cast<Page*>(memory)).second)
      heapCorruption("malloc gave two pages in one frame");
  } catch (const std::bad_alloc&) {
    std::free(memory);
    return nullptr;
  }
  Page* page = new (memory) Page;
  page->blockSize = static_cast<std::uint32_t>(blockSize);
  // Room for the head, the states, up to 15 bytes of alignment and the blocks.
  page->capacity = static_cast<std::uint32_t>((kPageBytes - sizeof(Page) - 15) / (blockSize + 1));
  std::memset(page->states(), 0, page->capacity);
  const auto statesEnd = reinterpret_cast<std::uintptr_t>(page->states() + page->capacity);
  page->blocks = reinterpret_cast<char*>((statesEnd + 15) & ~std::uintptr_t{15});
  poison(page->blocks, static_cast<std::size_t>(page->capacity) * blockSize);
  ++pools().pages;
  return page;
}

void releasePage(Page* page) {
  pools().pageStartingIn.erase(frameOf(page));
  --pools().pages;
  unpoison(page, kPageBytes);
  page->~Page();
  std::free(page);
}

// The page a block lies in, or null when it lies in none.
Page* pageOf(const void* block) {
  const auto& pageStartingIn = pools().pageStartingIn;
  const std::uintptr_t frame = frameOf(block);
  for (std::uintptr_t start : {frame, frame - 1}) {
    const auto found = pageStartingIn.find(start);
    if (found != pageStartingIn.end() && found->second->holds(block)) return found->second;
  }
  return nullptr;
}

}  // namespace

void* allocate(std::size_t size) {
  const std::size_t index = size == 0 ? 0 : (size - 1) / kStep;
  const std::size_t blockSize = (index + 1) * kStep;
  Page*& withRoom = pools().withRoom[index];
  if (withRoom == nullptr) {
    Page* page = newPage(blockSize);
    if (page == nullptr) return nullptr;
    linkWithRoom(page, withRoom);
  }
  Page* page = withRoom;
  char* block = nullptr;
  if (page->freed != nullptr) {
    block = static_cast<char*>(page->freed);
    unpoison(block, sizeof(void*));
    std::memcpy(&page->freed, block, sizeof(void*));
    poison(block, sizeof(void*));
  } else {
    block = page->blocks + static_cast<std::size_t>(page->carved++) * blockSize;
  }
  page->states()[(block - page->blocks) / static_cast<std::ptrdiff_t>(blockSize)] =
      static_cast<std::uint8_t>(1 + blockSize - size);
  if (++page->live == page->capacity) unlinkWithRoom(page, withRoom);
  unpoison(block, size);
  return block;
}

bool free(void* block, std::size_t& size) {
  Page* page = pageOf(block);
  if (page == nullptr) return false;
  const std::ptrdiff_t offset = static_cast<char*>(block) - page->blocks;
  const std::size_t blockSize = page->blockSize;
  if (offset < 0 || static_cast<std::size_t>(offset) % blockSize != 0 ||
      static_cast<std::size_t>(offset) / blockSize >= page->carved)
    heapCorruption("block not allocated by MyAllocate");
  std::uint8_t& state = page->states()[static_cast<std::size_t>(offset) / blockSize];
  if (state == 0) heapCorruption("block freed twice");
  size = blockSize + 1 - state;
  state = 0;
  poison(block, blockSize);
  unpoison(block, sizeof(void*));
  std::memcpy(block, &page->freed, sizeof(void*));
  poison(block, sizeof(void*));
  page->freed = block;

  Page*& withRoom = pools().withRoom[blockSize / kStep - 1];
  if (page->live-- == page->capacity) linkWithRoom(page, withRoom);
  // An empty page goes back to malloc, unless it is the only one of its
  // class with room: a block allocated and freed over and over then does not
  // take a page from malloc each time.
  if (page->live == 0 && (page->previous != nullptr || page->next != nullptr)) {
    unlinkWithRoom(page, withRoom);
    releasePage(page);
  }
  return true;
}

void heapCorruption(const char* what) {
  std::fprintf(stderr, "kxhost heap: %s\n", what);
  std::abort();
}

long long pages() { return pools().pages; }

}  // namespace kxhost::small_blocks
