// The additions kept for the next start in the room reserved beside the task database.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellFolders.h"
#include "app/tasks/KeptAdditions.h"
#include "platform/rtl/Exceptions.h"
#include "support/utils/ChildProcess.h"

namespace {

String DatabaseIn(const TShellFolders& folders) { return String((folders.Folder() / "av.cfg").string()); }

// A copy of the program killed while additions wait leaves them to the next
// start, which takes them once; while that copy runs no other start takes them.
TEST(KeptAdditions, ACopyKilledWhileAdditionsWaitLeavesThemToTheNextStartOnce) {
    const TShellFolders folders;
    const String database = DatabaseIn(folders);
    const std::vector<TKeptAddition> waiting = {{false, u"<批量任务/>", std::nullopt}, {true, u"<task>\nof two lines</task>", std::nullopt}};
    TChildProcess copy([&](TChildProcess& self) {
        TKeptAdditions kept(database);
        std::vector<TKeptFileFault> faults;
        kept.TakeLeft(faults);
        self.Report(kept.Keep(waiting) ? "kept" : "not kept");
        self.WaitUntilLetGo();
    });
    ASSERT_EQ(copy.ReadLine(), "kept");
    std::vector<TKeptFileFault> faults;
    {
        TKeptAdditions running(database);
        EXPECT_TRUE(running.TakeLeft(faults).empty()) << "the running copy's";
    }
    copy.Kill();
    TKeptAdditions next(database);
    EXPECT_EQ(next.TakeLeft(faults), waiting);
    TKeptAdditions after(database);
    EXPECT_TRUE(after.TakeLeft(faults).empty()) << "taken once";
    EXPECT_TRUE(faults.empty());
}

// What a start takes stays in its own file until it keeps less: a start that
// ends (or is killed) before then leaves all of it, from every file it took,
// to the start after it, and no file twice.
TEST(KeptAdditions, WhatAStartTookIsKeptUntilItKeepsLess) {
    const TShellFolders folders;
    const String database = DatabaseIn(folders);
    const std::vector<TKeptAddition> first = {{false, u"<a/>", TSliceUnderWay{7, 16}}}, second = {{true, u"<b/>", std::nullopt}};
    WriteWholeFile((database + u".waiting").ToUtf8(), "OSTREL-WAITING 1\nbatch 4 7 16\n<a/>\nEND\n");
    WriteWholeFile((database + u".waiting.3").ToUtf8(), "OSTREL-WAITING 1\ntask 4\n<b/>\nEND\n");
    std::vector<TKeptAddition> both = first;
    both.insert(both.end(), second.begin(), second.end());
    std::vector<TKeptFileFault> faults;
    {
        TKeptAdditions cut(database);
        std::vector<TKeptAddition> taken = cut.TakeLeft(faults);
        std::ranges::sort(taken, {}, [](const TKeptAddition& a) { return a.settings; });
        EXPECT_EQ(taken, both);
    }
    TKeptAdditions next(database);
    std::vector<TKeptAddition> taken = next.TakeLeft(faults);
    std::ranges::sort(taken, {}, [](const TKeptAddition& a) { return a.settings; });
    EXPECT_EQ(taken, both);
    ASSERT_TRUE(next.Keep(second));
    TKeptAdditions stillRunning(database);
    EXPECT_TRUE(stillRunning.TakeLeft(faults).empty());
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(std::ranges::count_if(std::filesystem::directory_iterator(folders.Folder()),
                                    [](const auto& entry) {
                                        return entry.path().filename().string().starts_with("av.cfg.waiting");
                                    }),
              2)
        << "the two copies' files";
}

// A list that does not fit where the file is leaves the one before it whole.
TEST(KeptAdditions, AListThatDoesNotFitLeavesTheOneBefore) {
    const TShellFolders folders;
    const String database = DatabaseIn(folders);
    const std::vector<TKeptAddition> kept = {{false, u"<batch/>", std::nullopt}};
    {
        TKeptAdditions copy(database);
        std::vector<TKeptFileFault> faults;
        copy.TakeLeft(faults);
        ASSERT_TRUE(copy.Keep(kept));
        rlimit limit{}, before{};
        getrlimit(RLIMIT_FSIZE, &before);
        limit.rlim_cur = 1 << 20;
        limit.rlim_max = before.rlim_max;
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<TKeptAddition> large = {{false, String(2 << 20, u'x'), std::nullopt}};
        const bool keptLarge = copy.Keep(large);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal);
        EXPECT_FALSE(keptLarge);
    }
    TKeptAdditions next(database);
    std::vector<TKeptFileFault> faults;
    EXPECT_EQ(next.TakeLeft(faults), kept);
    EXPECT_TRUE(faults.empty());
}

// A file left by a copy that ended is read only when whole: a write cut short
// or bytes of another kind are named damaged and add nothing; a reserve never
// written and the tail of a longer list after the end are no damage.
TEST(KeptAdditions, AFileLeftIsTakenOnlyWhenItReadsWhole) {
    const struct {
        const char* what;
        std::string bytes;
        size_t additions; // none: damaged
        bool damaged;
    } cases[] = {
        {"a reserve never written", std::string(4096, '\0'), 0, false},
        {"a whole list, a longer one's tail after it", "OSTREL-WAITING 1\ntask 3\n<a>\nEND\nbatch 9\n<b>", 1, false},
        {"cut short", "OSTREL-WAITING 1\nbatch 20\n<b>", 0, true},
        {"a length past the bytes", "OSTREL-WAITING 1\ntask 99999999999999999999\n<a>\nEND\n", 0, true},
        {"no length", "OSTREL-WAITING 1\ntask\n<a>\nEND\n", 0, true},
        {"another kind", "OSTREL-WAITING 1\nfolder 3\n<a>\nEND\n", 0, true},
        {"no end", "OSTREL-WAITING 1\ntask 3\n<a>\n", 0, true},
        {"another file", "[Settings]\nname=value\n", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TShellFolders folders;
        const String database = DatabaseIn(folders);
        const String file = database + u".waiting";
        WriteWholeFile(file.ToUtf8(), c.bytes);
        TKeptAdditions next(database);
        std::vector<TKeptFileFault> faults;
        EXPECT_EQ(next.TakeLeft(faults).size(), c.additions);
        const std::vector<TKeptFileFault> setAside = {{file, String(), file + u".damaged"}};
        EXPECT_EQ(faults, c.damaged ? setAside : std::vector<TKeptFileFault>{});
        // Set aside as it was; this copy's file is a new one.
        if (c.damaged) {
            EXPECT_EQ(ReadWholeFile((file + u".damaged").ToUtf8()), c.bytes);
        }
    }
}

// A file that does not open is named with the cause, and stays where it is for a later start.
TEST(KeptAdditions, AFileThatDoesNotOpenIsNamedAndStays) {
    const TShellFolders folders;
    const String database = DatabaseIn(folders);
    const String file = database + u".waiting.2";
    std::filesystem::create_directory(file.ToUtf8());
    TKeptAdditions next(database);
    std::vector<TKeptFileFault> faults;
    EXPECT_TRUE(next.TakeLeft(faults).empty());
    EXPECT_EQ(faults, (std::vector<TKeptFileFault>{{file, SysErrorMessage(EISDIR), String()}}));
    EXPECT_TRUE(std::filesystem::is_directory(file.ToUtf8()));
}

} // namespace
