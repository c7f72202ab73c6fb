/*
 * Replaces the global operator new and delete with forms over malloc and free, so that each
 * allocation passing through raises a shared atomic count.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
thread_local long threadAllocations = 0;
}

long AllocationsSoFar() { return allocations.load(); }
long ThreadAllocationsSoFar() { return threadAllocations; }

long AllocationsPerCall(const std::function<void()>& run) {
    run();
    const long before = allocations.load();
    for (int i = 0; i < 10; ++i) run();
    // Integer division drops the remainder: 25 allocations over the ten runs give 2, and 9 give 0.
    return (allocations.load() - before) / 10;
}

void* operator new(size_t size) {
    ++allocations;
    ++threadAllocations;
    // malloc(0) may return null, which would be taken for a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
// The nothrow form too, so that its blocks (Qt makes some) come from malloc like the others.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
