// The source with the real renderers: pictures into a window through the
// video renderer, sound through the audio renderer on the silent device. On
// the real clock playback keeps time and the streams keep together; on a
// manual clock every picture is drawn at its start.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/media/VideoRenderer.h"
#include "platform/rtl/Clock.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A video renderer that notes, for each picture it draws, how late it is.
class TTimedVideoRenderer : public TVideoRenderer {
public:
    struct TDrawn {
        REFERENCE_TIME start;
        REFERENCE_TIME lateness;
        SteadyClock::time_point at;
    };
    std::vector<TDrawn> Drawn() {
        std::lock_guard lock(drawnMutex_);
        return drawn_;
    }

protected:
    void DoRenderSample(IMediaSample* sample) override {
        REFERENCE_TIME start = 0, stop = 0;
        sample->GetTime(&start, &stop);
        REFERENCE_TIME lateness = 0;
        {
            std::lock_guard lock(mutex_);
            if (runState_ == State_Running) lateness = ReferenceTimeNow() - (base_ + start);
        }
        {
            std::lock_guard lock(drawnMutex_);
            drawn_.push_back({start, lateness, SteadyClock::now()});
        }
        TVideoRenderer::DoRenderSample(sample);
    }

private:
    std::mutex drawnMutex_;
    std::vector<TDrawn> drawn_;
};

class PreviewSyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No server answers there: the audio renderer plays on the silent device.
        setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"PreviewSyncTestWindow";
        RegisterClassW(&wc);
    }
    void SetUp() override {
        window_ = CreateWindowExW(0, u"PreviewSyncTestWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        if (graph_) {
            graph_->Stop();
            graph_->RemoveFilter(video_.get());
            graph_->RemoveFilter(source_.get());
            if (audio_) graph_->RemoveFilter(audio_.get());
        }
        audio_.Reset();
        graph_.Reset();
        if (video_) video_->SetWindow(nullptr);
        video_.Reset();
        source_.Reset();
        DestroyWindow(window_);
    }
    void Build(TPreviewMedia media) {
        HRESULT hr = E_FAIL;
        source_ = LoadPreview(PreviewMediaPath(media), hr, [](TFFPushSource& s) { s.SetBufferSize(30); });
        ASSERT_EQ(hr, S_OK);
        graph_ = MakeIntf<TGraphManager>();
        video_ = MakeIntf<TTimedVideoRenderer>();
        video_->SetWindow(window_);
        video_->SetDestination(RECT{0, 0, 320, 240});
        ASSERT_EQ(graph_->AddFilter(video_.get(), u"Video Renderer"), S_OK);
        ASSERT_EQ(graph_->AddFilter(source_.get(), u"Source"), S_OK);
        ASSERT_EQ(graph_->Render(source_->VideoPinYV12()), S_OK);
        source_->SetVideoRendered(true);
        ASSERT_EQ(graph_->Render(source_->AudioPin()), S_OK);
        TIntfPtr<IPin> input;
        ASSERT_EQ(source_->AudioPin()->ConnectedTo(input), S_OK);
        TIntfPtr<IBaseFilter> filter;
        PIN_DIRECTION direction;
        String name;
        input->QueryPinInfo(filter, &direction, name);
        audio_ = TIntfPtr<TAudioRenderer>(static_cast<TAudioRenderer*>(filter.get()));
        audio_->SetTap([this](std::span<const BYTE>) {
            std::lock_guard lock(tapMutex_);
            if (!firstSound_) firstSound_ = SteadyClock::now();
        });
    }
    // Dispatches the window's messages and counts the completions.
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        FILTER_STATE state;
        graph_->GetState(0, &state);
        long code;
        LONG_PTR p1, p2;
        while (graph_->GetEvent(&code, &p1, &p2, 0) == S_OK)
            if (code == EC_COMPLETE) ++completions_;
    }
    bool PauseUntilCued() {
        graph_->Pause();
        for (int i = 0; i < 5000; ++i) {
            Pump();
            FILTER_STATE state;
            if (graph_->GetState(0, &state) == S_OK) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::optional<SteadyClock::time_point> FirstSound() {
        std::lock_guard lock(tapMutex_);
        return firstSound_;
    }

    HWND window_ = nullptr;
    TIntfPtr<TFFPushSource> source_;
    TIntfPtr<TGraphManager> graph_;
    TIntfPtr<TTimedVideoRenderer> video_;
    TIntfPtr<TAudioRenderer> audio_;
    int completions_ = 0;
    std::mutex tapMutex_;
    std::optional<SteadyClock::time_point> firstSound_;
};

TEST_F(PreviewSyncTest, PlaysInRealTimeWithTheSoundInStep) {
    Build(TPreviewMedia::AviWithSound);
    ASSERT_TRUE(PauseUntilCued());
    const auto started = SteadyClock::now();
    ASSERT_EQ(graph_->Run(), S_OK);
    int soundChecks = 0, soundOutOfStep = 0;
    while (completions_ == 0 && SteadyClock::now() - started < std::chrono::seconds(10)) {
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
    const auto took = SteadyClock::now() - started;
    EXPECT_EQ(completions_, 1);
    EXPECT_NEAR(std::chrono::duration<double>(took).count(), 5.0, 0.15);
    EXPECT_GT(soundChecks, 100);
    EXPECT_EQ(soundOutOfStep, 0);

    const auto drawn = video_->Drawn();
    ASSERT_GE(drawn.size(), 100u);
    // The first is the picture of the pause.
    int onTime = 0;
    for (size_t i = 1; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(drawn[i].lateness, 0);
        if (i > 1) EXPECT_LT(drawn[i].lateness, 100 * kUnitsPerMs);
        if (drawn[i].lateness < 40 * kUnitsPerMs) ++onTime;
    }
    EXPECT_GE(onTime * 100, int(drawn.size() - 1) * 95);
}

TEST_F(PreviewSyncTest, StreamsStartingLateBeginTogether) {
    Build(TPreviewMedia::LateStart);
    ASSERT_TRUE(PauseUntilCued());
    ASSERT_EQ(graph_->Run(), S_OK);
    const auto started = SteadyClock::now();
    while (completions_ == 0 && SteadyClock::now() - started < std::chrono::seconds(5)) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(completions_, 1);
    const auto drawn = video_->Drawn();
    ASSERT_GE(drawn.size(), 2u);
    const std::optional<SteadyClock::time_point> sound = FirstSound();
    ASSERT_TRUE(sound);
    // The second picture is the first drawn while running: 40 ms after the first sound.
    const double apart = std::chrono::duration<double>(drawn[1].at - *sound).count() - 0.04;
    EXPECT_LT(std::abs(apart), 0.04);
}

TEST_F(PreviewSyncTest, OnAManualClockEveryPictureIsDrawnAtItsStart) {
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
    EXPECT_EQ(completions_, 1);
    const auto drawn = video_->Drawn();
    ASSERT_EQ(drawn.size(), 125u);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].lateness, 0) << "picture " << i;
}

} // namespace
