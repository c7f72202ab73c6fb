// The source with the real renderers: on the real clock playback keeps time
// and the streams keep together; on a manual clock every picture is drawn at
// its start.

#include <algorithm>

#include "PreviewRenderers.h"

namespace {

TEST_F(PreviewRenderersTest, PlaysInRealTimeWithTheSoundInStep) {
    Build(TPreviewMedia::AviWithSound);
    ASSERT_TRUE(PauseUntilCued());
    const auto started = PreviewSteadyClock::now();
    ASSERT_EQ(graph_->Run(), S_OK);
    int soundChecks = 0, soundOutOfStep = 0;
    while (completions_ == 0 && PreviewSteadyClock::now() - started < std::chrono::seconds(10)) {
        Pump();
        REFERENCE_TIME position = 0;
        graph_->GetCurrentPosition(&position);
        const REFERENCE_TIME heard = audio_->BytesConsumed() * kUnitsPerSecond / (44100 * 4);
        if (position > 2 * kUnitsPerSecond / 10 && position < 48 * kUnitsPerSecond / 10) {
            ++soundChecks;
            if (std::abs(heard - position) >= 40 * kUnitsPerMs) ++soundOutOfStep;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto took = PreviewSteadyClock::now() - started;
    EXPECT_EQ(completions_, 1);
    EXPECT_NEAR(std::chrono::duration<double>(took).count(), 5.0, 0.15);
    EXPECT_GT(soundChecks, 100);
    // A loaded machine may stall the device thread for a moment; the sound must not drift.
    EXPECT_LE(soundOutOfStep * 50, soundChecks) << soundOutOfStep << " of " << soundChecks;

    const auto drawn = video_->Drawn();
    ASSERT_GE(drawn.size(), 100u);
    // The first is the picture of the pause.
    int onTime = 0;
    for (size_t i = 1; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(drawn[i].lateness, 0);
        if (i > 1) { EXPECT_LT(drawn[i].lateness, 100 * kUnitsPerMs); }
        if (drawn[i].lateness < 40 * kUnitsPerMs) ++onTime;
    }
    EXPECT_GE(onTime * 100, int(drawn.size() - 1) * 95);
}

TEST_F(PreviewRenderersTest, StreamsStartingLateBeginTogether) {
    Build(TPreviewMedia::LateStart);
    ASSERT_TRUE(PauseUntilCued());
    ASSERT_EQ(graph_->Run(), S_OK);
    const auto started = PreviewSteadyClock::now();
    while (completions_ == 0 && PreviewSteadyClock::now() - started < std::chrono::seconds(5)) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(completions_, 1);
    const auto drawn = video_->Drawn();
    ASSERT_GE(drawn.size(), 2u);
    const std::optional<PreviewSteadyClock::time_point> sound = FirstSound();
    ASSERT_TRUE(sound);
    // The second picture is the first drawn while running: 40 ms after the first sound.
    const double apart = std::chrono::duration<double>(drawn[1].at - *sound).count() - 0.04;
    EXPECT_LT(std::abs(apart), 0.04);
}

TEST_F(PreviewRenderersTest, OnAManualClockEveryPictureIsDrawnAtItsStart) {
    TManualClock clock(1000);
    Build(TPreviewMedia::AviWithSound);
    ASSERT_TRUE(PauseUntilCued());
    ASSERT_EQ(graph_->Run(), S_OK);
    for (int step = 0; step < 700 && completions_ == 0; ++step) {
        // The decode thread keeps ahead of the pictures due.
        for (int wait = 0; wait < 1000 && !source_->EndOfFile() && source_->VideoPinYV12()->SampleCount() < 3; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const size_t due = std::min<size_t>(125, step / 4 + 1);
        for (int wait = 0; wait < 1000 && video_->Drawn().size() < due; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Pump();
        clock.Advance(10);
    }
    // The renderers' threads see the clock pass the end in their own time.
    for (int wait = 0; wait < 5000 && completions_ == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Pump();
    }
    EXPECT_EQ(completions_, 1);
    const auto drawn = video_->Drawn();
    ASSERT_EQ(drawn.size(), 125u);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].lateness, 0) << "picture " << i;
}

} // namespace
