#pragma once
// The GUI thread's latency as a user feels it: a thread of the probe posts a
// call to the main thread every few milliseconds, and each call notes how
// long it waited before the main thread's loop ran it. The waits are kept
// while the probe records.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtl/Threads.h"

class TGuiLatencyProbe {
public:
    using TClock = std::chrono::steady_clock;

    explicit TGuiLatencyProbe(std::chrono::milliseconds period = std::chrono::milliseconds(4))
        : state_(std::make_shared<TState>()), poster_([state = state_, period] {
              while (!state->stop) {
                  const TClock::time_point posted = TClock::now();
                  TThread::Queue(nullptr, [state, posted] {
                      if (state->recording && posted >= state->since)
                          state->waits.push_back(std::chrono::duration<double>(TClock::now() - posted).count());
                  });
                  std::this_thread::sleep_for(period);
              }
          }) {}
    // Calls still queued find the state they need; they record nothing.
    ~TGuiLatencyProbe() {
        state_->recording = false;
        state_->stop = true;
        poster_.join();
    }
    TGuiLatencyProbe(const TGuiLatencyProbe&) = delete;
    TGuiLatencyProbe& operator=(const TGuiLatencyProbe&) = delete;

    // On the main thread: forgets the waits so far and records those of calls
    // posted from now on (not those that queued while the caller held the thread).
    void Record() {
        state_->waits.clear();
        state_->since = TClock::now();
        state_->recording = true;
    }
    // On the main thread: stops recording; the waits recorded, in seconds.
    std::vector<double> Stop() {
        state_->recording = false;
        return state_->waits;
    }

private:
    struct TState {
        std::atomic<bool> stop{false};
        // Both read and written on the main thread only.
        bool recording = false;
        TClock::time_point since;
        std::vector<double> waits;
    };
    std::shared_ptr<TState> state_;
    std::thread poster_;
};

// The wait below which Share (0 to 1) of Waits lie; 0 for none.
inline double Percentile(std::vector<double> waits, double share) {
    if (waits.empty()) return 0;
    std::sort(waits.begin(), waits.end());
    const size_t index = std::min(waits.size() - 1, size_t(share * double(waits.size())));
    return waits[index];
}
