// Where a header cell puts its caption, its header glyph (image or check
// box) and its sort glyph, for every caption alignment and glyph layout.

#include <algorithm>

#include "platform/ui/graphics/ImageList.h"
#include "platform/win/text/Text.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreeText.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Works in coordinates relative to the cell: LayOutHeaderCell sizes the glyphs and the caption,
// places them by alignment and glyph layout, clamps them to the margins and only then shifts the
// result by the cell's origin. A glyph that is not wanted, or whose image list is null, has size
// zero, so the same sums serve it. The layout also writes captionText_, the caption as measured or
// wrapped, so it changes the column besides answering the positions.
TSize ImageListSize(const TCustomImageList* images) {
    return images ? TSize{images->Width(), images->Height()} : TSize{};
}

// Swaps left and right for right-to-left reading; centred captions stay centred.
TAlignment MirroredAlignment(TAlignment alignment) {
    if (alignment == TAlignment::taLeftJustify) return TAlignment::taRightJustify;
    if (alignment == TAlignment::taRightJustify) return TAlignment::taLeftJustify;
    return alignment;
}

} // namespace

// A column with a check box takes its size from the check images, even when the header has images
// of its own.
TSize TViewTreeColumn::HeaderGlyphSize() const {
    if (checkBox_) return ImageListSize(Tree()->CheckImages());
    return ImageListSize(Owner()->Header()->Images());
}

// Text is measured with the font selected in dc, so the caller must select the header font first.
// With nothing to show, the default layout is returned and captionText_ stays as it was.
THeaderCellLayout TViewTreeColumn::LayOutHeaderCell(HDC dc, const TRect& client, bool useHeaderGlyph,
                                                    bool useSortGlyph, UINT drawFormat) {
    THeaderCellLayout layout;
    const bool useText = !text_.IsEmpty();
    if (!useText && !useHeaderGlyph && !useSortGlyph) return layout;

    const bool rightToLeft = UseRightToLeftReading();
    const TAlignment alignment = rightToLeft ? MirroredAlignment(CaptionAlignment()) : CaptionAlignment();
    const int width = client.Width();
    const int height = client.Height();
    const TSize glyph = useHeaderGlyph ? HeaderGlyphSize() : TSize{};
    const TSize sort = useSortGlyph ? ImageListSize(TreeImageSet(TTreeImageSet::Utilities)) : TSize{};
    TPoint& glyphPos = layout.GlyphPos;
    TPoint& sortPos = layout.SortGlyphPos;
    TPoint textPos{};

    sortPos.Y = (height - sort.cy) / 2;
    TSize text{};
    if (useText) {
        // A wrapped caption is first measured at the full cell width. Its real width is known only
        // after the glyphs are placed, so it is wrapped again at the end.
        if (options_.Contains(coWrapCaption)) {
            if (captionText_.IsEmpty()) captionText_ = text_;
            TRect measured{0, 0, width, 0};
            MeasureTextRect(dc, captionText_, measured, drawFormat | DT_WORDBREAK);
            text = TSize{width, measured.Height()};
        } else {
            captionText_ = text_;
            SIZE extent{};
            GetTextExtentPoint32W(dc, text_.c_str(), int(text_.Length()), &extent);
            text = TSize{extent.cx + 2, extent.cy};
        }
    }
    // Without a caption no gap is kept for one.
    const int textSpacing = useText ? spacing_ : 0;
    const bool sideLayout = layout_ == blGlyphLeft || layout_ == blGlyphRight;

    // A sort glyph on its own is centred, whatever the alignment.
    if (useSortGlyph && !useHeaderGlyph && !useText) {
        sortPos.X = (width - sort.cx) / 2;
    } else {
        // Vertical.
        if (sideLayout || !useHeaderGlyph) {
            glyphPos.Y = (height - glyph.cy) / 2;
            // Text taller than the cell starts at the top edge instead of above it, so its first
            // line stays visible.
            textPos.Y = text.cy < height ? (height - text.cy) / 2 : 0;
        } else if (layout_ == blGlyphTop) {
            // Centres glyph, gap and text as one block: height 40, glyph 16, text 13 and spacing 3
            // put the glyph at (40 - 16 - 13 - 3) / 2 = 4 and the text at 4 + 16 + 3 = 23.
            glyphPos.Y = (height - glyph.cy - text.cy - spacing_) / 2;
            textPos.Y = glyphPos.Y + glyph.cy + spacing_;
        } else {
            textPos.Y = (height - glyph.cy - text.cy - spacing_) / 2;
            glyphPos.Y = textPos.Y + text.cy + spacing_;
        }
        // Horizontal.
        if (alignment == TAlignment::taLeftJustify) {
            // left is the next free x and grows with each part: margin 4, glyph 16, spacing 3 and
            // text 50 give glyph 4, text 23 and sort glyph 76.
            int left = margin_;
            if (useSortGlyph && rightToLeft) {
                sortPos.X = left;
                left += sort.cx + spacing_;
            }
            if (sideLayout) {
                if (layout_ == blGlyphLeft && useHeaderGlyph) {
                    glyphPos.X = left;
                    left += glyph.cx + spacing_;
                }
                textPos.X = left;
                left += text.cx + textSpacing;
                if (layout_ == blGlyphRight && useHeaderGlyph) {
                    glyphPos.X = left;
                    left += glyph.cx + spacing_;
                }
            } else {
                textPos.X = left;
                if (useHeaderGlyph) {
                    // The glyph is centred in the cell but never starts before the text; the sort
                    // glyph then follows whichever of the two reaches further right.
                    glyphPos.X = std::max((width - glyph.cx) / 2, left);
                    left = std::max(glyphPos.X + glyph.cx + spacing_, textPos.X + text.cx + textSpacing);
                } else {
                    left += text.cx + textSpacing;
                }
            }
            if (useSortGlyph && !rightToLeft) sortPos.X = left;
        } else if (alignment == TAlignment::taCenter) {
            if (sideLayout) {
                // Centres glyph, gap and text together: width 100, glyph 16, spacing 3 and text 50
                // start at 31 / 2 = 15. A wrapped caption is as wide as the cell, so start can be
                // negative; the clamping below corrects that.
                const int start = (width - glyph.cx - textSpacing - text.cx) / 2;
                if (layout_ == blGlyphLeft) {
                    glyphPos.X = start;
                    textPos.X = start + glyph.cx + textSpacing;
                } else {
                    textPos.X = start;
                    glyphPos.X = start + text.cx + textSpacing;
                }
            } else {
                glyphPos.X = (width - glyph.cx) / 2;
                textPos.X = (width - text.cx) / 2;
                if (useSortGlyph) {
                    glyphPos.X -= sort.cx / 2;
                    textPos.X -= sort.cx / 2;
                }
            }
            if (useSortGlyph) {
                // The sort glyph goes outside the span of caption and glyph together, since either
                // may be the wider one when they are stacked.
                int leftmost = useText ? textPos.X : glyphPos.X;
                int rightmost = useText ? textPos.X + text.cx : glyphPos.X + glyph.cx;
                if (useHeaderGlyph) {
                    leftmost = std::min(leftmost, glyphPos.X);
                    rightmost = std::max(rightmost, glyphPos.X + glyph.cx);
                }
                sortPos.X = rightToLeft ? leftmost - spacing_ - sort.cx : rightmost + spacing_;
            }
        } else {
            // The mirror of the left case: right is the free edge and shrinks as parts are placed
            // from the right.
            int right = width - margin_;
            if (useSortGlyph && !rightToLeft) {
                sortPos.X = right - sort.cx;
                right -= sort.cx + spacing_;
            }
            if (sideLayout) {
                if (layout_ == blGlyphRight && useHeaderGlyph) {
                    glyphPos.X = right - glyph.cx;
                    right -= glyph.cx + spacing_;
                }
                textPos.X = right - text.cx;
                right -= text.cx + textSpacing;
                if (layout_ == blGlyphLeft && useHeaderGlyph) {
                    glyphPos.X = right - glyph.cx;
                    right -= glyph.cx + spacing_;
                }
            } else {
                textPos.X = right - text.cx;
                if (useHeaderGlyph) {
                    glyphPos.X = (width - glyph.cx) / 2;
                    // A centred glyph that would come too close to the free edge, which already
                    // leaves out the sort glyph, moves left.
                    if (glyphPos.X + glyph.cx > right - spacing_) glyphPos.X = right - glyph.cx - spacing_;
                    right = std::min(textPos.X - textSpacing, glyphPos.X - spacing_);
                } else {
                    right = textPos.X - textSpacing;
                }
            }
            if (useSortGlyph && rightToLeft) sortPos.X = right - sort.cx;
        }
    }

    // Keep everything within the margins; the text gives way to the glyphs.
    int minLeft = margin_;
    int maxLeft = width - margin_;
    // The order matters: the sort glyph is settled first and narrows the range for the header
    // glyph, which in turn narrows it for the text. With width 60, margin 4, spacing 3 and a sort
    // glyph of 8 wanted at 76, it moves to 48 and the rest must end at 45.
    if (useSortGlyph) {
        if (!rightToLeft) {
            if (sortPos.X + sort.cx > maxLeft) sortPos.X = maxLeft - sort.cx;
            maxLeft = sortPos.X - spacing_;
        }
        if (sortPos.X < minLeft) sortPos.X = minLeft;
        if (rightToLeft) minLeft = sortPos.X + sort.cx + spacing_;
    }
    if (useHeaderGlyph) {
        if (glyphPos.X + glyph.cx > maxLeft) glyphPos.X = maxLeft - glyph.cx;
        // Only side layouts take room from the text; a glyph above or below shares its horizontal
        // range.
        if (layout_ == blGlyphRight) maxLeft = glyphPos.X - spacing_;
        if (glyphPos.X < minLeft) glyphPos.X = minLeft;
        if (layout_ == blGlyphLeft) minLeft = glyphPos.X + glyph.cx + spacing_;
    }
    textPos.X = std::max(textPos.X, minLeft);
    TRect& bounds = layout.TextBounds;
    bounds = TRect{textPos.X, textPos.Y, std::min(textPos.X + text.cx, maxLeft), textPos.Y + text.cy};
    const auto moveBy = [&](TPoint& p) { p = TPoint{p.X + client.Left, p.Y + client.Top}; };
    moveBy(glyphPos);
    moveBy(sortPos);
    bounds = TRect{bounds.Left + client.Left, bounds.Top + client.Top, bounds.Right + client.Left,
                   bounds.Bottom + client.Top};
    if (useText && options_.Contains(coWrapCaption)) {
        // Wraps from text_, not from the earlier captionText_, so old line breaks do not pile up.
        // Only the bottom follows the new height; the top keeps the place found with the first
        // measurement.
        captionText_ = WrapTextToWidth(dc, text_, bounds, rightToLeft, drawFormat);
        TRect measured = bounds;
        MeasureTextRect(dc, captionText_, measured, drawFormat);
        bounds.Bottom = bounds.Top + measured.Height();
    }
    return layout;
}
