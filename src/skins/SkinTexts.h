#pragma once
// The skin library's user-visible texts. They are resource strings, so the
// translation layer can replace them; the constants unit loads them into
// SkinTexts() at start-up and empties it at shut-down.
//
// The system-menu words are the captions of the standard items when the
// window's own menu has none; "Available skins" heads the list of skins in
// that menu, and "(internal)" marks the names of the skins built into the
// program.

#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/String.h"

inline constexpr TResStringRec SSkinRestore{0xF880, u"Restore"};
inline constexpr TResStringRec SSkinMove{0xF881, u"Move"};
inline constexpr TResStringRec SSkinSize{0xF882, u"Size"};
inline constexpr TResStringRec SSkinMinimize{0xF883, u"Minimize"};
inline constexpr TResStringRec SSkinMaximize{0xF884, u"Maximize"};
inline constexpr TResStringRec SSkinClose{0xF885, u"Close"};
inline constexpr TResStringRec SSkinAvailableSkins{0xF886, u"Available skins"};
inline constexpr TResStringRec SSkinInternal{0xF887, u"(internal)"};

struct TSkinTexts {
    String Restore;
    String Move;
    String Size;
    String Minimize;
    String Maximize;
    String Close;
    String AvailableSkins;
    String Internal;
};

// The texts as loaded at start-up; all empty before it and after shut-down.
const TSkinTexts& SkinTexts();

// The constants unit's part: registers the records and loads them (through
// the translation hook in force), or empties the texts and forgets the records.
void LoadSkinTexts();
void FreeSkinTexts();
