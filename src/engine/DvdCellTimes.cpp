#include "engine/DvdCellTimes.h"

int64_t TDvdCellClock::Place(const TDvdCellSpan& cell) {
    if (!cell.otherAngle) start_ = end_;
    const std::optional<TDvdUnitTimes> first = unitAt_(cell.firstSector);
    const int64_t cellShift = first && start_ ? *start_ - first->start : shift_;
    if (cell.otherAngle) return cellShift;
    shift_ = cellShift;
    const std::optional<TDvdUnitTimes> last = unitAt_(cell.lastUnitSector);
    end_ = last ? std::optional(last->end + cellShift) : std::nullopt;
    return cellShift;
}

std::vector<int64_t> DvdCellShifts(const pgc_t& chain, TDvdCellClock& clock) {
    std::vector<int64_t> shifts;
    if (!chain.cell_playback) return shifts;
    for (int i = 0; i < chain.nr_of_cells; ++i) {
        const cell_playback_t& cell = chain.cell_playback[i];
        shifts.push_back(clock.Place({cell.first_sector, cell.last_vobu_start_sector,
                                      cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL}));
    }
    return shifts;
}

std::vector<int64_t> DvdCellShifts(const std::vector<TDvdCellSpan>& cells, const TDvdUnitAt& unitAt) {
    TDvdCellClock clock(unitAt);
    std::vector<int64_t> shifts;
    for (const TDvdCellSpan& cell : cells) shifts.push_back(clock.Place(cell));
    return shifts;
}
