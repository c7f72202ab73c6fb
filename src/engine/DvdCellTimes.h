#pragma once
// A program chain's cells on one clock. Each video object of a title may
// start its presentation clock again (a title made of parts, a stream used
// twice), so the times of its cells' packs, read as they come, go back at
// such a cell; moved on by the cell's shift they run on from the end of the
// cell played before it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <dvdread/ifo_types.h>

#include "engine/DvdPackTimes.h"

// The navigation pack at a sector of the title set's video objects; nothing
// when it does not read or is none.
using TDvdUnitAt = std::function<std::optional<TDvdUnitTimes>(uint32_t sector)>;

// What to add to the times of each of Chain's cells (90 kHz): 0 for the
// first, and for each next the end of the one played before it less its own
// start. The cells of an angle block are played one for the others: each
// runs on from the cell before the block, and the cell after the block from
// the block's first. A cell whose navigation packs do not read keeps the
// shift before it.
std::vector<int64_t> DvdCellShifts(const pgc_t& chain, const TDvdUnitAt& unitAt);

// A cell as the shifts need it: its first sector, the sector of its last
// navigation pack, and whether it is another angle's than the block's first.
struct TDvdCellSpan {
    uint32_t firstSector = 0;
    uint32_t lastUnitSector = 0;
    bool otherAngle = false;
};

// The same for cells played in the order given.
std::vector<int64_t> DvdCellShifts(const std::vector<TDvdCellSpan>& cells, const TDvdUnitAt& unitAt);
