// The converter's main window under a window manager that frames it (openbox:
// 1, 1, 20, 5 around a restored window): restored from maximised by a double
// click on its title bar, its frame lies on the screen, and its title bar,
// grabbed and dragged, moves it. The grabs of both steps are kept beside the
// test program.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ScreenGrab.h"
#include "ShellFolders.h"
#include "WindowManager.h"
#include "XcbProgram.h"
#include "XdotoolInput.h"

namespace {

using namespace std::chrono_literals;

// The converter's main window: its only one this wide.
std::optional<TMappedWindow> WideWindow(pid_t pid) {
    for (const TMappedWindow& window : MappedWindows(pid))
        if (window.rect.width() > 600) return window;
    return std::nullopt;
}

// The main window once Ready holds of it, within Patience.
std::optional<TMappedWindow> AwaitWideWindow(pid_t pid, const std::function<bool(const TMappedWindow&)>& ready,
                                             std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    do {
        if (const std::optional<TMappedWindow> main = WideWindow(pid); main && ready(*main)) return main;
        std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

// The main window once its place and size have stayed the same for a second
// (the program and the window manager done with it), within Patience.
std::optional<TMappedWindow> AwaitSettledWindow(pid_t pid, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::optional<TMappedWindow> last;
    int unchanged = 0;
    do {
        const std::optional<TMappedWindow> main = WideWindow(pid);
        unchanged = main && last && main->rect == last->rect ? unchanged + 1 : 0;
        if (unchanged >= 5) return main;
        last = main;
        std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void KeepFrameScreen(const char* step) {
    GrabScreen().save(QString(USERRUN_PNG_FOLDER "/frame-%1.png").arg(step), "PNG");
}

TEST(ConverterWindow, RestoredFromMaximisedItsFrameLiesOnTheScreenAndItsTitleBarMovesIt) {
    const TShellFolders folders("frame");
    TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready());
    const QRect screen = GrabScreen().rect();
    const pid_t converter = StartXcbProgram(CONVERTER_PROGRAM);
    ASSERT_GT(converter, 0);
    const std::optional<TMappedWindow> maximised = AwaitWideWindow(
        converter, [&](const TMappedWindow& main) { return main.rect.width() == screen.width(); }, 60s);
    ASSERT_TRUE(maximised) << "the maximised main window";
    // A double click that comes while the window is still being placed (on a
    // busy machine) is not taken as one on its title.
    ASSERT_TRUE(AwaitSettledWindow(converter, 20s)) << "the maximised window settled";
    const QMargins maximisedFrame = FrameExtents(maximised->id);
    ASSERT_GT(maximisedFrame.top(), 0) << "a title bar";

    const QPoint title(maximised->rect.center().x(), maximised->rect.top() - maximisedFrame.top() / 2);
    Xdotool({"mousemove", "--sync", std::to_string(title.x()), std::to_string(title.y()), "click", "--repeat", "2",
             "--delay", "120", "1"});
    std::optional<TMappedWindow> restored = AwaitWideWindow(
        converter, [&](const TMappedWindow& main) { return main.rect.width() < screen.width(); }, 20s);
    ASSERT_TRUE(restored) << "the main window restored";
    std::this_thread::sleep_for(1s); // placed
    restored = WideWindow(converter);
    ASSERT_TRUE(restored);
    KeepFrameScreen("restored");
    const QMargins frame = FrameExtents(restored->id);
    const QRect framed = restored->rect.marginsAdded(frame);
    EXPECT_GE(framed.top(), screen.top()) << "the title bar on the screen";
    EXPECT_GE(framed.left(), screen.left());
    ASSERT_GT(frame.top(), 0);

    // A user's drag of the title bar moves the window by as much.
    const QPoint grip(restored->rect.left() + 200, restored->rect.top() - frame.top() / 2);
    ASSERT_GE(grip.y(), 0) << "a title bar to grab";
    const QPoint by(120, 80);
    Xdotool({"mousemove", "--sync", std::to_string(grip.x()), std::to_string(grip.y()), "mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint to = grip + by * step / 4;
        Xdotool({"mousemove", "--sync", std::to_string(to.x()), std::to_string(to.y())});
        std::this_thread::sleep_for(100ms);
    }
    Xdotool({"mouseup", "1"});
    const QPoint from = restored->rect.topLeft();
    const std::optional<TMappedWindow> moved = AwaitWideWindow(
        converter, [&](const TMappedWindow& main) { return main.rect.topLeft() == from + by; }, 10s);
    KeepFrameScreen("moved");
    EXPECT_TRUE(moved) << "moved by the drag to " << (from + by).x() << "," << (from + by).y();

    const int status = EndWithSigterm(converter);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
