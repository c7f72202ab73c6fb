// The desktop alert's fade on the offscreen Qt desktop, against a baseline
// measured in the same run:
//   one fade step (a 25 ms tick of the show: the window's opacity changes)
//     vs one repaint of the 270 x 150 alert (InvalidateRect and UpdateWindow)
// A fade step repaints nothing: the paints of a whole fade, from Execute on,
// are counted too (target: the one of its showing), and so are the
// allocations and paints of the 200 ms hover poll of an alert the pointer
// stays away from (target: none). Each time is the median
// of several rounds, the clock the run-time library's manual one; the last
// line is the ratio (target: at most 0.1).

#include <cstdio>

#include <QtGlobal>

#include "AllocationCount.h"
#include "BenchTiming.h"
#include "controls/XcDesktopAlert.h"
#include "controls/XcDesktopAlertForm.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

// The show's ticks, 25 ms apart.
constexpr int kFadeSteps = 10;
constexpr uint64_t kFadeStepMs = 25;
constexpr uint64_t kHoverPollMs = 200;

// The offscreen platform keeps no opacity and says so at each step; the rest is printed.
void XcQuietAboutOpacity(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QStringLiteral("opacity"))) qt_message_output(type, context, message);
}

} // namespace

int main() {
    qInstallMessageHandler(&XcQuietAboutOpacity);
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    InitializeUnits();
    TManualClock clock{1'000'000};
    const auto step = [&] {
        clock.Advance(kFadeStepMs);
        SettleDesktop();
    };

    int paints = 0;
    {
        auto* alert = new TXcDesktopAlert(nullptr);
        alert->SetHeaderText(u"任务完成");
        alert->SetMessageText(u"/home/user/Conversion/clip.mp4 点我打开目录.");
        alert->Location()->SetWidth(270);
        alert->Location()->SetHeight(150);
        alert->StyleOptions()->SetDisplayDuration(40000);
        TXcCustomFormDesktopAlert* form = alert->PopupForm();
        form->OnPaint = [form, paint = form->OnPaint, &paints](TObject* sender) {
            ++paints;
            paint(sender);
        };
        alert->Execute();
        SettleDesktop();
        for (int i = 0; i < kFadeSteps; ++i) step();
        const int paintsOfTheFirstFade = paints;

        const HWND window = form->Handle();
        int steps = 0;
        const double fadeStep = 1e6 * TTiming(31)
                                          .Repeat(kFadeSteps)
                                          .Prepare([&] { alert->StyleOptions()->StartShowAnimation(); })
                                          .MedianSeconds([&] {
                                              step();
                                              ++steps;
                                          });
        const int paintsOfTheSteps = paints - paintsOfTheFirstFade;
        const double repaint = 1e6 * TTiming(31).Repeat(kFadeSteps).MedianSeconds([&] {
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
            SettleDesktop();
        });
        // The hover poll alone: the shown alert holds, the pointer stays away.
        alert->StyleOptions()->StartHold();
        const int paintsBeforePolls = paints;
        const long pollAllocations = AllocationsPerCall([&] {
            clock.Advance(kHoverPollMs);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        });
        const int paintsOfThePolls = paints - paintsBeforePolls;

        std::printf("hover poll of an unhovered alert: allocations %ld, paints in 11 polls %d   (target 0, 0)\n",
                    pollAllocations, paintsOfThePolls);
        std::printf("paints of a whole fade from Execute on            %d   (target 1)\n", paintsOfTheFirstFade);
        std::printf("paints during %d more fade steps               %d   (target 0)\n", steps, paintsOfTheSteps);
        std::printf("fade step (opacity of the shown alert)        %8.2f us\n", fadeStep);
        std::printf("repaint of the 270 x 150 alert                %8.2f us\n", repaint);
        std::printf("ratio fade step / repaint: %.3f (target <= 0.1)\n", fadeStep / repaint);
        delete alert;
    }
    SettleDesktop();
    FreeApplication();
    FreeScreen();
    FinalizeUnits();
    return 0;
}
