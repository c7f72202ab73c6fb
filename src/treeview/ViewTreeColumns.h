#pragma once
// The header's columns. A column's collection index is its identity (every
// event and cell query names it); its display position is separate: the
// collection keeps an array mapping each position to a column index and
// recomputes every visible column's left edge from it once per change.
//   ViewTreeColumn.cpp   one column: properties, width rule, options, position
//   ViewTreeColumns.cpp  the collection: positions, hit tests, navigation, auto-size
//   ColumnStream.cpp     the binary column records
//   HeaderCellLayout.cpp where a cell puts its caption and glyphs
//   HeaderPainting.cpp   the header's cells in their four styles

#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Collection.h"
#include "platform/ui/Colors.h"
#include "treeview/HeaderTypes.h"
#include "platform/win/gdi/GdiTypes.h"
#include "treeview/ViewNode.h"

class TBaseViewTree;
class TBitmap;
class TStream;
class TViewTreeColumns;

// A header cell's caption rectangle and the top-left corners of its header
// glyph (image or check box) and sort glyph.
struct THeaderCellLayout {
    TRect TextBounds{};
    TPoint GlyphPos{};
    TPoint SortGlyphPos{};
};

class TViewTreeColumn : public TCollectionItem {
    RTL_CLASS(TViewTreeColumn, TCollectionItem);

public:
    explicit TViewTreeColumn(TCollection* collection);
    ~TViewTreeColumn() override;

    TViewTreeColumns* Owner() const noexcept;

    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    TBiDiMode BiDiMode() const noexcept { return biDiMode_; }
    void SetBiDiMode(TBiDiMode value);
    // The stored caption alignment while coUseCaptionAlignment is on, else Alignment.
    TAlignment CaptionAlignment() const noexcept;
    void SetCaptionAlignment(TAlignment value);
    // The caption as last laid out for painting.
    const String& CaptionText() const noexcept { return captionText_; }
    TCheckType CheckType() const noexcept { return checkType_; }
    void SetCheckType(TCheckType value);
    TCheckState CheckState() const noexcept { return checkState_; }
    void SetCheckState(TCheckState value);
    bool CheckBox() const noexcept { return checkBox_; }
    void SetCheckBox(bool value);
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor value);
    const String& Hint() const noexcept { return hint_; }
    void SetHint(const String& value) { hint_ = value; }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    TVTHeaderColumnLayout Layout() const noexcept { return layout_; }
    void SetLayout(TVTHeaderColumnLayout value);
    int Margin() const noexcept { return margin_; }
    void SetMargin(int value);
    int MaxWidth() const noexcept { return maxWidth_; }
    void SetMaxWidth(int value);
    int MinWidth() const noexcept { return minWidth_; }
    void SetMinWidth(int value);
    TVTColumnOptions Options() const noexcept { return options_; }
    void SetOptions(TVTColumnOptions value);
    TColumnPosition Position() const noexcept { return position_; }
    void SetPosition(TColumnPosition value);
    int Spacing() const noexcept { return spacing_; }
    void SetSpacing(int value);
    TViewTreeColumnStyle Style() const noexcept { return style_; }
    void SetStyle(TViewTreeColumnStyle value);
    int Tag() const noexcept { return tag_; }
    void SetTag(int value) { tag_ = value; }
    const String& Text() const noexcept { return text_; }
    void SetText(const String& value);
    int Width() const noexcept { return width_; }
    void SetWidth(int value);

    // Moves the column to another collection index; the display order stays.
    void SetIndex(int value);
    int Left() const noexcept { return left_; }
    int LastWidth() const noexcept { return lastWidth_; }
    double SpringRest() const noexcept { return springRest_; }
    bool BonusPixel() const noexcept { return bonusPixel_; }
    bool Visible() const noexcept { return options_.Contains(coVisible); }
    bool Fixed() const noexcept { return options_.Contains(coVisible) && options_.Contains(coFixed); }
    bool UseRightToLeftReading() const noexcept { return biDiMode_ != bdLeftToRight; }
    // The left edge as the view shows it: scrolled columns move with the horizontal offset.
    int RelativeLeft() const;
    // The column's rectangle in the header (client coordinates, unscrolled).
    virtual TRect HeaderCellRect() const;
    void RevertToLastWidth();
    void ApplyParentColor();
    void ApplyParentBiDiMode();
    void Assign(TPersistent* source) override;
    bool Equals(const TViewTreeColumn& other) const;
    String DisplayName() const override;

    void LoadFromStream(TStream& stream, int version);
    void SaveToStream(TStream& stream) const;

    // The image or check box rectangle of the last paint (header coordinates, top 0), for click hit tests.
    TRect ImageRect() const noexcept { return imageRect_; }
    bool HasImageRect() const noexcept { return hasImageRect_; }
    void SetPaintedImage(TRect r, bool painted) { imageRect_ = r; hasImageRect_ = painted; }
    void SetCaptionText(const String& value) { captionText_ = value; }
    // The layout of this column's cell content within Client, drawn with DrawFormat
    // (DT_ flags). With coWrapCaption the caption is wrapped into CaptionText.
    virtual THeaderCellLayout LayOutHeaderCell(HDC dc, const TRect& client, bool useHeaderGlyph, bool useSortGlyph,
                                               UINT drawFormat);
    // The size of the image or check box the header shows for this column.
    TSize HeaderGlyphSize() const;

protected:
    // A form keeps Text as "WideText" and Hint as "WideHint", each only when not empty.
    void DefineProperties(TFiler* filer) override;

private:
    friend class TViewTreeColumns;
    friend class TVTHeader;
    TBaseViewTree* Tree() const;
    bool IsBiDiModeStored() const noexcept { return !options_.Contains(coParentBidiMode); }
    bool IsCaptionAlignmentStored() const noexcept { return options_.Contains(coUseCaptionAlignment); }
    bool IsColorStored() const noexcept { return !options_.Contains(coParentColor); }
    void ChangedAndRepaint();
    // The width limits of a fixed column under the fixed-area constraints.
    int LimitFixedWidth(int value) const;

    String text_;
    String hint_;
    String captionText_;
    int width_ = 0;
    int minWidth_ = 10;
    int maxWidth_ = 10000;
    int left_ = 0;
    int lastWidth_ = 0;
    double springRest_ = 0;
    bool bonusPixel_ = false;
    TColumnPosition position_ = 0;
    TVTColumnOptions options_ = kDefaultColumnOptions;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TAlignment captionAlignment_ = TAlignment::taLeftJustify;
    TBiDiMode biDiMode_ = bdLeftToRight;
    TColor color_ = clWindow;
    int imageIndex_ = -1;
    TVTHeaderColumnLayout layout_ = blGlyphLeft;
    int margin_ = 4;
    int spacing_ = 4;
    TViewTreeColumnStyle style_ = vsText;
    int tag_ = 0;
    TCheckType checkType_ = TCheckType::ctCheckBox;
    TCheckState checkState_ = csUncheckedNormal;
    bool checkBox_ = false;
    TRect imageRect_{};
    bool hasImageRect_ = false;
};

class TViewTreeColumns : public TCollection {
    RTL_CLASS(TViewTreeColumns, TCollection);

public:
    TViewTreeColumns(TVTHeader* header, TClass columnClass);
    ~TViewTreeColumns() override;

    TVTHeader* Header() const noexcept { return header_; }
    TPersistent* GetOwner() const override;
    TViewTreeColumn* Items(int index) const { return static_cast<TViewTreeColumn*>(TCollection::Items(index)); }
    TViewTreeColumn* operator[](int index) const { return Items(index); }

    virtual TViewTreeColumn* AddColumn();
    // Adds a column, then sets its caption and width.
    TViewTreeColumn* AddColumn(const String& text, int width);
    virtual void ClearColumns();
    bool IsValidColumn(TColumnIndex column) const noexcept { return column >= 0 && column < Count(); }
    // The width of a new column.
    int DefaultWidth() const noexcept { return defaultWidth_; }
    void SetDefaultWidth(int value) { defaultWidth_ = value; }

    // ---- positions and geometry ----
    const std::vector<TColumnIndex>& PositionToIndex() const noexcept { return positionToIndex_; }
    // The column shown at a display position; −1 beyond the last.
    virtual TColumnIndex ColumnFromPosition(TColumnPosition position) const;
    // The column under a header point (header coordinates); −2 for none.
    virtual TColumnIndex ColumnFromPoint(TPoint p, bool relative = true) const;
    // The same walk without the vertical test, with the found column's edges.
    TColumnIndex ColumnAndBoundsFromPoint(TPoint p, int& left, int& right, bool relative = true) const;
    void ColumnBounds(TColumnIndex column, int& left, int& right) const;
    TColumnIndex FirstVisibleColumn(bool considerAllowFocus = false) const;
    TColumnIndex LastVisibleColumn(bool considerAllowFocus = false) const;
    TColumnIndex NextColumn(TColumnIndex column) const;
    TColumnIndex PreviousColumn(TColumnIndex column) const;
    TColumnIndex NextVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
    TColumnIndex PreviousVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
    TColumnsArray VisibleColumns() const;
    int VisibleFixedWidth() const;
    int TotalWidth() const;
    int AverageScrollableWidth() const;
    void RecomputeLeftEdges(bool force);

    // ---- interaction state ----
    TColumnIndex HoverIndex() const noexcept { return hoverIndex_; }
    TColumnIndex DownIndex() const noexcept { return downIndex_; }
    TColumnIndex TrackIndex() const noexcept { return trackIndex_; }
    TColumnIndex ClickIndex() const noexcept { return clickIndex_; }
    TColumnIndex DragIndex() const noexcept { return dragIndex_; }
    TColumnIndex DropTarget() const noexcept { return dropTarget_; }
    bool DropBefore() const noexcept { return dropBefore_; }
    // A click in the tree's rows names the column it hit.
    void SetClickIndex(TColumnIndex column) noexcept { clickIndex_ = column; }
    // The pointer left the tree: no column is hovered or pressed.
    void ForgetHoverAndDown() noexcept { hoverIndex_ = downIndex_ = kNoColumn; }
    // The pressed column follows P while the button is held; answers whether it changed.
    bool DetermineDownIndex(TPoint p);
    // The hover column becomes the one under P; answers whether it changed.
    bool DetermineHoverIndex(TPoint p);
    virtual void HandleClick(TPoint p, TMouseButton button, bool force, bool dblClick);
    bool SplitterMayResize(TPoint p, TColumnIndex column) const;

    // ---- painting (HeaderPainting.cpp) ----
    // Paints part R of the header onto DC. R is in window coordinates of the
    // tree with the header's top at 0; HOffset moves the non-fixed columns
    // (minus the tree's horizontal offset, 0 for a drag image).
    virtual void DrawHeader(HDC dc, const TRect& r, int hOffset);

    // ---- sizing ----
    void AnimateColumnWidth(TColumnIndex column, int newWidth);
    void FitAutoSizeColumn(TColumnIndex currentIndex, bool force);

    void Assign(TPersistent* source) override;
    bool Equals(const TViewTreeColumns& other) const;
    void LoadFromStream(TStream& stream, int version);
    void SaveToStream(TStream& stream) const;

protected:
    void Update(TCollectionItem* item) override;

private:
    friend class TViewTreeColumn;
    friend class TVTHeader;
    TBaseViewTree* Tree() const;
    void SizePositionArray();
    void FixPositions();
    void MovePosition(TColumnIndex column, TColumnPosition from, TColumnPosition to);
    void IndexChanged(int oldIndex, int newIndex);
    // The index bookkeeping after column Index left the collection.
    void ColumnRemoved(TColumnIndex index);
    void RepaintCell(TColumnIndex column) const;

    TVTHeader* header_;
    std::vector<TColumnIndex> positionToIndex_;
    TColumnIndex hoverIndex_ = kNoColumn;
    TColumnIndex downIndex_ = kNoColumn;
    TColumnIndex trackIndex_ = kNoColumn;
    TColumnIndex clickIndex_ = kNoColumn;
    TColumnIndex dragIndex_ = kNoColumn;
    TColumnIndex dropTarget_ = kNoColumn;
    bool dropBefore_ = false;
    int defaultWidth_ = 50;
    bool needPositionsFix_ = false;
    bool clearing_ = false;
    // The paint buffer of DrawHeader.
    std::unique_ptr<TBitmap> headerBitmap_;
};
