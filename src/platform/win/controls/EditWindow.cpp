/*
 * Runs an edit control: one handler takes the window messages, a second the EM_ ones, and both
 * turn them into changes of text, selection, view and settings. User edits and EM_REPLACESEL meet
 * in ReplaceSelection, which checks, normalises and cuts the text and records one undo step before
 * Replace changes text and layout together. SetText goes round that path and starts afresh, with
 * no limit applied and no undo kept. Selection is a pair of positions, anchor_ and caret_, in
 * either order, so code that needs a range asks SelStart and SelEnd. Positions in undo_ refer to
 * the present text, so whatever changes the text must also renew or drop that step.
 */
#include "platform/win/controls/EditWindow.h"

#include <climits>
#include <cstring>

#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/EditPositions.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "platform/win/gdi/Gdi.h"

namespace {

constexpr char16_t kDefaultPasswordChar = u'*';
constexpr int kMultiLineLimit = 0x7FFFFFFF;
constexpr int kSingleLineLimit = 0x7FFFFFFE;

// Text cut at its first line break (a single line takes no more).
String FirstLine(const String& text) {
    const auto end = text.find_first_of(u"\r\n");
    return end == String::npos ? text : text.substr(0, end);
}

// Lone CR or LF become CR LF, as a memo keeps its lines.
String WithLineBreaks(const String& text) {
    String result;
    // Just a starting size: a lone break gains a character here, so the result can be longer than
    // the text.
    result.reserve(text.size());
    for (int i = 0; i < text.Length();) {
        const int breakLength = BreakLengthAt(text, i);
        if (breakLength) {
            result.append(u"\r\n");
            i += breakLength;
        } else {
            result.append(1, text[size_t(i)]);
            ++i;
        }
    }
    return result;
}

} // namespace

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TEditWindow>(hwnd, message, wParam, lParam);
}

// Style reads the window, so hwnd_ must be set before the body runs. The style gives the first
// password character and limit; later the character is what decides, as IsPassword looks at
// passwordChar_ and not at ES_PASSWORD. The measuring DC is owned here and freed by the
// destructor.
TEditWindow::TEditWindow(HWND hwnd) : hwnd_(hwnd), measureDc_(CreateCompatibleDC(nullptr)) {
    if (Style() & ES_PASSWORD) passwordChar_ = kDefaultPasswordChar;
    if (IsMultiLine()) limit_ = kMultiLineLimit;
}

TEditWindow::~TEditWindow() { DeleteDC(measureDc_); }

DWORD TEditWindow::Style() const { return DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

LRESULT TEditWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The title given at creation is stored without layout or notifications, as WM_CREATE sets
        // up the font only later. A resource ordinal is not a string pointer and must not be read
        // as one.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) text_ = Normalized(cs->lpszName);
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
    case WM_CREATE:
        SetFont(nullptr, false);
        UpdateInputContext();
        return 0;
    case WM_SETTEXT:
        SetText(lParam ? String(reinterpret_cast<LPCWSTR>(lParam)) : String());
        return TRUE;
    case WM_GETTEXT: return CopyText(reinterpret_cast<LPWSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return text_.Length();
    case WM_SETFONT: SetFont(reinterpret_cast<HFONT>(wParam), lParam != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Asking for all keys keeps Enter in the memo; otherwise a dialog would take it for its
        // default button.
        if (IsMultiLine() && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR: Clear(); return 0;
    case WM_UNDO:
    case EM_UNDO: return Undo();
    case WM_SIZE:
        ResetFormatRect();
        return 0;
    case WM_SETFOCUS: FocusChanged(true); return 0;
    case WM_KILLFOCUS: FocusChanged(false); return 0;
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    case WM_STYLECHANGED: UpdateInputContext(); return 0;
    case WM_ERASEBKGND: return 1; // painting fills the background
    case WM_PAINT: return PaintControl(hwnd_, wParam, [this](HDC dc, const RECT& area) { Paint(dc, area); });
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(hwnd_, &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_KEYDOWN: KeyDown(UINT(wParam)); return 0;
    case WM_CHAR: Char(char16_t(wParam)); return 0;
    case WM_LBUTTONDOWN:
        MouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_LBUTTONDBLCLK: DoubleClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_MOUSEMOVE: MouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_LBUTTONUP:
        // Releasing the capture sends WM_CAPTURECHANGED, which does the actual StopTracking, so a
        // normal release and a lost capture end the same way.
        if (tracking_) ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED: StopTracking(); return 0;
    case WM_TIMER: AutoScroll(); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:
        if (!IsMultiLine()) return DefWindowProcW(hwnd_, message, wParam, lParam);
        ScrollTo(topLine_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3, xOffset_);
        return 0;
    // Answered without DefWindowProcW, which would open the system's own composition window.
    case WM_IME_STARTCOMPOSITION: return 0;
    case WM_IME_COMPOSITION: Composition(lParam); return 0;
    case WM_IME_ENDCOMPOSITION: EndComposition(); return 0;
    case WM_CONTEXTMENU: ContextMenu(lParam); return 0;
    default: return HandleEditMessage(message, wParam, lParam);
    }
}

LRESULT TEditWindow::HandleEditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_GETSEL:
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(SelStart());
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(SelEnd());
        // The packed result has 16 bits for each end, so a selection ending past 65535 answers -1
        // and the caller has to use the two pointers.
        return SelEnd() > 0xFFFF ? -1 : MAKELRESULT(SelStart(), SelEnd());
    case EM_SETSEL: {
        const int start = int(wParam), end = int(lParam);
        // A start of -1 drops the selection and leaves the caret where it is. A negative end means
        // the end of the text, so 0 and -1 select everything.
        if (start == -1)
            Select(caret_, caret_);
        else
            Select(start, end < 0 ? text_.Length() : end);
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(lParam ? String(reinterpret_cast<LPCWSTR>(lParam)) : String(), TAction::Other, wParam != 0);
        return 0;
    case EM_CANUNDO: return undo_.valid;
    case EM_EMPTYUNDOBUFFER: undo_ = TUndo{}; return 0;
    case EM_SETREADONLY: SetReadOnly(wParam != 0); return TRUE;
    case EM_LIMITTEXT: {
        const int limit = int(wParam);
        // Zero or less means the largest limit for the kind of edit. Text already longer than a
        // new limit stays; the limit is applied when text is next inserted.
        limit_ = limit > 0 ? limit : IsMultiLine() ? kMultiLineLimit : kSingleLineLimit;
        return 0;
    }
    case EM_GETLIMITTEXT: return limit_;
    case EM_GETMODIFY: return modified_;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_SETPASSWORDCHAR: SetPasswordChar(char16_t(wParam)); return 0;
    case EM_GETPASSWORDCHAR: return passwordChar_;
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = formatRect_;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lParam)
            SetFormatRect(*reinterpret_cast<const RECT*>(lParam), message == EM_SETRECT);
        else
            ResetFormatRect();
        return 0;
    case EM_SETMARGINS: {
        // The flags in wParam say which margins change; the left one comes in the low word, the
        // right one in the high word. EC_USEFONTINFO stands for half the average character width,
        // so a width of 9 gives 4.
        if (wParam & EC_LEFTMARGIN)
            leftMargin_ = LOWORD(lParam) == EC_USEFONTINFO ? averageWidth_ / 2 : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            rightMargin_ = HIWORD(lParam) == EC_USEFONTINFO ? averageWidth_ / 2 : HIWORD(lParam);
        ResetFormatRect();
        return 0;
    }
    case EM_GETMARGINS: return MAKELRESULT(leftMargin_, rightMargin_);
    case EM_CHARFROMPOS: {
        const int pos = CharFromPos(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return MAKELRESULT(WORD(pos), WORD(layout_.LineOf(pos)));
    }
    case EM_POSFROMCHAR: {
        // The position just after the last character is accepted too, as the caret can stand
        // there.
        if (int(wParam) < 0 || int(wParam) > text_.Length()) return -1;
        const POINT pt = PosFromChar(SnapPosition(text_, int(wParam)));
        return MAKELRESULT(WORD(pt.x), WORD(pt.y));
    }
    // A negative position asks for the line where the selection starts, while the two messages
    // below take the caret's line.
    case EM_LINEFROMCHAR: return layout_.LineOf(int(wParam) < 0 ? SelStart() : int(wParam));
    case EM_LINEINDEX: {
        const int line = int(wParam) < 0 ? layout_.LineOf(caret_) : int(wParam);
        return line < layout_.Count() ? layout_[line].start : -1;
    }
    case EM_LINELENGTH: {
        const int pos = int(wParam) < 0 ? caret_ : std::min(int(wParam), text_.Length());
        return layout_[layout_.LineOf(pos)].length;
    }
    case EM_GETLINECOUNT: return layout_.Count();
    case EM_GETLINE: return GetLine(int(wParam), reinterpret_cast<LPWSTR>(lParam));
    // A single line has no first line to tell, so it answers the position of the first character
    // in view.
    case EM_GETFIRSTVISIBLELINE: return IsMultiLine() ? topLine_ : CharFromPos(POINT{formatRect_.left, formatRect_.top});
    case EM_LINESCROLL:
        // wParam counts characters, not pixels, hence the average width; lParam counts lines.
        if (IsMultiLine()) ScrollTo(topLine_ + int(lParam), xOffset_ + int(wParam) * averageWidth_);
        return TRUE;
    case EM_SCROLLCARET: ScrollCaretIntoView(); return TRUE;
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT TEditWindow::CopyText(LPWSTR buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    // Size includes the terminator: a buffer of 4 takes 3 characters of a longer text. The answer
    // leaves the terminator out.
    int count = std::min(text_.Length(), size - 1);
    // Looks at the first character left behind. If that is the second half of a pair, the first
    // half would be copied alone, so it is left out as well.
    if (count < text_.Length() && count > 0 && text_[size_t(count)] >= 0xDC00 && text_[size_t(count)] < 0xE000)
        --count; // a surrogate pair is never split
    std::memcpy(buffer, text_.data(), size_t(count) * sizeof(char16_t));
    buffer[count] = 0;
    return count;
}

LRESULT TEditWindow::GetLine(int line, LPWSTR buffer) const {
    if (!buffer || line < 0 || line >= layout_.Count()) return 0;
    // EM_GETLINE passes the buffer's size in its own first word, so it must be read before the
    // copy overwrites it.
    const int size = *reinterpret_cast<const WORD*>(buffer);
    const TEditLine& l = layout_[line];
    const int count = std::min(l.length, size);
    std::memcpy(buffer, text_.data() + l.start, size_t(count) * sizeof(char16_t));
    // The line is terminated only when there is room left; a caller has to go by the returned
    // count.
    if (count < size) buffer[count] = 0;
    return count;
}

String TEditWindow::Normalized(String text) const {
    const DWORD style = Style();
    if (style & ES_UPPERCASE) text = AnsiUpperCase(text);
    if (style & ES_LOWERCASE) text = AnsiLowerCase(text);
    // Line breaks can lengthen the text, so lengths and limits must be worked out on the result of
    // this method and not on its input.
    return (style & ES_MULTILINE) ? WithLineBreaks(text) : text;
}

void TEditWindow::SetText(const String& text) {
    // The limit is not applied here, so text_ may be longer than limit_ afterwards. Selection,
    // undo step and scroll offsets belong to the old text and are reset before Relayout, so that
    // none of them points past the end of the new one.
    text_ = Normalized(text);
    anchor_ = caret_ = 0;
    undo_ = TUndo{};
    modified_ = false;
    topLine_ = xOffset_ = 0;
    Relayout();
    InvalidateRect(hwnd_, nullptr, FALSE);
    NotifyParent(hwnd_, EN_UPDATE);
    NotifyParent(hwnd_, EN_CHANGE);
}

void TEditWindow::Replace(int start, int end, const String& text) {
    // The text changes first, because the layout is updated from the new text plus the place and
    // the old and new lengths of the change. Start and end must lie within the text, start first.
    // Undo, modified flag and notifications are left to the callers.
    text_.replace(size_t(start), size_t(end - start), text);
    const TEditLayout::TDamage damage =
        layout_.Update(text_, start, end - start, text.Length(), [this](auto t, auto& x) { Measure(t, x); });
    // Lines below move only when the number of lines changed.
    InvalidateLines(damage.first, damage.oldCount == damage.newCount ? damage.first + damage.newCount - 1 : INT_MAX);
    // Set directly and not through Select, which would end the run of joined typing.
    anchor_ = caret_ = start + text.Length();
}

bool TEditWindow::ReplaceSelection(String text, TAction action, bool undoable) {
    if (IsReadOnly()) return false;
    text = Normalized(IsMultiLine() ? text : FirstLine(text));
    const int start = SelStart(), end = SelEnd();
    // The selected text makes room as it goes: with a limit of 10, a text of 8 and 3 selected, 5
    // characters fit. The lower bound of 0 is for text that SetText or a lowered limit left over
    // the limit.
    const int room = std::max(limit_ - (text_.Length() - (end - start)), 0);
    const bool maxText = text.Length() > room;
    if (maxText) text = text.substr(0, size_t(SnapPosition(text, room)));
    // Nothing would change, so undo_ and modified_ stay as they are; the parent still hears when
    // the limit was the reason. With a selection the edit goes on, even if no new text fits, and
    // deletes it.
    if (start == end && text.IsEmpty()) {
        if (maxText) NotifyParent(hwnd_, EN_MAXTEXT);
        return false;
    }
    const String removed = text_.substr(size_t(start), size_t(end - start));
    // A change joins the last step only if it is of the same kind and touches it. After a
    // character typed at 5 the step has start 5 and length 1, so typing at 6 joins. After
    // Backspace removed 2 to 3, removing 1 to 2 joins, since its end is the step's start. Delete
    // joins while its start stays put.
    const bool joins = undo_.valid && undo_.action == action && action != TAction::Other &&
                       ((action == TAction::Typing && start == end && start == undo_.start + undo_.insertedLength) ||
                        (action == TAction::Backspace && end == undo_.start && undo_.insertedLength == 0) ||
                        (action == TAction::Delete && start == undo_.start && undo_.insertedLength == 0));
    if (!undoable)
        undo_ = TUndo{};
    else if (joins && action == TAction::Typing)
        undo_.insertedLength += text.Length();
    else if (joins && action == TAction::Backspace) {
        // Backspace goes leftwards, so the newly removed text belongs in front: "c" and then "b"
        // gives "bc", starting where "b" stood. Delete appends instead.
        undo_.removed = removed + undo_.removed;
        undo_.start = start;
    } else if (joins)
        undo_.removed = undo_.removed + removed;
    else
        undo_ = TUndo{true, action, start, removed, text.Length()};
    Replace(start, end, text);
    modified_ = true;
    Changed(maxText);
    return true;
}

void TEditWindow::Changed(bool maxText) {
    // A view that moved has already placed scroll bars and caret, so this is done here only when
    // it stayed.
    if (!ScrollCaretIntoView()) {
        UpdateScrollBars();
        PlaceCaret();
    }
    NotifyParent(hwnd_, EN_UPDATE);
    NotifyParent(hwnd_, EN_CHANGE);
    if (maxText) NotifyParent(hwnd_, EN_MAXTEXT);
}

bool TEditWindow::Undo() {
    if (!undo_.valid || IsReadOnly()) return false;
    const TUndo step = undo_;
    // Read before Replace takes it out of the text, as it is what the reversed step must put back.
    const String inserted = text_.substr(size_t(step.start), size_t(step.insertedLength));
    Replace(step.start, step.start + step.insertedLength, step.removed);
    // Replace left the caret after the restored text; moving the anchor back to its start selects
    // that text.
    anchor_ = step.start;
    InvalidateRange(anchor_, caret_);
    // The step is turned round, so a second undo redoes the change. Undoing "ab" typed over "x"
    // stores "ab" as removed with an inserted length of 1. Its action is Other, so later typing
    // starts a new step.
    undo_ = TUndo{true, TAction::Other, step.start, inserted, step.removed.Length()};
    modified_ = true;
    Changed(false);
    return true;
}

bool TEditWindow::Copy() const {
    if (!HasSelection() || IsPassword()) return false;
    TextClipboard().SetText(text_.substr(size_t(SelStart()), size_t(SelEnd() - SelStart())));
    return true;
}

bool TEditWindow::Cut() {
    // Copy comes first and refuses an empty selection or a password, and then nothing is deleted.
    if (IsReadOnly() || !Copy()) return false;
    return ReplaceSelection(String(), TAction::Other);
}

bool TEditWindow::Paste() {
    if (IsReadOnly()) return false;
    const std::optional<String> text = TextClipboard().GetText();
    return text && ReplaceSelection(*text, TAction::Other);
}

bool TEditWindow::Clear() { return HasSelection() && ReplaceSelection(String(), TAction::Other); }

void TEditWindow::Select(int anchor, int caret) {
    const int length = text_.Length();
    // Out-of-range ends are clamped and not refused. Anchor may be the greater one; the order is
    // kept, since it tells which end the caret is on.
    anchor = SnapPosition(text_, std::clamp(anchor, 0, length));
    caret = SnapPosition(text_, std::clamp(caret, 0, length));
    // Forgotten even if the selection turns out unchanged, so the next step up or down aims from
    // the caret's own column.
    goalX_ = -1;
    if (anchor == anchor_ && caret == caret_) return;
    // Both the old and the new range are repainted, so this call has to come before the fields
    // change.
    InvalidateRange(SelStart(), SelEnd());
    anchor_ = anchor;
    caret_ = caret;
    InvalidateRange(SelStart(), SelEnd());
    // The step can still be undone, but typing after a move of the caret no longer joins it.
    undo_.action = TAction::Other;
    if (!ScrollCaretIntoView()) PlaceCaret();
}

void TEditWindow::SetReadOnly(bool readOnly) {
    const DWORD style = Style();
    // Changing the style also sends WM_STYLECHANGED, so UpdateInputContext runs twice; the second
    // run finds nothing to do.
    SetWindowLongPtrW(hwnd_, GWL_STYLE, LONG_PTR(readOnly ? style | ES_READONLY : style & ~ES_READONLY));
    UpdateInputContext();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TEditWindow::SetPasswordChar(char16_t ch) {
    if (IsMultiLine() || ch == passwordChar_) return;
    passwordChar_ = ch;
    const DWORD style = Style();
    // The style bit follows the character, so programs that read the style see whether the text is
    // masked.
    SetWindowLongPtrW(hwnd_, GWL_STYLE, LONG_PTR(ch ? style | ES_PASSWORD : style & ~ES_PASSWORD));
    UpdateInputContext();
    Relayout();
    InvalidateRect(hwnd_, nullptr, TRUE);
    PlaceCaret();
}

// Password and read-only edits take no text from input methods.
void TEditWindow::UpdateInputContext() {
    // savedContext_ doubles as the state: non-null means the window's context is detached and kept
    // here. That makes repeated calls harmless and keeps a second detach from overwriting the
    // saved context with null.
    const bool wanted = !IsPassword() && !IsReadOnly();
    if (!wanted && !savedContext_)
        savedContext_ = ImmAssociateContext(hwnd_, nullptr);
    else if (wanted && savedContext_) {
        ImmAssociateContext(hwnd_, savedContext_);
        savedContext_ = nullptr;
    }
}
