// The check box wrapper: a check box or radio button painted whole from the
// skin at every state change — the section's background, the caption, the
// check glyph of GLOBALINFO in the state image of the live state — and faded
// into its parent's background while disabled.

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/DisabledFade.h"
#include "skins/DcFills.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

// The style of the check box being painted; the glyph column follows its type.
DWORD PaintStyleFlags = 0;

// The check area without a "BOXCHECKED" glyph.
constexpr int kDefaultCheckSide = 16;
// Between the text and a glyph at its right, for right-to-left reading.
constexpr int kRtlTextGap = 6;
constexpr int kMessageFont = 5;

// Radio buttons take the radio column of the glyphs: the types
// BS_RADIOBUTTON, BS_AUTORADIOBUTTON and 12.
bool IsRadioType(DWORD style) {
    const DWORD f = style & BS_TYPEMASK;
    const bool bit0 = f & 1, bit1 = f & 2, bit2 = f & 4, bit3 = f & 8;
    return (bit2 || (bit0 && bit3)) && !(bit0 && bit1) && !bit1 && !(bit0 && bit2);
}

DWORD CheckStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }
DWORD CheckExStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)); }

} // namespace

TacCheckBoxWnd::TacCheckBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const String& SkinSection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? String(u"CHECKBOX") : SkinSection, Repaint) {
    // BS_OWNERDRAW is a type value of several bits, not a flag, so the masked style must equal it.
    // A plain nonzero test would also take an auto check box (3) for owner-drawn.
    OwnerDraw = (CheckStyle(AHandle) & BS_OWNERDRAW) == BS_OWNERDRAW;
}

// The release runs in this destructor because virtual calls still reach this class's
// RestoreStdParams here; in the base destructor they no longer would.
TacCheckBoxWnd::~TacCheckBoxWnd() {
    ReleaseWithOwnRestore();
}

// Without RDW_UPDATENOW the paint is only queued, so the window draws itself after the caller has
// finished. A handle whose window is already gone is ignored.
void RepaintReleasedWnd(HWND Wnd) {
    if (IsWindow(Wnd)) RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TacCheckBoxWnd::RestoreStdParams() { RepaintReleasedWnd(CtrlHandle); }

// BM_GETSTATE mixes the check state with the pushed and focus bits, so single bits are tested
// rather than the whole value: a checked box with the focus returns 9 and still gives cbChecked.
TCheckBoxState TacCheckBoxWnd::State() {
    const LRESULT state = SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
    if (state & BST_INDETERMINATE) return cbGrayed;
    if (state & BST_CHECKED) return cbChecked;
    return cbUnchecked;
}

int TacCheckBoxWnd::CtlState() {
    const LRESULT state = SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
    // Pressed is tested first because a pressed button normally has the focus as well: 0x0C
    // (pushed and focused) must give 2, not 1.
    if (state & BST_PUSHED) return 2;
    if (state & BST_FOCUS) return 1;
    if (DefaultManager && DefaultManager->ActiveControl() == CtrlHandle) return 1;
    return 0;
}

// Reads the type from PaintStyleFlags, not from the window, so AC_WMPaint has to store the style
// before anything here is painted. The grayed state uses the box mask for radio types too.
int TacCheckBoxWnd::GlyphMaskIndex(TCheckBoxState AState) {
    TsSkinManager* manager = Manager();
    if (!manager) return -1;
    const bool radio = IsRadioType(PaintStyleFlags);
    const char16_t* key = u"BOXGRAYED";
    if (AState == cbUnchecked) key = radio ? u"RADIOUNCHECKED" : u"BOXUNCHECKED";
    else if (AState == cbChecked) key = radio ? u"RADIOCHECKED" : u"BOXCHECKED";
    return manager->GetMaskIndex(manager->ConstData.IndexGLobalInfo, u"GLOBALINFO", key);
}

int TacCheckBoxWnd::SkinGlyphHeight(int i) {
    TsSkinManager* manager = Manager();
    if (!manager || !manager->IsValidImgIndex(i)) return 0;
    const TsMaskData& mask = manager->ma[size_t(i)];
    // A mask with its own bitmap holds two rows, hence the half. One cut from the skin's master
    // image has MaskType + 1 rows: 26 pixels with MaskType 1 give a glyph 13 high.
    if (mask.Bmp) return mask.Bmp->Height() / 2;
    // A mask without rows of its own (type -1) is one row high.
    return mask.R.Height() / std::max(mask.MaskType + 1, 1);
}

int TacCheckBoxWnd::SkinGlyphWidth(int i) {
    TsSkinManager* manager = Manager();
    if (!manager || !manager->IsValidImgIndex(i)) return 0;
    TsMaskData& mask = manager->ma[size_t(i)];
    // The corrected count is written back into the manager's own mask, so later readers of this
    // mask also see one image instead of zero.
    if (mask.ImageCount == 0) mask.ImageCount = 1;
    if (mask.Bmp) return mask.Bmp->Width() / 3;
    return mask.R.Width() / std::max<int>(mask.ImageCount, 1);
}

// Depends on WndSize, which AC_WMPaint refreshes before painting. The glyph sits at the left edge,
// or at the right edge with BS_LEFTTEXT, and is centred vertically: a height of 17 and a glyph of
// 13 give 2 to 15.
TRect TacCheckBoxWnd::SkinCheckRect(int i) {
    if (i < 0) return TRect{};
    const int h = SkinGlyphHeight(i), w = SkinGlyphWidth(i);
    TRect r;
    if (CheckStyle(CtrlHandle) & BS_LEFTTEXT) {
        r.Left = WndSize.cx - w;
        r.Right = WndSize.cx;
    } else {
        r.Left = 0;
        r.Right = w;
    }
    r.Top = (WndSize.cy - h) / 2;
    r.Bottom = r.Top + h;
    return r;
}

TRect TacCheckBoxWnd::CheckRect() {
    // The checked glyph is measured whatever the live state is, so the caption keeps its place
    // when the box is checked or cleared.
    const int i = GlyphMaskIndex(cbChecked);
    TsSkinManager* manager = Manager();
    if (manager && manager->IsValidImgIndex(i)) return SkinCheckRect(i);
    return TRect{0, 0, kDefaultCheckSide, kDefaultCheckSide};
}

void TacCheckBoxWnd::DrawSkinGlyph(int i) {
    TBitmap* cache = SkinData->FCacheBmp;
    TsSkinManager* manager = Manager();
    if (!cache || cache->Width() < 1 || i < 0 || !manager || !manager->IsValidImgIndex(i)) return;
    const TRect r = SkinCheckRect(i);
    // The cache serves as both target and background, so the glyph blends with what is already
    // painted there. The section background must therefore be in the cache before this call.
    PaintMaskGlyph(cache, TPoint{r.Left, r.Top}, CtlState(), MakeCacheInfo(cache, 0, 0), manager->ma[size_t(i)]);
}

void TacCheckBoxWnd::DrawCheckText() {
    const String text = WrappedWindowText(CtrlHandle);
    Caption = text;
    if (text.empty()) return;
    TBitmap* cache = SkinData->FCacheBmp;
    TCanvas* canvas = cache->Canvas();
    const DWORD style = CheckStyle(CtrlHandle);
    const int cw = CheckRect().Width();
    const int available = WndSize.cx - cw - 2;
    const bool multiLine = style & BS_MULTILINE;
    const bool focused = SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_FOCUS;

    // The font must be set before the text is measured, or the rectangle would be sized for
    // another font. Without an owner control the system font chosen in PrepareCache stays.
    if (TControl* owner = SkinData->FOwnerControl) canvas->Font()->Assign(owner->Font());
    TRect measured{0, 0, available, 0};
    // DT_CALCRECT draws nothing and only adjusts the rectangle. The wrapping flag has to match the
    // one used for drawing below, or the measured size would not fit the drawn text.
    DrawTextOnDC(canvas->Handle(), text, measured, DT_CALCRECT | (multiLine ? DT_WORDBREAK : DT_SINGLELINE));
    const int tw = measured.Width(), th = measured.Height();
    // Text taller than the window starts at 0 and gets the full height instead of a negative top.
    const int top = std::max((WndSize.cy - th) / 2, 0), bottom = WndSize.cy - top;

    TRect r;
    UINT flags = 0;
    if (!(style & BS_LEFTTEXT)) {
        // Works out to the glyph's width plus 4. With a window 100 wide and a glyph of 13,
        // available is 85 and left is 17; a text 40 wide then spans 17 to 57, or 16 to 56 when
        // multiline.
        const int left = WndSize.cx - available + 2;
        const int dx = multiLine ? -1 : 0;
        r = TRect{left + dx, top - 1, left + tw + dx, bottom - 1};
    } else if (CheckExStyle(CtrlHandle) & WS_EX_RTLREADING) {
        // The text ends kRtlTextGap before the glyph and grows to the left: with a width of 100
        // and a glyph of 13, right is 81 and a text 40 wide starts at 41.
        const int right = WndSize.cx - cw - kRtlTextGap;
        r = TRect{right - tw, top, right, bottom};
        flags = DT_RTLREADING | (multiLine ? 0 : DT_RIGHT);
    } else {
        r = TRect{2, top, tw + 2, bottom};
    }
    DrawControlText(canvas, text, true, IsActiveState(*SkinData), *SkinData,
                    flags | (multiLine ? DT_WORDBREAK : DT_SINGLELINE), r);
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetStyle(bsSolid);
    if (focused) {
        r.Left -= 1;
        r.Right += 1;
        DrawDottedFocusRect(canvas, r, clBtnFace, clBlack);
    }
}

// Needs a current WndSize from the caller. The layers go from back to front: section background,
// caption, glyph. The fade comes last so that it covers the caption and the glyph too, and it uses
// the same parent image as the background.
void TacCheckBoxWnd::PrepareCache() {
    PrepareCacheBmp(*SkinData);
    if (OwnerDraw) return;
    TBitmap* cache = SkinData->FCacheBmp;
    cache->SetSize(WndSize.cx, WndSize.cy);
    SetCanvasSystemFont(cache->Canvas(), kMessageFont);
    // The record places the window in the parent's image already.
    TCacheInfo parentBG = EmptyCacheInfo();
    GetWndParentCacheInfo(CtrlHandle, parentBG);
    const TRect whole{0, 0, WndSize.cx, WndSize.cy};
    PaintCommonDataItem(*SkinData, parentBG, false, cache, TPoint{}, whole, IsActiveState(*SkinData) ? 1 : 0);
    DrawCheckText();
    DrawSkinGlyph(GlyphMaskIndex(State()));
    if (!IsWindowEnabled(CtrlHandle)) FadeDisabledImage(cache, parentBG, TPoint{});
    SkinData->BGChanged = false;
}

void TacCheckBoxWnd::AC_WMPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint run even when nothing is drawn, because they validate the update
    // region; otherwise Windows would keep sending WM_PAINT. The DC in ps is not used: a WM_PAINT
    // sent directly has no update region, and that DC would clip everything away.
    BeginPaint(CtrlHandle, &ps);
    SkinData->RefreshUpdating();
    const HDC messageDC = HDC(Message.WParam);
    if (!SkinData->UpdatingFlag() && !OwnerDraw) {
        // Has to be set before PrepareCache runs, since GlyphMaskIndex picks the radio or the box
        // glyphs from it.
        PaintStyleFlags = CheckStyle(CtrlHandle);
        // A DC in the message is painted into even while the window is hidden, so the button can
        // be rendered into a caller's bitmap.
        if (IsWindowVisible(CtrlHandle) || messageDC) {
            GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
            PaintPreparedCache(messageDC, [this] { PrepareCache(); });
        }
    }
    EndPaint(CtrlHandle, &ps);
    Message.Result = 0;
}

void TacCheckBoxWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    // Sending WM_PAINT paints at once, without waiting for an invalid region.
    const auto repaint = [this] { SendMessageW(CtrlHandle, WM_PAINT, 0, 0); };
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        const uint16_t command = SkinCommandOf(Message.WParam);
        if (command == SkinCmdSetActive || command == SkinCmdSetInactive) {
            // Must come before the repaint: AC_WMPaint draws nothing while the updating flag is
            // set.
            SkinData->SetUpdating(false);
            repaint();
        }
        TacMainWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case CM_TEXTCHANGED:
        // A hidden window must not reach the WM_SETREDRAW pair, since turning redrawing on gives a
        // window the visible style and would make it appear.
        if (!IsWindowVisible(CtrlHandle)) break;
        // The button's own procedure draws straight to the screen when its state changes.
        // Redrawing is off while it runs, so its native look does not flash up, and is on again
        // before the repaint, because the window counts as hidden until then.
        SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
        TacMainWnd::acWndProc(Message);
        if (Destroyed) return;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
        repaint();
        return;
    case WM_PAINT:
        // An owner-drawn button is drawn by its owner, through the button's own painting.
        if (OwnerDraw) break;
        AC_WMPaint(Message);
        return;
    case WM_ERASEBKGND:
        if (OwnerDraw) {
            // Only what the parent shows under the button; the owner draws the rest.
            GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
            TCacheInfo parentBG = EmptyCacheInfo();
            GetWndParentCacheInfo(CtrlHandle, parentBG);
            const TWrapperDC dc(CtrlHandle, HDC(Message.WParam));
            if (parentBG.Ready && parentBG.Bmp)
                BitBlt(dc.Handle(), 0, 0, WndSize.cx, WndSize.cy, parentBG.Bmp->Canvas()->Handle(), parentBG.X,
                       parentBG.Y, SRCCOPY);
            else
                FillDCRect(dc.Handle(), TRect{0, 0, WndSize.cx, WndSize.cy}, parentBG.FillColor);
        }
        // Reporting the background as erased avoids flicker: the paint copies a complete image
        // over the window anyway.
        Message.Result = 1;
        return;
    case WM_NCPAINT:
        Message.Result = 0;
        return;
    default:
        break;
    }
    // The button's procedure goes first, so the repaints below read the focus and pushed bits it
    // has just changed.
    TacMainWnd::acWndProc(Message);
    if (Destroyed) return;
    switch (Message.Msg) {
    case WM_SETFOCUS:
        repaint();
        break;
    case WM_KILLFOCUS:
        repaint();
        // The focus moves on only after this message: a framework control
        // still counts as focused in that paint and would keep its hot look.
        InvalidateRect(CtrlHandle, nullptr, FALSE);
        break;
    case WM_NCHITTEST:
        // Hit tests arrive with mouse movement and serve here as the sign that the mouse is over
        // the button. The comparison keeps further moves over the same button from setting it
        // again.
        if (DefaultManager && IsWindowEnabled(CtrlHandle) && DefaultManager->ActiveControl() != CtrlHandle)
            DefaultManager->SetActiveControl(CtrlHandle);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Space presses and releases the button from the keyboard, which changes its state image.
        if (LOWORD(Message.WParam) == VK_SPACE) repaint();
        break;
    default:
        break;
    }
}
