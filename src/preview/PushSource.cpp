/*
 * Opens the input, starts the decode thread and tells the pins what format the source puts out.
 * The constructor makes the pins, Load opens the file and runs DecodeLoop on its own thread, and
 * the destructor joins that thread before it frees what was opened. The Output methods ask the
 * filter graph's sink when there is one, else the codec or the stream, and give neutral values
 * while no video is open. The audio clock has a mutex of its own, apart from the seeking lock.
 */
#include "preview/PushSource.h"

#include "engine/CodecLock.h"
#include "engine/StreamProtocol.h"
#include "platform/media/AudioRenderer.h"
#include "platform/rtl/Format.h"
#include "preview/FFPictureScaler.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

TFFPushSource::TFFPushSource(const String& name, const TGUID& classId) : TImplements(name, nullptr, classId) {
    // The renderers showing its pictures scale them with FFmpeg too; this also loads the libraries.
    InstallFFPictureScalers();
    // The pins add themselves to the filter, which owns them.
    videoPinYV12_ = new TBCPushPinBitmap(this, TAVShowMode::smYv12);
    videoPinRGB32_ = new TBCPushPinBitmap(this, TAVShowMode::smRgb32);
    audioPin_ = new TBCPushPinWav(this);
    activeVideoPin_ = videoPinYV12_;
}

TFFPushSource::~TFFPushSource() {
    // The thread works on this object, so it has to end before anything below is freed. The flag
    // is set before the wake, so the woken thread finds it. Without a successful Load there is
    // nothing to join.
    if (decodeThread_.joinable()) {
        terminated_ = true;
        Wake();
        decodeThread_.join();
    }
    TAVLibUse use;
    for (TBCPushPin* pin : {static_cast<TBCPushPin*>(videoPinYV12_), static_cast<TBCPushPin*>(videoPinRGB32_),
                            static_cast<TBCPushPin*>(audioPin_)}) {
        pin->ClearSamples();
        pin->ClearSubtitles();
    }
    // Held while the graphs and codecs close. The input goes last, as the streams belong to its
    // context.
    TCodecLocked codecLock;
    videoGraph_.reset();
    audioGraph_.reset();
    videoCodec_.reset();
    audioCodec_.reset();
    subtitleCodec_.reset();
    CloseInput(&formatContext_);
}

HRESULT TFFPushSource::Load(const String& fileName, const AM_MEDIA_TYPE* type) {
    TAVLibUse use;
    // Held for the whole call, so GetCurFile, which takes the same lock, does not see a
    // half-finished load.
    TLock seeking(seekingLock_);
    loadType_.Clear();
    if (type) {
        loadType_.Assign(*type);
    } else {
        loadType_->majortype = MEDIATYPE_Stream;
        loadType_->bFixedSizeSamples = false;
        loadType_->lSampleSize = 0;
    }
    stream_ = StreamFromURL(fileName);
    openError_.clear();
    // On failure no thread is started and fileName_ keeps its former value.
    if (!OpenInput(fileName)) return E_FAIL;
    // Allocated before the thread starts, so a failure can throw with no thread running.
    frame_ = NewFrame();
    filtered_ = NewFrame();
    if (!frame_ || !filtered_) throw EOutOfMemory("Out of memory");
    // Set before the thread is created, so the thread sees it from its first step.
    decoding_ = true;
    // The thread keeps a TAVLibUse of its own, since the one in Load ends when Load returns. The
    // captured pointer stays valid because the destructor joins the thread.
    decodeThread_ = std::thread([this] {
        TAVLibUse threadUse;
        DecodeLoop();
    });
    fileName_ = fileName;
    // Set after the input has opened, also over a type the caller passed; GetCurFile reports these
    // values.
    loadType_->bTemporalCompression = true;
    loadType_->lSampleSize = 1;
    return S_OK;
}

HRESULT TFFPushSource::GetCurFile(String& fileName, AM_MEDIA_TYPE* type) {
    TLock seeking(seekingLock_);
    fileName = fileName_;
    if (type) CopyMediaType(*type, loadType_.get());
    return S_OK;
}

bool TFFPushSource::AudioUnavailable() const { return disableAudio_ || !CanRenderAudio(); }

bool TFFPushSource::HasVideo() { return !videoStreams_.empty(); }
// Audio streams count only when sound is enabled and can be rendered, so a file with sound may
// still answer false.
bool TFFPushSource::HasAudio() { return !audioStreams_.empty() && !AudioUnavailable(); }
bool TFFPushSource::HasSubtitle() { return !subtitleStreams_.empty(); }

void TFFPushSource::SetVideoRendered(bool value) {
    videoRendered_ = value;
    if (value) Wake();
}

void TFFPushSource::SetLoopCount(int count) {
    if (count < 1) throw Exception("Loop count must be larger than 0");
    loopCount_ = count;
}

int TFFPushSource::OutputWidth() {
    if (!videoStream_ || !videoCodec_) return 0;
    // The sink's size goes first because a filter graph may change the picture's size; the codec
    // only knows the decoded one.
    return videoSink_ && videoGraph_ ? avlib::av_buffersink_get_w(videoSink_) : videoCodec_->width;
}

int TFFPushSource::OutputHeight() {
    if (!videoStream_ || !videoCodec_) return 0;
    return videoSink_ && videoGraph_ ? avlib::av_buffersink_get_h(videoSink_) : videoCodec_->height;
}

AVRational TFFPushSource::OutputSampleAspect() {
    if (!videoStream_ || !videoCodec_) return {1, 1};
    const AVRational aspect = videoSink_ && videoGraph_
                                  ? avlib::av_buffersink_get_sample_aspect_ratio(videoSink_)
                                  : avlib::av_guess_sample_aspect_ratio(formatContext_, videoStream_, nullptr);
    // FFmpeg gives 0 as the numerator when the aspect is unknown. Such a value, or a negative one,
    // counts as square pixels.
    return aspect.num > 0 && aspect.den > 0 ? aspect : AVRational{1, 1};
}

AVPixelFormat TFFPushSource::OutputPixelFormat() const noexcept {
    // RGB32 stores the blue byte first in memory, hence BGRA.
    return showMode_ == TAVShowMode::smRgb32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P;
}

AVRational TFFPushSource::OutputFrameRate() {
    // A numerator of 0 means the rate is unknown, and the video pin turns it into a frame time of
    // 0.
    if (!videoStream_ || !videoCodec_) return {0, 1};
    // The sink's rate is used only when frameRate_ is set; otherwise the stream's own rate stands
    // even if a graph exists.
    if (frameRate_ != 0 && videoSink_ && videoGraph_) return avlib::av_buffersink_get_frame_rate(videoSink_);
    return videoStream_->r_frame_rate;
}

// In microseconds. The video's start goes first, then the audio's, then the container's, and an
// unknown one gives 0. A start of 126000 in a time base of 1/90000 becomes 1400000.
int64_t TFFPushSource::StreamsStartTime() {
    int64_t start = AV_NOPTS_VALUE;
    if (videoStream_ && videoStream_->start_time != AV_NOPTS_VALUE)
        start = avlib::av_rescale_q(videoStream_->start_time, videoStream_->time_base, {1, AV_TIME_BASE});
    else if (audioStream_ && audioStream_->start_time != AV_NOPTS_VALUE)
        start = avlib::av_rescale_q(audioStream_->start_time, audioStream_->time_base, {1, AV_TIME_BASE});
    else if (formatContext_)
        start = formatContext_->start_time;
    return start == AV_NOPTS_VALUE ? 0 : start;
}

double TFFPushSource::AudioClock() const {
    std::lock_guard lock(clockMutex_);
    return audioClock_;
}

double TFFPushSource::AdvanceAudioClock(double seconds) {
    std::lock_guard lock(clockMutex_);
    const double before = audioClock_;
    audioClock_ += seconds;
    return before;
}

void TFFPushSource::SetAudioClock(double seconds) {
    std::lock_guard lock(clockMutex_);
    audioClock_ = seconds;
}

String TFFPushSource::FrameRateFilterArgs(double rate) {
    String args = Format(u"fps=%.6f", {rate});
    // A comma separates filters in an FFmpeg graph, so a decimal comma would cut the number in
    // two. A rate of 29.97 has to read fps=29.970000.
    for (char16_t& c : args)
        if (c == u',') c = u'.';
    return args;
}
