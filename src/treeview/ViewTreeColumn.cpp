// One header column: its properties, the width rule, options and position.

#include <algorithm>

#include "platform/rtl/Format.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeHeader.h"

// Publishes the properties of one tree column and implements their setters, which store a value,
// tell the collection through Changed and, where the node area shows the value too, invalidate the
// tree. Width and place depend on the other columns: SetWidth applies the limits and has the
// collection recompute the left edges, while SetPosition and SetIndex keep the collection's
// position array in step. The option flags steer much of this, since they link colour and reading
// direction to the tree, mark the fixed area and choose the caption alignment. While the tree
// loads, positions are merely stored and size events are held back.
RTL_PUBLISHED(TViewTreeColumn, c) {
    using T = TViewTreeColumn;
    c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(TAlignment::taLeftJustify);
    c.Property("BiDiMode", &T::BiDiMode, &T::SetBiDiMode).Stored(&T::IsBiDiModeStored);
    c.Property("CaptionAlignment", &T::CaptionAlignment, &T::SetCaptionAlignment)
        .Stored(&T::IsCaptionAlignmentStored);
    c.Property("CheckType", &T::CheckType, &T::SetCheckType).Default(ctCheckBox);
    c.Property("CheckState", &T::CheckState, &T::SetCheckState).Default(csUncheckedNormal);
    c.Property("CheckBox", &T::CheckBox, &T::SetCheckBox).Default(false);
    c.Property("Color", &T::Color, &T::SetColor).Stored(&T::IsColorStored);
    c.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
    c.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphLeft);
    c.Property("Margin", &T::Margin, &T::SetMargin).Default(4);
    c.Property("MaxWidth", &T::MaxWidth, &T::SetMaxWidth).Default(10000);
    c.Property("MinWidth", &T::MinWidth, &T::SetMinWidth).Default(10);
    c.Property("Options", &T::Options, &T::SetOptions).Default(kDefaultColumnOptions);
    c.Property("Position", &T::Position, &T::SetPosition);
    c.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
    c.Property("Style", &T::Style, &T::SetStyle).Default(vsText);
    c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
    c.Property("Width", &T::Width, &T::SetWidth);
}

// The base constructor has already joined the column to the collection, so Count() includes it and
// Count() - 1 is the last position: the third column starts at position 2. Width and position go
// straight into the fields, which skips the setters' limits and notifications.
TViewTreeColumn::TViewTreeColumn(TCollection* collection) : TCollectionItem(collection) {
    width_ = Owner()->DefaultWidth();
    lastWidth_ = width_;
    position_ = TColumnPosition(Owner()->Count() - 1);
    // The collection's update ran while the item was joining; now it is whole.
    Owner()->SizePositionArray();
    ApplyParentBiDiMode();
    ApplyParentColor();
}

// ColumnRemoved has to run before SetCollection(nullptr), because it needs a valid Index() and
// expects Count() still to include this column. After that the position array already has the
// length the collection is about to have.
TViewTreeColumn::~TViewTreeColumn() {
    TViewTreeColumns* columns = Owner();
    // No owner means the column is already detached. During ClearColumns the collection resets its
    // indices and the position array itself, so bookkeeping per column is skipped.
    if (!columns || columns->clearing_) return;
    columns->ColumnRemoved(Index());
    SetCollection(nullptr);
}

// Yields null once the column is detached, which the destructor checks for. Tree() and the setters
// dereference the result and so need a column that belongs to a collection.
TViewTreeColumns* TViewTreeColumn::Owner() const noexcept { return static_cast<TViewTreeColumns*>(Collection()); }

TBaseViewTree* TViewTreeColumn::Tree() const { return Owner()->Tree(); }

// For properties that also affect how the nodes below the header look. The tree is left alone
// during an update lock, while loading and before it has a window handle.
void TViewTreeColumn::ChangedAndRepaint() {
    Changed(false);
    TBaseViewTree* tree = Tree();
    if (tree->UpdateCount() == 0 && tree->HandleAllocated() && !tree->ComponentState().Contains(csLoading))
        tree->Invalidate();
}

void TViewTreeColumn::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    ChangedAndRepaint();
}

void TViewTreeColumn::SetBiDiMode(TBiDiMode value) {
    if (biDiMode_ == value) return;
    biDiMode_ = value;
    // An explicit mode ends the link to the tree, otherwise the next ApplyParentBiDiMode would
    // overwrite it. SetColor does the same with coParentColor.
    options_.Exclude(coParentBidiMode);
    ChangedAndRepaint();
}

TAlignment TViewTreeColumn::CaptionAlignment() const noexcept {
    return options_.Contains(coUseCaptionAlignment) ? captionAlignment_ : alignment_;
}

void TViewTreeColumn::SetCaptionAlignment(TAlignment value) {
    // An equal value counts as no change only when the option is already on. With the option off,
    // the getter reports alignment_, so even the value held in captionAlignment_ must go through
    // to switch the option on.
    if (options_.Contains(coUseCaptionAlignment) && captionAlignment_ == value) return;
    captionAlignment_ = value;
    options_.Include(coUseCaptionAlignment);
    Owner()->Header()->RepaintHeaderCell(Index());
}

void TViewTreeColumn::SetCheckType(TCheckType value) {
    if (checkType_ == value) return;
    checkType_ = value;
    Changed(false);
}

void TViewTreeColumn::SetCheckState(TCheckState value) {
    if (checkState_ == value) return;
    checkState_ = value;
    Changed(false);
}

void TViewTreeColumn::SetCheckBox(bool value) {
    if (checkBox_ == value) return;
    checkBox_ = value;
    Changed(false);
}

void TViewTreeColumn::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    options_.Exclude(coParentColor);
    ChangedAndRepaint();
}

void TViewTreeColumn::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Changed(false);
}

void TViewTreeColumn::SetLayout(TVTHeaderColumnLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Changed(false);
}

void TViewTreeColumn::SetMargin(int value) {
    // A negative margin selects 4, the same value the property is published with as its default.
    if (value < 0) value = 4;
    if (margin_ == value) return;
    margin_ = value;
    Changed(false);
}

// Keeps maxWidth_ at or above minWidth_: with a minimum of 10, a request for 5 stores 10. Passing
// the current width through SetWidth then applies the new limit, so a width of 200 under a new
// maximum of 150 shrinks to 150.
void TViewTreeColumn::SetMaxWidth(int value) {
    maxWidth_ = std::max(value, minWidth_);
    SetWidth(width_);
}

// Holds the minimum between 0 and maxWidth_: -5 becomes 0, and 300 with a maximum of 100 becomes
// 100. SetWidth then widens the column if it is now too narrow.
void TViewTreeColumn::SetMinWidth(int value) {
    minWidth_ = std::min(std::max(value, 0), maxWidth_);
    SetWidth(width_);
}

void TViewTreeColumn::SetSpacing(int value) {
    if (spacing_ == value) return;
    spacing_ = value;
    Changed(false);
}

void TViewTreeColumn::SetStyle(TViewTreeColumnStyle value) {
    if (style_ == value) return;
    style_ = value;
    Changed(false);
}

void TViewTreeColumn::SetText(const String& value) {
    if (text_ == value) return;
    text_ = value;
    Changed(false);
}

// Limits the width of a fixed column so that the whole fixed area respects its percentage bounds,
// where 0 percent means no bound. Take a client width of 500, a maximum of 60 percent, this column
// at 100 and another fixed one at 150. The area may reach 300, so a request for 200 is cut to 300
// - 150 = 150.
int TViewTreeColumn::LimitFixedWidth(int value) const {
    const TViewTreeColumns& columns = *Owner();
    const TVTFixedAreaConstraints& constraints = *columns.Header()->FixedAreaConstraints();
    int maxFixed = 0, minFixed = 0;
    for (int i = 0; i < columns.Count(); ++i) {
        if (!columns[i]->Fixed()) continue;
        maxFixed += columns[i]->maxWidth_;
        minFixed += columns[i]->minWidth_;
    }
    TBaseViewTree* tree = Tree();
    const int clientWidth = tree->HandleAllocated() ? tree->ClientWidth() : tree->Width();
    // This is the negated width of the other fixed columns, 100 - 250 = -150 in the example, so
    // adding it to a bound for the whole area gives the bound for this column.
    const int others = width_ - columns.VisibleFixedWidth();
    const int minPercentWidth = clientWidth * constraints.MinWidthPercent() / 100;
    const int maxPercentWidth = clientWidth * constraints.MaxWidthPercent() / 100;
    const int upper = constraints.MinWidthPercent() ? std::min(maxWidth_, std::max(minPercentWidth, maxFixed) + others)
                                                    : std::min(maxWidth_, maxFixed + others);
    const int lower = constraints.MaxWidthPercent() ? std::max(minWidth_, std::min(maxPercentWidth, minFixed) + others)
                                                    : std::max(minWidth_, minFixed + others);
    value = std::min(std::max(value, lower), upper);
    // The percentage bounds are applied last and therefore win over the column's own minimum and
    // maximum. If both are set and conflict, the maximum wins.
    if (constraints.MinWidthPercent()) value = std::max(value, minPercentWidth + others);
    if (constraints.MaxWidthPercent()) value = std::min(value, maxPercentWidth + others);
    return value;
}

void TViewTreeColumn::SetWidth(int value) {
    TVTHeader* header = Owner()->Header();
    // While the header is scaling, the value is taken as it comes, without any limits.
    if (!header->States().Contains(hsScaling))
        value = Fixed() ? LimitFixedWidth(value) : std::min(std::max(value, minWidth_), maxWidth_);
    if (value == width_) return;
    lastWidth_ = width_;
    if (!header->States().Contains(hsResizing)) bonusPixel_ = false;
    const bool autoSized = header->Options().Contains(hoAutoResize) && Index() == header->AutoSizeIndex();
    // The auto-size column does not take the requested width. FitAutoSizeColumn below works its
    // width out from the room the other columns leave.
    if (!autoSized) {
        width_ = value;
        Owner()->RecomputeLeftEdges(false);
    }
    TBaseViewTree* tree = Tree();
    if (tree->ComponentState().Contains(csLoading) || Owner()->UpdateCount() > 0) return;
    // FitAutoSizeColumn writes width_ directly instead of calling SetWidth, so this call does not
    // recurse.
    if (header->Options().Contains(hoAutoResize)) Owner()->FitAutoSizeColumn(Index(), false);
    tree->DoColumnResize(Index());
}

void TViewTreeColumn::SetOptions(TVTColumnOptions value) {
    if (options_ == value) return;
    const TVTColumnOptions switchedOn = value - options_;
    const bool fixedChanged = value.Contains(coFixed) != options_.Contains(coFixed);
    const bool visibleChanged = value.Contains(coVisible) != options_.Contains(coVisible);
    // The new set must be stored before the calls below, because ApplyParentBiDiMode and
    // ApplyParentColor return at once unless their flag is in options_.
    options_ = value;
    if (switchedOn.Contains(coParentBidiMode)) ApplyParentBiDiMode();
    if (switchedOn.Contains(coParentColor)) ApplyParentColor();
    if (switchedOn.Contains(coAutoSpring)) springRest_ = 0;
    if (fixedChanged && value.Contains(coVisible)) Owner()->Header()->ApplyFixedAreaLimits();
    Changed(false);
    TBaseViewTree* tree = Tree();
    if (tree->ComponentState().Contains(csLoading)) return;
    if ((visibleChanged || switchedOn.Contains(coParentColor)) && tree->UpdateCount() == 0 && tree->HandleAllocated()) {
        tree->Invalidate();
        if (visibleChanged) tree->SyncScrollBars(false);
    }
}

// Moves the column to another place on screen without changing its collection index. A position
// past the end is clamped, so 9 among four columns becomes 3.
void TViewTreeColumn::SetPosition(TColumnPosition value) {
    TViewTreeColumns* columns = Owner();
    if (Tree()->ComponentState().Contains(csLoading)) {
        position_ = value; // fixed after loading
        return;
    }
    if (int64_t(value) >= columns->Count()) value = TColumnPosition(columns->Count() - 1);
    if (value == position_) return;
    columns->SizePositionArray();
    Tree()->CancelNodeEdit();
    columns->MovePosition(Index(), position_, value);
    Changed(false);
    if (columns->UpdateCount() == 0 && Tree()->HandleAllocated()) {
        columns->Header()->RepaintHeaderCell(Index());
        Tree()->Invalidate();
    }
    // The column takes the fixed state of its new neighbour.
    const TColumnIndex neighbour = Fixed() && position_ > 0 ? columns->ColumnFromPosition(position_ - 1)
                                                            : columns->ColumnFromPosition(position_ + 1);
    if (!columns->IsValidColumn(neighbour)) return;
    TVTColumnOptions options = options_;
    if (columns->Items(neighbour)->Fixed()) options.Include(coFixed);
    else options.Exclude(coFixed);
    SetOptions(options);
}

void TViewTreeColumn::SetIndex(int value) {
    const int old = Index();
    if (value == old || value < 0 || value >= Owner()->Count()) return;
    // Renumbers the position array before the base class reorders the items, so that an update
    // following the move finds entries that match the new indices. The column's place on screen
    // stays the same.
    Owner()->IndexChanged(old, value);
    TCollectionItem::SetIndex(value);
}

// Fixed columns do not scroll. Another column with left_ 300 and a scroll offset of 120 starts at
// 180.
int TViewTreeColumn::RelativeLeft() const { return Fixed() ? left_ : left_ - Tree()->EffectiveOffsetX(); }

TRect TViewTreeColumn::HeaderCellRect() const {
    const TRect header = Owner()->Header()->HeaderRect();
    return TRect{header.Left + left_, header.Top, header.Left + left_ + width_, header.Bottom};
}

// SetWidth, at the end of the animation, records the width being left, so a second call can return
// to it: a column that went from 100 to 160 goes back to 100 and then to 160 again.
void TViewTreeColumn::RevertToLastWidth() { Owner()->AnimateColumnWidth(Index(), lastWidth_); }

void TViewTreeColumn::ApplyParentColor() {
    if (!options_.Contains(coParentColor)) return;
    const TColor color = Tree()->Color();
    if (color_ == color) return;
    // Written directly because SetColor would drop coParentColor and so end the link this method
    // serves.
    color_ = color;
    Changed(false);
}

void TViewTreeColumn::ApplyParentBiDiMode() {
    if (!options_.Contains(coParentBidiMode)) return;
    const TBiDiMode mode = Tree()->BiDiMode();
    if (biDiMode_ == mode) return;
    biDiMode_ = mode;
    Changed(false);
}

void TViewTreeColumn::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TViewTreeColumn*>(source);
    if (!other) return TCollectionItem::Assign(source);
    const TVTColumnOptions ownOptions = options_;
    // The setters below run without the column's own flags. The old set is put back before
    // SetOptions, so that it compares the source's options with what this column really had and
    // acts on the true differences.
    options_ = {};
    SetBiDiMode(other->BiDiMode());
    SetImageIndex(other->ImageIndex());
    SetLayout(other->Layout());
    SetMargin(other->Margin());
    SetMaxWidth(other->MaxWidth());
    SetMinWidth(other->MinWidth());
    SetPosition(other->Position());
    SetSpacing(other->Spacing());
    SetStyle(other->Style());
    SetText(other->Text());
    SetHint(other->Hint());
    // Comes after both limits, so the copied width is checked against the new range and not the
    // old one.
    SetWidth(other->Width());
    SetAlignment(other->Alignment());
    // SetCaptionAlignment would switch coUseCaptionAlignment on, so the field is written directly.
    captionAlignment_ = other->CaptionAlignment();
    SetColor(other->Color());
    SetTag(other->Tag());
    options_ = ownOptions;
    SetOptions(other->Options());
    Changed(false);
}

bool TViewTreeColumn::Equals(const TViewTreeColumn& other) const {
    return biDiMode_ == other.biDiMode_ && imageIndex_ == other.imageIndex_ && layout_ == other.layout_ &&
           margin_ == other.margin_ && maxWidth_ == other.maxWidth_ && minWidth_ == other.minWidth_ &&
           position_ == other.position_ && spacing_ == other.spacing_ && style_ == other.style_ &&
           text_ == other.text_ && hint_ == other.hint_ && width_ == other.width_ && alignment_ == other.alignment_ &&
           CaptionAlignment() == other.CaptionAlignment() && color_ == other.color_ && tag_ == other.tag_ &&
           options_ == other.options_;
}

// Returns the caption if its characters all lie at or below 0xFF, which also holds for an empty
// caption. Otherwise a neutral name is built from the index, such as "Column 2" for a Cyrillic
// caption at index 2.
String TViewTreeColumn::DisplayName() const {
    const bool latin = std::all_of(text_.c_str(), text_.c_str() + text_.Length(), [](char16_t c) { return c <= 0xFF; });
    return latin ? text_ : Format(u"Column %d", {Index()});
}
