// A source whose container turns its pictures for showing (a phone's track
// matrix) converts into upright pictures: at the source's own size with its
// sides exchanged by a quarter turn, into a fixed size fitted at the upright
// picture's shape, the user's effects working on the upright picture, and
// the output states no turn of its own (its pictures are upright); a stream
// copy keeps the source's turn with its stored pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "TestConversion.h"
#include "TestMedia.h"
#include "engine/AVProbe.h"

namespace {

enum class TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
constexpr TCorner kCorners[] = {TCorner::TopLeft, TCorner::TopRight, TCorner::BottomLeft, TCorner::BottomRight};

// A display matrix without a shift: a stored point (p, q) is shown at (a p + c q, b p + d q).
std::array<int32_t, 9> Matrix(int a, int b, int c, int d) {
    return {a * (1 << 16), b * (1 << 16), 0, c * (1 << 16), d * (1 << 16), 0, 0, 0, 1 << 30};
}

// The stored pictures are 64 x 36.
constexpr int kStoredWidth = 64, kStoredHeight = 36;
// A fixed frame of a profile: a 36 x 64 picture fits as 50 x 90 between bars.
constexpr int kFrameWidth = 160, kFrameHeight = 90;

struct TTurnCase {
    const char* what;
    std::array<int32_t, 9> matrix;
    // The user's effect, if any.
    const char16_t* effect;
    // Where the stored picture's top-left (white) and top-right (grey) corners are shown.
    TCorner white;
    TCorner grey;
};

const TTurnCase kTurnCases[] = {
    {"upright", Matrix(1, 0, 0, 1), u"", TCorner::TopLeft, TCorner::TopRight},
    {"quarter turn clockwise (a phone held upright)", Matrix(0, 1, -1, 0), u"", TCorner::TopRight,
     TCorner::BottomRight},
    {"half turn", Matrix(-1, 0, 0, -1), u"", TCorner::BottomRight, TCorner::BottomLeft},
    {"quarter turn anticlockwise", Matrix(0, -1, 1, 0), u"", TCorner::BottomLeft, TCorner::TopLeft},
    {"mirrored left to right", Matrix(-1, 0, 0, 1), u"", TCorner::TopRight, TCorner::TopLeft},
    {"mirrored top to bottom", Matrix(1, 0, 0, -1), u"", TCorner::BottomLeft, TCorner::BottomRight},
    {"mirrored along the top-left diagonal", Matrix(0, 1, 1, 0), u"", TCorner::TopLeft, TCorner::BottomLeft},
    {"mirrored along the top-right diagonal", Matrix(0, -1, -1, 0), u"", TCorner::BottomRight, TCorner::TopRight},
    // Turned first, then mirrored by the effect.
    {"quarter turn clockwise, flip effect", Matrix(0, 1, -1, 0), u"hflip", TCorner::TopLeft, TCorner::BottomLeft},
};

bool ExchangesSides(const std::array<int32_t, 9>& matrix) { return matrix[0] == 0; }

// A square near Corner of Area, well inside the corner's marker.
TPictureArea NearCorner(const TPictureArea& area, TCorner corner) {
    const int side = std::min(area.width, area.height) / 6, inset = side / 2;
    const bool right = corner == TCorner::TopRight || corner == TCorner::BottomRight;
    const bool bottom = corner == TCorner::BottomLeft || corner == TCorner::BottomRight;
    return {right ? area.x + area.width - inset - side : area.x + inset,
            bottom ? area.y + area.height - inset - side : area.y + inset, side, side};
}

// Expects the markers at the case's corners, Luma giving the brightness near each corner.
void ExpectMarkers(const TTurnCase& turn, const std::function<double(TCorner)>& luma) {
    for (const TCorner corner : kCorners) {
        const int at = static_cast<int>(corner);
        if (corner == turn.white)
            EXPECT_GT(luma(corner), 190) << "white expected at corner " << at;
        else if (corner == turn.grey)
            EXPECT_NEAR(luma(corner), 128, 30) << "grey expected at corner " << at;
        else
            EXPECT_LT(luma(corner), 50) << "black expected at corner " << at;
    }
}

// Expects Output's first picture to show Picture (an area of it) with the markers at the case's corners.
void ExpectConverted(const String& output, const TPictureArea& picture, const TTurnCase& turn) {
    std::vector<TPictureArea> areas;
    for (const TCorner corner : kCorners) areas.push_back(NearCorner(picture, corner));
    const std::vector<TDecodedPicture> decoded = DecodePictures(output, areas);
    ASSERT_FALSE(decoded.empty());
    ExpectMarkers(turn, [&](TCorner corner) { return decoded[0].areas[static_cast<size_t>(corner)]; });
}

TEST(PictureTurnTest, TurnedSourcesConvertUprightAtTheirOwnAndAFixedSize) {
    for (const TTurnCase& turn : kTurnCases) {
        SCOPED_TRACE(turn.what);
        const String source = TestFolder() + u"turned.mp4";
        TTestTrack track = VideoTrack(kStoredWidth, kStoredHeight);
        track.pictures = TTestPictures::Corners;
        track.displayMatrix = turn.matrix;
        WriteTestMedia(source, {track});
        const bool exchanged = ExchangesSides(turn.matrix);
        const int shownWidth = exchanged ? kStoredHeight : kStoredWidth;
        const int shownHeight = exchanged ? kStoredWidth : kStoredHeight;

        // The probe's size and thumbnail are of the upright picture (it knows no effects).
        TAVProbe probe;
        probe.SetFileName(source);
        probe.SetThumbnailWidth(shownWidth);
        probe.SetThumbnailHeight(shownHeight);
        probe.SetActive(true);
        EXPECT_EQ(probe.VideoWidth(), shownWidth);
        EXPECT_EQ(probe.VideoHeight(), shownHeight);
        if (!*turn.effect)
            ExpectMarkers(turn, [&](TCorner corner) {
                const TPictureArea near = NearCorner({0, 0, shownWidth, shownHeight}, corner);
                return probe.Thumbnail().Pixel(near.x + near.width / 2, near.y + near.height / 2) >> 8 & 0xFF;
            });

        const String own = TestFolder() + u"own.mp4";
        ASSERT_EQ(Convert(source, own,
                          [&](TAVConvertOptions& options) { options.FilterOptions()->SetVideoFilters(turn.effect); }),
                  String());
        const TTestMediaInfo info = ReadTestMedia(own);
        const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(video);
        EXPECT_EQ(video->width, shownWidth);
        EXPECT_EQ(video->height, shownHeight);
        EXPECT_FALSE(video->turned);
        ExpectConverted(own, {0, 0, shownWidth, shownHeight}, turn);

        const String fixed = TestFolder() + u"fixed.mp4";
        ASSERT_EQ(Convert(source, fixed,
                          [&](TAVConvertOptions& options) {
                              options.VideoOptions()->SetFrameWidth(kFrameWidth);
                              options.VideoOptions()->SetFrameHeight(kFrameHeight);
                              options.FilterOptions()->SetVideoFilters(turn.effect);
                          }),
                  String());
        const TPictureArea fitted = exchanged ? TPictureArea{55, 0, 50, kFrameHeight}
                                              : TPictureArea{0, 0, kFrameWidth, kFrameHeight};
        ExpectConverted(fixed, fitted, turn);
    }
}

TEST(PictureTurnTest, AStreamCopyKeepsTheTurnOfItsStoredPictures) {
    const String source = TestFolder() + u"turned.mp4";
    TTestTrack track = VideoTrack(kStoredWidth, kStoredHeight);
    track.displayMatrix = Matrix(0, 1, -1, 0);
    WriteTestMedia(source, {track});
    const String copy = TestFolder() + u"copy.mp4";
    const auto copyPictures = [](TAVConvertOptions& options) { options.VideoOptions()->SetVideoStreamCopy(true); };
    ASSERT_EQ(Convert(source, copy, copyPictures), String());
    const TTestMediaInfo info = ReadTestMedia(copy);
    const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, kStoredWidth);
    EXPECT_TRUE(video->turned);
}

} // namespace
