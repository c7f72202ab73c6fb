#include "engine/ConversionProgress.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Nearest integer, ties to even, within int.
int NearestInt(double value) {
    if (!(value > INT_MIN)) return value < 0 ? INT_MIN : 0; // NaN gives 0
    if (value >= INT_MAX) return INT_MAX;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

int ProgressPercent(double duration, double position, int64_t startTime, int64_t recordingTime) {
    constexpr double kMicro = 1000000.0;
    if (startTime <= 0 && duration * kMicro <= static_cast<double>(recordingTime))
        return duration > 0 ? NearestInt(position / duration * 100) : 0;
    const double end = std::nearbyint(duration * kMicro);
    const double span = std::min(static_cast<double>(recordingTime), end - static_cast<double>(startTime));
    if (!(span > 0)) return 0;
    return NearestInt(position * 100 * kMicro / span);
}

int64_t RemainingSeconds(int64_t elapsedSeconds, int percent) {
    if (percent <= 0) return kUnknownRemainingSeconds;
    return std::max<int64_t>(0, elapsedSeconds * (100 - percent) / percent);
}

void TRunTime::Start(uint64_t nowMs) {
    std::lock_guard lock(mutex_);
    started_ = true;
    start_ = nowMs;
    held_ = 0;
    // A pause asked while the run opened counts from here.
    if (paused_) pausedAt_ = nowMs;
}

void TRunTime::Pause(uint64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (paused_) return;
    paused_ = true;
    pausedAt_ = nowMs;
}

void TRunTime::GoOn(uint64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
    if (started_ && nowMs > pausedAt_) held_ += nowMs - pausedAt_;
}

void TRunTime::Reset() {
    std::lock_guard lock(mutex_);
    started_ = paused_ = false;
    start_ = pausedAt_ = held_ = 0;
}

int64_t TRunTime::Seconds(uint64_t nowMs) const {
    std::lock_guard lock(mutex_);
    if (!started_) return 0;
    const uint64_t end = paused_ ? pausedAt_ : nowMs;
    return end > start_ + held_ ? static_cast<int64_t>((end - start_ - held_) / 1000) : 0;
}
