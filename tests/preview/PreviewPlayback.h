#pragma once
// A preview source playing through the media graph as the player builds it:
// a recording video renderer added first, then the source, its video pin of
// the show mode rendered, VideoRendered set, then its audio pin rendered into
// a recording audio renderer. Time runs on a manual clock the test advances.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "RecordingRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/rtl/Clock.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

inline constexpr REFERENCE_TIME kPreviewPictureTime = 400'000;
// Bytes per second of the numbered fixture's sound.
inline constexpr int kPreviewByteRate = 44100 * 4;

class PreviewPlaybackTest : public ::testing::Test {
protected:
    void TearDown() override { Dismantle(); }

    void Build(const String& url, TAVShowMode mode = TAVShowMode::smYv12,
               const std::function<void(TFFPushSource&)>& configure = {}) {
        Dismantle();
        HRESULT hr = E_FAIL;
        source_ = LoadPreview(url, hr, [&](TFFPushSource& s) {
            s.SetShowMode(mode);
            s.SetBufferSize(30);
            if (configure) configure(s);
        });
        ASSERT_EQ(hr, S_OK);
        graph_ = MakeIntf<TGraphManager>();
        video_ = MakeIntf<TRecordingRenderer>();
        audio_ = MakeIntf<TRecordingRenderer>(MEDIATYPE_Audio);
        ASSERT_EQ(graph_->AddFilter(video_.get(), u"Video"), S_OK);
        ASSERT_EQ(graph_->AddFilter(source_.get(), u"Source"), S_OK);
        ASSERT_EQ(graph_->AddFilter(audio_.get(), u"Audio"), S_OK);
        if (source_->HasVideo()) {
            ASSERT_EQ(graph_->Render(source_->ActiveVideoPin()), S_OK);
            source_->SetVideoRendered(true);
        }
        if (source_->HasAudio()) { ASSERT_EQ(graph_->Render(source_->AudioPin()), S_OK); }
        completions_ = 0;
    }
    void Dismantle() {
        if (!graph_) return;
        graph_->Stop();
        for (IBaseFilter* filter : {static_cast<IBaseFilter*>(video_.get()), static_cast<IBaseFilter*>(source_.get()),
                                    static_cast<IBaseFilter*>(audio_.get())})
            if (filter) graph_->RemoveFilter(filter);
        graph_.Reset();
        video_.Reset();
        audio_.Reset();
        source_.Reset();
    }

    // Lets the graph finish a pending change and counts the completions.
    void Look() {
        FILTER_STATE state;
        graph_->GetState(0, &state);
        long code;
        LONG_PTR p1, p2;
        while (graph_->GetEvent(&code, &p1, &p2, 0) == S_OK)
            if (code == EC_COMPLETE) ++completions_;
    }
    // Until the decode thread is ahead of the pins it feeds (or at the end, or
    // ended), at most a second: a machine too slow for the test's pace would
    // otherwise have the pins run dry.
    void WaitForDecoding() {
        constexpr int kAhead = 3;
        const auto ahead = [&](TBCPushPin* pin) { return !pin->IsConnected() || pin->SampleCount() >= kAhead; };
        for (int waited = 0; waited < 1000; ++waited) {
            if (!source_->Decoding() || source_->EndOfFile() ||
                (ahead(source_->ActiveVideoPin()) && ahead(source_->AudioPin())))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Advances the clock by Ms in steps of 10 ms, giving the threads time to follow.
    void Advance(int ms) {
        for (int elapsed = 0; elapsed < ms; elapsed += 10) {
            Look();
            WaitForDecoding();
            clock_.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Look();
    }
    // Runs until the graph completes, and a little beyond to see a second completion.
    bool PlayToCompletion(int limitMs = 30'000) {
        graph_->Run();
        for (int elapsed = 0; elapsed < limitMs && completions_ == 0; elapsed += 10) Advance(10);
        Advance(200);
        return completions_ > 0;
    }
    // Waits for a pause or seek to have a picture on show.
    bool WaitUntilCued() {
        return WaitUntil([&] {
            FILTER_STATE state;
            return graph_->GetState(0, &state) == S_OK;
        });
    }
    HRESULT Seek(double seconds) {
        REFERENCE_TIME position = static_cast<REFERENCE_TIME>(seconds * kUnitsPerSecond);
        return graph_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }

    TManualClock clock_{1000};
    TIntfPtr<TFFPushSource> source_;
    TIntfPtr<TGraphManager> graph_;
    TIntfPtr<TRecordingRenderer> video_, audio_;
    int completions_ = 0;
};

// The index a delivered picture of the numbered fixture shows (320 x 240).
int DeliveredPictureIndex(TAVShowMode mode, const std::vector<uint8_t>& bytes);
// Its second, by the colour of its middle.
int DeliveredPictureSecond(TAVShowMode mode, const std::vector<uint8_t>& bytes);
// The picture index of each record.
std::vector<int> DeliveredIndexes(TAVShowMode mode, const std::vector<TRecordingRenderer::TRecord>& records);
