#pragma once
// How a video stream's pictures are turned for showing: the display matrix
// its container states (the MP4 track matrix, a phone's "held upright"),
// read to the nearest quarter turn with its mirroring, and the filters that
// make the stored pictures upright. Conversions and the preview put them
// first in a picture's filters, so that sizes, fitting and the user's
// effects all work on the upright picture.

#include <string>
#include <vector>

#include "engine/AVLib.h"

struct TPictureTurn {
    struct TStep {
        const char* filter;
        // Null: the filter's defaults.
        const char* args;
    };
    // The filters that make the stored picture upright, in order; none when
    // it is upright already.
    std::vector<TStep> steps;
    // A quarter turn: the upright picture's width is the stored one's height.
    bool sidesExchanged = false;
};

// Of Stream's display matrix; upright when it states none or one that is
// not a quarter turn or mirror.
TPictureTurn PictureTurnOf(const AVStream& stream);

// Appends the filters of Turn to Graph after Last, linked to its first
// output, and makes Last the last of them; Name tells the stream in the
// filters' names. 0 or a negative FFmpeg result.
int AppendPictureTurn(AVFilterGraph* graph, const TPictureTurn& turn, const std::string& name, AVFilterContext*& last);

// Replaces Picture by the upright one Turn makes of it; false when it cannot
// (Picture is then unset or as it was).
bool TurnUpright(const TPictureTurn& turn, AVFrame& picture);

// Width and Height of Stream's pictures as shown: exchanged by a quarter turn.
void ShownPictureSize(const AVStream& stream, int& width, int& height);
