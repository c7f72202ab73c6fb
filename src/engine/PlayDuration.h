#pragma once
// The length an input's container states, as FFmpeg reads it, mended where
// its reader counts it otherwise than the rest.

#include "engine/AVLib.h"

// After avformat_find_stream_info. FFmpeg's ASF reader (WMV, WMA) gives every
// stream the file's play duration as its own, counted from the file's time
// zero, and FFmpeg adds it to each stream's start: a file whose streams start
// late, or that holds one stamped hours in, would read that much longer (and
// its conversion would end "cut short" before the stated end). Its length runs
// from its start time to the end of the play duration; the play duration
// alone where it starts at or past that end (times not counted from zero).
// Other inputs keep what FFmpeg found.
void MendStatedDuration(AVFormatContext& context);
