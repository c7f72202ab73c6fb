#pragma once
// The languages of a DVD's streams. A DVD names a language by the two letters
// of its ISO 639-1 code, the first in the high byte of a 16-bit value (0x656E
// is "en").

#include "platform/media/MediaInterfaces.h"

// What a filter playing a DVD tells of its streams' languages: the language
// code of an audio or subpicture stream, 0 when the disc gives none.
class IDvdLanguages : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{6EAFE9F2-C387-418E-B722-F6594E5F47DC}");
    virtual WORD AudioLanguage(int stream) = 0;
    virtual WORD SubpictureLanguage(int stream) = 0;
};

// The English name of a language code, empty for a code that names none.
String DvdLanguageName(WORD code);
