#include "engine/DvdBlockCheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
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

constexpr TPackContent kClear = TPackContent::Clear;
constexpr TPackContent kOther = TPackContent::Other;
constexpr TPackContent kScrambledPack = TPackContent::Scrambled;
constexpr TPackContent kOverlong = TPackContent::Broken;

TEST(DvdBlockCheck, APackIsScrambledWhenAVideoSoundOrPrivatePacketHasItsScramblingBitsSet) {
    const struct {
        const char* name;
        std::vector<uint8_t> pack;
        TPackContent content;
    } cases[] = {
        {"clear video, sound and private streams", Pack([](auto& p) {
             AddDvdPacket(p, 0xE0, 0, {1});
             AddDvdPacket(p, 0xC0, 0, {2});
             AddDvdPacket(p, 0xBD, 0, {0x80, 1, 0, 1, 3});
         }),
         kClear},
        {"video", Pack([](auto& p) { AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), kScrambledPack},
        {"MPEG sound, last of its ids", Pack([](auto& p) { AddDvdPacket(p, 0xC7, 0, {1}, kScrambled); }), kScrambledPack},
        {"AC-3 in private stream 1", Pack([](auto& p) { AddDvdPacket(p, 0xBD, 0, {0x80, 1, 0, 1}, kScrambled); }),
         kScrambledPack},
        {"LPCM in private stream 1", Pack([](auto& p) { AddDvdPacket(p, 0xBD, -1, {0xA0, 1, 0, 1}, 0xA0); }), kScrambledPack},
        {"a scrambled packet after a clear one", Pack([](auto& p) {
             AddDvdPacket(p, 0xBB, -1, {1, 2});
             AddDvdPacket(p, 0xE0, 0, {1});
             AddDvdPacket(p, 0xC0, 0, {2}, 0xB0);
         }),
         kScrambledPack},
        {"padding and navigation packets keep no such bits", Pack([](auto& p) {
             AddDvdPacket(p, 0xBF, -1, {0}, kScrambled);
             AddDvdPacket(p, 0xBE, -1, {0}, kScrambled);
         }),
         kOther},
        {"an MPEG-1 packet header has none", Pack([](auto& p) { AddDvdPacket(p, 0xE0, -1, {1}, 0x3F); }), kClear},
        {"no pack", Pack([](auto& p) { p[3] = 0xBB, AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), kOther},
        {"an MPEG-1 pack", Pack([](auto& p) { p[4] = 0x21, AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }), kOther},
        {"a pack header whose marker bits are off", Pack([](auto& p) { p[12] = 0, AddDvdPacket(p, 0xE0, 0, {1}, kScrambled); }),
         kOverlong},
        {"bytes that are no packet end the walk", Pack([](auto& p) {
             p.insert(p.end(), {0xFF, 0, 1});
             AddDvdPacket(p, 0xE0, 0, {1}, kScrambled);
         }),
         kOther},
    };
    for (const auto& c : cases) EXPECT_EQ(DvdPackContent(c.pack.data(), int(c.pack.size())), c.content) << c.name;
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
        TPackContent content;
    } cases[] = {
        {"video, then padding to the block's end", Filled(video, 0xBE), kClear},
        {"padding one byte past the block", Filled(video, 0xBE, 1), kOverlong},
        {"video of 0xFFFF bytes", firstOverlong, kOverlong},
        {"a navigation pack's system header of 0xFFFF bytes", systemHeader, kOverlong},
    };
    for (const auto& c : cases) EXPECT_EQ(DvdPackContent(c.pack.data(), int(c.pack.size())), c.content) << c.name;
}

// Packets are read inside the block only: a packet header cut by the
// block's end is not read beyond it, and its length runs past the block.
TEST(DvdBlockCheck, NothingIsReadPastTheBlock) {
    std::vector<uint8_t> pack = DvdPackHeader();
    pack.insert(pack.end(), {0, 0, 1, 0xE0, 0, 1, kScrambled});
    const struct {
        size_t size;
        TPackContent content;
    } cases[] = {{pack.size(), kScrambledPack}, {pack.size() - 1, kOverlong}, {4, kOther}, {0, kOther}};
    for (const auto& c : cases) {
        // On the heap with nothing after it, so that a read beyond shows.
        const auto exact = std::make_unique<uint8_t[]>(c.size);
        std::memcpy(exact.get(), pack.data(), c.size);
        EXPECT_EQ(DvdPackContent(exact.get(), int(c.size)), c.content) << c.size;
    }
}

// A block-sized pack of one packet of stream Id (a private stream's with
// sub-stream Sub first in its payload), scrambled as an encrypted disc's
// (its scrambling bits set, its body after the first 128 bytes changed) or clear.
std::vector<uint8_t> StreamBlock(uint8_t id, int sub, bool scrambled, uint32_t& key) {
    std::vector<uint8_t> pack = Filled(DvdPackHeader(), id);
    pack.insert(pack.begin() + 20, {0x80, 0, 0});
    if (sub >= 0) pack.insert(pack.begin() + 23, uint8_t(sub));
    pack.resize(kDvdBlockSize);
    if (!scrambled) return pack;
    pack[20] = kScrambled;
    for (size_t i = 128; i < pack.size(); ++i) pack[i] ^= uint8_t((key = key * 1664525 + 1013904223) >> 24);
    return pack;
}

// The packs a letter stands for, capital when scrambled: V/v video, M/m
// MPEG sound, A/a AC-3 and P/p subpictures (both in private stream 1); N a
// navigation pack, B broken (a packet past the pack), X scrambled video in
// a pack header whose marker bits are off.
std::vector<std::vector<uint8_t>> Packs(const std::string& letters) {
    uint32_t key = 7;
    std::vector<std::vector<uint8_t>> packs;
    for (const char letter : letters) {
        const char kind = char(std::tolower(letter));
        const uint8_t id = kind == 'm' ? 0xC0 : kind == 'a' || kind == 'p' ? 0xBD : 0xE0;
        const int sub = kind == 'a' ? 0x80 : kind == 'p' ? 0x20 : -1;
        std::vector<uint8_t> pack = StreamBlock(id, sub, std::isupper(letter) && letter != 'N' && letter != 'B', key);
        if (letter == 'N') pack[17] = 0xBF;
        if (letter == 'B') pack[18] = 0xFF;
        if (letter == 'X') pack[12] = 0;
        packs.push_back(std::move(pack));
    }
    return packs;
}

// The verdicts on Packs in order, a letter each (P pass, H hold, E encrypted,
// D damaged), then the one at the end, and where the last E or D lies.
std::string Verdicts(const std::vector<std::vector<uint8_t>>& packs, int64_t& faultAt) {
    const auto letter = [](TScrambleWatch::TVerdict verdict) { return "PHED"[int(verdict)]; };
    TScrambleWatch watch;
    std::string verdicts;
    for (size_t i = 0; i < packs.size(); ++i) verdicts += letter(watch.Note(packs[i].data(), int(packs[i].size()), int64_t(i)));
    verdicts += std::string("|") + letter(watch.End());
    faultAt = watch.FaultAt();
    return verdicts;
}

// Count copies of Letters.
std::string Times(int count, const std::string& letters) {
    std::string all;
    for (int i = 0; i < count; ++i) all += letters;
    return all;
}

// Encryption scrambles every pack of a stream it scrambles: all of them, the
// pictures' alone, or the sound's alone, one pack in twenty-two or so;
// damage sets the scrambling bits of a pack here and there.
TEST(ScrambleWatch, EncryptionIsAStreamWhosePacksAreAllScrambledAndScatteredScramblingIsDamage) {
    const std::string clearVideo = Times(21, "v");
    const struct {
        std::string packs;
        std::string verdicts;
        int64_t faultAt;
    } cases[] = {
        {"vvNvv", "PPPPP|P", 0},
        {"VMVMVMVv", "HHHHHHEP|P", 0},
        {"vNVVNNVV", "PPHHHHHE|P", 2},
        {"VmVaVmV", "HHHHHHE|P", 0},
        {"vv" + Times(3, "A" + clearVideo) + "A", "PP" + std::string(66, 'H') + "E|P", 2},
        {"vv" + Times(3, "M" + clearVideo) + "M", "PP" + std::string(66, 'H') + "E|P", 2},
        {"PaPaPaP", "HHHHHHE|P", 0},
        {"vV" + Times(31, "v"), "PHD" + std::string(30, 'P') + "|P", 1},
        {"vVvVVvVVvVVvV", "PHDHHDHHDHHDH|D", 12},
        {"AaAAA", "HDHHH|D", 2},
        {"vVVV", "PHHH|D", 1},
        {"AA" + std::string(TScrambleWatch::kStretch, 'v'), std::string(TScrambleWatch::kStretch - 1, 'H') + "DPP|P", 0},
        {"vBv", "PDP|P", 1},
        {"VVBVVVV", "HHDHHHE|P", 3},
        {"VVXVVVV", "HHDHHHE|P", 3},
    };
    for (const auto& c : cases) {
        int64_t faultAt = -1;
        EXPECT_EQ(Verdicts(Packs(c.packs), faultAt), c.verdicts) << c.packs;
        EXPECT_EQ(faultAt, c.faultAt) << c.packs;
    }
}

// A stream of clear packs with one bit in a hundred flipped, whichever bits
// the flips hit, is damaged, never encrypted.
TEST(ScrambleWatch, PacksWithOneBitInAHundredFlippedAreNotEncrypted) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::vector<std::vector<uint8_t>> packs = Packs(std::string(400, 'v'));
        uint32_t key = seed;
        for (std::vector<uint8_t>& pack : packs)
            for (size_t flip = 0; flip < pack.size() * 8 / 100; ++flip) {
                key = key * 1664525 + 1013904223;
                const uint32_t bit = (key >> 8) % uint32_t(pack.size() * 8);
                pack[bit / 8] ^= uint8_t(1 << (bit % 8));
            }
        int64_t faultAt = 0;
        const std::string verdicts = Verdicts(packs, faultAt);
        EXPECT_EQ(verdicts.find('E'), std::string::npos) << seed;
        EXPECT_NE(verdicts.find('D'), std::string::npos) << seed;
    }
}

} // namespace
