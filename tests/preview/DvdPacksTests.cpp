#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestDvdPacks.h"
#include "preview/DvdPacks.h"

namespace {

TEST(DvdPacksTest, EachPacketOfAKnownStreamGivesItsPayloadKindNumberAndTime) {
    std::vector<uint8_t> pack = DvdPackHeader();
    AddDvdPacket(pack, 0xBB, -1, {1, 2});                         // system header: left out
    AddDvdPacket(pack, 0xE0, 0x1FFFFFFFF, {0xAA, 0xBB});           // video with the largest time
    AddDvdPacket(pack, 0xBD, 3600, {0x81, 1, 0, 1, 0xC1});         // AC-3 stream 1: 3 bytes of its own skipped
    AddDvdPacket(pack, 0xBD, -1, {0xA2, 1, 0, 1, 0x0C, 0x01, 0x80, 7}); // LPCM 2: its 3-byte header kept
    AddDvdPacket(pack, 0xC3, 90000, {0x55});                       // MPEG sound 3
    AddDvdPacket(pack, 0xBD, -1, {0x25, 0x66});                    // subpicture 5
    AddDvdPacket(pack, 0xBD, -1, {0xFF, 0x66});                    // an unknown sub-stream: left out
    AddDvdPacket(pack, 0xBF, -1, {0, 0, 0});                       // navigation: left out
    AddDvdPacket(pack, 0xE0, -1, {0x77}, 0x90);                    // video with scrambling bits: split all the same
    const std::vector<TDvdPayload> payloads = SplitDvdPack(pack.data(), int(pack.size()));

    const struct {
        TDvdStreamKind kind;
        int number;
        std::optional<int64_t> pts;
        std::vector<uint8_t> data;
    } expected[] = {
        {TDvdStreamKind::Video, 0, 0x1FFFFFFFF, {0xAA, 0xBB}},
        {TDvdStreamKind::Ac3, 1, 3600, {0xC1}},
        {TDvdStreamKind::Lpcm, 2, std::nullopt, {0x0C, 0x01, 0x80, 7}},
        {TDvdStreamKind::Mpeg, 3, 90000, {0x55}},
        {TDvdStreamKind::Subpicture, 5, std::nullopt, {0x66}},
        {TDvdStreamKind::Video, 0, std::nullopt, {0x77}},
    };
    ASSERT_EQ(payloads.size(), std::size(expected));
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(payloads[i].kind, expected[i].kind);
        EXPECT_EQ(payloads[i].number, expected[i].number);
        EXPECT_EQ(payloads[i].pts, expected[i].pts);
        EXPECT_EQ(std::vector<uint8_t>(payloads[i].data, payloads[i].data + payloads[i].size), expected[i].data);
    }
}

TEST(DvdPacksTest, APacketCutShortEndsThePack) {
    std::vector<uint8_t> pack = DvdPackHeader();
    AddDvdPacket(pack, 0xE0, -1, {1, 2, 3});
    AddDvdPacket(pack, 0xC0, -1, {4, 5, 6});
    pack.resize(pack.size() - 1);
    const std::vector<TDvdPayload> payloads = SplitDvdPack(pack.data(), int(pack.size()));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0].kind, TDvdStreamKind::Video);
}

// A packet at the end of a pack whose header says a time follows but whose
// length ends before it: the time is not read past the packet, and the
// packet is left out.
TEST(DvdPacksTest, ATimeCutByThePacketsEndIsNotRead) {
    std::vector<uint8_t> pack = DvdPackHeader();
    AddDvdPacket(pack, 0xE0, -1, {1});
    // A video packet of 3 header bytes that announce a 5-byte time.
    pack.insert(pack.end(), {0, 0, 1, 0xE0, 0, 3, 0x80, 0x80, 5});
    // On the heap with nothing after it, so a read beyond shows.
    const size_t size = pack.size();
    const auto exact = std::make_unique<uint8_t[]>(size);
    std::memcpy(exact.get(), pack.data(), size);
    const std::vector<TDvdPayload> payloads = SplitDvdPack(exact.get(), int(size));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0].kind, TDvdStreamKind::Video);
}

} // namespace
