#include <gtest/gtest.h>

#include <vector>

#include "SyntheticSource.h"
#include "platform/media/AudioRenderer.h"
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

    HRESULT CreatedFilter(IBaseFilter* filter) override {
        TGUID classId = GUID_NULL;
        filter->GetClassID(&classId);
        created.push_back(classId);
        return acceptCreated ? S_OK : E_FAIL;
    }
    HRESULT UnableToRender(IPin* pin) override {
        unrendered.push_back(pin);
        if (!addOnUnable) return S_FALSE;
        graph->AddFilter(addOnUnable.get(), u"Added by the host");
        return S_OK;
    }
    HRESULT QueryService(const TGUID& service, const TGUID& iid, void** obj) override {
        *obj = nullptr;
        return service == kHostService && QueryInterface(iid, obj) == S_OK ? S_OK : E_NOINTERFACE;
    }

    bool acceptCreated = true;
    TIntfPtr<IBaseFilter> addOnUnable;
    IGraphBuilder* graph = nullptr;
    std::vector<TGUID> created;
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

TEST_F(GraphBuildingTest, RenderTellsTheHostOfWhatItMakesAndOfWhatItCannotRender) {
    struct {
        const char* name;
        bool audio;
        bool acceptCreated;
        bool addRendererOnUnable;
        HRESULT result;
        size_t created, unrendered;
        int filters;
    } const cases[] = {
        {"audio renderer accepted", true, true, false, S_OK, 1, 0, 2},
        {"audio renderer refused", true, false, false, VFW_E_CANNOT_RENDER, 1, 1, 1},
        {"video, the host gives up", false, true, false, VFW_E_CANNOT_RENDER, 0, 1, 1},
        {"video, the host adds a renderer", false, true, true, S_OK, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        host_->acceptCreated = c.acceptCreated;
        if (c.addRendererOnUnable) host_->addOnUnable = MakeIntf<TVideoRenderer>();
        IPin* pin = c.audio ? source_->AudioPin() : source_->VideoPin();
        EXPECT_EQ(graph_->Render(pin), c.result);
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

TEST_F(GraphBuildingTest, TheGraphAnswersServiceQueriesThroughItsSite) {
    TIntfPtr<IServiceProvider> provider;
    ASSERT_TRUE(Supports(graph_, provider));
    void* callback = nullptr;
    ASSERT_EQ(provider->QueryService(kHostService, IAMFilterGraphCallback::IID, &callback), S_OK);
    TIntfPtr<IAMFilterGraphCallback> answered = TIntfPtr<IAMFilterGraphCallback>::Adopt(
        static_cast<IAMFilterGraphCallback*>(callback));
    EXPECT_EQ(answered.get(), static_cast<IAMFilterGraphCallback*>(host_.get()));
    EXPECT_EQ(provider->QueryService(GUID_NULL, IAMFilterGraphCallback::IID, &callback), E_NOINTERFACE);
    graph_->SetSite(nullptr);
    EXPECT_EQ(provider->QueryService(kHostService, IAMFilterGraphCallback::IID, &callback), E_NOINTERFACE);
    EXPECT_EQ(callback, nullptr);
}

} // namespace
