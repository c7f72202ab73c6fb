#include "engine/DvdCellTimes.h"

std::vector<int64_t> DvdCellShifts(const pgc_t& chain, const TDvdUnitAt& unitAt) {
    std::vector<int64_t> shifts;
    if (!chain.cell_playback) return shifts;
    // Of the last cell played that is no other angle's: its shift and where it ends on the title's clock.
    int64_t shift = 0;
    std::optional<int64_t> end;
    // Where the cell being placed starts on the title's clock, when known.
    std::optional<int64_t> start;
    for (int i = 0; i < chain.nr_of_cells; ++i) {
        const cell_playback_t& cell = chain.cell_playback[i];
        const bool otherAngle = cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL;
        if (!otherAngle) start = end;
        const std::optional<TDvdUnitTimes> first = unitAt(cell.first_sector);
        const int64_t cellShift = first && start ? *start - first->start : shift;
        shifts.push_back(cellShift);
        if (otherAngle) continue;
        shift = cellShift;
        const std::optional<TDvdUnitTimes> last = unitAt(cell.last_vobu_start_sector);
        end = last ? std::optional(last->end + cellShift) : std::nullopt;
    }
    return shifts;
}
