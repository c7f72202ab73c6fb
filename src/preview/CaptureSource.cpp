#include "preview/CaptureSource.h"

#include <thread>

#include "engine/AVUtils.h"
#include "preview/PushPinBitmap.h"

namespace {
// A live picture is shown, not stored: a short queue keeps it close to the screen.
constexpr int kQueuedPictures = 4;
// How long a device with no picture ready is left before it is read again.
constexpr auto kAgainPause = std::chrono::milliseconds(5);
} // namespace

TCaptureSource::TCaptureSource(const String& name) : TFFPushSource(name, CLSID_CaptureSource) {
    SetDisableAudio(true);
    SetThreadCount(1);
    SetLoopCount(1);
    SetBufferSize(kQueuedPictures);
}

void TCaptureSource::Open(const String& input, const String& device) {
    SetInputFormat(input);
    if (Load(device, nullptr) != S_OK)
        throw ECaptureDevice(String(u"The capture device ") + device + u" (" + input + u") cannot be opened.");
}

HRESULT TCaptureSource::Pause() {
    const bool yv12 = VideoPinYV12()->IsConnected();
    const bool rgb32 = VideoPinRGB32()->IsConnected();
    if (rgb32 && !yv12 && ShowMode() != TAVShowMode::smRgb32) SetShowMode(TAVShowMode::smRgb32);
    if (yv12 || rgb32) SetVideoRendered(true);
    return TFFPushSource::Pause();
}

bool TCaptureSource::InputEnds(int error) {
    if (error == AVERROR(EAGAIN)) {
        std::this_thread::sleep_for(kAgainPause);
        return false;
    }
    NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IInterface*>(static_cast<IBaseFilter*>(this))), 0);
    return true;
}
