// Conversions from the DVD title source and the capture inputs, driven as the
// application drives a converter.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include <unistd.h>

#include "ConverterWaits.h"
#include "TestConversion.h"
#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestDvdHostile.h"
#include "TestDvdReaders.h"
#include "TestMedia.h"
#include "ThreadNice.h"
#include "XvfbDisplay.h"
#include "engine/AVConverter.h"
#include "engine/BitmapCapture.h"
#include "engine/CodecLock.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/InputFaults.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"

namespace {

TEST(InputConversion, ChaptersOfADvdTitleConvertToMp4WithTheirDurationAndPictures) {
    const String disc = TestDvdFolder();
    // Chapter 1's pictures tell where chapter 2 starts.
    const auto first = std::make_shared<TDvdStream>(disc, 1, 1, 1, 1);
    const int firstId = RegisterStream(first);
    const int firstPictures = static_cast<int>(DecodePictures(StreamURL(firstId) + ".vob").size());
    UnregisterStream(firstId);
    const int expected = 6 * kTestDvdRate - firstPictures;
    ASSERT_GT(expected, 0);

    const auto chapters = std::make_shared<TDvdStream>(disc, 1, 1, 2, 3);
    const int id = RegisterStream(chapters);
    const String output = TestFolder() + "chapters.mp4";
    EXPECT_EQ(Convert(StreamURL(id) + ".vob", output), String());
    UnregisterStream(id);

    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_NEAR(info.duration, static_cast<double>(expected) / kTestDvdRate, 0.1);
    ASSERT_NE(info.Find(AVMEDIA_TYPE_AUDIO), nullptr);
    EXPECT_NEAR(info.Find(AVMEDIA_TYPE_AUDIO)->decoded, static_cast<double>(expected) / kTestDvdRate, 0.1);
    const auto pictures = DecodePictures(output);
    ASSERT_EQ(static_cast<int>(pictures.size()), expected);
    for (int i = 0; i < expected; ++i) EXPECT_NEAR(pictures[i].luma, TestPictureLuma(firstPictures + i), 4) << i;
}

// The disc's sound lies behind its pictures, so a chapter's last sound is in
// the first blocks of the next; it lasts as long as the chapter's pictures,
// to the audio frame (MPEG-1 Layer II: 1152 samples at 48 kHz).
TEST(InputConversion, DvdChaptersKeepTheirSoundToTheEndOfTheirPictures) {
    constexpr double kSoundFrame = 1152.0 / 48000;
    const String disc = TestDvdFolder();
    for (const auto& [first, last] : {std::pair{2, 2}, std::pair{1, 1}, std::pair{1, 3}}) {
        SCOPED_TRACE(testing::Message() << first << ".." << last);
        const auto chapters = std::make_shared<TDvdStream>(disc, 1, 1, first, last);
        const int id = RegisterStream(chapters);
        const String output = TestFolder() + Fmt("chapters%d-%d.mp4", first, last);
        EXPECT_EQ(Convert(StreamURL(id) + ".vob", output), String());
        UnregisterStream(id);

        const double pictures = static_cast<double>(DecodePictures(output).size()) / kTestDvdRate;
        const TTestMediaInfo info = ReadTestMedia(output);
        const TTestStreamInfo* sound = info.Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_NE(sound, nullptr);
        EXPECT_NEAR(sound->decoded, pictures, kSoundFrame);
    }
}

// A title cut off inside its last chapter: the run fails in the converter's
// words for a cut file, naming the image and the block.
TEST(InputConversion, ADvdTitleWhoseBlocksStopReadingFailsNamingTheImageAndTheBlock) {
    const String image = TestFolder() + "cut.iso";
    const int64_t unreadable = CutTestDvdImage(image);
    const auto title = std::make_shared<TDvdStream>(image, 1, 1, 1, 3);
    const int id = RegisterStream(title);
    const String error = Convert(StreamURL(id) + ".vob", TestFolder() + "cut.mp4");
    UnregisterStream(id);
    const String expected =
        Fmt("Input file %s is cut short or damaged: block %d of title 1 does not read", image, unreadable);
    EXPECT_EQ(error, expected);
}

// Packets that claim more bytes than their pack holds: the run fails as it
// opens the title (FFmpeg's words follow), naming the disc and the block
// where the demuxer's probe last read, which depends on FFmpeg.
TEST(InputConversion, ADvdTitleWhosePacketsRunPastTheirPacksFailsNamingTheDiscAndTheBlock) {
    const String disc = OverlongPacketsTestDvdFolder();
    const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
    const int id = RegisterStream(title);
    const std::string error = Convert(StreamURL(id) + ".vob", TestFolder() + "overlong.mp4").ToUtf8();
    UnregisterStream(id);
    const std::string head = "Input file " + disc.ToUtf8() + " is cut short or damaged: block ";
    EXPECT_EQ(error.substr(0, head.size()), head) << error;
    EXPECT_NE(error.find(" of title 1 does not read"), std::string::npos) << error;
}

// A reader that dies part-way through the title, as one does whose
// libraries crash on a disc: the run fails in the words for that, and the
// reader is reaped.
TEST(InputConversion, ADvdConversionWhoseReaderDiesFailsSayingTheDvdLibraryFailed) {
    const String disc = TestDvdFolder();
    const TDvdReaderCue cue("read 6");
    const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
    const int id = RegisterStream(title);
    const String error = Convert(StreamURL(id) + ".vob", TestFolder() + "crashed.mp4");
    UnregisterStream(id);
    EXPECT_EQ(error, DvdReadFaultMessage(disc, {{1, -1, TDvdFault::Crashed}}));
    EXPECT_EQ(DvdReaders(), std::vector<pid_t>());
}

// An encrypted disc read without a decryption library: the run fails
// naming the cause, whatever the title's sound and wherever the range lies.
TEST(InputConversion, AnEncryptedDvdTitleFailsSayingTheDiscIsEncrypted) {
    const String disc = ScrambledDvdCopy(TestDvdSoundFormatsFolder(), "encrypted");
    const char* formats[] = {"AC-3", "MP2", "LPCM"};
    for (int title = 1; title <= 3; ++title)
        for (const auto& [first, last] : {std::pair{1, 3}, std::pair{2, 2}}) {
            SCOPED_TRACE(testing::Message() << formats[title - 1] << ", chapters " << first << ".." << last);
            const auto range = std::make_shared<TDvdStream>(disc, title, 1, first, last);
            const int id = RegisterStream(range);
            const String error = Convert(StreamURL(id) + ".vob", TestFolder() + Fmt("encrypted%d.mp4", title));
            UnregisterStream(id);
            // The run fails as it opens its input: FFmpeg's words follow.
            const String expected = DvdReadFaultMessage(disc, {{title, 0, TDvdFault::Encrypted}});
            EXPECT_EQ(Copy(error, 1, expected.Length()), expected) << error;
        }
}

// A title's video objects copied off an encrypted disc, whole, in their
// first half or in their sound alone (AC-3 or MPEG sound, a pack in 22),
// fail naming the encryption, whatever the file's name; so do packs
// scrambled between the stretches looked at before the run, as it reads them.
// The same file clear converts.
TEST(InputConversion, AProgramStreamFileWithScrambledPacksFailsSayingItIsEncryptedWhateverItsName) {
    const String objects = "/VIDEO_TS/VTS_01_1.VOB";
    const String encrypted = ScrambledDvdCopy(TestDvdSoundFormatsFolder(), "encrypted") + objects;
    const String halfEncrypted = ScrambledDvdCopy(TestDvdSoundFormatsFolder(), "half-encrypted", 0.5) + objects;
    const String soundEncrypted = PartlyScrambledDvdCopy(TestDvdBusyPicturesFolder(), "sound-encrypted", SoundPack);
    const String ac3Encrypted = soundEncrypted + objects;
    const String mp2Encrypted = soundEncrypted + "/VIDEO_TS/VTS_02_1.VOB";
    const String middleEncrypted = PartlyScrambledDvdCopy(TestDvdBusyPicturesFolder(), "middle-encrypted", MiddlePack) + objects;
    const String clear = TestDvdBusyPicturesFolder() + objects;
    const struct {
        const String& source;
        const char* name;
        bool encrypted = true;
    } cases[] = {
        {encrypted, "VTS_01_1.VOB"},   {encrypted, "film.mpg"},     {encrypted, "AVSEQ01.DAT"},
        {encrypted, "clip"},           {halfEncrypted, "half.vob"}, {ac3Encrypted, "ac3-sound.vob"},
        {mp2Encrypted, "mp2-sound.mpg"}, {middleEncrypted, "middle.vob"}, {clear, "clear.vob", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String file = TestFolder() + c.name;
        std::filesystem::copy_file(c.source.ToUtf8(), file.ToUtf8(), std::filesystem::copy_options::overwrite_existing);
        const String error = Convert(file, TestFolder() + c.name + ".mp4");
        // An opening that fails is followed by FFmpeg's words.
        const String named = c.encrypted ? InputFaultMessage(TInputFault::Encrypted, file) : String();
        EXPECT_EQ(c.encrypted ? Copy(error, 1, named.Length()) : error, named) << error;
    }
}

// Each cell of the title plays the same 2 s and starts its clock again: a
// range converts whole, its cells one after the other with their sound, and
// so does a start mark inside the second cell, which the demuxer seeks to.
TEST(InputConversion, DvdCellsThatStartTheirClocksAgainConvertOneAfterTheOther) {
    constexpr int kCellPictures = 2 * kTestDvdRate;
    struct Case {
        int first, last;
        int64_t start; // microseconds
        int skipped;   // pictures before the start mark
    };
    for (const Case& c : {Case{1, 3, 0, 0}, Case{2, 3, 0, 0}, Case{2, 2, 0, 0}, Case{1, 3, 3000000, 75}}) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " from " << c.start);
        const auto range = std::make_shared<TDvdStream>(TestDvdRepeatFolder(), 1, 1, c.first, c.last);
        const int id = RegisterStream(range);
        const String output = TestFolder() + Fmt("cells%d-%d.mp4", c.first, c.last);
        EXPECT_EQ(Convert(StreamURL(id) + ".vob", output,
                          [&c](TAVConvertOptions& options) { options.SetStartTime(c.start); }),
                  String());
        UnregisterStream(id);

        const int expected = (c.last - c.first + 1) * kCellPictures - c.skipped;
        const double seconds = static_cast<double>(expected) / kTestDvdRate;
        const TTestMediaInfo info = ReadTestMedia(output);
        EXPECT_NEAR(info.duration, seconds, 0.1);
        const TTestStreamInfo* sound = info.Find(AVMEDIA_TYPE_AUDIO);
        EXPECT_NEAR(sound ? sound->decoded : 0, seconds, 0.1);
        const auto pictures = DecodePictures(output);
        EXPECT_EQ(static_cast<int>(pictures.size()), expected);
        for (int i = 0; i < std::min(expected, static_cast<int>(pictures.size())); ++i)
            EXPECT_NEAR(pictures[i].luma, TestPictureLuma((c.skipped + i) % kCellPictures), 4) << i;
    }
}

// Title 1 plays two program chains, each the same 2 s stream on a clock of
// its own: a range converts whole, the second chain's pictures and sound
// after the first's, whether the disc's navigation plays the title or its
// cells do. The last chapter alone is short: the demuxer reads it to its end
// and starts it again, more than once, before the conversion reads it.
TEST(InputConversion, ATitleOverTwoProgramChainsConvertsItsChainsOneAfterTheOther) {
    constexpr int kChainPictures = 2 * kTestDvdRate;
    const String disc = TestDvdTwoChainFolder();
    // Chapter 2, the second chain's first program, ends at the unit after 1 s.
    const std::optional<TDvdTitleRecord> title = OpenDvdCellNavigation(disc)->ScanTitle(1);
    ASSERT_TRUE(title && title->chapters.size() == 3);
    const auto secondChapter = static_cast<int>(std::lround(title->chapters[1].duration * kTestDvdRate));
    struct Case {
        int first, last;
        int pictures;
        int skipped; // pictures of its chain before the range
    };
    const std::pair<const char*, TDvdNavigationOpener> readers[] = {{"navigation", OpenDvdNavigation},
                                                                    {"cells", OpenDvdCellNavigation}};
    for (const auto& [reader, open] : readers)
        for (const Case& c : {Case{1, 3, 2 * kChainPictures, 0}, Case{2, 3, kChainPictures, 0},
                              Case{1, 2, kChainPictures + secondChapter, 0}, Case{2, 2, secondChapter, 0},
                              Case{3, 3, kChainPictures - secondChapter, secondChapter}}) {
            SCOPED_TRACE(testing::Message() << reader << ", chapters " << c.first << ".." << c.last);
            const auto range = std::make_shared<TDvdStream>(disc, 1, 1, c.first, c.last, open);
            const int id = RegisterStream(range);
            const String output = TestFolder() + Fmt("chains-%s%d-%d.mp4", reader, c.first, c.last);
            EXPECT_EQ(Convert(StreamURL(id) + ".vob", output), String());
            UnregisterStream(id);

            const double seconds = static_cast<double>(c.pictures) / kTestDvdRate;
            const TTestMediaInfo info = ReadTestMedia(output);
            EXPECT_NEAR(info.duration, seconds, 0.1);
            const TTestStreamInfo* sound = info.Find(AVMEDIA_TYPE_AUDIO);
            EXPECT_NEAR(sound ? sound->decoded : 0, seconds, 0.1);
            const auto pictures = DecodePictures(output);
            EXPECT_EQ(static_cast<int>(pictures.size()), c.pictures);
            for (int i = 0; i < std::min(c.pictures, static_cast<int>(pictures.size())); ++i)
                EXPECT_NEAR(pictures[i].luma, TestPictureLuma((c.skipped + i) % kChainPictures), 4) << i;
        }
}

// The disc's reader process lives while the title is read: a conversion that
// finishes or fails leaves none behind, and one that reads the title again
// has a reader of its own.
TEST(InputConversion, ADvdConversionEndsTheReaderOfItsTitleWhetherItFinishesOrFails) {
    const String cutImage = TestFolder() + "cut.iso";
    CutTestDvdImage(cutImage);
    struct Case {
        const char* name;
        String disc;
        bool fails;
    };
    for (const Case& c : {Case{"finished", TestDvdFolder(), false}, Case{"failed", cutImage, true}}) {
        SCOPED_TRACE(c.name);
        const auto title = std::make_shared<TDvdStream>(c.disc, 1, 1, 1, 3);
        title->Open();
        EXPECT_EQ(DvdReaders().size(), 1u);
        const int id = RegisterStream(title);
        for (const int run : {1, 2}) {
            const String error = Convert(StreamURL(id) + ".vob", TestFolder() + Fmt("%s%d.mp4", c.name, run));
            EXPECT_EQ(error.IsEmpty(), !c.fails) << run << ": " << error;
            EXPECT_EQ(DvdReaders(), std::vector<pid_t>()) << run;
        }
        UnregisterStream(id);
    }
}

// The run opens a title's disc on its own thread and outside the codec lock,
// which the preview takes on the window's: while the reader holds the
// title's scan, as a slow drive does, the stream is made, the run started
// and the lock free; let go, the title converts.
TEST(InputConversion, ADvdTitleOpensOnTheRunsThreadOutsideTheCodecLock) {
    const TDvdReaderHold hold("scan 2");
    const auto title = std::make_shared<TDvdStream>(TestDvdFolder(), 2, 1, 1, 2);
    const int id = RegisterStream(title);
    const String output = TestFolder() + "held.mp4";
    bool held = false, lockFree = false;
    EXPECT_EQ(Convert(StreamURL(id) + ".vob", output, {},
                      [&] {
                          held = PumpUntil([&] { return hold.Held(); });
                          lockFree = CodecLock().TryEnter();
                          if (lockFree) CodecLock().Leave();
                          hold.LetGo();
                      }),
              String());
    UnregisterStream(id);
    EXPECT_TRUE(held);
    EXPECT_TRUE(lockFree);
    EXPECT_NEAR(ReadTestMedia(output).duration, 3, 0.1);
}

// The thread that starts the DVD readers lasts as long as the program: the
// first title converted, whose run below the program's priority asks for the
// first reader, leaves it at the program's priority. In a process of its own,
// where no reader has been started yet.
TEST(InputConversion, TheFirstDvdTitleConvertedLeavesEveryLastingThreadAtTheProgramsPriority) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto title = std::make_shared<TDvdStream>(TestDvdFolder(), 2, 1, 1, 2);
            const int id = RegisterStream(title);
            const String error = Convert(StreamURL(id) + ".vob", TestFolder() + "priority.mp4");
            UnregisterStream(id);
            if (!error.IsEmpty()) {
                std::fprintf(stderr, "not converted: %s\n", error.ToUtf8().c_str());
                std::exit(1);
            }
            const int program = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
            // The run's joined threads may still be listed for a moment.
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            std::set<int> values;
            while ((values = ThreadNiceValues()) != std::set<int>{program} && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (values == std::set<int>{program}) std::exit(0);
            std::fprintf(stderr, "the program at nice %d, its threads at", program);
            for (int value : values) std::fprintf(stderr, " %d", value);
            std::fprintf(stderr, "\n");
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// A title whose navigation jumps back to itself converts once.
TEST(InputConversion, ADvdTitleThatLoopsToItselfConvertsOnce) {
    const auto title = std::make_shared<TDvdStream>(TestDvdLoopFolder(), 1, 1, 1, 2);
    const int id = RegisterStream(title);
    const String output = TestFolder() + "loop.mp4";
    EXPECT_EQ(Convert(StreamURL(id) + ".vob", output), String());
    UnregisterStream(id);
    EXPECT_NEAR(ReadTestMedia(output).duration, 3, 0.1);
}

// Chapters convert the cells their cell commands play, one after the
// other, as a chapter search plays them from the first chapter's first cell
// until it leaves the chapters, and no more: title 1 ends where its second
// cell jumps back to its first, and title 2 leaves out the cell its first
// jumps over. Each chapter converts alone, those the title's play from its
// first chapter does not reach too; the length the scan gives the chapters
// is what they read.
TEST(InputConversion, DvdChaptersConvertTheCellsTheirCellCommandsPlay) {
    constexpr int kCellPictures = 2 * kTestDvdRate;
    const TDvdInfo info(TestDvdCellCommandFolder());
    ASSERT_EQ(info.TitleCount(), 2);
    const struct {
        int title;
        int first, last;
        std::vector<int> cells; // played, from 0
    } cases[] = {{1, 1, 3, {0, 1}}, {2, 1, 3, {0, 2}}, {1, 1, 1, {0}}, {1, 2, 2, {1}}, {1, 3, 3, {2}},
                 {2, 1, 1, {0}},    {2, 2, 2, {1}},    {2, 3, 3, {2}}, {2, 2, 3, {1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.title << ", chapters " << c.first << ".." << c.last);
        const auto title = std::make_shared<TDvdStream>(TestDvdCellCommandFolder(), c.title, 1, c.first, c.last);
        const int id = RegisterStream(title);
        const String output = TestFolder() + Fmt("cellcommands%d-%d-%d.mp4", c.title, c.first, c.last);
        const String error = Convert(StreamURL(id) + ".vob", output);
        UnregisterStream(id);
        EXPECT_EQ(error, String());
        if (!error.IsEmpty()) continue;

        const int expected = static_cast<int>(c.cells.size()) * kCellPictures;
        const double read = ReadTestMedia(output).duration;
        EXPECT_NEAR(read, double(expected) / kTestDvdRate, 0.1);
        EXPECT_NEAR(info.Titles(c.title - 1)->ChaptersSeconds(c.first, c.last), read, 0.1);
        if (c.first == 1 && c.last == 3) {
            EXPECT_EQ(info.Titles(c.title - 1)->Seconds(), std::lround(read)) << "the title's length as listed";
        }
        const auto pictures = DecodePictures(output);
        EXPECT_EQ(static_cast<int>(pictures.size()), expected);
        for (int i = 0; i < std::min(expected, static_cast<int>(pictures.size())); ++i)
            EXPECT_NEAR(pictures[i].luma,
                        TestPictureLuma(c.cells[size_t(i / kCellPictures)] * kCellPictures + i % kCellPictures), 4)
                << i;
    }
}

// libdvdnav cannot start the disc's plain title 3 without first running the
// disc's first-play program, which jumps without end: the title plays by
// its cells.
TEST(InputConversion, ThePlainTitleOfADiscWhoseFirstPlayProgramJumpsWithoutEndConverts) {
    const TShortDvdCalls shortCalls;
    const auto title = std::make_shared<TDvdStream>(TangledTestDvdFolder(), 3, 1, 1, 1);
    const int id = RegisterStream(title);
    const String output = TestFolder() + "plain.mp4";
    EXPECT_EQ(Convert(StreamURL(id) + ".vob", output), String());
    UnregisterStream(id);
    const TTestMediaInfo info = ReadTestMedia(output);
    ASSERT_NE(info.Find(AVMEDIA_TYPE_AUDIO), nullptr);
    EXPECT_NEAR(info.Find(AVMEDIA_TYPE_AUDIO)->decoded, 3, 0.1);
    const auto pictures = DecodePictures(output);
    ASSERT_EQ(static_cast<int>(pictures.size()), 3 * kTestDvdRate);
    for (int i = 0; i < 3 * kTestDvdRate; ++i) EXPECT_NEAR(pictures[i].luma, TestPictureLuma(i), 4) << i;
}

// Paints the number of each frame into the bitmap as the frame begins: one
// stripe per bit, white when set, black when clear, the lowest bit leftmost.
class TNumberedCapture : public TBitmapCapture {
public:
    static constexpr int kBits = 6, kStripe = 16, kWidth = kBits * kStripe, kHeight = 64;

    TNumberedCapture() : TBitmapCapture(kWidth, kHeight, AVRational{25, 1}) {}

    int64_t Read(void* buffer, int64_t count) override {
        if (taken_ == 0 && count > 0) Draw([number = painted_++](TAVBitmap& bitmap) { Paint(bitmap, number); });
        const int64_t n = TBitmapCapture::Read(buffer, count);
        taken_ = (taken_ + n) % (kWidth * kHeight * 4);
        return n;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        const int64_t result = TBitmapCapture::Seek(offset, origin);
        if (result == 0) taken_ = 0;
        return result;
    }

    // The stripes' areas, a margin inside each.
    static std::vector<TPictureArea> Stripes() {
        std::vector<TPictureArea> stripes;
        for (int bit = 0; bit < kBits; ++bit) stripes.push_back({bit * kStripe + 4, 8, kStripe - 8, kHeight - 16});
        return stripes;
    }
    static int NumberShown(const TDecodedPicture& picture) {
        int number = 0;
        for (int bit = 0; bit < kBits; ++bit)
            if (picture.areas[static_cast<size_t>(bit)] > 128) number |= 1 << bit;
        return number;
    }

private:
    static void Paint(TAVBitmap& bitmap, int number) {
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const uint8_t level = number >> (x / kStripe) & 1 ? 255 : 0;
                uint8_t* pixel = bitmap.Bits() + (y * bitmap.Width() + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = level;
                pixel[3] = 255;
            }
    }

    int painted_ = 0;
    int64_t taken_ = 0; // bytes of the frame being read
};

TEST(InputConversion, APaintedBitmapConvertsIntoAFileWhoseFramesShowThePictures) {
    const auto capture = std::make_shared<TNumberedCapture>();
    const int id = RegisterStream(capture);
    const String output = TestFolder() + "capture.mp4";
    const String error = Convert(StreamURL(id), output, [](TAVConvertOptions& options) {
        options.AudioOptions()->SetAudioDisable(true);
        options.SetRecordingTime(2000000);
    });
    UnregisterStream(id);
    ASSERT_EQ(error, String());

    const auto pictures = DecodePictures(output, TNumberedCapture::Stripes());
    ASSERT_EQ(pictures.size(), 50u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(TNumberedCapture::NumberShown(pictures[i]), static_cast<int>(i));
        EXPECT_NEAR(pictures[i].time, i / 25.0, 0.001) << i;
    }
}

// The rate asked of the grabber, 0/0 for its own (30000/1001).
struct TGrabRate {
    int num, den;
};

std::ostream& operator<<(std::ostream& os, const TGrabRate& rate) { return os << rate.num << "_" << rate.den; }

class DesktopRecording : public testing::TestWithParam<TGrabRate> {};

// The grabber stamps each frame with the time it took it, which varies with
// the machine's load; the recording keeps the rate the grabber was asked for.
TEST_P(DesktopRecording, TwoSecondsOfAnXvfbScreenAtTheRateAskedFor) {
    if (!TXvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    constexpr int kWidth = 320, kHeight = 240;
    const TXvfbDisplay display(kWidth, kHeight);
    // Red, green and blue quarters and a white one: channels that trade
    // places, or a picture that turns, change their brightness.
    display.PaintRootWindow({{0, 0, kWidth / 2, kHeight / 2, 0xFF0000},
                             {kWidth / 2, 0, kWidth / 2, kHeight / 2, 0x00FF00},
                             {0, kHeight / 2, kWidth / 2, kHeight / 2, 0x0000FF}});
    const TGrabRate asked = GetParam();
    const String output = TestFolder() + "screen.mp4";
    const String error = Convert(String(display.Name()), output, [&](TAVConvertOptions& options) {
        options.InputFormats()->Add("x11grab");
        options.VideoOptions()->InputFrameRate()->SetNum(asked.num);
        options.VideoOptions()->InputFrameRate()->SetDen(asked.den);
        options.AudioOptions()->SetAudioDisable(true);
        options.SetRecordingTime(2000000);
    });
    ASSERT_EQ(error, String());

    const AVRational rate = asked.num ? AVRational{asked.num, asked.den} : AVRational{30000, 1001};
    // The pictures that start within two seconds.
    const int count = static_cast<int>(std::ceil(2 * av_q2d(rate)));
    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_NEAR(info.duration, count / av_q2d(rate), 0.01);
    // Inside each quarter, clear of the pointer the grabber draws at the screen's centre.
    const std::vector<TPictureArea> quarters = {
        {16, 16, 128, 88}, {176, 16, 128, 88}, {16, 136, 128, 88}, {176, 136, 128, 88}};
    // Their brightness in studio-range YUV.
    const double expected[] = {81, 145, 41, 235};
    const auto pictures = DecodePictures(output, quarters);
    ASSERT_EQ(static_cast<int>(pictures.size()), count);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_NEAR(pictures[i].time, i / av_q2d(rate), 0.001) << i;
        for (size_t q = 0; q < quarters.size(); ++q) EXPECT_NEAR(pictures[i].areas[q], expected[q], 6) << i << " " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(InputConversion, DesktopRecording, testing::Values(TGrabRate{0, 0}, TGrabRate{101, 5}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

} // namespace
