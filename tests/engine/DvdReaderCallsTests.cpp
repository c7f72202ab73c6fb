#include "engine/DvdReaderCalls.h"

#include <gtest/gtest.h>

namespace {

// A batch of blocks travels whole; a batch answer that claims more blocks
// than a batch holds, or a block longer than a block, is refused.
TEST(DvdReaderCalls, ABatchOfBlocksIsReadAsWrittenAndRefusedWhenItClaimsTooMuch) {
    using TBatch = std::vector<TDvdFetchedBlock>;
    TBatch sent(2);
    sent[0] = {1, std::vector<uint8_t>(kDvdBlockSize, 7), {1, 20, 300, 4000}, std::nullopt};
    sent[1] = {-1, {}, {-1, 21, 300, 0}, TUnreadableDvdTitle{1, 21, TDvdFault::Unreadable}};
    TDvdMessageWriter written;
    PutDvdValue(written, sent);
    TDvdMessageReader read(written.Bytes());
    TBatch received;
    GetDvdValue(read, received);
    ASSERT_EQ(received.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(received[i].result, sent[i].result) << i;
        EXPECT_EQ(received[i].bytes, sent[i].bytes) << i;
        EXPECT_EQ(received[i].place.position, sent[i].place.position) << i;
        EXPECT_EQ(received[i].fault.has_value(), sent[i].fault.has_value()) << i;
    }

    // One block's header: its result, its length and its place.
    const auto block = [](TDvdMessageWriter& answer, int32_t length) {
        answer.Put(int32_t(1)).Put(length).Put(TDvdPlace{});
    };
    TDvdMessageWriter tooMany, tooLong, negative;
    PutDvdValue(tooMany, TBatch(kMostDvdBlocksPerBatch + 1));
    block(tooLong.Put(uint32_t(1)), kDvdBlockSize + 1);
    tooLong.PutBytes(std::vector<uint8_t>(kDvdBlockSize + 1).data(), kDvdBlockSize + 1).PutFault(std::nullopt);
    block(negative.Put(uint32_t(1)), -1);
    for (const auto& [name, answer] : {std::pair{"more blocks than a batch", &tooMany},
                                       std::pair{"a block longer than a block", &tooLong},
                                       std::pair{"a block of a negative length", &negative}}) {
        TDvdMessageReader reader(answer->Bytes());
        TBatch batch;
        EXPECT_THROW(GetDvdValue(reader, batch), EDvdReaderMessage) << name;
    }
}

} // namespace
