#pragma once
// A process-wide recursive lock for library work that must not run at once.
// Conversions do not take it: FFmpeg serialises by itself the opening of the
// codecs whose initialisation is not thread-safe, and opening, coding and
// closing separate codec contexts, filter graphs and files share nothing, so
// conversions started together open in parallel.

#include "platform/rtl/SyncObjs.h"

TCriticalSection& CodecLock();

// Holds the codec lock for its scope.
class TCodecLocked {
public:
    TCodecLocked() { CodecLock().Enter(); }
    ~TCodecLocked() { CodecLock().Leave(); }
    TCodecLocked(const TCodecLocked&) = delete;
    TCodecLocked& operator=(const TCodecLocked&) = delete;
};
