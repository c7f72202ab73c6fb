#pragma once
// The preview's source filter: it opens one input (a file name in UTF-8 or a
// "stream:<id>" URL) with the FFmpeg libraries, decodes the chosen video,
// audio and subtitle streams on a thread of its own, runs pictures and sound
// through FFmpeg filter graphs and pushes them out of three pins: YV12 video,
// RGB32 video and 16-bit PCM audio. The player configures it through
// IAVConfig before it loads the input with Load.
//
// Locks, in the order they are taken: the decoder lock, then the seeking
// lock, then a pin's lock. Opening and closing decoders and configuring the
// filter graphs also take the engine's codec lock. The hand-shake flags
// between the graph side and the decode thread are atomics; the decode
// thread waits on a condition, woken at once by a seek request, a sample
// taken by a pin, the video being rendered or termination.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/AVDict.h"
#include "engine/AVPointers.h"
#include "engine/FrameBufferPool.h"
#include "platform/rtl/StringList.h"
#include "preview/AVConfig.h"
#include "preview/FFSample.h"
#include "preview/SourceSeeking.h"

class TBCPushPin;
class TBCPushPinBitmap;
class TBCPushPinWav;
class TStream;

inline constexpr TGUID CLSID_FFPushSource = TGUID::Parse("{9610224B-8441-41AE-97D1-8C496F8F5D71}");

class TFFPushSource : public TImplements<TBCSourceSeeking, IAVConfig, IFileSourceFilter> {
public:
    explicit TFFPushSource(const String& name) : TFFPushSource(name, CLSID_FFPushSource) {}
    // Stops the decode thread first.
    ~TFFPushSource() override;

    // IFileSourceFilter: opens the input, its decoders and graphs, and starts
    // the decode thread. E_FAIL when the input cannot be opened or analysed or
    // has neither usable video nor audio; option and graph failures raise.
    HRESULT Load(const String& fileName, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(String& fileName, AM_MEDIA_TYPE* type) override;

    // IAVConfig
    bool HasVideo() override;
    bool HasAudio() override;
    bool HasSubtitle() override;
    void SetVideoFilters(const String& filters) override;
    void SetAudioFilters(const String& filters) override;
    void SetDisableAudio(bool value) override { disableAudio_ = value; }
    void SetOnBuffer(TFFOnBufferEvent event) override { onBuffer_ = std::move(event); }
    void SetLoopCount(int count) override;
    void SetOnAudioBuffer(TFFOnAudioBufferEvent event) override { onAudioBuffer_ = std::move(event); }
    void SetOnReadFrame(TFFOnReadFrameEvent event) override { onReadFrame_ = std::move(event); }
    int AudioStreamCount() override { return static_cast<int>(audioStreams_.size()); }
    int VideoStreamCount() override { return static_cast<int>(videoStreams_.size()); }
    int SubtitleStreamCount() override { return static_cast<int>(subtitleStreams_.size()); }
    int GetVideoWidth() override { return OutputWidth(); }
    int GetVideoHeight() override { return OutputHeight(); }
    void SetAudioStream(int index) override;
    void SetVideoStream(int index) override;
    void SetSubtitleStream(int index) override;
    int CurrentAudioStream() override { return currentAudio_; }
    int CurrentVideoStream() override { return currentVideo_; }
    int CurrentSubtitleStream() override { return currentSubtitle_; }
    void SetShowMode(TAVShowMode mode) override;
    void SetThreadCount(int count) override { threadCount_ = count; }
    void SetInputFormat(const String& name) override { inputFormat_ = name; }
    void SetBufferSize(int size) override { bufferSize_ = size; }
    void SetStartTime(int64_t time) override { startTime_ = time; }
    void SetEndTime(int64_t time) override { endTime_ = time; }
    void SetOptions(const TStrings& options) override { options_.Assign(options); }
    void SetFrameRate(double rate) override { frameRate_ = rate; }
    // The decode thread, waiting for a pin to want data, starts at once.
    void SetVideoRendered(bool value) override;

    // Why the last Load failed, the file named: empty after one that loaded.
    const String& OpenError() const noexcept { return openError_; }
    // Why the loaded input's data ended early (InputReadFault): a DVD title's
    // blocks that do not read, a program stream's encrypted packs; else empty.
    String ReadFault() const;

    // What the pins and the decode thread read.
    int OutputWidth();
    int OutputHeight();
    // Of the pictures' samples, width over height; 1:1 when the source states none.
    AVRational OutputSampleAspect();
    AVPixelFormat OutputPixelFormat() const noexcept;
    // 0/1 without video.
    AVRational OutputFrameRate();
    // Microseconds; 0 when unknown.
    int64_t StreamsStartTime();
    bool VideoInUse() const noexcept { return videoCodec_ != nullptr; }
    int64_t EndTime() const noexcept { return endTime_; }
    bool EndOfFile() const noexcept { return endOfFile_.load(); }
    void SetEndOfFile(bool value) noexcept { endOfFile_ = value; }
    // The pass being decoded, from 0.
    int LoopIndex() const noexcept { return loopIndex_.load(); }
    // Between a seek's request and the pins' stop: the pins take nothing from
    // the queues, which the decode thread empties and fills from the new start.
    bool Seeking() const noexcept { return seeking_.load(); }
    // Whether the decode thread is still running (it ends on termination or an error).
    bool Decoding() const noexcept { return decoding_.load(); }
    // A pin took a sample: there may be room for more.
    void WakeDecodeThread();
    TAVShowMode ShowMode() const noexcept { return showMode_; }
    // Seconds: where the next audio byte of the pass stands. Advance returns
    // the value before it moves.
    double AudioClock() const;
    double AdvanceAudioClock(double seconds);
    void SetAudioClock(double seconds);
    // Seconds of stream time before the pass being decoded.
    double LoopOffsetSeconds();

    TBCPushPinBitmap* VideoPinYV12() const noexcept { return videoPinYV12_; }
    TBCPushPinBitmap* VideoPinRGB32() const noexcept { return videoPinRGB32_; }
    TBCPushPinWav* AudioPin() const noexcept { return audioPin_; }
    TBCPushPinBitmap* ActiveVideoPin() const noexcept { return activeVideoPin_; }
    const TFFOnBufferEvent& OnBuffer() const noexcept { return onBuffer_; }
    const TFFOnAudioBufferEvent& OnAudioBuffer() const noexcept { return onAudioBuffer_; }

    // The text of the frame-rate filter for Rate, with a period whatever the
    // decimal separator of the format settings.
    static String FrameRateFilterArgs(double rate);

protected:
    // A source of another class (a capture device's).
    TFFPushSource(const String& name, const TGUID& classId);
    // The decode thread: reads, decodes and queues until it is terminated or
    // an error ends it; the error's text goes to the engine's error report
    // on the main thread.
    virtual void DecodeLoop();
    // The input gave Error (an AVERROR code) instead of a packet: true ends
    // its pass as its end does, false reads again. Of a file, the end.
    virtual bool InputEnds(int error);
    // The graph side: the decode thread seeks to the new start, the pins
    // flush what they hold and stream again from there.
    HRESULT ChangeStart() override;
    // The stop position and the rate do not change what is decoded.
    HRESULT ChangeStop() override { return S_OK; }
    HRESULT ChangeRate() override { return S_OK; }
    // Whether audio is left out: DisableAudio, or nothing here can play it.
    bool AudioUnavailable() const;

private:
    bool OpenInput(const String& fileName);
    // The streams of each kind and the best of each.
    void ChooseStreams();
    // Whether the input has a stream of sound, played or not.
    bool HoldsSound() const;
    // Whether the input holds pictures, decodable or not.
    bool HoldsPictures() const;
    // The words for an input of which nothing plays.
    String NothingPlays(const String& fileName) const;
    void ComputePassLength(const AVInputFormat* forced);
    // Where the last picture or sound of the streams played ends, read from the input's packets
    // from a few seconds before StatedEnd (AV_TIME_BASE units) to its end, the input then back at
    // its start; INT64_MIN when the input cannot seek or no packet of those streams was read.
    int64_t PlayedStreamsEnd(int64_t statedEnd);
    bool OpenVideoDecoder();
    bool OpenAudioDecoder();
    bool OpenSubtitleDecoder();
    // A decoder for Stream with the routed decoder options; null when there
    // is none or it does not open. Raises "Option %s not found!" for a
    // decoder option it left.
    TCodecContextPtr OpenDecoder(AVStream* stream);
    void CloseDecoder(TCodecContextPtr& codec);
    // Deletes the current entry of a stream list.
    static void RemoveStream(std::vector<int>& streams, int& current);
    AVStream* StreamAt(const std::vector<int>& streams, int current) const;

    void BuildVideoGraph();
    // Links the video filter chain between First and Last and configures the graph.
    void ParseUserChain(AVFilterGraph* graph, AVFilterContext* first, AVFilterContext* last);
    // Rebuilds the audio graph and gives the audio pin the format its sink puts out.
    void BuildAudioGraph();
    // Under the decoder lock, with the decode thread running.
    void ReconnectVideoPin();
    void ReconnectAudioPin();

    // The decode thread (PushSourceDecoding.cpp).
    // Waits at most Period, or until woken.
    void WaitForWake(std::chrono::milliseconds period);
    void Wake();
    bool DataWanted();
    // Reads one packet and decodes it, under the decoder lock.
    void DecodeStep();
    void DecodeVideoPacket(const AVPacket* packet);
    void FilterPicture(AVFrame* frame);
    void QueuePicture(AVFrame* picture, int64_t pts);
    void DecodeAudioPacket(const AVPacket* packet);
    // False once the pass has ended on this chunk.
    bool FilterSound(AVFrame* frame);
    // Subtitles are kept as packets: a seek may land after the packet of the
    // subtitle showing at its target, which is then decoded again.
    void DecodeSubtitlePacket(AVPacket* packet);
    void KeepSubtitlePacket(const AVPacket* packet, double time);
    void QueueSubtitle(AVPacket* packet, double time);
    void RequeueSubtitleAt(double time);
    // Gives the decoders' delayed pictures and sound to the pass that ends,
    // resets them and moves on to the next pass or to the end.
    void DrainAndEndPass();
    void HandleEndOfInput();
    // Seconds of a stream's timestamp on the time line of the pass.
    double PassTime(int64_t pts, AVRational timeBase);
    // Seconds of one picture without repeats.
    double FrameDuration();
    // Seeking (PushSourceSeeking.cpp).
    void SeekInput();
    // To the key frame at or before PassTime (100 ns units of the pass).
    void SeekInputTo(REFERENCE_TIME passTime);
    // Keeps the subtitle packets of the look-back before PassTime; leaves the input anywhere.
    void ReadSubtitlesBefore(REFERENCE_TIME passTime);
    void PerformSeek();

    // Configuration.
    String inputFormat_;
    int64_t startTime_ = 0;
    int64_t endTime_ = 0;
    double frameRate_ = 0;
    TStringList options_;
    String videoFilters_;
    String audioFilters_;
    std::atomic<bool> videoRendered_{false};
    bool disableAudio_ = false;
    int threadCount_ = 0;
    int bufferSize_ = 0;
    int loopCount_ = 0;
    TAVShowMode showMode_ = TAVShowMode::smYv12;
    TFFOnBufferEvent onBuffer_;
    TFFOnAudioBufferEvent onAudioBuffer_;
    TFFOnReadFrameEvent onReadFrame_;

    // The input.
    String fileName_;
    String openError_;
    // A "stream:" input's stream, kept alive while the source lives.
    std::shared_ptr<TStream> stream_;
    AVFormatContext* formatContext_ = nullptr;
    TAVDict formatOptions_;
    TAVDict codecOptions_;
    std::vector<int> videoStreams_, audioStreams_, subtitleStreams_;
    int currentVideo_ = -1, currentAudio_ = -1, currentSubtitle_ = -1;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVStream* subtitleStream_ = nullptr;
    TCodecContextPtr videoCodec_, audioCodec_, subtitleCodec_;
    // Channels the audio graph gives out: the stream's when 1 or 2, else 2.
    int audioChannels_ = 0;
    bool useDR1_ = false;
    std::unique_ptr<TFrameBufferPool> bufferPool_;

    // The graphs.
    int swsFlags_ = 4;
    TFilterGraphPtr videoGraph_, audioGraph_;
    AVFilterContext* videoSource_ = nullptr;
    AVFilterContext* videoSink_ = nullptr;
    AVFilterContext* audioSource_ = nullptr;
    AVFilterContext* audioSink_ = nullptr;

    // The decode thread and its hand-shake.
    TCriticalSection decoderLock_;
    std::thread decodeThread_;
    std::mutex wakeMutex_;
    std::condition_variable wakeChanged_;
    bool woken_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> seekRequest_{false};
    std::atomic<bool> seeking_{false};
    std::atomic<bool> endOfFile_{false};
    std::atomic<bool> decoding_{false};
    std::atomic<int> loopIndex_{0};
    TFramePtr frame_, filtered_;
    const std::shared_ptr<TSampleBlocks> pictureBlocks_ = std::make_shared<TSampleBlocks>();
    struct TKeptSubtitle {
        TPacketPtr packet;
        // Seconds inside the pass.
        double time;
    };
    std::vector<TKeptSubtitle> subtitlePackets_;
    double videoClock_ = 0;
    // Stream seconds of the last seek's target: pictures ending before it are not queued.
    double seekTarget_ = 0;
    mutable std::mutex clockMutex_;
    double audioClock_ = 0;

    TBCPushPinBitmap* videoPinYV12_ = nullptr;
    TBCPushPinBitmap* videoPinRGB32_ = nullptr;
    TBCPushPinWav* audioPin_ = nullptr;
    TBCPushPinBitmap* activeVideoPin_ = nullptr;
};
