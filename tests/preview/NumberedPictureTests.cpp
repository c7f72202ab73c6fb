// The pictures of the numbered fixture, passed through the source's YV12 pin
// into a renderer, still tell their index and their second: what the seeking
// tests read to know where a picture came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "RecordingRenderer.h"
#include "Yv12Pictures.h"
#include "platform/media/GraphManager.h"
#include "preview/PictureCopy.h"
#include "preview/PushPinBitmap.h"

namespace {

// Size of the fixture's pictures. The width also serves as the row length when the index is read
// back, so it must match the packed samples.
constexpr int kNumberedWidth = 320, kNumberedHeight = 240;

TEST(PreviewNumberedPictures, RenderedPicturesTellTheirIndexAndSecond) {
    // Picks both ends of the 125 pictures and both sides of the first change of second, between 24
    // and 25. Keep the list ascending: the map below hands pictures out by rising index, and the
    // records are compared with this list by position.
    const std::vector<int> wanted = {0, 1, 24, 25, 124};
    for (const TPreviewMedia media : {TPreviewMedia::AviWithSound, TPreviewMedia::MatroskaWithSound}) {
        const String path = PreviewMediaPath(media);
        SCOPED_TRACE(path.ToUtf8());
        // Decoded by the test until the source decodes for itself.
        std::map<int, std::vector<uint8_t>> pictures;
        int decoded = 0;
        ForEachDecodedFrame(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, double time) {
            if (std::find(wanted.begin(), wanted.end(), decoded) != wanted.end()) {
                // At 25 pictures a second each lasts 0.04 s, so picture 24 is due at 0.96 s. The
                // millisecond of slack allows for containers that round their times.
                EXPECT_NEAR(time, decoded * 0.04, 0.001) << "picture " << decoded;
                pictures[decoded] = PackYv12(frame);
            }
            ++decoded;
        });
        EXPECT_EQ(decoded, 125);
        // The loops below pair pictures with wanted indices, so a missing one must end the test
        // here.
        ASSERT_EQ(pictures.size(), wanted.size());

        HRESULT hr = E_FAIL;
        auto source = LoadPreview(path, hr);
        ASSERT_EQ(hr, S_OK);
        auto graph = MakeIntf<TGraphManager>();
        auto renderer = MakeIntf<TRecordingRenderer>();
        ASSERT_EQ(graph->AddFilter(source.get(), u"Source"), S_OK);
        ASSERT_EQ(graph->AddFilter(renderer.get(), u"Recorder"), S_OK);
        TBCPushPinBitmap* pin = source->VideoPinYV12();
        ASSERT_EQ(pin->Connect(renderer->InputPin(), nullptr), S_OK);
        // One after the other, so the renderer need not wait seconds of its clock.
        double start = 0;
        for (const auto& [index, bytes] : pictures) {
            // The five samples run without gaps from 0 to 0.2 s, although picture 124 was decoded
            // at 4.96 s.
            pin->AppendSample(CopyToSample(bytes.data(), static_cast<int>(bytes.size()), start, start + 0.04));
            start += 0.04;
        }
        // Set once all samples are queued and before the graph runs. The wait below ends on the
        // renderer's end flag, so it needs an end of stream to arrive.
        source->SetEndOfFile(true);
        graph->Run();
        ASSERT_TRUE(WaitUntil([&] {
            FILTER_STATE state;
            graph->GetState(0, &state);
            // Only the end flag decides; the state fetched above is not looked at.
            return renderer->ended_.load();
        }));
        const auto records = renderer->Records();
        ASSERT_EQ(records.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            SCOPED_TRACE(wanted[i]);
            const std::vector<uint8_t>& bytes = records[i].bytes;
            // A sample may be longer than the packed picture but not shorter, because the readers
            // below index straight into its bytes.
            ASSERT_GE(bytes.size(), PackedPictureSize(TAVShowMode::smYv12, kNumberedWidth, kNumberedHeight));
            EXPECT_EQ(ReadTestPictureIndex(bytes.data(), kNumberedWidth), wanted[i]);
            // Integer division: 24 gives second 0, 25 gives 1 and 124 gives 4.
            const int second = wanted[i] / 25;
            const TTestColour colour = MiddleColourOfYv12(bytes, kNumberedWidth, kNumberedHeight);
            EXPECT_EQ(NearestTestSecond(colour), second);
            const TTestColour made = TestSecondColour(second);
            // Being nearest to the right second could still hide a shifted colour, so each
            // component must also lie within 8 levels of the one made.
            EXPECT_NEAR(colour.y, made.y, 8);
            EXPECT_NEAR(colour.u, made.u, 8);
            EXPECT_NEAR(colour.v, made.v, 8);
        }
        graph->Stop();
        graph->RemoveFilter(renderer.get());
        graph->RemoveFilter(source.get());
    }
}

} // namespace
