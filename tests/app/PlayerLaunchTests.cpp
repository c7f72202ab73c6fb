/*
 * Checks that OpenInPlayer makes one start attempt with the path as the sole argument, and turns
 * to the desktop only when that start fails. In each round a spawn hook records the attempt and
 * its return value plays the outcome, while a recording desktop collects requests. Both stand
 * before the call.
 */
#include <gtest/gtest.h>

#include "app/player/PlayerLaunch.h"
#include "platform/rtl/Spawn.h"
#include "platform/win/shell/RecordingDesktopServices.h"

namespace {

// The name travels as one argument, quotes and all; without the player the desktop opens it.
TEST(PlayerLaunch, TheFileIsOneArgumentOfThePlayerOrGoesToTheDesktop) {
    // The space and both kinds of quote would split or change the argument if a shell-like command
    // line were built.
    const String file = u"/tmp/视频 \"a\" 'b'.mp4";
    for (const bool playerThere : {true, false}) {
        SCOPED_TRACE(playerThere ? "player" : "no player");
        TRecordingDesktopServices desktop;
        std::vector<std::pair<String, std::vector<String>>> started;
        const TSpawnHookScope hook([&](const String& program, const std::vector<String>& arguments, const String&) {
            started.emplace_back(program, arguments);
            return playerThere;
        });
        OpenInPlayer(file);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].first, String(u"OstrelPlayer"));
        EXPECT_EQ(started[0].second, std::vector<String>{file});
        if (playerThere) EXPECT_TRUE(desktop.Requests.empty());
        else EXPECT_EQ(desktop.Requests, (std::vector<TRecordingDesktopServices::TRequest>{{u"OpenDocument", file}}));
    }
}

} // namespace
