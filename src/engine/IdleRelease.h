#pragma once
// The memory the conversions' threads freed, which the C library keeps in an
// arena of each thread, goes back to the system once no conversion has run
// for a few seconds. Given back as each conversion ended, it cost the next
// one as much again to take from the system page by page: about a tenth of
// the processor time of a conversion of a few seconds.
// The pages of the conversion libraries' code leave the program's resident
// memory then as well: they stay in the system's file cache, from which the
// next conversion maps them again.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Calls Release on a thread of its own once Grace has passed since the last
// WentIdle, if Idle still holds then.
class TIdleRelease {
public:
    TIdleRelease(std::chrono::milliseconds grace, std::function<bool()> idle, std::function<void()> release);
    TIdleRelease(const TIdleRelease&) = delete;
    TIdleRelease& operator=(const TIdleRelease&) = delete;

    // Starts the grace again.
    void WentIdle();

private:
    void Run(std::stop_token stop);

    const std::chrono::milliseconds grace_;
    const std::function<bool()> idle_;
    const std::function<void()> release_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<std::chrono::steady_clock::time_point> due_;
    std::jthread thread_; // last: stopped and joined first
};

// Makes the thread that gives the memory back, once: called on the thread
// that starts conversions, so that it does not take a worker's lowered priority.
void PrepareFreedMemoryRelease();
// Called as the last running conversion ends.
void ReleaseFreedMemoryWhenIdle();
