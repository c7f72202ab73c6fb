/*
 * Checks that faulting in a block of memory makes all its pages resident without harming bytes
 * already written. A test maps an aligned block, brings chosen pages into a known state by writing
 * or dropping them, calls FaultInPagesAtOnce, and then asks the kernel what happened. Residency
 * comes from mincore and huge page advice from /proc/self/smaps, so the results do not rest on the
 * function's own report.
 */
#include "platform/win/pixels/FreshPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/HugePages.h"

namespace {

// Four huge pages of anonymous memory, none of it touched yet, starting on a huge page.
class TMappedBlock {
public:
    static constexpr size_t kBytes = 4 * kHugePageBytes;

    TMappedBlock() {
        // The extra huge page leaves room to round the start up: at most kHugePageBytes - 1 bytes
        // are skipped, so kBytes still fit behind data_. The mask works because a huge page is a
        // power of two.
        mapping_ = mmap(nullptr, kBytes + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        const auto start = reinterpret_cast<uintptr_t>(mapping_);
        data_ = reinterpret_cast<uint8_t*>((start + kHugePageBytes - 1) & ~(kHugePageBytes - 1));
    }
    ~TMappedBlock() { munmap(mapping_, kBytes + kHugePageBytes); }
    TMappedBlock(const TMappedBlock&) = delete;
    TMappedBlock& operator=(const TMappedBlock&) = delete;

    uint8_t* Data() const { return data_; }

    size_t ResidentPages() const {
        std::vector<unsigned char> resident(kBytes / size_t(getpagesize()));
        // mincore fills one byte per page and its low bit means resident. A failed call counts as
        // 0 pages, which fails the comparison in the test.
        if (mincore(data_, kBytes, resident.data()) != 0) return 0;
        size_t count = 0;
        for (const unsigned char page : resident) count += page & 1;
        return count;
    }

private:
    void* mapping_;
    uint8_t* data_;
};

// Whether the mapping holding Address is marked for huge pages ("hg" among its VmFlags).
bool AdvisedForHugePages(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        uintptr_t first = 0, end = 0;
        char dash = 0;
        // Only a line such as "7f00-7f80 rw-p" yields two hex numbers around a dash and so starts
        // a new mapping. "AnonHugePages:" begins with a hex digit too, but stops matching after
        // it.
        if (std::sscanf(line.c_str(), "%lx%c%lx", &first, &dash, &end) == 3 && dash == '-') {
            inside = first <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return false;
}

TEST(FreshPagesTest, MissingPagesAreFaultedInAndWrittenBytesKept) {
    const size_t page = size_t(getpagesize());
    const size_t pages = TMappedBlock::kBytes / page;
    struct TCase {
        const char* name;
        size_t writtenFirst, writtenEnd; // pages written before the call
        size_t droppedFirst, droppedEnd; // of those, pages given back to the system again
    };
    const TCase cases[] = {
        {"fresh", 0, 0, 0, 0},
        {"the head written", 0, 1, 0, 0},
        {"the tail fresh", 0, pages / 2, 0, 0},
        {"holes given back", 0, pages, 5, pages / 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMappedBlock block;
        uint8_t* data = block.Data();
        std::memset(data + c.writtenFirst * page, 0x5A, (c.writtenEnd - c.writtenFirst) * page);
        // Dropped private anonymous pages read as zero afterwards, so the last case expects 0 from
        // page 5 up to pages / 3.
        madvise(data + c.droppedFirst * page, (c.droppedEnd - c.droppedFirst) * page, MADV_DONTNEED);

        FaultInPagesAtOnce(data, TMappedBlock::kBytes);

        // Count before reading data, because the reads below would fault missing pages in
        // themselves.
        EXPECT_EQ(block.ResidentPages(), pages);
        for (size_t i = 0; i < pages; ++i) {
            const bool written = c.writtenFirst <= i && i < c.writtenEnd && !(c.droppedFirst <= i && i < c.droppedEnd);
            ASSERT_EQ(data[i * page], written ? 0x5A : 0) << "page " << i;
        }
    }
}

TEST(FreshPagesTest, ResidentMemoryIsLeftAsItIs) {
    const TMappedBlock block;
    std::memset(block.Data(), 0x5A, TMappedBlock::kBytes);
    FaultInPagesAtOnce(block.Data(), TMappedBlock::kBytes);
    EXPECT_FALSE(AdvisedForHugePages(block.Data() + kHugePageBytes));
    EXPECT_EQ(block.Data()[TMappedBlock::kBytes - 1], 0x5A);
}

} // namespace
