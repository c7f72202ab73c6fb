// The additions kept for the next start in the room reserved beside the task database.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellFolders.h"
#include "app/tasks/KeptAdditions.h"
#include "support/utils/ChildProcess.h"

namespace {

String DatabaseIn(const TShellFolders& folders) { return String((folders.Folder() / "av.cfg").string()); }

// A copy of the program killed while additions wait leaves them to the next
// start, which takes them once; while that copy runs no other start takes them.
TEST(KeptAdditions, ACopyKilledWhileAdditionsWaitLeavesThemToTheNextStartOnce) {
    const TShellFolders folders;
    const String database = DatabaseIn(folders);
    const std::vector<TKeptAddition> waiting = {{false, u"<批量任务/>"}, {true, u"<task>\nof two lines</task>"}};
    TChildProcess copy([&](TChildProcess& self) {
        TKeptAdditions kept(database);
        std::vector<String> damaged;
        kept.TakeLeft(damaged);
        self.Report(kept.Keep(waiting) ? "kept" : "not kept");
        self.WaitUntilLetGo();
    });
    ASSERT_EQ(copy.ReadLine(), "kept");
    std::vector<String> damaged;
    {
        TKeptAdditions running(database);
        EXPECT_TRUE(running.TakeLeft(damaged).empty()) << "the running copy's";
    }
    copy.Kill();
    TKeptAdditions next(database);
    EXPECT_EQ(next.TakeLeft(damaged), waiting);
    TKeptAdditions after(database);
    EXPECT_TRUE(after.TakeLeft(damaged).empty()) << "taken once";
    EXPECT_TRUE(damaged.empty());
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
        WriteWholeFile((database + u".waiting").ToUtf8(), c.bytes);
        TKeptAdditions next(database);
        std::vector<String> damaged;
        EXPECT_EQ(next.TakeLeft(damaged).size(), c.additions);
        EXPECT_EQ(damaged, c.damaged ? std::vector<String>{database + u".waiting"} : std::vector<String>{});
    }
}

} // namespace
