#pragma once
// One of the shell's programs started on the test's X server (Qt's xcb
// platform), as a desktop starts it, with the leak check off (the media and
// font libraries keep allocations until the process ends) and no sound server.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/String.h"

extern char** environ;

// The process id; -1 when it could not start. Each "NAME=value" of Variables
// takes the place of that variable of this process's environment.
inline pid_t StartXcbProgram(const std::string& program, const std::vector<String>& arguments = {},
                             const std::vector<std::string>& variables = {}) {
    std::vector<std::string> words = {program};
    for (const String& argument : arguments) words.push_back(argument.ToUtf8());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-xcb-program-tests", 1);
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('=') + 1);
        const auto own = [&](const std::string& variable) { return variable.starts_with(name); };
        if (std::none_of(variables.begin(), variables.end(), own))
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Whether Pid catches SIGTERM (its message loop runs), within Patience.
inline bool CatchesSigterm(pid_t pid, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const unsigned long long bit = 1ull << (SIGTERM - 1);
    do {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// The wait status once SIGTERM has ended Pid; -1 when it could not be signalled.
inline int EndWithSigterm(pid_t pid) {
    if (kill(pid, SIGTERM) != 0) return -1;
    int status = 0;
    return waitpid(pid, &status, 0) == pid ? status : -1;
}
