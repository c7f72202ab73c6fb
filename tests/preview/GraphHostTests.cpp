#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "../platform/ui/FakeAppServices.h"
#include "../platform/ui/MessagePump.h"
#include "GraphHostFixtures.h"
#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "RecordingRenderer.h"
#include "platform/media/AudioRenderer.h"

namespace {

class GraphHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    void TearDown() override { host_.SetActive(false); }

    TIntfPtr<TLoggingProvider> AddProvider(const std::string& name, TIntfPtr<IBaseFilter> filter = {}) {
        auto provider = MakeIntf<TLoggingProvider>(name, log_, std::move(filter));
        host_.InsertFilterProvider(provider.get());
        providers_.push_back(provider);
        return provider;
    }
    // A provider of a preview source of Media, buffering as the player's, that renders its sound pin once added.
    TIntfPtr<TFFPushSource> AddSoundSource(TPreviewMedia media) {
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(media), hr, [](TFFPushSource& s) { s.SetBufferSize(30); });
        EXPECT_EQ(hr, S_OK);
        auto provider = AddProvider("Source", TIntfPtr<IBaseFilter>(source.get()));
        provider->OnAdded = [this, source] { EXPECT_EQ(host_.Graph()->Render(source->AudioPin()), S_OK); };
        return source;
    }
    TIntfPtr<TAudioRenderer> RenderedAudio(TFFPushSource& source) {
        TIntfPtr<IPin> input;
        if (source.AudioPin()->ConnectedTo(input) != S_OK) return {};
        TIntfPtr<IBaseFilter> filter;
        PIN_DIRECTION direction;
        String name;
        input->QueryPinInfo(filter, &direction, name);
        return TIntfPtr<TAudioRenderer>(static_cast<TAudioRenderer*>(filter.get()));
    }
    // Raises Code on the graph as a filter would.
    void Raise(long code, LONG_PTR param1 = 0) {
        TIntfPtr<IMediaEventSink> sink;
        ASSERT_TRUE(Supports(&host_, sink));
        sink->Notify(code, param1, 0);
    }

    TGraphHostLog log_;
    TFilterGraph host_{nullptr};
    std::vector<TIntfPtr<TLoggingProvider>> providers_;
};

TEST_F(GraphHostTest, WithoutProvidersActivationMakesAnEmptyGraphAndTellsTheListeners) {
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    int activations = 0;
    host_.OnActivate = [&](TObject*) { log_.push_back("OnActivate"); ++activations; };
    host_.SetActive(true);
    host_.SetActive(true);
    ASSERT_TRUE(host_.Active());
    EXPECT_TRUE(GraphFilterNames(host_.Graph()).empty());
    EXPECT_EQ(log_, (TGraphHostLog{"OnActivate", "control 7 1"}));
    host_.SetActive(false);
    EXPECT_FALSE(host_.Active());
    EXPECT_EQ(host_.Graph(), nullptr);
    EXPECT_EQ(log_.back(), "control 7 0");
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, ProvidersFiltersGoInAndOutInRegistrationOrderUnderTheirNames) {
    AddProvider("First", MakeIntf<TRecordingRenderer>());
    AddProvider("Second", MakeIntf<TRecordingRenderer>(MEDIATYPE_Audio));
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    EXPECT_TRUE(log_.empty()) << "an inactive host adds nothing";

    host_.SetActive(true);
    EXPECT_EQ(log_, (TGraphHostLog{"First:0", "First:name", "First:filter", "First:1", "Second:0", "Second:name",
                                   "Second:filter", "Second:1", "control 7 1"}));
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"First", "Second"}));

    log_.clear();
    host_.SetActive(false);
    EXPECT_EQ(log_, (TGraphHostLog{"control 7 0", "First:2", "First:filter", "First:3", "Second:2", "Second:filter",
                                   "Second:3"}));
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, AProviderJoiningOrLeavingAnActiveGraphMovesItsFilter) {
    host_.SetActive(true);
    auto provider = AddProvider("Late", MakeIntf<TRecordingRenderer>());
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Late"}));
    host_.RemoveFilterProvider(provider.get());
    EXPECT_TRUE(GraphFilterNames(host_.Graph()).empty());
    EXPECT_EQ(log_, (TGraphHostLog{"Late:0", "Late:name", "Late:filter", "Late:1", "Late:2", "Late:filter", "Late:3"}));
}

TEST_F(GraphHostTest, CommandsTellTheListenersAndStateFollowsTheGraph) {
    EXPECT_FALSE(host_.Play());
    EXPECT_FALSE(host_.Pause());
    EXPECT_FALSE(host_.Stop());
    EXPECT_EQ(host_.GraphState(), gsUninitialized);
    EXPECT_TRUE(log_.empty()) << "without a graph no listener hears of a command";

    AddProvider("Renderer", MakeIntf<TRecordingRenderer>());
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    host_.SetActive(true);
    log_.clear();
    EXPECT_EQ(host_.GraphState(), gsStopped);
    EXPECT_TRUE(host_.Pause());
    EXPECT_EQ(host_.GraphState(), gsPaused);
    EXPECT_TRUE(host_.Play());
    EXPECT_EQ(host_.GraphState(), gsPlaying);
    EXPECT_TRUE(host_.Stop());
    EXPECT_EQ(host_.GraphState(), gsStopped);
    EXPECT_EQ(log_, (TGraphHostLog{"control 1 0", "control 0 0", "control 2 0"}));
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, PauseIsFalseWhileTheGraphStillWaitsForAPicture) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr);
    ASSERT_EQ(hr, S_OK);
    auto renderer = MakeIntf<TRecordingRenderer>();
    AddProvider("Renderer", renderer);
    auto provider = AddProvider("Source", TIntfPtr<IBaseFilter>(source.get()));
    // Sound-less and not yet marked as rendered, the source decodes nothing: the renderer waits.
    provider->OnAdded = [&] { EXPECT_EQ(host_.Graph()->Render(source->ActiveVideoPin()), S_OK); };
    host_.SetActive(true);
    EXPECT_FALSE(host_.Pause());
    EXPECT_EQ(host_.GraphState(), gsPaused) << "on its way to pause";
}

TEST_F(GraphHostTest, ModesWithoutABuilderAreRefused) {
    EXPECT_THROW(host_.SetMode(gmCapture), EDSKitException);
    EXPECT_THROW(host_.SetMode(gmDVD), EDSKitException);
    EXPECT_EQ(host_.Mode(), gmNormal);
}

TEST_F(GraphHostTest, EventsReachListenersThenTheHandlersOnTheGuiThread) {
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    host_.OnDSEvent = [&](TObject*, long code, LONG_PTR, LONG_PTR) { log_.push_back("ds " + std::to_string(code)); };
    host_.OnGraphErrorAbort = [&](TObject*, HRESULT hr) { log_.push_back("abort " + std::to_string(hr)); };
    host_.OnGraphPaused = [&](TObject*) { log_.push_back("paused"); };
    host_.OnGraphVideoSizeChanged = [&](TObject*, int width, int height) {
        log_.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    };
    host_.SetActive(true);
    log_.clear();
    Raise(EC_PAUSED);
    Raise(EC_VIDEO_SIZE_CHANGED, 320 | 180 << 16);
    Raise(EC_ERRORABORT, E_FAIL);
    EXPECT_TRUE(log_.empty()) << "events wait for the host's window";
    PumpMessages();
    EXPECT_EQ(log_, (TGraphHostLog{"graph 14", "ds 14", "paused", "graph 10", "ds 10", "size 320x180", "graph 3",
                                   "ds 3", "abort " + std::to_string(E_FAIL)}));
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, AnExceptionOfAHandlerGoesToTheApplicationAndTheNextEventStillGoesOut) {
    TFakeAppServices services;
    int sizes = 0;
    host_.OnGraphPaused = [](TObject*) { throw Exception("handler failed"); };
    host_.OnGraphVideoSizeChanged = [&](TObject*, int, int) { ++sizes; };
    host_.SetActive(true);
    Raise(EC_PAUSED);
    Raise(EC_VIDEO_SIZE_CHANGED);
    PumpMessages();
    EXPECT_EQ(services.exceptions, (std::vector<std::string>{"handler failed"}));
    EXPECT_EQ(sizes, 1);
}

TEST_F(GraphHostTest, ClearGraphRemovesWhatRenderAddedAndKeepsTheProvidersFilters) {
    auto source = AddSoundSource(TPreviewMedia::WavOnly);
    host_.SetActive(true);
    ASSERT_EQ(GraphFilterNames(host_.Graph()).size(), 2u) << "the source and the audio renderer Render added";
    host_.ClearGraph();
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Source"}));
    EXPECT_FALSE(TPinList(source.get()).Connected(2));
}

TEST_F(GraphHostTest, VolumeAndBalanceReachTheAudioRendererAlsoWhenItJoinsLater) {
    struct TCase {
        bool linear;
        int volume, balance;
        long attenuation, balanceGiven;
    };
    const TCase cases[] = {
        {true, 0, 0, -10000, 0},
        {true, 10000, 0, 0, 0},
        {true, 20000, -20000, 0, LinearBalanceToAttenuation(-10000)},
        {true, 5000, 5000, LinearVolumeToAttenuation(5000), LinearBalanceToAttenuation(5000)},
        {false, 5000, -10000, -5000, -10000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linear << " " << c.volume << " " << c.balance);
        host_.SetActive(false);
        providers_.clear();
        host_.SetLinearVolume(c.linear);
        host_.SetVolume(c.volume);
        host_.SetBalance(c.balance);
        auto source = AddSoundSource(TPreviewMedia::WavOnly);
        host_.SetActive(true);
        auto audio = RenderedAudio(*source);
        ASSERT_TRUE(audio);
        long volume = 1, balance = 1;
        audio->get_Volume(&volume);
        audio->get_Balance(&balance);
        EXPECT_EQ(volume, c.attenuation);
        EXPECT_EQ(balance, c.balanceGiven);
        host_.SetVolume(10000);
        audio->get_Volume(&volume);
        EXPECT_EQ(volume, 0) << "a change reaches a renderer already in the graph";
        host_.SetActive(false);
        host_.RemoveFilterProvider(providers_.back().get());
    }
}

} // namespace

// What the silent device was given, as left and right samples.
struct TTappedStereo {
    std::vector<int16_t> left, right;
};

TEST_F(GraphHostTest, VolumeAndBalanceScaleWhatTheSilentDevicePlays) {
    const std::vector<uint8_t> pcm = StereoWavPcm();
    std::set<int16_t> sourceLeft, sourceRight;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        (i / 2 % 2 ? sourceRight : sourceLeft).insert(int16_t(pcm[i] | pcm[i + 1] << 8));
    enum TChannel { kSilenced, kUntouched };
    struct TCase {
        int volume, balance;
        TChannel left, right;
    };
    const TCase cases[] = {
        {10000, 0, kUntouched, kUntouched},
        {0, 0, kSilenced, kSilenced},
        {10000, -10000, kUntouched, kSilenced},
        {10000, 10000, kSilenced, kUntouched},
    };
    std::mutex tappedMutex;
    TTappedStereo tapped;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", balance " << c.balance);
        tapped = {};
        host_.SetVolume(c.volume);
        host_.SetBalance(c.balance);
        auto source = AddSoundSource(TPreviewMedia::StereoWav);
        host_.SetActive(true);
        auto audio = RenderedAudio(*source);
        ASSERT_TRUE(audio);
        audio->SetTap([&](std::span<const BYTE> bytes) {
            std::lock_guard lock(tappedMutex);
            for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
                tapped.left.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
                tapped.right.push_back(int16_t(bytes[i + 2] | bytes[i + 3] << 8));
            }
        });
        ASSERT_TRUE(host_.Play());
        // A quarter of the second played; asking for the state lets the graph finish starting.
        EXPECT_TRUE(WaitUntil([&] { return host_.GraphState() == gsPlaying && audio->BytesConsumed() >= 8000; }));
        host_.Stop();
        // The device thread ends with the renderer.
        host_.SetActive(false);
        host_.RemoveFilterProvider(providers_.back().get());
        audio.Reset();
        const auto check = [](const std::vector<int16_t>& samples, const std::set<int16_t>& source,
                              TChannel expected) {
            const auto heard = std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
            if (expected == kSilenced) return heard == 0;
            // Silence before the sound, then nothing but the file's own samples.
            return heard >= 1000 && std::all_of(samples.begin(), samples.end(), [&](int16_t s) {
                       return s == 0 || source.contains(s);
                   });
        };
        EXPECT_TRUE(check(tapped.left, sourceLeft, c.left)) << "left";
        EXPECT_TRUE(check(tapped.right, sourceRight, c.right)) << "right";
    }
}
