/*
 * Compares files first by resolved path, which also works for an output not yet written, then by
 * device and inode, which catches hard links and a link in the last name.
 */
#include "app/shared/SameFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

// The real folder of the file plus its name.
std::filesystem::path ResolvedOutputPath(const String& fileName) {
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(fileName.ToUtf8()));
    // canonical fails when the folder does not exist; the path is then only tidied as text, so
    // "/x/a/../b" becomes "/x/b".
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(path.parent_path(), error);
    return error ? path.lexically_normal() : folder / path.filename();
}

} // namespace

bool SameFile(const String& a, const String& b) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    if (ResolvedOutputPath(a) == ResolvedOutputPath(b)) return true;
    struct stat sa {}, sb {};
    return ::stat(a.ToUtf8().c_str(), &sa) == 0 && ::stat(b.ToUtf8().c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string SameFileKey(const String& name) {
    struct stat status {};
    if (::stat(name.ToUtf8().c_str(), &status) == 0)
        return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    return ResolvedOutputPath(name).string();
}
