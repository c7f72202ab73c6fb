// The preview shows a source whose container turns its pictures for showing
// (a phone's track matrix) upright: its pictures come at the upright size
// with the stored picture's corners where they are shown, and the user's
// effect works on the upright picture.

#include <array>

#include "PreviewPlayback.h"

namespace {

// Stored 64 x 36, shown 36 x 64 turned a quarter clockwise.
constexpr int kShownWidth = 36, kShownHeight = 64;

struct TSpot {
    int x, y;
};

TEST_F(PreviewPlaybackTest, ASourceTurnedForShowingIsShownUpright) {
    const String clip = TestFolder() + u"turned.mp4";
    TTestTrack track = VideoTrack(64, 36);
    track.pictures = TTestPictures::Corners;
    track.displayMatrix = std::array<int32_t, 9>{0, 1 << 16, 0, -(1 << 16), 0, 0, 0, 0, 1 << 30};
    WriteTestMedia(clip, {track});
    struct TCase {
        const char16_t* effect;
        // Where the stored top-left (white) and top-right (grey) corners show, and the two black ones.
        TSpot white, grey;
        std::array<TSpot, 2> black;
    };
    const TCase cases[] = {
        {u"", {30, 6}, {30, 58}, {{{6, 6}, {6, 58}}}},
        {u"hflip", {6, 6}, {6, 58}, {{{30, 6}, {30, 58}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.effect).ToUtf8());
        Build(clip, TAVShowMode::smYv12, [&](TFFPushSource& source) { source.SetVideoFilters(c.effect); });
        EXPECT_EQ(source_->OutputWidth(), kShownWidth);
        EXPECT_EQ(source_->OutputHeight(), kShownHeight);
        ASSERT_TRUE(PlayToCompletion());
        const auto records = video_->Records();
        ASSERT_FALSE(records.empty());
        const std::vector<uint8_t>& luma = records[0].bytes;
        ASSERT_GE(luma.size(), size_t(kShownWidth) * kShownHeight);
        const auto at = [&](TSpot point) { return int(luma[size_t(point.y) * kShownWidth + point.x]); };
        EXPECT_GT(at(c.white), 190);
        EXPECT_NEAR(at(c.grey), 128, 30);
        for (const TSpot point : c.black) EXPECT_LT(at(point), 50) << point.x << "," << point.y;
    }
}

} // namespace
