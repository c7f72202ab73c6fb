#pragma once
// The positions a seekable push source keeps for the graph: its length, the
// length of one pass of the played range, the current start and stop, under
// the seeking lock that also guards the hand-shake with the decode thread.

#include "platform/media/MediaTypeRecords.h"
#include "platform/media/Source.h"

class TBCSourceSeeking : public TBCSource {
public:
    TBCSourceSeeking(const String& name, IInterface* outer, const TGUID& classId)
        : TBCSource(name, outer, classId) {}

    TCriticalSection& SeekingLock() noexcept { return seekingLock_; }
    REFERENCE_TIME Duration() {
        TLock lock(seekingLock_);
        return duration_;
    }
    REFERENCE_TIME PassLength() {
        TLock lock(seekingLock_);
        return passLength_;
    }
    REFERENCE_TIME StartPosition() {
        TLock lock(seekingLock_);
        return startPosition_;
    }
    REFERENCE_TIME StopPosition() {
        TLock lock(seekingLock_);
        return stopPosition_;
    }

protected:
    static constexpr REFERENCE_TIME kUnknownDuration = 0x3FFFFFFFFFFFFFFF;

    TCriticalSection seekingLock_;
    REFERENCE_TIME duration_ = kUnknownDuration;
    REFERENCE_TIME passLength_ = 0;
    REFERENCE_TIME startPosition_ = 0;
    REFERENCE_TIME previousStart_ = 0;
    REFERENCE_TIME stopPosition_ = kUnknownDuration;
    double rate_ = 1.0;
    // The type given to Load.
    TMediaType loadType_;
};
