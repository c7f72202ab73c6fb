/*
 * Opens a source, copies its figures into members and makes the thumbnail while the FFmpeg context
 * is open. Activating runs Open, which settles the duration, hands the first real video stream and
 * the first audio stream to Examine, stores the times and calls MakeThumbnail last, because the
 * seek target is counted from the start time. Examine and MakeThumbnail each open a decoder of
 * their own and free it on return. The context is shared by these steps; an exception from Open
 * closes it, and the figures outlive it.
 */
#include "engine/AVProbe.h"

#include <algorithm>
#include <memory>

#include "engine/AVPointers.h"
#include "engine/AVUtils.h"
#include "engine/GuessedLength.h"
#include "engine/InputFaults.h"
#include "engine/PictureTurn.h"
#include "engine/PlayDuration.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// The stream's decoder, opened; null when there is none or it does not open.
TCodecContextPtr OpenDecoder(const AVStream& stream, const AVCodec* decoder) {
    TCodecContextPtr context(avlib::avcodec_alloc_context3(decoder));
    if (!context || avlib::avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
    // Packet times are counted in the stream's time base, which the codec parameters do not carry.
    context->pkt_timebase = stream.time_base;
    if (avlib::avcodec_open2(context.get(), decoder, nullptr) < 0) return nullptr;
    return context;
}

// The largest size of Source's proportions that fits into the box; no side below 1.
void FitInto(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int& width, int& height) {
    // Cross-multiplied in 64 bits, so neither rounding nor int overflow spoils the comparison. For
    // 1920x1080 in a 160x160 box, 307200 > 172800: the width is the tight side, giving 160 and
    // 1080 * 160 / 1920 = 90.
    if (static_cast<int64_t>(sourceWidth) * boxHeight > static_cast<int64_t>(sourceHeight) * boxWidth) {
        width = boxWidth;
        height = static_cast<int>(static_cast<int64_t>(sourceHeight) * boxWidth / sourceWidth);
    } else {
        height = boxHeight;
        width = static_cast<int>(static_cast<int64_t>(sourceWidth) * boxHeight / sourceHeight);
    }
    // An extreme shape can divide down to 0: 4000x10 in a 100x100 box gives a height of 10 * 100 /
    // 4000 = 0.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

constexpr uint32_t kBlack = 0xFF000000;

} // namespace

TAVProbe::TAVProbe() { LoadAVLib(); }

TAVProbe::~TAVProbe() { Close(); }

void TAVProbe::SetActive(bool value) {
    if (value == Active()) return;
    if (!value) return Close();
    try {
        Open();
    } catch (...) {
        // Open can throw with the context already set; closing here keeps Active false after a
        // failed opening.
        Close();
        throw;
    }
}

void TAVProbe::Open() {
    // Dropped first, so a source without a picture does not keep the thumbnail of the one before.
    thumbnail_.SetSize(0, 0);
    const AVInputFormat* format = nullptr;
    if (!Trim(inputFormat_).empty()) format = avlib::av_find_input_format(inputFormat_.ToUtf8().c_str());
    if (const int opened = OpenInput(&context_, fileName_, format, nullptr); opened < 0) {
        const String message = Fmt("Error Opening File! %s: %s", fileName_, AVErrorText(opened));
        // The kind of fault picks the exception class, which lets callers tell an unreadable file
        // from a damaged one. AVUNERROR turns FFmpeg's negative code back into the system's errno.
        switch (OpenFault(opened, fileName_)) {
        case TInputFault::Unreadable: throw EOSError(message, AVUNERROR(opened));
        case TInputFault::CutShort:
            throw ECutShortSource(InputFaultMessage(TInputFault::CutShort, fileName_) + ": " + AVErrorText(opened));
        default: throw Exception(message);
        }
    }
    if (avlib::avformat_find_stream_info(context_, nullptr) < 0) throw Exception("Can not find stream information");
    // The duration is settled here, before it is read below for Duration and EndTime.
    MendStatedDuration(*context_);
    MeasureGuessedLength(*context_);

    // Only the flags are cleared on opening; the stream figures hold their last values, so they
    // count only while their flag is set.
    hasVideo_ = hasAudio_ = false;
    int videoIndex = -1;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        const AVMediaType type = context_->streams[i]->codecpar->codec_type;
        // Cover art is stored as a video stream too. Skipping it lets a later real video stream
        // count, and leaves a song with a cover without video.
        if (type == AVMEDIA_TYPE_VIDEO && !hasVideo_ && !IsCoverPicture(*context_->streams[i])) {
            hasVideo_ = true;
            videoIndex = static_cast<int>(i);
            Examine(videoIndex);
        } else if (type == AVMEDIA_TYPE_AUDIO && !hasAudio_) {
            hasAudio_ = true;
            Examine(static_cast<int>(i));
        }
    }
    if (context_->start_time != AV_NOPTS_VALUE) startTime_ = context_->start_time;
    // Both times are in AV_TIME_BASE units, microseconds: a start of 500000 and a duration of
    // 10000000 give 10.0 s and an end of 10500000.
    if (context_->duration != AV_NOPTS_VALUE) {
        duration_ = static_cast<double>(context_->duration) / AV_TIME_BASE;
        endTime_ = startTime_ + context_->duration;
    } else {
        endTime_ = startTime_;
    }
    if (hasVideo_ && thumbnailWidth_ > 0 && thumbnailHeight_ > 0) MakeThumbnail(videoIndex);
}

void TAVProbe::Close() noexcept { CloseInput(&context_); }

void TAVProbe::Examine(int index) {
    const AVStream& stream = *context_->streams[index];
    const AVCodecParameters& par = *stream.codecpar;
    const AVCodec* decoder = avlib::avcodec_find_decoder(par.codec_id);
    if (!decoder)
        throw Exception(Fmt("Unsupported codec(id=%d) for input stream %d", static_cast<int>(par.codec_id), index));
    const TCodecContextPtr context = OpenDecoder(stream, decoder);
    if (!context) throw Exception(Fmt("Error while opening codec for input stream %d", index));
    if (par.codec_type == AVMEDIA_TYPE_VIDEO) {
        videoCodec_ = decoder->name;
        videoWidth_ = context->width;
        videoHeight_ = context->height;
        ShownPictureSize(stream, videoWidth_, videoHeight_);
        videoBitrate_ = static_cast<int>(context->bit_rate);
        frameRate_ = av_q2d(stream.r_frame_rate);
    } else {
        audioCodec_ = decoder->name;
        sampleRate_ = context->sample_rate;
        channels_ = context->ch_layout.nb_channels;
        // A fixed sample size gives the exact rate, 44100 * 2 * 16 = 1411200 bit/s for 16-bit
        // stereo; codecs without one report 0 here and use the decoder's figure.
        const int bitsPerSample = avlib::av_get_bits_per_sample(par.codec_id);
        audioBitrate_ =
            bitsPerSample > 0 ? sampleRate_ * channels_ * bitsPerSample : static_cast<int>(context->bit_rate);
    }
}

void TAVProbe::MakeThumbnail(int videoIndex) {
    const AVStream& stream = *context_->streams[videoIndex];
    const TCodecContextPtr decoder = OpenDecoder(stream, avlib::avcodec_find_decoder(stream.codecpar->codec_id));
    const TFramePtr frame(avlib::av_frame_alloc());
    // The thumbnail is optional: these failures return quietly, with the thumbnail empty and the
    // source still open.
    if (!decoder || !frame || !DecodePicture(decoder.get(), videoIndex, frame.get())) return;
    if (frame->width <= 0 || frame->height <= 0 || !TurnUpright(PictureTurnOf(stream), *frame)) return;

    int width, height;
    FitInto(frame->width, frame->height, thumbnailWidth_, thumbnailHeight_, width, height);
    const TScalerPtr scaler(
        avlib::sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height,
                              AV_PIX_FMT_BGRA, SWS_GAUSS, nullptr, nullptr, nullptr));
    if (!scaler) return;
    TBGRAImage picture;
    picture.SetSize(width, height);
    // sws_scale expects arrays of planes; BGRA is packed into one, so the other entries stay null
    // and 0.
    uint8_t* planes[4] = {picture.Bits()};
    const int strides[4] = {picture.Stride()};
    avlib::sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);

    thumbnail_.SetSize(thumbnailWidth_, thumbnailHeight_);
    thumbnail_.Fill(kBlack);
    // Half of the unused room goes before the picture: 160x90 in a 160x160 box is drawn at (0,
    // 35).
    thumbnail_.Draw(picture, (thumbnailWidth_ - width) / 2, (thumbnailHeight_ - height) / 2);
}

bool TAVProbe::DecodePicture(AVCodecContext* decoder, int videoIndex, AVFrame* frame) {
    // Stream -1 makes FFmpeg take the target in microseconds, the unit of both terms. The backward
    // flag asks for a seek point at or before the target, where decoding can start. A target of 0
    // reads on without a seek.
    if (const int64_t target = startTime_ + thumbnailOffset_; target != 0)
        if (avlib::av_seek_frame(context_, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
            ShowAVError(Fmt("could not seek file %s", fileName_));
    const TPacketPtr packet(avlib::av_packet_alloc());
    if (!packet) return false;
    while (avlib::av_read_frame(context_, packet.get()) >= 0) {
        // Packets of other streams are dropped, and the packet is released on every turn before it
        // is filled again. A decoder may want several packets before it gives a picture, so a
        // failed receive just reads on.
        const bool sent =
            packet->stream_index == videoIndex && avlib::avcodec_send_packet(decoder, packet.get()) >= 0;
        avlib::av_packet_unref(packet.get());
        if (sent && avlib::avcodec_receive_frame(decoder, frame) >= 0) return true;
    }
    // The end of the file: what the decoder still holds.
    avlib::avcodec_send_packet(decoder, nullptr);
    return avlib::avcodec_receive_frame(decoder, frame) >= 0;
}
