/*
 * Keeps named texts beside a function that makes the filter, so a filter can be described before
 * it exists.
 */
#include "platform/media/FilterMoniker.h"

#include "platform/rtl/Guid.h"

TFilterMoniker::TFilterMoniker(const String& friendlyName, const TGUID& classId, TMaker maker, TProperties more)
    : TImplements(u"Filter Moniker", nullptr), maker_(std::move(maker)) {
    properties_ = {{u"FriendlyName", friendlyName}, {u"CLSID", GUIDToString(classId)}};
    properties_.insert(properties_.end(), more.begin(), more.end());
}

HRESULT TFilterMoniker::ReadProperty(const String& name, String& value) {
    // The first match wins, so a second "FriendlyName" among the added properties is never
    // reached; value stays untouched when nothing matches.
    for (const auto& [key, text] : properties_)
        if (key == name) {
            value = text;
            return S_OK;
        }
    return E_INVALIDARG;
}
