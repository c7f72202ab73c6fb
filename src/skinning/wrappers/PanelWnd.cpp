// The panel wrapper: the section chosen from the panel's bevels, the face
// painted from the cache on erase, the border strips of a framed panel, and
// the messages that keep the cache and the children in step.

#include "skinning/common/LayerState.h"
#include "skinning/wrappers/PanelWnd.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skins/CacheInfo.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// A raw panel's caption font: the system's message font.
constexpr int kPanelMessageFont = 5;

// The inner bevel counts only when it is the opposite of the outer one; the border style counts
// only when the outer bevel is neither lowered nor raised.
String SectionOfBevels(const TCustomPanel& panel) {
    const TBevelCut inner = panel.BevelInner();
    switch (panel.BevelOuter()) {
    case bvLowered: return inner == bvRaised ? u"GROUPBOX" : u"PANEL_LOW";
    case bvRaised: return inner == bvLowered ? u"GROUPBOX" : u"PANEL";
    default: return panel.BorderStyle() != kNoBorder ? u"PANEL_LOW" : u"CHECKBOX";
    }
}

// The caption's format: the panel's alignment and reading order, wrapped
// and centred vertically; a raw panel centres its caption.
UINT PanelTextFormat(const TCustomPanel* panel) {
    if (!panel) return DT_CENTER | DT_VCENTER;
    UINT format = DT_WORDBREAK | DT_VCENTER;
    switch (panel->Alignment()) {
    case taLeftJustify: format |= DT_LEFT; break;
    case taRightJustify: format |= DT_RIGHT; break;
    default: format |= DT_CENTER; break;
    }
    if (panel->BiDiMode() != bdLeftToRight) format |= DT_RTLREADING;
    return format;
}

bool ActiveSkin(const TsSkinManager* manager) { return manager && manager->SkinData && manager->SkinData->Active; }

// Half the width the window's frame takes: its border strips' width.
int FrameStrip(HWND window, const TSize& size) {
    // Only the width is measured, and callers use the result for all four sides. A window 200 wide
    // with a client area of 196 gives 2; a window without a frame gives 0.
    RECT client{};
    GetClientRect(window, &client);
    return std::max(0, (size.cx - int(client.right - client.left)) / 2);
}

} // namespace

TacPanelWnd::TacPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                         bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    Panel = dynamic_cast<TCustomPanel*>(SkinData->FOwnerControl);
    // A section given by the caller wins over the bevels, and a raw window has no bevels to read.
    if (!Panel || !SkinSection.empty()) return;
    // The section is set without the panel being repainted for it.
    const bool updating = SkinData->UpdatingFlag();
    SkinData->SetUpdating(true);
    SkinData->SetSkinSection(SectionOfBevels(*Panel));
    // The earlier value is put back instead of false, so an update already in progress is not
    // ended here.
    SkinData->SetUpdating(updating);
}

TacPanelWnd::~TacPanelWnd() {
    // Done in this destructor because RestoreStdParams is virtual: once the base destructor runs,
    // a call to it would no longer reach this class's override.
    ReleaseWithOwnRestore();
}

void TacPanelWnd::RestoreStdParams() { RepaintReleasedWnd(CtrlHandle); }

// A true answer also means that SkinData exists, which acWndProc relies on when it reads the owner
// right afterwards. A raw window has no owner and is served.
bool TacPanelWnd::ServesPanel() const {
    const TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    return SkinData && (!owner || owner->ControlStyle().Contains(csAcceptsControls));
}

void TacPanelWnd::WriteText(const TRect& R, TCanvas* ACanvas, HDC /*ADC*/) {
    TControl* owner = SkinData->FOwnerControl;
    if (owner)
        ACanvas->Font()->Assign(owner->Font());
    else
        SetCanvasSystemFont(ACanvas, kPanelMessageFont);
    // A clear brush lets the face already in the cache show between the letters.
    ACanvas->Brush()->SetStyle(bsClear);
    // Measured after the font is set, since the height depends on it. The line is centred by hand
    // because Windows applies DT_VCENTER only to single-line text, and PanelTextFormat does not
    // ask for that. In a rectangle from 0 to 41 with text 13 high, the line runs from 14 to 27.
    const int height = ACanvas->TextHeight(u"W");
    TRect r = R;
    r.Top = R.Top + (R.Height() - height) / 2;
    r.Bottom = r.Top + height;
    const bool enabled = owner ? owner->Enabled() : IsWindowEnabled(CtrlHandle) != FALSE;
    DrawControlText(ACanvas, Caption, enabled, false, *SkinData, PanelTextFormat(Panel), r);
}

// Paints the face first and the caption over it, then clears BGChanged, so that both paint methods
// take the cache as it is until something marks it again. The caption is read from the window each
// time, which is why a text change only needs to set BGChanged.
void TacPanelWnd::PrepareCache() {
    PaintCacheOverParent();
    TBitmap* cache = SkinData->FCacheBmp;
    Caption = WrappedWindowText(CtrlHandle);
    if (!Caption.empty()) {
        TRect r;
        ClientRectInWindow(CtrlHandle, r);
        if (Panel) {
            // Each bevel that is present adds its width to the border's. With BorderWidth 2,
            // BevelWidth 1 and both bevels, the inset is 4, and a client area of 200 by 40 leaves
            // 4,4 to 196,36.
            int inset = Panel->BorderWidth();
            if (Panel->BevelOuter() != bvNone) inset += Panel->BevelWidth();
            if (Panel->BevelInner() != bvNone) inset += Panel->BevelWidth();
            r = TRect{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
        }
        WriteText(r, cache->Canvas(), cache->Canvas()->Handle());
    }
    SkinData->BGChanged = false;
}

void TacPanelWnd::AC_WMPaint(HDC ADC) {
    TControl* owner = SkinData->FOwnerControl;
    // Nothing is painted for a control being destroyed, under a parent still being created, or
    // during an update. The erase message is answered with 1 even then.
    if (owner && owner->ComponentState().Contains(csDestroying)) return;
    if (owner && owner->Parent() && owner->Parent()->ControlState().Contains(csCreating)) return;
    if (SkinData->Updating()) return;
    // The size has to be current here, because the cache is compared with it below and the source
    // rectangle is cut from it.
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    const TWrapperDC dc(CtrlHandle, ADC);
    if (!dc.Handle()) return;
    const int saved = SaveDC(dc.Handle());
    // Decided before HalfVisible is set anew, so it is the previous paint's clipping that forces a
    // rebuild now.
    const bool stale = HalfVisible || SkinData->BGChanged || !SkinData->FCacheBmp ||
                       SkinData->FCacheBmp->Width() != WndSize.cx || SkinData->FCacheBmp->Height() != WndSize.cy;
    RECT client{};
    GetClientRect(CtrlHandle, &client);
    if (RepaintIfMoved(SkinData)) {
        RECT clip{};
        GetClipBox(dc.Handle(), &clip);
        // The clip box misses part of the client area, so the next paint must not rely on this
        // cache. A client area 100 wide with a clip ending at 60 sets the flag.
        HalfVisible = clip.left > client.left || clip.top > client.top || clip.right < client.right ||
                      clip.bottom < client.bottom;
    } else {
        HalfVisible = false;
    }
    if (stale) PrepareCache();
    const int a = FrameStrip(CtrlHandle, WndSize);
    // The cache covers the whole window with its frame, while the DC starts at the client area.
    // For a window of 200 by 100 with a 2-pixel frame, 2,2 to 198,98 of the cache goes to 0,0 to
    // 196,96 of the DC.
    const TRect source{a, a, WndSize.cx - a, WndSize.cy - a};
    const TRect destination{0, 0, source.Width(), source.Height()};
    if (owner)
        CopyCacheToDC(owner, *SkinData, source, 0, 0, false, dc.Handle(), destination);
    else
        CopyCacheToWndDC(CtrlHandle, *SkinData, source, 0, 0, false, dc.Handle(), destination);
    auto* container = dynamic_cast<TWinControl*>(owner);
    // After the face, which would otherwise cover them, and before the DC's state is restored.
    if (container) PaintGraphicChildren(dc.Handle(), container, TPoint{}, true);
    RestoreDC(dc.Handle(), saved);
    if (container)
        SendRepaintToChildren(container);
    else if (!AnimationInProgress)
        SendRepaintToChildWindows(CtrlHandle);
}

void TacPanelWnd::AC_WMNCPaint(HDC ADC) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    const int d = FrameStrip(CtrlHandle, WndSize);
    // Sent even when the window has no frame. This wrapper answers the command itself with 0.
    SendSkinCommandToWnd(CtrlHandle, SkinCmdPaintBorderCache);
    if (d <= 0) return;
    // A frame painted before the face has a cache to come from.
    TBitmap* cache = SkinData->FCacheBmp;
    // The same tests as in the face's painting, without the clipping one; whichever of the two
    // comes first fills the cache for the other.
    if (SkinData->BGChanged || !cache || cache->Width() != WndSize.cx || cache->Height() != WndSize.cy) {
        PrepareCache();
        cache = SkinData->FCacheBmp;
    }
    const HDC dc = ADC ? ADC : GetWindowDC(CtrlHandle);
    if (!dc) return;
    // Cache and window image share one origin, so no offset is needed. The DC from GetWindowDC
    // covers the frame, which a client DC would not.
    BitBltBorderStrips(dc, 0, 0, WndSize.cx, WndSize.cy, cache->Canvas()->Handle(), 0, 0, d);
    // Only a DC fetched here is released; one passed in stays the caller's.
    if (!ADC) ReleaseDC(CtrlHandle, dc);
}

void TacPanelWnd::acWndProc(TMessage& Message) {
    // The plain wrapper's handling, followed by a frame paint after each position change in
    // progress. The window may be gone when the base returns, hence the test.
    const auto base = [&] {
        TacMainWnd::acWndProc(Message);
        if (!Destroyed && Message.Msg == WM_WINDOWPOSCHANGING) SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
    };
    if (!ServesPanel()) {
        base();
        return;
    }
    TControl* owner = SkinData->FOwnerControl;
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinLoaded:
        case SkinCmdRefresh: {
            // The base handling passes the manager's own commands to the
            // children while its skin is on; the children get every other one here.
            const bool passedOn = Message.LParam == LPARAM(Manager()) && ActiveSkin(Manager());
            // The answer above is taken before this call, because the base may change the skin's
            // state while it handles the command.
            TacMainWnd::acWndProc(Message);
            if (Destroyed || passedOn) return;
            // The children get a copy with its own Result, so their answers do not overwrite the
            // one the base gave.
            TMessage copy{Message.Msg, Message.WParam, Message.LParam, 0};
            PassToChildren(owner, CtrlHandle, copy);
            return;
        }
        case SkinCmdSkinRemoved:
            // Index and style are reset before the base handles the removal, so it already finds
            // -1 there.
            SkinData->SkinIndex = -1;
            if (owner) owner->SetControlStyle(owner->ControlStyle() - TControlStyle{csOpaque});
            TacMainWnd::acWndProc(Message);
            return;
        case SkinCmdRepaint:
            // The flag is lifted first, as AC_WMPaint returns without painting while an update is
            // in progress.
            SkinData->SetUpdating(false);
            RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
            Message.Result = 0;
            return;
        case SkinCmdIsSkinned: Message.Result = 1; return;
        case SkinCmdPaintBorderCache: Message.Result = 0; return;
        case SkinCmdGetApplication: Message.Result = LRESULT(&Application()); return;
        default: base(); return;
        }
    }
    if (!SkinData->Skinned()) {
        base();
        return;
    }
    switch (Message.Msg) {
    case WM_SETTEXT:
        // A hidden window must not take the path below: switching redraw back on with WM_SETREDRAW
        // would make it visible.
        if (!IsWindowVisible(CtrlHandle)) break;
        // The standard procedure may paint the new text by itself, so redraw is off while it
        // stores it. The face is then rebuilt with the new caption and painted from the cache.
        SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
        TacMainWnd::acWndProc(Message);
        if (Destroyed) return;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
        SkinData->BGChanged = true;
        SendMessageW(CtrlHandle, WM_PAINT, 0, 0);
        return;
    case WM_PAINT:
        PaintOnErase(Message);
        return;
    case WM_ERASEBKGND:
        AC_WMPaint(HDC(Message.WParam));
        Message.Result = 1;
        return;
    case WM_UPDATEUISTATE: Message.Result = 1; return;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        TsSkinManager* manager = Manager();
        // The index is checked before it is used on gd. A section with transparency shows the
        // parent's background, which differs with the panel's place, so the cache is marked stale
        // when the window moves.
        if (manager && manager->IsValidSkinIndex(SkinData->SkinIndex) &&
            manager->gd[size_t(SkinData->SkinIndex)].Props[0].Transparency != 0)
            SkinData->BGChanged = true;
        break;
    }
    case WM_NCPAINT:
        AC_WMNCPaint(nullptr);
        Message.Result = 0;
        return;
    case WM_PARENTNOTIFY: {
        const WORD event = LOWORD(Message.WParam);
        if (event != WM_CREATE && event != WM_DESTROY) break;
        TacMainWnd::acWndProc(Message);
        // The new child is announced only after the base has seen the message, and only on
        // creation; a child's destruction needs no adaptation.
        if (!Destroyed && event == WM_CREATE) RequestChildAdaptation(owner);
        return;
    }
    case WM_PRINT: {
        const HDC dc = HDC(Message.WParam);
        if (!dc) return;
        // The face goes where the client area lies in the window's image.
        GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        const int a = FrameStrip(CtrlHandle, WndSize);
        POINT origin{};
        // With a 2-pixel frame the client's 0,0 lands on 2,2 of the target. The origin is put back
        // before the border strips, which count from the window's corner.
        OffsetViewportOrgEx(dc, a, a, &origin);
        AC_WMPaint(dc);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        AC_WMNCPaint(dc);
        Message.Result = 0;
        return;
    }
    case CM_TEXTCHANGED: SkinData->BGChanged = true; break;
    case CM_SHOWINGCHANGED:
        if (owner && owner->Visible()) {
            RequestChildAdaptation(owner);
            TsSkinManager* manager = Manager();
            // The children hear of the loaded skin before they are told to refresh. Each command
            // gets a fresh message, so one child's result is not carried into the next command.
            for (const uint16_t command : {SkinCmdSkinLoaded, SkinCmdRefresh}) {
                TMessage message{SkinMessage, MakeWParam(0, command), LPARAM(manager), 0};
                PassToChildren(owner, CtrlHandle, message);
            }
        }
        break;
    default: break;
    }
    base();
}
