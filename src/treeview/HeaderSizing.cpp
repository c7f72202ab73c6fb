// Sizing several columns at once: fitting to content, reverting fitted
// widths, sharing a width change within the limits, the fixed-area limits and
// the spring columns.

#include <algorithm>
#include <cmath>

#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeHeader.h"

// The range counts positions, not column indices. A negative rangeEnd means up to the last column,
// and other values are cut to the existing columns.
void TVTHeader::FitColumnsToContent(bool animated, TSmartAutoFitType fitType, int rangeStart, int rangeEnd) {
    const int last = columns_->Count() - 1;
    rangeStart = std::max(rangeStart, 0);
    rangeEnd = rangeEnd < 0 ? last : std::min(rangeEnd, last);
    // With no columns, last is -1 and this returns. It has to happen before BeginOperation, so
    // that no event fires and no operation is left open.
    if (rangeEnd < rangeStart) return;
    owner_->BeginOperation();
    try {
        if (owner_->OnBeforeAutoFitColumns) owner_->OnBeforeAutoFitColumns(this, fitType);
        for (int position = rangeStart; position <= rangeEnd; ++position) {
            const TColumnIndex index = columns_->ColumnFromPosition(TColumnPosition(position));
            TViewTreeColumn* column = columns_->Items(index);
            if (!column->Options().Contains(coResizable) || !column->Visible()) continue;
            // DoBeforeAutoFitColumn can clear this to leave out a single column, which then gets
            // no event after fitting either.
            bool allowed = true;
            DoBeforeAutoFitColumn(index, fitType, allowed);
            if (!allowed) continue;
            // smaAllColumns measures every column the smart way, smaUseColumnOption only those
            // with coSmartResize, and any other type none.
            const bool smart = fitType == smaAllColumns ||
                               (fitType == smaUseColumnOption && column->Options().Contains(coSmartResize));
            const int width = owner_->ColumnContentWidth(index, smart);
            if (animated) columns_->AnimateColumnWidth(index, width);
            else column->SetWidth(width);
            DoAfterAutoFitColumn(index);
        }
        if (owner_->OnAfterAutoFitColumns) owner_->OnAfterAutoFitColumns(this);
    } catch (...) {
        // A handler may throw. The operation must still be ended, or BeginOperation would stay
        // unmatched; OnAfterAutoFitColumns is then not raised.
        owner_->EndOperation();
        throw;
    }
    owner_->EndOperation();
}

// Applies to every visible, resizable column, including any that a handler kept out of the
// fitting.
void TVTHeader::RevertFittedColumns() {
    for (int position = columns_->Count() - 1; position >= 0; --position) {
        TViewTreeColumn* column = columns_->Items(columns_->ColumnFromPosition(TColumnPosition(position)));
        if (column->Options().Contains(coResizable) && column->Visible()) column->RevertToLastWidth();
    }
}

// Spreads changeBy evenly over the columns in the index range that carry all the given options. It
// plans on copies of the widths and sets them only at the end. The result is the change actually
// made, which is smaller than asked for when the limits leave too little room.
int TVTHeader::ShareWidthChange(int changeBy, TColumnIndex rangeStart, TColumnIndex rangeEnd,
                                TVTColumnOptions options) {
    if (changeBy == 0) return 0;
    const bool growing = changeBy > 0;
    const int step = growing ? 1 : -1;
    // Single leftover pixels are handed out from the first column when growing and from the last
    // when shrinking.
    const TColumnIndex start = growing ? rangeStart : rangeEnd;
    const TColumnIndex farEnd = growing ? rangeEnd : rangeStart;
    int rest = std::abs(changeBy);
    const auto matches = [&](TColumnIndex i) { return (columns_->Items(i)->Options() * options) == options; };
    std::vector<int> widths(std::size_t(columns_->Count())), limits(widths.size());
    for (TColumnIndex i = rangeStart; i <= rangeEnd; ++i) {
        widths[std::size_t(i)] = columns_->Items(i)->Width();
        limits[std::size_t(i)] = growing ? columns_->Items(i)->MaxWidth() : columns_->Items(i)->MinWidth();
    }
    const auto movable = [&](TColumnIndex i) {
        return matches(i) && (growing ? widths[std::size_t(i)] < limits[std::size_t(i)]
                                      : widths[std::size_t(i)] > limits[std::size_t(i)]);
    };
    // Each round measures the room, gives out equal portions, then single pixels. Growing by 10
    // with three columns of 50 and maxima 52, 100 and 100: the portion is 3, giving 52, 53 and 53;
    // the 2 pixels left make the last two 54.
    for (;;) {
        int space = 0, count = 0;
        for (TColumnIndex i = rangeStart; i <= rangeEnd; ++i) {
            if (!movable(i)) continue;
            space += std::abs(limits[std::size_t(i)] - widths[std::size_t(i)]);
            ++count;
        }
        if (space < rest && !growing && states_.Contains(hsScaling)) {
            // While scaling, a shrink may relax the limit of the widest column.
            TColumnIndex widest = kNoColumn;
            for (TColumnIndex i = rangeStart; i <= rangeEnd; ++i)
                if (matches(i) && (widest < 0 || widths[std::size_t(i)] > widths[std::size_t(widest)])) widest = i;
            // Lowers only the local copy of the limit, by a tenth, and measures again: 100 becomes
            // 90. Above 10 that tenth is at least 1, so the repetition comes to an end.
            if (widest >= 0 && limits[std::size_t(widest)] > 10) {
                limits[std::size_t(widest)] -= limits[std::size_t(widest)] / 10;
                continue;
            }
        }
        if (count == 0) break;
        // What cannot be placed is dropped here. It also means that some column can still move
        // while single pixels remain, without which the loop below would not end.
        rest = std::min(rest, space);
        const int portion = rest / count;
        if (portion > 0) {
            for (TColumnIndex i = rangeStart; i <= rangeEnd; ++i) {
                if (!movable(i)) continue;
                int& width = widths[std::size_t(i)];
                const int target = width + step * portion;
                const int moved = growing ? std::min(target, limits[std::size_t(i)]) : std::max(target, limits[std::size_t(i)]);
                rest -= std::abs(moved - width);
                width = moved;
            }
        }
        int remainder = rest % count;
        for (TColumnIndex i = start; remainder > 0;) {
            TViewTreeColumn* column = columns_->Items(i);
            // bonusPixel_ stays with the column between calls, so repeated small changes take
            // turns. With three columns all at false, growing by 1 three times widens the first,
            // then the second, then the third.
            if (movable(i) && column->bonusPixel_ != growing) {
                widths[std::size_t(i)] += step;
                column->bonusPixel_ = growing;
                --rest;
                --remainder;
            }
            // At the end of a pass the marks of all matching columns are flipped. Otherwise, once
            // each had had its pixel, none would qualify and the walk would never finish.
            if (i == farEnd) {
                for (TColumnIndex j = rangeStart; j <= rangeEnd; ++j)
                    if (matches(j)) columns_->Items(j)->bonusPixel_ = !columns_->Items(j)->bonusPixel_;
                i = start;
            } else {
                i += step;
            }
        }
        // Something is left over if a column met its limit before taking its full portion; the
        // next round shares it among the others.
        if (rest < 1) break;
    }
    int applied = 0;
    ChangeStates({hsResizing}, {});
    for (TColumnIndex i = rangeStart; i <= rangeEnd; ++i) {
        if (!matches(i)) continue;
        TViewTreeColumn* column = columns_->Items(i);
        const int old = column->Width();
        column->SetWidth(widths[std::size_t(i)]);
        // Measured from the width after SetWidth, since that need not be the planned one.
        applied += column->Width() - old;
    }
    ChangeStates({}, {hsResizing});
    return applied;
}

// Keeps the total width of the visible fixed columns between two percentages of the client width,
// where 0 means no limit.
void TVTHeader::ApplyFixedAreaLimits() {
    const TComponentState treeState = owner_->ComponentState();
    // Returning here leaves hsNeedScaling set, so a requested rescale waits for a later call.
    if (treeState.Contains(csLoading) || treeState.Contains(csReading) || treeState.Contains(csWriting) ||
        treeState.Contains(csDestroying) || states_.Contains(hsLoading) || !TreeWindowExists())
        return;
    // A rescale asked for by the constraints sets widths past the width rule's limits.
    if (states_.Contains(hsNeedScaling)) ChangeStates({hsScaling}, {});
    // hsScaling stays on until the end because ShareWidthChange reads it to relax minimum widths.
    if (states_.Contains(hsScaling)) {
        SetHeight(height_);
        RecalculateHeader();
    }
    const int minPercent = constraints_->MinWidthPercent(), maxPercent = constraints_->MaxWidthPercent();
    if (minPercent || maxPercent) {
        for (int i = 0; i < columns_->Count(); ++i) {
            TViewTreeColumn* column = columns_->Items(i);
            // Writes the field directly, so the left edges are recomputed below. It comes before
            // the sum so that the total counts the raised widths.
            if (column->Fixed() && column->width_ < column->minWidth_) column->width_ = column->minWidth_;
        }
        // With a client width of 800 and a maximum of 50 percent, the limit is 400; fixed columns
        // totalling 460 then have to give up 60. The maximum is tested first and wins if both
        // limits are broken.
        const int fixed = columns_->VisibleFixedWidth();
        const int minWidth = owner_->ClientWidth() * minPercent / 100;
        const int maxWidth = owner_->ClientWidth() * maxPercent / 100;
        if (maxPercent && fixed > maxWidth)
            ShareWidthChange(maxWidth - fixed, 0, columns_->Count() - 1, {coVisible, coFixed});
        else if (minPercent && fixed < minWidth)
            ShareWidthChange(minWidth - fixed, 0, columns_->Count() - 1, {coVisible, coFixed});
        columns_->RecomputeLeftEdges(false);
    }
    ChangeStates({}, {hsScaling, hsNeedScaling});
}

// Shares the change in client width since the last call equally among the visible coAutoSpring
// columns. The first call, with lastWidth_ at 0, only records the width.
void TVTHeader::SpreadSpringWidth() {
    const int headerWidth = owner_->ClientWidth();
    if (options_.Contains(hoAutoSpring) && lastWidth_ != 0) {
        double difference = double(headerWidth - lastWidth_);
        std::vector<TViewTreeColumn*> springs;
        for (int i = 0; i < columns_->Count(); ++i) {
            TViewTreeColumn* column = columns_->Items(i);
            if (column->Visible() && column->Options().Contains(coAutoSpring)) springs.push_back(column);
        }
        if (difference != 0 && !springs.empty()) {
            const double sign = difference > 0 ? 1 : -1;
            double remaining = std::abs(difference);
            const double portion = remaining / double(springs.size());
            for (TViewTreeColumn* column : springs) {
                // Fractions are saved for the next call, as widths are whole pixels. Widening by 5
                // with two springs gives each 2 and a rest of 0.5; widening by 5 again gives each
                // 3, so all 10 pixels are used.
                const double total = column->springRest_ + portion;
                const double whole = std::trunc(total);
                column->springRest_ = total - whole;
                if (whole >= 1) column->SetWidth(column->Width() + int(sign * whole));
                remaining -= portion;
                if (remaining < 0) break;
            }
        }
    }
    // Recorded even without hoAutoSpring, so that switching the option on later does not spread
    // old changes.
    lastWidth_ = headerWidth;
}
