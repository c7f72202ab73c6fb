#pragma once
// The CPU time each thread of this process has used so far, read from the
// kernel's per-thread CPU clocks (nanoseconds, where /proc's stat counts
// 10 ms ticks), so a test can tell which thread is busy whatever else the
// machine runs.

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

// CPU seconds by thread id.
inline std::map<int, double> ThreadCpuSeconds() {
    std::map<int, double> seconds;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const int id = std::stoi(task.path().filename().string());
        // The kernel's clock of one thread: the inverted id shifted by three,
        // marked per thread (4) and scheduler time (2).
        const clockid_t clock = (~clockid_t(id) << 3) | 6;
        timespec t{};
        if (clock_gettime(clock, &t) == 0) seconds[id] = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    return seconds;
}

// The most CPU seconds one thread used between two readings, and its name.
inline std::pair<double, std::string> BusiestThreadSeconds(const std::map<int, double>& before,
                                                           const std::map<int, double>& after) {
    double most = 0;
    int busiest = 0;
    for (const auto& [id, used] : after) {
        const auto earlier = before.find(id);
        const double spent = used - (earlier == before.end() ? 0.0 : earlier->second);
        if (spent > most) most = spent, busiest = id;
    }
    std::string name;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(busiest) + "/comm"), name);
    return {most, name};
}
