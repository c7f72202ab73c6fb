#pragma once
// How the components on a form meet the graph host: components that own a
// filter register as filter providers, controls that follow the graph
// register as event listeners. Both live on the GUI thread of one process;
// their methods may raise, and what they raise reaches the host's caller.

#include "platform/media/MediaInterfaces.h"

// What the host tells a provider around adding and removing its filter.
enum TFilterOperation : int {
    foAdding = 0,
    foAdded = 1,
    foRemoving = 2,
    foRemoved = 3,
    // Unregister and register again (the filter is rebuilt in an active graph).
    foRefresh = 4,
};

class IGraphFilterProvider : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{887F94DA-29E9-44C6-B48E-1FBF0FB59878}");
    virtual TIntfPtr<IBaseFilter> GetFilter() = 0;
    virtual String GetName() = 0;
    virtual void NotifyFilter(TFilterOperation operation, int parameter) = 0;
};

// What the host tells its listeners besides the graph's own events.
enum TControlEvent : int {
    cePlay = 0,
    cePause = 1,
    ceStop = 2,
    // Parameter 1 when the graph was activated, 0 when it is being deactivated.
    ceActive = 7,
};

class IGraphEventListener : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{6C0DCD7B-1A98-44EF-A6D5-E23CBC24E620}");
    virtual void GraphEvent(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    virtual void ControlEvent(TControlEvent event, int parameter) = 0;
};
