/*
 * Parses an edit mask once into a row of places, then answers questions about typed characters and
 * converts between the text shown and the text stored. The constructor strips the option fields
 * from the end, then turns the rest into input places and literals. Raw and Formatted are a
 * matching pair: one trims empty places on the side that the other fills last, so characters
 * return to their places. TextOf and EditTextOf choose the conversion by whether literals are
 * kept.
 */
#include "platform/ui/stdctrls/EditMask.h"

#include <algorithm>

#include "platform/rtl/CharClasses.h"
#include "platform/rtl/Format.h"

namespace {

constexpr char16_t kFieldSeparator = u';';
constexpr char16_t kNoLiterals = u'0';

// Whether the character at Index follows an odd run of backslashes.
bool IsEscaped(const String& mask, size_t index) {
    // One backslash before a semicolon escapes it, but two are an escaped backslash and leave the
    // semicolon a separator.
    size_t slashes = 0;
    while (slashes < index && mask[index - 1 - slashes] == u'\\') ++slashes;
    return slashes % 2 == 1;
}

bool IsSeparatorAt(const String& mask, size_t index) {
    return index < mask.size() && mask[index] == kFieldSeparator && !IsEscaped(mask, index);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

TEditMask::TEditMask(const String& editMask) {
    String mask = editMask;
    const size_t n = mask.size();
    // The longer form is tested first, since it also passes the test for the shorter one. In
    // "!(999) 000-0000;1;_", of 19 characters, the separators are at 15 and 17, the save field is
    // "1", the blank is "_" and 15 characters of mask remain.
    if (n >= 4 && IsSeparatorAt(mask, n - 2) && IsSeparatorAt(mask, n - 4)) {
        keepsLiterals_ = mask[n - 3] != kNoLiterals;
        blank_ = mask[n - 1];
        mask.resize(n - 4);
    } else if (n >= 2 && IsSeparatorAt(mask, n - 2)) {
        keepsLiterals_ = mask[n - 1] != kNoLiterals;
        mask.resize(n - 2);
    }
    char16_t charCase = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char16_t c = mask[i];
        switch (c) {
        case u'\\':
            // The next character is consumed here, so it cannot act as a directive. A backslash at
            // the very end adds no place.
            if (i + 1 < mask.size()) places_.push_back({0, mask[++i], 0});
            break;
        case u'!': fromRight_ = true; break;
        // Directly after an unescaped "<" this ends the case conversion that "<" has just switched
        // on.
        case u'>': charCase = i > 0 && mask[i - 1] == u'<' && !IsEscaped(mask, i - 1) ? char16_t(0) : u'>'; break;
        case u'<': charCase = u'<'; break;
        case u':': places_.push_back({0, FormatSettings().TimeSeparator, 0}); break;
        case u'/': places_.push_back({0, FormatSettings().DateSeparator, 0}); break;
        case u'_': places_.push_back({0, u' ', 0}); break;
        case u'0': case u'9': case u'#': case u'L': case u'l': case u'A': case u'a': case u'C': case u'c':
            places_.push_back({c, 0, charCase});
            break;
        default: places_.push_back({0, c, 0}); break;
        }
    }
}

bool TEditMask::IsInput(int place) const noexcept {
    // The range check lets callers pass -1 or the length and simply get false.
    return place >= 0 && place < Length() && places_[size_t(place)].mask != 0;
}

int TEditMask::NextInput(int place) const noexcept {
    for (int i = std::max(place, 0); i < Length(); ++i)
        if (IsInput(i)) return i;
    return -1;
}

int TEditMask::PreviousInput(int place) const noexcept {
    for (int i = std::min(place, Length() - 1); i >= 0; --i)
        if (IsInput(i)) return i;
    return -1;
}

std::optional<char16_t> TEditMask::Accept(int place, char16_t c) const {
    // Control characters such as Backspace are refused even by the places that take any character.
    if (!IsInput(place) || c < u' ') return std::nullopt;
    const TPlace& p = places_[size_t(place)];
    bool fits = true;
    switch (p.mask) {
    case u'0': case u'9': fits = IsDigit(c); break;
    case u'#': fits = IsDigit(c) || c == u'+' || c == u'-' || c == u' '; break;
    case u'L': case u'l': fits = IsCharAlpha(c); break;
    case u'A': case u'a': fits = IsCharAlphaNumeric(c); break;
    default: break;
    }
    if (!fits) return std::nullopt;
    if (p.charCase == u'>') return CharUpper(c);
    if (p.charCase == u'<') return CharLower(c);
    return c;
}

int TEditMask::PastLiteral(int place, char16_t c) const noexcept {
    // Just the nearest literal counts: in "(999) 000", from place 1, ")" gives 5 while a space
    // gives -1.
    for (int i = std::max(place, 0); i < Length(); ++i)
        if (!IsInput(i)) return places_[size_t(i)].literal == c ? i + 1 : -1;
    return -1;
}

char16_t TEditMask::At(const String& editText, int place) const noexcept {
    // A text shorter than the mask reads as blank in its missing places.
    return size_t(place) < editText.size() ? editText[size_t(place)] : blank_;
}

String TEditMask::Blanked(const String& editText, int start, int end) const {
    String result = editText;
    for (int i = std::max(start, 0); i < end && size_t(i) < result.size(); ++i)
        if (IsInput(i)) result[size_t(i)] = blank_;
    return result;
}

String TEditMask::Raw(const String& editText) const {
    String raw;
    for (int i = 0; i < Length(); ++i)
        if (IsInput(i)) raw.push_back(At(editText, i));
    size_t first = 0, last = raw.size();
    // Trimming comes before blanks turn into spaces, so a typed space at the edge survives when
    // the blank is another character. With "999-999", "12_-3__" gives "12_3" and then "12 3".
    if (fromRight_)
        while (first < last && raw[first] == blank_) ++first;
    else
        while (last > first && raw[last - 1] == blank_) --last;
    raw = raw.substr(first, last - first);
    for (char16_t& c : raw)
        if (c == blank_) c = u' ';
    return raw;
}

String TEditMask::Formatted(const String& raw, char16_t blank) const {
    String result(size_t(Length()), blank);
    // Filling from the right leaves the first places empty when characters are short: "5551234" in
    // "!(999) 000-0000" gives "(___) 555-1234". Surplus characters are dropped at the front here,
    // and at the end in the other direction.
    if (fromRight_) {
        size_t next = raw.size();
        for (int i = Length() - 1; i >= 0; --i)
            result[size_t(i)] = !IsInput(i) ? places_[size_t(i)].literal : next > 0 ? raw[--next] : blank;
    } else {
        size_t next = 0;
        for (int i = 0; i < Length(); ++i)
            result[size_t(i)] = !IsInput(i) ? places_[size_t(i)].literal : next < raw.size() ? raw[next++] : blank;
    }
    return result;
}

String TEditMask::PaddedAtLiterals(const String& text) const {
    String result;
    size_t at = 0;
    int runStart = 0;
    // Runs one step past the last place so that the final run is written too. With "99/99/99" and
    // "/" as the date separator, "1/2/03" becomes "1_/2_/03", or "_1/_2/03" when filling from the
    // right.
    for (int i = 0; i <= Length(); ++i) {
        if (IsInput(i)) continue;
        // The run of input places before literal i (or before the end).
        size_t stop = i < Length() ? text.find(places_[size_t(i)].literal, at) : String::npos;
        // Without the expected literal the run takes the rest of the text, cut to its places.
        if (stop == String::npos) stop = text.size();
        String run = text.substr(std::min(at, text.size()), stop - std::min(at, text.size()));
        const size_t length = size_t(i - runStart);
        if (run.size() > length) run.resize(length);
        const String padding(length - run.size(), blank_);
        result += fromRight_ ? padding + run : run + padding;
        if (i < Length()) result.push_back(places_[size_t(i)].literal);
        at = std::min(stop + 1, text.size());
        runStart = i + 1;
    }
    return result;
}

String TEditMask::TextOf(const String& editText) const {
    return keepsLiterals_ ? Formatted(Raw(editText), u' ') : Raw(editText);
}

String TEditMask::EditTextOf(const String& text) const {
    return keepsLiterals_ ? PaddedAtLiterals(text) : Formatted(text, blank_);
}

int TEditMask::FirstIncomplete(const String& editText) const {
    // An empty text counts as complete, so a field can be left unfilled. Otherwise "(555)
    // 12_-____" under "(999) 000-0000" stops at place 8.
    if (editText.empty()) return -1;
    for (int i = 0; i < Length(); ++i) {
        const char16_t mask = places_[size_t(i)].mask, c = At(editText, i);
        const bool required = mask == u'0' || mask == u'L' || mask == u'A' || mask == u'C';
        if (required && (c == blank_ || (c == u' ' && mask != u'C'))) return i;
    }
    return -1;
}
