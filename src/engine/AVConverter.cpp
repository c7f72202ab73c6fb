/*
 * Runs one conversion at a time on a worker thread and keeps its state, slot, figures and events
 * in step between that worker and the threads that steer it. Control goes from StartConversion, by
 * way of a slot grant if a semaphore is given, to the worker, which opens, transcodes and commits,
 * then winds the run up in FinishRun. The transcoder talks back through a host object that updates
 * the figures and decides after a step whether to go on. Pause and stop only change an atomic
 * state and signal an event, which the worker looks at between steps. Handlers reach the main
 * thread either by a blocking call or by a queued one.
 */
#include "engine/AVConverter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/AVLib.h"
#include "engine/AVUtils.h"
#include "engine/CodecLock.h"
#include "engine/CodecThreads.h"
#include "engine/ConversionProgress.h"
#include "engine/ConversionRun.h"
#include "engine/ConverterInputs.h"
#include "engine/IdleRelease.h"
#include "engine/OutputCompleteness.h"
#include "engine/Transcoder.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/UnitRegistry.h"

// The worker of one run. Queuing the run's completion is its last use of the converter.
class TAVConvertThread final : public TThread {
public:
    // Created suspended, so that worker_ is assigned before Execute can run; StartWorker then
    // starts it.
    explicit TAVConvertThread(TAVConverter& converter) : TThread(true), converter_(converter) {}

protected:
    void Execute() override {
        LowerToConversionPriority();
        converter_.Work();
    }

private:
    TAVConverter& converter_;
};

RTL_PUBLISHED(TAVConverter, c) {
    using T = TAVConverter;
    c.Property("ConvertOptions", &T::ConvertOptions, &T::SetConvertOptions);
    c.Property("InputFiles", &T::InputFiles, &T::SetInputFiles);
    c.Property("OutputFiles", &T::OutputFiles, &T::SetOutputFiles);
    c.Property("OnLog", &T::OnLog, &T::OnLog);
    c.Property("OnProgress", &T::OnProgress, &T::OnProgress);
    c.Property("OnComplete", &T::OnComplete, &T::OnComplete);
    c.Property("OnStopped", &T::OnStopped, &T::OnStopped);
    // Keep this equal to the initial value of logLevel_, which is what a new converter really
    // starts with.
    c.Property("LogLevel", &T::LogLevel, &T::SetLogLevel).Default(llInfo);
    c.Property("OnVideoBuffer", &T::OnVideoBuffer, &T::OnVideoBuffer);
    c.Property("OnError", &T::OnError, &T::OnError);
    c.Property("OnVideoStats", &T::OnVideoStats, &T::OnVideoStats);
    c.Property("OnOutputTaken", &T::OnOutputTaken, &T::OnOutputTaken);
    c.Property("OnOutputCommit", &T::OnOutputCommit, &T::OnOutputCommit);
}

namespace {

// Call it only inside a catch block: the bare throw raises the exception being handled again to
// sort it by type, and with none being handled it ends the program.
String CurrentExceptionMessage() {
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return String(e.what());
    } catch (...) {
        return "unexpected error";
    }
}

// Synchronizes Method with the main thread unless the converter is being freed.
template <class Method>
void OnMainThread(const std::atomic<bool>& destroying, Method method) {
    // The flag is read when the main thread gets to the call, not when the worker asks, so a
    // converter whose destructor began in between gets no handler call. The wait also keeps the
    // references captured by the method valid.
    TThread::Synchronize(TThread::CurrentThread(), [&] {
        if (!destroying) method();
    });
}

const bool avConverterRegistered = (RegisterUnit(
                                 "AVConverter", [] { RegisterClass(TAVConverter::StaticClass()); },
                                 [] { UnRegisterClass(TAVConverter::StaticClass()); }, {"ConvertOptions"}),
                             true);

} // namespace

// The converter as its transcode sees it.
class TConverterHost final : public ITranscodeHost {
public:
    explicit TConverterHost(TAVConverter& converter) : converter_(converter) {}

    // The clock starts here and not in StartConversion, so neither the wait for a slot nor the
    // opening counts as elapsed time.
    void TranscodeStarted(int64_t) override { converter_.runTime_.Start(GetTickCount64()); }
    void PositionReached(double seconds) override {
        // Keeps the largest time, so the position never runs backwards within a run: after 4.0, a
        // report of 3.9 changes nothing.
        if (seconds > converter_.position_) converter_.position_ = seconds;
    }
    bool StepDone(bool stoppable) override {
        // Progress is queued before a pause or stop is looked at, so the step that ends a run
        // still gets its report in ahead of OnStopped.
        if (converter_.OnProgress) converter_.QueueProgress();
        // A step that is not stoppable goes on even while paused or asked to stop; the request
        // stays in the state for a later step.
        if (!stoppable || converter_.HoldWhilePaused()) return true;
        converter_.RaiseStopped();
        return false;
    }
    void Reported(int64_t, const TTranscodeFigures& figures) override {
        converter_.inputSize_ = figures.inputSize;
        converter_.outputSize_ = figures.outputSize;
        converter_.bitrate_ = figures.bitrate;
    }
    bool WantsVideoBuffer() override { return bool(converter_.OnVideoBuffer); }
    bool VideoBuffer(TAVBitmap& bitmap, double timeStamp) override {
        // Stays false when the converter is being freed, because the call is then skipped and the
        // picture counts as untouched.
        bool modified = false;
        OnMainThread(converter_.destroying_,
                     [&] { modified = converter_.DoVideoBuffer(bitmap, timeStamp); });
        return modified;
    }
    bool WantsVideoStats() override { return bool(converter_.OnVideoStats); }
    void VideoStats(const TVideoStats& stats) override {
        if (converter_.destroying_) return;
        // Runs directly on the worker, without a check for a handler: an empty one would throw, so
        // WantsVideoStats has to be asked first.
        converter_.OnVideoStats(&converter_, stats.width, stats.height, stats.bitrate, stats.avgBitrate,
                                stats.frameNumber, stats.elapse);
    }
    void DeinterlaceFailed() override {
        if (std::exchange(converter_.deinterlaceReported_, true) || converter_.destroying_) return;
        ShowAVError("Deinterlacing failed");
    }
    void Faulted(const String& message) override {
        if (!converter_.EndsStopped()) converter_.Fail(message, nullptr);
    }

private:
    TAVConverter& converter_;
};

TAVConverter::TAVConverter(TComponent* owner) : TImplements(owner) { LoadAVLib(); }

TAVConverter::~TAVConverter() {
    *self_ = nullptr;
    // Set before StopConversion, so that the stop made here raises no OnStopped.
    destroying_ = true;
    StopConversion();
    // StopConversion signals only when it changes the state. A stop may have been requested
    // already, so the worker is woken here in any case before it is waited for.
    stateChanged_.SetEvent();
    worker_.reset(); // waits; a completion not yet raised is dropped
}

int TAVConverter::ProgressPercent() const {
    // Uses Position() and not position_, so that a handler of OnProgress gets a percentage that
    // matches the position it reads.
    return ::ProgressPercent(duration_, Position(), convertOptions_->StartTime(), convertOptions_->RecordingTime());
}

uint64_t TAVConverter::ElapsedMilliseconds() const {
    return shownFigures_ ? shownFigures_->elapsedMs : runTime_.Milliseconds(GetTickCount64());
}

int64_t TAVConverter::ElapsedSeconds() const { return static_cast<int64_t>(ElapsedMilliseconds() / 1000); }

int64_t TAVConverter::RemainingSeconds() const {
    return ::RemainingSeconds(ElapsedMilliseconds(), ProgressShare(duration_, Position(), convertOptions_->StartTime(),
                                                                   convertOptions_->RecordingTime()));
}

void TAVConverter::StartConversion(TSemaphore* semaphore) {
    if (busy_) throw EInvalidOperation("The converter is already converting");
    PrepareFreedMemoryRelease();
    // Waits for the last worker to be gone before the fields below are reset, since it may still
    // be in its closing lines after the state became idle.
    worker_.reset();
    semaphore_ = semaphore;
    slotRequest_.reset();
    slotRequestWithdrawn_ = false;
    {
        std::lock_guard lock(errorMutex_);
        errorMsg_.clear();
        lastestErrorLog_.clear();
        writtenOutput_.reset();
    }
    failed_ = false;
    stopped_ = false;
    inputSize_ = 0;
    outputSize_ = 0;
    bitrate_ = 0;
    runTime_.Reset();
    deinterlaceReported_ = false;
    {
        // The last run's worker is gone, and its queued calls with it.
        std::lock_guard lock(progressMutex_);
        progressPending_ = false;
        endFigures_.reset();
    }
    // Busy and counted before the slot is requested, because the grant may come on another thread
    // before Request has returned.
    busy_ = true;
    CountRunningConversion(true);
    // Waiting from here on, so that a stop before the slot is granted is kept.
    if (semaphore_) state_ = cvWaitingForSlot;
    try {
        if (semaphore_ && CanWaitForSlot()) slotRequest_ = semaphore_->Request([this] { SlotGranted(); });
        else StartWorker();
    } catch (...) {
        // Undoes the count, the busy flag and the waiting state, so that the converter can be
        // started again after the exception.
        worker_.reset();
        CountRunningConversion(false);
        busy_ = false;
        BecomeIdle();
        throw;
    }
}

void TAVConverter::StartWorker() {
    worker_ = MakeThread<TAVConvertThread>(*this);
    worker_->Start();
}

// Makes the same checks as the start of Convert and has to stay in step with them. A run refused
// here starts its worker without a slot and relies on Convert to throw; if Convert let it pass,
// AcquireSlot would find no slot and the run would end with neither an error nor OnStopped.
bool TAVConverter::CanWaitForSlot() const {
    if (inputFiles_->Count() == 0) return false;
    try {
        const TAVLibUse use;
        ResolveOutputFormat(convertOptions_->OutputFormat());
        return true;
    } catch (...) {
        return false;
    }
}

void TAVConverter::SlotGranted() {
    {
        std::lock_guard lock(slotMutex_);
        // Set before the worker starts: AcquireSlot gives up when a run with a semaphore does not
        // hold its slot.
        slotHeld_ = true;
    }
    try {
        StartWorker();
    } catch (...) {
        worker_.reset();
        ReleaseSlot();
        Fail(CurrentExceptionMessage(), nullptr);
        // Queued for no particular thread, as there is no worker to tie it to, so it is not
        // dropped with one and has to check self_. The run is wound up before DoError, whose
        // handler can then start the converter again.
        TThread::Queue(nullptr, [self = self_] {
            TAVConverter* converter = *self;
            if (!converter) return;
            converter->FinishRun(false);
            CountRunningConversion(false);
            converter->DoError();
        });
    }
}

void TAVConverter::EndWithdrawnRun() {
    // The state is idle before OnStopped is raised, so the handler can start a new run at once. On
    // the worker's path OnStopped comes first and the idle state after it.
    FinishRun(false);
    CountRunningConversion(false);
    RaiseStopped();
}

void TAVConverter::PauseConversion() {
    // Held over both the state change and the return of the slot, so that HoldWhilePaused, taking
    // a slot at the same moment, sees either both or neither.
    std::lock_guard lock(slotMutex_);
    int expected = cvRunning;
    if (!state_.compare_exchange_strong(expected, cvPaused)) return;
    runTime_.Pause(GetTickCount64());
    if (slotHeld_) {
        // The slot goes back at once, while the worker still finishes its current step; it stops
        // at its next call of HoldWhilePaused.
        slotHeld_ = false;
        if (semaphore_) semaphore_->Release();
    }
}

void TAVConverter::ResumeConversion() {
    int expected = cvPaused;
    // Leaves slotHeld_ false: the worker has to win a slot again in HoldWhilePaused before it goes
    // on, even if it never noticed the pause.
    if (state_.compare_exchange_strong(expected, cvRunning)) stateChanged_.SetEvent();
}

void TAVConverter::StopConversion() {
    for (const int from : {cvRunning, cvPaused, cvWaitingForSlot}) {
        int expected = from;
        if (!state_.compare_exchange_strong(expected, cvStopRequested)) continue;
        stateChanged_.SetEvent();
        // A reading that waits on its medium would keep the worker from its next step.
        InterruptDvdTitles(*inputFiles_);
        // Only a run whose request is withdrawn, now or earlier by KeepFromSlot, is ended here. If
        // the withdrawal fails, the slot was granted already, and the worker finds the stop in
        // AcquireSlot and ends the run itself.
        if (from == cvWaitingForSlot &&
            (std::exchange(slotRequestWithdrawn_, false) || (slotRequest_ && semaphore_->Withdraw(slotRequest_))))
            EndWithdrawnRun();
        return;
    }
}

void TAVConverter::KeepFromSlot() {
    // The state stays at waiting, so the run is still busy and WaitForIdle keeps blocking until
    // StopConversion ends it.
    if (state_ == cvWaitingForSlot && !slotRequestWithdrawn_ && slotRequest_ && semaphore_->Withdraw(slotRequest_))
        slotRequestWithdrawn_ = true;
}

String TAVConverter::ErrorMessage() const {
    std::lock_guard lock(errorMutex_);
    return errorMsg_;
}

std::optional<TAVConverter::TWrittenOutput> TAVConverter::WrittenOutput() const {
    std::lock_guard lock(errorMutex_);
    return writtenOutput_;
}

TOutputTaken TAVConverter::AskOnOutputTaken() {
    if (!OnOutputTaken) return nullptr;
    return [this](int index, String& name, bool& replace) {
        OnMainThread(destroying_, [&] {
            // Asked again here because the handler may have been removed since the run took this
            // function. Name and replace then keep the values they came with.
            if (OnOutputTaken) OnOutputTaken(this, index, name, replace);
        });
    };
}

TOutputCommit TAVConverter::TellOnOutputCommit() {
    if (!OnOutputCommit) return nullptr;
    return [this](int index, const String& name, const TOutputStamp& stamp) {
        OnMainThread(destroying_, [&] {
            if (OnOutputCommit) OnOutputCommit(this, index, name, stamp);
        });
    };
}

void TAVConverter::Log(int level, const String& message) {
    // FFmpeg's levels fall as severity rises: a fatal line (8) and an error (16) are kept for
    // DoError, a warning (24) is not.
    if (level <= AV_LOG_ERROR) {
        std::lock_guard lock(errorMutex_);
        lastestErrorLog_ = message;
    }
    // Outside the lock, so that the handler may call ErrorMessage, which takes the same mutex.
    if (OnLog && !destroying_) OnLog(this, level, message);
}

int TAVConverter::GetLevel() { return LogLevelToAV(logLevel_); }

void TAVConverter::DoError() {
    String message, log;
    {
        std::lock_guard lock(errorMutex_);
        message = errorMsg_;
        log = lastestErrorLog_;
    }
    bool handled = false;
    if (OnError) OnError(this, message, log, handled);
    // Otherwise the box joins both texts: "Cannot open" with the log line "Invalid data" gives
    // "Cannot open: Invalid data", while a message that already contains "Invalid data" is shown
    // alone.
    if (handled) return;
    // The message names the cause where the engine knows it; the log's last error line may add FFmpeg's.
    ShowAVError(log.empty() || Pos(log, message) > 0 ? message : message + ": " + log);
}

void TAVConverter::DoProgress() {
    try {
        // Only Exception is caught here; another type passes on to ShowProgress, which clears the
        // shown figures and throws it again.
        if (OnProgress) OnProgress(this);
    } catch (const Exception& e) {
        ShowAVError(e.Message());
    }
}

TAVConverter::TProgressFigures TAVConverter::CurrentFigures() const {
    // Reads position_ itself, since Position() would give back the figures already on show during
    // a handler.
    return {position_, runTime_.Milliseconds(GetTickCount64())};
}

void TAVConverter::QueueProgress() {
    {
        std::lock_guard lock(progressMutex_);
        // Folds reports together: three steps made while the main thread is busy queue one call,
        // which shows the figures of the third step or later.
        if (std::exchange(progressPending_, true)) return;
    }
    TThread::Queue(TThread::CurrentThread(), [self = self_] {
        if (TAVConverter* converter = *self) converter->ShowProgress();
    });
}

void TAVConverter::ShowProgress() {
    {
        std::lock_guard lock(progressMutex_);
        // Cleared before the handler runs, so that a step made meanwhile can queue the next call.
        // The figures are taken under the same lock, so the end of the run cannot reset them
        // between the two.
        progressPending_ = false;
        shownFigures_ = endFigures_ ? *std::exchange(endFigures_, std::nullopt) : CurrentFigures();
    }
    // However the handler ends, unless it freed the converter.
    const auto forget = [self = self_] {
        if (TAVConverter* converter = *self) converter->shownFigures_.reset();
    };
    try {
        DoProgress();
    } catch (...) {
        forget();
        throw;
    }
    forget();
}

void TAVConverter::KeepFiguresForPendingProgress() {
    std::lock_guard lock(progressMutex_);
    if (progressPending_) endFigures_ = CurrentFigures();
}

void TAVConverter::DoStopped() {
    if (OnStopped) OnStopped(this);
}

void TAVConverter::RaiseStopped() {
    // The flag is set even when the converter is being freed and no handler is called, because
    // FinishRun reads it to tell a stopped run from a complete one.
    if (stopped_.exchange(true)) return;
    OnMainThread(destroying_, [this] { DoStopped(); });
}

bool TAVConverter::DoVideoBuffer(TAVBitmap& bitmap, double timeStamp) {
    bool modified = false;
    if (OnVideoBuffer) OnVideoBuffer(this, &bitmap, timeStamp, modified);
    return modified;
}

void TAVConverter::DoComplete() {
    // A copy: the handler may free the converter, and with it OnComplete.
    const TAVNotifyEvent handler = OnComplete;
    try {
        if (handler) handler(this);
    } catch (...) {
    }
}

void TAVConverter::Work() {
    bool complete;
    {
        // The registration ends with this block, before the completion is queued, as the handler
        // of that completion may free the converter.
        TAVLoggerRegistration registration(TIntfPtr<IAVLogger>(static_cast<IAVLogger*>(this)));
        complete = RunConversion();
    }
    if (!complete) return;
    // Tied to the worker's thread, so the call is dropped when the destructor resets the worker;
    // that is why it can hold a plain pointer.
    TThread::Queue(TThread::CurrentThread(), [this] {
        if (destroying_) return;
        busy_ = false;
        DoComplete(); // may free the converter
    });
}

bool TAVConverter::RunConversion() {
    bool converted;
    try {
        const TAVLibUse use;
        converted = Convert();
    } catch (...) {
        // Raises OnError on the worker itself, unlike a failure inside Transcode, which goes to
        // the main thread.
        if (!EndsStopped()) Fail(CurrentExceptionMessage(), [this] { DoError(); });
        converted = false;
    }
    // Has to come before FinishRun, which sets the position and the clock back to zero.
    KeepFiguresForPendingProgress();
    const bool complete = FinishRun(converted);
    CountRunningConversion(false);
    // Only the last of several runs does this: with two under way, the first to end still counts
    // one and leaves the memory alone.
    if (RunningConversions() == 0) ReleaseFreedMemoryWhenIdle();
    return complete;
}

bool TAVConverter::Convert() {
    if (inputFiles_->Count() == 0) throw Exception("At least one input file must be specified");
    ResolveOutputFormat(convertOptions_->OutputFormat());
    if (!AcquireSlot()) {
        if (state_ == cvStopRequested) RaiseStopped();
        return false;
    }
    // Outside the codec lock: a disc may take the reader's bounds to answer.
    OpenDvdTitles(*inputFiles_);
    TConversionRun run;
    if (semaphore_) run.slots = semaphore_->MaximumCount();
    TStringList outputs;
    // Names are settled before the codec lock is taken: the question waits for the main thread,
    // and a lock held that long would block other conversions.
    for (int i = 0; i < outputFiles_->Count(); ++i)
        outputs.Add(OutputNameToOpen(i, outputFiles_->Strings(i), AskOnOutputTaken()));
    {
        const TCodecLocked locked;
        OpenConversion(run, *convertOptions_, *inputFiles_, outputs, remembered_,
                       [this](double duration) { duration_ = duration; });
    }
    // Known before the first report, so that a run failing before it still tells the size.
    if (AVIOContext* pb = run.inputFiles.empty() ? nullptr : run.inputFiles[0]->context->pb)
        inputSize_ = std::max<int64_t>(0, avlib::avio_size(pb));
    Transcode(run);
    // True even after a failed transcode, whose exceptions Transcode has dealt with, so that
    // OnComplete still comes, with Failed set.
    return true;
}

void TAVConverter::Transcode(TConversionRun& run) {
    TConverterHost host(*this);
    TTranscoder transcoder(run, *convertOptions_, host);
    try {
        transcoder.Run();
        // Checked only on a run that reached its own end, since a stopped one is expected to be
        // short. Damage sets failed_, which skips the commit below.
        if (!failed_ && !stopped_)
            if (const String damage = OutputDamage(run); !damage.IsEmpty()) Fail(damage, nullptr);
        // A stopped run keeps what it finished; a failed one leaves nothing.
        if (!failed_) {
            CommitOutputFiles(run, AskOnOutputTaken(), TellOnOutputCommit(), stopped_ ? String() : outputMark_);
            if (!run.outputFiles.empty() && run.outputFiles[0]->stamp) {
                std::lock_guard lock(errorMutex_);
                writtenOutput_ = TWrittenOutput{run.outputFiles[0]->name, *run.outputFiles[0]->stamp};
            }
        }
    } catch (...) {
        transcoder.StopReaders();
        if (!EndsStopped())
            Fail(CurrentExceptionMessage(), [this] { OnMainThread(destroying_, [this] { DoError(); }); });
    }
    // Reached on every path, as the catch block above does not throw the exception on.
    transcoder.Release();
}

bool TAVConverter::EndsStopped() {
    if (state_ != cvStopRequested) return false;
    RaiseStopped();
    return true;
}

void TAVConverter::Fail(const String& message, const std::function<void()>& report) {
    {
        std::lock_guard lock(errorMutex_);
        errorMsg_ = message;
    }
    // Set before the report, so that a handler of OnError already sees Failed and ErrorMessage.
    failed_ = true;
    if (destroying_) return;
    if (report) try {
            report();
        } catch (...) {
            ShowAVError(CurrentExceptionMessage());
        }
    // Logged after the report, because this line itself becomes the last error line and would hide
    // FFmpeg's from DoError.
    if (AV_LOG_ERROR <= GetLevel()) Log(AV_LOG_ERROR, "Conversion failed: " + message);
}

bool TAVConverter::HoldWhilePaused() {
    for (;;) {
        // Reset before the state is read: a resume or stop that comes after the reading sets the
        // event again and ends the wait below. The other order could lose that signal and leave
        // the worker asleep.
        stateChanged_.ResetEvent();
        const int state = state_;
        if (state == cvStopRequested || destroying_) return false;
        if (state == cvPaused) {
            stateChanged_.WaitFor();
            continue;
        }
        {
            std::lock_guard lock(slotMutex_);
            if (slotHeld_) return true;
            if (!semaphore_) {
                slotHeld_ = true;
                runTime_.GoOn(GetTickCount64());
                return true;
            }
        }
        // Waits for a slot and a state change together; when the event wins, no slot was taken and
        // the loop looks at the state afresh.
        if (semaphore_->WaitFor(INFINITE, &stateChanged_) != wrSignaled) continue;
        std::lock_guard lock(slotMutex_);
        if (state_ == cvRunning) {
            slotHeld_ = true;
            // The clock goes on only once the slot is held, so the wait for it after a resume is
            // left out of the elapsed time like the pause.
            runTime_.GoOn(GetTickCount64());
            return true;
        }
        semaphore_->Release(); // paused or stopped while waiting
    }
}

bool TAVConverter::AcquireSlot() {
    std::lock_guard lock(slotMutex_);
    if (semaphore_ && !slotHeld_) return false;
    // Set even if the change of state below fails, as the slot is then really held and FinishRun
    // must return it.
    slotHeld_ = true;
    // A stop that came while the wait ended: FinishRun gives the slot back.
    int expected = semaphore_ ? cvWaitingForSlot : cvIdle;
    return state_.compare_exchange_strong(expected, cvRunning);
}

void TAVConverter::ReleaseSlot() {
    std::lock_guard lock(slotMutex_);
    // A paused run gave its slot back already; without this check a stop during the pause would
    // release one count too many.
    if (!slotHeld_) return;
    slotHeld_ = false;
    if (semaphore_) semaphore_->Release();
}

bool TAVConverter::FinishRun(bool converted) {
    runTime_.Reset();
    position_ = 0;
    // The slot is free before the state is idle, so whoever waits for idle can count on it being
    // available to others.
    ReleaseSlot();
    // A stop that came after the run's last step finds its outputs committed: the run completes.
    const bool complete = converted && !stopped_;
    // A run that ends here may start again as soon as the state is seen idle: it is free before that.
    if (!complete) busy_ = false;
    BecomeIdle();
    return complete;
}

void TAVConverter::BecomeIdle() {
    {
        std::lock_guard lock(idleMutex_);
        state_ = cvIdle;
    }
    becameIdle_.notify_all();
}

bool TAVConverter::WaitForIdle(std::stop_token stop) const {
    std::unique_lock lock(idleMutex_);
    // Gives the result of the condition itself, so a stop request that finds the state already
    // idle still returns true.
    return becameIdle_.wait(lock, stop, [this] { return state_ == cvIdle; });
}
