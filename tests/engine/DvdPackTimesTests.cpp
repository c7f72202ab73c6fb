/*
 * Checks the shifting of the times inside a DVD block, done in place, and the reading of a unit's
 * times from a navigation pack. The blocks are built byte by byte, and PackClock decodes the pack
 * header on its own, so the clock is not checked with the code that wrote it.
 */
#include "engine/DvdPackTimes.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestDvdPacks.h"
#include "engine/DvdNavigation.h"

namespace {

// Pack clocks and packet times have 33 bits, so sums are taken modulo this value.
constexpr int64_t kWrap = int64_t{1} << 33;

// A whole block: the packets Add puts after the pack header, then padding.
template <class Add>
std::vector<uint8_t> Block(Add add) {
    std::vector<uint8_t> block = DvdPackHeader();
    add(block);
    // The 6 bytes are the padding packet's start code and length field; rest counts only what
    // follows them. The packets added must leave room for these 6, or the unsigned subtraction
    // wraps.
    const size_t rest = kDvdBlockSize - block.size() - 6;
    for (uint8_t b : {uint8_t(0), uint8_t(0), uint8_t(1), uint8_t(0xBE), uint8_t(rest >> 8), uint8_t(rest)})
        block.push_back(b);
    block.resize(kDvdBlockSize, 0xFF);
    return block;
}

// The system clock's base of a pack header.
int64_t PackClock(const std::vector<uint8_t>& pack) {
    // Skips the start code. The 33 bits lie in groups of 3, 15 and 15 with marker bits between
    // them, which the masks drop.
    const uint8_t* p = pack.data() + 4;
    return (int64_t(p[0] & 0x38) << 27) | (int64_t(p[0] & 0x03) << 28) | (int64_t(p[1]) << 20) |
           (int64_t(p[2] & 0xF8) << 12) | (int64_t(p[2] & 0x03) << 13) | (int64_t(p[3]) << 5) | (p[4] >> 3);
}

TEST(DvdPackTimes, AShiftMovesThePackClockAndThePacketTimesOnAndKeepsEverythingElse) {
    const std::vector<uint8_t> original = Block([](auto& p) {
        AddDvdPacket(p, 0xE0, 3600, {1, 2, 3});
        // A time of -1 writes no time field, so this packet takes 10 bytes; the walk must step
        // over it to reach the next one.
        AddDvdPacket(p, 0xC0, -1, {4});
        AddDvdPacket(p, 0xBD, kWrap - 1000, {0x80, 1, 0, 1});
    });
    // Where the times sit: after the 14-byte pack header, a 14-byte packet header each.
    constexpr int kVideoTime = 14 + 9, kAc3Time = 14 + 17 + 10 + 9;
    // The first shift carries the last packet over the wrap: 2^33 - 1000 + 450538 becomes 449538.
    const struct {
        int64_t shift;
        int64_t video, ac3;
    } cases[] = {{450538, 454138, 449538}, {0, 3600, kWrap - 1000}, {-3600, 0, kWrap - 4600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        std::vector<uint8_t> block = original;
        ShiftDvdPackTimes(block.data(), c.shift);
        EXPECT_EQ(PackClock(block), (c.shift + kWrap) % kWrap);
        EXPECT_EQ(DvdPacketTime(block.data() + kVideoTime), c.video);
        EXPECT_EQ(DvdPacketTime(block.data() + kAc3Time), c.ac3);
        // Only the time fields' bits changed: prefixes and markers stay.
        std::vector<uint8_t> back = block;
        ShiftDvdPackTimes(back.data(), -c.shift);
        EXPECT_EQ(back, original);
    }
}

TEST(DvdPackTimes, WhatIsNoPackOrNoPacketWithTimesIsLeftAsItIs) {
    std::vector<uint8_t> noPack(kDvdBlockSize, 0x47);
    const std::vector<uint8_t> before = noPack;
    ShiftDvdPackTimes(noPack.data(), 90000);
    EXPECT_EQ(noPack, before);

    // A packet whose length runs past the block ends the walk with it.
    std::vector<uint8_t> cut = Block([](auto& p) { AddDvdPacket(p, 0xE0, 3600, {1}); });
    // Overwrites the high byte of the packet's length, which then claims at least 65280 bytes.
    cut[14 + 4] = 0xFF;
    const std::vector<uint8_t> cutBefore = cut;
    ShiftDvdPackTimes(cut.data(), 90000);
    // The comparison starts after the 14-byte pack header, whose clock may still move.
    EXPECT_TRUE(std::equal(cut.begin() + 14, cut.end(), cutBefore.begin() + 14));
}

TEST(DvdPackTimes, ANavigationPackTellsItsUnitsTimesAndOtherPacksNothing) {
    std::vector<uint8_t> nav(kDvdBlockSize, 0);
    const auto put = [&nav](size_t at, std::vector<uint8_t> bytes) { std::copy(bytes.begin(), bytes.end(), nav.begin() + ptrdiff_t(at)); };
    put(0x26, {0, 0, 1, 0xBF});
    put(0x400, {0, 0, 1, 0xBF});
    nav[0x406] = 1;
    // Times are big-endian 32-bit values: 0xBDD8 is 48600.
    put(0x2D + 0x0C, {0, 0, 0xBD, 0xD8});        // 48600
    put(0x2D + 0x10, {0, 0x07, 0xA1, 0x02});     // 499970
    put(0x407 + 0x2C, {0, 0, 0xBD, 0xD8});
    const std::optional<TDvdUnitTimes> unit = DvdUnitTimes(nav.data());
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(unit->start, 48600);
    EXPECT_EQ(unit->end, 499970);
    EXPECT_EQ(unit->objectStart, 48600);
    EXPECT_FALSE(DvdUnitTimes(Block([](auto& p) { AddDvdPacket(p, 0xE0, 3600, {1}); }).data()).has_value());
}

} // namespace
