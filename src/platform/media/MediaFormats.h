#pragma once
// The media types the graph's sources and renderers speak: VIDEOINFO video
// (YV12 or RGB32, rows top-down) and 16-bit PCM audio.

#include "platform/media/MediaTypeRecords.h"

// The shape of a picture's samples, width to height: 64:45 for a 720 x 576
// picture shown 16:9. A bitmap header states it as its resolution, samples
// per metre across (Height) and down (Width); 0 there means square.
struct TSampleAspect {
    int width = 1;
    int height = 1;
};

// A VIDEOINFO type of Width x Height for MEDIASUBTYPE_YV12 or MEDIASUBTYPE_RGB32,
// with AvgTimePerFrame and the samples' aspect.
TMediaType VideoInfoType(const TGUID& subtype, int width, int height, REFERENCE_TIME frameTime,
                         TSampleAspect aspect = {});
// A sample's width over its height as Header states it; 1 when it states none.
double SampleAspectOf(const BITMAPINFOHEADER& header) noexcept;
// A 16-bit PCM WAVEFORMATEX type.
TMediaType PcmAudioType(int channels, int samplesPerSecond);

// The format block as VIDEOINFO or WAVEFORMATEX; null when the type is not such.
const VIDEOINFO* VideoInfoOf(const AM_MEDIA_TYPE& type) noexcept;
const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type) noexcept;
