/*
 * Maps a CSIDL value to a path once, in SpecialFolderPath, and offers the result in two forms: as
 * an item-id list or as text in a caller's buffer. An unmapped value travels as an empty optional
 * and becomes E_INVALIDARG in both. Only the text form takes flags in the value and can create the
 * folder.
 */
#include "platform/win/shell/SpecialFolders.h"

#include <cstring>
#include <optional>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/UserFolders.h"
#include "platform/win/Constants.h"
#include "platform/win/shell/ItemIdLists.h"

namespace {

// An absolute folder from the environment, else Fallback under the home folder.
String XdgFolder(const char* variable, const char* fallback) {
    // A relative or empty value is passed over: "/cfg/" gives "/cfg", but "cfg" gives the fallback
    // under the home folder.
    const String value = EnvironmentPath(variable);
    if (value.starts_with(PathDelim)) return ExcludeTrailingPathDelimiter(value);
    return HomeFolder() + u"/" + String::FromUtf8(fallback);
}

std::optional<String> SpecialFolderPath(int folder) {
    switch (folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserFolder(TUserFolder::ufDesktop);
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: return UserFolder(TUserFolder::ufDocuments);
    case CSIDL_MYMUSIC: return UserFolder(TUserFolder::ufMusic);
    case CSIDL_MYVIDEO: return UserFolder(TUserFolder::ufVideos);
    case CSIDL_MYPICTURES: return UserFolder(TUserFolder::ufPictures);
    case CSIDL_TEMPLATES: return UserFolder(TUserFolder::ufTemplates);
    case CSIDL_PROFILE: return HomeFolder();
    case CSIDL_APPDATA: return XdgFolder("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA: return XdgFolder("XDG_DATA_HOME", ".local/share");
    case CSIDL_FONTS: return XdgFolder("XDG_DATA_HOME", ".local/share") + u"/fonts";
    }
    return std::nullopt;
}

} // namespace

// The value is matched whole, so one with a flag or-ed in finds no folder here.
HRESULT SHGetSpecialFolderLocation(HWND, int folder, ITEMIDLIST** list) {
    if (!list) return E_POINTER;
    *list = nullptr;
    const std::optional<String> path = SpecialFolderPath(folder);
    if (!path) return E_INVALIDARG;
    *list = ItemIdListFromPath(*path);
    return *list ? S_OK : E_FAIL;
}

// The flag bits are masked off before the lookup: 0x8005 asks for folder 0x0005 and for its
// creation.
HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR buffer) {
    if (!buffer) return E_POINTER;
    buffer[0] = u'\0';
    const std::optional<String> path = SpecialFolderPath(folder & ~CSIDL_FLAG_MASK);
    if (!path) return E_INVALIDARG;
    // A path of exactly MAX_PATH characters fails too, because the NUL needs a place. This is
    // tested before anything is created on disk.
    if (path->size() >= size_t(MAX_PATH)) return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) && !DirectoryExists(*path) && !ForceDirectories(*path)) return E_FAIL;
    std::memcpy(buffer, path->c_str(), (path->size() + 1) * sizeof(char16_t));
    return S_OK;
}
