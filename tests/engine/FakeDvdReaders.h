#pragma once
// DVD readers served by a function of this process in place of the
// program's reader process, for the program's side of the pipe: a thread
// answers each request, and a child process that does nothing stands for the
// reader's process, so that the program kills and reaps it as it does a
// reader, and a signal ends it as it ends a reader. Header-only: the fuzz
// target serves its readers so as well.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

extern char** environ;

// What a fake reader does with a request: sends Message, or, with a
// signal, ends as a reader that signal ends (its process ended by the
// signal, then its socket closed).
struct TFakeDvdAnswer {
    TDvdMessageWriter message;
    int endSignal = 0;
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
    // The reader's process is a cat reading a pipe whose other end the
    // serving thread holds: cheap to start, and gone with the thread, also
    // when this program ends without its clients.
    int Spawn(int socket, pid_t& id) {
        const int served = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        int input[2];
        if (served < 0 || pipe2(input, O_CLOEXEC) != 0) {
            const int error = errno;
            if (served >= 0) close(served);
            return error;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        char program[] = "cat";
        char* arguments[] = {program, nullptr};
        pid_t child = 0;
        const int error = posix_spawnp(&child, program, &actions, &attributes, arguments, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        if (error != 0) {
            close(input[1]);
            close(served);
            return error;
        }
        // A crash's signal leaves no core behind.
        const rlimit noCore{0, 0};
        prlimit(child, RLIMIT_CORE, &noCore, nullptr);
        id = child;
        const int reader = ++started_;
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, served, held = input[1], child, reader] {
            Serve(served, child, reader);
            close(held);
        });
        return 0;
    }

    void Serve(int socket, pid_t child, int reader) {
        std::vector<uint8_t> bytes;
        while (ReceiveDvdMessage(socket, bytes) == TDvdReceived::Message) {
            TDvdMessageReader request(std::move(bytes));
            const TFakeDvdAnswer answer = serve_(reader, request);
            if (answer.endSignal != 0) kill(child, answer.endSignal);
            if (answer.endSignal != 0 || !SendDvdMessage(socket, answer.message)) break;
        }
        close(socket);
    }

    const TFakeDvdServe serve_;
    std::atomic<int> started_ = 0;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};
