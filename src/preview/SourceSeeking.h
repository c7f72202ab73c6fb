#pragma once
// The positions a seekable push source keeps for the graph: its length, the
// length of one pass of the played range, the current start and stop, under
// the seeking lock. The graph moves them through IMediaSeeking; the derived
// source hears of a new start or stop through ChangeStart and ChangeStop,
// after the lock is released.

#include "platform/media/MediaInterfaces.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/media/Source.h"

class TBCSourceSeeking : public TImplements<TBCSource, IMediaSeeking> {
public:
    TBCSourceSeeking(const String& name, IInterface* outer, const TGUID& classId)
        : TImplements(name, outer, classId) {}

    // IMediaSeeking (media time only). The current position is not claimed:
    // GetCurrentPosition gives 0.
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT GetCurrentPosition(REFERENCE_TIME* position) override;
    HRESULT GetStopPosition(REFERENCE_TIME* stop) override;
    // Stop flags beyond the positioning bits, or current flags that are
    // neither absolute nor relative, give E_INVALIDARG. The result of
    // ChangeStart when the start was given, else that of ChangeStop.
    HRESULT SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop,
                         DWORD stopFlags) override;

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

    virtual HRESULT ChangeStart() = 0;
    virtual HRESULT ChangeStop() = 0;

    TCriticalSection seekingLock_;
    REFERENCE_TIME duration_ = kUnknownDuration;
    REFERENCE_TIME passLength_ = 0;
    REFERENCE_TIME startPosition_ = 0;
    REFERENCE_TIME previousStart_ = 0;
    REFERENCE_TIME stopPosition_ = kUnknownDuration;
    // The type given to Load.
    TMediaType loadType_;
};
