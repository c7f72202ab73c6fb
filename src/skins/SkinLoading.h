#pragma once
// What one skin load works with, and the state the library shares about
// loading. A load reads the skin's options text and, for a packed skin, the
// entries of its archive; both belong to the load and go with it.

#include <memory>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/String.h"
#include "skins/SkinArchive.h"

class TBitmap;
class TStringList;
class TStream;

struct TSkinLoad {
    // The options text, names compared exactly.
    std::unique_ptr<TMemIniFile> Options;
    // The archive's entries; null for a skin in a folder.
    std::unique_ptr<TacSkinConvertor> Convertor;

    bool Packed() const noexcept { return Convertor != nullptr; }
    // The first archive image whose upper-cased name equals Name; null when
    // none or for a folder skin. The stream is rewound.
    TStream* PackedFile(const String& name) const;
};

// Set from the start of a skin load to its end; painters leave a skin alone meanwhile.
extern bool SkinLoading;

// Sets SkinLoading while it lives and puts the value it had back.
class TSkinLoadingScope {
public:
    TSkinLoadingScope() : previous_(SkinLoading) { SkinLoading = true; }
    ~TSkinLoadingScope() { SkinLoading = previous_; }
    TSkinLoadingScope(const TSkinLoadingScope&) = delete;
    TSkinLoadingScope& operator=(const TSkinLoadingScope&) = delete;

private:
    bool previous_;
};
// Options text sent by another program to preview a skin; read by the next
// load instead of the skin's own options. Null when there is none.
extern TStringList* PreviewOptions;
extern bool PreviewMode;

// The form shadow images used when a skin has none of its own; null until
// start-up makes them.
extern std::unique_ptr<TBitmap> ShadowImageActive, ShadowImageInactive;

// The file Name names inside the skin folder SkinPath (ending with "/"), or
// Name itself when it starts with "/"; a "\" in Name is read as "/". Taken by
// its exact name, else by the first name in that folder equal to it in any
// letter case. Empty when there is no such file.
String FindSkinFile(const String& skinPath, const String& name);

// The default skin folder: "Skins" in the program's data folder.
String DefaultSkinDirectory();

// Directory made absolute against ProgramFolder (without a trailing "/"), with
// a trailing "/"; a "\" in Directory is read as "/". See
// TsSkinManager::GetFullSkinDirectory.
String FullSkinDirectory(const String& directory, const String& programFolder);
