#pragma once
// A moniker of properties and a maker: what Render names the filters it
// chooses by, and what lists of devices hand out.

#include <functional>
#include <utility>
#include <vector>

#include "platform/media/BaseObject.h"

class TFilterMoniker : public TImplements<TBCUnknown, IMoniker> {
public:
    using TMaker = std::function<TIntfPtr<IBaseFilter>()>;
    using TProperties = std::vector<std::pair<String, String>>;

    // "FriendlyName" and "CLSID" come first, then More.
    TFilterMoniker(const String& friendlyName, const TGUID& classId, TMaker maker, TProperties more = {});

    HRESULT ReadProperty(const String& name, String& value) override;
    TIntfPtr<IBaseFilter> BindToObject() override { return maker_(); }

private:
    TProperties properties_;
    TMaker maker_;
};
