#include "engine/DvdCellTimes.h"

std::vector<int64_t> DvdCellShifts(const pgc_t& chain, const TDvdUnitAt& unitAt) {
    std::vector<TDvdCellSpan> cells;
    if (!chain.cell_playback) return {};
    for (int i = 0; i < chain.nr_of_cells; ++i) {
        const cell_playback_t& cell = chain.cell_playback[i];
        cells.push_back({cell.first_sector, cell.last_vobu_start_sector,
                         cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL});
    }
    return DvdCellShifts(cells, unitAt);
}

std::vector<int64_t> DvdCellShifts(const std::vector<TDvdCellSpan>& cells, const TDvdUnitAt& unitAt) {
    std::vector<int64_t> shifts;
    // Of the last cell played that is no other angle's: its shift and where it ends on the title's clock.
    int64_t shift = 0;
    std::optional<int64_t> end;
    // Where the cell being placed starts on the title's clock, when known.
    std::optional<int64_t> start;
    for (const TDvdCellSpan& cell : cells) {
        if (!cell.otherAngle) start = end;
        const std::optional<TDvdUnitTimes> first = unitAt(cell.firstSector);
        const int64_t cellShift = first && start ? *start - first->start : shift;
        shifts.push_back(cellShift);
        if (cell.otherAngle) continue;
        shift = cellShift;
        const std::optional<TDvdUnitTimes> last = unitAt(cell.lastUnitSector);
        end = last ? std::optional(last->end + cellShift) : std::nullopt;
    }
    return shifts;
}
