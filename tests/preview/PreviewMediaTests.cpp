/*
 * Checks the generated media themselves, so that a failing preview test can be told from a bad
 * input file. Each test gets a path from PreviewMediaPath, reads the file back with the test
 * readers and compares subtitles, stream starts or the tone with what the generator was asked for.
 */
#include <gtest/gtest.h>

#include "PreviewMedia.h"

namespace {

TEST(PreviewMedia, TheSubtitledFileShowsItsSubtitlesWhenAndWhereMade) {
    const std::vector<TTestSubtitle> read = ReadTestSubtitles(PreviewMediaPath(TPreviewMedia::Subtitled));
    const std::vector<TTestSubtitle>& made = PreviewSubtitles();
    // Must hold before the loop, which indexes both lists by the size of the made one.
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].startMs, made[i].startMs);
        // DVD subtitles time their end in steps of 1024 / 90000 s, the decoder rounds it down.
        EXPECT_LE(read[i].endMs, made[i].endMs);
        // One step is about 11.4 ms, so rounding down costs less than 12 ms: an end made at 1000
        // must read as more than 988 and at most 1000.
        EXPECT_GT(read[i].endMs, made[i].endMs - 12);
        EXPECT_EQ(read[i].x, made[i].x);
        EXPECT_EQ(read[i].y, made[i].y);
        EXPECT_EQ(read[i].width, made[i].width);
        EXPECT_EQ(read[i].height, made[i].height);
    }
}

TEST(PreviewMedia, TheLateFileStartsBothStreamsAtOneSecondInTimeUnitsOfTheirOwn) {
    const TTestMediaInfo info = ReadTestMedia(PreviewMediaPath(TPreviewMedia::LateStart));
    EXPECT_EQ(info.format, "nut");
    const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    const TTestStreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_DOUBLE_EQ(video->start, 1.0);
    EXPECT_DOUBLE_EQ(audio->start, 1.0);
    // av_cmp_q gives 0 for equal fractions. With unequal units the same second is a different
    // number of ticks in each stream, so code that mixes the units up gets caught.
    EXPECT_NE(av_cmp_q(video->timeBase, audio->timeBase), 0);
}

// The numbered files' tone: rising zero crossings of the first channel,
// counted over each whole second, give that second's pitch.
TEST(PreviewMedia, TheNumberedFilesToneChangesPitchEverySecond) {
    for (const TPreviewMedia media : {TPreviewMedia::AviWithSound, TPreviewMedia::MatroskaWithSound}) {
        const String path = PreviewMediaPath(media);
        SCOPED_TRACE(path.ToUtf8());
        std::vector<int> crossings(5);
        // This and the sample index live outside the callback, so a crossing between two frames is
        // counted and the seconds run on across frames.
        int16_t previous = 0;
        int64_t index = 0;
        ForEachDecodedFrame(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame, double) {
            // Inside the lambda a failed ASSERT leaves only the callback for this frame, not the
            // test.
            ASSERT_EQ(frame.format, AV_SAMPLE_FMT_S16);
            ASSERT_EQ(frame.sample_rate, 44100);
            const auto* samples = reinterpret_cast<const int16_t*>(frame.data[0]);
            for (int i = 0; i < frame.nb_samples; ++i, ++index) {
                // The samples are interleaved, so stepping by the channel count stays on the first
                // channel.
                const int16_t sample = samples[i * frame.ch_layout.nb_channels];
                const auto second = static_cast<size_t>(index / 44100);
                // Sound past 5 s gives second 5, which has no counter. Samples 0 to 44099 belong
                // to second 0.
                if (second < crossings.size() && previous < 0 && sample >= 0) ++crossings[second];
                previous = sample;
            }
        });
        // With fewer than 220500 samples the last second would be cut short and its count too low.
        EXPECT_GE(index, 5 * 44100);
        for (size_t second = 0; second < crossings.size(); ++second)
            EXPECT_NEAR(crossings[second], TestTonePitch(static_cast<int>(second)), 1) << "second " << second;
    }
}

} // namespace
