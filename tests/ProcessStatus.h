#pragma once
// Figures of a process as /proc/<pid>/status tells them: its threads, its resident memory.

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// The number after Field ("Threads:", "VmRSS:" in KB) in the status of Pid; -1 when it is not there.
inline long ProcessStatusFigure(const char* field, pid_t pid = getpid()) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

inline int ProcessThreads(pid_t pid = getpid()) { return static_cast<int>(ProcessStatusFigure("Threads:", pid)); }
