#include <gtest/gtest.h>

#include "preview/FFSample.h"

namespace {

class PreviewSampleBlocks : public ::testing::Test {
protected:
    void SetUp() override { LoadAVLib(); }
};

TEST_F(PreviewSampleBlocks, AFreedBlockIsTakenAgainForTheSameSize) {
    const auto blocks = std::make_shared<TSampleBlocks>();
    TSampleBlock first = blocks->Take(4096);
    TSampleBlock second = blocks->Take(4096);
    uint8_t* const firstAddress = first.get();
    first.reset();
    EXPECT_EQ(blocks->KeptCount(), 1);
    TSampleBlock again = blocks->Take(4096);
    EXPECT_EQ(again.get(), firstAddress);
    EXPECT_EQ(blocks->KeptCount(), 0);
}

// Once pictures change size, the blocks of the old size are never handed out
// for the new one (AddressSanitizer would see the larger picture overrun them).
TEST_F(PreviewSampleBlocks, BlocksOfAnOldSizeAreFreedNotKept) {
    const auto blocks = std::make_shared<TSampleBlocks>();
    TSampleBlock small = blocks->Take(1024);
    blocks->Take(1024).reset();
    EXPECT_EQ(blocks->KeptCount(), 1);
    TSampleBlock large = blocks->Take(8192);
    EXPECT_EQ(blocks->KeptCount(), 0);
    small.reset();
    EXPECT_EQ(blocks->KeptCount(), 0);
    large.reset();
    EXPECT_EQ(blocks->KeptCount(), 1);
    TSampleBlock next = blocks->Take(8192);
    next.get()[8191] = 1;
}

// A block outliving its owner's reference frees itself and the kept ones (LeakSanitizer sees the rest).
TEST_F(PreviewSampleBlocks, ABlockFreedAfterItsOwnerLetGoFreesEverything) {
    auto blocks = std::make_shared<TSampleBlocks>();
    TSampleBlock block = blocks->Take(2048);
    blocks->Take(2048).reset();
    blocks.reset();
    block.reset();
}

} // namespace
