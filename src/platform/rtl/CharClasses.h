#pragma once
// Classes of UTF-16 units as the C library's Unicode locale gives them (the
// BMP; a surrogate is of no class).

#include <locale.h>

// The C library's locale of Unicode character classes and case mappings.
locale_t UnicodeLocale();

// A letter of any script.
bool IsCharAlpha(char16_t c) noexcept;
// A letter of any script or a digit.
bool IsCharAlphaNumeric(char16_t c) noexcept;
