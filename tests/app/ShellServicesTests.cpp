/*
 * Checks the program's links to its surroundings: message boxes, requests to the desktop, file
 * sizes and the processor count. Boxes and desktop requests go to recorders, so a test reads back
 * what would have been shown or opened, and the recorder has to exist before the helper under test
 * is called. File sizes and processor counts come from the real system, so those tests first
 * arrange a real file or affinity mask.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "RecordingMessageBoxes.h"
#include "ShellFolders.h"
#include "app/program/AppProcessorCount.h"
#include "app/shared/DesktopHelpers.h"
#include "app/shared/MessageBoxes.h"
#include "platform/rtl/Threads.h"
#include "platform/win/shell/RecordingDesktopServices.h"

namespace {

using TBox = TRecordingMessageBoxes::TBox;

TEST(ShellMessageBoxes, EachBoxHasItsCaptionAndFlags) {
    TRecordingMessageBoxes boxes;
    const TMessageBoxServiceScope installed(boxes);
    // The recorder answers with whatever Answer holds when a box is shown, so it is set before the
    // call it is meant for.
    boxes.Answer = IDYES;
    EXPECT_TRUE(AskWarning(u"删除这个任务？"));
    boxes.Answer = IDNO;
    EXPECT_FALSE(AskWarning(u"again"));
    boxes.Answer = IDOK;
    ShowInformation(u"完成");
    ShowError(u"失败");
    const struct {
        const char16_t* text;
        const char* caption;
        uint32_t flags;
    } expected[] = {{u"删除这个任务？", "Warning", 36}, {u"again", "Warning", 36},
                    {u"完成", "Information", 64},       {u"失败", "Error", 16}};
    // A wrong count stops the test here, since the loop below would read past the end of Boxes.
    ASSERT_EQ(boxes.Boxes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(boxes.Boxes[i].Text, String(expected[i].text));
        EXPECT_EQ(boxes.Boxes[i].Caption, String(expected[i].caption));
        EXPECT_EQ(boxes.Boxes[i].Flags, expected[i].flags);
    }
}

TEST(ShellMessageBoxes, AWorkerThreadsBoxIsShownOnTheMainThread) {
    TRecordingMessageBoxes boxes;
    const TMessageBoxServiceScope installed(boxes);
    boxes.Answer = IDYES;
    // The worker stays inside AskWarning until this thread runs the box, so the loop has to pump
    // before the join; joining first would leave both waiting. The plain answer is written before
    // this atomic, which makes it visible here.
    std::atomic<bool> answered = false;
    bool answer = false;
    std::thread worker([&] {
        answer = AskWarning(u"from a worker");
        answered = true;
    });
    while (!answered) CheckSynchronize(100);
    worker.join();
    EXPECT_TRUE(answer);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Thread, std::this_thread::get_id());
    EXPECT_EQ(boxes.Boxes[0].Caption, String(u"Warning"));
}

TEST(ShellDesktopHelpers, EachNameReachesTheDesktopAsOneArgument) {
    TRecordingDesktopServices desktop;
    // Spaces and quotes are what would split or end an argument on a command line; the names must
    // arrive unchanged.
    ExploreFolder(u"/tmp/视频 a", true);
    ExploreFolder(u"/tmp/\"quoted\" b");
    ExploreSelectFile(u"/tmp/视频 a/片段 \"1\".mp4", true);
    ShellOpen(u"https://example.org/a b?q=\"x\"");
    ShellOpen(u"/tmp/视频 a/说明.txt");
    const std::vector<TRecordingDesktopServices::TRequest> expected = {
        {u"OpenFolder", u"/tmp/视频 a"},
        {u"OpenFolder", u"/tmp/\"quoted\" b"},
        {u"RevealFile", u"/tmp/视频 a/片段 \"1\".mp4"},
        {u"OpenDocument", u"https://example.org/a b?q=\"x\""},
        {u"OpenDocument", u"/tmp/视频 a/说明.txt"},
    };
    EXPECT_EQ(desktop.Requests, expected);
}

TEST(ShellDesktopHelpers, FileSizeOfCountsPast4GiBAndIsZeroForNothing) {
    const TShellFolders folders;
    const std::filesystem::path sparse = folders.Folder() / "大文件.bin";
    const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Gives the file a length of 5 * 1073741824 = 5368709120 bytes without writing them; cut to 32
    // bits, that size would read 1073741824.
    ASSERT_EQ(ftruncate(fd, int64_t{5} << 30), 0);
    close(fd);
    EXPECT_EQ(FileSizeOf(String(sparse.string())), 5368709120);
    EXPECT_EQ(FileSizeOf(String((folders.Folder() / "missing.bin").string())), 0);
    EXPECT_EQ(FileSizeOf(u"/no/such/folder/file"), 0);
}

// The processors the program may run on, as its affinity gives them: under
// "taskset -c 2,3" two, whatever the machine has; a test's count replaces them.
TEST(ShellProcessorCount, TheAffinityCountsAndATestCountReplacesItUntilCleared) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(AppProcessorCount(), CPU_COUNT(&allowed));
    cpu_set_t one;
    CPU_ZERO(&one);
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Counted while this thread is held to one processor, but checked only after the full mask is
    // back, which the last expectation needs too. It also shows that the earlier count is not
    // kept.
    const int onOne = AppProcessorCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(onOne, 1);
    SetAppProcessorCount(3);
    EXPECT_EQ(AppProcessorCount(), 3);
    SetAppProcessorCount(0);
    EXPECT_EQ(AppProcessorCount(), CPU_COUNT(&allowed));
}

} // namespace
