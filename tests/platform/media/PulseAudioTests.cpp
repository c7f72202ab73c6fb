#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "PrivatePulseServer.h"
#include "SyntheticSource.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/media/PulseSimple.h"

using namespace media_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int64_t kPulseTwoSeconds = 2 * 44100 * 4;
// More than the device writes ahead of time (100 ms), so the first writes of
// a run do not outrun the source thread on a busy machine.
constexpr int64_t kPulsePreroll = kPulseTwoSeconds / 10;

class PulseAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePulseServerProgram()) GTEST_SKIP() << "the pulseaudio program is not installed";
        if (!PulseSimple()) GTEST_SKIP() << "libpulse-simple.so.0 is not installed";
        server_ = std::make_unique<TPrivatePulseServer>();
        if (!server_->Running()) GTEST_SKIP() << "a private pulseaudio server did not start";
        setenv("PULSE_SERVER", server_->Address().c_str(), 1);
        logPath_ = ::testing::TempDir() + "pulse_graph." + std::to_string(getpid()) + ".log";
        std::remove(logPath_.c_str());
        graph_ = MakeIntf<TGraphManager>();
        graph_->SetLogFile(String(logPath_.c_str()));
        TSyntheticFormat format;
        format.frames = 50; // two seconds
        format.audio = true;
        source_ = MakeIntf<TSyntheticSource>(format);
        graph_->AddFilter(source_.get(), u"Source");
        ASSERT_EQ(graph_->Render(source_->AudioPin()), S_OK);
        TIntfPtr<IPin> connected;
        source_->AudioPin()->ConnectedTo(connected);
        TIntfPtr<IBaseFilter> filter;
        PIN_DIRECTION direction;
        String name;
        connected->QueryPinInfo(filter, &direction, name);
        audio_ = static_cast<TAudioRenderer*>(filter.get());
    }
    void TearDown() override {
        if (graph_) graph_->Stop();
        audio_.Reset();
        graph_.Reset();
        source_.Reset();
        server_.reset();
        std::remove(logPath_.c_str());
    }
    // Pauses until ready and the source has queued what the device takes
    // ahead of time, then runs; when stream time starts.
    Clock::time_point Start() {
        graph_->Pause();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        FILTER_STATE state;
        while ((graph_->GetState(0, &state) != S_OK || audio_->QueuedBytes() < kPulsePreroll) &&
               Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        graph_->Run();
        return Clock::now() + StartLead();
    }
    // How long after a run stream time starts: what the server holds ahead.
    Clock::duration StartLead() { return std::chrono::microseconds(audio_->StartLead() / 10); }
    struct TEvent {
        long code;
        LONG_PTR param1, param2;
        bool operator==(const TEvent&) const = default;
    };
    // Polls the graph's events, kept in Events, until EC_COMPLETE; the time it came.
    Clock::time_point WaitForCompletion() {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        long code;
        LONG_PTR p1, p2;
        while (Clock::now() < deadline) {
            while (graph_->GetEvent(&code, &p1, &p2, 0) == S_OK) {
                events_.push_back({code, p1, p2});
                if (code == EC_COMPLETE) return Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "no completion";
        return Clock::now();
    }
    // Every byte was played, or dropped where the server fell behind its time
    // (the renderer keeps the sound in step with the clock), and no more
    // than a loaded machine's hiccups (seen: 0.17 s of the two seconds with
    // every core busy).
    void ExpectEveryBytePlayed() {
        EXPECT_EQ(audio_->BytesConsumed() + audio_->BytesDroppedLate(), kPulseTwoSeconds);
        EXPECT_LT(audio_->BytesDroppedLate(), kPulseTwoSeconds / 4);
    }
    std::string Log() {
        graph_->SetLogFile(String());
        std::ifstream log(logPath_);
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<TPrivatePulseServer> server_;
    std::string logPath_;
    TIntfPtr<TGraphManager> graph_;
    TIntfPtr<TSyntheticSource> source_;
    TIntfPtr<TAudioRenderer> audio_;
    std::vector<TEvent> events_;
};

// The loudest sample recorded from the null sink's monitor over Ms.
int LoudestOnTheMonitor(int ms) {
    const TPulseSimple* api = PulseSimple();
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
    const std::string monitor = std::string(kNullSink) + ".monitor";
    pa_simple* recorder =
        api->New(nullptr, "Ostrel tests", PA_STREAM_RECORD, monitor.c_str(), "Monitor", &spec, nullptr, nullptr, nullptr);
    if (!recorder) return -1;
    std::vector<int16_t> samples(size_t(44100) * 2 * ms / 1000);
    int loudest = 0;
    if (api->Read(recorder, samples.data(), samples.size() * 2, nullptr) >= 0)
        for (int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
    api->Free(recorder);
    return loudest;
}

TEST_F(PulseAudioTest, TwoSecondsPlayInTwoSecondsAndTheSinkHearsTheTone) {
    const auto started = Start();
    auto loudest = std::async(std::launch::async, [] { return LoudestOnTheMonitor(500); });
    const auto completed = WaitForCompletion();
    EXPECT_EQ(audio_->DeviceName(), u"PulseAudio");
    EXPECT_NEAR(std::chrono::duration<double>(completed - started).count(), 2.0, 0.1);
    ExpectEveryBytePlayed();
    EXPECT_GT(loudest.get(), 4000) << "the sink's monitor heard silence";
}

// Two seconds play around the pause, however long a busy machine takes to
// pause and run the graph.
TEST_F(PulseAudioTest, AHalfSecondPauseLosesNoBytes) {
    const auto started = Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const auto pausing = Clock::now();
    graph_->Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    graph_->Run();
    const auto running = Clock::now() + StartLead();
    const auto completed = WaitForCompletion();
    EXPECT_NEAR(std::chrono::duration<double>((completed - started) - (running - pausing)).count(), 2.0, 0.1);
    ExpectEveryBytePlayed();
}

TEST_F(PulseAudioTest, AServerKilledWhilePlayingLeavesTheSilentDevice) {
    const auto started = Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    server_->Kill();
    const auto completed = WaitForCompletion();
    EXPECT_NEAR(std::chrono::duration<double>(completed - started).count(), 2.0, 0.2);
    EXPECT_EQ(audio_->DeviceName(), u"the silent device");
    const std::string log = Log();
    EXPECT_NE(log.find("audio renderer plays on PulseAudio"), std::string::npos) << log;
    EXPECT_NE(log.find("audio renderer lost its device: plays on the silent device"), std::string::npos) << log;
    // The loss is an event of the graph before the end.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), TEvent{EC_SNDDEV_OUT_ERROR, SNDDEV_ERROR_Write, 0}), 1);
}

} // namespace
