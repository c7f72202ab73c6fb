#include "engine/CodecThreads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
std::atomic<int> runningConversions = 0;
} // namespace

void CountRunningConversion(bool running) noexcept { runningConversions += running ? 1 : -1; }

int RunningConversions() noexcept { return runningConversions; }

int ConversionsAtOnce(int slots) noexcept {
    const int running = runningConversions;
    return slots > 0 ? std::min(running, slots) : running;
}

int SharedThreads(int running, unsigned cores) {
    if (running <= 1 || cores == 0) return 0;
    // As many conversions as cores or more keep every core busy on their own
    // threads: a codec thread more would only wait for its turn.
    if (running >= static_cast<int>(cores)) return 1;
    return static_cast<int>(cores) / running + 1;
}

std::string SharedThreadCount(int running, unsigned cores) {
    const int threads = SharedThreads(running, cores);
    return threads ? std::to_string(threads) : "auto";
}

unsigned AvailableCores() noexcept {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

void LowerToConversionPriority() noexcept {
    const pid_t thread = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (errno != 0) return;
    // Only this thread: on Linux a thread's nice value is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread), std::min(nice + kConversionNiceness, 19));
}
