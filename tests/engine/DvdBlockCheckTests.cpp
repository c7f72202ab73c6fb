#include "engine/DvdBlockCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestDvdPacks.h"

namespace {

constexpr uint8_t kScrambled = 0x90; // '10', then scrambling bits '01'

// A pack of the packets Add puts after its header.
template <class Add>
std::vector<uint8_t> Pack(Add add) {
    std::vector<uint8_t> pack = DvdPackHeader();
    add(pack);
    return pack;
}

TEST(DvdBlockCheck, APackIsScrambledWhenAVideoSoundOrPrivatePacketHasItsScramblingBitsSet) {
    const struct {
        const char* name;
        std::vector<uint8_t> pack;
        bool scrambled;
    } cases[] = {
        {"clear video, sound and private streams", Pack([](auto& p) {
             AddDvdPacket(p, 0xE0, 0, {1});
             AddDvdPacket(p, 0xC0, 0, {2});
             AddDvdPacket(p, 0xBD, 0, {0x80, 1, 0, 1, 3});
         }),
         false},
        {"video", Pack([](auto& p) { AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), true},
        {"MPEG sound, last of its ids", Pack([](auto& p) { AddDvdPacket(p, 0xC7, 0, {1}, kScrambled); }), true},
        {"AC-3 in private stream 1", Pack([](auto& p) { AddDvdPacket(p, 0xBD, 0, {0x80, 1, 0, 1}, kScrambled); }),
         true},
        {"LPCM in private stream 1", Pack([](auto& p) { AddDvdPacket(p, 0xBD, -1, {0xA0, 1, 0, 1}, 0xA0); }), true},
        {"a scrambled packet after a clear one", Pack([](auto& p) {
             AddDvdPacket(p, 0xBB, -1, {1, 2});
             AddDvdPacket(p, 0xE0, 0, {1});
             AddDvdPacket(p, 0xC0, 0, {2}, 0xB0);
         }),
         true},
        {"padding and navigation packets keep no such bits", Pack([](auto& p) {
             AddDvdPacket(p, 0xBF, -1, {0}, kScrambled);
             AddDvdPacket(p, 0xBE, -1, {0}, kScrambled);
         }),
         false},
        {"an MPEG-1 packet header has none", Pack([](auto& p) { AddDvdPacket(p, 0xE0, -1, {1}, 0x3F); }), false},
        {"no pack", Pack([](auto& p) { p[3] = 0xBB, AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), false},
        {"bytes that are no packet end the walk", Pack([](auto& p) {
             p.insert(p.end(), {0xFF, 0, 1});
             AddDvdPacket(p, 0xE0, 0, {1}, kScrambled);
         }),
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(DvdBlockScrambled(c.pack.data(), int(c.pack.size())), c.scrambled) << c.name;
}

// The bits are looked for inside the block only: a packet header cut by
// the block's end is not read beyond it.
TEST(DvdBlockCheck, NothingIsReadPastTheBlock) {
    std::vector<uint8_t> pack = DvdPackHeader();
    pack.insert(pack.end(), {0, 0, 1, 0xE0, 0xFF, 0xFF, kScrambled});
    const struct {
        size_t size;
        bool scrambled;
    } cases[] = {{pack.size(), true}, {pack.size() - 1, false}, {4, false}, {0, false}};
    for (const auto& c : cases) {
        // On the heap with nothing after it, so that a read beyond shows.
        const auto exact = std::make_unique<uint8_t[]>(c.size);
        std::memcpy(exact.get(), pack.data(), c.size);
        EXPECT_EQ(DvdBlockScrambled(exact.get(), int(c.size)), c.scrambled) << c.size;
    }
}

} // namespace
