#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "TestConversion.h"
#include "TestDvd.h"
#include "TestDvdHostile.h"
#include "TestDvdReaders.h"
#include "TestMedia.h"
#include "engine/DvdInfo.h"
#include "engine/DvdMachine.h"
#include "engine/DvdReaderProcess.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"

namespace {

size_t OpenDescriptors() {
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

void ExpectFaults(const std::vector<TUnreadableDvdTitle>& faults, const std::vector<TUnreadableDvdTitle>& expected) {
    ASSERT_EQ(faults.size(), expected.size());
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].title, expected[i].title) << i;
        EXPECT_EQ(faults[i].block, expected[i].block) << i;
        EXPECT_EQ(int(faults[i].fault), int(expected[i].fault)) << i;
    }
}

class DvdReaderTest : public testing::Test {
protected:
    void TearDown() override { unsetenv("OSTREL_DVD_READER"); }
};

// A reader that dies as the libraries do on a disc they crash on fails the
// call in hand alone: the title it scanned is listed as damaged, the others
// as they are, and a conversion it starts fails in the same words.
TEST_F(DvdReaderTest, AReaderThatDiesOnATitleListsThatTitleAsDamagedAndDoesNotConvertIt) {
    const String disc = TestDvdFolder();
    {
        const TDvdReaderCue cue("scan 2");
        const TDvdInfo info(disc);
        ASSERT_EQ(info.TitleCount(), 2);
        EXPECT_EQ(info.Titles(0)->Index(), 1);
        EXPECT_EQ(info.Titles(1)->Index(), 3);
        ExpectFaults(info.Unreadable(), {{2, -1, TDvdFault::Crashed}});
        EXPECT_EQ(info.Damage().ToUtf8(), "Input file " + disc.ToUtf8() + " is damaged: the DVD library failed on title 2");
    }
    const TDvdReaderCue cue("read 1");
    try {
        TDvdStream(disc, 2, 1, 1, 2).Open();
        ADD_FAILURE() << "a stream whose reader died";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), DvdReadFaultMessage(disc, {{2, -1, TDvdFault::Crashed}}));
    }
    EXPECT_EQ(DvdReaders(), std::vector<pid_t>());
}

// Packets that claim more bytes than their pack holds: the scan lists each
// title with the first block of its content, where it stops reading, and
// the stream of a title ends there, naming the block.
TEST_F(DvdReaderTest, ADiscWhosePacketsRunPastTheirPacksListsItsTitlesAsDamagedAtTheBlock) {
    const String disc = OverlongPacketsTestDvdFolder();
    const TDvdInfo info(disc);
    EXPECT_EQ(info.TitleCount(), 3);
    ExpectFaults(info.Unreadable(), {{1, 1, TDvdFault::Unreadable},
                                     {2, 1, TDvdFault::Unreadable},
                                     {3, 1, TDvdFault::Unreadable}});
    EXPECT_EQ(info.Damage().ToUtf8(), "Input file " + disc.ToUtf8() +
                                          " is cut short or damaged: block 1 of title 1 does not read, block 1 of "
                                          "title 2 does not read, block 1 of title 3 does not read");
    TDvdStream stream(disc, 2, 1, 1, 2);
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    int64_t total = 0;
    while (const int64_t read = stream.Read(bytes.data() + total, stream.Size() - total)) total += read;
    EXPECT_EQ(total, kDvdBlockSize);
    EXPECT_EQ(stream.ReadFault(), DvdReadFaultMessage(disc, {{2, 1, TDvdFault::Unreadable}}));
}

// libdvdnav runs the disc's first-play program, which leads into the loop,
// before it describes or plays any title: each title lists as the disc's
// tables describe it, and plays by its cells once a start has jumped
// without end.
TEST_F(DvdReaderTest, ADiscWhoseFirstPlayProgramJumpsWithoutEndListsEachTitleAsItsTablesDescribeIt) {
    const TShortDvdCalls shortCalls;
    const String disc = TangledTestDvdFolder();
    const TDvdInfo info(disc);
    ASSERT_EQ(info.TitleCount(), 3);
    EXPECT_EQ(info.Damage(), String());
    for (int i = 0; i < info.TitleCount(); ++i) {
        const TDvdTitle& title = *info.Titles(i);
        EXPECT_EQ(title.Index(), i + 1);
        EXPECT_EQ(title.Seconds(), 3) << i;
        EXPECT_EQ(title.AngleCount(), 1) << i;
        EXPECT_EQ(title.AudioCount(), 1) << i;
        ASSERT_EQ(title.ChapterCount(), 1) << i;
        EXPECT_EQ(title.Chapters(0)->Start(), 0) << i;
        EXPECT_NEAR(title.Chapters(0)->Duration(), 3, 0.05) << i;
    }
}

// The bytes of Stream from where it is to its end.
std::vector<uint8_t> ReadToEnd(TDvdStream& stream) {
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    int64_t total = 0;
    while (const int64_t read = stream.Read(bytes.data() + total, stream.Size() - total)) total += read;
    bytes.resize(size_t(total));
    return bytes;
}

// Kills the one DVD reader alive, as an out-of-memory kill does.
void KillTheReader() {
    const std::vector<pid_t> readers = DvdReaders();
    ASSERT_EQ(readers.size(), 1u);
    kill(readers[0], SIGKILL);
}

// A reader killed from outside between two batches of blocks is started
// again where it was: the title reads whole, the same bytes as without the
// kill, and the next reading starts none but its own.
TEST_F(DvdReaderTest, AReaderKilledInTheMiddleOfAConversionIsStartedAgainWhereItWas) {
    const String disc = TestDvdFolder();
    TDvdStream whole(disc, 1, 1, 1, 3);
    const std::vector<uint8_t> expected = ReadToEnd(whole);
    whole.ReleaseReading();

    TDvdStream stream(disc, 1, 1, 1, 3);
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    ASSERT_EQ(stream.Read(bytes.data(), 5 * kDvdBlockSize), 5 * kDvdBlockSize);
    KillTheReader();
    const std::vector<uint8_t> rest = ReadToEnd(stream);
    bytes.resize(5 * kDvdBlockSize);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);
    EXPECT_EQ(stream.ReadFault(), String());
    EXPECT_EQ(DvdReaders().size(), 1u);
}

// The reader started again is killed too, while it answers the call the
// first was killed in: the reading ends in words that name the reader and
// the signal, not the disc.
TEST_F(DvdReaderTest, AReaderKilledAgainAfterItsRestartEndsTheReadingNamingTheSignal) {
    const String disc = TestDvdFolder();
    TDvdStream stream(disc, 1, 1, 1, 3);
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    ASSERT_EQ(stream.Read(bytes.data(), kDvdBlockSize), kDvdBlockSize);
    KillTheReader();
    const TDvdReaderHold hold("read 1");
    auto reading = std::async(std::launch::async, [&] { return ReadToEnd(stream).size(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!hold.Held() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(hold.Held());
    KillTheReader();
    EXPECT_LT(reading.get() + kDvdBlockSize, size_t(stream.Size()));
    EXPECT_EQ(stream.ReadFault(), DvdReadFaultMessage(disc, {{1, -1, TDvdFault::Stopped, SIGKILL}}));
    EXPECT_EQ(stream.ReadFault().ToUtf8(), "The DVD reader was stopped from outside by signal 9 (SIGKILL) while it read " +
                                               disc.ToUtf8() + ": title 1");
}

// Killed while it scans a title, the reader is started again and the title
// listed as the others.
TEST_F(DvdReaderTest, AReaderKilledDuringAScanIsStartedAgainAndTheTitleListed) {
    const TDvdReaderHold hold("scan 2");
    auto scan = std::async(std::launch::async, [] { return TDvdInfo(TestDvdFolder()).TitleCount(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!hold.Held() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(hold.Held());
    KillTheReader();
    hold.LetGo();
    EXPECT_EQ(scan.get(), 3);
}

// Readers that crashed, were killed for looping or were closed.
TEST_F(DvdReaderTest, EveryReaderIsReapedAndLeavesNoDescriptorOpen) {
    const TShortDvdCalls shortCalls;
    const size_t descriptors = OpenDescriptors();
    const struct {
        String disc;
        const char* cue;
    } cases[] = {{TestDvdFolder(), "scan 1"}, {TangledTestDvdFolder(), ""}, {TestDvdFolder(), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disc.ToUtf8() + " " + c.cue);
        {
            std::optional<TDvdReaderCue> cue;
            if (*c.cue) cue.emplace(c.cue);
            const TDvdInfo info(c.disc);
        }
        EXPECT_EQ(DvdReaders(), std::vector<pid_t>());
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

// A reader that fails by itself (it exits, a library missing; it answers
// bytes no call answers; it hangs; it is suspended) is told as itself at
// every door to the disc, a conversion's run as the wizard's scan and preview:
// the words name the reader first, say what it did and what to do, and never
// call the disc damaged or its navigation endless.
TEST_F(DvdReaderTest, AReadersOwnFaultIsToldAsTheReadersAtEveryDoor) {
    const String disc = TestDvdFolder();
    const std::string missingLibrary = (TestFolder() + "reader-missing-library").ToUtf8();
    std::ofstream(missingLibrary) << "#!/bin/sh\necho 'a line before'>&2\n"
                                     "echo 'ostrel-dvd-reader: error while loading shared libraries: libdvdnav.so.4: "
                                     "cannot open shared object file: No such file or directory' >&2\nexit 127\n";
    std::filesystem::permissions(missingLibrary, std::filesystem::perms::owner_all);
    const TDvdReaderBounds kept = DvdReaderBounds();
    SetDvdReaderBounds({std::chrono::seconds(1), std::chrono::seconds(1)});
    const std::string reinstall =
        "The disc is not at fault: reinstall the program, or set OSTREL_DVD_READER to a reader that works";
    const std::string again = "The disc is not at fault: try again, and reinstall the program if the reader keeps failing";
    const struct {
        const char* name;
        std::string reader; // empty: the tests' reader, with Cue
        const char* cue;
        std::string did;
        const std::string& todo;
    } faults[] = {
        {"exits by itself", "/bin/false", "", " exited by itself with status 1", reinstall},
        {"a library missing", missingLibrary, "",
         " exited by itself with status 127 (its last error: ostrel-dvd-reader: error while loading shared libraries: "
         "libdvdnav.so.4: cannot open shared object file: No such file or directory)",
         reinstall},
        {"a malformed answer", "", "open 1 garble", " sent a malformed answer", reinstall},
        {"no answer", "", "open 1 hang", " gave no answer within 1 s", again},
        {"suspended", "", "open 1 stop", " was suspended (SIGSTOP) and gave no answer within 1 s", again},
    };
    const std::function<String()> doors[] = {
        // The wizard's scan of the disc.
        [&] {
            try {
                TDvdInfo info(disc, OpenDvdNavigationOrRaise);
            } catch (const Exception& e) {
                return e.Message();
            }
            return String(u"scanned");
        },
        // The wizard's preview opening a title.
        [&] {
            try {
                TDvdStream(disc, 1, 1, 1, 1, OpenDvdNavigationOrRaise).Open();
            } catch (const Exception& e) {
                return e.Message();
            }
            return String(u"opened");
        },
        // A conversion's run.
        [&] {
            const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 1);
            const int id = RegisterStream(title);
            const String error = Convert(StreamURL(id) + ".vob", TestFolder() + "reader-fault.mp4");
            UnregisterStream(id);
            return error;
        },
    };
    const char* doorNames[] = {"scan", "preview", "run"};
    for (const auto& fault : faults) {
        std::optional<TDvdReaderCue> cue;
        if (fault.reader.empty()) cue.emplace(fault.cue);
        else setenv("OSTREL_DVD_READER", fault.reader.c_str(), 1);
        const std::string reader = "The DVD reader " + DvdReaderProgram().ToUtf8() + fault.did;
        for (size_t door = 0; door < std::size(doors); ++door) {
            SCOPED_TRACE(std::string(fault.name) + " at the " + doorNames[door]);
            const std::string words = doors[door]().ToUtf8();
            EXPECT_TRUE(words.starts_with(reader)) << words;
            EXPECT_NE(words.find(fault.todo), std::string::npos) << words;
            EXPECT_LE(words.find("The DVD reader "), words.find(disc.ToUtf8())) << words;
            for (const char* blame : {"damaged", "jumps without end", "does not end", "DVD library failed"})
                EXPECT_EQ(words.find(blame), std::string::npos) << words;
        }
        if (!cue) unsetenv("OSTREL_DVD_READER");
    }
    SetDvdReaderBounds(kept);
    EXPECT_EQ(DvdReaders(), std::vector<pid_t>());
}

TEST_F(DvdReaderTest, AMissingReaderIsAnErrorThatNamesIt) {
    const String disc = TestDvdFolder();
    setenv("OSTREL_DVD_READER", "/nonexistent/ostrel-dvd-reader", 1);
    EXPECT_EQ(DvdReaderProgram(), u"/nonexistent/ostrel-dvd-reader");
    try {
        TDvdInfo info(disc);
        ADD_FAILURE() << "a disc scanned without its reader";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Can not open DVD");
    }
    String error;
    EXPECT_EQ(TDvdMachine::Open(disc, error), nullptr);
    EXPECT_EQ(error.ToUtf8(), "The DVD " + disc.ToUtf8() +
                                  " cannot be opened: the DVD reader /nonexistent/ostrel-dvd-reader is missing or "
                                  "cannot be run.");
}

} // namespace
