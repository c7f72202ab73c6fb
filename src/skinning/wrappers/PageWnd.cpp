// The page control's wrapper, which wraps each page as it comes, and the
// page wrapper: a page shows the tab control's background under it, with a
// 3-pixel strip of the tab control's image along the tab side.

#include "platform/ui/Canvas.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skins/DcFills.h"
#include "skins/SkinBackgroundQueries.h"

namespace {

const String kPageSection = u"CHECKBOX";
// The width of the tab control's image shown along a page's tab side.
constexpr int kPageStrip = 3;

// Null until the first page is wrapped and null again once ClearPageWndList has run, so readers go
// through PageWndList, which covers the null case.
std::vector<TacPageWnd*>* pageWndList = nullptr;

void AddPageWnd(TacPageWnd* wrapper) {
    if (!pageWndList) pageWndList = new std::vector<TacPageWnd*>();
    pageWndList->push_back(wrapper);
}

// True for a null bitmap too, so a caller may use the bitmap as soon as this answers false.
bool PageImageEmpty(TBitmap* bmp) { return !bmp || bmp->Width() <= 0 || bmp->Height() <= 0; }

} // namespace

// With no list yet, a shared empty vector is returned, so a caller can loop without a null test.
// Otherwise the reference is to the live list: wrapping a page may reallocate it and
// ClearPageWndList deletes it, so neither may happen while a caller is iterating over it.
const std::vector<TacPageWnd*>& PageWndList() {
    static const std::vector<TacPageWnd*> none;
    return pageWndList ? *pageWndList : none;
}

void ClearPageWndList() {
    if (!pageWndList) return;
    // The entries are moved to a local and the global is reset before the first DetachWnd.
    // Whatever runs during the detaching then sees an empty list, and a page wrapped meanwhile
    // goes into a new list instead of the one being walked.
    std::vector<TacPageWnd*> wrappers = std::move(*pageWndList);
    delete pageWndList;
    pageWndList = nullptr;
    for (TacPageWnd* page : wrappers) {
        TacMainWnd* wrapper = page;
        DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
    }
}

// The callback for a tab control without framework pages; Data carries the tab control's window.
// It returns TRUE on every path, because FALSE would end the enumeration before the remaining
// windows were seen.
BOOL WrapPageEnumProc(HWND Window, LPARAM Data) {
    const HWND tabs = HWND(Data);
    // EnumChildWindows also visits the children of children, and only direct children of the tab
    // control can be its pages.
    if (GetParent(Window) != tabs) return TRUE;
    // The scroll arrows are the tab control's own, not a page.
    if (SameText(GetWndClassName(Window), u"msctls_updown32")) return TRUE;
    // The callback has no wrapper at hand, so the manager is asked of the tab control by message.
    // Without an answer the page stays unwrapped, and a later InitPages tries again.
    auto* manager = reinterpret_cast<TsSkinManager*>(SendSkinCommandToWnd(tabs, SkinCmdGetSkinManager));
    if (manager && !IsSkinnedWnd(Window)) AddPageWnd(new TacPageWnd(Window, nullptr, manager, kPageSection, true));
    return TRUE;
}

// --- Page control ------------------------------------------------------------------------------

TacPageControlWnd::TacPageControlWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                     const String& SkinSection, bool Repaint)
    : TacTabControlWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    InitPages();
}

// Wraps the pages that have no wrapper yet. It is called again from several messages, and the
// IsSkinnedWnd test keeps a page from being wrapped twice. A framework page control is walked by
// its sheets; any other tab control by its child windows.
void TacPageControlWnd::InitPages() {
    if (auto* pages = dynamic_cast<TPageControl*>(SkinData->FOwnerControl)) {
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* page = pages->Pages(i);
            // A sheet whose window does not exist yet is passed over; a call after its creation
            // picks it up.
            if (!page->HandleAllocated() || IsSkinnedWnd(page->Handle())) continue;
            auto* wrapper = new TacPageWnd(page->Handle(), nullptr, SkinManager, kPageSection, true);
            // Linked only after construction, because the constructor sets Page to null. Pages
            // wrapped by enumeration keep the null, and the page wrapper then uses window
            // positions instead of the control's.
            wrapper->Page = page;
            AddPageWnd(wrapper);
        }
        return;
    }
    EnumChildWindows(CtrlHandle, WrapPageEnumProc, LPARAM(CtrlHandle));
}

void TacPageControlWnd::acWndProc(TMessage& Message) {
    // Skin commands and an unskinned control go straight to the tab control's handling.
    if (SkinData && SkinData->Skinned() && Message.Msg != SkinMessage) {
        switch (Message.Msg) {
        case WM_ERASEBKGND:
            if (!IsWindowVisible(CtrlHandle)) break;
            // During an animation nothing is painted, yet the message is still answered with 1, so
            // the system does not fill the background itself.
            if (!AnimationInProgress) AC_WMPaint(Message);
            Message.Result = 1;
            return;
        case WM_NCPAINT:
            // No frame is painted here and the standard one is held back; the message serves as a
            // moment to catch pages that have appeared since.
            InitPages();
            Message.Result = 0;
            return;
        case WM_PARENTNOTIFY:
            // The low word of WParam names the event; mouse clicks in a child arrive with this
            // message too and need no new search for pages.
            if (LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) InitPages();
            break;
        case WM_PRINT:
            CheckUpDown();
            InitPages();
            AC_WMPaint(Message);
            Message.Result = 0;
            return;
        case TCM_SETCURSEL:
            // This comes before the new selection is passed on, since the base call stands at the
            // end of the method.
            if (TControl* owner = SkinData->FOwnerControl) {
                InitPages();
                RequestChildAdaptation(owner);
            }
            break;
        default: break;
        }
    }
    TacTabControlWnd::acWndProc(Message);
}

// --- Page --------------------------------------------------------------------------------------

TacPageWnd::TacPageWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    Page = nullptr;
    // Reads the page's place once at the start, so the geometry fields hold values before the
    // first message that depends on them.
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
}

TacTabSide TacPageWnd::TabPosition() {
    // Read from the parent's style at each call, so a change of the tab side needs no notice to
    // the page.
    return TabSideOfStyle(DWORD(GetWindowLongW(GetParent(CtrlHandle), GWL_STYLE)));
}

void TacPageWnd::acWndProc(TMessage& Message) {
    if (!SkinData) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    // Message number 0 is WM_NULL, so a SkinMessage that is still 0 must not match.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        // A skin command carries its manager in LParam. One from another manager is still passed
        // to the children, which may belong to it, but leaves this page's own skin data alone.
        const bool fromManager = Message.LParam == LPARAM(Manager());
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinLoaded:
            PassToChildren(Page, CtrlHandle, Message);
            if (fromManager) HandleSkinCommand(Message, SkinData);
            return;
        case SkinCmdSkinRemoved:
        case SkinCmdRefresh: {
            const bool refresh = SkinCommandOf(Message.WParam) == SkinCmdRefresh;
            if (fromManager) {
                // The page's own data is brought up to date before the children hear of the
                // change; for a loaded skin the order is the other way round. A refresh ends here,
                // while a removal also goes on to the base.
                HandleSkinCommand(Message, SkinData);
                InvalidateRect(CtrlHandle, nullptr, TRUE);
            }
            PassToChildren(Page, CtrlHandle, Message);
            if (!refresh) TacMainWnd::acWndProc(Message);
            return;
        }
        case SkinCmdRepaint:
            // Acts only when a repaint was held back by the updating flag; otherwise the base
            // handles the command.
            if (!SkinData->UpdatingFlag()) break;
            SkinData->SetUpdating(false);
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            return;
        case SkinCmdIsSkinned: Message.Result = 1; return;
        case SkinCmdGetUpdating: Message.Result = FUpdating ? 1 : 0; return;
        case SkinCmdGetBackground: {
            auto* info = reinterpret_cast<TacBackgroundInfo*>(Message.LParam);
            if (!info) break;
            // The asker's place in the parent is its place in the page plus
            // the page's, and a drawing answer needs it before asking.
            GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
            // The shifted place stays in the caller's structure. For a page at 4,24 in the tab
            // control, an asker at 10,5 in the page is passed on as 14,29.
            info->X += Page ? Page->Left() : WndPos.X;
            info->Y += Page ? Page->Top() : WndPos.Y;
            QueryWndBGInfo(*info, GetParent(CtrlHandle), info->PleaseDraw != 0);
            return;
        }
        default: break;
        }
        TacMainWnd::acWndProc(Message);
        return;
    }
    const bool skinned = SkinData->Skinned();
    switch (Message.Msg) {
    case WM_PAINT: {
        if (!skinned || !IsWindowVisible(CtrlHandle)) break;
        PAINTSTRUCT ps{};
        const HDC paintDC = BeginPaint(CtrlHandle, &ps);
        // The whole face is painted as an erase. A DC handed over in WParam, as WM_PRINT does
        // below, takes precedence over the one from BeginPaint. BeginPaint and EndPaint are still
        // needed, because they validate the window; without them WM_PAINT would keep coming.
        TMessage erase{WM_ERASEBKGND, Message.WParam ? Message.WParam : WPARAM(paintDC), 0, 0};
        AC_WMEraseBKGnd(erase);
        EndPaint(CtrlHandle, &ps);
        Message.Result = 0;
        return;
    }
    case WM_ERASEBKGND:
        if (!skinned || !IsWindowVisible(CtrlHandle)) break;
        AC_WMEraseBKGnd(Message);
        return;
    case WM_NCPAINT:
        if (!skinned) break;
        Message.Result = 0;
        return;
    case WM_PRINT:
        if (!skinned) break;
        AC_WMEraseBKGnd(Message);
        SendMessageW(CtrlHandle, WM_PAINT, Message.WParam, Message.LParam);
        Message.Result = 0;
        return;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
    // The base may have handled the window's end, after which CtrlHandle must not be used.
    if (Destroyed) return;
    if (Message.Msg == WM_PARENTNOTIFY && LOWORD(Message.WParam) == WM_CREATE) AskTopLevelToAdapt(CtrlHandle);
}

void TacPageWnd::AC_WMEraseBKGnd(TMessage& Message) {
    Message.Result = 1;
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    const HDC dc = HDC(Message.WParam);
    const HWND tabs = GetParent(CtrlHandle);
    if (!dc || !tabs) return;
    const int w = WndSize.cx, h = WndSize.cy;
    TacBackgroundInfo info;
    info.X = 0;
    info.Y = 0;
    info.R = TRect{0, 0, w, h};
    // Asked with X and Y at 0, so what comes back in them is the tab control's own offset in the
    // image. Adding the page's place gives the source point: offset 0,0 and a page at 4,24 copy
    // from 4,24.
    QueryWndBGInfo(info, tabs, false);
    if (info.BgType == kBgTypeImage) {
        if (PageImageEmpty(info.Bmp)) return;
        BitBlt(dc, 0, 0, w, h, info.Bmp->Canvas()->Handle(), WndPos.X + info.X, WndPos.Y + info.Y, SRCCOPY);
    } else {
        // A page of a raw tab control gets its colour too: nothing else would
        // cover what the window held before.
        FillDCRect(dc, TRect{0, 0, w, h}, info.Color);
        // A tab control without tabs has no tab side to join, so the page then keeps the plain
        // colour.
        const bool tabsShown = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) > 0;
        if (tabsShown && !PageImageEmpty(info.Bmp)) {
            const HDC image = info.Bmp->Canvas()->Handle();
            const int x = WndPos.X + info.X, y = WndPos.Y + info.Y;
            switch (TabPosition()) {
            case TacTabSide::tpTop: BitBlt(dc, 0, 0, w, kPageStrip, image, x, y, SRCCOPY); break;
            case TacTabSide::tpBottom:
                // The strip is taken from the matching place at the far edge: with h 200, rows 197
                // to 199 of the page come from image rows y + 197 to y + 199.
                BitBlt(dc, 0, h - kPageStrip, w, kPageStrip, image, x, y + h - kPageStrip, SRCCOPY);
                break;
            case TacTabSide::tpLeft: BitBlt(dc, 0, 0, kPageStrip, h, image, x, y, SRCCOPY); break;
            case TacTabSide::tpRight:
                BitBlt(dc, w - kPageStrip, 0, kPageStrip, h, image, x + w - kPageStrip, y, SRCCOPY);
                break;
            }
        }
    }
    // Graphic children have no window and would be lost under the fresh background, so they are
    // painted after it. The windowed children are then told to repaint, since their own background
    // may come from this page.
    if (Page) {
        PaintGraphicChildren(dc, Page, TPoint{0, 0}, true);
        SendRepaintToChildren(Page);
    }
}
