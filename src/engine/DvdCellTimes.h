#pragma once
// A title's cells on one clock. Each video object of a title may
// start its presentation clock again (a title made of parts, a stream used
// twice), so the times of its cells' packs, read as they come, go back at
// such a cell; moved on by the cell's shift they run on from the end of the
// cell played before it.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <dvdread/ifo_types.h>

#include "engine/DvdPackTimes.h"

// The navigation pack at a sector of the title set's video objects; nothing
// when it does not read or is none.
using TDvdUnitAt = std::function<std::optional<TDvdUnitTimes>(uint32_t sector)>;

// A cell as the shifts need it: its first sector, the sector of its last
// navigation pack, and whether it is another angle's than the block's first.
struct TDvdCellSpan {
    uint32_t firstSector = 0;
    uint32_t lastUnitSector = 0;
    bool otherAngle = false;
};

// Places a title's cells on one clock in the order they play, across its
// program chains: what to add to the times of each cell (90 kHz) is 0 for
// the first, and for each next the end of the one played before it less its
// own start. The cells of an angle block are played one for the others:
// each runs on from the cell before the block, and the cell after the block
// from the block's first. A cell whose navigation packs do not read keeps
// the shift before it.
class TDvdCellClock {
public:
    explicit TDvdCellClock(TDvdUnitAt unitAt) : unitAt_(std::move(unitAt)) {}
    // The shift of Cell, played after the cells placed so far.
    int64_t Place(const TDvdCellSpan& cell);

private:
    TDvdUnitAt unitAt_;
    // Of the last cell placed that is no other angle's: its shift and where it ends on the title's clock.
    int64_t shift_ = 0;
    std::optional<int64_t> end_;
    // Where the cell being placed starts on the title's clock, when known.
    std::optional<int64_t> start_;
};

// The shifts of Cells played in the order given, from a clock of their own.
std::vector<int64_t> DvdCellShifts(const std::vector<TDvdCellSpan>& cells, const TDvdUnitAt& unitAt);
