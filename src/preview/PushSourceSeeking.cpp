// Seeking the preview's source: the graph side asks; the decode thread reads
// the subtitles of the seconds before the new start (one showing there may
// begin before the key frame), moves the input to the key frame at or before
// the new start, resets the decoders and empties the queues between two
// steps; the pins flush what they hold downstream and stream again from the
// new start.

#include <algorithm>
#include <limits>

#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"
#include "preview/PushSource.h"

namespace {
// The longest the graph side sleeps between two looks at the seek it asked for.
constexpr auto kSeekPoll = std::chrono::milliseconds(10);
// How long before a seek's target a subtitle still showing there may have begun.
constexpr REFERENCE_TIME kSubtitleLookBack = 10 * kUnitsPerSecond;
// How far the streams of an input may run ahead of each other, in seconds.
constexpr double kInterleaveSlack = 1;
} // namespace

void TFFPushSource::SeekInput() {
    REFERENCE_TIME start = 0, passLength = 0;
    {
        TLock seeking(seekingLock_);
        start = startPosition_;
        passLength = passLength_;
    }
    if (passLength <= 0) return;
    loopIndex_ = static_cast<int>(start / passLength);
    const REFERENCE_TIME target = start % passLength;
    ReadSubtitlesBefore(target);
    SeekInputTo(target);
    // No picture or sound of before the seek may come out with the new times.
    for (AVCodecContext* codec : {videoCodec_.get(), audioCodec_.get(), subtitleCodec_.get()})
        if (codec) avlib::avcodec_flush_buffers(codec);
}

void TFFPushSource::SeekInputTo(REFERENCE_TIME passTime) {
    const int64_t base = (formatContext_->start_time == AV_NOPTS_VALUE ? 0 : formatContext_->start_time) + startTime_;
    int64_t at = base + passTime / 10;
    // The key frame at or before the target, so the pictures from there on reach it. The
    // target goes to the video stream's units rounded down: rounded to the nearest, it
    // could name the picture after the one showing at the target.
    int stream = -1;
    if (videoStream_) {
        stream = videoStream_->index;
        at = avlib::av_rescale_q_rnd(at, {1, AV_TIME_BASE}, videoStream_->time_base,
                                     static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
    }
    avlib::avformat_seek_file(formatContext_, stream, std::numeric_limits<int64_t>::min(), at, at, 0);
}

void TFFPushSource::ReadSubtitlesBefore(REFERENCE_TIME passTime) {
    if (!subtitleStream_ || !subtitleCodec_) return;
    SeekInputTo(std::max<REFERENCE_TIME>(0, passTime - kSubtitleLookBack));
    const double until = double(passTime) / kUnitsPerSecond;
    TPacketPtr packet = NewPacket();
    while (avlib::av_read_frame(formatContext_, packet.get()) >= 0) {
        const AVStream* stream = formatContext_->streams[packet->stream_index];
        const double time = packet->pts == AV_NOPTS_VALUE ? 0 : PassTime(packet->pts, stream->time_base);
        if (packet->stream_index == subtitleStream_->index && time <= until) KeepSubtitlePacket(packet.get(), time);
        avlib::av_packet_unref(packet.get());
        if (time > until + kInterleaveSlack) break;
    }
}

void TFFPushSource::PerformSeek() {
    {
        TLock decoder(decoderLock_);
        SeekInput();
        TLock seeking(seekingLock_);
        activeVideoPin_->ClearSamples();
        activeVideoPin_->ClearSubtitles();
        audioPin_->ClearSamples();
        activeVideoPin_->SetDiscontinuity();
        audioPin_->SetDiscontinuity();
        seekTarget_ = double(startPosition_) / kUnitsPerSecond;
        if (passLength_ > 0) RequeueSubtitleAt(double(startPosition_ % passLength_) / kUnitsPerSecond);
        endOfFile_ = false;
        seekRequest_ = false;
    }
    Wake();
}

HRESULT TFFPushSource::ChangeStart() {
    if (!decodeThread_.joinable()) return S_OK;
    std::vector<TBCPushPin*> streaming;
    for (TBCPushPin* pin : {static_cast<TBCPushPin*>(activeVideoPin_), static_cast<TBCPushPin*>(audioPin_)})
        if (pin && pin->ThreadExists()) streaming.push_back(pin);
    // The decode thread seeks while the pins stop: until they have, they take
    // nothing, so nothing decoded after the seek is delivered before the flush.
    seeking_ = true;
    seekRequest_ = true;
    Wake();
    for (TBCPushPin* pin : streaming) pin->DeliverBeginFlush();
    for (TBCPushPin* pin : streaming) pin->StopThread();
    {
        std::unique_lock lock(wakeMutex_);
        while (seekRequest_ && decoding_) wakeChanged_.wait_for(lock, kSeekPoll);
    }
    seeking_ = false;
    for (TBCPushPin* pin : streaming) {
        pin->DeliverEndFlush();
        pin->RunThread();
    }
    return S_OK;
}
