/*
 * Allocates the memory of queued samples and recycles blocks of the current size. Take hands out a
 * block whose deleter holds the pool, and freeing that block leads back to Return, which keeps or
 * frees it under the same mutex.
 */
#include "preview/FFSample.h"

#include <cstring>

#include "platform/rtl/Exceptions.h"

void TSampleBlockFree::operator()(uint8_t* block) const {
    if (blocks)
        blocks->Return(block, size);
    else
        avlib::av_free(block);
}

TSampleBlocks::~TSampleBlocks() {
    // Blocks still in use hold a reference to the pool, so by now only the kept ones are left.
    for (uint8_t* block : kept_) avlib::av_free(block);
}

TSampleBlock TSampleBlocks::Take(int size) {
    {
        std::lock_guard lock(mutex_);
        if (size != size_) {
            for (uint8_t* block : kept_) avlib::av_free(block);
            // Swapping also drops the capacity, which limits how many blocks Return keeps.
            std::vector<uint8_t*>().swap(kept_);
            size_ = size;
        } else if (!kept_.empty()) {
            uint8_t* block = kept_.back();
            kept_.pop_back();
            return TSampleBlock(block, {shared_from_this(), size});
        }
        // A place for each block of the size, so that giving one back never allocates.
        kept_.reserve(kept_.capacity() + 1);
    }
    // Allocated outside the lock, so that other threads can return blocks meanwhile.
    auto* block = static_cast<uint8_t*>(avlib::av_malloc(static_cast<size_t>(size > 0 ? size : 1)));
    if (!block) throw EOutOfMemory("Out of memory");
    return TSampleBlock(block, {shared_from_this(), size});
}

void TSampleBlocks::Return(uint8_t* block, int size) {
    std::lock_guard lock(mutex_);
    if (size == size_ && kept_.size() < kept_.capacity()) {
        kept_.push_back(block);
        return;
    }
    avlib::av_free(block);
}

int TSampleBlocks::KeptCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(kept_.size());
}

std::unique_ptr<TFFSample> CopyToSample(const void* bytes, int size, double start, double stop) {
    // The empty deleter has no pool, so this block goes straight to av_free.
    TSampleBlock data(static_cast<uint8_t*>(avlib::av_malloc(static_cast<size_t>(size > 0 ? size : 1))), {});
    if (!data) throw EOutOfMemory("Out of memory");
    if (bytes)
        std::memcpy(data.get(), bytes, static_cast<size_t>(size));
    else
        std::memset(data.get(), 0, static_cast<size_t>(size));
    return std::make_unique<TFFSample>(std::move(data), start, stop, size);
}
