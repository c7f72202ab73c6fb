/*
 * Finds a user folder by scanning the text of the desktop's settings file for the key of the
 * requested kind. UserFolder reads that file anew on each call, passes the text to ParseUserFolder
 * and falls back to a fixed name under the home folder when the answer is empty or is the home
 * folder itself.
 */
#include "platform/rtl/UserFolders.h"

#include <fstream>
#include <sstream>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8Lossless.h"

namespace {

struct TUserFolderName {
    std::string_view key;
    const char* fallback;
};

// Indexed by the value of TUserFolder, so the rows must keep the order of that enum.
constexpr TUserFolderName kNames[] = {
    {"XDG_DESKTOP_DIR", "Desktop"}, {"XDG_DOCUMENTS_DIR", "Documents"}, {"XDG_DOWNLOAD_DIR", "Downloads"},
    {"XDG_MUSIC_DIR", "Music"},     {"XDG_PICTURES_DIR", "Pictures"},   {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_TEMPLATES_DIR", "Templates"},
};

std::string ReadUserDirs(const String& home) {
    const String config = EnvironmentPath("XDG_CONFIG_HOME");
    // An empty or relative setting is ignored in favour of the default.
    const String base = config.starts_with(PathDelim) ? config : home + "/.config";
    std::ifstream in(IncludeTrailingPathDelimiter(base).ToUtf8() + "user-dirs.dirs");
    std::ostringstream text;
    // A file that cannot be opened yields empty text, which leads to the fallback names.
    text << in.rdbuf();
    return text.str();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

String ParseUserFolder(std::string_view userDirs, TUserFolder kind, const String& home) {
    const std::string_view key = kNames[size_t(kind)].key;
    String found;
    while (!userDirs.empty()) {
        const size_t end = userDirs.find('\n');
        std::string_view line = Trim(userDirs.substr(0, end));
        userDirs = end == std::string_view::npos ? std::string_view{} : userDirs.substr(end + 1);
        if (!line.starts_with(key)) continue;
        line = Trim(line.substr(key.size()));
        // Rejects a longer name that merely begins with the key.
        if (!line.starts_with('=')) continue;
        line = Trim(line.substr(1));
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
        std::string value(line.substr(1, line.size() - 2));
        // The file's own quoting: a backslash keeps the next character.
        std::string unquoted;
        for (size_t i = 0; i < value.size(); ++i) unquoted += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
        const bool underHome = unquoted == "$HOME" || unquoted.starts_with("$HOME/");
        // Dropping the five characters of $HOME leaves nothing or a path with its slash:
        // "$HOME/Music" with home /home/u gives /home/u/Music. The scan goes on, so the last
        // usable entry wins.
        if (underHome) found = home + FromUtf8Lossless(std::string_view(unquoted).substr(5));
        else if (unquoted.starts_with('/')) found = FromUtf8Lossless(unquoted);
        else continue;
        found = ExcludeTrailingPathDelimiter(found);
    }
    return found;
}

String UserFolder(TUserFolder kind) {
    const String home = HomeFolder();
    const String named = ParseUserFolder(ReadUserDirs(home), kind, home);
    // An entry naming the home folder means the desktop switched the folder off.
    if (!named.IsEmpty() && named != home) return named;
    return home + "/" + kNames[size_t(kind)].fallback;
}
