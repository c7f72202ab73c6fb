#include "app/tasks/KeptAdditions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8Lossless.h"

namespace {

constexpr std::string_view kHeader = "OSTREL-WAITING 1\n";
constexpr std::string_view kEnd = "END\n";
// Room for a batch of some thousands of files (a name takes about 200 bytes) with its settings.
constexpr off_t kReservedBytes = off_t(1) << 20;
// A longer file is none of ours.
constexpr off_t kLongestFile = off_t(64) << 20;
// The names tried for a file of this copy's own.
constexpr int kMostFiles = 1000;

// A write lock on the whole file, which another open of it is refused.
bool LockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int result;
    while ((result = ::fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// Whether Path still names the file of Fd: a copy that took a file up may have removed it.
bool StillNamed(int fd, const std::filesystem::path& path) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::optional<std::string> ReadWhole(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_size > kLongestFile) return std::nullopt;
    std::string bytes(size_t(status.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return std::nullopt;
        if (read == 0) break;
        done += size_t(read);
    }
    bytes.resize(done);
    return bytes;
}

bool WriteWhole(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += size_t(written);
    }
    return true;
}

// The fields of Line, split at blanks.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0; start <= line.size();) {
        const size_t blank = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
    return fields;
}

template <class T>
bool ReadNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The additions Bytes list; none when they are no whole list.
std::optional<std::vector<TKeptAddition>> Parse(std::string_view bytes) {
    // A reserve never written.
    if (bytes.find_first_not_of('\0') == std::string_view::npos) return std::vector<TKeptAddition>();
    if (!bytes.starts_with(kHeader)) return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    std::vector<TKeptAddition> additions;
    while (!bytes.starts_with(kEnd)) {
        const size_t lineEnd = bytes.find('\n');
        if (lineEnd == std::string_view::npos) return std::nullopt;
        const std::vector<std::string_view> fields = Fields(bytes.substr(0, lineEnd));
        size_t size = 0;
        TSliceUnderWay slice;
        if ((fields.size() != 2 && fields.size() != 4) || (fields[0] != "task" && fields[0] != "batch") ||
            !ReadNumber(fields[1], size) ||
            (fields.size() == 4 && (!ReadNumber(fields[2], slice.firstId) || !ReadNumber(fields[3], slice.count))))
            return std::nullopt;
        bytes.remove_prefix(lineEnd + 1);
        if (bytes.size() <= size || bytes[size] != '\n') return std::nullopt;
        additions.push_back({fields[0] == "task", FromUtf8Lossless(bytes.substr(0, size)), std::nullopt});
        if (fields.size() == 4) additions.back().underWay = slice;
        bytes.remove_prefix(size + 1);
    }
    return additions;
}

std::string Serialized(std::span<const TKeptAddition> additions) {
    std::string bytes(kHeader);
    for (const TKeptAddition& addition : additions) {
        const std::string settings = addition.settings.ToUtf8();
        bytes += (addition.whole ? "task " : "batch ") + std::to_string(settings.size());
        if (addition.underWay)
            bytes += " " + std::to_string(addition.underWay->firstId) + " " + std::to_string(addition.underWay->count);
        bytes += "\n" + settings + "\n";
    }
    return bytes += kEnd;
}

// Whether Name is one of the files "<Base>" and "<Base>.<n>".
bool KeptFileName(const std::string& name, const std::string& base) {
    if (name == base) return true;
    if (!name.starts_with(base + ".") || name.size() == base.size() + 1) return false;
    return name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos;
}

} // namespace

TKeptAdditions::TKeptAdditions(String database) : database_(std::move(database)) {}

TKeptAdditions::~TKeptAdditions() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<TKeptAddition> TKeptAdditions::TakeLeft(std::vector<TKeptFileFault>& faults) {
    const std::filesystem::path base(database_.ToUtf8() + ".waiting");
    const std::string prefix = base.filename().string();
    std::vector<TKeptAddition> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base.parent_path(), error)) {
        if (!KeptFileName(entry.path().filename().string(), prefix)) continue;
        const String file = FromUtf8Lossless(entry.path().string());
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            faults.push_back({file, SysErrorMessage(errno), String()});
            continue;
        }
        // Held by a running copy (this one's own too), or taken up by another start meanwhile.
        if (!LockWhole(fd) || !StillNamed(fd, entry.path())) {
            ::close(fd);
            continue;
        }
        const std::optional<std::string> bytes = ReadWhole(fd);
        const std::optional<std::vector<TKeptAddition>> additions = bytes ? Parse(*bytes) : std::nullopt;
        if (!additions) {
            String keptAs;
            MoveDamagedFile(file, &keptAs);
            faults.push_back({file, String(), keptAs});
            ::close(fd);
            continue;
        }
        if (fd_ < 0) {
            // This copy's file from now on, holding what it held.
            fd_ = fd;
            left = *additions;
            continue;
        }
        std::vector<TKeptAddition> joined = left;
        joined.insert(joined.end(), additions->begin(), additions->end());
        // Taken once this copy's file holds them too: a kill in between adds them at the next start.
        if (Keep(joined)) {
            left = std::move(joined);
            ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
    if (Claim()) {
        // Without the room a full disk then refuses them; with room for them they are written anyway.
        ::posix_fallocate(fd_, 0, kReservedBytes);
        if (left.empty()) Keep({});
    }
    return left;
}

bool TKeptAdditions::Keep(std::span<const TKeptAddition> additions) {
    if (!Claim()) return false;
    const std::string bytes = Serialized(additions);
    // Room first: a list that does not fit leaves the one before as it was.
    if (::posix_fallocate(fd_, 0, off_t(bytes.size())) != 0) return false;
    if (WriteWhole(fd_, bytes)) return true;
    // What was written in part reads as no list; the empty one fits the reserve.
    WriteWhole(fd_, Serialized({}));
    return false;
}

bool TKeptAdditions::Claim() {
    if (fd_ >= 0) return true;
    const std::string base = database_.ToUtf8() + ".waiting";
    for (int n = 0; n < kMostFiles; ++n) {
        const std::filesystem::path path(n == 0 ? base : base + "." + std::to_string(n));
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
        if (fd < 0) continue;
        // Another start may take a new file up before it is locked here.
        if (LockWhole(fd) && StillNamed(fd, path)) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}
