#pragma once
// The DVD graph builder: it makes a filter graph at its creation and, given
// a disc, adds a DVD navigator to it and renders the navigator's pictures
// and sound into the renderers the graph holds (the video window's), the
// sound into a new sound renderer when none is there.

#include "platform/media/BaseObject.h"
#include "preview/DvdInterfaces.h"

class TDvdNavigator;

class TDvdGraphBuilder : public TImplements<TBCUnknown, IDvdGraphBuilder> {
public:
    // Raises EDirectShowException when the graph cannot be made.
    TDvdGraphBuilder();
    ~TDvdGraphBuilder() override;

    HRESULT GetFiltergraph(TIntfPtr<IGraphBuilder>& graph) override;
    HRESULT GetDvdInterface(const TGUID& iid, void** obj) override;
    HRESULT RenderDvdVideoVolume(const String& path) override;

    // Why the last rendering failed; empty after one that succeeded.
    const String& RenderError() const noexcept { return renderError_; }

private:
    TIntfPtr<IGraphBuilder> graph_;
    TIntfPtr<TDvdNavigator> navigator_;
    String renderError_;
};
