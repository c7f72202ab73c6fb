#pragma once
// Progress figures of a conversion. Duration and Position are in seconds,
// StartTime and RecordingTime in microseconds (the option set's cut marks).

#include <cstdint>
#include <mutex>

// Percent of the converted span that Position has reached: the whole input
// unless a start mark or a shorter recording time cuts it. 0 when the span is
// empty or unknown (no duration, start mark at or past the end).
int ProgressPercent(double duration, double position, int64_t startTime, int64_t recordingTime);

// What RemainingSeconds reports before there is any progress.
inline constexpr int64_t kUnknownRemainingSeconds = 362439;

// Seconds still to go when Percent took ElapsedSeconds; never negative.
int64_t RemainingSeconds(int64_t elapsedSeconds, int percent);

// The time a run has converted, on the program's millisecond clock (Clock.h):
// from the start of its transcode, less its pauses. A pause counts from the
// moment it is asked until the run goes on with a slot again. Any thread.
class TRunTime {
public:
    void Start(uint64_t nowMs);
    void Pause(uint64_t nowMs);
    // The run goes on; nothing when it was not paused.
    void GoOn(uint64_t nowMs);
    void Reset();
    // Whole seconds; 0 before the start.
    int64_t Seconds(uint64_t nowMs) const;

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    uint64_t start_ = 0;
    bool paused_ = false;
    uint64_t pausedAt_ = 0;
    uint64_t held_ = 0; // milliseconds paused since the start
};
