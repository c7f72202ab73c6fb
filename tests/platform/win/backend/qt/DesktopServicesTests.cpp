// The real desktop services and power-off executor against stub services on
// a private bus, with the programs they would start recorded.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <QDBusMessage>
#include <QStringList>

#include "TestDbusBus.h"
#include "platform/win/backend/qt/DbusDesktopServices.h"
#include "platform/win/backend/qt/LoginPowerOff.h"
#include "platform/win/shell/RecordingSpawn.h"

namespace {

// Runs the desktop services and the power-off executor against a private message bus and checks
// what they ask of it and which programs they start. A bus test serves a stub under a well-known
// name before the call that needs it, then reads the stub's calls and the recorded starts. A name
// left unserved stands for a service that is absent. The last two tests do without the fixture:
// one has no reachable bus, the other really runs a script found through PATH.
const QString kFileManager = "org.freedesktop.FileManager1";
const QString kFileManagerPath = "/org/freedesktop/FileManager1";
const QString kLogin = "org.freedesktop.login1";
const QString kLoginPath = "/org/freedesktop/login1";

// gtest builds a new fixture for each test, so the bus starts without stubs and the record of
// starts is empty; the exact counts below depend on that.
class DesktopServicesTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a bus
    // that did not start.
    void SetUp() override { ASSERT_TRUE(bus_.Running()); }
    TDbusBus Bus() const { return {QDBusConnection::SessionBus, bus_.Address()}; }

    TTestDbusBus bus_;
    TRecordingSpawn spawn_;
};

using TStart = TRecordingSpawn::TStart;

} // namespace

TEST_F(DesktopServicesTest, FoldersDocumentsAndLinksOpenThroughXdgOpenAsOneArgument) {
    TDbusDesktopServices services(Bus());
    EXPECT_TRUE(services.OpenFolder(u"/home/u/视频"));
    EXPECT_TRUE(services.OpenDocument(u"/tmp/it's \"a\" b.mp4"));
    EXPECT_TRUE(services.OpenDocument(u"https://example.org/?q=a&b=c"));
    // Each target must come out as a single unchanged argument: quotes, the space and the & would
    // be split or interpreted if a shell command line were built from them.
    EXPECT_EQ(spawn_.Starts, (std::vector<TStart>{{u"xdg-open", {u"/home/u/视频"}, {}},
                                                  {u"xdg-open", {u"/tmp/it's \"a\" b.mp4"}, {}},
                                                  {u"xdg-open", {u"https://example.org/?q=a&b=c"}, {}}}));
    // With the recorder answering false, the start counts as failed and OpenFolder has to pass
    // that on.
    spawn_.Answer = false;
    EXPECT_FALSE(services.OpenFolder(u"/tmp"));
}

TEST_F(DesktopServicesTest, RevealFileAsksTheFileManagerOnceWithTheEncodedUri) {
    TTestDbusStub& fileManager = bus_.Serve(kFileManager, kFileManagerPath, TTestDbusBus::EmptyReply());
    TDbusDesktopServices services(Bus());
    EXPECT_TRUE(services.RevealFile(u"/home/u/视频/a b#1.mp4"));

    const std::vector<QDBusMessage> calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interface(), kFileManager);
    EXPECT_EQ(calls[0].member(), "ShowItems");
    ASSERT_EQ(calls[0].arguments().size(), 2);
    // Each UTF-8 byte outside ASCII is percent-encoded, so 视 becomes %E8%A7%86. The space becomes
    // %20 and # becomes %23, as a bare # would begin a fragment and cut the name off after "a b".
    EXPECT_EQ(calls[0].arguments()[0].toStringList(),
              QStringList{"file:///home/u/%E8%A7%86%E9%A2%91/a%20b%231.mp4"});
    EXPECT_EQ(calls[0].arguments()[1].toString(), QString());
    // An answered request must not also take the fallback, or the user would get two windows.
    EXPECT_TRUE(spawn_.Starts.empty());
}

TEST_F(DesktopServicesTest, RevealFileOpensTheParentFolderWhenTheFileManagerFailsOrIsAbsent) {
    {
        // Nothing serves the name yet, so this block covers the absent file manager; the stub
        // served after it covers the failing one.
        TDbusDesktopServices services(Bus());
        EXPECT_TRUE(services.RevealFile(u"/home/u/视频/a.mp4"));
    }
    TTestDbusStub& failing = bus_.Serve(kFileManager, kFileManagerPath,
                                        TTestDbusBus::ErrorReply("org.freedesktop.DBus.Error.Failed", "no"));
    TDbusDesktopServices services(Bus());
    EXPECT_TRUE(services.RevealFile(u"/a.mp4"));
    EXPECT_EQ(failing.Calls().size(), 1u);
    // Both fallbacks land in the same record in call order. The parent of /a.mp4 is the root
    // itself, so the argument is "/" and not an empty string.
    EXPECT_EQ(spawn_.Starts, (std::vector<TStart>{{u"xdg-open", {u"/home/u/视频"}, {}}, {u"xdg-open", {u"/"}, {}}}));
}

TEST_F(DesktopServicesTest, RevealFileFallsBackWhenTheFileManagerDoesNotAnswerInTime) {
    // An empty optional makes the stub send no reply at all, which leaves the caller to its own
    // time limit, kept short by the 200 below.
    bus_.Serve(kFileManager, kFileManagerPath, [](const QDBusMessage&) { return std::optional<QDBusMessage>(); });
    TDbusDesktopServices services(Bus(), 200);
    EXPECT_TRUE(services.RevealFile(u"/tmp/a.mp4"));
    EXPECT_EQ(spawn_.Starts, (std::vector<TStart>{{u"xdg-open", {u"/tmp"}, {}}}));
}

TEST_F(DesktopServicesTest, PowerOffSendsOneNonInteractiveRequestToTheLoginManager) {
    TTestDbusStub& login = bus_.Serve(kLogin, kLoginPath, TTestDbusBus::EmptyReply());
    TLoginPowerOffExecutor executor(Bus());
    EXPECT_TRUE(executor.PowerOff(0x1 | 0x4, 0x40000));

    const std::vector<QDBusMessage> calls = login.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interface(), "org.freedesktop.login1.Manager");
    EXPECT_EQ(calls[0].member(), "PowerOff");
    EXPECT_EQ(calls[0].signature(), "b");
    // The one boolean is the login manager's "interactive" argument; false means it may not ask
    // the user for authorisation. The flags and reason given to PowerOff do not appear in the
    // message.
    EXPECT_EQ(calls[0].arguments(), QVariantList{false});
}

TEST_F(DesktopServicesTest, PowerOffAnswersFalseWhenRefusedOrAbsent) {
    // This runs before the stub is served, so the login manager's name has no owner on the bus.
    TLoginPowerOffExecutor absent(Bus(), 500);
    EXPECT_FALSE(absent.PowerOff(0x1, 0));

    TTestDbusStub& refusing = bus_.Serve(kLogin, kLoginPath,
                                         TTestDbusBus::ErrorReply("org.freedesktop.DBus.Error.AccessDenied", "no"));
    TLoginPowerOffExecutor refused(Bus(), 500);
    EXPECT_FALSE(refused.PowerOff(0x1, 0));
    EXPECT_EQ(refusing.Calls().size(), 1u) << "a refusal is not tried again";
}

TEST_F(DesktopServicesTest, PowerOffGivesUpOnASilentLoginManagerWithinItsTimeout) {
    bus_.Serve(kLogin, kLoginPath, [](const QDBusMessage&) { return std::optional<QDBusMessage>(); });
    TLoginPowerOffExecutor executor(Bus(), 200);
    EXPECT_FALSE(executor.PowerOff(0x1, 0));
}

TEST(DesktopServicesNoBus, AnUnreachableBusAnswersFalseAndRevealStillOpensTheFolder) {
    TRecordingSpawn spawn;
    // No socket exists at this path, so connecting itself fails; the cases above had a bus and
    // lacked only a service or an answer.
    const TDbusBus nowhere{QDBusConnection::SessionBus, "unix:path=/nonexistent/ostrel-test-bus"};
    EXPECT_FALSE(TLoginPowerOffExecutor(nowhere, 500).PowerOff(0x1, 0));
    EXPECT_TRUE(TDbusDesktopServices(nowhere).RevealFile(u"/tmp/a.mp4"));
    EXPECT_EQ(spawn.Starts, (std::vector<TRecordingSpawn::TStart>{{u"xdg-open", {u"/tmp"}, {}}}));
}

// An xdg-open of ours on PATH that fails for targets ending in "/none" as the
// real one does when no program opens them: the services tell OnOpenFailed.
TEST(DesktopServicesXdgOpen, ATargetXdgOpenFailsOnIsToldToOnOpenFailed) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ostrel-xdg-open-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "xdg-open";
    // Each run leaves a line before it ends: the script is not taken away under a run still reading it.
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> \"${0%/*}/ran\"\n"
                             "case \"$1\" in */none) exit 3;; esac\nexit 0\n";
    // The temporary stream closed at the end of the statement above, so the script is complete on
    // disk. Starting it by name also needs the execute permission that owner_all includes.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The value is copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.c_str(), 1);

    std::mutex lock;
    std::condition_variable told;
    std::vector<String> failed;
    // Declared after the lock, the condition and the list, so it is destroyed before the things
    // its callback refers to.
    TDbusDesktopServices services;
    // The callback can come from another thread while the test waits below, so the list is touched
    // only under the lock.
    services.OnOpenFailed = [&](const String& target) {
        std::lock_guard held(lock);
        failed.push_back(target);
        told.notify_all();
    };
    EXPECT_TRUE(services.OpenDocument(u"https://example.org/"));
    // True says only that the program was started; its exit code 3 comes later, through
    // OnOpenFailed.
    EXPECT_TRUE(services.OpenDocument(u"https://example.org/none"));
    {
        std::unique_lock held(lock);
        // The predicate covers a report that came before the wait began, whose notification would
        // otherwise be lost.
        told.wait(held, [&] { return !failed.empty(); });
        EXPECT_EQ(failed, std::vector<String>{u"https://example.org/none"});
    }
    // Each run appends one line, so two newlines mean both runs got that far; a file not there yet
    // reads as zero. The failure report says nothing about the successful run, hence the polling.
    const auto ranTwice = [&] {
        std::ifstream ran(folder / "ran");
        return std::count(std::istreambuf_iterator<char>(ran), std::istreambuf_iterator<char>(), '\n') == 2;
    };
    // The deadline turns a run that never happens into a failed expectation instead of an endless
    // loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ranTwice() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ranTwice());
    // The environment belongs to the whole process, so PATH is put back for the tests that follow.
    setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(folder);
}
