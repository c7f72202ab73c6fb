#pragma once
// The program's DVD reader: a child process (ostrel-dvd-reader) that does
// all the reading of discs through libdvdnav and libdvdread. The libraries
// parse untrusted disc bytes and have known crashes and endless loops on
// damaged or crafted discs; in a process of its own such a failure ends a
// call, never the program or a window. A call that does not answer within
// its bound has the reader killed.
//
// The reader dies with the program (PR_SET_PDEATHSIG), inherits only its
// socket, and is reaped when it ends.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/DvdReaderProtocol.h"
#include "engine/InputFaults.h"

// How long a call may take before the reader is killed.
struct TDvdReaderBounds {
    // Opening a disc: a drive spins up, and the libraries read the disc's
    // information files.
    std::chrono::milliseconds open{20000};
    // Any other call: a title's scan, a start, a seek, a batch of blocks, a
    // step of the DVD mode. They read little; what does not end in this
    // time is navigation that jumps without end.
    std::chrono::milliseconds call{5000};
};

TDvdReaderBounds DvdReaderBounds();
// For tests, which make loops fail fast.
void SetDvdReaderBounds(const TDvdReaderBounds& bounds);

// The reader's file: $OSTREL_DVD_READER when set, else ostrel-dvd-reader in
// the running program's folder, else the one in the build tree.
String DvdReaderProgram();

// Starts a reader serving Socket (its end of the program's socket pair, which
// the caller closes after): 0 and the reader's process id in Id, or an error
// number. Empty: the program's reader (DvdReaderProgram).
using TDvdReaderSpawn = std::function<int(int socket, pid_t& id)>;
// For tests and the fuzz target, which serve the program's side of the pipe
// with readers of their own.
void SetDvdReaderSpawn(TDvdReaderSpawn spawn);

// Makes the one thread that starts every reader, when it is not made yet.
// A thread keeps the priority of the thread that made it, and so do the
// readers it starts: call this at the program's priority before a thread
// below it (a conversion's) may start the first reader.
void PrepareDvdReaderStarts();

// Logs Line where the reader's troubles are told: the conversion's log when
// FFmpeg is loaded, else the standard error.
void LogDvdReader(const String& line);

// A stop, given from any thread, for the reader calls a reading makes on its
// own: while a TDvdCallStopScope of it is in force on a thread, the call
// there waiting for its answer ends at the stop, and every later one fails
// at once; the reader asked is ended. Such calls fail quietly (Crashed,
// nothing logged): the reading tells its stop in its own words.
class TDvdCallStop {
public:
    void Stop() noexcept;
    bool Stopped() const noexcept { return stopped_; }

private:
    friend class TDvdReaderProcess;
    // Whether a call may wait on Socket, which a stop from now on ends.
    bool Enter(int socket) noexcept;
    void Leave() noexcept;

    std::mutex mutex_;
    int socket_ = -1;
    std::atomic<bool> stopped_ = false;
};

// Puts Stop in force for the reader calls of the calling thread while it lives.
class TDvdCallStopScope {
public:
    explicit TDvdCallStopScope(TDvdCallStop& stop);
    ~TDvdCallStopScope();
    TDvdCallStopScope(const TDvdCallStopScope&) = delete;
    TDvdCallStopScope& operator=(const TDvdCallStopScope&) = delete;

private:
    TDvdCallStop* const outer_;
};

class TDvdReaderProcess {
public:
    // Starts the reader; null, with the reason in Error ("the DVD reader ...
    // is missing or cannot be run"), also logged, when it cannot.
    static std::unique_ptr<TDvdReaderProcess> Start(String& error);
    // Program: the reader's file; Errors: a file its standard error is
    // appended to, or -1. Takes Socket and Errors.
    TDvdReaderProcess(pid_t id, int socket, String program, int errors = -1)
        : id_(id), socket_(socket), errors_(errors), program_(std::move(program)) {}
    // Kills and reaps the reader.
    ~TDvdReaderProcess();
    TDvdReaderProcess(const TDvdReaderProcess&) = delete;
    TDvdReaderProcess& operator=(const TDvdReaderProcess&) = delete;

    // Sends Request and hands the answer to ReadAnswer; false when the
    // reader died first (a crash: Failure gives Crashed; a signal from
    // outside, as an out-of-memory kill sends: Stopped), did not answer
    // within Bound (it is killed: Endless while it kept working, the
    // libraries looping on the disc) or failed by itself (Reader: it exited,
    // did not answer and did no work, was suspended, answered what
    // ReadAnswer cannot read, or refused the call), or a stop in force ended
    // it (TDvdCallStop). After a failure the reader is gone and every call fails.
    bool Call(const TDvdMessageWriter& request, std::chrono::milliseconds bound,
              const std::function<void(TDvdMessageReader& answer)>& readAnswer);
    TDvdFault Failure() const noexcept { return failure_; }
    // The failure as the fault of Title, with the signal that stopped the reader.
    TUnreadableDvdTitle FailureOn(int title) const { return {title, -1, failure_, signal_, readerFailure_}; }

private:
    // Why the reader gave no answer within Bound: suspended, working on the disc (Endless) or idle.
    void JudgeLate(std::chrono::milliseconds bound);
    void FailByItself(TDvdReaderFault kind, const String& said = {}, int seconds = 0);
    // The last line the reader wrote on its standard error; empty when none is kept.
    String LastErrorLine() const;
    // Reaps the reader, killed first unless it ended by itself after it
    // closed its socket (Closed); after a failure, notes and logs how it ended.
    void End(bool failed, bool closed = false);

    pid_t id_;
    int socket_;
    int errors_;
    const String program_;
    TDvdFault failure_ = TDvdFault::Crashed;
    int signal_ = 0; // that stopped it from outside
    std::optional<TDvdReaderFailure> readerFailure_;
};
