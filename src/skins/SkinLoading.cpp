/*
 * Finds what one skin load needs to read: images inside a packed skin's archive, files inside a
 * skin folder, and the absolute path of the folder itself. FullSkinDirectory gives its result the
 * trailing "/" that FindSkinFile relies on when it joins folder and name. The variables at the top
 * are loading state shared with the rest of the library.
 */
#include "skins/SkinLoading.h"

#include <filesystem>
#include <system_error>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/graphics/Bitmap.h"

bool SkinLoading = false;
TStringList* PreviewOptions = nullptr;
bool PreviewMode = false;
std::unique_ptr<TBitmap> ShadowImageActive, ShadowImageInactive;

TStream* TSkinLoad::PackedFile(const String& name) const {
    if (!Convertor) return nullptr;
    for (const TacImageItem& item : Convertor->Files()) {
        // Only the entry's name is upper-cased, so a Name holding lower-case letters finds
        // nothing. The entry keeps ownership of the stream.
        if (UpperCase(item.FileName) != name || !item.FileStream) continue;
        item.FileStream->SetPosition(0);
        return item.FileStream.get();
    }
    return nullptr;
}

String FindSkinFile(const String& skinPath, const String& name) {
    if (name.empty()) return {};
    const String relative = StringReplace(name, u"\\", u"/", rfReplaceAll);
    const String path = relative.starts_with(u'/') ? relative : skinPath + relative;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path wanted(path.ToUtf8());
    if (fs::is_regular_file(wanted, error)) return path;
    // Skins are made where letter case does not tell files apart.
    const fs::path folder = wanted.parent_path();
    const String leaf = AnsiUpperCase(String::FromUtf8(wanted.filename().string()));
    if (leaf.empty()) return {};
    // The error code overloads report failure instead of throwing: a missing or unreadable folder
    // ends the loop, and the answer is empty.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (AnsiUpperCase(String::FromUtf8(it->path().filename().string())) != leaf) continue;
        if (it->is_regular_file(error)) return String::FromUtf8(it->path().string());
    }
    return {};
}

String DefaultSkinDirectory() { return DataFolder() + u"/Skins"; }

String FullSkinDirectory(const String& directory, const String& programFolder) {
    String result = StringReplace(directory, u"\\", u"/", rfReplaceAll);
    const String program = programFolder + u"/";
    if (result.starts_with(u"..")) {
        const size_t cut = programFolder.rfind(u'/');
        const String parent = cut == String::npos ? String(u"/") : String(programFolder.substr(0, cut + 1));
        // With the program in "/opt/app", "../Skins" becomes "/opt/" plus "Skins". A bare ".." has
        // fewer than three characters, so the cut is limited to its length.
        result = parent + String(result.substr(std::min<size_t>(3, result.size())));
    } else if (result.starts_with(u"./")) {
        result = program + String(result.substr(2));
    } else if (!result.starts_with(u'/')) {
        result = program + result;
    }
    if (!result.ends_with(u'/')) result += u"/";
    return result;
}
