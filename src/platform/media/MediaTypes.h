#pragma once
// Records, identifiers and result codes of the media graph. Times are
// REFERENCE_TIME, 100-nanosecond units. Identifiers are ours, except the
// four-character-code subtypes: {XXXXXXXX-0000-0010-8000-00AA00389B71} with the
// code in the first field, which is how video formats name themselves.

#include <cstdint>

#include "platform/rtl/Interfaces.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

using REFERENCE_TIME = int64_t;
inline constexpr REFERENCE_TIME kMaxReferenceTime = INT64_MAX;
inline constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
inline constexpr REFERENCE_TIME kUnitsPerMs = 10'000;

// Results of the pin and filter protocol.
inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
inline constexpr HRESULT VFW_E_ENUM_OUT_OF_SYNC = static_cast<HRESULT>(0x80040203);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = static_cast<HRESULT>(0x80040208);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209);
inline constexpr HRESULT VFW_E_NO_ALLOCATOR = static_cast<HRESULT>(0x8004020A);
inline constexpr HRESULT VFW_E_NO_CLOCK = static_cast<HRESULT>(0x80040213);
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216);
inline constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022A);
// Results of the graph runtime (values of ours).
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040F01;
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040F02);
// A DVD forbids the operation now; the domain does not offer it; the disc does not render.
inline constexpr HRESULT VFW_E_DVD_OPERATION_INHIBITED = static_cast<HRESULT>(0x80040276);
inline constexpr HRESULT VFW_E_DVD_INVALIDDOMAIN = static_cast<HRESULT>(0x80040277);
inline constexpr HRESULT VFW_E_DVD_RENDERFAIL = static_cast<HRESULT>(0x8004027A);
inline constexpr HRESULT VFW_E_NOT_COMMITTED = static_cast<HRESULT>(0x80040F03);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040F04);
inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040F05);
inline constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = static_cast<HRESULT>(0x80040F06);

// Event codes and their parameters. A filter or pin in a parameter is valid
// while its filter stays in the graph, other pointers until FreeEventParams.
// The result of the last renderer to end, and that renderer (0 once it has left the graph).
inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_USERABORT = 0x02;
// The result that stopped the graph.
inline constexpr long EC_ERRORABORT = 0x03;
// The failed operation's result, a value of the filter.
inline constexpr long EC_STREAM_ERROR_STOPPED = 0x06;
inline constexpr long EC_STREAM_ERROR_STILLPLAYING = 0x07;
// The result of an operation that failed while the graph plays on.
inline constexpr long EC_ERROR_STILLPLAYING = 0x08;
inline constexpr long EC_PALETTE_CHANGED = 0x09;
// Width in the low, height in the high word of the first parameter.
inline constexpr long EC_VIDEO_SIZE_CHANGED = 0x0A;
inline constexpr long EC_QUALITY_CHANGE = 0x0B;
inline constexpr long EC_CLOCK_CHANGED = 0x0D;
// The result of the pause.
inline constexpr long EC_PAUSED = 0x0E;
// 1 when it begins, 0 when it ends.
inline constexpr long EC_OPENING_FILE = 0x10;
inline constexpr long EC_BUFFERING_DATA = 0x11;
// The renderer (IBaseFilter*) in the second parameter.
inline constexpr long EC_FULLSCREEN_LOST = 0x12;
// Two String pointers.
inline constexpr long EC_OLE_EVENT = 0x18;
// The pin (IPin*) and the cookie of its stream control.
inline constexpr long EC_STREAM_CONTROL_STOPPED = 0x1A;
inline constexpr long EC_STREAM_CONTROL_STARTED = 0x1B;
// A pointer to the segment's stream time, and the segment's number.
inline constexpr long EC_END_OF_SEGMENT = 0x1C;
// The device (IInterface*), 0 when it was removed and 1 when it is back.
inline constexpr long EC_DEVICE_LOST = 0x1F;
inline constexpr long EC_STEP_COMPLETE = 0x24;
// The source filter (IBaseFilter*) and the device's identifier.
inline constexpr long EC_TIMECODE_AVAILABLE = 0x30;
// The new mode and the device's identifier.
inline constexpr long EC_EXTDEVICE_MODE_CHANGE = 0x31;
inline constexpr long EC_GRAPH_CHANGED = 0x50;
inline constexpr long EC_CLOCK_UNSET = 0x51;
// The render device's kind.
inline constexpr long EC_VMR_RENDERDEVICE_SET = 0x53;
// What the sound device was doing (TSndDevError) and the device's error code.
inline constexpr long EC_SNDDEV_IN_ERROR = 0x200;
inline constexpr long EC_SNDDEV_OUT_ERROR = 0x201;
// Ours: a renderer first holds a sample, or has ended, after a start or flush
// (the graph keeps it to itself).
inline constexpr long EC_RENDERER_READY = 0x8001;
// Ours: Param1 points to a String for the graph's log, read during the call
// (the graph keeps it to itself).
inline constexpr long EC_LOG_LINE = 0x8002;

enum TSndDevError : int32_t {
    SNDDEV_ERROR_Open = 1,
    SNDDEV_ERROR_Close,
    SNDDEV_ERROR_GetCaps,
    SNDDEV_ERROR_PrepareHeader,
    SNDDEV_ERROR_UnprepareHeader,
    SNDDEV_ERROR_Reset,
    SNDDEV_ERROR_Restart,
    SNDDEV_ERROR_GetPosition,
    SNDDEV_ERROR_Write,
    SNDDEV_ERROR_Pause,
    SNDDEV_ERROR_Stop,
    SNDDEV_ERROR_Start,
    SNDDEV_ERROR_AddBuffer,
    SNDDEV_ERROR_Query,
};

// The events of a DVD's navigation, with their parameters.
// The new domain (DVD_DOMAIN).
inline constexpr long EC_DVD_DOMAIN_CHANGE = 0x101;
// The new title's number.
inline constexpr long EC_DVD_TITLE_CHANGE = 0x102;
// The new chapter's number.
inline constexpr long EC_DVD_CHAPTER_START = 0x103;
// The new audio stream's number.
inline constexpr long EC_DVD_AUDIO_STREAM_CHANGE = 0x104;
// The new subpicture stream's number, and 1 when subpictures are shown.
inline constexpr long EC_DVD_SUBPICTURE_STREAM_CHANGE = 0x105;
// The number of angles (buttons) available, and the current one.
inline constexpr long EC_DVD_ANGLE_CHANGE = 0x106;
inline constexpr long EC_DVD_BUTTON_CHANGE = 0x107;
// The set of user operations the disc now forbids (VALID_UOP_FLAG bits).
inline constexpr long EC_DVD_VALID_UOPS_CHANGE = 0x108;
// 1 when the still has buttons (so only a button ends it), 0 when it has
// none; then its length in seconds, 0xFFFFFFFF for endless.
inline constexpr long EC_DVD_STILL_ON = 0x109;
inline constexpr long EC_DVD_STILL_OFF = 0x10A;
// The time code in decimal digits from the low bits: hours, minutes and
// seconds as units then tens (four bits each), frames as units (four bits)
// then tens (two), and in the top two bits the disc's frame-rate code (1 for
// 25, 3 for 30 frames a second); then the frame rate (DVD_TIMECODE_RATE).
inline constexpr long EC_DVD_CURRENT_TIME = 0x10B;
// The error (DVD_ERROR).
inline constexpr long EC_DVD_ERROR = 0x10C;
// The warning (DVD_WARNING) and a value of it.
inline constexpr long EC_DVD_WARNING = 0x10D;
// 1 when playback stopped at the end of the chapter.
inline constexpr long EC_DVD_CHAPTER_AUTOSTOP = 0x10E;
inline constexpr long EC_DVD_NO_FP_PGC = 0x10F;
// The new rate times 10000.
inline constexpr long EC_DVD_PLAYBACK_RATE_CHANGE = 0x110;
// The new parental level.
inline constexpr long EC_DVD_PARENTAL_LEVEL_CHANGE = 0x111;
inline constexpr long EC_DVD_PLAYBACK_STOPPED = 0x112;
// 1 when the current block has several angles.
inline constexpr long EC_DVD_ANGLES_AVAILABLE = 0x113;
inline constexpr long EC_DVD_PLAYPERIOD_AUTOSTOP = 0x114;
// The button that activated itself.
inline constexpr long EC_DVD_BUTTON_AUTO_ACTIVATED = 0x115;
// The command's identifier.
inline constexpr long EC_DVD_CMD_START = 0x116;
inline constexpr long EC_DVD_CMD_END = 0x117;
inline constexpr long EC_DVD_DISC_EJECTED = 0x118;
inline constexpr long EC_DVD_DISC_INSERTED = 0x119;
// The time as DVD_HMSF_TIMECODE in a 32-bit value (hours in the low byte),
// and the time code's frame-rate flags (DVD_TIMECODE_FLAGS).
inline constexpr long EC_DVD_CURRENT_HMSF_TIME = 0x11A;
// Not 0 when the karaoke mode plays.
inline constexpr long EC_DVD_KARAOKE_MODE = 0x11B;

enum DVD_DOMAIN : int32_t {
    DVD_DOMAIN_FirstPlay = 1,
    DVD_DOMAIN_VideoManagerMenu,
    DVD_DOMAIN_VideoTitleSetMenu,
    DVD_DOMAIN_Title,
    DVD_DOMAIN_Stop,
};

enum DVD_ERROR : int32_t {
    DVD_ERROR_Unexpected = 1,
    DVD_ERROR_CopyProtectFail,
    DVD_ERROR_InvalidDVD1_0Disc,
    DVD_ERROR_InvalidDiscRegion,
    DVD_ERROR_LowParentalLevel,
    DVD_ERROR_MacrovisionFail,
    DVD_ERROR_IncompatibleSystemAndDecoderRegions,
    DVD_ERROR_IncompatibleDiscAndDecoderRegions,
};

enum DVD_WARNING : int32_t {
    DVD_WARNING_InvalidDVD1_0Disc = 1,
    DVD_WARNING_FormatNotSupported,
    DVD_WARNING_IllegalNavCommand,
    DVD_WARNING_Open,
    DVD_WARNING_Seek,
    DVD_WARNING_Read,
};

// The user operations a disc may forbid, one bit each, in the order of the
// disc's own numbering of them.
enum VALID_UOP_FLAG : uint32_t {
    UOP_FLAG_Play_Title_Or_AtTime = 0x00000001,
    UOP_FLAG_Play_Chapter = 0x00000002,
    UOP_FLAG_Play_Title = 0x00000004,
    UOP_FLAG_Stop = 0x00000008,
    UOP_FLAG_ReturnFromSubMenu = 0x00000010,
    UOP_FLAG_Play_Chapter_Or_AtTime = 0x00000020,
    UOP_FLAG_PlayPrev_Or_Replay_Chapter = 0x00000040,
    UOP_FLAG_PlayNext_Chapter = 0x00000080,
    UOP_FLAG_Play_Forwards = 0x00000100,
    UOP_FLAG_Play_Backwards = 0x00000200,
    UOP_FLAG_ShowMenu_Title = 0x00000400,
    UOP_FLAG_ShowMenu_Root = 0x00000800,
    UOP_FLAG_ShowMenu_SubPic = 0x00001000,
    UOP_FLAG_ShowMenu_Audio = 0x00002000,
    UOP_FLAG_ShowMenu_Angle = 0x00004000,
    UOP_FLAG_ShowMenu_Chapter = 0x00008000,
    UOP_FLAG_Resume = 0x00010000,
    UOP_FLAG_Select_Or_Activate_Button = 0x00020000,
    UOP_FLAG_Still_Off = 0x00040000,
    UOP_FLAG_Pause_On = 0x00080000,
    UOP_FLAG_Select_Audio_Stream = 0x00100000,
    UOP_FLAG_Select_SubPic_Stream = 0x00200000,
    UOP_FLAG_Select_Angle = 0x00400000,
    UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode = 0x00800000,
    UOP_FLAG_Select_Video_Mode_Preference = 0x01000000,
};

// What a time code's frames count.
enum DVD_TIMECODE_FLAGS : uint32_t {
    DVD_TC_FLAG_25fps = 0x00000001,
    DVD_TC_FLAG_30fps = 0x00000002,
    DVD_TC_FLAG_DropFrame = 0x00000004,
    DVD_TC_FLAG_Interpolated = 0x00000008,
};

// EC_DVD_CURRENT_TIME's frame rate.
enum DVD_TIMECODE_RATE : int32_t {
    DVD_TIMECODE_RATE_25fps = 0,
    DVD_TIMECODE_RATE_30fps = 1,
    // The time cannot be determined.
    DVD_TIMECODE_RATE_Unknown = 2,
};

struct DVD_HMSF_TIMECODE {
    BYTE bHours, bMinutes, bSeconds, bFrames;
    friend bool operator==(const DVD_HMSF_TIMECODE&, const DVD_HMSF_TIMECODE&) = default;
};

// A time code's digit fields, one byte each, in the order SplitDvdTimeCode
// takes them from the top of the code.
struct DVD_TIMECODE {
    BYTE Hours1, Hours10, Minutes1, Minutes10, Seconds1, Seconds10, Frames1, Frames10;
    friend bool operator==(const DVD_TIMECODE&, const DVD_TIMECODE&) = default;
};

enum FILTER_STATE : int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION : int32_t { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// Positioning flags of SetPositions.
inline constexpr DWORD AM_SEEKING_NoPositioning = 0;
inline constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;
inline constexpr DWORD AM_SEEKING_RelativePositioning = 2;
inline constexpr DWORD AM_SEEKING_IncrementalPositioning = 3;
inline constexpr DWORD AM_SEEKING_PositioningBitsMask = 3;

// Capabilities of IMediaSeeking.
inline constexpr DWORD AM_SEEKING_CanSeekAbsolute = 0x001;
inline constexpr DWORD AM_SEEKING_CanSeekForwards = 0x002;
inline constexpr DWORD AM_SEEKING_CanSeekBackwards = 0x004;
inline constexpr DWORD AM_SEEKING_CanGetCurrentPos = 0x008;
inline constexpr DWORD AM_SEEKING_CanGetStopPos = 0x010;
inline constexpr DWORD AM_SEEKING_CanGetDuration = 0x020;
inline constexpr DWORD AM_SEEKING_CanPlayBackwards = 0x040;
inline constexpr DWORD AM_SEEKING_CanDoSegments = 0x080;
inline constexpr DWORD AM_SEEKING_Source = 0x100;

// Time formats of IMediaSeeking: no format, 100-nanosecond units, video frames.
inline constexpr TGUID TIME_FORMAT_NONE = GUID_NULL;
inline constexpr TGUID TIME_FORMAT_MEDIA_TIME = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A641}");
inline constexpr TGUID TIME_FORMAT_FRAME = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A642}");

// Major types, format types and subtypes.
inline constexpr TGUID MEDIATYPE_Video = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A601}");
inline constexpr TGUID MEDIATYPE_Audio = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A602}");
// A source's input as a whole, before it is split into streams.
inline constexpr TGUID MEDIATYPE_Stream = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A603}");
inline constexpr TGUID FORMAT_VideoInfo = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A611}");
inline constexpr TGUID FORMAT_WaveFormatEx = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A612}");
inline constexpr TGUID MEDIASUBTYPE_PCM = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A621}");
inline constexpr TGUID MEDIASUBTYPE_RGB1 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A631}");
inline constexpr TGUID MEDIASUBTYPE_RGB4 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A632}");
inline constexpr TGUID MEDIASUBTYPE_RGB8 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A633}");
inline constexpr TGUID MEDIASUBTYPE_RGB555 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A634}");
inline constexpr TGUID MEDIASUBTYPE_RGB565 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A635}");
inline constexpr TGUID MEDIASUBTYPE_RGB24 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A636}");
inline constexpr TGUID MEDIASUBTYPE_RGB32 = TGUID::Parse("{4F5A1C20-6B3E-4D8A-9C71-2E05B8D3A637}");

constexpr DWORD MakeFourCC(char a, char b, char c, char d) noexcept {
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}
constexpr TGUID FourCCSubtype(DWORD code) noexcept {
    TGUID g{code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    return g;
}
inline constexpr DWORD kFourCC_YV12 = MakeFourCC('Y', 'V', '1', '2');
inline constexpr TGUID MEDIASUBTYPE_YV12 = FourCCSubtype(kFourCC_YV12);

// A media type. The format block (cbFormat bytes at pbFormat) is task memory
// (CoTaskMemAlloc) owned by the record; pUnk is a counted reference.
struct AM_MEDIA_TYPE {
    TGUID majortype;
    TGUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    TGUID formattype;
    IInterface* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
};

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};

struct TRUECOLORINFO {
    DWORD dwBitMasks[3];
    RGBQUAD bmiColors[256];
};

// The video format block with room for a palette or colour masks.
struct VIDEOINFO : VIDEOINFOHEADER {
    union {
        RGBQUAD bmiColors[256];
        DWORD dwBitMasks[3];
        TRUECOLORINFO TrueColorInfo;
    };
};
static_assert(sizeof(VIDEOINFO) == 1128);

inline constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 2)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

struct ALLOCATOR_PROPERTIES {
    long cBuffers;
    long cbBuffer;
    long cbAlign;
    long cbPrefix;
};

// Filter and pin names stay below this length.
inline constexpr int kMaxFilterName = 128;

enum QualityMessageType : int32_t { Famine = 0, Flood = 1 };
struct Quality {
    QualityMessageType Type;
    long Proportion;
    REFERENCE_TIME Late;
    REFERENCE_TIME TimeStamp;
};
