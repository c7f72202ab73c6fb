#include "engine/DvdEndlessStarts.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace {

std::mutex lock;
std::set<std::string> endless; // the identities of the discs
int found = 0;

// A video manager's information takes some kilobytes; a file claiming more is
// known by its first bytes and its size.
constexpr std::streamsize kInformationRead = 1 << 20;

// The video manager's information of the VIDEO_TS folder at or in Folder.
std::optional<std::string> ManagerInformation(const std::filesystem::path& folder) {
    for (const char* name : {"VIDEO_TS/VIDEO_TS.IFO", "video_ts/video_ts.ifo", "VIDEO_TS.IFO", "video_ts.ifo"}) {
        std::error_code error;
        // Not a pipe or a device under that name: opening one could wait for ever.
        if (!std::filesystem::is_regular_file(folder / name, error)) continue;
        std::ifstream file(folder / name, std::ios::binary | std::ios::ate);
        if (!file) continue;
        const std::streamoff size = file.tellg();
        std::string bytes(size_t(std::min<std::streamoff>(std::max<std::streamoff>(size, 0), kInformationRead)), '\0');
        file.seekg(0);
        file.read(bytes.data(), std::streamsize(bytes.size()));
        bytes.resize(size_t(std::max<std::streamsize>(file.gcount(), 0)));
        return std::to_string(size) + '\n' + bytes;
    }
    return std::nullopt;
}

// Path with what the disc there holds; nothing for a drive's device or a path that is not there.
std::optional<std::string> Identity(const String& path) {
    const std::string name = path.ToUtf8();
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) return std::nullopt;
    if (S_ISDIR(status.st_mode)) {
        const std::optional<std::string> information = ManagerInformation(name);
        if (!information) return std::nullopt;
        return name + '\n' + *information;
    }
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return name + '\n' + std::to_string(status.st_size) + '\n' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec);
}

} // namespace

bool DvdStartKnownEndless(const String& path) {
    const std::optional<std::string> identity = Identity(path);
    std::lock_guard guard(lock);
    return identity && endless.contains(*identity);
}

void RememberDvdStartEndless(const String& path) {
    const std::optional<std::string> identity = Identity(path);
    std::lock_guard guard(lock);
    ++found;
    if (identity) endless.insert(*identity);
}

int DvdEndlessStartsFound() {
    std::lock_guard guard(lock);
    return found;
}
