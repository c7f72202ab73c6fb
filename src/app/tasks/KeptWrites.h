#pragma once
// Writes to the task database that another program's lock refused for longer
// than the connection's busy timeout. They are kept in order and tried again,
// without waiting, every few seconds and before each later write that runs
// through them; once more, waiting, when they go. The user is told when the
// first is kept and when any is lost.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/String.h"

class TASQLite3DB;
class TTimer;

class TKeptWrites {
public:
    TKeptWrites(TASQLite3DB& db, String fileName);
    ~TKeptWrites();
    TKeptWrites(const TKeptWrites&) = delete;
    TKeptWrites& operator=(const TKeptWrites&) = delete;

    // Runs Write after the kept ones; keeps it when the database stays locked.
    // Other failures raise.
    void Run(std::function<void()> write);
    // The last try, waiting for the lock; what still fails is reported lost.
    void Finish();
    bool Empty() const noexcept { return kept_.empty(); }

private:
    // Runs the kept writes in order until one finds the database locked.
    void TryKept();

    TASQLite3DB& db_;
    String fileName_;
    std::vector<std::function<void()>> kept_;
    std::unique_ptr<TTimer> retry_;
};
