#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "RecordingRenderer.h"
#include "ThreadCpuTimes.h"
#include "platform/media/BaseInputPin.h"
#include "platform/media/GraphManager.h"
#include "platform/media/MediaFormats.h"
#include "platform/rtl/Clock.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

namespace {

class TReconnectingSink;

// An input of one major type that takes a new type while connected, unless told to refuse.
class TReconnectingPin : public TBCBaseInputPin {
public:
    TReconnectingPin(TBCBaseFilter* filter, TCriticalSection* lock, const TGUID& majorType)
        : TBCBaseInputPin(u"Reconnecting pin", filter, lock, u"In"), majorType_(majorType) {}

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
        return type.majortype == majorType_ ? S_OK : E_FAIL;
    }
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override {
        if (!IsConnected()) return TBCBaseInputPin::ReceiveConnection(connector, type);
        ++Tries;
        if (Refuse) return VFW_E_TYPE_NOT_ACCEPTED;
        return SetMediaType(*type);
    }
    std::atomic<int> Tries{0};
    std::atomic<bool> Refuse{false};

private:
    TGUID majorType_;
};

class TReconnectingSink : public TBCBaseFilter {
public:
    explicit TReconnectingSink(const TGUID& majorType)
        : TBCBaseFilter(u"Sink", nullptr, &lock_, GUID_NULL), pin_(this, &lock_, majorType) {}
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

// A loaded source, one of whose pins runs into a sink in a running graph.
class PreviewConnectedSourceTest : public ::testing::Test {
protected:
    void Start(TPreviewMedia media, TBCPushPin* (*output)(TFFPushSource&), const TGUID& majorType) {
        HRESULT hr = E_FAIL;
        source_ = LoadPreview(PreviewMediaPath(media), hr, [](TFFPushSource& s) { s.SetVideoRendered(true); });
        ASSERT_EQ(hr, S_OK);
        sink_ = MakeIntf<TReconnectingSink>(majorType);
        graph_ = MakeIntf<TGraphManager>();
        ASSERT_EQ(graph_->AddFilter(source_.get(), u"Source"), S_OK);
        ASSERT_EQ(graph_->AddFilter(sink_.get(), u"Sink"), S_OK);
        ASSERT_EQ(output(*source_)->Connect(&sink_->Pin(), nullptr), S_OK);
        graph_->Run();
    }
    void TearDown() override {
        if (!graph_) return;
        graph_->Stop();
        graph_->RemoveFilter(sink_.get());
        graph_->RemoveFilter(source_.get());
    }

    TIntfPtr<TFFPushSource> source_;
    TIntfPtr<TReconnectingSink> sink_;
    TIntfPtr<TGraphManager> graph_;
};

// A video source whose YV12 pin is connected.
class PreviewReconfigurationTest : public PreviewConnectedSourceTest {
protected:
    void SetUp() override {
        Start(TPreviewMedia::VideoOnly, [](TFFPushSource& s) -> TBCPushPin* { return s.VideoPinYV12(); },
              MEDIATYPE_Video);
    }
};

// A sound-only source whose audio pin is connected.
class PreviewAudioReconfigurationTest : public PreviewConnectedSourceTest {
protected:
    void SetUp() override {
        Start(TPreviewMedia::WavOnly, [](TFFPushSource& s) -> TBCPushPin* { return s.AudioPin(); }, MEDIATYPE_Audio);
    }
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

// The most CPU one thread of the process takes over a second: a thread that
// spins takes whatever share of a core the machine gives it (hundreds of ms
// even on a loaded machine), one that waits takes a few ms under the
// sanitizers, up to a tenth of a second where waking a thread is dear (a
// streaming thread asks again every 2 ms).
// Counted per thread, the machine's other work does not count.
std::pair<double, std::string> BusiestThreadOverASecond() {
    const auto before = ThreadCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return BusiestThreadSeconds(before, ThreadCpuSeconds());
}

TEST_F(PreviewReconfigurationTest, AnIdleStreamingThreadWaitsInsteadOfSpinning) {
    TBCPushPin* pin = source_->VideoPinYV12();
    // Running, the streaming thread finds nothing queued and waits.
    ASSERT_TRUE(WaitUntil([&] { return pin->SampleCount() == 0; }));
    ASSERT_FALSE(source_->EndOfFile());
    const auto [seconds, name] = BusiestThreadOverASecond();
    EXPECT_LT(seconds, 0.2) << "thread " << name;
}

TEST_F(PreviewAudioReconfigurationTest, ANewChainReconnectsThePinWithItsRate) {
    source_->SetAudioFilters(u"aresample=22050");
    for (TBCBasePin* pin : std::initializer_list<TBCBasePin*>{source_->AudioPin(), &sink_->Pin()}) {
        const WAVEFORMATEX* format = WaveFormatOf(pin->CurrentMediaType().get());
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->nSamplesPerSec, 22050u);
        EXPECT_EQ(format->nChannels, 1);
        EXPECT_EQ(format->nAvgBytesPerSec, 22050u * 2);
    }
    EXPECT_EQ(sink_->Pin().Tries, 1);
}

} // namespace
