/*
 * Claims tasks across processes by holding flock on one file per task. Acquire keeps the
 * descriptor open for as long as the lock is held, while HeldElsewhere takes the lock and lets it
 * go at once.
 */
#include "app/TaskLock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "platform/rtl/DataFolder.h"

namespace {

std::string TaskLockFileName(int id) {
    const std::filesystem::path folder = std::filesystem::path(DataFolder().ToUtf8()) / "Locks";
    std::filesystem::create_directories(folder);
    return (folder / ("task-" + std::to_string(id))).string();
}

// An open descriptor holding the lock, or -1 when another holder has it.
int LockTaskFile(int id) {
    // Close-on-exec keeps a started child program from inheriting the descriptor, which would hold
    // the lock after Release closes it.
    const int fd = ::open(TaskLockFileName(id).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
}

} // namespace

bool TTaskLock::Acquire(int id) {
    // flock belongs to the open file, so an old descriptor would block a new one even in this
    // process.
    Release();
    fd_ = LockTaskFile(id);
    return fd_ >= 0;
}

void TTaskLock::Release() noexcept {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool TTaskLock::HeldElsewhere(int id) {
    const int fd = LockTaskFile(id);
    if (fd < 0) return true;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return false;
}
