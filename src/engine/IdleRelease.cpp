/*
 * Runs a callback on a background thread after a quiet period. WentIdle sets the due time under
 * the mutex and wakes Run, which waits it out and starts over if it moved meanwhile. The single
 * instance at the end trims the heap and drops library pages after three seconds, provided no
 * conversion is running.
 */
#include "engine/IdleRelease.h"

#include <malloc.h>

#include "engine/AVLib.h"
#include "engine/CodecThreads.h"

TIdleRelease::TIdleRelease(std::chrono::milliseconds grace, std::function<bool()> idle, std::function<void()> release)
    : grace_(grace), idle_(std::move(idle)), release_(std::move(release)) {
    // Started last, since Run uses the other members at once.
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TIdleRelease::WentIdle() {
    {
        std::lock_guard lock(mutex_);
        due_ = std::chrono::steady_clock::now() + grace_;
    }
    changed_.notify_one();
}

void TIdleRelease::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!changed_.wait(lock, stop, [this] { return due_.has_value(); })) return;
        const auto due = *due_;
        // Woken before the time: stopped, or the grace started again.
        if (changed_.wait_until(lock, stop, due, [&] { return due_ != due; })) {
            if (stop.stop_requested()) return;
            continue;
        }
        if (stop.stop_requested()) return;
        due_.reset();
        // The callbacks run unlocked so that WentIdle need not wait for them. As due_ was cleared
        // before, a time set meanwhile is kept for the next round.
        lock.unlock();
        if (idle_()) release_();
        lock.lock();
    }
}

namespace {

TIdleRelease& FreedMemoryRelease() {
    static TIdleRelease release(std::chrono::seconds(3), [] { return RunningConversions() == 0; },
                                [] {
                                    malloc_trim(0);
                                    DropAVLibPages();
                                });
    return release;
}

} // namespace

void PrepareFreedMemoryRelease() { FreedMemoryRelease(); }

void ReleaseFreedMemoryWhenIdle() { FreedMemoryRelease().WentIdle(); }
