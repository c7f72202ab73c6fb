#pragma once
// One elementary stream of a DVD decoded with the FFmpeg libraries: the
// payloads of its packs go through the stream's parser (none for LPCM, whose
// packets are whole) into its decoder, and every picture, block of sound or
// subpicture that comes out goes to the handler with its time.

#include <functional>

#include "engine/AVPointers.h"
#include "preview/DvdPacks.h"

struct AVCodecParserContext;

class TDvdDecoder {
public:
    // Frame: a decoded picture or sound block, best_effort_timestamp in
    // 90 kHz ticks (AV_NOPTS_VALUE when unknown). Subtitle: a decoded
    // subpicture, which the handler takes over, and its packet's time.
    using TOnFrame = std::function<void(AVFrame* frame)>;
    using TOnSubtitle = std::function<void(AVSubtitle& subtitle, int64_t pts)>;

    // Raises Exception when FFmpeg has no decoder for Kind.
    explicit TDvdDecoder(TDvdStreamKind kind);
    ~TDvdDecoder();
    TDvdDecoder(const TDvdDecoder&) = delete;
    TDvdDecoder& operator=(const TDvdDecoder&) = delete;

    TDvdStreamKind Kind() const noexcept { return kind_; }
    // Subpictures need the palette of the program chain (16 entries, 0x00YYCrCb).
    void SetPalette(const uint32_t (&palette)[16]);
    void Decode(const TDvdPayload& payload, const TOnFrame& onFrame, const TOnSubtitle& onSubtitle = {});
    // Gives out what the decoder still holds (the last picture of a still),
    // then forgets everything, ready for a stream that starts anew.
    void Drain(const TOnFrame& onFrame);
    void Reset();

private:
    void Open();
    void SendPacket(const uint8_t* data, int size, int64_t pts, const TOnFrame& onFrame, const TOnSubtitle& onSubtitle);
    void Receive(const TOnFrame& onFrame);

    TDvdStreamKind kind_;
    TCodecContextPtr codec_;
    AVCodecParserContext* parser_ = nullptr;
    TFramePtr frame_;
    TPacketPtr packet_;
    std::string palette_;
};
