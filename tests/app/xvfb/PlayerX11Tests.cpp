// "OstrelPlayer" on a real X server (Qt's xcb platform, no window manager):
// the program the task menu names for a converted clip starts, its window
// shows the clip's pictures, and SIGTERM ends it with code 0.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ScreenGrab.h"
#include "ShellFolders.h"
#include "XcbDesktopEnvironment.h"
#include "XcbProgram.h"
#include "app/player/PlayerLaunch.h"
#include "engine/TestMedia.h"
#include "platform/rtl/Spawn.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbPlayerEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("app_xvfb_tests"));

TEST(PlayerProgram, ShowsTheConvertedClipAndEndsOnSigterm) {
    const TShellFolders folders;
    const String clip = String((folders.Folder() / "已转换 clip.avi").string());
    TTestTrack video = VideoTrack(320, 240, "mpeg4", 25);
    // ClipPixels counts only strongly red, green or blue ground, which these numbered pictures
    // have.
    video.pictures = TTestPictures::Numbered;
    WriteTestMedia(clip, {video}, 250);

    std::vector<std::pair<String, std::vector<String>>> started;
    {
        // The hook records the launch, and its scope ends before the player is really started
        // below with the recorded arguments, so the run uses just what OpenInPlayer passes.
        const TSpawnHookScope recorded([&](const String& program, const std::vector<String>& arguments, const String&) {
            started.emplace_back(program, arguments);
            return true;
        });
        OpenInPlayer(clip);
    }
    // Stops the test before started[0] is read when nothing was recorded.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, String(u"OstrelPlayer"));
    EXPECT_EQ(started[0].second, std::vector<String>{clip});

    const pid_t player = StartXcbProgram(std::string(PLAYER_PROGRAM_FOLDER) + "/OstrelPlayer", started[0].second);
    ASSERT_GT(player, 0);
    QImage screen;
    int pixels = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // One 320x240 picture has 76,800 pixels, so 20,000 is about a quarter of it at its own size. A
    // timeout just leaves the loop, so the last grab is saved for a failing run too.
    while (pixels < 20'000 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        screen = GrabScreen();
        pixels = ClipPixels(screen, screen.rect());
    }
    screen.save(PLAYER_XVFB_SCREEN_PNG, "PNG");
    // Not an ASSERT, so the player is still ended below when its pictures do not show.
    EXPECT_GE(pixels, 20'000) << "the clip's pictures on the screen";

    const int status = EndWithSigterm(player);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
