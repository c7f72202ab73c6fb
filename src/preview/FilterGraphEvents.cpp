// The graph host's event pump hands each event of the graph to the listeners,
// to OnDSEvent and to the handler of its code, with the parameters decoded.

#include "preview/FilterGraph.h"

namespace {

template <class Handler, class... Args>
void CallHandler(const Handler& handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}

template <class T>
T* PointerParam(LONG_PTR param) {
    return reinterpret_cast<T*>(param);
}

const String& StringParam(LONG_PTR param) {
    static const String kNone;
    return param ? *PointerParam<const String>(param) : kNone;
}

} // namespace

void TFilterGraph::DispatchEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    for (IGraphEventListener* listener : std::vector(listeners_)) listener->GraphEvent(code, param1, param2);
    CallHandler(OnDSEvent, this, code, param1, param2);
    const auto result = static_cast<HRESULT>(param1);
    const auto value = static_cast<DWORD>(param2);
    switch (code) {
    case EC_COMPLETE: CallHandler(OnGraphComplete, this, result, PointerParam<IBaseFilter>(param2)); break;
    case EC_USERABORT: CallHandler(OnGraphUserAbort, this); break;
    case EC_ERRORABORT: CallHandler(OnGraphErrorAbort, this, result); break;
    case EC_STREAM_ERROR_STOPPED: CallHandler(OnGraphStreamErrorStopped, this, result, value); break;
    case EC_STREAM_ERROR_STILLPLAYING: CallHandler(OnGraphStreamErrorStillPlaying, this, result, value); break;
    case EC_ERROR_STILLPLAYING: CallHandler(OnGraphErrorStillPlaying, this, result); break;
    case EC_PALETTE_CHANGED: CallHandler(OnGraphPaletteChanged, this); break;
    case EC_VIDEO_SIZE_CHANGED:
        CallHandler(OnGraphVideoSizeChanged, this, static_cast<int>(param1 & 0xFFFF),
                    static_cast<int>((param1 >> 16) & 0xFFFF));
        break;
    case EC_QUALITY_CHANGE: CallHandler(OnGraphQualityChange, this); break;
    case EC_CLOCK_CHANGED: CallHandler(OnGraphClockChanged, this); break;
    case EC_PAUSED: CallHandler(OnGraphPaused, this, result); break;
    case EC_OPENING_FILE: CallHandler(OnGraphOpeningFile, this, param1 == 1); break;
    case EC_BUFFERING_DATA: CallHandler(OnGraphBufferingData, this, param1 == 1); break;
    case EC_FULLSCREEN_LOST: CallHandler(OnGraphFullscreenLost, this, PointerParam<IBaseFilter>(param2)); break;
    case EC_OLE_EVENT: CallHandler(OnGraphOleEvent, this, StringParam(param1), StringParam(param2)); break;
    case EC_STREAM_CONTROL_STOPPED:
        CallHandler(OnGraphStreamControlStopped, this, PointerParam<IPin>(param1), value);
        break;
    case EC_STREAM_CONTROL_STARTED:
        CallHandler(OnGraphStreamControlStarted, this, PointerParam<IPin>(param1), value);
        break;
    case EC_END_OF_SEGMENT:
        CallHandler(OnGraphEndOfSegment, this, param1 ? *PointerParam<const REFERENCE_TIME>(param1) : 0, value);
        break;
    case EC_DEVICE_LOST: CallHandler(OnGraphDeviceLost, this, PointerParam<IInterface>(param1), param2 == 0); break;
    case EC_STEP_COMPLETE: CallHandler(OnGraphStepComplete, this); break;
    case EC_TIMECODE_AVAILABLE:
        CallHandler(OnGraphTimeCodeAvailable, this, PointerParam<IBaseFilter>(param1), value);
        break;
    case EC_EXTDEVICE_MODE_CHANGE:
        CallHandler(OnGraphEXTDeviceModeChange, this, static_cast<DWORD>(param1), value);
        break;
    case EC_GRAPH_CHANGED: CallHandler(OnGraphChanged, this); break;
    case EC_CLOCK_UNSET: CallHandler(OnGraphClockUnset, this); break;
    case EC_VMR_RENDERDEVICE_SET: CallHandler(OnGraphVMRRenderDevice, this, static_cast<int>(param1)); break;
    case EC_SNDDEV_IN_ERROR:
        CallHandler(OnGraphSNDDevInError, this, static_cast<TSndDevError>(param1), value);
        break;
    case EC_SNDDEV_OUT_ERROR:
        CallHandler(OnGraphSNDDevOutError, this, static_cast<TSndDevError>(param1), value);
        break;
    default: break;
    }
}
