/*
 * Reduces the user's locale to its language code, matches it against a fixed list and keeps the
 * answer in one modifiable object, filled at the first SysLocale call.
 */
#include "platform/rtl/SysLocale.h"

#include <string>
#include <string_view>

#include "platform/rtl/LegacyText.h"

bool IsMiddleEastLanguage(const char* language) {
    const std::string_view text(language ? language : "");
    // "ar_EG.UTF-8" gives "ar"; without a separator the whole text remains.
    const std::string_view code = text.substr(0, text.find_first_of("_.@"));
    for (const char* rightToLeft : {"ar", "he", "iw", "fa", "ur", "ps", "sd", "ug", "yi", "dv", "ckb"})
        if (code == rightToLeft) return true;
    return false;
}

TSysLocale& SysLocale() {
    static TSysLocale locale{IsMiddleEastLanguage(std::string(UserLocaleLanguage()).c_str())};
    return locale;
}
