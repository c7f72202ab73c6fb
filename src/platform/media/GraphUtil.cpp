/*
 * Turns failed results into exceptions, maps linear volume and balance settings onto a logarithmic
 * scale, and takes snapshots of a graph's filters or a filter's pins. The lists fill in their
 * constructors and stay empty when enumeration cannot start, so callers see a count of 0 rather
 * than an error.
 */
#include "platform/media/GraphUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/media/MediaTypeRecords.h"
#include "platform/rtl/Conversions.h"

HRESULT CheckDirectShowResult(HRESULT hr) {
    if (Succeeded(hr)) return hr;
    throw EDirectShowException(DirectShowErrorMessage(DirectShowErrorText(hr), hr), hr);
}

String DirectShowErrorMessage(const String& text, HRESULT hr) {
    // The text is not a format: a '%' in it stays as it is.
    return text + u" ($" + IntToHex(hr, 8) + u").";
}

namespace {
// ln(v + 1) x 1085.73 spans 0..10000 for v in 0..10000.
long LogarithmicHundredthsDb(long value) noexcept {
    return std::lround(std::log(double(value) + 1.0) * 1085.73);
}
} // namespace

// Volume 5000 gives 9248 - 10000 = -752, so half the range costs under 8 dB. The volume must not
// be negative, where the logarithm fails.
long LinearVolumeToAttenuation(long volume) noexcept { return LogarithmicHundredthsDb(volume) - 10000; }

long LinearBalanceToAttenuation(long balance) noexcept {
    // The absolute value keeps the logarithm defined: -100 gives magnitude 5011, returned as
    // -5011.
    const long magnitude = LogarithmicHundredthsDb(std::labs(balance));
    return balance < 0 ? -magnitude : magnitude;
}

TFilterList::TFilterList(IGraphBuilder* graph) : graph_(graph) {
    TIntfPtr<IEnumFilters> filters;
    if (!graph || Failed(graph->EnumFilters(filters))) return;
    TIntfPtr<IBaseFilter> filter;
    ULONG fetched = 0;
    while (filters->Next(1, &filter, &fetched) == S_OK && fetched == 1) items_.push_back(std::move(filter));
}

// Drops the entry from this snapshot only; the graph keeps the filter.
void TFilterList::Remove(IBaseFilter* filter) {
    std::erase_if(items_, [filter](const TIntfPtr<IBaseFilter>& item) { return item.get() == filter; });
}

TPinList::TPinList(IBaseFilter* filter) : filter_(filter) {
    TIntfPtr<IEnumPins> pins;
    if (!filter || Failed(filter->EnumPins(pins))) return;
    TIntfPtr<IPin> pin;
    ULONG fetched = 0;
    while (pins->Next(1, &pin, &fetched) == S_OK && fetched == 1) items_.push_back(std::move(pin));
}

bool TPinList::Connected(int index) const {
    TIntfPtr<IPin> other;
    return Items(index)->ConnectedTo(other) == S_OK && other;
}

TGUID PinMajorType(IPin* pin) {
    TIntfPtr<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    if (Failed(pin->EnumMediaTypes(types)) || types->Next(1, &type, &fetched) != S_OK) return GUID_NULL;
    const TGUID major = type->majortype;
    // The record is the caller's to free, so the major type is copied out first.
    DeleteMediaType(type);
    return major;
}
