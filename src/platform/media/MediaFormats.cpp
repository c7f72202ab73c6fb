/*
 * Builds video and audio media types and reads their format blocks back. The builders fill the
 * format block first and derive outer fields such as the sample size from it. When the block
 * cannot be allocated they return early, before the major type is set. The readers return pointers
 * into the type's own block, valid only while it exists.
 */
#include "platform/media/MediaFormats.h"

TMediaType VideoInfoType(const TGUID& subtype, int width, int height, REFERENCE_TIME frameTime,
                         TSampleAspect aspect) {
    const bool yv12 = subtype == MEDIASUBTYPE_YV12;
    TMediaType type;
    auto* info = reinterpret_cast<VIDEOINFO*>(type.AllocFormat(sizeof(VIDEOINFO)));
    if (!info) return type;
    info->AvgTimePerFrame = frameTime;
    BITMAPINFOHEADER& header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = yv12 ? 3 : 1;
    // YV12 averages 12 bits a pixel: 8 of luma and 4 for two quarter-size chroma planes. Any other
    // subtype is described as 32-bit RGB.
    header.biBitCount = yv12 ? 12 : 32;
    header.biCompression = yv12 ? kFourCC_YV12 : BI_RGB;
    header.biSizeImage = GetBitmapSize(header);
    if (aspect.width > 0 && aspect.height > 0 && aspect.width != aspect.height) {
        // Width and height cross over because resolution is the inverse of sample size: 64:45 is
        // stored as 45 across and 64 down, which SampleAspectOf turns back into 64 / 45, about
        // 1.42.
        header.biXPelsPerMeter = aspect.height;
        header.biYPelsPerMeter = aspect.width;
    }
    info->rcSource = info->rcTarget = RECT{0, 0, width, height};
    type->majortype = MEDIATYPE_Video;
    type->subtype = GetBitmapSubtype(&header);
    type->formattype = FORMAT_VideoInfo;
    type->bFixedSizeSamples = true;
    type->bTemporalCompression = false;
    type->lSampleSize = header.biSizeImage;
    return type;
}

double SampleAspectOf(const BITMAPINFOHEADER& header) noexcept {
    if (header.biXPelsPerMeter <= 0 || header.biYPelsPerMeter <= 0) return 1;
    return double(header.biYPelsPerMeter) / header.biXPelsPerMeter;
}

TMediaType PcmAudioType(int channels, int samplesPerSecond) {
    TMediaType type;
    auto* format = reinterpret_cast<WAVEFORMATEX*>(type.AllocFormat(sizeof(WAVEFORMATEX)));
    if (!format) return type;
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = static_cast<WORD>(channels);
    format->nSamplesPerSec = static_cast<DWORD>(samplesPerSecond);
    format->wBitsPerSample = 16;
    format->nBlockAlign = static_cast<WORD>(channels * 2);
    // Stereo at 48000 Hz has a block of 4 bytes, hence 192000 bytes a second.
    format->nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    type->majortype = MEDIATYPE_Audio;
    type->subtype = MEDIASUBTYPE_PCM;
    type->formattype = FORMAT_WaveFormatEx;
    type->lSampleSize = format->nBlockAlign;
    return type;
}

const VIDEOINFO* VideoInfoOf(const AM_MEDIA_TYPE& type) noexcept {
    // A block ending right after bmiHeader passes, so VIDEOINFO members beyond it may be absent.
    if (type.formattype != FORMAT_VideoInfo || type.cbFormat < sizeof(VIDEOINFOHEADER) || !type.pbFormat)
        return nullptr;
    return reinterpret_cast<const VIDEOINFO*>(type.pbFormat);
}

const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type) noexcept {
    if (type.formattype != FORMAT_WaveFormatEx || type.cbFormat < sizeof(WAVEFORMATEX) || !type.pbFormat)
        return nullptr;
    return reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}
