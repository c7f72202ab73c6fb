// Line layout: prefixes, paragraphs, breaking, tabs and ellipses.
#include "platform/win/text/TextLayout.h"

#include <algorithm>

#include "platform/win/text/CharClasses.h"
#include "platform/win/text/TextTypes.h"

namespace {

constexpr std::u16string_view kEllipsis = u"...";
constexpr size_t kNone = size_t(-1);

} // namespace

int AdvanceAt(const TLayout& layout, char32_t ch, int x) {
    if (ch != u'\t') return layout.face.Advance(ch);
    if (layout.tabWidth <= 0) return layout.face.Advance(U' ');
    // The distance to the next stop to the right, never 0: with tabWidth 64, x = 70 gives 58 and
    // lands on 128, and x = 64 gives a full 64.
    return (x / layout.tabWidth + 1) * layout.tabWidth - x;
}

namespace {

// Text without its prefix marks; Prefixed gets the units that follow a single '&'.
void StripPrefixes(std::u16string_view in, std::u16string& out, std::vector<size_t>& prefixed) {
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != u'&') {
            out += in[i];
            continue;
        }
        // A lone '&' at the end of the text is dropped.
        if (++i == in.size()) break;
        // "a&&b" becomes "a&b" without a mark, and "x&y" becomes "xy" with mark 1. A control
        // character after '&' is kept but not marked.
        if (in[i] != u'&' && in[i] >= 0x20) prefixed.push_back(out.size());
        out += in[i];
    }
}

struct TSegment {
    size_t begin, end;
    int width;
};

// The lines of one paragraph [Begin, End) of Text.
void Wrap(const TLayout& layout, std::u16string_view text, size_t begin, size_t end, bool wrap,
          std::vector<TSegment>& out) {
    if (!wrap) {
        out.push_back(TSegment{begin, end, Width(layout, text.substr(begin, end - begin))});
        return;
    }
    size_t start = begin;
    // Runs at least once, so an empty paragraph still yields one empty line.
    do {
        // x counts every character, while the ink values stop at the last one that is not a space,
        // so trailing spaces add nothing to a line's width. The break values keep the ink as it
        // stood at the latest place where a break was allowed.
        int x = 0, inkWidth = 0, breakWidth = 0;
        size_t inkEnd = start, breakAt = kNone, breakEnd = start, next = end;
        bool overflow = false, broke = false;
        char32_t previous = 0;
        for (size_t i = start; i < end;) {
            size_t units;
            const char32_t ch = CodePointAt(text, i, units);
            if (i > start && CanBreakBetween(previous, ch)) {
                // A word already past the limit ends the line at the first place that allows a
                // break.
                if (overflow) {
                    next = i;
                    broke = true;
                    break;
                }
                breakAt = i, breakEnd = inkEnd, breakWidth = inkWidth;
            }
            const int after = x + AdvanceAt(layout, ch, x);
            if (!IsBreakingSpace(ch)) {
                // With limit 40 and 8 per character, "ab cd ef" passes the limit at 'e' (56); if a
                // break is allowed before it, the line is [0, 5) of width 40 and the next starts
                // at 6. The i > start test gives each line at least one character, without which
                // the loop would not advance.
                if (after > layout.limit && i > start && !overflow) {
                    if (breakAt != kNone) {
                        inkEnd = breakEnd, inkWidth = breakWidth, next = breakAt;
                        broke = true;
                        break;
                    }
                    if (layout.format & DT_EDITCONTROL) {
                        next = i;
                        broke = true;
                        break;
                    }
                    overflow = true;
                }
                inkEnd = i + units, inkWidth = after;
            }
            x = after;
            previous = ch;
            i += units;
        }
        out.push_back(TSegment{start, inkEnd, inkWidth});
        start = broke ? next : end;
    } while (start < end);
}

// The largest cut of Text (a unit index, at a code point boundary, accepted
// by Allowed) whose width plus Extra fits Limit; kNone when none does.
template <class F>
size_t LongestFit(const TLayout& layout, std::u16string_view text, size_t upTo, int extra, F&& allowed) {
    // Cut 0 is tried here because the walk below tries only the cuts that follow a character.
    size_t best = allowed(0) && extra <= layout.limit ? 0 : kNone;
    Walk(layout, text.substr(0, upTo), [&](size_t i, size_t units, int, int after) {
        if (after + extra <= layout.limit && allowed(i + units)) best = i + units;
    });
    return best;
}

void Shorten(const TLayout& layout, TLine& line) {
    // A view into line.text, so it must not be read after the replace below.
    const std::u16string_view text = line.text;
    const int dots = Width(layout, kEllipsis);
    const auto anywhere = [](size_t) { return true; };
    size_t cut = kNone, tail = text.size();
    if (layout.format & DT_PATH_ELLIPSIS) {
        const size_t separator = text.find_last_of(u"/\\");
        if (separator != std::u16string_view::npos) {
            tail = separator;
            // With limit 112 and 8 per character, "C:\dir\file.txt" keeps "\file.txt", which takes
            // 96 with the dots; two more units fit, giving "C:...\file.txt". When even the dots
            // and the tail are too wide, they are shown all the same.
            cut = LongestFit(layout, text, separator, dots + Width(layout, text.substr(separator)), anywhere);
            if (cut == kNone) cut = 0;
        }
    } else if (layout.format & DT_WORD_ELLIPSIS) {
        // Cuts only right after a word: at 8 per character and limit 80, "one two three" becomes
        // "one two...". When no such cut fits, cut stays kNone and the text is cut at any
        // character instead.
        cut = LongestFit(layout, text, text.size(), dots, [&](size_t at) {
            return at > 0 && at < text.size() && IsBreakingSpace(text[at]) && !IsBreakingSpace(text[at - 1]);
        });
    }
    if (cut == kNone) {
        cut = LongestFit(layout, text, text.size(), dots, anywhere);
        if (cut == kNone) cut = 0;
    }
    size_t kept = 0;
    for (size_t at : line.prefixed) {
        // In the path example above a mark on 'f' moves from 7 to 7 - 6 + 2 + 3 = 6, and marks in
        // the replaced part are dropped. Writes never get ahead of the element being read, so the
        // list is compacted in place.
        if (at < cut) line.prefixed[kept++] = at;
        else if (at >= tail && tail < text.size()) line.prefixed[kept++] = at - tail + cut + kEllipsis.size();
    }
    line.prefixed.resize(kept);
    line.text.replace(cut, tail - cut, kEllipsis);
    line.width = Width(layout, line.text);
    line.shortened = true;
}

} // namespace

int Width(const TLayout& layout, std::u16string_view text) {
    return Walk(layout, text, [](size_t, size_t, int, int) {});
}

const std::vector<TLine>& LayOutText(const TLayout& layout, std::u16string_view source) {
    // Kept between calls, so that laying out a line of the usual length allocates nothing.
    thread_local std::u16string stripped;
    thread_local std::vector<size_t> prefixed;
    thread_local std::vector<TSegment> segments;
    thread_local std::vector<TLine> lines;

    std::u16string_view text = source;
    // Cleared under DT_NOPREFIX too, or the marks of the thread's previous call would show up in
    // this text.
    prefixed.clear();
    if (!(layout.format & DT_NOPREFIX)) {
        stripped.clear();
        StripPrefixes(source, stripped, prefixed);
        text = stripped;
    }

    segments.clear();
    const bool wrap = (layout.format & DT_WORDBREAK) && !(layout.format & DT_SINGLELINE);
    if (layout.format & DT_SINGLELINE) {
        Wrap(layout, text, 0, text.size(), false, segments);
    } else {
        size_t paragraph = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'\r' && text[i] != u'\n') continue;
            Wrap(layout, text, paragraph, i, wrap, segments);
            // CR LF ends one line, not two.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            paragraph = i + 1;
        }
        // A break at the very end adds no line: "a\n" gives one line and "a\n\nb" three, while
        // empty text gives one empty line.
        if (paragraph < text.size() || segments.empty()) Wrap(layout, text, paragraph, text.size(), wrap, segments);
    }

    const bool ellipsis = layout.format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    lines.resize(segments.size());
    for (size_t n = 0; n < segments.size(); ++n) {
        const TSegment& s = segments[n];
        TLine& line = lines[n];
        line.text.assign(text.substr(s.begin, s.end - s.begin));
        line.width = s.width;
        line.shortened = false;
        line.prefixed.clear();
        // Marks are rebased to the start of the line; one on a space that wrapping left out
        // belongs to no line.
        for (size_t at : prefixed)
            if (at >= s.begin && at < s.end) line.prefixed.push_back(at - s.begin);
        if (ellipsis && line.width > layout.limit) Shorten(layout, line);
    }
    return lines;
}
