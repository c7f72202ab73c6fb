// The combo box wrapper: border strips, drop button and the field of a
// drop-down list painted from the skin; the list wrapped once, at its first
// WM_CTLCOLORLISTBOX, and given the list section's colours with one brush.

#include "skinning/wrappers/ComboBoxWnd.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

constexpr int kComboEdge = 3;     // the combo's border strips
constexpr int kButtonInset = 2;   // the button's distance from the window's edges
constexpr int kDefaultButtonHeight = 16;
// A skin whose BorderColor holds this value has no border colour for dialogs. PrepareSimple also
// falls back to it when there is no skin data, and then paints the section instead of a plain
// frame.
constexpr TColor kNoBorderColour = 0xFF00FF;

DWORD ComboStyle(HWND wnd) { return DWORD(GetWindowLongPtrW(wnd, GWL_STYLE)); }

bool ReadsRightToLeft(HWND wnd) { return (GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0; }

String WindowTextOf(HWND wnd) {
    const LRESULT length = SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return String();
    // One character more than the text, because WM_GETTEXT counts the terminating null in the
    // buffer size. A text of 5 takes a buffer of 6, and the resize then cuts the null off again.
    String text(size_t(length) + 1, u'\0');
    const LRESULT copied = SendMessageW(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

HDC CanvasDC(TBitmap* bmp) { return bmp->Canvas()->Handle(); }

} // namespace

// CB_GETLBTEXT takes no buffer size, so the buffer is made for the whole item first and the text
// is cut to MaxLength only afterwards. An invalid index returns CB_ERR (-1) for the length and
// gives an empty string; a failed copy is clamped to 0 and does the same.
String ComboItemText(HWND Combo, int Index, size_t MaxLength) {
    const LRESULT length = SendMessageW(Combo, CB_GETLBTEXTLEN, WPARAM(Index), 0);
    if (length <= 0) return String();
    String text(size_t(length) + 1, u'\0');
    const LRESULT copied = SendMessageW(Combo, CB_GETLBTEXT, WPARAM(Index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::min(size_t(std::clamp<LRESULT>(copied, 0, length)), MaxLength));
    return text;
}

// --- The list ---------------------------------------------------------------------------------

TacComboListWnd::TacComboListWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                 const String& SkinSection, bool Repaint, bool Simply)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint), SimplyBox(Simply) {
    RECT r{};
    GetWindowRect(AHandle, &r);
    WndRect = TRect{r.left, r.top, r.right, r.bottom};
}

// Builds a flat image of the list: its Color with a frame of one pixel in FrameColor. The skin
// indexes and parameters are refreshed before the two colours are read. WM_NCPAINT then takes the
// border from this cache.
void TacComboListWnd::PrepareListCache() {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    SkinData->UpdateIndexes();
    SetSkinParams();
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache) return;
    cache->SetSize(std::max(0, WndSize.cx), std::max(0, WndSize.cy));
    const TRect whole{0, 0, cache->Width(), cache->Height()};
    cache->Canvas()->Brush()->SetColor(Color);
    cache->Canvas()->FillRect(whole);
    cache->Canvas()->Brush()->SetColor(TColor(FrameColor));
    cache->Canvas()->FrameRect(whole);
    SkinData->BGChanged = false;
}

void TacComboListWnd::acWndProc(TMessage& Message) {
    // Skin commands go to the base class untouched, as does everything while no skin is active.
    if (!SkinData || !SkinData->Skinned() || (Message.Msg == SkinMessage && SkinMessage != 0)) {
        TacEditWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        if (!Message.WParam) break;
        if (!ParamsChanged) SetSkinParams();
        GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        {
            // Color may be a system colour constant, which GDI does not accept, so it is converted
            // to RGB first. The brush lives for this one fill only.
            const HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
            RECT r{0, 0, WndSize.cx, WndSize.cy};
            FillRect(HDC(Message.WParam), &r, brush);
            DeleteObject(HGDIOBJ(brush));
        }
        Message.Result = 1;
        return;
    case WM_NCCALCSIZE:
        WMNCCalcSize(Message);
        return;
    case WM_NCPAINT: {
        if (DontRepaint || !IsWindowVisible(CtrlHandle)) break;
        PrepareListCache();
        const HDC dc = GetWindowDC(CtrlHandle);
        if (!dc) return;
        // The DC state is saved and put back around the border and the scroll bars, so that
        // neither leaves clipping or selected objects behind when the DC is released.
        const int saved = SaveDC(dc);
        CopyBorder(dc);
        PaintScrollBars(this, CtrlHandle, dc, -1);
        RestoreDC(dc, saved);
        ReleaseDC(CtrlHandle, dc);
        Message.Result = 0;
        return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        // The wrapper does its own hit test, since the scroll bars are the ones it draws. A press
        // on either bar goes on with that result as its hit code; a press elsewhere on the frame
        // is swallowed. LParam already holds screen coordinates here.
        TMessage hit{WM_NCHITTEST, 0, Message.LParam, 0};
        WMNCHitTest(hit);
        if (hit.Result == HTHSCROLL || hit.Result == HTVSCROLL) {
            Message.WParam = WPARAM(hit.Result);
            WMNCLButtonDown(Message);
        }
        Message.Result = 0;
        return;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Goes out through PassOn, past the edit wrapper's message handling.
        PassOn(Message);
        return;
    // Showed is true between the start and the end of the list's tracking. At the end the cache is
    // marked stale, so the next opening does not rely on the old image.
    case LBCB_STARTTRACK:
        Showed = true;
        break;
    case LBCB_ENDTRACK:
        Showed = false;
        SkinData->BGChanged = true;
        break;
    case WM_LBUTTONUP: {
        // WM_LBUTTONUP carries client coordinates while a hit test expects screen coordinates. The
        // signed macros matter: a captured mouse can be left of or above the list, where the
        // values are negative.
        POINT pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        ClientToScreen(CtrlHandle, &pt);
        TMessage hit{WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y), 0};
        WMNCHitTest(hit);
        // A release over the frame or a scroll bar ends the wrapper's own scroll handling. Inside
        // the client area, or nowhere, it goes on to the base class and can select an item.
        if (hit.Result != HTNOWHERE && hit.Result != HTCLIENT) {
            WMLButtonUp(Message);
            // Only the list of a simple combo gives up the capture. A dropped list needs it while
            // open, to notice clicks outside itself.
            if (SimplyBox && GetCapture() == CtrlHandle) ReleaseCapture();
            return;
        }
        break;
    }
    default:
        break;
    }
    TacEditWnd::acWndProc(Message);
    // The scroll bars depend on the new size, so they are refreshed after the base class has
    // handled the change, and only if the wrapper is still on its window.
    if (!Destroyed && Message.Msg == WM_WINDOWPOSCHANGED) RefreshScrollBars(this, true);
}

// --- The combo box ----------------------------------------------------------------------------

TacComboBoxWnd::TacComboBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const String& SkinSection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? String(u"COMBOBOX") : SkinSection,
                 Repaint) {}

// The list is released before the brush is deleted, because the list paints its background with
// that brush.
TacComboBoxWnd::~TacComboBoxWnd() {
    ReleaseList();
    // The skin was painted over the client: the window paints it again itself.
    if (IsWindow(CtrlHandle)) InvalidateRect(CtrlHandle, nullptr, TRUE);
    if (listBrush_) DeleteObject(HGDIOBJ(listBrush_));
    listBrush_ = nullptr;
}

// Leaves the combo as if no list had been seen: with FListHandle null, the next WM_CTLCOLORLISTBOX
// wraps the list afresh. Calling it without a list does no harm.
void TacComboBoxWnd::ReleaseList() {
    if (ListSW) {
        TacScrollWnd* list = ListSW;
        // The member is cleared and the handle copied before the detach, so messages sent during
        // it find no half-released list and the redraw does not touch the wrapper again.
        ListSW = nullptr;
        const HWND handle = list->CtrlHandle;
        if (IsWindow(handle) && !list->Destroyed) {
            DetachScrollWnd(handle, true, false, list);
            RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
        } else {
            // With its window gone, or already marked Destroyed, the wrapper has nothing left to
            // be detached from and is deleted directly.
            delete list;
        }
    }
    FListHandle = nullptr;
}

// The two low bits are one value, not flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
// 3. Testing bit 0 alone would take a drop-down list for a simple combo.
bool TacComboBoxWnd::Simple() const { return (ComboStyle(CtrlHandle) & 3) == CBS_SIMPLE; }

bool TacComboBoxWnd::DropDownList() const { return (ComboStyle(CtrlHandle) & 3) == CBS_DROPDOWNLIST; }

TRect TacComboBoxWnd::ButtonRect() {
    RECT r{};
    GetWindowRect(CtrlHandle, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The CBS_DROPDOWN bit is set in both drop-down types and clear in a simple combo, which
    // therefore gets a button of width 0.
    const int w = (ComboStyle(CtrlHandle) & CBS_DROPDOWN) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // Relative to the window's corner. A combo 120 wide with a scroll bar width of 17 has its
    // button at 101 to 118, or at 2 to 19 for right-to-left reading.
    const int left = ReadsRightToLeft(CtrlHandle) ? kButtonInset : width - w - kButtonInset;
    return TRect{left, kButtonInset, left + w, height - kButtonInset};
}

int TacComboBoxWnd::ButtonHeight() {
    TsSkinManager* m = Manager();
    if (!m || !m->IsValidImgIndex(m->ConstData.ComboGlyph)) return kDefaultButtonHeight;
    const TsMaskData& glyph = m->ma[size_t(m->ConstData.ComboGlyph)];
    // The mask stacks MaskType + 1 rows, so a height of 26 with MaskType 1 gives a glyph 13 high.
    return glyph.R.Height() / (glyph.MaskType + 1);
}

void TacComboBoxWnd::PaintButton(HDC DC) {
    TsSkinManager* m = Manager();
    TBitmap* cache = SkinData->FCacheBmp;
    if (!m || !cache || cache->Width() <= 0 || cache->Height() <= 0) return;
    // An open list wins over the hot state: 2 while dropped, 1 while the combo is active or under
    // the mouse, else 0.
    int state = 0;
    if (SendMessageW(CtrlHandle, CB_GETDROPPEDSTATE, 0, 0))
        state = 2;
    else if (IsActiveState(*SkinData) || (DefaultManager && DefaultManager->ActiveControl() == CtrlHandle))
        state = 1;
    // The button is painted on a copy, so the cache keeps the background without it. RepaintButton
    // can then draw another state without the previous one showing through.
    const std::unique_ptr<TBitmap> copy = CreateBmpLike(cache);
    BitBlt(CanvasDC(copy.get()), 0, 0, cache->Width(), cache->Height(), CanvasDC(cache), 0, 0, SRCCOPY);
    const TRect r = ButtonRect();
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const TConstantSkinData& c = m->ConstData;
    const TCacheInfo under = MakeCacheInfo(copy.get(), 0, 0);
    if (c.ComboBtnIndex >= 0)
        PaintSkinItem(c.ComboBtnIndex, u"COMBOBTN", under, c.ComboBtnBGHot, c.ComboBtnBG, m, copy.get(), TPoint{0, 0},
                      r, state);
    if (m->IsValidImgIndex(c.ComboGlyph)) {
        const TsMaskData& glyph = m->ma[size_t(c.ComboGlyph)];
        const int w = glyph.ImageCount > 0 ? glyph.R.Width() / glyph.ImageCount : glyph.R.Width();
        // Centred across the button but down the whole window: a glyph 9 wide in a button at 101
        // to 118 starts at 105.
        const TPoint at{r.Left + (r.Width() - w) / 2, (WndSize.cy - ButtonHeight()) / 2};
        PaintMaskGlyph(copy.get(), at, state, under, glyph);
    }
    // Only the button's rectangle is copied, so the field and the border on the window stay as
    // they are.
    BitBlt(DC, r.Left, r.Top, r.Width(), r.Height(), CanvasDC(copy.get()), r.Left, r.Top, SRCCOPY);
}

// Redraws the button alone, outside WM_PAINT, when the mouse, the focus or the list changes its
// state. It relies on the cache of an earlier paint and does nothing before the first one.
void TacComboBoxWnd::RepaintButton() {
    if (Simple() || !IsWindowVisible(CtrlHandle)) return;
    if (!SkinData->FCacheBmp || SkinData->FCacheBmp->Width() <= 0) return;
    TWrapperDC dc(CtrlHandle, nullptr);
    PaintButton(dc.Handle());
}

// Draws the field's text straight into the cache, over the border image. Each call therefore needs
// a freshly rendered cache, or the old text would remain under the new one.
void TacComboBoxWnd::PaintText() {
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache || cache->Width() <= 0) return;
    const TRect button = ButtonRect();
    const int height = cache->Height();
    // The field is what the border and the button leave free: with a width of 120 and the button
    // at 101, it runs from 3 to 101. For right-to-left reading it lies to the right of the button.
    TRect r = ReadsRightToLeft(CtrlHandle) ? TRect{button.Right, kComboEdge, WndSize.cx - kComboEdge, height - kComboEdge}
                                           : TRect{kComboEdge, kComboEdge, button.Left, height - kComboEdge};
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const int index = int(SendMessageW(CtrlHandle, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL returns -1 when nothing is selected; the window's own text is shown then.
    const String text = index >= 0 ? ComboItemText(CtrlHandle, index) : WindowTextOf(CtrlHandle);
    const HDC dc = CanvasDC(cache);
    // The font selected below belongs to a control. Restoring the DC takes it out again, so the
    // cache never holds on to a font its owner may delete.
    const int saved = SaveDC(dc);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(CtrlHandle, WM_GETFONT, 0, 0));
    if (TControl* owner = SkinData->FOwnerControl) {
        if (auto* win = dynamic_cast<TWinControl*>(owner)) font = reinterpret_cast<HFONT>(SendMessageW(win->Handle(), WM_GETFONT, 0, 0));
    }
    SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(DEFAULT_GUI_FONT));
    // Only a drop-down list marks its whole field when focused; in the other types the edit inside
    // shows the focus.
    const bool highlight = DropDownList() && GetFocus() == CtrlHandle;
    RECT textRect{r.Left, r.Top, r.Right, r.Bottom};
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP |
                        (ReadsRightToLeft(CtrlHandle) ? DT_RTLREADING : 0);
    SetBkMode(dc, TRANSPARENT);
    if (highlight) {
        FillRect(dc, &textRect, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // Moved by one pixel so the text does not touch the focus rectangle drawn around the
        // field.
        RECT shifted{textRect.left + 1, textRect.top + 1, textRect.right, textRect.bottom};
        DrawTextW(dc, text.c_str(), int(text.size()), &shifted, format);
        DrawFocusRect(dc, &textRect);
    } else {
        // Later choices win: the window text colour, then the skin section's font colour, then the
        // font colour of the owner control if there is one.
        TColor colour = clWindowText;
        if (TsSkinManager* m = Manager(); m && m->IsValidSkinIndex(SkinData->SkinIndex))
            colour = m->gd[size_t(SkinData->SkinIndex)].Props[0].FontColor.Color;
        if (TControl* owner = SkinData->FOwnerControl) colour = owner->Font()->Color();
        SetTextColor(dc, ColorToRGB(colour));
        DrawTextW(dc, text.c_str(), int(text.size()), &textRect, format);
    }
    RestoreDC(dc, saved);
}

// Paints only the field above the list of a simple combo, so the cache is lower than the window.
// In dialog mode, with a border colour in the skin, that is a white or system-coloured field in a
// plain frame; otherwise the skin section is painted.
void TacComboBoxWnd::PrepareSimple() {
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache) return;
    // The part above the list: the field and its edge.
    const int height = int(SendMessageW(CtrlHandle, CB_GETITEMHEIGHT, WPARAM(-1), 0)) + 2 * kComboEdge;
    cache->SetSize(std::max(0, WndSize.cx), std::max(0, std::min(height, WndSize.cy)));
    const TRect whole{0, 0, cache->Width(), cache->Height()};
    TsSkinManager* m = Manager();
    const TColor border = m && m->SkinData ? m->SkinData->BorderColor : kNoBorderColour;
    if (DlgMode && border != kNoBorderColour) {
        cache->Canvas()->Brush()->SetColor(clWindow);
        cache->Canvas()->FillRect(whole);
        cache->Canvas()->Brush()->SetColor(border);
        cache->Canvas()->FrameRect(whole);
    } else if (m && m->IsValidSkinIndex(SkinData->SkinIndex)) {
        TCacheInfo parent{};
        GetWndParentCacheInfo(CtrlHandle, parent);
        PaintCommonDataItem(*SkinData, parent, true, cache, TPoint{}, whole, 1);
    }
    SkinData->BGChanged = false;
}

// Windows does not delete a brush returned from WM_CTLCOLORLISTBOX, so one is kept here and
// replaced only when the colour changes. A new brush for each message would leak. The caller must
// not delete it.
HBRUSH TacComboBoxWnd::ListBrush(TColor Color) {
    if (!listBrush_ || listBrushColor_ != Color) {
        if (listBrush_) DeleteObject(HGDIOBJ(listBrush_));
        listBrush_ = CreateSolidBrush(ColorToRGB(Color));
        listBrushColor_ = Color;
    }
    return listBrush_;
}

// Paints at once through UpdateWindow. A combo without an owner control is left alone.
void TacComboBoxWnd::Invalidate() {
    if (!SkinData->FOwnerControl) return;
    InvalidateRect(CtrlHandle, nullptr, TRUE);
    UpdateWindow(CtrlHandle);
}

// Renders the cache and copies it to DC. The button comes last, because the copy of the cache
// would otherwise cover it.
void TacComboBoxWnd::PaintSkinned(HDC DC) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    if (Simple()) {
        PrepareSimple();
    } else {
        // The last paint may have left its text in the cache, so the cache is marked stale before
        // the border is rendered again.
        SkinData->BGChanged = true;
        RenderBorder(DlgMode);
    }
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache || cache->Width() <= 0 || cache->Height() <= 0) return;
    if (DropDownList()) {
        // The field is the combo's own: drawn with the cached border around it.
        PaintText();
        BitBlt(DC, 0, 0, cache->Width(), cache->Height(), CanvasDC(cache), 0, 0, SRCCOPY);
    } else {
        // The middle belongs to the child edit, and in a simple combo to the list as well, so only
        // the edge strips are copied.
        BitBltBorderStrips(DC, 0, 0, cache->Width(), cache->Height(), CanvasDC(cache), 0, 0, kComboEdge);
    }
    if (!Simple()) PaintButton(DC);
}

void TacComboBoxWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacEditWnd::acWndProc(Message);
        return;
    }
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinRemoved:
            // The removal of another manager's skin does not concern this combo and only goes on
            // to the base class.
            if (Message.LParam != LPARAM(Manager())) break;
            TacEditWnd::acWndProc(Message);
            if (FListHandle && IsWindow(FListHandle)) {
                const LONG_PTR style = GetWindowLongPtrW(FListHandle, GWL_STYLE);
                // The list gets its thin border back in place of the sizing frame. This happens
                // before ReleaseList, which clears FListHandle and asks for the frame to be
                // redrawn.
                SetWindowLongPtrW(FListHandle, GWL_STYLE, (style & ~LONG_PTR(WS_THICKFRAME)) | WS_BORDER);
            }
            ReleaseList();
            return;
        case SkinCmdSetActive:
        case SkinCmdSetInactive:
            TacEditWnd::acWndProc(Message);
            if (!Destroyed) RepaintButton();
            return;
        default: break;
        }
        TacEditWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_LBUTTONUP:
        TacEditWnd::acWndProc(Message);
        if (!Destroyed) RepaintButton();
        return;
    case WM_KILLFOCUS:
    case CM_EXIT: {
        // The focus may only have moved to the combo's own edit, and then the combo still counts
        // as focused. The edit is looked up only with an owner control; a raw combo becomes
        // unfocused here.
        const HWND focus = GetFocus();
        const HWND edit = SkinData->FOwnerControl ? FindWindowExW(CtrlHandle, nullptr, u"EDIT", nullptr) : nullptr;
        SkinData->SetFocused(edit && focus == edit);
        SkinData->BGChanged = true;
        PassOn(Message);
        auto* owner = dynamic_cast<TWinControl*>(SkinData->FOwnerControl);
        if (HasStateImages(SkinData) && owner && owner->CanFocus() && owner->TabStop())
            SendMessageW(owner->Handle(), WM_NCPAINT, 1, 0);
        if (!Destroyed) RepaintButton();
        return;
    }
    case WM_PAINT: {
        if (!IsWindowVisible(CtrlHandle)) break;
        if (!ParamsChanged) SetSkinParams();
        if (Destroyed) return;
        // The combo's own painting runs first and validates the window, then the skin is drawn
        // over it. In the reverse order the native border and button would cover the skin.
        PassOn(Message);
        if (Destroyed) return;
        TWrapperDC dc(CtrlHandle, HDC(Message.WParam));
        PaintSkinned(dc.Handle());
        return;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, so it does not flash up before WM_PAINT draws over it.
        Message.Result = 1;
        return;
    case WM_DRAWITEM:
        PassOn(Message);
        Invalidate();
        return;
    case WM_NCCALCSIZE:
        TacEditWnd::acWndProc(Message);
        // Set after the base class has run, so that this combo's edge is the value that stays.
        cxLeftEdge = kComboEdge;
        return;
    case WM_COMMAND:
    case CN_COMMAND:
        // CN_COMMAND is taken from any type, WM_COMMAND only when style bit 0 is clear, as in
        // CBS_DROPDOWN (2). On CBN_CLOSEUP the button is redrawn, since its pressed look belonged
        // to the open list.
        if (Message.Msg == CN_COMMAND || !(ComboStyle(CtrlHandle) & 1)) {
            if (HIWORD(Message.WParam) == CBN_CLOSEUP) {
                SkinData->BGChanged = true;
                RepaintButton();
            }
        }
        break;
    case WM_CTLCOLORLISTBOX: {
        // Wrapping the list and sending it messages can make it ask for its colours again. The
        // flag sends such a nested request to the base class, so the list is not wrapped twice.
        if (LBoxOpening) break;
        LBoxOpening = true;
        TacEditWnd::acWndProc(Message);
        if (Destroyed) return;
        if (!FListHandle) {
            // LParam is the list's window and WParam the DC it is about to paint with. This
            // message is the first point at which the combo learns the handle.
            FListHandle = HWND(Message.LParam);
            if (!ListSW && IsWindow(FListHandle)) {
                const bool ownerless = SkinData->FOwnerControl == nullptr;
                const bool saved = DialogMode;
                // DialogMode is shared, so it takes this combo's mode only while the list wrapper
                // is constructed and is put back right after. With an owner control it stays
                // untouched.
                if (ownerless) DialogMode = DlgMode;
                ListSW = new TacComboListWnd(FListHandle, nullptr, Manager(), u"EDIT",
                                             SendMessageW(CtrlHandle, CB_GETCOUNT, 0, 0) > 0, Simple());
                if (ownerless) DialogMode = saved;
            }
        }
        // Asked of the list's own wrapper by message. It stays -1 when nobody answers, and the
        // colours from the base class are then kept.
        int32_t index = -1;
        if (FListHandle) SendSkinCommandToWnd(FListHandle, SkinCmdGetSkinIndex, LPARAM(&index));
        TsSkinManager* m = Manager();
        if (m && m->IsValidSkinIndex(index) && !DlgMode) {
            const TsGeneralData& section = m->gd[size_t(index)];
            const HDC dc = HDC(Message.WParam);
            // A negative font colour is not applied, and the DC keeps the text colour it has. The
            // background colour behind the text is the same as the brush's, so no blocks show
            // around the items.
            if (section.Props[0].FontColor.Color >= 0) SetTextColor(dc, ColorToRGB(section.Props[0].FontColor.Color));
            SetBkColor(dc, ColorToRGB(section.Color));
            Message.Result = LRESULT(ListBrush(section.Color));
        }
        LBoxOpening = false;
        return;
    }
    case WM_PRINT: {
        if (!Message.WParam) break;
        GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        if (!ParamsChanged) SetSkinParams();
        if (Destroyed) return;
        const HDC dc = HDC(Message.WParam);
        // As in WM_PAINT, the native image goes into the DC first and the skin over it. A message
        // without a DC is left to the base class.
        PassOn(Message);
        PaintSkinned(dc);
        return;
    }
    case CM_MOUSEENTER:
        // Repeated enter messages are dropped here, so the combo is repainted once per entry.
        if (SkinData->FMouseAbove) return;
        SkinData->FMouseAbove = true;
        SkinData->BGChanged = true;
        TacEditWnd::acWndProc(Message);
        if (!Destroyed) Invalidate();
        return;
    case CM_MOUSELEAVE: {
        if (!SkinData->FMouseAbove) return;
        POINT cursor{};
        GetCursorPos(&cursor);
        RECT r{};
        GetWindowRect(CtrlHandle, &r);
        // Onto the button or the edit: still above the combo.
        if (cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom) return;
        SkinData->FMouseAbove = false;
        SkinData->BGChanged = true;
        TacEditWnd::acWndProc(Message);
        if (!Destroyed) Invalidate();
        return;
    }
    default:
        break;
    }
    TacEditWnd::acWndProc(Message);
}

// --- The variant with a child list box ----------------------------------------------------------

TacWWComboBoxWnd::TacWWComboBoxWnd(TWinControl* aCtrl, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                   const String& SkinSection, bool Repaint)
    : TacComboBoxWnd(aCtrl->Handle(), ASkinData, ASkinManager, SkinSection, Repaint) {
    // The style decides whether there is a button. For a control that is not a TCustomComboBox,
    // FShowButton keeps its initial value.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(aCtrl))
        FShowButton = combo->Style() == csDropDown || combo->Style() == csDropDownList;
}

// The list's wrapper was attached with ListBoxSkinData, so it goes first and the skin data is
// deleted after it. HandleAllocated is asked before Handle, so a list without a window is not
// touched and its wrapper is simply deleted.
TacWWComboBoxWnd::~TacWWComboBoxWnd() {
    if (ListBoxSW) {
        TacScrollWnd* list = ListBoxSW;
        ListBoxSW = nullptr;
        if (ListBox && ListBox->HandleAllocated() && !list->Destroyed)
            DetachScrollWnd(ListBox->Handle(), true, false, list);
        else
            delete list;
    }
    delete ListBoxSkinData;
}

TRect TacWWComboBoxWnd::ButtonRect() {
    RECT r{};
    GetWindowRect(CtrlHandle, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Same geometry as the base class, but the button's width follows FShowButton instead of the
    // window style.
    const int w = FShowButton ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int left = ReadsRightToLeft(CtrlHandle) ? kButtonInset : width - w - kButtonInset;
    return TRect{left, kButtonInset, left + w, height - kButtonInset};
}

void TacWWComboBoxWnd::acWndProc(TMessage& Message) {
    // Passed straight on, so the base class does not wrap the list here. This variant wraps a
    // child list box instead, once WM_PARENTNOTIFY reports its creation.
    if (Message.Msg == WM_CTLCOLORLISTBOX) {
        PassOn(Message);
        return;
    }
    TacComboBoxWnd::acWndProc(Message);
    // The low word of WParam names the event; only the creation of a child matters here.
    if (Destroyed || Message.Msg != WM_PARENTNOTIFY || LOWORD(Message.WParam) != WM_CREATE) return;
    auto* owner = dynamic_cast<TWinControl*>(SkinData->FOwnerControl);
    if (!owner) return;
    for (int i = 0; i < owner->ControlCount(); ++i) {
        auto* list = dynamic_cast<TCustomListBox*>(owner->Controls(i));
        if (!list) continue;
        // A list that is already wrapped, with its wrapper still on the window, is left alone; the
        // creation of some other child also leads here.
        if (ListBoxSW && ListBox == list && !ListBoxSW->Destroyed) continue;
        ListBox = list;
        // Made once and kept when the list's window is created again; the destructor deletes it.
        if (!ListBoxSkinData) {
            ListBoxSkinData = new TsCommonData(list, true);
            ListBoxSkinData->SetSkinSection(u"EDIT");
        }
        // A wrapper whose window is gone is deleted and the pointer cleared, so AttachScrollWnd
        // does not receive the old one.
        if (ListBoxSW && ListBoxSW->Destroyed) {
            delete ListBoxSW;
            ListBoxSW = nullptr;
        }
        AttachScrollWnd(ListBoxSkinData, ListBoxSW);
    }
}
