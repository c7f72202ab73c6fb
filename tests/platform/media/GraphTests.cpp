/*
 * Drives a filter graph through rendering, pausing, running, seeking and stopping, with a
 * five-frame synthetic video source and a renderer that records what it is given. Frames are
 * presented on a streaming thread, while the time they wait for moves only when a test calls
 * Advance on the manual clock. Tests therefore step the clock first and then poll in real time
 * until the other thread has caught up. The fixture adds both filters unconnected, and its
 * teardown stops the graph, checks that the sample buffers are back and compares the count of live
 * objects.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "../ui/MessagePump.h"
#include "SyntheticSource.h"
#include "TestPins.h"
#include "platform/media/BaseRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/media/MemAllocator.h"
#include "platform/media/Source.h"
#include "platform/rtl/Clock.h"

using namespace media_test;

namespace {

// In reference time units, 10,000 to the millisecond. Frame n is due n * 40 ms after the start, so
// the five frames end at 200 ms; the expected positions and counts below rest on this matching the
// synthetic source's frame rate.
constexpr REFERENCE_TIME kFrameTime = 40 * kUnitsPerMs;

// Records each frame's number and the clock time it was presented at.
class TRecordingRenderer : public TBCBaseRenderer {
public:
    struct TPresented {
        int frame;
        REFERENCE_TIME at;
    };
    TRecordingRenderer() : TBCBaseRenderer(u"Recording renderer", GUID_NULL) {}

    // Any video subtype will do, but nothing other than video: DoRenderSample reads the connected
    // type's format block as a video header.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
        return type.majortype == MEDIATYPE_Video ? S_OK : E_FAIL;
    }
    HRESULT BeginFlush() override {
        ++flushes_;
        return TBCBaseRenderer::BeginFlush();
    }
    // Returns a copy made under the lock, so a test can index it while the streaming thread goes
    // on appending.
    std::vector<TPresented> Presented() const {
        std::lock_guard lock(mutex_);
        return presented_;
    }
    int Flushes() const noexcept { return flushes_.load(); }

protected:
    // Reads the frame number back from the picture's own pixels, so a test learns which picture
    // arrived and not merely how many. The time is taken from the manual clock and therefore
    // equals the last step made before the call.
    void DoRenderSample(IMediaSample* sample) override {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const int width = VideoInfoOf(InputPin()->CurrentMediaType().get())->bmiHeader.biWidth;
        std::lock_guard lock(mutex_);
        presented_.push_back({ReadPictureIndex(data, width, width), ReferenceTimeNow()});
    }

private:
    mutable std::mutex mutex_;
    std::vector<TPresented> presented_;
    std::atomic<int> flushes_{0};
};

// Polls in real time: the manual clock does not move by itself.
bool WaitUntilTrue(const std::function<bool()>& done) {
    // The limit is in real time, so a condition that never comes true fails the test after five
    // seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the graph and filters exist, so that TearDown can demand the very same
        // number.
        objectsBefore_ = TBCBaseObject::ObjectCount();
        graph_ = MakeIntf<TGraphManager>();
        renderer_ = MakeIntf<TRecordingRenderer>();
        source_ = MakeIntf<TSyntheticSource>(TSyntheticFormat{});
        ASSERT_EQ(graph_->AddFilter(renderer_.get(), u"Renderer"), S_OK);
        ASSERT_EQ(graph_->AddFilter(source_.get(), u"Source"), S_OK);
    }
    void TearDown() override {
        graph_->Stop();
        // Whatever the test did, every buffer is back once stopped.
        if (static_cast<TBCBaseOutputPin*>(SourcePin())->Allocator()) {
            EXPECT_EQ(Allocator()->OutstandingCount(), 0);
        }
        // Locals of the test body are already gone, so these are the last references the test code
        // holds. An object that survives them shows up as a higher count below.
        graph_.Reset();
        renderer_.Reset();
        source_.Reset();
        EXPECT_EQ(TBCBaseObject::ObjectCount(), objectsBefore_);
    }
    IPin* SourcePin() { return source_->GetPin(0); }
    // Both casts are unchecked. They hold only while the source's pin derives from
    // TBCBaseOutputPin and the allocator in use is a TMemAllocator.
    TMemAllocator* Allocator() { return static_cast<TMemAllocator*>(static_cast<TBCBaseOutputPin*>(SourcePin())->Allocator()); }

    // Declared first, so it is created before the graph and the filters and destroyed after them.
    TManualClock clock_{1000};
    TIntfPtr<TGraphManager> graph_;
    TIntfPtr<TRecordingRenderer> renderer_;
    TIntfPtr<TSyntheticSource> source_;

private:
    int objectsBefore_ = 0;
};

// Removing the renderer must also disconnect the source's end of the connection. The second Render
// then finds no filter that takes video and fails, which shows that the first one used the
// renderer added in SetUp.
TEST_F(GraphTest, RenderConnectsToAFilterAlreadyInTheGraph) {
    EXPECT_EQ(graph_->Render(SourcePin()), S_OK);
    EXPECT_TRUE(renderer_->InputPin()->IsConnected());
    ASSERT_EQ(graph_->RemoveFilter(renderer_.get()), S_OK);
    EXPECT_FALSE(static_cast<TBCBasePin*>(source_->GetPin(0))->IsConnected());
    EXPECT_EQ(graph_->Render(SourcePin()), VFW_E_CANNOT_RENDER);
}

TEST_F(GraphTest, PauseCompletesWhenTheRendererHoldsTheFirstFrame) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    const HRESULT paused = graph_->Pause();
    // S_FALSE means the pause is still waiting for a frame; S_OK means the streaming thread was
    // quick enough. Which one comes depends on thread timing, so both are accepted.
    ASSERT_TRUE(paused == S_FALSE || paused == S_OK);
    ASSERT_TRUE(WaitUntilTrue([&] {
        FILTER_STATE state;
        return graph_->GetState(0, &state) == S_OK;
    }));
    const auto presented = renderer_->Presented();
    // Exactly one frame: the streaming thread is held in the renderer with frame 0 and cannot
    // deliver frame 1 until the graph runs.
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].frame, 0);
    REFERENCE_TIME position = -1;
    graph_->GetCurrentPosition(&position);
    EXPECT_EQ(position, 0);
    // The pause's completion is an event, whether Pause returned it or a later look found it.
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(graph_->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_PAUSED);
    // With a timeout of 0, E_ABORT says that the queue is empty, so the pause was reported once
    // only.
    EXPECT_EQ(graph_->GetEvent(&code, &p1, &p2, 0), E_ABORT);
}

TEST_F(GraphTest, FramesArePresentedAtTheirTimeAndCompletionIsReportedOnce) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    // With the first frame already held, Run has nothing left to wait for and must return S_OK
    // rather than S_FALSE.
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->IsReady(); }));
    ASSERT_EQ(graph_->Run(), S_OK);
    // The manual clock has not moved since Run, so this is the exact start of the stream.
    const REFERENCE_TIME started = ReferenceTimeNow();
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    int completions = 0;
    LONG_PTR completedWith = -1, completedBy = 0;
    auto takeEvents = [&] {
        // Empties the queue and drops other events, such as the one for the pause. The count is
        // kept across calls, so a second completion would still be noticed at the end.
        while (graph_->GetEvent(&code, &p1, &p2, 0) == S_OK)
            if (code == EC_COMPLETE) {
                ++completions;
                completedWith = p1;
                completedBy = p2;
            }
        return completions > 0;
    };
    REFERENCE_TIME lastPosition = 0;
    // Up to the last step before the last frame ends.
    while (ReferenceTimeNow() - started < 5 * kFrameTime - 7 * kUnitsPerMs) {
        clock_.Advance(7);
        // Every frame due by now is presented before the clock moves on.
        const size_t due = std::min<size_t>(5, size_t((ReferenceTimeNow() - started) / kFrameTime + 1));
        ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->Presented().size() >= due; }));
        REFERENCE_TIME position = 0;
        graph_->GetCurrentPosition(&position);
        EXPECT_GE(position, lastPosition);
        lastPosition = position;
        EXPECT_FALSE(takeEvents()) << "completion before the last frame ended";
    }
    clock_.Advance(7);
    ASSERT_TRUE(WaitUntilTrue(takeEvents));
    const auto presented = renderer_->Presented();
    ASSERT_EQ(presented.size(), 5u);
    // Frame 0 is left out because it was presented during the pause, before the start time was
    // taken.
    for (size_t i = 1; i < presented.size(); ++i) {
        const REFERENCE_TIME due = started + presented[i].frame * kFrameTime;
        EXPECT_GE(presented[i].at, due) << "frame " << i;
        // A frame may come up to one 7 ms step late, with 1 ms to spare. Frame 1 is due at 40 ms,
        // is seen at the step to 42 ms and has to come before 48 ms.
        EXPECT_LT(presented[i].at, due + 7 * kUnitsPerMs + kUnitsPerMs) << "frame " << i;
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedWith, S_OK);
    // The event carries the IBaseFilter pointer. The cast to that interface has to come first,
    // since its address may differ from that of the renderer object.
    EXPECT_EQ(completedBy, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(renderer_.get())));
    EXPECT_EQ(graph_->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    // Completed, the position stays where the stream ended.
    REFERENCE_TIME ended = 0, later = 0;
    graph_->GetCurrentPosition(&ended);
    EXPECT_GE(ended, 5 * kFrameTime);
    clock_.Advance(50);
    graph_->GetCurrentPosition(&later);
    EXPECT_EQ(later, ended);
}

// The event holds a bare pointer to the renderer. Removing the filter must clear it in events
// still queued, or a reader could use a renderer that has since been destroyed. The event itself
// and its result stay.
TEST_F(GraphTest, AQueuedCompletionNamesNoRendererThatHasLeftTheGraph) {
    IBaseFilter* renderer = renderer_.get();
    graph_->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(renderer));
    ASSERT_EQ(graph_->RemoveFilter(renderer), S_OK);
    long code = 0;
    // Started at -1 because both expected values are 0, which shows that GetEvent really wrote
    // them.
    LONG_PTR p1 = -1, p2 = -1;
    ASSERT_EQ(graph_->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(p1, S_OK);
    EXPECT_EQ(p2, 0);
}

// The clock runs 50 ms while running and 30 ms more while paused; only the first 50 may count.
TEST_F(GraphTest, PositionFreezesWhilePaused) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->IsReady(); }));
    ASSERT_EQ(graph_->Run(), S_OK);
    clock_.Advance(50);
    REFERENCE_TIME position = 0;
    graph_->GetCurrentPosition(&position);
    EXPECT_EQ(position, 50 * kUnitsPerMs);
    graph_->Pause();
    clock_.Advance(30);
    graph_->GetCurrentPosition(&position);
    EXPECT_EQ(position, 50 * kUnitsPerMs);
}

TEST_F(GraphTest, StopReleasesAPausedRendererAtOnceAndEveryBufferComesBack) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->IsReady(); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(graph_->Stop(), S_OK);
    // Measured in real time, as the manual clock stands still here: a Stop that waited for the
    // held frame's time would never return.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(Allocator()->OutstandingCount(), 0);
}

TEST_F(GraphTest, StoppingTheSourceAloneDoesNotHang) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->IsReady(); }));
    // The renderer still waits in Receive; the source decommits first, and
    // the streaming thread is only released by the renderer leaving pause.
    auto stopped = std::async(std::launch::async, [&] { return source_->Stop(); });
    // Gives the source time to get into its Stop first; this makes the intended order likely but
    // does not enforce it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    renderer_->Stop();
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(GraphTest, SeekingWhileRunningRestartsAtTheTarget) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->IsReady(); }));
    ASSERT_EQ(graph_->Run(), S_OK);
    clock_.Advance(50);
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->Presented().size() >= 2; }));
    // This is 2: at 50 ms frames 0 and 1 are due, and frame 2 has to wait for 80 ms.
    const size_t before = renderer_->Presented().size();

    REFERENCE_TIME target = 3 * kFrameTime + 10 * kUnitsPerMs; // inside frame 3
    const HRESULT hr = graph_->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0);
    EXPECT_TRUE(Succeeded(hr));
    EXPECT_EQ(renderer_->Flushes(), 1);
    EXPECT_FALSE(renderer_->InputPin()->IsFlushing());
    // The restarted streaming thread brings the new segment.
    EXPECT_TRUE(WaitUntilTrue([&] { return renderer_->InputPin()->CurrentStartTime() == target; }));
    REFERENCE_TIME position = 0;
    graph_->GetCurrentPosition(&position);
    // The clock has not moved since the seek, so the position must be the target itself, 130 ms,
    // and not the start of frame 3 at 120 ms.
    EXPECT_EQ(position, target);

    // The start waits for the renderer's first sample of the new segment.
    ASSERT_TRUE(WaitUntilTrue([&] {
        FILTER_STATE state;
        return graph_->GetState(0, &state) == S_OK && state == State_Running;
    }));
    clock_.Advance(40);
    // 40 ms on from 130 ms the stream is at 170 ms, so frame 3 (120 ms) and frame 4 (160 ms) are
    // both due.
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->Presented().size() >= before + 2; }));
    const auto presented = renderer_->Presented();
    // A lower number here would be a frame from before the seek that survived the flush.
    for (size_t i = before; i < presented.size(); ++i) EXPECT_GE(presented[i].frame, 3) << i;
    graph_->GetCurrentPosition(&position);
    EXPECT_EQ(position, target + 40 * kUnitsPerMs);
}

// The graph offers what every seeking source offers, and the current
// position, which it keeps itself; the rate goes to the sources.
TEST_F(GraphTest, TheGraphSeeksWithWhatEverySourceOffers) {
    TSyntheticFormat widerFormat;
    widerFormat.seekingCapabilities = 0x37;
    auto wider = MakeIntf<TSyntheticSource>(widerFormat);
    ASSERT_EQ(graph_->AddFilter(wider.get(), u"Wider"), S_OK);
    DWORD capabilities = 0;
    ASSERT_EQ(graph_->GetCapabilities(&capabilities), S_OK);
    EXPECT_EQ(capabilities,
              AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration | AM_SEEKING_CanGetCurrentPos);
    DWORD asked = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetCurrentPos;
    EXPECT_EQ(graph_->CheckCapabilities(&asked), S_OK);
    asked = AM_SEEKING_CanSeekBackwards;
    // S_FALSE counts as success, so a caller has to compare with S_OK to learn whether all it
    // asked for is offered.
    EXPECT_EQ(graph_->CheckCapabilities(&asked), S_FALSE) << "only one source seeks backwards";
    EXPECT_EQ(graph_->SetRate(0.5), S_OK);
    double rate = 0;
    EXPECT_EQ(graph_->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(wider->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 0.5);
    REFERENCE_TIME current = 2 * kFrameTime;
    // The stop position is passed as null with NoPositioning and must stay at the end of the
    // stream, 200 ms, as read back below.
    ASSERT_EQ(graph_->SetPositions(&current, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    REFERENCE_TIME stop = -1, earliest = -1, latest = -1;
    current = -1;
    EXPECT_EQ(graph_->GetPositions(&current, &stop), S_OK);
    EXPECT_EQ(current, 2 * kFrameTime);
    EXPECT_EQ(stop, 5 * kFrameTime);
    EXPECT_EQ(graph_->GetAvailable(&earliest, &latest), S_OK);
    EXPECT_EQ(earliest, 0);
    EXPECT_EQ(latest, 5 * kFrameTime);
    REFERENCE_TIME preroll = 0;
    EXPECT_EQ(graph_->GetPreroll(&preroll), E_NOTIMPL);
    ASSERT_EQ(graph_->RemoveFilter(wider.get()), S_OK);
}

TEST_F(GraphTest, RunAfterStopWaitsForTheRendererWithoutBlocking) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    // The renderer cannot take a sample before the source streams, so the
    // start is left to the graph's next look.
    const HRESULT hr = graph_->Run();
    ASSERT_TRUE(hr == S_FALSE || hr == S_OK);
    // Polling GetState does more than wait: each call is a look by the graph, which can make the
    // pending start once the renderer holds a sample.
    ASSERT_TRUE(WaitUntilTrue([&] {
        FILTER_STATE state;
        return graph_->GetState(0, &state) == S_OK && state == State_Running;
    }));
    ASSERT_GE(renderer_->Presented().size(), 1u);
    EXPECT_EQ(renderer_->Presented()[0].frame, 0);
}

// Never tells the graph it holds a sample, as when its ready notice is lost.
class TNeverReadyRenderer : public TRecordingRenderer {
public:
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override {
        const HRESULT hr = TRecordingRenderer::GetState(timeoutMs, state);
        // Only a successful answer of paused is changed to say that the transition is unfinished.
        // Stopped, running and failures pass through.
        return Succeeded(hr) && *state == State_Paused ? VFW_S_STATE_INTERMEDIATE : hr;
    }
    // Calls the base filter's GetState directly, past the override above, and asks the filter
    // rather than the graph, so that the question cannot itself bring about the pending start.
    bool Running() {
        FILTER_STATE state = State_Stopped;
        TBCBaseFilter::GetState(0, &state);
        return state == State_Running;
    }
};

TEST_F(GraphTest, APendingStartIsMadeAtItsBoundThoughNothingAsksTheGraph) {
    const auto late = MakeIntf<TNeverReadyRenderer>();
    ASSERT_EQ(graph_->RemoveFilter(renderer_.get()), S_OK);
    ASSERT_EQ(graph_->AddFilter(late.get(), u"Late renderer"), S_OK);
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    // Only S_FALSE is right here, unlike in the test above, because this renderer never reports
    // itself ready.
    ASSERT_EQ(graph_->Run(), S_FALSE);
    // Only the thread's messages are taken: no call asks the graph anything.
    clock_.Advance(999);
    PumpMessages();
    EXPECT_FALSE(late->Running()) << "the renderers have a second to become ready";
    // Brings the wait to 1001 ms, just past the second allowed; at 999 ms the renderer had to be
    // still paused.
    clock_.Advance(2);
    PumpMessages();
    EXPECT_TRUE(late->Running());
}

TEST_F(GraphTest, LogFileHasALinePerOperationAndEveryEventAsItIsRaised) {
    // Per process: the test program runs twice at once under CTest (in order and shuffled).
    const std::string path = ::testing::TempDir() + "media_graph." + std::to_string(getpid()) + ".log";
    std::remove(path.c_str());
    ASSERT_EQ(graph_->SetLogFile(String(path.c_str())), S_OK);
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    ASSERT_TRUE(WaitUntilTrue([&] {
        FILTER_STATE state;
        return graph_->GetState(0, &state) == S_OK;
    }));
    ASSERT_EQ(graph_->Run(), S_OK);
    // The renderer completes on the streaming thread.
    clock_.Advance(200);
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Takes one event per poll and discards those that are not the completion.
    ASSERT_TRUE(WaitUntilTrue([&] { return graph_->GetEvent(&code, &p1, &p2, 0) == S_OK && code == EC_COMPLETE; }));
    graph_->Stop();
    graph_->SetLogFile(String());
    std::ifstream log(path);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // Each text is sought anywhere in the log, so the order of the lines is not checked.
    for (const char* line : {"connect \"Source\".\"Video\" to \"Renderer\".\"In\" as ",
                             "state paused", "event paused", "state running", "renderer complete \"Renderer\"",
                             "event complete", "state stopped"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(GraphTest, FramesFarTooLateAreCountedAndNotPresented) {
    ASSERT_EQ(graph_->Render(SourcePin()), S_OK);
    graph_->Pause();
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->IsReady(); }));
    ASSERT_EQ(graph_->Run(), S_OK);
    // Frames 1 to 4 (40 to 160 ms) are all more than 100 ms late at 300 ms;
    // frame 0, the first after the start, is shown however late.
    clock_.Advance(300);
    // Waits for the sum because the frames are drawn or dropped on the streaming thread. Once it
    // is 5 each frame has been decided, and the two counts below are final.
    ASSERT_TRUE(WaitUntilTrue([&] { return renderer_->FramesDrawn() + renderer_->FramesDropped() == 5; }));
    EXPECT_EQ(renderer_->FramesDrawn(), 1);
    EXPECT_EQ(renderer_->FramesDropped(), 4);
    EXPECT_EQ(renderer_->Presented().size(), 1u);
}

} // namespace
