#pragma once
// The answers of IMediaSeeking that do not depend on the stream, for a seeker
// that knows media time (100-nanosecond units) only, as the graph and every
// source of it do. A null format stands for the one in use.

#include "platform/media/MediaTypes.h"

// CheckCapabilities: S_OK when Offered holds every bit of *Asked, else
// S_FALSE; *Asked is left as it was.
HRESULT CheckOfferedCapabilities(DWORD offered, const DWORD* asked);
// IsFormatSupported, IsUsingTimeFormat: S_OK for media time, else S_FALSE.
HRESULT IsMediaTimeFormat(const TGUID* format);
// QueryPreferredFormat, GetTimeFormat.
HRESULT GetMediaTimeFormat(TGUID* format);
// SetTimeFormat: S_OK for media time, else E_INVALIDARG.
HRESULT SetMediaTimeFormat(const TGUID* format);
// ConvertTimeFormat: Source unchanged from media time to media time, else E_INVALIDARG.
HRESULT ConvertMediaTime(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                         const TGUID* sourceFormat);
