#pragma once
// What another copy of the program on the data folder does with the tasks a
// list shows: a look reads the tasks' locks (TaskLock.h) and, when the store
// has changed since the last look, which rows are still unfinished there, in
// one query. A task whose row is finished or gone has ended there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "app/tasks/TaskLock.h"
#include "platform/rtl/String.h"

class TASQLite3DB;

struct TElsewhereState {
    int id = 0;
    TRunElsewhere run = TRunElsewhere::None;
    // Finished or deleted there.
    bool ended = false;
    bool operator==(const TElsewhereState&) const = default;
};

// Looks through Db, which is its caller's: the states of Shown (the tasks
// with their states as last seen) that changed.
class TOtherCopyLook {
public:
    std::vector<TElsewhereState> Look(TASQLite3DB& db, std::span<const TElsewhereState> shown);

private:
    // The store's version (OtherConnectionsVersion) and the unfinished rows' IDs, sorted, at the last query.
    std::optional<int64_t> version_;
    std::vector<int> unfinished_;
};

// Looks on a thread of its own, through a connection of its own to the task
// database at Path; the changes come to Answer on the GUI thread. Freeing
// the watch waits for a look under way; its answer is dropped.
class TOtherCopyWatch {
public:
    using TAnswer = std::function<void(const std::vector<TElsewhereState>& changes)>;
    TOtherCopyWatch(const String& path, TAnswer answer);
    ~TOtherCopyWatch();
    TOtherCopyWatch(const TOtherCopyWatch&) = delete;
    TOtherCopyWatch& operator=(const TOtherCopyWatch&) = delete;

    // Starts a look at Shown; false (nothing done) while the last one is under way.
    bool Look(std::vector<TElsewhereState> shown);

private:
    struct TState;
    std::shared_ptr<TState> state_;
    std::jthread thread_;
};
