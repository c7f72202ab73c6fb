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

// The main window with the frame the window manager put around it.
struct TFramedWindow {
    TMappedWindow window;
    QMargins frame;
    QRect Framed() const { return window.rect.marginsAdded(frame); }
};

// The main window once the window manager has placed it so that Placed holds
// of it in its frame, within Patience; else the last one seen, in Last.
std::optional<TFramedWindow> AwaitPlacedWindow(pid_t pid, const std::function<bool(const TFramedWindow&)>& placed,
                                               std::chrono::seconds patience, std::optional<TFramedWindow>& last) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    do {
        if (const std::optional<TMappedWindow> main = WideWindow(pid)) {
            last = TFramedWindow{*main, FrameExtents(main->id)};
            if (placed(*last)) return last;
        }
        std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string Describe(const std::optional<TFramedWindow>& seen) {
    if (!seen) return "no window";
    const QRect r = seen->Framed();
    return "frame at " + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height()) + ", title bar " + std::to_string(seen->frame.top());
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
    // Maximised once the window manager has framed it over the screen, its
    // title bar on top: a double click before that is not on its title.
    std::optional<TFramedWindow> seen;
    const std::optional<TFramedWindow> maximised = AwaitPlacedWindow(
        converter, [&](const TFramedWindow& main) { return main.frame.top() > 0 && main.Framed() == screen; }, 60s,
        seen);
    ASSERT_TRUE(maximised) << "the maximised main window framed over the screen; " << Describe(seen);

    const QPoint title(maximised->window.rect.center().x(), maximised->window.rect.top() - maximised->frame.top() / 2);
    Xdotool({"mousemove", "--sync", std::to_string(title.x()), std::to_string(title.y()), "click", "--repeat", "2",
             "--delay", "120", "1"});
    // Restored once the window manager has put the restored frame around it
    // (its extents are set after the state), which lies on the screen.
    const std::optional<TFramedWindow> placed = AwaitPlacedWindow(
        converter,
        [&](const TFramedWindow& main) {
            return main.window.rect.width() < screen.width() && main.frame != maximised->frame &&
                   main.Framed().top() >= screen.top() && main.Framed().left() >= screen.left();
        },
        20s, seen);
    KeepFrameScreen("restored");
    ASSERT_TRUE(placed) << "the restored frame on the screen; " << Describe(seen);
    const QRect restored = placed->window.rect;
    const QMargins frame = placed->frame;
    ASSERT_GT(frame.top(), 0);

    // A user's drag of the title bar moves the window by as much.
    const QPoint grip(restored.left() + 200, restored.top() - frame.top() / 2);
    ASSERT_GE(grip.y(), 0) << "a title bar to grab";
    const QPoint by(120, 80);
    Xdotool({"mousemove", "--sync", std::to_string(grip.x()), std::to_string(grip.y()), "mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint to = grip + by * step / 4;
        Xdotool({"mousemove", "--sync", std::to_string(to.x()), std::to_string(to.y())});
        std::this_thread::sleep_for(100ms);
    }
    Xdotool({"mouseup", "1"});
    const QPoint from = restored.topLeft();
    const std::optional<TMappedWindow> moved = AwaitWideWindow(
        converter, [&](const TMappedWindow& main) { return main.rect.topLeft() == from + by; }, 10s);
    KeepFrameScreen("moved");
    EXPECT_TRUE(moved) << "moved by the drag to " << (from + by).x() << "," << (from + by).y();

    const int status = EndWithSigterm(converter);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
