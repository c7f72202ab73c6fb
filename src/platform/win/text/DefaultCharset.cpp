/*
 * Chooses the default font charset from the user's locale language.
 */
#include "platform/rtl/LegacyText.h"
#include "platform/win/text/Text.h"

UINT GetDefFontCharSet() { return UserLocaleLanguage() == "zh_CN" ? GB2312_CHARSET : DEFAULT_CHARSET; }
