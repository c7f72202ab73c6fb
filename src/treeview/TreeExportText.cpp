/*
 * Builds the small pieces of text from which HTML, RTF and clipboard exports are put together, as
 * byte strings. The functions share no state, and each returns a new string. CssFont relies on
 * EscapeHtml and HtmlColor for its parts, while HtmlClipboardBlock takes HTML that is already
 * encoded, because its offsets count bytes.
 */
#include "treeview/TreeExportText.h"

#include <cstdio>

#include "platform/ui/Font.h"

namespace {

// Each branch marks the sequence length in the lead byte and puts six bits in every byte after it:
// U+20AC becomes E2 82 AC.
void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string Printed(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The bounds test comes
        // before the look at the next unit, so a high surrogate at the very end is dropped.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendCodePoint(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            AppendCodePoint(out, unit);
        }
    }
    return out;
}

std::string HtmlColor(TColor color) {
    const COLORREF rgb = ColorToRGB(color);
    // Room for '#', six digits and the terminator. A COLORREF keeps red in its lowest byte, so
    // 0x0000FF prints as #FF0000.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", unsigned(rgb & 0xFF), unsigned((rgb >> 8) & 0xFF),
                  unsigned((rgb >> 16) & 0xFF));
    return buffer;
}

std::string EscapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Going byte by byte is enough: the bytes of a multi-byte UTF-8 sequence are all 0x80 or above
    // and match none of the cases.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string CssFont(std::string_view className, const TFont& font) {
    std::string css = className.empty() ? std::string(" style=\"{font:") : "." + std::string(className) + "{font:";
    if (font.Style().Contains(fsUnderline)) css += " underline";
    if (font.Style().Contains(fsItalic)) css += " italic";
    if (font.Style().Contains(fsBold)) css += " bold";
    const std::string name = EscapeHtml(font.Name().ToUtf8());
    // A negative size goes with a positive height, which is written in pixels; any other size is
    // written in points.
    if (font.Size() < 0) css += Printed(" %dpx \"", font.Height()) + name + "\";";
    else css += Printed(" %dpt \"", font.Size()) + name + "\";";
    css += "color:" + HtmlColor(font.Color()) + ";}";
    if (className.empty()) css += "\"";
    return css;
}

std::string EscapeRtfFontName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

std::string HtmlClipboardBlock(std::string_view html) {
    // The header is 97 bytes, the two lines before the fragment 62 and 110, the closing text 32.
    constexpr int kStartHtml = 97;
    // 97 + 62 + 110. Ten bytes of HTML give EndFragment 279 and EndHTML 311. Changing any fixed
    // text below means changing these constants too.
    constexpr int kStartFragment = 269;
    constexpr int kClosingLength = 32;
    const int length = int(html.size());
    std::string block = "Version:1.0\r\n";
    // Padding to eight digits keeps the header's length the same whatever the numbers are.
    block += Printed("StartHTML:%.8d\r\n", kStartHtml);
    block += Printed("EndHTML:%.8d\r\n", length + kStartFragment + kClosingLength);
    block += Printed("StartFragment:%.8d\r\n", kStartFragment);
    block += Printed("EndFragment:%.8d\r\n", length + kStartFragment);
    block += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
    block += "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body>"
             "<!--StartFragment-->";
    block += html;
    block += "<!--EndFragment--></body></html>";
    return block;
}
