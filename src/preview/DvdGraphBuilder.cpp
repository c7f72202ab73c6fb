/*
 * Builds a playback graph for one DVD and hands out the graph and the navigator's interfaces.
 * RenderDvdVideoVolume must have put a navigator into the graph before GetDvdInterface can find an
 * interface.
 */
#include "preview/DvdGraphBuilder.h"

#include "platform/media/GraphManager.h"
#include "platform/media/GraphUtil.h"
#include "platform/media/MediaFactory.h"
#include "preview/DvdNavigator.h"
#include "preview/DvdOutputPin.h"

TDvdGraphBuilder::TDvdGraphBuilder() : TImplements(u"DVD Graph Builder", nullptr) {
    if (Failed(CreateMediaObject(CLSID_FilterGraph, graph_)))
        throw EDirectShowException(u"Can not create the filter graph.", E_FAIL);
}

TDvdGraphBuilder::~TDvdGraphBuilder() {
    // The graph can outlive the builder through a pointer got from GetFiltergraph, so the
    // navigator is taken out here.
    if (navigator_) graph_->RemoveFilter(navigator_.get());
}

HRESULT TDvdGraphBuilder::GetFiltergraph(TIntfPtr<IGraphBuilder>& graph) {
    graph = graph_;
    return S_OK;
}

HRESULT TDvdGraphBuilder::GetDvdInterface(const TGUID& iid, void** obj) {
    if (!obj) return E_POINTER;
    *obj = nullptr;
    if (!navigator_) return E_NOINTERFACE;
    return navigator_->QueryInterface(iid, obj);
}

HRESULT TDvdGraphBuilder::RenderDvdVideoVolume(const String& path) {
    if (navigator_) {
        renderError_ = u"A DVD is rendered in this graph already.";
        return VFW_E_DVD_RENDERFAIL;
    }
    auto navigator = MakeIntf<TDvdNavigator>();
    if (!navigator->Open(path)) {
        renderError_ = navigator->OpenError();
        return VFW_E_DVD_RENDERFAIL;
    }
    const HRESULT added = graph_->AddFilter(navigator.get(), u"DVD Navigator");
    if (Failed(added)) {
        renderError_ = u"The DVD navigator cannot join the graph.";
        return added;
    }
    // From here the builder counts as used: a volume that failed to open can be tried again, but
    // not one whose rendering fails below.
    navigator_ = navigator;
    renderError_.clear();
    const bool video = Succeeded(graph_->Render(navigator->VideoPin()));
    const bool audio = Succeeded(graph_->Render(navigator->AudioPin()));
    if (!video && !audio) {
        renderError_ = u"Neither the DVD's pictures nor its sound found a renderer.";
        return VFW_E_DVD_RENDERFAIL;
    }
    // One stream without a renderer is a partial success: S_FALSE, which passes Succeeded, with
    // renderError_ left empty.
    return video && audio ? S_OK : S_FALSE;
}
