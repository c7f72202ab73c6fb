/*
 * Hands a source's unconnected output pins to the graph's Render, going on to the next pin of a
 * major type only while none of that type has been rendered.
 */
#include "platform/media/CaptureGraphBuilder.h"

#include <algorithm>
#include <vector>

#include "platform/media/GraphUtil.h"

TCaptureGraphBuilder::TCaptureGraphBuilder() : TImplements(u"Capture Graph Builder", nullptr) {}

HRESULT TCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
    graph_ = graph;
    return S_OK;
}

HRESULT TCaptureGraphBuilder::GetFiltergraph(TIntfPtr<IGraphBuilder>& graph) {
    graph = graph_;
    return graph_ ? S_OK : E_UNEXPECTED;
}

HRESULT TCaptureGraphBuilder::RenderStream(const TGUID* majorType, IBaseFilter* source) {
    if (!source) return E_POINTER;
    if (!graph_) return E_UNEXPECTED;
    std::vector<TGUID> rendered;
    const TPinList pins(source);
    for (int i = 0; i < pins.Count(); ++i) {
        IPin* pin = pins.Items(i);
        PIN_DIRECTION direction = PINDIR_INPUT;
        pin->QueryDirection(&direction);
        if (direction != PINDIR_OUTPUT || pins.Connected(i)) continue;
        const TGUID major = PinMajorType(pin);
        // A pin with nothing to offer carries no stream.
        if (major == GUID_NULL || (majorType && major != *majorType)) continue;
        // A type is listed only after Render succeeded, so when one audio pin fails, the next
        // audio pin still gets its try.
        if (std::ranges::find(rendered, major) != rendered.end()) continue;
        if (Succeeded(graph_->Render(pin))) rendered.push_back(major);
    }
    // One rendered pin is enough for success; failures of other pins are not reported.
    return rendered.empty() ? VFW_E_CANNOT_RENDER : S_OK;
}
