#include "platform/win/text/DrawnLines.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// Enough for the texts of a screen of list rows; a longer text is laid out
// afresh each time, which costs little beside drawing it.
constexpr size_t kKeptTexts = 32;
constexpr size_t kLongestKept = 512;

struct TEntry {
    uint64_t face = 0;
    UINT format = 0;
    int tabWidth = 0, limit = 0;
    size_t hash = 0;
    std::u16string text;
    std::vector<TDrawnLine> lines;
    uint64_t used = 0; // 0: empty
};

struct TKept {
    std::array<TEntry, kKeptTexts> entries;
    TEntry uncached;
    uint64_t clock = 0;
};

thread_local TKept kept;

void Draw(const TLayout& layout, const TLine& line, TDrawnLine& out) {
    out.line = line;
    out.advances.assign(line.text.size(), 0);
    out.underlines.clear();
    out.mask.made = false;
    // DT_HIDEPREFIX: the prefixes are taken out, their underlines left out.
    size_t next = layout.format & DT_HIDEPREFIX ? line.prefixed.size() : 0;
    Walk(layout, line.text, [&](size_t i, size_t, int before, int after) {
        out.advances[i] = after - before;
        while (next < line.prefixed.size() && line.prefixed[next] <= i) {
            if (line.prefixed[next] == i) out.underlines.push_back(TSpan{before, after});
            ++next;
        }
    });
}

bool Matches(const TEntry& entry, const TLayout& layout, size_t hash, std::u16string_view text) {
    return entry.used && entry.hash == hash && entry.face == layout.face.Serial() && entry.format == layout.format &&
           entry.tabWidth == layout.tabWidth && entry.limit == layout.limit && entry.text == text;
}

} // namespace

std::vector<TDrawnLine>& DrawnLines(const TLayout& layout, std::u16string_view text) {
    const size_t hash = std::hash<std::u16string_view>{}(text);
    TEntry* entry = &kept.uncached;
    if (text.size() <= kLongestKept) {
        entry = &kept.entries.front();
        for (TEntry& candidate : kept.entries) {
            if (Matches(candidate, layout, hash, text)) {
                candidate.used = ++kept.clock;
                return candidate.lines;
            }
            if (candidate.used < entry->used) entry = &candidate;
        }
    }
    const std::vector<TLine>& lines = LayOutText(layout, text);
    entry->face = layout.face.Serial();
    entry->format = layout.format;
    entry->tabWidth = layout.tabWidth;
    entry->limit = layout.limit;
    entry->hash = hash;
    entry->text.assign(text);
    entry->lines.resize(lines.size());
    for (size_t n = 0; n < lines.size(); ++n) Draw(layout, lines[n], entry->lines[n]);
    entry->used = ++kept.clock;
    return entry->lines;
}
