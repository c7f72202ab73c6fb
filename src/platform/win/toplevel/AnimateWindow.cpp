// AnimateWindow: a fade is a thread timer stepping the window's layered
// opacity by the clock, so the thread goes on taking its messages meanwhile.
#include <map>

#include "platform/rtl/Clock.h"
#include "platform/win/message/Messages.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/win/window/Windows.h"

namespace {

// Sets only how often the opacity is refreshed; a late tick doesn't lengthen the fade, as Step
// works from elapsed time.
constexpr UINT kFadeFrameMs = 10;

struct TFade {
    HWND window = nullptr;
    bool hide = false;
    uint64_t start = 0;
    DWORD time = 0;
    // The layered state to give back; Alpha is also the opacity faded to or from.
    bool wasLayered = false;
    COLORREF key = 0;
    BYTE alpha = 255;
    DWORD attributes = 0;
};

// Per thread, because a timer without a window calls back on the thread that set it.
thread_local std::map<UINT_PTR, TFade> fades; // by timer

void SetOpacity(const TFade& fade, BYTE alpha) {
    SetLayeredWindowAttributes(fade.window, fade.key, alpha, fade.attributes | LWA_ALPHA);
}

// Ends a fade at its final state. An unknown timer is ignored, so a second call for the same fade
// does nothing.
void Finish(UINT_PTR timer) {
    const auto found = fades.find(timer);
    if (found == fades.end()) return;
    // A copy, since the entry is erased before the window calls below, which can run window
    // procedures that come back here.
    const TFade fade = found->second;
    fades.erase(found);
    KillTimer(nullptr, timer);
    if (!IsWindow(fade.window)) return;
    // Hiding comes before the opacity is restored, or the faded-out window would flash up again.
    if (fade.hide) ShowWindow(fade.window, SW_HIDE);
    if (fade.wasLayered) {
        SetLayeredWindowAttributes(fade.window, fade.key, fade.alpha, fade.attributes);
    } else {
        SetWindowLongPtrW(fade.window, GWL_EXSTYLE, GetWindowLongPtrW(fade.window, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
    }
}

void Step(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto found = fades.find(timer);
    if (found == fades.end()) return;
    const TFade& fade = found->second;
    const uint64_t elapsed = GetTickCount64() - fade.start;
    // The elapsed check also keeps the subtraction below from wrapping around.
    if (!IsWindow(fade.window) || elapsed >= fade.time) return Finish(timer);
    const uint64_t shown = fade.hide ? fade.time - elapsed : elapsed;
    // With alpha 255 and time 200, 50 ms in gives 255 * 50 / 200 = 63 when showing and 255 * 150 /
    // 200 = 191 when hiding.
    SetOpacity(fade, BYTE(fade.alpha * shown / fade.time));
}

void FinishFadeOf(HWND hwnd) {
    // Returning at once matters: Finish erases the entry the loop stands on.
    for (const auto& [timer, fade] : fades)
        if (fade.window == hwnd) return Finish(timer);
}

} // namespace

BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags) {
    if (!IsWindow(hwnd)) return FALSE;
    // Must precede the style reads, so that they see the state the earlier fade leaves behind.
    FinishFadeOf(hwnd);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const bool hide = (flags & AW_HIDE) != 0;
    // Only a visible window can be hidden and only a hidden one shown.
    if (((style & WS_VISIBLE) != 0) != hide) return FALSE;
    if ((flags & AW_BLEND) && (style & WS_CHILD)) return FALSE;
    const int show = hide ? SW_HIDE : (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA;
    TFade fade{hwnd, hide, GetTickCount64(), time};
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    fade.wasLayered = (exStyle & WS_EX_LAYERED) != 0;
    // If the attributes of an already layered window can't be read, they couldn't be given back,
    // so it is shown or hidden without a fade.
    const bool fading = (flags & AW_BLEND) && time > 0 &&
                       (!fade.wasLayered || GetLayeredWindowAttributes(hwnd, &fade.key, &fade.alpha, &fade.attributes));
    if (!fading) {
        ShowWindow(hwnd, show);
        return TRUE;
    }
    const UINT_PTR timer = SetTimer(nullptr, 0, kFadeFrameMs, &Step);
    if (!timer) {
        ShowWindow(hwnd, show);
        return TRUE;
    }
    // The style has to be set first, as layered attributes apply only to a layered window.
    if (!fade.wasLayered) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetOpacity(fade, hide ? fade.alpha : 0);
    // Shown only once its opacity is 0, so it doesn't appear solid for a moment.
    if (!hide) ShowWindow(hwnd, show);
    fades[timer] = fade;
    return TRUE;
}
