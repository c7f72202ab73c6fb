// Where a node lies in the window, the scroll ranges and offsets, and the
// window's scroll bars.

#include <algorithm>

#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"

namespace {
// For scrolls that should show at once. Callers that synchronise the bars or repaint by themselves
// pass fewer options or none.
constexpr TScrollUpdateOptions kAllScrollUpdates{scrRepaintHeader, scrRepaintScrollBars, scrScrollClientArea,
                                                 scrUpdateNCArea};
// Images stand 2 pixels apart from what follows them.
constexpr int kImageSpacing = 2;
} // namespace

// The root's total includes its own row, which is never shown and is taken off again. A total of
// 520 with a root row of 20 and a bottom space of 10 gives 510. The sum is formed in 64 bits
// before it is narrowed.
void TBaseViewTree::UpdateRanges() {
    rangeY_ = int(int64_t(std::max(root_->totalHeight, defaultNodeHeight_)) + bottomSpace_ - root_->nodeHeight);
}

// A width of 0 means that rows count with their indentation and images alone.
int TBaseViewTree::NodeWidth(PViewNode, TColumnIndex) { return 0; }

// Distance from the cell's leading edge to its text. With a margin of 4, an indent of 18, level 2,
// toShowRoot and a 16 pixel check image, the main column gets 4 + 36 + 18 + 18 = 76; a 16 pixel
// normal image makes it 94. Other columns get only the margin and their images.
int TBaseViewTree::ContentOffset(PViewNode node, TColumnIndex column) {
    const bool mainColumn = column == kNoColumn || column == MainColumn();
    int offset = margin_;
    if (mainColumn) {
        offset += int(indent_ * NodeLevel(node));
        if (HasOption(toShowRoot)) offset += int(indent_);
        if (HasOption(toCheckSupport) && checkImages_ && node->checkType != ctNone)
            offset += checkImages_->Width() + kImageSpacing;
    }
    for (TVTImageKind kind : {ikState, ikNormal}) {
        bool ghosted = false;
        TCustomImageList* list = nullptr;
        if (DoGetImageIndex(node, kind, column, ghosted, list) >= 0 && list) offset += list->Width() + kImageSpacing;
    }
    return offset;
}

// The rectangle is in client coordinates: a node 300 pixels down the content with offsetY_ at -120
// has its top at 180. A node that is not displayed yields an empty rectangle, which callers must
// not take for a place in the window.
TRect TBaseViewTree::DisplayRect(PViewNode node, TColumnIndex column, bool textOnly, bool unclipped,
                                 bool applyCellContentMargin) {
    RTL_ASSERT(node, "Node must not be nil.");
    RTL_ASSERT(node != root_, "Node must not be the hidden root node.");
    if (!node->states.Contains(nsInitialized)) InitializeNode(node);
    if (!Displayed(node)) return TRect{};
    return RowDisplayRect(node, int(NodeTop(node)) + offsetY_, column, textOnly, unclipped, applyCellContentMargin);
}

// Takes the row's top from the caller, so one that already knows it needs no NodeTop lookup.
TRect TBaseViewTree::RowDisplayRect(PViewNode node, int top, TColumnIndex column, bool textOnly, bool unclipped,
                                    bool applyCellContentMargin) {
    if (!node->states.Contains(nsInitialized)) InitializeNode(node);
    const bool inColumn = HasHeaderColumns() && header_->Columns()->IsValidColumn(column);
    // A column's cell as the view shows it; without one the rectangle spans the whole row.
    TRect r{0, top, 0, top + int(NodeHeight(node))};
    if (inColumn) {
        header_->Columns()->ColumnBounds(column, r.Left, r.Right);
        // Leaves out the column's last pixel: bounds of 100 and 200 give a cell from 100 to 199.
        --r.Right;
    } else {
        // The row starts where the content starts, which may lie left of the window. A client
        // width of 300, a range of 500 and an effective offset of 80 give -80 to 420.
        r.Left = -EffectiveOffsetX();
        r.Right = std::max(ClientWidth(), rangeX_) - EffectiveOffsetX();
    }
    if (!textOnly) return r;

    const TViewTreeColumn* cell = inColumn ? header_->Columns()->Items(column) : nullptr;
    const bool rightToLeft = cell ? cell->UseRightToLeftReading() : BiDiMode() != bdLeftToRight;
    const int offset = ContentOffset(node, column);
    TAlignment alignment = cell ? cell->Alignment() : alignment_;
    // Right to left, the indentation comes off the right edge, and left and right alignment change
    // places.
    if (rightToLeft) {
        r.Right -= offset;
        if (alignment == TAlignment::taLeftJustify) alignment = TAlignment::taRightJustify;
        else if (alignment == TAlignment::taRightJustify) alignment = TAlignment::taLeftJustify;
    } else {
        r.Left += offset;
    }
    const int textWidth = NodeWidth(node, column);
    if (applyCellContentMargin) {
        TRect content = r;
        // The handler sees the cell with the indentation already removed, and whatever it leaves
        // in content becomes the area in which the text is aligned.
        DoBeforeCellPaint(Canvas(), node, column, cpmGetContentMargin, r, content);
        r = content;
    }
    // Narrows r to the text. Centring a width of 40 between 100 and 200 gives 130 to 170. The
    // adjustment applies to left alignment only.
    auto align = [&](int rightAdjust) {
        switch (alignment) {
        case TAlignment::taRightJustify: r.Left = r.Right - textWidth; break;
        case TAlignment::taLeftJustify: r.Right = r.Left + textWidth + rightAdjust; break;
        default:
            r.Left = (r.Left + r.Right - textWidth) / 2;
            r.Right = r.Left + textWidth;
        }
    };
    // Unclipped, the result may reach beyond the cell; text that is too wide is then anchored at
    // its leading edge so that its beginning stays put. Clipped, the rectangle is only ever
    // narrowed, and text at least as wide as the cell keeps the cell's rectangle.
    if (unclipped) {
        if (r.Width() < textWidth - 1)
            alignment = rightToLeft ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
        align(-1);
    } else if (textWidth < r.Width()) {
        align(0);
    }
    return r;
}

// Measures just the rows now in the window, so the result can change with each vertical scroll.
// State and normal image widths are added whenever the lists exist, without asking whether the
// node has an image.
int TBaseViewTree::MaxRightExtent() {
    int top = 0;
    PViewNode node = NodeAt(0, 0, true, top);
    int widest = 0;
    for (; node && top <= Height(); node = NextVisibleNode(node)) {
        int extent = int(indent_ * (NodeLevel(node) + (HasOption(toShowRoot) ? 1 : 0)));
        if (stateImages_) extent += stateImages_->Width() + kImageSpacing;
        if (images_) extent += images_->Width() + kImageSpacing;
        if (HasOption(toCheckSupport) && checkImages_ && node->checkType != ctNone)
            extent += checkImages_->Width() + kImageSpacing;
        widest = std::max(widest, extent + NodeWidth(node, kNoColumn));
        top += int(NodeHeight(node));
    }
    return widest + margin_;
}

// Opens all ancestors first, as a hidden row has no position to scroll to. The answer is true as
// soon as a scroll was requested, even if clamping left the offsets unchanged.
bool TBaseViewTree::BringIntoView(PViewNode node, bool center, bool horizontally) {
    const bool focusedInColumn = HasHeaderColumns() && header_->Columns()->IsValidColumn(focusedColumn_);
    bool moved = false;
    if (node && node != root_) {
        for (PViewNode run = node->parent; run != root_; run = run->parent) {
            if (!run->states.Contains(nsExpanded)) ToggleExpanded(run);
        }
        const TRect r = DisplayRect(node, focusedInColumn ? focusedColumn_ : kNoColumn, !HasOption(toGridExtensions));
        const int clientHeight = ClientHeight();
        // Above the window: a top of -40 with offsetY_ at -100 leads to -60, which puts the row on
        // the first line.
        if (r.Top < 0) {
            SetScrollOffsets({offsetX_, offsetY_ - r.Top + (center ? clientHeight / 2 : 0)}, kAllScrollUpdates);
            moved = true;
        } else if (r.Bottom > clientHeight || center) {
            // Below the window: a bottom of 330 in a client height of 300 moves offsetY_ from -100
            // to -130.
            int y = offsetY_ + (center ? clientHeight / 2 : clientHeight) - r.Bottom;
            // A horizontal bar that is about to appear would cover the row.
            if (!HasHeaderColumns() && !horizontalBarShown_ && rangeX_ > ClientWidth())
                y -= GetSystemMetrics(SM_CYHSCROLL);
            SetScrollOffsets({offsetX_, y}, kAllScrollUpdates);
            moved = true;
        }
    }
    if (horizontally && focusedInColumn) moved = BringColumnIntoView(focusedColumn_, center) || moved;
    return moved;
}

// The free space beside columns narrower than the window when reading right to left: a client
// width of 500 and a range of 300 give 200.
int TBaseViewTree::RightToLeftOffset() {
    if (BiDiMode() == bdLeftToRight || !HasHeaderColumns()) return 0;
    return std::max(ClientWidth() - rangeX_, 0);
}

// Answers true for any valid column, also when it was in view already; false means there is no
// such column.
bool TBaseViewTree::BringColumnIntoView(TColumnIndex column, bool center) {
    if (!HasHeaderColumns() || !header_->Columns()->IsValidColumn(column)) return false;
    TViewTreeColumns* columns = header_->Columns();
    int left = 0, right = 0;
    columns->ColumnBounds(column, left, right);
    const int width = right - left;
    const int fixedWidth = columns->VisibleFixedWidth();
    const int clientWidth = ClientWidth();
    // Works with the effective offset, which grows to the right. A right edge at 650 in a width of
    // 500 adds 150; a left edge at 30 behind fixed columns of 80 takes off 50.
    int effective = EffectiveOffsetX();
    if (center) {
        effective = left + effective + width / 2 - fixedWidth / 2 - clientWidth / 2;
    } else if (right > clientWidth) {
        effective += right - clientWidth;
    } else if (left < fixedWidth) {
        effective -= fixedWidth - left;
    }
    if (effective == EffectiveOffsetX()) return true;
    // Back to the stored form. Right to left, a width of 500 and a range of 800 turn an effective
    // 0 into -300 and 300 into 0.
    const int offset = BiDiMode() == bdLeftToRight ? -effective : clientWidth + effective - rangeX_;
    SetScrollOffsets({offset, offsetY_}, kAllScrollUpdates);
    return true;
}

void TBaseViewTree::ScrollNodeToTop(PViewNode node) {
    if (!node) return;
    for (PViewNode run = node->parent; run && run != root_; run = run->parent) {
        if (!run->states.Contains(nsExpanded)) ToggleExpanded(run);
    }
    // Read only after the ancestors are open, since opening them moves the node. Near the end of
    // the content, clamping keeps the node below the top.
    ScrollToOffsetY(-int(NodeTop(node)));
}

void TBaseViewTree::ScrollNodeToBottom(PViewNode node) {
    if (!node) return;
    for (PViewNode run = node->parent; run && run != root_; run = run->parent) {
        if (!run->states.Contains(nsExpanded)) ToggleExpanded(run);
    }
    const TRect r = DisplayRect(node, kNoColumn, false);
    SetScrollOffsets({offsetX_, offsetY_ + ClientHeight() - r.Top - r.Height()}, {scrRepaintScrollBars, scrUpdateNCArea});
}

void TBaseViewTree::ScrollToOffsetX(int value) { SetScrollOffsets({value, offsetY_}, kAllScrollUpdates); }

void TBaseViewTree::ScrollToOffsetY(int value) { SetScrollOffsets({offsetX_, value}, kAllScrollUpdates); }

// The one place here that stores new scroll offsets. Both are held between the client size minus
// the range and 0: a height of 300 with a range of 1000 allows -700 to 0, and content smaller than
// the window allows only 0. The ranges are refreshed first so that the vertical limit fits the
// present rows.
bool TBaseViewTree::SetScrollOffsets(TPoint offset, TScrollUpdateOptions options) {
    UpdateRanges();
    const int x = std::clamp(offset.X, std::min(ClientWidth() - rangeX_, 0), 0);
    const int y = std::clamp(offset.Y, std::min(ClientHeight() - rangeY_, 0), 0);
    const int deltaX = x - offsetX_, deltaY = y - offsetY_;
    // Besides saving work, this ends the circle with the scroll bar methods, which call back here
    // with the position their bar took.
    if (deltaX == 0 && deltaY == 0) return false;
    // Stored before the bars are updated, because those methods read the offsets.
    offsetX_ = x;
    offsetY_ = y;
    // During an update or without a window, the new offsets are still kept and reported through
    // DoScroll.
    if (updateCount_ == 0 && HandleAllocated()) {
        if (options.Contains(scrScrollClientArea) && !states_.Contains(tsToggling)) ScrollClientArea(deltaX, deltaY);
        if (options.Contains(scrUpdateNCArea)) {
            const bool repaint = options.Contains(scrRepaintScrollBars);
            if (deltaX != 0 && !states_.Contains(tsSizing)) SyncHorizontalScrollBar(repaint);
            if (deltaY != 0 && !states_.Contains(tsSizing) && !states_.Contains(tsThumbTracking)) {
                SyncVerticalScrollBar(repaint);
                // Other rows are in view now, so without columns the widest row may differ.
                if (!states_.Contains(tsDrawSelecting)) SyncHorizontalScrollBar(repaint);
            }
        }
    }
    DoScroll(deltaX, deltaY);
    return true;
}

// Fixed columns stay where they are: sideways only the area right of them moves.
void TBaseViewTree::ScrollClientArea(int deltaX, int deltaY) {
    const int fixedWidth = HasHeaderColumns() ? header_->Columns()->VisibleFixedWidth() : 0;
    if (deltaX == 0 || fixedWidth == 0) {
        ScrollWindow(Handle(), deltaX, deltaY, nullptr, nullptr);
        return;
    }
    const RECT scrolled{fixedWidth, 0, ClientWidth(), ClientHeight()};
    // The same rectangle serves as scroll area and clip, so no pixels slide into the fixed
    // columns. Vertically those columns move with the rows, hence the separate second call.
    ScrollWindow(Handle(), deltaX, 0, &scrolled, &scrolled);
    if (deltaY != 0) ScrollWindow(Handle(), 0, deltaY, nullptr, nullptr);
}

// The horizontal bar comes second because its range may depend on the rows in view, which the
// vertical one can still change.
void TBaseViewTree::SyncScrollBars(bool doRepaint) {
    if (HandleAllocated()) {
        SyncVerticalScrollBar(doRepaint);
        SyncHorizontalScrollBar(doRepaint);
        return;
    }
    // No window, no bars: the ranges still follow the content and the offsets stay inside them.
    UpdateRanges();
    SetScrollOffsets({offsetX_, offsetY_}, {});
}

// Shows the bar with the range when the content exceeds the page (or always), else hides it;
// answers the position the bar took.
int TBaseViewTree::SyncScrollBar(int bar, bool wanted, int range, int page, int position, bool doRepaint) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    const bool alwaysVisible = scrollBarOptions_->AlwaysVisible();
    if (wanted && (page < range || alwaysVisible)) {
        ChangeScrollBarVisibility(bar, true);
        // With this flag Windows disables a bar that has nothing to scroll instead of removing it.
        if (alwaysVisible) info.fMask |= SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = range;
        // Windows lets a bar go as far as nMax - nPage + 1. A range of 1000 and a page of 300 give
        // 1000 - 301 + 1 = 700, the same limit that SetScrollOffsets applies.
        info.nPage = UINT(std::max(page + 1, 0));
        info.nPos = position;
        SetScrollInfo(Handle(), bar, &info, doRepaint);
    } else {
        SetScrollInfo(Handle(), bar, &info, false);
        ChangeScrollBarVisibility(bar, false);
    }
    // Reads the position back, as Windows may have moved it into the new range.
    info.fMask = SIF_POS;
    GetScrollInfo(Handle(), bar, &info);
    return info.nPos;
}

void TBaseViewTree::SyncVerticalScrollBar(bool doRepaint) {
    UpdateRanges();
    if (states_.Contains(tsUpdating) || !HandleAllocated()) return;
    const TScrollStyle bars = scrollBarOptions_->ScrollBars();
    const bool wanted = bars == TScrollStyle::ssBoth || bars == TScrollStyle::ssVertical;
    const int position = SyncScrollBar(SB_VERT, wanted, rangeY_, ClientHeight(), -offsetY_, doRepaint);
    // Takes over the bar's own position so that bar and rows agree. Empty options keep this from
    // starting another round of bar updates.
    SetScrollOffsets({offsetX_, wanted ? -position : offsetY_}, {});
}

void TBaseViewTree::SyncHorizontalScrollBar(bool doRepaint) {
    // The columns' total width, or without columns the widest row.
    rangeX_ = HasHeaderColumns() ? header_->Columns()->TotalWidth() : MaxRightExtent();
    if (states_.Contains(tsUpdating) || !HandleAllocated()) return;
    const TScrollStyle bars = scrollBarOptions_->ScrollBars();
    const bool wanted = bars == TScrollStyle::ssBoth || bars == TScrollStyle::ssHorizontal;
    const int position = SyncScrollBar(SB_HORZ, wanted, rangeX_, ClientWidth(), EffectiveOffsetX(), doRepaint);
    SetScrollOffsets({wanted ? -position : offsetX_, offsetY_}, {});
}

void TBaseViewTree::ChangeScrollBarVisibility(int bar, bool show) {
    // Remembered for BringIntoView, which leaves room for a horizontal bar that is not there yet.
    if (bar == SB_HORZ) horizontalBarShown_ = show;
    DoShowScrollBar(bar, show);
}

void TBaseViewTree::InvalidateWindow() {
    if (updateCount_ == 0 && HandleAllocated()) Invalidate();
}

// Covers the row and everything beneath it, for changes that move the rows below. Null or the root
// stands for the whole window.
void TBaseViewTree::InvalidateFromRow(PViewNode node) {
    if (updateCount_ > 0 || !HandleAllocated()) return;
    if (!node || node == root_) {
        Invalidate();
        return;
    }
    if (!node->states.Contains(nsInitialized) || !Displayed(node)) return;
    RECT r{0, int(NodeTop(node)) + offsetY_, ClientWidth(), ClientHeight()};
    InvalidateRect(Handle(), &r, FALSE);
}

void TBaseViewTree::InvalidateRow(PViewNode node) {
    if (updateCount_ > 0 || !HandleAllocated() || !node || node == root_ || !Displayed(node)) return;
    const RECT r = RowRect(node);
    InvalidateRect(Handle(), &r, FALSE);
}

void TBaseViewTree::InvalidateColumnStrip(TColumnIndex column) {
    if (updateCount_ > 0 || !HandleAllocated() || !header_ || !header_->Columns()->IsValidColumn(column)) return;
    int left = 0, right = 0;
    header_->Columns()->ColumnBounds(column, left, right);
    const RECT r{left, 0, right, ClientHeight()};
    InvalidateRect(Handle(), &r, FALSE);
}

// Unlike InvalidateRow it paints before returning, through RDW_UPDATENOW, and it does so even
// while updates are held back by updateCount_.
void TBaseViewTree::RedrawRow(PViewNode node) {
    if (!HandleAllocated() || !node || node == root_ || !Displayed(node)) return;
    const RECT r = RowRect(node);
    RedrawWindow(Handle(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Expects a displayed node, which its callers check first. It reads nodeHeight directly and does
// not initialise the node, as RowDisplayRect would.
RECT TBaseViewTree::RowRect(PViewNode node) {
    const int top = int(NodeTop(node)) + offsetY_;
    return RECT{0, top, ClientWidth(), top + node->nodeHeight};
}
