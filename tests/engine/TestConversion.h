#pragma once
// A conversion run in a test as the application runs one.

#include <functional>

#include "engine/ConvertOptions.h"
#include "platform/rtl/String.h"

// Converts Input into Output with MPEG-4 video at a fine quantiser and AAC
// sound, after Set has changed the options, calling Started once the run has
// started; the failure the run reported, empty when it completed without one
// (a failed opening gives its message and, after a colon, the log's last error).
String Convert(const String& input, const String& output, const std::function<void(TAVConvertOptions&)>& set = {},
               const std::function<void()>& started = {});
