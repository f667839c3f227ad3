// Heap accounting for tests: what the host heap did since a point in time,
// and allocation failures injected for the lifetime of a scope.
#pragma once

#include "host/heap.h"

class HeapWatch {
 public:
  long long Allocations() const { return kxhost::heapStats().allocations - m_start.allocations; }
  long long Frees() const { return kxhost::heapStats().frees - m_start.frees; }
  long long LiveBlocks() const { return kxhost::heapStats().liveBlocks - m_start.liveBlocks; }
  long long Refused() const { return kxhost::heapStats().refused - m_start.refused; }

 private:
  kxhost::HeapStats m_start = kxhost::heapStats();
};

class InjectedHeapFailure {
 public:
  // Every allocation is refused.
  InjectedHeapFailure() { kxhost::failAllAllocations(); }
  // Allocations are refused once afterSuccesses more have succeeded.
  explicit InjectedHeapFailure(long long afterSuccesses) {
    kxhost::failAllocationAfter(afterSuccesses);
  }
  InjectedHeapFailure(const InjectedHeapFailure&) = delete;
  InjectedHeapFailure& operator=(const InjectedHeapFailure&) = delete;
  ~InjectedHeapFailure() { kxhost::failAllocationAfter(-1); }
};
