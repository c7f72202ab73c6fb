#pragma once
// What a title set's information says one of its titles holds, checked
// against the title set before the title is listed: damaged or junk
// information must not list a title of terabytes, tracks the title does not
// play, or a title without a block.

#include <cstdint>
#include <optional>
#include <vector>

#include <dvdread/ifo_types.h>

// The logical audio and subpicture streams a title's program chains enable,
// in their order; each has its attributes in the title set's.
struct TDvdTitleTracks {
    std::vector<int> audio;
    std::vector<int> subtitles;
};

// The tracks of title TitleInSet (from 1) of TitleSet, whose title video
// objects hold ObjectBlocks blocks (negative when unknown). Nothing when
// they do not add up: the title's program chains are missing, a cell lies
// outside those objects, the cells hold no block, or a chain enables a
// stream the title set does not describe.
std::optional<TDvdTitleTracks> CheckDvdTitle(const ifo_handle_t& titleSet, int titleInSet, int64_t objectBlocks);
