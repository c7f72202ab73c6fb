// Layout, scrolling, caret and painting of an edit.
#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/EditPositions.h"
#include "platform/win/controls/EditWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// One password character per character of Text.
std::u16string Masked(std::u16string_view text, char16_t mask) {
    std::u16string shown;
    for (int i = 0; i < int(text.size()); i = NextPosition(text, i)) shown.push_back(mask);
    return shown;
}

// Measures with the font selected into the DC: SetFont does that for measureDc_, Paint for the one
// it draws on.
int TextWidth(HDC dc, std::u16string_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
    return size.cx;
}

} // namespace

void TEditWindow::SetFont(HFONT font, bool redraw) {
    font_ = font;
    // The font stays selected in measureDc_, so Measure and TextWidth need no setup of their own.
    SelectObject(measureDc_, font ? ToGdiObject(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(measureDc_, &metrics);
    // Not below 1, because rows are found by dividing by the line height.
    lineHeight_ = std::max(int(metrics.tmHeight), 1);
    averageWidth_ = std::max(int(metrics.tmAveCharWidth), 1);
    maxCharWidth_ = std::max(int(metrics.tmMaxCharWidth), averageWidth_);
    if (focused_) {
        // A caret's height is fixed when it is created, so a new font needs a new one. It starts
        // hidden and has to be shown again.
        CreateCaret(hwnd_, nullptr, 1, lineHeight_);
        ShowCaret(hwnd_);
    }
    ResetFormatRect();
    if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TEditWindow::ResetFormatRect() {
    RECT client;
    GetClientRect(hwnd_, &client);
    client.left += leftMargin_;
    // Margins wider than the window leave an empty rectangle, not one turned inside out.
    client.right = std::max(client.left, client.right - rightMargin_);
    if (!IsMultiLine()) {
        // The one line sits in the middle of the client area, as high as the font.
        client.top += std::max(Height(client) - lineHeight_, 0) / 2;
        // A client area 30 high with a 16 pixel font gives a top of 7 and a bottom of 23.
        client.bottom = std::min<LONG>(client.bottom, client.top + lineHeight_);
    }
    SetFormatRect(client, false);
}

void TEditWindow::SetFormatRect(const RECT& rect, bool redraw) {
    formatRect_ = rect;
    formatRect_.right = std::max(formatRect_.left, formatRect_.right);
    formatRect_.bottom = std::max(formatRect_.top, formatRect_.bottom);
    // The wrap width comes from this rectangle, so the lines are laid out again even when no
    // redraw is wanted.
    Relayout();
    if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TEditWindow::Relayout() {
    const TEditWrap wrap = !IsMultiLine() ? TEditWrap::None : WrapsWords() ? TEditWrap::Words : TEditWrap::Lines;
    layout_.Reset(text_, wrap, Width(formatRect_), [this](auto t, auto& x) { Measure(t, x); });
    // The text may have fewer lines now, so the old scroll position goes through ScrollTo's limits
    // again.
    const bool clamped = ScrollTo(topLine_, xOffset_);
    // A scroll in either call has already updated the bars and the caret. The steps below are for
    // when neither moved.
    if (ScrollCaretIntoView() || clamped) return;
    UpdateScrollBars();
    PlaceCaret();
}

// Fills x with one more value than text has units; x[0] stays 0, the left edge.
void TEditWindow::Measure(std::u16string_view text, std::vector<int>& x) {
    x.assign(text.size() + 1, 0);
    if (text.empty()) return;
    if (IsPassword()) {
        const int mask = TextWidth(measureDc_, std::u16string_view(&passwordChar_, 1));
        int at = 0;
        for (int i = 0; i < int(text.size());) {
            const int next = NextPosition(text, i);
            at += mask;
            // Both units of a pair get the offset after the character. With an 8 pixel mask, a
            // pair and a letter give 0 8 8 16.
            for (int k = i + 1; k <= next; ++k) x[size_t(k)] = at;
            i = next;
        }
        return;
    }
    // GDI reports the extent after each unit, so its results go in from x[1].
    GetTextExtentExPointW(measureDc_, text.data(), int(text.size()), 0, nullptr, x.data() + 1, nullptr);
}

// A single line returns the layout's kept offsets. Otherwise the line is measured into the shared
// x_, so the span holds only until the next call that measures a line; don't keep two at once.
std::span<const int> TEditWindow::LineOffsets(int line) {
    if (!layout_.SingleLineOffsets().empty()) return layout_.SingleLineOffsets();
    const TEditLine& l = layout_[line];
    Measure(std::u16string_view(text_.data() + l.start, size_t(l.length)), x_);
    return x_;
}

int TEditWindow::LineLeft(int line) const {
    // One pixel is kept free so the caret, 1 wide, still fits after a right-aligned line. In a
    // rectangle 100 wide a line of 39 leaves 60: centred it moves by 30, right-aligned by 60. A
    // line too wide to fit starts at the left.
    const int room = Width(formatRect_) - layout_[line].width - 1;
    int shift = 0;
    if (Style() & ES_CENTER)
        shift = std::max(room / 2, 0);
    else if (Style() & ES_RIGHT)
        shift = std::max(room, 0);
    return formatRect_.left - xOffset_ + shift;
}

int TEditWindow::LineTop(int line) const { return formatRect_.top + (line - topLine_) * lineHeight_; }

// Counts whole lines, and at least one, so paging moves even in a very low edit.
int TEditWindow::VisibleLines() const { return std::max(Height(formatRect_) / lineHeight_, 1); }

POINT TEditWindow::PosFromChar(int pos) {
    const int line = layout_.LineOf(pos);
    const std::span<const int> x = LineOffsets(line);
    // A position inside a line break is shown at the end of its line.
    const int offset = std::clamp(pos - layout_[line].start, 0, layout_[line].length);
    return POINT{LineLeft(line) + x[size_t(offset)], LineTop(line)};
}

int TEditWindow::CharFromPos(POINT pt) {
    // Division rounds towards zero, so a point just above the text would land in row 0; -1 reaches
    // the line before, which AutoScroll and dragging need.
    const int row = pt.y < formatRect_.top ? -1 : (pt.y - formatRect_.top) / lineHeight_;
    return CharInLine(std::clamp(topLine_ + row, 0, layout_.Count() - 1), pt.x);
}

int TEditWindow::CharInLine(int line, int x) {
    const TEditLine& l = layout_[line];
    const std::span<const int> offsets = LineOffsets(line);
    const std::u16string_view text(text_.data() + l.start, size_t(l.length));
    const int at = x - LineLeft(line);
    int offset = 0;
    while (offset < l.length) {
        const int next = NextPosition(text, offset);
        // The nearer boundary wins: for a character from 10 to 20, 14 gives the position before it
        // and 15 the one after.
        if (at < (offsets[size_t(offset)] + offsets[size_t(next)]) / 2) break;
        offset = next;
    }
    return l.start + offset;
}

void TEditWindow::InvalidateLines(int first, int last) {
    first = std::max(first, topLine_);
    // One line beyond the whole ones, for the part of a line showing at the bottom.
    last = std::min(last, topLine_ + VisibleLines());
    if (first > last) return;
    const RECT rect{formatRect_.left, LineTop(first), formatRect_.right,
                    std::min(LineTop(last + 1), int(formatRect_.bottom))};
    // Nothing needs erasing first, since Paint fills the background itself.
    InvalidateRect(hwnd_, &rect, FALSE);
}

void TEditWindow::InvalidateRange(int start, int end) {
    if (start != end) InvalidateLines(layout_.LineOf(start), layout_.LineOf(end));
}

bool TEditWindow::ScrollCaretIntoView() {
    const int line = layout_.LineOf(caret_);
    int top = topLine_;
    if (IsMultiLine()) {
        if (line < top)
            top = line;
        else if (line >= top + VisibleLines())
            top = line - VisibleLines() + 1;
    }
    int x = xOffset_;
    const int room = Width(formatRect_);
    // Nothing scrolls sideways while the text fits: a single line, or every
    // line of a memo with what the input method is composing.
    const bool fits = IsMultiLine() ? layout_.MaxWidth() + TextWidth(measureDc_, preedit_) < room
                                    : layout_[line].width < room;
    if (WrapsWords() || fits) {
        x = 0;
    } else {
        // LineLeft already has the scroll taken off; adding xOffset_ back gives the caret's place
        // in the unscrolled text, comparable with x.
        const int caretX = LineLeft(line) + xOffset_ - formatRect_.left +
                           LineOffsets(line)[size_t(caret_ - layout_[line].start)] +
                           TextWidth(measureDc_, preedit_);
        // Going a third of the width further saves a scroll at each character typed. With 300
        // pixels of room and x at 0, a caret at 320 scrolls to 120 and then stands at 200.
        if (caretX < x)
            x = std::max(caretX - room / 3, 0);
        else if (caretX >= x + room)
            x = caretX - room + room / 3;
    }
    return ScrollTo(top, x);
}

bool TEditWindow::ScrollTo(int topLine, int xOffset) {
    // The last page stays full: 25 lines with 10 visible allow a top line up to 15. Sideways there
    // is just the lower limit here; OnScroll sets its own upper one.
    topLine = IsMultiLine() ? std::clamp(topLine, 0, std::max(layout_.Count() - VisibleLines(), 0)) : 0;
    xOffset = std::max(xOffset, 0);
    if (topLine == topLine_ && xOffset == xOffset_) return false;
    // Stored before the calls below, which read both fields.
    topLine_ = topLine;
    xOffset_ = xOffset;
    InvalidateRect(hwnd_, &formatRect_, FALSE);
    UpdateScrollBars();
    PlaceCaret();
    return true;
}

void TEditWindow::UpdateScrollBars() {
    // Setting a bar can call back into the window before it returns; a nested call stops here.
    if (updatingBars_) return;
    updatingBars_ = true;
    const DWORD style = Style();
    for (const int bar : {SB_HORZ, SB_VERT}) {
        if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // SIF_DISABLENOSCROLL greys out a bar that isn't needed instead of removing it, so the
        // client width, and with it the wrapping, stays the same.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        if (bar == SB_VERT) {
            // nMax is inclusive. For 25 lines and a page of 10 the bar ends at 24 - 10 + 1 = 15,
            // the same limit ScrollTo keeps.
            info.nMax = layout_.Count() - 1;
            info.nPage = UINT(VisibleLines());
            info.nPos = topLine_;
        } else {
            info.nMax = layout_.MaxWidth();
            info.nPage = UINT(Width(formatRect_));
            info.nPos = xOffset_;
        }
        SCROLLINFO& shown = shownBars_[bar == SB_VERT];
        // Unchanged values are not set again, which spares redrawing the bar. A cbSize of 0 marks
        // a bar not set yet.
        if (shown.nMax == info.nMax && shown.nPage == info.nPage && shown.nPos == info.nPos && shown.cbSize) continue;
        shown = info;
        SetScrollInfo(hwnd_, bar, &info, TRUE);
    }
    updatingBars_ = false;
}

void TEditWindow::OnScroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &info);
    const bool vertical = bar == SB_VERT;
    const int line = vertical ? 1 : averageWidth_;
    const int page = vertical ? VisibleLines() : Width(formatRect_);
    int pos = vertical ? topLine_ : xOffset_;
    switch (request) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    // Taken from GetScrollInfo because the position in the scroll message itself has just 16 bits.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
    }
    // ScrollTo limits the vertical position. The horizontal one is capped here at the bar's own
    // end: a width of 500 and a page of 200 give 301.
    if (vertical)
        ScrollTo(pos, xOffset_);
    else
        ScrollTo(topLine_, std::min(pos, std::max(layout_.MaxWidth() - page + 1, 0)));
}

void TEditWindow::PlaceCaret() {
    if (!focused_) return;
    POINT pt = PosFromChar(caret_);
    // While composing, the caret stands inside the preedit, after the part before its cursor.
    if (!preedit_.IsEmpty()) pt.x += TextWidth(measureDc_, std::u16string_view(preedit_).substr(0, size_t(preeditCursor_)));
    SetCaretPos(pt.x, pt.y);
    // The input method is told the same point, so its window follows the caret.
    if (const HIMC context = ImmGetContext(hwnd_)) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = pt;
        ImmSetCompositionWindow(context, &form);
        ImmReleaseContext(hwnd_, context);
    }
}

void TEditWindow::FocusChanged(bool focused) {
    // Set first, because PlaceCaret, called below and from EndComposition, tests it.
    focused_ = focused;
    // The selection is hidden without focus unless the style keeps it, so its lines need
    // repainting either way.
    if (!(Style() & ES_NOHIDESEL)) InvalidateRange(SelStart(), SelEnd());
    if (focused) {
        CreateCaret(hwnd_, nullptr, 1, lineHeight_);
        // Placed before it is shown, so it doesn't flash at an old spot.
        PlaceCaret();
        ShowCaret(hwnd_);
        NotifyParent(hwnd_, EN_SETFOCUS);
    } else {
        if (tracking_) ReleaseCapture();
        EndComposition();
        DestroyCaret();
        // The parent hears last, when the drag, the preedit and the caret are gone.
        NotifyParent(hwnd_, EN_KILLFOCUS);
    }
}

// Read-only and disabled edits ask for the colours of a static control, the rest for those of an
// edit.
UINT TEditWindow::ColorMessage() const {
    return IsReadOnly() || !IsWindowEnabled(hwnd_) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
}

void TEditWindow::Paint(HDC dc, const RECT& area) {
    const HBRUSH brush = ControlColorBrush(hwnd_, dc, ColorMessage());
    // Read after ControlColorBrush, which was given the DC and may have set its text colour.
    const COLORREF text = IsWindowEnabled(hwnd_) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    // Filled before the clip is set, so the margins outside the format rectangle get the
    // background too.
    FillRect(dc, &area, brush);
    const int saved = SaveDC(dc);
    SelectObject(dc, font_ ? ToGdiObject(font_) : GetStockObject(SYSTEM_FONT));
    IntersectClipRect(dc, formatRect_.left, formatRect_.top, formatRect_.right, formatRect_.bottom);
    SetBkMode(dc, TRANSPARENT);
    // The first line rounds down and the last rounds up, so lines cut by the area's edges are
    // drawn. An area starting above the text gives a negative row, raised to topLine_.
    const int first = std::max(topLine_ + (int(area.top) - formatRect_.top) / lineHeight_, topLine_);
    const int last = std::min(topLine_ + (int(area.bottom) - formatRect_.top + lineHeight_ - 1) / lineHeight_,
                              layout_.Count() - 1);
    for (int line = first; line <= last; ++line) PaintLine(dc, line, text);
    RestoreDC(dc, saved);
}

// A line in runs: plain or selected text, and the input method's preedit
// (underlined) at the caret. Only the characters within reach of the format
// rectangle are drawn.
void TEditWindow::PaintLine(HDC dc, int line, COLORREF textColor) {
    const TEditLine& l = layout_[line];
    const std::u16string_view text(text_.data() + l.start, size_t(l.length));
    const std::span<const int> x = LineOffsets(line);
    const int left = LineLeft(line), top = LineTop(line);
    const bool showSelection = HasSelection() && (focused_ || (Style() & ES_NOHIDESEL));
    // Clamped to this line, so a line outside the selection gets an empty range.
    const int selStart = showSelection ? std::clamp(SelStart() - l.start, 0, l.length) : 0;
    const int selEnd = showSelection ? std::clamp(SelEnd() - l.start, 0, l.length) : 0;
    const bool preeditHere = !preedit_.IsEmpty() && layout_.LineOf(caret_) == line;
    // Without a preedit here this is the line's end, and no text is shifted.
    const int preeditAt = preeditHere ? caret_ - l.start : l.length;
    const int preeditWidth = preeditHere ? TextWidth(dc, preedit_) : 0;
    // A glyph's ink may reach past its cell, by less than the widest character.
    const int reachLeft = formatRect_.left - left - maxCharWidth_;
    const int reachRight = formatRect_.right - left + maxCharWidth_;
    // Takes the last boundary at or before the reach. A line starting inside it gives -1, which
    // SnapPosition turns into 0. The search relies on offsets that never decrease.
    const int shown0 = SnapPosition(text, int(std::upper_bound(x.begin(), x.end(), reachLeft) - x.begin()) - 1);
    int shown1 = int(std::lower_bound(x.begin(), x.end(), reachRight) - x.begin());
    if (shown1 > l.length) shown1 = l.length;
    else if (SnapPosition(text, shown1) != shown1) shown1 = NextPosition(text, shown1 - 1);

    auto run = [&](int x, std::u16string_view shown, int width, bool selected) {
        if (shown.empty()) return;
        // Text is drawn with a transparent background, so the highlight has to be filled in first.
        if (selected) {
            const RECT r{x, top, x + width, top + lineHeight_};
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        ExtTextOutW(dc, x, top, 0, nullptr, shown.data(), UINT(shown.size()), nullptr);
    };
    auto source = [&](int from, int to, bool selected) {
        if (from >= to) return;
        // Text from the caret on moves right by the preedit's width to make room for it.
        const int shift = from >= preeditAt ? preeditWidth : 0;
        const std::u16string_view part = text.substr(size_t(from), size_t(to - from));
        const std::u16string shown = IsPassword() ? Masked(part, passwordChar_) : std::u16string(part);
        run(left + x[size_t(from)] + shift, shown, x[size_t(to)] - x[size_t(from)], selected);
    };
    // Cut the shown part where the selection and the preedit begin and end.
    const auto inShown = [&](int pos) { return std::clamp(pos, shown0, std::max(shown0, shown1)); };
    // Once sorted, these bound up to four pieces, each fully selected or not and on one side of
    // the preedit. Showing 0 to 10 with 2 to 5 selected and a preedit at 5 gives 0 2 5 5 10:
    // plain, selected, an empty piece that source skips, and shifted plain text.
    int cuts[] = {shown0, inShown(selStart), inShown(selEnd), inShown(preeditAt), inShown(shown1)};
    std::sort(std::begin(cuts), std::end(cuts));
    for (size_t i = 0; i + 1 < std::size(cuts); ++i)
        source(cuts[i], cuts[i + 1], cuts[i] >= selStart && cuts[i + 1] <= selEnd && selStart < selEnd);
    if (preeditHere) {
        const int at = left + x[size_t(preeditAt)];
        run(at, preedit_, preeditWidth, false);
        const HBRUSH underline = CreateSolidBrush(textColor);
        // The underline is the line's lowest row of pixels, across the full preedit.
        const RECT r{at, top + lineHeight_ - 1, at + preeditWidth, top + lineHeight_};
        FillRect(dc, &r, underline);
        // The brush is made anew for each paint of a preedit, so it must be deleted here or each
        // paint would leak one.
        DeleteObject(ToGdiObject(underline));
    }
}
