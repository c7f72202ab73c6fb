// The push-button wrapper: its window procedure (state changes repaint the
// whole button, hover through the manager's ActiveControl and the window's
// hover and leave tracking) and the painting of section, caption and fade
// into the skin data's cache.

#include "skinning/common/LayerState.h"
#include "skinning/wrappers/ButtonWnd.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/text/Text.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/wrappers/DisabledFade.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// RDW_UPDATENOW makes the paint happen before RedrawWindow returns, so the flags that painting
// reads must be set before this is used.
constexpr UINT kButtonRepaintNow = RDW_INVALIDATE | RDW_UPDATENOW;
constexpr UINT kButtonRepaintAll = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;
// Caption formats: drawn centred with tabs expanded; measured so, without prefixes.
constexpr UINT kButtonCaptionFormat = DT_CENTER | DT_EXPANDTABS;
// With DT_CALCRECT nothing is drawn; DrawTextW only adjusts the rectangle to the text.
constexpr UINT kButtonMeasureFormat = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER;

bool CursorInsideButton(HWND wnd) {
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT r{};
    GetWindowRect(wnd, &r);
    // The right and bottom edges do not belong to the button, so two buttons side by side never
    // both claim the pixel where they meet.
    return cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom;
}

// A caption wraps at the room it has unless the button breaks its lines itself.
UINT CaptionWrapFlag(DWORD style) { return (style & BS_MULTILINE) ? 0 : DT_WORDBREAK; }

// The result points into the manager's own array and is null without a manager, data or a valid
// index, so callers test it before reading the section.
const TsGeneralData* ButtonSectionOf(TsSkinManager* manager, const TsCommonData* data) {
    if (!manager || !data || !manager->IsValidSkinIndex(data->SkinIndex)) return nullptr;
    return &manager->gd[size_t(data->SkinIndex)];
}

} // namespace

TRect ShiftedRect(const TRect& r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

TacBtnWnd::TacBtnWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                     bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? String(u"BUTTON") : SkinSection, Repaint) {}

void TacBtnWnd::RestoreStdParams() { TacMainWnd::RestoreStdParams(); }

void TacBtnWnd::SetSkinParams() { TacMainWnd::SetSkinParams(); }

DWORD TacBtnWnd::CtrlStyle() const { return DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE)); }

// Asks the window each time instead of keeping a copy, so the answer follows the button even when
// code other than this wrapper pushed it.
bool TacBtnWnd::Down() const { return (SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

void TacBtnWnd::Repaint() { RedrawWindow(CtrlHandle, nullptr, nullptr, kButtonRepaintNow); }

// Gives 2 for pressed, 1 for active and 0 for normal or disabled, tested in that order after
// pressed. It is more than a query: for a pressed button it also takes the glow away, so painting
// and layout code that calls it can have that effect.
int TacBtnWnd::CurrentState() {
    if (Down()) {
        // Pressed, the button shows no glow, as when the mouse left it.
        SkinData->RemoveGlow();
        ClearGlowEffects(false);
        return 2;
    }
    // This comes before the focus and default tests, so a disabled default button is not painted
    // as active.
    if (!IsWindowEnabled(CtrlHandle)) return 0;
    if (GetFocus() == CtrlHandle || (DefaultManager && DefaultManager->ActiveControl() == CtrlHandle)) return 1;
    const DWORD style = CtrlStyle();
    // A control's button type is compared as a whole, a raw window's only by its lowest bit. A
    // default split button (type 0xD) therefore counts as active on a raw window but not on a
    // control.
    if (SkinData->FOwnerControl ? (style & 0xF) == DWORD(BS_DEFPUSHBUTTON) : (style & 1) != 0) return 1;
    return 0;
}

template <class F>
void TacBtnWnd::Frozen(F&& Action) {
    // With redrawing off, the window's own procedure cannot draw its unskinned look while Action
    // runs. Turning it on again paints nothing, so callers ask for the repaint themselves.
    SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
    Action();
    // Action runs the window's own code, which may destroy the window; redrawing is restored only
    // if it is still there.
    if (!Destroyed && IsWindow(CtrlHandle)) SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
}

TCanvas* TacBtnWnd::CacheCanvas() {
    // Makes sure the cache bitmap is prepared before its canvas is handed out, so measuring works
    // before the first paint.
    PrepareCacheBmp(*SkinData);
    return SkinData->FCacheBmp->Canvas();
}

// True means the command ends here; false lets the base class see it as well, even when this
// method has already acted on it.
bool TacBtnWnd::SkinCommand(TMessage& Message) {
    switch (SkinCommandOf(Message.WParam)) {
    case SkinCmdRepaint:
        if (!SkinData->UpdatingFlag()) return false;
        SkinData->SetUpdating(false);
        SkinData->RefreshUpdating();
        // RefreshUpdating may find that the button still has to wait, so the flag is read again
        // before anything is drawn.
        if (!SkinData->UpdatingFlag()) RedrawWindow(CtrlHandle, nullptr, nullptr, kButtonRepaintAll);
        return true;
    case SkinCmdSetActive: {
        TsSkinManager* manager = Manager();
        // Acts only on the change to hot, and only if the manager still names this window; a
        // repeated command neither repaints nor starts another glow.
        if (!SkinData->FMouseAbove && manager && manager->ActiveControl() == CtrlHandle) {
            // Told late, after the pointer has gone: nothing changes, and
            // nobody behind hears of it.
            if (!CursorInsideButton(CtrlHandle)) return true;
            SkinData->FMouseAbove = true;
            SkinData->BGChanged = true;
            // Cleared before Repaint because that paints at once, and AC_WMPaint draws nothing
            // while the updating flag is set.
            SkinData->SetUpdating(false);
            Repaint();
            ShowGlowFor(*SkinData, false, CtrlHandle);
        }
        return false;
    }
    case SkinCmdSetInactive:
        // A button that was not hot has nothing to undo. The glow goes first, then the flags
        // change, and the repaint comes last so that it sees the new state.
        if (SkinData->FMouseAbove) {
            SkinData->RemoveGlow();
            ClearGlowEffects(false);
            SkinData->FMouseAbove = false;
            SkinData->SetUpdating(false);
            SkinData->BGChanged = true;
            Repaint();
        }
        return false;
    default: return false;
    }
}

void TacBtnWnd::AfterMouseMove() {
    if (!DefaultManager || DefaultManager->ComponentState().Contains(csDesigning) || !IsWindowEnabled(CtrlHandle))
        return;
    // The manager is told only when the answer changes, so moving about inside a button that is
    // already hot causes no further calls.
    const bool active = DefaultManager->ActiveControl() == CtrlHandle;
    if (CursorInsideButton(CtrlHandle)) {
        if (!active) DefaultManager->SetActiveControl(CtrlHandle);
    } else if (active) {
        DefaultManager->SetActiveControl(nullptr);
    }
}

void TacBtnWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    // The test for zero matters: while SkinMessage is 0, a WM_NULL would otherwise be taken for a
    // skin command.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        if (!SkinCommand(Message)) TacMainWnd::acWndProc(Message);
        return;
    }
    const auto inherited = [&] { TacMainWnd::acWndProc(Message); };
    // Read before anything is handled, because WM_SETREDRAW changes the window's visible style
    // while Frozen is at work.
    const bool visible = IsWindowVisible(CtrlHandle) != FALSE;
    switch (Message.Msg) {
    case WM_MOVE:
        if (const TsGeneralData* section = ButtonSectionOf(Manager(), SkinData)) {
            // A see-through button shows the parent behind it, so its picture is out of date once
            // it moves. Hot transparency matters only while the button is active; an opaque button
            // is not repainted.
            if (section->Transparency > 0 || (section->HotTransparency > 0 && IsActiveState(*SkinData))) {
                SkinData->BGChanged = true;
                Repaint();
            }
        }
        inherited();
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (!IsWindowEnabled(CtrlHandle)) {
            inherited();
            return;
        }
        Frozen(inherited);
        // The handler just run may have closed the window, so nothing of the skin data is touched
        // before this test. The other cases that run foreign code do the same.
        if (Destroyed) return;
        SkinData->SetFocused(Message.Msg == WM_SETFOCUS);
        SkinData->BGChanged = true;
        // Without RDW_UPDATENOW the paint is left pending, so it arrives later as an ordinary
        // WM_PAINT.
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return;
    case WM_ENABLE:
    case WM_SETTEXT:
        // A hidden window must not pass through Frozen: turning redrawing back on would make it
        // visible.
        if (!visible) {
            inherited();
            return;
        }
        Frozen(inherited);
        if (Destroyed) return;
        SkinData->BGChanged = true;
        Repaint();
        return;
    case WM_PAINT:
        // A hidden window normally keeps its own painting; the printing state lets it be drawn
        // skinned all the same.
        if (!visible && !(SkinData->CtrlSkinState() & kCtrlSkinStatePrinting)) {
            inherited();
            return;
        }
        // Skin parameters not yet set are set at the first paint, before anything is drawn with
        // them.
        if (!ParamsChanged) SetSkinParams();
        AC_WMPaint(Message);
        return;
    case WM_PRINT:
        AC_WMPaint(Message);
        return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_UPDATEUISTATE:
        // These are reported as handled without drawing. The paint covers the whole window from
        // the cache, so an erased background or a separately drawn frame would only flicker.
        Message.Result = 1;
        return;
    case BM_SETSTATE:
        if (!visible) {
            inherited();
            return;
        }
        // Calls the window's earlier procedure directly and keeps its result for the sender; the
        // repaint then shows the new pressed state at once.
        Frozen([&] { Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam); });
        if (Destroyed) return;
        SkinData->BGChanged = true;
        Repaint();
        return;
    case WM_MOUSEHOVER:
        SendSkinCommandToWnd(CtrlHandle, SkinCmdSetActive, LPARAM(Manager()));
        if (Destroyed) return;
        inherited();
        return;
    case WM_MOUSELEAVE:
        // Clears the hot window only if it is still this one, so a late leave message does not put
        // out a button that became hot meanwhile.
        if (TsSkinManager* manager = Manager(); manager && manager->ActiveControl() == CtrlHandle)
            manager->SetActiveControl(nullptr);
        if (Destroyed) return;
        inherited();
        return;
    case WM_MOUSEMOVE:
        // The window's own handling first; then the pointer decides the hot window.
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        if (!Destroyed) AfterMouseMove();
        return;
    default:
        inherited();
        return;
    }
}

void TacBtnWnd::AC_WMPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // Only a real paint of the window validates it; a print leaves what is pending.
    const bool painting = Message.Msg == WM_PAINT;
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint run even when nothing is drawn below. Without them the update region
    // would stay and WM_PAINT would keep coming back.
    if (painting) BeginPaint(CtrlHandle, &ps);
    // While an animation runs, ordinary paints draw nothing; a print is still served, with the
    // updating flag cleared so that it is not refused.
    if (!AnimationInProgress || SkinData->PrintDC()) {
        SkinData->SetUpdating(AnimationInProgress ? false : SkinData->Updating());
        if (!SkinData->UpdatingFlag()) {
            const TWrapperDC dc(CtrlHandle, HDC(Message.WParam));
            // Forces a fresh picture, so each paint that gets this far rebuilds the cache before
            // copying it.
            SkinData->BGChanged = true;
            PrepareCache();
            TBitmap* cache = SkinData->FCacheBmp;
            BitBlt(dc.Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
        }
    }
    if (painting) EndPaint(CtrlHandle, &ps);
    Message.Result = 0;
}

// Builds the whole picture in layers: section over the parent's background, then caption, then
// glyph. The disabled fade comes last so that it dims all of them together.
void TacBtnWnd::PrepareCache() {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    TCacheInfo parentBG;
    GetWndParentCacheInfo(CtrlHandle, parentBG);
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    // Resized only when the window's size differs from the cache's, which spares a new bitmap on
    // most repaints of an unchanged window.
    if (cache->Width() != WndSize.cx || cache->Height() != WndSize.cy) cache->SetSize(WndSize.cx, WndSize.cy);
    PaintCommonDataItem(*SkinData, parentBG, true, cache, TPoint{}, TRect{0, 0, WndSize.cx, WndSize.cy},
                        CurrentState());
    DrawCaption();
    DrawGlyph();
    if (!IsWindowEnabled(CtrlHandle)) FadeDisabledImage(cache, parentBG, TPoint{});
    SkinData->BGChanged = false;
}

void TacBtnWnd::DrawCaption() {
    TCanvas* canvas = CacheCanvas();
    // The font must be on the canvas before CaptionRect is called, because the text is measured
    // with it; otherwise size and drawing would not agree.
    if (TControl* owner = SkinData->FOwnerControl)
        canvas->Font()->Assign(owner->Font());
    else
        SetCanvasSystemFont(canvas, 5);
    TRect r = CaptionRect();
    UINT flags = kButtonCaptionFormat | CaptionWrapFlag(CtrlStyle());
    if (GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_RTLREADING) flags |= DT_RTLREADING;
    SetBkMode(canvas->Handle(), TRANSPARENT);
    DoDrawText(r, flags);
    const TsGeneralData* section = ButtonSectionOf(Manager(), SkinData);
    // The focus frame needs four things at once: an enabled window, a button that reports focus, a
    // caption to surround and a section that wants it shown.
    if (IsWindowEnabled(CtrlHandle) && (SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_FOCUS) && !Caption.empty() &&
        section && section->ShowFocus) {
        DrawDottedFocusRect(canvas, TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, clBtnFace, clBlack);
    }
}

void TacBtnWnd::DoDrawText(TRect& Rect, UINT Flags) {
    // Anything but state 0 is passed on as active, so a pressed button gets the same caption
    // treatment as a hot one.
    DrawControlText(CacheCanvas(), Caption, true, CurrentState() != 0, *SkinData, Flags, Rect);
}

TSize TacBtnWnd::TextRectSize() {
    // The width is the room for the caption plus two pixels; the height starts at 0 because
    // DrawTextW works it out, with more lines when the text wraps.
    RECT r{0, 0, MaxCaptionWidth() + 2, 0};
    TCanvas* canvas = CacheCanvas();
    const HDC dc = canvas->Handle();
    // Measured in the canvas's font, the DC left as the canvas knows it.
    const int saved = SaveDC(dc);
    SelectObject(dc, ToGdiObject(canvas->Font()->Handle()));
    DrawTextW(dc, Caption.c_str(), int(Caption.size()), &r, kButtonMeasureFormat | CaptionWrapFlag(CtrlStyle()));
    RestoreDC(dc, saved);
    return TSize{std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top))};
}

// A virtual-looking chain hangs on this: it limits the wrapping in TextRectSize, which in turn
// sizes CaptionRect. A window 75 wide allows 76 without a glyph and 59 beside one of 16.
int TacBtnWnd::MaxCaptionWidth() {
    if (Caption.empty()) return 0;
    const int glyph = GlyphSize().cx;
    if (glyph == 0) return WndSize.cx + 1;
    return std::max(0, WndSize.cx - glyph);
}

TRect TacBtnWnd::CaptionRect() {
    const TSize text = TextRectSize();
    // Centres the measured text. For a window of 75 by 25 and text of 40 by 13, dx is 17 and dy is
    // 6, so the rectangle runs from 16 to 60 across and from 6 to 19 down, before the pressed
    // shift.
    const int dx = (WndSize.cx - text.cx) / 2, dy = (WndSize.cy - text.cy) / 2;
    TRect r{dx - 1, dy, WndSize.cx - dx + 2, WndSize.cy - dy};
    return Down() ? ShiftedRect(r, 1, 1) : r;
}
