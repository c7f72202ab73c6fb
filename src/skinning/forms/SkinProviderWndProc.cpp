// The window procedure the form skin provider puts on its form, and the
// form's announcement to the skin editor. Every message of the form passes
// here first: the skin commands every provider answers, then either the
// unskinned state (everything goes to the form's previous procedure) or the
// skinned state: its skin commands (FormSkinCommands.cpp) and the message
// table below.

#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/ThreadedTimer.h"
#include "skinning/forms/CtrlAdapter.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormTimers.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/MDIForm.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinData.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManagerOptions.h"

namespace {

// The editor is asked this many times at most before the form gives up.
constexpr int kEditorHandshakeTries = 101;
// wParam of the editor message: the form is announced (to the editor), the
// form is to close, the editor asks whether the form listens.
constexpr WPARAM kEditorAnnounce = 3;
constexpr WPARAM kEditorClose = 1;
constexpr WPARAM kEditorPing = 4;

// Two framework notices the skinned form keeps from its previous procedure.
constexpr UINT kFormProcSwallowedB04C = 0xB04C;
constexpr UINT kFormProcSwallowedBC4D = 0xBC4D;
// WM_NOTIFY code of a tab control whose selection changed.
constexpr int kFormProcTabSelChange = -551;
// WM_PARENTNOTIFY events that change the form's children.
constexpr WORD kFormProcChildCreated = 1, kFormProcChildDestroyed = 2;
// FormState bits of the minimize and restore animations.
constexpr uint32_t kFormProcMinimizeAnimatedBit = 0x100, kFormProcRestoreAnimatingBit = 0x400;
// FormState bits that keep WM_STYLECHANGED from moving the border form.
constexpr uint32_t kFormProcStyleQuietBits =
    kFormStateBlendMoving | kFormProcMinimizeAnimatedBit | kFormProcRestoreAnimatingBit;
// How often the form looks again whether the hide animation has ended, and
// how long past the animation's own time it waits at most.
constexpr uint32_t kFormProcLayeredPollMs = 10;
constexpr uint64_t kFormProcLayeredGraceMs = 1000;

// Set while a skin sent by the editor is applied.
bool CopyDataBusy = false;

// Sends the editor Wnd until it answers that it took it.
void AnnounceToEditor(HWND wnd) {
    // FindWindowW runs again on each try, so the loop ends as soon as the editor window is gone.
    // SendMessageW waits for the answer, so the tries follow each other without a pause; an answer
    // of 1 ends them.
    for (int i = 0; i < kEditorHandshakeTries; ++i) {
        const HWND editor = FindWindowW(nullptr, kEditorCaption);
        if (!editor) return;
        if (SendMessageW(editor, kEditorMessage, kEditorAnnounce, reinterpret_cast<LPARAM>(wnd)) == 1) return;
    }
}

bool HasMaximizedActiveChild(TCustomForm* form) {
    TCustomForm* child = ActiveMDIChildOf(form);
    return child && child->WindowState() == wsMaximized;
}

TMessage SkinCommandMessage(uint16_t command, LPARAM lParam) {
    return {SkinMessage, MakeWParam(0, command), lParam, 0};
}

} // namespace

TCustomForm* ActiveMDIChildOf(const TCustomForm* form) {
    if (!form || form->FormStyle() != fsMDIForm || !form->ClientHandle()) return nullptr;
    // GetWindow walks the client's children from the top of the Z order, where the active MDI
    // child stands, so the first window that belongs to a form is taken. Child windows without a
    // TCustomForm are passed over.
    for (HWND child = GetWindow(form->ClientHandle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (auto* childForm = dynamic_cast<TCustomForm*>(FindControl(child))) return childForm;
    return nullptr;
}

// Announces a window once: as soon as EditorTargetWnd is set, later calls return at the first
// test. When there is a main form, only its own window passes; while there is none, the window
// given is accepted.
void TsSkinProvider::SendEditorHandshake(HWND wnd) {
    if (!EditorPreviewMode || EditorTargetWnd) return;
    if (TCustomForm* mainForm = Application().MainForm())
        if (!mainForm->HandleAllocated() || mainForm->Handle() != wnd) return;
    // The state is stored before the announcement, because the editor can send messages back while
    // SendMessageW waits, and WMCopyData compares the form's handle with EditorTargetWnd.
    EditorTargetWnd = wnd;
    EditorPreviewMode = false;
    AnnounceToEditor(wnd);
}

// Calls the window procedure directly, so the message goes past the window and its queue and can
// be handled even when the form has no handle.
LRESULT TsSkinProvider::SendToProvider(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    NewWndProc(message);
    return message.Result;
}

void TsSkinProvider::FinishRunTimeInit() {
    // Cleared first, so a CM_VISIBLECHANGED that arrives during LoadInit does not start the set-up
    // a second time.
    RTInit = false;
    LoadInit();
    TsSkinManager* manager = SkinData()->SkinManager();
    UpdateBorderForm(manager && manager->ExtendedBorders());
}

HWND TsSkinProvider::FormHandle() const { return Form && Form->HandleAllocated() ? Form->Handle() : nullptr; }

void TsSkinProvider::WrapChildControls(TWinControl* owner) {
    if (Adapter) Adapter->AddAllItems(owner);
    else CreateAdapter();
}

// --- Dispatch ----------------------------------------------------------------------------------

void TsSkinProvider::NewWndProc(TMessage& message) {
    // SkinMessage is tested against 0 because 0 is also WM_NULL, which would pass for a skin
    // command as long as SkinMessage has no value.
    const bool skinMessage = SkinMessage != 0 && message.Msg == SkinMessage;
    if (skinMessage && HandleAlwaysAnswered(message)) return;
    TsCommonData* data = SkinData();
    // A missing or dying form takes the unskinned way as well, so the handlers of the skinned
    // state can use Form and SkinData() without testing them on entry.
    if (!Form || FormPartDying(Form) || !data || !data->Skinned(true)) return UnskinnedWndProc(message);
    if (skinMessage) return SkinnedSkinCommand(message);
    SkinnedMessage(message);
}

// --- The unskinned state -----------------------------------------------------------------------

void TsSkinProvider::UnskinnedWndProc(TMessage& message) {
    if (SkinMessage != 0 && message.Msg == SkinMessage) {
        switch (SkinCommandOf(message.WParam)) {
        case SkinCmdSkinLoaded: {
            // Never passed on: a skin loaded by another manager means nothing here.
            TsCommonData* data = SkinData();
            // The manager in LParam is compared as an address and not read. The command ends here
            // whether or not it matches.
            if (data && Form && !FormPartDying(Form) &&
                reinterpret_cast<TsSkinManager*>(message.LParam) == data->SkinManager())
                TakeSkinWhileUnskinned();
            return;
        }
        case SkinCmdGetProvider:
            // Converted to TacSkinProviderCore before it becomes a number: the receiver has to
            // cast it back to that same type, since a base class part can lie at another address
            // than the whole object.
            message.Result = reinterpret_cast<LRESULT>(static_cast<TacSkinProviderCore*>(this));
            return;
        default:
            break;
        }
    }
    CallOldWndProc(message);
    switch (message.Msg) {
    case WM_WINDOWPOSCHANGED:
        if (message.LParam && (reinterpret_cast<const WINDOWPOS*>(message.LParam)->flags & SWP_HIDEWINDOW))
            PlayUnskinnedHideAnimation();
        break;
    case WM_NCDESTROY:
        // When an MDI child goes, the main form's menu line is repainted, and with no child left
        // the client area is redrawn as well. The tests keep out a main form or provider that is
        // itself being destroyed.
        if (Form && Form->FormStyle() == fsMDIChild && MDISkinProvider && MDISkinProvider->MDIForm &&
            !FormPartDying(MDISkinProvider) && !FormPartDying(MDISkinProvider->Form) &&
            MDISkinProvider->SkinData()->Skinned()) {
            MDISkinProvider->RepaintMenu();
            if (!ActiveMDIChildOf(MDISkinProvider->Form))
                RedrawFormWindow(MDISkinProvider->Form->ClientHandle(),
                                 RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE);
        }
        break;
    case CM_MOUSEWHEEL: ForwardMouseWheel(message); break;
    default: break;
    }
}

void TsSkinProvider::PlayUnskinnedHideAnimation() {
    TsSkinManager* manager = SkinData() ? SkinData()->SkinManager() : nullptr;
    const HWND window = FormHandle();
    // SkipAnimation doubles as the mark of a hide animation under way, so a second hide message
    // during it returns here.
    if (!manager || !window || !LayeredWindowsSupported || !FAllowAnimation || IsIconic(window) || SkipAnimation ||
        !manager->Active() || !FDrawNonClientArea || !manager->AnimEffects->FormHide->Active)
        return;
    // A timer left from an earlier animation is ended before the new one starts, and the pointer
    // is cleared so nothing finds the deleted object.
    delete FormTimer;
    FormTimer = nullptr;
    SkipAnimation = true;
    PlayFormHideAnimation(this);
    // The animation may still be running on this thread's timers: the window
    // leaves the layered state once it has ended, without blocking the thread.
    LayeredExitDue = GetTickCount64() + manager->AnimEffects->FormHide->Time + kFormProcLayeredGraceMs;
    // Made once and then reused for later hides, with its interval and handler unchanged.
    if (!LayeredExitTimer) {
        LayeredExitTimer = new TTimer(this);
        LayeredExitTimer->SetInterval(kFormProcLayeredPollMs);
        LayeredExitTimer->SetOnTimer([this](TObject*) { LeaveLayeredAfterHide(); });
    }
    LeaveLayeredAfterHide();
    // The direct call above clears SkipAnimation when the animation has already ended, so the
    // timer then stays off; otherwise it polls until LeaveLayeredAfterHide switches it off.
    LayeredExitTimer->SetEnabled(SkipAnimation);
}

void TsSkinProvider::LeaveLayeredAfterHide() {
    // Waiting ends when the animation is over or the deadline is reached. With a FormHide time of
    // 200 the deadline lies 1200 ms after it was set, so an animation that does not report its end
    // cannot keep the window layered.
    if (AnimationInProgress && GetTickCount64() < LayeredExitDue) return;
    if (LayeredExitTimer) LayeredExitTimer->SetEnabled(false);
    // The handle is asked for again, since the window may have been destroyed or recreated while
    // the timer ran.
    if (const HWND window = FormHandle()) HideWindowLayered(window, false);
    SkipAnimation = false;
}

// --- The skinned state: the message table ------------------------------------------------------

void TsSkinProvider::SkinnedMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_CREATE: return WMCreate(message);
    case WM_MOVE:
        StopButtonAnimations();
        ClearGlowEffects(false);
        return CallOldWndProc(message);
    case WM_SIZE: return WMSize(message);
    case WM_ACTIVATE: return WMActivate(message);
    case WM_SETREDRAW:
        // Counts nested redraw locks: two messages with 0 and one with 1 leave LockCount at 1, so
        // the form still counts as locked. The floor of 0 absorbs an unlock that had no lock
        // before it.
        LockCount = message.WParam == 1 ? std::max(0, LockCount - 1) : LockCount + 1;
        return CallOldWndProc(message);
    case WM_SETTEXT: return WMSetText(message);
    case WM_PAINT: return WMPaint(message);
    case WM_CLOSE: return WMClose(message);
    case WM_ERASEBKGND: return WMEraseBkgnd(message);
    case WM_SYSCOLORCHANGE:
        CallOldWndProc(message);
        UpdateMenu();
        return;
    case WM_SHOWWINDOW: return WMShowWindow(message);
    case WM_SETTINGCHANGE:
        SkinData()->BGChanged = true;
        if (message.WParam == SPI_SETWORKAREA)
            if (auto* timer = dynamic_cast<TacMinTimer*>(FormTimer)) {
                // The task bar moved: the picture aims at its new place from there.
                timer->UpdateDstRect();
                timer->CurLeft = timer->RectTo.Left, timer->CurTop = timer->RectTo.Top;
                timer->CurRight = timer->RectTo.Right, timer->CurBottom = timer->RectTo.Bottom;
            }
        return CallOldWndProc(message);
    case WM_ACTIVATEAPP: return WMActivateApp(message);
    case WM_CHILDACTIVATE: return WMChildActivate(message);
    case WM_GETMINMAXINFO: return AdjustMaxInfo(message);
    case WM_MEASUREITEM: return WMMeasureItem(message);
    case WM_DRAWITEM: return WMDrawItem(message);
    case WM_WINDOWPOSCHANGING: return WMWindowPosChanging(message);
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(message);
    case WM_COPYDATA: return WMCopyData(message);
    case WM_NOTIFY:
        // The old procedure goes first, so that controls the newly chosen page creates exist when
        // the adapter looks for them.
        CallOldWndProc(message);
        if (message.LParam && reinterpret_cast<const NMHDR*>(message.LParam)->code == UINT(kFormProcTabSelChange) &&
            Adapter)
            Adapter->AddAllItems();
        return;
    case WM_CONTEXTMENU: return WMContextMenu(message);
    case WM_STYLECHANGED: return WMStyleChanged(message);
    case WM_SETICON: return WMSetIcon(message);
    case WM_NCCREATE:
        CallOldWndProc(message);
        HaveSysMenu = false;
        // A stored provider meets the form before its window: it prepares the new window.
        if (Form->FormStyle() != fsMDIChild) PrepareForm();
        return;
    case WM_NCHITTEST: return WMNCHitTest(message);
    case WM_NCPAINT: return WMNCPaint(message);
    case WM_NCACTIVATE: return WMNCActivate(message);
    case WM_NCMOUSEMOVE: return WMNCMouseMove(message);
    case WM_NCLBUTTONDOWN: return WMNCLButtonDown(message);
    // A press on a title button can be let go over the client area, where the system reports
    // WM_LBUTTONUP, so both messages share one handler.
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP: return WMNCLButtonUp(message);
    case WM_NCLBUTTONDBLCLK: return WMNCLButtonDblClk(message);
    case WM_NCRBUTTONDOWN: return WMNCRButtonDown(message);
    case WM_NCRBUTTONUP: return WMNCRButtonUp(message);
    case WM_SYSCOMMAND: return WMSysCommand(message);
    case WM_INITMENUPOPUP: return WMInitMenuPopup(message);
    case WM_ENTERIDLE:
    case kFormProcSwallowedB04C:
    case kFormProcSwallowedBC4D: message.Result = 0; return;
    case WM_PRINTCLIENT: return;
    case WM_MOUSEMOVE: return WMMouseMove(message);
    case WM_PARENTNOTIFY: return WMParentNotify(message);
    case WM_ENTERMENULOOP: return WMEnterMenuLoop(message);
    case WM_EXITMENULOOP: return WMExitMenuLoop(message);
    case WM_SIZING:
        CallOldWndProc(message);
        if (BorderForm) BorderForm->UpdateExBordersPos(false, 255);
        return;
    case WM_MDIDESTROY:
    case WM_MDIACTIVATE: return WMMDIActivate(message);
    case WM_EXITSIZEMOVE:
        CallOldWndProc(message);
        if (BorderForm)
            for (int i = 0; i < WindowSkinningServices().DialogWrapperCount(); ++i)
                SendSkinCommandToWnd(WindowSkinningServices().DialogWrapperWindow(i), SkinCmdForceRepaint);
        return;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        // -1 stands for no part of the frame. The press is dropped too, so a button the mouse has
        // left does not stay pressed.
        SetHotHT(-1);
        CaptionBtnPressed = false;
        return CallOldWndProc(message);
    case WM_POPUPSYSTEMMENU: {
        POINT cursor{};
        GetCursorPos(&cursor);
        return DropSysMenu(cursor.x, cursor.y);
    }
    case WM_PRINT: return WMPrint(message);
    case WM_DWMSENDICONICTHUMBNAIL:
        // The high word is the greatest width and the low word the greatest height of the
        // thumbnail, as the system passes them; with a zero in either, none is sent.
        if (IconicPreviewsEnabled && HIWORD(message.LParam) && LOWORD(message.LParam))
            message.Result = SendIconicThumbnail(FormHandle(), this, HIWORD(message.LParam), LOWORD(message.LParam));
        return;
    case WM_DWMSENDICONICLIVEPREVIEWBITMAP:
        if (IconicPreviewsEnabled) message.Result = SendIconicLivePreview(FormHandle(), this);
        return;
    case kEditorMessage:
        if (message.WParam == kEditorClose) Form->Close();
        else if (message.WParam == kEditorAnnounce) CallOldWndProc(message);
        else if (message.WParam == kEditorPing) message.Result = 1;
        return;
    case CM_VISIBLECHANGED: return CMVisibleChanged(message);
    case CM_ENABLEDCHANGED:
        CallOldWndProc(message);
        if (FDrawNonClientArea) {
            SkinData()->BGChanged = true;
            if (const HWND window = FormHandle()) SendMessageW(window, WM_NCPAINT, 0, 0);
        }
        return;
    case CM_MOUSEENTER:
        CallOldWndProc(message);
        if (TsSkinManager* manager = SkinData()->SkinManager(); manager && FormHandle())
            manager->SetActiveControl(FormHandle());
        return;
    case CM_MENUCHANGED: return CMMenuChanged(message);
    case CM_SHOWINGCHANGED: return CMShowingChanged(message);
    case CM_CONTROLLISTCHANGE: return CMControlListChange(message);
    case CM_RECREATEWND: return CMRecreateWnd(message);
    case CM_FLOAT:
        CallOldWndProc(message);
        // The scroll bar wrapper is freed before the refresh command, which then sets the form up
        // again with its current manager.
        FreeListSW();
        if (const HWND window = FormHandle())
            SendSkinCommandToWnd(window, SkinCmdRefresh, reinterpret_cast<LPARAM>(SkinData()->SkinManager()));
        return;
    case CM_MOUSEWHEEL:
        CallOldWndProc(message);
        return ForwardMouseWheel(message);
    default: return CallOldWndProc(message);
    }
}

void TsSkinProvider::WMCreate(TMessage& message) {
    if (Form->FormStyle() == fsMDIChild) {
        // Read before the old procedure runs, while the new child cannot yet be the active one
        // itself. The flag makes MDIChildSysCommand ignore SC_RESTORE for this child.
        ChildCreatedMaximized = MDISkinProvider && HasMaximizedActiveChild(MDISkinProvider->Form);
        return CallOldWndProc(message);
    }
    CallOldWndProc(message);
    PrepareForm();
}

void TsSkinProvider::WMActivate(TMessage& message) {
    if (!Form->Showing()) return CallOldWndProc(message);
    CallOldWndProc(message);
    if (!ListSW && FDrawNonClientArea) UpdateFormScrollBars();
    if (Form->ControlState().Contains(csCreating)) return;
    FLinesCount = -1;
    // WA_ACTIVE is 1: deactivation (0) and activation by a mouse click (2) stop here, without the
    // menu and system menu work below.
    if (LOWORD(message.WParam) != WA_ACTIVE) return;
    TsSkinManager* manager = SkinData()->SkinManager();
    if (manager && !manager->ComponentState().Contains(csDesigning)) InitMenuItems(SkinData()->Skinned());
    if (SystemMenu) SystemMenu->UpdateItems(false);
    if (Form->BorderStyle() == bsNone) SendRepaintToChildren(Form);
}

void TsSkinProvider::WMClose(TMessage& message) {
    TsSkinManager* manager = SkinData()->SkinManager();
    const TacFormHide* hide = manager ? manager->AnimEffects->FormHide.get() : nullptr;
    if (!FAllowAnimation || !hide || !hide->Active || hide->Time == 0 || !FDrawNonClientArea ||
        (FormState & kFormStateHideAnimated))
        return CallOldWndProc(message);
    CallOldWndProc(message);
    // The form's own close handling may have begun to destroy it, and then no picture is taken.
    if (FormPartDying(Form)) return;
    // The hide animation plays from what the form showed when it was closed.
    FormState |= kFormStateHideAnimated;
    std::unique_ptr<TBitmap> snapshot = MakeFormSnapshot(this, true);
    FormState &= ~kFormStateHideAnimated;
    TsCommonData* data = SkinData();
    if (snapshot) {
        // The skin data holds FCacheBmp as a plain pointer, so the old image is deleted before the
        // snapshot is released to it. When no snapshot could be made, the old image stays.
        delete data->FCacheBmp;
        data->FCacheBmp = snapshot.release();
    }
    // Marks the image as current, so the snapshot is not redrawn as an outdated background.
    data->BGChanged = false;
}

void TsSkinProvider::WMActivateApp(TMessage& message) {
    CallOldWndProc(message);
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!message.WParam || !manager || !manager->AnimEffects->Minimizing->Active ||
        (FormState & kFormProcMinimizeAnimatedBit))
        return;
    if (BorderForm) return BorderForm->UpdateExBordersPos(false, 255);
    const auto* timer = dynamic_cast<TacMinTimer*>(FormTimer);
    if (timer && timer->Minimized) return;
    if (Form == Application().MainForm() && Form->WindowState() == wsMinimized) {
        Form->SetWindowState(wsNormal);
        Form->Invalidate();
        RedrawFormWindow(FormHandle(), RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
}

void TsSkinProvider::WMChildActivate(TMessage& message) {
    CallOldWndProc(message);
    UpdateMenu();
    if (!MDISkinProvider) return;
    TCustomForm* child = ActiveMDIChildOf(MDISkinProvider->Form);
    if (!child) return;
    // A child that is not maximized has a title of its own, so the system menu style is brought in
    // line; for a maximized one the main form's menu updates its icon item instead.
    if (child->WindowState() != wsMaximized) UpdateSysMenuStyle(true);
    else if (MDISkinProvider->MDIForm) MDISkinProvider->MDIForm->UpdateMDIIconItem();
}

void TsSkinProvider::WMCopyData(TMessage& message) {
    CallOldWndProc(message);
    // Skin data is taken only by the form announced to the editor, and only when the old procedure
    // left the message unanswered. CopyDataBusy turns away a second WM_COPYDATA that arrives while
    // the first skin is being applied.
    if (message.Result != 0 || !FormHandle() || FormHandle() != EditorTargetWnd || CopyDataBusy) return;
    CopyDataBusy = true;
    struct TCopyDataGuard {
        // Runs on every way out, also when ApplyCopyDataSkin throws, so the flag cannot stay set.
        ~TCopyDataGuard() { CopyDataBusy = false; }
    } guard;
    if (message.LParam) ApplyCopyDataSkin(message, SkinData()->SkinManager());
}

void TsSkinProvider::WMStyleChanged(TMessage& message) {
    CallOldWndProc(message);
    if (LONG_PTR(message.WParam) != GWL_EXSTYLE || (FormState & kFormProcStyleQuietBits) || !message.LParam) return;
    const auto* styles = reinterpret_cast<const STYLESTRUCT*>(message.LParam);
    // The exclusive or leaves the bits that changed: an old style of 0x80100 and a new one of
    // 0x100 give 0x80000, which is WS_EX_LAYERED. Other changes of the extended style do not move
    // the border form.
    if (((styles->styleOld ^ styles->styleNew) & WS_EX_LAYERED) && BorderForm)
        BorderForm->UpdateExBordersPos(true, 255);
}

void TsSkinProvider::WMSetIcon(TMessage& message) {
    if (FormPartLoading(this) || message.LParam == 0 || AnimationInProgress || !Form->Showing())
        return CallOldWndProc(message);
    // The window system would draw the new icon into the skinned caption.
    const bool composed = IsDwmCompositionEnabled();
    // Without composition, redrawing is held back while the old procedure takes the icon, and
    // RepaintFrame then draws the caption once. Both calls use the one stored answer, so the lock
    // is undone even if composition changes in between.
    if (!composed) SetFormRedraw(FormHandle(), false);
    CallOldWndProc(message);
    if (!composed) SetFormRedraw(FormHandle(), true);
    RepaintFrame();
}

void TsSkinProvider::WMParentNotify(TMessage& message) {
    const WORD event = LOWORD(message.WParam);
    const bool childrenChanged = event == kFormProcChildCreated || event == kFormProcChildDestroyed;
    if (FormPartLoading(this) || FormPartLoading(Form) || !childrenChanged) return CallOldWndProc(message);
    CallOldWndProc(message);
    if (event == kFormProcChildCreated && Adapter) Adapter->AddAllItems();
    TMessage ctrlState = SkinCommandMessage(SkinCmdGetCtrlState, 1);
    BroadcastToChildren(Form, ctrlState);
    if (FDrawNonClientArea && ListSW) RefreshScrollBars(ListSW, true);
}

void TsSkinProvider::CMVisibleChanged(TMessage& message) {
    // Done before the old procedure handles the change, so the form's first appearance already has
    // the skinned frame.
    if (message.WParam == 1 && RTInit) FinishRunTimeInit();
    CallOldWndProc(message);
    if (message.WParam == 0) {
        if (FormPartDying(Form)) return;
        // A hidden form gives up the pixels of its frame image, while the bitmap object itself
        // remains in place.
        if (TBitmap* image = SkinData()->FCacheBmp) image->SetSize(0, 0);
        StopButtonAnimations();
    } else if (Form->Parent()) {
        SendRepaintToChildren(Form);
    }
}

void TsSkinProvider::CMMenuChanged(TMessage& message) {
    TsCommonData* data = SkinData();
    // Changes made while the form is being created, hidden, animated or inside an update leave the
    // flags alone. Otherwise they are set before the old procedure, which may already repaint the
    // menu.
    if (!Form->ControlState().Contains(csCreating) && Form->Visible() && !FInAnimation &&
        !(data->CtrlSkinState() & kCtrlSkinStateInUpdate)) {
        FLinesCount = -1;
        MenuChanged = true;
        data->BGChanged = true;
    }
    CallOldWndProc(message);
}

void TsSkinProvider::CMControlListChange(TMessage& message) {
    CallOldWndProc(message);
    auto* control = reinterpret_cast<TControl*>(message.WParam);
    if (!control) return;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        if (Adapter) Adapter->AddNewItem(windowed);
        TMessage ctrlState = SkinCommandMessage(SkinCmdGetCtrlState, 1);
        BroadcastToChildren(windowed, ctrlState);
    }
    // Perform reaches the control without a window handle, so controls that are not windowed get
    // the command too.
    control->Perform(SkinMessage, MakeWParam(0, SkinCmdGetCtrlState), 1);
}

void TsSkinProvider::CMRecreateWnd(TMessage& message) {
    // Compared before the old procedure replaces the window, since FormHandle() can give a
    // different handle afterwards.
    const bool announced = EditorTargetWnd && FormHandle() == EditorTargetWnd;
    CallOldWndProc(message);
    // The form announced to the editor has a new window: the editor learns it.
    if (announced && FormHandle()) {
        EditorTargetWnd = FormHandle();
        // Sent directly, because SendEditorHandshake returns at once when EditorTargetWnd is set.
        AnnounceToEditor(EditorTargetWnd);
    }
}
