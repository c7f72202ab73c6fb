#pragma once
// The X server tests' drag source: a program of our own that drags files to
// the test's window over the desktop's drag-and-drop protocol, run beside the
// test while the test's event loops keep going.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/backend/qttest/OffscreenDesktop.h"

extern char** environ;

// Runs Program with Arguments, settling the desktop until it ends (killed
// after a minute); answers what it printed.
inline std::string RunXdndDragSource(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    if (spawned == 0) {
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buffer[256];
        for (;;) {
            SettleDesktop();
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got > 0) printed.append(buffer, size_t(got));
            if (got == 0) break; // the source has ended
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(pid, SIGKILL);
                printed += "killed\n";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    SettleDesktop(); // the drop the bridge posted
    return printed;
}
