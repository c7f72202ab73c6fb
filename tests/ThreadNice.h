#pragma once
// The nice value of every thread of the test process.

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

inline std::set<int> ThreadNiceValues() {
    std::set<int> values;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(std::strtol(task.path().filename().c_str(), nullptr, 10)));
        if (errno == 0) values.insert(nice);
    }
    return values;
}
