/*
 * Turns a plain edit into one that types over fixed places. Keys, paste, cut and clear are caught
 * before the window acts on them; mask_ decides which place takes which character, ReplaceRange
 * writes the result and SetCursor selects the place to type next. Masked edits swap a range for
 * text of the same length, so later places never shift. The text saved by CMEnter and the edit's
 * modified flag link the rest: Reset goes back to that text, and ValidateEdit, run on Enter and on
 * exit, checks only a changed value.
 */
#include "platform/ui/stdctrls/MaskEdit.h"

#include <algorithm>
#include <utility>

#include "platform/ui/ControlStrings.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "platform/win/system/MessageBeep.h"

RTL_PUBLISHED_NONE(TCustomMaskEdit);

RTL_PUBLISHED(TMaskEdit, c) {
    c.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
    c.Property("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect).Default(true);
    c.Property("AutoSize", &TMaskEdit::AutoSize, &TMaskEdit::SetAutoSize).Default(true);
    c.Property("BorderStyle", &TMaskEdit::BorderStyle, &TMaskEdit::SetBorderStyle).Default(kSingleBorder);
    c.Property("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase).Default(ecNormal);
    c.Property("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength).Default(0);
    c.Property("PasswordChar", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar).Default(char16_t(0));
    c.Property("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly).Default(false);
    c.Property("TabStop", &TMaskEdit::TabStop, &TMaskEdit::SetTabStop).Default(true);
    // Binds to the Text redeclared by the masked edit, so the published value is what the mask
    // yields, not the window's text with its blanks.
    c.Property("Text", &TMaskEdit::Text, &TMaskEdit::SetText);
    c.Property("OnChange", &TMaskEdit::OnChange, &TMaskEdit::OnChange);
}

UI_MESSAGE_MAP(TCustomMaskEdit, t) {
    t.On<&TCustomMaskEdit::CMEnter>(CM_ENTER);
    t.On<&TCustomMaskEdit::CMExit>(CM_EXIT);
    t.On<&TCustomMaskEdit::CMWantSpecialKey>(CM_WANTSPECIALKEY);
    t.On<&TCustomMaskEdit::WMLButtonUp>(WM_LBUTTONUP);
    t.On<&TCustomMaskEdit::WMPaste>(WM_PASTE);
    t.On<&TCustomMaskEdit::WMCut>(WM_CUT);
    t.On<&TCustomMaskEdit::WMClear>(WM_CLEAR);
}

namespace {

// Control characters that stay the edit's own (copy, paste, cut).
constexpr char16_t kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18;

} // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(const String& value) {
    if (value == editMask_) return;
    // The typed characters must be taken out with the old mask before it is replaced, since the
    // new one has its literals in other places.
    const String typed = IsMasked() ? mask_.Raw(EditText()) : EditText();
    editMask_ = value;
    mask_ = TEditMask(value);
    SetEditText(IsMasked() ? mask_.Formatted(typed, mask_.Blank()) : typed);
}

void TCustomMaskEdit::SetEditText(const String& value) {
    // The base setter is named explicitly: this class's own SetText calls SetEditText and would
    // recurse. Setting the text also drops the selection, so CheckCursor selects a place again.
    TCustomEdit::SetText(value);
    CheckCursor();
}

String TCustomMaskEdit::Text() { return IsMasked() ? mask_.TextOf(EditText()) : EditText(); }

void TCustomMaskEdit::SetText(const String& value) {
    if (IsMasked())
        SetEditText(mask_.EditTextOf(value));
    else
        TCustomEdit::SetText(value);
}

void TCustomMaskEdit::Reset() {
    if (!Modified()) return;
    SetEditText(oldValue_);
    // With the flag cleared, a second Escape is no longer held back and ValidateEdit has nothing
    // to check.
    SetModified(false);
}

void TCustomMaskEdit::ValidateEdit() {
    // An unchanged value passes even when incomplete, so the user can enter an empty masked edit
    // and leave it again.
    if (!IsMasked() || !Modified()) return;
    const int incomplete = mask_.FirstIncomplete(EditText());
    if (incomplete < 0) return;
    if (CanFocus()) {
        // Set before SetFocus, because taking the focus can run CMEnter, which would otherwise
        // save the rejected text as the one to go back to.
        reEntering_ = true;
        SetFocus();
    }
    // Placed after the focus change, since entering the edit may alter the selection.
    SetCursor(incomplete);
    SignalInputError();
    throw EDBEditError(LoadResString(SMaskEditErr));
}

void TCustomMaskEdit::SignalInputError() { MessageBeep(0); }

// --- Keys ---------------------------------------------------------------------------------------

void TCustomMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
    // The inherited call goes first so that it can change the key or set it to 0, which the code
    // below treats as already handled.
    TCustomEdit::KeyDown(key, shift);
    // Undo by Escape comes before the mask test and so works without a mask too.
    if (key == VK_ESCAPE && Modified()) {
        Reset();
        key = 0;
    }
    if (!IsMasked() || key == 0 || shift.Contains(ssAlt)) return;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
        // With Shift or Ctrl the edit extends the selection or jumps words itself.
        if (shift.Contains(ssShift) || shift.Contains(ssCtrl)) return;
        MoveKey(key);
        key = 0;
        return;
    case VK_UP:
    // In a single-line edit these would move the caret by one character, possibly onto a literal.
    case VK_DOWN: key = 0; return;
    case VK_DELETE:
        // Shift+Delete is the edit's own shortcut for cut, so modified Deletes are left to the
        // window.
        if (shift.Contains(ssShift) || shift.Contains(ssCtrl)) break;
        [[fallthrough]];
    case VK_BACK:
        // A read-only edit still swallows the key, so the window does not act on it either.
        if (!ReadOnly()) DeleteKey(key);
        key = 0;
        return;
    default: break;
    }
    CheckCursor();
}

void TCustomMaskEdit::KeyPress(char16_t& key) {
    TCustomEdit::KeyPress(key);
    if (!IsMasked() || key == 0 || key == kCtrlC || key == kCtrlV || key == kCtrlX) return;
    const char16_t c = key;
    // Clearing the key keeps the window from inserting the character itself, which would lengthen
    // the text and shift every later place.
    key = 0;
    if (c == VK_ESCAPE) return Reset();
    // KeyDown has already handled Backspace; acting on its character as well would blank a second
    // place.
    if (ReadOnly() || c == VK_BACK) return;
    if (c == VK_RETURN) return ValidateEdit();
    // Other control characters are dropped without a beep.
    if (c >= u' ') TypeChar(c);
}

void TCustomMaskEdit::MoveKey(uint16_t key) {
    // One selected character is the normal caret, so only a longer selection counts as a range,
    // which Left and Right collapse to its first or last character.
    const int start = SelStart(), end = start + SelLength();
    switch (key) {
    case VK_HOME: SetCursor(0); break;
    case VK_END: SetCursor(mask_.Length()); break;
    case VK_LEFT:
        if (end - start > 1) {
            // With the caret on place 3 and a literal at 2, the search starts at 2 and lands on 1.
            // If no input place lies before the caret, it stays put.
            SetCursor(start);
        } else if (const int previous = mask_.PreviousInput(start - 1); previous >= 0) {
            SetCursor(previous);
        }
        break;
    default: { // VK_RIGHT
        // End is exclusive: a selection from 2 to 6 puts the caret on place 5.
        if (end - start > 1) return SetCursor(end - 1);
        const int next = start == end ? start : mask_.NextInput(start + 1);
        SetCursor(next >= 0 ? next : mask_.Length());
    }
    }
}

void TCustomMaskEdit::DeleteKey(uint16_t key) {
    int start = SelStart(), end = start + SelLength();
    // On a single place Backspace works on the input place before it, stepping over literals. A
    // longer selection is blanked just as Delete does.
    if (key == VK_BACK && end - start <= 1) {
        const int previous = mask_.PreviousInput(start - 1);
        if (previous < 0) return;
        start = previous;
        end = previous + 1;
    }
    // Delete with nothing selected, as at the end of the text, has no place to blank.
    if (end <= start) return;
    const String blanked = mask_.Blanked(EditText(), start, end);
    // Only the slice that changed is written back: for 2 to 5, the three characters from place 2.
    ReplaceRange(start, end, blanked.substr(size_t(start), size_t(end - start)));
    int place = start;
    // After one place the caret stays on it. After a range it goes to the first input place from
    // the start on, or failing that to the nearest one before.
    if (end - start != 1) {
        place = mask_.NextInput(start);
        if (place < 0) place = mask_.PreviousInput(start);
    }
    SetCursor(place);
}

void TCustomMaskEdit::TypeChar(char16_t c) {
    int start = SelStart();
    const int end = start + SelLength();
    // A selected range is blanked before the character is tested, so it stays blank even if the
    // character is then refused.
    if (end - start > 1) {
        const String blanked = mask_.Blanked(EditText(), start, end);
        ReplaceRange(start, end, blanked.substr(size_t(start), size_t(end - start)));
    }
    const int place = mask_.NextInput(start);
    // The input place is tried before the literal, so a character that suits both is typed. The
    // mask may hand back a changed character, such as another case, and that one is written.
    if (const std::optional<char16_t> taken = mask_.Accept(place, c)) {
        ReplaceRange(place, place + 1, String(1, *taken));
        const int next = mask_.NextInput(place + 1);
        return SetCursor(next >= 0 ? next : mask_.Length());
    }
    if (const int past = mask_.PastLiteral(start, c); past >= 0) {
        const int next = mask_.NextInput(past);
        return SetCursor(next >= 0 ? next : mask_.Length());
    }
    // Blanking a range may have left the caret behind it, so the starting place is selected again.
    SetCursor(start);
    SignalInputError();
}

// Unlike setting the whole text, EM_REPLACESEL marks the edit as modified, and TRUE lets the step
// be undone. It leaves the caret after the new text, so callers follow up with SetCursor.
void TCustomMaskEdit::ReplaceRange(int start, int end, const String& text) {
    SendMessageW(Handle(), EM_SETSEL, WPARAM(start), LPARAM(end));
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
}

void TCustomMaskEdit::SetCursor(int place) {
    if (!HandleAllocated()) return;
    const int length = EditText().Length();
    // The clamp also turns a failed search's -1 into place 0.
    place = std::clamp(place, 0, length);
    // At the end there is no character to select, so the selection is empty. Elsewhere it is set
    // backwards: for place 3 the anchor is 4 and the caret 3.
    if (place >= mask_.Length() || place == length)
        SendMessageW(Handle(), EM_SETSEL, WPARAM(place), LPARAM(place));
    else
        SendMessageW(Handle(), EM_SETSEL, WPARAM(place + 1), LPARAM(place));
}

void TCustomMaskEdit::CheckCursor() {
    // A selection the user made is left alone; only a bare caret is widened.
    if (IsMasked() && HandleAllocated() && SelLength() == 0) SetCursor(SelStart());
}

// --- Messages -----------------------------------------------------------------------------------

void TCustomMaskEdit::CMEnter(TMessage& m) {
    // Reads and clears the flag in one step, so it protects the saved text for one entry only.
    if (!std::exchange(reEntering_, false)) oldValue_ = EditText();
    InheritedMessage(m);
    CheckCursor();
}

void TCustomMaskEdit::CMExit(TMessage& m) {
    // A form going away takes its edits with it: nothing is left to correct.
    const TCustomForm* form = GetParentForm(this);
    const bool closing = ComponentState().Contains(csDestroying) ||
                         (form && form->ComponentState().Contains(csDestroying));
    try {
        // When validation throws, the inherited handler is not reached; the edit takes the focus
        // back and the error goes on to the caller.
        if (!closing) ValidateEdit();
    } catch (...) {
        SetFocus();
        throw;
    }
    InheritedMessage(m);
}

// Escape stays in a changed edit (to undo the change) instead of closing the dialog.
void TCustomMaskEdit::CMWantSpecialKey(TMessage& m) {
    InheritedMessage(m);
    if (TCMWantSpecialKey(m).CharCode() == VK_ESCAPE && Modified()) m.Result = 1;
}

// A click leaves a bare caret, which becomes a selected place, while a selection made by dragging
// survives.
void TCustomMaskEdit::WMLButtonUp(TMessage& m) {
    InheritedMessage(m);
    CheckCursor();
}

// A paste types its characters from the selection on: each goes to the next
// place that takes it, a field's literal moves to the next field, and the
// others are dropped with one beep.
void TCustomMaskEdit::WMPaste(TMessage& m) {
    if (!IsMasked() || ReadOnly()) return InheritedMessage(m);
    const std::optional<String> pasted = TextClipboard().GetText();
    const int start = SelStart(), end = start + SelLength();
    // Works on a copy and writes it once below, so the whole paste is one undo step. A clipboard
    // without text still blanks the selection.
    String text = mask_.Blanked(EditText(), start, end);
    int at = start;
    bool refused = false;
    for (const char16_t c : pasted.value_or(String())) {
        const int place = mask_.NextInput(at);
        if (const std::optional<char16_t> taken = mask_.Accept(place, c); taken && size_t(place) < text.size()) {
            text[size_t(place)] = *taken;
            at = place + 1;
        } else if (const int past = mask_.PastLiteral(at, c); past >= 0) {
            // With input places 0, 1, 3 and 4 and a slash at 2, pasting "1/2" at 0 puts 1 in place
            // 0, jumps to 3 on the slash and puts 2 there; place 1 keeps what it had.
            at = past;
        } else {
            refused = true;
        }
    }
    ReplaceRange(0, EditText().Length(), text);
    const int next = mask_.NextInput(at);
    SetCursor(next >= 0 ? next : mask_.Length());
    if (refused) SignalInputError();
}

void TCustomMaskEdit::WMCut(TMessage& m) {
    if (!IsMasked() || ReadOnly()) return InheritedMessage(m);
    // Copies first, because DeleteKey blanks the selection. Passing VK_DELETE makes it act on the
    // selection even when that is a single place.
    CopyToClipboard();
    DeleteKey(VK_DELETE);
}

void TCustomMaskEdit::WMClear(TMessage& m) {
    if (!IsMasked() || ReadOnly()) return InheritedMessage(m);
    DeleteKey(VK_DELETE);
}
