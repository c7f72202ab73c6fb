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

std::vector<int64_t> DvdCellShifts(const std::vector<TDvdCellSpan>& cells, const TDvdUnitAt& unitAt) {
    TDvdCellClock clock(unitAt);
    std::vector<int64_t> shifts;
    for (const TDvdCellSpan& cell : cells) shifts.push_back(clock.Place(cell));
    return shifts;
}
