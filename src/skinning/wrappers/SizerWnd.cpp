// The size grip's wrapper: the skin's bottom-right grip glyph drawn over
// whatever the parent shows under the grip, and the grip always taken for the
// bottom-right sizing corner.

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinManager.h"

namespace {

constexpr TColor kSizerKeyColour = 0xFF00FF;

} // namespace

// Erasing and frame painting are swallowed, so no default background shows before WM_PAINT copies
// the finished picture.
void TacSizerWnd::acWndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT: AC_WMPaint(); return;
    case WM_ERASEBKGND:
    case WM_NCPAINT: return;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
    if (Message.Msg != WM_NCHITTEST || Destroyed) return;
    // Nothing under the grip is hot; a disabled grip is still the corner.
    if (IsWindowEnabled(CtrlHandle) && DefaultManager) DefaultManager->SetActiveControl(nullptr);
    // Set after the inherited handling so that it replaces that answer. On a press the system then
    // sizes from the bottom-right corner.
    Message.Result = HTBOTTOMRIGHT;
}

void TacSizerWnd::AC_WMPaint() {
    // Size and position are read afresh for each paint, because the bitmap and the background
    // request below both depend on them.
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    PAINTSTRUCT ps{};
    // BeginPaint marks the window as painted, without which WM_PAINT would keep coming. The
    // drawing itself uses a separate DC for the whole client area.
    BeginPaint(CtrlHandle, &ps);
    const HDC dc = GetDC(CtrlHandle);
    const std::unique_ptr<TBitmap> image = CreateBmp32(WndSize.cx, WndSize.cy);
    TsSkinManager* manager = Manager();
    const int mask = manager ? manager->ConstData.GripRightBottom : -1;
    if (manager && manager->IsValidImgIndex(mask) && dc) {
        TacBackgroundInfo info;
        // The parent's background is requested straight into the bitmap, offset by the grip's
        // position, so it matches the surroundings.
        info.DC = image->Canvas()->Handle();
        info.R = TRect{0, 0, WndSize.cx, WndSize.cy};
        info.X = WndPos.X;
        info.Y = WndPos.Y;
        QueryWndBGInfo(info, ParentWnd, true);

        const TsMaskData& grip = manager->ma[size_t(mask)];
        const int gw = grip.R.Width() / std::max(1, int(grip.ImageCount));
        const int gh = grip.R.Height() / std::max(1, grip.MaskType + 1);
        const TCacheInfo own{image.get(), 0, 0, kSizerKeyColour, true};
        // The glyph sits in the bottom-right corner: 16 wide in a window of 20, it starts at 4. In
        // a smaller window it starts at 0 and is cut at the far edge.
        PaintMaskGlyph(image.get(), TPoint{std::max(WndSize.cx - gw, 0), std::max(WndSize.cy - gh, 0)}, 0, own, grip);
        BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, image->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    if (dc) ReleaseDC(CtrlHandle, dc);
    EndPaint(CtrlHandle, &ps);
}
