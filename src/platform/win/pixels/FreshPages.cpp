#include "platform/win/pixels/FreshPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/rtl/HugePages.h"

namespace {

// Below this the calls cost more than the faults they save.
constexpr size_t kSmallestAsked = size_t(256) << 10;

} // namespace

void FaultInPagesAtOnce(void* memory, size_t bytes) {
    if (!memory || bytes < kSmallestAsked) return;
    AdviseHugePages(memory, bytes);
    const uintptr_t first = reinterpret_cast<uintptr_t>(memory), end = first + bytes;
    const uintptr_t pageFirst = first & ~uintptr_t(getpagesize() - 1);
    madvise(reinterpret_cast<void*>(pageFirst), end - pageFirst, MADV_POPULATE_WRITE);
}
