/*
 * Stateless answers to seeking queries that compare the caller's format with
 * TIME_FORMAT_MEDIA_TIME; SetMediaTimeFormat stores nothing, it accepts or refuses.
 */
#include "platform/media/MediaTimeFormat.h"

namespace {
bool NamesMediaTime(const TGUID* format) { return !format || *format == TIME_FORMAT_MEDIA_TIME; }
} // namespace

HRESULT CheckOfferedCapabilities(DWORD offered, const DWORD* asked) {
    if (!asked) return E_POINTER;
    // A bit asked for but not offered survives the mask: offered 3, asked 5 leaves 4, so S_FALSE,
    // which still passes SUCCEEDED.
    return (*asked & ~offered) ? S_FALSE : S_OK;
}

HRESULT IsMediaTimeFormat(const TGUID* format) {
    if (!format) return E_POINTER;
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT GetMediaTimeFormat(TGUID* format) {
    if (!format) return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT SetMediaTimeFormat(const TGUID* format) {
    if (!format) return E_POINTER;
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT ConvertMediaTime(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                         const TGUID* sourceFormat) {
    if (!target) return E_POINTER;
    // Both formats are checked before the write, so a refused conversion leaves *target untouched.
    if (!NamesMediaTime(targetFormat) || !NamesMediaTime(sourceFormat)) return E_INVALIDARG;
    *target = source;
    return S_OK;
}
