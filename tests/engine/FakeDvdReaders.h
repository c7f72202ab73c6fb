#pragma once
// DVD readers served by a function of this process in place of the
// program's reader process, for the program's side of the pipe: a thread
// answers each request, and a child process that does nothing stands for the
// reader's process, so that the program kills and reaps it as it does a
// reader. Header-only: the fuzz target serves its readers so as well.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/DvdReaderProcess.h"
#include "engine/DvdReaderProtocol.h"

// What a fake reader does with a request: sends Message, or, with a
// signal, ends as a reader that signal ends (its process ended by the
// signal, then its socket closed), or, with Close, closes its socket.
struct TFakeDvdAnswer {
    TDvdMessageWriter message;
    int endSignal = 0;
    bool close = false;
};

// Reader counts from 1 the readers started; Request is read from its start.
using TFakeDvdServe = std::function<TFakeDvdAnswer(int reader, TDvdMessageReader& request)>;

class TFakeDvdReaders {
public:
    // While it lives, the readers the program starts are Serve's.
    explicit TFakeDvdReaders(TFakeDvdServe serve) : serve_(std::move(serve)) {
        SetDvdReaderSpawn([this](int socket, pid_t& id) { return Spawn(socket, id); });
    }
    // The readers' clients must be gone: each thread ends at its closed socket.
    ~TFakeDvdReaders() {
        SetDvdReaderSpawn({});
        for (std::thread& thread : threads_) thread.join();
    }
    TFakeDvdReaders(const TFakeDvdReaders&) = delete;
    TFakeDvdReaders& operator=(const TFakeDvdReaders&) = delete;

    int Started() const { return started_; }

private:
    int Spawn(int socket, pid_t& id) {
        const int served = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        if (served < 0) return errno;
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0) {
            const int error = errno;
            close(served);
            return error;
        }
        if (child == 0) {
            // Only calls safe after a fork of threads; no core left when a
            // signal ends it; gone with the program.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            while (getppid() == parent) sleep(1);
            _exit(0);
        }
        id = child;
        const int reader = ++started_;
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, served, child, reader] { Serve(served, child, reader); });
        return 0;
    }

    void Serve(int socket, pid_t child, int reader) {
        std::vector<uint8_t> bytes;
        while (ReceiveDvdMessage(socket, bytes) == TDvdReceived::Message) {
            TDvdMessageReader request(std::move(bytes));
            const TFakeDvdAnswer answer = serve_(reader, request);
            if (answer.endSignal != 0) kill(child, answer.endSignal);
            if (answer.endSignal != 0 || answer.close || !SendDvdMessage(socket, answer.message)) break;
        }
        close(socket);
    }

    const TFakeDvdServe serve_;
    std::atomic<int> started_ = 0;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};
