/*
 * Plays a preview source through a filter graph on the test's own thread. A test calls Build
 * first, then usually PauseUntilCued, and runs the graph itself. From then on it has to keep
 * calling Pump, because window messages are dispatched and completions_ grows only there. The time
 * of the first sound comes in through a callback on the audio renderer, so it is kept under a
 * mutex, while completions_ is touched without one. TearDown takes the graph apart before the
 * window goes.
 */
#pragma once
// The source with the real renderers, as the player builds the graph:
// pictures into a window through the video renderer (which notes how late it
// draws each), sound through the audio renderer on the silent device.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "TimedVideoRenderer.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/rtl/Clock.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

using PreviewSteadyClock = TTimedVideoRenderer::TSteadyClock;

class PreviewRenderersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No server answers there: the audio renderer plays on the silent device.
        setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"PreviewRenderersTestWindow";
        RegisterClassW(&wc);
    }
    void SetUp() override {
        window_ = CreateWindowExW(0, u"PreviewRenderersTestWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // The graph is still null when a test ends before Build makes it, for instance when the
        // load fails.
        if (graph_) {
            graph_->Stop();
            graph_->RemoveFilter(video_.get());
            graph_->RemoveFilter(source_.get());
            if (audio_) graph_->RemoveFilter(audio_.get());
        }
        audio_.Reset();
        graph_.Reset();
        // The renderer lets go of the window while the handle is still valid; DestroyWindow comes
        // last.
        if (video_) video_->SetWindow(nullptr);
        video_.Reset();
        source_.Reset();
        DestroyWindow(window_);
    }
    // A failed ASSERT returns from Build alone, not from the test, so the members set after it
    // stay null.
    void Build(TPreviewMedia media) {
        HRESULT hr = E_FAIL;
        // The buffer size is set in the callback because LoadPreview runs that before it loads the
        // file.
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
        // Rendering the audio pin hands back no filter, so the renderer is reached through the
        // input pin at the other end of the connection. The static cast is unchecked: it relies on
        // that pin belonging to a TAudioRenderer.
        TIntfPtr<IPin> input;
        ASSERT_EQ(source_->AudioPin()->ConnectedTo(input), S_OK);
        TIntfPtr<IBaseFilter> filter;
        PIN_DIRECTION direction;
        String name;
        input->QueryPinInfo(filter, &direction, name);
        audio_ = TIntfPtr<TAudioRenderer>(static_cast<TAudioRenderer*>(filter.get()));
        audio_->SetTap([this](std::span<const BYTE>) {
            std::lock_guard lock(tapMutex_);
            // Later buffers leave the time alone, so it marks the first one even after a pause and
            // resume.
            if (!firstSound_) firstSound_ = PreviewSteadyClock::now();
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
        // Takes every event waiting, with a timeout of 0 so that an empty queue ends the loop at
        // once.
        while (graph_->GetEvent(&code, &p1, &p2, 0) == S_OK)
            if (code == EC_COMPLETE) ++completions_;
    }
    // Pausing may finish later, so the state is asked for until it is S_OK, pumping in between.
    // After 5000 rounds of at least 1 ms, some five seconds or more, it gives up with false.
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
    // Empty until the tap has been called once.
    std::optional<PreviewSteadyClock::time_point> FirstSound() {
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
    std::optional<PreviewSteadyClock::time_point> firstSound_;
};
