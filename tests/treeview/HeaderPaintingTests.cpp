// The header painted into a bitmap: the fixed colours of hsXPStyle buttons,
// the edges of the other styles, captions (pressed, shortened, wrapped,
// embossed), header and sort glyphs, drop marks, the part painted, and the
// cell layout over alignments and glyph layouts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TreePaintFixture.h"
#include "platform/ui/Brush.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewTreeHeader.h"

namespace {

constexpr int kHeaderPaintHeight = 24;

// Red goes into the high byte, as in a 32-bit DIB pixel: Rgb(255, 0, 0) is 0xFF0000. A Windows
// COLORREF has red in the low byte, so the two can't be compared directly. The tests mask pixels
// with 0xFFFFFF because the top byte isn't part of the colour.
uint32_t Rgb(int red, int green, int blue) { return uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue); }

// Three columns of 60 pixels (texts empty) in a 200-pixel tree, the header 24
// high in the test face, the utility strip loaded.
struct THeaderPaintTree : TPaintedTree<> {
    // The base class is constructed before these members, so the tree exists here. The columns are
    // read through the header, which therefore has to be declared first.
    TVTHeader* header = tree->Header();
    TViewTreeColumns* columns = header->Columns();
    THeaderPaintTree(TVTHeaderStyle style = hsXPStyle) : TPaintedTree<>(0) {
        for (int i = 0; i < 3; ++i) columns->AddColumn(u"", 60);
        // Fixes face, size and colour, because the expected positions below count on characters 8
        // pixels wide and on pure black ink.
        header->Font()->SetName(kTestFaceName);
        header->Font()->SetHeight(-16);
        header->Font()->SetColor(clBlack);
        header->SetHeight(kHeaderPaintHeight);
        header->SetStyle(style);
        header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
    }
    TViewTreeColumn* Column(int index) const { return (*columns)[index]; }
    // Paints straight through the columns, without a window message, into a new bitmap on each
    // call, so nothing from an earlier drawing remains. Pixels that nobody paints keep the
    // sentinel, which lets a test see where painting stopped. The caller owns the bitmap.
    std::unique_ptr<TTreeDib> Draw(TRect r = TRect{0, 0, kWidth, kHeaderPaintHeight}, uint32_t sentinel = 0x123456) {
        auto dib = std::make_unique<TTreeDib>(kWidth, kHeaderPaintHeight);
        dib->Fill(sentinel);
        columns->DrawHeader(dib->Dc(), r, 0);
        return dib;
    }
};

// The pixels Image of List covers, drawn alone over a sentinel, as (x, y, pixel).
struct TImagePixel {
    int X, Y;
    uint32_t Pixel;
};
// Finds the opaque part of an image by drawing it alone and keeping what differs from the
// sentinel. A transparent pixel leaves the sentinel standing and is dropped; so would be a drawn
// pixel of exactly that colour.
std::vector<TImagePixel> ImagePixels(TCustomImageList* list, int image) {
    constexpr uint32_t kSentinel = 0x010203;
    TTreeDib dib(list->Width(), list->Height());
    dib.Fill(kSentinel);
    TCanvas canvas;
    canvas.SetHandle(dib.Dc());
    list->Draw(&canvas, 0, 0, image);
    // The canvas only borrowed the bitmap's device context and gives it back before either is
    // destroyed.
    canvas.SetHandle(nullptr);
    std::vector<TImagePixel> pixels;
    for (int y = 0; y < list->Height(); ++y)
        for (int x = 0; x < list->Width(); ++x)
            if ((dib.At(x, y) & 0xFFFFFF) != kSentinel) pixels.push_back({x, y, dib.At(x, y) & 0xFFFFFF});
    return pixels;
}

// Whether the image's drawn pixels appear at (X, Y) of the DIB.
bool ShowsImageAt(TTreeDib& dib, TCustomImageList* list, int image, int x, int y) {
    const auto pixels = ImagePixels(list, image);
    // Without this an image with no drawn pixels would match everywhere, since the loop below
    // would have nothing to compare.
    if (pixels.empty()) return false;
    for (const TImagePixel& p : pixels)
        if ((dib.At(x + p.X, y + p.Y) & 0xFFFFFF) != p.Pixel) return false;
    return true;
}

// The bounding box of the pixels of Ink within a band of columns, empty without any.
TRect InkBounds(TTreeDib& dib, int left, int right, uint32_t ink = 0) {
    // Starts inside out, with left at the band's right end and top at the bottom, so the first
    // pixel found sets all four sides. In the band 0 to 60, a single pixel at (7, 4) turns {60,
    // 24, 0, 0} into {7, 4, 8, 5}.
    TRect box{right, kHeaderPaintHeight, left, 0};
    for (int y = 0; y < kHeaderPaintHeight; ++y)
        for (int x = left; x < right; ++x)
            if ((dib.At(x, y) & 0xFFFFFF) == ink) {
                // Right and bottom lie one past the last pixel, so the box's width is a count of
                // pixels.
                box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                            std::max(box.Bottom, y + 1)};
            }
    // With no pixel found the sides are still inside out; an empty rectangle gives callers a width
    // of 0 to test.
    return box.Left < box.Right ? box : TRect{};
}

} // namespace

TEST(HeaderPainting, XPButtonsInTheirFixedColours) {
    struct Case {
        const char* name;
        bool hover, pressed;
        uint32_t face;
        // The type is borrowed for a point and the colour expected there, not for pixels of an
        // image.
        std::vector<TImagePixel> probes;
    };
    // The points sit on the edges of column 0, which ends at 60: x 58 and 59 are the splitter's
    // dark and white lines, y 21 to 23 the lines that darken towards the bottom. The pressed
    // button instead has dark outer sides, with lighter lines inside them at the left and the top.
    const std::vector<Case> cases = {
        {"normal", false, false, Rgb(235, 234, 219),
         {{58, 3, Rgb(199, 197, 178)},  {59, 3, Rgb(255, 255, 255)}, {58, 18, Rgb(199, 197, 178)},
          {30, 21, Rgb(224, 222, 207)}, {30, 22, Rgb(213, 210, 195)}, {30, 23, Rgb(203, 199, 184)}}},
        {"hover", true, false, Rgb(250, 248, 243), {{58, 10, Rgb(250, 248, 243)}}},
        {"pressed", false, true, Rgb(222, 223, 216),
         {{0, 10, Rgb(165, 165, 151)},
          {30, 23, Rgb(165, 165, 151)},
          {59, 10, Rgb(165, 165, 151)},
          {1, 10, Rgb(193, 194, 184)},
          {30, 0, Rgb(193, 194, 184)},
          {2, 10, Rgb(208, 209, 201)},
          {30, 1, Rgb(208, 209, 201)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderPaintTree t;
        // On in each case, so the differences come from the hover and down states alone.
        t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoHotTrack});
        // Sets the state from a point directly, with no mouse message or real pointer involved.
        if (c.hover) t.columns->DetermineHoverIndex(TPoint{30, 5});
        if (c.pressed) t.columns->DetermineDownIndex(TPoint{30, 5});
        auto dib = t.Draw();
        EXPECT_EQ(dib->At(30, 10) & 0xFFFFFF, c.face);
        for (const TImagePixel& p : c.probes) EXPECT_EQ(dib->At(p.X, p.Y) & 0xFFFFFF, p.Pixel) << p.X << "," << p.Y;
        // Right of the last column the header's own button (no splitter) fills the rest.
        EXPECT_EQ(dib->At(190, 10) & 0xFFFFFF, Rgb(235, 234, 219));
        // A splitter in this 200-pixel button would have its dark line at 198, just as column 0
        // has it at 58.
        EXPECT_EQ(dib->At(198, 10) & 0xFFFFFF, Rgb(235, 234, 219));
    }
}

TEST(HeaderPainting, HoverShowsTheHoverBarAtTheBottom) {
    THeaderPaintTree t;
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoHotTrack});
    // x 70 lies in column 1, so the bar runs from 60 to 120.
    t.columns->DetermineHoverIndex(TPoint{70, 5});
    auto dib = t.Draw();
    TCustomImageList* utilities = TreeImageSet(TTreeImageSet::Utilities);
    // The bar takes up the bottom three rows, from y 21. Its left piece starts at the cell's left
    // edge, and the right one, 16 wide, starts at 104 to end at 120.
    EXPECT_TRUE(ShowsImageAt(*dib, utilities, 6, 60, kHeaderPaintHeight - 3));
    EXPECT_TRUE(ShowsImageAt(*dib, utilities, 8, 120 - 16, kHeaderPaintHeight - 3));
}

TEST(HeaderPainting, ThickButtonsAreRaisedWithARightEdge) {
    THeaderPaintTree t(hsThickButtons);
    auto dib = t.Draw();
    // System colours depend on the user's settings, so they are looked up when the test runs
    // instead of being written as numbers like those of hsXPStyle.
    const uint32_t face = DibPixel(clBtnFace);
    EXPECT_EQ(dib->At(30, 10) & 0xFFFFFF, face);
    EXPECT_EQ(dib->At(0, 10) & 0xFFFFFF, DibPixel(clBtnHighlight)); // left and top light
    EXPECT_EQ(dib->At(30, 0) & 0xFFFFFF, DibPixel(clBtnHighlight));
    // For the right and bottom sides it is enough that something other than the face shows; their
    // exact shade isn't fixed here.
    EXPECT_NE(dib->At(59, 10) & 0xFFFFFF, face); // the right side is drawn
    EXPECT_NE(dib->At(30, 23) & 0xFFFFFF, face);
    EXPECT_EQ(dib->At(190, 10) & 0xFFFFFF, face); // the background right of the columns

    // Pressed: flat, all four sides.
    t.columns->DetermineDownIndex(TPoint{30, 5});
    dib = t.Draw();
    EXPECT_EQ(dib->At(30, 10) & 0xFFFFFF, face);
    // Says only that the light left side is gone, which is what tells the pressed button from the
    // raised one.
    EXPECT_NE(dib->At(0, 10) & 0xFFFFFF, DibPixel(clBtnHighlight));
}

TEST(HeaderPainting, APressedCaptionMovesOneRightAndDown) {
    THeaderPaintTree t;
    t.Column(0)->SetText(u"ab");
    // The temporary bitmap lives until the end of the full statement, so InkBounds may take it by
    // reference.
    const TRect normal = InkBounds(*t.Draw(), 0, 60);
    t.columns->DetermineDownIndex(TPoint{30, 5});
    const TRect pressed = InkBounds(*t.Draw(), 0, 60);
    // Stops here if no caption was drawn; otherwise the comparisons below would work on empty
    // boxes.
    ASSERT_GT(normal.Width(), 0);
    // Inside the cell's 2-pixel inset and the margin of 4 (the glyph box starts 1 further in).
    EXPECT_EQ(normal.Left, 7);
    // The whole box has to move, so the caption keeps its size: a clipped or newly shortened text
    // would fail as well.
    EXPECT_EQ(pressed, (TRect{normal.Left + 1, normal.Top + 1, normal.Right + 1, normal.Bottom + 1}));
}

TEST(HeaderPainting, ALongCaptionEndsInAnEllipsisUnlessItWraps) {
    THeaderPaintTree t;
    // Thirteen characters of 8 pixels need 104, far more than the cell offers.
    const String caption = u"ab cd efgh ij";
    t.Column(0)->SetText(caption);
    auto dib = t.Draw();
    // Three characters and "..." fit the 48 pixels between the margins.
    // Glyph boxes are 6 of 8 pixels; "ab " and "..." fill 6 .. 54, where the whole
    // caption clipped would show the blank after "cd" at 46 .. 54.
    std::string row;
    // Turns one pixel row through the glyph boxes into text, so a failure shows the layout at a
    // glance. The "a" is at 7 to 13 and the "b" at 15 to 21, the blank leaves a gap up to 31, and
    // the three dots start at 31, 39 and 47.
    for (int x = 0; x < 60; ++x) row += (dib->At(x, 10) & 0xFFFFFF) == 0 ? '#' : '.';
    EXPECT_EQ(row, ".......######..######..........######..######..######.......");
    EXPECT_EQ(t.Column(0)->CaptionText(), caption); // laid out, not wrapped

    t.Column(0)->SetOptions(t.Column(0)->Options() + TVTColumnOptions{coWrapCaption});
    // The bitmap isn't needed: drawing lays the caption out and stores the broken text, which is
    // read next.
    t.Draw();
    // Six characters fit into 48 pixels. "ab cd" takes 40, adding "efgh" would make 80, and "efgh
    // ij" would need 56, so three lines result.
    EXPECT_EQ(t.Column(0)->CaptionText(), String(u"ab cd\nefgh\nij"));
}

TEST(HeaderPainting, TheSortColumnShowsTheGlyphOfItsDirection) {
    struct Case {
        TSortDirection direction;
        // Both images are tested, so a glyph drawn for the wrong direction can't pass.
        int shown, notShown;
    };
    TCustomImageList* utilities = nullptr;
    for (const Case& c : {Case{sdAscending, 3, 2}, Case{sdDescending, 2, 3}}) {
        THeaderPaintTree t;
        // Fetched after the tree has been built, when the strip is loaded.
        utilities = TreeImageSet(TTreeImageSet::Utilities);
        t.Column(1)->SetText(u"ab");
        t.header->SetSortColumn(1);
        t.header->SetSortDirection(c.direction);
        auto dib = t.Draw();
        // After the caption (2 + 16 wide) and the spacing: 60 + 2 + 4 + 18 + 4.
        EXPECT_TRUE(ShowsImageAt(*dib, utilities, c.shown, 88, 4));
        // The height 4 centres a 16-pixel glyph in the 24 of the header: (24 - 16) / 2.
        EXPECT_FALSE(ShowsImageAt(*dib, utilities, c.notShown, 88, 4));
    }
}

TEST(HeaderPainting, AnImageThatWouldOverlapTheSortGlyphIsLeftOut) {
    THeaderPaintTree t;
    TImageList images(nullptr);
    TBitmap red;
    red.SetSize(16, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect{0, 0, 16, 16});
    // No mask is given and the bitmap is filled to its edges, so any part of the image that is
    // drawn shows up as plain red.
    images.Add(&red, nullptr);
    t.header->SetImages(&images);
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoShowImages});
    t.header->SetSortColumn(0);
    t.Column(0)->SetImageIndex(0);
    // Places the image behind the caption, on the side where the sort glyph stands.
    t.Column(0)->SetLayout(blGlyphRight);
    struct Case {
        int width;
        bool imageShown;
    };
    // At 30 pixels the two glyphs, 16 wide each, would already need 32 without margins. The wide
    // case runs first on the same column, so the second one also shows that the earlier image
    // rectangle doesn't linger.
    for (const Case& c : {Case{100, true}, Case{30, false}}) {
        SCOPED_TRACE(c.width);
        t.Column(0)->SetWidth(c.width);
        auto dib = t.Draw();
        EXPECT_EQ(InkBounds(*dib, 0, c.width, Rgb(255, 0, 0)).Width() > 0, c.imageShown);
        EXPECT_EQ(t.Column(0)->HasImageRect(), c.imageShown);
    }
    // The image list is declared after the tree and so is destroyed before it; the header must not
    // keep the pointer.
    t.header->SetImages(nullptr);
}

TEST(HeaderPainting, ADisabledCaptionIsEmbossed) {
    THeaderPaintTree t;
    t.Column(0)->SetText(u"ab");
    t.Column(0)->SetOptions(t.Column(0)->Options() - TVTColumnOptions{coEnabled});
    // The font is black, so finding no black pixel means that the normal caption wasn't drawn
    // under the two embossed copies.
    auto dib = t.Draw();
    // Left of the splitter's white line.
    EXPECT_EQ(InkBounds(*dib, 0, 56).Width(), 0);
    const TRect shadow = InkBounds(*dib, 0, 56, DibPixel(clBtnShadow));
    const TRect light = InkBounds(*dib, 0, 56, DibPixel(clBtnHighlight));
    ASSERT_GT(shadow.Width(), 0);
    // The light copy lies one pixel right of and below the shadow. Only the right and bottom sides
    // are compared, because there it reaches out beyond the other copy.
    EXPECT_EQ(light.Right, shadow.Right + 1);
    EXPECT_EQ(light.Bottom, shadow.Bottom + 1);
}

TEST(HeaderPainting, DropMarksAtTheTargetCellsEdges) {
    THeaderPaintTree t;
    TCustomImageList* utilities = TreeImageSet(TTreeImageSet::Utilities);
    // Packs a screen point for the non-client press; the moves that follow carry client
    // coordinates.
    const auto screen = [&](int x, int y) {
        const TPoint p = t.tree->ClientToScreen(TPoint{x, y});
        return LPARAM(MAKELONG(uint16_t(p.X), uint16_t(p.Y)));
    };
    const auto client = [](int x, int y) { return LPARAM(MAKELONG(uint16_t(x), uint16_t(y))); };
    // Column 0 is really picked up by messages, because the marks are drawn for a drag in
    // progress.
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, screen(10, -8));
    t.tree->Perform(WM_MOUSEMOVE, 0, client(40, -8)); // past the threshold: dragging
    struct Case {
        int x, image, markX;
    };
    // Column 2 covers 120 to 180. At 130, before its middle, image 0 starts at the left edge; at
    // 170, behind the middle, image 1 is 16 wide and starts at 164 to end at 180.
    for (const Case& c : {Case{130, 0, 120}, Case{170, 1, 180 - 16}}) {
        SCOPED_TRACE(c.x);
        t.tree->Perform(WM_MOUSEMOVE, 0, client(c.x, -8));
        auto dib = t.Draw();
        EXPECT_TRUE(ShowsImageAt(*dib, utilities, c.image, c.markX, (kHeaderPaintHeight - 16) / 2));
    }
    // Ends the drag before the tree is destroyed.
    t.tree->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST(HeaderPainting, OnlyCellsMeetingThePartAreVisited) {
    THeaderPaintTree t;
    std::vector<TColumnIndex> drawn;
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoOwnerDraw});
    // The header option and the column style are both set, so the event reports each cell that is
    // drawn.
    for (int i = 0; i < 3; ++i) t.Column(i)->SetStyle(vsOwnerDraw);
    t.tree->OnHeaderDraw = [&](TVTHeader*, TCanvas*, TViewTreeColumn* column, const TRect&, bool, bool,
                               TVTDropMarkMode) { drawn.push_back(column->Index()); };
    constexpr uint32_t kUntouched = 0x123456;
    // The part 70 to 110 lies wholly inside column 1, which covers 60 to 120.
    auto dib = t.Draw(TRect{70, 0, 110, kHeaderPaintHeight}, kUntouched);
    EXPECT_EQ(drawn, (std::vector<TColumnIndex>{1}));
    // The pixel just left of the part and the one at its right bound stay untouched, while 70 is
    // painted: the left bound is included, the right one isn't.
    EXPECT_EQ(dib->At(69, 10) & 0xFFFFFF, kUntouched);
    EXPECT_EQ(dib->At(110, 10) & 0xFFFFFF, kUntouched);
    EXPECT_NE(dib->At(70, 10) & 0xFFFFFF, kUntouched);
}

TEST(HeaderPainting, AdvancedOwnerDrawingTakesTheElementsItAsksFor) {
    THeaderPaintTree t;
    t.Column(0)->SetText(u"ab");
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoOwnerDraw});
    std::vector<std::string> calls;
    // Elements are asked for only when there is a column; the drawing handler below reads the
    // column without a check and depends on that.
    t.tree->OnHeaderDrawQueryElements = [](TVTHeader*, THeaderPaintInfo& info, THeaderPaintElements& elements) {
        if (info.Column) elements = {hpeText};
    };
    t.tree->OnAdvancedHeaderDraw = [&](TVTHeader*, THeaderPaintInfo& info, THeaderPaintElements elements) {
        calls.push_back(std::to_string(info.Column->Index()) + (elements.Contains(hpeText) ? " text" : ""));
    };
    auto dib = t.Draw();
    // Expects one call for each column, in order, though only column 0 has a caption.
    EXPECT_EQ(calls, (std::vector<std::string>{"0 text", "1 text", "2 text"}));
    EXPECT_EQ(InkBounds(*dib, 0, 60).Width(), 0); // the caption is the application's
}

TEST(HeaderCellLayout, PositionsOverAlignmentsLayoutsAndTheSortGlyph) {
    // The cases follow from adding up widths. For "right, glyph left, sort" the sort glyph ends 4
    // before the right side, at 106, and starts at 90; the text ends 4 before it and runs from 68
    // to 86; the glyph starts at 68 - 4 - 16 = 48.
    struct Case {
        const char* name;
        TAlignment alignment;
        TVTHeaderColumnLayout layout;
        // Centring leaves the sort glyph out: 16 + 4 + 18 = 38 pixels start at 10 + (100 - 38) / 2
        // = 41, with or without it, and the sort glyph follows at 79 + 4 = 83.
        bool glyph, sort;
        // A height of 20 holds one row of 16, starting at 22. With the glyph above or below, 16 +
        // 4 + 16 = 36 pixels are centred in 40, so the rows start at 22 and 42.
        int height;
        // Where a case has no such glyph, {10, 20} only fills the place and isn't compared.
        TPoint glyphPos, sortPos;
        TRect text;
    };
    using enum TAlignment;
    // Client 100 wide at (10, 20); caption "ab": 16 + 2 wide, 16 high; glyphs 16 x 16; margin and spacing 4.
    const std::vector<Case> cases = {
        {"left, glyph left", taLeftJustify, blGlyphLeft, true, false, 20, {14, 22}, {10, 20}, {34, 22, 52, 38}},
        {"left, glyph left, sort", taLeftJustify, blGlyphLeft, true, true, 20, {14, 22}, {56, 22}, {34, 22, 52, 38}},
        {"left, glyph right, sort", taLeftJustify, blGlyphRight, true, true, 20, {36, 22}, {56, 22}, {14, 22, 32, 38}},
        {"left, glyph top", taLeftJustify, blGlyphTop, true, false, 40, {52, 22}, {10, 20}, {14, 42, 32, 58}},
        {"centre, glyph left", taCenter, blGlyphLeft, true, false, 20, {41, 22}, {10, 20}, {61, 22, 79, 38}},
        {"centre, glyph left, sort", taCenter, blGlyphLeft, true, true, 20, {41, 22}, {83, 22}, {61, 22, 79, 38}},
        {"centre, glyph bottom", taCenter, blGlyphBottom, true, false, 40, {52, 42}, {10, 20}, {51, 22, 69, 38}},
        {"right, glyph left", taRightJustify, blGlyphLeft, true, false, 20, {68, 22}, {10, 20}, {88, 22, 106, 38}},
        {"right, glyph left, sort", taRightJustify, blGlyphLeft, true, true, 20, {48, 22}, {90, 22}, {68, 22, 86, 38}},
        {"right, text only", taRightJustify, blGlyphLeft, false, false, 20, {10, 20}, {10, 20}, {88, 22, 106, 38}},
    };
    THeaderPaintTree t;
    // Stays empty: whether there is a glyph is told to the layout by an argument, and no image is
    // drawn.
    TImageList images(nullptr);
    t.header->SetImages(&images);
    TViewTreeColumn* column = t.Column(0);
    column->SetText(u"ab");
    // Makes the column use its caption alignment, which the loop below sets, instead of the
    // alignment of its content.
    column->SetOptions(column->Options() + TVTColumnOptions{coUseCaptionAlignment});
    TCanvas canvas;
    // Only lends a device context for measuring text in the header's font, so its size doesn't
    // matter.
    TTreeDib dib(8, 8);
    canvas.SetHandle(dib.Dc());
    canvas.SetFont(t.header->Font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        column->SetCaptionAlignment(c.alignment);
        column->SetLayout(c.layout);
        const THeaderCellLayout layout =
            column->LayOutHeaderCell(canvas.Handle(), TRect{10, 20, 110, 20 + c.height}, c.glyph, c.sort, DT_NOPREFIX);
        if (c.glyph) { EXPECT_EQ(layout.GlyphPos, c.glyphPos); }
        if (c.sort) { EXPECT_EQ(layout.SortGlyphPos, c.sortPos); }
        EXPECT_EQ(layout.TextBounds, c.text);
    }
    // Only a sort glyph: centred both ways.
    column->SetText(u"");
    const THeaderCellLayout alone = column->LayOutHeaderCell(canvas.Handle(), TRect{0, 0, 100, 20}, false, true, 0);
    // (100 - 16) / 2 is 42 and (20 - 16) / 2 is 2; without a caption or glyph beside it, no margin
    // or spacing shifts the glyph.
    EXPECT_EQ(alone.SortGlyphPos, (TPoint{42, 2}));
    canvas.SetHandle(nullptr);
    t.header->SetImages(nullptr);
}
