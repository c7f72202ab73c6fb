/*
 * Turns text and a caller's measuring function into an ordered array of lines, and mends that
 * array after an edit. Reset builds it paragraph by paragraph through LayoutParagraph. Update lays
 * out from the touched paragraph until a new paragraph start meets an old one, or hands over to
 * UpdateSingleLine when nothing is split. Update relies on the lines, mode, width and offsets left
 * by the call before, so Reset comes first and each change must be reported in order, with the
 * text as it stands afterwards.
 */
#include "platform/win/controls/EditLayout.h"

#include <algorithm>

#include "platform/win/controls/EditPositions.h"
#include "platform/win/text/CharClasses.h"

namespace {

int Size(std::u16string_view text) noexcept { return int(text.size()); }

char32_t CodePoint(std::u16string_view text, int pos) noexcept {
    size_t units = 1;
    return CodePointAt(text, size_t(pos), units);
}

} // namespace

void TEditLayout::Reset(std::u16string_view text, TEditWrap wrap, int wrapWidth, const TMeasure& measure) {
    wrap_ = wrap;
    // At least 1, so an edit with no room still wraps, down to one character a line.
    wrapWidth_ = std::max(wrapWidth, 1);
    lines_.clear();
    int pos = 0;
    // Runs at least once, so empty text has one line. A break at the very end earns another, empty
    // line: "a\r\n" gives a line at 0 and one at 3.
    do pos = LayoutParagraph(text, pos, measure, lines_);
    while (pos < Size(text) || (pos == Size(text) && lines_.back().breakLength));
    // Without wrapping the whole text was measured as one paragraph, so x_ already holds its
    // offsets. In the other modes offsets_ must be empty, which callers take as the sign of
    // several lines.
    if (wrap_ == TEditWrap::None)
        offsets_.swap(x_);
    else
        offsets_.clear();
}

int TEditLayout::LayoutParagraph(std::u16string_view text, int start, const TMeasure& measure,
                                 std::vector<TEditLine>& out) {
    int end = Size(text);
    int breakLength = 0;
    if (wrap_ != TEditWrap::None) {
        end = start;
        while (end < Size(text) && !(breakLength = BreakLengthAt(text, end))) ++end;
    }
    const std::u16string_view paragraph = text.substr(size_t(start), size_t(end - start));
    measure(paragraph, x_);
    const int n = Size(paragraph);
    int lineStart = 0;
    if (wrap_ == TEditWrap::Words) {
        // With 10 pixel characters and a width of 50, "abc defg" overflows at "e"; if a break is
        // allowed after the space, the first line is "abc " and "defg" fits on the next.
        while (n - lineStart > 0 && x_[size_t(n)] - x_[size_t(lineStart)] > wrapWidth_) {
            int lastBreak = -1;
            int j = lineStart;
            while (j < n) {
                const int next = NextPosition(paragraph, j);
                const bool space = IsBreakingSpace(CodePoint(paragraph, j));
                // A space may hang past the edge, so overflow is judged by visible characters.
                if (!space && x_[size_t(next)] - x_[size_t(lineStart)] > wrapWidth_) break;
                if (next < n && CanBreakBetween(CodePoint(paragraph, j), CodePoint(paragraph, next))) lastBreak = next;
                j = next;
            }
            // Without a break to use, the line is cut before the character that overflows, but it
            // takes at least one character, or the loop would not advance.
            const int lineEnd = lastBreak > lineStart ? lastBreak : std::max(j, NextPosition(paragraph, lineStart));
            if (lineEnd >= n) break;
            out.push_back(TEditLine{start + lineStart, lineEnd - lineStart, 0,
                                    x_[size_t(lineEnd)] - x_[size_t(lineStart)]});
            lineStart = lineEnd;
        }
    }
    out.push_back(TEditLine{start + lineStart, n - lineStart, breakLength, x_[size_t(n)] - x_[size_t(lineStart)]});
    return end + breakLength;
}

int TEditLayout::ParagraphStartLine(int line) const noexcept {
    while (line > 0 && lines_[size_t(line - 1)].breakLength == 0) --line;
    return line;
}

TEditLayout::TDamage TEditLayout::Update(std::u16string_view text, int start, int removed, int inserted,
                                         const TMeasure& measure) {
    if (wrap_ == TEditWrap::None) return UpdateSingleLine(text, start, removed, inserted, measure);
    const int delta = inserted - removed;
    // Wrapping depends on what comes before in the paragraph, so work restarts at its first line,
    // whose start the change leaves alone.
    int first = ParagraphStartLine(LineOf(start));
    // A change at a paragraph's start may make a lone CR or LF before it a CR LF.
    if (first > 0 && lines_[size_t(first)].start == start && lines_[size_t(first - 1)].breakLength == 1)
        first = ParagraphStartLine(first - 1);
    const int oldChangeEnd = start + removed;
    const int newChangeEnd = start + inserted;
    // The old lines after the change that a new paragraph start can meet again.
    int next = first;
    while (next < Count() && lines_[size_t(next)].start < oldChangeEnd) ++next;

    std::vector<TEditLine> laid;
    int pos = lines_[size_t(first)].start;
    for (;;) {
        pos = LayoutParagraph(text, pos, measure, laid);
        const bool atEnd = pos >= Size(text) && !(pos == Size(text) && laid.back().breakLength);
        if (atEnd) {
            next = Count();
            break;
        }
        // Still inside the inserted text, where no old line can match.
        if (pos < newChangeEnd) continue;
        while (next < Count() && lines_[size_t(next)].start + delta < pos) ++next;
        // An old paragraph start (the text's first line is one) is met again.
        if (next < Count() && lines_[size_t(next)].start + delta == pos &&
            (next == 0 || lines_[size_t(next - 1)].breakLength))
            break;
    }
    for (int i = next; i < Count(); ++i) lines_[size_t(i)].start += delta;
    const TDamage damage{first, next - first, int(laid.size())};
    lines_.erase(lines_.begin() + first, lines_.begin() + next);
    lines_.insert(lines_.begin() + first, laid.begin(), laid.end());
    return damage;
}

// Offsets add up character by character: those before the change stay, those
// after it move by what the change added.
TEditLayout::TDamage TEditLayout::UpdateSingleLine(std::u16string_view text, int start, int removed, int inserted,
                                                   const TMeasure& measure) {
    const int delta = inserted - removed;
    // The measured piece starts and ends between characters of the new text.
    const int from = SnapPosition(text, start);
    int to = start + inserted;
    if (SnapPosition(text, to) != to) to = NextPosition(text, SnapPosition(text, to));
    measure(text.substr(size_t(from), size_t(to - from)), x_);
    const int base = offsets_[size_t(from)];
    // Offsets 0 10 20 30 with an 8 pixel character inserted at 1: base is 10, shift is 10 + 8 - 10
    // = 8, and the result is 0 10 18 28 38. The old offset must be read before the erase below; to
    // - delta is the old index of to.
    const int shift = base + x_.back() - offsets_[size_t(to - delta)];
    offsets_.erase(offsets_.begin() + from + 1, offsets_.begin() + (to - delta) + 1);
    offsets_.insert(offsets_.begin() + from + 1, x_.begin() + 1, x_.end());
    for (int k = from + 1; k <= to; ++k) offsets_[size_t(k)] += base;
    for (size_t k = size_t(to) + 1; k < offsets_.size(); ++k) offsets_[k] += shift;
    lines_.front() = TEditLine{0, Size(text), 0, offsets_.back()};
    return TDamage{0, 1, 1};
}

int TEditLayout::LineOf(int pos) const noexcept {
    const auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                                     [](int p, const TEditLine& line) { return p < line.start; });
    return std::max(int(it - lines_.begin()) - 1, 0);
}

int TEditLayout::MaxWidth() const noexcept {
    int widest = 0;
    for (const TEditLine& line : lines_) widest = std::max(widest, line.width);
    return widest;
}
