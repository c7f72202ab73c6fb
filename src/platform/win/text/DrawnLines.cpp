/*
 * Keeps the prepared lines of recently drawn texts, so drawing a text again skips its layout.
 * DrawnLines looks for an entry with the same text, face, font engine generation and layout
 * settings; on a miss it lays the text out and refills the least recently used entry. For this,
 * Show puts a line into display order and Draw records its advances and underlines. The state is
 * per thread and needs no lock, but a returned reference points into it and holds its text just
 * until that entry is refilled.
 */
#include "platform/win/text/DrawnLines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Enough for the texts of a screen of list rows; a longer text is laid out
// afresh each time, which costs little beside drawing it.
constexpr size_t kKeptTexts = 32;
constexpr size_t kLongestKept = 512;

struct TEntry {
    uint64_t face = 0;
    uint32_t engine = 0; // the font engine's generation, which orders the lines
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

bool NeedsReordering(std::u16string_view text, bool rightToLeft) {
    if (rightToLeft) return true;
    for (size_t i = 0; i < text.size();) {
        size_t units;
        if (StartsRightToLeftReading(CodePointAt(text, i, units))) return true;
        i += units;
    }
    return false;
}

// Out's shown text, and the units of it drawn underlined, in order.
std::vector<size_t> Show(const TLayout& layout, const TLine& line, TDrawnLine& out) {
    out.shown = line.text;
    std::vector<size_t> prefixed = line.prefixed;
    const bool rightToLeft = layout.format & DT_RTLREADING;
    if (!NeedsReordering(line.text, rightToLeft)) return prefixed;
    const std::shared_ptr<IFontEngine> engine = FontEngine();
    std::optional<TShownLine> shown = engine ? engine->ShownLine(line.text, rightToLeft) : std::nullopt;
    // Both sizes must equal the line's, because the mapping below indexes by unit; otherwise the
    // line is shown in its original order.
    if (!shown || shown->text.size() != line.text.size() || shown->from.size() != line.text.size()) return prefixed;
    out.shown = std::move(shown->text);
    std::vector<size_t> at(line.text.size());
    // from tells which unit each shown position came from, and at is its inverse. With from {2, 1,
    // 0}, a prefix on unit 0 is underlined at position 2. The sort afterwards restores the
    // ascending order Draw relies on.
    for (size_t i = 0; i < shown->from.size(); ++i) at[shown->from[i]] = i;
    for (size_t& unit : prefixed) unit = at[unit];
    std::sort(prefixed.begin(), prefixed.end());
    return prefixed;
}

void Draw(const TLayout& layout, const TLine& line, TDrawnLine& out) {
    out.line = line;
    const std::vector<size_t> prefixed = Show(layout, line, out);
    // Units that Walk does not report keep an advance of 0.
    out.advances.assign(out.shown.size(), 0);
    out.underlines.clear();
    // out may be a reused line that holds another text's mask, which must not be painted for this
    // one.
    out.mask.made = false;
    // DT_HIDEPREFIX: the prefixes are taken out, their underlines left out.
    size_t next = layout.format & DT_HIDEPREFIX ? prefixed.size() : 0;
    Walk(layout, out.shown, [&](size_t i, size_t, int before, int after) {
        out.advances[i] = after - before;
        // Since prefixed ascends, one index can follow the walk. A position the walk skipped is
        // passed without an underline.
        while (next < prefixed.size() && prefixed[next] <= i) {
            if (prefixed[next] == i) out.underlines.push_back(TSpan{before, after});
            ++next;
        }
    });
}

// The hash rejects most candidates cheaply; the text comparison at the end settles collisions.
bool Matches(const TEntry& entry, const TLayout& layout, size_t hash, std::u16string_view text) {
    return entry.used && entry.hash == hash && entry.face == layout.face.Serial() &&
           entry.engine == FontEngineGeneration() && entry.format == layout.format &&
           entry.tabWidth == layout.tabWidth && entry.limit == layout.limit && entry.text == text;
}

} // namespace

std::vector<TDrawnLine>& DrawnLines(const TLayout& layout, std::u16string_view text) {
    const size_t hash = std::hash<std::u16string_view>{}(text);
    // Texts over 512 units share this one entry, which is refilled on each such call and not
    // searched.
    TEntry* entry = &kept.uncached;
    if (text.size() <= kLongestKept) {
        entry = &kept.entries.front();
        for (TEntry& candidate : kept.entries) {
            if (Matches(candidate, layout, hash, text)) {
                candidate.used = ++kept.clock;
                return candidate.lines;
            }
            // Stamps start at 1 and empty entries have 0, so empty ones are filled before a used
            // one is replaced.
            if (candidate.used < entry->used) entry = &candidate;
        }
    }
    const std::vector<TLine>& lines = LayOutText(layout, text);
    entry->face = layout.face.Serial();
    entry->engine = FontEngineGeneration();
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
