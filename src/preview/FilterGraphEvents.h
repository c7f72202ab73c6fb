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

// The events of a DVD's navigation.
using TOnDVDTitleChange = std::function<void(TObject* sender, int title)>;
using TOnDVDChapterStart = std::function<void(TObject* sender, int chapter)>;
// The stream's language code (DvdLanguage.h; 0 when the disc gives none) and
// the language's English name (empty when the code names none).
using TOnDVDAudioStreamChange =
    std::function<void(TObject* sender, int stream, int languageId, const String& language)>;
using TOnDVDSubpictureStreamChange =
    std::function<void(TObject* sender, int subNum, int languageId, const String& language)>;
// How many angles (buttons) there are, and the current one.
using TOnDVDChange = std::function<void(TObject* sender, int total, int current)>;
// Seconds is -1 for a still without end.
using TOnDVDStillOn = std::function<void(TObject* sender, bool noButtonAvailable, int seconds)>;
// The frame rate is 25 or 30 frames a second, 0 when the code gives none.
using TOnDVDCurrentTime =
    std::function<void(TObject* sender, int hours, int minutes, int seconds, int frames, int frameRate)>;
// The event's time, and the same 32 bits split into digit fields as
// SplitDvdTimeCode gives them.
using TOnDVDCurrentHMSFTime =
    std::function<void(TObject* sender, DVD_HMSF_TIMECODE hmsfTimeCode, DVD_TIMECODE timeCode)>;
using TOnDVDPlaybackRateChange = std::function<void(TObject* sender, float rate)>;
using TOnDVDParentalLevelChange = std::function<void(TObject* sender, int level)>;
using TOnDVDAnglesAvailable = std::function<void(TObject* sender, bool available)>;
using TOnDVDButtonAutoActivated = std::function<void(TObject* sender, DWORD button)>;
using TOnDVDCMD = std::function<void(TObject* sender, DWORD cmdId)>;
using TOnDVDKaraokeMode = std::function<void(TObject* sender, bool played)>;
using TOnDVDValidUOPSChange = std::function<void(TObject* sender, int validUops)>;
