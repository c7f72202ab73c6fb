#include "engine/DvdReaderProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/AVLib.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/Format.h"

extern char** environ;

namespace {

// The descriptor the reader serves its socket on.
constexpr int kReaderSocket = 3;

std::mutex boundsLock;
thread_local TDvdCallStop* callStop = nullptr;
TDvdReaderBounds bounds;
TDvdReaderSpawn spawnInstead;

// How long a reader that closed its socket has to end before it is killed:
// one that crashed or was killed is ending already.
constexpr auto kEndingGrace = std::chrono::seconds(1);

// What a reader keeps of its standard error at most between two calls.
constexpr off_t kMostErrorBytesKept = 64 * 1024;
// The tail of it read for its last line.
constexpr off_t kErrorTailRead = 4096;
// How long a reader that did not answer is watched for work before it is
// judged, and the processor time that counts as work in it: a reader the
// libraries keep looping in runs all along, a hung one not at all.
constexpr auto kWorkWatch = std::chrono::milliseconds(200);
constexpr int64_t kWorkingNanoseconds = 10'000'000;

// The signals a reader's own fault raises; any other that ends it came from outside.
bool IsFaultSignal(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT ||
           signal == SIGTRAP || signal == SIGSYS;
}

// Reaps Id into Status when it ends within Grace; whether it did.
bool ReapedWithin(pid_t id, int& status, std::chrono::milliseconds grace) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const pid_t reaped = waitpid(id, &status, WNOHANG);
        if (reaped == id) return true;
        if (reaped < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool IsExecutable(const std::string& file) { return !file.empty() && access(file.c_str(), X_OK) == 0; }

// A child dies with the thread that started it (PR_SET_PDEATHSIG follows
// the thread, not the process), and scans and conversions run on threads
// that end before the readers they start: every reader is started by this
// one thread, which lasts as long as the program.
class TLastingSpawner {
public:
    static TLastingSpawner& Instance() {
        // Never destroyed: the thread waits on it until the program ends.
        static auto* spawner = new TLastingSpawner;
        return *spawner;
    }

    int Run(std::function<int()> spawn) {
        std::packaged_task<int()> task(std::move(spawn));
        std::future<int> result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result.get();
    }

private:
    TLastingSpawner() { std::thread([this] { Serve(); }).detach(); }

    [[noreturn]] void Serve() {
        for (;;) {
            std::packaged_task<int()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<int()>> tasks_;
};

// Starts Program serving on Socket as its descriptor 3, its standard error
// on Errors when that is open, with nothing else inherited; 0 or the error number.
int SpawnReader(const std::string& program, int socket, int errors, pid_t& id) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (errors >= 0) posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    // dup2 onto itself clears close-on-exec as well.
    posix_spawn_file_actions_adddup2(&actions, socket, kReaderSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, kReaderSocket + 1);
    // Whatever the starting thread blocked, the reader starts with every signal open.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The reader checks that its parent is still the one that started it.
    std::string parent = std::to_string(getpid());
    std::string file = program;
    char* arguments[] = {file.data(), parent.data(), nullptr};
    const int error = TLastingSpawner::Instance().Run(
        [&] { return posix_spawn(&id, file.c_str(), &actions, &attributes, arguments, environ); });
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// A file in memory for a reader's standard error, and a descriptor that
// appends to it (so that the program can empty it under the reader's
// writes); -1 for both when it cannot be made.
void MakeErrorFile(int& file, int& appending) {
    file = memfd_create("ostrel-dvd-reader-errors", MFD_CLOEXEC);
    appending = -1;
    if (file < 0) return;
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    appending = open(self.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appending >= 0) return;
    close(file);
    file = -1;
}

// Processor time Id has used, in nanoseconds; -1 when it cannot be told.
int64_t RunNanoseconds(pid_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/schedstat");
    int64_t nanoseconds = -1;
    return stat >> nanoseconds ? nanoseconds : -1;
}

// Whether Id is stopped by a signal (SIGSTOP, SIGTSTP) or a tracer.
bool IsSuspended(pid_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() &&
           (line[close + 2] == 'T' || line[close + 2] == 't');
}

} // namespace

void PrepareDvdReaderStarts() { TLastingSpawner::Instance(); }

void SetDvdReaderSpawn(TDvdReaderSpawn spawn) {
    std::lock_guard lock(boundsLock);
    spawnInstead = std::move(spawn);
}

void LogDvdReader(const String& line) {
    if (avlib::av_log) avlib::av_log(nullptr, AV_LOG_ERROR, "%s\n", line.ToUtf8().c_str());
    else std::fprintf(stderr, "%s\n", line.ToUtf8().c_str());
}

TDvdReaderBounds DvdReaderBounds() {
    std::lock_guard lock(boundsLock);
    return bounds;
}

void SetDvdReaderBounds(const TDvdReaderBounds& changed) {
    std::lock_guard lock(boundsLock);
    bounds = changed;
}

String DvdReaderProgram() {
    if (const char* chosen = std::getenv("OSTREL_DVD_READER"); chosen && *chosen) return String(chosen);
    const std::string beside = ProgramFolder().ToUtf8() + "/ostrel-dvd-reader";
    if (IsExecutable(beside)) return String(beside);
    return String(OSTREL_DVD_READER_BUILT);
}

std::unique_ptr<TDvdReaderProcess> TDvdReaderProcess::Start(String& error) {
    TDvdReaderSpawn spawn;
    {
        std::lock_guard lock(boundsLock);
        spawn = spawnInstead;
    }
    const std::string program = spawn ? std::string("put in place of ostrel-dvd-reader") : DvdReaderProgram().ToUtf8();
    if (!spawn && !IsExecutable(program)) {
        error = Fmt("the DVD reader %s is missing or cannot be run", String(program));
        LogDvdReader(u"Can not open DVD: " + error);
        return nullptr;
    }
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = Fmt("the DVD reader cannot be started: %s", String(std::strerror(errno)));
        LogDvdReader(u"Can not open DVD: " + error);
        return nullptr;
    }
    int errors = -1, appending = -1;
    if (!spawn) MakeErrorFile(errors, appending);
    pid_t id = 0;
    const int failed = spawn ? spawn(sockets[1], id) : SpawnReader(program, sockets[1], appending, id);
    close(sockets[1]);
    if (appending >= 0) close(appending);
    if (failed != 0) {
        close(sockets[0]);
        if (errors >= 0) close(errors);
        error = Fmt("the DVD reader %s cannot be started: %s", String(program), String(std::strerror(failed)));
        LogDvdReader(u"Can not open DVD: " + error);
        return nullptr;
    }
    return std::make_unique<TDvdReaderProcess>(id, sockets[0], String(program), errors);
}

void TDvdCallStop::Stop() noexcept {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    // The waiting call reads the socket's end.
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}

bool TDvdCallStop::Enter(int socket) noexcept {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    socket_ = socket;
    return true;
}

void TDvdCallStop::Leave() noexcept {
    std::lock_guard lock(mutex_);
    socket_ = -1;
}

TDvdCallStopScope::TDvdCallStopScope(TDvdCallStop& stop) : outer_(std::exchange(callStop, &stop)) {}

TDvdCallStopScope::~TDvdCallStopScope() { callStop = outer_; }

TDvdReaderProcess::~TDvdReaderProcess() {
    End(false);
    if (errors_ >= 0) close(errors_);
}

bool TDvdReaderProcess::Call(const TDvdMessageWriter& request, std::chrono::milliseconds bound,
                             const std::function<void(TDvdMessageReader& answer)>& readAnswer) {
    if (socket_ < 0) return false;
    TDvdCallStop* const stop = callStop;
    if (stop && !stop->Enter(socket_)) {
        End(false);
        return false;
    }
    std::vector<uint8_t> bytes;
    TDvdReceived received = TDvdReceived::Closed;
    if (SendDvdMessage(socket_, request)) received = ReceiveDvdMessage(socket_, bytes, bound);
    if (stop) stop->Leave();
    if (stop && stop->Stopped() && received != TDvdReceived::Message) {
        End(false);
        return false;
    }
    if (received == TDvdReceived::Message) {
        try {
            TDvdMessageReader answer(std::move(bytes));
            const auto kind = answer.Get<TDvdAnswerKind>();
            if (kind == TDvdAnswerKind::Answer) {
                readAnswer(answer);
                // What it wrote before this answer told nothing of a failure.
                if (struct stat kept{}; errors_ >= 0 && fstat(errors_, &kept) == 0 && kept.st_size > kMostErrorBytesKept)
                    ftruncate(errors_, 0);
                return true;
            }
            if (kind != TDvdAnswerKind::Refused) throw EDvdReaderMessage("An answer of no kind");
            FailByItself(TDvdReaderFault::Refused, answer.GetString());
        } catch (const EDvdReaderMessage&) {
            FailByItself(TDvdReaderFault::Garbled);
        }
    } else if (received == TDvdReceived::Overlong) {
        FailByItself(TDvdReaderFault::Garbled);
    } else if (received == TDvdReceived::Late) {
        JudgeLate(bound);
    } else {
        failure_ = TDvdFault::Crashed;
    }
    End(true, received == TDvdReceived::Closed);
    return false;
}

void TDvdReaderProcess::FailByItself(TDvdReaderFault kind, const String& said, int seconds) {
    failure_ = TDvdFault::Reader;
    readerFailure_ = TDvdReaderFailure{kind, program_, 0, seconds, said};
}

void TDvdReaderProcess::JudgeLate(std::chrono::milliseconds bound) {
    const int seconds = int(std::chrono::ceil<std::chrono::seconds>(bound).count());
    if (IsSuspended(id_)) return FailByItself(TDvdReaderFault::Halted, {}, seconds);
    const int64_t before = RunNanoseconds(id_);
    std::this_thread::sleep_for(kWorkWatch);
    const int64_t after = RunNanoseconds(id_);
    if (before >= 0 && after >= 0 && after - before < kWorkingNanoseconds)
        return FailByItself(TDvdReaderFault::Silent, {}, seconds);
    failure_ = TDvdFault::Endless;
}

String TDvdReaderProcess::LastErrorLine() const {
    struct stat kept {};
    if (errors_ < 0 || fstat(errors_, &kept) != 0 || kept.st_size == 0) return {};
    const off_t from = std::max<off_t>(0, kept.st_size - kErrorTailRead);
    std::string tail(size_t(kept.st_size - from), '\0');
    const ssize_t got = pread(errors_, tail.data(), tail.size(), from);
    tail.resize(size_t(std::max<ssize_t>(0, got)));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
    const size_t start = tail.rfind('\n');
    return String(start == std::string::npos ? tail : tail.substr(start + 1));
}

void TDvdReaderProcess::End(bool failed, bool closed) {
    if (socket_ < 0) return;
    close(socket_);
    socket_ = -1;
    int status = 0;
    // Killed unless it ended by itself: it may be in a loop that never reads again.
    const bool ended = closed && ReapedWithin(id_, status, kEndingGrace);
    if (!ended) {
        kill(id_, SIGKILL);
        while (waitpid(id_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!failed) return;
    if (ended && WIFEXITED(status)) {
        FailByItself(TDvdReaderFault::Exited, LastErrorLine());
        readerFailure_->status = WEXITSTATUS(status);
    }
    if (readerFailure_) {
        LogDvdReader(DvdReaderFailureWords(*readerFailure_));
    } else if (ended && WIFSIGNALED(status) && !IsFaultSignal(WTERMSIG(status))) {
        failure_ = TDvdFault::Stopped;
        signal_ = WTERMSIG(status);
        LogDvdReader(Fmt("The DVD reader %d was stopped from outside by signal %d", int(id_), signal_));
    } else if (failure_ == TDvdFault::Endless)
        LogDvdReader(Fmt("The DVD reader %d did not answer in time and was ended", int(id_)));
    else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        LogDvdReader(Fmt("The DVD reader %d failed with signal %d", int(id_), WTERMSIG(status)));
    else LogDvdReader(Fmt("The DVD reader %d ended unexpectedly", int(id_)));
}
