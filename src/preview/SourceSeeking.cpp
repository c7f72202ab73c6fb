/*
 * Answers the graph's seeking calls for a source from a few stored fields. Questions about time
 * formats go to the shared media time helpers. Reads copy a field under seekingLock_; SetPositions
 * and SetRate write under it, release it and then call the derived class's Change methods, whose
 * result they return. The new values are stored before those calls and are not put back here when
 * one fails.
 */
#include "preview/SourceSeeking.h"

#include "platform/media/MediaTimeFormat.h"
#include "preview/SaturatingTime.h"

HRESULT TBCSourceSeeking::GetCapabilities(DWORD* capabilities) {
    if (!capabilities) return E_POINTER;
    *capabilities = capabilities_;
    return S_OK;
}

HRESULT TBCSourceSeeking::CheckCapabilities(DWORD* capabilities) {
    return CheckOfferedCapabilities(capabilities_, capabilities);
}

HRESULT TBCSourceSeeking::IsFormatSupported(const TGUID* format) { return IsMediaTimeFormat(format); }

HRESULT TBCSourceSeeking::QueryPreferredFormat(TGUID* format) { return GetMediaTimeFormat(format); }

HRESULT TBCSourceSeeking::GetTimeFormat(TGUID* format) { return GetMediaTimeFormat(format); }

HRESULT TBCSourceSeeking::IsUsingTimeFormat(const TGUID* format) { return IsMediaTimeFormat(format); }

HRESULT TBCSourceSeeking::SetTimeFormat(const TGUID* format) { return SetMediaTimeFormat(format); }

HRESULT TBCSourceSeeking::ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat,
                                            REFERENCE_TIME source, const TGUID* sourceFormat) {
    return ConvertMediaTime(target, targetFormat, source, sourceFormat);
}

// Succeeds with kUnknownDuration for as long as the derived class has not set duration_.
HRESULT TBCSourceSeeking::GetDuration(REFERENCE_TIME* duration) {
    if (!duration) return E_POINTER;
    TLock lock(seekingLock_);
    *duration = duration_;
    return S_OK;
}

HRESULT TBCSourceSeeking::GetCurrentPosition(REFERENCE_TIME* position) {
    if (!position) return E_POINTER;
    *position = 0;
    return S_OK;
}

HRESULT TBCSourceSeeking::GetStopPosition(REFERENCE_TIME* stop) {
    if (!stop) return E_POINTER;
    TLock lock(seekingLock_);
    *stop = stopPosition_;
    return S_OK;
}

HRESULT TBCSourceSeeking::SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop,
                                       DWORD stopFlags) {
    const DWORD currentPositioning = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopPositioning = stopFlags & AM_SEEKING_PositioningBitsMask;
    if (stopFlags & ~AM_SEEKING_PositioningBitsMask) return E_INVALIDARG;
    // Flags of 0 leave the start alone. A modifier without positioning bits, such as
    // AM_SEEKING_SeekToKeyFrame by itself, is refused; next to an absolute or relative start it
    // passes and has no effect here.
    if (currentFlags != 0 && currentPositioning != AM_SEEKING_AbsolutePositioning &&
        currentPositioning != AM_SEEKING_RelativePositioning)
        return E_INVALIDARG;
    const bool startGiven = currentPositioning != AM_SEEKING_NoPositioning;
    const bool stopGiven = stopPositioning != AM_SEEKING_NoPositioning;
    // Checked before anything is stored, so a refused call changes neither position. A null
    // pointer is fine for a position that is not given.
    if ((startGiven && !current) || (stopGiven && !stop)) return E_POINTER;
    {
        TLock lock(seekingLock_);
        if (startGiven) {
            previousStart_ = startPosition_;
            startPosition_ = currentPositioning == AM_SEEKING_AbsolutePositioning
                                 ? *current
                                 : SaturatingAdd(startPosition_, *current);
        }
        // The start is already updated, so an incremental stop counts from the new one: an
        // absolute start of 300 with an incremental stop of 50 gives 350. A relative stop counts
        // from the old stop instead.
        switch (stopPositioning) {
        case AM_SEEKING_AbsolutePositioning: stopPosition_ = *stop; break;
        case AM_SEEKING_RelativePositioning: stopPosition_ = SaturatingAdd(stopPosition_, *stop); break;
        case AM_SEEKING_IncrementalPositioning: stopPosition_ = SaturatingAdd(startPosition_, *stop); break;
        default: break;
        }
    }
    HRESULT result = S_OK;
    // ChangeStart runs even after ChangeStop has failed, and its result then replaces that
    // failure.
    if (stopGiven) result = ChangeStop();
    if (startGiven) result = ChangeStart();
    return result;
}

// Both are read under one lock, so a seek on another thread cannot leave a new start beside an old
// stop.
HRESULT TBCSourceSeeking::GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) {
    if (!current || !stop) return E_POINTER;
    TLock lock(seekingLock_);
    *current = startPosition_;
    *stop = stopPosition_;
    return S_OK;
}

HRESULT TBCSourceSeeking::GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) {
    if (earliest) *earliest = 0;
    if (latest) {
        TLock lock(seekingLock_);
        *latest = duration_;
    }
    return S_OK;
}

// The rate is stored as given, so refusing one is left to ChangeRate; GetRate still reports a
// refused rate unless ChangeRate restores the old one.
HRESULT TBCSourceSeeking::SetRate(double rate) {
    {
        TLock lock(seekingLock_);
        rate_ = rate;
    }
    return ChangeRate();
}

HRESULT TBCSourceSeeking::GetRate(double* rate) {
    if (!rate) return E_POINTER;
    TLock lock(seekingLock_);
    *rate = rate_;
    return S_OK;
}

HRESULT TBCSourceSeeking::GetPreroll(REFERENCE_TIME*) { return E_NOTIMPL; }
