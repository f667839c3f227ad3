// The one heap that host and model libraries share. Every block a model
// library allocates comes from MyAllocate and goes back through MyFree, so an
// object may be released on either side.
#pragma once

#include <cstddef>

#include "host/export.h"

KX_HOST_API void* MyAllocate(std::size_t size);
KX_HOST_API void MyFree(void* block);

namespace kxhost {

struct HeapStats {
  long long allocations = 0;  // successful MyAllocate calls
  long long frees = 0;        // MyFree calls with a non-null block
  long long liveBlocks = 0;
  long long liveBytes = 0;
  long long refused = 0;      // allocations refused (injected, or no memory left)
  long long smallBlockPages = 0;  // pages the blocks of up to 256 bytes are carved from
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

}  // namespace kxhost
