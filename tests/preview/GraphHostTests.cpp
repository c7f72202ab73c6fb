/*
 * Drives a filter graph host through activation, mode changes, commands, events, filter selection
 * and volume, and checks what its providers, listeners and handlers are told and in which order.
 * Fake providers and listeners append to the shared log_, so calls from both sides form one
 * sequence that is compared as a whole. SetActive(true) builds the graph and pulls in the
 * providers' filters; events raised on it wait until PumpMessages runs. The sound tests join a
 * source to an audio renderer from a provider's OnAdded callback, then read the renderer's
 * settings or tap its samples.
 */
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
#include "TestDvd.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/FilterMoniker.h"
#include "platform/media/VideoRenderer.h"

namespace {

class GraphHostTest : public ::testing::Test {
protected:
    // Points PulseAudio clients at a socket that does not exist, so the audio renderer reaches no
    // sound server and the tests play to its silent device. The 1 replaces a value already in the
    // environment. It has to be set before the first renderer is opened, hence once for the suite.
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    // Deactivates while the log and the providers still exist, since providers are called again as
    // their filters leave. This also runs after a failed ASSERT.
    void TearDown() override { host_.SetActive(false); }

    TIntfPtr<TLoggingProvider> AddProvider(const std::string& name, TIntfPtr<IBaseFilter> filter = {}) {
        auto provider = MakeIntf<TLoggingProvider>(name, log_, std::move(filter));
        // On an active host this moves the filter into the graph at once and logs the calls; on an
        // inactive one that waits for activation.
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
        // Render needs the graph, which exists only once the host is active, and the source
        // already in it, so it runs from the provider's notice that the filter was added. The
        // closure keeps its own reference to the source.
        provider->OnAdded = [this, source] { EXPECT_EQ(host_.Graph()->Render(source->AudioPin()), S_OK); };
        return source;
    }
    // Follows the connection from the source's audio pin to the filter that owns the pin at the
    // other end. The result is empty when the audio pin is not connected.
    TIntfPtr<TAudioRenderer> RenderedAudio(TFFPushSource& source) {
        TIntfPtr<IPin> input;
        if (source.AudioPin()->ConnectedTo(input) != S_OK) return {};
        TIntfPtr<IBaseFilter> filter;
        PIN_DIRECTION direction;
        String name;
        input->QueryPinInfo(filter, &direction, name);
        // The cast is not checked at run time. It relies on Render having joined the audio pin to
        // a TAudioRenderer, which callers arrange with AddSoundSource followed by activation.
        return TIntfPtr<TAudioRenderer>(static_cast<TAudioRenderer*>(filter.get()));
    }
    // Raises Code on the graph as a filter would.
    void Raise(long code, LONG_PTR param1 = 0, LONG_PTR param2 = 0) {
        TIntfPtr<IMediaEventSink> sink;
        ASSERT_TRUE(Supports(&host_, sink));
        sink->Notify(code, param1, param2);
    }

    // Declared first and so destroyed last: the providers hold a reference to it and the host's
    // handlers append to it.
    TGraphHostLog log_;
    TFilterGraph host_{nullptr};
    // Keeps the providers alive until the fixture ends, past the deactivation in TearDown that
    // calls them once more.
    std::vector<TIntfPtr<TLoggingProvider>> providers_;
};

TEST_F(GraphHostTest, WithoutProvidersActivationMakesAnEmptyGraphAndTellsTheListeners) {
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    int activations = 0;
    host_.OnActivate = [&](TObject*) { log_.push_back("OnActivate"); ++activations; };
    host_.SetActive(true);
    // Activating an active host must change nothing: the log below still holds one OnActivate and
    // one notice to the listener.
    host_.SetActive(true);
    ASSERT_TRUE(host_.Active());
    EXPECT_TRUE(GraphFilterNames(host_.Graph()).empty());
    // OnActivate runs before the listeners are told. They get control event 7 with parameter 1
    // here and with 0 on deactivation.
    EXPECT_EQ(log_, (TGraphHostLog{"OnActivate", "control 7 1"}));
    host_.SetActive(false);
    EXPECT_FALSE(host_.Active());
    EXPECT_EQ(host_.Graph(), nullptr);
    EXPECT_EQ(log_.back(), "control 7 0");
    // The listener is a local, and the host outlives this test body, so it must be unregistered
    // before the function returns.
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, ProvidersFiltersGoInAndOutInRegistrationOrderUnderTheirNames) {
    AddProvider("First", MakeIntf<TRecordingRenderer>());
    AddProvider("Second", MakeIntf<TRecordingRenderer>(MEDIATYPE_Audio));
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    EXPECT_TRUE(log_.empty()) << "an inactive host adds nothing";

    host_.SetActive(true);
    // Providers are served one at a time: notice 0, the name, the filter, then notice 1 when the
    // filter is in. The listeners hear of the activation only after the last provider is done.
    EXPECT_EQ(log_, (TGraphHostLog{"First:0", "First:name", "First:filter", "First:1", "Second:0", "Second:name",
                                   "Second:filter", "Second:1", "control 7 1"}));
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"First", "Second"}));

    log_.clear();
    host_.SetActive(false);
    // On the way out the order turns round: listeners hear first, before a provider is touched.
    // The providers then leave in registration order, not in reverse, with notices 2 and 3, and
    // are not asked for their names again.
    EXPECT_EQ(log_, (TGraphHostLog{"control 7 0", "First:2", "First:filter", "First:3", "Second:2", "Second:filter",
                                   "Second:3"}));
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, AProviderJoiningOrLeavingAnActiveGraphMovesItsFilter) {
    host_.SetActive(true);
    auto provider = AddProvider("Late", MakeIntf<TRecordingRenderer>());
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Late"}));
    // Removing the provider takes its filter out while the graph stays active, with the same three
    // calls as a deactivation.
    host_.RemoveFilterProvider(provider.get());
    EXPECT_TRUE(GraphFilterNames(host_.Graph()).empty());
    EXPECT_EQ(log_, (TGraphHostLog{"Late:0", "Late:name", "Late:filter", "Late:1", "Late:2", "Late:filter", "Late:3"}));
}

TEST_F(GraphHostTest, CommandsTellTheListenersAndStateFollowsTheGraph) {
    // With no graph to command, the three calls report false, and the state is gsUninitialized,
    // which is distinct from gsStopped.
    EXPECT_FALSE(host_.Play());
    EXPECT_FALSE(host_.Pause());
    EXPECT_FALSE(host_.Stop());
    EXPECT_EQ(host_.GraphState(), gsUninitialized);
    EXPECT_TRUE(log_.empty()) << "without a graph no listener hears of a command";

    AddProvider("Renderer", MakeIntf<TRecordingRenderer>());
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    host_.SetActive(true);
    // Drops what activation and the provider logged, leaving only the lines of the commands.
    log_.clear();
    EXPECT_EQ(host_.GraphState(), gsStopped);
    // The renderer has no input connected, so there is no picture to wait for and the pause is
    // complete when the call returns.
    EXPECT_TRUE(host_.Pause());
    EXPECT_EQ(host_.GraphState(), gsPaused);
    EXPECT_TRUE(host_.Play());
    EXPECT_EQ(host_.GraphState(), gsPlaying);
    EXPECT_TRUE(host_.Stop());
    EXPECT_EQ(host_.GraphState(), gsStopped);
    // The first number tells the commands apart: 1 for Pause, 0 for Play and 2 for Stop, in the
    // order they were given.
    EXPECT_EQ(log_, (TGraphHostLog{"control 1 0", "control 0 0", "control 2 0"}));
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, PauseIsFalseWhileTheGraphStillWaitsForAPicture) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr);
    ASSERT_EQ(hr, S_OK);
    auto renderer = MakeIntf<TRecordingRenderer>();
    // Registered before the source, so that this renderer is already in the graph when the
    // source's OnAdded renders the video pin.
    AddProvider("Renderer", renderer);
    auto provider = AddProvider("Source", TIntfPtr<IBaseFilter>(source.get()));
    // Sound-less and not yet marked as rendered, the source decodes nothing: the renderer waits.
    provider->OnAdded = [&] { EXPECT_EQ(host_.Graph()->Render(source->ActiveVideoPin()), S_OK); };
    host_.SetActive(true);
    // False here means that the change has not finished, not that it was refused: the state
    // already reads gsPaused.
    EXPECT_FALSE(host_.Pause());
    EXPECT_EQ(host_.GraphState(), gsPaused) << "on its way to pause";
}

TEST_F(GraphHostTest, TheCaptureModeRebuildsTheGraphWithACaptureBuilderOnIt) {
    TIntfPtr<ICaptureGraphBuilder2> builder;
    host_.SetActive(true);
    EXPECT_FALSE(Supports(&host_, builder));
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    // The host is active, so the provider joins at once. The clear that follows drops those lines,
    // and the log then starts with the mode change.
    AddProvider("Renderer", MakeIntf<TRecordingRenderer>());
    log_.clear();

    // On an active host a new mode takes the graph down and builds another, so a pointer from an
    // earlier Graph() call does not stand for the new one.
    host_.SetMode(gmCapture);
    EXPECT_EQ(host_.Mode(), gmCapture);
    EXPECT_EQ(log_, (TGraphHostLog{"control 7 0", "Renderer:2", "Renderer:filter", "Renderer:3", "Renderer:0",
                                   "Renderer:name", "Renderer:filter", "Renderer:1", "control 7 1"}));
    ASSERT_TRUE(Supports(&host_, builder));
    TIntfPtr<IGraphBuilder> graph;
    ASSERT_EQ(builder->GetFiltergraph(graph), S_OK);
    // The builder has to work on the host's own graph; on a graph of its own it would not see the
    // filters the providers put in.
    EXPECT_EQ(graph.get(), host_.Graph());
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Renderer"}));

    host_.SetActive(false);
    // The capture builder goes with the graph it worked on, although the mode is still gmCapture.
    EXPECT_FALSE(Supports(&host_, builder));
    host_.SetMode(gmNormal);
    EXPECT_FALSE(host_.Active()) << "an inactive host stays inactive";
    host_.RemoveEventListener(&listener);
}

// The DVD mode's graph is the builder's; its navigator's interfaces come once a disc is rendered.
TEST_F(GraphHostTest, TheDvdModeRebuildsTheGraphFromADvdBuilderAndHandsOutItsNavigator) {
    host_.SetActive(true);
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    AddProvider("Renderer", MakeIntf<TRecordingRenderer>());
    log_.clear();

    // The host is already active, so the log shows the same full teardown and rebuild as for the
    // capture mode.
    host_.SetMode(gmDVD);
    EXPECT_EQ(host_.Mode(), gmDVD);
    EXPECT_EQ(log_, (TGraphHostLog{"control 7 0", "Renderer:2", "Renderer:filter", "Renderer:3", "Renderer:0",
                                   "Renderer:name", "Renderer:filter", "Renderer:1", "control 7 1"}));
    TIntfPtr<IDvdGraphBuilder> builder;
    ASSERT_TRUE(Supports(&host_, builder));
    TIntfPtr<IGraphBuilder> graph;
    ASSERT_EQ(builder->GetFiltergraph(graph), S_OK);
    EXPECT_EQ(graph.get(), host_.Graph());
    TIntfPtr<IMediaControl> control;
    EXPECT_TRUE(Supports(&host_, control)) << "the graph's interfaces come last";
    TIntfPtr<IDvdControl2> dvdControl;
    TIntfPtr<IDvdInfo2> dvdInfo;
    EXPECT_FALSE(Supports(&host_, dvdControl)) << "no disc rendered yet";

    // A failed render leaves no navigator to hand out, and the same builder can then be given a
    // good folder.
    EXPECT_EQ(builder->RenderDvdVideoVolume(u"/nonexistent/VIDEO_TS"), VFW_E_DVD_RENDERFAIL);
    EXPECT_FALSE(Supports(&host_, dvdControl));
    EXPECT_EQ(builder->RenderDvdVideoVolume(TestDvdMenuFolder()), S_OK);
    EXPECT_TRUE(Supports(&host_, dvdControl));
    ASSERT_TRUE(Supports(&host_, dvdInfo));
    ULONG titles = 0;
    EXPECT_EQ(dvdInfo->GetNumberOfTitles(&titles), S_OK);
    EXPECT_EQ(titles, 2u);
    // Rendering the disc added the navigator and an audio renderer behind the provider's filter,
    // which went in when the graph was rebuilt.
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Renderer", "DVD Navigator", "Audio Renderer"}));

    host_.SetActive(false);
    EXPECT_FALSE(Supports(&host_, builder));
    // The host answers for its current graph, not for what it handed out earlier: it refuses
    // although dvdInfo still holds an interface obtained above.
    EXPECT_FALSE(Supports(&host_, dvdControl));
    host_.RemoveEventListener(&listener);
}

TEST_F(GraphHostTest, OnSelectedFilterHearsOfTheFilterTheGraphChoosesAndMayPassItOver) {
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "passed over");
        std::vector<std::string> selected;
        // The return value decides whether the graph may use the filter. The handler refers to
        // this round's accept and selected, so each round sets a new one and deactivates the host
        // before they go out of scope.
        host_.OnSelectedFilter = [&](TObject* sender, IMoniker*, const String& name, const TGUID& classId) {
            EXPECT_EQ(sender, &host_);
            selected.push_back(name.ToUtf8() + " " + GUIDToString(classId).ToUtf8());
            return accept;
        };
        host_.SetActive(true);
        // The moniker carries the name and class id that the handler is shown, and a callback that
        // makes the filter.
        const TIntfPtr<IMoniker> moniker = MakeIntf<TFilterMoniker>(
            u"Chosen", CLSID_VideoRenderer, [] { return TIntfPtr<IBaseFilter>(MakeIntf<TRecordingRenderer>()); });
        TIntfPtr<IBaseFilter> filter;
        // With only one candidate, passing it over leaves the graph nothing to add, so the call
        // fails with E_FAIL and the graph stays empty.
        EXPECT_EQ(host_.Graph()->AddSourceFilterForMoniker(moniker.get(), u"Chosen", filter), accept ? S_OK : E_FAIL);
        EXPECT_EQ(selected, (std::vector<std::string>{"Chosen " + GUIDToString(CLSID_VideoRenderer).ToUtf8()}));
        EXPECT_EQ(GraphFilterNames(host_.Graph()).size(), accept ? 1u : 0u);
        host_.SetActive(false);
    }
}

TEST_F(GraphHostTest, EventsReachListenersThenTheHandlersOnTheGuiThread) {
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    host_.OnDSEvent = [&](TObject*, long code, LONG_PTR, LONG_PTR) { log_.push_back("ds " + std::to_string(code)); };
    host_.OnGraphErrorAbort = [&](TObject*, HRESULT hr) { log_.push_back("abort " + std::to_string(hr)); };
    host_.OnGraphPaused = [&](TObject*, HRESULT hr) { log_.push_back("paused " + std::to_string(hr)); };
    host_.OnGraphVideoSizeChanged = [&](TObject*, int width, int height) {
        log_.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    };
    host_.SetActive(true);
    log_.clear();
    Raise(EC_PAUSED);
    // The width is in the low 16 bits and the height in the 16 above; the shift binds tighter than
    // the |, so this is 320 by 180.
    Raise(EC_VIDEO_SIZE_CHANGED, 320 | 180 << 16);
    Raise(EC_ERRORABORT, E_FAIL);
    EXPECT_TRUE(log_.empty()) << "events wait for the host's window";
    PumpMessages();
    // Events come out in the order they were raised, and one event passes the listener, OnDSEvent
    // and its own handler before the next begins.
    EXPECT_EQ(log_, (TGraphHostLog{"graph 14", "ds 14", "paused 0", "graph 10", "ds 10", "size 320x180", "graph 3",
                                   "ds 3", "abort " + std::to_string(E_FAIL)}));
    host_.RemoveEventListener(&listener);
}

// The handler a code names gets the event's parameters decoded; no other handler hears of it.
TEST_F(GraphHostTest, EachGraphEventReachesItsOwnHandlerWithItsParameters) {
    auto renderer = MakeIntf<TRecordingRenderer>();
    IBaseFilter* filter = renderer.get();
    IPin* pin = renderer->GetPin(0);
    const String first = u"first", second = u"second";
    const REFERENCE_TIME segmentTime = 12'345;
    // Pointers are logged as decimal numbers, so a case can check that the very object passed in
    // reached the handler.
    auto address = [](const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); };
    auto said = [&](std::string line) { log_.push_back(std::move(line)); };
    // The helpers below build handlers that share a parameter list and differ in their text. The
    // inner closures capture by value because name is a parameter that ends when the helper
    // returns.
    auto result = [&](const char* name) {
        return [=](TObject*, HRESULT hr) { said(name + (" " + std::to_string(hr))); };
    };
    auto notify = [&](const char* name) { return [=](TObject*) { said(name); }; };
    auto streamError = [&](const char* name) {
        return [=](TObject*, HRESULT hr, DWORD value) { said(name + (" " + std::to_string(hr) + " " + std::to_string(value))); };
    };
    auto streamControl = [&](const char* name) {
        return [=](TObject*, IPin* p, DWORD cookie) { said(name + (" " + address(p) + " " + std::to_string(cookie))); };
    };
    // The first value is an enumerator printed as its number: SNDDEV_ERROR_Open reads 1 and
    // SNDDEV_ERROR_Write reads 9.
    auto soundError = [&](const char* name) {
        return [=](TObject*, TSndDevError when, DWORD error) {
            said(name + (" " + std::to_string(when) + " " + std::to_string(error)));
        };
    };
    host_.OnGraphComplete = [&](TObject*, HRESULT hr, IBaseFilter* r) { said("complete " + std::to_string(hr) + " " + address(r)); };
    host_.OnGraphUserAbort = notify("user abort");
    host_.OnGraphErrorAbort = result("error abort");
    host_.OnGraphStreamErrorStopped = streamError("stream error stopped");
    host_.OnGraphStreamErrorStillPlaying = streamError("stream error still playing");
    host_.OnGraphErrorStillPlaying = result("error still playing");
    host_.OnGraphPaletteChanged = notify("palette");
    host_.OnGraphVideoSizeChanged = [&](TObject*, int w, int h) { said("size " + std::to_string(w) + "x" + std::to_string(h)); };
    host_.OnGraphQualityChange = notify("quality");
    host_.OnGraphClockChanged = notify("clock changed");
    host_.OnGraphPaused = result("paused");
    host_.OnGraphOpeningFile = [&](TObject*, bool opening) { said(opening ? "opening" : "opened"); };
    host_.OnGraphBufferingData = [&](TObject*, bool buffering) { said(buffering ? "buffering" : "buffered"); };
    host_.OnGraphFullscreenLost = [&](TObject*, IBaseFilter* r) { said("fullscreen lost " + address(r)); };
    host_.OnGraphOleEvent = [&](TObject*, const String& a, const String& b) { said("ole " + a.ToUtf8() + " " + b.ToUtf8()); };
    host_.OnGraphStreamControlStopped = streamControl("control stopped");
    host_.OnGraphStreamControlStarted = streamControl("control started");
    host_.OnGraphEndOfSegment = [&](TObject*, REFERENCE_TIME t, DWORD n) { said("segment " + std::to_string(t) + " " + std::to_string(n)); };
    // A second parameter of 0 arrives as removed being true, and 1 as false, so the flag is the
    // reverse of the number in the event.
    host_.OnGraphDeviceLost = [&](TObject*, IInterface* d, bool removed) { said("device " + address(d) + (removed ? " removed" : " back")); };
    host_.OnGraphStepComplete = notify("step");
    host_.OnGraphTimeCodeAvailable = [&](TObject*, IBaseFilter* f, DWORD id) { said("time code " + address(f) + " " + std::to_string(id)); };
    host_.OnGraphEXTDeviceModeChange = [&](TObject*, DWORD mode, DWORD id) { said("mode " + std::to_string(mode) + " " + std::to_string(id)); };
    host_.OnGraphChanged = notify("graph changed");
    host_.OnGraphClockUnset = notify("clock unset");
    host_.OnGraphVMRRenderDevice = [&](TObject*, int device) { said("render device " + std::to_string(device)); };
    host_.OnGraphSNDDevInError = soundError("sound in");
    host_.OnGraphSNDDevOutError = soundError("sound out");
    host_.SetActive(true);
    // Added directly rather than through a provider, so no provider calls mix into the log.
    ASSERT_EQ(host_.Graph()->AddFilter(filter, u"Renderer"), S_OK);
    // Event parameters are integers wide enough for a pointer, so objects travel as addresses. The
    // strings, the segment time and the renderer are locals of this test and stay alive until the
    // loop has pumped the last event.
    const auto p = [](const void* q) { return reinterpret_cast<LONG_PTR>(q); };
    // Codes whose parameter works as a flag (opening, buffering, device lost) are listed twice,
    // once for each value.
    const struct {
        long code;
        LONG_PTR param1, param2;
        std::string heard;
    } cases[] = {
        {EC_COMPLETE, E_FAIL, p(filter), "complete " + std::to_string(E_FAIL) + " " + address(filter)},
        {EC_USERABORT, 0, 0, "user abort"},
        {EC_ERRORABORT, E_OUTOFMEMORY, 0, "error abort " + std::to_string(E_OUTOFMEMORY)},
        {EC_STREAM_ERROR_STOPPED, E_FAIL, 7, "stream error stopped " + std::to_string(E_FAIL) + " 7"},
        {EC_STREAM_ERROR_STILLPLAYING, E_FAIL, 8, "stream error still playing " + std::to_string(E_FAIL) + " 8"},
        {EC_ERROR_STILLPLAYING, E_ABORT, 0, "error still playing " + std::to_string(E_ABORT)},
        {EC_PALETTE_CHANGED, 0, 0, "palette"},
        {EC_VIDEO_SIZE_CHANGED, 640 | 480 << 16, 0, "size 640x480"},
        {EC_QUALITY_CHANGE, 0, 0, "quality"},
        {EC_CLOCK_CHANGED, 0, 0, "clock changed"},
        {EC_PAUSED, S_FALSE, 0, "paused 1"},
        {EC_OPENING_FILE, 1, 0, "opening"},
        {EC_OPENING_FILE, 0, 0, "opened"},
        {EC_BUFFERING_DATA, 1, 0, "buffering"},
        {EC_BUFFERING_DATA, 0, 0, "buffered"},
        {EC_FULLSCREEN_LOST, 0, p(filter), "fullscreen lost " + address(filter)},
        {EC_OLE_EVENT, p(&first), p(&second), "ole first second"},
        {EC_STREAM_CONTROL_STOPPED, p(pin), 3, "control stopped " + address(pin) + " 3"},
        {EC_STREAM_CONTROL_STARTED, p(pin), 4, "control started " + address(pin) + " 4"},
        {EC_END_OF_SEGMENT, p(&segmentTime), 2, "segment 12345 2"},
        {EC_DEVICE_LOST, p(filter), 0, "device " + address(filter) + " removed"},
        {EC_DEVICE_LOST, p(filter), 1, "device " + address(filter) + " back"},
        {EC_STEP_COMPLETE, 0, 0, "step"},
        {EC_TIMECODE_AVAILABLE, p(filter), 5, "time code " + address(filter) + " 5"},
        {EC_EXTDEVICE_MODE_CHANGE, 2, 6, "mode 2 6"},
        {EC_GRAPH_CHANGED, 0, 0, "graph changed"},
        {EC_CLOCK_UNSET, 0, 0, "clock unset"},
        {EC_VMR_RENDERDEVICE_SET, 2, 0, "render device 2"},
        {EC_SNDDEV_IN_ERROR, SNDDEV_ERROR_Open, 11, "sound in 1 11"},
        {EC_SNDDEV_OUT_ERROR, SNDDEV_ERROR_Write, 12, "sound out 9 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heard);
        log_.clear();
        Raise(c.code, c.param1, c.param2);
        PumpMessages();
        // Comparing the whole log, cleared for each case, also catches a handler that reacts to a
        // code other than its own: its line would be one too many.
        EXPECT_EQ(log_, TGraphHostLog{c.heard});
    }
    host_.Graph()->RemoveFilter(filter);
}

TEST_F(GraphHostTest, AnExceptionOfAHandlerGoesToTheApplicationAndTheNextEventStillGoesOut) {
    // Collects the exceptions that reach the application, so it has to exist before the messages
    // are pumped.
    TFakeAppServices services;
    int sizes = 0;
    host_.OnGraphPaused = [](TObject*, HRESULT) { throw Exception("handler failed"); };
    host_.OnGraphVideoSizeChanged = [&](TObject*, int, int) { ++sizes; };
    host_.SetActive(true);
    Raise(EC_PAUSED);
    // Queued before the first handler throws, so it shows that the failure does not lose the event
    // behind it. Its parameters are 0; only the call is counted.
    Raise(EC_VIDEO_SIZE_CHANGED);
    PumpMessages();
    EXPECT_EQ(services.exceptions, (std::vector<std::string>{"handler failed"}));
    EXPECT_EQ(sizes, 1);
}

TEST_F(GraphHostTest, ClearGraphRemovesWhatRenderAddedAndKeepsTheProvidersFilters) {
    auto source = AddSoundSource(TPreviewMedia::WavOnly);
    host_.SetActive(true);
    ASSERT_EQ(GraphFilterNames(host_.Graph()).size(), 2u) << "the source and the audio renderer Render added";
    // Clearing removes filters but keeps the host active, so the graph itself remains and can be
    // inspected.
    host_.ClearGraph();
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Source"}));
    // The source that stays must also lose its link to the removed renderer, not just its
    // neighbour in the filter list.
    EXPECT_FALSE(TPinList(source.get()).Connected(2));
}

TEST_F(GraphHostTest, VolumeAndBalanceReachTheAudioRendererAlsoWhenItJoinsLater) {
    // The last two fields are what the renderer should report: volume from -10000 for silence to 0
    // for full, and balance with 0 in the middle.
    struct TCase {
        bool linear;
        int volume, balance;
        long attenuation, balanceGiven;
    };
    // Settings beyond the range count as its ends: volume 20000 gives 0 like 10000, and balance
    // -20000 is converted as -10000. Without the linear scale, volume is only shifted, 5000 -
    // 10000 = -5000, and the balance passes through unchanged.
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
        // The provider of the round before has already left the host, so its reference can go;
        // back() below then means this round's provider.
        providers_.clear();
        // Set while there is no graph, so the host has to remember the values and apply them when
        // the renderer joins during activation.
        host_.SetLinearVolume(c.linear);
        host_.SetVolume(c.volume);
        host_.SetBalance(c.balance);
        auto source = AddSoundSource(TPreviewMedia::WavOnly);
        host_.SetActive(true);
        auto audio = RenderedAudio(*source);
        ASSERT_TRUE(audio);
        // Start values other than 0, so that a getter that wrote nothing cannot pass where 0 is
        // expected.
        long volume = 1, balance = 1;
        audio->get_Volume(&volume);
        audio->get_Balance(&balance);
        EXPECT_EQ(volume, c.attenuation);
        EXPECT_EQ(balance, c.balanceGiven);
        // Full volume is 0 on both scales, so one expected value serves the linear and the direct
        // cases.
        host_.SetVolume(10000);
        audio->get_Volume(&volume);
        EXPECT_EQ(volume, 0) << "a change reaches a renderer already in the graph";
        host_.SetActive(false);
        // Without this the next activation would add this round's source again beside the new one.
        host_.RemoveFilterProvider(providers_.back().get());
    }
}

} // namespace

// What the silent device was given, as left and right samples.
struct TTappedStereo {
    // Filled in pairs, so the same index in both vectors belongs to the same moment.
    std::vector<int16_t> left, right;
};

TEST_F(GraphHostTest, VolumeAndBalanceScaleWhatTheSilentDevicePlays) {
    const std::vector<uint8_t> pcm = StereoWavPcm();
    // The samples are 16 bits, low byte first, with left and right alternating: i / 2 is the
    // sample's number, even for left and odd for right. Bytes 0-1 go to the left set, 2-3 to the
    // right, 4-5 to the left again.
    std::set<int16_t> sourceLeft, sourceRight;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        (i / 2 % 2 ? sourceRight : sourceLeft).insert(int16_t(pcm[i] | pcm[i + 1] << 8));
    // What a channel should sound like: nothing but zeros, or the file's samples unscaled.
    enum TChannel { kSilenced, kUntouched };
    struct TCase {
        int volume, balance;
        TChannel left, right;
    };
    // Balance silences one side and leaves the other as it was: -10000 mutes the right channel,
    // 10000 the left.
    const TCase cases[] = {
        {10000, 0, kUntouched, kUntouched},
        {0, 0, kSilenced, kSilenced},
        {10000, -10000, kUntouched, kSilenced},
        {10000, 10000, kSilenced, kUntouched},
    };
    // The tap is called on the device thread, so its writes are locked.
    std::mutex tappedMutex;
    TTappedStereo tapped;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", balance " << c.balance);
        // Needs no lock: the previous round's renderer, and its thread with it, is gone by now.
        tapped = {};
        host_.SetVolume(c.volume);
        host_.SetBalance(c.balance);
        auto source = AddSoundSource(TPreviewMedia::StereoWav);
        host_.SetActive(true);
        auto audio = RenderedAudio(*source);
        ASSERT_TRUE(audio);
        // Set between activation, which creates the renderer, and Play, so that no sound is
        // missed.
        audio->SetTap([&](std::span<const BYTE> bytes) {
            std::lock_guard lock(tappedMutex);
            // A frame is four bytes, two for left and two for right; the bound i + 3 skips an
            // incomplete frame at the end. Bytes 0x34 0x12 make the sample 0x1234.
            for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
                tapped.left.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
                tapped.right.push_back(int16_t(bytes[i + 2] | bytes[i + 3] << 8));
            }
        });
        // The wait that follows asks for 8000 bytes, which at 4 bytes a frame is 2000 samples for
        // each channel, twice the 1000 non-zero ones that the check demands of an untouched
        // channel.
        ASSERT_TRUE(host_.Play());
        // A quarter of the second played; asking for the state lets the graph finish starting.
        EXPECT_TRUE(WaitUntil([&] { return host_.GraphState() == gsPlaying && audio->BytesConsumed() >= 8000; }));
        host_.Stop();
        // The device thread ends with the renderer.
        host_.SetActive(false);
        host_.RemoveFilterProvider(providers_.back().get());
        // Gives up the test's own reference, which would otherwise keep the renderer and its
        // thread alive while the samples are read below without the lock.
        audio.Reset();
        // Judges one channel against the values its own side has in the file. Order is not
        // compared, because playing may begin with silence, but a scaled sample shows when its
        // value is not in the set.
        const auto check = [](const std::vector<int16_t>& samples, const std::set<int16_t>& source,
                              TChannel expected) {
            const auto heard = std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
            // A single non-zero sample is enough to fail a silenced channel.
            if (expected == kSilenced) return heard == 0;
            // Silence before the sound, then nothing but the file's own samples.
            return heard >= 1000 && std::all_of(samples.begin(), samples.end(), [&](int16_t s) {
                       return s == 0 || source.contains(s);
                   });
        };
        // The sides are checked separately, so a failure tells which channel was scaled wrongly.
        EXPECT_TRUE(check(tapped.left, sourceLeft, c.left)) << "left";
        EXPECT_TRUE(check(tapped.right, sourceRight, c.right)) << "right";
    }
}
