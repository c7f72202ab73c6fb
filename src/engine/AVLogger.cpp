#include "engine/AVLogger.h"

#include <cstdio>
#include <utility>

#include "engine/AVLib.h"

namespace {
// Each thread only ever reads and writes its own entry, so no lock is needed.
thread_local TIntfPtr<IAVLogger> threadLogger;
thread_local const TAVErrorWatch* threadWatch = nullptr;

constexpr int kMaxLine = 1024;
} // namespace

int LogLevelToAV(TAVLogLevel level) {
    const auto ordinal = static_cast<unsigned>(level);
    return ordinal > static_cast<unsigned>(llDebug) ? 48 : static_cast<int>(ordinal) * 8;
}

void RegisterAVLogger(TIntfPtr<IAVLogger> logger) { threadLogger = std::move(logger); }

void UnregisterAVLogger() { threadLogger = nullptr; }

TAVErrorWatch::TAVErrorWatch(std::function<void(void* context)> watch)
    : watch_(std::move(watch)), outer_(threadWatch) {
    threadWatch = this;
}

TAVErrorWatch::~TAVErrorWatch() { threadWatch = outer_; }

void AVLogCallback(void* context, int level, const char* format, va_list args) {
    level &= 0xFF; // the bits above carry a colour hint
    // A copy, so that a logger that unregisters itself lives until it returns.
    const TIntfPtr<IAVLogger> logger = threadLogger;
    try {
        if (threadWatch && level <= AV_LOG_ERROR) threadWatch->Raised(context);
        if (!logger) return;
        if (level > logger->GetLevel()) return;
        char line[kMaxLine + 1];
        const int n = std::vsnprintf(line, sizeof line, format, args);
        if (n < 0) return;
        logger->Log(level, String::FromUtf8(std::string_view(line, n < kMaxLine ? n : kMaxLine)));
    } catch (...) {
    }
}
