/*
 * Runs a form's life as a top-level or document window: its creation and styles, placement,
 * showing, modal loop, closing, activation, focus, menu and dialog keys. Properties are kept in
 * fields, so they can be set before a window exists; CreateParams and CreateWnd apply them
 * whenever one is made, and many setters also change a live window. Window messages arrive through
 * the message map and end in the same methods that code calls directly. Activation and focus share
 * active_, activeControl_ and focusedControl_, and are reported to the Screen object, while
 * Application supplies the main form and the modal bookkeeping.
 */
#include "platform/ui/Forms.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"

RTL_PUBLISHED(TCustomForm, c) {
    c.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    c.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    c.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    c.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
    c.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
    c.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    c.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
    c.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    c.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    c.Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
    c.Property("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(false);
    c.Property("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(BYTE(255));
    // Events are public members, so the same member pointer serves for reading and for writing.
    c.Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
    c.Property("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
    c.Property("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide);
    c.Property("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate);
    c.Property("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate);
    c.Property("OnPaint", &TCustomForm::OnPaint, &TCustomForm::OnPaint);
    c.Property("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy);
    c.Property("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
    c.Property("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery);
}

namespace {

bool IsMultipleDocument(TFormStyle style) { return style == fsMDIForm || style == fsMDIChild; }

} // namespace

RTL_PUBLISHED_NONE(TForm);
RTL_PUBLISHED_NONE(TFrame);

UI_MESSAGE_MAP(TCustomForm, t) {
    t.On<&TCustomForm::WMActivate>(WM_ACTIVATE);
    t.On<&TCustomForm::WMActivateApp>(WM_ACTIVATEAPP);
    t.On<&TCustomForm::WMClose>(WM_CLOSE);
    t.On<&TCustomForm::WMSetFocus>(WM_SETFOCUS);
    t.On<&TCustomForm::WMSysCommand>(WM_SYSCOMMAND);
    t.On<&TCustomForm::WMSize>(WM_SIZE);
    t.On<&TCustomForm::CMActivate>(CM_ACTIVATE);
    t.On<&TCustomForm::CMDeactivate>(CM_DEACTIVATE);
    t.On<&TCustomForm::CMShowingChanged>(CM_SHOWINGCHANGED);
    t.On<&TCustomForm::CMRelease>(CM_RELEASE);
    t.On<&TCustomForm::CMDialogKey>(CM_DIALOGKEY);
    t.On<&TCustomForm::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TCustomForm::CMFocusChanged>(CM_FOCUSCHANGED);
    t.On<&TCustomForm::CMVisibleChanged>(CM_VISIBLECHANGED);
    t.On<&TCustomForm::WMCommand>(WM_COMMAND);
    t.On<&TCustomForm::WMInitMenuPopup>(WM_INITMENUPOPUP);
    t.On<&TCustomForm::WMMenuSelect>(WM_MENUSELECT);
    t.On<&TCustomForm::WMEnterIdle>(WM_ENTERIDLE);
    t.On<&TCustomForm::CMMenuChanged>(CM_MENUCHANGED);
    t.On<&TCustomForm::WMMDIActivate>(WM_MDIACTIVATE);
}

// The form starts hidden, with fsCreating set until Loaded, and enters the screen's list as the
// last step, when its fields are ready. The destructor takes it out again.
TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>()), icon_(std::make_unique<TIcon>()) {
    // The form owns the icon, so the captured pointer is good for as long as the icon can call
    // back.
    icon_->OnChange = [this](TObject*) { IconChanged(); };
    canvas_->SetControl(this);
    formState_.Include(fsCreating);
    visible_ = false;
    controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 320, 240);
    SetColor(clBtnFace);
    Screen().AddForm(this);
}

TCustomForm::~TCustomForm() {
    Destroying();
    // The handler runs while the child controls and any windows still exist, so it can read them.
    if (OnDestroy) OnDestroy(this);
    canvas_->FreeHandle();
    // The windows go first: the focus leaving a destroyed child for the form
    // makes the form the screen's active one again, which it must not stay.
    DestroyHandle();
    if (Screen().ActiveForm() == this || ContainsControl(Screen().ActiveControl())) Screen().SetActiveControl(nullptr);
    Screen().RemoveForm(this);
    Application().FormDestroyed(this);
}

// --- Window ----------------------------------------------------------------------

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A form is a top-level window unless it is a document, so the child style set for ordinary
    // controls comes off here and is put back only for fsMDIChild below.
    params.Style &= ~DWORD(WS_CHILD | WS_TABSTOP);
    params.Style |= WS_CLIPCHILDREN;
    params.WndParent = nullptr;
    // Every form but the main one stays above the main form.
    TCustomForm* main = Application().MainForm();
    // The main form's window becomes the owner only if it already exists; asking for its handle
    // here would create it as a side effect.
    if (main && main != this && main->HandleAllocated()) params.WndParent = main->Handle();
    if (formStyle_ == fsMDIChild) {
        // A document window inside the main form's client window.
        if (!main || main == this || main->FormStyle() != fsMDIForm) throw EInvalidOperation(LoadResString(SNoMDIForm));
        main->HandleNeeded(); // with its client window
        params.WndParent = main->ClientHandle();
        params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
        params.ExStyle |= WS_EX_MDICHILD;
    }
    // Document windows must stay WS_CHILD, which does not mix with WS_POPUP, so the borderless and
    // dialog cases leave the popup style out for them.
    switch (borderStyle_) {
    case bsNone: params.Style |= formStyle_ == fsMDIChild ? 0 : WS_POPUP; break;
    case bsSingle: params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        params.Style |= (formStyle_ == fsMDIChild ? 0 : WS_POPUP) | WS_CAPTION;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
        params.Style |= WS_CAPTION;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (borderStyle_ != bsNone && borderIcons_.Contains(biSystemMenu)) {
        params.Style |= WS_SYSMENU;
        // The title bar buttons depend on the border as well as on BorderIcons. With all icons
        // set, bsSizeable gets both boxes, bsSingle only the minimize box, and dialog and tool
        // windows neither. Without biSystemMenu there are none at all.
        const bool fixed = borderStyle_ == bsDialog || borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin;
        if (!fixed && borderIcons_.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
        if (!fixed && borderStyle_ != bsSingle && borderIcons_.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    }
    if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
    // Position and size are left to the system separately: poDefault gives up both, the other two
    // only one each.
    if (position_ == poDefault || position_ == poDefaultPosOnly) params.X = params.Y = CW_USEDEFAULT;
    if (position_ == poDefault || position_ == poDefaultSizeOnly) params.Width = params.Height = CW_USEDEFAULT;
    // Without this class style Windows sends no double-click messages to the form.
    params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
    // The base class makes the window first; every step below needs handle_.
    TWinControl::CreateWnd();
    if (formStyle_ == fsMDIForm) {
        CreateClientWindow();
        PlaceClientWindow();
        // Documents whose windows went with an earlier client window come back.
        if (Application().MainForm() == this)
            for (int i = 0; i < Screen().FormCount(); ++i)
                if (TCustomForm* form = Screen().Forms(i);
                    form != this && form->formStyle_ == fsMDIChild && !form->HandleAllocated())
                    form->UpdateControlState();
    }
    if (!icon_->Empty()) IconChanged();
    // CreateParams does not ask for a layered window, so blending has to be applied again to each
    // new window.
    if (alphaBlend_) ApplyAlphaBlend();
    if (menu_) {
        menu_->SetWindowHandle(handle_);
        ::SetMenu(handle_, menu_->Handle());
    }
    TellClientMenus();
    if (windowState_ == wsMaximized) ShowWindow(handle_, SW_MAXIMIZE);
}

void TCustomForm::DestroyWnd() {
    // The canvas lets go of its device context while the window it belongs to still exists.
    canvas_->FreeHandle();
    // The document windows go with the client window: their forms make new ones later.
    if (clientHandle_) {
        for (int i = 0; i < Screen().FormCount(); ++i)
            if (TCustomForm* form = Screen().Forms(i); form != this && form->HandleAllocated() &&
                                                       GetParent(form->Handle()) == clientHandle_)
                form->DestroyHandle();
        ::DestroyWindow(std::exchange(clientHandle_, nullptr));
    }
    // The window would destroy the menu bar with it.
    if (menu_) {
        ::SetMenu(handle_, nullptr);
        // The menu outlives this window and must not keep its handle; CreateWnd gives it the next
        // one.
        menu_->SetWindowHandle(nullptr);
    }
    TWinControl::DestroyWnd();
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    // Built: the form's own code runs now.
    if (formState_.Contains(fsCreating)) {
        // Cleared before the handler runs, so OnCreate is called once even if Loaded comes again.
        formState_.Exclude(fsCreating);
        if (OnCreate) OnCreate(this);
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    // The border decides several style bits at once, so a new window is made through CreateParams
    // instead of patching the old one.
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (borderIcons_ == value) return;
    borderIcons_ = value;
    if (!handle_) return;
    // The icons change at once, without a new window.
    TCreateParams params;
    CreateParams(params);
    SetWindowLongW(handle_, GWL_STYLE, LONG((params.Style & ~DWORD(WS_VISIBLE)) | (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE)));
    // Windows keeps using the old frame after a style change until SWP_FRAMECHANGED makes it work
    // the frame out again.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TCustomForm::SetIcon(TIcon* value) { icon_->Assign(value); }

void TCustomForm::SetAlphaBlend(bool value) {
    if (alphaBlend_ == value) return;
    alphaBlend_ = value;
    ApplyAlphaBlend(!value);
}

void TCustomForm::SetAlphaBlendValue(BYTE value) {
    if (alphaBlendValue_ == value) return;
    alphaBlendValue_ = value;
    if (alphaBlend_) ApplyAlphaBlend();
}

// Brings the live window in line with the blend fields; without a window it does nothing, as
// CreateWnd calls it later. The layered style is removed only when dropped says blending has just
// been switched off.
void TCustomForm::ApplyAlphaBlend(bool dropped) {
    if (!handle_) return;
    const LONG exStyle = GetWindowLongW(handle_, GWL_EXSTYLE);
    if (alphaBlend_) {
        if (!(exStyle & WS_EX_LAYERED)) SetWindowLongW(handle_, GWL_EXSTYLE, exStyle | LONG(WS_EX_LAYERED));
        SetLayeredWindowAttributes(handle_, 0, alphaBlendValue_, LWA_ALPHA);
    } else if (dropped && (exStyle & WS_EX_LAYERED)) {
        SetWindowLongW(handle_, GWL_EXSTYLE, exStyle & ~LONG(WS_EX_LAYERED));
        // A window that stops being layered has to be drawn again with its frame and children.
        RedrawWindow(handle_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void TCustomForm::IconChanged() {
    if (handle_) SetWindowIcons(handle_, *icon_);
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (formStyle_ == value) return;
    // Both the old and the new style count: leaving fsMDIChild for fsNormal needs a new window
    // just as much as entering it.
    const bool multipleDocument = IsMultipleDocument(formStyle_) || IsMultipleDocument(value);
    formStyle_ = value;
    // Becoming or ceasing to be a document frame or window takes a new window.
    if (multipleDocument) {
        if (handle_) RecreateWnd();
        return;
    }
    // Only the change between normal and stay-on-top is left here. Windows takes that through the
    // window order, so the window can be kept.
    if (handle_)
        SetWindowPos(handle_, value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Only stored: CreateParams reads it for the next window and PlaceWindow on the first showing, so
// setting it later does not move a form already placed.
void TCustomForm::SetPosition(TPosition value) { position_ = value; }

// The live window is asked because the user can minimize or maximize it without windowState_ being
// told; the field answers only while there is no window.
TWindowState TCustomForm::WindowState() {
    if (handle_) {
        if (IsIconic(handle_)) return wsMinimized;
        if (IsZoomed(handle_)) return wsMaximized;
        return wsNormal;
    }
    return windowState_;
}

void TCustomForm::SetWindowState(TWindowState value) {
    // Kept even when the form is not showing: CMShowingChanged passes it to ShowWindow later.
    windowState_ = value;
    if (!handle_ || !showing_) return;
    // Indexed by the enum's value, so the order has to follow TWindowState; the table in
    // CMShowingChanged relies on the same order.
    static constexpr int kCommands[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(handle_, kCommands[int(value)]);
}

TMonitor* TCustomForm::Monitor() { return Screen().MonitorFromWindow(Handle(), mdNearest); }

void TCustomForm::PlaceWindow() {
    // Placement happens once. A form hidden and shown again stays where the user left it.
    if (placed_) return;
    placed_ = true;
    TRect area;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter: {
        TMonitor* monitor = position_ == poScreenCenter ? Screen().MonitorFromWindow(Handle(), mdPrimary) : nullptr;
        area = monitor ? monitor->WorkareaRect() : Screen().DesktopRect();
        break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* center = position_ == poMainFormCenter ? Application().MainForm() : dynamic_cast<TCustomForm*>(Owner());
        // An owner that is not a form, or a centre that is this form itself, falls back to the
        // main form. If that does not serve either, or has no window yet, the work area of a
        // monitor is used.
        if (!center || center == this) center = Application().MainForm();
        if (!center || center == this || !center->HandleAllocated()) {
            area = Screen().MonitorFromWindow(Handle(), mdPrimary)->WorkareaRect();
            break;
        }
        RECT r;
        GetWindowRect(center->Handle(), &r);
        area = ToTRect(r);
        break;
    }
    // The other positions leave the bounds as they were designed or as the system chose them.
    default: return;
    }
    // A form 320 wide in an area from 0 to 1920 gets x = 0 + (1920 - 320) / 2 = 800.
    int x = area.Left + (area.Width() - Width()) / 2;
    int y = area.Top + (area.Height() - Height()) / 2;
    // A centred form stays on its monitor's work area.
    const TRect work = Screen().MonitorFromPoint({x + Width() / 2, y + Height() / 2}, mdNearest)->WorkareaRect();
    // The left and top edges win when the form is larger than the work area. With a width of 1200
    // on 0 to 1024, x starts at -88, min makes it -176 and max brings it back to 0, so the caption
    // stays within reach.
    x = std::max(work.Left, std::min(x, work.Right - Width()));
    y = std::max(work.Top, std::min(y, work.Bottom - Height()));
    SetBounds(x, y, Width(), Height());
}

// --- Showing --------------------------------------------------------------------

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
    // A document shown again becomes the active one.
    if (const HWND client = MDIClientOf(); client && formStyle_ == fsMDIChild && handle_)
        SendMessageW(client, WM_MDIACTIVATE, WPARAM(handle_), 0);
}

void TCustomForm::CMVisibleChanged(TMessage& m) {
    // The state flag mirrors visible_ before the inherited handling runs, so code called from
    // there sees both agree.
    if (visible_) formState_.Include(fsVisible);
    else formState_.Exclude(fsVisible);
    InheritedMessage(m);
}

void TCustomForm::CMShowingChanged(TMessage&) {
    if (showing_) {
        // fsShowing marks the time in which OnShow or OnHide runs. It is cleared on an exception
        // too, or the form would seem to be in the middle of showing from then on.
        formState_.Include(fsShowing);
        try {
            DoShow();
        } catch (...) {
            formState_.Exclude(fsShowing);
            throw;
        }
        formState_.Exclude(fsShowing);
        // Placed after OnShow and before the window appears: a size set in the handler counts for
        // the centring, and the user does not see the form jump.
        PlaceWindow();
        // Focus rectangles wait for the keyboard unless the form came from it.
        Perform(WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
        static constexpr int kCommands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ShowWindow(handle_, kCommands[int(windowState_)]);
        SetForegroundWindow(handle_);
        // A control chosen earlier, by the properties or in OnShow, keeps its place; otherwise the
        // first one is selected before the focus is set.
        if (!activeControl_) SelectFirst();
        SetWindowFocus();
    } else {
        formState_.Include(fsShowing);
        try {
            DoHide();
        } catch (...) {
            formState_.Exclude(fsShowing);
            throw;
        }
        formState_.Exclude(fsShowing);
        // The screen must not go on naming a hidden form as its active one.
        if (Screen().ActiveForm() == this) Screen().SetActiveForm(nullptr);
        ShowWindow(handle_, SW_HIDE);
    }
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

// Shows the form, runs a nested message loop until modalResult_ is set and the close is accepted,
// and returns that result. The form must be hidden, enabled, not already modal and not a document
// window; otherwise it throws before anything has changed. It is only hidden at the end, so the
// caller can still read its controls.
int TCustomForm::ShowModal() {
    if (visible_ || !enabled_ || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
        throw EInvalidOperation(LoadResString(SCannotShowModal));
    // A drag or press in progress is cancelled first, since the window that holds the mouse would
    // otherwise keep receiving it while the dialog is up.
    if (GetCapture()) SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    // Paired with ModalFinished on both the normal and the exception path.
    Application().ModalStarted();
    HWND previousActive = GetActiveWindow();
    formState_.Include(fsModal);
    // The thread's other windows wait for the dialog; exactly those enabled now come back.
    TModalLoopOptions options;
    EnumThreadWindows(GetCurrentThreadId(),
                      [](HWND window, LPARAM list) {
                          // Windows already disabled, for example by an outer dialog, are left
                          // out, so ending this loop does not enable them too early. This form is
                          // hidden at this point and so is not listed either.
                          if (IsWindowVisible(window) && IsWindowEnabled(window))
                              reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                          return TRUE;
                      },
                      LPARAM(&options.disable));
    // The application's own window stays enabled during the dialog.
    std::erase(options.disable, Application().Handle());
    // The dialog is owned by the window that was active, or else by the main form, which keeps it
    // above that window. A window cannot own itself, hence the last test.
    if (HWND owner = previousActive ? previousActive : (Application().MainForm() && Application().MainForm() != this
                                                            ? Application().MainForm()->Handle()
                                                            : nullptr);
        owner && owner != Handle())
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, LONG_PTR(owner));
    options.filter = [](MSG& msg) { return Application().PreprocessMessage(msg); };
    // The dialog's actions update while it waits, as the main loop's do.
    options.idle = [] { Application().DoIdleWork(); };
    // Cleared before showing, so a result left from an earlier run does not end the loop at once.
    modalResult_ = mrNone;
    int result = mrNone;
    try {
        Show();
        const auto ended = RunModalLoop(
            [this] {
                // When the program is ending, the dialog is asked to close as if it had been
                // cancelled.
                if (Application().Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
                if (modalResult_ != mrNone) {
                    // Closing may be refused (OnCloseQuery) or turned into a hide.
                    const TModalResult wanted = modalResult_;
                    // Close sets modalResult_ back to mrNone when OnCloseQuery or OnClose refuses,
                    // and the loop then goes on. If it is accepted, the wanted value is put back,
                    // because a handler may have changed the field: a dialog ended with mrOk
                    // returns mrOk.
                    Close();
                    if (modalResult_ == mrNone) return false;
                    modalResult_ = wanted;
                    return true;
                }
                return false;
            },
            options);
        // A quit message ends the loop without a choice having been made, which counts as cancel.
        if (ended == TModalEnd::Quit && modalResult_ == mrNone) modalResult_ = mrCancel;
        result = modalResult_;
        // Hidden before the owner comes back, so the owner takes the activation.
        if (handle_) SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                                  SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        visible_ = false;
        showing_ = false;
        formState_.Exclude(fsVisible);
    } catch (...) {
        formState_.Exclude(fsModal);
        Application().ModalFinished();
        throw;
    }
    formState_.Exclude(fsModal);
    // The window may have been destroyed while the dialog ran, so the remembered handle is checked
    // before use.
    if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    Application().ModalFinished();
    return result;
}

// --- Closing ----------------------------------------------------------------------

bool TCustomForm::CloseQuery() {
    // Without a handler closing is allowed; a handler refuses by clearing the flag.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

// Asks OnCloseQuery first, then lets OnClose change the proposed action. For a modal form only
// modalResult_ is settled here, and caNone puts it back to mrNone, which keeps the dialog open.
// For other forms the action is carried out at once.
void TCustomForm::Close() {
    if (formState_.Contains(fsModal)) {
        // A modal form ends its loop; the loop hides it.
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        if (!CloseQuery()) {
            modalResult_ = mrNone;
            return;
        }
        TCloseAction action = caHide;
        DoClose(action);
        if (action == caNone) modalResult_ = mrNone;
        return;
    }
    if (!CloseQuery()) return;
    // A document window goes to its icon rather than out of sight.
    TCloseAction action = this == Application().MainForm() ? caFree : formStyle_ == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    switch (action) {
    case caNone: return;
    case caHide: Hide(); return;
    case caMinimize: SetWindowState(wsMinimized); return;
    case caFree:
        // Closing the main form ends the program instead of deleting the form from inside its own
        // handler.
        if (this == Application().MainForm())
            Application().Terminate();
        else
            Release();
        return;
    }
}

// Deletion is posted, not done at once, so an event handler of the form or of its controls can
// call this and still return into living objects. CMRelease deletes the form when the message is
// taken from the queue.
void TCustomForm::Release() { PostMessageW(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::PlaceClientWindow() {
    if (!clientHandle_) return;
    RECT client;
    GetClientRect(handle_, &client);
    // The client window fills the whole client area but lies at the bottom, so controls placed on
    // the frame stay in front of it.
    SetWindowPos(clientHandle_, HWND_BOTTOM, 0, 0, client.right, client.bottom, SWP_NOACTIVATE);
}

void TCustomForm::WMSize(TMessage& m) {
    InheritedMessage(m);
    PlaceClientWindow();
    if (this == Application().MainForm()) Application().MainFormMinimized(m.WParam == SIZE_MINIMIZED);
}

void TCustomForm::WMSysCommand(TMessage& m) {
    // Windows uses the low four bits of the command for itself, so they are masked off: 0xF022
    // still counts as SC_MINIMIZE, 0xF020. Minimizing the main form is handed to the application.
    if ((m.WParam & 0xFFF0) == SC_MINIMIZE && this == Application().MainForm()) {
        Application().Minimize();
        return;
    }
    InheritedMessage(m);
}

// --- Activation and focus -----------------------------------------------------------

// The default procedure is left out: it would focus the form's own window,
// and the form gives the focus to its active control itself.
void TCustomForm::WMActivate(TMessage& m) {
    const bool activating = LOWORD(m.WParam) != WA_INACTIVE;
    // A repeated notice of the same state is dropped, so the handlers run once for each change.
    if (activating == active_) return;
    // Set before the calls below: code run from them, such as SetActiveControl, tests active_ to
    // decide whether to move the focus.
    active_ = activating;
    if (activating) {
        Screen().SetActiveForm(this);
        SetWindowFocus();
        Activate();
    } else {
        Deactivate();
    }
}

// Every top-level window of the program hears it; the application tells its
// window once.
void TCustomForm::WMActivateApp(TMessage& m) {
    InheritedMessage(m);
    Application().ActivationChanged(m.WParam != 0);
}

void TCustomForm::CMActivate(TMessage&) { Activate(); }

void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

void TCustomForm::Activate() {
    formState_.Include(fsActivated);
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::WMSetFocus(TMessage& m) {
    InheritedMessage(m);
    // Focus that lands on the form's own window is passed on to the active control. Without one
    // the form keeps it.
    if (activeControl_ && activeControl_ != this) SetWindowFocus();
}

// Puts the keyboard focus where activeControl_ says, or on the form itself if that control cannot
// take it. It does nothing while the form is not showing; CMShowingChanged calls it again then.
void TCustomForm::SetWindowFocus() {
    if (!handle_ || !showing_) return;
    TWinControl* target = activeControl_ && activeControl_->CanFocus() ? activeControl_ : this;
    // Asking first avoids a needless round of focus messages when the focus is already there.
    if (GetFocus() != target->Handle()) ::SetFocus(target->Handle());
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (activeControl_ == control) return;
    // While loading the control may not show yet; the form focuses it when it does.
    const bool loading = ComponentState().Contains(csLoading);
    // The control has to lie inside this form, not be the form itself and, outside loading, be
    // able to take the focus. Null is allowed and leaves no active control.
    if (control && (control == this || GetParentForm(control) != this || (!loading && !control->CanFocus())))
        throw EInvalidOperation(LoadResString(SCannotFocus));
    activeControl_ = control;
    if (active_ && showing_) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (!control->CanFocus()) throw EInvalidOperation(LoadResString(SCannotFocus));
    const bool wasActive = active_;
    // Stored before the form is activated, because WMActivate calls SetWindowFocus, which should
    // already find the new control.
    activeControl_ = control;
    if (!wasActive && showing_) {
        // Focusing a control of an inactive form activates the form.
        SetActiveWindow(handle_);
        SetForegroundWindow(handle_);
    }
    if (showing_) SetWindowFocus();
}

// Clears what the form remembers of a control, or of anything inside it, that can no longer hold
// the focus. Only when the control is being removed does focusedControl_ move up to its parent, so
// that it does not point into the part going away.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (removing && control->ContainsControl(focusedControl_)) focusedControl_ = control->Parent();
    if (control->ContainsControl(activeControl_)) {
        activeControl_ = nullptr;
        if (Screen().ActiveControl() && control->ContainsControl(Screen().ActiveControl()))
            Screen().SetActiveControl(nullptr);
        // If the keyboard focus is in the control's window or below it, it moves to the form's
        // window, so that key input stays with this form.
        if (handle_ && control->HandleAllocated() &&
            (GetFocus() == control->Handle() || IsChild(control->Handle(), GetFocus())))
            ::SetFocus(handle_);
    }
}

// Sends an enter or exit message and tells whether the focus stayed put meanwhile. A handler that
// moves it raises focusCount_ through SetFocusedControl, and the caller must then stop.
bool TCustomForm::SendFocusMessage(HWND window, UINT message) {
    const int count = focusCount_;
    SendMessageW(window, message, 0, 0);
    return focusCount_ == count;
}

// Records the newly focused control and sends the exit and enter messages between the old one and
// the new. False means that a handler moved the focus again or that this control is already being
// focused, so the caller should not carry on with its own change.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    ++focusCount_;
    // The form itself is never stored as its active control; null stands for it.
    activeControl_ = control != this ? control : nullptr;
    Screen().SetActiveForm(this);
    Screen().SetActiveControl(control);
    // A second call for the same control while its messages are still going out ends here, which
    // stops the recursion. The destructor of the local object below clears the mark on every way
    // out.
    if (control->ControlState().Contains(csFocusing)) return false;
    control->SetControlState(control->ControlState() + TControlState{csFocusing});
    struct TClearFocusing {
        TWinControl* c;
        ~TClearFocusing() { c->SetControlState(c->ControlState() - TControlState{csFocusing}); }
    } clear{control};
    if (!focusedControl_) focusedControl_ = this;
    if (focusedControl_ == control) return true;
    // Exit from the old control up to the common parent, then enter down to the new one.
    while (focusedControl_ && !focusedControl_->ContainsControl(control)) {
        HWND window = focusedControl_->Handle();
        // Moved on before the message is sent, so a nested focus change made by the handler starts
        // from the right place.
        focusedControl_ = focusedControl_->Parent();
        if (!SendFocusMessage(window, CM_EXIT)) return false;
    }
    // From an edit in panel A to an edit in panel B the order is: exit the edit, exit A, enter B,
    // enter the new edit. Each pass climbs from the target to the child just below focusedControl_
    // and enters that one.
    while (focusedControl_ != control) {
        TWinControl* step = control;
        while (step->Parent() != focusedControl_) step = step->Parent();
        focusedControl_ = step;
        if (!SendFocusMessage(step->Handle(), CM_ENTER)) return false;
    }
    // Sent only when the whole path was walked without interruption; CMFocusChanged passes it on
    // to the controls.
    Perform(CM_FOCUSCHANGED, 0, LPARAM(control));
    return true;
}

void TCustomForm::CMFocusChanged(TMessage& m) { Broadcast(m); }

void TCustomForm::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation(LoadResString(SCannotFocus));
    SetActiveWindow(Handle());
    SetForegroundWindow(handle_);
}

void TCustomForm::SendCancelMode(TControl* sender) {
    if (active_ && activeControl_) activeControl_->Perform(CM_CANCELMODE, 0, LPARAM(sender));
}

bool TCustomForm::IsShortCut(TMessage& message) {
    bool handled = false;
    // The form's own handler comes first and can keep a shortcut from the menus and action lists
    // by setting handled.
    if (OnShortCut) OnShortCut(message, handled);
    if (handled) return true;
    // The popup menus of the focused control and its parents, the menu bar, then the action lists.
    for (TControl* c = activeControl_; c; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(message)) return true;
    if (menu_ && menu_->IsShortCut(message)) return true;
    return VisitFormActionLists(this, [&](TCustomActionList& list) { return list.IsShortCut(message); });
}

// --- Menu ---------------------------------------------------------------------------------

void TCustomForm::SetMenu(TMainMenu* value) {
    if (menu_ == value) return;
    if (menu_) {
        menu_->RemoveFreeNotification(this);
        menu_->SetWindowHandle(nullptr);
    }
    menu_ = value;
    if (value) value->FreeNotification(this);
    if (!handle_) return;
    if (value) value->SetWindowHandle(handle_);
    ::SetMenu(handle_, value ? value->Handle() : nullptr);
    TellClientMenus();
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The menu is being destroyed elsewhere, so the pointer is dropped and the bar taken off
    // without calling the menu again.
    if (operation == opRemove && component == menu_) {
        menu_ = nullptr;
        if (handle_) ::SetMenu(handle_, nullptr);
        TellClientMenus();
    }
    if (operation == opRemove && component == windowMenu_) windowMenu_ = nullptr;
}

// A menu's choice (no control window in lParam) goes to its item.
void TCustomForm::WMCommand(TMessage& m) {
    // A high word of 0 means a menu choice, while 1 would be an accelerator. A command the menu
    // does not know goes on to the inherited handling.
    if (m.LParam == 0 && HIWORD(m.WParam) == 0 && menu_ && menu_->DispatchCommand(LOWORD(m.WParam))) return;
    InheritedMessage(m);
}

void TCustomForm::WMInitMenuPopup(TMessage& m) {
    MenuInitPopup(menu_, m);
    InheritedMessage(m);
}

void TCustomForm::WMMenuSelect(TMessage& m) {
    MenuSelect(menu_, m);
    InheritedMessage(m);
}

void TCustomForm::WMEnterIdle(TMessage& m) {
    // A menu's loop, its menu bar held by the keys too, does not reach the
    // application's idle pass: the actions and the buttons that show them
    // are brought up to date here.
    if (m.WParam == MSGF_MENU) Application().DoActionIdle();
    InheritedMessage(m);
}

// A document frame's client puts a maximized document's items back into the
// bar made again (the window menu's list comes back when the menu opens).
void TCustomForm::CMMenuChanged(TMessage&) {
    if (!handle_ || !menu_) return;
    TellClientMenus();
    DrawMenuBar(handle_);
}

// --- Dialog keys ---------------------------------------------------------------------

void TCustomForm::CMDialogKey(TMessage& m) {
    // A key state of zero or above means the key is up. With Alt held nothing is handled here and
    // the message goes to the inherited handler.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (m.WParam) {
        case VK_TAB:
            // Tab goes forward and Shift+Tab backward; with Ctrl held the key is left to the
            // inherited handling.
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
                m.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrows move within the group the active control belongs to.
            if (activeControl_ && activeControl_->Parent()) {
                // Right and Down go forward, Left and Up backward, among the controls of the same
                // parent.
                activeControl_->Parent()->SelectNext(activeControl_, m.WParam == VK_RIGHT || m.WParam == VK_DOWN,
                                                     false);
                m.Result = 1;
            }
            return;
        default: break;
        }
    }
    InheritedMessage(m);
}

void TCustomForm::CMDialogChar(TMessage& m) { InheritedMessage(m); }

// --- Painting ---------------------------------------------------------------------------

void TCustomForm::PaintWindow(HDC dc) { canvas_->PaintOn(dc, [this] { Paint(); }); }

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

// --- Accelerators ------------------------------------------------------------------------

bool IsAccel(char16_t key, const String& caption) {
    // Only the first single ampersand counts: "&File &Open" answers to F and not to O. In "Save &&
    // &Exit" the pair is skipped and E matches in either case. An ampersand at the very end has no
    // letter after it and is never looked at.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        ++i; // "&&" skips the second ampersand
        if (caption[i] != u'&') return CharUpper(caption[i]) == CharUpper(key);
    }
    return false;
}

// --- TFrame ----------------------------------------------------------------------------------

TFrame::TFrame(TComponent* owner) : TWinControl(owner) {
    // The same styles and starting size as a form, but a frame is not entered in the screen's list
    // of forms.
    controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 320, 240);
}
