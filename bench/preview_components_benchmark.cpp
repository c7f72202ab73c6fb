// The preview's components on a form against the media graph alone, in the
// same run, on the 10 s 1080p30 clip of preview_playback_benchmark (made once
// in the temporary folder):
// (a) the clip played through TAVPlayer, TFilterGraph, a 960 x 540
//     TVideoWindow and a TDSTrackBar on a form, against the same source,
//     graph and renderers built by hand into a bare window: the process's
//     CPU per wall second of each;
// (b) the GUI thread's latency for a message another thread posts every
//     5 ms, while the form plays and while it is idle (99th percentile).
// The last line is the CPU ratio.
//
//   preview_components_benchmark

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "PreviewClip.h"
#include "platform/media/GraphManager.h"
#include "platform/media/VideoRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "preview/AVPlayer.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"
#include "preview/SeekBar.h"
#include "preview/VideoWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeconds = kPreviewClipSeconds;
constexpr UINT kProbeMessage = WM_APP + 7, kEndMessage = WM_APP + 8;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct TRunFigures {
    double cpuPerWallSecond = 0;
    double latencyP99Ms = 0;
};

// Runs the GUI thread's message loop for Seconds while another thread posts
// a probe every 5 ms; OnProbe runs with each. Measures CPU and probe latency.
TRunFigures RunLoop(double seconds, const std::function<void()>& onProbe) {
    std::vector<double> latencies;
    std::atomic<int64_t> postedAt{0};
    bool ended = false;
    const HWND probe = AllocateHWnd([&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == kEndMessage) ended = true;
        if (message != kProbeMessage) return std::nullopt;
        latencies.push_back(double(Clock::now().time_since_epoch().count() - postedAt.load()) / 1e6);
        if (onProbe) onProbe();
        return 0;
    });
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = Clock::now();
    std::thread poster([&] {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            postedAt = Clock::now().time_since_epoch().count();
            PostMessageW(probe, kProbeMessage, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PostMessageW(probe, kEndMessage, 0, 0);
    });
    MSG msg;
    while (!ended && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    poster.join();
    TRunFigures figures;
    figures.cpuPerWallSecond =
        (ProcessCpuSeconds() - cpuBefore) / std::chrono::duration<double>(Clock::now() - wallBefore).count();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) figures.latencyP99Ms = latencies[latencies.size() * 99 / 100];
    DeallocateHWnd(probe);
    return figures;
}

// The source, graph and renderers built by hand into a bare window.
TRunFigures RuntimeOnly(const std::string& clip) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PreviewComponentsBenchWindow";
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(0, u"PreviewComponentsBenchWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 960,
                                        540, nullptr, nullptr, nullptr, nullptr);
    // As the player configures it.
    auto source = MakeIntf<TFFPushSource>(u"Preview source");
    source->SetLoopCount(1);
    source->SetThreadCount(1);
    source->SetBufferSize(30);
    if (source->Load(String::FromUtf8(clip), nullptr) != S_OK) throw Exception("Load failed");
    auto graph = MakeIntf<TGraphManager>();
    auto video = MakeIntf<TVideoRenderer>();
    video->SetWindow(window);
    video->SetDestination(RECT{0, 0, 960, 540});
    graph->AddFilter(video.get(), u"Video Renderer");
    graph->AddFilter(source.get(), u"Source");
    graph->Render(source->VideoPinYV12());
    source->SetVideoRendered(true);
    graph->Render(source->AudioPin());
    graph->Run();
    const TRunFigures figures = RunLoop(kSeconds - 1, [&] {
        FILTER_STATE state;
        graph->GetState(0, &state);
    });
    graph->Stop();
    graph->RemoveFilter(video.get());
    graph->RemoveFilter(source.get());
    video->SetWindow(nullptr);
    DestroyWindow(window);
    return figures;
}

// The components on a form; Play false leaves the form idle.
TRunFigures Components(const std::string& clip, bool play) {
    TForm* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({0, 0, 980, 620});
    auto* host = new TFilterGraph(form);
    auto* window = new TVideoWindow(form);
    window->SetParent(form);
    window->SetBounds(0, 0, 960, 540);
    window->SetMode(vmVMR);
    window->SetFilterGraph(host);
    auto* player = new TAVPlayer(form);
    player->SetFilterGraph(host);
    auto* bar = new TDSTrackBar(form);
    bar->SetParent(form);
    bar->SetBounds(0, 550, 960, 30);
    bar->SetFilterGraph(host);
    form->Show();
    if (play) {
        if (!player->OpenSourceFile(String::FromUtf8(clip))) throw Exception("OpenSourceFile failed");
        host->SetActive(true);
        host->Play();
    }
    const TRunFigures figures = RunLoop(play ? kSeconds - 1 : 3, {});
    host->SetActive(false);
    delete form;
    return figures;
}

} // namespace

int main() {
    setenv("PULSE_SERVER", "unix:/nonexistent/preview-components-benchmark", 1);
    const std::string clip = PreviewClip();
    const TRunFigures runtime = RuntimeOnly(clip);
    const TRunFigures components = Components(clip, true);
    const TRunFigures idle = Components(clip, false);
    std::printf("runtime only:  CPU %.3f s per wall second, posted-message latency p99 %.2f ms\n",
                runtime.cpuPerWallSecond, runtime.latencyP99Ms);
    std::printf("components:    CPU %.3f s per wall second, posted-message latency p99 %.2f ms\n",
                components.cpuPerWallSecond, components.latencyP99Ms);
    std::printf("form idle:     posted-message latency p99 %.2f ms\n", idle.latencyP99Ms);
    std::printf("CPU ratio components / runtime only: %.3f\n",
                components.cpuPerWallSecond / runtime.cpuPerWallSecond);
    FreeApplication();
    return 0;
}
