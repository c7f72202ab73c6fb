#include "app/program/AppProcessorCount.h"

#include <atomic>

#include "support/utils/ScSysInfo.h"

namespace {

std::atomic<int> appProcessorCountOverride{0};

} // namespace

int AppProcessorCount() {
    const int count = appProcessorCountOverride;
    return count > 0 ? count : static_cast<int>(ProcessorCount());
}

void SetAppProcessorCount(int count) { appProcessorCountOverride = count; }
