// A file dragged by another program over the desktop's drag-and-drop protocol
// onto the task list of the real main window, on a real X server: the drag
// source of the controls tests runs beside the test for each drag.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "../MainWindowFixture.h"
#include "XcbDesktopEnvironment.h"
#include "platform/rtl/Files.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

extern char** environ;

namespace {

[[maybe_unused]] testing::Environment* const xcbEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("app_xdnd_tests"));

// Runs the drag source with Arguments while both event loops keep going;
// answers what it printed.
std::string RunXdndDragSource(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> all{XDND_DRAG_SOURCE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    if (spawned == 0) {
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buffer[256];
        for (;;) {
            SettleDesktop();
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got > 0) printed.append(buffer, size_t(got));
            if (got == 0) break; // the source has ended
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(pid, SIGKILL);
                printed += "killed\n";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    SettleDesktop(); // the drop the bridge posted
    Application().ProcessMessages();
    return printed;
}

TEST_F(MainWindowTest, AFileDraggedFromAnotherProgramStartsTheNewConversionWizard) {
    const String video = Folder("视频 a.mp4");
    const String other = Folder("b.mkv");
    for (const String& file : {video, other}) WriteWholeFile(file.ToUtf8(), "media");
    Start();
    // Xvfb runs no window manager to maximise the window into its work area.
    form_->SetWindowState(wsNormal);
    form_->SetBounds(40, 40, 925, 560);
    SettleDesktop();
    const TPoint at = TaskList().ClientToScreen({TaskList().Width() / 2, TaskList().Height() / 2});
    const struct {
        const char* name;
        std::string uris;
        bool accepted;
    } cases[] = {{"one file", FileUriOf(video), true},
                 {"two files", FileUriOf(video) + "\r\n" + FileUriOf(other), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wizards_.conversionFiles.clear();
        const std::string printed =
            RunXdndDragSource({std::to_string(at.X), std::to_string(at.Y), "copy", "copy,move,link", c.uris});
        SCOPED_TRACE(printed);
        const std::string answer = c.accepted ? "accepted=1 action=link" : "accepted=0 action=none";
        EXPECT_EQ(printed, "status " + answer + "\nstatus " + answer + "\nfinished success=" +
                               (c.accepted ? "1 action=link" : "0 action=none") + "\n");
        EXPECT_EQ(wizards_.conversionFiles, c.accepted ? std::vector<String>{video} : std::vector<String>{});
    }
}

} // namespace
