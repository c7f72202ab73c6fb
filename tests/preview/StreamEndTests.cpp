// A pass of the preview lasts to the end of its longer stream, whichever it is,
// also where the input's own estimate of its length stops short of it.

#include "PreviewPlayback.h"

namespace {

TEST_F(PreviewPlaybackTest, APassPlaysToTheEndOfTheLongerStream) {
    constexpr REFERENCE_TIME kSoundFrame = 1152 * kUnitsPerSecond / 48000;
    constexpr REFERENCE_TIME kLag = 2'400'000;
    // Counted from the first picture.
    struct {
        TPreviewMedia media;
        REFERENCE_TIME picturesEnd, soundEnd;
    } const cases[] = {
        {TPreviewMedia::SoundEndsFirstDvd, kUnitsPerSecond, kUnitsPerSecond - kLag},
        {TPreviewMedia::PicturesEndFirstDvd, kUnitsPerSecond, kUnitsPerSecond + kLag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PreviewMediaPath(c.media).ToUtf8());
        ASSERT_NO_FATAL_FAILURE(Build(PreviewMediaPath(c.media)));
        REFERENCE_TIME duration = 0;
        ASSERT_EQ(source_->GetDuration(&duration), S_OK);
        EXPECT_NEAR(duration, std::max(c.picturesEnd, c.soundEnd), kSoundFrame);
        ASSERT_TRUE(PlayToCompletion());
        EXPECT_EQ(completions_, 1);
        const auto pictures = video_->Records();
        const auto sound = audio_->Records();
        ASSERT_EQ(pictures.size(), 25u);
        EXPECT_NEAR(pictures.back().stop, c.picturesEnd, kUnitsPerSecond / 1000);
        ASSERT_FALSE(sound.empty());
        EXPECT_NEAR(sound.back().stop, c.soundEnd, kSoundFrame);
    }
}

} // namespace
