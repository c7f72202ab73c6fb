#pragma once
// What a run of this process asks of the processor, whatever else the machine
// runs: every few milliseconds a sampling thread counts the process's threads
// that are running or waiting for a core (state R in /proc/self/task/*/stat),
// itself left out. The figure is the mean of min(count, cores) / cores: 1 when
// the process always had work for every core, lower for the share of the time
// it left cores idle (its threads waiting on each other, on a lock, on I/O).
// On an idle machine it is about the processor time over cores x wall time;
// on a busy one it still shows the process's own idle time, which the
// processor time does not.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

class TRunnableThreads {
public:
    explicit TRunnableThreads(unsigned cores) : cores_(std::max(cores, 1u)), sampler_([this] { Sample(); }) {}
    ~TRunnableThreads() { Stop(); }
    TRunnableThreads(const TRunnableThreads&) = delete;
    TRunnableThreads& operator=(const TRunnableThreads&) = delete;

    // Ends the sampling; the mean share of the cores with a runnable thread.
    double Stop() {
        stop_ = true;
        if (sampler_.joinable()) sampler_.join();
        return samples_ ? busy_ / samples_ : 0;
    }

private:
    static constexpr auto kPeriod = std::chrono::milliseconds(4);

    void Sample() {
        const std::string self = std::to_string(syscall(SYS_gettid));
        while (!stop_) {
            unsigned runnable = 0;
            std::error_code error;
            for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
                if (task.path().filename() == self) continue;
                std::ifstream stat(task.path() / "stat");
                std::string line;
                if (!std::getline(stat, line)) continue; // ended meanwhile
                // The state follows the name in parentheses, which may hold spaces.
                const size_t close = line.rfind(')');
                if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R') ++runnable;
            }
            busy_ += static_cast<double>(std::min(runnable, cores_)) / cores_;
            ++samples_;
            std::this_thread::sleep_for(kPeriod);
        }
    }

    const unsigned cores_;
    std::atomic<bool> stop_ = false;
    double busy_ = 0;
    int samples_ = 0;
    std::thread sampler_;
};
