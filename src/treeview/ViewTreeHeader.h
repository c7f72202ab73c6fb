#pragma once
// TVTHeader: the column header of a tree. It owns the columns, its font,
// images, popup menu and fixed-area constraints, and it sees every mouse,
// keyboard, timer and cursor message of the tree first.
//   ViewTreeHeader.cpp     construction, properties, repainting
//   HeaderMouse.cpp        the pointer state machine: clicks, tracking, dragging
//   HeaderSizing.cpp       fitting, sharing width changes, fixed-area limits, springs
//   HeaderStream.cpp       the header stream
//   HeaderDragImage.cpp    the picture of a dragged column
// Points named P are client coordinates of the tree, where the header lies
// at negative Y.

#include <memory>

#include "platform/rtl/Persistent.h"
#include "treeview/HeaderTypes.h"
#include "treeview/ViewTreeColumns.h"

class TReader;
class TWriter;

class TBaseViewTree;
class TChangeLink;
class TCustomImageList;
class TFont;
class TPopupMenu;
class TStream;
class TVTDragImage;
struct TMessage;

// Limits of the header height and of the fixed columns' total width, in
// percent of the tree's size; 0 means no limit.
class TVTFixedAreaConstraints : public TPersistent {
    RTL_CLASS(TVTFixedAreaConstraints, TPersistent);

public:
    enum TIndex { kMaxHeightPercent, kMaxWidthPercent, kMinHeightPercent, kMinWidthPercent };
    explicit TVTFixedAreaConstraints(TVTHeader* header) : header_(header) {}

    uint8_t Constraint(int index) const noexcept { return values_[index]; }
    void SetConstraint(int index, uint8_t value);
    uint8_t MaxHeightPercent() const noexcept { return values_[kMaxHeightPercent]; }
    uint8_t MaxWidthPercent() const noexcept { return values_[kMaxWidthPercent]; }
    uint8_t MinHeightPercent() const noexcept { return values_[kMinHeightPercent]; }
    uint8_t MinWidthPercent() const noexcept { return values_[kMinWidthPercent]; }
    void Assign(TPersistent* source) override;

private:
    friend class TVTHeader;
    TVTHeader* header_;
    uint8_t values_[4] = {0, 0, 0, 0};
};

class TVTHeader : public TPersistent {
    RTL_CLASS(TVTHeader, TPersistent);

public:
    explicit TVTHeader(TBaseViewTree* owner);
    ~TVTHeader() override;

    TBaseViewTree* Tree() const noexcept { return owner_; }
    TPersistent* GetOwner() const override;

    // ---- published properties ----
    TColumnIndex AutoSizeIndex() const noexcept { return autoSizeIndex_; }
    void SetAutoSizeIndex(TColumnIndex value);
    TColor Background() const noexcept { return background_; }
    void SetBackground(TColor value);
    TViewTreeColumns* Columns() const noexcept { return columns_.get(); }
    void SetColumns(TViewTreeColumns* value) { columns_->Assign(value); }
    int DefaultHeight() const noexcept { return defaultHeight_; }
    void SetDefaultHeight(int value);
    TVTFixedAreaConstraints* FixedAreaConstraints() const noexcept { return constraints_.get(); }
    void SetFixedAreaConstraints(TVTFixedAreaConstraints* value) { constraints_->Assign(value); }
    TFont* Font() const noexcept { return font_.get(); }
    void SetFont(TFont* value);
    int Height() const noexcept { return height_; }
    void SetHeight(int value);
    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    // −1 while there are no columns.
    TColumnIndex MainColumn() const noexcept { return columns_->Count() > 0 ? mainColumn_ : kNoColumn; }
    void SetMainColumn(TColumnIndex value);
    int MaxHeight() const noexcept { return maxHeight_; }
    void SetMaxHeight(int value);
    int MinHeight() const noexcept { return minHeight_; }
    void SetMinHeight(int value);
    TVTHeaderOptions Options() const noexcept { return options_; }
    void SetOptions(TVTHeaderOptions value);
    bool ParentFont() const noexcept { return parentFont_; }
    void SetParentFont(bool value);
    TPopupMenu* PopupMenu() const noexcept { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* value) { popupMenu_ = value; }
    TColumnIndex SortColumn() const noexcept { return sortColumn_; }
    void SetSortColumn(TColumnIndex value);
    TSortDirection SortDirection() const noexcept { return sortDirection_; }
    void SetSortDirection(TSortDirection value);
    TVTHeaderStyle Style() const noexcept { return style_; }
    void SetStyle(TVTHeaderStyle value);

    THeaderStates States() const noexcept { return states_; }
    // The translucent picture of a dragged column.
    TVTDragImage* DragImage() const noexcept { return dragImage_.get(); }
    bool UseColumns() const noexcept { return columns_->Count() > 0; }
    bool IsValidColumnFocusable(TColumnIndex column) const;
    bool Visible() const noexcept { return options_.Contains(hoVisible); }
    // The header's rectangle in the tree's client coordinates (above the client area).
    TRect HeaderRect() const;
    bool PointInHeader(TPoint p) const;
    bool PointOnHeightSplitter(TPoint p) const;
    // Fills the tracking column and the track point; answers whether P is on a column splitter.
    virtual bool DetermineSplitterIndex(TPoint p);
    // A column splitter the pointer may grab, in the header or, between the fixed
    // and the scrolling columns, in the tree's body.
    bool OnColumnSplitter(TPoint p);
    void RepaintHeaderCell(TColumnIndex column, bool toBorder = false) const;
    void Invalidate() const;
    // The tree recomputes its header rectangle and recalculates its frame.
    virtual void RecalculateHeader();
    // The header sees every message of the tree first; answers whether it consumed it.
    virtual bool HandleMessage(TMessage& message);
    void Assign(TPersistent* source) override;
    // After the tree loaded: positions stored meanwhile are fixed, the main column clamped.
    void Loaded();
    void ScaleFont(int multiplier, int divider);

    // ---- sizing (HeaderSizing.cpp) ----
    // Fits the columns at the positions RangeStart .. RangeEnd (−1: the last) to their content.
    void FitColumnsToContent(bool animated, TSmartAutoFitType fitType, int rangeStart = 0, int rangeEnd = -1);
    void RevertFittedColumns();
    int ShareWidthChange(int changeBy, TColumnIndex rangeStart, TColumnIndex rangeEnd, TVTColumnOptions options);
    void ApplyFixedAreaLimits();
    void SpreadSpringWidth();

    // ---- the header stream (HeaderStream.cpp) ----
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream) const;
    // The tree's form property "Columns": the collection, read back in the
    // loading state after ClearColumns.
    void ReadColumns(TReader& reader);
    void WriteColumns(TWriter& writer);

protected:
    // The tree's events, one dispatch each.
    virtual void DoAfterAutoFitColumn(TColumnIndex column);
    virtual void DoAfterColumnWidthTracking(TColumnIndex column);
    virtual void DoAfterHeightTracking();
    virtual void DoBeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType fitType, bool& allowed);
    virtual void DoBeforeColumnWidthTracking(TColumnIndex column, TShiftState shift);
    virtual void DoBeforeHeightTracking(TShiftState shift);
    virtual bool DoColumnWidthDblClickResize(TColumnIndex column, TPoint p, TShiftState shift);
    virtual bool DoColumnWidthTracking(TColumnIndex column, TShiftState shift, TPoint& trackPoint, TPoint p);
    virtual TPopupMenu* DoGetPopupMenu(TColumnIndex column, TPoint p);
    virtual bool DoHeightTracking(TPoint& p, TShiftState shift);
    virtual bool DoHeightDblClickResize(TPoint& p, TShiftState shift);

private:
    friend class TVTFixedAreaConstraints;
    friend class TViewTreeColumns;
    friend class TViewTreeColumn;
    bool TreeLoading() const;
    bool TreeWindowExists() const;
    void ConstraintsChanged();
    void FontChanged();
    void ImagesChanged();
    void ChangeStates(THeaderStates enter, THeaderStates leave) { states_ = (states_ + enter) - leave; }
    // ---- pointer handling (HeaderMouse.cpp) ----
    bool HandleMouseMove(TMessage& message);
    bool HandleButtonDown(TMessage& message, bool clientMessage);
    bool HandleButtonUp(TMessage& message, bool clientMessage);
    bool HandleDoubleClick(TMessage& message);
    bool HandleRightButtonUp(TMessage& message);
    bool HandleSetCursor(TMessage& message);
    bool HandleHoverTimer();
    bool EndTrackingOrDrag();
    void PrepareColumnDrag();
    // ---- the dragged column's picture (HeaderDragImage.cpp) ----
    void ShowDragImage();
    // Follows the pointer; Force restores and samples the whole background after a repaint.
    void MoveDragImage(TPoint screenPoint, bool force);
    void HideDragImage();
    void DragTo(TPoint screenPoint);
    void FinishColumnDrop(TPoint clientPoint);

    TBaseViewTree* owner_;
    std::unique_ptr<TViewTreeColumns> columns_;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TVTFixedAreaConstraints> constraints_;
    std::unique_ptr<TChangeLink> imageChangeLink_;
    std::unique_ptr<TVTDragImage> dragImage_;
    TCustomImageList* images_ = nullptr;
    TPopupMenu* popupMenu_ = nullptr;
    int height_ = 17;
    int defaultHeight_ = 17;
    int minHeight_ = 10;
    int maxHeight_ = 10000;
    TColor background_ = clBtnFace;
    TVTHeaderOptions options_ = kDefaultHeaderOptions;
    TVTHeaderStyle style_ = hsThickButtons;
    bool parentFont_ = false;
    TColumnIndex autoSizeIndex_ = 0;
    TColumnIndex mainColumn_ = kNoColumn;
    TColumnIndex sortColumn_ = kNoColumn;
    TSortDirection sortDirection_ = sdAscending;
    THeaderStates states_;
    TPoint trackPoint_{};
    TPoint dragStart_{};       // client coordinates
    TPoint dragStartScreen_{};
    int lastWidth_ = 0;        // the header width at the last spring adjustment
};
