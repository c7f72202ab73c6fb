// The store's notice on a desktop where another copy of the program shows its
// new conversion wizard across the middle of the screen, under a window
// manager (openbox): the notice, which comes in the middle, lies clear of the
// other copy's wizard, so that the clicks meant for its 保存路径 field reach
// it. The screen is kept beside the test program.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "ScreenGrab.h"
#include "WindowManager.h"
#include "XcbProgram.h"
#include "XdotoolInput.h"
#include "app/program/StoreLockNotice.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/text/FontEngine.h"

namespace {

using namespace std::chrono_literals;

// The frame the window manager put around the only window Pid shows, once
// Placed holds of it (when given), within Patience; else the last one seen.
std::optional<QRect> AwaitFramedWindow(pid_t pid, std::chrono::seconds patience,
                                       const std::function<bool(const QRect&)>& placed = {}) {
    std::optional<QRect> seen;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    do {
        Application().ProcessMessages();
        if (const std::vector<TMappedWindow> windows = MappedWindows(pid); windows.size() == 1)
            if (const QMargins frame = FrameExtents(windows[0].id); !frame.isNull()) {
                seen = windows[0].rect.marginsAdded(frame);
                if (!placed || placed(*seen)) return seen;
            }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return seen;
}

// Ends the program Pid when the test ends, however it ends.
struct TEndedWithTheTest {
    ~TEndedWithTheTest() { EndWithSigterm(pid); }
    pid_t pid;
};

// The notice's words drawn and measured as on the user's desktop while it lives.
struct TQtFontsWhileAlive {
    TQtFontsWhileAlive() { InstallQtFontEngine(); }
    ~TQtFontsWhileAlive() { SetFontEngine(previous); }
    const std::shared_ptr<IFontEngine> previous = FontEngine();
};

TEST(StoreNoticeOnTheDesktop, LiesClearOfAnotherCopysWizard) {
    TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready());
    const pid_t otherCopy = StartXcbProgram(OTHER_COPY_WIZARD);
    ASSERT_GT(otherCopy, 0);
    const TEndedWithTheTest ended{otherCopy};
    const std::optional<QRect> wizard = AwaitFramedWindow(otherCopy, 20s);
    ASSERT_TRUE(wizard) << "the other copy's wizard on the screen";

    const TQtFontsWhileAlive fonts;
    const std::unique_ptr<TForm> notice = MakeStoreWaitNotice();
    ShowStoreWaitNotice(*notice, u"任务数据库所在的磁盘已满：/home/user/.local/share/ostrel-converter/Config/av.cfg\n"
                                 u"database or disk is full\n等待写入：1 个任务的记录\n能够写入时即自动写入。");
    // Past the window manager's placing and the notice's own looks at the windows under it.
    const std::optional<QRect> noticeAt =
        AwaitFramedWindow(getpid(), 3s, [&wizard](const QRect& at) { return !at.intersects(*wizard); });
    // Drawn where it went before the screen is kept.
    for (const auto drawn = std::chrono::steady_clock::now() + 500ms; std::chrono::steady_clock::now() < drawn;) {
        Application().ProcessMessages();
        std::this_thread::sleep_for(20ms);
    }
    GrabScreen().save(NOTICE_XVFB_SCREEN_PNG, "PNG");
    ASSERT_TRUE(noticeAt) << "the notice on the screen";
    EXPECT_FALSE(noticeAt->intersects(*wizard)) << "notice (" << noticeAt->x() << "," << noticeAt->y() << " "
                                                << noticeAt->width() << "x" << noticeAt->height() << ") over wizard ("
                                                << wizard->x() << "," << wizard->y() << " " << wizard->width() << "x"
                                                << wizard->height() << ")";
    notice->Hide();
    Application().ProcessMessages();
}

} // namespace
