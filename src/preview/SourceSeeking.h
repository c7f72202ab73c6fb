#pragma once
// The positions a seekable push source keeps for the graph: its length, the
// length of one pass of the played range, the current start and stop and the
// rate, under the seeking lock. The graph moves them through IMediaSeeking;
// the derived source hears of a new start, stop or rate through ChangeStart,
// ChangeStop and ChangeRate, after the lock is released.

#include "platform/media/MediaInterfaces.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/media/Source.h"

class TBCSourceSeeking : public TImplements<TBCSource, IMediaSeeking> {
public:
    TBCSourceSeeking(const String& name, IInterface* outer, const TGUID& classId)
        : TImplements(name, outer, classId) {}

    // IMediaSeeking (media time only). The current position is not claimed:
    // GetCurrentPosition gives 0.
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const TGUID* format) override;
    HRESULT QueryPreferredFormat(TGUID* format) override;
    HRESULT GetTimeFormat(TGUID* format) override;
    HRESULT IsUsingTimeFormat(const TGUID* format) override;
    HRESULT SetTimeFormat(const TGUID* format) override;
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT GetStopPosition(REFERENCE_TIME* stop) override;
    HRESULT GetCurrentPosition(REFERENCE_TIME* position) override;
    HRESULT ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                              const TGUID* sourceFormat) override;
    // Stop flags beyond the positioning bits, or current flags that are
    // neither absolute nor relative, give E_INVALIDARG. The result of
    // ChangeStart when the start was given, else that of ChangeStop.
    HRESULT SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop,
                         DWORD stopFlags) override;
    // The start and the stop.
    HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) override;
    // From 0 to the duration.
    HRESULT GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) override;
    // Stores the rate, then the result of ChangeRate.
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    // E_NOTIMPL.
    HRESULT GetPreroll(REFERENCE_TIME* preroll) override;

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
    virtual HRESULT ChangeRate() = 0;

    TCriticalSection seekingLock_;
    REFERENCE_TIME duration_ = kUnknownDuration;
    REFERENCE_TIME passLength_ = 0;
    REFERENCE_TIME startPosition_ = 0;
    REFERENCE_TIME previousStart_ = 0;
    REFERENCE_TIME stopPosition_ = kUnknownDuration;
    double rate_ = 1.0;
    // Absolute seeks both ways, stop position and duration.
    DWORD capabilities_ = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                          AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
    // The type given to Load.
    TMediaType loadType_;
};
