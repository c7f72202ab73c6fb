#pragma once
// Media fixtures made by the engine tests themselves.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/AVLib.h"

// 16-bit little-endian mono PCM samples, a recognisable ramp.
std::vector<uint8_t> MakePcm(int samples);
// A plain RIFF/WAVE file around Pcm (no channel mask), its samples interleaved over Channels.
std::vector<uint8_t> MakeWav(const std::vector<uint8_t>& pcm, int sampleRate, int channels = 1);

// A bitmap subtitle of a generated file: shown from StartMs to EndMs, a
// filled rectangle of one opaque colour at X, Y.
struct TTestSubtitle {
    int startMs = 0;
    int endMs = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the pictures of a video track show.
enum class TTestPictures {
    // Plain grey, of the brightness TestPictureLuma gives for the index.
    Grey,
    // The picture's index in kTestIndexBits blocks of kTestIndexBlock pixels
    // along the top edge, from the left lowest bit first, white for 1 and
    // black for 0; everywhere else the colour TestSecondColour gives for the
    // second of the track the picture starts in.
    Numbered,
    // Grey noise, new in every picture, which no encoder makes small: the
    // track's bytes follow its bit rate.
    Noise,
    // Black, with a white square in the top-left corner and a grey one in the
    // top-right, each side a third of the picture's shorter side: where they
    // are shown tells how the picture was turned or mirrored.
    Corners,
};
inline constexpr int kTestIndexBlock = 16;
inline constexpr int kTestIndexBits = 8;
// A colour as Y, U and V (studio range).
struct TTestColour {
    int y = 0;
    int u = 0;
    int v = 0;
};
// Eight colours far apart, one per second, round again after eight.
TTestColour TestSecondColour(int second);

// The sound of an audio track: a steady quiet tone, or one whose pitch
// changes every second of the track to TestTonePitch of that second, or loud
// noise for the first fifth of the track and the steady tone after it (a
// variable-rate encoder spends far more bits on the start than on the rest).
enum class TTestTone { Steady, PitchPerSecond, NoisyStart };
// Hertz.
int TestTonePitch(int second);

// One stream of a generated media file.
struct TTestTrack {
    AVMediaType type = AVMEDIA_TYPE_VIDEO;
    std::string codec;
    int width = 0;
    int height = 0;
    int channels = 0;
    int sampleRate = 0;
    // Pictures per second: FrameRate / FrameRateBase (30000 / 1001 for NTSC).
    int frameRate = 10;
    int frameRateBase = 1;
    // None: the encoder's first.
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    // Of a picture's samples; 0/1: not stated.
    AVRational sampleAspect{0, 1};
    // Pictures between key frames; 0: the encoder's default.
    int keyFrameInterval = 0;
    // Seconds of nothing before the first picture or sample.
    double start = 0;
    // Seconds of pictures or sound; 0: as many as WriteTestMedia's Frames.
    double length = 0;
    // Bits a second the encoder aims at; 0: 64000 a channel of sound, the
    // encoder's own for pictures.
    int64_t bitRate = 0;
    // Picture times in milliseconds, in place of a steady frame rate.
    std::vector<int> pictureTimes;
    // Subtitle tracks: what they show, in time order, on a Width x Height picture.
    std::vector<TTestSubtitle> subtitles;
    TTestPictures pictures = TTestPictures::Grey;
    TTestTone tone = TTestTone::Steady;
    // The video stream's display matrix (16.16 values, w 2.30), which the MP4
    // muxer writes as the track matrix: how the pictures are turned for showing.
    std::optional<std::array<int32_t, 9>> displayMatrix;
    // The pictures are drawn as shown and stored turned back by the display
    // matrix, as a phone stores them; else they are drawn as stored.
    bool drawnAsShown = false;
    // A video track: one picture, the file's cover (an MP3's ID3 picture) in
    // place of a stream of pictures.
    bool cover = false;
    // Sound: the encoder's variable-rate quality (libmp3lame's 0 to 9) in
    // place of BitRate; -1: none.
    int quality = -1;
};
TTestTrack VideoTrack(int width, int height, const std::string& codec = "mpeg4", int frameRate = 10);
TTestTrack AudioTrack(int channels, const std::string& codec = "pcm_s16le", int sampleRate = 8000);
TTestTrack SubtitleTrack(int width, int height, const std::vector<TTestSubtitle>& subtitles,
                         const std::string& codec = "dvdsub");

// Encodes Frames tenths of a second of every track (from each track's start),
// interleaved in time, into Path (the container follows the extension;
// ".dvd" is a DVD program stream whose muxer may put a packet up to
// DvdMuxDelay seconds before its time: at 0.2 each picture's sound lies
// beside it, at 0.7, as a disc's muxer has it, about half a second behind;
// its clock runs at 3 Mbit/s unless MuxerOptions give "muxrate", which
// tracks of more bits need to keep their packs interleaved evenly),
// subtitle tracks their own subtitles whatever Frames says,
// through the engine's FFmpeg binding: pictures and a quiet tone as each
// track asks, the muxer given MuxerOptions (name, value). Loads the binding.
// Raises Exception on failure.
int TestPictureLuma(int index);
void WriteTestMedia(const String& path, const std::vector<TTestTrack>& tracks, int frames = 3,
                    double dvdMuxDelay = 0.2,
                    const std::vector<std::pair<std::string, std::string>>& muxerOptions = {});

// An MP3 of Seconds of 44.1 kHz mono sound at a variable bit rate, whose
// loud start takes far more bits than the rest (TTestTone::NoisyStart), with
// a cover picture of 64 x 48 when asked. Without a Xing header FFmpeg can
// only guess its length from the bit rate of its first frames: a 3 s file
// passes for about 2.6 s.
void WriteTestMp3(const String& path, double seconds, bool cover, bool xingHeader);

// What a media file holds, read through the engine's binding.
struct TTestStreamInfo {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    std::string codec;
    int width = 0;
    int height = 0;
    int channels = 0;
    int sampleRate = 0;
    std::string pixelFormat; // FFmpeg's name
    AVRational aspect{0, 1}; // sample aspect ratio
    double frameRate = 0;    // the demuxer's guess, pictures per second
    AVRational timeBase{0, 1};
    // States a display matrix other than the identity.
    bool turned = false;
    int packets = 0;
    bool startsWithKeyFrame = false;
    // Presentation times of the packets, seconds, in file order, and which are key frames.
    std::vector<double> times;
    std::vector<bool> keys;
    // Seconds from the earliest packet's start to the latest packet's end.
    double start = 0;
    double end = 0;
    // Audio: seconds of sound the decoder gives (encoder delay and padding trimmed).
    double decoded = 0;
};
struct TTestMediaInfo {
    std::string format;
    std::string brand; // the "major_brand" of ISO media files
    double duration = 0; // seconds, the container's
    std::vector<TTestStreamInfo> streams;
    // The first stream of Type, or null.
    const TTestStreamInfo* Find(AVMediaType type) const;
};
// Raises Exception when the file does not open.
TTestMediaInfo ReadTestMedia(const String& path);
// The subtitles of the first subtitle stream as its decoder gives them: times
// from the packets' and the subtitles' display times, places of the first rectangle.
std::vector<TTestSubtitle> ReadTestSubtitles(const String& path);
// Average luma of a rectangle of the picture Index of the first video stream.
double TestPictureLuma(const String& path, int index, int x, int y, int width, int height);

// A folder of the running test's own (of a tool's, when no test runs), created on demand; ends with '/'.
String TestFolder();
// The whole content of a file.
std::vector<uint8_t> ReadFileBytes(const String& path);
// A file at Target holding the first Fraction of Source's bytes; Target.
String Truncated(const String& source, double fraction, const String& target);

// A rectangle of a picture, in pixels.
struct TPictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// A decoded picture: its presentation time in seconds, the brightness of its
// centre and the average brightness of each area asked for.
struct TDecodedPicture {
    double time = 0;
    int luma = 0;
    std::vector<double> areas;
};
// Opens Url through OpenInput and decodes every picture of its first video
// stream, which must be in a YUV format. Raises Exception on failure, also
// when an area does not fit a picture.
std::vector<TDecodedPicture> DecodePictures(const String& url, const std::vector<TPictureArea>& areas = {});
// Opens Url through OpenInput and hands every frame the decoder of its first
// stream of Type gives, with its presentation time in seconds, to Decoded.
void ForEachDecodedFrame(const String& url, AVMediaType type,
                         const std::function<void(const AVFrame&, double)>& decoded);

// The index a numbered picture (TTestPictures::Numbered) shows, read from the
// top of its Y plane, rows Stride apart; -1 when a block is neither black nor white.
int ReadTestPictureIndex(const uint8_t* luma, int stride);
// The second (0 to 7) whose colour is nearest to Colour.
int NearestTestSecond(const TTestColour& colour);
