#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "preview/DvdPacks.h"

namespace {

// A pack header of MPEG-2 program streams with no stuffing.
std::vector<uint8_t> PackHeader() { return {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8}; }

// A packet of stream Id with a time (90 kHz) when Pts is not negative, Flags
// in the first byte of its header (0x80 plus the scrambling bits), then Body.
void AddPacket(std::vector<uint8_t>& pack, uint8_t id, int64_t pts, std::vector<uint8_t> body, uint8_t flags = 0x80) {
    std::vector<uint8_t> header{flags, uint8_t(pts >= 0 ? 0x80 : 0), uint8_t(pts >= 0 ? 5 : 0)};
    if (pts >= 0)
        for (uint8_t b : {uint8_t(0x21 | ((pts >> 29) & 0x0E)), uint8_t(pts >> 22), uint8_t(((pts >> 14) & 0xFE) | 1),
                          uint8_t(pts >> 7), uint8_t(((pts << 1) & 0xFE) | 1)})
            header.push_back(b);
    const size_t length = header.size() + body.size();
    for (uint8_t b : {uint8_t(0), uint8_t(0), uint8_t(1), id, uint8_t(length >> 8), uint8_t(length)}) pack.push_back(b);
    pack.insert(pack.end(), header.begin(), header.end());
    pack.insert(pack.end(), body.begin(), body.end());
}

TEST(DvdPacksTest, EachPacketOfAKnownStreamGivesItsPayloadKindNumberAndTime) {
    std::vector<uint8_t> pack = PackHeader();
    AddPacket(pack, 0xBB, -1, {1, 2});                         // system header: left out
    AddPacket(pack, 0xE0, 0x1FFFFFFFF, {0xAA, 0xBB});           // video with the largest time
    AddPacket(pack, 0xBD, 3600, {0x81, 1, 0, 1, 0xC1});         // AC-3 stream 1: 3 bytes of its own skipped
    AddPacket(pack, 0xBD, -1, {0xA2, 1, 0, 1, 0x0C, 0x01, 0x80, 7}); // LPCM 2: its 3-byte header kept
    AddPacket(pack, 0xC3, 90000, {0x55});                       // MPEG sound 3
    AddPacket(pack, 0xBD, -1, {0x25, 0x66});                    // subpicture 5
    AddPacket(pack, 0xBD, -1, {0xFF, 0x66});                    // an unknown sub-stream: left out
    AddPacket(pack, 0xBF, -1, {0, 0, 0});                       // navigation: left out
    AddPacket(pack, 0xE0, -1, {0x77}, 0x90);                    // scrambled video
    const std::vector<TDvdPayload> payloads = SplitDvdPack(pack.data(), int(pack.size()));

    const struct {
        TDvdStreamKind kind;
        int number;
        std::optional<int64_t> pts;
        std::vector<uint8_t> data;
        bool scrambled;
    } expected[] = {
        {TDvdStreamKind::Video, 0, 0x1FFFFFFFF, {0xAA, 0xBB}, false},
        {TDvdStreamKind::Ac3, 1, 3600, {0xC1}, false},
        {TDvdStreamKind::Lpcm, 2, std::nullopt, {0x0C, 0x01, 0x80, 7}, false},
        {TDvdStreamKind::Mpeg, 3, 90000, {0x55}, false},
        {TDvdStreamKind::Subpicture, 5, std::nullopt, {0x66}, false},
        {TDvdStreamKind::Video, 0, std::nullopt, {0x77}, true},
    };
    ASSERT_EQ(payloads.size(), std::size(expected));
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(payloads[i].kind, expected[i].kind);
        EXPECT_EQ(payloads[i].number, expected[i].number);
        EXPECT_EQ(payloads[i].pts, expected[i].pts);
        EXPECT_EQ(std::vector<uint8_t>(payloads[i].data, payloads[i].data + payloads[i].size), expected[i].data);
        EXPECT_EQ(payloads[i].scrambled, expected[i].scrambled);
    }
}

TEST(DvdPacksTest, APacketCutShortEndsThePack) {
    std::vector<uint8_t> pack = PackHeader();
    AddPacket(pack, 0xE0, -1, {1, 2, 3});
    AddPacket(pack, 0xC0, -1, {4, 5, 6});
    pack.resize(pack.size() - 1);
    const std::vector<TDvdPayload> payloads = SplitDvdPack(pack.data(), int(pack.size()));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0].kind, TDvdStreamKind::Video);
}

// A packet at the end of a pack whose header says a time follows but whose
// length ends before it: the time is not read past the packet, and the
// packet is left out.
TEST(DvdPacksTest, ATimeCutByThePacketsEndIsNotRead) {
    std::vector<uint8_t> pack = PackHeader();
    AddPacket(pack, 0xE0, -1, {1});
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
