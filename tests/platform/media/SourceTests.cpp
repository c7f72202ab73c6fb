/*
 * Checks the push source base classes for pin lookup, the start and stop of the streaming thread
 * and the return of buffers. Scripted output pins on a source filter face a fake input pin on a
 * host filter, and a test sets the pins' answers before it connects them and pauses. Pausing the
 * source starts the thread of a connected pin, which calls FillBuffer and delivers what it filled.
 * Tests that expect samples pause the sink first, so it is ready when the first one comes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "TestPins.h"
#include "platform/media/MemAllocator.h"
#include "platform/media/Source.h"
#include "platform/rtl/Conversions.h"

using namespace media_test;

namespace {

// An output pin whose thread start and fills are answered by public fields; they are set before
// the pause, because the streaming thread reads them unguarded.
class TScriptedStream : public TBCSourceStream {
public:
    TScriptedStream(TBCSource* filter, const String& name) : TBCSourceStream(u"Scripted stream", filter, name) {}

    HRESULT GetMediaType(TMediaType& type) override {
        type = Yv12Type();
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) override {
        request.cBuffers = 2;
        request.cbBuffer = static_cast<long>(CurrentMediaType()->lSampleSize);
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(request, actual);
    }
    HRESULT OnThreadCreate() override { return ThreadCreateResult; }
    HRESULT FillBuffer(IMediaSample* sample) override {
        // Counted before Fill runs, so a Fill that reads FillCalls sees the number of its own
        // call, 1 for the first.
        ++FillCalls;
        // Without a Fill the stream ends at its first call: S_FALSE means the end of the stream.
        return Fill ? Fill(sample) : S_FALSE;
    }

    HRESULT ThreadCreateResult = S_OK;
    std::function<HRESULT(IMediaSample*)> Fill;
    // Atomic because the streaming thread counts while the test's thread polls.
    std::atomic<int> FillCalls{0};
    using TBCSourceStream::GetMediaType;
};

class TScriptedSource : public TBCSource {
public:
    TScriptedSource() : TBCSource(u"Scripted source", nullptr, GUID_NULL) {}
};

class SourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the first filter is made, so the count in TearDown reveals a filter, pin or
        // other counted object that outlives its test.
        objectsBefore_ = TBCBaseObject::ObjectCount();
        source_ = MakeIntf<TScriptedSource>();
        // The filter owns its pins.
        video_ = new TScriptedStream(source_.get(), u"Video");
        // Two pins share this name on purpose; out_ is the one at position 1, its namesake is at
        // position 2.
        out_ = new TScriptedStream(source_.get(), u"Out");
        new TScriptedStream(source_.get(), u"Out");
        sink_ = MakeIntf<THostFilter>();
        in_ = sink_->Add<TFakeInputPin>();
    }
    void TearDown() override {
        // Both filters stop before the pins part, and the pins part before the filters go, since
        // video_ and in_ are plain pointers to pins that die with their filters.
        source_->Stop();
        sink_->Stop();
        DisconnectPair(video_, in_);
        source_.Reset();
        sink_.Reset();
        EXPECT_EQ(TBCBaseObject::ObjectCount(), objectsBefore_);
    }

    TIntfPtr<TScriptedSource> source_;
    TIntfPtr<THostFilter> sink_;
    TScriptedStream* video_ = nullptr;
    TScriptedStream* out_ = nullptr;
    TFakeInputPin* in_ = nullptr;

private:
    int objectsBefore_ = 0;
};

// Ids count from 1 and positions from 0, so "2" finds position 1. The doubled name "Out" finds the
// earlier pin, and "0" and "4" lie just outside the three pins.
TEST_F(SourceTest, PinsAreFoundByNumberOrName) {
    struct {
        const char16_t* id;
        int position;
    } const cases[] = {{u"1", 0}, {u"2", 1}, {u"3", 2}, {u"Out", 1}, {u"Video", 0}, {u"4", -1}, {u"0", -1},
                       {u"Audio", -1}};
    for (const auto& c : cases) {
        TIntfPtr<IPin> pin;
        const HRESULT hr = source_->FindPin(c.id, pin);
        if (c.position < 0) {
            EXPECT_EQ(hr, VFW_E_NOT_FOUND) << String(c.id).ToUtf8();
            EXPECT_FALSE(pin);
        } else {
            EXPECT_EQ(pin.get(), static_cast<IPin*>(source_->GetPin(c.position))) << String(c.id).ToUtf8();
        }
    }
    // A pin's id is its number and not its name, which keeps the ids of the two "Out" pins apart.
    for (int i = 0; i < 3; ++i) {
        String id;
        ASSERT_EQ(source_->GetPin(i)->QueryId(id), S_OK);
        EXPECT_EQ(id, IntToStr(i + 1));
    }
}

TEST_F(SourceTest, RunWithoutConnectionMakesNoThread) {
    EXPECT_EQ(source_->Run(0), S_OK);
    EXPECT_FALSE(video_->ThreadExists());
    EXPECT_EQ(source_->State(), State_Running);
}

// The code from OnThreadCreate must travel unchanged through Pause; the source is then stopped
// again, with no thread left and no buffer filled.
TEST_F(SourceTest, AFailingThreadStartIsThePausesResult) {
    constexpr HRESULT kRefused = static_cast<HRESULT>(0x80070005);
    video_->ThreadCreateResult = kRefused;
    ASSERT_EQ(video_->Connect(in_, nullptr), S_OK);
    EXPECT_EQ(source_->Pause(), kRefused);
    EXPECT_TRUE(source_->IsStopped());
    EXPECT_FALSE(video_->ThreadExists());
    EXPECT_EQ(video_->FillCalls, 0);
}

TEST_F(SourceTest, StreamsUntilTheEndAndGivesEveryBufferBack) {
    std::atomic<int> received{0};
    in_->OnReceive = [&](IMediaSample*) {
        ++received;
        return S_OK;
    };
    // Calls 1 to 5 give a sample and call 6 ends the stream, hence the five samples expected
    // below.
    video_->Fill = [&](IMediaSample*) { return video_->FillCalls <= 5 ? S_OK : S_FALSE; };
    ASSERT_EQ(video_->Connect(in_, nullptr), S_OK);
    ASSERT_EQ(sink_->Pause(), S_OK);
    ASSERT_EQ(source_->Pause(), S_OK);
    ASSERT_TRUE(video_->ThreadExists());
    // The thread delivers one sample before it fills the next, so once the sixth call is counted
    // all five samples have reached the input pin and Stop cannot cut one off.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (video_->FillCalls < 6 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(source_->Stop(), S_OK);
    EXPECT_FALSE(video_->ThreadExists());
    EXPECT_EQ(received, 5);
    EXPECT_EQ(static_cast<TMemAllocator*>(video_->Allocator())->OutstandingCount(), 0);
}

TEST_F(SourceTest, StopWaitsForTheCurrentFillBuffer) {
    TEvent release(true, false), filling(true, false);
    video_->Fill = [&](IMediaSample*) {
        filling.SetEvent();
        release.WaitFor(INFINITE);
        return HRESULT(99); // nothing ready
    };
    ASSERT_EQ(video_->Connect(in_, nullptr), S_OK);
    ASSERT_EQ(sink_->Pause(), S_OK);
    ASSERT_EQ(source_->Pause(), S_OK);
    // Stop must come while FillBuffer is running, so the test waits until the fill has announced
    // itself.
    ASSERT_EQ(filling.WaitFor(5000), wrSignaled);
    // Stop blocks until the fill returns, so it runs on a thread of its own and leaves this one
    // free to set release.
    auto stopped = std::async(std::launch::async, [&] { return source_->Stop(); });
    // A timeout is the wanted result here: Stop is still waiting for the blocked fill.
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.SetEvent();
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(stopped.get(), S_OK);
    EXPECT_FALSE(video_->ThreadExists());
}

TEST_F(SourceTest, StopReleasesAThreadWaitingForABuffer) {
    // The input pin holds every sample, so the thread waits in GetBuffer.
    std::vector<TIntfPtr<IMediaSample>> held;
    std::mutex heldLock;
    in_->OnReceive = [&](IMediaSample* sample) {
        std::lock_guard lock(heldLock);
        // The added reference keeps the sample's buffer from going back to the allocator. With the
        // two buffers asked for in DecideBufferSize, the third GetBuffer finds none free.
        held.emplace_back(sample);
        return S_OK;
    };
    video_->Fill = [](IMediaSample*) { return S_OK; };
    ASSERT_EQ(video_->Connect(in_, nullptr), S_OK);
    ASSERT_EQ(sink_->Pause(), S_OK);
    ASSERT_EQ(source_->Pause(), S_OK);
    while (video_->FillCalls < 2) std::this_thread::yield();
    // The second call is counted before its sample is delivered, so the thread gets a moment to go
    // on into GetBuffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(source_->Stop(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The held samples must go first, or their buffers would still count as outstanding.
    held.clear();
    EXPECT_EQ(static_cast<TMemAllocator*>(video_->Allocator())->OutstandingCount(), 0);
}

} // namespace
