/*
 * Rounds a block out to whole pages, asks the kernel which of them are resident, and populates
 * each run of missing ones with one call.
 */
#include "platform/win/pixels/FreshPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/rtl/HugePages.h"

namespace {

// Below this the calls cost more than the faults they save.
constexpr size_t kSmallestAsked = size_t(256) << 10;

void FaultInRun(uintptr_t first, uintptr_t end) {
    AdviseHugePages(reinterpret_cast<void*>(first), end - first);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace

void FaultInPagesAtOnce(void* memory, size_t bytes) {
    if (!memory || bytes < kSmallestAsked) return;
    const uintptr_t page = uintptr_t(getpagesize());
    // Rounded outward: with 4096-byte pages, 300000 bytes at address 4100 give first 4096 and end
    // 307200, which is 74 pages.
    const uintptr_t first = reinterpret_cast<uintptr_t>(memory) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes + page - 1) & ~(page - 1);
    std::vector<unsigned char> resident((end - first) / page);
    // Without a residency answer the whole range is treated as one missing run.
    if (mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return FaultInRun(first, end);
    for (size_t i = 0; i < resident.size();) {
        if (resident[i] & 1) {
            ++i;
            continue;
        }
        const size_t runFirst = i;
        while (i < resident.size() && !(resident[i] & 1)) ++i;
        FaultInRun(first + runFirst * page, first + i * page);
    }
}
