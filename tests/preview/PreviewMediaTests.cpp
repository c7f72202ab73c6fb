#include <gtest/gtest.h>

#include "PreviewMedia.h"

namespace {

TEST(PreviewMedia, TheSubtitledFileShowsItsSubtitlesWhenAndWhereMade) {
    const std::vector<TTestSubtitle> read = ReadTestSubtitles(PreviewMediaPath(TPreviewMedia::Subtitled));
    const std::vector<TTestSubtitle>& made = PreviewSubtitles();
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].startMs, made[i].startMs);
        // DVD subtitles time their end in steps of 1024 / 90000 s, the decoder rounds it down.
        EXPECT_LE(read[i].endMs, made[i].endMs);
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
    EXPECT_NE(av_cmp_q(video->timeBase, audio->timeBase), 0);
}

} // namespace
