#pragma once
// The blocks of one tree's nodes. All nodes of a tree have one size (header,
// internal area, user area), so blocks are cut from large slabs and a freed
// block goes on a free list: a node costs no allocation of its own and no
// allocator header. Blocks come zero-filled. When the last block is freed the
// slabs stay for the next blocks, so a tree cleared and filled again touches
// no new memory; they go back when the pool is destroyed or its block size
// changes. Under AddressSanitizer a freed block is poisoned, so a stale node
// pointer is still reported.

#include <cstddef>
#include <vector>

class TNodePool {
public:
    TNodePool() = default;
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;
    ~TNodePool();

    // Only while no block is in use; the size is rounded up to 8.
    void SetBlockSize(std::size_t size);
    std::size_t BlockSize() const noexcept { return blockSize_; }

    void* Allocate();
    void Free(void* block) noexcept;
    std::size_t BlocksInUse() const noexcept { return inUse_; }
    // The bytes of all slabs held, in use or kept.
    std::size_t SlabBytes() const noexcept { return slabBytes_; }

private:
    struct TFreeBlock {
        TFreeBlock* next;
    };
    struct TSlab {
        std::byte* data;
        std::size_t bytes;
    };
    // Address space the slabs are cut from in turn, so that the blocks of a
    // growing tree lie in address order, which the tree's selection prefers.
    struct TReservation {
        std::byte* data;
        std::size_t bytes;
        std::size_t used;
    };
    void NextSlab();
    TSlab CutSlab(std::size_t bytes);
    void RestartSlabs() noexcept;
    void ReleaseSlabs() noexcept;

    std::size_t blockSize_ = 0;
    std::size_t blocksPerSlab_ = 0;   // of the next new slab
    std::vector<TSlab> slabs_;
    std::vector<TReservation> reservations_;
    std::size_t slabsCut_ = 0;        // slabs_[0, slabsCut_) have blocks handed out
    std::size_t slabBytes_ = 0;
    std::byte* slabCursor_ = nullptr; // next never-used block of the slab being cut
    std::byte* slabEnd_ = nullptr;
    TFreeBlock* freeList_ = nullptr;
    std::size_t inUse_ = 0;
};
