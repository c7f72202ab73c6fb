#pragma once
// A video renderer that notes, for each picture it draws, its start, how late
// it is on the graph's clock (0 unless running) and when it was drawn.

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/media/VideoRenderer.h"

class TTimedVideoRenderer : public TVideoRenderer {
public:
    using TSteadyClock = std::chrono::steady_clock;
    struct TDrawn {
        REFERENCE_TIME start;
        REFERENCE_TIME lateness;
        TSteadyClock::time_point at;
    };
    std::vector<TDrawn> Drawn() {
        std::lock_guard lock(drawnMutex_);
        return drawn_;
    }

protected:
    void DoRenderSample(IMediaSample* sample) override {
        REFERENCE_TIME start = 0, stop = 0;
        sample->GetTime(&start, &stop);
        REFERENCE_TIME lateness = 0;
        {
            std::lock_guard lock(mutex_);
            if (runState_ == State_Running) lateness = ReferenceTimeNow() - (base_ + start);
        }
        TVideoRenderer::DoRenderSample(sample);
        std::lock_guard lock(drawnMutex_);
        drawn_.push_back({start, lateness, TSteadyClock::now()});
    }

private:
    std::mutex drawnMutex_;
    std::vector<TDrawn> drawn_;
};
