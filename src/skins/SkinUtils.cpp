/*
 * Gathers helpers that mostly work alone, with little state between them. ParseSections splits
 * option text into section lists once, and the two readers then search those lists; word
 * positions, extraction and counts rest on two scanner templates that serve both character widths.
 * Properties are read or written by name only after a check that they exist, have the right kind
 * and offer the access needed. The kernel32 entries and the WOW64 flag are shared state:
 * InitializeSkinUtils sets them, and without the entries the functions that call through them give
 * fallback answers.
 */
#include "skins/SkinUtils.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/Constants.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/system/Modules.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/Text.h"
#include "skins/Bitmap32Blend.h"
#include "skins/WindowSkinningServices.h"

TIsDebuggerPresentProc IsDebuggerPresentEntry = nullptr;
TIsWow64ProcessProc IsWow64ProcessEntry = nullptr;
bool Wow64WithoutComposition = false;

namespace {

// How long WaitProcessingMessages rests between two looks at the queue.
constexpr uint32_t kMessagePollMs = 10;

// Held from InitializeSkinUtils to FinalizeSkinUtils, so the entries taken from it stay valid;
// being non-null also keeps a repeated start from loading the module again.
HMODULE kernel32Module = nullptr;

bool ReadCaptionFont(LOGFONTW& font) {
    NONCLIENTMETRICSW metrics{};
    // The call goes by this size to know which layout of the structure it gets, so it must be set
    // first.
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
    font = metrics.lfCaptionFont;
    return true;
}

// The 0-based index where word N starts, or npos; Delimiter(i) tests a unit.
template <class Text, class IsDelimiter>
size_t WordStart(int n, const Text& text, IsDelimiter isDelimiter) {
    if (n < 1) return Text::npos;
    int count = 0;
    size_t i = 0;
    const size_t length = text.size();
    while (i < length) {
        while (i < length && isDelimiter(text[i])) ++i;
        if (i >= length) break;
        // With ";" as delimiter, word 2 of ";;ab;c" is found so: skip to index 2 (count 1), pass
        // "ab", skip to index 5 (count 2), return 5. NthWordPos then answers 6.
        if (++count == n) return i;
        while (i < length && !isDelimiter(text[i])) ++i;
    }
    return Text::npos;
}

// Counts the steps from a delimiter, or from the start, into a word, so "a;;b" has 2 words. It
// must split words exactly as WordStart does, or a loop from 1 to the count would miss words.
template <class Text, class IsDelimiter>
int WordCount(const Text& text, IsDelimiter isDelimiter) {
    int count = 0;
    bool inWord = false;
    for (const auto c : text) {
        const bool delimiter = isDelimiter(c);
        if (!delimiter && !inWord) ++count;
        inWord = !delimiter;
    }
    return count;
}

const TPropInfo* FindProp(TObject* object, const String& name) {
    return object ? GetPropInfo(object, name) : nullptr;
}

// The gate shared by GetOrdPropByName and SetOrdPropByName; a kind added here becomes both
// readable and writable by name.
bool IsOrdinalKind(TTypeKind kind) {
    return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration;
}

// The element names of a set's text "a,b,c" (blanks and brackets allowed).
std::vector<String> SetElementNames(const String& text) {
    std::vector<String> names;
    String current;
    auto flush = [&] {
        const String name = Trim(current);
        // Empty pieces are dropped, so the text "[]" of an empty set gives no names at all.
        if (!name.empty()) names.push_back(name);
        current.clear();
    };
    for (const char16_t c : text) {
        if (c == u',')
            flush();
        else if (c != u'[' && c != u']')
            current += c;
    }
    // The last name has no comma after it and would be lost without this call.
    flush();
    return names;
}

} // namespace

int GetCaptionFontHeight() {
    LOGFONTW font{};
    return ReadCaptionFont(font) ? font.lfHeight : 0;
}

HFONT CreateCaptionFont() {
    LOGFONTW font{};
    return ReadCaptionFont(font) ? CreateFontIndirectW(&font) : nullptr;
}

void ParseSections(const TStrings& source, TStringList& sections) {
    sections.Clear(); // as the list held its objects until now
    sections.SetOwnsObjects(true);
    TStringList* current = nullptr;
    for (int i = 0; i < source.Count(); ++i) {
        const String line = source[i];
        if (line.empty() || line.starts_with(u';')) continue;
        // The length test keeps a lone "[" from counting as a header; "[]" does count and starts a
        // section with an empty name.
        if (line.size() >= 2 && line.starts_with(u'[') && line.ends_with(u']')) {
            auto list = std::make_unique<TStringList>();
            current = list.get();
            // "[BUTTON]" has 8 characters, so 6 are taken from index 1. Release hands the list
            // over to Sections, while current goes on pointing at it to receive the lines that
            // follow.
            sections.AddObject(line.substr(1, line.size() - 2), list.release());
        } else if (current) {
            current->Add(line);
        }
    }
}

String ReadSectionString(const TStringList& sections, const String& section, const String& defaultValue,
                         const String& key) {
    const int index = sections.IndexOf(section);
    if (index < 0) return defaultValue;
    const auto* lines = dynamic_cast<const TStrings*>(sections.Objects(index));
    if (!lines) return defaultValue;
    for (int i = 0; i < lines->Count(); ++i) {
        const String line = (*lines)[i];
        const size_t equals = line.find(u'=');
        // The split is at the first "=", so "Text=a=b" gives "a=b". Blanks are not trimmed, which
        // makes "Color =1" a line for the key "Color " with its blank. "Key=" yields an empty
        // text, not the default.
        if (equals != String::npos && SameText(line.substr(0, equals), key)) return line.substr(equals + 1);
    }
    return defaultValue;
}

int ReadSectionInteger(const TStringList& sections, const String& section, int defaultValue, const String& key) {
    String value = ReadSectionString(sections, section, String(), key);
    // Rewrites the C prefix to the "$" that StrToIntDef reads as hexadecimal. The prefix must
    // stand at the very start and have a digit place after it; a missing key arrives here as an
    // empty text and ends as the default.
    if (value.size() > 2 && value[0] == u'0' && (value[1] == u'x' || value[1] == u'X'))
        value = u"$" + value.substr(2);
    return StrToIntDef(value, defaultValue);
}

TMessage MakeMessageRec(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result) {
    return TMessage{msg, wParam, lParam, result};
}

bool IsMinAnimationOn() {
    ANIMATIONINFO info{sizeof info, 0};
    return SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0) && info.iMinAnimate != 0;
}

void SetMinAnimation(bool on) {
    ANIMATIONINFO info{sizeof info, on ? -1 : 0};
    SystemParametersInfoW(SPI_SETANIMATION, sizeof info, &info, 0);
}

bool RectsOverlap(const TRect& a, const TRect& b) {
    if (b.Right <= b.Left || b.Bottom <= b.Top) return false;
    // Apart when one of the four sides clears the other: for A from 0 to 10 and B from 10 to 20,
    // B.Left >= A.Right holds, so they do not overlap.
    return !(b.Bottom <= a.Top || b.Right <= a.Left || b.Left >= a.Right || b.Top >= a.Bottom);
}

int RectWidth(const TRect& r, bool clamp) {
    const int width = r.Right - r.Left;
    return clamp && width < 0 ? 0 : width;
}

int RectHeight(const TRect& r, bool clamp) {
    const int height = r.Bottom - r.Top;
    return clamp && height < 0 ? 0 : height;
}

int NthWordPos(int n, const String& text, const TWordDelimiters& delimiters) {
    const size_t start = WordStart(n, text.Std(), [&](char16_t c) { return delimiters.Contains(c); });
    // Shifting to a 1-based position leaves 0 free to mean that there is no such word.
    return start == String::npos ? 0 : int(start) + 1;
}

int NthWordPosA(int n, std::string_view text, const TWordDelimiters& delimiters) {
    const size_t start = WordStart(n, text, [&](char c) { return delimiters.Contains(c); });
    return start == std::string_view::npos ? 0 : int(start) + 1;
}

std::string ExtractNthWordA(int n, std::string_view text, const TWordDelimiters& delimiters) {
    const int pos = NthWordPosA(n, text, delimiters);
    if (pos == 0) return std::string();
    // Back to a 0-based index: for word 2 of "10;20;30" the position is 4, end runs from 3 to 5,
    // and the two characters "20" are cut out.
    size_t end = size_t(pos - 1);
    while (end < text.size() && !delimiters.Contains(text[end])) ++end;
    return std::string(text.substr(size_t(pos - 1), end - size_t(pos - 1)));
}

int CountWordsW(const String& text, const TWordDelimiters& delimiters) {
    return WordCount(text.Std(), [&](char16_t c) { return delimiters.Contains(c); });
}

int CountWordsA(std::string_view text, const TWordDelimiters& delimiters) {
    return WordCount(text, [&](char c) { return delimiters.Contains(c); });
}

String RemoveChar(const String& text, char16_t c) {
    String result = text;
    std::erase(result.Std(), c);
    return result;
}

String ReplaceAllText(const String& text, const String& oldText, const String& newText) {
    if (oldText.empty()) return text;
    String result;
    size_t from = 0;
    for (size_t at = text.find(oldText); at != String::npos; at = text.find(oldText, from)) {
        result.append(std::u16string_view(text.Std()).substr(from, at - from));
        result += newText;
        // The search goes on behind the replaced text in the source, so inserted text is never
        // searched itself: "a" to "aa" turns "aba" into "aabaa" and ends.
        from = at + oldText.size();
    }
    result.append(std::u16string_view(text.Std()).substr(from));
    return result;
}

bool IsWinXPOrLater() { return IsWinXPOrLater(HostVersionRecord()); }

bool IsWinXPOrLater(const TWindowsVersionRecord& version) {
    // Version 5.0 fails on its minor number, 5.1 passes, and 6.0 passes by its major number alone.
    return version.MajorVersion > 5 || (version.MajorVersion == 5 && version.MinorVersion > 0);
}

TCacheInfo MakeCacheInfo(TBitmap* bitmap, int x, int y) { return TCacheInfo{bitmap, x, y, kKeyColor, true}; }

void ShowErrorMessage(const String& text) { ShowMessageBox(text, mtError, mbOK); }

void WaitProcessingMessages(uint32_t ms) {
    // Elapsed time by unsigned subtraction: right across the wrap of GetTickCount.
    const uint32_t start = GetTickCount();
    // With a start of 0xFFFFFFF0 and a clock of 0x10 the difference is 32 ms. For 0 ms the loop
    // body never runs, so no message is dispatched.
    for (uint32_t elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
        Application().ProcessMessages();
        // Read again because message handlers may have taken long; the test below then keeps ms -
        // elapsed from wrapping below zero. With 5 ms left the rest is 5 ms, not the full 10.
        elapsed = GetTickCount() - start;
        if (elapsed < ms) Sleep(std::min(ms - elapsed, kMessagePollMs));
    }
}

bool IsDebuggerRunning() { return IsDebuggerPresentEntry ? IsDebuggerPresentEntry() != FALSE : true; }

bool RunningUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64ProcessEntry && IsWow64ProcessEntry(GetCurrentProcess(), &wow64) && wow64;
}

bool HasPropByName(TObject* object, const String& name) { return FindProp(object, name) != nullptr; }

TObject* GetObjPropByName(TObject* object, const String& name) {
    const TPropInfo* prop = FindProp(object, name);
    // The kind is tested before GetObjectProp so that a value which is no object is never read as
    // one.
    return prop && prop->Kind() == tkClass && prop->HasReader() ? GetObjectProp(object, prop) : nullptr;
}

bool SetPropHasElement(TObject* object, const String& property, const String& element) {
    const TPropInfo* prop = FindProp(object, property);
    if (!prop || prop->Kind() != tkSet || !prop->HasReader()) return false;
    const TSetBits bits = GetSetBits(object, prop);
    // The set's type carries the enumeration it is built from, and the names compared below come
    // from that type.
    const TTypeInfo* elementType = prop->PropType()->CompType;
    for (int i = 0; i < 32; ++i)
        if (bits.Contains(i) && SameText(GetEnumName(elementType, i), element)) return true;
    return false;
}

bool ChangeSetPropElement(TObject* object, const String& property, const String& element, bool add) {
    const TPropInfo* prop = FindProp(object, property);
    if (!prop || prop->Kind() != tkSet || !prop->HasReader() || !prop->HasWriter()) return false;
    // The set is edited as text: read as names, changed, joined with commas and written back,
    // which leaves the other elements as they were.
    std::vector<String> names = SetElementNames(GetSetProp(object, prop));
    const auto same = [&](const String& name) { return SameText(name, element); };
    if (add) {
        if (std::none_of(names.begin(), names.end(), same)) names.push_back(element);
    } else {
        std::erase_if(names, same);
    }
    String text;
    for (const String& name : names) text += (text.empty() ? String() : String(u",")) + name;
    // Runs even when the names have not changed, so the property is written in that case too.
    SetSetProp(object, prop, text);
    return false;
}

int64_t GetOrdPropByName(TObject* object, const String& name) {
    const TPropInfo* prop = FindProp(object, name);
    // A property that holds -1 gives the same answer as a missing one; callers who must tell them
    // apart can ask HasPropByName first.
    return prop && IsOrdinalKind(prop->Kind()) && prop->HasReader() ? GetOrdProp(object, prop) : -1;
}

void SetOrdPropByName(TObject* object, const String& name, int64_t value) {
    const TPropInfo* prop = FindProp(object, name);
    if (prop && IsOrdinalKind(prop->Kind()) && prop->HasWriter()) SetOrdProp(object, prop, value);
}

String IncludeTrailingSlash(const String& path) {
    if (path.empty() || path.ends_with(u'\\')) return path;
    // Comes before the length test, so a lone "/" becomes "\" and is not taken for a drive letter.
    // "C:/skins/" becomes "C:/skins\", and "C" reaches the last line and becomes "C:\".
    if (path.ends_with(u'/')) return path.substr(0, path.size() - 1) + u'\\';
    return path.size() == 1 ? path + u":\\" : path + u'\\';
}

int SkinFindFirst(const String& path, int attr, TSearchRec& f) { return FindFirst(path, attr, f); }
int SkinFindNext(TSearchRec& f) { return FindNext(f); }
void SkinFindClose(TSearchRec& f) { FindClose(f); }

String GetAppFolder() { return IncludeTrailingPathDelimiter(ExtractFilePath(ProgramFileName())); }

std::unique_ptr<TIcon> GetFileIcon(const String& fileName, UINT flags) {
    if (!FileExists(fileName)) return nullptr;
    SHFILEINFOW info{};
    // Both tests are needed, as the handle is what the rest depends on. With SHGFI_ICON the shell
    // leaves the icon handle to its caller, which passes it to the TIcon below.
    if (!SHGetFileInfoW(fileName.c_str(), 0, &info, sizeof info, flags | SHGFI_ICON) || !info.hIcon) return nullptr;
    auto icon = std::make_unique<TIcon>();
    icon->SetHandle(info.hIcon);
    if (icon->Empty()) return nullptr;
    return icon;
}

void InitializeSkinUtils() {
    if (!kernel32Module) kernel32Module = LoadLibraryW(u"kernel32");
    if (kernel32Module) {
        // An entry that is already set is kept here, whereas the WOW64 entry is resolved anew on
        // each call.
        if (!IsDebuggerPresentEntry)
            IsDebuggerPresentEntry =
                reinterpret_cast<TIsDebuggerPresentProc>(GetProcAddress(kernel32Module, "IsDebuggerPresent"));
        IsWow64ProcessEntry = reinterpret_cast<TIsWow64ProcessProc>(GetProcAddress(kernel32Module, "IsWow64Process"));
    }
    // Must follow the lookup above, since RunningUnderWow64 calls through that entry and answers
    // false while it is null.
    Wow64WithoutComposition = RunningUnderWow64() && !IsDwmCompositionEnabled();
}

void FinalizeSkinUtils() {
    // The entries are cleared before the module is released, so none is left pointing into it.
    // From here on IsDebuggerRunning answers true and RunningUnderWow64 false.
    IsDebuggerPresentEntry = nullptr;
    IsWow64ProcessEntry = nullptr;
    Wow64WithoutComposition = false;
    if (kernel32Module) FreeLibrary(kernel32Module);
    kernel32Module = nullptr;
}
