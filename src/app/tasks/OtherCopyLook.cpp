/*
 * Finds out, without blocking the GUI, which shown tasks have changed state in another copy of the
 * program. The GUI thread places a request, a worker thread compares it with the locks and the
 * store, and the changes are queued back to the GUI thread. A shared state block carries both
 * directions and outlives the watch while an answer is still queued. One look runs at a time.
 */
#include "app/tasks/OtherCopyLook.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/tasks/TaskDatabase.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "support/sqlite/SQLiteConnection.h"

namespace {

// A look waits this long at most for a store another program holds.
constexpr int kLookBusyTimeoutMs = 200;

// The numbers of a comma-separated list, sorted.
std::vector<int> SortedIds(const String& list) {
    std::vector<int> ids;
    int id = 0;
    bool digits = false;
    for (const char16_t c : list) {
        if (c >= u'0' && c <= u'9') {
            id = id * 10 + (c - u'0');
            digits = true;
        } else if (digits) {
            // A number ends at the first non-digit: "12,7" pushes 12 at the comma and 7 after the
            // loop, giving 7, 12. The sort is needed for the binary search in Look.
            ids.push_back(id);
            id = 0;
            digits = false;
        }
    }
    if (digits) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

std::vector<TElsewhereState> TOtherCopyLook::Look(TASQLite3DB& db, std::span<const TElsewhereState> shown) {
    if (shown.empty()) return {};
    std::vector<int> ids;
    ids.reserve(shown.size());
    for (const TElsewhereState& task : shown) ids.push_back(task.id);
    // The locks before the rows: a copy files a finished row before it lets go of the task's lock.
    const std::vector<TRunElsewhere> runs = TTaskLock::RunsElsewhere(ids);
    // Read before the rows: a change that slips in between leaves an older version stored, so the
    // next look queries again.
    const int64_t version = OtherConnectionsVersion(db);
    if (version != version_) {
        unfinished_ = SortedIds(db.QueryValue(u"select group_concat(ID) from Conversions where Converting=1"));
        version_ = version;
    }
    std::vector<TElsewhereState> changes;
    for (size_t i = 0; i < shown.size(); ++i) {
        TElsewhereState now{.id = ids[i], .run = runs[i]};
        now.ended = !std::binary_search(unfinished_.begin(), unfinished_.end(), now.id);
        // An ended task counts as not running even if its lock was still seen held, so the later
        // release is not reported as another change.
        if (now.ended) now.run = TRunElsewhere::None;
        if (now != shown[i]) changes.push_back(now);
    }
    return changes;
}

struct TOtherCopyWatch::TState {
    // GUI thread only.
    TAnswer answer;
    bool looking = false;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::optional<std::vector<TElsewhereState>> request; // under mutex
};

TOtherCopyWatch::TOtherCopyWatch(const String& path, TAnswer answer) : state_(std::make_shared<TState>()) {
    state_->answer = std::move(answer);
    thread_ = std::jthread([state = state_, path](std::stop_token stop) {
        TASQLite3DB db;
        db.SetDatabase(path);
        db.SetMustExist(true);
        db.SetBusyTimeout(kLookBusyTimeoutMs);
        TOtherCopyLook look;
        for (;;) {
            std::vector<TElsewhereState> shown;
            {
                std::unique_lock lock(state->mutex);
                // False means stop was asked with no request waiting; a request already placed is
                // still looked at first.
                if (!state->wake.wait(lock, stop, [&] { return state->request.has_value(); })) return;
                shown = std::move(*state->request);
                // Moving the value out leaves the optional engaged, so without the reset the next
                // wait would return at once.
                state->request.reset();
            }
            std::vector<TElsewhereState> changes;
            try {
                changes = look.Look(db, shown);
            } catch (const Exception&) {
                // Locked by the copy that writes, or no store: looked at again at the next look.
            }
            // Queued even after a failed or unchanged look, because only this clears looking and
            // lets the next look start.
            TThread::Queue(nullptr, [state, changes = std::move(changes)] {
                state->looking = false;
                if (state->answer && !changes.empty()) state->answer(changes);
            });
        }
    });
}

TOtherCopyWatch::~TOtherCopyWatch() {
    // Answers already queued find no callback and do nothing. The thread is joined when thread_ is
    // destroyed, just after this body.
    state_->answer = nullptr;
    thread_.request_stop();
}

bool TOtherCopyWatch::Look(std::vector<TElsewhereState> shown) {
    if (state_->looking) return false;
    state_->looking = true;
    {
        std::lock_guard lock(state_->mutex);
        state_->request = std::move(shown);
    }
    state_->wake.notify_one();
    return true;
}
