/*
 * Makes task database writes, queues those that fail as busy or full, and mirrors additions not
 * stored yet into a reserve file. Run makes a write at once, buffers it for a surrounding
 * Together, or appends it to kept_, which the timer and later Run calls drain through TryKept.
 * Additions take a separate path: adding_ is what the reserve should hold, written_ what it was
 * last given, and KeepAdditions brings the two in line. Kept writes and the lines set by Waiting
 * share one cause and one notice, which UpdateNotice refreshes. Finish has to be called before
 * destruction if kept writes are to get a last try.
 */
#include "app/tasks/KeptWrites.h"

#include <algorithm>
#include <exception>
#include <set>

#include "app/program/StoreLockNotice.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/TaskDatabase.h"
#include "app/tasks/TaskStore.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "support/sqlite/SQLiteConnection.h"

namespace {

constexpr uint32_t kRetryIntervalMs = 1000;

} // namespace

int TKeptWrites::TaskCount(const std::deque<TKept>& writes) {
    // A set, since one task may have several writes kept: writes for tasks 7, 7 and 9 count as 2.
    std::set<int> tasks;
    for (const TKept& kept : writes) tasks.insert(kept.task);
    return static_cast<int>(tasks.size());
}

// additions_ copies the member fileName_, which is filled by then only because the class declares
// it first. The connection is held by reference and must outlive this object.
TKeptWrites::TKeptWrites(TASQLite3DB& db, String fileName)
    : db_(db), fileName_(std::move(fileName)), additions_(fileName_), retry_(std::make_unique<TTimer>(nullptr)) {
    retry_->SetEnabled(false);
    retry_->SetInterval(kRetryIntervalMs);
    retry_->SetOnTimer([this](TObject*) { TryKept(); });
}

// Defaulted here, where TTimer and TForm are complete types for the unique_ptrs. It tries no kept
// write.
TKeptWrites::~TKeptWrites() = default;

bool TKeptWrites::Waits(const ESQLiteError& error) {
    // Extended result codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517,
    // masks to 5, which is SQLITE_BUSY.
    const int code = error.ErrorCode() & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_FULL;
}

void TKeptWrites::Run(int task, std::function<void()> write, std::optional<TWaitingFinish> finish) {
    TKept kept{task, std::move(write), std::move(finish)};
    if (together_) {
        together_->push_back(std::move(kept));
        return;
    }
    if (!kept_.empty()) TryKept();
    // Either the store is still blocked, or a write that TryKept is running called Run. That write
    // is still at the front, and push_back on a deque leaves it in place while it runs.
    if (!kept_.empty()) {
        kept_.push_back(std::move(kept));
        UpdateNotice();
        return;
    }
    try {
        const TScopedBusyTimeout brief(db_, kCommitWaitMs);
        kept.write();
    } catch (const ESQLiteError& error) {
        if (!Waits(error))
            throw ESQLiteError(Format(u"任务数据库无法写入：%s\n%s", {fileName_, error.Message()}), error.ErrorCode());
        // The same function is called again from its start at a retry, so a write must bear being
        // repeated after a failed try.
        Keep(std::move(kept), error);
    }
}

void TKeptWrites::Together(const std::function<void()>& writer) {
    if (together_) return writer();
    together_.emplace();
    try {
        writer();
    } catch (...) {
        // The exchange empties together_ first; otherwise Run would buffer these writes again
        // instead of making them. What the writer had asked for before it threw is still made.
        RunEach(*std::exchange(together_, std::nullopt));
        throw;
    }
    std::deque<TKept> writes = *std::exchange(together_, std::nullopt);
    if (writes.empty()) return;
    // Kept writes rule out the shared transaction, as the new ones would overtake them; so does an
    // open transaction, since SQLite does not nest BEGIN.
    if (kept_.empty() && !db_.InTransaction()) try {
            TStoreTransaction transaction(kCommitWaitMs);
            for (TKept& kept : writes) kept.write();
            transaction.Commit();
            return;
        } catch (const ESQLiteError&) {
            // Rolled back: each is made, or kept, as it comes.
        }
    RunEach(std::move(writes));
}

void TKeptWrites::RunEach(std::deque<TKept> writes) {
    // One that fails is raised once the others are made.
    std::exception_ptr failure;
    for (TKept& kept : writes) try {
            Run(kept.task, std::move(kept.write), std::move(kept.finish));
        } catch (const ESQLiteError&) {
            // Only the first failure is kept for raising; later ones are dropped.
            if (!failure) failure = std::current_exception();
        }
    if (failure) std::rethrow_exception(failure);
}

std::vector<std::pair<int, TWaitingFinish>> TKeptWrites::WaitingFinishes(int category) const {
    std::vector<std::pair<int, TWaitingFinish>> waiting;
    // Walked backwards so that the stable sort leaves the later kept first among equal dates: A
    // then B, kept with one date, come out as B, A.
    for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept)
        if (kept->finish && kept->finish->category == category) waiting.emplace_back(kept->task, *kept->finish);
    // A finish filed after a restart is dated by its run, before the ones kept since.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const auto& a, const auto& b) { return a.second.date > b.second.date; });
    return waiting;
}

bool TKeptWrites::Keeps(int task) const {
    return std::ranges::any_of(kept_, [task](const TKept& kept) { return kept.task == task; });
}

void TKeptWrites::Forget(int task) {
    std::erase_if(kept_, [task](const TKept& kept) { return kept.task == task; });
    retry_->SetEnabled(!kept_.empty());
    UpdateNotice();
}

void TKeptWrites::Keep(TKept kept, const ESQLiteError& cause) {
    causeCode_ = cause.ErrorCode() & 0xFF;
    cause_ = cause.Message();
    kept_.push_back(std::move(kept));
    retry_->SetEnabled(true);
    UpdateNotice();
}

void TKeptWrites::TryKept() {
    // A kept write may call Run, which comes back here; without this guard the front write would
    // start itself again without end.
    if (trying_) return;
    trying_ = true;
    std::deque<TKept> lost;
    String lostCause;
    {
        // With no timeout a locked store answers at once, so a retry does not hold up the window.
        const TScopedBusyTimeout noWait(db_, 0);
        while (!kept_.empty()) {
            try {
                kept_.front().write();
            } catch (const ESQLiteError& error) {
                if (Waits(error)) {
                    causeCode_ = error.ErrorCode() & 0xFF;
                    cause_ = error.Message();
                    // The blocked write stays at the front and ends the round, so nothing behind
                    // it is made before it.
                    break;
                }
                if (lost.empty()) lostCause = error.Message();
                // Waiting cannot cure this failure, so the write is taken out and those behind it
                // get their turn.
                lost.push_back(std::move(kept_.front()));
            }
            kept_.pop_front();
        }
    }
    trying_ = false;
    retry_->SetEnabled(!kept_.empty());
    UpdateNotice();
    // After the loop: the box's own loop may run writes meanwhile.
    if (!lost.empty())
        ShowError(Format(u"%d 个任务的记录无法写入任务数据库：%s\n%s", {TaskCount(lost), fileName_, lostCause}));
}

void TKeptWrites::Finish() {
    retry_->SetEnabled(false);
    String lost;
    while (!kept_.empty()) {
        try {
            // No short timeout is set here, unlike in Run and TryKept: the connection's own
            // applies.
            kept_.front().write();
        } catch (const std::exception& error) {
            // The data module's destructor makes this last try: nothing may leave here.
            lost = Format(u"任务数据库仍无法写入，%d 个任务的记录未能写入：%s\n%s",
                          {TaskCount(kept_), fileName_, ErrorText(error)});
            // One failure drops all that remain, untried. The count above was taken first and
            // includes the failed one: writes left for tasks 3, 3 and 5 are reported as 2 tasks.
            kept_.clear();
            break;
        }
        kept_.pop_front();
    }
    // Kept ones stay in the reserve for the next start.
    if (!others_.empty() && !written_) {
        if (lost.IsEmpty()) lost = Format(u"任务数据库仍无法写入：%s\n%s", {fileName_, cause_});
        lost += u"\n未能保留到下次启动，已放弃：";
        for (const TOther& other : others_) lost += u"\n" + other.what;
    }
    others_.clear();
    // The box is the last word: the notice, on top of every window, goes before it would cover it.
    UpdateNotice();
    if (!lost.IsEmpty()) ShowError(lost);
}

void TKeptWrites::Waiting(const void* who, const String& what, const ESQLiteError& cause) {
    causeCode_ = cause.ErrorCode() & 0xFF;
    cause_ = cause.Message();
    // Changed in place: the notice hidden and shown again at each retry would
    // be placed anew by the window manager, and could never be dragged.
    std::erase_if(others_, [who](const TOther& other) { return other.who == who; });
    others_.push_back({who, what});
    // A write that failed is tried again at each retry.
    if (!written_) KeepAdditions();
    UpdateNotice();
}

void TKeptWrites::EndWaiting(const void* who) {
    const size_t before = others_.size();
    std::erase_if(others_, [who](const TOther& other) { return other.who == who; });
    if (others_.size() != before) UpdateNotice();
}

void TKeptWrites::LeaveWaiting(const void* who) {
    // Cleared so that a later object at the same address cannot match this line. EndWaiting no
    // longer finds it by its old owner, and it stays until Finish.
    for (TOther& other : others_)
        if (other.who == who) other.who = nullptr;
}

int TKeptWrites::Adding(TKeptAddition addition) {
    // Keys rise from 1 and the map is walked in key order, so the reserve lists additions in the
    // order they were asked for.
    adding_.emplace(++lastAdditionKey_, std::move(addition));
    KeepAdditions();
    return lastAdditionKey_;
}

void TKeptWrites::StillAdding(int key, TKeptAddition addition) {
    // Key must still be held: for one already Added, the subscript would make a new entry and keep
    // the addition again.
    adding_[key] = std::move(addition);
    KeepAdditions();
}

void TKeptWrites::Added(int key) {
    if (adding_.erase(key)) KeepAdditions();
}

std::vector<std::pair<int, TKeptAddition>> TKeptWrites::TakeLeftAdditions(std::vector<TKeptFileFault>& faults) {
    // Has to come before the first Adding: TakeLeft builds its list from the files it takes up and
    // would write over what this copy's file already held.
    std::vector<TKeptAddition> left = additions_.TakeLeft(faults);
    std::vector<std::pair<int, TKeptAddition>> keyed;
    for (TKeptAddition& addition : left) {
        adding_.emplace(++lastAdditionKey_, addition);
        keyed.emplace_back(lastAdditionKey_, addition);
    }
    // As TakeLeft left this copy's file.
    written_ = std::move(left);
    return keyed;
}

void TKeptWrites::KeepAdditions() {
    std::vector<TKeptAddition> additions;
    for (const auto& [key, addition] : adding_) additions.push_back(addition);
    // An unchanged list costs no disk write. After a failed one written_ is empty, so the next
    // call tries again even with the same list.
    if (!written_ || additions != *written_)
        written_ = additions_.Keep(additions) ? std::optional(std::move(additions)) : std::nullopt;
}

String TKeptWrites::WaitingText() const {
    String text = Format(causeCode_ == SQLITE_FULL ? u"任务数据库所在的磁盘已满：%s" : u"任务数据库被另一个程序锁定：%s",
                         {fileName_}) +
                  u"\n" + cause_;
    if (const int tasks = TaskCount(kept_); tasks > 0) text += Format(u"\n等待写入：%d 个任务的记录", {tasks});
    for (const TOther& other : others_) text += u"\n" + other.what;
    return text;
}

String TKeptWrites::QuitQuestion() const {
    if (kept_.empty() && others_.empty()) return String();
    String text = WaitingText();
    if (!kept_.empty()) text += u"\n退出时将再试一次写入记录，仍无法写入的记录将丢失。";
    if (!others_.empty())
        text += written_ ? u"\n等待添加的任务已保留，下次启动时自动添加。"
                               : u"\n等待添加的任务无法保留到下次启动，退出即放弃。";
    return text + u"\n仍要退出吗？";
}

void TKeptWrites::UpdateNotice() {
    if (kept_.empty() && others_.empty()) {
        if (notice_) notice_->Hide();
        return;
    }
    const String text = WaitingText() + u"\n能够写入时即自动写入。";
    // Made at first need and afterwards only hidden, so later waits reuse the same form.
    if (!notice_) notice_ = MakeStoreWaitNotice();
    ShowStoreWaitNotice(*notice_, text);
}
