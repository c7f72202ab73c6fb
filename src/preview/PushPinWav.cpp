/*
 * Turns decoded blocks of varying size into PCM buffers by way of a byte ring. FillBuffer first
 * chooses between sound, silence, waiting and the end, then has FillRing top up the ring and reads
 * the buffer from it. chunkStart_ carries the time of the ring's first byte from one buffer to the
 * next, and each stop time follows from the bytes delivered. ClearSamples empties the ring along
 * with the queue, so no old sound outlives it.
 */
#include "preview/PushPinWav.h"

#include <algorithm>

#include "platform/media/MediaFormats.h"
#include "preview/PushSource.h"
#include "preview/PushPinBitmap.h"
#include "preview/SaturatingTime.h"

namespace {
// Big enough for every block a decoder gives and the buffers it feeds.
constexpr int32_t kRingSize = 0xFD2000;
constexpr int kBitsPerSample = 16;
} // namespace

TBCPushPinWav::TBCPushPinWav(TFFPushSource* filter) : TBCPushPin(filter), ring_(kRingSize) {}

void TBCPushPinWav::SetFormat(int channels, int sampleRate) {
    TLock lock(Lock());
    channels_ = channels;
    sampleRate_ = sampleRate;
}

double TBCPushPinWav::BytesToSeconds(int bytes) const {
    // At 48000 Hz stereo a second takes 192000 bytes, so a full buffer of 16384 lasts about 0.085
    // s. The format must be set first, or this divides by zero.
    return static_cast<double>(bytes) / (static_cast<double>(sampleRate_) * channels_ * (kBitsPerSample / 8));
}

HRESULT TBCPushPinWav::GetMediaType(TMediaType& type) {
    // Until SetFormat has been given real values, the pin has no type to offer.
    if (channels_ <= 0 || sampleRate_ <= 0) return VFW_S_NO_MORE_ITEMS;
    type = PcmAudioType(channels_, sampleRate_);
    type->bFixedSizeSamples = true;
    type->bTemporalCompression = false;
    return S_OK;
}

HRESULT TBCPushPinWav::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) {
    if (!allocator) return E_POINTER;
    TLock lock(Lock());
    request.cbBuffer = kBufferSize;
    // 48000 Hz stereo gives 1536000 / 131072 = 11, halved to 5 buffers, about 0.43 s of sound.
    // 8000 Hz mono comes to 0 and is raised to 1.
    request.cBuffers = std::max<long>(1, (int64_t(sampleRate_) * kBitsPerSample * channels_ / 131072) / 2);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(request, actual);
    if (Failed(hr)) return hr;
    return actual.cbBuffer < kBufferSize ? E_FAIL : S_OK;
}

void TBCPushPinWav::ClearSamples() {
    TLock lock(pinLock_);
    // The base takes pinLock_ again on the same thread, so the lock has to be re-entrant.
    TBCPushPin::ClearSamples();
    ring_.Clear();
    soundTaken_ = false;
}

// FirstStart takes the video pin's lock while this pin's is held, so code holding the video pin's
// lock must not wait for this one.
bool TBCPushPinWav::SoundHasAGap() {
    if (!soundTaken_) return false;
    TBCPushPinBitmap* pictures = pushSource_->ActiveVideoPin();
    // With no pictures to compare against, a dry queue counts as a gap.
    if (!pushSource_->VideoInUse() || !pictures) return true;
    // The pictures to show have passed the sound: the decode thread has read beyond it.
    const std::optional<double> next = pictures->FirstStart();
    return next && *next > pushSource_->AudioClock() + pushSource_->LoopOffsetSeconds();
}

void TBCPushPinWav::FillRing(int wanted) {
    // Takes whole blocks, so the ring may end up with more than wanted; the rest opens the next
    // buffer.
    while (ring_.DataSize(true) < wanted && !samples_.empty()) {
        const std::unique_ptr<TFFSample> block = TakeSample();
        // Bytes still in the ring come before this block: their start stands.
        if (ring_.DataSize(true) == 0) chunkStart_ = block->Start();
        ring_.Write(block->Data(), block->Size());
        chunkStop_ = block->Stop();
        soundTaken_ = true;
    }
}

HRESULT TBCPushPinWav::FillBuffer(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    TLock seeking(pushSource_->SeekingLock());
    TLock pin(pinLock_);
    if (pushSource_->Seeking()) return kFillNothingReady;
    std::unique_ptr<TFFSample> silence;
    if (samples_.empty() && ring_.DataSize(true) == 0) {
        if (pushSource_->EndOfFile()) return kFillEnded;
        if (!SoundHasAGap()) return kFillNothingReady;
        const double length = BytesToSeconds(kSilenceBytes);
        // Returns the clock as it was before the step, so the silence starts where the sound ended
        // and later sound follows it. At 48000 Hz stereo, 1024 bytes move the clock by about 5.3
        // ms.
        const double start = pushSource_->AdvanceAudioClock(length);
        silence = CopyToSample(nullptr, kSilenceBytes, start, start + length);
    }
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    int count = static_cast<int>(sample->GetSize());
    const WAVEFORMATEX* format = WaveFormatOf(CurrentMediaType().get());
    RTL_ASSERT(format && format->wFormatTag == WAVE_FORMAT_PCM, "The connection is not PCM");

    // The ring is empty here, so the silence's start becomes the chunk's. The queue is empty too
    // and the lock is held, so FillRing adds nothing and the buffer carries just the silence.
    if (silence) {
        chunkStart_ = silence->Start();
        ring_.Write(silence->Data(), silence->Size());
    }
    FillRing(count);
    // The queue ran dry: a shorter buffer goes out rather than stale bytes.
    if (ring_.DataSize(true) < count) count = ring_.DataSize(true);
    const bool read = ring_.Read(buffer, count);
    RTL_ASSERT(read, "The ring gives less than it holds");
    if (const TFFOnAudioBufferEvent& onAudioBuffer = pushSource_->OnAudioBuffer())
        onAudioBuffer(pushSource_, buffer, count);

    if (discontinuity_) {
        segmentStartSeconds_ = FilterStartSeconds();
        mediaTime_ = pushSource_->StartPosition();
    }
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>((chunkStart_ - segmentStartSeconds_) * kUnitsPerSecond);
    // Replaces the stop time FillRing took from the last block, which may reach beyond this
    // buffer.
    chunkStop_ = chunkStart_ + BytesToSeconds(count);
    REFERENCE_TIME stop = static_cast<REFERENCE_TIME>((chunkStop_ - segmentStartSeconds_) * kUnitsPerSecond);
    sample->SetActualDataLength(count);
    chunkStart_ = chunkStop_;
    sample->SetTime(&start, &stop);
    // Saved first, as mediaTime_ then moves on to the end of this buffer. Media time grows by
    // durations alone, so a jump in the stream times between buffers does not show in it.
    const REFERENCE_TIME mediaStart = mediaTime_;
    mediaTime_ = SaturatingAdd(mediaTime_, stop - start);
    sample->SetMediaTime(&mediaStart, &mediaTime_);
    sample->SetSyncPoint(true);
    if (discontinuity_) {
        sample->SetDiscontinuity(true);
        discontinuity_ = false;
    }
    return kFillDelivered;
}
