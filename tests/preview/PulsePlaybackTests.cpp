// The source played with the audio renderer on a private PulseAudio server
// with a null sink: what the sink's monitor hears keeps step with the
// pictures drawn, and a pause loses no sound.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <string>

#include "PreviewRenderers.h"
#include "platform/media/PrivatePulseServer.h"
#include "platform/media/PulseSimple.h"

namespace {

constexpr int kMonitorRate = 44100;
// Bytes of the numbered fixture's five seconds of sound.
constexpr int64_t kFiveSecondsOfSound = 5 * 44100 * 4;
constexpr int kWindowMs = 20;

// The tone's peak (a tenth of full scale), and blocks of 42 frames (0.95 ms,
// about a quarter of the lowest pitch's period, so a block of tone always
// holds a sample of more than half its peak).
constexpr int kTonePeak = 3276;
constexpr int kToneBlockFrames = 42;

struct THeardWindow {
    PreviewSteadyClock::time_point at;
    int hertz;
    int toneBlocks; // blocks of tone among the window's
};

// Records the null sink's monitor for Ms in windows of 20 ms, each stamped
// with when it was heard and given the pitch its zero crossings tell and the
// blocks of tone it holds.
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
        int crossings = 0, toneBlocks = 0, blockPeak = 0;
        for (size_t i = 0; i < samples.size(); i += 2) {
            if (i >= 2) crossings += (samples[i] < 0) != (samples[i - 2] < 0);
            blockPeak = std::max(blockPeak, std::abs(int(samples[i])));
            if ((i / 2 + 1) % kToneBlockFrames == 0) {
                toneBlocks += blockPeak > kTonePeak / 2;
                blockPeak = 0;
            }
        }
        // The window ended as the record stream's latency ago: it began one window earlier.
        const pa_usec_t latency = api->GetLatency(recorder, nullptr);
        heard.push_back({PreviewSteadyClock::now() - std::chrono::microseconds(latency) -
                             std::chrono::milliseconds(kWindowMs),
                         crossings * 1000 / (2 * kWindowMs), toneBlocks});
    }
    api->Free(recorder);
    // The windows follow each other without a gap, so they are stamped from
    // the stream's start; a reader woken late only ever stamps late, so the
    // earliest start any window tells is the truest.
    if (heard.empty()) return heard;
    auto start = heard.front().at;
    for (size_t i = 0; i < heard.size(); ++i)
        start = std::min(start, heard[i].at - std::chrono::milliseconds(kWindowMs) * int(i));
    for (size_t i = 0; i < heard.size(); ++i) heard[i].at = start + std::chrono::milliseconds(kWindowMs) * int(i);
    return heard;
}

// Seconds of tone the windows heard.
double ToneHeardSeconds(const std::vector<THeardWindow>& windows) {
    int64_t blocks = 0;
    for (const THeardWindow& w : windows) blocks += w.toneBlocks;
    return double(blocks * kToneBlockFrames) / kMonitorRate;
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
    bool PlayToCompletion() {
        const auto deadline = PreviewSteadyClock::now() + std::chrono::seconds(15);
        while (completions_ == 0 && PreviewSteadyClock::now() < deadline) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return completions_ > 0;
    }
    // How long after the picture of each second's new colour was due, from
    // the first second to the last, the monitor heard the new pitch.
    void HeardAfterPictures(const std::vector<THeardWindow>& windows, int first, int last,
                            std::vector<double>& offsets) {
        const auto drawn = video_->Drawn();
        for (int second = first; second <= last; ++second) {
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
            offsets.push_back(std::chrono::duration<double>(change->at - colourDue).count());
        }
    }

    // The monitor heard the tone as long as the renderer played it, none of
    // it lost or doubled: within a few blocks at each end of the sound and at
    // each side of a pause.
    void ExpectToneHeardAsPlayed(const std::vector<THeardWindow>& windows) {
        const double played = double(audio_->BytesConsumed()) / (kMonitorRate * 4);
        const double heard = ToneHeardSeconds(windows);
        EXPECT_NEAR(heard, played, 0.025);
        RecordProperty("tone_heard_beyond_played_ms", int(std::lround((heard - played) * 1000)));
    }
    void ExpectInStep(const std::vector<double>& offsets) {
        for (double offset : offsets) EXPECT_LT(std::abs(offset), 0.08) << "heard " << offset << " s after the picture";
        const auto [fewest, most] = std::minmax_element(offsets.begin(), offsets.end());
        RecordProperty("heard_after_picture_ms", std::to_string(std::lround(*fewest * 1000)) + " to " +
                                                     std::to_string(std::lround(*most * 1000)));
    }

    std::unique_ptr<TPrivatePulseServer> server_;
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
    ExpectToneHeardAsPlayed(windows);
    std::vector<double> offsets;
    HeardAfterPictures(windows, 1, 4, offsets);
    ASSERT_EQ(offsets.size(), 4u);
    ExpectInStep(offsets);
    // Nor does the sound drift against the pictures: the renderer lets its
    // device play up to 20 ms either side of its time, the windows are 20 ms,
    // and a loaded machine draws a picture up to some 20 ms late.
    const auto [fewest, most] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LT(*most - *fewest, 0.08) << "heard " << *fewest << " to " << *most << " s after the pictures";
}

// The monitor hears what the renderer played, once, and the sound after the
// resume is as much in step with the pictures as without a pause.
TEST_F(PreviewPulseTest, PauseAndResumeLoseNoSound) {
    Build(TPreviewMedia::AviWithSound);
    std::atomic<int64_t> delivered{0};
    source_->SetOnAudioBuffer([&](TObject*, void*, int bytes) { delivered += bytes; });
    ASSERT_TRUE(PauseUntilCued());
    // Five seconds, the pause and what a loaded machine may take to start.
    auto heard = std::async(std::launch::async, [] { return RecordMonitor(8000); });
    ASSERT_EQ(graph_->Run(), S_OK);
    // Before the second second's change of pitch.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    graph_->Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    graph_->Run();
    ASSERT_TRUE(PlayToCompletion());
    // The encoder pads the last block of sound.
    EXPECT_NEAR(double(delivered), double(kFiveSecondsOfSound), 4096);
    // Every byte was played, or dropped as late when a loaded machine kept
    // the source from delivering in time or the server from playing.
    EXPECT_EQ(audio_->BytesConsumed() + audio_->BytesDroppedLate(), delivered);
    const std::vector<THeardWindow> windows = heard.get();
    ExpectToneHeardAsPlayed(windows);
    std::vector<double> offsets;
    HeardAfterPictures(windows, 2, 4, offsets);
    ASSERT_EQ(offsets.size(), 3u);
    ExpectInStep(offsets);
}

} // namespace
