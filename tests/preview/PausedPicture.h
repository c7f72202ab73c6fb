#pragma once
// The picture a 320 x 240 video window shows of fixture A scaled to 320 x 180,
// paused after a seek to 2.5 s: second 2's blue between black bars of 30 rows
// at top and bottom, upright (the index blocks along the top edge), checked
// at probe points on any grab of the screen (0xRRGGBB per pixel).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "PreviewMedia.h"
#include "preview/AVPlayer.h"
#include "preview/FilterGraph.h"

inline constexpr uint32_t kPausedPictureBlue = 0x0000FF;

// Each channel of Actual within Tolerance of Expected's.
inline bool NearRgb(uint32_t actual, uint32_t expected, int tolerance) {
    for (const int shift : {0, 8, 16})
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) return false;
    return true;
}

// Opens the clip into Player made 320 x 180 square samples (shown 16:9),
// activates Host, pauses and seeks to 2.5 s.
inline void PauseAfterSeekIntoSecondTwo(TAVPlayer& player, TFilterGraph& host, TAVShowMode mode) {
    player.SetShowMode(mode);
    player.SetDisableAudio(true);
    player.SetVideoFilters(u"scale=320:180,setsar=1");
    ASSERT_TRUE(player.OpenSourceFile(PreviewMediaPath(TPreviewMedia::AviWithSound)));
    host.SetActive(true);
    host.Pause();
    TIntfPtr<IMediaSeeking> seeking;
    ASSERT_TRUE(Supports(&host, seeking));
    REFERENCE_TIME position = 25 * kUnitsPerSecond / 10;
    ASSERT_EQ(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
              S_OK);
}

// Whether the middle of the window shows second 2 yet.
inline bool ShowsSecondTwo(uint32_t middle) { return NearRgb(middle, kPausedPictureBlue, 6); }

// At gives the colour at a point of the window's client area.
inline void ExpectPausedPicture(const std::function<uint32_t(int x, int y)>& at) {
    struct TProbe {
        int x, y;
        uint32_t rgb;
        int tolerance;
    };
    constexpr uint32_t black = 0x000000, white = 0xFFFFFF;
    const TProbe probes[] = {
        {160, 0, black, 1},   {160, 29, black, 1}, // the bar above, 30 rows
        {160, 210, black, 1}, {160, 239, black, 1}, // the bar below
        {160, 100, kPausedPictureBlue, 6}, {300, 200, kPausedPictureBlue, 6},
        // Bit 2 of the index of the pictures about 2.5 s in (61 to 63) shows white at the top: upright.
        {40, 34, white, 25}, {40, 205, kPausedPictureBlue, 6},
    };
    for (const TProbe& probe : probes) {
        const uint32_t actual = at(probe.x, probe.y) & 0xFFFFFF;
        EXPECT_TRUE(NearRgb(actual, probe.rgb, probe.tolerance))
            << "at " << probe.x << "," << probe.y << ": " << std::hex << actual;
    }
    for (const int y : {31, 208}) EXPECT_FALSE(NearRgb(at(160, y), black, 1)) << "picture row " << y;
}
