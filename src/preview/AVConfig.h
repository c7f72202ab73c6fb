#pragma once
// How the player configures the preview's source filter before and while it
// plays. Values take effect when the input is loaded, except the filter
// chains, the stream choices and the show mode, which reconfigure a loaded
// source.

#include <cstdint>
#include <functional>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/String.h"

class TStrings;
struct AVPacket;

// The video pin that receives pictures: planar YV12 or packed RGB32.
enum class TAVShowMode { smYv12, smRgb32 };

// Called on a pin's streaming thread with the packed picture (which it may
// change) before it is copied into a sample; Sender is the filter.
using TFFOnBufferEvent = std::function<void(TObject* sender, void* buf, int videoWidth, int videoHeight)>;
// Called with the bytes of each audio sample before it is delivered.
using TFFOnAudioBufferEvent = std::function<void(TObject* sender, void* buf, int cbData)>;
// Called on the decode thread with each packet read.
using TFFOnReadFrameEvent = std::function<void(TObject* sender, AVPacket* pkt)>;

class IAVConfig : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{AEF191A8-F246-49E7-B8BA-8D0693B0D82D}");
    virtual bool HasVideo() = 0;
    virtual bool HasAudio() = 0;
    virtual bool HasSubtitle() = 0;
    virtual void SetVideoFilters(const String& filters) = 0;
    virtual void SetAudioFilters(const String& filters) = 0;
    virtual void SetDisableAudio(bool value) = 0;
    virtual void SetOnBuffer(TFFOnBufferEvent event) = 0;
    // Raises Exception "Loop count must be larger than 0" below 1.
    virtual void SetLoopCount(int count) = 0;
    virtual void SetOnAudioBuffer(TFFOnAudioBufferEvent event) = 0;
    virtual void SetOnReadFrame(TFFOnReadFrameEvent event) = 0;
    virtual int AudioStreamCount() = 0;
    virtual int VideoStreamCount() = 0;
    virtual int SubtitleStreamCount() = 0;
    virtual int GetVideoWidth() = 0;
    virtual int GetVideoHeight() = 0;
    // Indexes into the stream lists of each kind.
    virtual void SetAudioStream(int index) = 0;
    virtual void SetVideoStream(int index) = 0;
    virtual void SetSubtitleStream(int index) = 0;
    virtual int CurrentAudioStream() = 0;
    virtual int CurrentVideoStream() = 0;
    virtual int CurrentSubtitleStream() = 0;
    virtual void SetShowMode(TAVShowMode mode) = 0;
    virtual void SetThreadCount(int count) = 0;
    virtual void SetInputFormat(const String& name) = 0;
    virtual void SetBufferSize(int size) = 0;
    // Microseconds; an end of 0 plays to the end.
    virtual void SetStartTime(int64_t time) = 0;
    virtual void SetEndTime(int64_t time) = 0;
    // "name=value" lines for the demuxer and the decoders.
    virtual void SetOptions(const TStrings& options) = 0;
    // Pictures per second out of the video graph; 0 keeps the source's rate.
    virtual void SetFrameRate(double rate) = 0;
    virtual void SetVideoRendered(bool value) = 0;
};
