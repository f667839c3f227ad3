// The library's allocation operators: every block it allocates comes from the
// host heap, unchanged, and every block it frees goes back there. The version
// script keeps these definitions local, so they serve this library alone.
#include <cstddef>
#include <new>

#include "host/heap.h"

void* operator new(std::size_t count) { return MyAllocate(count); }
void* operator new[](std::size_t count) { return MyAllocate(count); }
void* operator new(std::size_t count, const std::nothrow_t&) noexcept { return MyAllocate(count); }
void* operator new[](std::size_t count, const std::nothrow_t&) noexcept { return MyAllocate(count); }

void operator delete(void* block) noexcept { MyFree(block); }
void operator delete[](void* block) noexcept { MyFree(block); }
void operator delete(void* block, std::size_t) noexcept { MyFree(block); }
void operator delete[](void* block, std::size_t) noexcept { MyFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { MyFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { MyFree(block); }
