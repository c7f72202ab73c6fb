// The graph host's event pump hands each event of the graph to the listeners,
// to OnDSEvent and to the handler of its code, with the parameters decoded.

#include "preview/FilterGraph.h"

namespace {

// A std::function that holds no target throws std::bad_function_call when called, so an event
// nobody has assigned is skipped here. The dispatch code below relies on this and does not test
// its handlers first, except where preparing the arguments takes work of its own.
template <class Handler, class... Args>
void CallHandler(const Handler& handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}

// Some events carry a pointer in an integer parameter. This only casts it: no reference is added,
// and a zero parameter comes out as a null pointer that the caller must expect.
template <class T>
T* PointerParam(LONG_PTR param) {
    return reinterpret_cast<T*>(param);
}

// Reads a parameter that points to a String; a zero parameter counts as empty text.
const String& StringParam(LONG_PTR param) {
    // The result is returned by reference, so the empty string must outlive the call; a local one
    // would leave the reference dangling.
    static const String kNone;
    return param ? *PointerParam<const String>(param) : kNone;
}

} // namespace

// Every code goes through the listeners, OnDSEvent and both switches, so a code without a handler
// of its own can still be seen by the first two.
void TFilterGraph::DispatchEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    // The loop runs over a copy of the list, because a listener may register or unregister
    // listeners from within GraphEvent, which would invalidate iterators into listeners_. Such a
    // change takes effect with the next event.
    for (IGraphEventListener* listener : std::vector(listeners_)) listener->GraphEvent(code, param1, param2);
    CallHandler(OnDSEvent, this, code, param1, param2);
    // These two keep the low 32 bits of the parameters and mean something only to the cases that
    // use them. Cases that carry a pointer must go back to param1 or param2, since a 64-bit
    // pointer would be cut short here.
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
        // Both sizes are packed into the first parameter, the width in the low 16 bits and the
        // height in the next 16: 0x01E00280 gives 640 by 480.
        CallHandler(OnGraphVideoSizeChanged, this, static_cast<int>(param1 & 0xFFFF),
                    static_cast<int>((param1 >> 16) & 0xFFFF));
        break;
    case EC_QUALITY_CHANGE: CallHandler(OnGraphQualityChange, this); break;
    case EC_CLOCK_CHANGED: CallHandler(OnGraphClockChanged, this); break;
    case EC_PAUSED: CallHandler(OnGraphPaused, this, result); break;
    // Only the value 1 reports true; any other value, not just 0, reports false. The buffering
    // event below follows the same rule.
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
        // The first parameter is the address of the time, not the time itself, so it is read
        // through the pointer; a null one gives 0.
        CallHandler(OnGraphEndOfSegment, this, param1 ? *PointerParam<const REFERENCE_TIME>(param1) : 0, value);
        break;
    // The second parameter is inverted: 0 means the device was removed, so the handler receives
    // true for it.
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
    // DVD codes match no case above and end in its default, so they get their handlers here.
    DispatchDvdEvent(code, param1, param2);
}

namespace {

// The handlers of a domain, error or warning sub-code, from 1 on.
constexpr TNotifyEvent TFilterGraph::*kDvdDomainEvents[] = {
    &TFilterGraph::OnDVDDomainFirstPlay,
    &TFilterGraph::OnDVDDomainVideoManagerMenu,
    &TFilterGraph::OnDVDDomainVideoTitleSetMenu,
    &TFilterGraph::OnDVDDomainTitle,
    &TFilterGraph::OnDVDDomainStop};
constexpr TNotifyEvent TFilterGraph::*kDvdErrorEvents[] = {
    &TFilterGraph::OnDVDErrorUnexpected,
    &TFilterGraph::OnDVDErrorCopyProtectFail,
    &TFilterGraph::OnDVDErrorInvalidDVD1_0Disc,
    &TFilterGraph::OnDVDErrorInvalidDiscRegion,
    &TFilterGraph::OnDVDErrorLowParentalLevel,
    &TFilterGraph::OnDVDErrorMacrovisionFail,
    &TFilterGraph::OnDVDErrorIncompatibleSystemAndDecoderRegions,
    &TFilterGraph::OnDVDErrorIncompatibleDiscAndDecoderRegions};
// Position decides the meaning in these tables, so an entry moved or inserted in the middle would
// send events to the wrong handlers. Sub-code 3 calls OnDVDWarningIllegalNavCommand here but
// OnDVDErrorInvalidDVD1_0Disc in the error table.
constexpr TNotifyEvent TFilterGraph::*kDvdWarningEvents[] = {
    &TFilterGraph::OnDVDWarningInvalidDVD1_0Disc,
    &TFilterGraph::OnDVDWarningFormatNotSupported,
    &TFilterGraph::OnDVDWarningIllegalNavCommand,
    &TFilterGraph::OnDVDWarningOpen,
    &TFilterGraph::OnDVDWarningSeek,
    &TFilterGraph::OnDVDWarningRead};

// N is deduced from the table, so the bound follows when entries are added. The sub-code is
// checked at full width before it is used as an index: with five entries, 1 to 5 are called, while
// 0, 6 and negative values do nothing.
template <size_t N>
void CallBySubCode(TFilterGraph& host, TNotifyEvent TFilterGraph::* const (&events)[N], LONG_PTR subCode) {
    if (subCode >= 1 && subCode <= LONG_PTR(N)) CallHandler(host.*events[subCode - 1], &host);
}

// The four-bit digit of Bits at Bit and the tens digit above it, as one number.
int BcdAt(uint32_t bits, int bit) { return int((bits >> (bit + 4)) & 0xF) * 10 + int((bits >> bit) & 0xF); }

} // namespace

void TFilterGraph::DispatchDvdEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    // Two views of the same low 32 bits: signed for numbers that can be negative, unsigned for
    // packed fields, so that shifting right brings in zeros.
    const auto number = static_cast<int>(param1);
    const auto bits = static_cast<uint32_t>(param1);
    switch (code) {
    case EC_DVD_DOMAIN_CHANGE: CallBySubCode(*this, kDvdDomainEvents, param1); break;
    case EC_DVD_TITLE_CHANGE: CallHandler(OnDVDTitleChange, this, number); break;
    case EC_DVD_CHAPTER_START: CallHandler(OnDVDChapterStart, this, number); break;
    case EC_DVD_AUDIO_STREAM_CHANGE:
        // The handler is tested first because finding the language means searching the filters of
        // the graph, which is wasted when nobody listens.
        if (OnDVDAudioStreamChange) {
            const WORD language = DvdStreamLanguage(&IDvdLanguages::AudioLanguage, number);
            OnDVDAudioStreamChange(this, number, language, DvdLanguageName(language));
        }
        break;
    case EC_DVD_SUBPICTURE_STREAM_CHANGE:
        if (OnDVDSubpictureStreamChange) {
            const WORD language = DvdStreamLanguage(&IDvdLanguages::SubpictureLanguage, number);
            OnDVDSubpictureStreamChange(this, number, language, DvdLanguageName(language));
        }
        break;
    case EC_DVD_ANGLE_CHANGE: CallHandler(OnDVDAngleChange, this, number, static_cast<int>(param2)); break;
    case EC_DVD_BUTTON_CHANGE: CallHandler(OnDVDButtonChange, this, number, static_cast<int>(param2)); break;
    case EC_DVD_VALID_UOPS_CHANGE: CallHandler(OnDVDValidUOPSChange, this, number); break;
    case EC_DVD_STILL_ON: CallHandler(OnDVDStillOn, this, param1 == 0, static_cast<int>(param2)); break;
    case EC_DVD_STILL_OFF: CallHandler(OnDVDStillOff, this); break;
    case EC_DVD_CURRENT_TIME: {
        // Indexed by the top two bits of the time code: 1 is 25 frames a second, 3 is 30, and 0
        // and 2 give no rate.
        constexpr int kFrameRates[] = {0, 25, 0, 30};
        // The mask removes the rate bits, which share the top byte with the frames. For 0xD2453001
        // the call passes 1 hour, 30 minutes, 45 seconds, frame 12 and rate 30; unmasked, the
        // frames would come out as 132.
        CallHandler(OnDVDCurrentTime, this, BcdAt(bits, 0), BcdAt(bits, 8), BcdAt(bits, 16),
                    BcdAt(bits & 0x3FFFFFFF, 24), kFrameRates[bits >> 30]);
        break;
    }
    case EC_DVD_ERROR: CallBySubCode(*this, kDvdErrorEvents, param1); break;
    case EC_DVD_WARNING: CallBySubCode(*this, kDvdWarningEvents, param1); break;
    case EC_DVD_CHAPTER_AUTOSTOP: CallHandler(OnDVDChapterAutoStop, this); break;
    case EC_DVD_NO_FP_PGC: CallHandler(OnDVDNoFP_PGC, this); break;
    // The rate arrives multiplied by 10000 and keeps its sign: 20000 becomes 2.0 and -10000
    // becomes -1.0.
    case EC_DVD_PLAYBACK_RATE_CHANGE: CallHandler(OnDVDPlaybackRateChange, this, float(number) / 10000); break;
    case EC_DVD_PARENTAL_LEVEL_CHANGE: CallHandler(OnDVDParentalLevelChange, this, number); break;
    case EC_DVD_PLAYBACK_STOPPED: CallHandler(OnDVDPlaybackStopped, this); break;
    case EC_DVD_ANGLES_AVAILABLE: CallHandler(OnDVDAnglesAvailable, this, param1 != 0); break;
    case EC_DVD_PLAYPERIOD_AUTOSTOP: CallHandler(OnDVDPlayPeriodAutoStop, this); break;
    case EC_DVD_BUTTON_AUTO_ACTIVATED: CallHandler(OnDVDButtonAutoActivated, this, bits); break;
    case EC_DVD_CMD_START: CallHandler(OnDVDCMDStart, this, bits); break;
    case EC_DVD_CMD_END: CallHandler(OnDVDCMDEnd, this, bits); break;
    case EC_DVD_DISC_EJECTED: CallHandler(OnDVDDiscEjected, this); break;
    case EC_DVD_DISC_INSERTED: CallHandler(OnDVDDiscInserted, this); break;
    case EC_DVD_CURRENT_HMSF_TIME:
        if (OnDVDCurrentHMSFTime) {
            // Here each byte is a plain binary number, not two decimal digits as in
            // EC_DVD_CURRENT_TIME: 0x0C2D1E01 is 1 hour, 30 minutes, 45 seconds, frame 12.
            const DVD_HMSF_TIMECODE time{BYTE(bits), BYTE(bits >> 8), BYTE(bits >> 16), BYTE(bits >> 24)};
            const std::array<BYTE, 8> digits = SplitDvdTimeCode(bits);
            // The digits are matched to the fields by position alone, so the order of
            // SplitDvdTimeCode's result and that of the structure must stay in step.
            const DVD_TIMECODE timeCode{digits[0], digits[1], digits[2], digits[3],
                                        digits[4], digits[5], digits[6], digits[7]};
            OnDVDCurrentHMSFTime(this, time, timeCode);
        }
        break;
    case EC_DVD_KARAOKE_MODE: CallHandler(OnDVDKaraokeMode, this, param1 != 0); break;
    default: break;
    }
}

// The pointer to member lets the audio and subpicture events share one search.
WORD TFilterGraph::DvdStreamLanguage(WORD (IDvdLanguages::*language)(int), int stream) const {
    if (!graph_) return 0;
    const TFilterList filters(graph_.get());
    for (int i = 0; i < filters.Count(); ++i) {
        TIntfPtr<IDvdLanguages> languages;
        // The first filter that offers IDvdLanguages settles the answer, even when it is 0; later
        // filters are not asked.
        if (Supports(filters.Items(i), languages)) return (languages.get()->*language)(stream);
    }
    return 0;
}
