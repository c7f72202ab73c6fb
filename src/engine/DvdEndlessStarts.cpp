#include "engine/DvdEndlessStarts.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace {

std::mutex lock;
std::set<std::string> endless; // the identities of the discs
int found = 0;

// The video manager's information of the VIDEO_TS folder at or in Folder.
std::optional<std::string> ManagerInformation(const std::filesystem::path& folder) {
    for (const char* name : {"VIDEO_TS/VIDEO_TS.IFO", "video_ts/video_ts.ifo", "VIDEO_TS.IFO", "video_ts.ifo"}) {
        std::ifstream file(folder / name, std::ios::binary);
        if (file) return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
