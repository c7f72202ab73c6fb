#pragma once
// The lock a task holds while its converter is not idle: "Locks/task-<ID>"
// under the data folder, locked with flock, so that the kernel releases it
// when the process dies. Two copies of the program on one data folder learn
// from it which tasks the other one converts.

#include "platform/rtl/String.h"

class TTaskLock {
public:
    TTaskLock() = default;
    ~TTaskLock() { Release(); }
    TTaskLock(const TTaskLock&) = delete;
    TTaskLock& operator=(const TTaskLock&) = delete;

    // Takes the lock of task ID; false when another holder has it.
    bool Acquire(int id);
    void Release() noexcept;
    bool Held() const noexcept { return fd_ >= 0; }

    // Whether a holder other than this process's task locks hold the lock of task ID.
    static bool HeldElsewhere(int id);

private:
    int fd_ = -1;
};
