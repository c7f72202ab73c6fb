#include "app/tasks/TaskLock.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

// The converting bytes lie past every claimed one.
int64_t TaskLockByte(int id, TTaskLockKind kind) { return (kind == TTaskLockKind::Converting ? int64_t(1) << 40 : 0) + id; }

namespace {

// A lock file this process holds task locks in, open while it holds any.
struct TOpenLockFile {
    std::string path;
    int fd;
    int locks;
};

std::mutex openLockFilesMutex;
std::vector<TOpenLockFile> openLockFiles; // under openLockFilesMutex

// "Locks/tasks" under the data folder; Create makes the folder.
std::string TaskLockFilePath(bool create) {
    const String folder = IncludeTrailingPathDelimiter(DataFolder()) + u"Locks";
    if (create && !ForceDirectories(folder)) {
        const int error = errno;
        RaiseLastOSError(error, u"Cannot create " + folder);
    }
    return (IncludeTrailingPathDelimiter(folder) + u"tasks").ToUtf8();
}

// Under openLockFilesMutex.
std::vector<TOpenLockFile>::iterator FindOpenLockFile(const std::string& path) {
    auto file = openLockFiles.begin();
    while (file != openLockFiles.end() && file->path != path) ++file;
    return file;
}

// The byte of Kind of task ID, as a lock of Type.
struct flock TaskByte(short type, int id, TTaskLockKind kind = TTaskLockKind::Claimed) {
    struct flock byte {};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_start = TaskLockByte(id, kind);
    byte.l_len = 1;
    return byte;
}

// Fcntl's answer, tried again when a signal interrupts it.
int LockCall(int fd, int command, struct flock& byte) {
    int result;
    while ((result = ::fcntl(fd, command, &byte)) != 0 && errno == EINTR) {
    }
    return result;
}

// Calls Ask with a descriptor of the lock file on which this process's own
// locks conflict with none (its own one when it holds any); a lock file that
// cannot be read tells of no lock: taking one reports why.
template <typename TAsk>
void AskLockFile(const TAsk& ask) {
    const std::string path = TaskLockFilePath(false);
    std::lock_guard guard(openLockFilesMutex);
    const auto open = FindOpenLockFile(path);
    const int fd = open != openLockFiles.end() ? open->fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ask(fd);
    if (open == openLockFiles.end()) ::close(fd);
}

// Whether another copy holds the byte of Kind of task ID, asked on Fd.
bool HeldOn(int fd, int id, TTaskLockKind kind) {
    struct flock byte = TaskByte(F_WRLCK, id, kind);
    return LockCall(fd, F_OFD_GETLK, byte) == 0 && byte.l_type != F_UNLCK;
}

} // namespace

bool TTaskLock::Acquire(int id) {
    Release();
    const std::string path = TaskLockFilePath(true);
    std::lock_guard guard(openLockFilesMutex);
    auto file = FindOpenLockFile(path);
    if (file == openLockFiles.end()) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            RaiseLastOSError(error, u"Cannot open " + String(path));
        }
        file = openLockFiles.insert(openLockFiles.end(), {path, fd, 0});
    }
    struct flock byte = TaskByte(F_WRLCK, id, kind_);
    if (LockCall(file->fd, F_OFD_SETLK, byte) != 0) {
        const int error = errno;
        if (file->locks == 0) {
            ::close(file->fd);
            openLockFiles.erase(file);
        }
        if (error == EAGAIN || error == EACCES) return false;
        RaiseLastOSError(error, u"Cannot lock " + String(path));
    }
    ++file->locks;
    file_ = path;
    id_ = id;
    return true;
}

void TTaskLock::Release() noexcept {
    if (file_.empty()) return;
    std::lock_guard guard(openLockFilesMutex);
    const auto file = FindOpenLockFile(file_);
    file_.clear();
    if (file == openLockFiles.end()) return;
    struct flock byte = TaskByte(F_UNLCK, id_, kind_);
    LockCall(file->fd, F_OFD_SETLK, byte);
    if (--file->locks > 0) return;
    ::close(file->fd);
    openLockFiles.erase(file);
}

bool TTaskLock::HeldElsewhere(int id) {
    bool held = false;
    AskLockFile([&](int fd) { held = HeldOn(fd, id, TTaskLockKind::Claimed); });
    return held;
}

TRunElsewhere TTaskLock::RunElsewhere(int id) { return RunsElsewhere({&id, 1})[0]; }

std::vector<TRunElsewhere> TTaskLock::RunsElsewhere(std::span<const int> ids) {
    std::vector<TRunElsewhere> runs(ids.size(), TRunElsewhere::None);
    AskLockFile([&](int fd) {
        for (size_t i = 0; i < ids.size(); ++i)
            if (HeldOn(fd, ids[i], TTaskLockKind::Claimed))
                runs[i] = HeldOn(fd, ids[i], TTaskLockKind::Converting) ? TRunElsewhere::Converting
                                                                        : TRunElsewhere::Waiting;
    });
    return runs;
}
