#include <gtest/gtest.h>

#include <ctime>
#include <thread>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "platform/media/BaseInputPin.h"
#include "platform/media/GraphManager.h"
#include "platform/media/MediaFormats.h"
#include "platform/rtl/Clock.h"
#include "preview/PushPinBitmap.h"

namespace {

class TReconnectingSink;

// A video input that takes a new type while connected, unless told to refuse.
class TReconnectingPin : public TBCBaseInputPin {
public:
    TReconnectingPin(TBCBaseFilter* filter, TCriticalSection* lock)
        : TBCBaseInputPin(u"Reconnecting pin", filter, lock, u"In") {}

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
        return type.majortype == MEDIATYPE_Video ? S_OK : E_FAIL;
    }
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override {
        if (!IsConnected()) return TBCBaseInputPin::ReceiveConnection(connector, type);
        ++Tries;
        if (Refuse) return VFW_E_TYPE_NOT_ACCEPTED;
        return SetMediaType(*type);
    }
    std::atomic<int> Tries{0};
    std::atomic<bool> Refuse{false};
};

class TReconnectingSink : public TBCBaseFilter {
public:
    TReconnectingSink() : TBCBaseFilter(u"Sink", nullptr, &lock_, GUID_NULL), pin_(this, &lock_) {}
    int GetPinCount() override { return 1; }
    TBCBasePin* GetPin(int index) override { return index == 0 ? &pin_ : nullptr; }
    TReconnectingPin& Pin() noexcept { return pin_; }

private:
    TCriticalSection lock_;
    TReconnectingPin pin_;
};

SIZE VideoSizeOf(const AM_MEDIA_TYPE& type) {
    const VIDEOINFO* info = VideoInfoOf(type);
    return info ? SIZE{info->bmiHeader.biWidth, info->bmiHeader.biHeight} : SIZE{0, 0};
}

// A loaded video source whose YV12 pin runs into a sink in a graph.
class PreviewReconfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        HRESULT hr = E_FAIL;
        source_ = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr,
                              [](TFFPushSource& s) { s.SetVideoRendered(true); });
        ASSERT_EQ(hr, S_OK);
        sink_ = MakeIntf<TReconnectingSink>();
        graph_ = MakeIntf<TGraphManager>();
        ASSERT_EQ(graph_->AddFilter(source_.get(), u"Source"), S_OK);
        ASSERT_EQ(graph_->AddFilter(sink_.get(), u"Sink"), S_OK);
        ASSERT_EQ(source_->VideoPinYV12()->Connect(&sink_->Pin(), nullptr), S_OK);
        graph_->Run();
    }
    void TearDown() override {
        graph_->Stop();
        graph_->RemoveFilter(sink_.get());
        graph_->RemoveFilter(source_.get());
    }

    TIntfPtr<TFFPushSource> source_;
    TIntfPtr<TReconnectingSink> sink_;
    TIntfPtr<TGraphManager> graph_;
};

TEST_F(PreviewReconfigurationTest, ANewChainReconnectsThePinWithItsSize) {
    source_->SetVideoFilters(u"scale=160:120");
    const SIZE pinSize = VideoSizeOf(source_->VideoPinYV12()->CurrentMediaType().get());
    const SIZE sinkSize = VideoSizeOf(sink_->Pin().CurrentMediaType().get());
    EXPECT_EQ(pinSize.cx, 160);
    EXPECT_EQ(pinSize.cy, 120);
    EXPECT_EQ(sinkSize.cx, 160);
    EXPECT_EQ(sinkSize.cy, 120);
    EXPECT_EQ(sink_->Pin().Tries, 1);
}

TEST_F(PreviewReconfigurationTest, ARefusingRendererKeepsTheOldTypeAfterTenTries) {
    sink_->Pin().Refuse = true;
    TManualClock clock(1000);
    EXPECT_THROW(source_->SetVideoFilters(u"scale=160:120"), Exception);
    EXPECT_EQ(sink_->Pin().Tries, 10);
    EXPECT_EQ(clock.Now(), 1000u + 9 * 100);
    EXPECT_EQ(VideoSizeOf(source_->VideoPinYV12()->CurrentMediaType().get()).cx, 320);
}

TEST_F(PreviewReconfigurationTest, StreamChoicesAreCheckedAndTheCurrentOneIsKept) {
    source_->SetVideoStream(0);
    EXPECT_EQ(sink_->Pin().Tries, 0);
    EXPECT_EQ(source_->CurrentVideoStream(), 0);
    EXPECT_THROW(source_->SetVideoStream(1), EAssertionFailed);
    EXPECT_THROW(source_->SetAudioStream(0), EAssertionFailed);
}

TEST_F(PreviewReconfigurationTest, AnIdleStreamingThreadWaitsInsteadOfSpinning) {
    const auto cpu = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    };
    const auto cpuOverASecond = [&] {
        const double before = cpu();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return cpu() - before;
    };
    const double running = cpuOverASecond();
    graph_->Stop();
    const double stopped = cpuOverASecond();
    // A thread that spins takes a whole core (1000 ms); the waits cost about
    // 20 ms here under the sanitizers, and much less in a release build.
    EXPECT_LT(running - stopped, 100.0);
}

} // namespace
