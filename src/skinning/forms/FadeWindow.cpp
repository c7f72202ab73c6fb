/*
 * Builds, places and shows the small windows in which hover fades display their pictures.
 * MakeFadeForm hands the caller one hidden form, which goes back into ShowFadeForm for each new
 * alpha. CentredOn fits a rectangle to the picture's size, and CursorOutside tells whether the
 * mouse has left an area. Nothing is remembered between calls.
 */
#include "skinning/forms/FadeWindow.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/LayeredWindows.h"

namespace {

// Skipped by the child-control adapter.
constexpr intptr_t kFadeFormTag = -98;
constexpr DWORD kFadeFormExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
constexpr DWORD kFadeShownExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT;
static_assert(kFadeFormExStyle == 0x080000A0 && kFadeShownExStyle == 0x08080020);
// Only the z-order changes under these flags; the zero position and size passed along are ignored.
constexpr UINT kFadeZOrderFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
static_assert(kFadeZOrderFlags == 0x613);

bool FadeHostTopmost(HWND window) { return window && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST); }

} // namespace

TForm* MakeFadeForm(bool topmost) {
    auto* form = new TForm(nullptr);
    form->SetTag(kFadeFormTag);
    form->SetVisible(false);
    form->SetBorderStyle(bsNone);
    const HWND window = form->Handle();
    DWORD exStyle = DWORD(GetWindowLongW(window, GWL_EXSTYLE)) | kFadeFormExStyle;
    if (topmost) exStyle |= WS_EX_TOPMOST;
    SetWindowLongW(window, GWL_EXSTYLE, LONG(exStyle));
    return form;
}

void ShowFadeForm(TForm* fade, HWND host, TBitmap* image, int blend, TPoint at) {
    const HWND window = fade->Handle();
    HWND insertAfter = HWND_TOPMOST;
    if (!FadeHostTopmost(host)) {
        const HWND above = host ? GetWindow(host, GW_HWNDPREV) : nullptr;
        insertAfter = above ? above : HWND_TOP;
    }
    // On a repeated call the window directly above the host may be the fade itself. It is then
    // already in place and cannot be inserted after itself.
    if (insertAfter != window) SetWindowPos(window, insertAfter, 0, 0, 0, 0, kFadeZOrderFlags);
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | LONG(kFadeShownExStyle));
    SetLayeredBitmap(window, image, uint8_t(std::clamp(blend, 0, 255)), at);
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

// Bounds from 100 to 120 and an image 30 wide give dx = 5, so 95 to 125. Halves truncate, so an
// odd difference leaves the result one pixel off the image's size.
TRect CentredOn(const TRect& bounds, const TBitmap& image) {
    const int dx = (image.Width() - bounds.Width()) / 2, dy = (image.Height() - bounds.Height()) / 2;
    return TRect{bounds.Left - dx, bounds.Top - dy, bounds.Right + dx, bounds.Bottom + dy};
}

bool CursorOutside(HWND host, const TRect& r) {
    RECT window{};
    POINT cursor{};
    if (!host || !GetWindowRect(host, &window) || !GetCursorPos(&cursor)) return false;
    const int x = cursor.x - window.left, y = cursor.y - window.top;
    return !r.Contains({x, y});
}
