/*
 * Covers a window with a topmost picture of itself and looks up the task bar's window.
 * MakeCoverForm copies the window's current pixels into a 32-bit bitmap, loads them into a layered
 * form of the same bounds and only then shows it, so the cover never appears empty.
 */
#include "skinning/forms/FormEffects.h"

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/LayeredWindows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"

namespace {

constexpr intptr_t kCoverFormTag = -98;
constexpr DWORD kCoverExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
static_assert(kCoverExStyle == 0x08000080);
constexpr UINT kCoverShowFlags =
    SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
static_assert(kCoverShowFlags == 0x0659);

} // namespace

TForm* MakeCoverForm(HWND Window) {
    RECT r{};
    if (!Window || !LayeredWindowsSupported || !GetWindowRect(Window, &r)) return nullptr;
    auto cover = std::make_unique<TForm>(nullptr);
    cover->SetTag(kCoverFormTag);
    cover->SetVisible(false);
    cover->SetBorderStyle(bsNone);
    cover->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    const HWND coverWindow = cover->Handle();
    SetWindowLongW(coverWindow, GWL_EXSTYLE, GetWindowLongW(coverWindow, GWL_EXSTYLE) | LONG(kCoverExStyle));

    const std::unique_ptr<TBitmap> picture = CreateBmp32(r.right - r.left, r.bottom - r.top);
    // The window DC starts at the frame's top-left corner, matching GetWindowRect; a client DC
    // would shift the picture and lose the caption.
    const HDC dc = GetWindowDC(Window);
    BitBlt(picture->Canvas()->Handle(), 0, 0, picture->Width(), picture->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(Window, dc);
    // BitBlt brings over no usable alpha, so every pixel is made opaque before the layered window
    // blends it.
    FillAlphaChannel(picture.get(), TRect{0, 0, picture->Width(), picture->Height()}, 255, false);
    SetLayeredBitmap(coverWindow, picture.get(), 255);
    SetWindowPos(coverWindow, HWND_TOPMOST, r.left, r.top, 0, 0, kCoverShowFlags);
    // Ownership passes to the caller, since the form was created without an owner.
    return cover.release();
}

HWND FindTaskBarWindow() { return FindWindowW(u"Shell_TrayWnd", nullptr); }
