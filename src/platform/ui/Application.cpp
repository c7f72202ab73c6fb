/*
 * Runs the program's message loop and holds the state shared by its forms. Each message is first
 * offered to hints, pointer tracking, MDI keys and key handling, and is translated and dispatched
 * only if none of them took it; an empty queue leads to idle work and then a wait. Messages to the
 * hidden window pass through the installed hooks before DefaultWndProc sees them. The main form
 * and the control under the pointer are kept as plain pointers, so FormDestroyed and
 * ControlDestroyed have to be called when those objects go.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <filesystem>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/User.h"
#include "platform/win/controls/MdiWindows.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/shell/TerminationSignals.h"

RTL_PUBLISHED_NONE(TApplication);

namespace {

// Set by the constructor and cleared by the destructor. The observer tests it because controls can
// still report when there is no application.
TApplication* application = nullptr;

// Forwards what every control reports to the application.
class TApplicationObserver : public IControlObserver {
public:
    void MouseMessage(TControl* control, const TMessage& message) override {
        if (application) application->HintMouseMessage(control, message);
    }
    void ControlDestroyed(TControl* control) override {
        if (application) application->ControlDestroyed(control);
    }
};

TApplicationObserver observer;

// Ctrl+F6 and Ctrl+F4 of the main form's documents, handled by its client.
bool IsMdiMessage(TCustomForm* main, MSG& msg) {
    return main && main->FormStyle() == fsMDIForm && main->ClientHandle() &&
           TranslateMDISysAccel(main->ClientHandle(), &msg);
}

bool IsMouseMessage(UINT message) {
    // Two separate ranges: messages from the client area and those from the frame around it.
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

} // namespace

TApplication& Application() {
    if (!application) application = new TApplication(nullptr);
    return *application;
}

void FreeApplication() { delete application; }

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), icon_(std::make_unique<TIcon>()), hints_(std::make_unique<THintManager>(*this)) {
    application = this;
    SetControlObserver(&observer);
    if (const auto icon = static_cast<HICON>(LoadImageW(nullptr, u"MAINICON", IMAGE_ICON, 0, 0, 0)))
        icon_->SetHandle(icon);
    // Connected after the resource is loaded; later changes reach the window through IconChanged.
    icon_->OnChange = [this](TObject*) { IconChanged(); };
}

TApplication::~TApplication() {
    Destroying();
    // The forms go first, while the application still answers them.
    DestroyComponents();
    mainForm_ = nullptr;
    // handle_ already reads null while the window is being deallocated.
    if (handle_) DeallocateHWnd(std::exchange(handle_, nullptr));
    SetControlObserver(nullptr);
    if (application == this) application = nullptr;
}

HWND TApplication::Handle() {
    if (!handle_) {
        handle_ = AllocateHWnd([this](UINT message, WPARAM wParam, LPARAM lParam) { return WndProc(message, wParam, lParam); });
        // IconChanged does nothing without a window, so an icon set earlier is applied here.
        IconChanged();
    }
    return handle_;
}

void TApplication::SetIcon(TIcon* value) { icon_->Assign(value); }

void TApplication::IconChanged() {
    if (handle_) SetWindowIcons(handle_, *icon_);
}

// An empty result means that neither a hook nor the application handled the message.
std::optional<LRESULT> TApplication::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!windowHooks_.empty()) {
        TMessage m{message, wParam, lParam, 0};
        // A hook may remove hooks (itself too) or add some: those installed
        // when the message came are asked as long as they stay installed.
        const std::vector<TWindowHook> hooks = windowHooks_;
        for (const TWindowHook& hook : hooks)
            if (std::find(windowHooks_.begin(), windowHooks_.end(), hook) != windowHooks_.end() && hook(m))
                return m.Result;
    }
    return DefaultWndProc(message, wParam);
}

void TApplication::HookMainWindow(TWindowHook hook) {
    // A hook without a function is ignored, as WndProc would otherwise call through a null
    // pointer.
    if (hook.call) windowHooks_.push_back(hook);
}

void TApplication::UnhookMainWindow(TWindowHook hook) {
    const auto it = std::find(windowHooks_.begin(), windowHooks_.end(), hook);
    // Removes one installation only: a hook installed twice is still asked once per message
    // afterwards.
    if (it != windowHooks_.end()) windowHooks_.erase(it);
}

void TApplication::ActivationChanged(bool active) {
    // Several forms may report the same change; only the first report sends a message.
    if (active_ == active) return;
    active_ = active;
    SendMessageW(Handle(), active ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
}

std::optional<LRESULT> TApplication::DefaultWndProc(UINT message, WPARAM wParam) {
    if (message == WM_SYSCOMMAND) {
        // Windows uses the low four bits of a system command internally, so they are masked off:
        // 0xF022 & 0xFFF0 gives 0xF020, which is SC_MINIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
        default: break;
        }
    }
    return std::nullopt;
}

String TApplication::ExeName() const {
    std::error_code error;
    // The overload with an error code does not throw for a failed read; the result is then an
    // empty string.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? String() : String(path.string());
}

// --- Message loop ------------------------------------------------------------------

void TApplication::Run() {
    const TTerminationSignals terminationSignals;
    if (mainForm_) mainForm_->Show();
    while (!terminated_) {
        try {
            // Inside the try, so a failing handler costs only its own message and the loop goes
            // on.
            HandleMessage();
        } catch (const std::exception& error) {
            HandleException(error);
        }
    }
    // The quit Terminate posted is taken with the run: left waiting, it would
    // end at once every box and modal loop of the program's end.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

void TApplication::HandleMessage() {
    MSG msg{};
    if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::ProcessMessages() {
    MSG msg{};
    // WM_QUIT counts as a message taken, so the loop sets terminated_ on the way and still empties
    // the queue.
    while (ProcessMessage(msg)) {}
}

bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    if (!PreprocessMessage(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool TApplication::PreprocessMessage(MSG& msg) {
    hints_->IsHintMsg(msg);
    if (IsMouseMessage(msg.message)) UpdateMouseControl();
    // Order matters: a key the MDI client takes never reaches IsKeyMessage.
    return IsMdiMessage(MainForm(), msg) || IsKeyMessage(msg);
}

void TApplication::Idle(const MSG&) {
    // While OnIdle clears its done flag there is no wait, so idle work repeats for as long as the
    // queue stays empty.
    if (DoIdleWork()) WaitMessage();
}

bool TApplication::DoIdleWork() {
    UpdateMouseControl();
    // The pointer left the program's windows.
    if (showHint_ && !mouseControl_) CancelHint();
    // Stays true without an OnIdle handler, so the loop then waits instead of spinning.
    bool done = true;
    try {
        if (OnIdle) OnIdle(this, done);
        if (done) DoActionIdle();
    } catch (const std::exception& error) {
        HandleException(error);
    }
    return done;
}

void TApplication::DoActionIdle() {
    // Lives across the loop over all forms, so an action reachable from several of them is updated
    // once in the pass.
    const TActionIdlePass pass;
    // By index: an update may make or free forms.
    for (int i = 0; i < Screen().CustomFormCount(); ++i) {
        TCustomForm* form = Screen().CustomForms(i);
        // HandleAllocated is tested first, so that asking for the handle does not create a window
        // for a form that has none.
        if (form->HandleAllocated() && IsWindowVisible(form->Handle()) && IsWindowEnabled(form->Handle()))
            form->UpdateActions();
    }
}

bool TApplication::IsShortCut(TMessage& message) {
    return mainForm_ && mainForm_->HandleAllocated() && IsWindowEnabled(mainForm_->Handle()) &&
           mainForm_->IsShortCut(message);
}

void TApplication::Terminate() {
    // The flag stops Run after the current message; the posted quit is for loops that read the
    // queue themselves.
    terminated_ = true;
    PostQuitMessage(0);
}

// --- The control under the pointer ------------------------------------------------------

void TApplication::UpdateMouseControl() {
    POINT p;
    GetCursorPos(&p);
    // While the mouse is captured the known control keeps the pointer, wherever it moves. If none
    // is known yet, the next line takes the control of the capturing window.
    TControl* control = GetCapture() ? mouseControl_ : FindDragTarget({p.x, p.y}, true);
    if (GetCapture() && !mouseControl_) control = FindControl(GetCapture());
    if (control == mouseControl_) return;
    TControl* old = std::exchange(mouseControl_, control);
    if (old) old->Perform(CM_MOUSELEAVE, 0, LPARAM(old));
    // The leave handler may have freed the new control (ControlDestroyed clears it).
    if (mouseControl_) mouseControl_->Perform(CM_MOUSEENTER, 0, LPARAM(mouseControl_));
}

void TApplication::ControlDestroyed(TControl* control) {
    // Without this the next pointer change would send CM_MOUSELEAVE to a freed control.
    if (mouseControl_ == control) mouseControl_ = nullptr;
    hints_->ControlDestroyed(control);
}

void TApplication::MainFormMinimized(bool minimized) {
    HWND window = Handle();
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // Changes only the style bit; ShowWindow is not called for the hidden window.
    SetWindowLongW(window, GWL_STYLE, minimized ? (style | LONG(WS_MINIMIZE)) : (style & ~LONG(WS_MINIMIZE)));
}

void TApplication::FormDestroyed(TCustomForm* form) {
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::HintMouseMessage(TControl* control, const TMessage& message) {
    if (showHint_) hints_->MouseMessage(control, message);
}

void TApplication::SetHint(const String& value) {
    if (hint_ == value) return;
    hint_ = value;
    if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool value) {
    if (showHint_ == value) return;
    showHint_ = value;
    if (!value) CancelHint();
}

void TApplication::CancelHint() { hints_->CancelHint(); }

// --- Exceptions and message boxes -------------------------------------------------------

void TApplication::HandleException(const std::exception& error) {
    // A drag or a pressed button the failing code began ends here.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    // Tested after the capture is cancelled, so a silent abort also ends a drag.
    if (dynamic_cast<const EAbort*>(&error)) return;
    if (OnException)
        OnException(this, error);
    else
        ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    String text = own ? own->Message() : String(error.what());
    // Adds a full stop when the last character sorts above it, as letters and digits do: "File not
    // found" gets one, while text ending in "!" or "." stays as it is.
    if (!text.empty() && text[text.size() - 1] > u'.') text += u'.';
    MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& text, const String& caption, uint32_t flags) {
    return ShowMessageBox(text, caption.empty() ? title_ : caption, flags);
}

bool TApplication::HelpContext(int context) {
    bool callHelp = true;
    bool answer = false;
    if (OnHelp) answer = OnHelp(uint16_t(HELP_CONTEXT), intptr_t(context), callHelp);
    return callHelp ? false : answer;
}

// --- Modal nesting, minimizing -------------------------------------------------------------

void TApplication::ModalStarted() {
    // Only the outermost level raises events: with one dialog opened from another the level runs
    // 1, 2, 1, 0, and OnModalBegin and OnModalEnd fire once each. Every ModalStarted needs its
    // ModalFinished, or the count never returns to zero.
    if (modalLevel_++ == 0 && OnModalBegin) OnModalBegin(this);
}

void TApplication::ModalFinished() {
    if (--modalLevel_ == 0 && OnModalEnd) OnModalEnd(this);
}

void TApplication::Minimize() {
    if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
    // Raised even when there is no main form window to minimize.
    if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
    // A window that is not minimized is left alone, so a maximized one keeps its state; OnRestore
    // is raised either way.
    if (mainForm_ && mainForm_->HandleAllocated() && IsIconic(mainForm_->Handle()))
        ShowWindow(mainForm_->Handle(), SW_RESTORE);
    if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
    if (HWND window = ActiveFormHandle()) SetForegroundWindow(window);
}

HWND TApplication::ActiveFormHandle() const {
    HWND active = GetActiveWindow();
    // An active window that belongs to no control does not count; the main form's window is used
    // instead, if it has been made.
    if (active && FindControl(active)) return active;
    return mainForm_ && mainForm_->HandleAllocated() ? mainForm_->Handle() : nullptr;
}
