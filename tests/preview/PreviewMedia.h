#pragma once
// The media files the preview's tests open, made once per test program
// through the engine tests' generator and kept in the program's data folder.

#include "TestMedia.h"

enum class TPreviewMedia {
    // 5 s of 320 x 240 mpeg4 at 25 fps with 44.1 kHz stereo sound: numbered
    // pictures in a colour per second (TTestPictures::Numbered), a tone whose
    // pitch changes every second (TTestTone::PitchPerSecond).
    AviWithSound,
    MatroskaWithSound,
    // 2 s of 8 kHz mono sound.
    WavOnly,
    // 1 s of 8 kHz stereo sound, each sample another value (MakePcm).
    StereoWav,
    // 1 s of 44.1 kHz stereo MP2 in NUT, a frame of 1152 samples per packet.
    Mp2Sound,
    // 1 s of 320 x 240 pictures.
    VideoOnly,
    // 0.2 s of 854 x 480 pictures.
    Wide854,
    // 60 s of 16 x 16 pictures at 1 fps.
    SixtySeconds,
    // 1 s of 3-channel sound without a channel mask.
    ThreeChannelWav,
    // 2 s of 320 x 240 pictures at 25 fps with a DVD subtitle track showing PreviewSubtitles().
    Subtitled,
    // 0.2 s of 720 x 480 pictures at 30000/1001 fps.
    Ntsc720,
    // NUT: pictures (1/25 s units) and sound (1/44100 s units) both starting at 1 s, 1 s of each.
    LateStart,
    // 0.2 s of 720 x 576 pictures at 25 fps shown 16:9 (samples of 64:45).
    WideDvd,
    // DVD program streams of 1 s of 25 fps MPEG-2 pictures and 1 s of 48 kHz MP2 sound, one
    // of them starting 0.24 s after the other: the sound ends first, or the pictures do.
    SoundEndsFirstDvd,
    PicturesEndFirstDvd,
};

// One pass of TPreviewMedia::AviWithSound in 100 ns units: to the end of its sound, whose encoder
// fills the last block of 1024 samples, 15.5 ms past the pictures' 5 s.
inline constexpr int64_t kAviWithSoundPassLength = 50'155'100;

// What the subtitle track of TPreviewMedia::Subtitled shows, and where.
const std::vector<TTestSubtitle>& PreviewSubtitles();

// The interleaved samples of TPreviewMedia::StereoWav.
std::vector<uint8_t> StereoWavPcm();

// The file's name; made on first use.
String PreviewMediaPath(TPreviewMedia media);
