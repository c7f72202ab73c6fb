#pragma once
// What the decode thread queues on a pin: a block of a decoded picture or of
// sound with its stream times, and a decoded subtitle with its time.

#include <memory>

#include "engine/AVLib.h"

struct TAVFree {
    void operator()(void* block) const { avlib::av_free(block); }
};

class TFFSample {
public:
    // Takes over Data, a block from av_malloc of Size bytes; times in seconds.
    TFFSample(void* data, double start, double stop, int size)
        : data_(static_cast<uint8_t*>(data)), start_(start), stop_(stop), size_(size) {}

    uint8_t* Data() const noexcept { return data_.get(); }
    double Start() const noexcept { return start_; }
    double Stop() const noexcept { return stop_; }
    int Size() const noexcept { return size_; }

private:
    std::unique_ptr<uint8_t, TAVFree> data_;
    double start_;
    double stop_;
    int size_;
};

// Makes a sample of a copy of Size bytes (zeros when Bytes is null).
std::unique_ptr<TFFSample> CopyToSample(const void* bytes, int size, double start, double stop);

class TFFSubtitle {
public:
    // Takes over the rectangles of Subtitle; Time is its stream time in seconds.
    TFFSubtitle(const AVSubtitle& subtitle, double time) : subtitle_(subtitle), time_(time) {}
    ~TFFSubtitle() { avlib::avsubtitle_free(&subtitle_); }
    TFFSubtitle(const TFFSubtitle&) = delete;
    TFFSubtitle& operator=(const TFFSubtitle&) = delete;

    const AVSubtitle& Subtitle() const noexcept { return subtitle_; }
    double Time() const noexcept { return time_; }
    // Stream times in seconds.
    double ShowTime() const noexcept { return time_ + subtitle_.start_display_time / 1000.0; }
    double HideTime() const noexcept { return time_ + subtitle_.end_display_time / 1000.0; }

private:
    AVSubtitle subtitle_;
    double time_;
};
