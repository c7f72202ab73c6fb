// Opening the new-conversion wizard over a fresh data folder: the form made
// with every profile listed, the stored choice restored, the category picker
// and the preview frame created, shown and painted, then freed; beside a bare
// form of the same size shown and painted the same way (goal: under 200 ms).
// Then a 10 s 1080p30 H.264 clip chosen as the source and played at once, as
// a user starts the preview (the wizard builds its graph stopped): from the
// choice until the preview's first picture is painted in its video window,
// beside opening the clip and decoding its first picture by hand (goal:
// under 500 ms); and while the preview plays, with the wizard's 300 ms timer
// running and the pointer moving over it, how long a call posted to the GUI
// thread every 4 ms waits (99th percentile; goal: under 16 ms), beside the
// same with the wizard open and the preview stopped. Prints the times and,
// last, the wizard's opening ratio to the bare form.
//
//   new_conversion_benchmark [rounds of the preview (default 5)]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "GuiLatency.h"
#include "PreviewClip.h"
#include "ShellBenchHome.h"
#include "app/program/DataModule.h"
#include "app/program/ProgramMain.h"
#include "app/wizards/NewConversionForm.h"
#include "app/wizards/SourcePreview.h"
#include "controls/XcFilenameEdit.h"
#include "engine/AVProfileList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/window/Windows.h"
#include "preview/VideoWindow.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr auto kPlayed = std::chrono::seconds(3);

// Whether the centre of the preview's video window shows more than its black.
bool ShowsPicture(TFormNewConversion& wizard) {
    TVideoWindow* window = wizard.FramePreview->VideoWindow;
    const TPoint centre = window->ClientToScreen({window->ClientWidth() / 2, window->ClientHeight() / 2});
    const uint32_t pixel = ComposeDesktop(RECT{centre.X, centre.Y, centre.X + 1, centre.Y + 1}).Pixel(centre.X, centre.Y);
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b > 60;
}

// The program's loop until Done or a deadline 30 s away; whether Done came.
bool ServeUntil(const std::function<bool()>& done) {
    const auto deadline = TClock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (TClock::now() > deadline) return false;
        Application().ProcessMessages();
        CheckSynchronize(1);
    }
    return true;
}

// The program's own loop for Span, while a thread moves the pointer over Window every 20 ms.
void ServeWithInput(HWND window, TClock::duration span) {
    std::atomic<bool> stop{false};
    std::thread pointer([&] {
        for (int i = 0; !stop; ++i) {
            PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(100 + i % 200, 100 + i % 100));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto end = TClock::now() + span;
    while (TClock::now() < end) Application().HandleMessage();
    stop = true;
    pointer.join();
}

// Opening the clip and decoding its first picture through the engine's binding.
void DecodeFirstPicture(const std::string& clip) {
    struct TFirst {};
    try {
        ForEachDecodedFrame(String::FromUtf8(clip), AVMEDIA_TYPE_VIDEO, [](const AVFrame&, double) { throw TFirst{}; });
    } catch (const TFirst&) {
    }
}

struct TPreviewFigures {
    double firstPicture = 0;
    double byHand = 0;
    std::vector<double> playingWaits;
    std::vector<double> stoppedWaits;
};

TPreviewFigures MeasurePreview(const std::string& clip, int rounds) {
    TPreviewFigures figures;
    TGuiLatencyProbe probe;
    std::unique_ptr<TFormNewConversion> wizard;
    bool shown = true;
    const TPairedTimes times = PairedMedians(
        rounds,
        {[&] {
             wizard = std::make_unique<TFormNewConversion>(nullptr);
             wizard->Show();
             RunUntilIdle();
         },
         [&] {
             wizard->edtSource->SetFileName(String::FromUtf8(clip));
             wizard->FramePreview->actPlay->Execute();
             shown = ServeUntil([&] { return ShowsPicture(*wizard); }) && shown;
         }},
        {nullptr, [&] { DecodeFirstPicture(clip); }});
    if (!shown) throw Exception("the preview showed no picture within 30 s");
    figures.firstPicture = times.first;
    figures.byHand = times.second;

    probe.Record();
    ServeWithInput(wizard->Handle(), kPlayed);
    figures.playingWaits = probe.Stop();
    wizard->FramePreview->StopPreview();
    probe.Record();
    ServeWithInput(wizard->Handle(), kPlayed);
    figures.stoppedWaits = probe.Stop();
    wizard.reset();
    RunUntilIdle();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("PULSE_SERVER", "unix:/nonexistent/new-conversion-benchmark", 1);
    const TShellBenchHome home("ostrel-bench");
    if (!home.Ready()) return 1;
    int profiles = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        profiles = module.profileList()->Count();
        const double wizard = TTiming(15).MedianSeconds([] {
            auto* form = new TFormNewConversion(nullptr);
            form->Show();
            RunUntilIdle();
            delete form;
        });
        const double bare = TTiming(15).MedianSeconds([] {
            auto* form = new TForm(nullptr);
            form->SetClientWidth(776);
            form->SetClientHeight(548);
            form->Show();
            RunUntilIdle();
            delete form;
        });
        std::printf("new-conversion wizard opened with %d profiles: %.2f ms (goal: under 200 ms)\n", profiles,
                    wizard * 1e3);
        std::printf("bare form of the same size: %.2f ms\n", bare * 1e3);
        const TPreviewFigures preview = MeasurePreview(PreviewClip(), rounds);
        std::printf("a 1080p30 H.264 clip chosen and played: first picture painted after %.1f ms (goal: under "
                    "500 ms); opened and its first picture decoded by hand: %.1f ms\n",
                    preview.firstPicture * 1e3, preview.byHand * 1e3);
        std::printf("GUI latency while the preview plays, 99th percentile of %zu waits: %.2f ms (goal: under "
                    "16 ms), worst %.2f ms; with the preview stopped: %.2f ms\n",
                    preview.playingWaits.size(), Percentile(preview.playingWaits, 0.99) * 1e3,
                    Percentile(preview.playingWaits, 1) * 1e3, Percentile(preview.stoppedWaits, 0.99) * 1e3);
        std::printf("ratio wizard / bare form: %.2f\n", wizard / bare);
    }
    return 0;
}
