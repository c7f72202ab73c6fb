#include "treeview/NodePool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/HugePages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NODE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define NODE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define NODE_POOL_POISON(p, n) static_cast<void>(0)
#define NODE_POOL_UNPOISON(p, n) static_cast<void>(0)
#endif

namespace {
// A small tree does not pay for a large slab: the first slabs grow from this many blocks.
constexpr std::size_t kFirstSlabBlocks = 16;
// Past this size a slab is whole huge pages: one faults in for 2 MiB of nodes, not one for 4 KiB.
// Without transparent huge pages the system gives small ones.
constexpr std::size_t kLargestSmallSlabBytes = 256 * 1024;
// Address space only (about 13 million nodes of 80 bytes): a page takes memory once a slab is cut from it.
constexpr std::size_t kReservationBytes = std::size_t(1) << 30;

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// Inaccessible address space of Bytes (a multiple of kHugePageBytes) from a huge page's boundary.
std::byte* ReserveAddressSpace(std::size_t bytes) {
    const std::size_t reach = bytes + kHugePageBytes;
    void* mapping = mmap(nullptr, reach, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t begin = RoundUp(start, kHugePageBytes);
    const std::uintptr_t end = begin + bytes;
    if (begin > start) munmap(mapping, begin - start);
    if (start + reach > end) munmap(reinterpret_cast<void*>(end), start + reach - end);
    return reinterpret_cast<std::byte*>(begin);
}
} // namespace

TNodePool::~TNodePool() { ReleaseSlabs(); }

void TNodePool::SetBlockSize(std::size_t size) {
    RTL_ASSERT(inUse_ == 0, "Node blocks are resized only while none is in use.");
    size = std::max<std::size_t>((size + 7) & ~std::size_t(7), sizeof(TFreeBlock));
    if (size == blockSize_) return;
    ReleaseSlabs();
    blockSize_ = size;
}

// Whole pages after the last slab, or whole huge pages from the next boundary.
TNodePool::TSlab TNodePool::CutSlab(std::size_t bytes) {
    static const std::size_t pageBytes = std::size_t(sysconf(_SC_PAGESIZE));
    const bool huge = bytes > kLargestSmallSlabBytes;
    bytes = RoundUp(bytes, huge ? kHugePageBytes : pageBytes);
    const auto fits = [&](const TReservation& r) {
        return (huge ? RoundUp(r.used, kHugePageBytes) : r.used) + bytes <= r.bytes;
    };
    if (reservations_.empty() || !fits(reservations_.back())) {
        reservations_.reserve(reservations_.size() + 1);
        const std::size_t reserved = std::max(kReservationBytes, bytes);
        reservations_.push_back({ReserveAddressSpace(reserved), reserved, 0});
    }
    TReservation& reservation = reservations_.back();
    if (huge) reservation.used = RoundUp(reservation.used, kHugePageBytes);
    std::byte* data = reservation.data + reservation.used;
    if (mprotect(data, bytes, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    if (huge) AdviseHugePages(data, bytes);
    reservation.used += bytes;
    return {data, bytes};
}

void TNodePool::NextSlab() {
    if (slabsCut_ == slabs_.size()) {
        slabs_.reserve(slabs_.size() + 1);
        const TSlab slab = CutSlab(blocksPerSlab_ * blockSize_);
        if (slab.bytes <= kLargestSmallSlabBytes) blocksPerSlab_ *= 2;
        NODE_POOL_POISON(slab.data, slab.bytes);
        slabs_.push_back(slab);
        slabBytes_ += slab.bytes;
    }
    const TSlab& slab = slabs_[slabsCut_++];
    slabCursor_ = slab.data;
    slabEnd_ = slab.data + slab.bytes / blockSize_ * blockSize_;
}

void* TNodePool::Allocate() {
    RTL_ASSERT(blockSize_ != 0, "The node block size is not set.");
    void* block;
    if (freeList_) {
        NODE_POOL_UNPOISON(freeList_, blockSize_);
        block = freeList_;
        freeList_ = freeList_->next;
    } else {
        if (slabCursor_ == slabEnd_) NextSlab();
        block = slabCursor_;
        slabCursor_ += blockSize_;
        NODE_POOL_UNPOISON(block, blockSize_);
    }
    std::memset(block, 0, blockSize_);
    ++inUse_;
    return block;
}

void TNodePool::Free(void* block) noexcept {
    if (!block) return;
    auto* freed = static_cast<TFreeBlock*>(block);
    freed->next = freeList_;
    freeList_ = freed;
    NODE_POOL_POISON(block, blockSize_);
    if (--inUse_ == 0) RestartSlabs();
}

// Every block is free (and poisoned): the next ones are cut from the first slab again, in address order.
void TNodePool::RestartSlabs() noexcept {
    slabsCut_ = 0;
    slabCursor_ = slabEnd_ = nullptr;
    freeList_ = nullptr;
}

void TNodePool::ReleaseSlabs() noexcept {
    for (const TSlab& slab : slabs_) NODE_POOL_UNPOISON(slab.data, slab.bytes);
    for (const TReservation& reservation : reservations_) munmap(reservation.data, reservation.bytes);
    slabs_.clear();
    reservations_.clear();
    slabsCut_ = 0;
    slabBytes_ = 0;
    RestartSlabs();
    blocksPerSlab_ = kFirstSlabBlocks;
}
