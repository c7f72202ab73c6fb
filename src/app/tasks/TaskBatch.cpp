#include "app/tasks/TaskBatch.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "app/program/DataModule.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskDatabase.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Timer.h"
#include "support/sqlite/SQLiteConnection.h"
#include "support/xml/XmlDomPersistent.h"

namespace {

using TClock = std::chrono::steady_clock;

// What a slice should take: the window's messages wait about that long at most.
constexpr auto kSliceTime = std::chrono::milliseconds(25);
// The first slice's size; each next one is sized from the last one's pace.
constexpr int kFirstSliceSize = 16;
constexpr int kLargestSlice = 2048;
// The next slice comes this long after the last one ended: the message loop
// waits meanwhile, which is when it runs the calls other threads queued (the
// conversions' reports and completions) and hands over what was drawn; the
// messages that came are served first anyway (timer messages come last).
constexpr uint32_t kSliceIntervalMs = 5;
// While the store takes no row (another program holds it locked, or its disk
// is full), the slice is tried again this often, without waiting.
constexpr uint32_t kWaitingRetryMs = 500;

class TBatchAdder {
public:
    // Whole: Batch is one task's settings, its source and output its own.
    // KeptAs: the key its files are kept under for the next start
    // (TKeptWrites::Adding); none: they are kept from now on.
    TBatchAdder(TConvertingNode* root, std::unique_ptr<TConversionSettings> batch, TSemaphore* slotSemaphore,
                bool whole, std::optional<int> keptAs);
    ~TBatchAdder();
    TBatchAdder(const TBatchAdder&) = delete;
    TBatchAdder& operator=(const TBatchAdder&) = delete;

    const TConvertingNode* Root() const noexcept { return root_; }
    // Adds the next slice; whether files are left to add. While the store is
    // locked or its disk full the slice waits (the store's notice says so) and
    // is tried again; another refusal ends the batch with a box that says how
    // many files were not added.
    bool AddSlice();
    // Adds the rest a slice at a time while the window's messages are served between.
    void Continue();

private:
    // The addition of the files not added yet.
    const TKeptAddition& Left();
    // Keeps what is left for the next start, with the slice whose rows are about to be committed.
    void KeepLeft(std::optional<TSliceUnderWay> underWay = std::nullopt);

    TConvertingNode* root_;
    // The batch's settings without its files, and the files; or one task's whole settings and one empty entry.
    TConversionSettings common_;
    TStringList files_;
    const bool whole_;
    TSemaphore* slotSemaphore_;
    int next_ = 0;
    int sliceSize_ = kFirstSliceSize;
    int rootObserver_;
    bool rootGone_ = false;
    // The store took no row at the last try, and the slice waits.
    bool waiting_ = false;
    // The key of what the next start adds, none once all was added or given up.
    std::optional<int> keptAs_;
    // What the next start adds, for the files from Next on.
    std::optional<std::pair<int, TKeptAddition>> left_;
    std::unique_ptr<TTimer> timer_;
};

std::vector<std::unique_ptr<TBatchAdder>>& Adders() {
    static std::vector<std::unique_ptr<TBatchAdder>> adders;
    return adders;
}

// Set while a slice is added: a slice does not begin inside another (from a box one shows).
bool sliceUnderWay = false;

void EndBatch(const TBatchAdder* adder) {
    std::erase_if(Adders(), [adder](const auto& held) { return held.get() == adder; });
}

TBatchAdder::TBatchAdder(TConvertingNode* root, std::unique_ptr<TConversionSettings> batch, TSemaphore* slotSemaphore,
                         bool whole, std::optional<int> keptAs)
    : root_(root), whole_(whole), slotSemaphore_(slotSemaphore), keptAs_(keptAs) {
    if (whole) {
        files_.Add(String());
    } else {
        files_.Assign(batch->SourceFiles());
        batch->SourceFiles()->Clear();
    }
    common_.Assign(batch.get());
    rootObserver_ = root_->AddDestroyObserver([this](TNodeObject*) {
        rootGone_ = true;
        EndBatch(this);
    });
    if (!dmGlobal()) return;
    if (!keptAs_) keptAs_ = dmGlobal()->KeptWrites().Adding(Left());
    else KeepLeft();
}

TBatchAdder::~TBatchAdder() {
    if (!rootGone_) root_->RemoveDestroyObserver(rootObserver_);
    if (!dmGlobal()) return;
    TKeptWrites& kept = dmGlobal()->KeptWrites();
    // The list goes with the program: what is left is added by the next start.
    if (rootGone_) {
        if (waiting_) kept.LeaveWaiting(this);
        return;
    }
    if (waiting_) kept.EndWaiting(this);
    if (keptAs_) kept.Added(*keptAs_);
}

void TBatchAdder::KeepLeft(std::optional<TSliceUnderWay> underWay) {
    if (!keptAs_ || !dmGlobal()) return;
    TKeptAddition left = Left();
    left.underWay = underWay;
    dmGlobal()->KeptWrites().StillAdding(*keptAs_, std::move(left));
}

const TKeptAddition& TBatchAdder::Left() {
    if (left_ && left_->first == next_) return left_->second;
    TConversionSettings settings;
    settings.Assign(&common_);
    for (int i = next_; !whole_ && i < files_.Count(); ++i) settings.SourceFiles()->Add(files_.Strings(i));
    left_.emplace(next_, TKeptAddition{whole_, TXmlDomWriter::SaveToString(&settings), std::nullopt});
    return left_->second;
}

bool TBatchAdder::AddSlice() {
    if (sliceUnderWay) return true;
    sliceUnderWay = true;
    const TClock::time_point start = TClock::now();
    const int count = std::min(sliceSize_, files_.Count() - next_);
    std::vector<std::unique_ptr<TConversionSettings>> made;
    std::vector<TConversionSettings*> settings;
    for (int i = 0; i < count; ++i) {
        made.push_back(std::make_unique<TConversionSettings>());
        made.back()->Assign(&common_);
        if (!whole_) made.back()->SourceFiles()->Add(files_.Strings(next_ + i));
        settings.push_back(made.back().get());
    }
    const int left = files_.Count() - next_;
    bool markedUnderWay = false;
    try {
        StartStoredTasks(root_, settings, slotSemaphore_, waiting_ ? 0 : kCommitWaitMs, [&](int firstId) {
            KeepLeft(TSliceUnderWay{firstId, count});
            markedUnderWay = true;
        });
    } catch (const ESQLiteError& error) {
        // Rolled back: the slice is left to add.
        if (markedUnderWay) KeepLeft();
        TKeptWrites& kept = dmGlobal()->KeptWrites();
        const int code = error.ErrorCode() & 0xFF;
        if (whole_ && code == SQLITE_FULL) {
            if (std::exchange(waiting_, false)) kept.EndWaiting(this);
            try {
                StartTaskWithKeptRow(root_, settings.front(), slotSemaphore_);
            } catch (...) {
                sliceUnderWay = false;
                throw;
            }
            sliceUnderWay = false;
            return false;
        }
        if (code == SQLITE_BUSY || code == SQLITE_FULL) {
            sliceUnderWay = false;
            waiting_ = true;
            kept.Waiting(this, whole_ ? String(u"等待添加：1 个新任务") : Format(u"等待添加：批量任务的 %d 个文件", {left}),
                         error);
            return true;
        }
        if (std::exchange(waiting_, false)) kept.EndWaiting(this);
        // The slice stays under way while the box is up: its loop adds no other.
        const String database = ExpandFileName(TaskDatabaseFileName());
        ShowError(whole_ ? Format(u"任务数据库无法写入：%s\n%s\n任务未开始。", {database, error.Message()})
                         : Format(u"任务数据库无法写入：%s\n%s\n批量任务中有 %d 个文件未能添加，它们的任务未开始。",
                                  {database, error.Message(), left}));
        sliceUnderWay = false;
        return false;
    } catch (...) {
        sliceUnderWay = false;
        throw;
    }
    sliceUnderWay = false;
    if (std::exchange(waiting_, false)) dmGlobal()->KeptWrites().EndWaiting(this);
    next_ += count;
    if (next_ < files_.Count()) KeepLeft();
    const auto took = std::max(TClock::duration(1), TClock::now() - start);
    sliceSize_ = static_cast<int>(std::clamp<int64_t>(count * kSliceTime / took, 1, std::min(2 * count, kLargestSlice)));
    return next_ < files_.Count();
}

void TBatchAdder::Continue() {
    timer_ = std::make_unique<TTimer>(nullptr);
    timer_->SetInterval(waiting_ ? kWaitingRetryMs : kSliceIntervalMs);
    timer_->SetOnTimer([this](TObject*) {
        bool more = false;
        try {
            more = AddSlice();
        } catch (...) {
            EndBatch(this);
            throw;
        }
        if (!more) return EndBatch(this);
        // Also when messages keep the loop from waiting (a slow machine paints long).
        CheckSynchronize(0);
        timer_->SetInterval(waiting_ ? kWaitingRetryMs : kSliceIntervalMs);
        timer_->SetEnabled(false);
        timer_->SetEnabled(true);
    });
}

} // namespace

namespace {

// Whether the slice of Settings' files was stored as its rows were written:
// the row of its first ID holds its first file.
bool SliceStored(const TSliceUnderWay& slice, const TConversionSettings& settings) {
    if (settings.SourceFiles()->Count() == 0) return false;
    try {
        const std::optional<String> stored = TPersistentManager::StoredSettings(slice.firstId);
        if (!stored) return false;
        TConversionSettings row;
        TPersistentManager::SettingsFromXml(*stored, &row);
        return row.SourceFiles()->Count() > 0 && row.SourceFiles()->Strings(0) == settings.SourceFiles()->Strings(0);
    } catch (const Exception&) {
        return false;
    }
}

void AddThroughAdder(std::unique_ptr<TBatchAdder> adder) {
    if (!adder->AddSlice()) return;
    adder->Continue();
    Adders().push_back(std::move(adder));
}

} // namespace

void AddBatch(TConvertingNode* root, std::unique_ptr<TConversionSettings> batch, TSemaphore* slotSemaphore) {
    AddThroughAdder(std::make_unique<TBatchAdder>(root, std::move(batch), slotSemaphore, false, std::nullopt));
}

void AddTaskWhenStored(TConvertingNode* root, std::unique_ptr<TConversionSettings> settings, TSemaphore* slotSemaphore) {
    AddThroughAdder(std::make_unique<TBatchAdder>(root, std::move(settings), slotSemaphore, true, std::nullopt));
}

void AddKeptAdditions(TConvertingNode* root, TSemaphore* slotSemaphore) {
    TdmGlobal* module = dmGlobal();
    if (!module || !module->TaskStoreOpen()) return;
    TKeptWrites& kept = module->KeptWrites();
    std::vector<TKeptFileFault> faults;
    const std::vector<std::pair<int, TKeptAddition>> left = kept.TakeLeftAdditions(faults);
    for (const TKeptFileFault& fault : faults) ShowError(KeptFileFaultText(fault));
    for (const auto& [key, addition] : left) {
        auto settings = std::make_unique<TConversionSettings>();
        try {
            TPersistentManager::SettingsFromXml(addition.settings, settings.get());
        } catch (const Exception& error) {
            kept.Added(key);
            ShowError(Format(u"等待添加的任务设置已损坏，已放弃：%s", {error.Message()}));
            continue;
        }
        if (addition.underWay && SliceStored(*addition.underWay, *settings)) {
            TStrings& files = *settings->SourceFiles();
            for (int i = 0; !addition.whole && i < addition.underWay->count && files.Count() > 0; ++i) files.Delete(0);
            if (addition.whole || files.Count() == 0) {
                kept.Added(key);
                continue;
            }
        }
        AddThroughAdder(std::make_unique<TBatchAdder>(root, std::move(settings), slotSemaphore, addition.whole, key));
    }
}

String KeptFileFaultText(const TKeptFileFault& fault) {
    if (!fault.cause.IsEmpty())
        return Format(u"等待添加的任务无法读取，文件无法打开：%s\n%s\n其中的任务未能添加，文件保留在原处，下次启动时再试。",
                      {fault.file, fault.cause});
    String text = Format(u"等待添加的任务无法读取，文件不完整或已损坏：%s\n其中的任务已放弃。", {fault.file});
    if (!fault.keptAs.IsEmpty()) text += u"\n它已保留为 " + fault.keptAs + u"。";
    return text;
}

bool AddingBatch(const TConvertingNode* root) {
    return std::ranges::any_of(Adders(), [root](const auto& adder) { return adder->Root() == root; });
}
