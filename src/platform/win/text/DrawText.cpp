// DrawTextW: lays the text out and draws or measures its lines; drawing
// reuses the lines it drew lately.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/text/DrawnLines.h"
#include "platform/win/text/Text.h"
#include "platform/win/text/TextLayout.h"
#include "platform/win/text/TextRun.h"

namespace {

// The run refers to the kept line's text and advances without copying them. The mask goes by
// address, so it stays with the kept line for later calls.
void DrawLine(TDc& dc, const TFontObject& font, TDrawnLine& drawn, POINT at, const RECT* clip) {
    const TRun run{drawn.shown, drawn.advances.data(), drawn.underlines};
    PaintRun(dc, font, at, TA_LEFT | TA_TOP, run, clip, dc.state.bkMode == OPAQUE, &drawn.mask);
}

// The buffer must have room for count + 4 units. With a count of 10, at most 13 units are copied
// and the fourteenth is left for the terminator.
void WriteBack(LPWSTR buffer, size_t count, const std::u16string& text) {
    const size_t capacity = count + 4; // the documented room: four units beyond the text
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = u'\0';
}

} // namespace

int DrawTextW(HDC handle, LPWSTR text, int count, RECT* rect, UINT format) {
    TDc* dc = DcOf(handle);
    if (!dc || !text || !rect) return 0;
    // A negative count means the text ends at its null; otherwise exactly count units are read.
    const std::u16string_view source = count < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(count));
    if (source.empty()) {
        if (format & DT_CALCRECT) rect->right = rect->left, rect->bottom = rect->top;
        return 0;
    }
    const TFontObject& font = *FontOf(*dc);
    IFontFace& face = font.Face();
    const TFaceMetrics& m = face.Metrics();
    // Tab stops lie eight average characters apart, and 0 is passed when tabs are not expanded.
    // The rectangle's width is the limit for measuring too, so it must be set on entry.
    const TLayout layout{face, format, format & DT_EXPANDTABS ? 8 * m.aveCharWidth : 0,
                         int(rect->right - rect->left)};
    const int lineHeight = m.height + (format & DT_EXTERNALLEADING ? m.externalLeading : 0);
    // Measuring bypasses DrawnLines, so it neither fills nor displaces a kept entry. The
    // rectangle's left and top stay as they are.
    if (format & DT_CALCRECT) {
        const std::vector<TLine>& lines = LayOutText(layout, source);
        if ((format & DT_MODIFYSTRING) && lines.size() == 1 && lines.front().shortened)
            WriteBack(text, source.size(), lines.front().text);
        int widest = 0;
        for (const TLine& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + lineHeight * int(lines.size());
        return lineHeight * int(lines.size());
    }

    std::vector<TDrawnLine>& lines = DrawnLines(layout, source);
    // source views the same buffer that WriteBack overwrites, so its characters must not be used
    // after this; the lines carry their own text.
    if ((format & DT_MODIFYSTRING) && lines.size() == 1 && lines.front().line.shortened)
        WriteBack(text, source.size(), lines.front().line.text);

    const int height = rect->bottom - rect->top;
    size_t shown = lines.size();
    // Leaves out a last line that would be cut off: a height of 50 with lines of 16 shows 3. At
    // least one line is shown, and the inner max prevents a division by zero.
    if ((format & DT_EDITCONTROL) && lineHeight * int(lines.size()) > height)
        shown = size_t(std::max(1, height / std::max(1, lineHeight)));
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        // DT_BOTTOM wins over DT_VCENTER. Centred, a line of 16 in a height of 40 starts 12 below
        // the top.
        if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
        else if (format & DT_VCENTER) top = rect->top + (height - lineHeight) / 2;
    }
    const RECT* clip = format & DT_NOCLIP ? nullptr : rect;
    int y = top;
    for (TDrawnLine& drawn : std::span(lines).first(shown)) {
        const TLine& line = drawn.line;
        int x = rect->left;
        if (format & DT_RIGHT) x = rect->right - line.width;
        else if (format & DT_CENTER) x = rect->left + (layout.limit - line.width) / 2;
        DrawLine(*dc, font, drawn, POINT{x, y}, clip);
        y += lineHeight;
    }
    // Measured from the rectangle's top, so the offset of a bottom or centred line is included.
    return y - rect->top;
}

// Converts from UTF-8, lets DrawTextW work on a copy, and writes back to the caller's text if that
// copy was changed.
int DrawTextA(HDC dc, LPSTR text, int count, RECT* rect, UINT format) {
    if (!text) return 0;
    const std::string_view bytes = count < 0 ? std::string_view(text) : std::string_view(text, size_t(count));
    const std::u16string original = String::FromUtf8(bytes).Std();
    std::u16string buffer = original;
    buffer.append(4, u'\0'); // the room DrawTextW may write a shortened line into
    const int answer = DrawTextW(dc, buffer.data(), int(original.size()), rect, format);
    const size_t withNull = original.size() + 1;
    // The terminator takes part in the comparison, so a result that is merely a shorter beginning
    // of the original is noticed too.
    if ((format & DT_MODIFYSTRING) &&
        std::u16string_view(buffer.data(), withNull) != std::u16string_view(original.c_str(), withNull)) {
        const std::string utf8 = String(std::u16string_view(buffer.data())).ToUtf8();
        // Counts the caller's room in bytes: 5 bytes of text allow 8 and a terminator. If the cut
        // falls inside a character, the loop steps back to that character's first byte, which is
        // then left out.
        size_t n = std::min(utf8.size(), bytes.size() + 3);
        while (n > 0 && n < utf8.size() && (uint8_t(utf8[n]) & 0xC0) == 0x80) --n; // whole characters only
        std::copy_n(utf8.data(), n, text);
        text[n] = '\0';
    }
    return answer;
}
