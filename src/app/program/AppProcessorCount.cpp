/*
 * Answers a positive count set by SetAppProcessorCount, else the cores available to the codec
 * threads, asked afresh at each call.
 */
#include "app/program/AppProcessorCount.h"

#include <atomic>

#include "engine/CodecThreads.h"

namespace {

std::atomic<int> appProcessorCountOverride{0};

} // namespace

int AppProcessorCount() {
    const int count = appProcessorCountOverride;
    return count > 0 ? count : static_cast<int>(AvailableCores());
}

void SetAppProcessorCount(int count) { appProcessorCountOverride = count; }
