// The source played with the audio renderer on a private PulseAudio server
// with a null sink: what the sink's monitor hears keeps step with the
// pictures drawn, and a pause loses no sound.

#include <algorithm>
#include <atomic>
#include <future>

#include "PreviewRenderers.h"
#include "platform/media/PrivatePulseServer.h"
#include "platform/media/PulseSimple.h"

namespace {

constexpr int kMonitorRate = 44100;
// Bytes of the numbered fixture's five seconds of sound.
constexpr int64_t kFiveSecondsOfSound = 5 * 44100 * 4;
constexpr int kWindowMs = 20;

struct THeardWindow {
    PreviewSteadyClock::time_point at;
    int hertz;
};

// Records the null sink's monitor for Ms in windows of 20 ms, each stamped
// with when it was heard and given the pitch its zero crossings tell.
std::vector<THeardWindow> RecordMonitor(int ms) {
    const TPulseSimple* api = PulseSimple();
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kMonitorRate, 2};
    const uint32_t windowBytes = kMonitorRate * 4 * kWindowMs / 1000;
    const pa_buffer_attr attr{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), windowBytes};
    const std::string monitor = std::string(kNullSink) + ".monitor";
    pa_simple* recorder = api->New(nullptr, "Ostrel tests", PA_STREAM_RECORD, monitor.c_str(), "Monitor", &spec,
                                   nullptr, &attr, nullptr);
    std::vector<THeardWindow> heard;
    if (!recorder) return heard;
    std::vector<int16_t> samples(windowBytes / 2);
    for (int elapsed = 0; elapsed < ms; elapsed += kWindowMs) {
        if (api->Read(recorder, samples.data(), windowBytes, nullptr) < 0) break;
        int crossings = 0;
        for (size_t i = 2; i < samples.size(); i += 2) crossings += (samples[i] < 0) != (samples[i - 2] < 0);
        // The window ended as the record stream's latency ago: it began one window earlier.
        const pa_usec_t latency = api->GetLatency(recorder, nullptr);
        heard.push_back({PreviewSteadyClock::now() - std::chrono::microseconds(latency) -
                             std::chrono::milliseconds(kWindowMs),
                         crossings * 1000 / (2 * kWindowMs)});
    }
    api->Free(recorder);
    return heard;
}

class PreviewPulseTest : public PreviewRenderersTest {
protected:
    void SetUp() override {
        if (!HavePulseServerProgram()) GTEST_SKIP() << "the pulseaudio program is not installed";
        if (!PulseSimple()) GTEST_SKIP() << "libpulse-simple.so.0 is not installed";
        server_ = std::make_unique<TPrivatePulseServer>();
        if (!server_->Running()) GTEST_SKIP() << "a private pulseaudio server did not start";
        setenv("PULSE_SERVER", server_->Address().c_str(), 1);
        PreviewRenderersTest::SetUp();
    }
    void TearDown() override {
        PreviewRenderersTest::TearDown();
        server_.reset();
        setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1);
    }
    // Notes, as it plays, how far behind its time the renderer says the server plays.
    bool PlayToCompletion() {
        const auto deadline = PreviewSteadyClock::now() + std::chrono::seconds(15);
        while (completions_ == 0 && PreviewSteadyClock::now() < deadline) {
            Pump();
            heardBehind_.push_back({PreviewSteadyClock::now(), audio_->HeardBehind()});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return completions_ > 0;
    }
    // What the renderer said last before At.
    std::chrono::microseconds HeardBehindAt(PreviewSteadyClock::time_point at) const {
        REFERENCE_TIME behind = 0;
        for (const auto& [noted, figure] : heardBehind_)
            if (noted <= at) behind = figure;
        return std::chrono::microseconds(behind / 10);
    }

    std::unique_ptr<TPrivatePulseServer> server_;
    std::vector<std::pair<PreviewSteadyClock::time_point, REFERENCE_TIME>> heardBehind_;
};

TEST_F(PreviewPulseTest, EachChangeOfPitchIsHeardWithItsPicture) {
    Build(TPreviewMedia::AviWithSound);
    ASSERT_TRUE(PauseUntilCued());
    // Five seconds and what a loaded machine may take to start.
    auto heard = std::async(std::launch::async, [] { return RecordMonitor(7000); });
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(PlayToCompletion());
    EXPECT_EQ(audio_->DeviceName(), u"PulseAudio");
    const std::vector<THeardWindow> windows = heard.get();
    const auto drawn = video_->Drawn();
    std::vector<double> offsets;
    for (int second = 1; second < 5; ++second) {
        SCOPED_TRACE(second);
        // The picture of the new colour, or, when a loaded machine dropped it as
        // late, the next one drawn of that colour.
        const auto picture = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) {
            return d.start >= second * kUnitsPerSecond;
        });
        ASSERT_NE(picture, drawn.end());
        ASSERT_LT(picture->start, (second + 1) * kUnitsPerSecond);
        // When the renderer's clock had the new colour drawn (every picture
        // drawn tells where the clock stood): a loaded machine may draw it
        // late or drop it, which is the pictures' lateness, not the sound's.
        const auto colourDue = picture->at - std::chrono::microseconds(picture->lateness / 10) -
                               std::chrono::microseconds((picture->start - second * kUnitsPerSecond) / 10);
        // The first window nearer this second's pitch than the one before.
        const int pitch = TestTonePitch(second), before = TestTonePitch(second - 1);
        const auto change = std::find_if(windows.begin(), windows.end(), [&](const THeardWindow& w) {
            return std::abs(w.hertz - pitch) < std::abs(w.hertz - before);
        });
        ASSERT_NE(change, windows.end());
        // The server's latency beyond the renderer's lead, as the server
        // reports it, is the server's: a null sink grants more than asked.
        const auto behind = HeardBehindAt(change->at);
        offsets.push_back(std::chrono::duration<double>(change->at - behind - colourDue).count());
        EXPECT_LT(std::abs(offsets.back()), 0.08)
            << "heard " << offsets.back() << " s after the picture, the server "
            << std::chrono::duration<double>(behind).count() << " s behind";
    }
    // Nor does the sound drift against the pictures.
    ASSERT_EQ(offsets.size(), 4u);
    const auto [fewest, most] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LT(*most - *fewest, 0.04) << "heard " << *fewest << " to " << *most << " s after the pictures";
    RecordProperty("heard_after_picture_ms", int(offsets.front() * 1000));
}

TEST_F(PreviewPulseTest, PauseAndResumeLoseNoSound) {
    Build(TPreviewMedia::AviWithSound);
    std::atomic<int64_t> delivered{0};
    source_->SetOnAudioBuffer([&](TObject*, void*, int bytes) { delivered += bytes; });
    ASSERT_TRUE(PauseUntilCued());
    ASSERT_EQ(graph_->Run(), S_OK);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    graph_->Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    graph_->Run();
    ASSERT_TRUE(PlayToCompletion());
    // The encoder pads the last block of sound.
    EXPECT_NEAR(double(delivered), double(kFiveSecondsOfSound), 4096);
    // Every byte was played, or dropped as late when a loaded machine kept
    // the source from delivering in time: none went missing at the pause.
    EXPECT_EQ(audio_->BytesConsumed() + audio_->BytesDroppedLate(), delivered);
}

} // namespace
