#pragma once
// Fakes that register with the graph host and note what it tells them.

#include <string>
#include <vector>

#include "platform/media/GraphUtil.h"
#include "platform/rtl/Conversions.h"
#include "preview/FilterGraph.h"

using TGraphHostLog = std::vector<std::string>;

// A provider of a filter (none by default) noting each call as "<name>:<what>";
// OnAdded runs after it noted operation 1.
class TLoggingProvider final : public TImplements<TInterfacedObject, IGraphFilterProvider> {
public:
    TLoggingProvider(std::string name, TGraphHostLog& log, TIntfPtr<IBaseFilter> filter = {})
        : name_(std::move(name)), log_(log), filter_(std::move(filter)) {}

    TIntfPtr<IBaseFilter> GetFilter() override {
        log_.push_back(name_ + ":filter");
        return filter_;
    }
    String GetName() override {
        log_.push_back(name_ + ":name");
        return String(name_);
    }
    void NotifyFilter(TFilterOperation operation, int) override {
        log_.push_back(name_ + ":" + std::to_string(int(operation)));
        if (operation == foAdded && OnAdded) OnAdded();
    }

    std::function<void()> OnAdded;

private:
    std::string name_;
    TGraphHostLog& log_;
    TIntfPtr<IBaseFilter> filter_;
};

// A listener noting "control <event> <parameter>" and "graph <code>".
class TLoggingListener final : public TImplements<TInterfacedObject, IGraphEventListener> {
public:
    explicit TLoggingListener(TGraphHostLog& log) : log_(log) {}

    void GraphEvent(long code, LONG_PTR, LONG_PTR) override { log_.push_back("graph " + std::to_string(code)); }
    void ControlEvent(TControlEvent event, int parameter) override {
        log_.push_back("control " + std::to_string(int(event)) + " " + std::to_string(parameter));
    }

private:
    TGraphHostLog& log_;
};

// The names the graph gives its filters, in its order.
inline std::vector<std::string> GraphFilterNames(IGraphBuilder* graph) {
    std::vector<std::string> names;
    const TFilterList filters(graph);
    for (int i = 0; i < filters.Count(); ++i) {
        String name;
        TIntfPtr<IGraphBuilder> owner;
        filters.Items(i)->QueryFilterInfo(name, owner);
        names.push_back(name.ToUtf8());
    }
    return names;
}
