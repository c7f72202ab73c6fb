#pragma once
// Progress figures of a conversion. Duration and Position are in seconds,
// StartTime and RecordingTime in microseconds (the option set's cut marks).

#include <cstdint>
#include <mutex>

// Seconds of the input a run converts, its converted span: the whole
// Duration unless a start mark or a shorter recording time cuts it. 0 when
// the span is empty or unknown (no duration, start mark at or past the end).
double ConvertedSeconds(double duration, int64_t startTime, int64_t recordingTime);

// Share (1 = all) of the converted span that Position has reached; 0 when the span is empty or unknown.
double ProgressShare(double duration, double position, int64_t startTime, int64_t recordingTime);
// The same in whole percent.
int ProgressPercent(double duration, double position, int64_t startTime, int64_t recordingTime);

// What RemainingSeconds reports while it has no estimate.
inline constexpr int64_t kUnknownRemainingSeconds = 362439;
// A run's first moments tell too little of its pace to estimate from.
inline constexpr uint64_t kEstimateAfterMs = 1000;

// Seconds still to go when the run reached Share of its span in ElapsedMs, at
// the pace it has kept, rounded up (0 only once it is done). Unknown before
// there is progress, or before the run has gone on for kEstimateAfterMs.
int64_t RemainingSeconds(uint64_t elapsedMs, double share);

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
    // 0 before the start.
    uint64_t Milliseconds(uint64_t nowMs) const;

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    uint64_t start_ = 0;
    bool paused_ = false;
    uint64_t pausedAt_ = 0;
    uint64_t held_ = 0; // milliseconds paused since the start
};
