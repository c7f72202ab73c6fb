// The header: construction, properties, geometry and repainting.

#include "treeview/ViewTreeHeader.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "treeview/BaseViewTree.h"
#include "treeview/DragImage.h"

// Publishes the properties of the header and its percentage limits, and implements their setters,
// hit testing and repainting. A setter typically returns early on an unchanged value, stores the
// new one, then triggers only as much work as needed: a header repaint, a frame recalculation, a
// column refit or a new sort. While the tree is loading, column indexes are stored unchecked, and
// Loaded later clamps the main column. Without a window the height is stored unclamped and
// hsNeedScaling is set. The header lies above the client area, so its painting and size go through
// the window frame.
RTL_PUBLISHED(TVTFixedAreaConstraints, c) {
    using T = TVTFixedAreaConstraints;
    // All four properties share one getter and setter; Index selects the slot in values_.
    c.Property("MaxHeightPercent", &T::Constraint, &T::SetConstraint).Index(T::kMaxHeightPercent).Default(0);
    c.Property("MaxWidthPercent", &T::Constraint, &T::SetConstraint).Index(T::kMaxWidthPercent).Default(0);
    c.Property("MinHeightPercent", &T::Constraint, &T::SetConstraint).Index(T::kMinHeightPercent).Default(0);
    c.Property("MinWidthPercent", &T::Constraint, &T::SetConstraint).Index(T::kMinWidthPercent).Default(0);
}

// The values given to Default repeat the initial values of the matching fields in the class, so
// the two have to change together.
RTL_PUBLISHED(TVTHeader, c) {
    using T = TVTHeader;
    c.Property("AutoSizeIndex", &T::AutoSizeIndex, &T::SetAutoSizeIndex);
    c.Property("Background", &T::Background, &T::SetBackground).Default(clBtnFace);
    c.Property("DefaultHeight", &T::DefaultHeight, &T::SetDefaultHeight).Default(17);
    c.Property("FixedAreaConstraints", &T::FixedAreaConstraints, &T::SetFixedAreaConstraints);
    c.Property("Font", &T::Font, &T::SetFont);
    c.Property("Height", &T::Height, &T::SetHeight).Default(17);
    c.Property("Images", &T::Images, &T::SetImages);
    c.Property("MainColumn", &T::MainColumn, &T::SetMainColumn).Default(-1);
    c.Property("MaxHeight", &T::MaxHeight, &T::SetMaxHeight).Default(10000);
    c.Property("MinHeight", &T::MinHeight, &T::SetMinHeight).Default(10);
    c.Property("Options", &T::Options, &T::SetOptions).Default(kDefaultHeaderOptions);
    c.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(false);
    c.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
    c.Property("SortColumn", &T::SortColumn, &T::SetSortColumn).Default(-1);
    c.Property("SortDirection", &T::SortDirection, &T::SetSortDirection).Default(sdAscending);
    c.Property("Style", &T::Style, &T::SetStyle).Default(hsThickButtons);
}

// The enum order matters here: a maximum and its minimum are two apart, so index ^ 2 finds the
// partner (0 and 2 for height, 1 and 3 for width). Zero means no limit and never moves the
// partner. With a minimum of 30, setting the maximum to 20 lowers the minimum to 20; with a
// maximum of 40, setting the minimum to 50 raises the maximum to 50.
void TVTFixedAreaConstraints::SetConstraint(int index, uint8_t value) {
    if (values_[index] == value) return;
    values_[index] = value;
    // A maximum below its minimum lowers the minimum; a minimum above its maximum raises the maximum.
    const int partner = index ^ 2;
    const bool isMaximum = index < kMinHeightPercent;
    if (isMaximum && value != 0 && value < values_[partner]) values_[partner] = value;
    if (!isMaximum && values_[partner] != 0 && value > values_[partner]) values_[partner] = value;
    header_->ConstraintsChanged();
}

void TVTFixedAreaConstraints::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TVTFixedAreaConstraints*>(source);
    if (!other) return TPersistent::Assign(source);
    // Copying the slots directly, not through SetConstraint, keeps the partner adjustment from
    // altering values midway and notifies the header once.
    std::copy(std::begin(other->values_), std::end(other->values_), values_);
    header_->ConstraintsChanged();
}

TVTHeader::TVTHeader(TBaseViewTree* owner) : owner_(owner) {
    font_ = std::make_unique<TFont>();
    font_->OnChange = [this](TObject*) { FontChanged(); };
    imageChangeLink_ = std::make_unique<TChangeLink>();
    imageChangeLink_->OnChange = [this](TObject*) { ImagesChanged(); };
    dragImage_ = std::make_unique<TVTDragImage>(owner);
    dragImage_->BlendAlpha = 140;
    dragImage_->PreBias = -50;
    constraints_ = std::make_unique<TVTFixedAreaConstraints>(this);
    columns_ = std::make_unique<TViewTreeColumns>(this, owner->ColumnClass());
}

TVTHeader::~TVTHeader() {
    // The change link dies with this header while the image list, which is not owned, may live on,
    // so the list has to let go of it first.
    if (images_) images_->UnRegisterChanges(imageChangeLink_.get());
    // No collection updates reach a tree being taken apart.
    ChangeStates({hsLoading}, {});
    // Clearing here, in the destructor body, lets the columns go while the font, constraints and
    // other members still exist.
    columns_->ClearColumns();
}

TPersistent* TVTHeader::GetOwner() const { return owner_; }

bool TVTHeader::TreeLoading() const { return owner_->ComponentState().Contains(csLoading); }

bool TVTHeader::TreeWindowExists() const { return owner_->HandleAllocated(); }

void TVTHeader::SetAutoSizeIndex(TColumnIndex value) {
    if (autoSizeIndex_ == value) return;
    autoSizeIndex_ = value;
    if (options_.Contains(hoAutoResize)) columns_->FitAutoSizeColumn(kNoColumn, false);
}

void TVTHeader::SetBackground(TColor value) {
    if (background_ == value) return;
    background_ = value;
    Invalidate();
}

void TVTHeader::SetDefaultHeight(int value) {
    value = std::min(std::max(value, minHeight_), maxHeight_);
    // This compares with the old default, so it has to run before defaultHeight_ changes. A header
    // still at its default follows the new one: 17 and 17 become 24 and 24, while a height of 30
    // stays.
    if (height_ == defaultHeight_) SetHeight(value);
    defaultHeight_ = value;
}

void TVTHeader::SetFont(TFont* value) {
    font_->Assign(value);
    // Choosing a font explicitly ends the link to the tree's font. SetParentFont writes to font_
    // directly so that its flag survives.
    parentFont_ = false;
}

void TVTHeader::SetHeight(int value) {
    if (!TreeWindowExists()) {
        height_ = value;
        ChangeStates({hsNeedScaling}, {});
        return;
    }
    // The client area excludes the header, so both are added to get the full height that the
    // percentages refer to.
    const int total = owner_->ClientHeight() + height_;
    const int maxPercent = constraints_->MaxHeightPercent(), minPercent = constraints_->MinHeightPercent();
    // Percentage limits override the pixel limits. With a total of 400 and a maximum of 2 percent,
    // the cap is 8, so the header may shrink below a minHeight_ of 10.
    const int lower = maxPercent ? std::min(total * maxPercent / 100, minHeight_) : minHeight_;
    const int upper = minPercent ? std::max(maxHeight_, total * minPercent / 100) : maxHeight_;
    value = std::min(std::max(value, lower), upper);
    if (minPercent) value = std::max(value, total * minPercent / 100);
    if (maxPercent) value = std::min(value, total * maxPercent / 100);
    if (value == height_) return;
    height_ = value;
    // During loading or scaling only the value and a repaint are needed here; the frame is not
    // recalculated for each step.
    if (!TreeLoading() && !states_.Contains(hsScaling)) RecalculateHeader();
    owner_->Invalidate();
    owner_->Update();
}

void TVTHeader::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    if (images_) images_->UnRegisterChanges(imageChangeLink_.get());
    images_ = value;
    if (images_) images_->RegisterChanges(imageChangeLink_.get());
    if (!TreeLoading()) Invalidate();
}

void TVTHeader::ImagesChanged() {
    if (!owner_->ComponentState().Contains(csDestroying)) Invalidate();
}

void TVTHeader::FontChanged() { Invalidate(); }

void TVTHeader::SetMainColumn(TColumnIndex value) {
    if (TreeLoading()) {
        mainColumn_ = value;
        return;
    }
    // With no columns the upper bound is -1 and wins over the 0, giving kNoColumn. With three
    // columns, a value of 5 becomes 2.
    value = std::min(std::max(value, 0), columns_->Count() - 1);
    if (value == mainColumn_) return;
    mainColumn_ = value;
    owner_->MainColumnChanged();
    owner_->Invalidate();
}

void TVTHeader::SetMaxHeight(int value) {
    maxHeight_ = std::max(value, minHeight_);
    // Passing the current height back through SetHeight applies the new limit, and with a window
    // it does nothing if the height still fits.
    SetHeight(height_);
}

void TVTHeader::SetMinHeight(int value) {
    // The minimum cannot pass the current maximum, so to raise both beyond it, set the maximum
    // first.
    minHeight_ = std::min(std::max(value, 0), maxHeight_);
    SetHeight(height_);
}

void TVTHeader::SetOptions(TVTHeaderOptions value) {
    const TVTHeaderOptions old = options_;
    options_ = value;
    // Refitting reads the new options, so options_ is assigned before this step.
    if (old.Contains(hoAutoResize) != value.Contains(hoAutoResize) && columns_->Count() > 0) {
        columns_->FitAutoSizeColumn(kNoColumn, false);
        if (TreeWindowExists()) {
            owner_->SyncScrollBars(false);
            if (value.Contains(hoAutoResize)) owner_->Invalidate();
        }
    }
    if (TreeLoading() || !TreeWindowExists()) return;
    // Showing or hiding the header changes the size of the client area, which a repaint alone
    // would not do.
    if (old.Contains(hoVisible) != value.Contains(hoVisible)) RecalculateHeader();
    Invalidate();
    owner_->Invalidate();
}

void TVTHeader::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    // Only switching on copies the tree's font; switching off keeps the current one.
    if (value) font_->Assign(owner_->Font());
}

void TVTHeader::SetSortColumn(TColumnIndex value) {
    if (TreeLoading()) {
        sortColumn_ = value;
        return;
    }
    value = std::min(std::max(value, kNoColumn), columns_->Count() - 1);
    if (value == sortColumn_) return;
    // The old and the new sort column are both repainted, since each changes its look. kNoColumn
    // is valid and means there is no cell to repaint.
    if (sortColumn_ >= 0) RepaintHeaderCell(sortColumn_);
    sortColumn_ = value;
    if (sortColumn_ >= 0) RepaintHeaderCell(sortColumn_);
    // Inside an update block no sort is started here, even with toAutoSort set.
    if (owner_->TreeOptions()->AutoOptions().Contains(toAutoSort) && owner_->UpdateCount() == 0)
        owner_->SortAllLevels(sortColumn_, sortDirection_);
}

void TVTHeader::SetSortDirection(TSortDirection value) {
    if (value == sortDirection_) return;
    sortDirection_ = value;
    Invalidate();
    if (owner_->TreeOptions()->AutoOptions().Contains(toAutoSort) && owner_->UpdateCount() == 0)
        owner_->SortAllLevels(sortColumn_, sortDirection_);
}

void TVTHeader::SetStyle(TVTHeaderStyle value) {
    if (style_ == value) return;
    style_ = value;
    if (!TreeLoading()) Invalidate();
}

bool TVTHeader::IsValidColumnFocusable(TColumnIndex column) const {
    return columns_->IsValidColumn(column) && columns_->Items(column)->Options().Contains(coAllowFocus);
}

void TVTHeader::ConstraintsChanged() {
    // The flag is set even without a window, where the limits cannot be applied yet.
    ChangeStates({hsNeedScaling}, {});
    if (TreeWindowExists()) ApplyFixedAreaLimits();
}

TRect TVTHeader::HeaderRect() const {
    if (!Visible()) return TRect{};
    return TRect{0, -height_, owner_->ClientWidth(), 0};
}

bool TVTHeader::PointInHeader(TPoint p) const { return HeaderRect().Contains(p); }

bool TVTHeader::PointOnHeightSplitter(TPoint p) const {
    if (!Visible() || p.Y < -2 || p.Y > 2) return false;
    TRect r = HeaderRect();
    // The grab zone reaches two pixels into the client area, so the rectangle is extended to
    // match.
    r.Bottom += 2;
    return r.Contains(p);
}

// Walks the visible columns, keeping the running edge in scrolled coordinates. Fixed columns do
// not scroll, so the offset is added back for them, and a scrolling column counts only to the
// right of the fixed area that covers it. The track point is the column's opposite edge, which
// stays put during a resize.
bool TVTHeader::DetermineSplitterIndex(TPoint p) {
    columns_->trackIndex_ = kNoColumn;
    if (columns_->Count() == 0) return false;
    const int fixedWidth = columns_->VisibleFixedWidth();
    const int offset = owner_->EffectiveOffsetX();
    const auto& positions = columns_->PositionToIndex();
    const auto hit = [&](TColumnIndex index, int trackX) {
        columns_->trackIndex_ = index;
        trackPoint_ = TPoint{trackX, p.Y};
        return true;
    };
    if (owner_->BiDiMode() == bdLeftToRight) {
        int edge = owner_->RangeX() - offset;
        // Going from the last column back lets a zero-width column win over its left neighbour,
        // whose edge is at the same place, so it can be widened again.
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            const TViewTreeColumn* column = columns_->Items(*it);
            if (!column->Visible()) continue;
            const int shift = column->Fixed() ? offset : 0;
            // The zone is uneven: an edge at 150 accepts 148 to 154.
            const bool inZone = p.X > shift + edge - 3 && p.X < shift + edge + 5 && (column->Fixed() || p.X > fixedWidth);
            if (inZone && columns_->SplitterMayResize(p, *it)) return hit(*it, edge - column->Width() + shift);
            edge -= column->Width();
        }
        return false;
    }
    // Here the edge is the left side of each column, the zone is mirrored (an edge at 150 accepts
    // 146 to 152) and the track point is the right side.
    int edge = owner_->RightToLeftOffset() - offset;
    for (TColumnIndex index : positions) {
        const TViewTreeColumn* column = columns_->Items(index);
        if (!column->Visible()) continue;
        const int shift = column->Fixed() ? offset : 0;
        const bool inZone = p.X > shift + edge - 5 && p.X < shift + edge + 3 && (column->Fixed() || p.X > fixedWidth);
        if (inZone && columns_->SplitterMayResize(p, index)) return hit(index, edge + column->Width() + shift);
        edge += column->Width();
    }
    return false;
}

// Below the header only the border between the last fixed column and the first scrolling one
// counts, down to the end of the content. The tracking column may stay set even when the answer is
// false, so use it only after true.
bool TVTHeader::OnColumnSplitter(TPoint p) {
    if (!options_.Contains(hoColumnResize) || !DetermineSplitterIndex(p)) return false;
    if (PointInHeader(p)) return true;
    const TColumnIndex track = columns_->TrackIndex();
    const TColumnIndex next = columns_->NextVisibleColumn(track);
    return columns_->Items(track)->Fixed() && next >= 0 && !columns_->Items(next)->Fixed() && p.Y <= owner_->RangeY();
}

// An invalid column, such as kNoColumn, repaints the whole header. With toBorder the area runs to
// the right end, because a width change shifts the columns that follow.
void TVTHeader::RepaintHeaderCell(TColumnIndex column, bool toBorder) const {
    if (!Visible() || !TreeWindowExists()) return;
    TRect r = HeaderRect();
    if (columns_->IsValidColumn(column)) {
        const TViewTreeColumn* c = columns_->Items(column);
        const int left = c->RelativeLeft();
        const int right = toBorder ? r.Right : left + c->Width();
        r = TRect{options_.Contains(hoFullRepaintOnResize) && toBorder ? r.Left : left, r.Top, right, r.Bottom};
    }
    const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    RedrawWindow(owner_->Handle(), &rect, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_VALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN);
}

void TVTHeader::Invalidate() const { RepaintHeaderCell(kNoColumn); }

void TVTHeader::RecalculateHeader() {
    if (!TreeWindowExists()) return;
    // Nothing moves or resizes; SWP_FRAMECHANGED makes Windows ask for the client area again,
    // which is where a new header height takes effect.
    SetWindowPos(owner_->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                     SWP_NOSENDCHANGING);
}

void TVTHeader::Loaded() {
    // Positions are repaired before the auto-size fit, which relies on the column layout.
    if (columns_->needPositionsFix_) columns_->FixPositions();
    if (UseColumns()) mainColumn_ = std::min(std::max(mainColumn_, 0), columns_->Count() - 1);
    if (options_.Contains(hoAutoResize)) columns_->FitAutoSizeColumn(kNoColumn, true);
}

void TVTHeader::ScaleFont(int multiplier, int divider) {
    // The 64-bit product avoids overflow, and the division truncates toward zero: -11 scaled by
    // 144/96 gives -16. The divider must not be zero.
    font_->SetHeight(int(int64_t(font_->Height()) * multiplier / divider));
}

void TVTHeader::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TVTHeader*>(source);
    if (!other) return TPersistent::Assign(source);
    SetAutoSizeIndex(other->AutoSizeIndex());
    SetBackground(other->Background());
    // Columns come before the main and sort columns, whose setters clamp to the column count.
    SetColumns(other->Columns());
    SetFont(other->Font());
    SetFixedAreaConstraints(other->FixedAreaConstraints());
    SetHeight(other->Height());
    SetImages(other->Images());
    SetMainColumn(other->MainColumn());
    SetOptions(other->Options());
    // This has to follow SetFont, which clears the flag. If the source uses its parent's font,
    // this tree's own font then replaces the copied one.
    SetParentFont(other->ParentFont());
    SetPopupMenu(other->PopupMenu());
    SetSortColumn(other->SortColumn());
    SetSortDirection(other->SortDirection());
    SetStyle(other->Style());
    ApplyFixedAreaLimits();
}
