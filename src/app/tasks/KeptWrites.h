#pragma once
// Writes to the task database that cannot be made now: another program holds
// it locked past a commit's moment (kCommitWaitMs), or its disk is full. They
// are kept in order and tried again, without waiting, every second and before
// each later write that runs through them (which is kept behind them without
// being tried); once more, waiting, when they go. The window never waits for
// them: while anything waits for the store, one notice (StoreLockNotice.h)
// names the file, the cause and what waits, and goes once it is written. The
// user is told in a box when any is lost. Additions not stored yet (a new
// task, a batch's files) are kept for the next start in the room the store
// reserves (KeptAdditions.h), from the moment they are asked for until the
// store has them; the user who ends the program while anything waits is asked
// first (QuitQuestion).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/tasks/KeptAdditions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/String.h"

class ESQLiteError;
class TASQLite3DB;
class TForm;
class TTimer;

// The record of a finished task that waits (TPersistentManager::SaveFinishedTask):
// what its category's list shows of the task meanwhile.
struct TWaitingFinish {
    int category = 0;
    TDateTime date = 0;
    String settings;
    String log;
};

class TKeptWrites {
public:
    TKeptWrites(TASQLite3DB& db, String fileName);
    ~TKeptWrites();
    TKeptWrites(const TKeptWrites&) = delete;
    TKeptWrites& operator=(const TKeptWrites&) = delete;

    // Whether Error is one that a write waits out: the store locked by another
    // connection, or no room on its disk.
    static bool Waits(const ESQLiteError& error);

    // Runs Write, which changes the row of task Task, after the kept ones;
    // keeps it when the store is locked or full. Other failures raise, with
    // the store's file named. Finish: Write files the task as finished.
    void Run(int task, std::function<void()> write, std::optional<TWaitingFinish> finish = std::nullopt);
    // The finished tasks filed under Category whose records wait, newest first
    // (by their dates; as they came where dates are the same), with their IDs.
    std::vector<std::pair<int, TWaitingFinish>> WaitingFinishes(int category) const;
    // Whether writes of Task wait (its row itself, when the store has not taken it yet).
    bool Keeps(int task) const;
    // Drops the kept writes of Task: its row is gone.
    void Forget(int task);
    // Runs Writer; the writes Run is given meanwhile are made together after it,
    // in one transaction (one commit for thousands of tasks' records), or,
    // when that transaction fails, each as Run makes it. Inside another
    // Together, joins it.
    void Together(const std::function<void()>& writer);
    // The last try, waiting for the lock; what still fails is reported lost,
    // with the additions that wait and could not be kept for the next start.
    void Finish();
    bool Empty() const noexcept { return kept_.empty(); }

    // What else waits for the store (a line of the notice for Who, until
    // EndWaiting), because of Cause.
    void Waiting(const void* who, const String& what, const ESQLiteError& cause);
    // Who's wait is over: its addition was made, or given up with a word to the user.
    void EndWaiting(const void* who);
    // Who goes while it waits (the program ends): its addition waits on, for the next start.
    void LeaveWaiting(const void* who);

    // Keeps Addition for the next start until Added; its key.
    int Adding(TKeptAddition addition);
    // What the addition of Key holds now (less what was stored, or a slice under way).
    void StillAdding(int key, TKeptAddition addition);
    // The addition of Key was stored, or given up with a word to the user.
    void Added(int key);
    // The additions left by copies of the program that ended (this room's
    // reserve is claimed meanwhile), each kept under its key as Adding keeps
    // it; Faults names the files not taken.
    std::vector<std::pair<int, TKeptAddition>> TakeLeftAdditions(std::vector<TKeptFileFault>& faults);
    // The question before the program ends while anything waits: what waits,
    // and what ending now gives up; empty when nothing waits.
    String QuitQuestion() const;

private:
    struct TKept {
        int task;
        std::function<void()> write;
        std::optional<TWaitingFinish> finish;
    };

    // Runs each of Writes as Run does; the first failure Run raises comes once all were tried.
    void RunEach(std::deque<TKept> writes);
    // The tasks Writes change.
    static int TaskCount(const std::deque<TKept>& writes);
    // Runs the kept writes in order until one finds the store locked or full.
    void TryKept();
    void Keep(TKept kept, const ESQLiteError& cause);
    // Shows the notice while anything waits, with what waits; closes it otherwise.
    void UpdateNotice();
    // The store's file, the cause, and a line for each thing that waits.
    String WaitingText() const;
    // Writes the additions not stored yet, when they changed, for the next start.
    void KeepAdditions();

    TASQLite3DB& db_;
    String fileName_;
    std::deque<TKept> kept_;
    // Set while TryKept runs them: a write that comes meanwhile is kept behind them.
    bool trying_ = false;
    // The writes of the Together that runs, to be made when it ends.
    std::optional<std::deque<TKept>> together_;
    // The lines of the notice that others set, by who set them (none once who has gone).
    struct TOther {
        const void* who;
        String what;
    };
    std::vector<TOther> others_;
    TKeptAdditions additions_;
    // The additions not stored yet, by their keys.
    std::map<int, TKeptAddition> adding_;
    int lastAdditionKey_ = 0;
    // What the reserve holds, as last written; none when that write failed.
    std::optional<std::vector<TKeptAddition>> written_{std::in_place};
    // What the store last answered a waiting write: SQLite's code and message.
    int causeCode_ = 0;
    String cause_;
    std::unique_ptr<TTimer> retry_;
    std::unique_ptr<TForm> notice_;
};
