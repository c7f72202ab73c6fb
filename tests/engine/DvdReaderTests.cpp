#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestDvd.h"
#include "TestDvdHostile.h"
#include "TestDvdReaders.h"
#include "engine/DvdInfo.h"
#include "engine/DvdMachine.h"
#include "engine/DvdReaderProcess.h"
#include "engine/DvdStream.h"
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

// Why the libraries run in a process of their own: in the one that reads
// the disc, they end it.
TEST_F(DvdReaderTest, TheDamagedDiscEndsTheProcessThatReadsItWithTheLibraries) {
    const String disc = CrashingTestDvdFolder();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TDvdInfo(disc, OpenLibDvdNavigation), "");
}

TEST_F(DvdReaderTest, ADiscTheLibrariesFailOnListsItsTitlesAsDamagedAndDoesNotConvert) {
    const String disc = CrashingTestDvdFolder();
    const TDvdInfo info(disc);
    EXPECT_EQ(info.TitleCount(), 0);
    ExpectFaults(info.Unreadable(),
                 {{1, -1, TDvdFault::Crashed}, {2, -1, TDvdFault::Crashed}, {3, -1, TDvdFault::Crashed}});
    EXPECT_EQ(info.Damage().ToUtf8(), "Input file " + disc.ToUtf8() +
                                          " is damaged: the DVD library failed on title 1, the DVD library failed "
                                          "on title 2, the DVD library failed on title 3");
    try {
        TDvdStream stream(disc, 2, 1, 1, 2);
        ADD_FAILURE() << "a stream on a disc the library fails on";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), DvdReadFaultMessage(disc, {{2, -1, TDvdFault::Crashed}}));
    }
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

TEST_F(DvdReaderTest, AReaderKilledInTheMiddleOfAConversionFailsThatReadAndTheNextStartsAnother) {
    const String disc = TestDvdFolder();
    TDvdStream stream(disc, 1, 1, 1, 3);
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    ASSERT_EQ(stream.Read(bytes.data(), kDvdBlockSize), kDvdBlockSize);
    const std::vector<pid_t> readers = DvdReaders();
    ASSERT_EQ(readers.size(), 1u);
    kill(readers[0], SIGKILL);
    int64_t total = kDvdBlockSize;
    while (const int64_t read = stream.Read(bytes.data() + total, stream.Size() - total)) total += read;
    EXPECT_LT(total, stream.Size());
    EXPECT_EQ(stream.ReadFault(), DvdReadFaultMessage(disc, {{1, -1, TDvdFault::Crashed}}));

    ASSERT_EQ(stream.Seek(0, soBeginning), 0);
    total = 0;
    while (const int64_t read = stream.Read(bytes.data() + total, stream.Size() - total)) total += read;
    EXPECT_EQ(total, stream.Size());
    EXPECT_EQ(stream.ReadFault(), String());
}

// Readers that crashed, were killed for looping or were closed.
TEST_F(DvdReaderTest, EveryReaderIsReapedAndLeavesNoDescriptorOpen) {
    const TShortDvdCalls shortCalls;
    const size_t descriptors = OpenDescriptors();
    for (const String& disc : {CrashingTestDvdFolder(), TangledTestDvdFolder(), TestDvdFolder()}) {
        SCOPED_TRACE(disc.ToUtf8());
        {
            const TDvdInfo info(disc);
        }
        EXPECT_EQ(DvdReaders(), std::vector<pid_t>());
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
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
