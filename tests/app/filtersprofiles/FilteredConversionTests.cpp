/*
 * Runs real conversions with the effects' filter texts and looks at the pixels that come out.
 * Convert makes a source clip, converts it to uncompressed pictures and decodes them into plain
 * arrays; the tests then compare single points or count coloured pixels in a rectangle. Geometry
 * is checked against a second run without effects, so both sides have gone through the same coding
 * losses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "FilterTestFiles.h"
#include "TestMedia.h"
#include "app/effects/VideoFilterText.h"
#include "app/effects/VideoFilters.h"
#include "engine/AVConverter.h"
#include "engine/AVUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Threads.h"

namespace {

// One decoded 4:2:0 picture.
struct TYuvPicture {
    double time = 0;
    int width = 0, height = 0;
    // Rows follow each other without padding; u and v have half the width and half the height of
    // y.
    std::vector<uint8_t> y, u, v;

    TTestColour At(int x, int row) const {
        // Four neighbouring pixels share one chroma sample. In a picture 320 wide, point 18, 28
        // has its chroma at 14 * 160 + 9 = 2249. The point must lie inside the picture, as nothing
        // checks it.
        const size_t chroma = size_t(row / 2) * (width / 2) + x / 2;
        return {y[size_t(row) * width + x], u[chroma], v[chroma]};
    }
    // Pixels of the rectangle for which Test holds.
    int Count(int left, int top, int right, int bottom, const std::function<bool(TTestColour)>& test) const {
        // Right and bottom are not included, so the size of the area is right - left times bottom
        // - top.
        int count = 0;
        for (int row = top; row < bottom; ++row)
            for (int x = left; x < right; ++x) count += test(At(x, row));
        return count;
    }
};

bool IsYellow(TTestColour c) { return c.y > 150 && c.u < 70 && c.v > 120; }
// Brightness is left out, as pure red is fairly dark in YUV; a high v is what marks it.
bool IsRed(TTestColour c) { return c.v > 190 && c.u < 128; }
bool Near(TTestColour c, TTestColour expected) {
    // Leaves room for coding losses: an expected 145 accepts 133 to 157.
    return std::abs(c.y - expected.y) <= 12 && std::abs(c.u - expected.u) <= 12 && std::abs(c.v - expected.v) <= 12;
}

class FilteredConversions : public testing::Test {
protected:
    void SetUp() override {
        if (!FileExists(kChineseFontFile)) GTEST_SKIP() << "the Chinese font is not installed";
        // The handler holds a pointer to the fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        SetAVErrorHandler([this](const String& text) { errors_.push_back(text); });
    }
    void TearDown() override { SetAVErrorHandler(nullptr); }

    // Two seconds of 320 x 240 at 10 pictures a second, converted through
    // Effects into raw pictures (of the size the picture has, or into a frame
    // of Width x Height) and read back.
    std::vector<TYuvPicture> Convert(const std::vector<const TAVFilter*>& effects,
                                     TTestPictures pattern = TTestPictures::Grey, int width = 0, int height = 0) {
        const String source = files_.folder + u"source.nut";
        TTestTrack track = VideoTrack(320, 240, "mpeg4", 10);
        track.pictures = pattern;
        // 20 pictures at 10 a second make the two seconds.
        WriteTestMedia(source, {track}, 20);
        std::vector<String> texts;
        for (const TAVFilter* effect : effects) texts.push_back(effect->GetFilterString());
        const String output = files_.folder + u"filtered.nut";
        TAVConverter converter(nullptr);
        converter.InputFiles()->Add(source);
        converter.OutputFiles()->Add(output);
        converter.ConvertOptions()->VideoOptions()->SetVideoCodecName("rawvideo");
        converter.ConvertOptions()->VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
        converter.ConvertOptions()->VideoOptions()->SetFrameWidth(width);
        converter.ConvertOptions()->VideoOptions()->SetFrameHeight(height);
        // The texts are joined in the order the effects were given.
        converter.ConvertOptions()->FilterOptions()->SetVideoFilters(JoinVideoFilters(texts));
        bool complete = false;
        converter.OnComplete = [&](TObject*) { complete = true; };
        converter.OnError = [this](TObject*, const String& message, const String&, bool& handled) {
            // Collected together with the texts from the library's error handler, so an error from
            // either source fails the check at the end.
            errors_.push_back(message);
            handled = true;
        };
        converter.StartConversion(nullptr);
        // The loop lets calls queued for this thread run, and ends on completion or after 120
        // seconds. A conversion that hangs thus fails the check below and does not block the tests
        // for good.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!complete && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
        EXPECT_TRUE(complete);
        EXPECT_FALSE(converter.Failed()) << converter.ErrorMessage();
        std::vector<TYuvPicture> pictures;
        ForEachDecodedFrame(output, AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, double time) {
            TYuvPicture picture{time, frame.width, frame.height, {}, {}, {}};
            for (int row = 0; row < frame.height; ++row) {
                // A decoded row can be longer in memory than the picture is wide, so rows are
                // found by linesize and only the visible part is copied.
                const uint8_t* line = frame.data[0] + row * frame.linesize[0];
                picture.y.insert(picture.y.end(), line, line + frame.width);
            }
            for (int row = 0; row < frame.height / 2; ++row) {
                const uint8_t* u = frame.data[1] + row * frame.linesize[1];
                const uint8_t* v = frame.data[2] + row * frame.linesize[2];
                picture.u.insert(picture.u.end(), u, u + frame.width / 2);
                picture.v.insert(picture.v.end(), v, v + frame.width / 2);
            }
            pictures.push_back(std::move(picture));
        });
        // An effect must neither drop nor add pictures.
        EXPECT_EQ(pictures.size(), 20u);
        // The first error is looked up only when the check fails, which is when the list has one.
        EXPECT_TRUE(errors_.empty()) << errors_[0];
        return pictures;
    }

    TFilterTestFiles files_;
    std::vector<String> errors_;
};

// The 16 x 16 logo at 10, 20 covers columns 10 to 25 and rows 20 to 35. Tested are its middle, a
// point just inside its corner, one to the right and one below. The file's awkward name has to
// survive the filter text too.
TEST_F(FilteredConversions, ALogoShowsItsPictureAtItsPlace) {
    TLogoFilter logo;
    logo.SetX(10);
    logo.SetY(20);
    logo.SetLogoFile(files_.greenLogo);
    const TTestColour green{145, 54, 34};
    for (const TYuvPicture& picture : Convert({&logo})) {
        EXPECT_TRUE(Near(picture.At(18, 28), green)) << picture.time;
        EXPECT_TRUE(Near(picture.At(11, 21), green)) << picture.time;
        EXPECT_FALSE(Near(picture.At(40, 28), green)) << picture.time;
        EXPECT_FALSE(Near(picture.At(18, 50), green)) << picture.time;
    }
}

TEST_F(FilteredConversions, TextIsDrawnInItsColourLineByLineAndNowhereElse) {
    TOverlayTextFilter text;
    text.SetText(u"Hello 世界\r\n世界 100%\r\n");
    text.SetFontFile(kChineseFontFile);
    text.SetFontSize(24);
    text.SetX(10);
    text.SetY(10);
    text.SetFontColor(0x00FFFF); // yellow
    // The lowest byte is red, as the yellow above shows, so this is blue.
    text.SetBgColor(0xFF0000);
    for (const TYuvPicture& picture : Convert({&text})) {
        // Each line of text has its own band of rows, so text drawn on a single line would leave
        // the second band empty.
        EXPECT_GT(picture.Count(10, 10, 200, 36, IsYellow), 50) << "the first line " << picture.time;
        EXPECT_GT(picture.Count(10, 38, 200, 70, IsYellow), 50) << "the second line " << picture.time;
        EXPECT_EQ(picture.Count(0, 80, 320, 240, IsYellow), 0) << picture.time;
        EXPECT_EQ(picture.Count(220, 0, 320, 80, IsYellow), 0) << picture.time;
    }
}

TEST_F(FilteredConversions, SubtitlesAppearInTheirColourNearTheBottomDuringTheCueOnly) {
    TSubtitleFilter utf8;
    utf8.SetSubtitleFile(files_.subtitles);
    utf8.SetFontFile(kChineseFontFile);
    utf8.SetFontColor(0x0000FF); // red
    TSubtitleFilter gbk;
    gbk.SetSubtitleFile(files_.gbkSubtitles);
    gbk.SetFontFile(kChineseFontFile);
    gbk.SetCodePage(u"GBK");
    gbk.SetFontColor(0x0000FF);
    // The same checks for both encodings; the GBK file comes with its code page set.
    for (const TSubtitleFilter* subtitle : {&utf8, &gbk}) {
        for (const TYuvPicture& picture : Convert({subtitle})) {
            const int ink = picture.Count(0, 160, 320, 240, IsRed);
            // The cue runs from 0.5 to 1.5 seconds. Pictures at exactly these times are not
            // judged: ink is required from 0.6 to 1.4 and forbidden up to 0.4 and from 1.6.
            if (picture.time > 0.55 && picture.time < 1.45) {
                EXPECT_GT(ink, 10) << picture.time;
            } else if (picture.time < 0.45 || picture.time > 1.55) {
                EXPECT_EQ(ink, 0) << picture.time;
            }
            EXPECT_EQ(picture.Count(0, 0, 320, 120, IsRed), 0) << picture.time;
        }
    }
}

TEST_F(FilteredConversions, FlipsMirrorThePatternAndABoxIsFilledAtItsPlace) {
    const std::vector<TYuvPicture> plain = Convert({}, TTestPictures::Numbered);
    TVideoStdFilter flips;
    flips.SetVerticalFilp(true);
    flips.SetHorizontalFilip(true);
    const std::vector<TYuvPicture> flipped = Convert({&flips}, TTestPictures::Numbered);
    ASSERT_EQ(plain.size(), flipped.size());
    // Both flips together send x to 319 - x and the row to 239 - row, so 3, 3 is found at 316,
    // 236.
    for (size_t i = 0; i < plain.size(); ++i)
        for (const auto& [x, row] : {std::pair{3, 3}, std::pair{20, 5}, std::pair{100, 8}, std::pair{160, 120}})
            EXPECT_NEAR(flipped[i].At(319 - x, 239 - row).y, plain[i].At(x, row).y, 8) << i << " " << x;

    TVideoStdFilter box;
    box.SetDrawBox(true);
    box.SetBX(100);
    box.SetBY(50);
    box.SetBWidth(40);
    box.SetBHeight(30);
    box.SetBColor(u"Red");
    for (const TYuvPicture& picture : Convert({&box})) {
        // The rectangle lies 2 pixels inside the box on each side, away from the edges where
        // chroma is shared with the surroundings. All 936 pixels must be red, so an outline would
        // not do.
        EXPECT_EQ(picture.Count(102, 52, 138, 78, IsRed), 36 * 26) << picture.time;
        EXPECT_EQ(picture.Count(0, 0, 98, 240, IsRed), 0) << picture.time;
    }
}

TEST_F(FilteredConversions, RotationTurnsTheQuarterOrTheDegreesAsked) {
    const std::vector<TYuvPicture> plain = Convert({}, TTestPictures::Numbered);
    TVideoStdFilter turn;
    turn.SetRotate(true);
    turn.SetDegree(2);
    const std::vector<TYuvPicture> quarter = Convert({&turn}, TTestPictures::Numbered);
    ASSERT_EQ(quarter.size(), plain.size());
    // Point x, 5 of the source moves to 5, 319 - x: 8, 5 is found at 5, 311.
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(quarter[i].width, 240);
        ASSERT_EQ(quarter[i].height, 320);
        // Counter-clockwise: the source's top edge runs up the left edge.
        for (const int x : {8, 24, 40, 200})
            EXPECT_NEAR(quarter[i].At(5, 319 - x).y, plain[i].At(x, 5).y, 8) << i << " " << x;
    }
    // Degrees clockwise: the frame grows to hold the whole turned picture.
    turn.SetDegree(90);
    const std::vector<TYuvPicture> clockwise = Convert({&turn}, TTestPictures::Numbered);
    ASSERT_EQ(clockwise.size(), plain.size());
    // Now x, 5 moves to 234, x, as 239 - 5 = 234: 24, 5 is found at 234, 24.
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(clockwise[i].width, 240);
        ASSERT_EQ(clockwise[i].height, 320);
        // The top edge runs down the right edge, from its first block on.
        for (const int x : {8, 24, 40, 104, 120, 312})
            EXPECT_NEAR(clockwise[i].At(234, x).y, plain[i].At(x, 5).y, 12) << i << " " << x;
    }
    // A frame of fixed size holds the turned picture scaled to fit, the sides black.
    const std::vector<TYuvPicture> framed = Convert({&turn}, TTestPictures::Numbered, 320, 240);
    ASSERT_EQ(framed.size(), plain.size());
    // The 240 x 320 picture is scaled by 0.75 to 180 x 240 and centred, leaving 70 black columns
    // on each side. Column 234 lands at 70 + 175.5, so 245, and row 24 at 18. Columns 60 and 260
    // lie in the black sides.
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(framed[i].width, 320);
        ASSERT_EQ(framed[i].height, 240);
        for (const int x : {8, 24, 40, 104, 120})
            EXPECT_NEAR(framed[i].At(245, x * 3 / 4).y, plain[i].At(x, 5).y, 12) << i << " " << x;
        EXPECT_LT(framed[i].At(60, 120).y, 20);
        EXPECT_LT(framed[i].At(260, 120).y, 20);
    }
    // Any angle: the frame is the turned picture's bounding box (397 x 368,
    // the width cut to the even 396 4:2:0 needs), its corners black.
    turn.SetDegree(30);
    const std::vector<TYuvPicture> tilted = Convert({&turn}, TTestPictures::Numbered);
    ASSERT_EQ(tilted.size(), plain.size());
    // The size follows from the angle: 320 * 0.866 + 240 * 0.5 is about 397, and 320 * 0.5 + 240 *
    // 0.866 about 368.
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(tilted[i].width, 396);
        ASSERT_EQ(tilted[i].height, 368);
        // The blocks of the top edge turned about the centre (198.5, 184):
        // (x, 8) lies at (198.5 + 0.866 (x - 160) + 56, 184 + 0.5 (x - 160) - 97).
        for (const int x : {8, 56, 120}) {
            // The 56 and 97 come from row 8 lying 112 above the centre: 112 * 0.5 and 112 * 0.866.
            // For x = 8 this gives 122, 11.
            const int turnedX = int(198.5 + 0.866 * (x - 160) + 56), turnedY = int(184 + 0.5 * (x - 160) - 97);
            EXPECT_NEAR(tilted[i].At(turnedX, turnedY).y, plain[i].At(x, 8).y, 12) << i << " " << x;
        }
        // The centre stays where it is at any angle, so it needs no turning.
        EXPECT_NEAR(tilted[i].At(198, 184).y, plain[i].At(160, 120).y, 12) << i;
        for (const auto& [x, row] : {std::pair{3, 3}, std::pair{392, 3}, std::pair{3, 364}, std::pair{392, 364}})
            EXPECT_LT(tilted[i].At(x, row).y, 20) << i << " " << x << "," << row;
    }
}

} // namespace
