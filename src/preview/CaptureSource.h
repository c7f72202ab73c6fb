#pragma once
// The source filter of a capture device: the preview's source filter on one
// of the FFmpeg device library's inputs (the X display's grabber, a V4L2
// camera), without sound. It streams whichever picture pin the capture
// builder connected, from the graph's first pause until it stops.

#include "preview/PushSource.h"

// Why a capture device asked for is missing or cannot be opened.
class ECaptureDevice : public Exception {
public:
    using Exception::Exception;
};

inline constexpr TGUID CLSID_CaptureSource = TGUID::Parse("{5C0F7E2A-93B4-4D1E-8A6F-2B7C9D0E4F13}");

class TCaptureSource : public TFFPushSource {
public:
    explicit TCaptureSource(const String& name);

    // Opens Device through the FFmpeg input named Input; raises
    // ECaptureDevice naming both when it cannot be opened.
    void Open(const String& input, const String& device);

    HRESULT Pause() override;

protected:
    // A device has no end: one that gives an error but "again" is gone. The
    // graph hears EC_DEVICE_LOST with this filter, removed, and the streams end.
    bool InputEnds(int error) override;
};
