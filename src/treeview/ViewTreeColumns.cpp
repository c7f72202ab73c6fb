// The column collection: the position array, left edges, hit tests,
// navigation, clicks and the auto-size column.

#include <algorithm>
#include <cmath>

#include "platform/rtl/Clock.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeHeader.h"

// Manages the header's columns around positionToIndex_, which lists collection indices in display
// order. Left edges, hit tests and navigation are derived from that array, so changes to the set
// or order of columns must reach it first. Update is where changes arrive: it sizes the array,
// recomputes the edges, fits the auto-size column and repaints. While the tree loads, Update just
// marks the positions as pending, and RecomputeLeftEdges does nothing until FixPositions has
// rebuilt the array. The hover, down, click and track indices refer to columns by index and are
// corrected when a column goes.
RTL_PUBLISHED_NONE(TViewTreeColumns);

namespace {

// An index after column Removed left: equal becomes −1, greater one less.
void AdjustForRemovedColumn(TColumnIndex& index, TColumnIndex removed) {
    if (index == removed) index = kNoColumn;
    else if (index > removed) --index;
}

// Serves both as the number of steps and as the divisor for the step size, so a width change of
// fewer than 32 pixels has a step of 0 and is not animated.
constexpr int kColumnAnimationSteps = 32;

} // namespace

TViewTreeColumns::TViewTreeColumns(TVTHeader* header, TClass columnClass)
    : TCollection(columnClass), header_(header) {}

// The columns must go while this object is still whole, since their destructors read clearing_
// through Owner().
TViewTreeColumns::~TViewTreeColumns() { ClearColumns(); }

TPersistent* TViewTreeColumns::GetOwner() const { return header_; }

TBaseViewTree* TViewTreeColumns::Tree() const { return header_->Tree(); }

TViewTreeColumn* TViewTreeColumns::AddColumn() { return static_cast<TViewTreeColumn*>(Add()); }

TViewTreeColumn* TViewTreeColumns::AddColumn(const String& text, int width) {
    TViewTreeColumn* column = AddColumn();
    column->SetText(text);
    column->SetWidth(width);
    return column;
}

// With clearing_ set, the column destructors skip ColumnRemoved, and the indices and the array are
// reset here in one go. While the header is loading, its auto-size, main and sort columns keep
// their values.
void TViewTreeColumns::ClearColumns() {
    clearing_ = true;
    try {
        hoverIndex_ = downIndex_ = trackIndex_ = clickIndex_ = kNoColumn;
        if (!header_->States().Contains(hsLoading)) {
            header_->autoSizeIndex_ = kNoColumn;
            header_->mainColumn_ = kNoColumn;
            header_->sortColumn_ = kNoColumn;
        }
        Clear();
        positionToIndex_.clear();
    } catch (...) {
        // The flag must not stay set after a failure, or columns deleted later would leave stale
        // entries in the position array.
        clearing_ = false;
        throw;
    }
    clearing_ = false;
}

// Drops the column from the array and closes the gap in the numbering: removing index 1 from [2,
// 0, 1, 3] leaves [2, 0, 3], which becomes [1, 0, 2]. The caller must still have the column in the
// collection, because the test on Count() below relies on it.
void TViewTreeColumns::ColumnRemoved(TColumnIndex index) {
    const auto entry = std::find(positionToIndex_.begin(), positionToIndex_.end(), index);
    if (entry != positionToIndex_.end()) positionToIndex_.erase(entry);
    for (TColumnIndex& i : positionToIndex_)
        if (i > index) --i;
    for (TColumnIndex* i : {&hoverIndex_, &downIndex_, &trackIndex_, &clickIndex_, &header_->autoSizeIndex_,
                            &header_->sortColumn_})
        AdjustForRemovedColumn(*i, index);
    // Count() still includes the leaving column, so more than 1 means another remains and column 0
    // takes over as main column. The other indices simply become empty.
    if (header_->mainColumn_ == index) header_->mainColumn_ = Count() > 1 ? 0 : kNoColumn;
    else AdjustForRemovedColumn(header_->mainColumn_, index);
}

void TViewTreeColumns::SizePositionArray() {
    const std::size_t count = std::size_t(Count());
    if (positionToIndex_.size() == count) return;
    const std::size_t old = positionToIndex_.size();
    positionToIndex_.resize(count);
    // New columns are placed at the end of the display order: [1, 0] grown to four entries becomes
    // [1, 0, 2, 3].
    for (std::size_t i = old; i < count; ++i) positionToIndex_[i] = TColumnIndex(i);
    if (count < old) {
        for (TColumnIndex& index : positionToIndex_)
            while (index >= TColumnIndex(count)) --index;
    }
}

void TViewTreeColumns::FixPositions() {
    // Positions stored while loading come from code or a stream: out-of-range
    // ones are clamped, and a position claimed twice rebuilds the array in
    // collection order, so every entry names a column exactly once.
    const int count = Count();
    positionToIndex_.assign(std::size_t(count), kInvalidColumn);
    bool permutation = true;
    for (int i = 0; i < count; ++i) {
        TViewTreeColumn* column = Items(i);
        column->position_ = std::min<TColumnPosition>(column->position_, TColumnPosition(count - 1));
        TColumnIndex& entry = positionToIndex_[column->position_];
        // kInvalidColumn marks a place not yet claimed. If no place is claimed twice, as many
        // columns as places must have filled them all, so no separate search for gaps is needed.
        if (entry != kInvalidColumn) permutation = false;
        entry = i;
    }
    if (!permutation) {
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) order[std::size_t(i)] = i;
        // The stable sort keeps collection order among equal positions. Columns 0, 1 and 2 with
        // stored positions 1, 1 and 0 give the display order [2, 0, 1].
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return Items(a)->position_ < Items(b)->position_; });
        for (int p = 0; p < count; ++p) positionToIndex_[std::size_t(p)] = order[std::size_t(p)];
    }
    // Must be cleared before the next call, because RecomputeLeftEdges returns at once while it is
    // set, even when forced.
    needPositionsFix_ = false;
    RecomputeLeftEdges(true);
}

// Rewrites position_ and left_ of the columns from the array, so the array decides if the two
// differ. The force argument overrides an update lock but not pending positions.
void TViewTreeColumns::RecomputeLeftEdges(bool force) {
    if (needPositionsFix_ || (!force && UpdateCount() > 0)) return;
    int left = 0;
    for (std::size_t p = 0; p < positionToIndex_.size(); ++p) {
        TViewTreeColumn* column = Items(positionToIndex_[p]);
        column->position_ = TColumnPosition(p);
        column->left_ = left;
        // Hidden columns get a left edge but take no room: widths of 100, 50 (hidden) and 80 give
        // left edges 0, 100 and 100.
        if (column->Visible()) left += column->width_;
    }
}

// The target counts in the array after the column has been taken out, so it is the column's final
// position: moving A from 0 to 2 in [A, B, C, D] gives [B, C, A, D]. Positions outside the array
// are ignored.
void TViewTreeColumns::MovePosition(TColumnIndex column, TColumnPosition from, TColumnPosition to) {
    auto& array = positionToIndex_;
    if (from >= array.size() || to >= array.size()) return;
    array.erase(array.begin() + from);
    array.insert(array.begin() + to, column);
    RecomputeLeftEdges(false);
    // Under an update lock the recomputation above returns early, yet SetPosition reads position_
    // right after this call to find the new neighbour.
    Items(column)->position_ = to;
}

// Follows a move within the collection by renumbering entries without changing their order. For a
// move from index 1 to 3, entry 1 becomes 3, 2 becomes 1 and 3 becomes 2, while entries outside
// that range stay.
void TViewTreeColumns::IndexChanged(int oldIndex, int newIndex) {
    for (TColumnIndex& entry : positionToIndex_) {
        if (entry == oldIndex) entry = newIndex;
        else if (oldIndex < newIndex && entry > oldIndex && entry <= newIndex) --entry;
        else if (oldIndex > newIndex && entry >= newIndex && entry < oldIndex) ++entry;
    }
}

// A given item means that one column changed, and repainting its header cell is enough. Null
// stands for a change to the whole collection, which also affects the scroll bars and the tree's
// contents.
void TViewTreeColumns::Update(TCollectionItem* item) {
    SizePositionArray();
    TBaseViewTree* tree = Tree();
    const bool treeLoading = tree->ComponentState().Contains(csLoading);
    if (treeLoading) needPositionsFix_ = true;
    else RecomputeLeftEdges(false);
    // As soon as there are columns, one of them has to be the main column, so the first takes the
    // role if none is set.
    if (Count() > 0 && header_->mainColumn_ < 0) header_->mainColumn_ = 0;
    if (treeLoading || header_->States().Contains(hsLoading)) return;
    if (header_->Options().Contains(hoAutoResize)) FitAutoSizeColumn(kNoColumn, false);
    if (item) {
        header_->RepaintHeaderCell(item->Index());
    } else if (tree->HandleAllocated()) {
        tree->SyncScrollBars(false);
        header_->Invalidate();
        tree->Invalidate();
    }
}

TColumnIndex TViewTreeColumns::ColumnFromPosition(TColumnPosition position) const {
    // A position past the end gives kNoColumn, so SetPosition can ask for the right neighbour of
    // the last column without a check of its own.
    return position < positionToIndex_.size() ? positionToIndex_[position] : kNoColumn;
}

TColumnIndex TViewTreeColumns::ColumnAndBoundsFromPoint(TPoint p, int& left, int& right, bool relative) const {
    // A point over the fixed columns is measured without scrolling. With a fixed column of 100, a
    // second one of 150 and an offset of 60, x = 120 lies in the scrolled part: edges start at
    // -60, the first column ends at 40, and the second spans 40 to 190 and is the hit.
    const int scrolled = relative && p.X >= VisibleFixedWidth() ? -Tree()->EffectiveOffsetX() : 0;
    int edge = scrolled + Tree()->RightToLeftOffset();
    for (TColumnIndex index : positionToIndex_) {
        const TViewTreeColumn* column = Items(index);
        if (!column->Visible()) continue;
        // The right edge belongs to the next column: with a first column from 0 to 100, x = 99
        // hits it and x = 100 does not. The bounds are written on a hit alone, so callers must
        // check the result before using them.
        if (edge + column->width_ > p.X) {
            left = edge;
            right = edge + column->width_;
            return index;
        }
        edge += column->width_;
    }
    return kInvalidColumn;
}

TColumnIndex TViewTreeColumns::ColumnFromPoint(TPoint p, bool relative) const {
    if (p.X < 0 || p.Y < 0 || p.Y > Tree()->Height()) return kInvalidColumn;
    int left, right;
    return ColumnAndBoundsFromPoint(p, left, right, relative);
}

void TViewTreeColumns::ColumnBounds(TColumnIndex column, int& left, int& right) const {
    // A negative column stands for no column, and the bounds then cover the whole client width.
    if (column < 0) {
        left = 0;
        right = Tree()->ClientWidth();
        return;
    }
    left = Items(column)->RelativeLeft() + Tree()->RightToLeftOffset();
    right = left + Items(column)->width_;
}

// Searches in display order, not by collection index. With considerAllowFocus set, columns without
// coAllowFocus are passed over as well.
TColumnIndex TViewTreeColumns::FirstVisibleColumn(bool considerAllowFocus) const {
    for (TColumnIndex index : positionToIndex_) {
        const TVTColumnOptions options = Items(index)->options_;
        if (options.Contains(coVisible) && (!considerAllowFocus || options.Contains(coAllowFocus))) return index;
    }
    return kInvalidColumn;
}

TColumnIndex TViewTreeColumns::LastVisibleColumn(bool considerAllowFocus) const {
    for (auto it = positionToIndex_.rbegin(); it != positionToIndex_.rend(); ++it) {
        const TVTColumnOptions options = Items(*it)->options_;
        if (options.Contains(coVisible) && (!considerAllowFocus || options.Contains(coAllowFocus))) return *it;
    }
    return kInvalidColumn;
}

TColumnIndex TViewTreeColumns::NextColumn(TColumnIndex column) const {
    if (!IsValidColumn(column)) return kInvalidColumn;
    const TColumnPosition next = Items(column)->position_ + 1;
    return next < positionToIndex_.size() ? positionToIndex_[next] : kInvalidColumn;
}

TColumnIndex TViewTreeColumns::PreviousColumn(TColumnIndex column) const {
    // Position 0 has to be caught here, before 1 is subtracted to form the array index.
    if (!IsValidColumn(column) || Items(column)->position_ == 0) return kInvalidColumn;
    return positionToIndex_[Items(column)->position_ - 1];
}

TColumnIndex TViewTreeColumns::NextVisibleColumn(TColumnIndex column, bool considerAllowFocus) const {
    // Steps before testing, so the starting column is not itself a candidate. The negative result
    // NextColumn gives past the last column ends the loop before Items is called with it.
    do column = NextColumn(column);
    while (column >= 0 && !(Items(column)->Visible() &&
                            (!considerAllowFocus || Items(column)->options_.Contains(coAllowFocus))));
    return column;
}

TColumnIndex TViewTreeColumns::PreviousVisibleColumn(TColumnIndex column, bool considerAllowFocus) const {
    do column = PreviousColumn(column);
    while (column >= 0 && !(Items(column)->Visible() &&
                            (!considerAllowFocus || Items(column)->options_.Contains(coAllowFocus))));
    return column;
}

TColumnsArray TViewTreeColumns::VisibleColumns() const {
    TColumnsArray result;
    for (TColumnIndex index : positionToIndex_)
        if (Items(index)->Visible()) result.push_back(index);
    return result;
}

int TViewTreeColumns::VisibleFixedWidth() const {
    int width = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Fixed()) width += Items(i)->width_;
    return width;
}

// Reads the right edge of the last visible column instead of adding up widths, so it depends on
// left edges being current. Without a visible column the total is 0.
int TViewTreeColumns::TotalWidth() const {
    const TColumnIndex last = LastVisibleColumn();
    return last >= 0 ? Items(last)->left_ + Items(last)->width_ : 0;
}

int TViewTreeColumns::AverageScrollableWidth() const {
    int total = 0, count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (!Items(i)->Visible() || Items(i)->Fixed()) continue;
        total += Items(i)->width_;
        ++count;
    }
    // The tree's indent stands in when no scrollable column is visible, which also avoids a
    // division by zero. Under the default rounding mode halves go to the even number, so 100 and
    // 101 average to 100.
    return count == 0 ? int(Tree()->Indent()) : int(std::nearbyint(double(total) / count));
}

// Remembers the column pressed, provided it is enabled and accepts clicks, for HandleClick to
// compare with later. The result tells whether the index changed, and in that case both the old
// and the new cell are repainted.
bool TViewTreeColumns::DetermineDownIndex(TPoint p) {
    const TColumnIndex old = downIndex_;
    const TColumnIndex hit = ColumnFromPoint(p);
    downIndex_ = IsValidColumn(hit) && Items(hit)->options_.Contains(coAllowClick) &&
                         Items(hit)->options_.Contains(coEnabled)
                     ? hit
                     : kNoColumn;
    if (old == downIndex_) return false;
    RepaintCell(old);
    RepaintCell(downIndex_);
    return true;
}

bool TViewTreeColumns::DetermineHoverIndex(TPoint p) {
    const TColumnIndex old = hoverIndex_;
    const TColumnIndex hit = ColumnFromPoint(p);
    hoverIndex_ = hit >= 0 ? hit : kNoColumn;
    if (old == hoverIndex_) return false;
    RepaintCell(old);
    RepaintCell(hoverIndex_);
    return true;
}

void TViewTreeColumns::RepaintCell(TColumnIndex column) const {
    if (IsValidColumn(column)) header_->RepaintHeaderCell(column);
}

void TViewTreeColumns::HandleClick(TPoint p, TMouseButton button, bool force, bool dblClick) {
    // The incoming Y is relative to the area below the header, so points in the header are
    // negative: -5 with a header height of 20 becomes 15. The hit info passed to the events keeps
    // the original coordinates.
    const TPoint headerPoint{p.X, p.Y + header_->Height()};
    TVTHeaderHitInfo info;
    info.X = p.X;
    info.Y = p.Y;
    info.Button = button;
    info.Shift = KeyboardStateToShiftState();
    if (dblClick) info.Shift.Include(ssDouble);
    info.Column = ColumnFromPoint(headerPoint);
    if (IsValidColumn(info.Column) && Items(info.Column)->options_.Contains(coAllowClick) &&
        (force || info.Column == downIndex_)) {
        TViewTreeColumn* column = Items(info.Column);
        clickIndex_ = info.Column;
        info.HitPosition = {hhiOnColumn};
        if (column->hasImageRect_ && column->imageRect_.Contains(headerPoint)) {
            info.HitPosition.Include(hhiOnIcon);
            if (column->checkBox_) {
                // The state changes before the click event is raised, so the handler already sees
                // the new one.
                column->SetCheckState(Tree()->NextCheckState(column->checkType_, column->checkState_));
                info.HitPosition.Include(hhiOnCheckbox);
            }
        }
    } else {
        clickIndex_ = kNoColumn;
        info.Column = kNoColumn;
        info.HitPosition = {hhiNoWhere};
    }
    TBaseViewTree* tree = Tree();
    if (dblClick) tree->DoHeaderDblClick(info);
    else tree->DoHeaderClick(info);
    if (info.HitPosition.Contains(hhiOnColumn)) RepaintCell(info.Column);
    // The event handler may have changed clickIndex_, for instance by removing columns, and then
    // that cell needs repainting too. RepaintCell ignores indices that are no longer valid.
    if (clickIndex_ >= 0 && clickIndex_ != info.Column) RepaintCell(clickIndex_);
}

bool TViewTreeColumns::SplitterMayResize(TPoint p, TColumnIndex column) const {
    bool allowed = IsValidColumn(column) && Items(column)->options_.Contains(coResizable) &&
                   Items(column)->options_.Contains(coVisible);
    // The column's options give just the initial answer; the tree's method receives it and returns
    // the one that counts.
    return Tree()->DoCanSplitterResizeColumn(p, column, allowed);
}

void TViewTreeColumns::AnimateColumnWidth(TColumnIndex index, int newWidth) {
    if (!IsValidColumn(index)) return;
    TViewTreeColumn* column = Items(index);
    newWidth = std::min(std::max(newWidth, column->minWidth_), column->maxWidth_);
    if (newWidth == column->width_) return;
    TBaseViewTree* tree = Tree();
    const bool animated = !header_->Options().Contains(hoDisableAnimatedResize) &&
                          !column->options_.Contains(coDisableAnimatedResize) && tree->HandleAllocated();
    if (animated) {
        // Integer division leaves a remainder: going from 100 to 200 gives a step of 3, and 32
        // steps cover 96 pixels. The final SetWidth sets the exact width and makes the real
        // change, as the loop merely shifts pixels on screen.
        const int step = (newWidth - column->width_) / kColumnAnimationSteps;
        HDC dc = GetWindowDC(tree->Handle());
        const TRect header = header_->HeaderRect();
        const int clientTop = 0;
        const int right = tree->Width();
        int left = column->RelativeLeft() + column->width_;
        // When the column shrinks, the strip must start one step further left, so that it covers
        // the pixels about to move over the column's old right edge.
        if (step < 0) left += step;
        for (int i = 0; i < kColumnAnimationSteps && step != 0; ++i) {
            RECT headerStrip{left, header.Top, right, header.Bottom};
            RECT clientStrip{left, clientTop, right, tree->ClientHeight()};
            ScrollDC(dc, step, 0, &headerStrip, &headerStrip, nullptr, nullptr);
            ScrollDC(dc, step, 0, &clientStrip, &clientStrip, nullptr, nullptr);
            left += step;
            Sleep(1);
        }
        ReleaseDC(tree->Handle(), dc);
    }
    column->SetWidth(newWidth);
}

// Gives the auto-size column the room the other visible columns leave, within its own limits: a
// client width of 500 with others at 120 and 180 leaves 200, or 150 if that is its maximum. If
// nothing is left, it keeps its minimum width. The first argument is not used. With force set, the
// resize event is raised even when the width stays the same.
void TViewTreeColumns::FitAutoSizeColumn(TColumnIndex, bool force) {
    if (Count() == 0) return;
    TColumnIndex index = header_->AutoSizeIndex();
    // Without a valid auto-size column, the one with the highest collection index is used, which
    // need not be the rightmost.
    if (!IsValidColumn(index)) index = Count() - 1;
    if (index < 0) return;
    TBaseViewTree* tree = Tree();
    int room = tree->HandleAllocated() ? tree->ClientWidth() : tree->Width();
    for (int i = 0; i < Count(); ++i)
        if (i != index && Items(i)->Visible()) room -= Items(i)->width_;
    TViewTreeColumn* column = Items(index);
    const int width = std::max(std::min(room, column->maxWidth_), column->minWidth_);
    if (!force && width == column->width_) return;
    // SetWidth does not store a width for the auto-size column and would call back into this
    // method, so the field is written here.
    column->width_ = width;
    RecomputeLeftEdges(false);
    tree->DoColumnResize(index);
}

void TViewTreeColumns::Assign(TPersistent* source) {
    TCollection::Assign(source);
    auto* other = dynamic_cast<TViewTreeColumns*>(source);
    if (!other) return;
    // Assigning the items one by one can shift entries in the array, so the source's display order
    // is copied over as a whole afterwards, and positions and edges are derived from it even under
    // an update lock.
    positionToIndex_ = other->positionToIndex_;
    needPositionsFix_ = false;
    RecomputeLeftEdges(true);
}

bool TViewTreeColumns::Equals(const TViewTreeColumns& other) const {
    // The same columns in a different display order are not equal. Comparing the counts first also
    // keeps the loop below within the other collection.
    if (Count() != other.Count() || positionToIndex_ != other.positionToIndex_) return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->Equals(*other.Items(i))) return false;
    return true;
}
