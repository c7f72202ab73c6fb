// What a subclassing wrapper costs every message of the window it wraps, with
// the skinning skin loaded by a default manager:
//   raw hook        a message sent to a raw window whose procedure a wrapper
//                   replaced, passed on to the window's own procedure, beside
//                   the same message sent to a window of that procedure with
//                   no wrapper (goal: at most 2 times);
//   WindowProc hook the same for a control of the component framework whose
//                   WindowProc the wrapper replaced (goal: at most 2 times);
//   broadcast       BroadcastToChildren of skin command 3 (refresh) over 50
//                   wrapped children of a form, beside sending the command to
//                   each child directly (goal: at most 1.5 times).
// Figures are per message (per broadcast for the third), medians of rounds
// timed in turns; the last line gives the ratios. Where the raw hook's time
// goes is shown beside it: a window whose procedure is an object instance (the
// kind of thunk the wrapper installs) calling the same procedure, with no wrapper.

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace {

constexpr int kRounds = 21;
constexpr int kMessages = 20000;  // messages per timed run
constexpr int kChildren = 50;
constexpr int kBroadcasts = 400;  // broadcasts per timed run
constexpr UINT kPassed = WM_USER + 1; // a message no wrapper treats: passed to the window's own procedure

// The raw windows' own procedure: counts what reaches it.
long reachedRaw = 0;
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPassed) return ++reachedRaw;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A framework control whose WindowProc counts the passed message before its own handling.
long reachedControl = 0;
class TCountingControl final : public TCustomControl {
public:
    explicit TCountingControl(TComponent* owner) : TCustomControl(owner) {}

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg == kPassed) {
            message.Result = ++reachedControl;
            return;
        }
        TCustomControl::WndProc(message);
    }
};

void Report(const char* name, const char* measured, const char* baseline, const TPairedTimes& t, const char* unit) {
    std::printf("%-16s %s %9.1f ns, %s %9.1f ns %s, ratio %.2f\n", name, measured, t.first * 1e9, baseline,
                t.second * 1e9, unit, t.ratio);
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-wrapper");
    if (folder.empty()) return 1;

    TForm* form = Application().CreateForm<TForm>();
    form->SetBounds(10, 10, 820, 560);
    form->Show();

    // Raw windows of one procedure, one of them wrapped.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.lpszClassName = u"SkinningBenchWindow";
    RegisterClassW(&wc);
    const auto rawWindow = [&](int left) {
        return CreateWindowExW(0, wc.lpszClassName, u"", WS_CHILD | WS_VISIBLE, left, 10, 120, 24, form->Handle(),
                               nullptr, nullptr, nullptr);
    };
    const HWND rawPlain = rawWindow(10), rawWrapped = rawWindow(140), rawThunked = rawWindow(10);
    const WNDPROC thunk = MakeObjectInstance(
        +[](void*, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            return CallWindowProcW(&CountingProc, window, message, wParam, lParam);
        },
        nullptr);
    SetWindowLongPtrW(rawThunked, GWLP_WNDPROC, LONG_PTR(thunk));
    TacMainWnd* rawWrapper = new TacMainWnd(rawWrapped, nullptr, &manager, u"EDIT");

    // Framework controls, one of them wrapped.
    const auto control = [&](int left, int top) {
        auto* c = new TCountingControl(form);
        c->SetBounds(left, top, 120, 24);
        c->SetParent(form);
        c->HandleNeeded();
        return c;
    };
    TCountingControl* controlPlain = control(270, 10);
    TCountingControl* controlWrapped = control(400, 10);
    TacMainWnd* controlWrapper = new TacMainWnd(controlWrapped->Handle(), nullptr, &manager, u"EDIT");

    // A panel of wrapped children for the broadcast.
    TCountingControl* panel = control(10, 50);
    panel->SetBounds(10, 50, 800, 480);
    std::vector<TacMainWnd*> childWrappers;
    std::vector<HWND> children;
    for (int i = 0; i < kChildren; ++i) {
        auto* child = new TCountingControl(panel);
        child->SetBounds(4 + 150 * (i % 5), 4 + 44 * (i / 5), 140, 40);
        child->SetParent(panel);
        child->HandleNeeded();
        children.push_back(child->Handle());
        childWrappers.push_back(new TacMainWnd(child->Handle(), nullptr, &manager, u"EDIT"));
    }
    Application().ProcessMessages();

    const auto sending = [](HWND window) {
        return TTimedRun{{}, [window] {
                             for (int i = 0; i < kMessages; ++i) SendMessageW(window, kPassed, 0, 0);
                         }};
    };
    reachedRaw = reachedControl = 0;
    SendMessageW(rawWrapped, kPassed, 0, 0);
    SendMessageW(controlWrapped->Handle(), kPassed, 0, 0);
    if (reachedRaw != 1 || reachedControl != 1) {
        std::fprintf(stderr, "the wrappers do not pass the message on once (%ld, %ld)\n", reachedRaw, reachedControl);
        return 1;
    }
    TPairedTimes raw = PairedMedians(kRounds, sending(rawWrapped), sending(rawPlain));
    TPairedTimes thunked = PairedMedians(kRounds, sending(rawThunked), sending(rawPlain));
    TPairedTimes framework = PairedMedians(kRounds, sending(controlWrapped->Handle()), sending(controlPlain->Handle()));
    for (TPairedTimes* t : {&raw, &thunked, &framework}) t->first /= kMessages, t->second /= kMessages;

    const WPARAM refresh = MakeWParam(0, SkinCmdRefresh);
    const TTimedRun broadcast{{}, [&] {
                                  for (int i = 0; i < kBroadcasts; ++i) {
                                      TMessage message{SkinMessage, refresh, LPARAM(&manager), 0};
                                      BroadcastToChildren(panel, message);
                                  }
                              }};
    const TTimedRun direct{{}, [&] {
                               for (int i = 0; i < kBroadcasts; ++i)
                                   for (const HWND child : children) SendMessageW(child, SkinMessage, refresh, LPARAM(&manager));
                           }};
    TPairedTimes spread = PairedMedians(kRounds, broadcast, direct);
    spread.first /= kBroadcasts, spread.second /= kBroadcasts;

    Report("raw hook", "wrapped", "plain", raw, "a message");
    Report("  thunk alone", "thunked", "plain", thunked, "a message");
    Report("WindowProc hook", "wrapped", "plain", framework, "a message");
    Report("broadcast", "broadcast", "direct", spread, "for 50 children");
    std::fflush(stdout);
    std::printf("ratios: raw hook %.2f (goal 2), WindowProc hook %.2f (goal 2), broadcast %.2f (goal 1.5)\n",
                raw.ratio, framework.ratio, spread.ratio);

    for (size_t i = 0; i < childWrappers.size(); ++i) DetachWnd(children[i], true, false, childWrappers[i]);
    DetachWnd(controlWrapped->Handle(), true, false, controlWrapper);
    DetachWnd(rawWrapped, true, false, rawWrapper);
    DestroyWindow(rawThunked);
    FreeObjectInstance(thunk);
    DestroyWindow(rawPlain);
    DestroyWindow(rawWrapped);
    FinalizeUnits();
    std::filesystem::remove_all(folder);
    return 0;
}
