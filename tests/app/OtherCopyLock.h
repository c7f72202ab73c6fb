#pragma once
// What another copy of the program on the test's data folder does while it
// has a task under way: it holds the task's lock (app/tasks/TaskLock.h), and
// while the run converts its converting lock too, here through a descriptor of
// the lock file of the test's own.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/tasks/TaskLock.h"
#include "platform/rtl/DataFolder.h"

class TOtherCopyLock {
public:
    // Converting: the run holds its slot there; otherwise it waits for one.
    explicit TOtherCopyLock(int id, bool converting = false) {
        const std::filesystem::path folder = std::filesystem::path(DataFolder().ToUtf8()) / "Locks";
        std::filesystem::create_directories(folder);
        fd_ = ::open((folder / "tasks").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        Lock(id, TTaskLockKind::Claimed);
        if (converting) Lock(id, TTaskLockKind::Converting);
    }
    ~TOtherCopyLock() { ::close(fd_); }
    TOtherCopyLock(const TOtherCopyLock&) = delete;
    TOtherCopyLock& operator=(const TOtherCopyLock&) = delete;

private:
    void Lock(int id, TTaskLockKind kind) {
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = TaskLockByte(id, kind);
        byte.l_len = 1;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &byte), 0) << "the lock of task " << id;
    }

    int fd_ = -1;
};
