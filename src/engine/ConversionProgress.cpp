/*
 * Turns stream positions and clock readings into progress figures. Durations and positions are in
 * seconds, start and recording times in microseconds, and TRunTime's clock in milliseconds.
 * TRunTime subtracts pauses from the elapsed time, guarding its state with a mutex.
 */
#include "engine/ConversionProgress.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kMicro = 1000000.0;
// Seconds, a bound that keeps an estimate from a vanishing share within int64_t.
constexpr double kLongestEstimate = 1e12;

// Nearest integer, ties to even, within int.
int NearestInt(double value) {
    if (!(value > INT_MIN)) return value < 0 ? INT_MIN : 0; // NaN gives 0
    if (value >= INT_MAX) return INT_MAX;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

double ConvertedSeconds(double duration, int64_t startTime, int64_t recordingTime) {
    if (startTime <= 0 && duration * kMicro <= static_cast<double>(recordingTime)) return std::max(duration, 0.0);
    const double end = std::nearbyint(duration * kMicro);
    // A duration of 100 s, a start at 10 s and a recording time of 30 s give min(30, 90) = 30 s. A
    // start past the end gives a negative span, returned as 0.
    const double span = std::min(static_cast<double>(recordingTime), end - static_cast<double>(startTime));
    return span > 0 ? span / kMicro : 0;
}

double ProgressShare(double duration, double position, int64_t startTime, int64_t recordingTime) {
    const double span = ConvertedSeconds(duration, startTime, recordingTime);
    return span > 0 ? position / span : 0;
}

int ProgressPercent(double duration, double position, int64_t startTime, int64_t recordingTime) {
    return NearestInt(ProgressShare(duration, position, startTime, recordingTime) * 100);
}

int64_t RemainingSeconds(uint64_t elapsedMs, double share) {
    // Written as a negation so that NaN also counts as unknown.
    if (!(share > 0) || elapsedMs < kEstimateAfterMs) return kUnknownRemainingSeconds;
    if (share >= 1) return 0;
    // Assumes the pace so far: 30 s spent on a share of 0.25 leave 30 x 0.75 / 0.25 = 90 s.
    const double seconds = std::ceil(static_cast<double>(elapsedMs) / 1000 * (1 - share) / share);
    return static_cast<int64_t>(std::min(seconds, kLongestEstimate));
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
    // A pause that ends before Start adds nothing.
    if (started_ && nowMs > pausedAt_) held_ += nowMs - pausedAt_;
}

void TRunTime::Reset() {
    std::lock_guard lock(mutex_);
    started_ = paused_ = false;
    start_ = pausedAt_ = held_ = 0;
}

uint64_t TRunTime::Milliseconds(uint64_t nowMs) const {
    std::lock_guard lock(mutex_);
    if (!started_) return 0;
    const uint64_t end = paused_ ? pausedAt_ : nowMs;
    // Started at 1000, paused from 4000 to 6000 and asked at 9000, this gives 6000. The comparison
    // keeps the unsigned subtraction from wrapping.
    return end > start_ + held_ ? end - start_ - held_ : 0;
}
