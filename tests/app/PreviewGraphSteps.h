#pragma once
// Steps on a preview's graph, which changes state on threads of its own.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/media/GraphUtil.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/MessagePump.h"
#include "preview/FilterGraph.h"

// Runs window messages and posted calls until Done holds; false when it does not within Seconds.
inline bool PumpMessagesUntil(const std::function<bool()>& done, int seconds = 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        PumpMessages();
        CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Waits up to three seconds for Graph to reach State; whether it did.
inline bool GraphReaches(TFilterGraph& graph, TFilterGraphState state) {
    return PumpMessagesUntil([&] { return graph.GraphState() == state; });
}

inline TIntfPtr<IMediaSeeking> GraphSeeking(TFilterGraph& graph) {
    TIntfPtr<IMediaSeeking> seeking;
    Supports(&graph, seeking);
    return seeking;
}

inline void SeekGraph(TFilterGraph& graph, int64_t ms) {
    REFERENCE_TIME position = ms * kUnitsPerMs;
    GraphSeeking(graph)->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}
