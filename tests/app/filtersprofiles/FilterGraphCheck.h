#pragma once
// Filter texts checked against the project's FFmpeg.

#include <string>

#include "platform/rtl/String.h"

// Parses Chain as a conversion's video filters and configures it between a
// 320 x 240 YUV source and a sink, as the converter does. "" when it works,
// otherwise what failed.
std::string ConfigureVideoChain(const String& chain);

// The value the option Name of the only filter of Graph holds after parsing,
// or the parse error prefixed with "error: ".
std::string ParsedOptionValue(const String& graph, const char* name);

// The width and height of the pictures Chain gives from a 320 x 240 source.
struct TChainSize {
    int width = 0;
    int height = 0;
};
TChainSize ConfiguredChainSize(const String& chain);
