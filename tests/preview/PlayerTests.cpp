/*
 * Drives a TAVPlayer inside a TFilterGraph and checks which source pins get connected, what the
 * player's properties say afterwards and how many media objects stay alive. The fixture sets the
 * graph on the player before each test and takes it away after. Tests about pins put a recording
 * renderer in the graph first, then open a file, then activate the graph. They reach the source
 * behind the player through its IAVConfig interface to look at pins and sample counts.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include "GraphHostFixtures.h"
#include "PreviewMedia.h"
#include "RecordingRenderer.h"
#include "platform/media/BaseObject.h"
#include "preview/AVPlayer.h"

namespace {

// A video renderer that refuses planar pictures.
class TPackedOnlyRenderer : public TRecordingRenderer {
public:
    // Refuses the YV12 subtype alone and leaves other types to the base class, so a connection can
    // still succeed with 32-bit pictures.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
        return type.subtype == MEDIASUBTYPE_YV12 ? E_FAIL : TRecordingRenderer::CheckMediaType(type);
    }
};

class PlayerTest : public ::testing::Test {
protected:
    // PulseAudio clients take their server from this variable. A socket path under /nonexistent
    // keeps the tests off the machine's sound server, and the last argument replaces a value
    // already in the environment.
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    void SetUp() override { player_.SetFilterGraph(&host_); }
    // The graph goes inactive before the player leaves it. Members are destroyed after this, in
    // reverse order of declaration, so the player goes before the graph.
    void TearDown() override {
        host_.SetActive(false);
        player_.SetFilterGraph(nullptr);
    }
    // A video renderer registered before the player, as the preview frame orders them.
    void AddVideoRenderer(TIntfPtr<TRecordingRenderer> renderer) {
        // SetUp has already registered the player. Taking it out and setting it again after the
        // insertion puts the renderer ahead of it.
        player_.SetFilterGraph(nullptr);
        video_ = MakeIntf<TLoggingProvider>("Video", log_, renderer);
        host_.InsertFilterProvider(video_.get());
        player_.SetFilterGraph(&host_);
    }
    // Null until a file has been opened, because the player has no IAVConfig of its own to offer.
    // The cast relies on the object behind that interface being a TFFPushSource. The caller gets
    // no reference: the player keeps the source alive, and the next open replaces it.
    TFFPushSource* Source() {
        TIntfPtr<IAVConfig> config;
        if (!Supports(&player_, config)) return nullptr;
        return static_cast<TFFPushSource*>(config.get());
    }

    TGraphHostLog log_;
    TFilterGraph host_{nullptr};
    TAVPlayer player_{nullptr};
    TIntfPtr<TLoggingProvider> video_;
};

// No file is open, so the values come from the player alone. Later tests lean on two of them: the
// YV12 mode picks the first pin to be tried, and a loop count of 1 lets an open succeed.
TEST_F(PlayerTest, ANewPlayerHasThePreviewDefaults) {
    EXPECT_EQ(player_.LoopCount(), 1);
    EXPECT_EQ(player_.ShowMode(), TAVShowMode::smYv12);
    EXPECT_EQ(player_.ThreadCount(), 1);
    EXPECT_EQ(player_.BufferSize(), 30);
    EXPECT_EQ(player_.StartTime(), 0);
    EXPECT_EQ(player_.EndTime(), 0);
    EXPECT_FALSE(player_.DisableAudio());
    EXPECT_EQ(player_.Options()->Count(), 0);
}

TEST_F(PlayerTest, ActivationRendersTheVideoPinOfTheShowModeThenTheSound) {
    auto renderer = MakeIntf<TRecordingRenderer>();
    AddVideoRenderer(renderer);
    player_.SetName(u"plyPlayer");
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::AviWithSound)));
    host_.SetActive(true);
    TFFPushSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->VideoPinYV12()->IsConnected());
    EXPECT_FALSE(source->VideoPinRGB32()->IsConnected());
    EXPECT_TRUE(source->AudioPin()->IsConnected());
    // The renderer was registered first and takes index 0, so the player's filter is at 1, under
    // the name given to the player.
    EXPECT_EQ(GraphFilterNames(host_.Graph())[1], "plyPlayer");
}

TEST_F(PlayerTest, ARendererRefusingPlanarPicturesGetsTheRgbPinAndThePlayerKeepsItsMode) {
    auto renderer = MakeIntf<TPackedOnlyRenderer>();
    AddVideoRenderer(renderer);
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::VideoOnly)));
    host_.SetActive(true);
    TFFPushSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->VideoPinYV12()->IsConnected());
    EXPECT_TRUE(source->VideoPinRGB32()->IsConnected());
    // The fallback concerns this connection only; the property still holds what was asked for.
    EXPECT_EQ(player_.ShowMode(), TAVShowMode::smYv12);
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(WaitUntil([&] { return !renderer->Records().empty(); }));
    // 320 x 240 x 4 is 307200 bytes, where a YV12 picture of that size would have 115200.
    EXPECT_EQ(renderer->Records().front().bytes.size(), 320u * 240u * 4u) << "32-bit pictures";
}

TEST_F(PlayerTest, AnAudioOnlyFileRendersNoVideoPin) {
    // With a renderer present, unconnected video pins must come from the file having no pictures,
    // not from a lack of something to connect to.
    AddVideoRenderer(MakeIntf<TRecordingRenderer>());
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::WavOnly)));
    host_.SetActive(true);
    TFFPushSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->VideoPinYV12()->IsConnected());
    EXPECT_FALSE(source->VideoPinRGB32()->IsConnected());
    EXPECT_TRUE(source->AudioPin()->IsConnected());
    // Play was not called: opening and activating must be enough to get sound samples queued on
    // the pin.
    EXPECT_TRUE(WaitUntil([&] { return source->AudioPin()->SampleCount() > 0; })) << "decoding started";
}

TEST_F(PlayerTest, ASecondOpenReleasesThePreviousSource) {
    // Counted after SetUp, so the fixture's own objects are in the baseline. Both opens use the
    // same file, which makes the two later counts comparable: a source or pin left over from the
    // first would raise the second.
    const int before = TBCBaseObject::ObjectCount();
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::VideoOnly)));
    const int withOne = TBCBaseObject::ObjectCount();
    EXPECT_GT(withOne, before);
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::VideoOnly)));
    EXPECT_EQ(TBCBaseObject::ObjectCount(), withOne);
}

TEST_F(PlayerTest, OpeningFailsForAMissingFileAndRaisesForABadLoopCount) {
    EXPECT_FALSE(player_.OpenSourceFile(u"/nonexistent/preview-player.avi"));
    // A failed open returns false, leaves no file name and keeps its reason in OpenError, which
    // the next successful open empties.
    EXPECT_TRUE(player_.FileName().IsEmpty());
    EXPECT_EQ(player_.OpenError(), u"Input file /nonexistent/preview-player.avi does not exist or cannot be read: "
                                   u"No such file or directory");
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::VideoOnly)));
    EXPECT_TRUE(player_.OpenError().IsEmpty());
    // The setter accepts 0; the exception comes from the open that follows.
    player_.SetLoopCount(0);
    EXPECT_THROW(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::VideoOnly)), Exception);
}

TEST_F(PlayerTest, ShowModeCannotChangeOnAnActiveGraph) {
    // No file is open here, so the graph being active is enough to block the change.
    host_.SetActive(true);
    try {
        player_.SetShowMode(TAVShowMode::smRgb32);
        // FAIL returns from the test instead of throwing, so the handler below doesn't catch it.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Can not change ShowMode when filtergraph is active!");
    }
    host_.SetActive(false);
    player_.SetShowMode(TAVShowMode::smRgb32);
    EXPECT_EQ(player_.ShowMode(), TAVShowMode::smRgb32);
}

TEST_F(PlayerTest, TheSameFilterChainWithOtherSpacingOrCaseIsNotPassedOn) {
    player_.SetVideoFilters(u"scale=160:120");
    player_.SetVideoFilters(u"Scale=160:120 ");
    // The old spelling proves that the second call was dropped: had it been taken, the text would
    // read back with the capital and the trailing space.
    EXPECT_EQ(player_.VideoFilters(), u"scale=160:120");
    player_.SetVideoFilters(u"scale=80:60");
    EXPECT_EQ(player_.VideoFilters(), u"scale=80:60");
}

TEST_F(PlayerTest, TheSourcesInterfacesAreReachedThroughThePlayer) {
    TIntfPtr<IAVConfig> config;
    EXPECT_FALSE(Supports(&player_, config)) << "no source yet";
    ASSERT_TRUE(player_.OpenSourceFile(PreviewMediaPath(TPreviewMedia::VideoOnly)));
    TIntfPtr<IMediaSeeking> seeking;
    EXPECT_TRUE(Supports(&player_, config));
    EXPECT_TRUE(Supports(&player_, seeking));
    TIntfPtr<IGraphFilterProvider> provider;
    EXPECT_TRUE(Supports(&player_, provider));
    EXPECT_EQ(Source()->ObjectName(), u"FFMPEG Source Filter");
}

} // namespace
