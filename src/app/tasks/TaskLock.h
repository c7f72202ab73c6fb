#pragma once
// The lock a task holds while its run is under way: a write lock on the byte
// at offset ID of "Locks/tasks" under the data folder. It is an open file
// description lock, which the kernel drops when the process ends, so a killed
// copy's tasks come free. The locks of one process share one descriptor of
// the file, open while the process holds any: a batch of thousands of waiting
// tasks needs one, and no file is left per task. Two copies of the program on
// one data folder learn from it which tasks the other one runs. A run that
// holds its conversion slot holds a second byte as well (Converting), so that
// the other copy tells the tasks that wait there from those that convert there.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/String.h"

enum class TTaskLockKind { Claimed, Converting };

// The offset in the lock file of the byte of Kind of task ID.
int64_t TaskLockByte(int id, TTaskLockKind kind);

// What the locks of another copy of the program tell of a task.
enum class TRunElsewhere : uint8_t { None, Waiting, Converting };

class TTaskLock {
public:
    explicit TTaskLock(TTaskLockKind kind = TTaskLockKind::Claimed) : kind_(kind) {}
    ~TTaskLock() { Release(); }
    TTaskLock(const TTaskLock&) = delete;
    TTaskLock& operator=(const TTaskLock&) = delete;

    // Takes the lock of task ID; false when another copy holds it. Raises when
    // the lock file cannot be opened.
    bool Acquire(int id);
    void Release() noexcept;
    bool Held() const noexcept { return !file_.empty(); }

    // Whether another copy of the program holds the (claimed) lock of task ID.
    static bool HeldElsewhere(int id);
    static TRunElsewhere RunElsewhere(int id);
    // For each of Ids, what another copy does with the task.
    static std::vector<TRunElsewhere> RunsElsewhere(std::span<const int> ids);

private:
    // The lock file of the lock held; empty when none is.
    std::string file_;
    int id_ = 0;
    TTaskLockKind kind_;
};
