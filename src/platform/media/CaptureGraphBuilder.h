#pragma once
// The capture graph builder: renders a capture source's streams through the
// filter graph it is given, one output pin per major type.

#include "platform/media/BaseObject.h"

inline constexpr TGUID CLSID_CaptureGraphBuilder2 = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B06}");

class TCaptureGraphBuilder : public TImplements<TBCUnknown, ICaptureGraphBuilder2> {
public:
    TCaptureGraphBuilder();

    HRESULT SetFiltergraph(IGraphBuilder* graph) override;
    HRESULT GetFiltergraph(TIntfPtr<IGraphBuilder>& graph) override;
    HRESULT RenderStream(const TGUID* majorType, IBaseFilter* source) override;

private:
    TIntfPtr<IGraphBuilder> graph_;
};
