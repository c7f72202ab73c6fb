/*
 * Fits text to a pixel width, either by cutting it and adding an ellipsis or by wrapping it into
 * lines, and measures it through GDI. The results depend on the font selected into the DC passed
 * in.
 */
#include "treeview/TreeText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kEllipsis[] = u"...";

int TextWidth(HDC dc, const char16_t* text, int count) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, count, &size);
    return size.cx;
}

// The words of Text: the pieces between single blanks.
std::vector<String> SplitAtBlanks(const String& text) {
    // Starting with one empty word keeps back() valid. Two blanks in a row yield an empty word
    // between them, so joining with blanks restores the spacing.
    std::vector<String> words(1);
    for (const char16_t c : text.Std()) {
        if (c == u' ') words.emplace_back();
        else words.back().Std() += c;
    }
    return words;
}

} // namespace

String TruncateWithEllipsis(HDC dc, const String& text, int width, int ellipsisWidth) {
    if (text.IsEmpty() || width <= 0) return String();
    if (ellipsisWidth == 0) ellipsisWidth = TextWidth(dc, kEllipsis, 3);
    if (ellipsisWidth >= width) return String();
    // The largest count of leading characters that fits beside the ellipsis.
    int low = 0, high = int(text.Length()) - 1;
    // Binary search. With five characters of 10 pixels, an ellipsis of 9 and width 40, middle is 2
    // (29 fits), 3 (39 fits), then 4 (49 does not), leaving 3. Rounding middle up is what ends the
    // loop: rounded down, low 3 and high 4 would repeat forever.
    while (low < high) {
        const int middle = (low + high + 1) >> 1;
        if (ellipsisWidth + TextWidth(dc, text.c_str(), middle) <= width) low = middle;
        else high = middle - 1;
    }
    return String(text.Std().substr(0, size_t(low))) + kEllipsis;
}

void MeasureTextRect(HDC dc, const String& text, TRect& r, UINT format) {
    // DT_CALCRECT makes DrawTextW size this box instead of drawing, so its initial one pixel is
    // only a start.
    RECT box{r.Left, r.Top, r.Left + 1, r.Top + 1};
    DrawTextW(dc, text.c_str(), int(text.Length()), &box, format | DT_CALCRECT);
    r.Right = box.right;
    r.Bottom = box.bottom;
}

String WrapTextToWidth(HDC dc, const String& text, const TRect& bounds, bool rightToLeft, UINT format) {
    const String trimmed = Trim(text);
    if (trimmed.IsEmpty()) return String();
    const int width = bounds.Right - bounds.Left;
    auto fits = [&](const String& line) {
        TRect r{0, 0, 0, 0};
        MeasureTextRect(dc, line, r, format);
        return r.Right - r.Left <= width;
    };
    std::vector<String> words = SplitAtBlanks(trimmed);
    if (rightToLeft) std::reverse(words.begin(), words.end());

    std::vector<String> lines;
    String line;
    // An empty line cannot stand for "not started", because an empty word may begin a line.
    bool lineStarted = false;
    for (size_t i = 0; i < words.size();) {
        String& word = words[i];
        const String candidate = !lineStarted ? word : rightToLeft ? word + u" " + line : line + u" " + word;
        if (fits(candidate)) {
            line = candidate;
            lineStarted = true;
            ++i;
        } else if (lineStarted) {
            // The index stays put, so the same word is tried again alone on the next line.
            lines.push_back(line);
            line = String();
            lineStarted = false;
        } else {
            // A word wider than a line: the longest piece that fits (at least
            // one character) forms the line, the rest waits for the next one.
            const int length = word.Length();
            const auto piece = [&](int n) {
                return String(rightToLeft ? word.Std().substr(size_t(length - n)) : word.Std().substr(0, size_t(n)));
            };
            // The whole word has just failed, so the search starts one character shorter. Taking
            // at least one character guarantees progress even when the width is too small for it.
            int n = std::max(length - 1, 1);
            while (n > 1 && !fits(piece(n))) --n;
            lines.push_back(piece(n));
            if (n >= length) ++i;
            else word = String(rightToLeft ? word.Std().substr(0, size_t(length - n)) : word.Std().substr(size_t(n)));
        }
    }
    if (lineStarted) lines.push_back(line);
    String result;
    for (size_t i = 0; i < lines.size(); ++i) result += i ? u"\n" + lines[i] : lines[i];
    return result;
}

void TBufferedAnsiString::Add(const String& text) { Append(EncodeCodePage(text, CP_ACP)); }
