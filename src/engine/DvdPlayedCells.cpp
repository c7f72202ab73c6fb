/*
 * Lets libdvdnav run a title once and keeps the order in which its cells play, so that later
 * questions need no further play. Walk takes each cell libdvdnav announces, AddRun adds the cells
 * that follow it from the chain's table, and Walk then skips to the last of them, where a jump may
 * happen. The list of played cells and the running block count grow together, so each cell's start
 * is the sum of the blocks before it. The lookups go through Find, which turns a chain and cell
 * into an index in that list.
 */
#include "engine/DvdPlayedCells.h"

#include <algorithm>
#include <cstring>

#include "engine/DvdLibraries.h"
#include "engine/DvdNavigation.h"

TDvdPlayedCells TDvdPlayedCells::Walk(TDvdNavSession& session, int title, int chapter, TDvdChainCellMap chains) {
    const TDvdLibraries& dvd = DvdLibraries();
    dvdnav_t* nav = session.Nav();
    TDvdPlayedCells cells;
    cells.chains_ = std::move(chains);
    session.BeforePlay();
    // A title that does not start gives the tables with no played cells, so Blocks is 0 and
    // lookups give -1.
    if (dvd.dvdnav_part_play(nav, title, chapter) != DVDNAV_STATUS_OK) return cells;
    uint8_t block[kDvdBlockSize];
    // The search for a cell's last unit may announce the cell again before its blocks.
    bool searched = false;
    for (;;) {
        const TDvdNavStep step = session.Next(block);
        if (step.kind != TDvdNavStep::TKind::Event || step.event == DVDNAV_STOP) break;
        // A block in between means that a later announcement of the same cell is a real return to
        // it, which must end the walk.
        if (step.IsBlock()) searched = false;
        if (step.event == DVDNAV_STILL_FRAME) session.SkipStill();
        if (step.event == DVDNAV_WAIT) session.SkipWait();
        if (step.event != DVDNAV_CELL_CHANGE) continue;
        int32_t now = 0, chain = 0, program = 0;
        if (dvd.dvdnav_current_title_program(nav, &now, &chain, &program) != DVDNAV_STATUS_OK || now != title) break;
        dvdnav_cell_change_event_t change;
        // For an event, the buffer holds the event's data instead of a block.
        std::memcpy(&change, block, sizeof change);
        const TDvdChainCell* announced = cells.TableCell(chain, change.cellN);
        if (!announced) break;
        if (searched && cells.played_.back().chain == chain && cells.played_.back().cell == announced->standsFor)
            continue;
        const TDvdChainCell* cell = cells.AddRun(chain, change.cellN);
        if (!cell) break;
        // The unit's sector on the disc becomes a position in the chain: with chainStart 500,
        // firstSector 9000 and lastUnitSector 9120, the search goes to 620.
        const int64_t lastUnit = cell->chainStart + (int64_t(cell->span.lastUnitSector) - cell->span.firstSector);
        searched = dvd.dvdnav_sector_search(nav, lastUnit, SEEK_SET) == DVDNAV_STATUS_OK;
    }
    return cells;
}

const TDvdChainCell* TDvdPlayedCells::TableCell(int chain, int cell) const {
    const auto cells = chains_.find(chain);
    if (cells == chains_.end() || cell < 1 || cell > int(cells->second.size())) return nullptr;
    return &cells->second[size_t(cell - 1)];
}

const TDvdChainCell* TDvdPlayedCells::AddRun(int chain, int cell) {
    const std::vector<TDvdChainCell>& cells = chains_.at(chain);
    const TDvdChainCell* last = nullptr;
    // The run ends with the first cell that has a command, since only libdvdnav can tell where
    // play goes from there.
    for (int each = cell; each <= int(cells.size()) && (!last || !last->command); ++each) {
        const TDvdChainCell& added = cells[size_t(each - 1)];
        // The other cells of an angle block play in place of the block's first.
        if (last && added.span.otherAngle) continue;
        // Cells added before the repeated one stay in the list.
        if (Find(chain, each) >= 0) return nullptr;
        played_.push_back({chain, added.standsFor, blocks_});
        blocks_ += added.blocks;
        last = &added;
    }
    return last;
}

int TDvdPlayedCells::Find(int chain, int cell) const {
    const TDvdChainCell* table = TableCell(chain, cell);
    if (!table) return -1;
    const auto played = std::find_if(played_.begin(), played_.end(), [&](const TPlayed& p) {
        return p.chain == chain && p.cell == table->standsFor;
    });
    return played == played_.end() ? -1 : int(played - played_.begin());
}

int64_t TDvdPlayedCells::Position(int chain, int cell, int64_t chainPosition) const {
    const int played = Find(chain, cell);
    if (played < 0) return -1;
    // The offset counts from the given cell's own chainStart, which in an angle block may differ
    // from that of the cell standing for it. With start 300, chainStart 500 and chainPosition 520
    // the result is 320.
    return played_[size_t(played)].start + chainPosition - TableCell(chain, cell)->chainStart;
}

int TDvdPlayedCells::At(int64_t position) const {
    if (position < 0 || position >= blocks_) return -1;
    // Finds the first cell starting after the position and steps back one: with starts 0, 100 and
    // 250, position 100 gives index 1.
    const auto after = std::upper_bound(played_.begin(), played_.end(), position,
                                        [](int64_t at, const TPlayed& p) { return at < p.start; });
    return int(after - played_.begin()) - 1;
}

int TDvdPlayedCells::NextInChain(int chain, int cell) const {
    int next = -1;
    // Play order may differ from chain order after a jump, so the whole list is searched for the
    // lowest cell number above the given one.
    for (size_t i = 0; i < played_.size(); ++i)
        if (played_[i].chain == chain && played_[i].cell > cell && (next < 0 || played_[i].cell < played_[size_t(next)].cell))
            next = int(i);
    return next;
}

bool TDvdPlayedCells::PlaysStartOf(int chapter) const {
    for (const auto& [chain, cells] : chains_) {
        const auto first = std::find_if(cells.begin(), cells.end(),
                                        [chapter](const TDvdChainCell& cell) { return cell.chapter == chapter; });
        // The first chain in the map that has the chapter decides.
        if (first != cells.end()) return Find(chain, int(first - cells.begin()) + 1) >= 0;
    }
    return false;
}

std::vector<TDvdPlayedStretch> TDvdPlayedCells::Stretches() const {
    std::vector<TDvdPlayedStretch> stretches;
    for (const TPlayed& played : played_) {
        const TDvdChainCell& cell = *TableCell(played.chain, played.cell);
        // A chapter that play comes back to after another one gets a new stretch.
        if (stretches.empty() || stretches.back().chapter != cell.chapter) stretches.push_back({cell.chapter, 0, 0});
        stretches.back().blocks += cell.blocks;
        stretches.back().ticks += int64_t(cell.ticks);
    }
    return stretches;
}

int64_t TDvdPlayedCells::ChainStart(int played) const {
    return TableCell(played_[size_t(played)].chain, played_[size_t(played)].cell)->chainStart;
}

TDvdPlayedCells::TShifts TDvdPlayedCells::Shifts(
    const std::function<std::vector<int64_t>(const std::vector<TDvdCellSpan>&)>& place) const {
    std::vector<std::pair<int, int>> keys;
    std::vector<TDvdCellSpan> spans;
    for (const TPlayed& played : played_) {
        const std::vector<TDvdChainCell>& chain = chains_.at(played.chain);
        // The angle block's other cells follow its first in the table and share its standsFor, so
        // each gets a span and a shift of its own.
        for (size_t i = size_t(played.cell - 1); i < chain.size() && chain[i].standsFor == played.cell; ++i) {
            keys.emplace_back(played.chain, int(i) + 1);
            spans.push_back(chain[i].span);
        }
    }
    const std::vector<int64_t> placed = place(spans);
    TShifts shifts;
    for (size_t i = 0; i < std::min(keys.size(), placed.size()); ++i) shifts[keys[i]] = placed[i];
    return shifts;
}
