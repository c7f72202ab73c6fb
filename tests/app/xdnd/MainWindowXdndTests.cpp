// A file dragged by another program over the desktop's drag-and-drop protocol
// onto the task list of the real main window, on a real X server: the drag
// source of the controls tests runs beside the test for each drag.


#include <chrono>
#include <string>
#include <thread>

#include "../MainWindowFixture.h"
#include "XcbDesktopEnvironment.h"
#include "XdndDragSource.h"
#include "platform/rtl/Files.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("app_xdnd_tests"));

// The drag source run with Arguments; what it printed.
std::string DragFromSource(const std::vector<std::string>& arguments) {
    std::string printed = RunXdndDragSource(XDND_DRAG_SOURCE, arguments);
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
            DragFromSource({std::to_string(at.X), std::to_string(at.Y), "copy", "copy,move,link", c.uris});
        SCOPED_TRACE(printed);
        const std::string answer = c.accepted ? "accepted=1 action=link" : "accepted=0 action=none";
        EXPECT_EQ(printed, "status " + answer + "\nstatus " + answer + "\nfinished success=" +
                               (c.accepted ? "1 action=link" : "0 action=none") + "\n");
        EXPECT_EQ(wizards_.conversionFiles, c.accepted ? std::vector<String>{video} : std::vector<String>{});
    }
}

} // namespace
