// The document windows of a multiple-document form, through its client
// window: documents are made and destroyed by the client, their defaults and
// the frame's are the multiple documents' own, and the form asks the client
// which documents it holds and which is active.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/win/controls/Controls.h"

namespace {

// The window menu's entries and the documents' ids start here.
constexpr UINT kFirstDocumentId = 0xFF00;

// Answers null both for a window without a control and for a control that isn't an fsMDIChild
// form, so callers can pass it whatever child window the client holds.
TForm* DocumentForm(HWND hwnd) {
    auto* form = dynamic_cast<TForm*>(FindControl(hwnd));
    return form && form->FormStyle() == fsMDIChild ? form : nullptr;
}

} // namespace

int TCustomForm::MDIChildCount() const {
    int count = 0;
    if (clientHandle_)
        for (HWND h = GetWindow(clientHandle_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (DocumentForm(h)) ++count;
    return count;
}

TForm* TCustomForm::MDIChildren(int index) const {
    // The index counts down on documents alone, because the decrement is reached only when
    // DocumentForm found one. With index 1 and the windows document A, another window, document B,
    // A takes it to 0 and B is returned. A negative index, or one past the last document, gives
    // null.
    if (clientHandle_ && index >= 0)
        for (HWND h = GetWindow(clientHandle_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (TForm* form = DocumentForm(h); form && index-- == 0) return form;
    return nullptr;
}

TForm* TCustomForm::ActiveMDIChild() const {
    if (!clientHandle_) return nullptr;
    return DocumentForm(reinterpret_cast<HWND>(SendMessageW(clientHandle_, WM_MDIGETACTIVE, 0, 0)));
}

void TCustomForm::Tile() {
    if (clientHandle_)
        SendMessageW(clientHandle_, WM_MDITILE, tileMode_ == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::Cascade() {
    if (clientHandle_) SendMessageW(clientHandle_, WM_MDICASCADE, 0, 0);
}

void TCustomForm::SetWindowMenu(TMenuItem* value) {
    if (value == windowMenu_) return;
    // The old item's notification is dropped before the new one is asked for, so the form hears
    // only of the item it still points to.
    if (windowMenu_) windowMenu_->RemoveFreeNotification(this);
    windowMenu_ = value;
    if (value) value->FreeNotification(this);
    TellClientMenus();
}

void TCustomForm::CreateClientWindow() {
    // The client numbers its documents upwards from this id: the first gets 0xFF00, the second
    // 0xFF01. Without a window menu it starts with a null one, and SetWindowMenu tells it later.
    CLIENTCREATESTRUCT ccs{windowMenu_ ? windowMenu_->Handle() : nullptr, kFirstDocumentId};
    clientHandle_ = CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES, 0,
                                    0, 0, 0, handle_, nullptr, nullptr, &ccs);
    if (!clientHandle_) throw EOSError(LoadResString(SWindowCreate), int(GetLastError()));
}

void TCustomForm::TellClientMenus() {
    if (!clientHandle_) return;
    // A null bar makes WM_MDISETMENU leave the frame's menu as it is.
    const HMENU bar = menu_ && handle_ ? GetMenu(handle_) : nullptr;
    SendMessageW(clientHandle_, WM_MDISETMENU, WPARAM(bar), LPARAM(windowMenu_ ? windowMenu_->Handle() : nullptr));
}

HWND TCustomForm::MDIClientOf() const {
    TCustomForm* main = Application().MainForm();
    // The main form is never its own document, hence the test against this.
    return main && main != this && main->formStyle_ == fsMDIForm ? main->clientHandle_ : nullptr;
}

// --- The document's window ---------------------------------------------------------------

void TCustomForm::CreateWindowHandle(const TCreateParams& params) {
    if (formStyle_ != fsMDIChild) return TWinControl::CreateWindowHandle(params);
    // The structure borrows the strings of params, which is enough because SendMessageW returns
    // only after the client has made the window.
    MDICREATESTRUCTW mcs{params.WinClassName.c_str(), params.Caption.c_str(), nullptr, params.X, params.Y,
                         params.Width, params.Height, params.Style, LPARAM(params.Param)};
    handle_ = reinterpret_cast<HWND>(SendMessageW(params.WndParent, WM_MDICREATE, 0, LPARAM(&mcs)));
    // Set only on success; DestroyWindowHandle relies on it to tell windows the client made from
    // ordinary ones.
    if (handle_) formState_.Include(fsCreatedMDIChild);
}

void TCustomForm::DestroyWindowHandle() {
    if (formState_.Contains(fsCreatedMDIChild) && handle_) {
        // Cleared before the message goes out, so a nested call can't ask the client to destroy
        // the same document twice.
        formState_.Exclude(fsCreatedMDIChild);
        if (const HWND client = GetParent(handle_); client && client == MDIClientOf()) {
            SetControlState(ControlState() + TControlState{csDestroyingHandle});
            SendMessageW(client, WM_MDIDESTROY, WPARAM(handle_), 0);
        }
    }
    TWinControl::DestroyWindowHandle();
}

void TCustomForm::DefaultHandler(TMessage& message) {
    // DefFrameProcW needs the client's handle, so messages that arrive before the client exists,
    // such as those during the frame's own creation, take the ordinary defaults below.
    if (handle_ && formStyle_ == fsMDIForm && clientHandle_) {
        message.Result = DefFrameProcW(handle_, clientHandle_, message.Msg, message.WParam, message.LParam);
        return;
    }
    if (handle_ && formStyle_ == fsMDIChild) {
        message.Result = DefMDIChildProcW(handle_, message.Msg, message.WParam, message.LParam);
        return;
    }
    TWinControl::DefaultHandler(message);
}

// A document is active while the client shows it so; the form's own events follow.
void TCustomForm::WMMDIActivate(TMessage& m) {
    InheritedMessage(m);
    if (formStyle_ != fsMDIChild) return;
    // LParam names the window being activated. When the user goes from document A to B, both
    // receive the message with B there: A finds false and B finds true.
    const bool activating = reinterpret_cast<HWND>(m.LParam) == handle_;
    // A repeated message changes nothing, so Activate and Deactivate run once per change; active_
    // is set first so that they already see the new state.
    if (activating == active_) return;
    active_ = activating;
    if (activating)
        Activate();
    else
        Deactivate();
}
