// The hit test of a skinned form: the caption items it draws itself (system
// buttons, user title buttons, title-bar items), the sizing frame, the menu
// rows with a maximized MDI child's buttons, and the size grip; and the
// hot tracking a mouse move over the caption starts.

#include "skinning/forms/CaptionButtons.h"

#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/Types.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleBarItems.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinManager.h"

namespace {

using namespace captionitems;

// The codes a mouse move over the caption tracks: user title buttons and the title bar's items.
constexpr int kLastTrackedUserButtonCode = 1100;
constexpr int kLastTrackedTitleBarItemCode = 2100;

// The minimize button takes a place among the caption items: shown, or the form is an icon.
bool MinimizeCounts(const TsSkinProvider& provider) {
    return provider.SystemMenu->VisibleMin() || IsIconic(provider.Form->Handle());
}

// The 1-based place, counted from the right, of the caption item holding P
// (window coordinates); 0 for none. Hidden items keep their place.
int ButtonIndexAt(TsSkinProvider& provider, TPoint p) {
    int position = 0;
    const auto test = [&](const TsCaptionButton& button, bool counts, bool shown) {
        if (!counts) return false;
        ++position;
        return shown && button.Rect.Contains(p);
    };
    TsSystemMenu& menu = *provider.SystemMenu;
    if (provider.HaveSysMenu) {
        if (test(provider.ButtonClose, true, true)) return position;
        if (test(provider.ButtonMax, menu.VisibleMax(), true)) return position;
        if (test(provider.ButtonMin, MinimizeCounts(provider), menu.VisibleMin())) return position;
        if (test(provider.ButtonHelp, FormHasHelpButton(provider), true)) return position;
    }
    if (provider.FTitleButtons)
        for (int i = 0; i < provider.FTitleButtons->Count(); ++i) {
            TsTitleButton* button = provider.FTitleButtons->Items(i);
            if (test(button->Data, true, button->Visible())) return position;
        }
    if (TsTitleBar* bar = provider.FTitleBar)
        for (int i = 0; i < bar->Items()->Count(); ++i) {
            TacTitleBarItem* item = bar->Items()->Items(i);
            ++position;
            if (!item->FVisible || !item->Rect.Contains(p)) continue;
            // Spacers and information items are part of the caption.
            return item->FStyle == bsSpacing || item->FStyle == bsInfo ? 0 : position;
        }
    return 0;
}

// A title-bar item answers its code unless it is disabled or a tab already down.
int TitleBarItemCode(const TacTitleBarItem& item) {
    if (!item.FEnabled || (item.FStyle == bsTab && item.FDown)) return HTCLIENT;
    return kFirstTitleBarItemCode + item.Index();
}

// The hit code of the caption item at Position (ButtonIndexAt); HTCLIENT for
// none. Disabled system buttons answer HTCAPTION, disabled title buttons HTCLIENT.
int CaptionItemCode(TsSkinProvider& provider, int position) {
    if (position <= 0) return HTCLIENT;
    TsSystemMenu& menu = *provider.SystemMenu;
    const bool iconic = IsIconic(provider.Form->Handle());
    const bool help = FormHasHelpButton(provider);
    const bool minimizeCounts = MinimizeCounts(provider);
    int systemButtons = 0;
    if (provider.HaveSysMenu) systemButtons = 1 + int(menu.VisibleMax()) + int(minimizeCounts) + int(help);
    const int helpCode = help ? HTHELP : HTCLIENT;
    if (position <= systemButtons) {
        switch (position) {
            case 1: return HTCLOSE;
            case 2:
                if (menu.VisibleMax()) {
                    if (menu.EnabledMax()) return HTZOOM;
                    return !menu.EnabledRestore() || iconic ? HTCAPTION : HTZOOM;
                }
                if (minimizeCounts) return menu.EnabledMin() ? HTREDUCE : HTCAPTION;
                return helpCode;
            case 3:
                if (minimizeCounts) return iconic || menu.EnabledMin() ? HTREDUCE : HTCAPTION;
                return helpCode;
            default: return HTHELP;
        }
    }
    const int titleButtons = provider.FTitleButtons ? provider.FTitleButtons->Count() : 0;
    if (position > systemButtons + titleButtons) {
        const int index = position - systemButtons - titleButtons - 1;
        TsTitleBar* bar = provider.FTitleBar;
        return bar && index < bar->Items()->Count() ? TitleBarItemCode(*bar->Items()->Items(index)) : HTCLIENT;
    }
    TsTitleButton* button = TitleButtonAt(provider, position - systemButtons - 1);
    if (!button || !button->Enabled()) return HTCLIENT;
    return int(kHitUserButton) + button->Index();
}

// HTLEFT ... HTBOTTOMRIGHT for a point on the sizing frame, else 0.
int SizingEdgeCode(TsSkinProvider& provider, TPoint p) {
    const HWND window = provider.Form->Handle();
    if (FormMaximized(provider) || !IsSizeableWindow(window) || provider.BorderForm) return 0;
    const int across = FormFrameWidth(window, provider.BorderForm, true);
    const int top = FormFrameHeight(window, provider.BorderForm, false);
    int code = 0;
    if (p.Y > provider.Form->Height() - across) code = HTBOTTOM;
    else if (p.Y < top) code = HTTOP;
    if (p.X < across) return code == HTTOP ? HTTOPLEFT : code == HTBOTTOM ? HTBOTTOMLEFT : HTLEFT;
    if (p.X > provider.Form->Width() - across) return code == HTTOP ? HTTOPRIGHT : code == HTBOTTOM ? HTBOTTOMRIGHT : HTRIGHT;
    return code;
}

// The square between the form's two skinned scroll bars holds the screen point.
bool InScrollSizeBox(const TsSkinProvider& provider, TPoint screenPoint) {
    const TacScrollWnd* wrapper = provider.ListSW;
    if (!wrapper || !wrapper->sBarHorz || !wrapper->sBarVert) return false;
    if (!wrapper->sBarHorz->fScrollVisible || !wrapper->sBarVert->fScrollVisible) return false;
    TRect horz, vert;
    GetHorzBarRect(*wrapper, wrapper->CtrlHandle, horz);
    GetVertBarRect(*wrapper, wrapper->CtrlHandle, vert);
    const TRect box = wrapper->fLeftScrollbar ? TRect{vert.Left, horz.Top, horz.Left, horz.Bottom}
                                              : TRect{horz.Right, horz.Top, vert.Right, horz.Bottom};
    return box.Contains(screenPoint);
}

// Below the caption and the menu line: the size grip's corner or the client.
int ClientAreaCode(TsSkinProvider& provider, TPoint p, TPoint screenPoint) {
    TsSkinManager* manager = provider.SkinData()->SkinManager();
    const int grip = manager ? manager->ConstData.GripRightBottom : -1;
    if (!manager || !manager->IsValidImgIndex(grip)) return HTCLIENT;
    if (!provider.GripVisible() && !InScrollSizeBox(provider, screenPoint)) return HTCLIENT;
    TPoint corner = provider.GripPosition(grip);
    if (provider.BorderForm) {
        corner.X -= ExBorderDelta(provider.BorderForm) + provider.ShadowSize().Left;
        corner.Y -= ExTitleDelta(provider.BorderForm) + provider.ShadowSize().Top;
    }
    return p.X > corner.X && p.Y > corner.Y ? HTBOTTOMRIGHT : HTCLIENT;
}

// The menu rows: the menu, or the maximized MDI child's buttons at their end.
int MenuRowsCode(TsSkinProvider& provider, TPoint p) {
    if (!provider.MDIButtonsVisible()) return HTMENU;
    const TRect shadow = provider.ShadowSize();
    const TPoint inImage{p.X + shadow.Left + ExBorderDelta(provider.BorderForm),
                         p.Y + shadow.Top + ExTitleDelta(provider.BorderForm)};
    for (const TsCaptionButton* button : {&provider.MDIClose, &provider.MDIMax, &provider.MDIMin})
        if (button->Rect.Contains(inImage)) return int(button->HitCode);
    return HTMENU;
}

} // namespace

int TsSkinProvider::HitTest(const TMessage& message) {
    if (!Form || !Form->HandleAllocated()) return HTNOWHERE;
    const TPoint screenPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    const TPoint origin = FormScreenOrigin();
    const TPoint p{screenPoint.X - origin.X, screenPoint.Y - origin.Y};
    const HWND window = Form->Handle();

    // A border form answers for the caption it draws.
    if (!BorderForm) {
        if (!SystemMenu) PrepareForm();
        if (SystemMenu) {
            const int code = CaptionItemCode(*this, ButtonIndexAt(*this, p));
            if (code != HTCLIENT) return code;
        }
    }
    if (const int edge = SizingEdgeCode(*this, p)) return edge;

    const int frameTop = FormFrameHeight(window, BorderForm, false);
    const int captionBottom = SysCaptionHeight(Form) + FormFrameHeight(window, BorderForm, true);
    if (p.Y >= 0 && p.Y <= captionBottom) {
        const int menuTop = frameTop + SysCaptionHeight(Form);
        if (p.Y >= menuTop && p.Y <= frameTop + CaptionHeight(false) + MenuHeight()) return HTMENU;
        return FIconRect.Contains(p) ? HTSYSMENU : HTCAPTION;
    }
    if (p.Y > captionBottom + LinesCount() * MenuHeight()) return ClientAreaCode(*this, p, screenPoint);
    return MenuRowsCode(*this, p);
}

void TsSkinProvider::HandleNCMouseMove(TMessage& message) {
    const int code = HitTest(message);
    message.WParam = WPARAM(code);
    const bool captionItem = code == HTREDUCE || code == HTZOOM || code == HTCLOSE || code == HTHELP ||
                             IsMDIButtonCode(code) ||
                             (code >= int(kHitUserButton) && code <= kLastTrackedUserButtonCode) ||
                             (code >= kFirstTitleBarItemCode && code <= kLastTrackedTitleBarItemCode);
    if (captionItem) {
        SetHotHT(code, true);
        return;
    }
    SetHotHT(0, true);
    CallOldWndProc(message);
}
