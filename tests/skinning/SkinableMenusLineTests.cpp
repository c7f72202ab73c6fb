// The top items of a skinned form's menu line: measured from the caption
// without its accelerator marks and the glyph, drawn from "MENUITEM" (hot
// when selected or hot-lit) over the provider's menu-line image with the
// "MENULINE" text colours, centred, the glyph at the leading edge (the
// trailing one from right to left), a disabled item blended with the line at
// 102 of 256, both onto the provider's frame image and onto another canvas,
// and nothing drawn for a menu whose form has no provider.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SkinableMenusFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/win/Constants.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/PaintPrimitives.h"

namespace skinablemenustest {

using skinningtest::SectionColours;
using skinningtest::TSectionColours;

// Each test gets a fresh form with a main menu of two items and a skin provider that has already
// painted itself once. Draw hands an item to the painter, by default on the provider's cached
// frame image, and the pixels are then read back from the same bitmap. Expected colours are taken
// from the loaded skin's sections, so the tests hold how pixels relate to the skin and not fixed
// values. ItemRect gives the place in the frame image's own coordinates, caption and frame
// included.
constexpr int kFormWidth = 400, kFormHeight = 300;
constexpr TColor kLineImageColour = 0x00C02060;
// Filled in before drawing: a pixel that still has this colour afterwards was not touched by the
// painter.
constexpr TColor kMarkerColour = 0x00102030;

class SkinableMenusLine : public TSkinableMenusTest {
protected:
    // The order counts: the form has its handle and its menu before the provider is made and
    // painted, so the frame image is built for a form that already has a menu line.
    void SetUp() override {
        TSkinableMenusTest::SetUp();
        lineForm_ = std::make_unique<TForm>(nullptr);
        lineForm_->SetBounds(60, 60, kFormWidth, kFormHeight);
        lineForm_->HandleNeeded();
        menu_ = new TMainMenu(lineForm_.get());
        file_ = AddItem(menu_->Items(), u"&File");
        edit_ = AddItem(menu_->Items(), u"Edit");
        lineForm_->SetMenu(menu_);
        provider_ = new TsSkinProvider(lineForm_.get());
        provider_->SkinData()->BGChanged = true;
        provider_->PaintAll();
    }
    // The form goes before the base fixture takes down what it set up, since the provider on it
    // works with that skin.
    void TearDown() override {
        lineForm_.reset();
        TSkinableMenusTest::TearDown();
    }

    // Asked of the provider at each call, so a bitmap replaced by a later paint is not missed.
    TBitmap* FrameImage() { return provider_->SkinData()->FCacheBmp; }
    // An item's rectangle on the frame image: in the menu line's first row, Left in.
    TRect ItemRect(int left, int width) {
        // The menu line lies below the caption and the top frame, so their heights add up to its
        // first row. With SM_CYMENU at 20 the rectangle is 19 high, the height sMeasureLineItem
        // reports too.
        const int top = SysCaptionHeight(lineForm_.get()) + FormFrameHeight(lineForm_->Handle(), nullptr);
        const int x = left + FormFrameWidth(lineForm_->Handle(), nullptr, true);
        return TRect{x, top, x + width, top + GetSystemMetrics(SM_CYMENU) - 1};
    }
    // The menu-line image under a point of the frame image.
    TColor LinePixel(const TRect& rect, int x, int y) {
        return BitmapPixel(provider_->MenuLineBmp, x - FormFrameWidth(lineForm_->Handle(), nullptr, true),
                           y - rect.Top);
    }
    // Without a canvas the item goes onto the frame image; an empty state means a plain item,
    // neither selected nor hot-lit.
    void Draw(TMenuItem* item, const TRect& rect, TOwnerDrawState state = {}, TCanvas* canvas = nullptr) {
        Painter().sAdvancedDrawLineItem(item, canvas ? canvas : FrameImage()->Canvas(), rect, state);
    }
    TColor ImagePixel(int x, int y) { return BitmapPixel(FrameImage(), x, y); }
    // The columns of Rect's rows on the frame image where a pixel has Colour.
    std::pair<int, int> ColumnsOf(const TRect& rect, TColor colour) {
        // Columns are scanned from left to right, so the first hit fixes first and each later one
        // moves last. Text in columns 30 to 52 gives {30, 52}; a colour that is not there gives
        // {-1, -1}.
        int first = -1, last = -1;
        for (int x = rect.Left; x < rect.Right; ++x)
            for (int y = rect.Top; y < rect.Bottom; ++y)
                if (ImagePixel(x, y) == colour) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    // Owner of the menu and the provider, which are created with it as their owner; the plain
    // pointers below are valid until TearDown resets it.
    std::unique_ptr<TForm> lineForm_;
    TMainMenu* menu_ = nullptr;
    TMenuItem* file_ = nullptr;
    TMenuItem* edit_ = nullptr;
    TsSkinProvider* provider_ = nullptr;
};

TEST_F(SkinableMenusLine, ALineItemIsMeasuredFromItsCaptionWithoutAcceleratorMarksAndItsGlyph) {
    TBitmap scratch;
    // The expected width and the painter's are taken on the same canvas, so both start from the
    // same font.
    if (Screen().MenuFont()) scratch.Canvas()->Font()->Assign(Screen().MenuFont());
    // The item's caption is "&File"; the mark must add no width.
    const int textWidth = scratch.Canvas()->TextWidth(u"File");
    int width = 0, height = 0;
    Painter().sMeasureLineItem(file_, scratch.Canvas(), width, height);
    EXPECT_EQ(width, textWidth);
    EXPECT_EQ(height, GetSystemMetrics(SM_CYMENU) - 1);

    menu_->SetImages(MakeImages(20, {clRed}));
    Painter().sMeasureLineItem(file_, scratch.Canvas(), width, height);
    EXPECT_EQ(width, textWidth) << "no image index";
    file_->SetImageIndex(0);
    Painter().sMeasureLineItem(file_, scratch.Canvas(), width, height);
    // The glyph's own width and 6 pixels beside it: a caption of 22 pixels makes 22 + 20 + 6 = 48.
    EXPECT_EQ(width, textWidth + 20 + 6);
    // Without the list the item's own bitmap is its glyph, and 12 + 6 = 18 pixels are added.
    menu_->SetImages(nullptr);
    file_->Bitmap()->SetSize(12, 12);
    Painter().sMeasureLineItem(file_, scratch.Canvas(), width, height);
    EXPECT_EQ(width, textWidth + 12 + 6);
}

TEST_F(SkinableMenusLine, ALineItemIsTheMenuItemSectionWithTheMenuLinesTextColours) {
    const TSectionColours& item = SectionColours("MENUITEM");
    const TSectionColours& line = SectionColours("MENULINE");
    const struct {
        const char* name;
        TOwnerDrawState state;
        bool hot;
    } cases[] = {
        {"normal", {}, false},
        {"selected", TOwnerDrawState{odSelected}, true},
        {"hot-lit", TOwnerDrawState{odHotLight}, true},
        {"shown without accelerators", TOwnerDrawState{odNoAccel, odReserved1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one rectangle, so each drawing must wholly cover the last one; text left
        // over in the other state's colour would fail the -1 check below.
        const TRect rect = ItemRect(10, 60);
        Draw(file_, rect, c.state);
        const int middle = (rect.Top + rect.Bottom) / 2;
        // In the middle row, 6 pixels in is the fill before the centred caption and 1 pixel in is
        // still the border.
        EXPECT_EQ(ImagePixel(rect.Left + 6, middle), c.hot ? item.HotColor : item.Color);
        EXPECT_EQ(ImagePixel(rect.Left + 1, middle), item.Border.at(c.hot ? 1 : 0));
        const auto text = ColumnsOf(rect, c.hot ? line.HotFontColor : line.FontColor);
        ASSERT_GE(text.first, 0);
        EXPECT_EQ(ColumnsOf(rect, c.hot ? line.FontColor : line.HotFontColor).first, -1);
        // Equal space on both sides makes the sums equal: text in columns 30 to 49 of a rectangle
        // from 10 to 70 gives 30 + 49 + 1 = 80 = 10 + 70. A difference of 3 in the sum is 1.5
        // pixels off the centre.
        EXPECT_NEAR(text.first + text.second + 1, rect.Left + rect.Right, 3) << "centred";
        EXPECT_EQ(ImagePixel(rect.Right, middle), ImagePixel(rect.Right + 1, middle)) << "nothing drawn beside it";
    }
}

TEST_F(SkinableMenusLine, ADisabledItemIsBlendedWithTheMenuLine) {
    file_->SetEnabled(false);
    // One flat colour over the whole line image makes the second part of the blend known at every
    // point.
    FillRect32(provider_->MenuLineBmp, TRect{0, 0, provider_->MenuLineBmp->Width(), provider_->MenuLineBmp->Height()},
               kLineImageColour, 255);
    const TRect rect = ItemRect(10, 60);
    // Selected on purpose: the mix expected below has the normal Color, so a disabled item must
    // not turn hot.
    Draw(file_, rect, TOwnerDrawState{odSelected});
    const int x = rect.Left + 6, y = (rect.Top + rect.Bottom) / 2;
    EXPECT_TRUE(Near(ImagePixel(x, y), Mix(SectionColours("MENUITEM").Color, kLineImageColour, 102.0 / 256)));
}

TEST_F(SkinableMenusLine, TheGlyphStandsAtTheLeadingEdgeCentredVertically) {
    menu_->SetImages(MakeImages(16, {clRed}));
    file_->SetImageIndex(0);
    const TRect rect = ItemRect(10, 80);
    // In a rectangle 19 high a 16-pixel glyph starts (19 - 16) / 2 = 1 row down, and top + 8 is a
    // row through its middle.
    const int top = rect.Top + (rect.Height() - 16) / 2;
    Draw(file_, rect);
    EXPECT_EQ(ImagePixel(rect.Left + 3, top + 8), TColor(clRed));
    EXPECT_NE(ImagePixel(rect.Left + 2, top + 8), TColor(clRed));
    EXPECT_EQ(ImagePixel(rect.Left + 3 + 15, top + 8), TColor(clRed));

    // The mirrored glyph keeps 3 pixels free at the right. Right is exclusive, so its last column
    // is Right - 1 - 3 = Right - 4. The check at Left + 3 shows that the first drawing's glyph is
    // gone.
    SysLocale().MiddleEast = true;
    menu_->SetBiDiMode(bdRightToLeft);
    Draw(file_, rect);
    EXPECT_EQ(ImagePixel(rect.Right - 4, top + 8), TColor(clRed));
    EXPECT_NE(ImagePixel(rect.Right - 3, top + 8), TColor(clRed));
    EXPECT_NE(ImagePixel(rect.Left + 3, top + 8), TColor(clRed));
}

// On another canvas (the form window's) the item lies where the rectangle says.
TEST_F(SkinableMenusLine, OnAnotherCanvasTheItemIsDrawnAtItsRectangle) {
    const std::unique_ptr<TBitmap> window = CreateBmp32(kFormWidth, 60);
    FillRect32(window.get(), TRect{0, 0, kFormWidth, 60}, kMarkerColour, 255);
    const TRect rect = ItemRect(10, 60);
    Draw(edit_, rect, {}, window->Canvas());
    EXPECT_EQ(BitmapPixel(window.get(), rect.Left + 6, rect.Top + rect.Height() / 2), SectionColours("MENUITEM").Color);
    // Left - 1 and Right are the nearest columns outside the rectangle, as Right is exclusive.
    EXPECT_EQ(BitmapPixel(window.get(), rect.Left - 1, rect.Top + 1), kMarkerColour);
    EXPECT_EQ(BitmapPixel(window.get(), rect.Right, rect.Top + 1), kMarkerColour);
}

TEST_F(SkinableMenusLine, ThePaintersDrawEventSeesATopLineItem) {
    std::vector<TsMenuItemType> types;
    // The rectangle starts at 0, 0 although the item lies elsewhere on the frame image: the
    // handler gets coordinates of the item's own image.
    Painter().OnDrawItem = [&](TMenuItem* item, TCanvas*, const TRect& rect, TOwnerDrawState, TsMenuItemType type) {
        EXPECT_EQ(item, file_);
        EXPECT_EQ(rect, (TRect{0, 0, 60, GetSystemMetrics(SM_CYMENU) - 1}));
        types.push_back(type);
    };
    Draw(file_, ItemRect(10, 60));
    EXPECT_EQ(types, std::vector<TsMenuItemType>{smTopLine});
}

TEST_F(SkinableMenusLine, AMenuOfAFormWithoutAProviderIsNotDrawn) {
    TForm plain(nullptr);
    plain.HandleNeeded();
    auto* menu = new TMainMenu(&plain);
    TMenuItem* item = AddItem(menu->Items(), u"File");
    plain.SetMenu(menu);
    const std::unique_ptr<TBitmap> window = CreateBmp32(100, 40);
    FillRect32(window.get(), TRect{0, 0, 100, 40}, kMarkerColour, 255);
    // The pixel read next lies well inside this rectangle, so any drawing would have changed it.
    Draw(item, TRect{0, 0, 60, 18}, {}, window->Canvas());
    EXPECT_EQ(BitmapPixel(window.get(), 5, 9), kMarkerColour);
}

} // namespace skinablemenustest
