#pragma once
// What another copy of the program on the test's data folder does while it
// runs a task: it holds the task's lock (app/tasks/TaskLock.h), here through a
// descriptor of the lock file of the test's own.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/rtl/DataFolder.h"

class TOtherCopyLock {
public:
    explicit TOtherCopyLock(int id) {
        const std::filesystem::path folder = std::filesystem::path(DataFolder().ToUtf8()) / "Locks";
        std::filesystem::create_directories(folder);
        fd_ = ::open((folder / "tasks").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = id;
        byte.l_len = 1;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &byte), 0) << "the lock of task " << id;
    }
    ~TOtherCopyLock() { ::close(fd_); }
    TOtherCopyLock(const TOtherCopyLock&) = delete;
    TOtherCopyLock& operator=(const TOtherCopyLock&) = delete;

private:
    int fd_ = -1;
};
