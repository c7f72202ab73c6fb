// The tab control's wrapper: its geometry as the window reports it, its
// window procedure, and the paint that puts the page area, the tabs and the
// selected tab on the window. The tabs themselves are drawn in
// TabControlPaint.cpp.

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

const String kPageControlSection = u"PAGECONTROL";
const String kNoTabsSection = u"CHECKBOX";
const String kUpDownSection = u"UPDOWNBTN";

constexpr UINT kTabRedrawAll = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW |
                               RDW_ERASENOW | RDW_FRAME;
constexpr UINT kTabRedrawSelection = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME;
constexpr UINT kTabRedrawShrunk = RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME;

// The device context a paint draws on: the one it was given, or the window's
// own, whose state is saved and which is given back however the paint ends.
class TTabPaintDC {
public:
    // For a given DC saved_ stays 0, which tells the destructor neither to restore nor to release
    // it.
    TTabPaintDC(HWND window, HDC given) : window_(window) {
        if (given) {
            dc_ = given;
            return;
        }
        dc_ = GetDC(window);
        if (dc_) saved_ = SaveDC(dc_);
    }
    ~TTabPaintDC() {
        if (!saved_ || !dc_) return;
        RestoreDC(dc_, saved_);
        ReleaseDC(window_, dc_);
    }
    TTabPaintDC(const TTabPaintDC&) = delete;
    TTabPaintDC& operator=(const TTabPaintDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HWND window_;
    HDC dc_ = nullptr;
    int saved_ = 0;
};

void TabInflate(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}

void TabOffset(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Top += dy;
    r.Right += dx;
    r.Bottom += dy;
}

// The unique_ptr gives the wrapper up before DetachWnd works on it. Whatever asks for the spin
// wrapper meanwhile finds null, and the unique_ptr will not delete it afterwards.
void FreeTabSpin(std::unique_ptr<TacSpinWnd>& spin) {
    if (!spin) return;
    TacMainWnd* wrapper = spin.release();
    DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
}

} // namespace

// TCS_RIGHT and TCS_BOTTOM are the same bit, so only TCS_VERTICAL tells what it means, and it must
// be tested first.
TacTabSide TabSideOfStyle(DWORD style) {
    if (style & TCS_VERTICAL) return style & TCS_RIGHT ? TacTabSide::tpRight : TacTabSide::tpLeft;
    return style & TCS_BOTTOM ? TacTabSide::tpBottom : TacTabSide::tpTop;
}

TacTabControlWnd::TacTabControlWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                   const String& SkinSection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? kPageControlSection : SkinSection,
                 Repaint) {}

TacTabControlWnd::~TacTabControlWnd() { FreeTabSpin(BtnSW); }

// --- Geometry ----------------------------------------------------------------------------------

int TacTabControlWnd::TabCount() { return int(SendMessageW(CtrlHandle, TCM_GETITEMCOUNT, 0, 0)); }

int TacTabControlWnd::ActiveTabIndex() { return int(SendMessageW(CtrlHandle, TCM_GETCURSEL, 0, 0)); }

int TacTabControlWnd::RowCount() { return int(SendMessageW(CtrlHandle, TCM_GETROWCOUNT, 0, 0)); }

// The rectangle starts as zeros, so a tab the control does not know reads as empty, and the
// painting code skips empty tabs.
TRect TacTabControlWnd::TabRect(int Index) {
    RECT r{};
    SendMessageW(CtrlHandle, TCM_GETITEMRECT, WPARAM(Index), LPARAM(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
}

TacTabSide TacTabControlWnd::TabPosition() { return TabSideOfStyle(DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE))); }

TacTabStyle TacTabControlWnd::Style() {
    const DWORD style = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
    // Flat buttons are normally set together with TCS_BUTTONS, so the flat style has to be tested
    // first or it would never be seen.
    if (style & TCS_FLATBUTTONS) return TacTabStyle::tsFlatButtons;
    if (style & TCS_BUTTONS) return TacTabStyle::tsButtons;
    return TacTabStyle::tsTabs;
}

// TCM_ADJUSTRECT with FALSE turns the window's rectangle into the display area inside the tabs.
// WndSize must be up to date, which AC_WMPaint sees to before it asks. The top is lowered by 2,
// which TabsRect and PageRect allow for in their own offsets.
TRect TacTabControlWnd::ClientRect() {
    RECT r{0, 0, WndSize.cx, WndSize.cy};
    SendMessageW(CtrlHandle, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
    return TRect{r.left, r.top + 2, r.right, r.bottom};
}

// The strip and the page share one edge, worked out with the same offset here and in PageRect.
// With the display area's top at 24, ClientRect says 26, the strip ends at 22 and the page begins
// at 22. Change one offset and the other must follow, or a gap or an overlap appears.
TRect TacTabControlWnd::TabsRect() {
    TRect r{0, 0, WndSize.cx, WndSize.cy};
    if (TabCount() <= 0) return r;
    const TRect c = ClientRect();
    switch (TabPosition()) {
    case TacTabSide::tpTop: r.Bottom = c.Top - 4; break;
    case TacTabSide::tpBottom: r.Top = c.Bottom + 2; break;
    case TacTabSide::tpLeft: r.Right = c.Left - 1; break;
    case TacTabSide::tpRight: r.Left = c.Right + 1; break;
    }
    return r;
}

TRect TacTabControlWnd::PageRect() {
    TRect r{0, 0, WndSize.cx, WndSize.cy};
    // Without tabs the page takes the whole window.
    if (TabCount() <= 0) return r;
    const TRect c = ClientRect();
    switch (TabPosition()) {
    case TacTabSide::tpTop: r.Top = c.Top - 4; break;
    case TacTabSide::tpBottom: r.Bottom = c.Bottom + 2; break;
    case TacTabSide::tpLeft: r.Left = c.Left - 1; break;
    case TacTabSide::tpRight: r.Right = c.Right + 1; break;
    }
    return r;
}

// Turns the control's rectangle for a tab into the one its skin image fills, larger so that
// neighbours and page are overlapped. A top tab at {2, 2, 62, 22} becomes {2, 2, 61, 26} when
// inactive and {0, 0, 64, 24} when active.
TRect TacTabControlWnd::SkinTabRect(int Index, bool Active) {
    if (Index < 0 || Index >= TabCount()) return TRect{};
    TRect r = TabRect(Index);
    // Buttons keep the control's rectangle. A tab without width keeps its own too, so that callers
    // still see it as empty.
    if (Style() != TacTabStyle::tsTabs || r.Width() == 0) return r;
    if (Active) {
        r.Bottom -= 1;
    } else {
        r.Bottom += 3;
        r.Right -= 1;
    }
    const int a = Active ? 1 : 0;
    switch (TabPosition()) {
    case TacTabSide::tpTop:
        TabInflate(r, 2 * a, 2 * a);
        r.Bottom += 1;
        break;
    case TacTabSide::tpBottom:
        TabInflate(r, 2 * a, a);
        r.Top -= 2;
        // The -3 takes back the 3 pixels an inactive tab was given above, since a bottom tab has
        // to reach towards the page at its top: {2, 180, 62, 200} becomes {2, 178, 61, 200}.
        r.Bottom += Active ? 1 : -3;
        break;
    case TacTabSide::tpLeft:
        TabInflate(r, 0, 1);
        r.Right += 2;
        if (Active) {
            TabInflate(r, 1, 1);
        } else {
            // An inactive left tab reaches towards the page on its right: {2, 2, 22, 62} becomes
            // {2, 1, 25, 62}.
            r.Bottom -= 4;
            r.Right += 2;
        }
        break;
    case TacTabSide::tpRight:
        TabInflate(r, 1, 0);
        // Widened by one on both sides and then moved one to the left, the tab gains 2 pixels
        // towards the page while its outer edge stays. An inactive {280, 2, 300, 62} ends as {278,
        // 1, 299, 62}.
        TabOffset(r, -1, -1);
        if (Active) {
            TabInflate(r, 1, 1);
            r.Bottom += 3;
        } else {
            r.Bottom -= 2;
        }
        break;
    }
    return r;
}

// Works the row out from the tab's place, as the control reports only how many rows there are. Row
// 1 is the one farthest from the page on every side, and the last row touches it, which is the
// order DrawSkinTabs relies on.
int TacTabControlWnd::TabRow(int TabIndex) {
    const int rows = RowCount();
    if (rows < 2) return 1;
    const TRect t = TabRect(TabIndex);
    const int w = t.Width(), h = t.Height();
    // A tab the control has no room for has an empty rectangle: it is not
    // drawn, and row 1 keeps it out of the division.
    if (w <= 0 || h <= 0) return 1;
    const TRect s = TabsRect();
    switch (TabPosition()) {
    // Half a tab is added so that small offsets do not change the row. With tabs 20 high, a bottom
    // edge at 22 gives 32 / 20 = 1 and one at 42 gives 52 / 20 = 2.
    case TacTabSide::tpTop: return (t.Bottom + h / 2) / h;
    case TacTabSide::tpLeft: return (t.Right + w / 2) / w;
    case TacTabSide::tpRight: return rows - (t.Right + w / 2 - s.Left) / w + 1;
    // Counted from the page outwards and then turned round. With two rows 20 high and a strip from
    // 160, a bottom edge at 182 gives 32 / 20 = 1 and so row 2, the one at the page.
    case TacTabSide::tpBottom: return rows - (t.Bottom + h / 2 - s.Top) / h + 1;
    }
    return 1;
}

// --- Painting ----------------------------------------------------------------------------------

String TacTabControlWnd::PageSection() {
    if (TabCount() <= 0) return kNoTabsSection;
    // A section set by the owner is used for every side; only the default one is exchanged for the
    // side's own.
    if (SkinData->FSkinSection != kPageControlSection) return SkinData->FSkinSection;
    switch (TabPosition()) {
    case TacTabSide::tpTop: return kPageControlSection;
    case TacTabSide::tpBottom: return u"PAGECONTROLBOTTOM";
    case TacTabSide::tpLeft: return u"PAGECONTROLLEFT";
    case TacTabSide::tpRight: return u"PAGECONTROLRIGHT";
    }
    return kPageControlSection;
}

// Builds the whole image in the cache, copies it to the DC without the active tab's place, then
// draws the active tab there and the graphic children on top. The geometry is read first, because
// the rectangle methods work from WndSize.
void TacTabControlWnd::AC_WMPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // The state is kept in FUpdating, as SkinCmdGetUpdating answers with what the last paint
    // found. While updating, nothing is drawn.
    FUpdating = SkinData->Updating();
    if (FUpdating) return;
    TsSkinManager* manager = Manager();
    if (!manager) return;
    // WParam is taken as a DC only in these cases; otherwise the paint goes through the window's
    // own DC. A null WParam leads there as well.
    const bool givenDC = Message.Msg == WM_PRINT || Message.LParam == 1 || AnimationInProgress ||
                         (SkinData->CtrlSkinState() & kCtrlSkinStatePrinting);
    const TTabPaintDC paintDC(CtrlHandle, givenDC ? HDC(Message.WParam) : nullptr);
    const HDC dc = paintDC.Handle();
    if (!dc) return;

    SkinData->BGChanged = true;
    const String section = PageSection();
    // Set at every paint, since the section follows the tabs' side and whether there are tabs.
    // FSkinSection is left alone, so PageSection can still recognise the default.
    SkinData->SkinIndex = manager->GetSkinIndex(section);
    TCacheInfo parentBG = EmptyCacheInfo();
    GetWndParentCacheInfo(CtrlHandle, parentBG);
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    const int tabs = TabCount();
    if (SkinData->BGChanged) {
        cache->SetSize(WndSize.cx, WndSize.cy);
        // The tabs come before the page, so that the page's edge covers the parts of the inactive
        // tabs that reach into it.
        if (tabs > 0) DrawSkinTabs(parentBG);
        // The parent's background already points under the control's corner.
        PaintSkinItem(SkinData->SkinIndex, section, parentBG, -1, -1, manager, cache, TPoint{0, 0}, PageRect(), 0,
                      false);
        SkinData->BGChanged = false;
    }
    const int active = tabs > 0 ? ActiveTabIndex() : -1;
    int saved = 0;
    if (active >= 0) {
        saved = SaveDC(dc);
        const TRect r = SkinTabRect(active, true);
        // The active tab's place is left out of the copy, so the window does not briefly show the
        // bare background there before the tab is drawn.
        ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }
    BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    if (active >= 0) {
        // The clipping must be lifted first, or the active tab would be cut away by the very
        // rectangle excluded for it.
        RestoreDC(dc, saved);
        DrawSkinTab(active, 2, dc);
    }
    // Graphic children have no window and cannot paint themselves, so they are drawn last over the
    // image. A raw tab control has no such owner and skips this.
    if (auto* owner = dynamic_cast<TWinControl*>(SkinData->FOwnerControl))
        PaintGraphicChildren(dc, owner, TPoint{0, 0}, true);
}

// --- Up-down child -----------------------------------------------------------------------------

void TacTabControlWnd::CheckUpDown() {
    // The control makes and removes its scrolling arrows as the tabs stop fitting or fit again.
    // That is why this is called after a change of size or of the control list and when painting,
    // not just once.
    if (!SkinData || !SkinData->Skinned()) return;
    const HWND upDown = FindWindowExW(CtrlHandle, nullptr, u"msctls_updown32", nullptr);
    if (!upDown) {
        FreeTabSpin(BtnSW);
        return;
    }
    // The wrapper already on that window stays: making it again would only
    // repaint the arrows for nothing.
    if (BtnSW && BtnSW->CtrlHandle == upDown && GetWndWrapper(upDown) == BtnSW.get()) return;
    // The old wrapper comes off before the new one is made, so that BtnSW never stands for two
    // windows at once.
    FreeTabSpin(BtnSW);
    BtnSW = std::make_unique<TacSpinWnd>(upDown, nullptr, Manager(), kUpDownSection, true);
}

// --- Window procedure --------------------------------------------------------------------------

void TacTabControlWnd::acWndProc(TMessage& Message) {
    if (!SkinData) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    TControl* owner = SkinData->FOwnerControl;
    // Without the second test a SkinMessage still at 0 would match WM_NULL.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        // The sender's manager comes in LParam. Commands that change this control's skin are
        // carried out only for its own manager.
        const bool fromManager = Message.LParam == LPARAM(Manager());
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinLoaded:
            if (fromManager) {
                HandleSkinCommand(Message, SkinData);
                SkinData->BGChanged = true;
                PassToChildren(owner, CtrlHandle, Message);
            }
            return;
        case SkinCmdSkinRemoved:
            if (fromManager) {
                HandleSkinCommand(Message, SkinData);
                CheckUpDown();
                PassToChildren(owner, CtrlHandle, Message);
                InvalidateRect(CtrlHandle, nullptr, TRUE);
                RedrawWindow(CtrlHandle, nullptr, nullptr, kTabRedrawAll);
            } else {
                // Another manager's removal leaves this control as it is, but children may belong
                // to that manager and still have to hear of it.
                PassToChildren(owner, CtrlHandle, Message);
            }
            return;
        case SkinCmdRefresh:
            if (fromManager) {
                HandleSkinCommand(Message, SkinData);
                InvalidateRect(CtrlHandle, nullptr, TRUE);
                CheckUpDown();
            }
            PassToChildren(owner, CtrlHandle, Message);
            return;
        case SkinCmdRepaint:
            // Without a skin the command goes on to the base class below, as do commands this
            // switch does not name.
            if (!SkinData->Skinned()) break;
            SkinData->SetUpdating(false);
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            return;
        case SkinCmdIsSkinned: Message.Result = 1; return;
        case SkinCmdGetUpdating:
            if (!SkinData->Skinned()) break;
            Message.Result = FUpdating ? 1 : 0;
            return;
        case SkinCmdGetSkinManager: Message.Result = LRESULT(Manager()); return;
        default: break;
        }
        TacMainWnd::acWndProc(Message);
        return;
    }
    if (!SkinData->Skinned()) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_PAINT:
        PaintOnErase(Message);
        return;
    case WM_ERASEBKGND:
        // For a hidden window the message falls through to the base class and nothing is painted
        // here.
        if (!IsWindowVisible(CtrlHandle)) break;
        if (!AnimationInProgress) AC_WMPaint(Message);
        CheckUpDown();
        Message.Result = 0;
        return;
    // The frame is part of the image AC_WMPaint copies, so the control is kept from drawing its
    // own.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_PRINT:
        CheckUpDown();
        AC_WMPaint(Message);
        Message.Result = 0;
        return;
    case TCM_SETCURSEL:
        // Redrawing is switched off so that the control does not show its own tabs while it
        // changes the selection. Switching it on again does not repaint by itself, hence the
        // RedrawWindow.
        SendMessageW(CtrlHandle, WM_SETREDRAW, FALSE, 0);
        TacMainWnd::acWndProc(Message);
        // Handling the message may destroy the window; nothing more may then be sent to it.
        if (Destroyed) return;
        SendMessageW(CtrlHandle, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(CtrlHandle, nullptr, nullptr, kTabRedrawSelection);
        return;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
    if (Destroyed) return;
    if (Message.Msg == WM_SIZE) {
        CheckUpDown();
        RECT r{};
        GetWindowRect(CtrlHandle, &r);
        // WndSize still holds the size the wrapper last stored, so this compares old with new: a
        // window now 280 wide against a stored 300 is invalidated here, a grown one is not.
        if (r.right - r.left < WndSize.cx || r.bottom - r.top < WndSize.cy)
            RedrawWindow(CtrlHandle, nullptr, nullptr, kTabRedrawShrunk);
    } else if (Message.Msg == CM_CONTROLLISTCHANGE) {
        CheckUpDown();
    }
}
