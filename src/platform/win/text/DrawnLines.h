#pragma once
// The lines DrawTextW drew lately, laid out with the advances and underlines
// their drawing needs, kept per thread: lists and trees draw the same texts
// paint after paint. Internal.

#include <string_view>
#include <vector>

#include "platform/win/text/TextLayout.h"
#include "platform/win/text/TextRun.h"

struct TDrawnLine {
    TLine line;
    std::vector<int> advances;    // after each unit of the line's text, 0 inside a pair
    std::vector<TSpan> underlines; // of the prefixed characters
    TRunMask mask;                 // made at the line's first drawing
};

// The lines of Text under Layout, as LayOutText lays them out; valid until
// the calling thread's next call.
std::vector<TDrawnLine>& DrawnLines(const TLayout& layout, std::u16string_view text);
