#pragma once

// Waiting on converters in tests: for their posted calls, and for the slots
// their runs take.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"

// Runs posted calls until Done holds; false when it does not within two minutes.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        CheckSynchronize(10);
    }
    return true;
}

// Waits, serving no posted call, until Done holds; false when it does not within two minutes.
inline bool WaitUnserved(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts the free slots by taking them, and gives them back.
inline int FreeSlots(TSemaphore& semaphore) {
    int free = 0;
    while (semaphore.WaitFor(0) == TWaitResult::wrSignaled) ++free;
    for (int i = 0; i < free; ++i) semaphore.Release();
    return free;
}
