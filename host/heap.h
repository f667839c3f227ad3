// The one heap that host and model libraries share. Every block a model
// library allocates comes from MyAllocate and goes back through MyFree, so an
// object may be released on either side.
#pragma once

#include <cstddef>
#include <string>

#include "host/export.h"

KX_HOST_API void* MyAllocate(std::size_t size);
KX_HOST_API void MyFree(void* block);

namespace kxhost {

struct HeapStats {
  long long allocations = 0;  // successful MyAllocate calls
  long long frees = 0;        // MyFree calls with a non-null block
  long long liveBlocks = 0;
  long long liveBytes = 0;
  long long refused = 0;      // allocations refused (injected, past the budget, or no memory left)
  long long refusedForBudget = 0;  // of them, those past the budget
  long long smallBlockPages = 0;  // pages the blocks of up to 256 bytes are carved from
  long long hostBytes = 0;    // the host's own storage for the models (noteHostBytes)
};

KX_HOST_API HeapStats heapStats();

// Makes MyAllocate refuse (return null) once `afterSuccesses` further
// allocations have succeeded; a negative value switches refusal off.
KX_HOST_API void failAllocationAfter(long long afterSuccesses);

// Makes MyAllocate refuse one allocation, the one after `afterSuccesses`
// further successes, and serve the later ones again.
KX_HOST_API void failOneAllocationAfter(long long afterSuccesses);

// Makes every MyAllocate refuse until switched off with failAllocationAfter(-1).
KX_HOST_API void failAllAllocations();

// The heap's budget, so that no model can exhaust the machine: MyAllocate
// refuses, as it refuses any block it cannot serve, a block that would take
// the live blocks' bytes and the host's noted storage past it. 0 (the
// default) or less sets none.
KX_HOST_API void setHeapBudget(long long bytes);
KX_HOST_API long long heapBudget();
// Whether `more` bytes fit in the budget beside what is held now.
KX_HOST_API bool fitsHeapBudget(long long more);
// " (the heap's budget of N bytes is spent)" when the latest refusal was
// the budget's, else "": for the messages that report a refusal.
KX_HOST_API std::string budgetNote();

// The host's own storage that grows with the models (the names, attributes
// and property lists of their objects, array slots and value stores, the
// equation registry, the driver's results) comes from the C++ heap, not from
// this one. The host tells of each change in it here, so that the budget
// covers it; it stays out of the block counts.
KX_HOST_API void noteHostBytes(long long change);
// The storage a text holds beyond its object: none while it fits inside.
inline long long textBytes(const std::string& text) {
  return text.capacity() > std::string().capacity() ? static_cast<long long>(text.capacity() + 1) : 0;
}

}  // namespace kxhost
