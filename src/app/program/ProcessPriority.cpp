#include "app/program/ProcessPriority.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

bool IsPriorityIndex(int index) { return index >= 0 && index < static_cast<int>(kPriorityNiceValues.size()); }

void ApplyPriority(int index) {
    if (!IsPriorityIndex(index)) return;
    const int nice = kPriorityNiceValues[static_cast<size_t>(index)];
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const id_t threadId = static_cast<id_t>(std::strtol(task.path().filename().c_str(), nullptr, 10));
        setpriority(PRIO_PROCESS, threadId, nice);
    }
}
