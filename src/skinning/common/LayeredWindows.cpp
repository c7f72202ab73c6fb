/*
 * Shows an image in a layered window, or hides a window by making it almost fully transparent.
 * Both routines change the extended style themselves and call the layered entry points only where
 * they were found.
 */
#include "skinning/common/LayeredWindows.h"

#include <memory>

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinGraphicsValues.h"

void ShowInLayeredWindow(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint> destination) {
    std::unique_ptr<TBitmap> transparent;
    if (!bmp) {
        RECT r{};
        GetWindowRect(window, &r);
        transparent = CreateBmp32(r.right - r.left, r.bottom - r.top);
        bmp = transparent.get();
    }
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // Set before the update, which works on layered windows only.
    if (!(exStyle & LONG(WS_EX_LAYERED))) SetWindowLongW(window, GWL_EXSTYLE, exStyle | LONG(WS_EX_LAYERED));
    if (!UpdateLayeredWindowEntry) return;

    const HDC screen = GetDC(nullptr);
    POINT at{destination ? destination->X : 0, destination ? destination->Y : 0};
    SIZE size{bmp->Width(), bmp->Height()};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    // A null position leaves the window where it is, while the size always follows the image.
    UpdateLayeredWindowEntry(window, screen, destination ? &at : nullptr, &size, bmp->Canvas()->Handle(), &source,
                             kLayeredNoKey, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
}

bool HideAsLayeredWindow(HWND window, bool hide) {
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (hide && LayeredWindowsSupported) {
        // A window that is layered already is left untouched; true therefore tells the caller that
        // the style was added here.
        if (exStyle & LONG(WS_EX_LAYERED)) return false;
        SetWindowLongW(window, GWL_EXSTYLE, exStyle | LONG(WS_EX_LAYERED));
        if (SetLayeredWindowAttributesEntry) SetLayeredWindowAttributesEntry(window, kLayeredNoKey, 1, LWA_ALPHA);
        return true;
    }
    // Only the style bit is cleared; no ShowWindow call is made.
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~LONG(WS_VISIBLE));
    SetWindowLongW(window, GWL_EXSTYLE, exStyle & ~LONG(WS_EX_LAYERED));
    return false;
}
