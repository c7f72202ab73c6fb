#pragma once
// The cells a title plays, in order, as the disc's navigation plays it from
// the first cell of one of its chapters, as a chapter search does. A cell's
// command may jump over cells, which the title then leaves out, or back to a
// cell it played, which ends the title there: it has been read once.
// Positions count the blocks of the played cells in that order.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/DvdNavSession.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdTitleTables.h"

// The cells of each program chain a title plays, by chain (TDvdDiscTables::ChainCells).
using TDvdChainCellMap = std::map<int, std::vector<TDvdChainCell>>;

class TDvdPlayedCells {
public:
    TDvdPlayedCells() = default;
    // Plays Title (from 1) from Chapter in Session until it ends, leaves, comes back to
    // a cell it played, loops without a block or a block does not read: of
    // the cells that play in their chain's order, the last unit of the
    // first with a command (which runs at its end) or else of the chain's
    // last alone.
    static TDvdPlayedCells Walk(TDvdNavSession& session, int title, int chapter, TDvdChainCellMap chains);

    // The played cell (an index) that holds cell Cell (from 1) of Chain, or
    // stands for it in an angle block; -1 when the title does not play it.
    int Find(int chain, int cell) const;
    // The title position of block ChainPosition of Chain (as the library
    // counts it), which lies in cell Cell; -1 when the title does not play it.
    int64_t Position(int chain, int cell, int64_t chainPosition) const;
    // The played cell that holds title position Position; -1 past the end.
    int At(int64_t position) const;
    // Whether the first cell of Chapter (from 1) is played.
    bool PlaysStartOf(int chapter) const;
    // The first cell played after cell Cell of Chain in the chain's order; -1 for none.
    int NextInChain(int chain, int cell) const;
    int Chain(int played) const { return played_[size_t(played)].chain; }
    // Where played cell Played starts, among the title's played blocks and among its chain's.
    int64_t Start(int played) const { return played_[size_t(played)].start; }
    int64_t ChainStart(int played) const;
    int64_t Blocks() const noexcept { return blocks_; }
    // The played cells as stretches of one chapter each, in their order.
    std::vector<TDvdPlayedStretch> Stretches() const;
    // The shifts (DvdCellTimes.h) of the played cells and the other cells of
    // their angle blocks, by chain and cell, as Place gives them for their
    // spans in the order they play.
    using TShifts = std::map<std::pair<int, int>, int64_t>;
    TShifts Shifts(const std::function<std::vector<int64_t>(const std::vector<TDvdCellSpan>&)>& place) const;

private:
    struct TPlayed {
        int chain = 0;
        int cell = 0;      // from 1; the first of an angle block for the block
        int64_t start = 0; // among the title's played blocks
    };
    const TDvdChainCell* TableCell(int chain, int cell) const;
    // Adds the cells of Chain from Cell on that play in its order, up to the
    // first with a command or the chain's last; the last added, or nothing
    // when the title comes back to one it played.
    const TDvdChainCell* AddRun(int chain, int cell);

    TDvdChainCellMap chains_;
    std::vector<TPlayed> played_;
    int64_t blocks_ = 0;
};
