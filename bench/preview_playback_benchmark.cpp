// The preview source playing through the media graph against the FFmpeg
// libraries called directly, in the same run, on a 10 s 1080p30 H.264 clip
// with AAC sound (libx264, a key frame every 2 s), generated once into the
// temporary folder:
// (a) real time: played through the graph (video renderer into a 960 x 540
//     window, audio renderer on the silent device) with 1 and 2 decoder
//     threads: pictures drawn on time (under 40 ms late) over pictures due,
//     and the process's CPU while playing minus that of a loop that only
//     decodes the clip with the same thread count, over the wall time;
// (b) seek to a picture: 20 seeks to random places while paused, from
//     SetPositions until the renderer draws the target picture, against
//     avformat_seek_file and decoding up to the same picture by hand (median
//     and worst);
// (c) start-up: Load, rendering and Pause until the first picture is drawn,
//     against opening, stream info, decoder opening and the first picture
//     decoded by hand.
// The last lines are the ratios.
//
//   preview_playback_benchmark

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "PreviewClip.h"
#include "TestMedia.h"
#include "TimedVideoRenderer.h"
#include "engine/AVPointers.h"
#include "platform/media/GraphManager.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"
#include "preview/PushSource.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeconds = kPreviewClipSeconds, kRate = kPreviewClipRate, kSeeks = 20;
constexpr REFERENCE_TIME kOnTime = 40 * kUnitsPerMs;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

void Check(int result, const char* what) {
    if (result < 0) throw Exception(String(what) + " failed (" + String(std::to_string(result)) + ")");
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// A source playing into the window as the player builds it.
struct TPlayer {
    TIntfPtr<TFFPushSource> source;
    TIntfPtr<TGraphManager> graph;
    TIntfPtr<TTimedVideoRenderer> video;

    TPlayer(HWND window, const std::string& clip, int threads) {
        source = MakeIntf<TFFPushSource>(u"Preview source");
        source->SetLoopCount(1);
        source->SetShowMode(TAVShowMode::smYv12);
        source->SetBufferSize(30);
        source->SetThreadCount(threads);
        if (source->Load(String::FromUtf8(clip), nullptr) != S_OK) throw Exception("Load failed");
        graph = MakeIntf<TGraphManager>();
        video = MakeIntf<TTimedVideoRenderer>();
        video->SetWindow(window);
        video->SetDestination(RECT{0, 0, 960, 540});
        graph->AddFilter(video.get(), u"Video Renderer");
        graph->AddFilter(source.get(), u"Source");
        if (graph->Render(source->VideoPinYV12()) != S_OK) throw Exception("Render failed");
        source->SetVideoRendered(true);
        graph->Render(source->AudioPin());
    }
    ~TPlayer() {
        graph->Stop();
        graph->RemoveFilter(video.get());
        graph->RemoveFilter(source.get());
        video->SetWindow(nullptr);
    }
    void WaitUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!done() && Clock::now() < deadline) {
            Pump();
            FILTER_STATE state;
            graph->GetState(0, &state);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Cued() {
        FILTER_STATE state;
        return graph->GetState(0, &state) == S_OK;
    }
};

// What the source opens, done by hand, decoding up to a picture.
struct TDirectDecoder {
    AVFormatContext* input = nullptr;
    TCodecContextPtr decoder;
    int stream = -1;
    TPacketPtr packet = NewPacket();
    TFramePtr frame = NewFrame();

    TDirectDecoder(const std::string& clip, int threads) {
        Check(avlib::avformat_open_input(&input, clip.c_str(), nullptr, nullptr), "opening");
        Check(avlib::avformat_find_stream_info(input, nullptr), "stream info");
        stream = avlib::av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        Check(stream, "finding the video");
        const AVStream& s = *input->streams[stream];
        const AVCodec* codec = avlib::avcodec_find_decoder(s.codecpar->codec_id);
        decoder.reset(avlib::avcodec_alloc_context3(codec));
        Check(avlib::avcodec_parameters_to_context(decoder.get(), s.codecpar), "parameters");
        decoder->pkt_timebase = s.time_base;
        decoder->thread_count = threads;
        Check(avlib::avcodec_open2(decoder.get(), codec, nullptr), "opening the decoder");
    }
    ~TDirectDecoder() {
        decoder.reset();
        avlib::avformat_close_input(&input);
    }
    // Decodes until a picture whose time reaches Seconds; false at the end.
    bool DecodeTo(double seconds) {
        const AVRational base = input->streams[stream]->time_base;
        for (;;) {
            while (avlib::avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                const int64_t pts = frame->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE && (pts + 1) * av_q2d(base) + 1.0 / kRate > seconds) return true;
            }
            if (avlib::av_read_frame(input, packet.get()) < 0) return false;
            if (packet->stream_index == stream) avlib::avcodec_send_packet(decoder.get(), packet.get());
            avlib::av_packet_unref(packet.get());
        }
    }
    void SeekTo(double seconds) {
        const AVRational base = input->streams[stream]->time_base;
        const int64_t at = int64_t(seconds / av_q2d(base));
        avlib::avformat_seek_file(input, stream, INT64_MIN, at, at, 0);
        avlib::avcodec_flush_buffers(decoder.get());
    }
};

} // namespace

int main() {
    setenv("PULSE_SERVER", "unix:/nonexistent/preview-playback-benchmark", 1);
    LoadAVLib();
    const std::string clip = PreviewClip();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PreviewPlaybackBenchWindow";
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(0, u"PreviewPlaybackBenchWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 960, 540,
                                        nullptr, nullptr, nullptr, nullptr);
    std::printf("clip: %d s of 1920x1080 at %d fps, H.264 and AAC\n", kSeconds, kRate);

    // (a) Real time.
    double worstOnTime = 1, worstCores = 0;
    for (const int threads : {1, 2}) {
        const auto decodeStart = Clock::now();
        const double decodeCpu = ProcessCpuSeconds();
        {
            TDirectDecoder direct(clip, threads);
            direct.DecodeTo(1e9);
        }
        const double decodeCpuUsed = ProcessCpuSeconds() - decodeCpu;
        const double decodeWall = Ms(Clock::now() - decodeStart) / 1e3;

        TPlayer player(window, clip, threads);
        player.graph->Pause();
        player.WaitUntil([&] { return player.Cued(); });
        const double cpu = ProcessCpuSeconds();
        const auto started = Clock::now();
        player.graph->Run();
        bool complete = false;
        player.WaitUntil([&] {
            long code;
            LONG_PTR p1, p2;
            while (player.graph->GetEvent(&code, &p1, &p2, 0) == S_OK) complete = complete || code == EC_COMPLETE;
            return complete;
        });
        const double wall = Ms(Clock::now() - started) / 1e3;
        const double cpuUsed = ProcessCpuSeconds() - cpu;
        int onTime = 0;
        for (const auto& drawn : player.video->Drawn())
            if (drawn.lateness >= 0 && drawn.lateness < kOnTime) ++onTime;
        const double share = double(onTime) / (kSeconds * kRate);
        const double cores = (cpuUsed - decodeCpuUsed) / wall;
        std::printf("threads %d: played in %.2f s, %d of %d pictures on time (%.3f), CPU %.2f s against %.2f s "
                    "decoding alone (%.2f s wall): %.2f cores more\n",
                    threads, wall, onTime, kSeconds * kRate, share, cpuUsed, decodeCpuUsed, decodeWall, cores);
        worstOnTime = std::min(worstOnTime, share);
        worstCores = std::max(worstCores, cores);
    }

    // (b) Seeks while paused.
    std::vector<double> seekMs, directMs;
    {
        TPlayer player(window, clip, 0);
        TDirectDecoder direct(clip, 0);
        player.graph->Pause();
        player.WaitUntil([&] { return player.Cued(); });
        std::mt19937 random(56);
        std::uniform_int_distribution<int> at(0, kSeconds * kRate - 2);
        for (int seek = 0; seek < kSeeks; ++seek) {
            const double target = at(random) / double(kRate);
            const size_t drawn = player.video->Drawn().size();
            REFERENCE_TIME position = REFERENCE_TIME(target * kUnitsPerSecond);
            const auto started = Clock::now();
            player.graph->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            player.WaitUntil([&] { return player.video->Drawn().size() > drawn; });
            seekMs.push_back(Ms(player.video->Drawn().back().at - started));
            const auto directStarted = Clock::now();
            direct.SeekTo(target);
            direct.DecodeTo(target);
            directMs.push_back(Ms(Clock::now() - directStarted));
        }
    }
    std::sort(seekMs.begin(), seekMs.end());
    std::sort(directMs.begin(), directMs.end());
    const double seekRatio = seekMs[kSeeks / 2] / directMs[kSeeks / 2];
    std::printf("seek to a picture: median %.1f ms, worst %.1f ms; direct median %.1f ms, worst %.1f ms\n",
                seekMs[kSeeks / 2], seekMs.back(), directMs[kSeeks / 2], directMs.back());

    // (c) Start-up, median of five.
    std::vector<double> startMs, directStartMs;
    for (int round = 0; round < 5; ++round) {
        {
            const auto started = Clock::now();
            TPlayer player(window, clip, 0);
            player.graph->Pause();
            player.WaitUntil([&] { return !player.video->Drawn().empty(); });
            startMs.push_back(Ms(player.video->Drawn().front().at - started));
        }
        const auto started = Clock::now();
        TDirectDecoder direct(clip, 0);
        direct.DecodeTo(0);
        directStartMs.push_back(Ms(Clock::now() - started));
    }
    std::sort(startMs.begin(), startMs.end());
    std::sort(directStartMs.begin(), directStartMs.end());
    const double startRatio = startMs[2] / directStartMs[2];
    std::printf("start-up to the first picture: %.1f ms; direct %.1f ms\n", startMs[2], directStartMs[2]);

    DestroyWindow(window);
    std::printf("pictures on time / due, worst (aim >= 0.99): %.3f\n", worstOnTime);
    std::printf("cores above decoding alone, worst (aim < 1.0): %.2f\n", worstCores);
    std::printf("seek ratio to direct, median (aim <= 1.5): %.2f\n", seekRatio);
    std::printf("start-up ratio to direct (aim <= 2): %.2f\n", startRatio);
    return 0;
}
