/*
 * Replaces an MP3 duration estimated from the bit rate with one counted from the frame headers.
 * MeasureGuessedLength checks that the input qualifies, goes to its start, skips the tags, adds up
 * the samples frame by frame and converts the total to the stream's and the container's time
 * units. The helpers all move the same AVIOContext, each starting where the one before stopped, so
 * the caller saves the read position and restores it.
 */
#include "engine/GuessedLength.h"

#include <optional>
#include <string_view>

#include "engine/AVUtils.h"

namespace {

struct TMpegAudioFrame {
    int bytes = 0; // header included
    int samples = 0;
    int sampleRate = 0;
};

// The frame an MPEG audio frame header describes; none for anything else,
// free-format frames included.
std::optional<TMpegAudioFrame> FrameOf(uint32_t header) {
    // Kilobits a second by MPEG-1 or later, layer and index.
    static constexpr int kBitRates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kSampleRates[3] = {44100, 48000, 32000};
    if ((header & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
    const unsigned version = header >> 19 & 3; // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
    const unsigned layerBits = header >> 17 & 3;
    const unsigned bitRateIndex = header >> 12 & 15;
    const unsigned rateIndex = header >> 10 & 3;
    // Reserved values, and free-format frames, whose size the header does not give. The test also
    // keeps the table lookups below in range: bit rate index 15 and rate index 3 lie past the
    // ends.
    if (version == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    // The bits count down: 3 is layer I, 1 is layer III.
    const int layer = 4 - static_cast<int>(layerBits);
    const bool mpeg1 = version == 3;
    const int padding = static_cast<int>(header >> 9 & 1);
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 44100, 22050, 11025.
    const int sampleRate = kSampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitRate = kBitRates[mpeg1 ? 0 : 1][layer - 1][bitRateIndex] * 1000;
    if (layer == 1) return TMpegAudioFrame{(12 * bitRate / sampleRate + padding) * 4, 384, sampleRate};
    const int samples = layer == 3 && !mpeg1 ? 576 : 1152;
    // For example 0xFFFB9000 is MPEG-1 layer III at 128 kbit/s and 44100 Hz without padding: 144 *
    // 128000 / 44100 gives 417 bytes.
    return TMpegAudioFrame{samples / 8 * bitRate / sampleRate + padding, samples, sampleRate};
}

// Moves past the ID3v2 tags at the start of the file.
void SkipId3v2Tags(AVIOContext* input) {
    for (;;) {
        const int64_t at = AVIOPosition(input);
        uint8_t tag[10];
        if (avlib::avio_read(input, tag, sizeof tag) != sizeof tag || tag[0] != 'I' || tag[1] != 'D' ||
            tag[2] != '3') {
            // No further tag: gives back the bytes just read, which may belong to the first frame.
            avlib::avio_seek(input, at, SEEK_SET);
            return;
        }
        // Seven bits count in each size byte: 00 00 02 01 is 2 * 128 + 1 = 257. The size leaves
        // out the ten-byte header and the footer.
        const int64_t size = (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
        const int64_t footer = (tag[5] & 0x10) ? 10 : 0;
        avlib::avio_seek(input, at + 10 + size + footer, SEEK_SET);
    }
}

// Samples in the run of frames from the input's position on, at one sample
// rate, to the first bytes that are no frame (the end, a trailing tag);
// 0 when no frame starts there.
int64_t FrameSamples(AVIOContext* input, int& sampleRate) {
    int64_t samples = 0;
    for (;;) {
        const uint32_t header = avlib::avio_rb32(input);
        if (avlib::avio_feof(input)) return samples;
        const std::optional<TMpegAudioFrame> frame = FrameOf(header);
        if (!frame || (samples && frame->sampleRate != sampleRate)) return samples;
        sampleRate = frame->sampleRate;
        samples += frame->samples;
        // The header's four bytes are already read. The smallest frame the tables allow has 24
        // bytes, so the skip always goes forward.
        avlib::avio_skip(input, frame->bytes - 4);
    }
}

} // namespace

void MeasureGuessedLength(AVFormatContext& context) {
    if (context.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE ||
        std::string_view(context.iformat->name) != "mp3")
        return;
    AVIOContext* input = context.pb;
    AVStream* sound = nullptr;
    for (unsigned i = 0; i < context.nb_streams && !sound; ++i)
        if (context.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) sound = context.streams[i];
    if (!input || !(input->seekable & AVIO_SEEKABLE_NORMAL) || !sound) return;
    const int64_t readFrom = AVIOPosition(input);
    if (readFrom < 0 || avlib::avio_seek(input, 0, SEEK_SET) < 0) return;
    SkipId3v2Tags(input);
    int sampleRate = 0;
    const int64_t samples = FrameSamples(input, sampleRate);
    // Comes before the check for an empty count, so that the demuxer reads on from its place
    // either way.
    avlib::avio_seek(input, readFrom, SEEK_SET);
    // Without a frame the guess stays, and sampleRate, still 0, must not reach the division.
    if (samples <= 0) return;
    sound->duration = avlib::av_rescale_q(samples, {1, sampleRate}, sound->time_base);
    const int64_t start = sound->start_time != AV_NOPTS_VALUE ? sound->start_time : 0;
    // The container's duration runs from its own start time, in FFmpeg's common time base: the
    // sound's end less that start.
    context.duration = avlib::av_rescale_q(start + sound->duration, sound->time_base, kAVTimeBaseQ) -
                       (context.start_time != AV_NOPTS_VALUE ? context.start_time : 0);
}
