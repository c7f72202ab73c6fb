#pragma once
// Tasks: each owns one conversion (its copy of the settings, its converter and
// its log) and runs it under the shared slot semaphore. The converter's
// events reach the task on the GUI thread only: log lines and failures are
// queued there, progress repaints the shown list, and the completion files
// the task as finished or, when the run failed, marks it failed. A failure
// reaches the user in one box, whenever in the run it came. A stopped task
// shows stopped with the progress and time it had, and its log tells where
// it stopped and where its converted part is.
//
// The row records the last run (TAVLastRun): waiting from its start, under
// way once it has its slot, its output's stamp before that output takes its
// name, stopped. A run left waiting that wrote nothing starts again, waiting
// for a slot of the list's (TConvertingNode::SlotSemaphore). A program that
// finds a row left under way by none (TakeUpLastRun) files a run whose
// output is there with its stamp as finished, and says in the log of any
// other that it was cut off; either way the run's partial file goes. A run
// that completes also marks its output as the task's (MarkOutput): a run
// whose records the store never took (its disk full until the program
// ended) is filed as finished by that mark, whatever the row records. Where
// no mark is kept, the output is read for a finish only when the row's last
// run has no recorded end (left under way or committed) and left no partial
// file: a recorded stop or failure, or a run cut off while it wrote, is never
// taken for a finish, however whole its file reads.
//
// A task made from a stored row keeps its settings as the row's text (UTF-8),
// or only the row's ID, and reads them when first needed (a row shown,
// started or asked about); its log is read from the row when first asked for.
// Listing thousands of finished tasks so reads and decodes none they do not
// show and holds none of their texts. Settings that cannot be read
// leave the task with empty ones and the reason (SettingsError): the row
// shows it, its log tells it and the task refuses to start; nothing of the
// stored row is written over.
//
// A task whose run is under way (from Start until its worker has ended) is
// busy: Start refuses it, deleting stops it (one still waiting for its slot
// is deleted once stopped), and while busy it holds its lock (TaskLock.h)
// once it has an ID. A stored task that another copy of the
// program runs shows as running and is neither started nor deleted here; one
// that another copy has filed as finished or deleted leaves the list when it
// is started or deleted here. A DVD task keeps the stream its source names; a
// restart reads the title through a new one. The run opens the title on its
// own thread: a start never waits on the disc, and a title that does not
// open fails the run in its words.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskLock.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

class TAVConverter;
class TConvertingNode;
struct TOutputStamp;
class TSemaphore;
class TStream;

// The settings of a stored row as its field holds them, in UTF-8; none: they
// are read from the row of the task's ID when first needed.
struct TStoredTask {
    std::optional<std::string> settings;
};

class TAVTask : public TNodeObject {
    RTL_CLASS(TAVTask, TNodeObject);

public:
    static constexpr int kMaxLogLines = 51;

    // A copy of Settings; Tree is the task list the task is made for.
    TAVTask(TConversionSettings* settings, TBaseViewTree* taskListTree);
    // The settings are read from Stored, the log from the row of the task's ID, when first needed.
    TAVTask(TStoredTask stored, TBaseViewTree* taskListTree);
    // Stores a log not stored yet; the converter stops and waits for its worker.
    ~TAVTask() override;

    // Made when first needed: a task that never runs (a finished one in a
    // category's list) goes without.
    TAVConverter* Converter();
    // Empty ones when the stored settings cannot be read.
    TConversionSettings* Settings() const;
    // Why the stored settings cannot be read; empty when they can.
    const String& SettingsError() const;
    TDateTime Date() const noexcept { return date_; }
    void SetDate(TDateTime value) noexcept { date_ = value; }
    int64_t TargetSize() const noexcept { return targetSize_; }
    // Waiting and running follow the converter, or the other copy's run of a
    // task another copy runs; otherwise the stored status.
    TAVTaskStatus Status() const;
    TAVTaskStatus StoredStatus() const noexcept { return status_; }
    void SetStatus(TAVTaskStatus value) noexcept { status_ = value; }
    int ID() const noexcept { return id_; }
    void SetID(int value) noexcept { id_ = value; }
    const String& Comment() const noexcept { return comment_; }
    // The category the task is to be filed under once finished.
    int CategoryId() const { return categoryFromSettings_ ? Settings()->CategoryId() : categoryId_; }
    void SetCategoryId(int value) noexcept {
        categoryId_ = value;
        categoryFromSettings_ = false;
    }
    // A stored unfinished task is filed under the category its settings name,
    // which are read when it is asked for.
    void FileUnderSettingsCategory() noexcept { categoryFromSettings_ = true; }
    // A finished task shown in a category list.
    bool IsConverted() const noexcept { return isConverted_; }
    void SetIsConverted(bool value) noexcept { isConverted_ = value; }
    TStringList* Log() const;
    // The node object whose list holds the task.
    TNodeObject* Category() const noexcept { return category_; }
    void SetCategory(TNodeObject* value);

    // From Start until the worker of the run has ended.
    bool Busy() const noexcept { return busy_; }
    // A run was started in this process (figures of a run come from the converter).
    bool HasRun() const noexcept { return runNumber_ > 0; }
    // The runs started in this process.
    int RunNumber() const noexcept { return runNumber_; }
    // A stored unfinished task that another copy of the program waits with or converts.
    bool RunsElsewhere() const { return RunElsewhere() != TRunElsewhere::None; }
    // What another copy does with the task, as its locks tell; once that copy
    // has let go of it, what the task list's last look saw (SeenElsewhere).
    TRunElsewhere RunElsewhere() const;
    TRunElsewhere SeenElsewhere() const noexcept { return elsewhere_; }
    void SetSeenElsewhere(TRunElsewhere value) noexcept { elsewhere_ = value; }

    // Starts the conversion anew (refused while busy, while another copy of
    // the program converts the task, or for an output that is the source or
    // that another busy task writes). A file at the output the task's last
    // run did not write, there now or when the run opens or commits its
    // output, stays: the task's target becomes the next free name.
    virtual void Start(TSemaphore* slotSemaphore);
    virtual void Pause();
    virtual void Resume();
    virtual void Stop();

    bool TargetExists() const;
    bool SourceExists() const;
    const String& GetProfileName() const;
    // Empties the log (and the log list box when the task's row is selected).
    void ResetLog();
    // Empties the log, the log list box and the row's stored log.
    void ClearLog();
    void DeleteTask(bool deleteSource, bool deleteConverted) override;
    int GetImageIndex() override { return static_cast<int>(Status()); }
    void ShowProperties(TBaseViewTree* detailsTree, TCustomListBox* logListBox) override;

    // Takes the lock of a stored task whose run is under way; false when another copy holds it.
    bool LockRun();
    // Keeps the converter's duration and (when not known yet) the source's size
    // in the settings, when a run was started here.
    void KeepRunFigures();
    // The sizes of the task's files the task list shows, which a paint never
    // reads: read when a run ends, after the first paint that wants them, and
    // again when forgotten (a restart, the list shown anew). Reading keeps the
    // source's size in the settings when they hold none.
    void ReadFileSizes();
    void ForgetFileSizes() noexcept { fileSizesRead_ = false; }
    bool FileSizesRead() const noexcept { return fileSizesRead_; }
    // The size of the output's files as last read; none when none was there (or none read yet).
    std::optional<int64_t> KeptOutputSize() const noexcept { return keptOutputSize_; }
    // A read of the sizes after the paint under way, which then repaints the task's row (once, however often asked).
    void RequestFileSizes();
    // Stores the log lines not stored yet (a task without ID has no row yet).
    void StoreLog();
    // A stored unfinished task that no program runs takes up what its row
    // records of its last run (see above); a task filed as finished leaves
    // the list (the task goes). Once, after the rows were loaded.
    void TakeUpLastRun();
    // TakeUpLastRun of loaded Tasks, in list order, with one look at the
    // locks for all: those of the first page of the list at once, the others
    // a few at a time in later turns of the loop (a task started or gone by
    // its turn is passed over).
    static void TakeUpLastRuns(std::span<TAVTask* const> tasks);
    // A task of the current run whose row another copy has since filed as
    // finished or deleted leaves the list (with a box that tells it when
    // Tell); true then. Raises when the row cannot be read.
    bool LeaveIfEndedElsewhere(bool tell = true);
    // Another copy let go of the task's unfinished row: its settings and log
    // are read again as that copy stored them, and the task shows how the
    // run ended there (stopped, or failed).
    void TakeUpRunEndedElsewhere();

protected:
    // Handlers of the converter's events.
    void TaskProgress();
    void TaskLogLine(const String& line);
    void TaskCompleted();
    void TaskFailed(const String& message, const String& lastErrorLine);
    void TaskStopped();

private:
    // Reads the stored settings (once); a failure leaves empty ones and its reason.
    void ReadStoredSettings() const;
    // Runs Call on the GUI thread later, unless the task is gone by then.
    void QueueToTask(std::function<void(TAVTask&)> call);
    void AppendLogLine(const String& line);
    // Lines that came since the last store go once a second has passed since it
    // (checked as lines and progress reports arrive).
    void StoreLogWhenDue();
    // The output path of the run; fills the settings' target as the first
    // start chose it: for a batch's file the first free name in its folder.
    String ChooseOutput();
    // Whether a stored row other than the task's own names Output.
    bool OtherTaskNames(const String& output) const;
    // Why the output may not be written now; empty when it may.
    String OutputRefusal(const String& output) const;
    // SameFileKey of the target, taken again when the target's name changes.
    const std::string& TargetKey() const;
    // While the task is busy its category holds its target's key (none for no
    // target), which a task that starts there is refused; this holds it anew
    // after a change of the target, the category or Busy.
    void HoldTarget();
    void LetGoOfTarget();
    // Whether the file of Output is the one the task's last run wrote there.
    bool OwnsOutput(const String& output) const;
    // Output, or the next free name when a file the task did not write holds it.
    String OutputClearOfOthersFiles(const String& output);
    // The converter's OnOutputTaken: the task's own file is replaced, another's
    // kept, and the target becomes the next free name.
    void OutputTaken(String& name, bool& replace);
    // Makes the first free name after Taken the target, and says so in the log.
    String MoveToFreeName(const String& taken);
    // What the outputs of the task's completed runs carry: the task and its store.
    String OutputMark() const;
    // The output of a completed run of the task, among the names its runs take
    // (the target, then the next free names after it): the file that carries
    // the task's mark or, when ReadUnmarked, one unmarked (its file system
    // keeps no marks), named by no other row and not the file the row records
    // as written, that reads as the whole conversion of a file source
    // (CompleteOutput.h); none when no file there is either.
    std::optional<String> FinishedOutput(bool readUnmarked) const;
    // TakeUpLastRun of a task whose lock no other copy holds.
    void TakeUpOwnLastRun();
    // Files a run that ended before the program could record it as finished,
    // its output Target, and says so in the log; the row shows the run's
    // figures and is dated by the output's last write.
    void FileFinishedBeforeRestart(const String& target);
    // The figures KeepRunFigures keeps, for a run whose records were lost
    // (the store's disk full until the program ended): the sizes of the
    // files and, unless kept, the source's length as a run reads it.
    void KeepFiguresOfFiles();
    // Keeps the name and stamp of what the converter's last run wrote.
    void KeepWrittenOutput();
    // The converter's OnOutputCommit: the row records the output the run is
    // about to give its name, and that the run is complete unless it stopped.
    void RecordCommit(const String& name, const TOutputStamp& stamp);
    // Stores the settings in the task's row (none without ID); a failure is shown.
    void StoreSettings();
    // Ends a run refused before it began, saying why.
    void Refuse(const String& reason);
    // A new stream over the settings' DVD title, named first among the
    // sources; its disc is opened by the run.
    void NewDvdStream();
    // Ends the DVD stream's reader process; the stream's next read starts one.
    void ReleaseDvdReading();
    // Ends run RunNumber once its worker is idle: the lock goes and the row is repainted.
    void EndRunWhenIdle(int runNumber);
    // Filing: the run finished, and its lock goes once its row is filed as
    // finished (another copy sees it converting till then, never unfinished
    // and let go).
    void EndRun(bool filing = false);
    // The completion of a run that did not fail.
    void FileAsFinished();
    // Tells the user once a run that it failed, naming the source and the
    // cause, however the run ended (its opening, its transcode or its files);
    // a title's damage told already is left to the log.
    void ReportFailure(const String& message, const String& lastErrorLine);
    // The run failed where its DVD title does not read, and that title's
    // damage was told already (TRunFailureNotice::NoteDamageTold).
    bool FailedForToldDamage() const;
    // Stores the figures of the run once its converter knows them, so that the
    // row shows them after a restart.
    void StoreRunFiguresOnce();
    // Takes the task out of its list and its row out of the shown list; the task goes.
    void LeaveList();
    // Deletes the task as its deletion while it waited for a slot chose, once that run has ended stopped.
    void DeleteWhenEnded();
    // The log list box shows the log again when it shows this task's.
    void ShowLogIfListed();
    void RefreshTaskRow();

    // Null until the stored settings are read.
    mutable std::unique_ptr<TConversionSettings> settings_;
    // The stored settings' text until they are read; none: the row holds it.
    mutable std::optional<std::string> storedSettings_;
    mutable String settingsError_;
    // The target name TargetKey last looked at, and its key.
    mutable std::optional<std::pair<String, std::string>> targetKey_;
    std::unique_ptr<TAVConverter> converter_;
    TDateTime date_ = 0;
    int64_t targetSize_ = 0;
    TAVTaskStatus status_ = stWaiting;
    int id_ = 0;
    String comment_;
    int categoryId_ = 0;
    bool categoryFromSettings_ = false;
    bool isConverted_ = false;
    // Made when first asked for: a task listed and never looked at goes without.
    mutable std::unique_ptr<TStringList> log_;
    // The stored row's log is read into Log when first needed.
    mutable bool storedLogUnread_ = false;
    TNodeObject* category_ = nullptr;
    // The category that holds the task's target key, and the key (HoldTarget).
    std::optional<std::pair<TNodeObject*, std::string>> heldTarget_;
    // The DVD title the converter reads, alive as long as the converter may read it.
    std::shared_ptr<TStream> dvdStream_;

    std::optional<int64_t> keptOutputSize_;
    bool fileSizesRead_ = false;
    bool fileSizesRequested_ = false;

    bool busy_ = false;
    // The files a deletion while the task waited for a slot chose to delete with it.
    struct TDeleteChoice {
        bool source = false;
        bool converted = false;
    };
    std::optional<TDeleteChoice> deleteWhenEnded_;
    int runNumber_ = 0;
    int figuresStoredRun_ = 0;
    int failureReportedRun_ = 0;
    TTaskLock lock_;
    // Held while the run holds its slot.
    TTaskLock convertingLock_{TTaskLockKind::Converting};
    TRunElsewhere elsewhere_ = TRunElsewhere::None;
    bool logUnstored_ = false;
    std::chrono::steady_clock::time_point logStored_;
    // Waits for the converter to become idle after a stopped or failed run.
    std::jthread endWatcher_;
    // Cleared by the destructor; queued calls check it.
    std::shared_ptr<TAVTask*> self_ = std::make_shared<TAVTask*>(this);

    friend void StopTasks(std::span<TAVTask* const> tasks);
    friend void StopRunsAtEnd(const TNodeObject& root);
};

class TConvertingTask : public TAVTask {
    RTL_CLASS(TConvertingTask, TAVTask);

public:
    using TAVTask::TAVTask;

    // Published and never set: the task list reads these figures from the converter.
    int64_t UsedTime() const noexcept { return usedTime_; }
    int64_t LeftTime() const noexcept { return leftTime_; }
    double Percent() const noexcept { return percent_; }

    String GetCellText(int column) override;

private:
    int64_t usedTime_ = 0;
    int64_t leftTime_ = 0;
    double percent_ = 0;
};

// Stores a task of each of Settings in one transaction, waiting no longer
// than WaitMs for a store another connection holds, then puts them in the
// root's list, shows their rows when the current-run list is shown, and
// starts them: a task never runs without its row. The store's refusal raises
// (ESQLiteError), and then no task is listed. BeforeCommit is given the first
// task's ID once the rows are written and before they are committed.
std::vector<TAVTask*> StartStoredTasks(TConvertingNode* root, std::span<TConversionSettings* const> settings,
                                       TSemaphore* slotSemaphore, int waitMs,
                                       const std::function<void(int firstId)>& beforeCommit = nullptr);
// The task of Settings on a store whose disk is full: listed and started at
// once as StartStoredTasks does, its row waiting until there is room
// (TPersistentManager::KeepTaskRow).
TAVTask* StartTaskWithKeptRow(TConvertingNode* root, TConversionSettings* settings, TSemaphore* slotSemaphore);
// StartStoredTasks waiting a commit's moment (kCommitWaitMs); the store's
// refusal is told in a box that names the store and the cause, and none answered.
std::vector<TAVTask*> AddTasks(TConvertingNode* root, std::span<TConversionSettings* const> settings,
                               TSemaphore* slotSemaphore);
// Stops Tasks in turns of the loop of a few milliseconds each, the first at
// once: the window answers while thousands stop. Those that wait for a slot
// take none meanwhile. What the stops of a turn write goes to the store in one
// transaction (TKeptWrites::Together), and the list shows them stopped at its
// next paint. A task gone, ended or started again before its turn is passed over.
void StopTasks(std::span<TAVTask* const> tasks);
// Makes at once, together, the stops that StopTasks left for later turns (the
// program ends). Raises nothing, as the main window's destructor makes them: a
// write the store refuses otherwise than by a lock or a full disk is told in a box.
void FinishStops();
// The program ends without waiting for the user (a SIGTERM at logout or
// shutdown): each run under way of Root's tasks is stopped as the user's stop
// stops it, its log naming the file that keeps what it converted, and its end
// waited for; a run still waiting for its slot takes none and begins nothing,
// its row left waiting for the next start.
void StopRunsAtEnd(const TNodeObject& root);
// AddTasks of one; null when refused.
TAVTask* AddTask(TConvertingNode* root, TConversionSettings* settings, TSemaphore* slotSemaphore);

