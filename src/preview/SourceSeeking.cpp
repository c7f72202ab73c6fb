#include "preview/SourceSeeking.h"

#include "preview/SaturatingTime.h"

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
    if (currentFlags != 0 && currentPositioning != AM_SEEKING_AbsolutePositioning &&
        currentPositioning != AM_SEEKING_RelativePositioning)
        return E_INVALIDARG;
    const bool startGiven = currentPositioning != AM_SEEKING_NoPositioning;
    const bool stopGiven = stopPositioning != AM_SEEKING_NoPositioning;
    if ((startGiven && !current) || (stopGiven && !stop)) return E_POINTER;
    {
        TLock lock(seekingLock_);
        if (startGiven) {
            previousStart_ = startPosition_;
            startPosition_ = currentPositioning == AM_SEEKING_AbsolutePositioning
                                 ? *current
                                 : SaturatingAdd(startPosition_, *current);
        }
        switch (stopPositioning) {
        case AM_SEEKING_AbsolutePositioning: stopPosition_ = *stop; break;
        case AM_SEEKING_RelativePositioning: stopPosition_ = SaturatingAdd(stopPosition_, *stop); break;
        case AM_SEEKING_IncrementalPositioning: stopPosition_ = SaturatingAdd(startPosition_, *stop); break;
        default: break;
        }
    }
    HRESULT result = S_OK;
    if (stopGiven) result = ChangeStop();
    if (startGiven) result = ChangeStart();
    return result;
}
