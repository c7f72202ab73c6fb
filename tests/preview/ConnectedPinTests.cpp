/*
 * Puts two hand-made pictures into the YV12 pin of a loaded source and checks what a recording
 * renderer connected to it receives. The pictures and the end mark are queued before the graph
 * runs, so the expected delivery is fixed: two samples, then the end of the stream.
 */
#include <gtest/gtest.h>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "RecordingRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/media/MediaFormats.h"
#include "preview/PictureCopy.h"
#include "preview/PushPinBitmap.h"

namespace {

TEST(PreviewConnectedPins, QueuedPicturesReachARendererThenTheEnd) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr);
    ASSERT_EQ(hr, S_OK);
    auto graph = MakeIntf<TGraphManager>();
    auto renderer = MakeIntf<TRecordingRenderer>();
    ASSERT_EQ(graph->AddFilter(source.get(), u"Source"), S_OK);
    ASSERT_EQ(graph->AddFilter(renderer.get(), u"Recorder"), S_OK);
    TBCPushPinBitmap* pin = source->VideoPinYV12();
    ASSERT_EQ(pin->Connect(renderer->InputPin(), nullptr), S_OK);

    const size_t size = PackedPictureSize(TAVShowMode::smYv12, 320, 240);
    // Each picture is filled with its own byte, 10 or 11, to tell them apart. Times go in as
    // seconds and arrive in units of 100 ns: 0.04 s becomes 400000.
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> picture(size, static_cast<uint8_t>(10 + i));
        pin->AppendSample(CopyToSample(picture.data(), static_cast<int>(size), i * 0.04, (i + 1) * 0.04));
    }
    source->SetEndOfFile(true);
    graph->Run();
    // The graph completes a pending start when asked for its state.
    ASSERT_TRUE(WaitUntil([&] {
        FILTER_STATE state;
        graph->GetState(0, &state);
        return renderer->ended_.load();
    }));
    const auto records = renderer->Records();
    ASSERT_EQ(records.size(), 2u);
    // Only the first sample after the start is marked as a discontinuity; the second follows it
    // without a gap.
    EXPECT_TRUE(records[0].discontinuity);
    EXPECT_FALSE(records[1].discontinuity);
    EXPECT_EQ(records[0].start, 0);
    EXPECT_EQ(records[0].stop, 400000);
    EXPECT_EQ(records[1].start, 400000);
    EXPECT_EQ(records[0].bytes[0], 10);
    EXPECT_EQ(records[1].bytes[0], 11);
    // Starts at a value that is no valid position, so a call that leaves it unwritten shows.
    REFERENCE_TIME segmentStart = -1;
    EXPECT_EQ(renderer->NewSegmentSeen(segmentStart), S_OK);
    EXPECT_EQ(segmentStart, source->StartPosition());
    graph->Stop();
    graph->RemoveFilter(renderer.get());
    graph->RemoveFilter(source.get());
}

} // namespace
