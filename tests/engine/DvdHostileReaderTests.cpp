// The program's side of the pipe against a reader that lies: a disc taken
// over by its bytes, or a reader's bug, must neither freeze nor exhaust the
// program.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ConverterWaits.h"
#include "FakeDvdReaders.h"
#include "TestMedia.h"
#include "engine/AVConverter.h"
#include "engine/DvdInfo.h"
#include "engine/DvdReaderCalls.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int32_t kTitleBlocks = 8;

// A reader of a disc whose every title has one chapter of kTitleBlocks
// blocks, each of its bytes the block's number; what it lies about is set.
struct THostileDisc {
    int32_t titles = 1;
    uint32_t openErrorLength = 0; // said, with no byte of the error sent
    uint8_t scanned = 1;          // the byte that says a scan found the title
    uint32_t chapters = 1;
    TDvdChapterItem chapter{1, 0, 1}; // the first chapter, the others after it
    int minutes = 0;                  // of the title's length
    uint32_t audioTracks = 0;
    uint32_t subtitleTracks = 0;
    int64_t startLength = kTitleBlocks; // the title's length a start tells
    TDvdPlayedStretch played{1, kTitleBlocks, 0}; // what it tells the title plays
    bool endless = false;               // blocks of the chapter go on past the title's end
    int64_t emptyFrom = -1;             // from this block on, blocks of 0 bytes
    int64_t erringFrom = -1;            // from this block on, every read errs, the place staying there
    bool erringMoves = false;           // each error a block further on, in a title without end
    int erringMost = 100;               // errors before the title ends: a reading that never stops fails
    bool hangs = false;                 // reads are not answered until LetGo
    int scans = 0;
    std::atomic<int> reads = 0;  // batches asked for
    std::atomic<int> errors = 0; // read errors given
    std::shared_ptr<std::atomic<bool>> letGo = std::make_shared<std::atomic<bool>>(false);
    int64_t next = 0; // the block the next read gives

    TFakeDvdAnswer operator()(int, TDvdMessageReader& request) {
        TFakeDvdAnswer answer;
        TDvdMessageWriter& out = answer.message;
        out.Put(TDvdAnswerKind::Answer);
        switch (request.Get<TDvdReaderCall>()) {
        // Opened, the error's length, and no facts of a machine.
        case TDvdReaderCall::OpenNavigation: out.Put(true).Put(openErrorLength).Put(false); break;
        case TDvdReaderCall::TitleCount: out.Put(titles); break;
        case TDvdReaderCall::ScanTitle: {
            ++scans;
            TDvdTitleRecord title;
            title.index = request.Get<int32_t>();
            title.minutes = minutes;
            title.chapters.push_back(chapter);
            for (uint32_t i = 2; i <= chapters; ++i) title.chapters.push_back({int(i), i - 1.0, 1});
            title.audio.resize(audioTracks);
            title.subtitles.resize(subtitleTracks);
            out.Put(scanned).PutTitle(title).PutFault(std::nullopt);
            break;
        }
        case TDvdReaderCall::Start:
            next = 0;
            out.Put(true).PutFault(std::nullopt).Put(Place(0, startLength));
            break;
        case TDvdReaderCall::Seek:
            next = request.Get<int64_t>();
            out.Put(true).PutFault(std::nullopt).Put(Place(next, kTitleBlocks));
            break;
        case TDvdReaderCall::Played: PutDvdValue(out, std::vector<TDvdPlayedStretch>{played}); break;
        case TDvdReaderCall::AngleCount: out.Put(int32_t(1)); break;
        case TDvdReaderCall::Place: out.Put(Place(next, kTitleBlocks)); break;
        case TDvdReaderCall::ReadBlocks: {
            ++reads;
            while (hangs && !*letGo) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::vector<TDvdFetchedBlock> blocks;
            if (erringFrom >= 0 && next >= erringFrom) {
                const bool ends = ++errors > erringMost;
                TDvdPlace place{ends ? -1 : 1, next, erringMoves ? int64_t(1) << 31 : kTitleBlocks, 0};
                blocks.push_back({-1, {}, place, TUnreadableDvdTitle{1, next}});
                if (erringMoves) ++next;
                PutDvdValue(out, blocks);
                break;
            }
            for (int32_t i = request.Get<int32_t>(); i > 0; --i, ++next) {
                const bool ends = !endless && next >= kTitleBlocks;
                const int32_t length = ends || (emptyFrom >= 0 && next >= emptyFrom) ? 0 : kDvdBlockSize;
                blocks.push_back({ends ? -1 : 1, std::vector<uint8_t>(size_t(length), uint8_t(next)),
                                  Place(next, kTitleBlocks), std::nullopt});
                if (ends) break;
            }
            PutDvdValue(out, blocks);
            break;
        }
        default: break; // Stop, SetAngle: no answer but the message
        }
        return answer;
    }

    TDvdPlace Place(int64_t block, int64_t length) const {
        return {block < kTitleBlocks || endless ? 1 : -1, block, length, 0};
    }
};

// Reads Stream to its end, or to Most bytes.
int64_t ReadUpTo(TDvdStream& stream, int64_t most) {
    std::vector<uint8_t> bytes(65536);
    int64_t total = 0;
    while (total < most)
        if (const int64_t read = stream.Read(bytes.data(), int64_t(bytes.size()))) total += read;
        else break;
    return total;
}

// Counts, lengths and places past what a disc has, and a bool that is
// neither, fail the call they come in as the reader's malformed answer (the
// reader is ended, the title left out) before anything is made for them.
TEST(DvdHostileReader, CountsAndPlacesPastWhatADiscHasLeaveTheTitleOut) {
    struct Case {
        const char* name;
        THostileDisc disc;
    } cases[] = {
        {"1000 chapters", {.chapters = 1000}},
        {"9 audio tracks", {.audioTracks = 9}},
        {"33 subtitle tracks", {.subtitleTracks = 33}},
        {"a title of 2^40 blocks", {.startLength = int64_t(1) << 40}},
        {"a title of -1 blocks", {.startLength = -1}},
        {"a stretch of chapter 1000", {.played = {1000, kTitleBlocks, 0}}},
        {"a stretch of 2^40 blocks", {.played = {1, int64_t(1) << 40, 0}}},
        {"a stretch of -1 ticks", {.played = {1, kTitleBlocks, -1}}},
        {"a truth neither true nor false", {.scanned = 2}},
        {"a title of 61 minutes", {.minutes = 61}},
        {"a chapter starting before its title", {.chapter = {1, -3.5, 1}}},
        {"a chapter of no time", {.chapter = {1, 0, std::nan("")}}},
        {"a chapter of 2^31 seconds", {.chapter = {1, 0, 2147483648.0}}},
        {"chapter 0", {.chapter = {0, 0, 1}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFakeDvdReaders readers(std::ref(c.disc));
        const TDvdInfo info(u"hostile");
        EXPECT_EQ(info.TitleCount(), 0);
        ASSERT_EQ(info.Unreadable().size(), 1u);
        EXPECT_EQ(info.Unreadable()[0].fault, TDvdFault::Reader);
        ASSERT_TRUE(info.Unreadable()[0].reader);
        EXPECT_EQ(info.Unreadable()[0].reader->kind, TDvdReaderFault::Garbled);
    }
}

// A string's length is checked against the bytes that came before it is
// made: the opening fails at once, the memory as it was. In a process of its
// own, whose peak memory is its own.
TEST(DvdHostileReader, AStringLongerThanItsMessageIsNotMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            THostileDisc disc{.openErrorLength = 1u << 30};
            const TFakeDvdReaders readers(std::ref(disc));
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            try {
                TDvdInfo info(u"hostile");
            } catch (const Exception& e) {
                rusage after{};
                getrusage(RUSAGE_SELF, &after);
                std::exit(e.Message().starts_with(u"The DVD reader put in place of ostrel-dvd-reader sent a malformed answer") &&
                                  after.ru_maxrss - before.ru_maxrss < 256 * 1024
                              ? 0
                              : 1);
            }
            std::exit(2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(DvdHostileReader, TheScanTakesNinetyNineTitlesAtMost) {
    THostileDisc disc{.titles = 1000};
    {
        const TFakeDvdReaders readers(std::ref(disc));
        const TDvdInfo info(u"hostile");
        EXPECT_EQ(info.TitleCount(), 99);
    }
    EXPECT_EQ(disc.scans, 99);
}

// Blocks that go on in the title's chapter past its end stop at the range's
// known size.
TEST(DvdHostileReader, BlocksWithoutEndStopAtTheTitlesKnownSize) {
    THostileDisc disc{.endless = true};
    const TFakeDvdReaders readers(std::ref(disc));
    TDvdStream stream(u"hostile", 1, 1, 1, 1);
    ASSERT_EQ(stream.Size(), kTitleBlocks * kDvdBlockSize);
    EXPECT_EQ(ReadUpTo(stream, 4 * stream.Size()), stream.Size());
    EXPECT_EQ(stream.ReadFault(), String());
}

// Reads title 1 of Disc as far as it goes, which is Blocks blocks (none: its
// opening fails); the reading's fault.
String FaultOfReadingTo(THostileDisc& disc, int64_t blocks) {
    const TFakeDvdReaders readers(std::ref(disc));
    TDvdStream stream(u"hostile", 1, 1, 1, 1);
    if (blocks == 0) EXPECT_EQ(stream.Size(), -1);
    else EXPECT_EQ(ReadUpTo(stream, stream.Size()), blocks * kDvdBlockSize);
    return stream.ReadFault();
}

// Blocks of 0 bytes bring the reading no further: it ends there, saying the
// reader sent a malformed answer, where they come at the opening or later.
TEST(DvdHostileReader, BlocksOfNoBytesEndTheReading) {
    const String words = DvdReadFaultMessage(
        u"hostile", {{1, -1, TDvdFault::Reader, 0, TDvdReaderFailure{TDvdReaderFault::Garbled, DvdReaderProgram()}}});
    for (const int64_t from : {0, 3}) {
        SCOPED_TRACE(from);
        THostileDisc disc{.emptyFrom = from};
        EXPECT_EQ(FaultOfReadingTo(disc, from), words);
    }
}

// A reader that answers every read with an error where the reading already
// is: the reading ends there at once as damage of the title at that block,
// where it comes at the opening or later.
TEST(DvdHostileReader, ReadErrorsThatDoNotMoveOnEndTheReadingAsDamageThere) {
    for (const int64_t from : {0, 3}) {
        SCOPED_TRACE(from);
        THostileDisc disc{.erringFrom = from};
        EXPECT_EQ(FaultOfReadingTo(disc, from).ToUtf8(),
                  DvdReadFaultMessage(u"hostile", {{1, from, TDvdFault::Damaged}}).ToUtf8());
        EXPECT_LE(disc.errors, 4);
    }
}

// 停止 ends a run whose reader keeps its reading waiting or erring without
// end within moments: the wait on the reader ends with it, and the run ends
// stopped, neither failed nor complete.
TEST(DvdHostileReader, AStopEndsARunWhoseReaderHangsOrErrsWithoutEnd) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        THostileDisc disc;
    } cases[] = {
        {"a read not answered", {.hangs = true}},
        {"read errors moving on without end", {.erringFrom = 0, .erringMoves = true, .erringMost = 200000}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFakeDvdReaders readers(std::ref(c.disc));
        struct TLetGo {
            std::atomic<bool>& letGo;
            ~TLetGo() { letGo = true; }
        } const letGo{*c.disc.letGo};
        const auto stream = std::make_shared<TDvdStream>(u"hostile", 1, 1, 1, 1);
        const int id = RegisterStream(stream);
        {
            TAVConverter converter(nullptr);
            converter.InputFiles()->Add(StreamURL(id) + ".vob");
            converter.OutputFiles()->Add(TestFolder() + u"hostile-stopped.mp4");
            std::atomic<bool> stopped = false, ended = false;
            converter.OnStopped = [&](TObject*) { stopped = true; };
            converter.OnComplete = [&](TObject*) { ended = true; };
            converter.OnError = [&](TObject*, const String&, const String&, bool& handled) {
                handled = true;
                ended = true;
            };
            converter.StartConversion(nullptr);
            ASSERT_TRUE(WaitUnserved([&] { return c.disc.reads > 0; }));
            const auto asked = steady_clock::now();
            converter.StopConversion();
            ASSERT_TRUE(PumpUntil([&] { return (stopped || ended) && converter.State() == cvIdle; }));
            EXPECT_LT(steady_clock::now() - asked, 3s);
            EXPECT_TRUE(stopped);
            EXPECT_FALSE(ended);
            EXPECT_FALSE(converter.Failed()) << converter.ErrorMessage().ToUtf8();
        }
        UnregisterStream(id);
    }
}

} // namespace
