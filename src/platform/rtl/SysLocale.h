#pragma once
// What the run-time library knows of the system's locale: whether it is a
// Middle-Eastern one, whose text reads from right to left (Arabic, Hebrew,
// Persian, Urdu and their neighbours). Read once from the user's locale;
// tests set it.
//
//   if (SysLocale().MiddleEast && menu->BiDiMode() != bdLeftToRight) MirrorBackground();

struct TSysLocale {
    bool MiddleEast = false;
};

TSysLocale& SysLocale();

// Whether Language ("ar_EG" of "ar_EG.UTF-8") is one of a right-to-left script.
bool IsMiddleEastLanguage(const char* language);
