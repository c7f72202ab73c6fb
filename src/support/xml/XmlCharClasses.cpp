#include "support/xml/XmlCharClasses.h"

#include <array>
#include <cstddef>

namespace {

struct TRun {
    uint8_t classes;
    int count;
};

constexpr TRun kRuns[] = {
#include "support/xml/XmlCharClasses.inc"
};

constexpr std::array<uint8_t, 65536> BuildTable() {
    std::array<uint8_t, 65536> table{};
    std::size_t at = 0;
    // Runs lie end to end from U+0000. Units after the last run keep class 0, and a run too long
    // is cut at the table's end.
    for (const TRun& run : kRuns)
        for (int i = 0; i < run.count && at < table.size(); ++i) table[at++] = run.classes;
    return table;
}

constexpr std::array<uint8_t, 65536> kTable = BuildTable();

bool IsControlXmlLacks(char16_t c) noexcept { return c < 0x20 && c != 0 && c != u'\t' && c != u'\n' && c != u'\r'; }

}  // namespace

uint8_t xmlchars::ClassesOf(char16_t c) noexcept { return kTable[c]; }

char32_t XmlStandInAt(std::u16string_view s, size_t at) noexcept {
    const char16_t c = s[at];
    const bool secondHalf = at > 0 && IsHighSurrogate(s[at - 1]);
    // A unit after a high surrogate belongs to a pair and stays. A lone 0xDCE9 gives 0x10FE00 +
    // 0xE9 = 0x10FEE9.
    const bool byte = c >= 0xDC80 && c <= 0xDCFF && !secondHalf;
    return IsControlXmlLacks(c) || byte ? kXmlStandInBase + (c & 0xFF) : 0;
}

char16_t XmlUnitOfStandIn(char32_t cp) noexcept {
    if (cp < kXmlStandInBase || cp > kXmlStandInBase + 0xFF) return 0;
    const auto low = static_cast<char16_t>(cp - kXmlStandInBase);
    // 0x10FEE9 has low part 0xE9 and gives 0xDCE9 again; 0x10FE41 has 0x41, which is no control,
    // and gives 0.
    if (low >= 0x80) return static_cast<char16_t>(0xDC00 + low);
    return IsControlXmlLacks(low) ? low : 0;
}

String TrimXmlSpace(const String& s) {
    size_t first = 0, last = s.size();
    while (first < last && IsXmlSpace(s[first])) ++first;
    while (last > first && IsXmlSpace(s[last - 1])) --last;
    return first == 0 && last == s.size() ? s : s.substr(first, last - first);
}

String NormalizeLineEnds(String s) {
    if (s.find(u'\r') == String::npos) return s;
    String result;
    result.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            result += u'\n';
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else {
            result += s[i];
        }
    }
    return result;
}
