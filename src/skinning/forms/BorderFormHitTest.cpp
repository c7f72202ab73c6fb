// What lies under the mouse on the border window: the hit test of the frame
// it draws, whether the point is above the transparent shadow, and the cursor.

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/input/Input.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleBarItems.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinManager.h"

namespace {

// Both ends belong to the band, so two bands that share a limit overlap in one pixel there, and
// the order of the tests in the callers decides which wins. A band whose high lies below its low
// contains nothing.
bool InBand(int value, int low, int high) { return value >= low && value <= high; }

// The point of a WM_NCHITTEST-shaped message, in screen coordinates.
TPoint MessageScreenPoint(const TMessage& message) { return {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}; }

bool OwnerHasContextHelp(HWND owner) {
    return (DWORD(GetWindowLongW(owner, GWL_EXSTYLE)) & WS_EX_CONTEXTHELP) != 0;
}

// The minimize button when one shows (the caption when it is disabled), else help.
int MinimizeOrHelp(bool minimize, bool enabled, bool help) {
    if (minimize) return enabled ? HTMINBUTTON : HTCAPTION;
    return help ? HTHELP : -1;
}

} // namespace

// Gives the button under the point a running number from 1, or 0 for none. The close button takes
// the first number, then come the system buttons that show, the title buttons and last the title
// bar items. ButtonCode takes this number apart again, so a change in the order here needs the
// same change there. With close, maximize and minimize shown and two title buttons, the second
// title button is 5.
int TacBorderForm::ButtonNumberAt(TPoint p) {
    if (!sp) {
        TacDialogFrame* dialog = Dialog();
        if (dialog->CloseButtonRect().Contains(p)) return 1;
        if (dialog->VisibleHelp() && dialog->HelpButtonRect().Contains(p)) return 2;
        return 0;
    }
    if (!sp->SystemMenu) return 0;
    int number = 0;
    if (sp->HaveSysMenu) {
        if (sp->ButtonClose.Rect.Contains(p)) return 1;
        number = 1;
        // The number goes up only for a button that shows, and before its rectangle is tested. A
        // hidden button therefore uses up no number, while a shown one that the point misses is
        // still counted.
        if (sp->SystemMenu->VisibleMax() && (++number, sp->ButtonMax.Rect.Contains(p))) return number;
        if (sp->SystemMenu->VisibleMin() && (++number, sp->ButtonMin.Rect.Contains(p))) return number;
        if (sp->Form->BorderIcons().Contains(biHelp) && (++number, sp->ButtonHelp.Rect.Contains(p))) return number;
    }
    if (TsTitleButtons* buttons = sp->TitleButtons())
        for (int i = 0; i < buttons->Count(); ++i) {
            // Unlike the system buttons, a hidden title button is counted too, because ButtonCode
            // turns the number straight into an index of Items. The title bar items below follow
            // the same rule.
            ++number;
            TsTitleButton* button = buttons->Items(i);
            if (button->Visible() && button->Data.Rect.Contains(p)) return number;
        }
    if (TsTitleBar* bar = sp->TitleBar())
        for (int i = 0; i < bar->Items()->Count(); ++i) {
            ++number;
            TacTitleBarItem* item = bar->Items()->Items(i);
            if (!item->FVisible || !item->Rect.Contains(p)) continue;
            // Spacers and information items are part of the caption.
            return item->FStyle == bsSpacing || item->FStyle == bsInfo ? 0 : number;
        }
    return 0;
}

// Turns a number from ButtonNumberAt into a hit-test code. The result -1 means that the button
// claims nothing, and Ex_WMNCHitTest then goes on to the edges and the caption.
int TacBorderForm::ButtonCode(int number) {
    const HWND owner = OwnerHandle();
    const bool help = OwnerHasContextHelp(owner);
    const bool minimized = OwnerMinimized();
    bool visibleClose, visibleMax, visibleMin, enabledMax, enabledMin, enabledRestore;
    int shown = 0;
    if (sp) {
        TsSystemMenu* menu = sp->SystemMenu;
        if (!menu) return -1;
        visibleClose = menu->VisibleClose(), visibleMax = menu->VisibleMax(), visibleMin = menu->VisibleMin();
        enabledMax = menu->EnabledMax(), enabledMin = menu->EnabledMin(), enabledRestore = menu->EnabledRestore();
        if (sp->HaveSysMenu) shown = 1 + (visibleMax ? 1 : 0) + (visibleMin || minimized ? 1 : 0) + (help ? 1 : 0);
    } else {
        TacDialogFrame* dialog = Dialog();
        visibleClose = true, visibleMax = dialog->VisibleMax(), visibleMin = dialog->VisibleMin();
        enabledMax = dialog->EnabledMax(), enabledMin = dialog->EnabledMin(), enabledRestore = dialog->EnabledRestore();
        shown = 1 + (visibleMax ? 1 : 0) + (visibleMin || minimized ? 1 : 0) + (help ? 1 : 0);
    }
    // Numbers above the shown system buttons run through the title buttons and then the title bar
    // items. With 3 shown and 2 title buttons, number 5 gives index 1 and the code kHitUserButton
    // + 1, while number 6 gives itemIndex 0 and the code kFirstTitleBarItemCode.
    if (number > shown) {
        TsTitleButtons* buttons = sp ? sp->TitleButtons() : nullptr;
        const int index = number - shown - 1;
        const int buttonCount = buttons ? buttons->Count() : 0;
        if (index < buttonCount) return buttons->Items(index)->Enabled() ? int(kHitUserButton) + index : -1;
        TsTitleBar* bar = sp ? sp->TitleBar() : nullptr;
        const int itemIndex = index - buttonCount;
        if (!bar || itemIndex >= bar->Items()->Count()) return -1;
        const TacTitleBarItem* item = bar->Items()->Items(itemIndex);
        // A tab that is already down answers like a disabled item.
        if (!item->FEnabled || (item->FStyle == bsTab && item->FDown)) return -1;
        return kFirstTitleBarItemCode + itemIndex;
    }
    switch (number) {
    case 1:
        if (sp && !sp->HaveSysMenu) return -1;
        // A hidden close button gives 0, not -1, so the hit test ends with 0 instead of trying the
        // edges.
        return visibleClose ? HTCLOSE : 0;
    case 2:
        // The button is live when the window can be maximized, or restored while it isn't
        // minimized. Otherwise its place behaves as caption.
        if (visibleMax) return enabledMax || (enabledRestore && !minimized) ? HTMAXBUTTON : HTCAPTION;
        return MinimizeOrHelp(visibleMin || minimized, enabledMin, help);
    case 3: return MinimizeOrHelp(visibleMin || minimized, enabledMin || minimized, help);
    // Number 4 gets past the check above only when close, maximize, minimize and help are all
    // counted in shown.
    case 4: return help && visibleMax ? HTHELP : -1;
    default: return -1;
    }
}

// Finds the sizing edge or corner under a point given in border window coordinates, 0 for none.
// The picture includes the shadow, so the limits are moved in by the shadow's size and out again
// by ExShadowOffs. For a 200 by 150 picture with a shadow of 10 on each side, an offset of 2 and a
// frame of 4, the edges lie at 8, 8, 192 and 142; the point (10, 140) is in the bottom band and
// the left band and gives HTBOTTOMLEFT.
int TacBorderForm::SizingCode(TPoint p) {
    const TsSkinData* skin = Skin();
    const int o = skin ? skin->ExShadowOffs : 0;
    const int f = FrameWidth();
    const TRect sh = ShadowSize();
    const TPoint size = BorderSize();
    const int left = sh.Left - o, top = sh.Top - o, right = size.X + o - sh.Right, bottom = size.Y + o - sh.Bottom;
    if (!InBand(p.X, left, right) || !InBand(p.Y, top, bottom)) return 0;
    // The top band has a fixed depth and doesn't follow the frame width. The bottom is tested
    // first and wins where the two bands meet in a very low window.
    int code = InBand(p.Y, bottom - f, bottom) ? HTBOTTOM : InBand(p.Y, top, top + 4) ? HTTOP : 0;
    if (InBand(p.X, left, left + f)) code = code == HTTOP ? HTTOPLEFT : code == HTBOTTOM ? HTBOTTOMLEFT : HTLEFT;
    if (InBand(p.X, right - f, right)) code = code == HTTOP ? HTTOPRIGHT : code == HTBOTTOM ? HTBOTTOMRIGHT : HTRIGHT;
    return code;
}

// Needs sp, which the caller has checked. The point comes in two forms because the corner between
// the scroll bars is worked out on the screen, while the grip's position is compared with the
// point in the border window.
bool TacBorderForm::OnSizeGrip(TPoint p, TPoint screenPoint) {
    TsSkinManager* manager = Manager();
    if (!manager) return false;
    bool inArea = sp->GripVisible();
    const TacScrollWnd* wrapper = sp->ListSW;
    if (!inArea && wrapper && wrapper->sBarHorz && wrapper->sBarVert && wrapper->sBarHorz->fScrollVisible &&
        wrapper->sBarVert->fScrollVisible) {
        // The corner square between the two scroll bars, on the screen.
        RECT client{};
        GetClientRect(wrapper->CtrlHandle, &client);
        POINT corner{client.right, client.bottom};
        ClientToScreen(wrapper->CtrlHandle, &corner);
        const int across = GetSystemMetrics(SM_CXVSCROLL), down = GetSystemMetrics(SM_CYHSCROLL);
        inArea = TRect{corner.x, corner.y, corner.x + across, corner.y + down}.Contains(screenPoint);
    }
    const int grip = manager->ConstData.GripRightBottom;
    if (!inArea || !manager->IsValidImgIndex(grip)) return false;
    const TPoint at = sp->GripPosition(grip);
    // There is no limit to the right or below, since the caller has already ruled out points
    // beyond the frame on those sides.
    return p.Y > at.Y && p.X > at.X;
}

// Tries the parts of the frame in a fixed order, and the first that claims the point wins: the
// OnExtHitTest handler, buttons, sizing edges, caption with icon, menu, size grip. A button that
// reaches into the top edge therefore stays a button. The result is -1 when no part claims the
// point, and also when the owner is disabled or there is no border window.
int TacBorderForm::Ex_WMNCHitTest(TMessage& message) {
    if (sp && sp->OnExtHitTest()) {
        // Cleared first, so that a value other than 0 afterwards can only be the handler's answer.
        message.Result = 0;
        sp->OnExtHitTest()(message);
        if (message.Result != 0) return int(message.Result);
    }
    const HWND owner = OwnerHandle();
    if (!IsWindowEnabled(owner) || !BorderHandle()) return -1;
    RECT border{};
    GetWindowRect(BorderHandle(), &border);
    const TPoint screenPoint = MessageScreenPoint(message);
    const TPoint p{screenPoint.X - border.left, screenPoint.Y - border.top};

    if (const int number = ButtonNumberAt(p); number > 0)
        if (const int code = ButtonCode(number); code != -1) return code;
    if (!OwnerMaximized() && IsSizeableWindow(owner))
        if (const int code = SizingCode(p)) return code;

    const TRect sh = ShadowSize();
    const TPoint size = BorderSize();
    const int captionBottom = sh.Top + CaptionHeight(true);
    // Only the height is tested, so the whole width of the window down to the caption's lower edge
    // counts as caption, the shadow beside and above it included. Callers that must tell the
    // shadow apart ask MouseAboveTheShadow.
    if (InBand(p.Y, 0, captionBottom)) return IconRect().Contains(p) ? HTSYSMENU : HTCAPTION;
    if (p.Y <= captionBottom + MenuHeight()) return HTMENU;
    if (!TRect{sh.Left, sh.Top, size.X - sh.Right, size.Y - sh.Bottom}.Contains(p)) return -1;
    if (sp && OnSizeGrip(p, screenPoint)) return HTBOTTOMRIGHT;
    return -1;
}

// True when the point lies outside the visible frame, on the shadow. The limits are those of
// SizingCode. It is false whenever the question makes no sense: no active skin, no border window,
// a program that is ending or a maximized owner.
bool TacBorderForm::MouseAboveTheShadow(TMessage& message) {
    UpdateRgn();
    TsSkinManager* manager = Manager();
    if (Application().Terminated() || !SkinData || !BorderHandle() || !manager || !manager->Active()) return false;
    TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    // Client mouse messages carry the point in the border window already;
    // the others carry it on the screen.
    if (message.Msg < WM_MOUSEFIRST || message.Msg > WM_MBUTTONDBLCLK) {
        RECT border{};
        GetWindowRect(BorderHandle(), &border);
        p = TPoint{p.X - border.left, p.Y - border.top};
    }
    if (OwnerMaximized()) return false;
    const TsSkinData* skin = Skin();
    const int o = skin ? skin->ExShadowOffs : 0;
    const TRect sh = ShadowSize();
    const TPoint size = BorderSize();
    if (InBand(p.X, sh.Left - o, size.X + o - sh.Right) && InBand(p.Y, sh.Top - o, size.Y + o - sh.Bottom))
        return false;
    // The question has a side effect: a point on the shadow also resets the hot part of the frame.
    SetHotHT(-1);
    return true;
}

// WM_SETCURSOR carries no point, so the current cursor position is wrapped in a WM_NCHITTEST
// message and hit-tested. The code found is written into the message even when the result is
// false, so the default handling that follows sees it.
bool TacBorderForm::Ex_WMSetCursor(TMessage& message) {
    POINT cursor{};
    GetCursorPos(&cursor);
    TMessage hit{WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y), 0};
    const int code = Ex_WMNCHitTest(hit);
    // The hit-test field of WM_SETCURSOR: the low word of lParam.
    message.LParam = LPARAM((DWORD(message.LParam) & 0xFFFF0000u) | (DWORD(code) & 0xFFFFu));
    if (MouseAboveTheShadow(hit)) return false;
    LPCWSTR shape;
    switch (code) {
    case HTCAPTION:
    case HTMENU: shape = IDC_ARROW; break;
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: return false;
    }
    SetCursor(LoadCursorW(nullptr, shape));
    return true;
}
