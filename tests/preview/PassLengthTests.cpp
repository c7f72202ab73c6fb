/*
 * Checks the playing times a loaded source reports: PassLength for one pass over the chosen range,
 * Duration and StopPosition for its loops together. Start, end and loop count are set in the
 * callback given to LoadPreview, so they take part in the load. Range limits are in microseconds,
 * results in units of 100 ns. The last test checks the saturating sum and product alone, without a
 * source.
 */
#include <gtest/gtest.h>

#include <climits>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "preview/SaturatingTime.h"

namespace {

TEST(PreviewPassLength, PlayedRangeOfASixtySecondFile) {
    // Ten seconds is 10'000'000 in start and end but 100'000'000 in the results. From 10 s to 20 s
    // one pass is 100'000'000, and three loops make a duration of 300'000'000. An end of 0 sets no
    // end.
    struct {
        int64_t start, end;
        int loops;
        REFERENCE_TIME passLength, duration;
    } const cases[] = {
        {0, 0, 1, 600'000'000, 600'000'000},
        {10'000'000, 20'000'000, 1, 100'000'000, 100'000'000},
        {10'000'000, 20'000'000, 3, 100'000'000, 300'000'000},
        // An end past the file keeps the file's length.
        {0, 100'000'000, 1, 600'000'000, 600'000'000},
        // A start alone plays to the end.
        {10'000'000, 0, 1, 500'000'000, 500'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " x" << c.loops);
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::SixtySeconds), hr, [&](TFFPushSource& s) {
            s.SetStartTime(c.start);
            s.SetEndTime(c.end);
            s.SetLoopCount(c.loops);
        });
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(source->PassLength(), c.passLength);
        EXPECT_EQ(source->Duration(), c.duration);
        EXPECT_EQ(source->StopPosition(), c.duration);
    }
}

// The sound of the program stream ends 0.24 s after its pictures, at 1.24 s.
TEST(PreviewPassLength, PlayedRangeOfAProgramStreamWhoseSoundEndsLast) {
    // 1152 samples at 48 kHz last 240'000 units, or 24 ms, the most a pass may be off. A start of
    // 0.2 s leaves 1.24 - 0.2 = 1.04 s, or 10'400'000 units.
    constexpr REFERENCE_TIME kSoundFrame = 1152 * kUnitsPerSecond / 48000;
    struct {
        int64_t start, end;
        REFERENCE_TIME passLength;
    } const cases[] = {
        {0, 0, 12'400'000},
        {200'000, 0, 10'400'000},
        {200'000, 700'000, 5'000'000},
        {0, 2'000'000, 12'400'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::PicturesEndFirstDvd), hr, [&](TFFPushSource& s) {
            s.SetStartTime(c.start);
            s.SetEndTime(c.end);
        });
        ASSERT_EQ(hr, S_OK);
        EXPECT_NEAR(source->PassLength(), c.passLength, kSoundFrame);
    }
}

// A variable-rate MP3 without a Xing header plays to the end of its sound,
// not to where FFmpeg's guess from its bit rate ends; its cover picture is no
// video, with or without one.
TEST(PreviewPassLength, Mp3PlaysToTheEndOfItsSound) {
    for (const bool cover : {false, true}) {
        SCOPED_TRACE(cover ? "cover" : "no cover");
        const String path = TestFolder() + (cover ? "cover.mp3" : "plain.mp3");
        WriteTestMp3(path, 3, cover, false);
        const double sound = ReadTestMedia(path).Find(AVMEDIA_TYPE_AUDIO)->decoded;
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(path, hr);
        ASSERT_EQ(hr, S_OK);
        EXPECT_FALSE(source->HasVideo());
        EXPECT_NEAR(static_cast<double>(source->PassLength()) / kUnitsPerSecond, sound, 0.03);
    }
}

TEST(PreviewPassLength, AnEndlessDeviceInputSaturates) {
    HRESULT hr = E_FAIL;
    // The lavfi test source runs on without end unless given a duration, so one pass is already
    // INT64_MAX and doubling it for two loops would overflow.
    auto source = LoadPreview(u"testsrc=size=16x16:rate=1", hr, [](TFFPushSource& s) {
        s.SetInputFormat(u"lavfi");
        s.SetLoopCount(2);
    });
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(source->PassLength(), INT64_MAX);
    EXPECT_EQ(source->Duration(), INT64_MAX);
    EXPECT_EQ(source->StopPosition(), INT64_MAX);
}

TEST(PreviewPassLength, SumsAndProductsStickAtTheLimits) {
    // INT64_MIN times -1 is one more than INT64_MAX and sticks there. INT64_MAX / 2 + 1 is 2^62:
    // times -3 it falls below INT64_MIN and sticks, while its sum with -3 fits and stays exact.
    struct {
        int64_t a, b, sum, product;
    } const cases[] = {
        {2, 3, 5, 6},
        {INT64_MAX, 2, INT64_MAX, INT64_MAX},
        {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
        {INT64_MIN, -1, INT64_MIN, INT64_MAX},
        {INT64_MAX / 2 + 1, -3, INT64_MAX / 2 - 2, INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
}

} // namespace
