#include "app/tasks/Tasks.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/shared/MessageBoxes.h"
#include "app/shared/SameFile.h"
#include "app/tasks/CompleteOutput.h"
#include "app/tasks/FinishAlert.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/PowerOffWhenDone.h"
#include "app/tasks/RunFailureNotice.h"
#include "app/tasks/TaskCells.h"
#include "app/tasks/TaskDatabase.h"
#include "app/tasks/TaskStore.h"
#include "app/wizards/OutputProposal.h"
#include "engine/AVConverter.h"
#include "engine/AVUtils.h"
#include "engine/DvdStream.h"
#include "engine/OutputNames.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/Utf8Lossless.h"
#include "platform/ui/Application.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "support/sqlite/SQLiteError.h"
#include "treeview/BaseViewTree.h"

RTL_PUBLISHED(TAVTask, c) {
    using T = TAVTask;
    c.Property("Converter", &T::Converter);
    c.Property("Settings", &T::Settings);
    c.Property("Date", &T::Date, &T::SetDate).AsDateTime();
    c.Property("TargetSize", &T::TargetSize);
    c.Property("Status", &T::Status, &T::SetStatus);
    c.Property("ID", &T::ID, &T::SetID);
    c.Property("Comment", &T::Comment);
    c.Property("CategoryId", &T::CategoryId, &T::SetCategoryId);
    c.Property("IsConverted", &T::IsConverted, &T::SetIsConverted);
    c.Property("Log", &T::Log);
    c.Property("Category", &T::Category, &T::SetCategory);
}

RTL_PUBLISHED(TConvertingTask, c) {
    c.Property("UsedTime", &TConvertingTask::UsedTime);
    c.Property("LeftTime", &TConvertingTask::LeftTime);
    c.Property("Percent", &TConvertingTask::Percent);
}

namespace {

constexpr TTreeColumn kDetailsColumns[] = {{u"Category", 100}, {u"Property", 150}, {u"Value", 150}};
constexpr auto kLogStoreInterval = std::chrono::seconds(1);
// The source as the user chose it: a file, or a DVD's title.
String SourceText(const TConversionSettings& settings) {
    if (settings.SourceType() == stDvd) return Format("%s 标题 %d", {settings.DvdDriver(), settings.DvdTitle()});
    return settings.SourceFiles()->Count() > 0 ? settings.SourceFiles()->Strings(0) : String();
}

// The converter's message with FFmpeg's last error line, unless the message holds it already.
String FailureCause(const String& message, const String& lastErrorLine) {
    const String line = Trim(lastErrorLine);
    return line.IsEmpty() || Pos(line, message) > 0 ? message : message + u": " + line;
}

void SetWrittenOutput(TConversionSettings& settings, const String& name, const TOutputStamp& stamp) {
    settings.SetTargetFile(name);
    settings.SetWrittenSize(stamp.size);
    settings.SetWrittenTime(stamp.time);
}

void DeleteFileQuietly(const String& fileName) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(fileName.ToUtf8()), ignored);
}

// Loaded tasks whose last runs are taken up at once: more than a list shows
// on any screen, fewer than would keep the window from showing.
constexpr int kTakenUpAtOnce = 200;
// Those taken up in one later turn of the loop.
constexpr size_t kTakenUpInATurn = 100;

// TakeUpLastRun of Tasks from From on, in turns of the loop.
void TakeUpInTurns(std::shared_ptr<std::vector<std::shared_ptr<TAVTask*>>> tasks, size_t from) {
    QueueLater([tasks = std::move(tasks), from]() mutable {
        const size_t to = std::min(from + kTakenUpInATurn, tasks->size());
        for (size_t i = from; i < to; ++i)
            if (TAVTask* task = *(*tasks)[i]) try {
                    task->TakeUpLastRun();
                } catch (const std::exception& error) {
                    Application().HandleException(error);
                }
        if (to < tasks->size()) TakeUpInTurns(std::move(tasks), to);
    });
}

} // namespace

TAVTask::TAVTask(TConversionSettings* settings, TBaseViewTree* taskListTree)
    : settings_(std::make_unique<TConversionSettings>()) {
    settings_->Assign(settings);
    if (settings_->SourceType() == stDvd && settings_->SourceFiles()->Count() > 0)
        dvdStream_ = StreamFromURL(settings_->SourceFiles()->Strings(0));
    SetTaskListTree(taskListTree);
}

// A stored DVD task names a stream of the run that stored it: its first start opens a new one.
TAVTask::TAVTask(TStoredTask stored, TBaseViewTree* taskListTree)
    : storedSettings_(std::move(stored.settings)), storedLogUnread_(true) {
    SetTaskListTree(taskListTree);
}

TAVTask::~TAVTask() {
    LetGoOfTarget();
    *self_ = nullptr;
    endWatcher_ = std::jthread();
    converter_.reset();
    if (logUnstored_ && id_ != 0 && dmGlobal()) try {
            TPersistentManager::SaveTaskLog(this);
        } catch (...) {
        }
}

TConversionSettings* TAVTask::Settings() const {
    if (!settings_) ReadStoredSettings();
    return settings_.get();
}

const String& TAVTask::SettingsError() const {
    Settings();
    return settingsError_;
}

void TAVTask::ReadStoredSettings() const {
    auto settings = std::make_unique<TConversionSettings>();
    std::optional<String> xml;
    try {
        xml = storedSettings_ ? FromUtf8Lossless(*storedSettings_) : TPersistentManager::StoredSettings(id_);
        if (!xml) settingsError_ = Format("任务记录已不在任务数据库中：%s", {ExpandFileName(TaskDatabaseFileName())});
    } catch (const Exception& error) {
        settingsError_ = Format("任务设置无法从任务数据库读取：%s\n%s",
                                {ExpandFileName(TaskDatabaseFileName()), error.Message()});
    }
    if (xml) try {
            TPersistentManager::SettingsFromXml(*xml, settings.get());
        } catch (const Exception& error) {
            settings = std::make_unique<TConversionSettings>();
            settingsError_ = Format("任务设置已损坏：%s", {error.Message()});
        }
    // Shown with the log, never stored: the row keeps its own log.
    if (!settingsError_.IsEmpty()) Log()->Add(settingsError_);
    storedSettings_.reset();
    settings_ = std::move(settings);
}

TStringList* TAVTask::Log() const {
    if (!log_) log_ = std::make_unique<TStringList>();
    if (storedLogUnread_) {
        // A read that raises is tried again at the next call.
        if (id_ != 0 && dmGlobal()) log_->SetText(TPersistentManager::StoredLog(id_));
        storedLogUnread_ = false;
    }
    return log_.get();
}

TAVConverter* TAVTask::Converter() {
    if (converter_) return converter_.get();
    converter_ = std::make_unique<TAVConverter>(nullptr);
    converter_->OnProgress = [this](TObject*) { TaskProgress(); };
    converter_->OnComplete = [this](TObject*) { TaskCompleted(); };
    converter_->OnLog = [this](TObject*, int, const String& line) { TaskLogLine(line); };
    // The task tells the user itself, as it does of a failure the run completes with.
    converter_->OnError = [this](TObject*, const String& message, const String& lastErrorLine, bool& handled) {
        handled = true;
        TaskFailed(message, lastErrorLine);
    };
    converter_->OnStopped = [this](TObject*) { TaskStopped(); };
    converter_->OnOutputTaken = [this](TObject*, int, String& name, bool& replace) { OutputTaken(name, replace); };
    converter_->OnOutputCommit = [this](TObject*, int index, const String& name, const TOutputStamp& stamp) {
        if (index == 0) RecordCommit(name, stamp);
    };
    return converter_.get();
}

TAVTaskStatus TAVTask::Status() const {
    switch (converter_ ? converter_->State() : cvIdle) {
        case cvWaitingForSlot: return stWaiting;
        case cvRunning: return stRunning;
        default: break;
    }
    switch (RunElsewhere()) {
        case TRunElsewhere::Waiting: return stWaiting;
        case TRunElsewhere::Converting: return stRunning;
        default: return status_;
    }
}

TRunElsewhere TAVTask::RunElsewhere() const {
    if (busy_ || id_ == 0 || isConverted_ || (status_ != stError && status_ != stStopped)) return TRunElsewhere::None;
    // Let go of there since the last look: as that look saw it, until the next one tells how it ended.
    const TRunElsewhere now = TTaskLock::RunElsewhere(id_);
    return now != TRunElsewhere::None ? now : elsewhere_;
}

void TAVTask::QueueToTask(std::function<void(TAVTask&)> call) {
    TThread::Queue(nullptr, [self = self_, call = std::move(call)] {
        if (*self) call(**self);
    });
}

bool TAVTask::OtherTaskNames(const String& output) const {
    return dmGlobal() && TPersistentManager::NamesTarget(output, id_);
}

String TAVTask::ChooseOutput() {
    TConversionSettings& settings = *Settings();
    if (Trim(settings.TargetFolder()).IsEmpty()) return settings.TargetFile();
    const String source = settings.SourceFiles()->Strings(0);
    const String output = FreeOutputName(
        IncludeTrailingPathDelimiter(settings.TargetFolder()) + ChangeFileExt(ExtractFileName(source), String()),
        settings.TargetFile(), [this](const String& name) { return OtherTaskNames(name); });
    settings.SetTargetFile(output);
    settings.SetTargetFolder(String());
    return output;
}

String TAVTask::OutputRefusal(const String& output) const {
    const TConversionSettings& settings = *Settings();
    const String source = settings.SourceFiles()->Count() > 0 ? settings.SourceFiles()->Strings(0) : String();
    if (settings.SourceType() == stFile && !source.IsEmpty() && SameFile(output, source))
        return Format("输出文件不能与源文件相同：%s", {output});
    if (category_ && !output.IsEmpty()) {
        const std::string outputKey = SameFileKey(output);
        const bool ownHold = heldTarget_ && heldTarget_->first == category_ && heldTarget_->second == outputKey;
        if (category_->OutputHolders(outputKey) > (ownHold ? 1 : 0))
            return Format("另一个任务正在输出到同一文件：%s", {output});
    }
    // A file of the name is not a refusal: OutputClearOfOthersFiles moves away from it.
    return TakenOutputReason(output, [this](const String& name) { return OtherTaskNames(name); }, true);
}

const std::string& TAVTask::TargetKey() const {
    const String& target = Settings()->TargetFile();
    if (!targetKey_ || targetKey_->first != target) targetKey_.emplace(target, SameFileKey(target));
    return targetKey_->second;
}

void TAVTask::SetCategory(TNodeObject* value) {
    category_ = value;
    if (heldTarget_) HoldTarget();
}

void TAVTask::HoldTarget() {
    LetGoOfTarget();
    if (!busy_ || !category_ || Settings()->TargetFile().IsEmpty()) return;
    heldTarget_.emplace(category_, TargetKey());
    category_->HoldOutput(heldTarget_->second);
}

void TAVTask::LetGoOfTarget() {
    if (!heldTarget_) return;
    heldTarget_->first->LetGoOfOutput(heldTarget_->second);
    heldTarget_.reset();
}

bool TAVTask::OwnsOutput(const String& output) const {
    const TConversionSettings& settings = *Settings();
    return settings.WrittenTime() != 0 && output == settings.TargetFile() &&
           OutputStampOf(output) == TOutputStamp{settings.WrittenSize(), settings.WrittenTime()};
}

String TAVTask::OutputClearOfOthersFiles(const String& output) {
    return OutputNameHeld(output) && !OwnsOutput(output) ? MoveToFreeName(output) : output;
}

void TAVTask::OutputTaken(String& name, bool& replace) {
    if (OwnsOutput(name)) replace = true;
    else name = MoveToFreeName(name);
}

String TAVTask::MoveToFreeName(const String& taken) {
    const String output = FreeOutputName(ChangeFileExt(taken, String()), ExtractFileExt(taken),
                                         [this](const String& name) { return OtherTaskNames(name); });
    Settings()->SetTargetFile(output);
    HoldTarget();
    AppendLogLine(Format("输出文件名已被另一个文件占用：%s，改为：%s", {taken, output}));
    StoreSettings();
    RefreshTaskRow();
    return output;
}

void TAVTask::KeepWrittenOutput() {
    const std::optional<TAVConverter::TWrittenOutput> written = converter_->WrittenOutput();
    if (written) SetWrittenOutput(*Settings(), written->name, written->stamp);
}

void TAVTask::RecordCommit(const String& name, const TOutputStamp& stamp) {
    TConversionSettings& settings = *Settings();
    if (settings.LastRun() != lrStopped) settings.SetLastRun(lrCommitted);
    // In the row only: until the file has its name, a file there is the one the settings tell of.
    const String owned = settings.TargetFile();
    const TOutputStamp ownedStamp{settings.WrittenSize(), settings.WrittenTime()};
    SetWrittenOutput(settings, name, stamp);
    StoreSettings();
    SetWrittenOutput(settings, owned, ownedStamp);
}

void TAVTask::StoreSettings() {
    if (id_ == 0) return;
    try {
        TPersistentManager::SaveTaskSettings(this);
    } catch (const std::exception& error) {
        Application().HandleException(error);
    }
}

void TAVTask::Refuse(const String& reason) {
    ReleaseDvdReading();
    status_ = stError;
    AppendLogLine(reason);
    StoreLog();
    RefreshTaskRow();
    ShowError(reason);
}

void TAVTask::ReleaseDvdReading() {
    if (auto* release = dynamic_cast<IStreamRelease*>(dvdStream_.get())) release->ReleaseReading();
}

void TAVTask::NewDvdStream() {
    dvdStream_.reset();
    TConversionSettings& settings = *Settings();
    auto stream = std::make_shared<TDvdStream>(settings.DvdDriver(), settings.DvdTitle(), settings.DvdAngle(),
                                               settings.DvdChapter(), settings.DvdThrough());
    const String url = StreamURL(RegisterStream(stream));
    if (settings.SourceFiles()->Count() == 0) settings.SourceFiles()->Add(url);
    else settings.SourceFiles()->SetStrings(0, url);
    dvdStream_ = std::move(stream);
}

bool TAVTask::LockRun() { return id_ == 0 || lock_.Held() || lock_.Acquire(id_); }

void TAVTask::Start(TSemaphore* slotSemaphore) {
    if (busy_) return;
    if (!SettingsError().IsEmpty()) {
        ShowError(SettingsError());
        return;
    }
    if (!LockRun()) {
        ShowError(Format("该任务正在另一个程序中转换：%s", {Settings()->TargetFile()}));
        return;
    }
    if (LeaveIfEndedElsewhere()) return;
    elsewhere_ = TRunElsewhere::None;
    status_ = stRunning;
    ForgetFileSizes();
    ResetLog();
    if (Settings()->SourceType() == stDvd && (!dvdStream_ || runNumber_ > 0)) NewDvdStream();
    TAVConverter& converter = *Converter();
    converter.InputFiles()->Clear();
    converter.InputFiles()->Add(Settings()->SourceFiles()->Strings(0));
    const String output = ChooseOutput();
    const String refusal = OutputRefusal(output);
    if (!refusal.IsEmpty()) {
        lock_.Release();
        Refuse(refusal);
        return;
    }
    converter.OutputFiles()->Clear();
    converter.OutputFiles()->Add(OutputClearOfOthersFiles(output));
    converter.SetConvertOptions(Settings()->ConvertOptions());
    converter.SetOutputMark(OutputMark());
    busy_ = true;
    HoldTarget();
    ++runNumber_;
    // Running once its slot is granted (TaskProgress).
    Settings()->SetLastRun(lrWaiting);
    StoreSettings();
    try {
        converter.StartConversion(slotSemaphore);
    } catch (...) {
        EndRun();
        throw;
    }
}

void TAVTask::Pause() {
    status_ = stPaused;
    if (converter_) converter_->PauseConversion();
    convertingLock_.Release();
    StoreLog();
    RefreshTaskRow();
}

void TAVTask::Resume() {
    status_ = stRunning;
    if (converter_) converter_->ResumeConversion();
    RefreshTaskRow();
}

void TAVTask::Stop() {
    status_ = stStopped;
    if (converter_) converter_->StopConversion();
    StoreLog();
    RefreshTaskRow();
}

bool TAVTask::TargetExists() const { return isConverted_ && FileExists(Trim(Settings()->TargetFile())); }

bool TAVTask::SourceExists() const {
    const TStrings& sources = *Settings()->SourceFiles();
    return sources.Count() > 0 && FileExists(sources.Strings(0));
}

const String& TAVTask::GetProfileName() const { return Settings()->Profile(); }

void TAVTask::ShowLogIfListed() {
    if (LogListBox() && IsShownList(this)) LogListBox()->Items()->Assign(Log());
}

void TAVTask::ResetLog() {
    Log()->Clear();
    logUnstored_ = true;
    ShowLogIfListed();
}

void TAVTask::ClearLog() {
    Log()->Clear();
    if (LogListBox()) LogListBox()->Items()->Assign(Log());
    TPersistentManager::ClearTaskLog(this);
    logUnstored_ = false;
}

void TAVTask::DeleteTask(bool deleteSource, bool deleteConverted) {
    if (busy_) {
        // One that still waits for its slot has converted nothing to keep: it goes once stopped.
        if (Status() == stWaiting) deleteWhenEnded_ = TDeleteChoice{deleteSource, deleteConverted};
        Stop();
        return;
    }
    if (id_ != 0 && TTaskLock::HeldElsewhere(id_)) {
        ShowError(Format("该任务正在另一个程序中转换：%s", {Settings()->TargetFile()}));
        return;
    }
    if (LeaveIfEndedElsewhere()) return;
    // What another task's record names stays: that task's file.
    const String target = Trim(Settings()->TargetFolder()).IsEmpty() ? Trim(Settings()->TargetFile()) : String();
    const bool ownsTarget = !target.IsEmpty() && !OtherTaskNames(target);
    TPersistentManager::DeleteTaskRecord(this);
    logUnstored_ = false;
    if (deleteSource && SourceExists()) DeleteFileQuietly(Settings()->SourceFiles()->Strings(0));
    if (ownsTarget) {
        // The partial file of a run the program did not live to end.
        DeleteFileQuietly(PartialOutputName(target));
        // A file that came to the name after the run, or that no run wrote, stays.
        if (deleteConverted && OwnsOutput(target))
            for (const String& file : ExistingOutputFiles(target)) DeleteFileQuietly(file);
    }
    LeaveList();
}

void TAVTask::DeleteWhenEnded() {
    const std::optional<TDeleteChoice> choice = std::exchange(deleteWhenEnded_, std::nullopt);
    if (choice && !busy_ && status_ == stStopped) DeleteTask(choice->source, choice->converted);
}

void TAVTask::LeaveList() {
    RTL_ASSERT(category_, "The task is in no list");
    TNodeObject* category = category_;
    const std::unique_ptr<TAVTask> self = category->ExtractTask(this);
    if (OwnNode() && OwnerTree()) OwnerTree()->RemoveNode(OwnNode());
}

bool TAVTask::LeaveIfEndedElsewhere(bool tell) {
    if (id_ == 0 || isConverted_) return false;
    const TStoredTaskRow row = TPersistentManager::StoredTaskRow(id_);
    // A row still to be written is no row another copy deleted.
    if (row == TStoredTaskRow::Unfinished || (row == TStoredTaskRow::Missing && dmGlobal()->KeptWrites().Keeps(id_)))
        return false;
    lock_.Release();
    // The row is another copy's now: nothing of this task is stored.
    logUnstored_ = false;
    if (tell)
        ShowInformation(Format(row == TStoredTaskRow::Finished ? "该任务已由另一个程序转换完成：%s"
                                                                : "该任务已被另一个程序删除：%s",
                               {Settings()->TargetFile()}));
    LeaveList();
    return true;
}

void TAVTask::TakeUpRunEndedElsewhere() {
    settings_.reset();
    settingsError_.clear();
    storedLogUnread_ = true;
    ForgetFileSizes();
    status_ = Settings()->LastRun() == lrStopped ? stStopped : stError;
    ShowLogIfListed();
}

void TAVTask::ShowProperties(TBaseViewTree* detailsTree, TCustomListBox* logListBox) {
    RTL_ASSERT(detailsTree && logListBox, "No details tree or log list box");
    TNodeObject::ShowProperties(detailsTree, logListBox);
    ReplaceColumns(detailsTree, kDetailsColumns);
    logListBox->Items()->Assign(Log());
}

void TAVTask::RefreshTaskRow() {
    if (category_ && IsShownList(category_)) InvalidateTree(category_);
}

void TAVTask::TaskProgress() {
    // Progress comes while the run holds its slot.
    if (id_ != 0 && !convertingLock_.Held() && converter_->State() == cvRunning) {
        convertingLock_.Acquire(id_);
        if (Settings()->LastRun() == lrWaiting) {
            Settings()->SetLastRun(lrRunning);
            StoreSettings();
        }
    }
    // Only the figures of its own row change.
    if (OwnNode() && OwnerTree()) OwnerTree()->InvalidateRow(OwnNode());
    StoreRunFiguresOnce();
    StoreLogWhenDue();
}

void TAVTask::KeepRunFigures() {
    if (!HasRun()) return;
    TConversionSettings& settings = *Settings();
    settings.SetDuration(SourceDuration(settings, Converter()->Duration()));
    // The source's size is otherwise kept only once its row's cell has been
    // drawn: a run never shown would be stored as "0KB".
    if (settings.SourceFileSize() == 0) settings.SetSourceFileSize(Converter()->InputSize());
}

void TAVTask::KeepFiguresOfFiles() {
    ReadFileSizes();
    TConversionSettings& settings = *Settings();
    if (settings.Duration() > 0 || settings.SourceType() != stFile || settings.SourceFiles()->Count() == 0) return;
    if (const std::optional<double> duration = MediaDuration(settings.SourceFiles()->Strings(0)))
        settings.SetDuration(*duration);
}

void TAVTask::ReadFileSizes() {
    TConversionSettings& settings = *Settings();
    if (settings.SourceFileSize() == 0) settings.SetSourceFileSize(SourceFileBytes(settings));
    keptOutputSize_ = TargetFilesSize(settings.TargetFile());
    fileSizesRead_ = true;
}

void TAVTask::RequestFileSizes() {
    if (std::exchange(fileSizesRequested_, true)) return;
    // Not QueueToTask: on the GUI thread it would read them at once, inside the paint.
    QueueLater([self = self_] {
        TAVTask* task = *self;
        if (!task) return;
        task->fileSizesRequested_ = false;
        if (task->fileSizesRead_) return;
        task->ReadFileSizes();
        if (task->OwnNode() && task->OwnerTree()) task->OwnerTree()->InvalidateRow(task->OwnNode());
    });
}

void TAVTask::StoreRunFiguresOnce() {
    if (id_ == 0 || figuresStoredRun_ == runNumber_ || Converter()->Duration() <= 0 || Converter()->InputSize() <= 0)
        return;
    figuresStoredRun_ = runNumber_;
    KeepRunFigures();
    StoreSettings();
}

void TAVTask::StoreLogWhenDue() {
    if (std::chrono::steady_clock::now() - logStored_ >= kLogStoreInterval) StoreLog();
}

void TAVTask::TaskLogLine(const String& line) {
    QueueToTask([line](TAVTask& task) { task.AppendLogLine(line); });
}

void TAVTask::AppendLogLine(const String& line) {
    TStringList& log = *Log();
    while (log.Count() >= kMaxLogLines) log.Delete(0);
    log.Add(Trim(line));
    logUnstored_ = true;
    ShowLogIfListed();
    StoreLogWhenDue();
}

void TAVTask::StoreLog() {
    if (id_ == 0 || !logUnstored_) return;
    logStored_ = std::chrono::steady_clock::now();
    logUnstored_ = false;
    try {
        TPersistentManager::SaveTaskLog(this);
    } catch (const std::exception& error) {
        Application().HandleException(error);
    }
}

void TAVTask::TaskFailed(const String& message, const String& lastErrorLine) {
    const int run = runNumber_;
    QueueToTask([message, lastErrorLine, run](TAVTask& task) {
        if (task.runNumber_ != run) return;
        task.status_ = stError;
        task.AppendLogLine(message);
        task.StoreLog();
        task.EndRunWhenIdle(run);
        task.ReportFailure(message, lastErrorLine);
    });
}

void TAVTask::ReportFailure(const String& message, const String& lastErrorLine) {
    if (std::exchange(failureReportedRun_, runNumber_) == runNumber_) return;
    StoreRunFiguresOnce();
    // The log tells it.
    if (FailedForToldDamage()) return;
    TellRunFailure(SourceText(*Settings()), FailureCause(message, lastErrorLine));
}

bool TAVTask::FailedForToldDamage() const {
    const auto* title = dynamic_cast<const TDvdStream*>(dvdStream_.get());
    const std::optional<TUnreadableDvdTitle> fault = title ? title->ReadFaultWhere() : std::nullopt;
    if (!fault || !DiscAtFault(fault->fault) || !dmGlobal()) return false;
    const TConversionSettings& settings = *Settings();
    return dmGlobal()->RunFailures().DamageTold(settings.DvdDriver(), settings.DvdTitle());
}

void TAVTask::TaskStopped() {
    const int run = runNumber_;
    status_ = stStopped;
    TConversionSettings& settings = *Settings();
    settings.SetLastRun(lrStopped);
    settings.SetStoppedPercent(converter_->ProgressPercent());
    settings.SetStoppedSeconds(converter_->ElapsedSeconds());
    // A run that ends now stores its log once, with the line of its stop.
    QueueToTask([run](TAVTask& task) {
        task.EndRunWhenIdle(run);
        task.StoreLog();
    });
}

void TAVTask::EndRunWhenIdle(int runNumber) {
    if (runNumber != runNumber_ || !busy_) return;
    if (converter_->State() == cvIdle) return EndRun();
    // The worker's last steps raise no event: a watcher tells the GUI thread when they are done.
    endWatcher_ = std::jthread([converter = converter_.get(), runNumber, self = self_](std::stop_token stop) {
        if (!converter->WaitForIdle(stop)) return;
        TThread::Queue(nullptr, [self, runNumber] {
            if (*self && (*self)->runNumber_ == runNumber && (*self)->busy_) (*self)->EndRun();
        });
    });
}

void TAVTask::EndRun(bool filing) {
    busy_ = false;
    // A run that failed before its input opened has not closed it.
    ReleaseDvdReading();
    LetGoOfTarget();
    convertingLock_.Release();
    KeepWrittenOutput();
    TConversionSettings& settings = *Settings();
    if (status_ == stStopped) {
        const std::optional<TAVConverter::TWrittenOutput> written = converter_->WrittenOutput();
        AppendLogLine(Format("转换已停止：进度 %d%%，用时 %s；%s",
                             {settings.StoppedPercent(), FormatHMS(settings.StoppedSeconds()),
                              written ? Format("已转换的部分保留在：%s", {written->name}) : String(u"没有写出文件")}));
        StoreLog();
    } else if (status_ != stFinished) {
        settings.SetLastRun(lrNone);
    }
    // Before the lock goes: a run another copy starts then is recorded after this one.
    StoreSettings();
    // A finished run keeps it until its row is filed: another copy would see an unfinished row let go.
    if (!filing) lock_.Release();
    ReadFileSizes();
    RefreshTaskRow();
    // Later, once the calls that ended the run (on this thread too) have done with the task.
    if (deleteWhenEnded_)
        QueueLater([self = self_] {
            if (*self) (*self)->DeleteWhenEnded();
        });
}

void TAVTask::TakeUpLastRun() {
    if (id_ != 0 && !TTaskLock::HeldElsewhere(id_)) TakeUpOwnLastRun();
}

void TAVTask::TakeUpLastRuns(std::span<TAVTask* const> tasks) {
    std::vector<int> ids;
    ids.reserve(tasks.size());
    for (const TAVTask* task : tasks) ids.push_back(task->ID());
    const std::vector<TRunElsewhere> elsewhere = TTaskLock::RunsElsewhere(ids);
    auto later = std::make_shared<std::vector<std::shared_ptr<TAVTask*>>>();
    int kept = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (elsewhere[i] != TRunElsewhere::None) continue;
        if (kept == kTakenUpAtOnce) {
            later->push_back(tasks[i]->self_);
            continue;
        }
        const std::shared_ptr<TAVTask*> self = tasks[i]->self_;
        tasks[i]->TakeUpOwnLastRun();
        if (*self) ++kept;
    }
    if (!later->empty()) TakeUpInTurns(std::move(later), 0);
}

void TAVTask::TakeUpOwnLastRun() {
    // A task run here before its turn came records its own run.
    if (id_ == 0 || busy_ || HasRun() || isConverted_ || !SettingsError().IsEmpty()) return;
    TConversionSettings& settings = *Settings();
    const String target = Trim(settings.TargetFolder()).IsEmpty() ? settings.TargetFile() : String();
    const String partial = target.IsEmpty() ? String() : PartialOutputName(target);
    const bool partialLeft = !partial.IsEmpty() && FileExists(partial);
    if (!partial.IsEmpty()) DeleteFileQuietly(partial);
    const TAVLastRun lastRun = settings.LastRun();
    if (lastRun == lrCommitted && OwnsOutput(target)) return FileFinishedBeforeRestart(target);
    // Only a run whose end the row never took, and that was not cut off while it wrote, is read for a finish.
    const bool endUnrecorded =
        (lastRun == lrWaiting || lastRun == lrRunning || lastRun == lrCommitted) && !partialLeft;
    if (const std::optional<String> finished = FinishedOutput(endUnrecorded)) {
        settings.SetTargetFile(*finished);
        settings.SetTargetFolder(String());
        if (const std::optional<TOutputStamp> stamp = OutputStampOf(*finished))
            SetWrittenOutput(settings, *finished, *stamp);
        return FileFinishedBeforeRestart(*finished);
    }
    // Its run waited for a slot and wrote nothing: it waits again.
    if (lastRun == lrWaiting && !partialLeft) {
        auto* root = dynamic_cast<TConvertingNode*>(category_);
        return Start(root ? root->SlotSemaphore() : nullptr);
    }
    if (lastRun == lrStopped) {
        status_ = stStopped;
        return;
    }
    if (lastRun == lrNone && !partialLeft) return;
    AppendLogLine(partialLeft ? u"转换因程序退出而中断，未完成的输出文件已删除" : u"转换因程序退出而中断");
    settings.SetLastRun(lrNone);
    StoreSettings();
    StoreLog();
}

void TAVTask::FileFinishedBeforeRestart(const String& target) {
    AppendLogLine(Format("转换已完成：%s（程序在记录完成之前退出，重新启动后补记）", {target}));
    Settings()->SetLastRun(lrNone);
    KeepFiguresOfFiles();
    // The run ended as its output was last written, not at this start.
    TDateTime finished;
    if (!FileAge(target, finished)) finished = Now();
    try {
        TPersistentManager::SaveFinishedTask(this, finished);
    } catch (const std::exception& error) {
        Application().HandleException(error);
        return;
    }
    logUnstored_ = false;
    LeaveList();
}

String TAVTask::OutputMark() const {
    return id_ == 0 ? String() : Format("%d %s", {id_, ExpandFileName(TaskDatabaseFileName())});
}

std::optional<String> TAVTask::FinishedOutput(bool readUnmarked) const {
    const TConversionSettings& settings = *Settings();
    const String mark = OutputMark();
    String base, suffix;
    if (Trim(settings.TargetFolder()).IsEmpty()) {
        base = ChangeFileExt(settings.TargetFile(), String());
        suffix = ExtractFileExt(settings.TargetFile());
    } else if (settings.SourceFiles()->Count() > 0) {
        base = IncludeTrailingPathDelimiter(settings.TargetFolder()) +
               ChangeFileExt(ExtractFileName(settings.SourceFiles()->Strings(0)), String());
        suffix = settings.TargetFile();
    }
    if (mark.IsEmpty() || Trim(base).IsEmpty()) return std::nullopt;
    const bool readable = readUnmarked && settings.SourceType() == stFile && settings.SourceFiles()->Count() > 0 &&
                          !FramePatternOf(base + suffix);
    const TOutputStamp recorded{settings.WrittenSize(), settings.WrittenTime()};
    const TAVConvertOptions& options = *settings.ConvertOptions();
    // The names FreeOutputName goes through, while files hold them.
    for (int n = 0;; ++n) {
        const String name = n == 0 ? base + suffix : Format("%s_%d%s", {base, n, suffix});
        if (!OutputNameHeld(name)) return std::nullopt;
        const std::optional<String> carried = OutputMarkOf(name);
        if (carried == mark) return name;
        // Another run's mark tells the file as that run's; a name another row holds is that row's;
        // the file the row records is the recorded run's, which did not finish.
        if (!carried && readable && !OtherTaskNames(name) &&
            !(recorded.time != 0 && OutputStampOf(name) == recorded) &&
            OutputLastsWholeSpan(name, settings.SourceFiles()->Strings(0), options.StartTime(), options.RecordingTime()))
            return name;
    }
}

void TAVTask::TaskCompleted() {
    const bool failed = converter_->Failed();
    status_ = failed ? stError : stFinished;
    EndRun(!failed);
    if (failed) {
        const TStringList& log = *Log();
        if (!log.Count() || log.Strings(log.Count() - 1) != Trim(converter_->ErrorMessage()))
            AppendLogLine(converter_->ErrorMessage());
        StoreLog();
        RefreshTaskRow();
        ReportFailure(converter_->ErrorMessage(), String());
        return;
    }
    FileAsFinished();
}

void TAVTask::FileAsFinished() {
    status_ = stFinished;
    Settings()->SetLastRun(lrNone);
    RefreshTaskRow();
    try {
        TPersistentManager::SaveFinishedTask(this);
    } catch (const std::exception& error) {
        lock_.Release();
        status_ = stError;
        RefreshTaskRow();
        Application().HandleException(error);
        return;
    }
    lock_.Release();
    logUnstored_ = false;
    TNodeObject* root = category_;
    RTL_ASSERT(root, "The task is in no list");
    std::unique_ptr<TAVTask> self = root->ExtractTask(this);
    if (GlobalConfiguration() && GlobalConfiguration()->ShowAlert()) ShowFinishAlert(Settings()->TargetFile());
    PowerOffWhenDone(root);
    if (IsShownList(root)) {
        if (OwnNode() && root->TaskListTree()) root->TaskListTree()->RemoveNode(OwnNode());
    } else if (auto* shown = dynamic_cast<TConvertedNode*>(root->OwnerTree() ? FocusedObject(root->OwnerTree()) : nullptr);
               shown && shown->ID() == CategoryId() && shown->TaskListTree()) {
        isConverted_ = true;
        TAVTask* task = shown->AppendTask(std::move(self));
        // The category lists its newest first.
        AddTopNodeObjectFirst(shown->TaskListTree(), task);
        return;
    }
    // No list holds the task: it goes now, which its converter's completion allows.
}

namespace {

std::unique_ptr<TAVTask> NewTask(TConvertingNode* root, TConversionSettings* settings) {
    auto task = std::make_unique<TConvertingTask>(settings, root->TaskListTree());
    task->SetCategoryId(settings->CategoryId());
    return task;
}

// Puts the stored Made in Root's list, shows their rows when the current-run
// list is shown, and starts them.
std::vector<TAVTask*> ListAndStart(TConvertingNode* root, std::vector<std::unique_ptr<TAVTask>> made,
                                   TSemaphore* slotSemaphore) {
    std::vector<TAVTask*> tasks;
    for (auto& task : made) tasks.push_back(root->AppendTask(std::move(task)));
    if (IsShownList(root) && root->TaskListTree()) AddTaskNodes(root->TaskListTree(), tasks);
    for (TAVTask* task : tasks) {
        task->Start(slotSemaphore);
        // Starting turned the target folder and extension into the output's path: a
        // started task stored it, one refused afterwards has not.
        if (!task->Busy()) TPersistentManager::SaveTaskSettings(task);
    }
    return tasks;
}

} // namespace

std::vector<TAVTask*> StartStoredTasks(TConvertingNode* root, std::span<TConversionSettings* const> settings,
                                       TSemaphore* slotSemaphore, int waitMs,
                                       const std::function<void(int firstId)>& beforeCommit) {
    std::vector<std::unique_ptr<TAVTask>> made;
    std::vector<TAVTask*> tasks;
    for (TConversionSettings* one : settings) {
        made.push_back(NewTask(root, one));
        tasks.push_back(made.back().get());
    }
    {
        TStoreTransaction transaction(waitMs);
        TPersistentManager::InsertTasks(tasks);
        if (beforeCommit && !tasks.empty()) beforeCommit(tasks.front()->ID());
        // Before any starts: a run the store does not know of would finish unrecorded.
        transaction.Commit();
    }
    return ListAndStart(root, std::move(made), slotSemaphore);
}

TAVTask* StartTaskWithKeptRow(TConvertingNode* root, TConversionSettings* settings, TSemaphore* slotSemaphore) {
    std::vector<std::unique_ptr<TAVTask>> made;
    made.push_back(NewTask(root, settings));
    TPersistentManager::KeepTaskRow(made.back().get());
    return ListAndStart(root, std::move(made), slotSemaphore).front();
}

std::vector<TAVTask*> AddTasks(TConvertingNode* root, std::span<TConversionSettings* const> settings,
                               TSemaphore* slotSemaphore) {
    try {
        return StartStoredTasks(root, settings, slotSemaphore, kCommitWaitMs);
    } catch (const ESQLiteError& error) {
        ShowError(Format("任务数据库无法写入：%s\n%s\n任务未开始。",
                         {ExpandFileName(TaskDatabaseFileName()), error.Message()}));
        return {};
    }
}

namespace {

// A stop asked for and not made yet: the task, unless it is gone, and the run to stop.
struct TPendingStop {
    std::shared_ptr<TAVTask*> task;
    int run;
};

// The stops StopTasks left for later turns of the loop, in the order they are made.
std::deque<TPendingStop> pendingStops;
bool stopTurnQueued = false;

// A turn ends once it has stopped tasks this long or this many, whichever
// comes first: their writes, made after them, take about as long again, and
// the window answers between turns.
constexpr auto kStopTurnBudget = std::chrono::milliseconds(10);
constexpr int kStoppedInATurn = 50;

// Makes the pending stops of one turn, or all, and their writes together.
void MakePendingStops(bool all) {
    const auto stop = [all] {
        const auto start = std::chrono::steady_clock::now();
        for (int made = 0; !pendingStops.empty();) {
            if (!all && (made == kStoppedInATurn || std::chrono::steady_clock::now() - start >= kStopTurnBudget))
                break;
            const TPendingStop next = std::move(pendingStops.front());
            pendingStops.pop_front();
            // Gone, ended, or run again since: no stop of its run is due.
            TAVTask* task = *next.task;
            if (!task || !task->Busy() || task->RunNumber() != next.run) continue;
            task->Stop();
            ++made;
        }
    };
    if (TdmGlobal* module = dmGlobal()) module->KeptWrites().Together(stop);
    else stop();
}

void MakeStopTurn();

void QueueStopTurn() {
    if (pendingStops.empty() || std::exchange(stopTurnQueued, true)) return;
    QueueLater([] {
        stopTurnQueued = false;
        MakeStopTurn();
    });
}

// The next turn is queued once this one is made: what was posted meanwhile runs first.
void MakeStopTurn() {
    try {
        MakePendingStops(false);
    } catch (...) {
        QueueStopTurn();
        throw;
    }
    QueueStopTurn();
}

} // namespace

void StopTasks(std::span<TAVTask* const> tasks) {
    for (TAVTask* task : tasks) {
        // Waiting, it takes no slot before its stop's turn: neither one a
        // stopped run gives back nor one a finished run frees.
        if (task->converter_) task->converter_->KeepFromSlot();
        pendingStops.push_back({task->self_, task->runNumber_});
    }
    MakeStopTurn();
}

void FinishStops() {
    try {
        MakePendingStops(true);
    } catch (const std::exception& error) {
        ShowError(ErrorText(error));
    }
}

void StopRunsAtEnd(const TNodeObject& root) {
    std::vector<std::shared_ptr<TAVTask*>> stopping;
    for (const auto& task : root.Tasks()) {
        if (!task->busy_ || !task->converter_) continue;
        const auto state = task->converter_->State();
        if (state == cvWaitingForSlot) {
            task->converter_->KeepFromSlot();
            continue;
        }
        // A run that completed or is stopping already ends as it would have.
        if (state == cvRunning || state == cvPaused) task->Stop();
        stopping.push_back(task->self_);
    }
    while (std::ranges::any_of(stopping, [](const auto& task) { return *task && (*task)->busy_; })) CheckSynchronize(10);
}

TAVTask* AddTask(TConvertingNode* root, TConversionSettings* settings, TSemaphore* slotSemaphore) {
    const std::vector<TAVTask*> added = AddTasks(root, {&settings, 1}, slotSemaphore);
    return added.empty() ? nullptr : added.front();
}
