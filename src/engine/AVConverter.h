#pragma once
// The transcoder component: converts its input files into its output files
// according to its option set, on a worker thread of its own, under a slot of
// the caller's semaphore. An output file is written under its partial name
// and takes its own name when the run ends without failure (a stopped run
// keeps what it finished); a failed run leaves nothing it wrote (OutputNames.h).
//
// A run waiting for its slot holds no thread: the semaphore grants the slot
// and the worker starts then (TSemaphore::Request).
//
// Events: OnStopped, OnVideoBuffer, OnOutputTaken and the OnError of a failed
// transcode are raised on the main thread while the worker waits. OnProgress
// comes on the main thread after a step of the transcode; the worker never
// waits for it: a step finding a call still pending queues none, and the call
// tells the figures as they are when it comes (those the run ended with once it
// has ended), so a main thread that is slow to come sees fewer reports, never
// older ones. A pause or stop asked from it takes hold at the worker's next
// step. Every OnProgress of a run comes before its OnStopped or OnComplete. OnLog,
// OnVideoStats and the OnError of a failed start or opening phase on the
// worker thread (the run then ends without OnComplete). OnComplete comes on
// the main thread as the worker's last act, after the slot was given back and
// the state became idle; its handler may free the converter or start it
// again, and reads from Failed whether the run failed (a failed transcode
// still completes). A stopped run ends with OnStopped and no OnComplete; a
// run stopped while it waits for its slot ends within StopConversion, which
// raises its OnStopped once the state is idle. A stop that comes after the
// run's last step, as it commits its outputs or later, stops nothing: the run
// completes.
// Freeing a converter stops its worker and waits for it: once the destructor
// has begun no handler is called any more, and when it returns none is running.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "engine/AVBitmap.h"
#include "engine/AVLogger.h"
#include "engine/ConversionProgress.h"
#include "engine/ConvertOptions.h"
#include "engine/ConverterOutputs.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"

struct TConversionRun;
class TAVConvertThread;
class TConverterHost;

using TAVNotifyEvent = std::function<void(TObject* sender)>;
using TAVProgressEvent = std::function<void(TObject* sender)>;
using TAVOnVideoBufferEvent =
    std::function<void(TObject* sender, TAVBitmap* bitmap, double timeStamp, bool& bufferModified)>;
using TAVErrorEvent =
    std::function<void(TObject* sender, const String& errorMsg, const String& lastestErrorLog, bool& handled)>;
// Name: the name of output Index a file holds; see OnOutputTaken.
using TAVOutputTakenEvent = std::function<void(TObject* sender, int index, String& name, bool& replace)>;
using TAVOutputCommitEvent =
    std::function<void(TObject* sender, int index, const String& name, const TOutputStamp& stamp)>;
using TAVVideoStatsEvent = std::function<void(TObject* sender, int videoWidth, int videoHeight, double bitrate,
                                              double avgBitrate, int frameNumber, double elapse)>;

// Values of TAVConverter::State.
enum TAVConverterState : int {
    cvIdle = 0,
    cvRunning = 1,
    cvStopRequested = 2,
    cvPaused = 3,
    cvWaitingForSlot = 4,
};

class TAVConverter : public TImplements<TComponent, IAVLogger> {
    RTL_CLASS(TAVConverter, TComponent);

public:
    // Loads the FFmpeg libraries (raises when they cannot be loaded).
    explicit TAVConverter(TComponent* owner);
    ~TAVConverter() override;

    TAVConvertOptions* ConvertOptions() const { return convertOptions_.get(); }
    void SetConvertOptions(TAVConvertOptions* value) { convertOptions_->Assign(value); }
    // File names or "stream:" URLs, one per line.
    TStrings* InputFiles() const { return inputFiles_.get(); }
    void SetInputFiles(TStrings* value) { inputFiles_->Assign(value); }
    TStrings* OutputFiles() const { return outputFiles_.get(); }
    void SetOutputFiles(TStrings* value) { outputFiles_->Assign(value); }
    // Log lines finer than this are not delivered.
    TAVLogLevel LogLevel() const { return logLevel_; }
    void SetLogLevel(TAVLogLevel value) { logLevel_ = value; }

    // Level is FFmpeg's.
    TAVLogEvent OnLog;
    TAVProgressEvent OnProgress;
    TAVNotifyEvent OnComplete;
    TAVNotifyEvent OnStopped;
    TAVOnVideoBufferEvent OnVideoBuffer;
    // Without a handler, or when it leaves Handled false, the engine's error
    // box shows "message: last error log line", the message alone when the
    // log has no error line or the message holds it already.
    TAVErrorEvent OnError;
    TAVVideoStatsEvent OnVideoStats;
    // Raised on the main thread while the worker waits, when a file holds an
    // output's name as the run opens it (after its slot came) and again as it
    // commits it: the handler sets Replace when that file is its own to write
    // over, or Name to another name the run takes instead; when it leaves
    // both, the commit fails with "Could not rename %s to %s: File exists".
    // Without a handler, a file there at the opening is replaced (the caller
    // chose the name) and one that came meanwhile stays (the commit fails).
    TAVOutputTakenEvent OnOutputTaken;
    // Raised on the main thread while the worker waits, as a run that did not
    // fail commits output Index: just before its file takes Name, with the
    // stamp the name then holds, so that what the handler records of it comes
    // before the file is there.
    TAVOutputCommitEvent OnOutputCommit;

    // What the outputs of a run that completes carry (MarkOutput), set before
    // the run starts; empty: none. A stopped run's outputs carry no mark.
    const String& OutputMark() const noexcept { return outputMark_; }
    void SetOutputMark(const String& value) { outputMark_ = value; }

    // A TAVConverterState.
    int State() const noexcept { return state_; }
    // Blocks until the state is idle, or until Stop is requested; whether the
    // state is idle. The worker wakes it as it sets the state idle.
    bool WaitForIdle(std::stop_token stop) const;
    // Container duration of the last opened input that has one, seconds; kept after the run.
    double Duration() const noexcept { return duration_; }
    // Largest output time reached, seconds. Position and ElapsedSeconds, and
    // with them ProgressPercent and RemainingSeconds, stay as the running
    // OnProgress call found them until it returns.
    double Position() const noexcept { return shownFigures_ ? shownFigures_->position : position_.load(); }
    // Refreshed by every progress report (about twice a second) and at the end
    // of the run; 0 from StartConversion until then.
    // Bytes of input file 0, known from its opening on; kept after the run.
    int64_t InputSize() const noexcept { return inputSize_; }
    // Bytes of output file 0; kept after the run.
    int64_t OutputSize() const noexcept { return outputSize_; }
    // Output bit rate, kbit/s.
    double Bitrate() const noexcept { return bitrate_; }
    // Output file 0 as the last run committed it: the name it took and its
    // stamp then. None when the run committed nothing. Cleared by StartConversion.
    struct TWrittenOutput {
        String name;
        TOutputStamp stamp;
    };
    std::optional<TWrittenOutput> WrittenOutput() const;
    // Whether the last run failed; ErrorMessage tells why. Cleared by StartConversion.
    bool Failed() const noexcept { return failed_; }
    String ErrorMessage() const;
    int ProgressPercent() const;
    // The seconds the run has converted, its pauses left out (TRunTime); 0 before its transcode starts.
    int64_t ElapsedSeconds() const;
    // From ElapsedSeconds' milliseconds and the share of the span converted; kUnknownRemainingSeconds without an estimate.
    int64_t RemainingSeconds() const;

    // Starts the worker once a slot of Semaphore is granted (none: at once;
    // at once too for a run that cannot open: no input or an unknown output
    // format, whose worker fails it); the worker converts, gives the slot back and raises OnComplete. Raises
    // EInvalidOperation while a run is under way (until its OnComplete). The
    // run counts among the running conversions (CodecThreads.h) from here
    // until it has ended.
    void StartConversion(TSemaphore* semaphore);
    // Running: paused, and the slot is given back. Otherwise nothing.
    void PauseConversion();
    // Paused: running again; the worker takes a slot before it goes on.
    void ResumeConversion();
    // Running, paused or waiting for a slot: stop requested; the run ends
    // with OnStopped and without OnComplete (a wait is withdrawn, no slot taken).
    void StopConversion();
    // Waiting for a slot: takes none from now on, and its stop, made later,
    // ends the run; otherwise does nothing. A stop too costly to make at once
    // (one of thousands) is so kept from starting the run meanwhile.
    void KeepFromSlot();

    // IAVLogger; called on the thread that produced the line.
    void Log(int level, const String& message) override;
    int GetLevel() override;

protected:
    // Raises OnProgress; an Exception of the handler is shown in the error box.
    void DoProgress();
    virtual void DoStopped();
    // Raises OnError with the failure of the run, on the calling thread.
    virtual void DoError();
    // Raises OnVideoBuffer with a picture about to be encoded and its output
    // time; whether the handler painted on it (set BufferModified).
    virtual bool DoVideoBuffer(TAVBitmap& bitmap, double timeStamp);
    // Raises OnComplete; exceptions of the handler are swallowed.
    virtual void DoComplete();

private:
    friend class TAVConvertThread;
    friend class TConverterHost;

    void Work();
    // Makes and starts the worker.
    void StartWorker();
    // Whether a run of the current files and options opens far enough to wait for a slot.
    bool CanWaitForSlot() const;
    // On the semaphore's thread: the slot is the run's; the worker starts.
    void SlotGranted();
    // Ends a run whose slot request was withdrawn: no worker ever ran.
    void EndWithdrawnRun();
    // Whether the run ended in a way that raises OnComplete.
    bool RunConversion();
    // Waits for the slot, opens, transcodes and frees what it opened; false
    // when the slot wait was abandoned.
    bool Convert();
    // The transcode of an opened run (initialisation, loop, flush and clean-up),
    // then the commit of its outputs unless it failed.
    void Transcode(TConversionRun& run);
    // The TOutputTaken of a run: raises OnOutputTaken on the main thread (none without a handler).
    TOutputTaken AskOnOutputTaken();
    // The TOutputCommit of a run: raises OnOutputCommit on the main thread (none without a handler).
    TOutputCommit TellOnOutputCommit();
    // Records a failure of the run and logs it; Report raises OnError.
    void Fail(const String& message, const std::function<void()>& report);
    // Marks the run stopped and raises OnStopped on the main thread, once a run.
    void RaiseStopped();
    // A failure while a stop is asked comes from a reading the stop ended
    // (InterruptDvdTitles): the run ends stopped. Whether it does.
    bool EndsStopped();
    // Holds the worker while the run is paused, then takes a slot again;
    // false when a stop was requested meanwhile.
    bool HoldWhilePaused();
    // Whether the run holds its slot (granted, or no semaphore) and may go
    // on; false when a stop came with the slot.
    bool AcquireSlot();
    void ReleaseSlot();
    // Resets the run's figures and gives the slot back, then idles; whether
    // the run completed (Converted and not stopped). One that did not is no
    // longer busy by the time the state is idle.
    bool FinishRun(bool converted);
    // Sets the state idle and wakes WaitForIdle.
    void BecomeIdle();
    // On the worker: queues a progress call for the main thread unless one is
    // pending. A worker that waited for the main thread would stand still for
    // as long as the main thread takes to come, which on cores busy with
    // several conversions, or behind a busy window, is a good part of each run.
    void QueueProgress();
    // On the main thread: the pending call; raises OnProgress with the figures it finds.
    void ShowProgress();
    // On the worker as its run ends, before the figures are reset: a pending call keeps them.
    void KeepFiguresForPendingProgress();
    uint64_t ElapsedMilliseconds() const;
    // The figures as they are now.
    struct TProgressFigures {
        double position = 0;
        uint64_t elapsedMs = 0;
    };
    TProgressFigures CurrentFigures() const;

    std::unique_ptr<TAVConvertOptions> convertOptions_ = std::make_unique<TAVConvertOptions>();
    std::unique_ptr<TStringList> inputFiles_ = std::make_unique<TStringList>();
    std::unique_ptr<TStringList> outputFiles_ = std::make_unique<TStringList>();
    std::atomic<TAVLogLevel> logLevel_ = llInfo;

    std::atomic<int> state_ = cvIdle;
    // Held while the state becomes idle, so that a waiter cannot miss it.
    mutable std::mutex idleMutex_;
    mutable std::condition_variable_any becameIdle_;
    std::atomic<double> duration_ = 0;
    String outputMark_;
    std::atomic<double> position_ = 0;
    TRunTime runTime_;
    std::atomic<int64_t> inputSize_ = 0;
    std::atomic<int64_t> outputSize_ = 0;
    std::atomic<double> bitrate_ = 0;
    std::atomic<bool> failed_ = false;
    // The run raised OnStopped.
    std::atomic<bool> stopped_ = false;
    // "Deinterlacing failed" is shown once per run.
    bool deinterlaceReported_ = false;
    // Whether a progress call is queued and not yet begun, and, once its run
    // has ended, the figures it shows then.
    std::mutex progressMutex_;
    bool progressPending_ = false;
    std::optional<TProgressFigures> endFigures_;
    // Main thread: the figures of the OnProgress call under way.
    std::optional<TProgressFigures> shownFigures_;

    mutable std::mutex errorMutex_;
    String errorMsg_;
    String lastestErrorLog_;
    std::optional<TWrittenOutput> writtenOutput_; // guarded by errorMutex_

    // The slot: Semaphore is given by StartConversion; SlotHeld tells whether
    // this converter holds one of its counts, or runs when there is none.
    TSemaphore* semaphore_ = nullptr;
    std::mutex slotMutex_;
    bool slotHeld_ = false;
    // The run's request for its slot while it may wait; withdrawn by KeepFromSlot.
    std::shared_ptr<TSlotRequest> slotRequest_;
    bool slotRequestWithdrawn_ = false;
    // Set by resume, stop and destruction: wakes a paused worker.
    TEvent stateChanged_;

    // Kept across runs, see TOutputParameters.
    TOutputParameters remembered_;

    TThreadPtr<TAVConvertThread> worker_;
    // From StartConversion until the run has ended, or its OnComplete begins.
    std::atomic<bool> busy_ = false;
    std::atomic<bool> destroying_ = false;
    // Cleared by the destructor; a call queued from another thread checks it.
    std::shared_ptr<TAVConverter*> self_ = std::make_shared<TAVConverter*>(this);
};
