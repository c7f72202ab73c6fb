/*
 * Checks that fonts, pens and brushes turn their properties into GDI handles and report changes.
 * The tests set properties, ask for Handle() and read the object back with GetObjectW, so they
 * compare what GDI holds and not what the wrapper remembers. A handle is made when it is asked
 * for, so the order of setters and Handle() calls matters. Where ownership is the question, the
 * count of live GDI objects is compared with one taken at the start.
 */
#include <gtest/gtest.h>

#include "DibFixture.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Font.h"
#include "platform/ui/Pen.h"
#include "platform/ui/Themes.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/Text.h"

namespace {

using GraphicsObjects = GdiObjectsTest;

// ASSERT_ macros need a function returning void, so a failed read is only reported here and the
// caller compares against a zeroed LOGFONTW.
LOGFONTW LogFontOf(HFONT font) {
    LOGFONTW lf{};
    EXPECT_NE(GetObjectW(ToGdiObject(font), sizeof lf, &lf), 0);
    return lf;
}

// Counts OnChange calls of a graphics object.
struct TChangeCounter {
    // The handler keeps pointers to the counter and the object, so the counter must stay where it
    // is for as long as the object is being changed.
    explicit TChangeCounter(TGraphicsObject& object) {
        object.OnChange = [this, &object](TObject* sender) {
            EXPECT_EQ(sender, &object);
            ++count;
        };
    }
    int count = 0;
};

TEST_F(GraphicsObjects, ANewFontIsTheDefaultGuiFontAtNinePoints) {
    TFont font;
    EXPECT_EQ(font.Name(), String("Tahoma"));
    // -(9 * 96 / 72) = -12. GDI reads a negative height as character height, without the internal
    // leading.
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Size(), 9);
    EXPECT_EQ(font.PixelsPerInch(), 96);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(font.Pitch(), fpDefault);
    EXPECT_EQ(font.Style(), TFontStyles{});

    EXPECT_TRUE(IsDefaultOrdValue(&font, GetPropInfo(&font, "Pitch")));
    EXPECT_TRUE(IsDefaultOrdValue(&font, GetPropInfo(&font, "Style")));
    EXPECT_FALSE(GetPropInfo(&font, "Size")->IsStored(font));
    EXPECT_EQ(GetPropInfo(&font, "Color")->PropType()->Name, String("TColor"));
}

// Both directions round to the nearest whole number, so each pair must survive the round trip: 8
// pt gives 8 * 96 / 72 = 10.67, hence -11, and 11 px gives 11 * 72 / 96 = 8.25, hence 8 again.
TEST_F(GraphicsObjects, FontSizeAndHeightConvertThroughPixelsPerInch) {
    struct {
        int size, height;
    } const cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {16, -21}};
    TFont font;
    for (const auto& [size, height] : cases) {
        font.SetSize(size);
        EXPECT_EQ(font.Height(), height) << size << " pt";
        font.SetHeight(height);
        EXPECT_EQ(font.Size(), size) << height << " px";
    }
    // The resolution goes in before the size because the size is converted with the value then in
    // force: 9 * 120 / 72 = 15.
    font.SetPixelsPerInch(120);
    font.SetSize(9);
    EXPECT_EQ(font.Height(), -15);
}

TEST_F(GraphicsObjects, TheFontMakesItsHandleWhenAskedAndAgainAfterADescriptionChange) {
    TFont font;
    TChangeCounter changes(font);
    EXPECT_FALSE(font.HandleAllocated());
    font.SetName(kTestFaceName);
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    EXPECT_FALSE(font.HandleAllocated());
    EXPECT_EQ(changes.count, 2);

    const HFONT first = font.Handle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(font.Handle(), first);
    LOGFONTW lf = LogFontOf(first);
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(std::u16string_view(lf.lfFaceName), std::u16string_view(kTestFaceName));

    font.SetColor(clRed); // not part of the handle
    EXPECT_TRUE(font.HandleAllocated());
    EXPECT_EQ(changes.count, 3);

    // The height is part of the handle, so a new size drops it at once; the next Handle() makes
    // one of 12 * 96 / 72 = 16 pixels.
    font.SetSize(12);
    EXPECT_FALSE(font.HandleAllocated());
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(LogFontOf(font.Handle()).lfHeight, -16);

    // Setting what is already there tells nobody.
    font.SetSize(12);
    font.SetColor(clRed);
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    EXPECT_EQ(changes.count, 4);
}

// SetHandle passes ownership to the font: the properties are read from the handle, and the font
// deletes it once the description moves on.
TEST_F(GraphicsObjects, AFontGivenAHandleTakesItsDescriptionAndDeletesItLater) {
    const size_t fonts = GdiLiveObjects(OBJ_FONT);
    {
        TFont font;
        TChangeCounter changes(font);
        font.SetColor(clGreen);
        const HFONT given = CreateFontW(-20, 0, 0, 0, FW_BOLD, 1, 0, 1, GB2312_CHARSET, 0, 0, 0, FIXED_PITCH,
                                        kTestFaceName);
        font.SetHandle(given);
        EXPECT_EQ(font.Handle(), given);
        EXPECT_EQ(font.Name(), String(kTestFaceName));
        EXPECT_EQ(font.Height(), -20);
        EXPECT_EQ(font.Size(), 15);
        EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic, fsStrikeOut}));
        EXPECT_EQ(font.Charset(), GB2312_CHARSET);
        EXPECT_EQ(font.Pitch(), fpFixed);
        // A LOGFONTW has no colour, so the one set before survives. The two changes are SetColor
        // and SetHandle.
        EXPECT_EQ(font.Color(), clGreen);
        EXPECT_EQ(changes.count, 2);

        font.SetHeight(-30); // makes another: the given one is deleted
        EXPECT_EQ(GdiLiveObjects(OBJ_FONT), fonts);
        // Makes the replacement handle, so that the count after the block also covers the one the
        // destructor has to delete.
        font.Handle();
    }
    EXPECT_EQ(GdiLiveObjects(OBJ_FONT), fonts);
}

TEST_F(GraphicsObjects, AssignCopiesTheWholeDescriptionWithOneChangeAndRefusesOtherClasses) {
    TFont source;
    source.SetName(kTestFaceName);
    source.SetHeight(-17);
    source.SetStyle(TFontStyles{fsItalic});
    source.SetColor(clHighlight);
    source.SetCharset(GB2312_CHARSET);
    source.SetPitch(fpVariable);
    TFont font;
    // Without a handle at this point, the later check that Assign drops it would pass for nothing.
    font.Handle();
    TChangeCounter changes(font);
    font.Assign(&source);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(font.HandleAllocated());
    EXPECT_EQ(font.Name(), source.Name());
    EXPECT_EQ(font.Height(), -17);
    EXPECT_EQ(font.Style(), TFontStyles{fsItalic});
    EXPECT_EQ(font.Color(), clHighlight);
    EXPECT_EQ(font.Charset(), GB2312_CHARSET);
    EXPECT_EQ(font.Pitch(), fpVariable);
    EXPECT_EQ(LogFontOf(font.Handle()).lfPitchAndFamily & 0x0F, VARIABLE_PITCH);

    TPen pen;
    // Font and pen share a base class, so the mismatch shows only at run time, as an exception.
    EXPECT_THROW(font.Assign(&pen), EConvertError);

    TPen other;
    other.SetColor(clBtnShadow);
    other.SetWidth(3);
    other.SetStyle(psInsideFrame);
    other.SetMode(pmXor);
    pen.Assign(&other);
    EXPECT_EQ(pen.Color(), clBtnShadow);
    EXPECT_EQ(pen.Width(), 3);
    EXPECT_EQ(pen.Style(), psInsideFrame);
    EXPECT_EQ(pen.Mode(), pmXor);

    TBrush brush;
    TBrush clear;
    clear.SetStyle(bsClear);
    brush.Assign(&clear);
    EXPECT_EQ(brush.Style(), bsClear);
}

// A canvas takes its control's font before every piece of text and clears its
// brush for the text after filling the row: neither may make a new handle.
TEST_F(GraphicsObjects, AssigningAnEqualFontKeepsTheHandleAndStillTellsTheOwner) {
    TFont control;
    control.SetName(kTestFaceName);
    control.SetStyle(TFontStyles{fsBold});
    TFont font;
    font.Assign(&control);
    const HFONT handle = font.Handle();
    TChangeCounter changes(font);

    // Nothing differs here, and the change is still reported: Assign, unlike the single setters,
    // does not stay silent on equal values.
    font.Assign(&control);
    EXPECT_EQ(changes.count, 1) << "a control's font turns its own by an assignment";
    // The colour is copied and reported but is no part of a font handle, so the handle stays.
    control.SetColor(clRed);
    font.Assign(&control);
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(font.Color(), clRed);
    EXPECT_TRUE(font.HandleAllocated());
    EXPECT_EQ(font.Handle(), handle);

    control.SetStyle(TFontStyles{});
    font.Assign(&control);
    EXPECT_EQ(changes.count, 3);
    EXPECT_FALSE(font.HandleAllocated()) << "another description, another handle";
}

// A handle from outside can carry attributes that the font's properties do not show, here a
// rotation. Equal properties are therefore no proof that an adopted handle fits, and Assign has to
// replace it.
TEST_F(GraphicsObjects, AnAdoptedHandleIsNotKeptForAnEqualDescription) {
    TFont plain;
    plain.SetName(kTestFaceName);
    LOGFONTW turned{};
    GetObjectW(ToGdiObject(plain.Handle()), sizeof turned, &turned);
    // Tenths of a degree: 900 turns the text by 90 degrees.
    turned.lfEscapement = 900;
    TFont font;
    font.SetHandle(CreateFontIndirectW(&turned));
    const HFONT adopted = font.Handle();
    font.Assign(&plain);
    EXPECT_NE(font.Handle(), adopted) << "the turned handle would draw the plain font turned";
    LOGFONTW made{};
    GetObjectW(ToGdiObject(font.Handle()), sizeof made, &made);
    EXPECT_EQ(made.lfEscapement, 0);
}

// Clearing a brush sets its solid handle aside instead of deleting it, so a return to the same
// colour gets the same handle back. The live brush counts show that no extra one is made on the
// way.
TEST_F(GraphicsObjects, AClearBrushIsTheStockNullBrushAndKeepsTheSolidHandleForLater) {
    const size_t brushes = GdiLiveObjects(OBJ_BRUSH);
    TBrush brush;
    brush.SetColor(clInfoBk);
    const HBRUSH solid = brush.Handle();
    TChangeCounter changes(brush);
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Handle(), reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    brush.SetStyle(bsSolid);
    EXPECT_EQ(brush.Handle(), solid);
    brush.SetStyle(bsClear);
    brush.SetColor(clInfoBk); // the same colour fills again
    EXPECT_EQ(brush.Handle(), solid);
    // Three style changes and the last SetColor. The colour is the same there, but the brush was
    // clear and turns solid, so it counts as a change.
    EXPECT_EQ(changes.count, 4);

    TBrush clear;
    clear.SetColor(clInfoBk);
    clear.SetStyle(bsClear);
    brush.Assign(&clear);
    EXPECT_EQ(brush.Style(), bsClear);
    brush.SetStyle(bsSolid);
    EXPECT_EQ(brush.Handle(), solid);
    // The one extra brush is the solid handle: the null brush is a stock object, and clear was
    // never asked for its handle.
    EXPECT_EQ(GdiLiveObjects(OBJ_BRUSH), brushes + 1);

    // Switching between two colours, as rows and their selection do, makes no third handle.
    brush.SetColor(clHighlight);
    const HBRUSH highlight = brush.Handle();
    brush.SetColor(clInfoBk);
    EXPECT_EQ(brush.Handle(), solid);
    brush.SetColor(clHighlight);
    EXPECT_EQ(brush.Handle(), highlight);
    EXPECT_EQ(GdiLiveObjects(OBJ_BRUSH), brushes + 2);

    // A null brush handed over is not kept: the brush fills with its colour when solid again.
    const LOGBRUSH null{BS_NULL, 0, 0};
    brush.SetHandle(CreateBrushIndirect(&null));
    EXPECT_EQ(brush.Style(), bsClear);
    EXPECT_EQ(GdiLiveObjects(OBJ_BRUSH), brushes + 1) << "the colour before stays aside";
    brush.SetStyle(bsSolid);
    LOGBRUSH lb{};
    ASSERT_NE(GetObjectW(ToGdiObject(brush.Handle()), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    // A BS_NULL brush has no colour to take over, so the colour is still clHighlight from before
    // SetHandle, and the new solid handle shows it.
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(GraphicsObjects, PenHandlesFollowColourWidthAndStyle) {
    TPen pen;
    EXPECT_EQ(pen.Color(), clBlack);
    EXPECT_EQ(pen.Width(), 1);
    EXPECT_EQ(pen.Style(), psSolid);
    EXPECT_EQ(pen.Mode(), pmCopy);
    // The declared property defaults must agree with what a new pen holds; otherwise leaving out a
    // default value when storing a pen would change it on loading.
    for (const char* name : {"Color", "Width", "Style", "Mode"})
        EXPECT_TRUE(IsDefaultOrdValue(&pen, GetPropInfo(&pen, name))) << name;

    TChangeCounter changes(pen);
    pen.SetColor(clBtnShadow);
    pen.SetWidth(2);
    LOGPEN lp{};
    ASSERT_NE(GetObjectW(ToGdiObject(pen.Handle()), sizeof lp, &lp), 0);
    EXPECT_EQ(lp.lopnColor, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnStyle, PS_SOLID);

    pen.SetStyle(psDashDot); // drawn solid
    ASSERT_NE(GetObjectW(ToGdiObject(pen.Handle()), sizeof lp, &lp), 0);
    EXPECT_EQ(lp.lopnStyle, PS_SOLID);
    pen.SetStyle(psClear);
    ASSERT_NE(GetObjectW(ToGdiObject(pen.Handle()), sizeof lp, &lp), 0);
    EXPECT_EQ(lp.lopnStyle, PS_NULL);

    const HPEN handle = pen.Handle();
    pen.SetMode(pmNotXor); // the canvas applies it; the handle stays
    EXPECT_EQ(pen.Handle(), handle);
    // Colour, width, two styles and the mode; the mode is reported although the handle does not
    // depend on it.
    EXPECT_EQ(changes.count, 5);
    EXPECT_EQ(PenModeToRop2(pmCopy), R2_COPYPEN);
    EXPECT_EQ(PenModeToRop2(pmNot), R2_NOT);
    EXPECT_EQ(PenModeToRop2(pmMergePenNot), R2_MERGEPENNOT);
}

TEST_F(GraphicsObjects, BrushHandlesAreSolidClearOrThePattern) {
    TBrush brush;
    EXPECT_EQ(brush.Color(), clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_TRUE(IsDefaultOrdValue(&brush, GetPropInfo(&brush, "Color")));
    EXPECT_TRUE(IsDefaultOrdValue(&brush, GetPropInfo(&brush, "Style")));

    LOGBRUSH lb{};
    brush.SetColor(clInfoBk);
    ASSERT_NE(GetObjectW(ToGdiObject(brush.Handle()), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_INFOBK));

    brush.SetStyle(bsClear);
    ASSERT_NE(GetObjectW(ToGdiObject(brush.Handle()), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
    brush.SetColor(clRed); // a colour makes the brush solid again
    EXPECT_EQ(brush.Style(), bsSolid);
    ASSERT_NE(GetObjectW(ToGdiObject(brush.Handle()), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    // A COLORREF is laid out as 0x00BBGGRR, so red is the low byte.
    EXPECT_EQ(lb.lbColor, 0x0000FFu);

    const HBITMAP pattern = NewDibSection(8, -8, 32);
    brush.SetBitmap(pattern);
    ASSERT_NE(GetObjectW(ToGdiObject(brush.Handle()), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_PATTERN);
    EXPECT_EQ(lb.lbHatch, reinterpret_cast<ULONG_PTR>(pattern));
    // Taking the bitmap away brings the solid brush back. The test still owns the bitmap and
    // deletes it only after the brush has let go of it.
    brush.SetBitmap(nullptr);
    ASSERT_NE(GetObjectW(ToGdiObject(brush.Handle()), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    DeleteObject(ToGdiObject(pattern));
}

TEST(Themes, AreOff) { EXPECT_FALSE(ThemeServices().ThemesEnabled()); }

} // namespace
