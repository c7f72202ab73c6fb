// The decode thread of the preview's source: it reads a packet at a time
// while a pin has room, decodes it, runs pictures and sound through the
// filter graphs and queues them, timed on the stream's time line (the loop
// offset of the pass plus the time inside the pass), on the pins.

#include <algorithm>
#include <cstring>

#include "engine/AVUtils.h"
#include "platform/rtl/Threads.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"
#include "preview/PushSource.h"
#include "preview/SaturatingTime.h"
#include "preview/SubtitleBlend.h"

namespace {

// How long the decode thread waits for room on the pins, and for a seek at the end of the input.
constexpr auto kRoomPoll = std::chrono::milliseconds(10);
constexpr auto kEndOfFilePoll = std::chrono::milliseconds(50);
// How long before a seek's target the sound is decoded again: the decoder's
// first blocks after a reset may not sound right, and the renderer drops what
// comes before the target anyway.
constexpr double kSoundBeforeTarget = 0.2;

// Shows the decode thread's error on the main thread, holding nothing of the filter, so the
// filter may go while the message is up.
void ReportDecodeError(const String& text) {
    TThread::Queue(nullptr, [text] { ShowAVError(text); });
}

} // namespace

void TFFPushSource::WakeDecodeThread() { Wake(); }

// The flag is set under the mutex, so a wake cannot slip in between a waiter's test and its sleep;
// the notify needs no lock.
void TFFPushSource::Wake() {
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeChanged_.notify_all();
}

void TFFPushSource::WaitForWake(std::chrono::milliseconds period) {
    std::unique_lock lock(wakeMutex_);
    // A wake that came while the thread was decoding is still in woken_, so the next wait returns
    // at once. Termination and a seek request are tested as well, which lets either end the wait
    // without woken_.
    wakeChanged_.wait_for(lock, period, [this] { return woken_ || terminated_ || seekRequest_; });
    // Several wakes since the last wait count as one: the loop tests its conditions afresh anyway.
    woken_ = false;
}

void TFFPushSource::DecodeLoop() {
    try {
        while (!terminated_) {
            // Tested before the end of the file, so a request made after the input has run out is
            // still served.
            if (seekRequest_) PerformSeek();
            if (endOfFile_) {
                WaitForWake(kEndOfFilePoll);
                continue;
            }
            if (!DataWanted()) {
                WaitForWake(kRoomPoll);
                continue;
            }
            // One packet per turn: between two packets the loop looks at termination and seeking
            // again, and the decoder lock is free for the setters.
            DecodeStep();
        }
    } catch (const std::exception& e) {
        // The engine's own exceptions carry their text as a String; for others, what() is read as
        // UTF-8.
        const auto* exception = dynamic_cast<const Exception*>(&e);
        ReportDecodeError(exception ? exception->Message() : String::FromUtf8(e.what()));
    }
    // Reached after an error as well as after termination, so Decoding() turns false either way.
    decoding_ = false;
    Wake();
}

// The code is ignored: any read error, not just the end-of-file one, ends the pass.
bool TFFPushSource::InputEnds(int) { return true; }

// One short queue is enough to read on, since packets come in the input's order. With a buffer
// size of 10, 10 pictures and 3 sound chunks queued, the thread reads, and the picture queue may
// grow past 10. A size of 0 wants nothing.
bool TFFPushSource::DataWanted() {
    if (!videoRendered_ && !audioPin_->IsConnected()) return false;
    return (videoCodec_ && activeVideoPin_->SampleCount() < bufferSize_) ||
           (audioCodec_ && audioPin_->SampleCount() < bufferSize_);
}

void TFFPushSource::DecodeStep() {
    // Held for the read and the decoding, so the setters that rebuild graphs or swap decoders
    // under this lock act only between packets.
    TLock decoder(decoderLock_);
    TPacketPtr packet = NewPacket();
    if (const int read = avlib::av_read_frame(formatContext_, packet.get()); read < 0) {
        // When InputEnds gives false nothing is drained, and the loop comes back to read again.
        if (InputEnds(read)) DrainAndEndPass();
        return;
    }
    // Called on the decode thread with the decoder lock held, for packets of unplayed streams too.
    if (onReadFrame_) onReadFrame_(this, packet.get());
    if (videoStream_ && videoCodec_ && packet->stream_index == videoStream_->index)
        DecodeVideoPacket(packet.get());
    else if (audioStream_ && audioCodec_ && packet->stream_index == audioStream_->index)
        DecodeAudioPacket(packet.get());
    else if (subtitleStream_ && subtitleCodec_ && packet->stream_index == subtitleStream_->index)
        DecodeSubtitlePacket(packet.get());
}

// A timestamp of 270000 in 1/90000 is 3 s; with streams that start at 1000000 microseconds and a
// start time of 500000, it stands at 1.5 s of the pass. What lies before the start time comes out
// negative.
double TFFPushSource::PassTime(int64_t pts, AVRational timeBase) {
    return static_cast<double>(pts) * av_q2d(timeBase) - StreamsStartTime() / 1e6 - startTime_ / 1e6;
}

// The third pass (index 2) of a 10 s range starts at 20 s. The product saturates instead of
// overflowing.
double TFFPushSource::LoopOffsetSeconds() {
    return static_cast<double>(SaturatingMul(PassLength(), loopIndex_)) / kUnitsPerSecond;
}

// The decoder's rate comes first, then the container's guess: 25/1 gives 0.04 s. With neither, the
// result is 0 and a picture ends where it starts.
double TFFPushSource::FrameDuration() {
    AVRational rate = videoCodec_->framerate;
    if (rate.num <= 0 || rate.den <= 0) rate = avlib::av_guess_frame_rate(formatContext_, videoStream_, nullptr);
    return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0;
}

void TFFPushSource::DecodeVideoPacket(const AVPacket* packet) {
    // A packet the decoder refuses is skipped and playback goes on with the next one.
    if (avlib::avcodec_send_packet(videoCodec_.get(), packet) < 0) return;
    const int pass = loopIndex_;
    // FilterPicture can end the pass through QueuePicture, which steps loopIndex_ and may already
    // have moved the input back. The pictures still in the decoder would then be timed in the
    // wrong pass, so the loop stops.
    while (loopIndex_ == pass && !endOfFile_ && avlib::avcodec_receive_frame(videoCodec_.get(), frame_.get()) >= 0)
        FilterPicture(frame_.get());
    avlib::av_frame_unref(frame_.get());
}

void TFFPushSource::FilterPicture(AVFrame* frame) {
    // A picture without a time keeps "no value" through the graph and follows the one before.
    frame->pts = frame->best_effort_timestamp;
    frame->sample_aspect_ratio = avlib::av_guess_sample_aspect_ratio(formatContext_, videoStream_, frame);
    // With KEEP_REF the graph takes a reference of its own, so this one is dropped right after,
    // whether or not the picture was accepted.
    const int added = avlib::av_buffersrc_add_frame_flags(videoSource_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    avlib::av_frame_unref(frame);
    if (added < 0) return;
    const AVRational sinkBase = avlib::av_buffersink_get_time_base(videoSink_);
    while (avlib::av_buffersink_get_frame(videoSink_, filtered_.get()) >= 0) {
        int64_t pts = filtered_->pts;
        // Filters may change the time base, and PassTime is given the stream's. With fps=25 the
        // sink may count in 1/25: its 50 becomes 180000 in 1/90000, 2 s in both.
        if (pts != AV_NOPTS_VALUE && av_cmp_q(sinkBase, videoStream_->time_base) != 0)
            pts = avlib::av_rescale_q(pts, sinkBase, videoStream_->time_base);
        const int pass = loopIndex_;
        QueuePicture(filtered_.get(), pts);
        avlib::av_frame_unref(filtered_.get());
        if (loopIndex_ != pass || endOfFile_) break;
    }
}

void TFFPushSource::QueuePicture(AVFrame* picture, int64_t pts) {
    const double offset = LoopOffsetSeconds();
    // Without a timestamp the picture starts where the last one ended.
    double time = videoClock_;
    if (pts != AV_NOPTS_VALUE) {
        time = PassTime(pts, videoStream_->time_base);
        const REFERENCE_TIME passLength = PassLength();
        // A picture past the end of the pass is not queued but ends the pass. With a 10 s pass,
        // one at 10.00 s still goes out and one at 10.04 s does not. A length of 0 sets no limit.
        if (passLength > 0 && time * kUnitsPerSecond > static_cast<double>(passLength)) {
            HandleEndOfInput();
            return;
        }
    }
    const double delay = FrameDuration();
    // Each repeat adds half a duration: at 0.04 s, repeat_pict 1 makes 0.06 s. The clock moves
    // before the seek test below, so pictures left out still carry the time forward.
    videoClock_ = time + delay + picture->repeat_pict * delay / 2;
    // Decoded from the key frame only to reach the seek's target: the renderer would drop it.
    if (offset + videoClock_ <= seekTarget_) return;

    const auto format = static_cast<AVPixelFormat>(picture->format);
    // Alignment 1 leaves no padding between lines: a 640x480 picture in 4:2:0 takes 460800 bytes.
    const int size = avlib::av_image_get_buffer_size(format, picture->width, picture->height, 1);
    if (size <= 0) return;
    auto sample = std::make_unique<TFFSample>(pictureBlocks_->Take(size), offset + time, offset + videoClock_, size);
    uint8_t* planes[4] = {};
    int lineSizes[4] = {};
    avlib::av_image_fill_arrays(planes, lineSizes, sample->Data(), format, picture->width, picture->height, 1);
    const uint8_t* source[4] = {picture->data[0], picture->data[1], picture->data[2], picture->data[3]};
    int sourceLines[4] = {picture->linesize[0], picture->linesize[1], picture->linesize[2], picture->linesize[3]};
    if (showMode_ == TAVShowMode::smYv12) {
        // YV12 holds V before U.
        std::swap(source[1], source[2]);
        // The line sizes change places with their planes, so that each plane is still read with
        // its own stride.
        std::swap(sourceLines[1], sourceLines[2]);
    }
    // Copies line by line, because the decoder or filter may pad its lines, say 704 bytes for a
    // width of 640, while the sample's are packed.
    avlib::av_image_copy(planes, lineSizes, source, sourceLines, format, picture->width, picture->height);
    activeVideoPin_->AppendSample(std::move(sample));
}

// The test uses the packet's end. For a target of 10 s, a packet that ends at 9.7 s is skipped and
// one that ends at 9.9 s is decoded. A packet without a timestamp is decoded whatever the target.
void TFFPushSource::DecodeAudioPacket(const AVPacket* packet) {
    // Like the pictures, the sound from the key frame to a seek's target is left out, but undecoded.
    if (packet->pts != AV_NOPTS_VALUE &&
        LoopOffsetSeconds() + PassTime(packet->pts + packet->duration, audioStream_->time_base) <
            seekTarget_ - kSoundBeforeTarget)
        return;
    if (avlib::avcodec_send_packet(audioCodec_.get(), packet) < 0) return;
    // The first chunk takes the packet's time; the following ones continue from the clock.
    if (packet->pts != AV_NOPTS_VALUE) SetAudioClock(PassTime(packet->pts, audioStream_->time_base));
    while (avlib::avcodec_receive_frame(audioCodec_.get(), frame_.get()) >= 0)
        if (!FilterSound(frame_.get())) break;
    avlib::av_frame_unref(frame_.get());
}

bool TFFPushSource::FilterSound(AVFrame* frame) {
    frame->pts = static_cast<int64_t>(AudioClock() * audioCodec_->sample_rate);
    const int added = avlib::av_buffersrc_add_frame_flags(audioSource_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    avlib::av_frame_unref(frame);
    // A chunk the graph refuses is lost, but the pass goes on.
    if (added < 0) return true;
    const int channels = audioPin_->Channels();
    // Two bytes a sample, as the sink gives out 16-bit sound: stereo at 48000 Hz makes 192000
    // bytes a second.
    const int bytesPerSecond = channels * 2 * audioPin_->SampleRate();
    while (avlib::av_buffersink_get_frame(audioSink_, filtered_.get()) >= 0) {
        const REFERENCE_TIME passLength = PassLength();
        // The same limit as for pictures, tested before the chunk is queued; the chunk that starts
        // past it is dropped.
        if (passLength > 0 && AudioClock() * kUnitsPerSecond > static_cast<double>(passLength)) {
            avlib::av_frame_unref(filtered_.get());
            HandleEndOfInput();
            return false;
        }
        // The samples are interleaved, so the first plane holds all channels: 1024 stereo samples
        // are 4096 bytes.
        const int size = avlib::av_get_bytes_per_sample(static_cast<AVSampleFormat>(filtered_->format)) *
                         filtered_->nb_samples * channels;
        const double offset = LoopOffsetSeconds();
        // The times come from the bytes put out, not from the sink's timestamps. Advance returns
        // the old clock as the chunk's start, and the clock read afterwards is its end: 4096 bytes
        // at 192000 a second last about 0.021 s.
        const double start = AdvanceAudioClock(static_cast<double>(size) / bytesPerSecond);
        std::unique_ptr<TFFSample> sample = CopyToSample(filtered_->data[0], size, offset + start, offset + AudioClock());
        avlib::av_frame_unref(filtered_.get());
        audioPin_->AppendSample(std::move(sample));
    }
    return true;
}

void TFFPushSource::DecodeSubtitlePacket(AVPacket* packet) {
    const double time = packet->pts == AV_NOPTS_VALUE ? 0 : PassTime(packet->pts, subtitleStream_->time_base);
    KeepSubtitlePacket(packet, time);
    QueueSubtitle(packet, time);
}

void TFFPushSource::KeepSubtitlePacket(const AVPacket* packet, double time) {
    // Later passes and seeks read the same packets again. Their time inside the pass comes out
    // identical, so an exact comparison finds them and the list does not grow with every loop.
    const bool known = std::any_of(subtitlePackets_.begin(), subtitlePackets_.end(),
                                   [&](const TKeptSubtitle& kept) { return kept.time == time; });
    if (known) return;
    TPacketPtr copy = NewPacket();
    if (copy && avlib::av_packet_ref(copy.get(), packet) >= 0) subtitlePackets_.push_back({std::move(copy), time});
}

void TFFPushSource::QueueSubtitle(AVPacket* packet, double time) {
    AVSubtitle subtitle{};
    int got = 0;
    if (avlib::avcodec_decode_subtitle2(subtitleCodec_.get(), &subtitle, &got, packet) < 0 || !got) return;
    // Format 0 marks bitmap subtitles. Others are not shown, and what the decoder allocated for
    // them is freed here.
    if (subtitle.format != 0) {
        avlib::avsubtitle_free(&subtitle);
        return;
    }
    if (showMode_ == TAVShowMode::smYv12) SubtitlePaletteToYuv(subtitle);
    // The loop offset is added only here; the kept packets hold the time inside the pass and so
    // serve every pass.
    activeVideoPin_->AppendSubtitle(std::make_unique<TFFSubtitle>(subtitle, time + LoopOffsetSeconds()));
}

// With subtitles kept at 2, 8 and 15 s, a time of 10 s queues the one at 8 s again. The list need
// not be sorted; with nothing at or before the time, nothing is queued.
void TFFPushSource::RequeueSubtitleAt(double time) {
    if (!subtitleCodec_) return;
    TKeptSubtitle* latest = nullptr;
    for (TKeptSubtitle& kept : subtitlePackets_)
        if (kept.time <= time && (!latest || kept.time > latest->time)) latest = &kept;
    if (latest) QueueSubtitle(latest->packet.get(), latest->time);
}

void TFFPushSource::DrainAndEndPass() {
    const int pass = loopIndex_;
    // A null packet tells the decoder that no more input comes, so it hands out the pictures it
    // held back for reordering.
    if (videoCodec_ && avlib::avcodec_send_packet(videoCodec_.get(), nullptr) >= 0)
        while (loopIndex_ == pass && !endOfFile_ &&
               avlib::avcodec_receive_frame(videoCodec_.get(), frame_.get()) >= 0)
            FilterPicture(frame_.get());
    // When the drained pictures have already ended the pass, the loop does not run and the delayed
    // sound is dropped by the flush below.
    if (audioCodec_ && avlib::avcodec_send_packet(audioCodec_.get(), nullptr) >= 0)
        while (loopIndex_ == pass && !endOfFile_ &&
               avlib::avcodec_receive_frame(audioCodec_.get(), frame_.get()) >= 0)
            if (!FilterSound(frame_.get())) break;
    avlib::av_frame_unref(frame_.get());
    // A drained decoder takes no packets until it is flushed, so the next pass could not start
    // without this.
    for (AVCodecContext* codec : {videoCodec_.get(), audioCodec_.get()})
        if (codec) avlib::avcodec_flush_buffers(codec);
    // Skipped when a drained picture or sound chunk has ended the pass, which would otherwise
    // count twice.
    if (loopIndex_ == pass && !endOfFile_) HandleEndOfInput();
}

// With a loop count of 2, the first end gives 1 and starts again, the second gives 2 and stops. A
// count of 0 or 1 plays once.
void TFFPushSource::HandleEndOfInput() {
    const int next = ++loopIndex_;
    if (next >= loopCount_) {
        endOfFile_ = true;
        return;
    }
    {
        // Taken inside the decoder lock, in the documented order, and released before the input is
        // moved. For a 10 s pass, the second starts at 10 s of stream time.
        TLock seeking(seekingLock_);
        previousStart_ = startPosition_;
        startPosition_ = SaturatingMul(passLength_, next);
    }
    SeekInput();
}
