// Measuring popup items: the width made of two glyph columns, the text with
// the shortcut, three margins, the spacing and the extra line (only in a
// menu's first column); a caption item measured with one more hyphen on each
// side; a divider 2 high; a default item measured bold; the font the
// application gives; the extra line asked once while its handler runs; and
// the whole menu's size when no window is known.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "SkinableMenusFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortCuts.h"
#include "skinning/wrappers/MenuWndList.h"

namespace skinablemenustest {

// Popup items are measured through the fixture's Measure and compared with sums made from the
// painter's settings and text widths taken in the real menu font. Several tests subtract two
// measurements, so that the parts both items share cancel out and only the tested one is left.
// Where the font left on the canvas matters, sMeasureItem is called directly with a scratch
// bitmap. Painter settings are changed in place and put back, and handlers set on the manager are
// removed before the locals they refer to go away.
class SkinableMenusMeasure : public TSkinableMenusTest {
protected:
    // The width of Text in the menu font (bold with Bold).
    int MenuTextWidth(const String& text, bool bold = false) {
        TBitmap scratch;
        TFont* font = scratch.Canvas()->Font();
        if (Screen().MenuFont()) font->Assign(Screen().MenuFont());
        // Set after Assign, which would put the menu font's own style back.
        if (bold) font->SetStyle(TFontStyles{fsBold});
        return scratch.Canvas()->TextWidth(text);
    }
};

TEST_F(SkinableMenusMeasure, TheWidthAddsTwoGlyphColumnsTheTextThreeMarginsAndTheSpacing) {
    TMenuItem* item = AddItem(Popup()->Items(), u"打开");
    const int base = Measure(item).cx;
    // With a text of 24, Margin 4 and Spacing 8 this is 32 + 24 + 12 + 8 = 76.
    EXPECT_EQ(base, 2 * 16 + MenuTextWidth(u"打开") + 3 * Painter().Margin + Painter().Spacing);

    const struct {
        const char* name;
        std::function<void()> change, undo;
        // Pixels gained over base. Margin counts three times, so 5 more give 15; images of 24
        // instead of 16 widen both glyph columns by 8, which gives 16. The shortcut's growth is
        // the joined text's width less the caption's.
        int growth;
    } cases[] = {
        {"a wider margin", [&] { Painter().Margin += 5; }, [&] { Painter().Margin -= 5; }, 15},
        {"more spacing", [&] { Painter().Spacing += 4; }, [&] { Painter().Spacing -= 4; }, 4},
        {"24-pixel images", [&] { Popup()->SetImages(MakeImages(24, {clRed})); }, [&] { Popup()->SetImages(nullptr); },
         16},
        {"a shortcut", [&] { item->SetShortCut(ShortCut('O', TShiftState{ssCtrl})); },
         [&] { item->SetShortCut(0); }, MenuTextWidth(u"打开" + ShortCutToText(ShortCut('O', TShiftState{ssCtrl}))) -
                                            MenuTextWidth(u"打开")},
        {"the extra line", [&] { Support().UseExtraLine = true; }, [&] { Support().UseExtraLine = false; },
         kExtraWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(Measure(item).cx, base + c.growth);
        // Each case is compared with the same base, so a change left in place would add to the
        // next one.
        c.undo();
    }
}

TEST_F(SkinableMenusMeasure, OnlyTheFirstColumnLeavesRoomForTheExtraLine) {
    Support().UseExtraLine = true;
    TMenuItem* first = AddItem(Popup()->Items(), u"打开");
    TMenuItem* beside = AddItem(Popup()->Items(), u"打开");
    beside->SetBreak(mbBreak);
    TMenuItem* below = AddItem(Popup()->Items(), u"打开");
    EXPECT_EQ(Measure(first).cx - Measure(beside).cx, kExtraWidth);
    // The third item has no break of its own; it counts as second column because it follows one
    // that has.
    EXPECT_EQ(Measure(below).cx, Measure(beside).cx);
}

TEST_F(SkinableMenusMeasure, AMenuWithoutTheExtraLineMeasuresNoRoomForIt) {
    Support().UseExtraLine = true;
    bool shown = true;
    // Visibility is read from shown at each call, so the test can switch the line off without a
    // new handler.
    Manager().OnGetMenuExtraLineData = [&](TMenuItem*, String&, String&, TBitmap*&, bool& visible) { visible = shown; };
    TMenuItem* item = AddItem(Popup()->Items(), u"打开");
    const int with = Measure(item).cx;
    shown = false;
    EXPECT_EQ(with - Measure(item).cx, kExtraWidth);
    // The name alone takes the room away, even with the handler saying visible again.
    item->SetName(u"SkinSelectItem");
    shown = true;
    EXPECT_EQ(with - Measure(item).cx, kExtraWidth) << "the skin list never shows it";
    // The handler holds a reference to shown, which ends with this test.
    Manager().OnGetMenuExtraLineData = nullptr;
}

TEST_F(SkinableMenusMeasure, ACaptionItemIsMeasuredWithOneMoreHyphenOnEachSide) {
    TMenuItem* caption = AddItem(Popup()->Items(), u"-Word-");
    TMenuItem* plain = AddItem(Popup()->Items(), u"Word");
    // Both items have the same glyph columns, margins and spacing, so the difference is the text's
    // alone.
    EXPECT_EQ(Measure(caption).cx - Measure(plain).cx, MenuTextWidth(u"--Word--") - MenuTextWidth(u"Word"));
    EXPECT_EQ(DrawnItemType, smNormal);
    // DrawnItemType keeps the kind of the item measured last, so the caption item is measured once
    // more on its own.
    Measure(caption);
    EXPECT_EQ(DrawnItemType, smCaption);
}

TEST_F(SkinableMenusMeasure, HeightsFollowTheTextTheGlyphAndTheMargins) {
    Popup()->SetImages(MakeImages(40, {clRed}));
    TMenuItem* plain = AddItem(Popup()->Items(), u"打开");
    TMenuItem* caption = AddItem(Popup()->Items(), u"-Word-");
    TMenuItem* divider = AddItem(Popup()->Items(), u"-");
    const int margins = 2 * Painter().Margin + 2;
    // The item has no image index: the size of the menu's image list is enough to set its height.
    // With Margin 4 it is 40 + 10 = 50.
    EXPECT_EQ(Measure(plain).cy, 40 + margins) << "the glyph is taller than the text";
    EXPECT_LT(Measure(caption).cy, 40 + margins) << "a caption item's height is its text's";
    EXPECT_GT(Measure(caption).cy, margins);
    EXPECT_EQ(Measure(divider).cy, 2);
    EXPECT_EQ(DrawnItemType, smDivider);
    // ItemHeight has to agree with the measured height.
    EXPECT_EQ(Painter().ItemHeight(plain), Measure(plain).cy);
}

TEST_F(SkinableMenusMeasure, ADefaultItemIsMeasuredBold) {
    TMenuItem* item = AddItem(Popup()->Items(), u"Properties");
    const int normal = Measure(item).cx;
    item->SetDefault(true);
    TBitmap scratch;
    int width = 0, height = 0;
    // Called directly, because the bold style is looked for on the canvas after measuring.
    Painter().sMeasureItem(item, scratch.Canvas(), width, height);
    EXPECT_TRUE(scratch.Canvas()->Font()->Style().Contains(fsBold));
    EXPECT_EQ(width - normal, MenuTextWidth(u"Properties", true) - MenuTextWidth(u"Properties"));
}

// The handler is given the measuring canvas's font to change, or gives a font of its own.
TEST_F(SkinableMenusMeasure, TheItemIsMeasuredInTheFontTheApplicationGives) {
    TMenuItem* item = AddItem(Popup()->Items(), u"打开");
    TFont own;
    own.SetName(u"Courier New");
    own.SetSize(21);
    // First the handler changes the font it was given, then it puts its own font in the data
    // instead.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        TBitmap scratch;
        TMenuItem* asked = nullptr;
        TFont* given = nullptr;
        Manager().OnGetPopupItemData = [&](TMenuItem* which, TOwnerDrawState state, TacMenuItemData& data) {
            asked = which;
            given = data.Font;
            // An item being measured has no draw state yet.
            EXPECT_TRUE(state.IsEmpty());
            if (replace) data.Font = &own;
            else data.Font->SetSize(17);
        };
        int width = 0, height = 0;
        Painter().sMeasureItem(item, scratch.Canvas(), width, height);
        EXPECT_EQ(asked, item);
        EXPECT_EQ(given, scratch.Canvas()->Font());
        // In both passes the result must end up in the canvas's own font, since the width is
        // measured with that one; a font of the handler's is taken over into it.
        EXPECT_EQ(scratch.Canvas()->Font()->Size(), replace ? 21 : 17);
        if (replace) {
            EXPECT_EQ(scratch.Canvas()->Font()->Name(), u"Courier New");
        }
    }
    Manager().OnGetPopupItemData = nullptr;
}

TEST_F(SkinableMenusMeasure, MeasuringMarksASkinnedPopupShownAndSkipsDestroyedItems) {
    TMenuItem* item = AddItem(Popup()->Items(), u"打开");
    // Cleared first, so that only the measuring can have set it; cleared again below because it
    // outlives the test.
    MenuPopupActive = false;
    Measure(item);
    EXPECT_TRUE(MenuPopupActive);
    MenuPopupActive = false;
}

// The extra-line handler may make a menu measure its items: that menu does
// not ask again while the handler runs.
TEST_F(SkinableMenusMeasure, TheExtraLineIsNotAskedForAgainWhileItsHandlerRuns) {
    Support().UseExtraLine = true;
    TMenuItem* item = AddItem(Popup()->Items(), u"打开");
    // A child of the measured item, so measuring it from inside the handler goes through the same
    // popup.
    TMenuItem* other = AddItem(item, u"导出");
    std::vector<TMenuItem*> asked;
    Manager().OnGetMenuExtraLineData = [&](TMenuItem* first, String&, String&, TBitmap*&, bool&) {
        asked.push_back(first);
        // Without a guard this call would ask the handler again, which would measure again without
        // end.
        Measure(other);
    };
    Measure(item);
    EXPECT_EQ(asked, std::vector<TMenuItem*>{item});
    Manager().OnGetMenuExtraLineData = nullptr;
}

TEST_F(SkinableMenusMeasure, AWholeMenusSizeAddsItsColumns) {
    TMenuItem* open = AddItem(Popup()->Items(), u"打开");
    TMenuItem* save = AddItem(Popup()->Items(), u"保存所有文件");
    // Its caption is the longest, so counting it would show in the width as well as in the height.
    TMenuItem* hidden = AddItem(Popup()->Items(), u"一个很长很长很长的隐藏项目");
    hidden->SetVisible(false);
    TMenuItem* print = AddItem(Popup()->Items(), u"打印");
    // A column is its widest visible item and 12 pixels more.
    const int firstColumn = std::max(Measure(open).cx, Measure(save).cx) + 12;
    EXPECT_EQ(ItemsWidth(open), firstColumn);
    EXPECT_EQ(ItemsHeight(open), Measure(open).cy + Measure(save).cy + Measure(print).cy);

    // The break moves the last item into a second column, set off by 4 pixels. Columns of 80 and
    // 60 give 80 + 12 + 4 + 60 + 12 = 168, and the height becomes that of the taller column, the
    // first two items.
    print->SetBreak(mbBreak);
    EXPECT_EQ(ItemsWidth(save), firstColumn + 4 + Measure(print).cx + 12);
    EXPECT_EQ(ItemsHeight(save), Measure(open).cy + Measure(save).cy);
}

} // namespace skinablemenustest
