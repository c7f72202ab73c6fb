#pragma once
// Text comparison ignoring case, a wide substring search, the table of
// Unicode blocks (Unicode 5.0), and the character properties of the Unicode
// character database the build reads (see tools/WriteUnicodeTables.cpp).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/rtl/Set.h"
#include "platform/rtl/String.h"

// Locale identifiers are accepted for the callers' sake and not used: the
// comparisons follow the run-time library's Unicode case folding, without
// linguistic collation.
inline constexpr uint32_t LOCALE_USER_DEFAULT = 0x400;

// -1, 0 or 1 for less, equal or greater, ignoring case.
int WideTextCompare(const String& s1, const String& s2, uint32_t locale = LOCALE_USER_DEFAULT);
int CompareTextWide(const String& s1, const String& s2, uint32_t locale = LOCALE_USER_DEFAULT);
int CompareTextByCodePage(const String& s1, const String& s2, uint32_t locale = LOCALE_USER_DEFAULT);
// The code page of every locale's text: UTF-8 (65001).
int LocaleCodePage(uint32_t locale = LOCALE_USER_DEFAULT);

// The first occurrence of the null-terminated Sub inside the null-terminated
// Str; null when either is null or empty, or when Sub does not occur.
const char16_t* FindWideSubstring(const char16_t* str, const char16_t* sub);

struct TUnicodeBlockRange {
    uint32_t RangeStart;
    uint32_t RangeEnd;
    const char* Name;
};
// "No-block" first (an empty range: start above end), then the 154 blocks
// of Unicode 5.0 in code-point order.
std::span<const TUnicodeBlockRange> UnicodeBlocks();

// The general categories in the database's order, then ccAssigned, which every
// code point has besides its category unless it is unassigned.
enum class TCharacterCategory : uint8_t {
    ccLetterUppercase, ccLetterLowercase, ccLetterTitlecase, ccLetterModifier, ccLetterOther,
    ccMarkNonSpacing, ccMarkSpacingCombining, ccMarkEnclosing,
    ccNumberDecimalDigit, ccNumberLetter, ccNumberOther,
    ccPunctuationConnector, ccPunctuationDash, ccPunctuationOpen, ccPunctuationClose,
    ccPunctuationInitialQuote, ccPunctuationFinalQuote, ccPunctuationOther,
    ccSymbolMath, ccSymbolCurrency, ccSymbolModifier, ccSymbolOther,
    ccSeparatorSpace, ccSeparatorLine, ccSeparatorParagraph,
    ccOtherControl, ccOtherFormat, ccOtherSurrogate, ccOtherPrivate, ccOtherUnassigned,
    ccAssigned
};
using TCharacterCategories = TSet<TCharacterCategory>;

enum class TCaseType : uint8_t { ctFold, ctLower, ctTitle, ctUpper };

struct TUcNumber {
    int64_t Numerator;
    int64_t Denominator;
};

// The tables the queries below read: each is loaded on its first use, under
// the unit's load lock, and released at the unit's finish. Using one before
// the unit has started or after it has finished is an assertion failure.
enum class TUnicodeTable : uint8_t { Categories, CaseMappings, Decompositions, CombiningClasses, Numbers, Compositions };
bool UnicodeTableLoaded(TUnicodeTable table);

// Code points past U+10FFFF are unassigned and have no mappings.
TCharacterCategories UnicodeCategories(char32_t c);
// The simple (one code point) mapping; the character itself when it has none.
char32_t UnicodeCaseMapping(char32_t c, TCaseType type);
// The full canonical decomposition; empty when there is none. Hangul
// syllables, which decompose by arithmetic, are not in the table.
std::u32string_view UnicodeDecomposition(char32_t c);
uint8_t UnicodeCombiningClass(char32_t c);
std::optional<TUcNumber> UnicodeNumber(char32_t c);
// The primary composite of the pair; 0 when there is none.
char32_t UnicodeComposition(char32_t first, char32_t second);
