// Sound mixed into fewer channels than its source has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "TestConversion.h"
#include "TestMedia.h"
#include "engine/AVLib.h"

namespace {

// Interleaved 16-bit samples of a 440 Hz tone of Amplitude (1: full scale), the same in every channel.
std::vector<uint8_t> InPhaseTone(int channels, int sampleRate, double seconds, double amplitude) {
    std::vector<uint8_t> pcm;
    const int samples = static_cast<int>(sampleRate * seconds);
    for (int i = 0; i < samples; ++i) {
        const auto value = static_cast<int16_t>(
            std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * 440 * i / sampleRate)));
        for (int channel = 0; channel < channels; ++channel) {
            pcm.push_back(static_cast<uint8_t>(value));
            pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        }
    }
    return pcm;
}

// The largest magnitude of the decoded samples of Frame (1: full scale).
double FramePeak(const AVFrame& frame) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = avlib::av_sample_fmt_is_planar(format);
    const int channels = frame.ch_layout.nb_channels;
    const int planes = planar ? channels : 1;
    const int perPlane = planar ? frame.nb_samples : frame.nb_samples * channels;
    double peak = 0;
    for (int plane = 0; plane < planes; ++plane)
        for (int i = 0; i < perPlane; ++i) {
            const uint8_t* data = frame.extended_data[plane];
            double value;
            switch (format) {
                case AV_SAMPLE_FMT_FLT:
                case AV_SAMPLE_FMT_FLTP: value = reinterpret_cast<const float*>(data)[i]; break;
                case AV_SAMPLE_FMT_S16:
                case AV_SAMPLE_FMT_S16P: value = reinterpret_cast<const int16_t*>(data)[i] / 32768.0; break;
                case AV_SAMPLE_FMT_S32:
                case AV_SAMPLE_FMT_S32P: value = reinterpret_cast<const int32_t*>(data)[i] / 2147483648.0; break;
                default: ADD_FAILURE() << "a sample format the test does not read: " << format; return 0;
            }
            peak = std::max(peak, std::fabs(value));
        }
    return peak;
}

double DecibelsOfFullScale(double peak) { return 20 * std::log10(peak); }

// A mix into fewer channels weighs each output channel's sources so that the
// weights sum to at most one: sound in phase in every channel of a 5.1 source
// at -1.1 dBFS stays below full scale in stereo, whatever sample format the
// mix runs in, and is not made quieter than it need be.
TEST(MixDown, FivePointOneInPhaseNearFullScaleMixesToStereoWithoutClipping) {
    const String folder = TestFolder();
    const String source = folder + "surround.wav";
    const double amplitude = std::pow(10.0, -1.1 / 20);
    const std::vector<uint8_t> wav = MakeWav(InPhaseTone(6, 48000, 0.5, amplitude), 48000, 6);
    std::ofstream(source.ToUtf8(), std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const struct {
        const char* codec;
        const char* file;
    } cases[] = {{"aac", "out.m4a"}, {"pcm_f32le", "float.wav"}, {"libmp3lame", "out.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        const String output = folder + c.file;
        ASSERT_EQ(Convert(source, output,
                          [&](TAVConvertOptions& options) {
                              options.AudioOptions()->SetAudioCodecName(c.codec);
                              options.AudioOptions()->SetAudioChannels(2);
                          }),
                  String());
        ASSERT_EQ(ReadTestMedia(output).Find(AVMEDIA_TYPE_AUDIO)->channels, 2);
        double peak = 0;
        ForEachDecodedFrame(output, AVMEDIA_TYPE_AUDIO,
                            [&](const AVFrame& frame, double) { peak = std::max(peak, FramePeak(frame)); });
        EXPECT_LE(DecibelsOfFullScale(peak), 0.0);
        EXPECT_GE(DecibelsOfFullScale(peak), -3.0) << "the mix keeps the sound's level";
    }
}

} // namespace
