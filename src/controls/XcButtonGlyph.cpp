/*
 * Paints a button's face from a description of its caption, picture and state. Draw measures the
 * caption, has CalcButtonLayout place it with the picture, then paints picture, caption and
 * drop-down mark in that order. The picture comes from an image list or through StatePicture,
 * which cuts a cell from the glyph bitmap, recolours it for some states and keeps the result as a
 * reference into a shared cache. Setters that affect those pictures release them through
 * DropPictures before they notify; alignment and word wrap only notify.
 */
#include "controls/XcButtonGlyph.h"

#include <algorithm>

#include "controls/XcEmbossedBitmaps.h"
#include "controls/XcTextFitting.h"
#include "controls/XcThemes.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/TextTypes.h"

namespace {

// A drop-down mark widens the caption by this much (or the picture by the other).
constexpr int kXcMarkTextRoom = 9;
constexpr int kXcMarkPictureRoom = 6;
// The mark's rows, widest first.
constexpr int kXcMarkRows[] = {7, 5, 3, 1};
constexpr int kXcMarkGapAfterText = 3;

std::unique_ptr<TBitmap> NewGlyphBitmap(int width, int height, TColor fill) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(fill);
    bitmap->Canvas()->FillRect({0, 0, width, height});
    return bitmap;
}

// Every pixel that is neither Key nor Face turned into its grey.
void GreyGlyphPixels(TBitmap* bitmap, COLORREF key, COLORREF face) {
    HDC dc = bitmap->Canvas()->Handle();
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c != key && c != face) SetPixel(dc, x, y, XcLuminanceGrey(c));
        }
}

UINT GlyphAlignmentFlag(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    default: return DT_CENTER;
    }
}

// Each line of Text cut to Width with an ellipsis.
String EllipsizeGlyphLines(const String& text, TCanvas* canvas, int width) {
    // For "ab\ncd" the first pass cuts "ab", adds the line feed and moves start to 3; the second
    // finds no line feed, cuts "cd" and returns. A trailing line feed leaves an empty last piece,
    // so the number of lines is kept.
    String result;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(u'\n', start);
        result += EllipsizeToWidth(text.substr(start, end == String::npos ? String::npos : end - start), canvas, width);
        if (end == String::npos) return result;
        result += u'\n';
        start = end + 1;
    }
}

} // namespace

COLORREF XcLuminanceGrey(COLORREF color) noexcept {
    // The weights add up to 256, so white stays 255 and the result cannot leave 0 to 255. Pure red
    // gives 77 * 255 / 256 = 76, rounded down.
    const int grey = (77 * GetRValue(color) + 150 * GetGValue(color) + 29 * GetBValue(color)) / 256;
    return RGB(grey, grey, grey);
}

TXcxButtonGlyph::TXcxButtonGlyph() : glyph_(std::make_unique<TBitmap>()), transparentColor_(clFuchsia) {}

TXcxButtonGlyph::~TXcxButtonGlyph() { DropPictures(); }

void TXcxButtonGlyph::Changed() {
    if (OnChange) OnChange();
}

// Asks for the cache only if there is one, so that dropping never creates it. Each reference is
// emptied after its release, which makes StatePicture and InactiveImagePicture build anew, and the
// cache is offered for freeing only once all of them are gone.
void TXcxButtonGlyph::DropPictures() {
    TXcGlyphCache* cache = GlyphCacheIfAny();
    for (TXcGlyphPicture& picture : pictures_) {
        if (cache) cache->Release(picture);
        picture = {};
    }
    if (cache) cache->Release(inactiveImage_);
    inactiveImage_ = {};
    inactiveImageList_ = nullptr;
    inactiveImageIndex_ = -1;
    FreeGlyphCacheWhenEmpty();
}

void TXcxButtonGlyph::SetGlyph(TBitmap* value) {
    DropPictures();
    glyph_->Assign(value);
    if (value && !value->Empty()) {
        transparentColor_ = value->TransparentColor();
        // A 64 x 16 bitmap gives 4 cells, and a 96 x 16 one gives 6, which is too many and becomes
        // 1. A 40 x 16 bitmap is no whole multiple and leaves the earlier count as it was.
        if (value->Width() % value->Height() == 0) {
            const int cells = value->Width() / value->Height();
            numGlyphs_ = cells < 6 ? cells : 1;
        }
    }
    Changed();
}

void TXcxButtonGlyph::SetNumGlyphs(int value) {
    if (value <= 0 || value > kMaxGlyphs || value == numGlyphs_) return;
    DropPictures();
    numGlyphs_ = value;
    Changed();
}

void TXcxButtonGlyph::SetTransparentColor(TColor value) {
    if (value == transparentColor_) return;
    DropPictures();
    transparentColor_ = value;
    Changed();
}

void TXcxButtonGlyph::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Changed();
}

void TXcxButtonGlyph::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    Changed();
}

void TXcxButtonGlyph::SetGrayNewStyle(bool value) {
    if (value == grayNewStyle_) return;
    DropPictures();
    grayNewStyle_ = value;
    Changed();
}

bool TXcxButtonGlyph::HasImage(TCustomImageList* images, int index) const {
    return images && index >= 0 && index < images->Count();
}

TSize TXcxButtonGlyph::PictureSize(TCustomImageList* images, int index) const {
    if (HasImage(images, index)) return {images->Width(), images->Height()};
    if (glyph_->Empty()) return {0, 0};
    // Division rounds down: a bitmap 50 wide with 3 cells has cells of 16, and its last 2 columns
    // are not shown.
    return {glyph_->Width() / numGlyphs_, glyph_->Height()};
}

// The result is a copy of the reference held in pictures_, without a further Acquire. Callers must
// not release it, nor keep it past the next DropPictures.
TXcGlyphPicture TXcxButtonGlyph::StatePicture(TXcButtonPaintState state) {
    if (glyph_->Empty()) return {};
    if (state == bpsDown && numGlyphs_ < 3) return StatePicture(bpsUp);
    TXcGlyphPicture& picture = pictures_[size_t(state)];
    if (picture) return picture;
    const int width = glyph_->Width() / numGlyphs_, height = glyph_->Height();
    // The state's number is also its cell index. With 2 cells, bpsDisabled (1) takes cell 1, while
    // bpsInactive (4) falls back to cell 0 and is greyed below.
    const int cell = int(state) < numGlyphs_ ? int(state) : 0;
    std::unique_ptr<TBitmap> image = NewGlyphBitmap(width, height, transparentColor_);
    image->Canvas()->CopyRect({0, 0, width, height}, glyph_->Canvas(), {cell * width, 0, (cell + 1) * width, height});
    TColor key = transparentColor_;
    if (state == bpsDisabled && numGlyphs_ == 1) {
        if (grayNewStyle_) {
            image = CreateEmbossedBitmap(image.get(), transparentColor_);
        } else {
            image = CreateStandardEmbossedBitmap(image.get(), clBlack);
            // This embossed picture is keyed by the button face instead of the glyph's own
            // transparent colour, so the key handed to the cache has to change with it.
            key = TColor(ColorToRGB(clBtnFace));
        }
    } else if (state == bpsInactive && numGlyphs_ < kMaxGlyphs) {
        // GetPixel returns plain RGB values, so both colours are resolved first. An unresolved
        // system colour would match no pixel, and the background would turn grey and stop being
        // transparent.
        GreyGlyphPixels(image.get(), ColorToRGB(transparentColor_), ColorToRGB(clBtnFace));
    }
    picture = GlyphCache().Acquire(image.get(), key);
    return picture;
}

TXcGlyphPicture TXcxButtonGlyph::InactiveImagePicture(TCustomImageList* images, int index) {
    // Only one greyed image is remembered, known by its list and index; another one replaces it.
    // The caller must have checked the index with HasImage, as DrawPicture does.
    if (inactiveImage_ && inactiveImageList_ == images && inactiveImageIndex_ == index) return inactiveImage_;
    if (TXcGlyphCache* cache = GlyphCacheIfAny()) cache->Release(inactiveImage_);
    const COLORREF face = ColorToRGB(clBtnFace);
    std::unique_ptr<TBitmap> image = NewGlyphBitmap(images->Width(), images->Height(), clBtnFace);
    images->Draw(image->Canvas(), 0, 0, index);
    GreyGlyphPixels(image.get(), face, face);
    inactiveImage_ = GlyphCache().Acquire(image.get(), TColor(face));
    inactiveImageList_ = images;
    inactiveImageIndex_ = index;
    return inactiveImage_;
}

void TXcxButtonGlyph::DrawPicture(TCanvas* canvas, const TXcGlyphDrawing& drawing, TPoint at) {
    if (HasImage(drawing.Images, drawing.ImageIndex)) {
        TCustomImageList* images = drawing.Images;
        switch (drawing.State) {
        case bpsDisabled:
            if (grayNewStyle_)
                images->Draw(canvas, at.X, at.Y, drawing.ImageIndex, false);
            else
                DrawImageEmbossed(images, canvas, at.X, at.Y, drawing.ImageIndex, clBtnShadow, clBtnHighlight, true);
            return;
        case bpsInactive: {
            const TXcGlyphPicture grey = InactiveImagePicture(images, drawing.ImageIndex);
            DrawImageWithAlpha(grey.List->Handle(), grey.Index, canvas->Handle(), at.X, at.Y, ILD_NORMAL, true);
            return;
        }
        default: images->Draw(canvas, at.X, at.Y, drawing.ImageIndex); return;
        }
    }
    if (const TXcGlyphPicture picture = StatePicture(drawing.State))
        DrawImageWithAlpha(picture.List->Handle(), picture.Index, canvas->Handle(), at.X, at.Y, ILD_NORMAL, true);
}

// A disabled caption is drawn twice: the highlight copy one pixel right and down, then the shadow
// copy over it. The other order would let the highlight cover the text. The clear brush keeps the
// background behind the letters.
void TXcxButtonGlyph::DrawCaption(TCanvas* canvas, const String& caption, TRect rect, UINT flags, bool disabled) {
    canvas->Brush()->SetStyle(bsClear);
    if (disabled) {
        TRect shadow{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
        canvas->Font()->SetColor(clBtnHighlight);
        CanvasDrawText(canvas, caption, -1, shadow, flags);
        canvas->Font()->SetColor(clBtnShadow);
    }
    CanvasDrawText(canvas, caption, -1, rect, flags);
}

// The point is the top left of a box 7 wide and 4 high. Each row is centred in it: the row of 5
// starts at (7 - 5) / 2 = 1, the single pixel at 3.
void TXcxButtonGlyph::DrawDropDownMark(TCanvas* canvas, int x, int y, bool disabled) {
    HDC dc = canvas->Handle();
    const auto rows = [&](int left, int top, TColor color) {
        const COLORREF c = ColorToRGB(color);
        const int widest = kXcMarkRows[0];
        for (int row = 0; row < int(std::size(kXcMarkRows)); ++row)
            for (int i = 0; i < kXcMarkRows[row]; ++i) SetPixel(dc, left + (widest - kXcMarkRows[row]) / 2 + i, top + row, c);
    };
    if (disabled) {
        rows(x + 1, y + 1, clBtnHighlight);
        rows(x, y, clBtnShadow);
    } else {
        rows(x, y, clBtnText);
    }
}

void TXcxButtonGlyph::Draw(TCanvas* canvas, const TXcGlyphDrawing& d) {
    TSize picture = PictureSize(d.Images, d.ImageIndex);
    const bool hasPicture = picture.cx > 0 && picture.cy > 0;
    const bool horizontal = d.Layout == blGlyphLeft || d.Layout == blGlyphRight;
    const int room = horizontal ? std::max(0, d.Client.Width() - picture.cx) : d.Client.Width();
    UINT flags = DT_VCENTER | GlyphAlignmentFlag(alignment_) | (wordWrap_ ? DT_WORDBREAK : 0);
    String caption = wordWrap_ ? d.Caption : EllipsizeGlyphLines(d.Caption, canvas, room);
    TRect measured{0, 0, room, 0};
    if (!caption.empty()) CanvasDrawText(canvas, caption, -1, measured, flags | DT_CALCRECT);
    TSize text{caption.empty() ? 0 : measured.Width(), caption.empty() ? 0 : measured.Height()};
    // The mark has no place of its own in CalcButtonLayout, so its room is added to the caption or
    // the picture beforehand. With blGlyphLeft a caption 40 wide is laid out as 49; with
    // blGlyphTop a picture 16 wide counts as 22.
    if (d.DropDownMark) {
        if (!hasPicture || caption.empty() || d.Layout == blGlyphLeft)
            text.cx += kXcMarkTextRoom;
        else
            picture.cx += kXcMarkPictureRoom;
    }
    const int spacing = hasPicture && !caption.empty() ? d.Spacing : 0;
    TGlyphLayout placed = CalcButtonLayout(d.Client, picture, text, d.Layout, d.Margin, spacing);
    placed.glyph = {placed.glyph.X + d.Offset.X, placed.glyph.Y + d.Offset.Y};
    placed.text = {placed.text.Left + d.Offset.X, placed.text.Top + d.Offset.Y, placed.text.Right + d.Offset.X,
                   placed.text.Bottom + d.Offset.Y};
    if (hasPicture) DrawPicture(canvas, d, placed.glyph);
    const bool disabled = d.State == bpsDisabled;
    TRect textRect = placed.text;
    // Takes back the room added for the mark, so that the caption is aligned within its own width
    // and the mark fits to the right of it.
    if (d.DropDownMark && text.cx >= kXcMarkTextRoom && (!hasPicture || caption.empty() || d.Layout == blGlyphLeft))
        textRect.Right -= kXcMarkTextRoom;
    if (!caption.empty()) DrawCaption(canvas, caption, textRect, flags, disabled);
    if (!d.DropDownMark) return;
    // With the picture above or below the caption, the mark stands beside the picture: for 16 + 6
    // = 22 it starts at X + 22 - 6 + 1, one pixel clear of the picture.
    if (!horizontal && hasPicture && !caption.empty())
        DrawDropDownMark(canvas, placed.glyph.X + picture.cx - kXcMarkPictureRoom + 1,
                         placed.glyph.Y + picture.cy / 2, disabled);
    else if (!caption.empty())
        DrawDropDownMark(canvas, textRect.Right + kXcMarkGapAfterText, (textRect.Top + textRect.Bottom) / 2, disabled);
    else
        DrawDropDownMark(canvas, placed.text.Left + (placed.text.Width() - kXcMarkRows[0]) / 2,
                         (placed.text.Top + placed.text.Bottom) / 2, disabled);
}
