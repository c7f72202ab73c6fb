// Discs as people bring them, authored or changed in the tests: encrypted
// copies read without a decryption library, a title that loops to itself,
// information that does not add up, a title that plays neither way, and a
// disc whose starts jump without end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestDvdHostile.h"
#include "TestMedia.h"
#include "engine/DvdEndlessStarts.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// The bytes Stream gives from Offset until its reads end, or until twice its size.
int64_t ReadToEnd(TStream& stream, int64_t offset = 0) {
    std::vector<uint8_t> buffer(1 << 20);
    EXPECT_EQ(stream.Seek(offset, soBeginning), offset);
    int64_t total = 0;
    while (total <= 2 * stream.Size())
        if (const int64_t n = stream.Read(buffer.data(), int64_t(buffer.size())); n > 0) total += n;
        else break;
    return total;
}

struct TChapterRange {
    int first, last;
};

// Scrambled whole, or only in the first half of each title, whose end then reads clear.
TEST(DvdFaultDisc, AnEncryptedTitleIsLeftOutOfTheListAndItsReadsEndNamingTheCause) {
    const String clear = TestDvdSoundFormatsFolder();
    const TDvdInfo clearInfo(clear);
    ASSERT_EQ(clearInfo.TitleCount(), 3);
    EXPECT_TRUE(clearInfo.Unreadable().empty());
    const struct {
        const char* name;
        double share;
    } copies[] = {{"encrypted", 1}, {"half-encrypted", 0.5}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.name);
        const String encrypted = ScrambledDvdCopy(clear, copy.name, copy.share);
        const TDvdInfo encryptedInfo(encrypted);
        EXPECT_EQ(encryptedInfo.TitleCount(), 0);
        ASSERT_EQ(encryptedInfo.Unreadable().size(), 3u);
        for (int title = 1; title <= 3; ++title) {
            EXPECT_EQ(encryptedInfo.Unreadable()[title - 1].title, title);
            EXPECT_EQ(encryptedInfo.Unreadable()[title - 1].fault, TDvdFault::Encrypted) << title;
        }
        EXPECT_EQ(encryptedInfo.Damage(), "Input file " + encrypted +
                                              " is encrypted and no DVD decryption library is installed: title 1, "
                                              "title 2, title 3");

        const char16_t* formats[] = {u"AC-3", u"MPEG-1", u"LPCM"};
        for (int title = 1; title <= 3; ++title)
            for (const TChapterRange range : {TChapterRange{1, 3}, TChapterRange{2, 2}}) {
                SCOPED_TRACE(testing::Message() << "title " << title << ", chapters " << range.first << ".."
                                                << range.last);
                EXPECT_EQ(clearInfo.Titles(title - 1)->Audio(0)->Format(), String(formats[title - 1]));
                TDvdStream plain(clear, title, 1, range.first, range.last);
                EXPECT_EQ(ReadToEnd(plain), plain.Size());
                EXPECT_EQ(plain.ReadFault(), String());
                TDvdStream scrambled(encrypted, title, 1, range.first, range.last);
                EXPECT_LT(ReadToEnd(scrambled), scrambled.Size());
                EXPECT_EQ(scrambled.ReadFault(), DvdReadFaultMessage(encrypted, {{title, 0, TDvdFault::Encrypted}}));
            }
    }
}

// A worn disc (one bit in a hundred flipped in its titles' packs) has the
// scrambling bits of a pack set here and there: damage, not encryption. Its
// titles stay listed, and each read ends naming the damage.
TEST(DvdFaultDisc, ATitleWithBitsFlippedIsDamagedNotEncrypted) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const String worn = FlippedDvdCopy(TestDvdSoundFormatsFolder(), Fmt("worn%d", int(seed)).ToUtf8().c_str(), seed);
        const TDvdInfo info(worn);
        EXPECT_EQ(info.TitleCount(), 3);
        for (const TUnreadableDvdTitle& fault : info.Unreadable()) EXPECT_NE(fault.fault, TDvdFault::Encrypted);
        const String damaged = InputFaultMessage(TInputFault::CutShort, worn) + u": ";
        for (int title = 1; title <= 3; ++title) {
            TDvdStream stream(worn, title, 1, 1, 3);
            EXPECT_LT(ReadToEnd(stream), stream.Size()) << title;
            EXPECT_EQ(Copy(stream.ReadFault(), 1, damaged.Length()), damaged) << title;
        }
    }
}

// The share of the packs carrying a stream in the video object file Path
// that carry sound.
double SoundShare(const String& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    int sound = 0, streams = 0;
    for (size_t at = 0; at + kDvdBlockSize <= bytes.size(); at += kDvdBlockSize) {
        const uint8_t id = bytes[at + 17];
        const bool packet = bytes[at + 14] == 0 && bytes[at + 15] == 0 && bytes[at + 16] == 1;
        if (!packet || !(id == 0xE0 || id == 0xBD || (id >= 0xC0 && id <= 0xC7))) continue;
        ++streams;
        sound += id != 0xE0;
    }
    return streams ? double(sound) / streams : 0;
}

// A disc that scrambles its sound alone, AC-3 or MPEG sound at 256 kb/s
// beside pictures at 6 Mb/s (a pack in 22 or so, no share of a stretch):
// encrypted, not damaged, as it is listed and as its titles read.
TEST(DvdFaultDisc, ADiscThatScramblesItsSoundAloneIsEncrypted) {
    const String encrypted = PartlyScrambledDvdCopy(TestDvdBusyPicturesFolder(), "sound-encrypted", SoundPack);
    for (const char* objects : {"/VIDEO_TS/VTS_01_1.VOB", "/VIDEO_TS/VTS_02_1.VOB"}) {
        const double share = SoundShare(encrypted + objects);
        EXPECT_TRUE(share > 1 / 30.0 && share < 1 / 15.0) << objects << ": " << share;
    }
    const TDvdInfo info(encrypted);
    EXPECT_EQ(info.TitleCount(), 0);
    EXPECT_EQ(info.Damage().ToUtf8(),
              DvdReadFaultMessage(encrypted, {{1, 0, TDvdFault::Encrypted}, {2, 0, TDvdFault::Encrypted}}).ToUtf8());
    for (int title = 1; title <= 2; ++title) {
        SCOPED_TRACE(testing::Message() << "title " << title);
        TDvdStream stream(encrypted, title, 1, 1, 1);
        EXPECT_LT(ReadToEnd(stream), stream.Size());
        EXPECT_EQ(stream.ReadFault().ToUtf8(), DvdReadFaultMessage(encrypted, {{title, 0, TDvdFault::Encrypted}}).ToUtf8());
    }
}

// Reads from the start and from a seek end with the title's last block.
TEST(DvdFaultDisc, ATitleThatJumpsBackToItselfReadsOnce) {
    const String disc = TestDvdLoopFolder();
    const TDvdInfo info(disc);
    ASSERT_EQ(info.TitleCount(), 1);
    EXPECT_EQ(info.Titles(0)->Seconds(), 3);
    EXPECT_EQ(info.Titles(0)->ChapterCount(), 2);
    EXPECT_TRUE(info.Unreadable().empty());
    for (const TChapterRange range : {TChapterRange{1, 2}, TChapterRange{2, 2}, TChapterRange{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "chapters " << range.first << ".." << range.last);
        TDvdStream title(disc, 1, 1, range.first, range.last);
        EXPECT_EQ(ReadToEnd(title), title.Size());
        const int64_t middle = title.Size() / 2 + 100;
        EXPECT_EQ(ReadToEnd(title, middle), title.Size() - middle);
        EXPECT_EQ(title.ReadFault(), String());
    }
}

// Where program chain Chain (from 0) of a title set's information lies: the
// table of chains (its sector at 0xCC) has each chain's offset in its 8-byte
// entries after an 8-byte header.
size_t ProgramChain(const std::vector<uint8_t>& ifo, int chain) {
    const size_t table = size_t(Read32(ifo, 0xCC)) * 2048;
    return table + Read32(ifo, table + 8 + 8 * size_t(chain) + 4);
}

// Where cell Cell (from 0) of program chain Chain lies: 24-byte entries from
// the offset at 0xE8 of the chain, its first and last sectors at 8 and 20.
size_t Cell(const std::vector<uint8_t>& ifo, int chain, int cell) {
    const size_t at = ProgramChain(ifo, chain);
    return at + (size_t(ifo.at(at + 0xE8)) << 8 | ifo.at(at + 0xE9)) + 24 * size_t(cell);
}

// A copy of Original in the running test's folder Name with title set 1's
// information and its backup passed through Patch.
String PatchedDisc(const String& original, const char* name,
                   const std::function<void(std::vector<uint8_t>& ifo)>& patch) {
    const String disc = DvdCopy(original, name);
    PatchDiscInformation(disc, "VTS_01_0", patch);
    return disc;
}

// Title set 1 holds titles 1 (3 cells) and 2 (2 cells), in its program
// chains 0 and 1, with one audio track each; title set 2 holds title 3.
TEST(DvdFaultDisc, TitlesWhoseInformationDoesNotAddUpAreLeftOutAsDamaged) {
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> patch;
        std::vector<int> listed;
        int damaged; // 0: none
    } cases[] = {
        {"cells of terabytes", [](auto& ifo) { Write32(ifo, Cell(ifo, 0, 2) + 20, 0x7FFFFFFF); }, {2, 3}, 1},
        {"no block",
         [](auto& ifo) {
             for (int cell = 0; cell < 2; ++cell)
                 Write32(ifo, Cell(ifo, 1, cell) + 20, Read32(ifo, Cell(ifo, 1, cell) + 8) - 1);
         },
         {1, 3},
         2},
        {"a sound track the title set does not describe",
         [](auto& ifo) {
             const size_t control = ProgramChain(ifo, 0) + 12 + 2;
             ifo.at(control) = 0x81;
         },
         {2, 3},
         1},
        {"track counts of junk",
         [](auto& ifo) {
             ifo.at(0x203) = 8;
             ifo.at(0x255) = 32;
         },
         {1, 2, 3},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String disc = PatchedDisc(TestDvdFolder(), c.name, c.patch);
        const TDvdInfo info(disc);
        std::vector<int> listed;
        for (int i = 0; i < info.TitleCount(); ++i) listed.push_back(info.Titles(i)->Index());
        EXPECT_EQ(listed, c.listed);
        for (int i = 0; i < info.TitleCount(); ++i) {
            EXPECT_EQ(info.Titles(i)->AudioCount(), info.Titles(i)->Index() == 3 ? 2 : 1) << i;
            EXPECT_EQ(info.Titles(i)->SubtitleCount(), info.Titles(i)->Index() == 3 ? 1 : 0) << i;
        }
        if (c.damaged == 0) {
            EXPECT_TRUE(info.Unreadable().empty());
            continue;
        }
        ASSERT_EQ(info.Unreadable().size(), 1u);
        EXPECT_EQ(info.Unreadable()[0].title, c.damaged);
        EXPECT_EQ(info.Unreadable()[0].fault, TDvdFault::Damaged);
        const String words = DvdReadFaultMessage(disc, {{c.damaged, -1, TDvdFault::Damaged}});
        EXPECT_EQ(info.Damage(), words);
        try {
            TDvdStream(disc, c.damaged, 1, 1, 1).Open();
            ADD_FAILURE() << "title " << c.damaged << " opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), words);
        }
    }
}

// Title 3 of the disc whose first-play program jumps without end plays
// only by its cells, and a cell that interleaves with others' cannot: the
// title is left out for the jumps.
TEST(DvdFaultDisc, ATitleThatCanPlayNeitherThroughTheDiscsProgramsNorByItsCellsIsLeftOutAsEndless) {
    const TShortDvdCalls shortCalls;
    // The cell's first byte: block mode and type, seamless play, interleaved (0x04), ...
    const String disc =
        PatchedDisc(TangledTestDvdFolder(), "interleaved", [](auto& ifo) { ifo.at(Cell(ifo, 2, 0)) |= 0x04; });
    const TDvdInfo info(disc);
    ASSERT_EQ(info.TitleCount(), 2);
    EXPECT_EQ(info.Titles(0)->Index(), 1);
    EXPECT_EQ(info.Titles(1)->Index(), 2);
    ASSERT_EQ(info.Unreadable().size(), 1u);
    EXPECT_EQ(info.Unreadable()[0].title, 3);
    EXPECT_EQ(info.Unreadable()[0].fault, TDvdFault::Endless);
    const String words = DvdReadFaultMessage(disc, {{3, -1, TDvdFault::Endless}});
    EXPECT_EQ(info.Damage(), words);
    try {
        TDvdStream(disc, 3, 1, 1, 1).Open();
        ADD_FAILURE() << "title 3 opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), words);
    }
}

// Starting a title on the disc jumps without end (its first-play program):
// the scan finds so, and the disc's later conversions, and their readers
// opened again, play by the cells at once, without waiting out the reader's
// bound; the disc changed at the same path is tried afresh.
TEST(DvdFaultDisc, ADiscWhoseStartsJumpWithoutEndIsFoundSoOnce) {
    const TShortDvdCalls shortCalls;
    const String disc = DvdCopy(TangledTestDvdFolder(), "tangled");
    const int before = DvdEndlessStartsFound();
    const TDvdInfo info(disc);
    EXPECT_EQ(info.TitleCount(), 3);
    EXPECT_EQ(DvdEndlessStartsFound(), before + 1);
    for (const int run : {1, 2}) {
        TDvdStream title(disc, 3, 1, 1, 1);
        const int64_t size = title.Size();
        EXPECT_EQ(ReadToEnd(title), size) << run;
        title.ReleaseReading();
        EXPECT_EQ(ReadToEnd(title), size) << run;
    }
    EXPECT_EQ(DvdEndlessStartsFound(), before + 1);
    // Another disc at the path: its video manager's provider (32 bytes at 0x40) is another.
    PatchDiscInformation(disc, "VIDEO_TS", [](std::vector<uint8_t>& ifo) { ifo.at(0x40) ^= 1; });
    TDvdStream(disc, 3, 1, 1, 1).Open();
    EXPECT_EQ(DvdEndlessStartsFound(), before + 2);
}

// What the program itself reads of a disc to know it again: never a pipe that
// would wait for a writer, never more than a bounded piece of a huge file.
TEST(DvdFaultDisc, KnowingADiscAgainReadsNoPipeAndABoundedPieceOfAHugeFile) {
    namespace fs = std::filesystem;
    const fs::path piped = fs::path(TestFolder().ToUtf8()) / "piped disc";
    fs::create_directories(piped / "VIDEO_TS");
    ASSERT_EQ(mkfifo((piped / "VIDEO_TS" / "VIDEO_TS.IFO").c_str(), 0600), 0);
    const String pipedDisc = String::FromUtf8(piped.string());
    RememberDvdStartEndless(pipedDisc);
    EXPECT_FALSE(DvdStartKnownEndless(pipedDisc));

    // Sparse: 8 GB claimed, nothing written.
    const fs::path huge = fs::path(TestFolder().ToUtf8()) / "huge disc";
    fs::create_directories(huge / "VIDEO_TS");
    const fs::path information = huge / "VIDEO_TS" / "VIDEO_TS.IFO";
    { std::ofstream(information, std::ios::binary) << "DVDVIDEO-VMG"; }
    fs::resize_file(information, uintmax_t(8) << 30);
    const String hugeDisc = String::FromUtf8(huge.string());
    RememberDvdStartEndless(hugeDisc);
    EXPECT_TRUE(DvdStartKnownEndless(hugeDisc));
    fs::resize_file(information, (uintmax_t(8) << 30) + 1);
    EXPECT_FALSE(DvdStartKnownEndless(hugeDisc));
}

} // namespace
