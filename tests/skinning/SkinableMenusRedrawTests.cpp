// Items drawn one after another, as a selection move draws them: the image a
// normal item is composed in serves the next item of its size, and nothing
// the item before left on it shows in the next.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SkinableMenusFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Font.h"
#include "platform/ui/ShortCuts.h"
#include "skins/SkinManager.h"

namespace skinablemenustest {

namespace {

constexpr TColor kRedrawGlyphColour = 0x00E04020;
constexpr TColor kRedrawFontColour = 0x0011AA33;

// The first pixel of Area where two bitmaps differ, as text; empty when none does.
std::string FirstPixelDiffering(TBitmap* a, TBitmap* b, const TRect& area) {
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (BitmapPixel(a, x, y) != BitmapPixel(b, x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

} // namespace

class SkinableMenusRedraw : public TSkinableMenusTest {
protected:
    void TearDown() override {
        Manager().OnGetPopupItemData = nullptr;
        Painter().OnDrawItem = nullptr;
        TSkinableMenusTest::TearDown();
    }
};

// Whatever the item before it was or did — a bold caption, a fade, a check
// mark, a pressed glyph, the application's font, a draw event that changed
// the canvas — an item (with a bitmap glyph, drawn through the canvas's copy
// mode, and a shortcut) looks as it does drawn alone into a menu's client.
TEST_F(SkinableMenusRedraw, AnItemDrawnAfterAnotherLooksAsDrawnAlone) {
    Popup()->SetImages(MakeImages(16, {kImageColour}));
    const struct {
        const char* name;
        TOwnerDrawState state;
        std::function<void(TMenuItem* before)> prepare;
    } cases[] = {
        {"a default item", TOwnerDrawState{odDefault}, nullptr},
        {"a disabled item", TOwnerDrawState{odDisabled, odGrayed},
         [](TMenuItem* before) { before->SetEnabled(false); }},
        {"a checked radio item", TOwnerDrawState{odChecked, odSelected},
         [](TMenuItem* before) { before->SetRadioItem(true); }},
        {"a checked item with an image", TOwnerDrawState{odChecked, odSelected},
         [](TMenuItem* before) { before->SetImageIndex(0); }},
        {"the application's font", TOwnerDrawState{odSelected},
         [this](TMenuItem* before) {
             Manager().OnGetPopupItemData = [before](TMenuItem* item, TOwnerDrawState, TacMenuItemData& data) {
                 if (item != before) return;
                 data.Font->SetColor(kRedrawFontColour);
                 data.Font->SetStyle(TFontStyles{fsItalic, fsUnderline});
             };
         }},
        {"a draw event changing the canvas", TOwnerDrawState{},
         [this](TMenuItem* before) {
             Painter().OnDrawItem = [before](TMenuItem* item, TCanvas* canvas, const TRect&, TOwnerDrawState,
                                                  TsMenuItemType) {
                 if (item != before) return;
                 canvas->SetCopyMode(cmNotSrcCopy);
                 canvas->Brush()->SetColor(clRed);
                 canvas->Font()->SetColor(clRed);
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMenuInfoList();
        Popup()->Items()->Clear();
        TMenuItem* before = AddItem(Popup()->Items(), u"打开");
        TMenuItem* item = AddItem(Popup()->Items(), u"保存");
        item->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
        item->Bitmap()->SetPixelFormat(pf24bit);
        item->Bitmap()->SetSize(16, 16);
        item->Bitmap()->Canvas()->Brush()->SetColor(kRedrawGlyphColour);
        item->Bitmap()->Canvas()->FillRect(TRect{0, 0, 16, 16});
        if (c.prepare) c.prepare(before);

        const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{before, c.state}});
        const TRect& r = drawn.Rect(item);
        ASSERT_EQ(drawn.Rect(before).Height(), r.Height()) << "the two items share one size";
        Painter().ClearMenuCache();
        const std::unique_ptr<TBitmap> alone = CreateBmp32(drawn.Client->Width(), drawn.Client->Height());
        Painter().sAdvancedDrawItem(item, alone->Canvas(), r, TOwnerDrawState{});
        EXPECT_EQ(FirstPixelDiffering(drawn.Client.get(), alone.get(), r), "") << "the first pixel that differs";
        EXPECT_EQ(drawn.Pixel(r.Left + 3 + 8, r.Top + (r.Height() - 16) / 2 + 8), kRedrawGlyphColour) << "the glyph";
        Manager().OnGetPopupItemData = nullptr;
        Painter().OnDrawItem = nullptr;
    }
}

} // namespace skinablemenustest
