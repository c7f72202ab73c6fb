#include "engine/DvdBlockCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "TestDvdPacks.h"
#include "engine/DvdNavigation.h"

namespace {

constexpr uint8_t kScrambled = 0x90; // '10', then scrambling bits '01'

// A pack of the packets Add puts after its header.
template <class Add>
std::vector<uint8_t> Pack(Add add) {
    std::vector<uint8_t> pack = DvdPackHeader();
    add(pack);
    return pack;
}

constexpr std::optional<TDvdFault> kWhole;
constexpr std::optional<TDvdFault> kEncrypted = TDvdFault::Encrypted;
constexpr std::optional<TDvdFault> kOverlong = TDvdFault::Unreadable;

TEST(DvdBlockCheck, APackIsScrambledWhenAVideoSoundOrPrivatePacketHasItsScramblingBitsSet) {
    const struct {
        const char* name;
        std::vector<uint8_t> pack;
        std::optional<TDvdFault> fault;
    } cases[] = {
        {"clear video, sound and private streams", Pack([](auto& p) {
             AddDvdPacket(p, 0xE0, 0, {1});
             AddDvdPacket(p, 0xC0, 0, {2});
             AddDvdPacket(p, 0xBD, 0, {0x80, 1, 0, 1, 3});
         }),
         kWhole},
        {"video", Pack([](auto& p) { AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), kEncrypted},
        {"MPEG sound, last of its ids", Pack([](auto& p) { AddDvdPacket(p, 0xC7, 0, {1}, kScrambled); }), kEncrypted},
        {"AC-3 in private stream 1", Pack([](auto& p) { AddDvdPacket(p, 0xBD, 0, {0x80, 1, 0, 1}, kScrambled); }),
         kEncrypted},
        {"LPCM in private stream 1", Pack([](auto& p) { AddDvdPacket(p, 0xBD, -1, {0xA0, 1, 0, 1}, 0xA0); }), kEncrypted},
        {"a scrambled packet after a clear one", Pack([](auto& p) {
             AddDvdPacket(p, 0xBB, -1, {1, 2});
             AddDvdPacket(p, 0xE0, 0, {1});
             AddDvdPacket(p, 0xC0, 0, {2}, 0xB0);
         }),
         kEncrypted},
        {"padding and navigation packets keep no such bits", Pack([](auto& p) {
             AddDvdPacket(p, 0xBF, -1, {0}, kScrambled);
             AddDvdPacket(p, 0xBE, -1, {0}, kScrambled);
         }),
         kWhole},
        {"an MPEG-1 packet header has none", Pack([](auto& p) { AddDvdPacket(p, 0xE0, -1, {1}, 0x3F); }), kWhole},
        {"no pack", Pack([](auto& p) { p[3] = 0xBB, AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), kWhole},
        {"bytes that are no packet end the walk", Pack([](auto& p) {
             p.insert(p.end(), {0xFF, 0, 1});
             AddDvdPacket(p, 0xE0, 0, {1}, kScrambled);
         }),
         kWhole},
    };
    for (const auto& c : cases) EXPECT_EQ(DvdBlockFault(c.pack.data(), int(c.pack.size())), c.fault) << c.name;
}

// Pack made a whole block by a last packet of stream Id, whose length says
// Extra bytes more than the block holds.
std::vector<uint8_t> Filled(std::vector<uint8_t> pack, uint8_t id, int extra = 0) {
    const size_t length = kDvdBlockSize - pack.size() - 6 + size_t(extra);
    for (uint8_t b : {uint8_t(0), uint8_t(0), uint8_t(1), id, uint8_t(length >> 8), uint8_t(length)}) pack.push_back(b);
    pack.resize(kDvdBlockSize);
    return pack;
}

// A packet whose length runs past the block: damaged bytes, whichever
// packet it is; packets that fill the block exactly are whole.
TEST(DvdBlockCheck, APackIsDamagedWhenAPacketRunsPastTheBlock) {
    const std::vector<uint8_t> video = Pack([](auto& p) { AddDvdPacket(p, 0xE0, 0, {1, 2, 3}); });
    std::vector<uint8_t> firstOverlong = Filled(video, 0xBE);
    firstOverlong[14 + 4] = firstOverlong[14 + 5] = 0xFF;
    std::vector<uint8_t> systemHeader = Pack([](auto& p) { p.insert(p.end(), {0, 0, 1, 0xBB, 0xFF, 0xFF}); });
    systemHeader.resize(kDvdBlockSize);
    const struct {
        const char* name;
        std::vector<uint8_t> pack;
        std::optional<TDvdFault> fault;
    } cases[] = {
        {"video, then padding to the block's end", Filled(video, 0xBE), kWhole},
        {"padding one byte past the block", Filled(video, 0xBE, 1), kOverlong},
        {"video of 0xFFFF bytes", firstOverlong, kOverlong},
        {"a navigation pack's system header of 0xFFFF bytes", systemHeader, kOverlong},
    };
    for (const auto& c : cases) EXPECT_EQ(DvdBlockFault(c.pack.data(), int(c.pack.size())), c.fault) << c.name;
}

// Packets are read inside the block only: a packet header cut by the
// block's end is not read beyond it, and its length runs past the block.
TEST(DvdBlockCheck, NothingIsReadPastTheBlock) {
    std::vector<uint8_t> pack = DvdPackHeader();
    pack.insert(pack.end(), {0, 0, 1, 0xE0, 0xFF, 0xFF, kScrambled});
    const struct {
        size_t size;
        std::optional<TDvdFault> fault;
    } cases[] = {{pack.size(), kEncrypted}, {pack.size() - 1, kOverlong}, {4, kWhole}, {0, kWhole}};
    for (const auto& c : cases) {
        // On the heap with nothing after it, so that a read beyond shows.
        const auto exact = std::make_unique<uint8_t[]>(c.size);
        std::memcpy(exact.get(), pack.data(), c.size);
        EXPECT_EQ(DvdBlockFault(exact.get(), int(c.size)), c.fault) << c.size;
    }
}

} // namespace
