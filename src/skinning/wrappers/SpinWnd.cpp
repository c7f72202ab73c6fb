// The up-down control's wrapper: two skinned buttons with the skin's arrow
// glyphs, the button under the pointer hot, pressed while the left mouse
// button is down on it. The control's own procedure still counts, repeats
// and notifies.

#include "platform/ui/Canvas.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skins/MaskPainter.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// Paints an up-down control as two buttons in one cache bitmap and copies that to the window.
// acWndProc records whether the left mouse button is down, lets the base class handle the message
// and then asks for a redraw. The button states are worked out at paint time only: AC_WMPaint
// refreshes the geometry, finds the half under the pointer and sets Btn1State and Btn2State.
// PrepareCache draws from these fields, so they have to be set before it runs.
constexpr TColor kSpinKeyColour = 0xFF00FF;
// RDW_UPDATENOW paints before RedrawWindow returns; the double-click case depends on that.
constexpr UINT kSpinRedraw = RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME;

// One button: the section over Rect of the cache, its arrow (Mask) centred on
// it. Parent already points under the control's top-left corner, and the
// cache's pixels lie where the control's do, so no further offset is needed.
void PaintSpinButton(TsCommonData& data, TsSkinManager* manager, const TCacheInfo& parent, const TRect& rect, int state,
                     int mask) {
    TBitmap* cache = data.FCacheBmp;
    PaintCommonDataItem(data, parent, false, false, false, cache, TPoint{}, rect, state);
    // Without a usable mask the button keeps its section and simply shows no arrow.
    if (!manager || !manager->IsValidImgIndex(mask)) return;
    const TsMaskData& arrow = manager->ma[size_t(mask)];
    // The mask holds its images in a grid, ImageCount across and MaskType + 1 down. A 48 x 32
    // rectangle with ImageCount 3 and MaskType 1 gives 16 x 16, which in a 20 x 18 button is
    // placed 2 pixels in and 1 down. Both divisors are kept at 1 or more.
    const int gw = arrow.R.Width() / std::max(1, int(arrow.ImageCount));
    const int gh = arrow.R.Height() / std::max(1, arrow.MaskType + 1);
    const TPoint at{rect.Left + (rect.Width() - gw) / 2, rect.Top + (rect.Height() - gh) / 2};
    // The cache serves as its own background, so the arrow goes over the button just painted
    // rather than over the parent.
    const TCacheInfo own{cache, 0, 0, kSpinKeyColour, true};
    PaintMaskGlyph(cache, at, state, own, arrow);
}

} // namespace

TacSpinWnd::TacSpinWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    lOffset = 0;
    bMousePressed = false;
    Btn1State = 0;
    Btn2State = 0;
}

bool TacSpinWnd::IsVertical() { return !(GetWindowLongW(CtrlHandle, GWL_STYLE) & UDS_HORZ); }

void TacSpinWnd::acWndProc(TMessage& Message) {
    if (Message.Msg == SkinMessage && SkinMessage != 0 && SkinCommandOf(Message.WParam) == SkinCmdSetInactive)
        RedrawWindow(CtrlHandle, nullptr, nullptr, kSpinRedraw);
    switch (Message.Msg) {
    case WM_PAINT:
        AC_WMPaint(Message);
        Message.Result = 0;
        return;
    // Neither is needed, since the paint covers the control from the cache; drawing here would
    // only flicker.
    case WM_ERASEBKGND:
    case WM_NCPAINT: Message.Result = 0; return;
    // Set before the base class runs, so that a paint caused during its handling already shows the
    // button pressed.
    case WM_LBUTTONDOWN: bMousePressed = true; break;
    case WM_LBUTTONUP: bMousePressed = false; break;
    case WM_MOUSELEAVE: InvalidateRect(CtrlHandle, nullptr, FALSE); break;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
    // The message may have ended the skinning; nothing below may then touch the control as a
    // skinned one.
    if (Destroyed) return;
    switch (Message.Msg) {
    case WM_MOUSEMOVE: {
        if (!DefaultManager || DefaultManager->ComponentState().Contains(csDesigning) || !IsWindowEnabled(CtrlHandle))
            break;
        POINT cursor{};
        GetCursorPos(&cursor);
        GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        if (WndRect.Contains(ToTPoint(cursor))) {
            // Already the active control: the pointer may have crossed from one button to the
            // other, so a redraw moves the hot state along.
            if (DefaultManager->ActiveControl() == CtrlHandle)
                RedrawWindow(CtrlHandle, nullptr, nullptr, kSpinRedraw);
            else
                DefaultManager->SetActiveControl(CtrlHandle);
        } else if (DefaultManager->ActiveControl() == CtrlHandle) {
            // Mouse moves can still arrive from outside the window while the mouse is captured,
            // and the control then gives up its active place.
            DefaultManager->SetActiveControl(nullptr);
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: RedrawWindow(CtrlHandle, nullptr, nullptr, kSpinRedraw); break;
    // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN. The
    // flag is raised only for the immediate redraw, which shows the button pressed.
    case WM_LBUTTONDBLCLK:
        bMousePressed = true;
        RedrawWindow(CtrlHandle, nullptr, nullptr, kSpinRedraw);
        bMousePressed = false;
        break;
    default: break;
    }
}

void TacSpinWnd::AC_WMPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    POINT cursor{};
    GetCursorPos(&cursor);
    const int pressed = bMousePressed ? 1 : 0;
    if (!WndRect.Contains(ToTPoint(cursor))) {
        Btn1State = 0;
        Btn2State = 0;
    } else {
        TRect first = WndRect;
        if (IsVertical())
            first.Bottom = WndRect.Bottom - WndSize.cy / 2;
        else
            first.Right = WndRect.Right - WndSize.cx / 2;
        if (first.Contains(ToTPoint(cursor))) {
            // 1 is hot and 2 is pressed; the other button is always 0, even while the mouse button
            // is down.
            Btn1State = 1 + pressed;
            Btn2State = 0;
        } else {
            Btn1State = 0;
            Btn2State = 1 + pressed;
        }
    }

    PAINTSTRUCT ps{};
    BeginPaint(CtrlHandle, &ps);
    SkinData->RefreshUpdating();
    // While an update is held back nothing is drawn, yet BeginPaint and EndPaint still validate
    // the window, so WM_PAINT does not keep coming back.
    if (!SkinData->UpdatingFlag()) {
        const TWrapperDC wrapperDC(CtrlHandle, HDC(Message.WParam));
        const HDC dc = wrapperDC.Handle();
        SkinData->BGChanged = true;
        PrepareCache();
        if (dc && SkinData->FCacheBmp) {
            const HDC source = SkinData->FCacheBmp->Canvas()->Handle();
            if (IsVertical())
                BitBlt(dc, lOffset, 0, WndSize.cx - lOffset, WndSize.cy, source, lOffset, 0, SRCCOPY);
            else
                BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, source, 0, 0, SRCCOPY);
        }
    }
    EndPaint(CtrlHandle, &ps);
}

void TacSpinWnd::PrepareCache() {
    TsSkinManager* manager = Manager();
    if (!manager) return;
    // A section the skin does not have is replaced for good by the general button section.
    if (manager->GetSkinIndex(SkinData->SkinSection()) < 0) SkinData->SetSkinSection(u"BUTTON");
    const int w = WndSize.cx, h = WndSize.cy;
    const bool vertical = IsVertical();
    // An odd length gives the first button the spare pixel; the two share the middle row or column.
    const TRect r1 = vertical ? TRect{lOffset, 0, w, h - h / 2} : TRect{0, 0, w - w / 2, h};
    // With a height of 21 the first button takes rows 0 to 10 and this one rows 10 to 20. It is
    // painted second, so the shared row shows this button.
    const TRect r2 = vertical ? TRect{lOffset, h / 2, w, h} : TRect{w / 2, 0, w, h};

    TacBackgroundInfo info;
    info.X = WndPos.X;
    info.Y = WndPos.Y;
    info.R = TRect{0, 0, w, h};
    QueryWndBGInfo(info, ParentWnd, false);
    const TCacheInfo parent = BGInfoToCacheInfo(info);
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache) return;
    // Follows the window's size at each paint; a negative size is raised to 0.
    cache->SetSize(std::max(0, w), std::max(0, h));

    const TConstantSkinData& constants = manager->ConstData;
    PaintSpinButton(*SkinData, manager, parent, r1, Btn1State,
                    vertical ? constants.MaskArrowTop : constants.MaskArrowLeft);
    PaintSpinButton(*SkinData, manager, parent, r2, Btn2State,
                    vertical ? constants.MaskArrowBottom : constants.MaskArrowRight);
    SkinData->BGChanged = false;
}
