// Subtitles burned into the pictures while the source plays: at their place,
// from their show to their hide time only, in both show modes.

#include <cmath>

#include "PreviewPlayback.h"

namespace {

constexpr int kSubtitledWidth = 320;

// The brightness at X, Y of a delivered picture: luma in YV12, green in RGB32.
int BrightnessAt(TAVShowMode mode, const std::vector<uint8_t>& bytes, int x, int y) {
    return mode == TAVShowMode::smYv12 ? bytes[size_t(y) * kSubtitledWidth + x]
                                       : bytes[(size_t(y) * kSubtitledWidth + x) * 4 + 1];
}

// Whether the opaque white rectangle of Subtitle is on the picture: its middle
// bright and clearly brighter than the grey beside it.
bool Burned(TAVShowMode mode, const std::vector<uint8_t>& bytes, const TTestSubtitle& subtitle) {
    const int middle = BrightnessAt(mode, bytes, subtitle.x + subtitle.width / 2, subtitle.y + subtitle.height / 2);
    const int beside = BrightnessAt(mode, bytes, 300, 120);
    return middle > 220 && middle - beside > 15;
}

TEST_F(PreviewPlaybackTest, SubtitlesShowBetweenTheirTimesOnly) {
    for (const TAVShowMode mode : {TAVShowMode::smYv12, TAVShowMode::smRgb32}) {
        SCOPED_TRACE(mode == TAVShowMode::smYv12 ? "YV12" : "RGB32");
        Build(PreviewMediaPath(TPreviewMedia::Subtitled), mode);
        ASSERT_TRUE(PlayToCompletion());
        const auto records = video_->Records();
        ASSERT_EQ(records.size(), 50u);
        int shown = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            // Grey as bright as the subtitle tells nothing.
            if (TestPictureLuma(int(i)) > 190) continue;
            const int atMs = int(i) * 40;
            for (const TTestSubtitle& subtitle : PreviewSubtitles()) {
                if (atMs == subtitle.startMs || atMs == subtitle.endMs) continue;
                const bool due = atMs > subtitle.startMs && atMs < subtitle.endMs;
                EXPECT_EQ(Burned(mode, records[i].bytes, subtitle), due) << "picture " << i << " at " << subtitle.x;
                shown += due ? 1 : 0;
            }
        }
        EXPECT_GT(shown, 15);
    }
}

TEST_F(PreviewPlaybackTest, ASeekIntoASubtitleShowsItOnTheFirstPicture) {
    struct TCase {
        const char* what;
        double target;
        size_t subtitle;
        int bufferSize;
        int readAhead;
    };
    const TCase cases[] = {
        // Read ahead by the time of the seek, the packet lies before the key frame the seek lands on.
        {"packet read before the seek", 0.7, 0, 30, 29},
        // The seek lands on the key frame of 1.44 s: the packet of 1.2 s was never read.
        {"packet never read", 1.5, 1, 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build(PreviewMediaPath(TPreviewMedia::Subtitled), TAVShowMode::smYv12,
              [&](TFFPushSource& s) { s.SetBufferSize(c.bufferSize); });
        graph_->Pause();
        ASSERT_TRUE(WaitUntilCued());
        ASSERT_TRUE(WaitUntil([&] { return source_->ActiveVideoPin()->SampleCount() >= c.readAhead; }));
        const size_t pictures = video_->Records().size();
        ASSERT_EQ(Seek(c.target), S_OK);
        ASSERT_TRUE(WaitUntilCued());
        ASSERT_TRUE(WaitUntil([&] { return video_->Records().size() > pictures; }));
        EXPECT_TRUE(Burned(TAVShowMode::smYv12, video_->Records()[pictures].bytes, PreviewSubtitles()[c.subtitle]));
    }
}

} // namespace
