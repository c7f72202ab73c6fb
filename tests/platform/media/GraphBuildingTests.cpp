/*
 * Checks how the graph manager and the capture graph builder pick, create and connect filters, and
 * how a host installed as the graph's site can steer them. The host records what it is asked, and
 * its flags decide whether it accepts a filter or helps with a pin that cannot be rendered. The
 * tables rebuild the fixture for each case, since the graph's filters and the host's records would
 * otherwise add up. Expected filter counts include the source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SyntheticSource.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/CaptureGraphBuilder.h"
#include "platform/media/FilterMoniker.h"
#include "platform/media/GraphManager.h"
#include "platform/media/VideoRenderer.h"

using namespace media_test;

namespace {

const TGUID kHostService = TGUID::Parse("{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}");

// A host as the graph component is: the graph's site, answering the host
// service with itself. Its unable-to-render answer can add a renderer first.
class TGraphHost : public TImplements<TBCUnknown, IAMGraphBuilderCallback, IAMFilterGraphCallback, IServiceProvider> {
public:
    TGraphHost() : TImplements(u"Graph host", nullptr) {}

    // Asked while there is only a moniker, so a failure here means the filter is never made. The
    // name and class id are joined into one string for the tests to compare.
    HRESULT SelectedFilter(IMoniker* moniker) override {
        String name, classId;
        moniker->ReadProperty(u"FriendlyName", name);
        moniker->ReadProperty(u"CLSID", classId);
        selected.push_back(name.ToUtf8() + " " + classId.ToUtf8());
        return acceptSelected ? S_OK : E_FAIL;
    }
    // Asked once the filter exists; a failure keeps the finished filter out of the graph.
    HRESULT CreatedFilter(IBaseFilter* filter) override {
        TGUID classId = GUID_NULL;
        filter->GetClassID(&classId);
        created.push_back(classId);
        return acceptCreated ? S_OK : E_FAIL;
    }
    // S_FALSE says the host cannot help and rendering fails. S_OK after adding a filter lets the
    // graph connect the pin after all.
    HRESULT UnableToRender(IPin* pin) override {
        unrendered.push_back(pin);
        if (!addOnUnable) return S_FALSE;
        graph->AddFilter(addOnUnable.get(), u"Added by the host");
        return S_OK;
    }
    HRESULT QueryService(const TGUID& service, const TGUID& iid, void** obj) override {
        *obj = nullptr;
        // Both the service and the interface must be known; anything else becomes E_NOINTERFACE.
        return service == kHostService && QueryInterface(iid, obj) == S_OK ? S_OK : E_NOINTERFACE;
    }

    bool acceptSelected = true;
    bool acceptCreated = true;
    TIntfPtr<IBaseFilter> addOnUnable;
    // Holds no reference, so the host does not keep the graph alive and the object count can
    // return to its start.
    IGraphBuilder* graph = nullptr;
    std::vector<std::string> selected;
    std::vector<TGUID> created;
    // Plain addresses kept only for comparison with the pin a test rendered.
    std::vector<IPin*> unrendered;
};

int FilterCount(IGraphBuilder* graph) {
    TIntfPtr<IEnumFilters> all;
    graph->EnumFilters(all);
    TIntfPtr<IBaseFilter> filter;
    ULONG fetched;
    int count = 0;
    while (all->Next(1, &filter, &fetched) == S_OK) ++count;
    return count;
}

class GraphBuildingTest : public ::testing::Test {
protected:
    void SetUp() override {
        objectsBefore_ = TBCBaseObject::ObjectCount();
        graph_ = MakeIntf<TGraphManager>();
        TSyntheticFormat format;
        format.audio = true;
        source_ = MakeIntf<TSyntheticSource>(format);
        host_ = MakeIntf<TGraphHost>();
        host_->graph = graph_.get();
        graph_->AddFilter(source_.get(), u"Source");
        // The host sets itself as the site through each of its callback interfaces.
        graph_->SetSite(static_cast<IAMGraphBuilderCallback*>(host_.get()));
        graph_->SetSite(static_cast<IAMFilterGraphCallback*>(host_.get()));
    }
    void TearDown() override {
        // The site is cleared while the host is still alive, so the graph has let go of it before
        // either is released.
        graph_->SetSite(nullptr);
        graph_.Reset();
        source_.Reset();
        host_.Reset();
        EXPECT_EQ(TBCBaseObject::ObjectCount(), objectsBefore_);
    }

    TIntfPtr<TGraphManager> graph_;
    TIntfPtr<TSyntheticSource> source_;
    TIntfPtr<TGraphHost> host_;

private:
    int objectsBefore_ = 0;
};

TEST_F(GraphBuildingTest, RenderTellsTheHostOfWhatItChoosesAndMakesAndOfWhatItCannotRender) {
    // The counts show how far each attempt got. A renderer passed over is selected but not created
    // (1, 0); a refused one is created (1, 1) but leaves only the source in the graph. For video
    // nothing is selected at all, so the host's answer decides the outcome.
    struct {
        const char* name;
        bool audio;
        bool acceptSelected, acceptCreated;
        bool addRendererOnUnable;
        HRESULT result;
        size_t selected, created, unrendered;
        int filters;
    } const cases[] = {
        {"audio renderer accepted", true, true, true, false, S_OK, 1, 1, 0, 2},
        {"audio renderer passed over", true, false, true, false, VFW_E_CANNOT_RENDER, 1, 0, 1, 1},
        {"audio renderer refused", true, true, false, false, VFW_E_CANNOT_RENDER, 1, 1, 1, 1},
        {"video, the host gives up", false, true, true, false, VFW_E_CANNOT_RENDER, 0, 0, 1, 1},
        {"video, the host adds a renderer", false, true, true, true, S_OK, 0, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        host_->acceptSelected = c.acceptSelected;
        host_->acceptCreated = c.acceptCreated;
        if (c.addRendererOnUnable) host_->addOnUnable = MakeIntf<TVideoRenderer>();
        IPin* pin = c.audio ? source_->AudioPin() : source_->VideoPin();
        EXPECT_EQ(graph_->Render(pin), c.result);
        // Asserted rather than expected, because the check below reads the first element.
        ASSERT_EQ(host_->selected.size(), c.selected);
        if (c.selected) {
            EXPECT_EQ(host_->selected[0], "Audio Renderer " + GUIDToString(CLSID_AudioRenderer).ToUtf8());
        }
        ASSERT_EQ(host_->created.size(), c.created);
        if (c.created) {
            EXPECT_EQ(host_->created[0], CLSID_AudioRenderer);
        }
        ASSERT_EQ(host_->unrendered.size(), c.unrendered);
        if (c.unrendered) {
            EXPECT_EQ(host_->unrendered[0], pin);
        }
        EXPECT_EQ(FilterCount(graph_.get()), c.filters);
        host_->addOnUnable.Reset();
    }
}

TEST_F(GraphBuildingTest, AFilterMadeFromAMonikerJoinsOnlyWhatTheHostAccepts) {
    struct {
        const char* name;
        bool acceptSelected, acceptCreated;
        HRESULT result;
        size_t made, created;
        int filters;
    } const cases[] = {
        {"accepted", true, true, S_OK, 1, 1, 2},
        {"passed over before it is made", false, true, E_FAIL, 0, 0, 1},
        {"refused once made", true, false, E_FAIL, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        host_->acceptSelected = c.acceptSelected;
        host_->acceptCreated = c.acceptCreated;
        // Counts the factory's calls, telling a refusal before creation (0) from one after it (1).
        // It is declared before the moniker, whose factory refers to it.
        size_t made = 0;
        const TIntfPtr<IMoniker> moniker = MakeIntf<TFilterMoniker>(u"Device", CLSID_VideoRenderer, [&made] {
            ++made;
            return TIntfPtr<IBaseFilter>(MakeIntf<TVideoRenderer>());
        });
        TIntfPtr<IBaseFilter> filter;
        EXPECT_EQ(graph_->AddSourceFilterForMoniker(moniker.get(), u"Capture", filter), c.result);
        EXPECT_EQ(host_->selected, (std::vector<std::string>{"Device " + GUIDToString(CLSID_VideoRenderer).ToUtf8()}));
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(host_->created.size(), c.created);
        EXPECT_EQ(FilterCount(graph_.get()), c.filters);
        // The output is filled only on success, so a refused filter does not reach the caller
        // although it was made.
        EXPECT_EQ(filter.get() != nullptr, Succeeded(c.result));
    }
}

TEST_F(GraphBuildingTest, TheCaptureBuilderRendersOnePinOfEachAskedType) {
    // The table needs an address to point at; a null pointer there asks for every type.
    const TGUID audio = MEDIATYPE_Audio;
    struct {
        const char* name;
        const TGUID* majorType;
        bool videoRenderer;
        HRESULT result;
        bool videoConnected, audioConnected;
    } const cases[] = {
        {"every type", nullptr, true, S_OK, true, true},
        {"sound only", &audio, true, S_OK, false, true},
        {"a picture nothing renders", nullptr, false, S_OK, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The graph keeps its own reference; the temporary one ends with this statement.
        if (c.videoRenderer) graph_->AddFilter(MakeIntf<TVideoRenderer>().get(), u"Video Renderer");
        TIntfPtr<ICaptureGraphBuilder2> builder = MakeIntf<TCaptureGraphBuilder>();
        TIntfPtr<IGraphBuilder> given;
        // The builder has no graph yet, so both calls must fail before SetFiltergraph.
        EXPECT_EQ(builder->RenderStream(nullptr, source_.get()), E_UNEXPECTED) << "without a graph";
        EXPECT_EQ(builder->GetFiltergraph(given), E_UNEXPECTED);
        builder->SetFiltergraph(graph_.get());
        // One connected pin is enough for success: in the third case no filter takes the picture,
        // yet the sound connects and the result is S_OK.
        EXPECT_EQ(builder->RenderStream(c.majorType, source_.get()), c.result);
        EXPECT_EQ(source_->VideoPin()->IsConnected(), c.videoConnected);
        EXPECT_EQ(source_->AudioPin()->IsConnected(), c.audioConnected);
        // The sound pin is connected in all three cases by now, so no free pin of that type
        // remains.
        EXPECT_EQ(builder->RenderStream(&audio, source_.get()), VFW_E_CANNOT_RENDER) << "the sound pin is taken";
    }
}

TEST_F(GraphBuildingTest, TheGraphAnswersServiceQueriesThroughItsSite) {
    TIntfPtr<IServiceProvider> provider;
    ASSERT_TRUE(Supports(graph_, provider));
    void* callback = nullptr;
    ASSERT_EQ(provider->QueryService(kHostService, IAMFilterGraphCallback::IID, &callback), S_OK);
    // The query returned a counted reference. Adopt takes it over without adding another, so the
    // count TearDown compares comes out even.
    TIntfPtr<IAMFilterGraphCallback> answered = TIntfPtr<IAMFilterGraphCallback>::Adopt(
        static_cast<IAMFilterGraphCallback*>(callback));
    EXPECT_EQ(answered.get(), static_cast<IAMFilterGraphCallback*>(host_.get()));
    EXPECT_EQ(provider->QueryService(GUID_NULL, IAMFilterGraphCallback::IID, &callback), E_NOINTERFACE);
    // The graph only forwards service queries, so without a site the same question goes
    // unanswered.
    graph_->SetSite(nullptr);
    EXPECT_EQ(provider->QueryService(kHostService, IAMFilterGraphCallback::IID, &callback), E_NOINTERFACE);
    // The first query stored the host's address here, so null shows that a failed query overwrites
    // the old value.
    EXPECT_EQ(callback, nullptr);
}

} // namespace
