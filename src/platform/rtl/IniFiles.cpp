/*
 * Reads and writes INI text while keeping its comments and blank lines. TCustomIniFile converts
 * numbers, booleans and dates to text and back on top of ReadString and WriteString. TMemIniFile
 * holds the lines in memory, with hash indexes whose names are views into the stored text, and
 * touches the disk only in its constructor and UpdateFile. TIniFile forwards to one TMemIniFile
 * shared by the objects open on the same path, guarded by a mutex. Its destructor saves pending
 * changes, while a TMemIniFile loses them unless UpdateFile was called.
 */
#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LegacyText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

namespace {

// Text without what Trim cuts off either end, without copying it.
std::u16string_view Trimmed(std::u16string_view s) {
    while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
    // The view still points into the caller's text, even when nothing is left of it, which lets
    // InSection turn it into an offset.
    return s;
}

bool HasLineBreak(const String& s) { return s.find_first_of(u"\r\n") != String::npos; }

// Rejects names that would not come back from the written text: "]" would end a header early, "="
// would cut a key short, and a key starting with ";", "#" or "[" would be read as a comment or a
// header. Line breaks are looked for in the untrimmed text, so one at either end is refused too.
void CheckNames(const String& section, const String& ident) {
    const String key = Trim(ident);
    const bool badSection = Trim(section).empty() || HasLineBreak(section) || section.find(u']') != String::npos;
    const bool badKey = key.empty() || HasLineBreak(ident) || ident.find(u'=') != String::npos ||
                        key[0] == u';' || key[0] == u'#' || key[0] == u'[';
    if (badSection) throw EIniFileException("Invalid section name \"" + section + "\"");
    if (badKey) throw EIniFileException("Invalid key name \"" + ident + "\"");
}

bool IsQuoted(std::u16string_view s) { return s.size() >= 2 && s.front() == u'"' && s.back() == u'"'; }

// Strips one pair of quotes at most, and only after trimming, so blanks inside the quotes survive.
// A lone quote character is shorter than a pair and stays as it is.
std::u16string_view DecodedValue(std::u16string_view raw) {
    const std::u16string_view value = Trimmed(raw);
    return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// The inverse of DecodedValue. Quotes are added where reading would otherwise lose something:
// blanks at either end, or quotes that belong to the value. "x" with its own quotes is stored as
// ""x"" and loses just the outer pair when read.
String EncodeValue(const String& value) {
    if (HasLineBreak(value)) throw EIniFileException("Invalid value \"" + value + "\"");
    return (Trim(value).size() != value.size() || IsQuoted(value)) ? u'"' + value + u'"' : value;
}

// Parses a decimal or "$"/"0x" hexadecimal integer of Bits bits; hexadecimal
// covers the unsigned range and wraps into the signed one.
std::optional<int64_t> ParseInteger(const String& text, int bits) {
    const std::u16string_view s = Trimmed(text);
    size_t p = 0;
    const bool negative = p < s.size() && s[p] == u'-';
    if (p < s.size() && (s[p] == u'-' || s[p] == u'+')) ++p;
    unsigned base = 10;
    if (p < s.size() && s[p] == u'$') {
        base = 16;
        ++p;
    } else if (p + 1 < s.size() && s[p] == u'0' && (s[p + 1] == u'x' || s[p + 1] == u'X')) {
        base = 16;
        p += 2;
    }
    // Empty text, a lone sign or a bare prefix such as "$" holds no digits and is no number.
    if (p == s.size()) return std::nullopt;
    const uint64_t unsignedMax = bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
    // Decimal numbers stay in the signed range, which reaches one further below zero: with 32 bits
    // 2147483647, or 2147483648 after a minus sign.
    const uint64_t limit = base == 16 ? unsignedMax : (unsignedMax >> 1) + (negative ? 1 : 0);
    uint64_t value = 0;
    for (; p < s.size(); ++p) {
        const char16_t c = s[p];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Tested before multiplying, so that value cannot overflow. For 2147483648 in 32 bits,
        // value is 214748364 at the last digit and (2147483647 - 8) / 10 is 214748363, so the text
        // is refused; with a minus sign the limit is one higher and it passes.
        if (value > (limit - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    // In 32 bits "$FFFFFFFF" is 4294967295, and taking off 2^32 leaves the bit pattern of -1.
    if (base == 16 && bits < 64 && value > (unsignedMax >> 1)) value -= uint64_t{1} << bits; // wraps to negative
    if (bits < 64) return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    // With 64 bits the negation is done unsigned, since the magnitude of the lowest int64_t has no
    // positive signed counterpart.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

} // namespace

// --- TCustomIniFile --------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& section, const String& ident, int defaultValue) const {
    // A missing key reads as empty text, which ParseInteger refuses, so missing, malformed and
    // out-of-range values all end in the default.
    const auto value = ParseInteger(ReadString(section, ident, String()), 32);
    return value ? static_cast<int>(*value) : defaultValue;
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, int value) {
    WriteString(section, ident, String(std::to_string(value)));
}

int64_t TCustomIniFile::ReadInt64(const String& section, const String& ident, int64_t defaultValue) const {
    return ParseInteger(ReadString(section, ident, String()), 64).value_or(defaultValue);
}

void TCustomIniFile::WriteInt64(const String& section, const String& ident, int64_t value) {
    WriteString(section, ident, String(std::to_string(value)));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool defaultValue) const {
    const String text = Trim(ReadString(section, ident, String()));
    if (SameText(text, "true")) return true;
    if (SameText(text, "false")) return false;
    // Any other number counts as a boolean too: "1" and "-5" are true, "0" and "$0" are false.
    // This is also how the "1" and "0" from WriteBool are read back.
    const auto value = ParseInteger(text, 64);
    return value ? *value != 0 : defaultValue;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident, double defaultValue) const {
    // Reading uses the same Invariant settings as WriteFloat, so both sides agree on the number
    // format.
    return StrToFloatDef(Trim(ReadString(section, ident, String())), defaultValue, TFormatSettings::Invariant());
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
    WriteString(section, ident, FloatToStr(value, TFormatSettings::Invariant()));
}

namespace {

using TryStrToDateTimeFn = bool (*)(const String&, TDateTime&, const TFormatSettings&);

// Shared by the three date and time readers, which differ just in the parse function they pass.
// The default is returned whenever that function reports failure, whatever it left in value.
TDateTime ParseDateTime(const String& text, TDateTime defaultValue, TryStrToDateTimeFn parse) {
    TDateTime value = 0;
    return parse(Trim(text), value, TFormatSettings::Invariant()) ? value : defaultValue;
}

} // namespace

TDateTime TCustomIniFile::ReadDateTime(const String& section, const String& ident, TDateTime defaultValue) const {
    return ParseDateTime(ReadString(section, ident, String()), defaultValue, TryStrToDateTime);
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
    WriteString(section, ident, DateTimeToStr(value, TFormatSettings::Invariant()));
}

TDateTime TCustomIniFile::ReadDate(const String& section, const String& ident, TDateTime defaultValue) const {
    return ParseDateTime(ReadString(section, ident, String()), defaultValue, TryStrToDate);
}

void TCustomIniFile::WriteDate(const String& section, const String& ident, TDateTime value) {
    WriteString(section, ident, DateToStr(value, TFormatSettings::Invariant()));
}

TDateTime TCustomIniFile::ReadTime(const String& section, const String& ident, TDateTime defaultValue) const {
    return ParseDateTime(ReadString(section, ident, String()), defaultValue, TryStrToTime);
}

void TCustomIniFile::WriteTime(const String& section, const String& ident, TDateTime value) {
    WriteString(section, ident, TimeToStr(value, TFormatSettings::Invariant()));
}

// --- TMemIniFile -----------------------------------------------------------

namespace {

// CharLower, with the ASCII letters that most names are made of lowered in place.
char16_t FoldedNameChar(char16_t c) noexcept {
    if (c >= 0x80) return CharLower(c);
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

} // namespace

// Must agree with NameEqual: names that compare equal have to hash alike, or lookups miss them.
// Both therefore fold characters through FoldedNameChar when case does not matter.
size_t TMemIniFile::NameHash::operator()(std::u16string_view name) const {
    if (caseSensitive) return std::hash<std::u16string_view>()(name);
    size_t hash = 14695981039346656037ull; // FNV-1a over the lowered characters
    for (char16_t c : name) hash = (hash ^ FoldedNameChar(c)) * 1099511628211ull;
    return hash;
}

// Folding replaces one character by one character, so names of different length can never match
// and the cheap length test may come first.
bool TMemIniFile::NameEqual::operator()(std::u16string_view a, std::u16string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    // Most lookups name a key as the file spells it, many with the file's own text.
    if (a.empty() || a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0)
        return true;
    if (caseSensitive) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldedNameChar(a[i]) != FoldedNameChar(b[i])) return false;
    return true;
}

// A line as read; a key line knows where its name and its value (without
// quotes) lie in Raw, any other line has an empty key.
struct TMemIniFile::Line {
    // Positions are offsets, not views, because a Line is moved into its list and moving a short
    // string can relocate its characters.
    String raw;
    size_t keyAt = 0;
    size_t keyLength = 0;
    size_t valueAt = 0;
    size_t valueLength = 0;

    // Raw as a line of a section: a key line when it has a name before "=" and is no comment.
    static Line InSection(String raw) {
        Line line{std::move(raw)};
        const std::u16string_view all = line.raw;
        const std::u16string_view text = Trimmed(all);
        const auto eq = text.find(u'=');
        // The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c".
        if (eq == std::u16string_view::npos || text.starts_with(u';') || text.starts_with(u'#')) return line;
        const std::u16string_view key = Trimmed(text.substr(0, eq));
        const std::u16string_view value = DecodedValue(text.substr(eq + 1));
        // For a line of two blanks followed by Key = "a b", the key lies at 2 with length 3 and
        // the value at 9 with length 3, behind the opening quote.
        line.keyAt = static_cast<size_t>(key.data() - all.data());
        line.keyLength = key.size();
        line.valueAt = static_cast<size_t>(value.data() - all.data());
        line.valueLength = value.size();
        return line;
    }

    // The view is valid until raw changes or the Line is moved or destroyed. The section's index
    // relies on this.
    std::u16string_view Key() const noexcept { return std::u16string_view(raw).substr(keyAt, keyLength); }
    std::u16string_view Value() const noexcept { return std::u16string_view(raw).substr(valueAt, valueLength); }
    bool IsKey() const noexcept { return keyLength > 0; }
    bool IsBlank() const { return Trimmed(raw).empty(); }
};

struct TMemIniFile::Section {
    explicit Section(bool caseSensitive) : keys(0, NameHash{caseSensitive}, NameEqual{caseSensitive}) {}

    String name;
    String header;
    std::list<Line> lines;
    // The first occurrence of every key, by its name in the line.
    NameIndex<Line*> keys;

    // Trims the name first, so callers may pass it with blanks around it. Returns null when the
    // section has no such key.
    Line* FindKey(std::u16string_view name) const {
        const auto it = keys.find(Trimmed(name));
        return it == keys.end() ? nullptr : it->second;
    }
    // The line goes into the list before it is indexed, because the index needs a view of its
    // final text and its final address; list nodes keep both while others come and go. try_emplace
    // leaves an existing entry alone, so a repeated key stays in the text but the first one
    // answers lookups.
    void Insert(std::list<Line>::iterator at, Line line) {
        Line& inserted = *lines.insert(at, std::move(line));
        if (inserted.IsKey()) keys.try_emplace(inserted.Key(), &inserted);
    }
    // Replaces the first occurrence of a key by a line of the same name.
    void Rewrite(Line& line, String raw) {
        // The index entry views the old text of this line, so it has to go before that text is
        // replaced.
        keys.erase(line.Key());
        line = Line::InSection(std::move(raw));
        keys.try_emplace(line.Key(), &line);
    }
    // Visits the first occurrence of every key.
    template <class Visit>
    void ForEachKey(Visit&& visit) const {
        // A repeated key is found in the index under the address of its first line, so the
        // comparison by address skips the later ones.
        for (const Line& line : lines)
            if (line.IsKey() && FindKey(line.Key()) == &line) visit(line);
    }
};

// Returns the position behind the last line that is not blank, or the beginning if there is none.
// New keys inserted there stay next to the existing ones, ahead of the blank lines that separate
// this section from the next.
std::list<TMemIniFile::Line>::iterator TMemIniFile::EndOfContent(std::list<Line>& lines) {
    auto end = lines.end();
    while (end != lines.begin() && std::prev(end)->IsBlank()) --end;
    return end;
}

TMemIniFile::TMemIniFile(const String& fileName, bool caseSensitive)
    : TCustomIniFile(fileName),
      caseSensitive_(caseSensitive),
      byName_(0, NameHash{caseSensitive}, NameEqual{caseSensitive}) {
    // An unnamed or absent file gives an empty object, not an error; UpdateFile can create the
    // file later if there is a name.
    if (fileName.empty() || ::access(fileName.ToUtf8().c_str(), F_OK) != 0) return;
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    std::string bytes(static_cast<size_t>(file.Size()), '\0');
    file.ReadBuffer(bytes.data(), file.Size());
    const TDecodedText decoded = DecodeLegacyText(bytes);
    codePage_ = decoded.CodePage;
    // If decoding lost something, writing the text back would not restore the original bytes, so
    // UpdateFile first sets a copy aside.
    keepDamagedCopy_ = !decoded.Exact;
    TStringList lines;
    lines.SetText(decoded.Text);
    Parse(lines);
}

// Defined here because deleting the sections needs the complete types Section and Line.
TMemIniFile::~TMemIniFile() = default;

// Every line is kept as its one copy; names and values are views of it.
void TMemIniFile::Parse(const TStrings& lines) {
    Clear();
    Section* section = nullptr; // none yet: the preamble
    std::list<Line>::iterator insertAt; // lines of a repeated section go before the trailing blank lines of the first
    for (int i = 0, n = lines.Count(); i < n; ++i) {
        String raw = lines[i];
        const std::u16string_view text = Trimmed(raw);
        if (text.starts_with(u'[')) {
            const auto close = text.find(u']');
            // Without a "]" the name runs to the end of the line, so "[Main" and "[Main] text"
            // both name the section Main.
            const std::u16string_view name = Trimmed(text.substr(1, close == std::u16string_view::npos ? close : close - 1));
            section = FindSection(name);
            if (!section) {
                // Copied out before raw is moved, since name is a view into raw.
                String sectionName(name);
                section = &AddSection(std::move(sectionName), std::move(raw));
            }
            // A repeated section continues the first one and its second header is dropped. With
            // [A], x=1, a blank line, [B], [A], y=2, the last key lands between x=1 and the blank
            // line. For a new section this is the end of its empty list, and later insertions keep
            // the file's order because the iterator stays in place.
            insertAt = EndOfContent(section->lines);
        } else if (!section) {
            preamble_.push_back(Line{std::move(raw)});
        } else {
            section->Insert(insertAt, Line::InSection(std::move(raw)));
        }
    }
}

void TMemIniFile::Clear() {
    preamble_.clear();
    // The index goes before the sections, whose names it views.
    byName_.clear();
    sections_.clear();
}

TMemIniFile::Section* TMemIniFile::FindSection(std::u16string_view name) const {
    const auto it = byName_.find(Trimmed(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Expects a name that is not yet present. The Section lives on the heap, so its address and the
// name viewed by byName_ stay put as sections_ grows; the name must be set before it is indexed
// and not changed afterwards.
TMemIniFile::Section& TMemIniFile::AddSection(String name, String header) {
    auto section = std::make_unique<Section>(caseSensitive_);
    section->name = std::move(name);
    section->header = std::move(header);
    Section& added = *section;
    sections_.push_back(std::move(section));
    byName_.emplace(added.name, &added);
    return added;
}

// The default stands for a missing section or key only. A key with nothing after "=" returns an
// empty string.
String TMemIniFile::ReadString(const String& section, const String& ident, const String& defaultValue) const {
    const Section* s = FindSection(section);
    const Line* line = s ? s->FindKey(ident) : nullptr;
    return line ? String(line->Value()) : defaultValue;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
    // Checking the names and encoding the value can throw, so both happen before the first change
    // and a refused call leaves the content as it was.
    CheckNames(section, ident);
    String raw = Trim(ident) + u'=' + EncodeValue(value);
    Section* s = FindSection(section);
    if (!s) {
        // Separate the new section from what comes before it by a blank line.
        std::list<Line>& previous = sections_.empty() ? preamble_ : sections_.back()->lines;
        if (!previous.empty() && !previous.back().IsBlank()) previous.push_back(Line{});
        String name = Trim(section);
        String header = u'[' + name + u']';
        s = &AddSection(std::move(name), std::move(header));
    }
    // An existing key keeps its place but takes the caller's spelling of the name. Later repeats
    // of it are left in the text, still hidden behind the first.
    if (Line* line = s->FindKey(ident))
        s->Rewrite(*line, std::move(raw));
    else
        s->Insert(EndOfContent(s->lines), Line::InSection(std::move(raw)));
}

// Lists each key once, in the order of the text. An unknown section leaves the list empty.
void TMemIniFile::ReadSection(const String& section, TStrings& strings) const {
    const Section* s = FindSection(section);
    strings.Updating([&] {
        strings.Clear();
        if (!s) return;
        strings.SetCapacity(static_cast<int>(s->keys.size()));
        s->ForEachKey([&](const Line& line) { strings.Add(String(line.Key())); });
    });
}

void TMemIniFile::ReadSections(TStrings& strings) const {
    strings.Updating([&] {
        strings.Clear();
        strings.SetCapacity(static_cast<int>(sections_.size()));
        for (const auto& s : sections_) strings.Add(s->name);
    });
}

void TMemIniFile::ReadSectionValues(const String& section, TStrings& strings) const {
    const Section* s = FindSection(section);
    strings.Updating([&] {
        strings.Clear();
        if (!s) return;
        strings.SetCapacity(static_cast<int>(s->keys.size()));
        // The text is put together from key and decoded value, so blanks around "=" and the outer
        // quotes of a line do not appear in the list.
        s->ForEachKey([&](const Line& line) {
            String text;
            text.reserve(line.keyLength + 1 + line.valueLength);
            text.Std().append(line.Key()).append(1, u'=').append(line.Value());
            strings.Add(text);
        });
    });
}

bool TMemIniFile::SectionExists(const String& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const String& section, const String& ident) const {
    const Section* s = FindSection(section);
    return s && s->FindKey(ident);
}

// Takes the comments and blank lines of the section with it. The index entry is removed first,
// while the name it views still exists.
void TMemIniFile::EraseSection(const String& section) {
    const Section* s = FindSection(section);
    if (!s) return;
    byName_.erase(s->name);
    std::erase_if(sections_, [&](const auto& p) { return p.get() == s; });
}

// Repeats of the key are removed as well, since after the next parse a remaining one would become
// the first and bring the key back. The index entry goes before the line that it views.
void TMemIniFile::DeleteKey(const String& section, const String& ident) {
    if (Section* s = FindSection(section)) {
        const std::u16string_view name = Trimmed(ident);
        s->keys.erase(name);
        std::erase_if(s->lines, [&](const Line& line) { return s->keys.key_eq()(line.Key(), name); });
    }
}

// Rebuilds the full text: the lines before the first header, then every section's header and
// lines. The capacity counts one extra line per section for its header.
void TMemIniFile::GetStrings(TStrings& strings) const {
    strings.Updating([&] {
        strings.Clear();
        size_t count = preamble_.size() + sections_.size();
        for (const auto& s : sections_) count += s->lines.size();
        strings.SetCapacity(static_cast<int>(count));
        for (const Line& line : preamble_) strings.Add(line.raw);
        for (const auto& s : sections_) {
            strings.Add(s->header);
            for (const Line& line : s->lines) strings.Add(line.raw);
        }
    });
}

// Replaces the content in memory only; the file keeps its old text until UpdateFile.
void TMemIniFile::SetStrings(const TStrings& strings) { Parse(strings); }

// Does nothing for an unnamed object. Failure to keep the copy or to write the file raises
// EIniFileException with the system's message.
void TMemIniFile::UpdateFile() {
    if (FileName().empty()) return;
    const auto fail = [&](int error) {
        throw EIniFileException("Cannot write file \"" + FileName() + "\". " + SysErrorMessage(error));
    };
    // The copy must be made before the file is overwritten, and if it fails nothing is written.
    if (keepDamagedCopy_ && !KeepDamagedCopy(FileName())) fail(errno);
    TStringList lines;
    GetStrings(lines);
    if (const auto failure = TryWriteFileAtomically(FileName(), EncodeLegacyText(lines.Text(), codePage_)))
        fail(failure->error);
    // Cleared only after a successful write, so a failed attempt makes the copy again next time.
    keepDamagedCopy_ = false;
}

// --- TIniFile --------------------------------------------------------------

namespace {

// Tells whether a file was replaced or changed since it was last seen.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // No real file has this size, so a missing file differs from every existing one, while two
    // stamps of a missing file are equal.
    off_t size = -1;
    timespec modified{};

    static FileStamp Of(const String& fileName) {
        struct stat st {};
        if (::stat(fileName.ToUtf8().c_str(), &st) != 0) return {};
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }
    bool operator==(const FileStamp& other) const noexcept {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The sharing key: the absolute path with links resolved as far as the path exists.
std::string ResolvedPath(const String& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(fileName.ToUtf8()), error);
    // Different spellings of a path, such as one through a link, then lead to the same Shared. If
    // resolving fails, the path is only tidied as text.
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

} // namespace

// The copy of one file that every TIniFile open on it uses.
struct TIniFile::Shared {
    std::string path; // the registry key; empty for an unnamed file
    std::mutex mutex;
    std::unique_ptr<TMemIniFile> ini;
    FileStamp stamp;
    bool pending = false;

    template <class Use>
    auto Read(Use&& use) {
        // Held while use runs, also when it fills a caller's list. The mutex is not recursive, so
        // nothing called from use may come back to a TIniFile on the same file.
        std::lock_guard lock(mutex);
        return use(static_cast<const TMemIniFile&>(*ini));
    }
    // Use returns whether it changed anything.
    template <class Use>
    void Change(Use&& use) {
        std::lock_guard lock(mutex);
        if (use(*ini)) pending = true;
    }
    // Saves the changes of all TIniFile objects on this file, not just the caller's. If UpdateFile
    // throws, pending stays set and a later call tries again.
    void Write(const String& fileName) {
        std::lock_guard lock(mutex);
        if (!pending || fileName.empty()) return;
        ini->UpdateFile();
        // Taken anew after writing, or the next Open would mistake this write for a change from
        // outside and reload.
        stamp = FileStamp::Of(fileName);
        pending = false;
    }

    static std::shared_ptr<Shared> Open(const String& fileName) {
        if (fileName.empty()) {
            // Unnamed files are never shared: each gets its own content, and the empty path keeps
            // it out of the registry.
            auto unnamed = std::make_shared<Shared>();
            unnamed->ini = std::make_unique<TMemIniFile>(fileName);
            return unnamed;
        }
        const std::string path = ResolvedPath(fileName);
        Registry& registry = Files();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.byPath.find(path);
        // The registry holds weak pointers, so an entry does not keep content alive. An expired
        // one yields null and is treated like a new file.
        std::shared_ptr<Shared> shared = it == registry.byPath.end() ? nullptr : it->second.lock();
        if (!shared) {
            shared = std::make_shared<Shared>();
            shared->path = path;
        }
        {
            // Needed although the registry is locked, because objects already open on this file
            // use just this mutex. The registry is always locked first; taking the two in the
            // other order could deadlock.
            std::lock_guard fileLock(shared->mutex);
            const FileStamp stamp = FileStamp::Of(fileName); // taken first: a change while reading reloads later
            // Unsaved changes win over a file changed on disk, as reloading would discard them.
            // Without any, a new stamp replaces the content for every TIniFile already open on the
            // file too.
            if (!shared->ini || (!shared->pending && !(shared->stamp == stamp))) {
                shared->ini = std::make_unique<TMemIniFile>(fileName);
                shared->stamp = stamp;
            }
        }
        // Entered last, so that a new Shared whose file could not be read is not registered.
        registry.byPath[path] = shared;
        return shared;
    }
    // Drops the caller's reference under the registry lock, so no Open can pick up the entry
    // between the reset and the check whether it expired.
    static void Release(std::shared_ptr<Shared>& shared) {
        if (shared->path.empty()) return;
        Registry& registry = Files();
        std::lock_guard lock(registry.mutex);
        // Copied because the reset may destroy the Shared that owns the string.
        const std::string path = shared->path;
        shared.reset();
        const auto it = registry.byPath.find(path);
        if (it != registry.byPath.end() && it->second.expired()) registry.byPath.erase(it);
    }

private:
    struct Registry {
        std::mutex mutex;
        std::unordered_map<std::string, std::weak_ptr<Shared>> byPath;
    };
    // Never destroyed, so that TIniFile objects of static lifetime can go at any time.
    static Registry& Files() {
        static Registry* registry = new Registry;
        return *registry;
    }
};

TIniFile::TIniFile(const String& fileName) : TCustomIniFile(fileName), shared_(Shared::Open(fileName)) {}

// An exception leaving a destructor would end the program, so a failed save is only printed.
// Callers who need to know must call UpdateFile themselves before. Saving comes before Release,
// which may destroy the content.
TIniFile::~TIniFile() {
    try {
        UpdateFile();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    Shared::Release(shared_);
}

void TIniFile::UpdateFile() { shared_->Write(FileName()); }

String TIniFile::ReadString(const String& section, const String& ident, const String& defaultValue) const {
    return shared_->Read([&](const TMemIniFile& ini) { return ini.ReadString(section, ident, defaultValue); });
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
    shared_->Change([&](TMemIniFile& ini) {
        // Writing an equal value does not mark the file as changed, so it is not rewritten for
        // nothing. ValueExists is needed because a missing key also reads as empty, and writing an
        // empty value must still create it.
        if (ini.ValueExists(section, ident) && ini.ReadString(section, ident, String()) == value) return false;
        ini.WriteString(section, ident, value);
        return true;
    });
}

void TIniFile::ReadSection(const String& section, TStrings& strings) const {
    shared_->Read([&](const TMemIniFile& ini) { ini.ReadSection(section, strings); });
}

void TIniFile::ReadSections(TStrings& strings) const {
    shared_->Read([&](const TMemIniFile& ini) { ini.ReadSections(strings); });
}

void TIniFile::ReadSectionValues(const String& section, TStrings& strings) const {
    shared_->Read([&](const TMemIniFile& ini) { ini.ReadSectionValues(section, strings); });
}

bool TIniFile::SectionExists(const String& section) const {
    return shared_->Read([&](const TMemIniFile& ini) { return ini.SectionExists(section); });
}

bool TIniFile::ValueExists(const String& section, const String& ident) const {
    return shared_->Read([&](const TMemIniFile& ini) { return ini.ValueExists(section, ident); });
}

void TIniFile::EraseSection(const String& section) {
    shared_->Change([&](TMemIniFile& ini) {
        // Erasing what is not there leaves pending alone, so the file is not written for it.
        if (!ini.SectionExists(section)) return false;
        ini.EraseSection(section);
        return true;
    });
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
    shared_->Change([&](TMemIniFile& ini) {
        // As in EraseSection, an absent key causes no write.
        if (!ini.ValueExists(section, ident)) return false;
        ini.DeleteKey(section, ident);
        return true;
    });
}
