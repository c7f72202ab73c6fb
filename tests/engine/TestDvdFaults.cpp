/*
 * Authors small test discs and makes spoiled copies of them. Each folder maker builds its streams,
 * hands dvdauthor's XML to AuthorDisc and keeps the result in a function-local static, so later
 * calls return the same disc; if the building throws, the next call tries again. Scrambled and
 * bit-flipped copies go through ChangeStreamPacks, which picks packs by their first packet and
 * leaves navigation packs alone, while DamagedDvdCopy changes bytes anywhere in a title's file.
 * Scrambling and damage come from generators with fixed or given starting values, not from the
 * clock.
 */
#include "TestDvdFaults.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "TestDvd.h"
#include "TestMedia.h"
#include "engine/DvdNavigation.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// The part of a sector an encrypted disc keeps clear: its headers.
constexpr int kClearBytes = 128;

// Whether Block is a pack whose first packet is video, MPEG sound or private stream 1.
bool CarriesElementaryStream(const uint8_t* block) {
    // The packet is looked for right after a 14-byte pack header, so a pack with stuffing there
    // does not match. A navigation pack has a system header (0xBB) here and is refused too. 0xBD
    // is private stream 1, which carries AC-3, LPCM and subpictures.
    const uint8_t id = block[17];
    return block[0] == 0 && block[1] == 0 && block[2] == 1 && block[3] == 0xBA && block[14] == 0 && block[15] == 0 &&
           block[16] == 1 && (id == 0xE0 || (id >= 0xC0 && id <= 0xC7) || id == 0xBD);
}

// Frames of PAL pictures and stereo MPEG sound, multiplexed as a disc's part.
void WriteDiscPart(const String& path, int frames) {
    WriteTestMedia(path, {VideoTrack(720, 576, "mpeg2video", kTestDvdRate), AudioTrack(2, "mp2", 48000)}, frames,
                   kDiscMuxDelay);
}

// Passes each pack of Disc's titles' video objects that carries video, sound
// or subpictures through Change, with the pack's number in its file and
// the file's count of blocks; written back in place.
void ChangeStreamPacks(const String& disc,
                       const std::function<void(uint8_t* block, std::uintmax_t index, std::uintmax_t count)>& change) {
    // Files numbered 1 to 9 hold a title set's titles; VTS_01_0.VOB, its menus, and VIDEO_TS.VOB
    // do not match and stay whole.
    const std::regex titleObjects("VTS_[0-9][0-9]_[1-9]\\.VOB");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(disc.ToUtf8()) / "VIDEO_TS")) {
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, titleObjects)) continue;
        const std::uintmax_t count = entry.file_size() / kDvdBlockSize;
        std::uintmax_t index = 0;
        ChangeDvdBlocks(disc, file.c_str(), [&](uint8_t* block) {
            if (CarriesElementaryStream(block)) change(block, index, count);
            // Counts the packs that are passed over too, so index is a pack's place in the file
            // and can be compared with count. When blocks 0 and 1 are a navigation and a video
            // pack, change first gets index 1.
            ++index;
        });
    }
}

} // namespace

String TestDvdSoundFormatsFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdsound");
        const TTestTrack video = VideoTrack(720, 576, "mpeg2video", kTestDvdRate);
        WriteTestMedia(folder + "ac3.dvd", {video, AudioTrack(2, "ac3", 48000)}, 30, kDiscMuxDelay);
        WriteTestMedia(folder + "mp2.dvd", {video, AudioTrack(2, "mp2", 48000)}, 30, kDiscMuxDelay);
        WriteTestMedia(folder + "lpcm.dvd", {video, AudioTrack(2, "pcm_dvd", 48000)}, 30, kDiscMuxDelay);
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <pgc><vob file="ac3.dvd" chapters="0,1,2"/></pgc>
  </titles></titleset>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <pgc><vob file="mp2.dvd" chapters="0,1,2"/></pgc>
  </titles></titleset>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <pgc><vob file="lpcm.dvd" chapters="0,1,2"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String TestDvdBusyPicturesFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdbusy");
        TTestTrack video = VideoTrack(352, 288, "mpeg2video", kTestDvdRate);
        video.pictures = TTestPictures::Noise;
        video.bitRate = 6000000;
        for (const char* codec : {"ac3", "mp2"}) {
            TTestTrack sound = AudioTrack(2, codec, 48000);
            sound.bitRate = 256000;
            WriteTestMedia(folder + codec + ".dvd", {video, sound}, 40, kDiscMuxDelay, {{"muxrate", "7000000"}});
        }
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <pgc><vob file="ac3.dvd"/></pgc>
  </titles></titleset>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <pgc><vob file="mp2.dvd"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String ScrambledDvdCopy(const String& disc, const char* name, double share) {
    return PartlyScrambledDvdCopy(disc, name, [share](uint8_t, std::uintmax_t index, std::uintmax_t count) {
        // The limit is cut to a whole number: a share of 0.5 of 1001 blocks picks indexes 0 to
        // 499. A share of 1 picks every index below count.
        return index < std::uintmax_t(share * double(count));
    });
}

bool SoundPack(uint8_t id, std::uintmax_t, std::uintmax_t) { return id != 0xE0; }

bool MiddlePack(uint8_t, std::uintmax_t index, std::uintmax_t count) {
    // Multiplying keeps the comparison in whole numbers, with the lower bound in and the upper one
    // out. Of 1000 blocks it picks 150 to 349.
    return index * 100 >= count * 15 && index * 100 < count * 35;
}

String PartlyScrambledDvdCopy(const String& disc, const char* name, const TPackPick& scramble) {
    const String copy = DvdCopy(disc, name);
    // The key runs on from pack to pack and file to file and moves only for bytes that are
    // scrambled, so what a byte is mixed with depends on the packs picked before it.
    uint32_t key = 0x2545F491;
    ChangeStreamPacks(copy, [&](uint8_t* block, std::uintmax_t index, std::uintmax_t count) {
        if (!scramble(block[17], index, count)) return;
        // Sets the lower of the two scrambling control bits in the packet's flag byte, six bytes
        // after the packet's start at 14. The byte lies in the clear part, so a reader can still
        // see the mark.
        block[20] |= 0x10;
        for (int i = kClearBytes; i < kDvdBlockSize; ++i) {
            key = key * 1664525 + 1013904223;
            block[i] ^= uint8_t(key >> 24);
        }
    });
    return copy;
}

String FlippedDvdCopy(const String& disc, const char* name, uint32_t seed) {
    const String copy = DvdCopy(disc, name);
    uint32_t key = seed;
    ChangeStreamPacks(copy, [&](uint8_t* block, std::uintmax_t, std::uintmax_t) {
        // With 2048-byte blocks this is 16384 / 100 = 163 flips a pack. A place can come up twice,
        // which puts the bit back, so 163 is the most that differ.
        for (int flip = 0; flip < kDvdBlockSize * 8 / 100; ++flip) {
            key = key * 1664525 + 1013904223;
            // The lowest bits of such a generator repeat after a few steps, so they are dropped.
            // The rest modulo 16384 is the bit's number in the block: 8195 is bit 3 of byte 1024.
            const uint32_t bit = (key >> 8) % uint32_t(kDvdBlockSize * 8);
            block[bit / 8] ^= uint8_t(1 << (bit % 8));
        }
    });
    return copy;
}

String DamagedDvdCopy(const String& disc, const char* name, double share, uint32_t seed) {
    const String copy = DvdCopy(disc, name);
    std::mt19937 random(seed);
    const std::regex titleObjects("VTS_[0-9][0-9]_[1-9]\\.VOB");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(copy.ToUtf8()) / "VIDEO_TS")) {
        if (!std::regex_match(entry.path().filename().string(), titleObjects)) continue;
        std::vector<uint8_t> bytes = ReadFileBytes(String(entry.path().string()));
        std::uniform_int_distribution<size_t> place(0, bytes.size() - 1);
        // Zero is left out because XOR with it would change nothing.
        std::uniform_int_distribution<int> change(1, 255);
        for (auto count = size_t(share * double(bytes.size())); count > 0; --count)
            bytes[place(random)] ^= uint8_t(change(random));
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return copy;
}

void DamageManagerIdentifiers(const String& image) {
    std::vector<uint8_t> bytes = ReadFileBytes(image);
    const std::string identifier = "DVDVIDEO-VMG";
    int damaged = 0;
    // Overwriting the first letter lets the search go on from the same place without finding this
    // identifier again, so the loop needs no step past it.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), identifier.begin(), identifier.end())) != bytes.end();
         ++damaged)
        *at = 'X';
    // Checked before anything is written, so an image with another count stays as it was.
    if (damaged != 2) throw Exception(Fmt("The image %s holds %d video manager identifiers, not 2", image, damaged));
    std::ofstream(image.ToUtf8(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

String TestDvdRepeatFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdrepeat");
        WriteDiscPart(folder + "part.dvd", 20);
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="part.dvd"/><vob file="part.dvd"/><vob file="part.dvd"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String TestDvdTwoChainFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdchains");
        WriteDiscPart(folder + "part.dvd", 20);
        // A stream of its own for each chain: dvdauthor lays a file named twice once.
        std::filesystem::copy_file((folder + "part.dvd").ToUtf8(), (folder + "again.dvd").ToUtf8(),
                                   std::filesystem::copy_options::overwrite_existing);
        const String video = AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="part.dvd"/><post>jump title 2 chapter 1;</post></pgc>
    <pgc><vob file="again.dvd" chapters="0,1"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
        // dvdauthor makes each chain a title: title 1 gets the second
        // chain's parts too. The part-of-title table (its sector at 0xC8)
        // has the number of titles, its last byte, each title's offset and
        // the titles' 4-byte parts (chain, program); the video manager's
        // title table (its sector at 0xC4) each title's part count at 2 of
        // its 12-byte entry after an 8-byte header.
        PatchDiscInformation(video, "VTS_01_0", [](std::vector<uint8_t>& ifo) {
            const size_t table = size_t(Read32(ifo, 0xC8)) * 2048;
            // The new table is 9 words, 36 bytes, hence 35 as its last byte. Title 1's parts start
            // at 16 and take 3 x 4 bytes, which puts title 2's at 28. A part is chain << 16 |
            // program: 1/1, 2/1 and 2/2 for title 1, then 2/1 and 2/2 for title 2.
            const std::vector<uint32_t> words = {2u << 16, 8 + 8 + 5 * 4 - 1, 16, 28, 1u << 16 | 1,
                                                 2u << 16 | 1, 2u << 16 | 2, 2u << 16 | 1, 2u << 16 | 2};
            for (size_t i = 0; i < words.size(); ++i) Write32(ifo, table + 4 * i, words[i]);
        });
        PatchDiscInformation(video, "VIDEO_TS", [](std::vector<uint8_t>& ifo) {
            // The low byte of title 1's two-byte part count, which has to agree with the three
            // parts written above; the high byte is left as it is.
            ifo.at(size_t(Read32(ifo, 0xC4)) * 2048 + 8 + 3) = 3;
        });
        return video;
    }();
    return disc;
}

String TestDvdLoopFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdloop");
        WriteDiscPart(folder + "t1.dvd", 30);
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="t1.dvd" chapters="0,1.5"/><post>jump title 1;</post></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String TestDvdCellCommandFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdcellcommands");
        TTestTrack video = VideoTrack(720, 576, "mpeg2video", kTestDvdRate);
        // A cell starts with a video object unit, and such a unit with a key picture, so a key
        // picture every second puts one at the cuts at 2 s and 4 s.
        video.keyFrameInterval = kTestDvdRate;
        for (const char* name : {"loop.dvd", "skip.dvd"})
            WriteTestMedia(folder + name, {video, AudioTrack(2, "mp2", 48000)}, 60);
        // A cell's command runs once the cell has played: title 1 goes through cells 1, 2, 1, 2
        // and on, and does not come to cell 3 by itself; title 2 plays cells 1 and 3, 4 s of its
        // 6.
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="loop.dvd">
      <cell start="0" end="2" chapter="1"/>
      <cell start="2" end="4" chapter="1">jump cell 1;</cell>
      <cell start="4" chapter="1"/>
    </vob></pgc>
    <pgc><vob file="skip.dvd">
      <cell start="0" end="2" chapter="1">jump cell 3;</cell>
      <cell start="2" end="4" chapter="1"/>
      <cell start="4" chapter="1"/>
    </vob></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 | uint32_t(bytes.at(at + 2)) << 8 |
           bytes.at(at + 3);
}

void Write32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + size_t(i)) = uint8_t(value >> (24 - 8 * i));
}

void PatchDiscInformation(const String& disc, const char* name,
                          const std::function<void(std::vector<uint8_t>& ifo)>& patch) {
    // Patch runs twice, once on each file's own bytes, so it must not count on being called once.
    // The backup is changed too, so that a library falling back on it finds the same tables.
    for (const char* extension : {".IFO", ".BUP"}) {
        const String path = disc + "/VIDEO_TS/" + name + extension;
        std::vector<uint8_t> ifo = ReadFileBytes(path);
        patch(ifo);
        std::ofstream(path.ToUtf8(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(ifo.data()), std::streamsize(ifo.size()));
    }
}
