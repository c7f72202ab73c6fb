// The output end of a transcode: encoding with the synchronisation rules and
// limits, stream copy, bitstream filters and the interleaved write.

#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/AVUtils.h"
#include "engine/ConvertOptions.h"
#include "engine/Transcoder.h"
#include "engine/VideoSync.h"

namespace {

// Frames one input picture becomes at most; more is taken for a broken timestamp.
constexpr int64_t kMaxDuplicates = 108000 * 30;
// One buffer of this size, made at the first subtitle, serves every later one.
constexpr size_t kSubtitleBufferSize = 1024 * 1024;

// A packet of File that did not reach it, and the reason (a full disk, say).
Exception WriteFailure(const TOutputFile& file, int error) {
    return Exception(Fmt("Could not write to file %s: %s", file.name, AVErrorText(error)));
}

} // namespace

// Compares across the two time bases without converting either. At 1/25 a limit of 2000000
// microseconds is reached at tick 50, so ticks 0 to 49 are encoded.
bool TTranscoder::RecordingTimeReached(const TOutputStream& ost) const {
    const int64_t limit = run_.outputFiles[ost.fileIndex]->recordingTime;
    return limit != INT64_MAX &&
           avlib::av_compare_ts(ost.syncOpts, ost.encoderContext->time_base, limit, kAVTimeBaseQ) >= 0;
}

void TTranscoder::EncodeAudio(TOutputStream& ost, AVFrame& frame) {
    if (RecordingTimeReached(ost)) {
        ost.finished = true;
        return;
    }
    // With no pts, or with sound synchronisation off, the frame follows straight on the one before
    // it.
    if (frame.pts == AV_NOPTS_VALUE || options_.AudioOptions()->AudioSyncMethod() < 0) frame.pts = ost.syncOpts;
    // The pts the next frame should have: 1024 samples at pts 2048 leave 3072.
    ost.syncOpts = frame.pts + frame.nb_samples;
    if (const int sent = avlib::avcodec_send_frame(ost.encoderContext, &frame); sent < 0)
        throw Exception("Audio encoding failed: " + AVErrorText(sent));
    DrainEncoder(ost, "Audio encoding failed");
}

// Turns one picture into none, one or several encoded ones, so that the output keeps its rate.
// syncOpts is the next tick to fill, and frameNumber counts the pictures sent to the encoder.
void TTranscoder::EncodeVideo(TOutputStream& ost, AVFrame& frame) {
    AVCodecContext& encoder = *ost.encoderContext;
    const TVideoOptions& video = *options_.VideoOptions();
    const TInputStream* ist = SourceOf(ost);
    double duration = 0;
    // One picture's length in encoder ticks: 25 pictures a second in a time base of 1/50 give 2.
    // It stays 0 without a forced rate or a known start time.
    if (ist && ist->stream->start_time != AV_NOPTS_VALUE && ost.forcedFrameRate.num)
        duration = 1 / (av_q2d(ost.forcedFrameRate) * av_q2d(encoder.time_base));
    const double pts = frame.pts == AV_NOPTS_VALUE ? static_cast<double>(ost.syncOpts) : static_cast<double>(frame.pts);
    // How far the picture's end lies past the next tick to fill: pts 12 with syncOpts 10 and a
    // duration of 1 gives 3.
    const double delta = pts - static_cast<double>(ost.syncOpts) + duration;

    const int method = ResolveVideoSync(video.VideoSyncMethod(), run_.outputFiles[ost.fileIndex]->context->oformat->flags);
    int64_t count = PicturesToEncode(method, pts, delta, ost.syncOpts);
    // With 98 of at most 100 pictures encoded, a count of 5 becomes 2; at the limit it becomes 0
    // and the picture is dropped.
    count = std::min<int64_t>(count, video.MaxFrames() - ost.frameNumber);
    if (count <= 0 || count > kMaxDuplicates) return;

    int lastSize = 0;
    for (int64_t i = 0; i < count; ++i) {
        // Each repeat goes out under the next free tick, so the encoder sees rising times. The
        // picture's own pts was already used up in the count above.
        frame.pts = ost.syncOpts;
        // Asked for each repeat, as the limit may fall in the middle of them.
        if (RecordingTimeReached(ost)) {
            ost.finished = true;
            return;
        }
        if (encoder.flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) {
            // A setting of -1 keeps the field order the picture came with.
            const int topFirst = video.TopFieldFirst() == -1 ? frame.top_field_first : video.TopFieldFirst();
            frame.top_field_first = topFirst;
            if (encoder.codec_id == AV_CODEC_ID_MJPEG)
                encoder.field_order = topFirst ? AV_FIELD_TT : AV_FIELD_BB;
            else
                encoder.field_order = topFirst ? AV_FIELD_TB : AV_FIELD_BT;
        } else {
            encoder.field_order = AV_FIELD_PROGRESSIVE;
        }
        frame.quality = encoder.global_quality;
        // The frame still carries the type it had in the source; clearing it leaves the choice of
        // key pictures to the encoder.
        if (video.MeThreshold() == 0) frame.pict_type = AV_PICTURE_TYPE_NONE;
        if (const int sent = avlib::avcodec_send_frame(&encoder, &frame); sent < 0)
            throw Exception("Video encoding failed: " + AVErrorText(sent));
        if (const int size = DrainEncoder(ost, "Video encoding failed")) lastSize = size;
        ++ost.syncOpts;
        ++ost.frameNumber;
    }
    if (lastSize) RaiseVideoStats(ost, lastSize);
}

// Writes out every packet the encoder has ready and returns the size of the last one, or 0 if
// there was none. The loop ends when the encoder wants another frame or, after a flush, when it is
// empty; neither is a failure.
int TTranscoder::DrainEncoder(TOutputStream& ost, const char* failure) {
    AVCodecContext& encoder = *ost.encoderContext;
    const bool video = encoder.codec_type == AVMEDIA_TYPE_VIDEO;
    AVPacket& packet = *encoded_;
    int lastSize = 0;
    for (;;) {
        const int result = avlib::avcodec_receive_packet(&encoder, &packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
        if (result < 0) throw Exception(String(failure) + ": " + AVErrorText(result));
        if (ost.statsFile && encoder.stats_out) std::fputs(encoder.stats_out, ost.statsFile.get());
        // An encoder without delay answers the frame just sent, and EncodeVideo raises syncOpts
        // only after this call, so it still holds that frame's pts.
        if (video && packet.pts == AV_NOPTS_VALUE && !(encoder.codec->capabilities & AV_CODEC_CAP_DELAY))
            packet.pts = ost.syncOpts;
        // From encoder ticks to the muxer's: pts 10 at 1/25 becomes 36000 at 1/90000.
        avlib::av_packet_rescale_ts(&packet, encoder.time_base, ost.stream->time_base);
        // Taken before WritePacket, which hands the packet's content on and leaves it empty.
        lastSize = packet.size;
        if (video) encodedVideoBytes_ += packet.size;
        WritePacket(ost, packet);
    }
    return lastSize;
}

void TTranscoder::RaiseVideoStats(const TOutputStream& ost, int packetSize) {
    if (!host_.WantsVideoStats()) return;
    const AVCodecContext& encoder = *ost.encoderContext;
    TVideoStats stats;
    stats.width = encoder.width;
    stats.height = encoder.height;
    // The floor keeps the average below from dividing by zero at the start.
    stats.elapse = std::max(static_cast<double>(ost.syncOpts) * av_q2d(encoder.time_base), 0.01);
    // Kilobits a second, as if each picture were of this size: 5000 bytes at 1/25 give 1000.
    stats.bitrate = packetSize * 8 / av_q2d(encoder.time_base) / 1000;
    stats.avgBitrate = static_cast<double>(encodedVideoBytes_) * 8 / stats.elapse / 1000;
    stats.frameNumber = static_cast<int>(std::min<int64_t>(ost.frameNumber, INT_MAX));
    host_.VideoStats(stats);
}

// Encodes one subtitle into one packet, or two for DVB, where the second has no rectangles and
// clears the screen. The subtitle is changed on the way: its start offset moves into its pts.
void TTranscoder::EncodeSubtitle(TOutputStream& ost, AVSubtitle& subtitle) {
    if (subtitle.pts == AV_NOPTS_VALUE) throw Exception("Subtitle packets must have a pts");
    if (subtitleBuffer_.empty()) subtitleBuffer_.resize(kSubtitleBufferSize);
    AVCodecContext& encoder = *ost.encoderContext;
    const bool dvb = encoder.codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    const int64_t pts = subtitle.pts;
    const unsigned rects = subtitle.num_rects;
    for (int i = 0; i < (dvb ? 2 : 1); ++i) {
        // Kept in the encoder's time base only so that RecordingTimeReached can compare it.
        ost.syncOpts = avlib::av_rescale_q(pts, kAVTimeBaseQ, encoder.time_base);
        if (RecordingTimeReached(ost)) return;
        // The offsets are milliseconds and the pts microseconds: pts 1000000 shown from 500 to
        // 2500 becomes pts 1500000 shown from 0 to 2000.
        subtitle.pts = pts + avlib::av_rescale_q(subtitle.start_display_time, {1, 1000}, kAVTimeBaseQ);
        subtitle.end_display_time -= subtitle.start_display_time;
        subtitle.start_display_time = 0;
        if (i == 1) subtitle.num_rects = 0;
        const int size = avlib::avcodec_encode_subtitle(&encoder, subtitleBuffer_.data(),
                                                        static_cast<int>(subtitleBuffer_.size()), &subtitle);
        // Put back before the size is checked, so that even after a failure the subtitle still
        // counts its rectangles for whoever frees them.
        subtitle.num_rects = rects;
        if (size < 0) throw Exception("Subtitle encoding failed");
        AVPacket& packet = *encoded_;
        // The packet needs memory of its own, as the muxer may hold it while the shared buffer is
        // overwritten by the next subtitle.
        if (avlib::av_new_packet(&packet, size) < 0) throw EOutOfMemory("Out of memory");
        std::memcpy(packet.data, subtitleBuffer_.data(), static_cast<size_t>(size));
        packet.pts = avlib::av_rescale_q(subtitle.pts, kAVTimeBaseQ, ost.stream->time_base);
        packet.duration =
            avlib::av_rescale_q(subtitle.end_display_time, {1, 1000}, ost.stream->time_base);
        // Ninety ticks make a millisecond on a 90 kHz clock. The first packet adds 0, as the start
        // was cleared above; the clearing one for a 2000 ms display adds 180000.
        if (dvb) packet.pts += 90 * (i == 0 ? subtitle.start_display_time : subtitle.end_display_time);
        WritePacket(ost, packet);
    }
}

// Passes a packet on without decoding it, its times converted to the output's time base. The
// input's pts and dts are in microseconds, unlike the packet's own.
void TTranscoder::StreamCopy(TOutputStream& ost, TInputStream& ist, const AVPacket& packet) {
    const TOutputFile& file = *run_.outputFiles[ost.fileIndex];
    // Nothing is written yet while frameNumber is 0, and a copy that began between key packets
    // could not be decoded from its start.
    if (!ost.frameNumber && !(packet.flags & AV_PKT_FLAG_KEY)) return;
    if (!ost.frameNumber && ist.pts < 0) return;
    if (file.recordingTime != INT64_MAX && ist.pts >= file.recordingTime) {
        ost.finished = true;
        return;
    }
    const AVMediaType type = ost.stream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO) {
        encodedVideoBytes_ += packet.size;
        ++ost.syncOpts;
    }
    AVPacket& copy = *encoded_;
    // A reference of its own shares the data but leaves the caller's packet and its times
    // unchanged.
    if (avlib::av_packet_ref(&copy, &packet) < 0) throw EOutOfMemory("Out of memory");
    const AVRational from = ist.stream->time_base, to = ost.stream->time_base;
    copy.pts = packet.pts != AV_NOPTS_VALUE ? avlib::av_rescale_q(packet.pts, from, to) : AV_NOPTS_VALUE;
    // Without a dts the input's running estimate stands in, so the muxer still gets an order to
    // write by.
    copy.dts = packet.dts != AV_NOPTS_VALUE ? avlib::av_rescale_q(packet.dts, from, to)
                                            : avlib::av_rescale_q(ist.dts, kAVTimeBaseQ, to);
    // Coarse container times would drift against the samples: 1024 samples at 44100 Hz last 23.2
    // ms, which a millisecond clock stores as 23. av_rescale_delta counts in samples and carries
    // its position between packets in rescaleDeltaLast. Sound is not reordered, so pts and dts are
    // one.
    if (type == AVMEDIA_TYPE_AUDIO && packet.dts != AV_NOPTS_VALUE && ist.stream->codecpar->sample_rate > 0) {
        int duration = avlib::av_get_audio_frame_duration(ist.decoderContext, packet.size);
        if (!duration) duration = ist.stream->codecpar->frame_size;
        const AVRational sampleBase{1, ist.stream->codecpar->sample_rate};
        copy.dts = copy.pts =
            avlib::av_rescale_delta(from, packet.dts, sampleBase, duration, &ist.rescaleDeltaLast, to);
    }
    copy.duration = avlib::av_rescale_q(packet.duration, from, to);
    WritePacket(ost, copy);
    if (type == AVMEDIA_TYPE_VIDEO) RaiseVideoStats(ost, packet.size);
}

// The last stop of every packet, encoded or copied. Times are settled first, then the frame limit,
// then the filters, and the muxer comes last. Its content is consumed here, so callers must not
// use it afterwards.
void TTranscoder::WritePacket(TOutputStream& ost, AVPacket& packet) {
    TOutputFile& file = *run_.outputFiles[ost.fileIndex];
    AVFormatContext* context = file.context;
    const auto write = [&](AVPacket* out) {
        ++file.packets;
        if (const int written = avlib::av_interleaved_write_frame(context, out); written < 0)
            throw WriteFailure(file, written);
    };
    const AVMediaType type = ost.stream->codecpar->codec_type;
    const bool video = type == AVMEDIA_TYPE_VIDEO, audio = type == AVMEDIA_TYPE_AUDIO;
    // Without times the order check below is skipped as well.
    if ((video && options_.VideoOptions()->VideoSyncMethod() == vsDropTimestamps) ||
        (audio && options_.AudioOptions()->AudioSyncMethod() < 0))
        packet.pts = packet.dts = AV_NOPTS_VALUE;
    if ((video || audio) && packet.dts != AV_NOPTS_VALUE && ost.lastMuxedDts != AV_NOPTS_VALUE) {
        // After dts 100 the next must be at least 101, or 100 where the format allows equal times.
        const int64_t lowest = ost.lastMuxedDts + !(context->oformat->flags & AVFMT_TS_NONSTRICT);
        if (packet.dts < lowest) {
            // Keeps pts from falling behind the raised dts: with a lowest of 101, dts 98 and pts
            // 99 both become 101, while a pts of 105 stays.
            if (packet.pts != AV_NOPTS_VALUE && packet.pts >= packet.dts) packet.pts = std::max(packet.pts, lowest);
            packet.dts = lowest;
        }
    }
    // EncodeVideo has already counted and limited encoded pictures; all other packets are counted
    // here.
    if (!video || !ost.encodingNeeded) {
        if (ost.frameNumber >= ost.maxFrames) {
            avlib::av_packet_unref(&packet);
            return;
        }
        ++ost.frameNumber;
    }
    if (packet.dts != AV_NOPTS_VALUE) ost.lastMuxedDts = packet.dts;

    if (AVBSFContext* filters = ost.bitstreamFilters) {
        // A successful send takes the packet over; only after a failure must it be released here.
        if (const int sent = avlib::av_bsf_send_packet(filters, &packet); sent < 0) {
            avlib::av_packet_unref(&packet);
            throw Exception("Error applying bitstream filters: " + AVErrorText(sent));
        }
        // A filter may hold a packet back or split it, so one sent can give none or several.
        const TPacketPtr out = NewPacket();
        while (avlib::av_bsf_receive_packet(filters, out.get()) >= 0) {
            out->stream_index = ost.index;
            write(out.get());
        }
        return;
    }
    packet.stream_index = ost.index;
    write(&packet);
}

// Gets out the packets that encoders still hold for reordering or look-ahead. The null frame marks
// the end of input, after which an encoder accepts no more, so all sound and pictures must have
// been sent before.
void TTranscoder::FlushEncoders() {
    for (const auto& ostPtr : run_.outputStreams) {
        TOutputStream& ost = *ostPtr;
        if (!ost.encodingNeeded) continue;
        AVCodecContext& encoder = *ost.encoderContext;
        const AVMediaType type = encoder.codec_type;
        // Encoders without a fixed frame size, such as PCM, hold nothing back.
        if (type == AVMEDIA_TYPE_AUDIO && encoder.frame_size <= 1) continue;
        if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) continue;
        if (const int sent = avlib::avcodec_send_frame(&encoder, nullptr); sent < 0)
            throw Exception("encoding failed: " + AVErrorText(sent));
        const int size = DrainEncoder(ost, "encoding failed");
        if (type == AVMEDIA_TYPE_VIDEO && size) RaiseVideoStats(ost, size);
    }
}

// For DV output, fills each encoded sound stream with silence up to the end of the file's
// pictures. It encodes, so it must come before FlushEncoders. At 48000 Hz, 250 pictures at 25 a
// second need 480000 samples; a sound stream that ends at 479000 gets 1000 more.
void TTranscoder::CoverLastPicturesWithSound() {
    for (const auto& pictures : run_.outputStreams) {
        const TOutputFile& file = *run_.outputFiles[pictures->fileIndex];
        if (std::string_view(file.context->oformat->name) != "dv" || !pictures->encodingNeeded ||
            pictures->encoderContext->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        for (const auto& sound : run_.outputStreams) {
            if (sound->fileIndex != pictures->fileIndex || !sound->encodingNeeded ||
                sound->encoderContext->codec_type != AVMEDIA_TYPE_AUDIO)
                continue;
            const AVCodecContext& encoder = *sound->encoderContext;
            // Rounded up: the samples of the frames together never exceed their time.
            const int64_t end = avlib::av_rescale_q_rnd(pictures->syncOpts, pictures->encoderContext->time_base,
                                                        encoder.time_base, AV_ROUND_UP);
            const int64_t missing = avlib::av_rescale_q_rnd(end - sound->syncOpts, encoder.time_base,
                                                            {1, encoder.sample_rate}, AV_ROUND_UP);
            // The sound already lasts as long as the pictures.
            if (missing <= 0) continue;
            const TFramePtr silence = NewFrame();
            silence->format = encoder.sample_fmt;
            silence->sample_rate = encoder.sample_rate;
            silence->nb_samples = static_cast<int>(missing);
            // The format, sample count and layout must be set first, as av_frame_get_buffer sizes
            // the buffer by them. It does not clear that memory, hence the silence written below.
            if (avlib::av_channel_layout_copy(&silence->ch_layout, &encoder.ch_layout) < 0 ||
                avlib::av_frame_get_buffer(silence.get(), 0) < 0)
                throw EOutOfMemory("Out of memory");
            avlib::av_samples_set_silence(silence->extended_data, 0, silence->nb_samples,
                                          silence->ch_layout.nb_channels, encoder.sample_fmt);
            silence->pts = sound->syncOpts;
            EncodeAudio(*sound, *silence);
        }
    }
}
