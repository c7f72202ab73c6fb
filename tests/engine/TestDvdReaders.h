#pragma once
// The DVD reader processes the running test program started, for the tests
// of when they end: the program's ostrel-dvd-reader and the tests'
// ostrel-dvd-reader-cue, whose names the kernel cuts to the same 15 bytes.

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The DVD readers this program started that are not reaped yet, ended or not.
inline std::vector<pid_t> DvdReaders() {
    std::vector<pid_t> readers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "<pid> (<name>) <state> <parent> ...", the name cut to 15 bytes.
        const size_t close = line.rfind(')');
        const size_t open = line.find('(');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        int parent = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent == getpid() && name == std::string("ostrel-dvd-reader").substr(0, 15))
            readers.push_back(pid_t(std::stol(line)));
    }
    return readers;
}
