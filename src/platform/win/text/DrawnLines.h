#pragma once
// The lines DrawTextW drew lately, laid out with the display order, advances
// and underlines their drawing needs, kept per thread: lists and trees draw
// the same texts paint after paint. A line holding right-to-left characters,
// or any line under DT_RTLREADING, shows in the installed engine's order.
// Internal.

#include <string_view>
#include <vector>

#include "platform/win/text/TextLayout.h"
#include "platform/win/text/TextRun.h"

struct TDrawnLine {
    TLine line;
    std::u16string shown;          // the line's text in the order it shows from the left
    std::vector<int> advances;    // after each unit of Shown, 0 inside a pair
    std::vector<TSpan> underlines; // of the prefixed characters
    TRunMask mask;                 // made at the line's first drawing
};

// The lines of Text under Layout, as LayOutText lays them out; valid until
// the calling thread's next call.
std::vector<TDrawnLine>& DrawnLines(const TLayout& layout, std::u16string_view text);
