#pragma once
// Character classes of XML 1.0 for every UTF-16 code unit.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rtl/String.h"

namespace xmlchars {

enum : uint8_t {
    BaseChar = 0x01,
    CombiningChar = 0x02,
    Digit = 0x04,
    Ideographic = 0x08,
    Letter = 0x10,
    Extender = 0x20,
    Char = 0x40,
    NameChar = 0x80,
};

uint8_t ClassesOf(char16_t c) noexcept;

}  // namespace xmlchars

inline bool IsXmlLetter(char16_t c) noexcept { return xmlchars::ClassesOf(c) & xmlchars::Letter; }
inline bool IsXmlChar(char16_t c) noexcept { return xmlchars::ClassesOf(c) & xmlchars::Char; }
inline bool IsXmlNameChar(char16_t c) noexcept { return xmlchars::ClassesOf(c) & xmlchars::NameChar; }
inline bool IsXmlNameStart(char16_t c) noexcept { return c == u'_' || c == u':' || IsXmlLetter(c); }
inline bool IsXmlSpace(char16_t c) noexcept { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Code units a String may hold that XML cannot carry: the control characters
// other than NUL, TAB, LF and CR, and the lone surrogates U+DC80..U+DCFF that
// keep the bytes of a name that is no UTF-8 (platform/rtl/Utf8Lossless.h).
// Into bytes (a file), the writer puts each as a character reference to the
// private-use character U+10FE00 plus the unit's low byte (a byte 0xE9 as
// "&#x10FEE9;"), which every XML reader accepts; the parser turns such a
// reference, never the literal character, back into the unit. Plane 16's
// private use keeps clear of the characters fonts and input methods put in
// the BMP's.
constexpr char32_t kXmlStandInBase = 0x10FE00;
// The code point whose reference stands for the unit S[At]; 0 when it is
// written as it is, as the second half of a surrogate pair always is.
char32_t XmlStandInAt(std::u16string_view s, size_t at) noexcept;
// The unit a reference to Cp stands for; 0 when the reference means Cp itself.
char16_t XmlUnitOfStandIn(char32_t cp) noexcept;

// S without XML white space at either end.
String TrimXmlSpace(const String& s);
// S with CR LF and lone CR as LF.
String NormalizeLineEnds(String s);
