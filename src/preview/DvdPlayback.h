#pragma once
// The playback of one disc for the DVD navigator, under its navigation
// lock: libdvdnav's virtual machine read block by block, the navigation's
// events turned into the DVD events of the graph, the chosen streams
// decoded and queued on the pins on one time line that runs on across the
// disc's jumps (DvdPlayback.cpp), and the commands and questions of
// IDvdControl2 and IDvdInfo2 (DvdPlaybackCommands.cpp).

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/DvdMachine.h"
#include "preview/DvdDecoder.h"
#include "platform/media/MediaFormats.h"
#include "preview/DvdInterfaces.h"

class TDvdOutputPin;
class TFFSubtitle;
class TSampleBlocks;
struct SwsContext;
struct SwrContext;

// Where the playback puts what it decodes and tells what happens.
struct TDvdPlaybackOutputs {
    TDvdOutputPin* video = nullptr;
    TDvdOutputPin* audio = nullptr;
    std::function<void(long code, LONG_PTR param1, LONG_PTR param2)> notify;
    // Seconds of stream time while the graph runs; nothing otherwise.
    std::function<std::optional<double>()> streamTime;
    // Whether the disc is still in its drive, asked when a block does not
    // read; empty for a disc that cannot leave (a folder or an image).
    std::function<bool()> discPresent;
};

// The VALID_UOP_FLAG bits of the user operations the disc forbids.
ULONG DvdUopFlags(const user_ops_t& prohibited);

// A time of a title (90 kHz ticks) as a time code of the disc's frames: Rate
// is the frame-rate code of the disc's time codes (1 for 25 frames a
// second, 3 for 30), which also gives the DVD_TIMECODE_FLAGS and
// EC_DVD_CURRENT_TIME's frame rate.
struct TDvdTimeCode {
    DVD_HMSF_TIMECODE time{};
    ULONG flags = 0;
    DVD_TIMECODE_RATE rate = DVD_TIMECODE_RATE_Unknown;
};
TDvdTimeCode DvdTimeCode(int64_t ticks, int rate);

class TDvdPlayback {
public:
    // Times of the disc: 90 kHz ticks.
    static constexpr int64_t kTicksPerSecond = 90000;

    // Null, with the reason in Error, when the disc does not open.
    static std::unique_ptr<TDvdPlayback> Open(const String& path, String& error);
    explicit TDvdPlayback(std::unique_ptr<TDvdMachine> machine);
    ~TDvdPlayback();
    TDvdPlayback(const TDvdPlayback&) = delete;
    TDvdPlayback& operator=(const TDvdPlayback&) = delete;

    // The pictures' size, from the disc's video standard.
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    // The pictures' type: packed YV12 at the shape of the menu or title playing,
    // 4:3 or 16:9 (the pins then get the type of the next one with another shape).
    TMediaType PictureType() const;
    void SetOutputs(TDvdPlaybackOutputs outputs) { out_ = std::move(outputs); }

    // Reads and handles one block or event: how long the thread may wait
    // before the next step (zero: go on at once; nothing: until a command).
    std::optional<std::chrono::milliseconds> Step();
    // After a failure the playback could not handle: an unexpected error, and the end.
    void Abort() { Fail(DVD_ERROR_Unexpected); }
    // The disc left its drive: the playback ends, reading no more.
    void DiscEjected();
    // The pins hold as much as they should ahead of the renderers.
    bool QueuesFull() const;
    // The graph stopped: what is queued is dropped and the next picture
    // starts the time line again.
    void RestartTimeLine();

    HRESULT PlayTitle(int title, int chapter);
    HRESULT PlayAtTime(int title, const DVD_HMSF_TIMECODE& time);
    HRESULT PlayChaptersAutoStop(int title, int chapter, int count);
    HRESULT PlayPeriodAutoStop(int title, const DVD_HMSF_TIMECODE& start, const DVD_HMSF_TIMECODE& end);
    HRESULT StopPlayback();
    HRESULT ShowMenu(DVD_DOMAIN menu);
    HRESULT SelectAudio(int stream);
    HRESULT SelectSubpicture(int stream);
    HRESULT ShowSubpictures(bool shown);
    HRESULT SelectAngle(int angle);
    HRESULT SelectButton(int button, bool activate);
    HRESULT ActivateButton();

    DVD_DOMAIN Domain() const noexcept { return domain_; }
    DVD_PLAYBACK_LOCATION2 Location() const;
    DVD_HMSF_TIMECODE TitleLength() const;
    int TitleCount();
    int ChapterCount(int title);
    int AudioCount();
    int SubpictureCount();
    int CurrentAudio() const noexcept { return audio_; }
    int CurrentSubpicture() const noexcept { return subpicture_; }
    bool SubpicturesShown() const noexcept { return subpicturesShown_; }
    int AngleCount() const noexcept { return angles_; }
    int CurrentAngle() const noexcept { return angle_; }
    int ButtonCount() const noexcept { return buttons_; }
    int CurrentButton() const noexcept { return button_; }
    ULONG ProhibitedOperations() const noexcept { return prohibited_; }
    // 0 for a stream the disc names no language for; nothing for no such stream.
    std::optional<WORD> AudioLanguage(int stream);
    std::optional<WORD> SubpictureLanguage(int stream);

private:
    static int64_t Ticks(const DVD_HMSF_TIMECODE& time, int framesPerSecond);
    void Notify(long code, LONG_PTR param1 = 0, LONG_PTR param2 = 0);
    // Runs Command, which moves the playback (by a button's command when
    // Button): when the machine took it, queues, decoders and the still are dropped.
    HRESULT Jump(const std::function<bool()>& command, bool button = false);
    void HandleBlock(int length);
    // The decoder of Kind in Decoder, made when missing; null (and a warning
    // the first time) when FFmpeg has none.
    TDvdDecoder* DecoderFor(std::unique_ptr<TDvdDecoder>& decoder, TDvdStreamKind kind);
    void HandleWait(std::optional<std::chrono::milliseconds>& wait);
    void HandleNavPacket();
    void BeginStill(int seconds);
    void EndPlayback();
    void Fail(DVD_ERROR error);
    // What the navigation's state now says, each posted when it changed.
    void CheckLocation();
    void CheckShape();
    void CheckStreams();
    void CheckTitleStreams();
    void CheckButtons();
    void CheckTime();
    void CheckAutoStop();
    void DrainDecoders();
    void DiscardDecoders();
    int PhysicalAudio(int logical);
    int PhysicalSubpicture(int logical);
    void QueuePicture(AVFrame* frame);
    // Scales Frame to a packed YV12 picture, burns in the subpictures shown
    // at Start and queues it on the video pin from Start to Stop.
    void ShowPicture(const AVFrame* frame, double start, double stop);
    // The still's picture queued again, after what is queued and ahead of
    // the running stream time, showing the buttons as they now are.
    void ShowStillAgain();
    void KeepSubpicture(AVSubtitle& subpicture, int64_t pts);
    // Burns the subpictures shown at Start into a packed YV12 picture.
    void BlendSubpictures(uint8_t* picture, double start);
    void QueueSound(AVFrame* frame);
    // The graph starts once its sound renderer has sound: when the pictures
    // queued since the time line began fill their queue, or reach a still,
    // without any, the stretch has none, and silence stands in for it.
    void StandInForSound();
    // Seconds on the time line of a time of the disc (90 kHz).
    double TimeLineSeconds(int64_t pts) const;

    const std::unique_ptr<TDvdMachine> machine_;
    const int width_, height_;
    const double frameSeconds_;
    TDvdPlaybackOutputs out_;
    uint8_t block_[2048];
    // The subpictures' palette as the disc last gave it, 0x00YYCrCb.
    uint32_t discPalette_[16] = {};
    bool discPaletteKnown_ = false;

    // The navigation's state as last posted.
    DVD_DOMAIN domain_ = DVD_DOMAIN(0);
    bool widescreen_;
    int title_ = 0, chapter_ = 0;
    int angles_ = 0, angle_ = 0;
    int buttons_ = 0, button_ = 0;
    ULONG prohibited_ = ~0u;
    int audio_ = -1, subpicture_ = -1;
    bool subpicturesShown_ = false;
    bool karaoke_ = false;
    // Streams chosen through the control, until the title changes; whether
    // subpictures show, until the control changes it.
    int chosenAudio_ = -1, chosenSubpicture_ = -1;
    std::optional<bool> chosenShown_;
    int64_t lastSecond_ = -1;
    // As last posted; before, the flags of the disc's video standard.
    TDvdTimeCode timeCode_;
    int64_t titleTicks_ = 0;
    bool stopped_ = false;
    bool still_ = false;
    // A jump was made and its first navigation packet has not come yet.
    bool leftCell_ = false;
    std::optional<std::chrono::steady_clock::time_point> stillEnd_;
    std::optional<std::chrono::steady_clock::time_point> waitSince_;
    int readErrors_ = 0;
    // Auto stops: after this chapter of the title, at this time (90 kHz) of it.
    int autoStopTitle_ = 0, autoStopChapter_ = 0;
    int64_t autoStopTicks_ = -1;

    // Decoding and the time line.
    std::unique_ptr<TDvdDecoder> video_, sound_, subpictures_;
    std::set<TDvdStreamKind> unsupported_;
    // Decoded, by their time on the time line, until the pictures have passed them.
    std::deque<std::unique_ptr<TFFSubtitle>> shownSubpictures_;
    const std::shared_ptr<TSampleBlocks> pictureBlocks_;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int resamplerRate_ = 0, resamplerFormat_ = -1;
    uint64_t resamplerLayout_ = 0;
    // Disc time (90 kHz) plus the offset is time-line time (90 kHz).
    int64_t offset_ = 0;
    bool offsetKnown_ = false;
    int64_t expectedNext_ = 0;
    // Seconds: where the queued pictures and sound end.
    double pictureEnd_ = 0, soundEnd_ = 0;
    // Sound (or silence for it) was queued since the time line began.
    bool soundQueued_ = false;
    // The last picture decoded since the last jump, for a still to show again.
    TFramePtr lastPicture_;
};
