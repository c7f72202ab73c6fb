#pragma once
// What the decode thread queues on a pin: a block of a decoded picture or of
// sound with its stream times, and a decoded subtitle with its time.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/AVLib.h"

class TSampleBlocks;

// Frees a sample's block, or gives it back to the blocks it came from.
struct TSampleBlockFree {
    std::shared_ptr<TSampleBlocks> blocks;
    int size = 0;
    void operator()(uint8_t* block) const;
};
using TSampleBlock = std::unique_ptr<uint8_t, TSampleBlockFree>;

// Blocks of one size for the pictures the decode thread queues, kept when a
// sample is freed for the pictures that follow: a fresh block of a 1080p
// picture is 3 MB of new pages, which the kernel clears at their first touch
// (reclaiming cache first on a machine short of free memory), and a seek
// freed the whole queue at once. A block keeps its blocks alive; one of a
// size no longer taken is freed when it comes back.
class TSampleBlocks : public std::enable_shared_from_this<TSampleBlocks> {
public:
    ~TSampleBlocks();
    // A block of Size bytes, kept or new.
    TSampleBlock Take(int size);
    // Blocks waiting to be taken again.
    int KeptCount() const;

private:
    friend struct TSampleBlockFree;
    void Return(uint8_t* block, int size);

    mutable std::mutex mutex_;
    int size_ = 0;
    std::vector<uint8_t*> kept_;
};

class TFFSample {
public:
    // Takes over Data, a block of Size bytes; times in seconds.
    TFFSample(TSampleBlock data, double start, double stop, int size)
        : data_(std::move(data)), start_(start), stop_(stop), size_(size) {}

    uint8_t* Data() const noexcept { return data_.get(); }
    double Start() const noexcept { return start_; }
    double Stop() const noexcept { return stop_; }
    int Size() const noexcept { return size_; }

private:
    TSampleBlock data_;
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
