// The popup-menu window's wrapper: its background and border strips while a
// skinned popup menu is shown, its translucency, and the end of the menu
// windows' list when the last of them goes.

#include "skinning/wrappers/MenuWndList.h"
#include "skinning/wrappers/MnuWnd.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skins/CacheInfo.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// The width of a menu window's border strips.
constexpr int kMenuBorder = 3;
// An alpha that leaves the window opaque, and not layered at all.
constexpr uint8_t kOpaqueMenu = 255;

// The menu painter's background of the window, or null.
TBitmap* PainterBackground(TsSkinManager* manager, HWND window) {
    TsSkinableMenusCore* menus = manager ? manager->SkinableMenus() : nullptr;
    return menus ? menus->GetMenuInfo(nullptr, 0, 0, window).Bmp : nullptr;
}

uint8_t MenuAlpha(TsSkinManager* manager) {
    if (!manager) manager = DefaultManager;
    return manager && manager->MenuSupport ? manager->MenuSupport->AlphaBlend : kOpaqueMenu;
}

void SetLayeredStyle(HWND window, bool layered) {
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    const LONG wanted = layered ? exStyle | LONG(WS_EX_LAYERED) : exStyle & ~LONG(WS_EX_LAYERED);
    if (wanted != exStyle) SetWindowLongW(window, GWL_EXSTYLE, wanted);
}

} // namespace

TacMnuWnd::TacMnuWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                     bool Repaint)
    : TacScrollWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {}

void TacMnuWnd::PrepareCache() {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    if (!SkinData->BGChanged) return;
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    cache->SetSize(WndSize.cx, WndSize.cy);
    const TPoint offset{WndRect.Left - ParentRect.Left, WndRect.Top - ParentRect.Top};
    PaintCommonDataItem(*SkinData, EmptyCacheInfo(), true, cache, offset, TRect{0, 0, WndSize.cx, WndSize.cy}, 0);
    UpdateWndCorners(SkinData, 0, this);
    SkinData->BGChanged = false;
}

void TacMnuWnd::acWndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
        WMDestroy(Message);
        return;
    case WM_TIMER:
        PassOn(Message);
        return;
    default:
        break;
    }
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        Message.Result = 0;
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdIsSkinned: Message.Result = 1; break;
        case SkinCmdMenuBorder:
            if (IsWindowVisible(CtrlHandle)) RgnChanged = 1;
            break;
        case SkinCmdGetApplication: Message.Result = LRESULT(&Application()); break;
        default: break;  // the window has nothing to do with the others
        }
        return;
    }
    if (Destroyed || !MenuPopupActive || !SkinData) {
        TacScrollWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); return;
    case WM_NCPAINT:
        if (!IsNTPlatform) break;
        WMNCPaint(Message);
        return;
    default: break;
    }
    TacScrollWnd::acWndProc(Message);
}

void TacMnuWnd::WMDestroy(TMessage& Message) {
    if (!OldProc && !OldWndProc) {
        // No longer hooked, yet reached: sending the message to the window
        // again would only bring it back here.
        Message.Result = DefWindowProcW(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
    DetachSelf();
    Destroyed = true;
    RgnChanged = 0;
    // The backgrounds of the menus shown are made again at the next showing.
    TsSkinManager* manager = Manager();
    if (TsSkinableMenusCore* menus = manager ? manager->SkinableMenus() : nullptr) menus->ClearMenuCache();
    // The menu windows still open show their borders again.
    bool othersOpen = false;
    const std::vector<TacMnuWnd*> others = MenuWndList();
    for (TacMnuWnd* other : others) {
        if (!other || other == this || other->Destroyed) continue;
        othersOpen = true;
        RedrawWindow(other->CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
    }
    MenuPopupActive = false;
    // The last step: the list may hold this wrapper and frees it.
    if (!othersOpen) FreeMenuWndList();
}

void TacMnuWnd::WMEraseBkgnd(TMessage& Message) {
    PrepareCache();
    TBitmap* cache = SkinData->FCacheBmp;
    // The image of the whole window is in the cache; the DC starts at the
    // client area's corner inside it (past the frame a menu window has).
    TRect client;
    ClientRectInWindow(CtrlHandle, client);
    const TWrapperDC dc(CtrlHandle, HDC(Message.WParam));
    if (cache && dc.Handle())
        BitBlt(dc.Handle(), 0, 0, std::max(0, cache->Width() - client.Left), std::max(0, cache->Height() - client.Top),
               cache->Canvas()->Handle(), client.Left, client.Top, SRCCOPY);
    RgnChanged = 0;
    Message.Result = 1;
}

void TacMnuWnd::WMWindowPosChanging(TMessage& Message) {
    TacScrollWnd::acWndProc(Message);
    if (hiding_ || Destroyed) return;
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
    if (!pos || (pos->flags & SWP_NOREDRAW)) return;
    if ((pos->flags & SWP_SHOWWINDOW) && !IsWindowVisible(CtrlHandle)) {
        hiding_ = true;
        // Not seen until the first non-client paint gives it its alpha.
        SetLayeredStyle(CtrlHandle, true);
        SetLayeredWindowAttributes(CtrlHandle, 0, 0, LWA_ALPHA);
        hiding_ = false;
    }
}

void TacMnuWnd::WMNCPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    TBitmap* source = PainterBackground(Manager(), CtrlHandle);
    if (!source || source->Width() + 2 * kMenuBorder != WndSize.cx || source->Height() != WndSize.cy) {
        PrepareCache();
        source = SkinData->FCacheBmp;
    }
    if (source) {
        if (const HDC dc = GetWindowDC(CtrlHandle)) {
            BitBltBorderStrips(dc, 0, 0, WndSize.cx, WndSize.cy, source->Canvas()->Handle(), 0, 0, kMenuBorder);
            ReleaseDC(CtrlHandle, dc);
        }
    }
    if (IsDwmCompositionEnabled() && !Shown)
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    const uint8_t alpha = MenuAlpha(Manager());
    if (alpha == kOpaqueMenu) {
        SetLayeredStyle(CtrlHandle, false);
    } else {
        SetLayeredStyle(CtrlHandle, true);
        SetLayeredWindowAttributes(CtrlHandle, 0, alpha, LWA_ALPHA);
    }
    Shown = true;
    Message.Result = 0;
}
