#pragma once
// The handler types of the graph host's events: one per event of the graph,
// with the event's parameters decoded; the sender comes first.

#include <functional>

#include "platform/media/MediaInterfaces.h"
#include "platform/ui/Events.h"

// Every event as the graph gives it.
using TOnDSEvent = std::function<void(TObject* sender, long code, LONG_PTR param1, LONG_PTR param2)>;
using TOnDSResult = std::function<void(TObject* sender, HRESULT result)>;
// The renderer is null once it has left the graph.
using TOnGraphComplete = std::function<void(TObject* sender, HRESULT result, IBaseFilter* renderer)>;
using TOnGraphBufferingData = std::function<void(TObject* sender, bool buffering)>;
using TOnGraphOpeningFile = std::function<void(TObject* sender, bool opening)>;
using TOnGraphDeviceLost = std::function<void(TObject* sender, IInterface* device, bool removed)>;
using TOnGraphEndOfSegment = std::function<void(TObject* sender, REFERENCE_TIME streamTime, DWORD numSegment)>;
using TOnGraphFullscreenLost = std::function<void(TObject* sender, IBaseFilter* renderer)>;
using TOnGraphOleEvent = std::function<void(TObject* sender, const String& string1, const String& string2)>;
using TOnGraphSNDDevError = std::function<void(TObject* sender, TSndDevError occurWhen, DWORD errorCode)>;
using TOnGraphStreamControl = std::function<void(TObject* sender, IPin* pinSender, DWORD cookie)>;
using TOnGraphStreamError = std::function<void(TObject* sender, HRESULT operation, DWORD value)>;
using TOnGraphVideoSizeChanged = std::function<void(TObject* sender, int width, int height)>;
using TOnGraphTimeCodeAvailable = std::function<void(TObject* sender, IBaseFilter* from, DWORD deviceId)>;
using TOnGraphEXTDeviceModeChange = std::function<void(TObject* sender, DWORD newMode, DWORD deviceId)>;
using TOnGraphVMRRenderDevice = std::function<void(TObject* sender, int renderDevice)>;
