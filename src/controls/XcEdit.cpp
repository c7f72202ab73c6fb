/*
 * Runs a single-line edit whose window text is not always what the user typed. The placeholder is
 * real window text: GetText filters it out, and fontColor_ keeps the font's own colour while it
 * shows. Two counters steer the control's own access: unshielded_ lets its messages past the
 * shield in WndProc, and quietTextWrite_ makes Change ignore placeholder writes. Entering the edit
 * takes the placeholder away; leaving it commits the data connector first and then puts the
 * placeholder back. Other changes pass through Change, which applies the pixel limit before it
 * tells the connector.
 */
#include "controls/XcEdit.h"

#include "controls/XcComboEdit.h"
#include "controls/XcFixedEditPopUp.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Menus.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/text/Text.h"

RTL_PUBLISHED_NONE(TXcCustomEditDataConnector);
RTL_PUBLISHED_NONE(TXcCustomEdit);

// --- The data connector ------------------------------------------------------------------------

void TXcCustomEditDataConnector::CurrentRecordChanged() {
    // Without a valid field the edit is emptied and left editable, so no text or read-only state
    // of an earlier record stays behind.
    if (Field().IsValid()) {
        edit_->SetReadOnly(!Field().CanModify());
        edit_->SetText(Field().AsText());
    } else {
        edit_->SetText(u"");
        edit_->SetReadOnly(false);
    }
}

void TXcCustomEditDataConnector::WriteBack() {
    Field().SetAsText(edit_->Text());
    // Read back because the field may hold the value in another form than it was typed.
    edit_->SetText(Field().AsText());
}

// --- The edit ----------------------------------------------------------------------------------

TXcCustomEdit::TXcCustomEdit(TComponent* owner)
    : TXcExCustomEdit(owner), caret_(std::make_unique<TXcCaret>(this)),
      maxPixel_(std::make_unique<TXcMaxPixel>(this)), fontColor_(Font()->Color()) {
    // Both helpers report changes to their settings through these handlers: a new caret shape is
    // made at once, a new pixel limit is applied to the text already there.
    caret_->OnChange = [this](TObject*) { RecreateCaret(); };
    maxPixel_->OnChanged = [this](TObject*) { ApplyMaxPixel(true); };
}

TXcCustomEdit::~TXcCustomEdit() {
    // The helpers are destroyed after this body has run, so their handlers are cut first and
    // cannot call into an edit that is half gone.
    caret_->OnChange = nullptr;
    maxPixel_->OnChanged = nullptr;
}

std::unique_ptr<TXcFieldDataConnector> TXcCustomEdit::NewDataConnector() {
    return std::make_unique<TXcCustomEditDataConnector>(this);
}

TXcFieldDataConnector* TXcCustomEdit::DataConnector() {
    // NewDataConnector is virtual, and a call from the constructor would not reach a derived
    // class's override. Making the connector on first use does.
    if (!dataConnector_) dataConnector_ = NewDataConnector();
    return dataConnector_.get();
}

void TXcCustomEdit::Loaded() {
    TXcExCustomEdit::Loaded();
    fontColor_ = Font()->Color();
    // Applied once loading is over, when the text the selection refers to is in place. -1 means
    // that the form held no value. The base setters are called directly, as the edit's own may
    // hold the value back again.
    if (streamedSelStart_ >= 0) TCustomEdit::SetSelStart(streamedSelStart_);
    if (streamedSelLength_ >= 0) TCustomEdit::SetSelLength(streamedSelLength_);
    streamedSelStart_ = streamedSelLength_ = -1;
    DataConnector()->RevertChanges();
}

void TXcCustomEdit::CreateParams(TCreateParams& params) {
    TXcExCustomEdit::CreateParams(params);
    if (guiFontPassword_) params.Style |= ES_PASSWORD;
}

void TXcCustomEdit::CreateWnd() {
    TXcExCustomEdit::CreateWnd();
    // A new window starts with the text of the last one, which may be the placeholder, so it is
    // matched to the focus again.
    if (Focused())
        HidePlaceholder();
    else
        ShowPlaceholder();
}

// The window's text goes with it into the next one, read past the shield.
void TXcCustomEdit::DestroyWnd() {
    WithCount(unshielded_, [this] { TXcExCustomEdit::DestroyWnd(); });
}

// --- Properties --------------------------------------------------------------------------------

void TXcCustomEdit::SetClipboardCommands(TXcClipboardCommands value) {
    if (value == ClipboardCommands()) return;
    TXcExCustomEdit::SetClipboardCommands(value);
    // Adding caCopy to both cases makes one comparison do: {} and {caCopy} both become {caCopy}
    // and set read-only, while {caCopy, caPaste} stays different and leaves the edit editable.
    SetReadOnly((value + TXcClipboardCommands{caCopy}) == TXcClipboardCommands{caCopy});
}

void TXcCustomEdit::SetDisabledColor(TColor value) {
    if (value == disabledColor_) return;
    disabledColor_ = value;
    if (!Enabled()) Invalidate();
}

void TXcCustomEdit::SetDisabledTextColor(TColor value) {
    if (value == disabledTextColor_) return;
    disabledTextColor_ = value;
    if (!Enabled()) Invalidate();
}

char16_t TXcCustomEdit::PasswordChar() {
    if (!HandleAllocated()) return TCustomEdit::PasswordChar();
    // The window is asked because ES_PASSWORD can give it a character that the base class's
    // property does not know of.
    return char16_t(SendMessageW(Handle(), EM_GETPASSWORDCHAR, 0, 0));
}

void TXcCustomEdit::SetPasswordChar(char16_t value) {
    // EM_SETPASSWORDCHAR is one of the shielded messages, so the shield has to be lifted. The
    // first call brings the base property in line with the window's character, so that the second
    // starts from what the window really uses.
    WithCount(unshielded_, [&] {
        TCustomEdit::SetPasswordChar(PasswordChar());
        TCustomEdit::SetPasswordChar(value);
    });
}

void TXcCustomEdit::SetGuiFontPassword(bool value) {
    if (value == guiFontPassword_) return;
    guiFontPassword_ = value;
    // The ES_PASSWORD style is added in CreateParams, so a window that already exists must be made
    // anew to get it.
    if (HandleAllocated()) RecreateWnd();
}

void TXcCustomEdit::SetSelStart(int value) {
    if (Loading())
        streamedSelStart_ = value;
    else
        TCustomEdit::SetSelStart(value);
}

void TXcCustomEdit::SetSelLength(int value) {
    if (Loading())
        streamedSelLength_ = value;
    else
        TCustomEdit::SetSelLength(value);
}

// --- Text --------------------------------------------------------------------------------------

String TXcCustomEdit::WindowText() {
    return WithCount(unshielded_, [this] { return TXcExCustomEdit::GetText(); });
}

void TXcCustomEdit::WriteQuietly(const String& text) {
    // The quiet count makes Change return at once, so neither the pixel limit nor the connector
    // sees this text. The other count lifts the shield for the write.
    WithCount(quietTextWrite_, [&] { WithCount(unshielded_, [&] { TXcExCustomEdit::SetTextValue(text); }); });
}

String TXcCustomEdit::GetText() {
    String text = WindowText();
    if (!placeholderText_.empty() && text == placeholderText_) return String();
    return text;
}

void TXcCustomEdit::SetTextValue(const String& value) {
    if (PlaceholderApplies() && value.empty() && !Focused()) {
        // Saved only when the placeholder is not up yet. With a black font and a grey placeholder,
        // a second empty write would otherwise save grey as the colour to return to.
        if (!placeholderShown_) fontColor_ = Font()->Color();
        placeholderShown_ = true;
        Font()->SetColor(placeholderColor_);
        WriteQuietly(placeholderText_);
        return;
    }
    // Clears the flag and gives the font its own colour back once, before the real text is
    // written.
    if (std::exchange(placeholderShown_, false)) Font()->SetColor(fontColor_);
    WithCount(unshielded_, [&] { TXcExCustomEdit::SetTextValue(value); });
}

bool TXcCustomEdit::PlaceholderApplies() const {
    return !placeholderText_.empty() && !ComponentState().Contains(csLoading) &&
           !ComponentState().Contains(csDesigning);
}

void TXcCustomEdit::ShowPlaceholder() {
    // Asks WindowText, not Text: a placeholder already shown reads as empty through GetText, and a
    // second run would then save the placeholder's colour in fontColor_.
    if (!PlaceholderApplies() || !WindowText().empty()) return;
    WriteQuietly(placeholderText_);
    placeholderShown_ = true;
    fontColor_ = Font()->Color();
    Font()->SetColor(placeholderColor_);
}

void TXcCustomEdit::HidePlaceholder() {
    if (!PlaceholderApplies() || WindowText() != placeholderText_) return;
    WriteQuietly(String());
    placeholderShown_ = false;
    Font()->SetColor(fontColor_);
}

void TXcCustomEdit::Change() {
    // Placeholder writes end here, before the base class is told of them.
    if (QuietTextWrite()) return;
    TXcExCustomEdit::Change();
    if (!Parent()) return;
    // The cut comes before NoteModified, so the connector is told of a change whose text already
    // fits.
    ApplyMaxPixel(false);
    if (!Loading()) DataConnector()->NoteModified();
}

// Cuts the text to the pixel limit; the caret stays where it was, or at the
// new end. CaretAfterWrite: the caret is read once the cut text is written.
void TXcCustomEdit::ApplyMaxPixel(bool caretAfterWrite) {
    if (maxPixel_->Length() == 0) return;
    const String text = Text();
    String limited = text;
    maxPixel_->LimitText(limited, Font());
    // Also ends the round when writing the cut text leads back here through Change.
    if (limited == text) return;
    int caret = caretAfterWrite ? 0 : SelStart();
    SetText(limited);
    if (caretAfterWrite) caret = SelStart();
    // A caret at 12 in a text cut to 9 characters goes to 9; one at 5 stays there.
    TCustomEdit::SetSelStart(std::min(caret, int(limited.size())));
}

void TXcCustomEdit::ClearGroupEdits() {
    if (clearGroup_ == -1 || !Owner()) return;
    TComponent* owner = Owner();
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TXcCustomEdit*>(owner->Components(i));
        // Clearing another edit does not start a round of its own, because the calls to this
        // method come from KeyDown and WM_PASTE.
        if (other && other != this && other->ClearGroup() == clearGroup_) other->Clear();
    }
}

// --- Keys and focus ----------------------------------------------------------------------------

void TXcCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
    ClearGroupEdits();
    TXcExCustomEdit::KeyDown(key, shift);
}

void TXcCustomEdit::KeyPress(char16_t& key) {
    TXcExCustomEdit::KeyPress(key);
    TXcFieldDataConnector* connector = DataConnector();
    // Escape is used up only when there is a field to go back to; otherwise the key keeps its
    // value for whoever handles it next.
    if (key == VK_ESCAPE && connector->Active() && connector->Field().CanModify()) {
        connector->RevertChanges();
        SelectAll();
        key = 0;
    }
}

void TXcCustomEdit::DoEnter() {
    TXcExCustomEdit::DoEnter();
    HidePlaceholder();
}

void TXcCustomEdit::DoExit() {
    try {
        // A commit that throws brings the focus back and passes the exception on, so neither the
        // base class's exit nor the placeholder follows, and the user can correct the text.
        DataConnector()->CommitChanges();
    } catch (...) {
        if (CanFocus()) SetFocus();
        throw;
    }
    TXcExCustomEdit::DoExit();
    ShowPlaceholder();
}

void TXcCustomEdit::HandleSetFocus(HWND losing) {
    TXcExCustomEdit::HandleSetFocus(losing);
    // Comes after the base class, since a Windows edit makes its own caret when it gets the focus,
    // and this one has to replace it.
    caret_->CreateCaret();
}

void TXcCustomEdit::HandleKillFocus(HWND receiving) {
    caret_->DestroyCaret();
    TXcExCustomEdit::HandleKillFocus(receiving);
}

void TXcCustomEdit::RecreateCaret() {
    // A caret belongs to the focused window; an edit without focus gets the new one in
    // HandleSetFocus.
    if (!Focused()) return;
    caret_->DestroyCaret();
    caret_->CreateCaret();
}

// --- Drawing and the pointer -------------------------------------------------------------------

bool TXcCustomEdit::HandleEraseBackground(TCanvas* canvas, LPARAM param) {
    if (Enabled()) return TXcExCustomEdit::HandleEraseBackground(canvas, param);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(disabledColor_);
    canvas->FillRect(ClientRect());
    return true;
}

void TXcCustomEdit::PaintDisabled(TMessage& message) {
    // Compared as RGB, so a system colour and a fixed colour of the same value count as equal.
    // With the standard pair the window's own painting will do.
    const bool standardColors = ColorToRGB(disabledTextColor_) == ColorToRGB(clGrayText) &&
                                ColorToRGB(disabledColor_) == ColorToRGB(clWindow);
    if (!standardColors) {
        const char16_t passwordChar = PasswordChar();
        const String text = Text();
        std::unique_ptr<TCanvas> canvas;
        // Custom painting must mask the text itself: with "*" as password character, "abc" is
        // drawn as "***".
        if (TXcCustomComboEdit::PaintEditText(this, passwordChar ? String(text.size(), passwordChar) : text,
                                              Alignment(), message, canvas, false, disabledTextColor_, false))
            return;
    }
    TXcExCustomEdit::WndProc(message);
}

void TXcCustomEdit::HandleEnabledChanged() {
    TXcExCustomEdit::HandleEnabledChanged();
    Invalidate();
}

void TXcCustomEdit::HandleMouseEnter(TControl* control) {
    if (ComponentState().Contains(csDesigning) || MouseOver()) return;
    // Sets the selection to what it already is, so the message leaves the user's selection as it
    // was.
    if (hoverRedraw_ && HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, SelStart(), SelStart() + SelLength());
    TXcExCustomEdit::HandleMouseEnter(control);
}

void TXcCustomEdit::HandleMouseLeave(TControl* control) {
    if (!MouseOver()) return;
    if (hoverRedraw_ && HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, SelStart(), SelStart() + SelLength());
    TXcExCustomEdit::HandleMouseLeave(control);
}

bool TXcCustomEdit::HandleHintShow(THintInfo& info) {
    if (overflowHint_) {
        TControlCanvas canvas;
        canvas.SetControl(this);
        // The width depends on the font, so the canvas must measure with the edit's own.
        canvas.SetFont(Font());
        const String text = Text();
        if (canvas.TextWidth(text) > ClientWidth()) {
            info.HintStr = text;
            info.HintPos = ClientToScreen({-2, Height() - 2});
            return false;
        }
    }
    return TXcExCustomEdit::HandleHintShow(info);
}

// --- Messages ----------------------------------------------------------------------------------

TPopupMenu* TXcCustomEdit::ContextMenu() {
    if (PopupMenu()) return PopupMenu();
    return useStandardMenu_ ? XcStandardEditMenu(this) : nullptr;
}

void TXcCustomEdit::ShowContextMenu(TMessage& message) {
    SetFocus();
    TPoint screen = TWMContextMenu(message).Pos();
    // Windows sends (-1, -1) when the menu is called from the keyboard. The popup handler gets
    // that pair unconverted, and the menu then opens at the client area's top left corner.
    const bool fromKeyboard = screen.X == -1 && screen.Y == -1;
    bool handled = false;
    DoContextPopup(fromKeyboard ? TPoint{-1, -1} : ScreenToClient(screen), handled);
    message.Result = 1;
    if (handled) return;
    // WndProc comes here when the edit has no menu of its own and useStandardMenu_ is on;
    // ContextMenu's result is used on that condition.
    TPopupMenu* menu = ContextMenu();
    if (!menu->AutoPopup()) return;
    if (fromKeyboard) screen = ClientToScreen({0, 0});
    menu->Popup(screen.X, screen.Y);
}

void TXcCustomEdit::ApplyGuiPasswordFont(TMessage& message) {
    LOGFONTW description{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfHeight = Font()->Height();
    if (!guiPasswordFont_) guiPasswordFont_ = std::make_unique<TFont>();
    // Kept in a member because the window goes on using the handle after WM_SETFONT; the font must
    // live as long as that.
    guiPasswordFont_->SetHandle(CreateFontIndirectW(&description));
    message.WParam = WPARAM(guiPasswordFont_->Handle());
}

bool TXcCustomEdit::Shields(UINT message) const {
    // A count, not a flag, so that nested reads and writes lift the shield until the outermost one
    // ends.
    if (!shieldWindowText_ || unshielded_ > 0) return false;
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_SETPASSWORDCHAR:
    case WM_CUT:
    case WM_COPY: return true;
    default: return false;
    }
}

void TXcCustomEdit::WndProc(TMessage& message) {
    if (Shields(message.Msg)) {
        // The base class never sees a shielded message, so a caller asking for the text length
        // gets 0.
        message.Result = 0;
        return;
    }
    switch (message.Msg) {
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_PASTE:
        if (ReadOnly()) return;
        TXcExCustomEdit::WndProc(message);
        // The paste is done first; then the rest of the group is cleared, as it is for a key.
        if (message.Msg == WM_PASTE) ClearGroupEdits();
        return;
    case WM_CONTEXTMENU:
        if (!PopupMenu() && useStandardMenu_ && message.Result == 0) {
            ShowContextMenu(message);
            return;
        }
        break;
    case WM_PAINT:
        if (!Enabled() && !ComponentState().Contains(csDestroying)) {
            PaintDisabled(message);
            return;
        }
        break;
    case WM_SETFONT:
        // Only the font handle in the message is swapped; the base class still has to process it
        // below.
        if (guiFontPassword_) ApplyGuiPasswordFont(message);
        break;
    default: break;
    }
    TXcExCustomEdit::WndProc(message);
}
