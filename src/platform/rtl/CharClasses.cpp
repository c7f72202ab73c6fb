/*
 * Classifies single UTF-16 units through the C library, using one locale created on first use.
 */
#include "platform/rtl/CharClasses.h"

#include <wctype.h>

#include "platform/rtl/String.h"

locale_t UnicodeLocale() {
    static locale_t loc = [] {
        // The handle is shared by later calls and never freed, so callers must not free it.
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

bool IsCharAlpha(char16_t c) noexcept {
    return !IsHighSurrogate(c) && !IsLowSurrogate(c) && iswalpha_l(c, UnicodeLocale()) != 0;
}

bool IsCharAlphaNumeric(char16_t c) noexcept {
    return !IsHighSurrogate(c) && !IsLowSurrogate(c) && iswalnum_l(c, UnicodeLocale()) != 0;
}
