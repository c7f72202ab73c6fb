#pragma once
// Small services of the skin engine and the window skinning: the caption font,
// section lists read from option texts, word splitting, string edits,
// rectangle arithmetic, published properties by name, file and folder
// routines, and the optional system functions the utility unit resolves at
// start-up (SkinsUnits.h).
//
// Section lists: ParseSections turns option text like
//   [BUTTON]
//   Color=0x1F
// into a list of section names, each holding its lines as a TStringList;
// ReadSectionString(sections, "BUTTON", "", "Color") then reads "0x1F" and
// ReadSectionInteger reads 31.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Files.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/ControlMessages.h"
#include "platform/win/Types.h"
#include "skins/CacheInfo.h"
#include "support/utils/ScSysInfo.h"

class TBitmap;
class TIcon;
class TObject;
class TStringList;
class TStrings;

// The caption font of the non-client metrics: its lfHeight, 0 when the
// metrics cannot be read; a new font of it (the caller deletes it), null then.
int GetCaptionFontHeight();
HFONT CreateCaptionFont();

// Clears Sections (which then owns its objects) and fills it from Source:
// empty lines and lines starting with ";" are skipped, "[Name]" starts
// section Name with a new TStringList as its object, other lines go to the
// current section's list; lines before the first section are dropped.
void ParseSections(const TStrings& source, TStringList& sections);
// The text after "Key=" in the first line of Section whose name is Key
// (names and sections ignore case); Default when there is none.
String ReadSectionString(const TStringList& sections, const String& section, const String& defaultValue,
                         const String& key);
// The value read as above as an integer ("$1F" and "0x1F" are hexadecimal);
// Default when there is none or it is no number.
int ReadSectionInteger(const TStringList& sections, const String& section, int defaultValue, const String& key);

TMessage MakeMessageRec(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result);

inline String ChooseStr(bool flag, const String& a, const String& b) { return flag ? a : b; }
inline int ChooseInt(bool flag, int a, int b) { return flag ? a : b; }
// Value lies between the bounds, both included, in either order.
inline bool IsBetween(int value, int bound1, int bound2) {
    return bound1 <= bound2 ? value >= bound1 && value <= bound2 : value >= bound2 && value <= bound1;
}
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }
inline void SwapInt(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}

// The window system's minimize animation (false when it cannot be read); set
// for this process only, without telling other windows.
bool IsMinAnimationOn();
void SetMinAnimation(bool on);

// False when B is empty or lies wholly above, left of, right of or below A
// (rectangles that only touch are apart).
bool RectsOverlap(const TRect& a, const TRect& b);
// Right - Left and Bottom - Top; with Clamp, 0 instead of a negative size.
int RectWidth(const TRect& r, bool clamp);
int RectHeight(const TRect& r, bool clamp);

// A set of 8-bit characters that separate words. A wide character separates
// when its code is one of them; characters above 0xFF (a Chinese name's)
// never separate.
class TWordDelimiters {
public:
    TWordDelimiters() = default;
    explicit TWordDelimiters(std::string_view chars) {
        for (const char c : chars) bits_.set(static_cast<uint8_t>(c));
    }
    bool Contains(char c) const noexcept { return bits_.test(static_cast<uint8_t>(c)); }
    bool Contains(char16_t c) const noexcept { return c <= 0xFF && bits_.test(c); }

private:
    std::bitset<256> bits_;
};

// Words are runs of characters that are not delimiters. The 1-based position
// of word N (counted from 1), 0 when there is none.
int NthWordPos(int n, const String& text, const TWordDelimiters& delimiters);
int NthWordPosA(int n, std::string_view text, const TWordDelimiters& delimiters);
// Word N, empty when there is none.
std::string ExtractNthWordA(int n, std::string_view text, const TWordDelimiters& delimiters);
int CountWordsW(const String& text, const TWordDelimiters& delimiters);
int CountWordsA(std::string_view text, const TWordDelimiters& delimiters);

// Text without any C.
String RemoveChar(const String& text, char16_t c);
// Every occurrence of Old, left to right and not overlapping, replaced by New
// (case matters); an empty Old changes nothing.
String ReplaceAllText(const String& text, const String& oldText, const String& newText);

// Windows XP (5.1) or later: the release the program reports (NT 6.1), or the
// given version record.
bool IsWinXPOrLater();
bool IsWinXPOrLater(const TWindowsVersionRecord& version);

// Bitmap and offsets, the key colour as fill, ready.
TCacheInfo MakeCacheInfo(TBitmap* bitmap, int x, int y);
// The library message box as an error with an OK button.
void ShowErrorMessage(const String& text);
// Takes and dispatches the messages that arrive during the next Ms
// milliseconds of the clock (Clock.h), a wrap of GetTickCount included.
void WaitProcessingMessages(uint32_t ms);

// The optional system functions, resolved by the utility unit at start-up
// and null before it, after its shut-down, or when the system lacks them.
using TIsDebuggerPresentProc = BOOL (*)();
using TIsWow64ProcessProc = BOOL (*)(HANDLE process, BOOL* wow64);
extern TIsDebuggerPresentProc IsDebuggerPresentEntry;
extern TIsWow64ProcessProc IsWow64ProcessEntry;
// The process runs under WOW64 while desktop composition is off: the skin
// engine then draws no glow. Set at start-up.
extern bool Wow64WithoutComposition;

// Whether a debugger is attached; true when that cannot be asked.
bool IsDebuggerRunning();
// Whether the process runs under WOW64; false when that cannot be asked.
bool RunningUnderWow64();

// Published properties by name; a null object or a missing property is
// answered as described at each.
bool HasPropByName(TObject* object, const String& name);
// The object of a class property; null when missing.
TObject* GetObjPropByName(TObject* object, const String& name);
// Whether the set property holds the element of that name (ignoring case);
// only elements 0 to 31 are looked at.
bool SetPropHasElement(TObject* object, const String& property, const String& element);
// Adds the element to the set property (unless it is in it) or takes it out,
// by its name; nothing when the property is missing or no set. An unknown
// name raises EPropertyConvertError as SetSetProp does. Always false.
bool ChangeSetPropElement(TObject* object, const String& property, const String& element, bool add);
// The ordinal value of an integer, character or enumeration property; -1
// when missing or of another kind. Setting does nothing then.
int64_t GetOrdPropByName(TObject* object, const String& name);
void SetOrdPropByName(TObject* object, const String& name, int64_t value);

// Path ending in "\": empty stays empty, a final "\" stays, a final "/"
// becomes "\", a one-letter path (a drive) gets ":\", any other "\". The
// engine's own file paths do not go through it.
String IncludeTrailingSlash(const String& path);

// The run-time library's file search.
int SkinFindFirst(const String& path, int attr, TSearchRec& f);
int SkinFindNext(TSearchRec& f);
void SkinFindClose(TSearchRec& f);

// The folder of the running program with a trailing "/".
String GetAppFolder();
// The shell's icon of an existing file (Flags plus SHGFI_ICON); null for a
// missing file, a failed call or an empty icon.
std::unique_ptr<TIcon> GetFileIcon(const String& fileName, UINT flags);

// The utility unit (SkinsUnits.h): resolves the entries from kernel32 and
// sets Wow64WithoutComposition; its shut-down frees the module and clears them.
void InitializeSkinUtils();
void FinalizeSkinUtils();
