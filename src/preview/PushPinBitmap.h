#pragma once
// A video pin of the preview's source: one VIDEOINFO type of the source's
// output size, YV12 or RGB32 by its mode. Each picture is copied once into
// the sample (rows OutputStride apart), with the showing subtitle burned in
// first.

#include "preview/AVConfig.h"
#include "preview/PushPin.h"

class TBCPushPinBitmap : public TBCPushPin {
public:
    TBCPushPinBitmap(TFFPushSource* filter, TAVShowMode mode);

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
    using TBCSourceStream::GetMediaType;
    HRESULT GetMediaType(int position, TMediaType& type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) override;
    HRESULT FillBuffer(IMediaSample* sample) override;

    TAVShowMode Mode() const noexcept { return mode_; }
    int OutputStride() const noexcept { return outputStride_; }

protected:
    bool NothingReady() override;

private:
    // Under the pin lock: blends the subtitle showing at the picture's start
    // and drops those that are over.
    void BlendSubtitles(const TFFSample& picture, int width, int height);

    const TAVShowMode mode_;
    int outputStride_ = 0;
};
