// The group box wrapper: the section's border mask as the frame, run through
// the middle of the caption strip, the caption written over the parent's
// background, all from a cached image copied around the box's children.

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skins/DcFills.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

constexpr int kGroupMessageFont = 5;
// The caption's place: in from the box's left edge (or, for right-to-left
// reading, from its right edge less the caption's padding), and the padding
// around it.
constexpr int kCaptionIndent = 6;
// Equals the left indent plus the caption's padding, 6 + 8, so both reading directions leave the
// same margin. In a box 200 wide with text 50 wide, the caption runs from 136 to 194, which leaves
// 6 pixels on the right.
constexpr int kRtlCaptionIndent = 14;
// The total for both sides. As the text is drawn centred, about 4 pixels fall on each.
constexpr int kCaptionPadding = 8;
// With kCaptionStripExtra added, a box without a caption still has a strip 6 pixels high.
constexpr int kMinCaptionHeight = 4;
constexpr int kCaptionStripExtra = 2;
// Without RDW_UPDATENOW the painting waits for the window's next paint messages, so several
// changes in a row can share one repaint.
constexpr UINT kFrameRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME;

bool RtlReading(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_RTLREADING; }

// The owner control's font, or the system message font without one.
void TakeGroupFont(TCanvas* canvas, const TsCommonData& data) {
    if (TControl* owner = data.FOwnerControl)
        canvas->Font()->Assign(owner->Font());
    else
        SetCanvasSystemFont(canvas, kGroupMessageFont);
}

} // namespace

TacGroupBoxWnd::TacGroupBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const String& SkinSection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? String(u"GROUPBOX") : SkinSection, Repaint) {
}

TacGroupBoxWnd::~TacGroupBoxWnd() {
    // Called from this destructor because virtual calls still reach this class's RestoreStdParams
    // here; in the base destructor they no longer would.
    ReleaseWithOwnRestore();
}

void TacGroupBoxWnd::RestoreStdParams() { RepaintReleasedWnd(CtrlHandle); }

// Measures the window's text with the font that will draw it and gives the caption's place in
// window coordinates. It relies on WndSize, so callers read the geometry first. It also stores the
// text in Caption and leaves the font on the cache's canvas. Text 13 pixels high gives a strip of
// 15.
TRect TacGroupBoxWnd::CaptionRect() {
    PrepareCacheBmp(*SkinData);
    TCanvas* canvas = SkinData->FCacheBmp->Canvas();
    TakeGroupFont(canvas, *SkinData);
    Caption = WrappedWindowText(CtrlHandle);
    TRect measured{0, 0, 0, 0};
    // DT_CALCRECT only measures and draws nothing. Empty text keeps the zero rectangle.
    if (!Caption.empty()) DrawTextOnDC(canvas->Handle(), Caption, measured, DT_CALCRECT | DT_CENTER);
    const int tw = measured.Width(), th = measured.Height();
    TRect r;
    r.Left = RtlReading(CtrlHandle) ? WndSize.cx - tw - kRtlCaptionIndent : kCaptionIndent;
    r.Top = 0;
    r.Bottom = std::max(kMinCaptionHeight, th) + kCaptionStripExtra;
    r.Right = r.Left + tw + kCaptionPadding;
    // Too long a caption stops one pixel short of the box's edge: in a box 100 wide, text 120 wide
    // would end at 134 and is cut to 99.
    if (r.Right > WndSize.cx) r.Right = WndSize.cx - 1;
    return r;
}

// Runs after the frame is painted. It first covers the frame's line with the parent's background
// inside R, which opens the gap in which the text stands.
void TacGroupBoxWnd::WriteText(const TRect& R) {
    TBitmap* cache = SkinData->FCacheBmp;
    TCanvas* canvas = cache->Canvas();
    TacBackgroundInfo info;
    info.X = WndPos.X;
    info.Y = WndPos.Y;
    info.R = R;
    if (ParentWnd) QueryWndBGInfo(info, ParentWnd, false);
    if (info.BgType == kBgTypeImage && info.Bmp)
        BitBlt(canvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), info.Bmp->Canvas()->Handle(), info.X + R.Left,
               info.Y + R.Top, SRCCOPY);
    else
        FillDCRect(canvas->Handle(), R, info.Color);
    // A clear brush lets the text be drawn without filling its own background over the pixels just
    // copied.
    canvas->Brush()->SetStyle(bsClear);
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (RtlReading(CtrlHandle) ? DT_RTLREADING : 0);
    DrawControlText(canvas, Caption, true, false, *SkinData, flags, R);
}

// Builds the whole box in the cache in a fixed order: parent background in the strip, then the
// frame, then the caption. With a strip 15 high the frame starts at row 7.
void TacGroupBoxWnd::PrepareCache() {
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    cache->SetSize(WndSize.cx, WndSize.cy);
    // Comes before any painting because it also refreshes Caption, which decides below whether the
    // frame is interrupted.
    const TRect caption = CaptionRect();
    TCanvas* canvas = cache->Canvas();

    // The caption strip stands on the parent's background.
    const HWND parent = GetParent(CtrlHandle);
    POINT place{WndRect.Left, WndRect.Top};
    // Leaving here keeps BGChanged set, and by that WM_ERASEBKGND knows the cache was not finished
    // and does not copy it.
    if (!parent || !ScreenToClient(parent, &place)) return;
    TacBackgroundInfo info;
    info.X = place.x;
    info.Y = place.y;
    info.R = TRect{0, 0, WndSize.cx, caption.Bottom};
    QueryWndBGInfo(info, parent, false);
    if (info.BgType == kBgTypeImage && info.Bmp)
        BitBlt(canvas->Handle(), 0, 0, WndSize.cx, caption.Height(), info.Bmp->Canvas()->Handle(), info.X, info.Y,
               SRCCOPY);
    else
        FillDCRect(canvas->Handle(), TRect{0, 0, WndSize.cx, caption.Bottom}, info.Color);

    // The frame runs through the middle of the caption strip; the record
    // places the box in the parent's image already, and the painters read it
    // at the frame's own pixels.
    const TRect frame{0, caption.Height() / 2, WndSize.cx, WndSize.cy};
    PaintCommonDataItem(*SkinData, BGInfoToCacheInfo(info), true, cache, TPoint{}, frame, 0);
    if (!Caption.empty()) WriteText(caption);
    SkinData->BGChanged = false;
}

// Paints from the cache for WM_PAINT, for WM_NCPAINT in a dialog and for WM_PRINT. BeginPaint and
// EndPaint run even when drawing is held back by the updating flag.
void TacGroupBoxWnd::AC_WMPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    PAINTSTRUCT ps{};
    BeginPaint(CtrlHandle, &ps);
    SkinData->RefreshUpdating();
    if (!SkinData->UpdatingFlag()) {
        const HDC messageDC = HDC(Message.WParam);
        // A DC in WParam counts only together with an LParam of 1, the mark set by the WM_PRINT
        // case. Otherwise a window DC is taken, whose origin is the window's corner like that of
        // the cache, and only that one is released.
        const bool own = !(messageDC && Message.LParam == 1);
        const HDC dc = own ? GetWindowDC(CtrlHandle) : messageDC;
        PrepareCache();
        // The clipping set below must not outlast this call, above all in a DC that belongs to the
        // sender of the message.
        const int saved = SaveDC(dc);
        // In a dialog only the caption strip and the borders are painted. With borders 2 wide, a
        // strip of 15 and a box of 200 by 100, the area from (2, 15) to (198, 98) is shut out.
        if (DlgMode) {
            TsSkinManager* manager = Manager();
            const int mask = SkinData->BorderIndex;
            if (manager)
                ExcludeClipRect(dc, manager->MaskWidthLeft(mask), CaptionRect().Height(),
                                WndSize.cx - manager->MaskWidthRight(mask),
                                WndSize.cy - manager->MaskWidthBottom(mask));
        }
        const TRect whole{0, 0, WndSize.cx, WndSize.cy};
        CopyCacheToWndDC(CtrlHandle, *SkinData, whole, 0, 0, false, dc, whole);
        // Graphic controls have no window and get no paint message of their own, so the box draws
        // them into the same DC.
        if (auto* owner = dynamic_cast<TWinControl*>(SkinData->FOwnerControl))
            PaintGraphicChildren(dc, owner, TPoint{}, true);
        RestoreDC(dc, saved);
        if (own) ReleaseDC(CtrlHandle, dc);
        SendRepaintToChildWindows(CtrlHandle);
    }
    EndPaint(CtrlHandle, &ps);
}

void TacGroupBoxWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    const auto redrawFrame = [this] {
        // Set before the redraw is asked for, so a later erase into a DC rebuilds the cache and
        // does not copy the old caption.
        SkinData->BGChanged = true;
        RedrawWindow(CtrlHandle, nullptr, nullptr, kFrameRedraw);
    };
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinRemoved:
            if (TControl* owner = SkinData->FOwnerControl)
                owner->SetControlStyle(owner->ControlStyle() - TControlStyle{csOpaque});
            break;
        case SkinCmdGetSkinManager:
            // The height of the caption strip.
            GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
            // At least 6, also for an empty caption. The message ends here and is not passed to
            // the base.
            Message.Result = CaptionRect().Height();
            return;
        default:
            break;
        }
        TacMainWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Redrawing is off while the base handles the focus change, so the control's own drawing
        // does not show over the skinned box. Turning it on again repaints nothing by itself,
        // hence redrawFrame.
        SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
        TacMainWnd::acWndProc(Message);
        if (Destroyed) return;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
        redrawFrame();
        return;
    case WM_SETTEXT:
        TacMainWnd::acWndProc(Message);
        // The base call can take the wrapper off its window, and redrawFrame uses SkinData, so
        // this test has to come first.
        if (Destroyed) return;
        redrawFrame();
        return;
    case WM_PAINT:
        // In a dialog the base handles this message and the frame is painted on WM_NCPAINT.
        if (DlgMode) break;
        AC_WMPaint(Message);
        Message.Result = 0;
        return;
    case WM_ERASEBKGND:
        if (DlgMode) break;
        // Only a DC passed in both parameters, as a control painted into a DC gets it.
        if (Message.WParam && Message.WParam == WPARAM(Message.LParam)) {
            const HDC dc = HDC(Message.WParam);
            if (SkinData->BGChanged) {
                GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
                PrepareCache();
            }
            // Tested a second time because PrepareCache clears the flag only when it gets to its
            // end.
            if (!SkinData->BGChanged) {
                const TRect whole{0, 0, WndSize.cx, WndSize.cy};
                if (NeedsOwnCache(*SkinData))
                    BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
                else
                    FillDCRect(dc, whole, GetWndBGColor(CtrlHandle));
            }
        }
        // Reported as erased even when nothing was drawn; the background then comes with the cache
        // on WM_PAINT.
        Message.Result = 1;
        return;
    case WM_NCPAINT:
        if (!DlgMode) break;
        {
            // A fresh message with no DC: the WParam of WM_NCPAINT is a region handle, which
            // AC_WMPaint would read as a DC.
            TMessage paint{WM_NCPAINT, 0, 0, 0};
            AC_WMPaint(paint);
        }
        Message.Result = 1;
        return;
    case WM_PARENTNOTIFY: {
        const WORD event = LOWORD(Message.WParam);
        if (event != WM_CREATE && event != WM_DESTROY) break;
        TacMainWnd::acWndProc(Message);
        if (Destroyed) return;
        // Asked for after the base call, and only for a new child; a destroyed one needs no
        // adapting.
        if (event == WM_CREATE) RequestChildAdaptation(SkinData->FOwnerControl);
        return;
    }
    case WM_PRINT:
        SkinData->BGChanged = true;
        // Replaces the print options that came in LParam with the mark AC_WMPaint looks for, so
        // the box is drawn into the sender's DC.
        Message.LParam = 1;
        AC_WMPaint(Message);
        return;
    default:
        break;
    }
    TacMainWnd::acWndProc(Message);
}
