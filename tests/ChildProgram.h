#pragma once
// A program a test starts and watches: its standard output comes through a
// pipe, so the test can wait for the line "ready" (or whatever it waits for),
// signal it and take its wait status; its standard input is a pipe the test
// keeps open and may write to.
// Each wait gives up after a minute, since the program starts under the
// sanitizers; a program still running at the end is killed.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

class TChildProgram {
public:
    // Path run with Arguments. Each "NAME=value" of Variables takes the place of
    // the variable of that name in this process's environment.
    TChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& variables = {}) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> argumentTexts = {path};
        argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment = Environment(variables);
        const std::vector<char*> argv = Pointers(argumentTexts);
        const std::vector<char*> envp = Pointers(environment);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~TChildProgram() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
    }
    TChildProgram(const TChildProgram&) = delete;
    TChildProgram& operator=(const TChildProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // What the program has written so far.
    const std::string& Output() const { return text_; }
    void Signal(int signal) const { kill(pid_, signal); }

    // Reads the output up to the line "ready"; false when the program ends or
    // the wait runs out first.
    bool WaitForReady() {
        return WaitUntil([this] { return text_.find("ready\n") != std::string::npos; });
    }
    // Reads the output until Done holds; false when the program ends, no
    // output comes for a wait's length or Limit has passed first.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::minutes(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done())
            if (std::chrono::steady_clock::now() > deadline || !ReadMore()) return false;
        return true;
    }
    // Writes Text to the program's standard input; false when it did not take it all.
    bool Write(const std::string& text) const {
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t put = write(input_, text.data() + written, text.size() - written);
            if (put <= 0) return false;
            written += size_t(put);
        }
        return true;
    }
    // The wait status once the program has ended (it closes its output then);
    // -1 when the wait runs out first.
    int WaitForEnd() {
        while (ReadMore()) {}
        if (!eof_) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return status;
    }

private:
    static constexpr int kChildPatienceMs = 60000;

    static std::vector<std::string> Environment(std::vector<std::string> variables) {
        const size_t own = variables.size();
        for (char** variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            const size_t equals = text.find('=');
            const std::string name = text.substr(0, equals + 1); // with its "="
            const bool replaced =
                equals != std::string::npos && std::any_of(variables.begin(), variables.begin() + std::ptrdiff_t(own),
                                                           [&](const std::string& ours) { return ours.starts_with(name); });
            if (!replaced) variables.push_back(text);
        }
        return variables;
    }
    // Texts as the null-ended array of pointers the spawn takes.
    static std::vector<char*> Pointers(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    bool ReadMore() {
        pollfd p{output_, POLLIN, 0};
        if (eof_ || poll(&p, 1, kChildPatienceMs) <= 0) return false;
        char buffer[65536];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            eof_ = true;
            return false;
        }
        text_.append(buffer, size_t(got));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string text_;
    bool eof_ = false;
    bool ended_ = false;
};
