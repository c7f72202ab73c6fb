/*
 * Creates, places and frees a hint window whose only record is the caller's pointer. While that
 * pointer is set, showing again changes nothing, so a new text or position needs HideCaptionHint
 * first.
 */
#include "skinning/forms/CaptionHint.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Hints.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/forms/FormGeometry.h"

namespace {

constexpr int kCaptionHintMaxWidth = 800;
// Longer hints show at once.
constexpr size_t kCaptionHintFadeLimit = 100;
constexpr DWORD kCaptionHintFadeTime = 200;

// The desktop fades its tool tips in.
bool CaptionHintsFade() {
    // Both start as FALSE, so a failed query counts as no fading.
    BOOL animation = FALSE, fade = FALSE;
    return SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation, 0) && animation &&
           SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0) && fade;
}

} // namespace

void ShowCaptionHint(THintWindow*& hintWnd, const String& hint, TCustomForm* form) {
    if (hintWnd || hint.IsEmpty()) return;
    hintWnd = new THintWindow(nullptr);
    hintWnd->SetVisible(false);
    hintWnd->SetColor(clInfoBk);
    hintWnd->SetCaption(hint);
    const TRect size = hintWnd->CalcHintRect(kCaptionHintMaxWidth, hint, nullptr);
    POINT cursor{};
    GetCursorPos(&cursor);
    TRect rect{cursor.x + 8, cursor.y + 16, cursor.x + 8 + size.Width(), cursor.y + 16 + size.Height()};
    const TRect area = FormWorkArea(form);
    // Shifts left or up only: a right edge of 2000 in an area ending at 1920 gives dx = -80, one
    // of 1900 gives 0.
    const int dx = std::min(0, area.Right - rect.Right), dy = std::min(0, area.Bottom - rect.Bottom);
    rect = TRect{rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy + 4};
    hintWnd->SetParentWindow(Application().Handle());
    hintWnd->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    const HWND window = hintWnd->Handle();
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    // AnimateWindow shows the still hidden window itself and returns once the fade ends;
    // ShowWindow below serves hints that did not fade.
    if (hint.size() < kCaptionHintFadeLimit && CaptionHintsFade()) AnimateWindow(window, kCaptionHintFadeTime, AW_BLEND);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    hintWnd->Invalidate();
}

void HideCaptionHint(THintWindow*& hintWnd) {
    delete hintWnd;
    // Null lets the next ShowCaptionHint build a window; a second hide just deletes null, which
    // does nothing.
    hintWnd = nullptr;
}
