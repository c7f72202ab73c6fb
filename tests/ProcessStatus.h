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

// What /proc/self/smaps tells of this process's mappings of the files whose
// path contains Name and whose permissions are Perms ("r-xp"): their resident
// KB, and how many of those are the process's own (written) copies.
struct TMappedFileFigures {
    long residentKB = 0;
    long anonymousKB = 0;
};
inline TMappedFileFigures MappedFileFigures(const std::string& name, const std::string& perms) {
    std::ifstream smaps("/proc/self/smaps");
    TMappedFileFigures figures;
    bool counted = false;
    std::string line;
    while (std::getline(smaps, line)) {
        const size_t firstBlank = line.find(' ');
        if (firstBlank != std::string::npos && line.find(':') > firstBlank) { // a mapping's heading
            counted = line.compare(firstBlank + 1, perms.size(), perms) == 0 && line.find(name) != std::string::npos;
            continue;
        }
        if (!counted) continue;
        if (line.rfind("Rss:", 0) == 0) figures.residentKB += std::atol(line.c_str() + 4);
        if (line.rfind("Anonymous:", 0) == 0) figures.anonymousKB += std::atol(line.c_str() + 10);
    }
    return figures;
}
