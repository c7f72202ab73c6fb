/*
 * Sets the nice value of a priority index on the threads listed in /proc/self/task, as Linux keeps
 * it per thread.
 */
#include "app/program/ProcessPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

bool IsPriorityIndex(int index) { return index >= 0 && index < static_cast<int>(kPriorityNiceValues.size()); }

void ApplyPriority(int index) {
    if (!IsPriorityIndex(index)) return;
    const int nice = kPriorityNiceValues[static_cast<size_t>(index)];
    // -1 is also a valid nice value, so only errno, cleared first, tells a failure.
    errno = 0;
    const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    const bool mainRead = errno == 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const id_t threadId = static_cast<id_t>(std::strtol(task.path().filename().c_str(), nullptr, 10));
        errno = 0;
        const int own = getpriority(PRIO_PROCESS, threadId);
        // A thread below the main thread (a conversion's) stays as far below it.
        const int below = mainRead && errno == 0 ? std::max(0, own - mainNice) : 0;
        // With the main thread at 0, a thread at 5 and a new value of 10, that thread gets 15.
        setpriority(PRIO_PROCESS, threadId, std::min(nice + below, 19));
    }
}
