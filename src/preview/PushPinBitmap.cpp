/*
 * Offers one video type, negotiates buffers for it and fills samples with queued pictures.
 * SetMediaType derives the row distance from the connected type, and FillBuffer renews it when a
 * sample carries a new type. For each picture FillBuffer blends the subtitle into the picture's
 * own memory, calls the buffer callback, copies the result to the sample and times it against the
 * start of the current segment.
 */
#include "preview/PushPinBitmap.h"

#include <algorithm>
#include <cstdlib>

#include "platform/media/MediaFormats.h"
#include "preview/PictureCopy.h"
#include "preview/PushSource.h"
#include "preview/SubtitleBlend.h"

namespace {

// Bytes per row of a video type's bitmap.
int BitmapRowSize(const BITMAPINFOHEADER& header) {
    // Only the Y plane's row, at one byte a pixel; CopyPicture derives the chroma rows from it.
    if (header.biCompression == kFourCC_YV12) return std::abs(header.biWidth);
    // RGB rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    if (header.biCompression == BI_RGB) return std::abs((header.biBitCount / 8 * header.biWidth + 3) & ~3);
    throw Exception("Unsupported Media Type");
}

} // namespace

TBCPushPinBitmap::TBCPushPinBitmap(TFFPushSource* filter, TAVShowMode mode) : TBCPushPin(filter), mode_(mode) {}

HRESULT TBCPushPinBitmap::GetMediaType(int position, TMediaType& type) {
    TLock lock(Lock());
    if (position < 0) return E_INVALIDARG;
    if (!pushSource_->VideoInUse() || position > 0) return VFW_S_NO_MORE_ITEMS;
    const AVRational rate = pushSource_->OutputFrameRate();
    // For 30000/1001 frames a second this is 1001 * 10000000 / 30000 = 333666 units. The product
    // needs 64 bits, and a numerator of 0 gives 0 instead of a division by zero.
    const REFERENCE_TIME frameTime = rate.num == 0 ? 0 : int64_t(rate.den) * kUnitsPerSecond / rate.num;
    const AVRational aspect = pushSource_->OutputSampleAspect();
    type = VideoInfoType(mode_ == TAVShowMode::smRgb32 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_YV12,
                         pushSource_->OutputWidth(), pushSource_->OutputHeight(), frameTime,
                         {aspect.num, aspect.den});
    return S_OK;
}

HRESULT TBCPushPinBitmap::CheckMediaType(const AM_MEDIA_TYPE& type) {
    if (type.majortype != MEDIATYPE_Video || !type.bFixedSizeSamples) return E_INVALIDARG;
    const TGUID& wanted = mode_ == TAVShowMode::smRgb32 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_YV12;
    if (type.subtype != wanted) return E_INVALIDARG;
    const VIDEOINFO* info = VideoInfoOf(type);
    if (!info) return E_INVALIDARG;
    TLock lock(Lock());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A wider bitmap is accepted because the copy can pad rows. The height must match exactly, but
    // its sign, which gives the row order of RGB bitmaps, is not compared.
    if (std::abs(header.biWidth) >= pushSource_->OutputWidth() &&
        std::abs(header.biHeight) == pushSource_->OutputHeight())
        return S_OK;
    return E_INVALIDARG;
}

HRESULT TBCPushPinBitmap::SetMediaType(const AM_MEDIA_TYPE& type) {
    TLock lock(Lock());
    if (!type.pbFormat) return E_UNEXPECTED;
    // A copy, as the target rectangle may be filled in below and the caller's type is const.
    TMediaType stored(type);
    auto* info = VideoInfoOf(stored.get()) ? reinterpret_cast<VIDEOINFO*>(stored->pbFormat) : nullptr;
    if (!info) return E_UNEXPECTED;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    RTL_ASSERT(header.biBitCount == (mode_ == TAVShowMode::smRgb32 ? 32 : 12), "Bit count does not match the pin");
    const RECT& target = info->rcTarget;
    if (target.right <= target.left || target.bottom <= target.top) info->rcTarget = RECT{0, 0, header.biWidth, std::abs(header.biHeight)};
    // Worked out before the base class stores the type, since it throws on an unsupported
    // compression. outputStride_ changes only once the base has accepted the type, so a refusal
    // leaves the former stride in force.
    const int rowSize = BitmapRowSize(header);
    const HRESULT hr = TBCPushPin::SetMediaType(stored.get());
    if (Failed(hr)) return hr;
    outputStride_ = rowSize;
    return hr;
}

HRESULT TBCPushPinBitmap::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) {
    if (!allocator) return E_POINTER;
    TLock lock(Lock());
    const VIDEOINFO* info = VideoInfoOf(CurrentMediaType().get());
    if (!info) return E_UNEXPECTED;
    // One to fill, and those the renderer asks for to hold.
    request.cBuffers = std::max(1L, request.cBuffers);
    request.cbBuffer = static_cast<long>(info->bmiHeader.biSizeImage);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(request, actual);
    if (Failed(hr)) return hr;
    // An allocator may grant other values than those asked for. A larger buffer will do, a smaller
    // one could not hold the bitmap.
    return actual.cbBuffer < request.cbBuffer ? E_FAIL : S_OK;
}

// Judges only the front of the queue: a subtitle not yet due also holds back those behind it, so
// they must be queued in time order. A showing subtitle stays queued, as later pictures may need
// it too.
void TBCPushPinBitmap::BlendSubtitles(const TFFSample& picture, int width, int height) {
    while (!subtitles_.empty()) {
        const TFFSubtitle& subtitle = *subtitles_.front();
        switch (JudgeSubtitle(subtitle.ShowTime(), subtitle.HideTime(), picture.Start())) {
        case TSubtitleVerdict::Show:
            for (unsigned i = 0; i < subtitle.Subtitle().num_rects; ++i) {
                const TSubtitleRect rect = SubtitleRectOf(*subtitle.Subtitle().rects[i]);
                if (mode_ == TAVShowMode::smRgb32)
                    BlendRgb32(picture.Data(), width, height, rect);
                else
                    BlendYv12(picture.Data(), width, height, rect);
            }
            return;
        case TSubtitleVerdict::Wait: return;
        case TSubtitleVerdict::Drop: subtitles_.pop_front(); break;
        }
    }
}

// False at the end of the file even with an empty queue, so the loop goes on to FillBuffer, which
// reports the end. Reads the atomic count and needs no pin lock.
bool TBCPushPinBitmap::NothingReady() { return SampleCount() == 0 && !pushSource_->EndOfFile(); }

HRESULT TBCPushPinBitmap::FillBuffer(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    // The seeking lock comes before the pin lock, as in the audio pin; taking them the other way
    // round could deadlock.
    TLock seeking(pushSource_->SeekingLock());
    TLock pin(pinLock_);
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    const long size = sample->GetSize();
    AM_MEDIA_TYPE* changed = nullptr;
    // A renderer may attach a new type to a sample, for instance with wider rows. The row size is
    // read before the type is freed and also holds for the samples that follow.
    if (sample->GetMediaType(&changed) == S_OK) {
        const VIDEOINFO* info = VideoInfoOf(*changed);
        const int rowSize = info ? BitmapRowSize(info->bmiHeader) : outputStride_;
        DeleteMediaType(changed);
        outputStride_ = rowSize;
    }
    RTL_ASSERT(CurrentMediaType()->formattype == FORMAT_VideoInfo, "The connection is not VIDEOINFO");
    // Tested after the type change, so a new stride is kept even when this sample goes back
    // unfilled.
    if (pushSource_->Seeking()) return kFillNothingReady;
    if (samples_.empty()) return pushSource_->EndOfFile() ? kFillEnded : kFillNothingReady;
    const std::unique_ptr<TFFSample> picture = TakeSample();

    const int width = pushSource_->OutputWidth(), height = pushSource_->OutputHeight();
    // Blending is told the width and height but not the block's size, so a picture smaller than
    // the current output gets no subtitle.
    if (static_cast<size_t>(picture->Size()) >= PackedPictureSize(mode_, width, height))
        BlendSubtitles(*picture, width, height);
    // Called between the blending and the copy, so it sees the subtitle, and changes it makes to
    // the bytes reach the sample.
    if (const TFFOnBufferEvent& onBuffer = pushSource_->OnBuffer()) onBuffer(pushSource_, picture->Data(), width, height);
    CopyPicture(mode_, {picture->Data(), static_cast<size_t>(picture->Size()), width, height}, buffer,
                static_cast<size_t>(size), outputStride_);

    if (discontinuity_) segmentStartSeconds_ = FilterStartSeconds();
    // Times count from the segment's start: a picture at 12.5 s in a segment starting at 10 s gets
    // 25000000.
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>((picture->Start() - segmentStartSeconds_) * kUnitsPerSecond);
    REFERENCE_TIME stop = static_cast<REFERENCE_TIME>((picture->Stop() - segmentStartSeconds_) * kUnitsPerSecond);
    sample->SetActualDataLength(size);
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(true);
    // The mark is cleared only once a picture is filled in; the early returns above leave it for
    // the next call.
    if (discontinuity_) {
        sample->SetDiscontinuity(true);
        discontinuity_ = false;
    }
    return kFillDelivered;
}
