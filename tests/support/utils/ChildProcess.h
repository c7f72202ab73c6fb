#pragma once
// A forked child process for tests of objects shared between processes. The
// child runs Body, reporting lines to the test, and ends when the body returns;
// it never returns into the test program. A body that must keep what it holds
// waits for the test with WaitUntilLetGo. A body runs in a copy of the test
// taken at the fork, whose other threads are gone: one that uses a library a
// thread of the test may be inside (SQLite) is a program of its own instead.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>


class TChildProcess {
public:
    explicit TChildProcess(const std::function<void(TChildProcess& self)>& body) {
        if (Fork()) return;
        int status = 0;
        try {
            body(*this);
        } catch (const std::exception& e) {
            Report(std::string("failed: ") + e.what());
            status = 1;
        }
        _exit(status);
    }
    // Runs Program with Arguments as a process of its own: its standard
    // output is what ReadLine reads, its standard input ends when the test
    // lets it go. Only the two pipes pass to it, so it waits on no lock that
    // a thread of the test held at the fork.
    TChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (Fork()) return;
        if (dup2(down_, STDIN_FILENO) < 0 || dup2(up_, STDOUT_FILENO) < 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ~TChildProcess() {
        if (pid_ > 0) {
            LetGo();
            Wait();
        }
        CloseTestEnd(down_);
        CloseTestEnd(up_);
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // In the child.
    void Report(const std::string& line) {
        const std::string text = line + "\n";
        if (write(up_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
    }

    // In the child: returns when the test lets it go (or never: the test kills it).
    void WaitUntilLetGo() {
        char c;
        while (read(down_, &c, 1) > 0) {
        }
    }

    // In the test: the child's next line, empty when it ended or ten seconds passed.
    std::string ReadLine() {
        std::string line;
        pollfd fd{up_, POLLIN, 0};
        char c;
        while (poll(&fd, 1, 10000) == 1 && read(up_, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        Wait();
    }
    // In the test: ends what the child's WaitUntilLetGo waits for.
    void LetGo() { CloseTestEnd(down_); }
    // Lets the child end; returns its exit status.
    int Finish() {
        LetGo();
        return Wait();
    }

private:
    // Makes the two pipes and forks; true in the test. A child sees the test
    // let it go only once no process holds the test's end of its pipe: the
    // test's ends are closed on exec (the programs a test starts, an X server
    // that outlives the test) and in every child forked after.
    bool Fork() {
        int up[2], down[2];
        if (pipe2(up, O_CLOEXEC) != 0 || pipe2(down, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            // Only what is async-signal-safe until the body: the copy of the set is read, not locked.
            for (const int end : TestEnds()) close(end);
            close(up[0]);
            close(down[1]);
            up_ = up[1];
            down_ = down[0];
            return false;
        }
        close(up[1]);
        close(down[0]);
        up_ = up[0];
        down_ = down[1];
        const std::lock_guard lock(TestEndsMutex());
        TestEnds().insert({up_, down_});
        return true;
    }
    // The test's ends of the pipes of every child alive.
    static std::set<int>& TestEnds() {
        static std::set<int> ends;
        return ends;
    }
    static std::mutex& TestEndsMutex() {
        static std::mutex mutex;
        return mutex;
    }
    void CloseTestEnd(int& end) {
        if (end < 0) return;
        {
            const std::lock_guard lock(TestEndsMutex());
            TestEnds().erase(end);
        }
        close(std::exchange(end, -1));
    }
    int Wait() {
        int status = 0;
        if (pid_ > 0) waitpid(std::exchange(pid_, -1), &status, 0);
        return status;
    }

    pid_t pid_ = -1;
    int up_ = -1;
    int down_ = -1;
};
