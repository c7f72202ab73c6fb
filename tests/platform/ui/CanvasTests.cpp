/*
 * Draws with a canvas on a small bitmap in memory and reads the pixels back to check shapes, pen
 * modes, text, copying and clipping. The canvas selects its pen, brush and font into the device
 * context only when a call needs them, and its state flags tell which are in place. Changing one
 * of these objects, refreshing the canvas or taking its DC away clears the flags, and the next
 * drawing call selects again. Further tests cover change events, canvases that have to obtain a DC
 * and locking between threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DibFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"
#include "platform/win/backend/qt/QtShapeRasterizer.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/Text.h"

namespace {

// A COLORREF keeps red in its lowest byte, so kRed is 0x0000FF and kBlue is 0xFF0000.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A canvas on a white DIB with a red pen, a blue brush and the test face
// (16 pixels high, 8 wide per character, each glyph a box inset by one).
class CanvasTest : public GdiObjectsTest {
protected:
    void SetUp() override {
        GdiObjectsTest::SetUp();
        // The bitmap comes first because the canvas is given its DC. TearDown goes the other way,
        // so the canvas lets go of the DC while that still exists.
        dib_ = std::make_unique<TDibDc>(24, 20);
        canvas_ = std::make_unique<TCanvas>();
        canvas_->SetHandle(dib_->dc);
        canvas_->Pen()->SetColor(clRed);
        canvas_->Brush()->SetColor(clBlue);
        canvas_->Font()->SetName(kTestFaceName);
        canvas_->Font()->SetHeight(-16);
        canvas_->Font()->SetColor(clBlack);
    }
    void TearDown() override {
        canvas_.reset();
        dib_.reset();
        GdiObjectsTest::TearDown();
    }
    // Turns a row of pixels into letters, one per column, so a failed comparison shows the
    // picture. A colour outside this list comes out as '?'.
    std::string Row(int y) const { return dib_->Row(y, {{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {0, '#'}}); }

    std::unique_ptr<TDibDc> dib_;
    std::unique_ptr<TCanvas> canvas_;
};

TEST_F(CanvasTest, SelectsEachObjectOnlyWhenADrawingCallNeedsIt) {
    const HDC dc = dib_->dc;
    // What the DC held at the start, to prove that a call left the pen or the font alone.
    const HGDIOBJ pen0 = GetCurrentObject(dc, OBJ_PEN), font0 = GetCurrentObject(dc, OBJ_FONT);
    EXPECT_EQ(canvas_->State(), TCanvasState{csHandleValid});

    canvas_->FillRect(TRect{0, 0, 2, 2}); // the brush only
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), ToGdiObject(canvas_->Brush()->Handle()));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen0);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font0);
    // An object that is not needed yet has no handle at all, not merely an unselected one.
    EXPECT_FALSE(canvas_->Pen()->HandleAllocated());
    EXPECT_FALSE(canvas_->Font()->HandleAllocated());

    canvas_->LineTo(3, 3); // now the pen
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), ToGdiObject(canvas_->Pen()->Handle()));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font0);

    canvas_->TextExtent(u"a"); // and the font with its colour
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), ToGdiObject(canvas_->Font()->Handle()));
    EXPECT_EQ(canvas_->State(), (TCanvasState{csHandleValid, csFontValid, csPenValid, csBrushValid}));

    // Leaving the DC gives it back its own objects.
    canvas_->SetHandle(nullptr);
    EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), ToGdiObject(canvas_->Brush()->Handle()));
    EXPECT_NE(GetCurrentObject(dc, OBJ_PEN), ToGdiObject(canvas_->Pen()->Handle()));
    EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), ToGdiObject(canvas_->Font()->Handle()));
    // The DC must hold some brush again, its own, and not be left without one.
    EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), nullptr);
    EXPECT_EQ(canvas_->State(), TCanvasState{});
}

TEST_F(CanvasTest, AChangedObjectIsDeselectedAtOnceAndItsNewHandleDrawsNext) {
    canvas_->MoveTo(0, 1);
    canvas_->LineTo(4, 1);
    // The old handle has to be kept here, since the pen stands for a different one after its
    // colour has changed.
    const HPEN redPen = canvas_->Pen()->Handle();
    canvas_->Pen()->SetColor(clBlue);
    // The old pen must leave the DC at once: GDI does not delete an object that is still selected.
    EXPECT_NE(GetCurrentObject(dib_->dc, OBJ_PEN), ToGdiObject(redPen));
    EXPECT_FALSE(canvas_->State().Contains(csPenValid));
    canvas_->LineTo(8, 1);
    // A line leaves out its end point. The first paints columns 0 to 3, the second starts at 4 and
    // paints up to 7, so the colours meet without a gap and column 8 stays white.
    EXPECT_EQ(Row(1).substr(0, 9), "rrrrbbbb.");
    EXPECT_EQ(GetCurrentObject(dib_->dc, OBJ_PEN), ToGdiObject(canvas_->Pen()->Handle()));

    // Refresh forgets every selection; drawing selects again.
    canvas_->Refresh();
    EXPECT_EQ(canvas_->State(), TCanvasState{csHandleValid});
    canvas_->FillRect(TRect{0, 3, 2, 4});
    EXPECT_EQ(Row(3).substr(0, 3), "bb.");
}

TEST_F(CanvasTest, PrimitivesDrawWithThePenAndTheBrush) {
    // Right and bottom are exclusive: the outline covers columns 1 to 5 and rows 1 to 4.
    canvas_->Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Row(0).substr(0, 7), ".......");
    EXPECT_EQ(Row(1).substr(0, 7), ".rrrrr.");
    EXPECT_EQ(Row(2).substr(0, 7), ".rbbbr.");
    EXPECT_EQ(Row(4).substr(0, 7), ".rrrrr.");

    // Without a brush only the outline is drawn and the inside keeps the white it had.
    canvas_->Brush()->SetStyle(bsClear);
    canvas_->Pen()->SetWidth(1);
    canvas_->Rectangle(8, 1, 12, 4);
    EXPECT_EQ(Row(2).substr(7, 6), ".r..r.");

    canvas_->Brush()->SetColor(clRed); // solid again
    // The frame is one pixel wide and drawn with the brush, not the pen, which is why the brush
    // was made red.
    canvas_->FrameRect(TRect{14, 1, 18, 4});
    EXPECT_EQ(Row(1).substr(13, 6), ".rrrr.");
    EXPECT_EQ(Row(2).substr(13, 6), ".r..r.");

    // With no outline, the pixels tested next can only come from the fill.
    canvas_->Pen()->SetStyle(psClear);
    canvas_->Brush()->SetColor(clBlue);
    const TPoint triangle[] = {{0, 10}, {8, 10}, {0, 18}};
    InstallQtShapeRasterizer();
    canvas_->Polygon(triangle);
    // The slanted side runs along x + y = 18. The point (1, 11) adds up to 12 and lies inside, (7,
    // 17) adds up to 24 and lies outside.
    EXPECT_EQ(dib_->At(1, 11), kBlue);
    EXPECT_EQ(dib_->At(7, 17), kWhite);

    canvas_->Pen()->SetStyle(psSolid);
    canvas_->Ellipse(10, 8, 22, 20);
    EXPECT_EQ(dib_->At(16, 8), kRed);  // the outline
    EXPECT_EQ(dib_->At(16, 14), kBlue); // inside
    EXPECT_EQ(dib_->At(10, 8), kWhite); // outside the corner

    // The corner at (3, 6) is painted as the start of the second segment. The last point of the
    // path, (3, 8), is left out as with a single line.
    const TPoint path[] = {{0, 6}, {3, 6}, {3, 8}};
    canvas_->Polyline(path);
    EXPECT_EQ(Row(6).substr(0, 5), "rrrr.");
    EXPECT_EQ(dib_->At(3, 7), kRed);
    EXPECT_EQ(dib_->At(3, 8), kWhite);
}

// The pen's mode is the mix mode of what it draws: pmNot inverts (white to
// black, blue to yellow) whatever its colour, and drawn again restores.
TEST_F(CanvasTest, PenModesMixThePenIntoWhatLiesBeneath) {
    // Gives the lines below two backgrounds to mix with: blue in columns 0 to 3 and white from 4
    // on.
    canvas_->FillRect(TRect{0, 0, 4, 4});
    canvas_->Pen()->SetMode(pmNot);
    canvas_->MoveTo(0, 1);
    canvas_->LineTo(8, 1);
    EXPECT_EQ(GetROP2(dib_->dc), R2_NOT);
    EXPECT_EQ(dib_->At(0, 1), RGB(255, 255, 0));
    // Yellow has no letter in Row and shows as '?', while the inverted white shows as '#'.
    EXPECT_EQ(Row(1).substr(0, 9), "????####.");
    canvas_->MoveTo(0, 1);
    canvas_->LineTo(8, 1);
    EXPECT_EQ(Row(1).substr(0, 9), "bbbb.....");

    canvas_->Pen()->SetMode(pmXor); // red xor blue is magenta, xor white cyan
    canvas_->MoveTo(0, 2);
    canvas_->LineTo(8, 2);
    EXPECT_EQ(dib_->At(0, 2), RGB(255, 0, 255));
    EXPECT_EQ(dib_->At(4, 2), RGB(0, 255, 255));

    canvas_->Pen()->SetMode(pmCopy);
    canvas_->MoveTo(0, 3);
    canvas_->LineTo(8, 3);
    EXPECT_EQ(Row(3).substr(0, 9), "rrrrrrrr.");
}

TEST_F(CanvasTest, LinesMoveThePenPositionAndPixelsReadAndWriteColours) {
    canvas_->SetPenPos(TPoint{2, 0});
    EXPECT_EQ(canvas_->PenPos(), (TPoint{2, 0}));
    canvas_->LineTo(6, 0);
    EXPECT_EQ(canvas_->PenPos(), (TPoint{6, 0}));
    EXPECT_EQ(Row(0).substr(0, 8), "..rrrr..");

    canvas_->SetPixel(0, 5, clBtnShadow);
    // A system colour is stored as the colour it stands for at that moment, so reading the pixel
    // gives the RGB value and not the system index.
    EXPECT_EQ(COLORREF(canvas_->Pixel(0, 5)), GetSysColor(COLOR_BTNSHADOW));
    canvas_->SetPixel(1, 5, clLime);
    EXPECT_EQ(canvas_->Pixel(1, 5), clLime);
    EXPECT_EQ(canvas_->Pixel(2, 5), clWhite);
}

TEST_F(CanvasTest, TextOutWritesTheFontColourOnTheBrushAndMovesThePen) {
    EXPECT_EQ(canvas_->TextExtent(u"ab"), (TSize{16, 16}));
    EXPECT_EQ(canvas_->TextWidth(u"abc"), 24);
    EXPECT_EQ(canvas_->TextHeight(u"a"), 16);

    // The cell covers columns 2 to 9 and the glyph 3 to 8. Columns 1 and 10 therefore stay white,
    // and the pen ends at 2 + 8 = 10.
    canvas_->TextOut(2, 1, u"a");
    EXPECT_EQ(dib_->At(2, 1), kBlue); // the cell's inset edge: the brush behind the glyph
    EXPECT_EQ(dib_->At(5, 8), 0u);    // the glyph's box in the font colour
    EXPECT_EQ(dib_->At(1, 8), kWhite);
    EXPECT_EQ(dib_->At(10, 8), kWhite);
    EXPECT_EQ(canvas_->PenPos(), (TPoint{10, 1}));

    dib_->Fill(kWhite);
    canvas_->Brush()->SetStyle(bsClear);
    canvas_->Font()->SetColor(clRed);
    canvas_->TextOut(2, 1, u"a");
    EXPECT_EQ(dib_->At(2, 1), kWhite);
    EXPECT_EQ(dib_->At(5, 8), kRed);
}

TEST_F(CanvasTest, TextRectClipsToItsRectangleWhichAnOpaqueBrushFills) {
    // The text starts at 0, left of the rectangle's edge at 4. Its two cells take columns 0 to 15,
    // so from 16 to 21 there is only the brush's fill.
    canvas_->TextRect(TRect{4, 2, 22, 18}, 0, 2, u"ab");
    EXPECT_EQ(dib_->At(2, 8), kWhite);  // inside the first glyph but left of the rectangle
    EXPECT_EQ(dib_->At(5, 8), 0u);      // the first glyph's right part
    EXPECT_EQ(dib_->At(12, 8), 0u);     // the second glyph
    EXPECT_EQ(dib_->At(19, 8), kBlue);  // the rectangle filled beyond the text
    EXPECT_EQ(dib_->At(23, 8), kWhite); // right of the rectangle
    EXPECT_EQ(dib_->At(10, 1), kWhite); // above it
    EXPECT_EQ(dib_->At(10, 18), kWhite); // below it

    dib_->Fill(kWhite);
    canvas_->Brush()->SetStyle(bsClear);
    canvas_->TextRect(TRect{4, 2, 22, 18}, 0, 2, u"ab");
    EXPECT_EQ(dib_->At(5, 8), 0u);
    EXPECT_EQ(dib_->At(19, 8), kWhite);
    EXPECT_EQ(dib_->At(2, 8), kWhite);

    // With a format: DrawTextW's layout, measuring when asked.
    TRect bounds{0, 0, 100, 0};
    String text = u"ab\ncd e";
    canvas_->TextRect(bounds, text, DT_CALCRECT);
    // Nothing is drawn, only the rectangle is set: the wider line, "cd e", has 4 characters of 8
    // pixels, and two lines of 16 make the height.
    EXPECT_EQ(bounds, (TRect{0, 0, 32, 32}));
    TRect line{0, 0, 20, 16};
    String path = u"abcdefgh";
    // The eight characters need 64 pixels and have 20. DT_MODIFYSTRING writes the shortened text
    // back, so path itself must be a string that may change.
    canvas_->TextRect(line, path, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_LT(path.size(), 8u);
}

TEST_F(CanvasTest, DrawingCallsAnnounceThemselvesBeforeAndAfter) {
    std::vector<std::string> log;
    // The handlers look at the very pixel that FillRect paints, so the log shows on which side of
    // the drawing each one ran.
    canvas_->OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, canvas_.get());
        log.push_back(dib_->At(0, 0) == kWhite ? "changing, not drawn" : "changing, drawn");
    };
    canvas_->OnChange = [&](TObject*) { log.push_back(dib_->At(0, 0) == kBlue ? "changed, drawn" : "changed"); };
    canvas_->FillRect(TRect{0, 0, 1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"changing, not drawn", "changed, drawn"}));

    log.clear();
    canvas_->TextExtent(u"x");
    canvas_->MoveTo(1, 1);
    canvas_->Pixel(0, 0);
    EXPECT_TRUE(log.empty()) << "measuring and moving draw nothing";
}

TEST_F(CanvasTest, CopyRectStretchesAnotherCanvasThroughTheCopyMode) {
    // Declared before the canvas that uses its DC, so it is destroyed after it.
    TDibDc sourceDib(2, 1);
    SetPixel(sourceDib.dc, 0, 0, kRed);
    SetPixel(sourceDib.dc, 1, 0, kBlue);
    TCanvas source;
    source.SetHandle(sourceDib.dc);

    EXPECT_EQ(canvas_->CopyMode(), cmSrcCopy);
    // Stretches 2 by 1 pixels to 4 by 2, so each source pixel becomes a block of 2 by 2.
    canvas_->CopyRect(TRect{0, 0, 4, 2}, &source, TRect{0, 0, 2, 1});
    EXPECT_EQ(Row(0).substr(0, 5), "rrbb.");
    EXPECT_EQ(Row(1).substr(0, 5), "rrbb.");

    canvas_->SetCopyMode(cmNotSrcCopy);
    canvas_->CopyRect(TRect{0, 3, 1, 4}, &source, TRect{0, 0, 1, 1});
    // The copy mode inverts the source: red turns into cyan.
    EXPECT_EQ(dib_->At(0, 3), RGB(0, 255, 255));
}

TEST_F(CanvasTest, ClipRectAnswersTheDrawableBounds) {
    EXPECT_EQ(canvas_->ClipRect(), (TRect{0, 0, 24, 20}));
    // Set on the DC directly, without the canvas knowing, so ClipRect has to ask the DC each time.
    IntersectClipRect(dib_->dc, 2, 3, 10, 7);
    EXPECT_EQ(canvas_->ClipRect(), (TRect{2, 3, 10, 7}));
    canvas_->FillRect(TRect{0, 0, 24, 20});
    EXPECT_EQ(Row(3), "..bbbbbbbb..............");
    EXPECT_EQ(Row(2), "........................");
}

// A canvas that gets its DC only when a call first needs one, and counts how often it was asked.
// It does not create the DC, it only passes on the one it was given.
class TLazyCanvas : public TCanvas {
public:
    explicit TLazyCanvas(HDC dc) : dc_(dc) {}
    int created = 0;

protected:
    void CreateHandle() override {
        ++created;
        // Storing the handle is what keeps the second FillRect from asking again.
        SetHandle(dc_);
    }

private:
    HDC dc_;
};

TEST_F(CanvasTest, ACanvasWithoutADcAsksForOneAndRefusesToDrawWithoutIt) {
    TCanvas bare;
    EXPECT_FALSE(bare.HandleAllocated());
    // Caught by hand instead of with EXPECT_THROW because the message is checked too.
    try {
        bare.FillRect(TRect{0, 0, 1, 1});
        FAIL() << "drew without a DC";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), String("Canvas does not allow drawing"));
    }
    // Measuring draws nothing but needs a DC for the font, so it is refused in the same way.
    EXPECT_THROW(bare.TextWidth(u"a"), EInvalidOperation);

    TLazyCanvas lazy(dib_->dc);
    lazy.Brush()->SetColor(clRed);
    lazy.FillRect(TRect{0, 0, 2, 1});
    lazy.FillRect(TRect{2, 0, 3, 1});
    EXPECT_EQ(lazy.created, 1);
    EXPECT_EQ(lazy.Handle(), dib_->dc);
    EXPECT_EQ(Row(0).substr(0, 4), "rrr.");
    canvas_->SetHandle(nullptr); // the fixture's canvas lets go first
}

TEST_F(CanvasTest, LockKeepsOtherThreadsOutUntilTheLastUnlock) {
    canvas_->Lock();
    // The same thread may lock again; each Lock needs its own Unlock before another thread gets
    // in.
    canvas_->Lock();
    EXPECT_EQ(canvas_->LockCount(), 2);
    // Starts as true, so the false checked below must have come from TryLock. The join lets the
    // plain bool be read without a race.
    bool locked = true;
    std::thread([&] { locked = canvas_->TryLock(); }).join();
    EXPECT_FALSE(locked);
    canvas_->Unlock();
    canvas_->Unlock();
    EXPECT_EQ(canvas_->LockCount(), 0);
    std::thread([&] {
        locked = canvas_->TryLock();
        // Released by the thread that took it, before that thread ends.
        if (locked) canvas_->Unlock();
    }).join();
    EXPECT_TRUE(locked);
}

} // namespace
