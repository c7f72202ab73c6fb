// System commands, position changes and the maximized size of a skinned form.

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "skins/SkinData.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormTimers.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"

namespace {

// FormState bits: the form was minimized by the provider's minimize
// animation; the border form keeps the restored height (0x2000) or
// left and width (0x4000) in NormalBounds for the next position change.
constexpr uint32_t kFormStateMinimizedByAnimation = 0x100;
constexpr uint32_t kFormStateRestoreHeight = 0x2000;
constexpr uint32_t kFormStateRestoreWidth = 0x4000;

bool CommandFormMinimized(TsSkinProvider& provider) {
    return provider.Form->WindowState() == wsMinimized || IsIconic(provider.Form->Handle());
}

bool CommandFormMaximized(TsSkinProvider& provider) {
    return provider.Form->WindowState() == wsMaximized || IsZoomed(provider.Form->Handle());
}

void RedrawForm(TForm* form, UINT flags) {
    if (form && form->HandleAllocated()) RedrawWindow(form->Handle(), nullptr, nullptr, flags);
}

// Runs the form's own procedure with the window system's minimize animation
// switched off, after First (the provider's own animation) when given.
void OldWithoutMinAnimation(TsSkinProvider& provider, TMessage& message, void (*first)(TsSkinProvider&) = nullptr) {
    const bool animation = IsMinAnimationOn();
    SetMinAnimation(false);
    if (first) first(provider);
    provider.CallOldWndProc(message);
    // Puts back the setting that was found instead of simply switching it on, so a user who has
    // the animation off keeps it off.
    SetMinAnimation(animation);
}

void StartMinimizing(TsSkinProvider& provider) { provider.StartMinimizeAnimation(); }
void StartRestoring(TsSkinProvider& provider) { provider.StartRestoreAnimation(); }

// The MDI children of the MDI main form, other than Except.
std::vector<TForm*> OtherMDIChildren(TForm* except) {
    // The children are gathered before the caller touches them, because changing a child's window
    // state can alter the Z order that GetWindow walks. Without a provider on the main form the
    // list is empty.
    std::vector<TForm*> children;
    const HWND client = MDISkinProvider && MDISkinProvider->Form ? MDISkinProvider->Form->ClientHandle() : nullptr;
    for (HWND child = client ? GetWindow(client, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
        if (auto* form = dynamic_cast<TForm*>(FindControl(child)); form && form != except) children.push_back(form);
    return children;
}

// An MDI child's system command, inside an update of the MDI main form's skin data.
void MDIChildSysCommand(TsSkinProvider& provider, TMessage& message) {
    TForm* form = provider.Form;
    // The low four bits of a system command are used by the system itself, so the masked value
    // also catches variants of SC_MINIMIZE. The switch below compares the whole low word and so
    // takes the plain commands.
    const WPARAM command = message.WParam & 0xFFF0;
    const WPARAM exact = LOWORD(message.WParam);
    bool wasMaximized = CommandFormMaximized(provider) && exact != SC_MAXIMIZE;
    const bool parentHasMDIForm = MDISkinProvider && MDISkinProvider->MDIForm;
    if (command == SC_MINIMIZE) {
        provider.CallOldWndProc(message);
        if (wasMaximized) RefreshMDIParentFrame(true);
        if (provider.SystemMenu) provider.SystemMenu->UpdateItems(true);
        provider.SkinData()->BGChanged = true;
        RefreshMDIParentFrame(true);
        return;
    }
    switch (exact) {
    case SC_MAXIMIZE: {
        ActiveChildProvider = &provider;
        const HWND window = form->Handle();
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        // Maximized, the child's window menu and buttons take their places in
        // the main form's menu bar, which the skinned menu line follows: the
        // child shows its system menu again until it is restored.
        const LONG sysMenu = provider.HaveSysMenu ? LONG(WS_SYSMENU) : 0;
        // Without WS_VISIBLE the window does not draw the stages of maximizing; the bit comes back
        // after the old procedure.
        SetWindowLongW(window, GWL_STYLE, (style & ~LONG(WS_VISIBLE)) | sysMenu);
        provider.CallOldWndProc(message);
        // The style is read anew because maximizing changed it: writing back the value saved above
        // would drop WS_MAXIMIZE.
        SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | LONG(WS_VISIBLE));
        RedrawForm(form, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT);
        if (parentHasMDIForm) RefreshMDIParentFrame(true);
        if (provider.SystemMenu) provider.SystemMenu->UpdateItems(true);
        return;
    }
    case SC_CLOSE: {
        if (!MDISkinProvider) return;
        const bool refresh = parentHasMDIForm && wasMaximized;
        if (refresh) RefreshMDIParentFrame(true);
        // Closing a child can run code that replaces or clears MDISkinProvider. The copy remembers
        // whose InMenu was raised, and the comparison after the old procedure resets it only if
        // that provider is still the registered one.
        TsSkinProvider* parent = MDISkinProvider;
        parent->InMenu = true;
        provider.CallOldWndProc(message);
        if (!form->ComponentState().Contains(csDestroying) && !provider.ComponentState().Contains(csDestroying))
            provider.SetHotHT(0, false);
        if (MDISkinProvider == parent) parent->InMenu = false;
        if (refresh) RefreshMDIParentFrame(true);
        return;
    }
    case SC_KEYMENU: return;
    case SC_RESTORE: {
        if (CommandFormMinimized(provider)) wasMaximized = true;
        if (ChildCreatedMaximized) return;
        provider.CallOldWndProc(message);
        provider.SkinData()->BGChanged = true;
        // Back in its normal state the child has its skinned title again, so the system menu bit
        // that SC_MAXIMIZE added is taken off.
        if (provider.DrawNonClientArea())
            SetWindowLongW(form->Handle(), GWL_STYLE, GetWindowLongW(form->Handle(), GWL_STYLE) & ~LONG(WS_SYSMENU));
        RedrawForm(form, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
        for (TForm* child : OtherMDIChildren(form)) {
            if (child->WindowState() == wsMaximized) child->SetWindowState(wsNormal);
            else RedrawForm(child, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT);
        }
        if (wasMaximized) RefreshMDIParentFrame(true);
        if (provider.SystemMenu) provider.SystemMenu->UpdateItems(true);
        return;
    }
    default: provider.CallOldWndProc(message); return;
    }
}

// The system command of a form that is neither an MDI child nor an MDI main form.
void FormSysCommand(TsSkinProvider& provider, TMessage& message) {
    const WPARAM exact = LOWORD(message.WParam);
    const bool sizeChange = exact == SC_MAXIMIZE || exact == SC_RESTORE;
    // The border form is taken away before the size changes and, where a restored form may have
    // one, built again below, so it does not show at the old bounds meanwhile.
    if (exact == SC_RESTORE || (exact == SC_MAXIMIZE && NoExtBordersWhenMaximized)) provider.UpdateBorderForm(false);
    provider.CallOldWndProc(message);
    TForm* form = provider.Form;
    if (sizeChange && !provider.ComponentState().Contains(csDestroying)) {
        if (provider.SystemMenu && provider.SystemMenu->VisibleMax()) provider.CurrentHT = HTMAXBUTTON;
        provider.SetHotHT(0);
    }
    if (exact == SC_RESTORE) {
        provider.SkinData()->BGChanged = true;
        provider.RegionChanged = true;
        if (provider.HasFrame()) {
            TsSkinManager* manager = provider.SkinData()->SkinManager();
            if (manager && manager->ExtendedBorders() && provider.AllowExtBorders() && provider.DrawNonClientArea() &&
                !form->Parent())
                provider.UpdateBorderForm(true);
            if (provider.BorderForm) provider.BorderForm->UpdateExBordersPos();
            RedrawForm(form, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
        } else {
            SetWindowRgn(form->Handle(), nullptr, TRUE);
        }
    }
    // Alt+Space arrives as SC_KEYMENU with a space in LParam. The provider then opens its own
    // system menu at the title.
    if ((message.WParam & 0xFFF0) == SC_KEYMENU && LOWORD(message.LParam) == ' ' && provider.HaveSysMenu &&
        provider.HasFrame()) {
        const TPoint origin = provider.FormScreenOrigin();
        // The menu opens under the title icon. With an origin of 100, 100, a frame width of 8, a
        // border height of 30 and an icon 16 high, it drops at 108, 146; for a minimized form it
        // moves up by 16 to 108, 130.
        provider.DropSysMenu(origin.X + FormFrameWidth(form->Handle(), provider.BorderForm, true),
                             origin.Y + provider.BorderHeight(true) + provider.IconRect().Height() -
                                 (CommandFormMinimized(provider) ? 16 : 0));
    }
}

// The steps before the common part for a form that is not an MDI child; true when the command is done.
bool TopLevelSysCommand(TsSkinProvider& provider, TMessage& message) {
    // A result of true makes WMSysCommand return at once, so neither the drag preparation nor its
    // closing steps for SC_MINIMIZE follow.
    TForm* form = provider.Form;
    const bool mainForm = form == Application().MainForm();
    switch (LOWORD(message.WParam)) {
    case kSysCommandDragMove: form->Repaint(); return false;
    case SC_MINIMIZE: {
        if (mainForm) return false;
        OldWithoutMinAnimation(provider, message, StartMinimizing);
        return true;
    }
    case SC_MAXIMIZE: {
        // A form the minimize animation took to the task bar grows back out of it.
        const auto* timer = dynamic_cast<TacMinTimer*>(provider.FormTimer);
        if (form->Parent() || !timer || !timer->Minimized) return false;
        OldWithoutMinAnimation(provider, message, StartRestoring);
        return true;
    }
    case SC_RESTORE:
        if (provider.FormState & kFormStateHideAnimated) {
            // Cleared so the next hide can take a snapshot again: WMWindowPosChanging skips a form
            // that still has the bit.
            provider.FormState &= ~kFormStateHideAnimated;
            if (provider.BorderForm) provider.BorderForm->ExBorderShowing = false;
            OldWithoutMinAnimation(provider, message);
            return true;
        }
        if (!mainForm) {
            if (CommandFormMinimized(provider)) {
                OldWithoutMinAnimation(provider, message, StartRestoring);
                return true;
            }
            // A border form whose owner window is gone, or one that is allowed but does not exist,
            // is set up here. The result stays false, so the ordinary restore still follows.
            const bool borderWithoutWindow = provider.BorderForm && !provider.BorderForm->OwnerHandle();
            if (borderWithoutWindow || (!provider.BorderForm && provider.ExtBordersAllowed())) {
                provider.UpdateBorderForm(true);
                provider.ApplyRegion();
            }
            return false;
        }
        if (Application().MainFormOnTaskBar() && CommandFormMinimized(provider) && !form->Parent()) {
            if (provider.FormTimer) {
                SendMessageW(Application().Handle(), WM_SYSCOMMAND, message.WParam, message.LParam);
                return true;
            }
            if (!provider.BorderForm && provider.InAero) {
                provider.CallOldWndProc(message);
                RedrawForm(form, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
                InvalidateRect(form->Handle(), nullptr, TRUE);
                return true;
            }
        }
        return false;
    default: return false;
    }
}

} // namespace

void TsSkinProvider::WMSysCommand(TMessage& message) {
    const bool mdiChild = Form->FormStyle() == fsMDIChild;
    if (!mdiChild && TopLevelSysCommand(*this, message)) return;

    PrepareBorderDrag(*this, message.WParam);
    // Clears the four low bits, in which the system keeps the way a move or size began: 0xF012
    // becomes 0xF010 (SC_MOVE) and 0xF008 becomes 0xF000 (SC_SIZE).
    const WPARAM command = message.WParam & 0xFFF0;
    // The rubber band replaces the window system's move and size loop.
    if (DragFromPress && (command == SC_MOVE || command == SC_SIZE)) return;

    if (mdiChild) {
        if (MDISkinProvider) MDISkinProvider->SkinData()->BeginUpdate();
        MDIChildSysCommand(*this, message);
        // Tested again, because closing a child can run code that takes MDISkinProvider away in
        // the meantime.
        if (MDISkinProvider) MDISkinProvider->SkinData()->EndUpdate();
    } else if (Form->FormStyle() == fsMDIForm) {
        CallOldWndProc(message);
        const WPARAM exact = LOWORD(message.WParam);
        if ((exact == SC_MINIMIZE || exact == SC_MAXIMIZE || exact == SC_RESTORE) && MDISkinProvider) {
            MDISkinProvider->SkinData()->BGChanged = true;
            MDISkinProvider->FLinesCount = -1;
            SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
        }
        if (exact == SC_MAXIMIZE && BorderForm) BorderForm->UpdateExBordersPos(true, 255);
    } else {
        FormSysCommand(*this, message);
    }

    // Other top-level forms were finished in TopLevelSysCommand when minimized, so the steps below
    // concern the main form and MDI children.
    if (LOWORD(message.WParam) != SC_MINIMIZE || ComponentState().Contains(csDestroying)) return;
    TsSkinManager* manager = SkinData()->SkinManager();
    if (manager && manager->AnimEffects && manager->AnimEffects->Minimizing->Active) fAnimating = false;
    if (BorderForm && BorderForm->OwnerHandle() && !(FormState & kFormStateMinimizedByAnimation)) {
        BorderForm->ExBorderShowing = true;
        UpdateBorderForm(false);
    }
}

void TsSkinProvider::WMWindowPosChanging(TMessage& message) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
    // Position changes that arrive while RgnChanging is set or the form loads are passed on
    // without snapping or snapshots.
    if (!pos || RgnChanging || Form->ComponentState().Contains(csLoading)) {
        CallOldWndProc(message);
        return;
    }
    const HWND window = Form->Handle();
    if (!IsZoomed(window) && !(pos->flags & SWP_NOMOVE) && (pos->x != 0 || pos->y != 0)) {
        if (Form->WindowState() == wsNormal && !BorderForm && ExtBordersAllowed() && IsWindowVisible(window) &&
            NoExtBordersWhenMaximized)
            UpdateBorderForm(true);
        if (FScreenSnap && Form->Showing()) {
            const TRect area = FormWorkArea(Form);
            TsSkinManager* manager = SkinData()->SkinManager();
            const int shadow = BorderForm && manager && manager->SkinData ? manager->SkinData->ExShadowOffs : 0;
            // How far the border window reaches past the form at the sides and the bottom. Without
            // a border form it is 0 and the form's own edges snap.
            const int h = BorderForm ? ExBorderDelta(BorderForm) + shadow : 0;
            RECT current{};
            GetWindowRect(window, &current);
            // With SWP_NOSIZE the cx and cy fields carry no valid size, so the present size of the
            // window is used.
            const int width = pos->flags & SWP_NOSIZE ? current.right - current.left : pos->cx;
            const int height = pos->flags & SWP_NOSIZE ? current.bottom - current.top : pos->cy;
            // The last argument is the distance from pos->x to the outer right edge. With a width
            // of 800 and an h of 10 it is 810, so that edge meets a work area ending at 1920 when
            // x is 1110. The outer left edge lies 10 before pos->x, hence -h further down.
            SnapToEdge(pos->x, area.Right, FSnapBuffer, width + h);
            SnapToEdge(pos->y, area.Bottom, FSnapBuffer, height + h);
            SnapToEdge(pos->x, area.Left, FSnapBuffer, -h);
            SnapToEdge(pos->y, area.Top, FSnapBuffer, -(ExTitleDelta(BorderForm) + shadow));
        }
        if (FormState & (kFormStateRestoreHeight | kFormStateRestoreWidth)) {
            // The border form keeps the restored size in NormalBounds: Top and
            // Bottom (the height), Left and Right (the width).
            if (FormState & kFormStateRestoreHeight) {
                // An unchanged top means the stored top has to come back without moving the bottom
                // edge. With Top at 0, a stored top of 100 and cy of 500, cy becomes 400 and y
                // becomes 100, so the bottom stays at 500. The width below works the same way.
                if (pos->y == Form->Top()) {
                    pos->cy += Form->Top() - NormalBounds.Top;
                    pos->y = NormalBounds.Top;
                } else {
                    pos->cy = NormalBounds.Bottom;
                }
            }
            if (FormState & kFormStateRestoreWidth) {
                if (pos->x == Form->Left()) {
                    pos->cx += Form->Left() - NormalBounds.Left;
                    pos->x = NormalBounds.Left;
                } else {
                    pos->cx = NormalBounds.Right;
                }
            }
            // The bits are cleared so the stored size is applied once. The old procedure does not
            // see this message.
            FormState &= ~(kFormStateRestoreHeight | kFormStateRestoreWidth);
            message.Result = 0;
            return;
        }
    }
    TsSkinManager* manager = SkinData()->SkinManager();
    if (manager && FDrawNonClientArea && !SkipAnimation && (pos->flags & SWP_HIDEWINDOW) && SkinData()->FCacheBmp &&
        !IsIconic(window) && manager->ShowState != TsSkinManager::saMinimize && FAllowAnimation &&
        manager->AnimEffects && manager->AnimEffects->FormHide->Active && manager->AnimEffects->FormHide->Time &&
        !(FormState & kFormStateHideAnimated) && Form->FormStyle() != fsMDIChild) {
        // The form's last look stays in the frame image for the hide animation to play.
        FormState |= kFormStateHideAnimated;
        if (std::unique_ptr<TBitmap> snapshot = MakeFormSnapshot(this, true)) {
            delete SkinData()->FCacheBmp;
            SkinData()->FCacheBmp = snapshot.release();
        }
        if (BorderForm) BorderForm->UpdateExBordersPos(true, 255);
    }
    // The snapshot had to come before this point: at WM_WINDOWPOSCHANGING the window is still
    // visible, while after the hide there is nothing left to picture.
    CallOldWndProc(message);
}

void TsSkinProvider::AdjustMaxInfo(TMessage& message) {
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    if (info && FDrawNonClientArea && Form->BorderStyle() != bsNone && Form->FormStyle() != fsMDIChild &&
        !Form->Parent()) {
        const HWND window = Form->Handle();
        // Without a border form the maximized window hangs over the work area by its frame width
        // on each side; with one there is no such overhang.
        const int a = BorderForm ? 0 : FormFrameWidth(window, nullptr);
        const TRect area = FormWorkArea(Form);
        int b = 0;
        // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the comparison demands
        // both; a form with only a plain border gets no room for a title.
        if (BorderForm && (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
            FSysExHeight = Form->WindowState() == wsMaximized && SysCaptionHeight(Form) + 4 < ExMaxTitleHeight();
            b = ExTitleExcess();
        }
        // Without a border form, a frame width of 8 and a work area of 1920 by 1040 give the
        // position -8, -8 and the size 1936 by 1056. With a border form and a title excess of 10
        // they are 0, 10 and 1920 by 1030, so the lower edge still ends at 1040.
        info->ptMaxPosition = POINT{-a, b - a};
        info->ptMaxSize = POINT{area.Width() + 2 * a, area.Height() + 2 * a - b};
        message.Result = 0;
    }
    // Called last, so the form's own size limits can still change these values.
    CallOldWndProc(message);
}
