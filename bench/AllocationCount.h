#pragma once
// Counts the program's allocations through operator new (defined in
// AllocationCount.cpp, linked into the benchmarks that report them).

#include <functional>

long AllocationsSoFar();
// Those of the calling thread alone, apart from what workers allocate meanwhile.
long ThreadAllocationsSoFar();
// Allocations per call of Run, after one call that may set up caches.
long AllocationsPerCall(const std::function<void()>& run);
