/*
 * Runs an edit with a button inside it that opens a popup and takes the popup's value as text.
 * Button, host window and click key all go through DoButtonClick, which opens the popup by
 * OpenDropDown or closes it by PopupClosed; keys, clicks elsewhere and loss of focus also end in
 * PopupClosed. While dropDownShown_ is set, text changes go to DropDownChanged instead of the
 * usual notification. Opening may make the window read-only without touching readOnly_ or
 * directInput_, and closing derives the window's state from those two again. Auto-completion is
 * tied to the window and is made and released with it.
 */
#include "controls/XcComboEdit.h"

#include "controls/XcAutoCompleteSource.h"
#include "controls/XcWorkAreas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/toplevel/Monitors.h"
#include "platform/win/window/Windows.h"

namespace {

// The plain window that holds the glued button. As a Tab stop (the file and
// folder edits make it one) it takes the focus, which the button shows, and
// Space or Enter press the button.
class TXcButtonHost : public TWinControl {
public:
    explicit TXcButtonHost(TXcCustomComboEdit* edit) : TWinControl(edit), edit_(edit) {
        SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    }

protected:
    void WndProc(TMessage& message) override {
        switch (message.Msg) {
        case CM_WANTSPECIALKEY:
            // Enter presses the button rather than the form's default button.
            if (message.WParam == VK_RETURN) {
                message.Result = 1;
                return;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The base class handles the focus change first, so the repaint asked for afterwards
            // shows the new state.
            TWinControl::WndProc(message);
            Invalidate();
            return;
        default: break;
        }
        TWinControl::WndProc(message);
    }
    void KeyDown(uint16_t& key, TShiftState shift) override {
        TWinControl::KeyDown(key, shift);
        // The inherited handler may have set the key to 0, in which case nothing is pressed. The
        // key is consumed before the click, because the click can move the focus or open a popup.
        if ((key == VK_SPACE || key == VK_RETURN) && shift.IsEmpty()) {
            key = 0;
            edit_->DoButtonClick();
        }
    }

private:
    TXcCustomComboEdit* edit_;
};

// Whether Window is Control's own window or lies inside it.
bool WindowOfControl(TWinControl* control, HWND window) {
    if (!control || !control->HandleAllocated() || !window) return false;
    return window == control->Handle() || IsChild(control->Handle(), window);
}

// Follows the chain of parents, and the container counts as inside itself. A null control or a
// null container gives false.
bool ControlInside(TWinControl* container, TControl* control) {
    for (TControl* c = control; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

} // namespace

DWORD AutoCompleteFlags(TXcAutoCompleteOptions options) {
    DWORD flags = 0;
    // Option number i becomes bit i, so options 0 and 2 give 1 + 4 = 5. The order of the
    // enumeration therefore has to follow the flag values that SetOptions expects; reordering it
    // changes their meaning.
    for (int i = 0; i <= int(acoRTLReading); ++i)
        if (options.Contains(TXcAutoCompleteOption(i))) flags |= DWORD(1) << i;
    return flags;
}

TXcCustomComboEdit::TXcCustomComboEdit(TComponent* owner)
    : TXcExCustomMaskEdit(owner), autoCompleteItems_(std::make_unique<TStringList>()) {
    SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse});
    SetBounds(Left(), Top(), Width(), 21);
    buttonHost_ = new TXcButtonHost(this);
    buttonHost_->SetBounds(0, 0, kDefaultButtonWidth, 17);
    buttonHost_->SetParent(this);
    button_ = new TXcEditButton(this);
    button_->SetBounds(0, 0, kDefaultButtonWidth, 17);
    button_->SetParent(buttonHost_);
    button_->SetAlign(alClient);
    button_->OnClick = [this](TObject*) { DoButtonClick(); };
    dataConnector_ = NewDataConnector();
    // A result of 0 or above includes the case where COM was already initialized on this thread.
    // That too must be matched by a CoUninitialize, whereas a failed call must not be.
    comInitialized_ = CoInitialize(nullptr) >= 0;
}

// The popup is closed first, while the connector and the button still exist. The auto-complete
// object is released by hand because member destructors run after this body, and so after
// CoUninitialize.
TXcCustomComboEdit::~TXcCustomComboEdit() {
    if (PopupVisible()) PopupClosed(this, false);
    button_->OnClick = nullptr;
    ReleaseAutoComplete();
    autoCompleteItems_.reset();
    dataConnector_.reset();
    if (comInitialized_) CoUninitialize();
}

std::unique_ptr<TXcFieldDataConnector> TXcCustomComboEdit::NewDataConnector() {
    return std::make_unique<TXcCustomComboEditDataConnector>(this);
}

// The drop-down may belong to another owner, so SetDropDown registers for this notice. Without the
// resets the pointers would dangle; code that can run later tests them for null.
void TXcCustomComboEdit::Notification(TComponent* component, TOperation operation) {
    TXcExCustomMaskEdit::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == dropDown_) dropDown_ = nullptr;
    if (component == button_) button_ = nullptr;
    if (component == buttonHost_) buttonHost_ = nullptr;
}

void TXcCustomComboEdit::CreateParams(TCreateParams& params) {
    TXcExCustomMaskEdit::CreateParams(params);
    // Enter and Escape reach the key press, as in a multi-line edit that takes them.
    params.Style |= ES_MULTILINE | ES_WANTRETURN | WS_CLIPCHILDREN;
}

// Read-only state and auto-completion belong to the window, so a recreated window needs both
// again. The options come last, since UpdateAutoComplete does nothing until an object exists.
void TXcCustomComboEdit::CreateWnd() {
    TXcExCustomMaskEdit::CreateWnd();
    ApplyWindowReadOnly();
    UpdateEditLayout();
    CreateAutoComplete();
    UpdateAutoComplete();
}

void TXcCustomComboEdit::DestroyWnd() {
    ReleaseAutoComplete();
    TXcExCustomMaskEdit::DestroyWnd();
}

// --- Properties --------------------------------------------------------------------------------

void TXcCustomComboEdit::ApplyWindowReadOnly() { TCustomEdit::SetReadOnly(readOnly_ || !directInput_); }

// There is no early return for an unchanged value: PopupClosed passes directInput_ back in to undo
// the read-only state that OpenDropDown put on the window.
void TXcCustomComboEdit::SetDirectInput(bool value) {
    directInput_ = value;
    ApplyWindowReadOnly();
}

void TXcCustomComboEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    ApplyWindowReadOnly();
}

void TXcCustomComboEdit::SetClipboardCommands(TXcClipboardCommands value) {
    // A read-only edit can be granted copying at most: cut and copy together are reduced to copy.
    if (readOnly_) value = value * TXcClipboardCommands{caCopy};
    TXcExCustomMaskEdit::SetClipboardCommands(value);
}

void TXcCustomComboEdit::SetGroupIndex(int value) {
    groupIndex_ = value;
    ClearGroup();
}

void TXcCustomComboEdit::SetDisabledColor(TColor value) {
    if (value == disabledColor_) return;
    disabledColor_ = value;
    if (!Enabled()) Invalidate();
}

void TXcCustomComboEdit::SetDisabledTextColor(TColor value) {
    if (value == disabledTextColor_) return;
    disabledTextColor_ = value;
    if (!Enabled()) Invalidate();
}

void TXcCustomComboEdit::SetDropDown(TWinControl* value) {
    if (dropDown_ == value) return;
    if (dropDown_) dropDown_->RemoveFreeNotification(this);
    dropDown_ = value;
    if (dropDown_) dropDown_->FreeNotification(this);
}

bool TXcCustomComboEdit::PopupVisible() const { return dropDown_ && dropDown_->Visible(); }

// Edits with the same owner and group index exclude each other: typing or pasting in one empties
// the others. An index of -1 means no group.
void TXcCustomComboEdit::ClearGroup() {
    if (groupIndex_ == -1 || !Owner()) return;
    TComponent* owner = Owner();
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TXcCustomComboEdit*>(owner->Components(i));
        if (other && other != this && other->GroupIndex() == groupIndex_) other->SetText(u"");
    }
}

// --- Auto-complete -----------------------------------------------------------------------------

void TXcCustomComboEdit::SetAutoCompleteOptions(TXcAutoCompleteOptions value) {
    autoCompleteOptions_ = value;
    // With no options set, no object was made when the window was created, so the first options
    // given later create it here. Clearing the options keeps the object and passes it 0.
    if (!autoComplete_) CreateAutoComplete();
    UpdateAutoComplete();
}

void TXcCustomComboEdit::CreateAutoComplete() {
    if (!HandleAllocated() || ComponentState().Contains(csDesigning) || autoCompleteOptions_.IsEmpty()) return;
    IAutoComplete* created = nullptr;
    if (CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IAutoComplete::IID,
                         reinterpret_cast<void**>(&created)) < 0 ||
        !created)
        return;
    // Adopt takes over the reference that CoCreateInstance returned. The object is kept only if
    // Init succeeds; on a failure the edit simply works without completion.
    TIntfPtr<IAutoComplete> autoComplete = TIntfPtr<IAutoComplete>::Adopt(created);
    TIntfPtr<IEnumString> source = CompletionSource();
    if (autoComplete->Init(Handle(), source.get(), nullptr, nullptr) >= 0) autoComplete_ = autoComplete;
}

void TXcCustomComboEdit::UpdateAutoComplete() {
    if (!autoComplete_) return;
    IAutoComplete2* second = nullptr;
    if (autoComplete_->QueryInterface(IAutoComplete2::IID, reinterpret_cast<void**>(&second)) >= 0 && second) {
        second->SetOptions(AutoCompleteFlags(autoCompleteOptions_));
        second->_Release();
    }
}

void TXcCustomComboEdit::ReleaseAutoComplete() { autoComplete_ = nullptr; }

TIntfPtr<IEnumString> TXcCustomComboEdit::CompletionSource() {
    return MakeIntf<TAutoCompleteSource>(this, 0);
}

// --- The popup ---------------------------------------------------------------------------------

void TXcCustomComboEdit::DoButtonClick() {
    if (!readOnly_ || alwaysEnableButton_) EditButtonPressed();
}

void TXcCustomComboEdit::EditButtonPressed() {
    // The handler runs before the popup's state is read, so if it opens or closes the popup
    // itself, the test below acts on the new state.
    if (OnButtonClick) OnButtonClick(this);
    if (PopupVisible())
        PopupClosed(this, true);
    else
        OpenDropDown(true);
}

void TXcCustomComboEdit::PresetPopupValue(const Variant& value) {
    if (auto* popup = dynamic_cast<TXcPopupWindow*>(dropDown_)) popup->PresetValue(value);
}

Variant TXcCustomComboEdit::FetchPopupValue() {
    if (auto* popup = dynamic_cast<TXcPopupWindow*>(dropDown_)) return popup->ReportValue();
    return Variant(String());
}

void TXcCustomComboEdit::ShowDropDown(TPoint origin) {
    if (auto* popup = dynamic_cast<TXcPopupWindow*>(dropDown_)) {
        popup->ShowAt(origin);
        if (OnPopupShow) OnPopupShow(this);
        return;
    }
    dropDown_->SetBounds(origin.X, origin.Y, dropDown_->Width(), dropDown_->Height());
    dropDown_->Show();
}

void TXcCustomComboEdit::HideDropDown() {
    if (auto* popup = dynamic_cast<TXcPopupWindow*>(dropDown_)) {
        // Hidden with SWP_NOACTIVATE before Visible is cleared, so that putting the popup away
        // does not activate another window.
        if (popup->HandleAllocated())
            SetWindowPos(popup->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        popup->SetVisible(false);
        if (OnPopupHide) OnPopupHide(this);
        return;
    }
    dropDown_->Hide();
}

void TXcCustomComboEdit::OpenDropDown(bool disableEdit) {
    if (PopupVisible() || (readOnly_ && !alwaysShowPopup_)) return;
    // This step may supply the drop-down, which is why the null test follows it.
    PreparePopup();
    if (!dropDown_) return;
    RECT window{};
    GetWindowRect(Handle(), &window);
    const TPoint p{window.left, window.top};
    TMonitor* monitor = FindMonitorByHandle(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST));
    const TRect area = monitor ? MonitorWorkArea(monitor) : DesktopWorkArea();
    const int w = dropDown_->Width(), h = dropDown_->Height();
    // Opens below the edit, or above it when the work area's bottom would be passed. With the edit
    // at 1000, 21 high, a popup of 200 and a bottom of 1080, 1221 is too low, so y becomes 800.
    int y = p.Y + Height();
    if (y + h > area.Bottom) y = p.Y - h;
    int x;
    if (dropDownAlign_ == cpaRight) {
        x = p.X + Width() - w;
        if (x < area.Left) x = p.X;
    } else {
        x = p.X;
        if (x + w > area.Right) x = p.X + Width() - w;
    }
    if (x < area.Left)
        x = area.Left;
    else if (x + w > area.Left + area.Width())
        x = area.Left + area.Width() - w;
    const String text = Text();
    PresetPopupValue(text.empty() ? Null() : Variant(text));
    if (CanFocus()) SetFocus();
    ShowDropDown({x, y});
    dropDownShown_ = true;
    if (disableEdit) {
        // Calls the base setter directly, so readOnly_ and directInput_ keep the values from which
        // closing restores the window.
        TCustomEdit::SetReadOnly(true);
        HideCaret(Handle());
    }
}

// The value is read while the popup is still up. Once it is hidden, a second call, such as one
// posted on losing the focus, returns at the first test. Trouble with the focus is swallowed so
// that the edit still gets its state back, but an error while taking the value resets the edit and
// is passed on.
void TXcCustomComboEdit::PopupClosed(TObject*, bool accept) {
    if (!dropDown_ || !PopupVisible()) return;
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    const Variant value = FetchPopupValue();
    HideDropDown();
    try {
        TCustomForm* form = GetParentForm(this);
        if (CanFocus() && form && form->Visible()) SetFocus();
        if (Focused()) RecreateCaret();
    } catch (...) {
    }
    SetDirectInput(directInput_);
    Invalidate();
    try {
        if (accept && ApproveValue(value) && CanTakeValue())
            TakeValue(value);
        else
            Reset();
    } catch (...) {
        Reset();
        dropDownShown_ = false;
        throw;
    }
    dropDownShown_ = false;
}

void TXcCustomComboEdit::TakeValue(const Variant& value) {
    const String text = VarToStr(value);
    if (Text() != text) {
        SetText(text);
        SetModified(true);
        // The text was set with the flag still on, so that change went to DropDownChanged; later
        // ones are notified normally unless a popup is visible again.
        dropDownShown_ = PopupVisible();
    }
    if (hasFocus_) SelectAll();
}

void TXcCustomComboEdit::PostPopupClosed(bool accept) {
    // Posted, not called, because closing can set the focus, which must not happen while
    // WM_KILLFOCUS is still being handled.
    if (HandleAllocated()) PostMessageW(Handle(), WM_XCPOPUPCLOSED, accept, 0);
}

void TXcCustomComboEdit::RecreateCaret() {
    const int width = Font()->Style().Contains(fsBold) ? 2 : 1;
    CreateCaret(Handle(), nullptr, width, TextHeightOfFont());
    // A newly created caret is hidden until it is shown.
    ShowCaret(Handle());
}

// --- Text --------------------------------------------------------------------------------------

void TXcCustomComboEdit::Change() {
    dataConnector_->NoteModified();
    if (dropDownShown_)
        DropDownChanged();
    else
        NotifyTextChange();
}

void TXcCustomComboEdit::NotifyTextChange() { TXcExCustomMaskEdit::Change(); }

void TXcCustomComboEdit::SetTextValue(const String& value) {
    // Without a window no WM_SETTEXT notifies: the setter's own notice is the only one.
    const bool notified = HandleAllocated();
    TXcExCustomMaskEdit::SetTextValue(value);
    // Set after the base call: the notice caused by WM_SETTEXT has passed by then, and the next
    // CM_TEXTCHANGED is the one WndProc drops.
    dropSetterTextChanged_ = notified;
}


// --- Focus and entering ------------------------------------------------------------------------

void TXcCustomComboEdit::HandleSetFocus(HWND losing) {
    TXcExCustomMaskEdit::HandleSetFocus(losing);
    hasFocus_ = Screen().ActiveControl() == this;
    if (hasFocus_) RecreateCaret();
}

void TXcCustomComboEdit::HandleKillFocus(HWND receiving) {
    TXcExCustomMaskEdit::HandleKillFocus(receiving);
    hasFocus_ = false;
    // Focus moving into the popup keeps it open. A null window, as when another program takes the
    // focus, closes it without accepting.
    if (receiving != Handle() && !WindowOfControl(dropDown_, receiving)) PostPopupClosed(false);
}

void TXcCustomComboEdit::DoEnter() {
    POINT cursor{};
    if (AutoSelect() && !LeftButtonHeldOnEdit()) {
        if (directInput_) SelectAll();
    } else if (IsMasked() && LeftButtonHeldOnEdit() && GetCursorPos(&cursor)) {
        // The caret goes where the click is, once the masked edit has placed it.
        ::ScreenToClient(Handle(), &cursor);
        PostMessageW(Handle(), WM_XCCARETTOPOINT, 0, MAKELPARAM(WORD(cursor.x), WORD(cursor.y)));
    }
    TXcExCustomMaskEdit::DoEnter();
}

bool TXcCustomComboEdit::LeftButtonHeldOnEdit() const { return ControlState().Contains(csLButtonDown); }

void TXcCustomComboEdit::DoExit() {
    dataConnector_->CommitChanges();
    TXcExCustomMaskEdit::DoExit();
}

void TXcCustomComboEdit::HandleEnabledChanged() {
    TXcExCustomMaskEdit::HandleEnabledChanged();
    Invalidate();
    if (button_) button_->SetEnabled(Enabled());
    if (OnEnabledChange) OnEnabledChange(this);
}

// --- Keys --------------------------------------------------------------------------------------

void TXcCustomComboEdit::KeyDown(uint16_t& key, TShiftState shift) {
    ClearGroup();
    // Ctrl+Tab and Ctrl+Enter are handed to the form and consumed, so neither the edit nor
    // OnKeyDown sees them.
    if ((key == VK_TAB || key == VK_RETURN) && shift == TShiftState{ssCtrl}) {
        if (TCustomForm* form = GetParentForm(this)) form->Perform(WM_KEYDOWN, key, 0);
        key = 0;
        return;
    }
    TXcExCustomMaskEdit::KeyDown(key, shift);
    if (key && OnKeyDown) OnKeyDown(this, key, shift);
    if (key && ShortCut(key, shift) == clickKey_ && ShowButton() && ButtonWidth() > 0) {
        DoButtonClick();
        key = 0;
    }
}

void TXcCustomComboEdit::KeyPress(char16_t& key) {
    // Ctrl+Enter arrives as a line feed and accepts an open popup just as Enter does; Escape
    // closes it without accepting. With no popup, Enter and Escape are offered to the form as
    // dialog keys.
    if (key == VK_RETURN || key == VK_ESCAPE || (key == u'\n' && PopupVisible())) {
        if (PopupVisible()) {
            PopupClosed(this, key != VK_ESCAPE);
            key = 0;
            return;
        }
        if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, WPARAM(key), 0);
        if (key == VK_RETURN) {
            TXcExCustomMaskEdit::KeyPress(key);
            key = 0;
            return;
        }
    }
    // The window has the multi-line style, so a tab or line feed let through could end up in the
    // text.
    if (key == VK_TAB || key == u'\n') {
        key = 0;
        return;
    }
    TXcExCustomMaskEdit::KeyPress(key);
    if (key == VK_ESCAPE) {
        if (dataConnector_->Active()) dataConnector_->RevertChanges();
        key = 0;
    }
}

// --- Messages ----------------------------------------------------------------------------------

void TXcCustomComboEdit::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_XCPOPUPCLOSED: PopupClosed(this, message.WParam != 0); return;
    case WM_XCCARETTOPOINT: {
        const LRESULT at = SendMessageW(Handle(), EM_CHARFROMPOS, 0, message.LParam);
        // EM_CHARFROMPOS returns the character index in the low word; equal start and end place
        // the caret there without selecting.
        SendMessageW(Handle(), EM_SETSEL, LOWORD(at), LOWORD(at));
        break;
    }
    case WM_SETTEXT:
        TXcExCustomMaskEdit::WndProc(message);
        Perform(CM_TEXTCHANGED);
        return;
    case CM_TEXTCHANGED:
        if (std::exchange(dropSetterTextChanged_, false)) return;
        break;
    case WM_PASTE:
    case WM_CUT:
        if (!ClipboardCommands().Contains(message.Msg == WM_PASTE ? caPaste : caCut)) break;
        if (!directInput_ || readOnly_) {
            message.Result = 1;
            return;
        }
        if (message.Msg == WM_PASTE) ClearGroup();
        break;
    case WM_CLEAR:
        if (!ClipboardCommands().Contains(caClear)) break;
        SetText(u"");
        return;
    case CM_CANCELMODE: {
        auto* sender = reinterpret_cast<TControl*>(message.LParam);
        // A press on the edit, its button or anything within the popup leaves the popup open; any
        // other sender closes it without accepting.
        if (sender != this && sender != dropDown_ && sender != button_ && !ControlInside(dropDown_, sender))
            PopupClosed(this, false);
        break;
    }
    case CM_WANTSPECIALKEY:
        // Claims Tab while the popup is open, so that the form does not use it to move the focus.
        if (PopupVisible() && message.WParam == VK_TAB) {
            message.Result = 1;
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (dropDown_) {
            if (CanFocus()) SetFocus();
            // If the focus could not be taken, the click is dropped before the edit acts on it.
            if (!hasFocus_) return;
            if (PopupVisible()) PopupClosed(this, false);
        }
        break;
    case WM_NCHITTEST:
        TXcExCustomMaskEdit::WndProc(message);
        if (message.Result == HTCLIENT && buttonHost_ && buttonHost_->Visible()) {
            // Screen coordinates are signed: on a monitor left of the primary one, x = -100 would
            // read as 65436 without the cast. Points from the host's left edge onward are reported
            // as border, so the edit does not treat them as its text area.
            POINT p{int16_t(LOWORD(message.LParam)), int16_t(HIWORD(message.LParam))};
            ::ScreenToClient(Handle(), &p);
            if (p.x >= buttonHost_->Left()) message.Result = HTBORDER;
        }
        return;
    case WM_PAINT:
        if (ComponentState().Contains(csDestroying)) return;
        if (!Enabled()) {
            PaintDisabled(message);
            return;
        }
        break;
    default: break;
    }
    TXcExCustomMaskEdit::WndProc(message);
}
