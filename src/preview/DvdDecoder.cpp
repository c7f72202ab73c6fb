/*
 * Turns DVD stream payloads into frames and subtitles through an FFmpeg parser and decoder. Decode
 * cuts a payload into packets, SendPacket decodes one and Receive empties the decoder. Drain
 * flushes it and, like a new palette, ends in Reset, which makes decoder and parser anew. One
 * frame and one packet are reused throughout, so calls on the same object must not overlap.
 */
#include "preview/DvdDecoder.h"

#include <cstdio>

#include "engine/AVDict.h"
#include "engine/CodecLock.h"
#include "platform/rtl/Exceptions.h"

namespace {

AVCodecID CodecOf(TDvdStreamKind kind) {
    switch (kind) {
    case TDvdStreamKind::Video: return AV_CODEC_ID_MPEG2VIDEO;
    case TDvdStreamKind::Ac3: return AV_CODEC_ID_AC3;
    case TDvdStreamKind::Mpeg: return AV_CODEC_ID_MP2;
    case TDvdStreamKind::Lpcm: return AV_CODEC_ID_PCM_DVD;
    case TDvdStreamKind::Dts: return AV_CODEC_ID_DTS;
    case TDvdStreamKind::Subpicture: return AV_CODEC_ID_DVD_SUBTITLE;
    }
    return AV_CODEC_ID_NONE;
}

// The palette option of the subpicture decoder: RGB hex colours from the
// program chain's Y, Cr, Cb entries (video range: Y from 16 to 235).
std::string PaletteOption(const uint32_t (&palette)[16]) {
    std::string text;
    for (uint32_t entry : palette) {
        // For 0x00EB8080, Y is 235 and both colour differences are 0, so each channel is 1.164 *
        // 219 = 254.9, rounded to 255: "ffffff".
        const double y = 1.164 * (((entry >> 16) & 0xFF) - 16.0), cr = ((entry >> 8) & 0xFF) - 128.0,
                     cb = (entry & 0xFF) - 128.0;
        auto clip = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v + 0.5); };
        const int r = clip(y + 1.596 * cr), g = clip(y - 0.392 * cb - 0.813 * cr), b = clip(y + 2.017 * cb);
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", r, g, b);
        if (!text.empty()) text += ',';
        text += colour;
    }
    return text;
}

} // namespace

TDvdDecoder::TDvdDecoder(TDvdStreamKind kind) : kind_(kind), frame_(NewFrame()), packet_(NewPacket()) { Open(); }

TDvdDecoder::~TDvdDecoder() {
    if (parser_) avlib::av_parser_close(parser_);
    TCodecLocked locked;
    codec_.reset();
}

void TDvdDecoder::SetPalette(const uint32_t (&palette)[16]) {
    const std::string option = PaletteOption(palette);
    // An unchanged palette is ignored, since a reset would drop what the decoder and parser hold.
    if (option == palette_) return;
    palette_ = option;
    Reset();
}

void TDvdDecoder::Open() {
    const AVCodec* decoder = avlib::avcodec_find_decoder(CodecOf(kind_));
    if (!decoder) throw Exception("No decoder for a DVD stream");
    TCodecContextPtr codec(avlib::avcodec_alloc_context3(decoder));
    TAVDict options;
    if (!palette_.empty()) options.Set("palette", palette_.c_str());
    {
        TCodecLocked locked;
        if (avlib::avcodec_open2(codec.get(), decoder, options.Address()) < 0)
            throw Exception("The decoder of a DVD stream does not open");
    }
    codec_ = std::move(codec);
    if (parser_) avlib::av_parser_close(parser_);
    // av_parser_init gives null for a codec without a parser, which sends Decode down its direct
    // path.
    parser_ = avlib::av_parser_init(CodecOf(kind_));
}

void TDvdDecoder::Decode(const TDvdPayload& payload, const TOnFrame& onFrame, const TOnSubtitle& onSubtitle) {
    const int64_t pts = payload.pts ? *payload.pts : AV_NOPTS_VALUE;
    if (!parser_) {
        SendPacket(payload.data, payload.size, pts, onFrame, onSubtitle);
        return;
    }
    const uint8_t* data = payload.data;
    int left = payload.size;
    int64_t time = pts;
    while (left > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = avlib::av_parser_parse2(parser_, codec_.get(), &out, &outSize, data, left, time,
                                                 AV_NOPTS_VALUE, 0);
        if (used < 0) return;
        data += used;
        left -= used;
        // The time belongs to the start of the payload, so just the first call passes it. If the
        // parser takes 1500 of 2000 bytes, the other 500 go in without a time.
        time = AV_NOPTS_VALUE;
        if (outSize > 0) SendPacket(out, outSize, parser_->pts, onFrame, onSubtitle);
        // A parser that takes nothing and gives nothing would keep this loop running for ever.
        if (used == 0 && outSize == 0) return;
    }
}

void TDvdDecoder::SendPacket(const uint8_t* data, int size, int64_t pts, const TOnFrame& onFrame,
                             const TOnSubtitle& onSubtitle) {
    // The packet borrows the caller's bytes and owns no buffer; data and size are cleared below so
    // that no stale pointer stays in it.
    packet_->data = const_cast<uint8_t*>(data);
    packet_->size = size;
    packet_->pts = pts;
    packet_->dts = AV_NOPTS_VALUE;
    if (kind_ == TDvdStreamKind::Subpicture) {
        AVSubtitle subtitle{};
        int got = 0;
        if (avlib::avcodec_decode_subtitle2(codec_.get(), &subtitle, &got, packet_.get()) >= 0 && got) {
            if (onSubtitle) onSubtitle(subtitle, pts);
            else avlib::avsubtitle_free(&subtitle);
        }
    } else if (avlib::avcodec_send_packet(codec_.get(), packet_.get()) >= 0) {
        Receive(onFrame);
    }
    packet_->data = nullptr;
    packet_->size = 0;
}

void TDvdDecoder::Receive(const TOnFrame& onFrame) {
    while (avlib::avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
        // The handler has the frame for this call alone: it is unreferenced next, so one that
        // keeps the picture needs its own reference.
        onFrame(frame_.get());
        avlib::av_frame_unref(frame_.get());
    }
}

void TDvdDecoder::Drain(const TOnFrame& onFrame) {
    // A null packet starts FFmpeg's draining, after which the decoder takes no more input, hence
    // the Reset that follows.
    if (kind_ != TDvdStreamKind::Subpicture && avlib::avcodec_send_packet(codec_.get(), nullptr) >= 0)
        Receive(onFrame);
    Reset();
}

void TDvdDecoder::Reset() {
    {
        // The lock ends with this block because Open takes it again.
        TCodecLocked locked;
        codec_.reset();
    }
    Open();
}
