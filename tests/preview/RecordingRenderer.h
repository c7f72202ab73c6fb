#pragma once
// A renderer for the preview's tests, of video unless told another major
// type: it keeps the times, flags, bytes and (for pictures) the samples'
// shape of every sample it is given,
// drops none however late, and reports the new segment it saw.

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/BaseRenderer.h"
#include "platform/media/MediaFormats.h"

class TRecordingRenderer : public TBCBaseRenderer {
public:
    explicit TRecordingRenderer(const TGUID& majorType = MEDIATYPE_Video)
        : TBCBaseRenderer(u"Recorder", GUID_NULL), majorType_(majorType) {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
        return type.majortype == majorType_ ? S_OK : E_FAIL;
    }
    HRESULT NewSegmentSeen(REFERENCE_TIME& start) {
        std::lock_guard lock(mutex_);
        start = segmentStart_;
        return segments_ ? S_OK : S_FALSE;
    }
    struct TRecord {
        REFERENCE_TIME start, stop;
        bool discontinuity;
        std::vector<uint8_t> bytes;
        double sampleAspect;
    };
    std::vector<TRecord> Records() {
        std::lock_guard lock(mutex_);
        return records_;
    }
    HRESULT EndOfStream() override {
        ended_ = true;
        return TBCBaseRenderer::EndOfStream();
    }
    std::atomic<bool> ended_{false};

protected:
    REFERENCE_TIME LateLimit() const override { return kMaxReferenceTime; }
    void DoRenderSample(IMediaSample* sample) override {
        TRecord record{};
        sample->GetTime(&record.start, &record.stop);
        record.discontinuity = sample->IsDiscontinuity() == S_OK;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        record.bytes.assign(data, data + sample->GetActualDataLength());
        if (const VIDEOINFO* info = VideoInfoOf(InputPin()->CurrentMediaType().get()))
            record.sampleAspect = SampleAspectOf(info->bmiHeader);
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(record));
        segmentStart_ = InputPin()->CurrentStartTime();
        ++segments_;
    }

private:
    TGUID majorType_;
    std::mutex mutex_;
    std::vector<TRecord> records_;
    REFERENCE_TIME segmentStart_ = -1;
    int segments_ = 0;
};

// Polls Done for up to 5 s.
template <class Pred>
bool WaitUntil(Pred done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}
