/*
 * Converts between UTF-16, the form String holds, and UTF-8, UTF-32, wide strings and code pages,
 * and provides the 1-based editing, comparison and case helpers. Unicode conversions pass one code
 * point at a time through the Next and Append helpers, which turn malformed input into U+FFFD.
 * Other code pages go through iconv: a table names the converter, TIconv borrows a descriptor from
 * a per-thread pool, and decoder and encoder loop around Run, replacing what it rejects. Case
 * mapping works on single UTF-16 units and so keeps a string's length, which the case-insensitive
 * searches rely on.
 */
#include "platform/rtl/String.h"

#include "platform/rtl/CharClasses.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Utf8Lossless.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <ostream>
#include <type_traits>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// A byte 0x80..0xFF that is no UTF-8 becomes the lone low surrogate U+DC00 + byte.
constexpr char16_t kByteEscape = 0xDC00;

// Appends one unit or a surrogate pair. U+1F600 is 0xF600 after the subtraction, which gives
// 0xD800 + 0x3D and 0xDC00 + 0x200, the pair D83D DE00. Surrogate values and numbers above
// U+10FFFF become U+FFFD.
void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp < 0xD800 || (cp > 0xDFFF && cp < 0x10000)) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        out.push_back(static_cast<char16_t>(kReplacement));
    }
}

// Decodes one UTF-8 sequence at s[i], advancing i; malformed input yields U+FFFD
// and consumes the maximal invalid prefix (one byte at least).
char32_t NextUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra;
    char32_t cp;
    char32_t min;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2. Min is the
    // smallest code point that needs the sequence's length.
    if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else return kReplacement;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, because it may begin the next character: E2 82 41
        // gives U+FFFD and then 'A'.
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    // Catches what the lead byte lets through: E0 80 80 yields 0, which is below 0x800, ED A0 80
    // yields the surrogate U+D800, and F4 90 80 80 yields 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Reads one code point from UTF-16 at s[i]; a lone surrogate gives U+FFFD.
char32_t NextUtf16(std::u16string_view s, size_t& i) {
    const char16_t c = s[i++];
    if (IsHighSurrogate(c)) {
        // A high surrogate without its partner consumes only itself, so the unit after it is read
        // on its own by the next call.
        if (i < s.size() && IsLowSurrogate(s[i])) {
            const char16_t lo = s[i++];
            // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600, the reverse of
            // AppendCodePoint.
            return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (lo - 0xDC00);
        }
        return kReplacement;
    }
    if (IsLowSurrogate(c)) return kReplacement;
    return c;
}

// Writes the shortest form; U+20AC takes three bytes, E2 82 AC. It does not check Cp: its caller
// passes results of NextUtf16, which are neither surrogates nor above U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Maps unit by unit, so Fn sees the halves of a surrogate pair separately and the length stays the
// same.
template <class Fn>
String MapChars(const String& s, Fn fn) {
    String r(s);
    for (auto& c : r) c = fn(c);
    return r;
}

} // namespace

// A null pointer gives an empty string.
String::String(const char* utf8) : String(FromUtf8(utf8 ? std::string_view(utf8) : std::string_view())) {}
String::String(const std::string& utf8) : String(FromUtf8(utf8)) {}
String::String(std::string_view utf8) : String(FromUtf8(utf8)) {}

String String::FromUtf8(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two,
    // and a malformed piece of at least one byte gives one.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) AppendCodePoint(out, NextUtf8(utf8, i));
    return String(std::move(out));
}

String FromUtf8Lossless(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const char32_t cp = NextUtf8(utf8, i);
        // A real U+FFFD in the input, the bytes EF BF BD, is told from a decoding failure by
        // looking at the source. A stray byte E9 is kept as the unit DCE9, which ToUtf8 turns back
        // into E9. The bytes of a failed piece are all 0x80 or above, so the escapes stay within
        // DC80..DCFF.
        if (cp == kReplacement && utf8.substr(start, i - start) != "\xEF\xBF\xBD")
            for (size_t k = start; k < i; ++k) out.push_back(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(utf8[k])));
        else
            AppendCodePoint(out, cp);
    }
    return String(std::move(out));
}

String String::FromUtf32(std::u32string_view utf32) {
    std::u16string out;
    out.reserve(utf32.size());
    for (char32_t cp : utf32) AppendCodePoint(out, cp);
    return String(std::move(out));
}

String String::FromWide(std::wstring_view wide) {
    // Each wchar_t is taken as a whole code point, which holds only where it has 32 bits, as on
    // Linux.
    static_assert(sizeof(wchar_t) == 4);
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) AppendCodePoint(out, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w)));
    return String(std::move(out));
}

std::string String::ToUtf8() const {
    std::string out;
    out.reserve(data_.size());
    for (size_t i = 0; i < data_.size();) {
        // A lone U+DC80..U+DCFF is a byte FromUtf8Lossless kept (the second
        // half of a pair was taken with its first).
        if (const char16_t c = data_[i]; c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF) {
            out.push_back(static_cast<char>(c - kByteEscape));
            ++i;
        } else {
            AppendUtf8(out, NextUtf16(data_, i));
        }
    }
    return out;
}

// Unlike ToUtf8, this does not restore bytes kept by FromUtf8Lossless: they are lone surrogates
// and come out as U+FFFD.
std::u32string String::ToUtf32() const {
    std::u32string out;
    out.reserve(data_.size());
    for (size_t i = 0; i < data_.size();) out.push_back(NextUtf16(data_, i));
    return out;
}

std::wstring String::ToWide() const {
    const std::u32string u32 = ToUtf32();
    return std::wstring(u32.begin(), u32.end());
}

std::ostream& operator<<(std::ostream& os, const String& s) { return os << s.ToUtf8(); }

// --- 1-based helpers -------------------------------------------------------

int Pos(const String& sub, const String& s, int offset) {
    if (sub.empty() || offset < 1 || offset > s.Length()) return 0;
    // Positions are 1-based outside and 0-based inside: "c" in "abc" is found at 2 and reported as
    // 3, which leaves 0 free for "not found".
    const auto p = s.find(sub, static_cast<size_t>(offset - 1));
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

int PosEx(const String& sub, const String& s, int offset) { return Pos(sub, s, offset); }

String Copy(const String& s, int index, int count) {
    // Raising the index does not shorten Count, so Copy("abcd", -1, 2) gives "ab".
    if (index < 1) index = 1;
    if (count <= 0 || index > s.Length()) return String();
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

String Copy(const String& s, int index) { return Copy(s, index, s.Length()); }

void Delete(String& s, int index, int count) {
    // Unlike Copy, an index below 1 is not raised to 1; nothing is deleted.
    if (index < 1 || index > s.Length() || count <= 0) return;
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(const String& sub, String& s, int index) {
    // Index 1 inserts in front and Length() + 1 appends; values beyond either end are moved to it.
    index = std::clamp(index, 1, s.Length() + 1);
    s.insert(static_cast<size_t>(index - 1), sub);
}

// A negative length counts as 0, because the cast to size_t would make it huge.
void SetLength(String& s, int length) { s.resize(static_cast<size_t>(std::max(length, 0))); }

String StringOfChar(char16_t c, int count) { return String(static_cast<size_t>(std::max(count, 0)), c); }

int LastDelimiter(const String& delimiters, const String& s) {
    // Any single character of Delimiters matches, not the whole string: with "/." the last hit in
    // "a/b.c" is the dot, position 4.
    const auto p = s.find_last_of(delimiters);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

bool IsDelimiter(const String& delimiters, const String& s, int index) {
    if (index < 1 || index > s.Length()) return false;
    return delimiters.find(s[static_cast<size_t>(index - 1)]) != String::npos;
}

// --- Comparison -----------------------------------------------------------

int CompareStr(const String& a, const String& b) noexcept {
    // compare may return any magnitude, so its sign is reduced to -1, 0 or 1. The order is that of
    // UTF-16 units, which puts surrogate pairs before U+E000 to U+FFFF.
    const auto r = a.Std().compare(b.Std());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool SameStr(const String& a, const String& b) noexcept { return a == b; }

// Only ASCII letters change, whose two cases lie 32 apart; CharUpper covers the rest.
char16_t UpCase(char16_t c) noexcept { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
char16_t LoCase(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

namespace {
template <class Fold>
int CompareFolded(const String& a, const String& b, Fold fold) {
    // The first unit that differs after folding decides. If one string is a prefix of the other,
    // the shorter sorts first, so "ab" comes before "ABC".
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = fold(a[i]);
        const char16_t y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
} // namespace

// Folds to upper case and only in ASCII, while AnsiCompareText folds to lower case beyond it. That
// also changes the order: '_' (0x5F) sorts after the letters here and before them there.
int CompareText(const String& a, const String& b) noexcept { return CompareFolded(a, b, UpCase); }
// Folding keeps lengths, so strings of different size cannot be equal and the comparison is
// skipped.
bool SameText(const String& a, const String& b) noexcept { return a.size() == b.size() && CompareText(a, b) == 0; }
int AnsiCompareText(const String& a, const String& b) { return CompareFolded(a, b, CharLower); }
bool AnsiSameText(const String& a, const String& b) { return a.size() == b.size() && AnsiCompareText(a, b) == 0; }
int AnsiCompareStr(const String& a, const String& b) noexcept { return CompareStr(a, b); }

bool StartsStr(const String& prefix, const String& s) noexcept { return s.starts_with(prefix); }
bool EndsStr(const String& suffix, const String& s) noexcept { return s.ends_with(suffix); }
bool StartsText(const String& prefix, const String& s) {
    return prefix.size() <= s.size() && AnsiSameText(prefix, s.substr(0, prefix.size()));
}
bool EndsText(const String& suffix, const String& s) {
    // The size test has to come first; for a suffix longer than S the subtraction would wrap
    // around.
    return suffix.size() <= s.size() && AnsiSameText(suffix, s.substr(s.size() - suffix.size()));
}
bool ContainsText(const String& s, const String& sub) {
    // Folds to upper case, whereas StartsText and EndsText fold to lower case, so letters that
    // share only one of the two forms can match in one place and not in the other.
    return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != String::npos;
}

// --- Case mapping ---------------------------------------------------------

char16_t CharUpper(char16_t c) noexcept {
    if (c < 0x80) return UpCase(c);
    // Half of a surrogate pair has no case of its own, so characters above U+FFFF keep theirs.
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) return c;
    const wint_t u = towupper_l(c, UnicodeLocale());
    // A mapping that does not fit one unit is dropped and the character kept, which preserves the
    // length.
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t CharLower(char16_t c) noexcept {
    if (c < 0x80) return LoCase(c);
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) return c;
    const wint_t u = towlower_l(c, UnicodeLocale());
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

String UpperCase(const String& s) { return MapChars(s, UpCase); }
String LowerCase(const String& s) { return MapChars(s, LoCase); }
String AnsiUpperCase(const String& s) { return MapChars(s, CharUpper); }
String AnsiLowerCase(const String& s) { return MapChars(s, CharLower); }

// --- Trimming and editing -------------------------------------------------

String Trim(const String& s) {
    // Every unit up to U+0020 counts as blank, so tabs, line breaks and NUL go too, while U+00A0
    // stays. In an all-blank string the first loop runs to the end and the result is empty.
    size_t b = 0;
    size_t e = s.size();
    while (b < e && s[b] <= u' ') ++b;
    while (e > b && s[e - 1] <= u' ') --e;
    return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
    size_t b = 0;
    while (b < s.size() && s[b] <= u' ') ++b;
    return s.substr(b);
}

String TrimRight(const String& s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] <= u' ') --e;
    return s.substr(0, e);
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags) {
    // An empty pattern would match without moving From forward, and replacing all would not end.
    if (oldPattern.empty()) return s;
    // Matches are looked up in the folded copies, but the text is taken from S itself. The
    // positions agree because folding keeps the length.
    const String hay = flags.IgnoreCase ? AnsiUpperCase(s) : s;
    const String needle = flags.IgnoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    String out;
    size_t from = 0;
    for (;;) {
        const size_t p = hay.find(needle, from);
        if (p == String::npos) break;
        out.append(std::u16string_view(s).substr(from, p - from));
        out.append(newPattern);
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: replacing all "aa" by "a" in "aaa" gives "aa".
        from = p + needle.size();
        if (!flags.ReplaceAll) break;
    }
    out.append(std::u16string_view(s).substr(from));
    return out;
}

String QuotedStr(const String& s) { return AnsiQuotedStr(s, u'\''); }

String AnsiQuotedStr(const String& s, char16_t quote) {
    String out;
    out.reserve(s.size() + 2);
    out.push_back(quote);
    for (char16_t c : s) {
        // An inner quote is doubled so that AnsiExtractQuotedStr can tell it from the closing one:
        // it's becomes 'it''s'.
        if (c == quote) out.push_back(quote);
        out.push_back(c);
    }
    out.push_back(quote);
    return out;
}

// Reads one quoted section at Pos and leaves Pos behind its closing quote, or at the end of S when
// there is none. Without a quote at Pos the result is empty and Pos does not move; an empty
// section also gives an empty result but advances Pos by 2.
String AnsiExtractQuotedStr(const String& s, size_t& pos, char16_t quote) {
    if (pos >= s.size() || s[pos] != quote) return String();
    String out;
    ++pos;
    while (pos < s.size()) {
        if (s[pos] == quote) {
            if (pos + 1 < s.size() && s[pos + 1] == quote) {
                out.push_back(quote);
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        out.push_back(s[pos++]);
    }
    return out;
}

String AnsiDequotedStr(const String& s, char16_t quote) {
    size_t pos = 0;
    if (s.empty() || s[0] != quote) return s;
    String out = AnsiExtractQuotedStr(s, pos, quote);
    // The text is returned unchanged unless the quoted section reaches its end: in 'a'b the
    // section stops at 3 of 4. The size test turns down a lone quote, which also leaves pos at the
    // end.
    return (pos == s.size() && s.size() >= 2 && s.back() == quote) ? out : s;
}

String AdjustLineBreaks(const String& s) {
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            // CR LF is one break, so its LF is skipped; a lone CR or LF counts as one by itself.
            // "a\r\n\rb" therefore gets two breaks.
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
            out += sLineBreak;
        } else if (s[i] == u'\n') {
            out += sLineBreak;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// --- Code pages -----------------------------------------------------------

namespace {

struct TCharset {
    int codePage;
    const char* name;        // as iconv knows it
    size_t unitSize;         // bytes an undecodable unit covers
    bool composes = false;   // the decoder holds a letter back to join a combining mark that follows
};

// The rows have static storage, because TIconv and the decoder keep references to them. UTF-8 has
// no row: DecodeCodePage and EncodeCodePage handle it before any lookup. Pages 936 and 20936 use
// the same converter name but are pooled separately, as the pool's key is the number.
constexpr TCharset kCharsets[] = {
    {874, "CP874", 1},   {932, "CP932", 1},   {936, "CP936", 1},   {949, "CP949", 1},   {950, "CP950", 1},
    {1250, "CP1250", 1}, {1251, "CP1251", 1}, {1252, "CP1252", 1}, {1253, "CP1253", 1}, {1254, "CP1254", 1},
    {1255, "CP1255", 1, true}, {1256, "CP1256", 1}, {1257, "CP1257", 1}, {1258, "CP1258", 1, true},
    {1200, "UTF-16LE", 2}, {1201, "UTF-16BE", 2}, {12000, "UTF-32LE", 4}, {12001, "UTF-32BE", 4},
    {20127, "ASCII", 1}, {20936, "CP936", 1}, {54936, "GB18030", 1},
    {28591, "ISO-8859-1", 1}, {28592, "ISO-8859-2", 1}, {28593, "ISO-8859-3", 1},
    {28594, "ISO-8859-4", 1}, {28595, "ISO-8859-5", 1}, {28596, "ISO-8859-6", 1},
    {28597, "ISO-8859-7", 1}, {28598, "ISO-8859-8", 1}, {28599, "ISO-8859-9", 1},
    {50220, "ISO-2022-JP", 1}, {51932, "EUC-JP", 1},
};

const TCharset& CharsetOfCodePage(int codePage) {
    for (const TCharset& row : kCharsets)
        if (row.codePage == codePage) return row;
    throw EEncodingError("Code page " + String(std::to_string(codePage)) + " is not supported");
}

enum class TDirection { Decode, Encode };

// Decodes to UTF-16LE, encodes from UTF-8.
iconv_t OpenIconv(const TCharset& charset, TDirection direction) {
    // Naming the byte order keeps iconv from putting a byte order mark in front, as it does for
    // plain UTF-16.
    return direction == TDirection::Decode ? iconv_open("UTF-16LE", charset.name) : iconv_open(charset.name, "UTF-8");
}

// The converters of this thread that are not in use, by code page and
// direction. Opening a converter loads its charset's module and closing the
// last one unloads it again, which costs far more than a conversion of a
// document or a line; kept open, the module stays.
class TIconvPool {
public:
    // Closes the idle descriptors only. Those on loan are closed by their TIconv, which finds gone
    // set.
    ~TIconvPool() {
        for (auto& [key, descriptors] : free_)
            for (iconv_t cd : descriptors) iconv_close(cd);
        gone = true;
    }
    iconv_t Take(const TCharset& charset, TDirection direction) {
        std::vector<iconv_t>& descriptors = free_[{charset.codePage, direction}];
        // A list is empty on first use and also while its descriptors are on loan, so converters
        // of the same kind can be alive side by side. A failed open is passed on for TIconv to
        // detect.
        if (descriptors.empty()) return OpenIconv(charset, direction);
        const iconv_t cd = descriptors.back();
        descriptors.pop_back();
        return cd;
    }
    // Back in the initial shift state.
    void Give(const TCharset& charset, TDirection direction, iconv_t cd) {
        // A conversion may have been given up in the middle of a text; without the reset the next
        // borrower would start in its shift state.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        free_[{charset.codePage, direction}].push_back(cd);
    }

    // Set once the thread's pool was destroyed: converters of objects that
    // outlive it open and close on their own.
    static thread_local bool gone;

private:
    std::map<std::pair<int, TDirection>, std::vector<iconv_t>> free_;
};
thread_local bool TIconvPool::gone = false;

TIconvPool& IconvPool() {
    // One pool per thread needs no lock. A converter destroyed on another thread goes into that
    // thread's pool.
    thread_local TIconvPool pool;
    return pool;
}

// A converter of the thread's pool for as long as it lives.
class TIconv {
public:
    TIconv(const TCharset& charset, TDirection direction)
        : charset_(charset), direction_(direction),
          cd_(TIconvPool::gone ? OpenIconv(charset, direction) : IconvPool().Take(charset, direction)) {
        // Throwing here also keeps the invalid descriptor out of the pool, since the destructor
        // that would hand it back does not run after a failed constructor.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EEncodingError("No converter for code page " + String(std::to_string(charset.codePage)) + " (" +
                                 charset.name + ") is installed");
    }
    ~TIconv() {
        // Asks again instead of remembering what the constructor found, because the pool may have
        // been destroyed in between.
        if (TIconvPool::gone)
            iconv_close(cd_);
        else
            IconvPool().Give(charset_, direction_, cd_);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts In onto Out up to its end (0) or up to a unit the converter rejects
    // (EILSEQ) or finds cut by the end of In (EINVAL), leaving In at that unit.
    int Run(std::string_view& in, std::string& out) {
        // iconv takes a non-const pointer but does not write to the input.
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        int error = 0;
        while (left > 0 && error == 0) {
            char buf[4096];
            char* dst = buf;
            size_t room = sizeof buf;
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            // E2BIG only says that the 4096-byte buffer is full. The source pointer has already
            // moved on, so the loop continues with an empty buffer.
            if (r == static_cast<size_t>(-1) && errno != E2BIG) error = errno;
            // Done after an error too, as iconv has by then written what came before the rejected
            // unit.
            out.append(buf, static_cast<size_t>(dst - buf));
        }
        in = std::string_view(src, left);
        return left > 0 ? error : 0;
    }

    // Writes out what the converter still holds (a letter waiting for a combining
    // mark, the sequence back to the initial shift state) and returns to that state.
    void Flush(std::string& out) {
        char buf[16];
        char* dst = buf;
        size_t room = sizeof buf;
        // No input but a real output buffer makes iconv write out its pending data; Give passes
        // neither and so discards it.
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
    }

private:
    const TCharset& charset_;
    TDirection direction_;
    iconv_t cd_;
};

// Counts the first byte and the continuation bytes behind it, so the encoder steps over a whole
// character, three bytes for U+20AC. S must not be empty, because the result is at least 1.
size_t Utf8SequenceLength(std::string_view s) {
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return n;
}

} // namespace

class TCodePageDecoder::TConverter : public TIconv {
public:
    explicit TConverter(const TCharset& charset) : TIconv(charset, TDirection::Decode), charset(charset) {}
    // Decode reads unitSize and composes from it. A flush also resets the shift state, after which
    // the rest of an ISO-2022-JP text would be misread, so in mid-text it is done only for rows
    // that compose.
    const TCharset& charset;
    std::string utf16le;  // output of one Decode, reused
};

TCodePageDecoder::TCodePageDecoder(int codePage)
    : converter_(std::make_unique<TConverter>(CharsetOfCodePage(codePage))) {}

// Defined here because the unique_ptr can delete a TConverter only where the class is complete.
TCodePageDecoder::~TCodePageDecoder() = default;

// Appends the decoded text to Out and returns how many bytes were used up. Unless Last is set, a
// unit cut off by the end of Bytes stays unused, and the caller has to put it in front of the next
// piece: 41 00 42 in UTF-16LE gives "A" and 2. With Last the rest is replaced by U+FFFD and the
// converter is flushed.
size_t TCodePageDecoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
    TConverter& cd = *converter_;
    const size_t size = bytes.size();
    std::string& units = cd.utf16le;
    units.clear();
    // The converter keeps its shift state across a rejected unit.
    for (int error; (error = cd.Run(bytes, units)) != 0;) {
        if (error == EINVAL && !last) break;
        // A letter held back for a combining mark comes before the replacement.
        if (cd.charset.composes) cd.Flush(units);
        // U+FFFD with its low byte first, to match the converter's output around it.
        units += "\xFD\xFF";
        // Decode does not clear this, so it covers the pieces decoded so far and not just the
        // latest.
        rejected_ = true;
        // Skips one unit and tries again behind it. The minimum covers a tail shorter than a unit,
        // such as a single odd byte of UTF-16.
        bytes.remove_prefix(std::min(cd.charset.unitSize, bytes.size()));
    }
    if (last) cd.Flush(units);
    // Joins two bytes to a unit, low byte first, whatever the machine's byte order: FD FF becomes
    // 0xFFFD.
    for (size_t i = 0; i + 1 < units.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<uint8_t>(units[i]) | static_cast<uint8_t>(units[i + 1]) << 8));
    return size - bytes.size();
}

String DecodeCodePage(std::string_view bytes, int codePage) {
    // CP_ACP is taken as UTF-8, here and in EncodeCodePage.
    if (codePage == CP_ACP || codePage == CP_UTF8) return String::FromUtf8(bytes);
    std::u16string out;
    // The bytes are the whole text, so Last is true and a cut unit at the end becomes U+FFFD.
    // Building a decoder for each call stays cheap because its descriptor comes from the pool.
    TCodePageDecoder(codePage).Decode(bytes, true, out);
    return String(std::move(out));
}

class TCodePageEncoder::TConverter : public TIconv {
public:
    explicit TConverter(const TCharset& charset) : TIconv(charset, TDirection::Encode) {}
};

TCodePageEncoder::TCodePageEncoder(int codePage)
    : converter_(std::make_unique<TConverter>(CharsetOfCodePage(codePage))) {}

TCodePageEncoder::~TCodePageEncoder() = default;

std::string TCodePageEncoder::Encode(const String& s) {
    TConverter& cd = *converter_;
    // Bytes kept by FromUtf8Lossless reappear here as invalid UTF-8, which the converter rejects
    // like a character the code page lacks.
    const std::string utf8 = s.ToUtf8();
    std::string_view rest = utf8;
    std::string out;
    while (cd.Run(rest, out) != 0) {
        // Back to the initial shift state before the '?', which ISO-2022-JP would otherwise read
        // as half of a two-byte character.
        cd.Flush(out);
        out += '?';
        rest.remove_prefix(Utf8SequenceLength(rest));
    }
    // Ends the text in the initial state, so each result stands on its own and the encoder can be
    // used again.
    cd.Flush(out);
    return out;
}

std::string EncodeCodePage(const String& s, int codePage) {
    if (codePage == CP_ACP || codePage == CP_UTF8) return s.ToUtf8();
    return TCodePageEncoder(codePage).Encode(s);
}
