#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "treeview/NodePool.h"

namespace {

// Whether the page holding Address is mapped in this process.
bool PageMapped(const void* address) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page);
    return msync(start, page, MS_ASYNC) == 0 || errno != ENOMEM;
}

// The memory of a pool that once held several MiB of blocks goes back to the
// system when its blocks can no longer be used: on a new block size and when
// the pool is destroyed.
TEST(NodePool, LargeSlabsGoBackWhenTheBlocksCanNoLongerBeUsed) {
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<TNodePool>&)> end;
    } ends[] = {
        {"a new block size", [](std::unique_ptr<TNodePool>& pool) { pool->SetBlockSize(128); }},
        {"destroyed", [](std::unique_ptr<TNodePool>& pool) { pool.reset(); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        auto pool = std::make_unique<TNodePool>();
        pool->SetBlockSize(64);
        std::vector<void*> blocks;
        while (pool->SlabBytes() < 8u * 1024 * 1024) blocks.push_back(pool->Allocate());
        for (void* block : blocks) pool->Free(block);
        EXPECT_GE(pool->SlabBytes(), 8u * 1024 * 1024);
        ASSERT_TRUE(PageMapped(blocks.back()));
        end.end(pool);
        if (pool) { EXPECT_EQ(pool->SlabBytes(), 0u); }
        EXPECT_FALSE(PageMapped(blocks.back()));
    }
}

} // namespace
