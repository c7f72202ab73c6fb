// The converter itself on a real X server (Qt's xcb platform), with a window
// manager as on a desktop and without one: a first start on an empty data
// folder maps the maximised main window over the screen, SIGTERM ends the
// program with code 0, and the data folder then holds the settings and the
// task database.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "ScreenGrab.h"
#include "ShellFolders.h"
#include "WindowManager.h"
#include "XcbProgram.h"

namespace {

// The share of Screen's pixels that differ from Before.
double ChangedShare(const QImage& before, const QImage& screen) {
    long changed = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) changed += screen.pixel(x, y) != before.pixel(x, y);
    return double(changed) / (double(screen.width()) * screen.height());
}

TEST(ConverterProgram, AFirstStartMapsTheMainWindowAndEndsOnSigtermWithItsDataWritten) {
    for (const bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        const TShellFolders folders(managed ? "managed" : "unmanaged");
        std::optional<TWindowManager> windowManager;
        if (managed) {
            windowManager.emplace();
            ASSERT_TRUE(windowManager->Ready());
        }
        const QImage before = GrabScreen();
        const pid_t converter = StartXcbProgram(CONVERTER_PROGRAM);
        ASSERT_GT(converter, 0);
        EXPECT_TRUE(CatchesSigterm(converter, std::chrono::seconds(60)));
        // The maximised window covers the screen once it has painted.
        QImage screen;
        double share = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (share < 0.9 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            screen = GrabScreen();
            share = ChangedShare(before, screen);
        }
        screen.save(managed ? CONVERTER_XVFB_SCREEN_PNG : CONVERTER_XVFB_UNMANAGED_SCREEN_PNG, "PNG");
        EXPECT_GE(share, 0.9) << "the screen the main window covers";

        const int status = EndWithSigterm(converter);
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        for (const char* written : {"Config/Config.Xml", "Config/av.cfg"})
            EXPECT_TRUE(std::filesystem::is_regular_file(folders.Folder() / written)) << written;
    }
}

} // namespace
