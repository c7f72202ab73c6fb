// Loads arbitrary bytes into the preview's source through a "stream:" URL and
// plays a bounded number of steps of a manual clock into renderers that take
// every sample. Loading may fail or raise the source's documented errors; the
// play must neither crash, hang nor leak media objects.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "engine/StreamProtocol.h"
#include "FuzzTarget.h"
#include "platform/media/BaseRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Streams.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"
#include "preview/PushSource.h"

namespace {

// The input is registered as a stream, and its URL is loaded by a source that is joined in a graph
// to one sink for video and one for audio. The graph then runs against a clock moved by hand until
// it reports completion or the steps run out. It is stopped and emptied before the media objects
// are counted again.
constexpr int kPlaySteps = 100;
// 100 steps of 40 ms let the clock advance by 4 seconds at most, which bounds the play for any
// input.
constexpr int kStepMs = 40;

// Takes every sample of one major type, however late, and reads its bytes.
class TFuzzSink : public TBCBaseRenderer {
public:
    explicit TFuzzSink(const TGUID& majorType) : TBCBaseRenderer(u"Sink", GUID_NULL), majorType_(majorType) {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override { return type.majortype == majorType_ ? S_OK : E_FAIL; }
    unsigned Checksum() const noexcept { return checksum_; }

protected:
    REFERENCE_TIME LateLimit() const override { return kMaxReferenceTime; }
    void DoRenderSample(IMediaSample* sample) override {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // One byte in 64 is enough to touch the buffer along its length: a sample of 200 bytes is
        // read at 0, 64, 128 and 192, an empty one not at all.
        for (long i = 0; i < sample->GetActualDataLength(); i += 64) checksum_ += data[i];
    }

private:
    TGUID majorType_;
    // Atomic, so that it can be read while another thread renders samples.
    std::atomic<unsigned> checksum_{0};
};

void Play(const String& url) {
    auto source = MakeIntf<TFFPushSource>(u"Preview source");
    source->SetLoopCount(1);
    source->SetBufferSize(8);
    HRESULT loaded = E_FAIL;
    try {
        loaded = source->Load(url, nullptr);
    } catch (const Exception&) {
        // Nothing has been put in a graph yet, so releasing the source is all the cleanup needed.
        return;
    }
    if (loaded != S_OK) return;
    auto graph = MakeIntf<TGraphManager>();
    auto video = MakeIntf<TFuzzSink>(MEDIATYPE_Video);
    auto audio = MakeIntf<TFuzzSink>(MEDIATYPE_Audio);
    Require(graph->AddFilter(video.get(), u"Video") == S_OK);
    Require(graph->AddFilter(source.get(), u"Source") == S_OK);
    Require(graph->AddFilter(audio.get(), u"Audio") == S_OK);
    // Video counts as rendered only if its pin was really connected. A failed audio connection is
    // ignored, and the play goes on without it.
    if (source->HasVideo() && graph->Render(source->VideoPinYV12()) == S_OK) source->SetVideoRendered(true);
    if (source->HasAudio()) graph->Render(source->AudioPin());
    TManualClock clock(1000);
    graph->Run();
    for (int step = 0; step < kPlaySteps; ++step) {
        FILTER_STATE state;
        graph->GetState(0, &state);
        long code;
        LONG_PTR p1, p2;
        bool complete = false;
        while (graph->GetEvent(&code, &p1, &p2, 0) == S_OK) complete = complete || code == EC_COMPLETE;
        if (complete) break;
        clock.Advance(kStepMs);
        // The clock does not move by itself, so this short real wait gives streaming threads time
        // to work between steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Streaming has to end before the filters are taken out of the graph.
    Require(graph->Stop() == S_OK);
    for (IBaseFilter* filter : {static_cast<IBaseFilter*>(video.get()), static_cast<IBaseFilter*>(source.get()),
                                static_cast<IBaseFilter*>(audio.get())})
        graph->RemoveFilter(filter);
}

} // namespace

FUZZ_TARGET(preview_source_fuzzer, data, size) {
    // Taken before anything is made. Play drops its references on every return, so the count must
    // come back to this number.
    const int objects = TBCBaseObject::ObjectCount();
    auto stream = std::make_shared<TBytesStream>(TBytes(data, data + size));
    const int id = RegisterStream(stream);
    Play(StreamURL(id));
    UnregisterStream(id);
    Require(TBCBaseObject::ObjectCount() == objects);
    return 0;
}
