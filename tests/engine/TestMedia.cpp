/*
 * Builds small media files out of computed pictures, sound and subtitles, and reads media files
 * back so that tests can measure what they hold. WriteTestMedia opens an encoder and a stream for
 * each track before it writes the header, then keeps encoding the track whose next item comes
 * first, until all are flushed and the trailer can follow. What a picture or a sample holds
 * depends only on its index, its time and the track's settings, so ReadTestPictureIndex and
 * NearestTestSecond can tell from decoded pixels which picture or second they see. The readers
 * each open their own input and share no state. Negative results of the libraries mostly become
 * exceptions through Check.
 */
#include "TestMedia.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/AVDict.h"
#include "engine/AVPointers.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

// Makes 16-bit samples, low byte first, two bytes for each. The values follow from the index
// alone, so two calls of the same length give the same bytes. Samples must not be negative, as
// reserve would then be asked for a huge size.
std::vector<uint8_t> MakePcm(int samples) {
    std::vector<uint8_t> pcm;
    pcm.reserve(static_cast<size_t>(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        // The sum wraps to 16 bits. Sample 256 is 1792 + 1 = 1793, or 0x0701, and is stored as 01
        // 07.
        const auto sample = static_cast<uint16_t>(i * 7 + (i >> 8));
        pcm.push_back(static_cast<uint8_t>(sample));
        pcm.push_back(static_cast<uint8_t>(sample >> 8));
    }
    return pcm;
}

namespace {
// Adds exactly four characters and no terminator, so a shorter tag must be padded, as "fmt " is
// with its space.
void Put(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
// Adds the low byte first, as RIFF wants it: 1793 in two bytes becomes 01 07. Bytes must not
// exceed 4, since a shift by 32 bits or more is undefined for a 32-bit value.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

// Puts the 44-byte header of a PCM WAV file before the samples. The samples are copied unchanged
// and must already be 16-bit, low byte first, with the channels interleaved; the size has to fit
// the header's 32-bit fields.
std::vector<uint8_t> MakeWav(const std::vector<uint8_t>& pcm, int sampleRate, int channels) {
    const auto dataSize = static_cast<uint32_t>(pcm.size());
    std::vector<uint8_t> wav;
    Put(wav, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36 bytes of header, then
    // the data. 1000 bytes of samples give 1036.
    Put(wav, 36 + dataSize, 4);
    Put(wav, "WAVE");
    Put(wav, "fmt ");
    // The length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put(wav, 16, 4);
    Put(wav, 1, 2); // PCM
    const auto blockAlign = static_cast<uint32_t>(channels) * 2;
    Put(wav, static_cast<uint32_t>(channels), 2);
    Put(wav, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second. Stereo at 44100 Hz has blocks of 4 bytes, which makes 176400.
    Put(wav, static_cast<uint32_t>(sampleRate) * blockAlign, 4);
    Put(wav, blockAlign, 2);
    Put(wav, 16, 2); // bits per sample
    Put(wav, "data");
    Put(wav, dataSize, 4);
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    return wav;
}

// Gives 100 to 245 in steps of 5 and starts again after 30 pictures, so picture 31 has the 105 of
// picture 1. Tests that compare indexes further apart than that can't rely on the luma alone.
int TestPictureLuma(int index) { return 100 + 5 * (index % 30); }

// Repeats after 8 seconds: second 9 has the green of second 1. Second must not be negative, as the
// remainder would then point before the table.
TTestColour TestSecondColour(int second) {
    // Red, green, blue, yellow, cyan, magenta, dark grey, light grey.
    static constexpr TTestColour kColours[] = {{81, 90, 240},  {145, 54, 34},  {41, 240, 110}, {210, 16, 146},
                                              {170, 166, 16}, {106, 202, 222}, {60, 128, 128}, {190, 128, 128}};
    return kColours[second % 8];
}

// Runs from 250 to 2000 Hz in steps of 250 and repeats after 8 seconds, in step with
// TestSecondColour: second 3 has 1000 Hz, second 8 again 250 Hz.
int TestTonePitch(int second) { return 250 + 250 * (second % 8); }

// Fields not set here keep the defaults of TTestTrack. Callers change the result before they hand
// it to WriteTestMedia, as WriteTestMp3 does to make a cover.
TTestTrack VideoTrack(int width, int height, const std::string& codec, int frameRate) {
    TTestTrack track;
    track.type = AVMEDIA_TYPE_VIDEO;
    track.codec = codec;
    track.width = width;
    track.height = height;
    track.frameRate = frameRate;
    return track;
}

TTestTrack AudioTrack(int channels, const std::string& codec, int sampleRate) {
    TTestTrack track;
    track.type = AVMEDIA_TYPE_AUDIO;
    track.codec = codec;
    track.channels = channels;
    track.sampleRate = sampleRate;
    return track;
}

// Width and height are those of the canvas the subtitles are placed on, not of one subtitle. The
// subtitles must be in order of time, because they are encoded as listed and the last one's end is
// taken as the end of the track.
TTestTrack SubtitleTrack(int width, int height, const std::vector<TTestSubtitle>& subtitles, const std::string& codec) {
    TTestTrack track;
    track.type = AVMEDIA_TYPE_SUBTITLE;
    track.codec = codec;
    track.width = width;
    track.height = height;
    track.subtitles = subtitles;
    return track;
}

namespace {

// Only negative results count as errors, so calls that return a size or a stream index on success
// can be checked as well. What names the step for the message, as in "test media: opening the file
// failed (-2)".
void Check(int result, const char* what) {
    if (result < 0)
        throw Exception(String("test media: ") + what + " failed (" + String(std::to_string(result)) + ")");
}

// The progress of one track through its encoder. It owns the encoder, while the track belongs to
// the caller of WriteTestMedia and the stream to the format context. It must not be copied, as
// both copies would free the same encoder.
struct TEncodedTrack {
    const TTestTrack* track = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    int64_t first = 0; // pts of the first picture or sample
    // Derived by OpenTrack from the track's length, its picture times or its subtitles.
    int64_t count = 0; // pictures or samples
    // Counts what went to the encoder. Sound is sent in whole chunks, so it can pass count: 4410
    // samples in chunks of 1152 end at 4608.
    int64_t done = 0;
    // Set once the track has nothing left to give. WriteTestMedia then passes it over, and ends
    // when this holds for each track.
    bool flushed = false;
    ~TEncodedTrack() { avlib::avcodec_free_context(&encoder); }

    // Of the next picture or sample; past the last one, where it ends.
    int64_t NextPts() const {
        // The encoder's time base is a millisecond for subtitles, so their times are added as they
        // are. A track without subtitles ends where it starts.
        if (track->type == AVMEDIA_TYPE_SUBTITLE) {
            const std::vector<TTestSubtitle>& subtitles = track->subtitles;
            if (done < count) return first + subtitles[static_cast<size_t>(done)].startMs;
            return first + (subtitles.empty() ? 0 : subtitles.back().endMs);
        }
        const std::vector<int>& times = track->pictureTimes;
        // Here the time base is one picture or one sample, so the number already done is the time.
        if (track->type == AVMEDIA_TYPE_AUDIO || times.empty()) return first + done;
        if (done < count) return first + times[static_cast<size_t>(done)];
        // The last picture is taken to last one frame of the nominal rate, in whole milliseconds:
        // 1000 * 1 / 25 = 40, and 33 for 30000/1001.
        return first + times.back() + 1000 * track->frameRateBase / track->frameRate;
    }
};

// Writes out whatever packets the encoder has ready, which may be none or several for one picture
// sent. It runs after each frame sent, so the encoder's output never piles up. The muxer takes
// over the packet's data and leaves the packet blank, so one packet serves the whole file.
void Drain(AVFormatContext* context, TEncodedTrack& track, AVPacket* packet) {
    int result;
    while ((result = avlib::avcodec_receive_packet(track.encoder, packet)) >= 0) {
        // Of a steady rate, each picture lasts one frame: a muxer left without its length (as MP4's
        // is) gives the last picture none, and its stated length then leaves the picture out.
        if (packet->duration <= 0 && track.track->type == AVMEDIA_TYPE_VIDEO && track.track->pictureTimes.empty())
            packet->duration = 1;
        // The duration set above is one frame in the encoder's time base, so it has to come before
        // this conversion. The stream's time base is read here because the muxer may have replaced
        // it when the header was written.
        avlib::av_packet_rescale_ts(packet, track.encoder->time_base, track.stream->time_base);
        packet->stream_index = track.stream->index;
        Check(avlib::av_interleaved_write_frame(context, packet), "writing a packet");
    }
    // Two results end the loop normally: EAGAIN, when the encoder wants more input, and EOF, when
    // it has been flushed.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) Check(result, "encoding");
}

// Paints a rectangle of a planar YUV picture (in luma pixels) in one colour.
void FillArea(AVFrame& frame, int x, int y, int width, int height, const TTestColour& colour) {
    // Writes one byte per sample into three planes, so the format must hold 8 bits per sample with
    // Y, U and V apart.
    int shiftX = 0, shiftY = 0;
    avlib::av_pix_fmt_get_chroma_sub_sample(static_cast<AVPixelFormat>(frame.format), &shiftX, &shiftY);
    // Divides by a power of two, rounding up, as the chroma planes of odd sizes need: 49 pixels at
    // shift 1 are -((-49) >> 1) = 25 samples.
    const auto up = [](int value, int shift) { return -((-value) >> shift); };
    const int values[3] = {colour.y, colour.u, colour.v};
    for (int plane = 0; plane < 3; ++plane) {
        const int sx = plane ? shiftX : 0, sy = plane ? shiftY : 0;
        // The start is rounded down and the end up, so a chroma sample the rectangle covers only
        // in part takes its colour too. Only the right and bottom edges are cut to the picture; x
        // and y must not be negative.
        const int left = x >> sx, top = y >> sy;
        const int right = std::min(up(x + width, sx), up(frame.width, sx));
        const int bottom = std::min(up(y + height, sy), up(frame.height, sy));
        // A rectangle wholly to the right of the picture has no width left, and a negative one
        // would reach memset as a huge size.
        if (right <= left) continue;
        for (int row = top; row < bottom; ++row)
            std::memset(frame.data[plane] + row * frame.linesize[plane] + left, values[plane], right - left);
    }
}

// Index decides the luma, the noise or the blocks, while second sets just the background of the
// coloured kind. Corners are the same in each picture.
void FillPicture(AVFrame& frame, TTestPictures pictures, int index, int second) {
    if (pictures == TTestPictures::Noise) {
        FillArea(frame, 0, 0, frame.width, frame.height, {128, 128, 128});
        // Seeded by the index, so a picture has the same noise in each run. Without the + 1,
        // pictures 0 and 1 would be alike, because this generator replaces a seed of 0 with 1.
        std::minstd_rand random(static_cast<unsigned>(index) + 1);
        // Only luma is noisy, from 16 to 235; the chroma stays at the neutral 128 filled in above.
        for (int row = 0; row < frame.height; ++row)
            for (int x = 0; x < frame.width; ++x)
                frame.data[0][row * frame.linesize[0] + x] = static_cast<uint8_t>(16 + random() % 220);
        return;
    }
    if (pictures == TTestPictures::Grey) {
        FillArea(frame, 0, 0, frame.width, frame.height, {TestPictureLuma(index), 128, 128});
        return;
    }
    if (pictures == TTestPictures::Corners) {
        // White at the top left and grey at the top right, with black elsewhere, look different in
        // each of the eight ways a picture can be turned or mirrored. 320 x 240 gets squares of
        // 80.
        const int side = std::min(frame.width, frame.height) / 3;
        FillArea(frame, 0, 0, frame.width, frame.height, {16, 128, 128});
        FillArea(frame, 0, 0, side, side, {235, 128, 128});
        FillArea(frame, frame.width - side, 0, side, side, {128, 128, 128});
        return;
    }
    FillArea(frame, 0, 0, frame.width, frame.height, TestSecondColour(second));
    // Writes the index in binary along the top edge, bit 0 leftmost, white for 1 and black for 0:
    // index 5 has blocks 0 and 2 white. ReadTestPictureIndex reads it back, so order, size and
    // levels must agree with it.
    for (int bit = 0; bit < kTestIndexBits; ++bit) {
        const TTestColour block = index >> bit & 1 ? TTestColour{235, 128, 128} : TTestColour{16, 128, 128};
        FillArea(frame, bit * kTestIndexBlock, 0, kTestIndexBlock, kTestIndexBlock, block);
    }
}

int Sign(int32_t value) { return (value > 0) - (value < 0); }

// A quarter turn: a shown picture's width is the stored one's height.
bool SidesExchanged(const std::array<int32_t, 9>& matrix) {
    // Elements 0, 1, 3 and 4 do the turning. Upright or upside down, the weight lies on 0 and 4;
    // with a quarter turn it lies on 1 and 3. The absolute values are taken in 64 bits, where the
    // lowest 32-bit number has one too.
    return std::llabs(matrix[1]) + std::llabs(matrix[3]) > std::llabs(matrix[0]) + std::llabs(matrix[4]);
}

// Stores Shown into Stored (both planar YUV of one format) turned back by
// Matrix: each stored pixel (p, q) takes the shown pixel at (a p + c q, b p + d q),
// each sign counted only, shifted into the picture.
void StoreTurnedBack(const AVFrame& shown, AVFrame& stored, const std::array<int32_t, 9>& matrix) {
    const int a = Sign(matrix[0]), b = Sign(matrix[1]), c = Sign(matrix[3]), d = Sign(matrix[4]);
    int shiftX = 0, shiftY = 0;
    avlib::av_pix_fmt_get_chroma_sub_sample(static_cast<AVPixelFormat>(stored.format), &shiftX, &shiftY);
    for (int plane = 0; plane < 3; ++plane) {
        const int sx = plane ? shiftX : 0, sy = plane ? shiftY : 0;
        const int shownWidth = -((-shown.width) >> sx), shownHeight = -((-shown.height) >> sy);
        const int width = -((-stored.width) >> sx), height = -((-stored.height) >> sy);
        // A coordinate that runs backwards starts from the last sample instead of 0. With a = 0, b
        // = 1, c = -1, d = 0 and a shown picture 48 wide, stored (p, q) takes x = 47 - q and y =
        // p.
        const int x0 = a < 0 || c < 0 ? shownWidth - 1 : 0, y0 = b < 0 || d < 0 ? shownHeight - 1 : 0;
        for (int q = 0; q < height; ++q)
            for (int p = 0; p < width; ++p) {
                // Keeps the read inside the shown plane even when the matrix is no plain turn,
                // where both p and q can move the same coordinate.
                const int x = std::clamp(x0 + a * p + c * q, 0, shownWidth - 1);
                const int y = std::clamp(y0 + b * p + d * q, 0, shownHeight - 1);
                stored.data[plane][q * stored.linesize[plane] + p] = shown.data[plane][y * shown.linesize[plane] + x];
            }
    }
}

// Sample Index of a track's sound of Count samples: a sine of the track's
// pitch, or noise. Each pitch is a whole number of Hertz held for a whole
// second, so every second starts at phase 0 and the tone runs on without a
// click.
double ToneValue(TTestTone tone, int64_t index, int sampleRate, int64_t count) {
    if (tone == TTestTone::NoisyStart && index < count / 5) {
        // A hash of the index: the same noise every time.
        auto z = static_cast<uint64_t>(index) * 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        // The remainder runs from 0 to 2000, which gives -0.5 to 0.5; 1500 becomes 0.25. This is
        // up to five times as loud as the sine that follows the noisy fifth.
        return 0.5 * (static_cast<double>((z ^ (z >> 31)) % 2001) / 1000 - 1);
    }
    // The step is per sample, so the pitch depends on the rate: about 351 Hz at 44100 Hz. Past its
    // first fifth a NoisyStart track gets this sine as well.
    if (tone != TTestTone::PitchPerSecond) return 0.1 * std::sin(static_cast<double>(index) * 0.05);
    // At 48000 Hz sample 72000 falls in second 1, half a second in, and is drawn at 500 Hz.
    const auto second = static_cast<int>(index / sampleRate);
    const double within = static_cast<double>(index % sampleRate) / sampleRate;
    return 0.1 * std::sin(2 * std::numbers::pi * TestTonePitch(second) * within);
}

// First is the index of the frame's first sample within the track, which makes the sound run on
// from one frame to the next. The channels all get the same value.
void FillSound(AVFrame& frame, TTestTone tone, int64_t first, int64_t count) {
    const int channels = frame.ch_layout.nb_channels;
    for (int i = 0; i < frame.nb_samples; ++i) {
        const double value = ToneValue(tone, first + i, frame.sample_rate, count);
        for (int c = 0; c < channels; ++c) {
            // Packed formats keep the channels interleaved in plane 0, planar ones have a plane
            // for each. OpenTrack takes the encoder's first format, so an encoder that starts its
            // list with another one ends in the exception.
            switch (frame.format) {
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t*>(frame.data[0])[i * channels + c] = static_cast<int16_t>(value * 32767);
                break;
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(frame.data[c])[i] = static_cast<int16_t>(value * 32767);
                break;
            case AV_SAMPLE_FMT_S32P:
                reinterpret_cast<int32_t*>(frame.data[c])[i] = static_cast<int32_t>(value * 2147483647);
                break;
            case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame.data[c])[i] = static_cast<float>(value); break;
            default: throw Exception("test media: unexpected sample format");
            }
        }
    }
}

// Sets up the encoder, opens it and describes its output in a new stream, which must happen before
// the header is written. Frames is a length in tenths of a second for tracks without one of their
// own: 30 at 25 pictures a second make 75 pictures.
void OpenTrack(TEncodedTrack& out, AVFormatContext* context, int frames) {
    const TTestTrack& track = *out.track;
    const AVCodec* codec = avlib::avcodec_find_encoder_by_name(track.codec.c_str());
    if (!codec) throw Exception("test media: no encoder " + String(track.codec));
    out.encoder = avlib::avcodec_alloc_context3(codec);
    AVCodecContext& encoder = *out.encoder;
    if (track.type == AVMEDIA_TYPE_VIDEO) {
        encoder.width = track.width;
        encoder.height = track.height;
        // The track's own format comes first, then the first one the encoder lists, then YUV 4:2:0
        // for an encoder that lists none.
        encoder.pix_fmt = track.pixelFormat != AV_PIX_FMT_NONE ? track.pixelFormat
                          : codec->pix_fmts                    ? codec->pix_fmts[0]
                                                               : AV_PIX_FMT_YUV420P;
        encoder.framerate = {track.frameRate, track.frameRateBase};
        encoder.sample_aspect_ratio = track.sampleAspect;
        if (track.keyFrameInterval) encoder.gop_size = track.keyFrameInterval;
        if (track.bitRate) encoder.bit_rate = track.bitRate;
        if (track.cover) {
            encoder.time_base = {1, 90000};
            out.count = 1;
        } else if (track.pictureTimes.empty()) {
            encoder.time_base = {track.frameRateBase, track.frameRate};
            // Rounded to the nearest picture: 2 s at 30000/1001 are 59.94 frames and become 60.
            out.count = track.length > 0 ? std::llround(track.length / av_q2d(encoder.time_base))
                                         : static_cast<int64_t>(track.frameRate) * frames / (10 * track.frameRateBase);
        } else {
            // Milliseconds, the unit of pictureTimes, which NextPts adds without converting.
            encoder.time_base = {1, 1000};
            out.count = static_cast<int64_t>(track.pictureTimes.size());
        }
    } else if (track.type == AVMEDIA_TYPE_SUBTITLE) {
        encoder.width = track.width;
        encoder.height = track.height;
        encoder.time_base = {1, 1000};
        out.count = static_cast<int64_t>(track.subtitles.size());
    } else {
        encoder.sample_rate = track.sampleRate;
        encoder.sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        avlib::av_channel_layout_default(&encoder.ch_layout, track.channels);
        encoder.time_base = {1, track.sampleRate};
        encoder.bit_rate = track.bitRate ? track.bitRate : 64000 * track.channels;
        // 0 is a valid quality, so a negative number stands for none. The encoder then aims at
        // this quality instead of the bit rate above, and expects it scaled by FF_QP2LAMBDA.
        if (track.quality >= 0) {
            encoder.flags |= AV_CODEC_FLAG_QSCALE;
            encoder.global_quality = FF_QP2LAMBDA * track.quality;
        }
        out.count = track.length > 0 ? std::llround(track.length * track.sampleRate)
                                     : static_cast<int64_t>(track.sampleRate) * frames / 10;
    }
    // The start in units of the encoder's time base: 0.5 s of sound at 48000 Hz is 24000. It must
    // follow the branches above, which choose that time base.
    out.first = std::llround(track.start / av_q2d(encoder.time_base));
    // Formats such as MP4 keep the codec's headers once in the file and not in the packets. The
    // encoder has to know this before it is opened.
    if (context->oformat->flags & AVFMT_GLOBALHEADER) encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Lets encoders marked as experimental be opened, which would otherwise be refused.
    encoder.strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Key frames only where asked: no scene-change detection.
    TAVDict options;
    // An encoder that doesn't know the option leaves it in the dictionary and still opens, so it
    // needs no check of the codec.
    if (track.keyFrameInterval) options.Set("sc_threshold", "1000000000");
    Check(avlib::avcodec_open2(&encoder, codec, options.Address()), "opening an encoder");
    out.stream = avlib::avformat_new_stream(context, nullptr);
    if (!out.stream) throw Exception("test media: no stream");
    out.stream->time_base = encoder.time_base;
    out.stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
    if (track.cover) out.stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
    // Done after opening, because only then does the encoder have its headers and final settings
    // to copy.
    Check(avlib::avcodec_parameters_from_context(out.stream->codecpar, &encoder), "copying parameters");
    if (track.displayMatrix) {
        const size_t size = sizeof(*track.displayMatrix);
        // The stream owns the memory returned, so the matrix is copied into it and not freed here.
        uint8_t* matrix = avlib::av_stream_new_side_data(out.stream, AV_PKT_DATA_DISPLAYMATRIX, size);
        if (!matrix) throw Exception("test media: no display matrix");
        std::memcpy(matrix, track.displayMatrix->data(), size);
    }
}

// Encodes the track's next subtitle: a rectangle of palette colour 1 (opaque white) over colour 0 (clear).
void EncodeSubtitle(TEncodedTrack& out, AVFormatContext* context, AVPacket* packet) {
    const TTestSubtitle& shown = out.track->subtitles[static_cast<size_t>(out.done)];
    // One byte per pixel, each an index into the palette.
    std::vector<uint8_t> bitmap(static_cast<size_t>(shown.width) * shown.height, 1);
    uint32_t palette[4] = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
    AVSubtitleRect rect{};
    rect.x = shown.x;
    rect.y = shown.y;
    rect.w = shown.width;
    rect.h = shown.height;
    rect.nb_colors = 4;
    rect.type = SUBTITLE_BITMAP;
    rect.data[0] = bitmap.data();
    rect.linesize[0] = shown.width;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    rect.linesize[1] = sizeof palette;
    // The rectangle, its pixels and the palette live in this function, so the subtitle must not be
    // given to avsubtitle_free, which would try to free them.
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle subtitle{};
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    // Milliseconds counted from the subtitle's pts, not from the start of the file: shown from
    // 1000 to 3500 gives 2500.
    subtitle.end_display_time = static_cast<uint32_t>(shown.endMs - shown.startMs);
    // AVSubtitle wants its time in microseconds, whatever the encoder's time base: 1000 ms become
    // 1000000.
    subtitle.pts = avlib::av_rescale_q(out.NextPts(), out.encoder->time_base, {1, AV_TIME_BASE});
    std::vector<uint8_t> encoded(1 << 16);
    const int size = avlib::avcodec_encode_subtitle(out.encoder, encoded.data(), static_cast<int>(encoded.size()),
                                                    &subtitle);
    Check(size, "encoding a subtitle");
    // The subtitle encoder returns bare bytes, so the packet is made by hand, with its times,
    // duration and stream.
    Check(avlib::av_new_packet(packet, size), "allocating a packet");
    std::memcpy(packet->data, encoded.data(), static_cast<size_t>(size));
    packet->pts = packet->dts = out.NextPts();
    packet->duration = shown.endMs - shown.startMs;
    avlib::av_packet_rescale_ts(packet, out.encoder->time_base, out.stream->time_base);
    packet->stream_index = out.stream->index;
    Check(avlib::av_interleaved_write_frame(context, packet), "writing a subtitle");
    // Comes last, as NextPts and the subtitle chosen above both depend on it.
    ++out.done;
}

// Encodes the track's next picture or sound, or flushes it when it has no more.
void EncodeNext(TEncodedTrack& out, AVFormatContext* context, AVFrame* frame, AVPacket* packet) {
    AVCodecContext& encoder = *out.encoder;
    if (out.track->type == AVMEDIA_TYPE_SUBTITLE) {
        // Each subtitle is written as soon as it is encoded, so nothing is held back and the end
        // needs only the mark.
        if (out.done < out.count) EncodeSubtitle(out, context, packet);
        else out.flushed = true;
        return;
    }
    if (out.done >= out.count) {
        // Encoders may hold pictures back, for instance to reorder them. A null frame makes them
        // give up the rest, after which they accept no more input.
        Check(avlib::avcodec_send_frame(&encoder, nullptr), "flushing");
        Drain(context, out, packet);
        out.flushed = true;
        return;
    }
    // The encoder may still hold a reference to the last picture. Letting go of it and taking a
    // new buffer keeps this one from being drawn over it.
    avlib::av_frame_unref(frame);
    frame->pts = out.NextPts();
    if (out.track->type == AVMEDIA_TYPE_VIDEO) {
        frame->format = encoder.pix_fmt;
        frame->width = encoder.width;
        frame->height = encoder.height;
        Check(avlib::av_frame_get_buffer(frame, 0), "allocating a picture");
        // Whole seconds since the track's own start, so a later start doesn't shift the colours.
        // Picture 60 at 25 a second gives 60 * 1 / 25 = 2.
        const int64_t second = (frame->pts - out.first) * encoder.time_base.num / encoder.time_base.den;
        const auto fill = [&](AVFrame& picture) {
            FillPicture(picture, out.track->pictures, static_cast<int>(out.done), static_cast<int>(second));
        };
        // Draws the picture as a viewer should see it and stores it turned back, so that a player
        // which applies the matrix shows it upright. Otherwise the drawing is stored as it is and
        // the matrix turns it.
        if (out.track->drawnAsShown && out.track->displayMatrix) {
            const std::array<int32_t, 9>& matrix = *out.track->displayMatrix;
            const TFramePtr shown = NewFrame();
            shown->format = frame->format;
            const bool exchanged = SidesExchanged(matrix);
            // A stored picture of 64 x 48 with a quarter turn is drawn as 48 x 64.
            shown->width = exchanged ? frame->height : frame->width;
            shown->height = exchanged ? frame->width : frame->height;
            Check(avlib::av_frame_get_buffer(shown.get(), 0), "allocating a picture");
            fill(*shown);
            StoreTurnedBack(*shown, *frame, matrix);
        } else {
            fill(*frame);
        }
        ++out.done;
    } else {
        // Many sound encoders take only chunks of their own size, such as 1152 samples for MP3; 0
        // means that they take what comes. The last chunk is whole too, so the sound can run a
        // little past count.
        const int chunk = encoder.frame_size > 0 ? encoder.frame_size : 1024;
        frame->format = encoder.sample_fmt;
        frame->sample_rate = encoder.sample_rate;
        Check(avlib::av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout), "copying a layout");
        frame->nb_samples = chunk;
        Check(avlib::av_frame_get_buffer(frame, 0), "allocating sound");
        FillSound(*frame, out.track->tone, out.done, out.count);
        out.done += chunk;
    }
    Check(avlib::avcodec_send_frame(&encoder, frame), "encoding");
    Drain(context, out, packet);
}

} // namespace

// Creates the file with one stream per track, in the order given. Frames is the length in tenths
// of a second of tracks without one of their own, and dvdMuxDelay, in seconds, counts only for the
// "dvd" muxer. A failure throws and may leave a file begun but not finished.
void WriteTestMedia(const String& path, const std::vector<TTestTrack>& tracks, int frames, double dvdMuxDelay,
                    const std::vector<std::pair<std::string, std::string>>& muxerOptions) {
    LoadAVLib();
    const std::string name = path.ToUtf8();
    AVFormatContext* context = nullptr;
    Check(avlib::avformat_alloc_output_context2(&context, nullptr, nullptr, name.c_str()), "choosing a muxer");
    // Closes the file and frees the context on exceptions as well. Freeing the context alone
    // wouldn't close the file. The encoders are declared later and so are freed earlier.
    struct TContextFree {
        AVFormatContext* context;
        ~TContextFree() {
            if (context->pb) avlib::avio_closep(&context->pb);
            avlib::avformat_free_context(context);
        }
    } contextFree{context};

    std::vector<std::unique_ptr<TEncodedTrack>> encoded;
    for (const TTestTrack& track : tracks) {
        encoded.push_back(std::make_unique<TEncodedTrack>());
        encoded.back()->track = &track;
        OpenTrack(*encoded.back(), context, frames);
    }
    // Opened only after the tracks, so an encoder that is missing or refuses its settings leaves a
    // file already at this path untouched.
    Check(avlib::avio_open(&context->pb, name.c_str(), AVIO_FLAG_WRITE), "opening the file");
    TAVDict options;
    if (std::string_view(context->oformat->name) == "dvd") {
        // At a disc's nominal 10 Mbit/s the muxer's clock hardly moves for these small pictures and the
        // sound ends up seconds behind the pictures it goes with; near the real rate the delay decides.
        options.Set("muxrate", "3000000");
        // The muxer takes the delay in microseconds: 0.2 s become 200000.
        context->max_delay = static_cast<int>(dvdMuxDelay * AV_TIME_BASE);
    }
    for (const auto& [name, value] : muxerOptions) options.Set(name, value);
    Check(avlib::avformat_write_header(context, options.Address()), "writing the header");

    const TFramePtr frame = NewFrame();
    const TPacketPtr packet = NewPacket();
    // Picks the track whose next item is earliest, compared across their different time bases; on
    // a tie the first in the list goes. Picture 25 at 25 a second and sample 48000 at 48000 Hz are
    // both at 1 s. A track past its last item still takes its turn, which flushes it.
    for (;;) {
        TEncodedTrack* next = nullptr;
        for (const auto& track : encoded)
            if (!track->flushed &&
                (!next || avlib::av_compare_ts(track->NextPts(), track->encoder->time_base, next->NextPts(),
                                        next->encoder->time_base) < 0))
                next = track.get();
        if (!next) break;
        EncodeNext(*next, context, frame.get(), packet.get());
    }
    // Needs the encoders flushed first. It writes the packets the muxer still holds back for
    // interleaving and whatever the format keeps at its end.
    Check(avlib::av_write_trailer(context), "writing the trailer");
}

// The cover, if wanted, is stream 0 and the sound comes after it. The 3 tenths count only when
// seconds is 0 or less, since a cover is always one picture: the sound then has 44100 * 3 / 10 =
// 13230 samples.
void WriteTestMp3(const String& path, double seconds, bool cover, bool xingHeader) {
    std::vector<TTestTrack> tracks;
    if (cover) {
        tracks.push_back(VideoTrack(64, 48, "mjpeg"));
        tracks.back().cover = true;
    }
    TTestTrack sound = AudioTrack(1, "libmp3lame", 44100);
    sound.length = seconds;
    sound.tone = TTestTone::NoisyStart;
    sound.quality = 4;
    tracks.push_back(sound);
    WriteTestMedia(path, tracks, 3, 0.2, {{"write_xing", xingHeader ? "1" : "0"}});
}

// Returns the first stream of the type, or null if there is none. The pointer leads into streams,
// so it lasts only as long as this object and its list stay unchanged.
const TTestStreamInfo* TTestMediaInfo::Find(AVMediaType type) const {
    for (const TTestStreamInfo& stream : streams)
        if (stream.type == type) return &stream;
    return nullptr;
}

namespace {

// Closes the file along with the context, which avformat_free_context would leave open.
struct TInputFree {
    void operator()(AVFormatContext* context) const { avlib::avformat_close_input(&context); }
};
using TInputPtr = std::unique_ptr<AVFormatContext, TInputFree>;

TInputPtr OpenTestMedia(const String& path) {
    LoadAVLib();
    AVFormatContext* context = nullptr;
    // A failed open frees the context itself, so nothing needs freeing before the exception. From
    // the next statement on the pointer owns it, also when finding the streams fails.
    if (avlib::avformat_open_input(&context, path.ToUtf8().c_str(), nullptr, nullptr) < 0)
        throw Exception("test media: cannot open " + path);
    TInputPtr input(context);
    Check(avlib::avformat_find_stream_info(context, nullptr), "finding the streams");
    return input;
}

} // namespace

// Describes the streams first, then reads the file once to time its packets and decode its sound.
// Pictures and subtitles are not decoded, only counted and timed.
TTestMediaInfo ReadTestMedia(const String& path) {
    const TInputPtr context = OpenTestMedia(path);
    TTestMediaInfo info;
    info.format = context->iformat->name;
    // Files of the MP4 family state a brand; for others it keeps its default.
    if (const AVDictionaryEntry* brand = avlib::av_dict_get(context->metadata, "major_brand", nullptr, 0))
        info.brand = brand->value;
    info.duration = context->duration == AV_NOPTS_VALUE ? 0 : static_cast<double>(context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters& par = *context->streams[i]->codecpar;
        TTestStreamInfo stream;
        stream.type = par.codec_type;
        stream.codec = avlib::avcodec_get_name(par.codec_id);
        stream.width = par.width;
        stream.height = par.height;
        stream.channels = par.ch_layout.nb_channels;
        stream.sampleRate = par.sample_rate;
        if (par.codec_type == AVMEDIA_TYPE_VIDEO)
            if (const char* name = avlib::av_get_pix_fmt_name(static_cast<AVPixelFormat>(par.format)))
                stream.pixelFormat = name;
        stream.aspect = par.sample_aspect_ratio;
        stream.frameRate = av_q2d(context->streams[i]->r_frame_rate);
        stream.timeBase = context->streams[i]->time_base;
        // The matrix that changes nothing: 1 is 1 << 16 in the first two columns and 1 << 30 in
        // the third. The comparison is exact, so a matrix that only shifts or scales counts as
        // turned too.
        constexpr int32_t identity[9] = {1 << 16, 0, 0, 0, 1 << 16, 0, 0, 0, 1 << 30};
        if (const uint8_t* matrix =
                avlib::av_stream_get_side_data(context->streams[i], AV_PKT_DATA_DISPLAYMATRIX, nullptr))
            stream.turned = std::memcmp(matrix, identity, sizeof identity) != 0;
        info.streams.push_back(stream);
    }
    // One place per stream, so that a stream index finds its decoder. Those that aren't sound stay
    // null, and decode passes over them.
    std::vector<TCodecContextPtr> decoders(context->nb_streams);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters& par = *context->streams[i]->codecpar;
        if (par.codec_type != AVMEDIA_TYPE_AUDIO) continue;
        decoders[i].reset(avlib::avcodec_alloc_context3(avlib::avcodec_find_decoder(par.codec_id)));
        Check(avlib::avcodec_parameters_to_context(decoders[i].get(), &par), "copying parameters");
        decoders[i]->pkt_timebase = context->streams[i]->time_base;
        Check(avlib::avcodec_open2(decoders[i].get(), decoders[i]->codec, nullptr), "opening a decoder");
    }
    const TPacketPtr packet = NewPacket();
    const TFramePtr frame = NewFrame();
    // Adds up the seconds of sound that really come out: 1152 samples at 44100 Hz add about 0.026.
    // A packet the decoder refuses adds nothing and doesn't end the reading. A null packet flushes
    // the decoder.
    const auto decode = [&](unsigned index, AVPacket* sent) {
        AVCodecContext* decoder = decoders[index].get();
        if (!decoder || avlib::avcodec_send_packet(decoder, sent) < 0) return;
        while (avlib::avcodec_receive_frame(decoder, frame.get()) >= 0) {
            info.streams[index].decoded += static_cast<double>(frame->nb_samples) / frame->sample_rate;
            avlib::av_frame_unref(frame.get());
        }
    };
    // Marks the streams whose start and end are set, so the first time is taken as it is and not
    // compared with a default.
    std::vector<bool> timed(context->nb_streams);
    while (avlib::av_read_frame(context.get(), packet.get()) >= 0) {
        const auto index = static_cast<unsigned>(packet->stream_index);
        TTestStreamInfo& stream = info.streams[index];
        if (stream.packets++ == 0) stream.startsWithKeyFrame = packet->flags & AV_PKT_FLAG_KEY;
        // Packets without a time are counted above but add to neither times nor keys, which keeps
        // those two lists in step.
        if (packet->pts != AV_NOPTS_VALUE) {
            const double timeBase = av_q2d(context->streams[index]->time_base);
            const double start = static_cast<double>(packet->pts) * timeBase;
            const double end = start + static_cast<double>(packet->duration) * timeBase;
            stream.times.push_back(start);
            stream.keys.push_back(packet->flags & AV_PKT_FLAG_KEY);
            // Packets come in decoding order, and reordered pictures can go back in time, as in 0,
            // 0.12, 0.04, 0.08. The first and last packets alone would not give the limits.
            stream.start = timed[index] ? std::min(stream.start, start) : start;
            stream.end = timed[index] ? std::max(stream.end, end) : end;
            timed[index] = true;
        }
        decode(index, packet.get());
        avlib::av_packet_unref(packet.get());
    }
    // Decoders can hold sound back until they are told that no more will come, and it would be
    // missing from decoded.
    for (unsigned i = 0; i < context->nb_streams; ++i) decode(i, nullptr);
    return info;
}

// Decodes the best subtitle stream into times in milliseconds and rectangles. It throws when there
// is no such stream or a subtitle can't be decoded.
std::vector<TTestSubtitle> ReadTestSubtitles(const String& path) {
    const TInputPtr context = OpenTestMedia(path);
    const int index = avlib::av_find_best_stream(context.get(), AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    Check(index, "finding the subtitles");
    const AVStream& stream = *context->streams[index];
    const TCodecContextPtr decoder(avlib::avcodec_alloc_context3(avlib::avcodec_find_decoder(stream.codecpar->codec_id)));
    Check(avlib::avcodec_parameters_to_context(decoder.get(), stream.codecpar), "copying parameters");
    decoder->pkt_timebase = stream.time_base;
    Check(avlib::avcodec_open2(decoder.get(), decoder->codec, nullptr), "opening the decoder");
    std::vector<TTestSubtitle> subtitles;
    const TPacketPtr packet = NewPacket();
    while (avlib::av_read_frame(context.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            AVSubtitle subtitle{};
            int got = 0;
            Check(avlib::avcodec_decode_subtitle2(decoder.get(), &subtitle, &got, packet.get()), "decoding a subtitle");
            // Some formats send a subtitle without rectangles to clear the screen; it isn't
            // listed. Of a subtitle with several rectangles only the first is reported.
            if (got && subtitle.num_rects > 0) {
                // The display times count from the packet's time: a packet at 1000 ms with 0 and
                // 2500 gives 1000 to 3500.
                const auto at = static_cast<int>(avlib::av_rescale_q(packet->pts, stream.time_base, {1, 1000}));
                const AVSubtitleRect& rect = *subtitle.rects[0];
                subtitles.push_back({at + static_cast<int>(subtitle.start_display_time),
                                     at + static_cast<int>(subtitle.end_display_time), rect.x, rect.y, rect.w,
                                     rect.h});
            }
            // The decoder allocated the rectangles, so they are freed even when the subtitle
            // wasn't listed, but only after their numbers were copied.
            if (got) avlib::avsubtitle_free(&subtitle);
        }
        avlib::av_packet_unref(packet.get());
    }
    return subtitles;
}

// Returns the mean luma of a rectangle in picture index, counted from 0 in the order the decoder
// gives them out, which is that of showing. The rectangle must not be empty and must lie inside
// the picture, whose luma must have one byte per pixel.
double TestPictureLuma(const String& path, int index, int x, int y, int width, int height) {
    const TInputPtr context = OpenTestMedia(path);
    const int video = avlib::av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    Check(video, "finding the video");
    const AVCodecParameters& par = *context->streams[video]->codecpar;
    const TCodecContextPtr decoder(avlib::avcodec_alloc_context3(avlib::avcodec_find_decoder(par.codec_id)));
    Check(avlib::avcodec_parameters_to_context(decoder.get(), &par), "copying parameters");
    Check(avlib::avcodec_open2(decoder.get(), decoder->codec, nullptr), "opening the decoder");
    const TPacketPtr packet = NewPacket();
    const TFramePtr frame = NewFrame();
    int seen = 0;
    bool more = true;
    while (more) {
        more = avlib::av_read_frame(context.get(), packet.get()) >= 0;
        if (more && packet->stream_index != video) {
            avlib::av_packet_unref(packet.get());
            continue;
        }
        // When the file ends the loop runs once more with a null packet, so pictures the decoder
        // held back are counted too. Without it the last ones might never be found.
        avlib::avcodec_send_packet(decoder.get(), more ? packet.get() : nullptr);
        avlib::av_packet_unref(packet.get());
        while (avlib::avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            if (seen++ == index) {
                double sum = 0;
                for (int row = y; row < y + height; ++row)
                    for (int column = x; column < x + width; ++column)
                        sum += frame->data[0][row * frame->linesize[0] + column];
                return sum / (width * height);
            }
            avlib::av_frame_unref(frame.get());
        }
    }
    throw Exception("test media: no picture " + String(std::to_string(index)));
}

// Gives the running test a folder of its own, named after suite and test, such as "Wav.Reads", or
// "tool" when no test is running. It is created if needed but not emptied, and the path ends with
// a delimiter so a file name can be added directly.
String TestFolder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const String folder = IncludeTrailingPathDelimiter(DataFolder()) +
                          (test ? String(test->test_suite_name()) + "." + String(test->name()) : String("tool"));
    if (!ForceDirectories(folder)) throw Exception("Cannot create " + folder);
    return IncludeTrailingPathDelimiter(folder);
}

std::vector<uint8_t> ReadFileBytes(const String& path) {
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    if (!file) throw Exception("Cannot read " + path);
    // Stream buffer iterators take the bytes as they are, whereas formatted reading would skip
    // white space. An empty file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Keeps the first part of the file, rounded down to whole bytes: half of 1001 is 500. A fraction
// above 1 would add zeros instead. The source is read completely before the target is opened.
// Returning target lets the call stand where a path is wanted.
String Truncated(const String& source, double fraction, const String& target) {
    std::vector<uint8_t> bytes = ReadFileBytes(source);
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
    std::ofstream(target.ToUtf8(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    return target;
}

// Decodes the best stream of the type and passes each frame on with its time in seconds. The frame
// is released after the call, so decoded must copy what it wants to keep. Unlike ReadTestMedia, it
// throws when decoding or reading fails.
void ForEachDecodedFrame(const String& url, AVMediaType type,
                         const std::function<void(const AVFrame&, double)>& decoded) {
    const auto check = [](int result, const char* what) { Check(result, what); };
    LoadAVLib();
    AVFormatContext* context = nullptr;
    check(OpenInput(&context, url, nullptr, nullptr), "opening the input");
    // Releases everything on exceptions too, including those thrown by decoded. It refers to the
    // caller's context, which came from OpenInput and therefore goes back through CloseInput.
    struct TClose {
        AVFormatContext*& context;
        AVCodecContext* decoder = nullptr;
        AVPacket* packet = avlib::av_packet_alloc();
        AVFrame* frame = avlib::av_frame_alloc();
        ~TClose() {
            avlib::av_frame_free(&frame);
            avlib::av_packet_free(&packet);
            avlib::avcodec_free_context(&decoder);
            CloseInput(&context);
        }
    } close{context};
    check(avlib::avformat_find_stream_info(context, nullptr), "finding the streams");
    const AVCodec* codec = nullptr;
    const int index = avlib::av_find_best_stream(context, type, -1, -1, &codec, 0);
    check(index, "finding the stream");
    const AVStream* stream = context->streams[index];
    close.decoder = avlib::avcodec_alloc_context3(codec);
    check(avlib::avcodec_parameters_to_context(close.decoder, stream->codecpar), "copying parameters");
    close.decoder->pkt_timebase = stream->time_base;
    check(avlib::avcodec_open2(close.decoder, codec, nullptr), "opening the decoder");

    const auto receive = [&] {
        int result;
        while ((result = avlib::avcodec_receive_frame(close.decoder, close.frame)) >= 0) {
            const AVFrame& f = *close.frame;
            // The decoder's best estimate also covers frames whose packets had no usable time.
            // With no estimate at all the time is 0.
            const int64_t pts = f.best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f.best_effort_timestamp;
            decoded(f, static_cast<double>(pts) * av_q2d(stream->time_base));
            avlib::av_frame_unref(close.frame);
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) check(result, "decoding");
    };
    int result;
    while ((result = avlib::av_read_frame(context, close.packet)) >= 0) {
        if (close.packet->stream_index == index) {
            check(avlib::avcodec_send_packet(close.decoder, close.packet), "decoding");
            receive();
        }
        avlib::av_packet_unref(close.packet);
    }
    // The end of the file is the one normal way out of the loop. Other errors throw, so an input
    // that breaks off isn't taken for a short one.
    if (result != AVERROR_EOF) check(result, "reading");
    check(avlib::avcodec_send_packet(close.decoder, nullptr), "flushing");
    receive();
}

// Gives for each picture its time, the luma of the pixel at its centre and the mean luma of each
// area, in the order of areas. For 64 x 48 the centre is column 32 of row 24. The luma must have
// one byte per pixel.
std::vector<TDecodedPicture> DecodePictures(const String& url, const std::vector<TPictureArea>& areas) {
    std::vector<TDecodedPicture> pictures;
    ForEachDecodedFrame(url, AVMEDIA_TYPE_VIDEO, [&](const AVFrame& f, double time) {
        const int centre = f.data[0][f.height / 2 * f.linesize[0] + f.width / 2];
        pictures.push_back({time, centre, {}});
        for (const TPictureArea& area : areas) {
            // Also turns away empty areas, which would lead to a division by zero below.
            if (area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0 || area.x + area.width > f.width ||
                area.y + area.height > f.height)
                throw Exception("test media: an area outside the picture");
            double sum = 0;
            for (int row = area.y; row < area.y + area.height; ++row)
                for (int column = area.x; column < area.x + area.width; ++column)
                    sum += f.data[0][row * f.linesize[0] + column];
            pictures.back().areas.push_back(sum / (area.width * area.height));
        }
    });
    return pictures;
}

// Reads back the blocks that FillPicture draws. Luma points to the picture's top left pixel and
// stride is the distance between rows in bytes; the picture must be wide and high enough for all
// the blocks.
int ReadTestPictureIndex(const uint8_t* luma, int stride) {
    // The middle of each block, clear of the coder's ringing at its edges.
    constexpr int kInset = kTestIndexBlock / 4, kSide = kTestIndexBlock / 2;
    int index = 0;
    for (int bit = 0; bit < kTestIndexBits; ++bit) {
        int sum = 0;
        for (int y = kInset; y < kInset + kSide; ++y)
            for (int x = kInset; x < kInset + kSide; ++x) sum += luma[y * stride + bit * kTestIndexBlock + x];
        const int mean = sum / (kSide * kSide);
        // Drawn levels are 235 and 16, and coding may shift them a little. Above 200 the bit is 1,
        // up to 50 it is 0; a mean between them means that this isn't such a picture, and the
        // answer is -1.
        if (mean > 200) index |= 1 << bit;
        else if (mean > 50) return -1;
    }
    return index;
}

// Finds the second whose colour has the smallest squared distance, so a colour changed a little by
// coding is still recognised: 80, 92, 238 is 1 + 4 + 4 = 9 away from red. The result is 0 to 7, so
// second 9 comes back as 1. There is always an answer, however far the colour is.
int NearestTestSecond(const TTestColour& colour) {
    int nearest = 0, best = INT32_MAX;
    for (int second = 0; second < 8; ++second) {
        const TTestColour c = TestSecondColour(second);
        const int distance = (c.y - colour.y) * (c.y - colour.y) + (c.u - colour.u) * (c.u - colour.u) +
                             (c.v - colour.v) * (c.v - colour.v);
        if (distance < best) {
            best = distance;
            nearest = second;
        }
    }
    return nearest;
}
