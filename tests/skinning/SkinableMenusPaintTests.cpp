// Drawing popup items onto a menu's client (a bitmap canvas, so no menu
// window is found): the item from "MENUITEM" in its normal and hot states,
// the check marks and their fallback, image-list and bitmap glyphs with the
// pressed look behind checked ones, the text after a tab and the shortcut at
// the trailing edge, a backspace caption right-aligned, a disabled item in
// its normal colours faded into the background, the application's font
// colour, dividers and caption items with and without their sections, a
// second column without room for the extra line, right to left, the draw
// events, and the border request posted once when no window is found.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SkinableMenusFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/win/Constants.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortCuts.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinManager.h"

namespace skinablemenustest {

using skinningtest::CheckGlyphColours;
using skinningtest::kCheckGlyphSide;
using skinningtest::SectionColours;
using skinningtest::TSectionColours;

// Whole popups are drawn through the fixture's DrawMenu, which returns the client bitmap and the
// rectangle of each item, and then sampled pixel by pixel. Samples are compared with the colours
// of the loaded skin's sections, or with BackgroundPixel where the menu's background must show.
// Text is found by searching for its font colour, since the shapes of the letters depend on the
// font. Tests that draw several menus call ClearMenuInfoList in between, because the painter keeps
// prepared menu images in MenuInfoList from one drawing to the next.
constexpr TColor kBitmapColour = 0x00E04020;
// The application's font colour in one test and the fill of an untouched canvas in another; it
// proves something only as long as the skin itself does not draw with it.
constexpr TColor kOwnFontColour = 0x0011AA33;

// The first and last column of a row range of a bitmap where a pixel has
// Colour. (Text leaves up to a pixel free on either side of its advance.)
struct TSpan {
    // Both ends are inclusive, so a span is last - first + 1 wide; -1 means that no pixel matched.
    int first = -1, last = -1;
    bool Found() const { return first >= 0; }
};

class SkinableMenusPaint : public TSkinableMenusTest {
protected:
    // The columns inside Area of the drawn client where a pixel has Colour.
    static TSpan ColumnsOf(const TDrawnMenu& drawn, const TRect& area, TColor colour) {
        // Only exact matches count: a pixel of a letter's edge that is blended with what lies
        // behind it is passed over.
        TSpan span;
        for (int x = area.Left; x < area.Right; ++x)
            for (int y = area.Top; y < area.Bottom; ++y)
                if (drawn.Pixel(x, y) == colour) {
                    if (span.first < 0) span.first = x;
                    span.last = x;
                    // One hit is enough for a column, so the rest of its rows are skipped.
                    break;
                }
        return span;
    }
    static int Middle(const TRect& r) { return (r.Top + r.Bottom) / 2; }
    // The item's text in the normal font colour of "MENUITEM".
    static TSpan TextOf(const TDrawnMenu& drawn, TMenuItem* item) {
        // Fits items drawn in the normal state only; a selected or hot-lit one has its text in
        // HotFontColor and would not be found.
        return ColumnsOf(drawn, drawn.Rect(item), SectionColours("MENUITEM").FontColor);
    }
    // Measured in the given font, or in the menu font when there is none, as for ordinary items.
    int TextWidth(const String& text, TFont* font = nullptr) {
        TBitmap scratch;
        if (font) scratch.Canvas()->Font()->Assign(font);
        else if (Screen().MenuFont()) scratch.Canvas()->Font()->Assign(Screen().MenuFont());
        return scratch.Canvas()->TextWidth(text);
    }
    // The width of the glyph column before an item's text.
    int GlyphColumn() { return 16 + 2 * Painter().Margin + Painter().Spacing; }
};

TEST_F(SkinableMenusPaint, TheSelectedItemIsDrawnHotAndTheOthersNormal) {
    TMenuItem* open = AddItem(Popup()->Items(), u"打开");
    TMenuItem* save = AddItem(Popup()->Items(), u"保存");
    TMenuItem* lit = AddItem(Popup()->Items(), u"打印");
    const TDrawnMenu drawn =
        DrawMenu(Popup()->Items(), {{save, TOwnerDrawState{odSelected}}, {lit, TOwnerDrawState{odHotLight}}});
    const TSectionColours& item = SectionColours("MENUITEM");
    const struct {
        TMenuItem* item;
        // Kept apart because a hot-lit popup item takes the hot text colour while its background
        // and border stay normal; only a selected one is hot in both.
        bool hotItem, hotText;
    } cases[] = {{open, false, false}, {save, true, true}, {lit, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->Caption().ToUtf8());
        const TRect& r = drawn.Rect(c.item);
        // 10 pixels in lies in the empty glyph column, so the fill shows there; 2 pixels before
        // Right is on the border.
        EXPECT_EQ(drawn.Pixel(r.Left + 10, Middle(r)), c.hotItem ? item.HotColor : item.Color);
        EXPECT_EQ(drawn.Pixel(r.Right - 2, Middle(r)), item.Border.at(c.hotItem ? 1 : 0));
        EXPECT_TRUE(ColumnsOf(drawn, r, c.hotText ? item.HotFontColor : item.FontColor).Found());
        // The other state's font colour must be absent, or the text would have been drawn twice or
        // in the wrong state.
        EXPECT_FALSE(ColumnsOf(drawn, r, c.hotText ? item.FontColor : item.HotFontColor).Found());
    }
}

TEST_F(SkinableMenusPaint, ADisabledItemIsDrawnInItsNormalColoursAndFadedIntoTheBackground) {
    TMenuItem* item = AddItem(Popup()->Items(), u"Disabled");
    item->SetEnabled(false);
    // Drawn as selected, so the checks below also show that a disabled item ignores the selection.
    const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{item, TOwnerDrawState{odSelected}}});
    const TSectionColours& colours = SectionColours("MENUITEM");
    const TRect& r = drawn.Rect(item);
    const int y = Middle(r);
    EXPECT_TRUE(Near(drawn.Pixel(r.Left + 10, y), Mix(colours.Color, BackgroundPixel(item, r.Left + 10, y), 0.4)));
    EXPECT_TRUE(
        Near(drawn.Pixel(r.Right - 2, y), Mix(colours.Border.at(0), BackgroundPixel(item, r.Right - 2, y), 0.4)));
    // The text is searched for by its faded colour. The blend is worked out anew for each pixel,
    // since the background under the item need not be one flat colour; each match adds 1.
    int faded = 0, hot = 0;
    for (int x = r.Left; x < r.Right; ++x)
        for (int yy = r.Top; yy < r.Bottom; ++yy) {
            const TColor under = BackgroundPixel(item, x, yy);
            faded += Near(drawn.Pixel(x, yy), Mix(colours.FontColor, under, 0.4));
            hot += Near(drawn.Pixel(x, yy), Mix(colours.HotFontColor, under, 0.4));
        }
    EXPECT_GT(faded, 0) << "the text in the normal font colour, faded";
    EXPECT_EQ(hot, 0);
}

TEST_F(SkinableMenusPaint, ACheckedItemShowsItsCheckMarkForItsKind) {
    const struct {
        const char* name;
        bool radio, selected;
        const char* removedKey;   // taken out of GLOBALINFO, or null
        // The GLOBALINFO key whose glyph must appear, also when it stands in for a missing one.
        const char* shown;
    } cases[] = {
        {"a checked item", false, false, nullptr, "CHECK"},
        {"a checked item selected", false, true, nullptr, "CHECK"},
        {"a radio item", true, false, nullptr, "RADIOCHECKED"},
        {"a radio item selected", true, true, nullptr, "RADIOCHECKED"},
        {"a skin without the check mark", false, false, "CHECK", "BOXCHECKED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removedKey) {
            // The edited skin stays loaded, so the case that takes a key away comes last in the
            // table.
            LoadEditedSkin(c.removedKey, [&](skintest::TTestSkin& skin) {
                skinningtest::RemoveSectionKey(skin, "GLOBALINFO", c.removedKey);
            });
        }
        // The prepared images belong to the previous case's items and skin, so they are dropped
        // before those items are cleared and the menu is drawn again.
        ClearMenuInfoList();
        Popup()->Items()->Clear();
        TMenuItem* item = AddItem(Popup()->Items(), u"Checked");
        item->SetRadioItem(c.radio);
        // The mark comes from the draw state; RadioItem only chooses which kind of mark it is.
        TOwnerDrawState state{odChecked};
        if (c.selected) state.Include(odSelected);
        const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{item, state}});
        const TRect& r = drawn.Rect(item);
        // The middle column of the mark, which begins 2 pixels and one Margin inside the item.
        // With Margin 4 and a side of 12 this is Left + 2 + 4 + 6 = Left + 12. A selected item
        // takes the glyph's second colour.
        const int x = r.Left + 2 + Painter().Margin + kCheckGlyphSide / 2;
        EXPECT_EQ(drawn.Pixel(x, Middle(r)), CheckGlyphColours(c.shown).at(c.selected ? 1 : 0));
    }
}

TEST_F(SkinableMenusPaint, GlyphsComeFromTheImageListOrTheBitmapWithThePressedLookBehindCheckedOnes) {
    Popup()->SetImages(MakeImages(16, {kImageColour}));
    TMenuItem* image = AddItem(Popup()->Items(), u"Image");
    image->SetImageIndex(0);
    TMenuItem* checkedImage = AddItem(Popup()->Items(), u"Checked image");
    checkedImage->SetImageIndex(0);
    TMenuItem* bitmap = AddItem(Popup()->Items(), u"Bitmap");
    bitmap->Bitmap()->SetPixelFormat(pf24bit);
    // Smaller than the 16 pixels of the image list, so the bitmap's own size must decide where it
    // stands.
    bitmap->Bitmap()->SetSize(12, 12);
    bitmap->Bitmap()->Canvas()->Brush()->SetColor(kBitmapColour);
    bitmap->Bitmap()->Canvas()->FillRect(TRect{0, 0, 12, 12});
    TMenuItem* checkedBitmap = AddItem(Popup()->Items(), u"Checked bitmap");
    checkedBitmap->SetBitmap(bitmap->Bitmap());
    const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{checkedImage, TOwnerDrawState{odChecked}},
                                                         {checkedBitmap, TOwnerDrawState{odChecked}}});
    // The third border colour of this section is its pressed look, expected around the glyph of a
    // checked item.
    const TColor pressed = SectionColours("SPEEDBUTTON_SMALL").Border.at(2);
    const TColor plainEdge = SectionColours("MENUITEM").Border.at(0);
    const struct {
        TMenuItem* item;
        int side;
        TColor colour;
        bool checked;
    } cases[] = {{image, 16, kImageColour, false},
                 {checkedImage, 16, kImageColour, true},
                 {bitmap, 12, kBitmapColour, false},
                 {checkedBitmap, 12, kBitmapColour, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->Caption().ToUtf8());
        const TRect& r = drawn.Rect(c.item);
        const int top = (r.Height() - c.side) / 2;
        // The glyph is centred from top to bottom and stands at most 3 pixels in. An item 22 high
        // with a 12-pixel glyph has top 5 and left 3; one 20 high with a 16-pixel glyph has 2 for
        // both.
        const int left = std::min(3, top);
        EXPECT_EQ(drawn.Pixel(r.Left + left + c.side / 2, r.Top + top + c.side / 2), c.colour);
        EXPECT_EQ(drawn.Pixel(r.Left + left - 1, r.Top + top + c.side / 2), c.checked ? pressed : plainEdge)
            << "a pixel around the glyph";
        // A checked item with a glyph shows its state by the pressed look alone.
        EXPECT_FALSE(ColumnsOf(drawn, r, CheckGlyphColours("CHECK").at(0)).Found()) << "no check mark beside a glyph";
    }
}

// The form system menu ("acSysMenu..." items tagged with their commands)
// shows the symbol font's glyph of minimize, maximize, close and restore in
// the glyph column.
TEST_F(SkinableMenusPaint, TheFormSystemMenusItemsShowTheirCommandsGlyphs) {
    const struct {
        const char* name;
        const char16_t* menuName;
        intptr_t tag;
        // A glyph needs both the menu's name and a command that has one: SC_MOVE shows none in the
        // system menu, and SC_CLOSE none in another menu.
        bool glyph;
    } cases[] = {
        {"minimize", u"acSysMenu1234", SC_MINIMIZE, true},
        {"maximize", u"acSysMenu1234", SC_MAXIMIZE, true},
        {"close", u"acSysMenu1234", SC_CLOSE, true},
        {"restore", u"acSysMenu1234", SC_RESTORE, true},
        {"move", u"acSysMenu1234", SC_MOVE, false},
        {"another menu", u"pmFile", SC_CLOSE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMenuInfoList();
        Popup()->Items()->Clear();
        // The name is set before drawing, as it tells the painter that this is a system menu.
        Popup()->SetName(c.menuName);
        TMenuItem* item = AddItem(Popup()->Items(), u"Item");
        item->SetTag(c.tag);
        // Selected, so the glyph is searched for in the hot font colour below.
        const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{item, TOwnerDrawState{odSelected}}});
        const TRect& r = drawn.Rect(item);
        // Starts past the item's left border and stops 2 pixels before the caption, whose letters
        // have the same colour and would count as a glyph.
        const TRect glyphColumn{r.Left + 4, r.Top, r.Left + GlyphColumn() - 2, r.Bottom};
        EXPECT_EQ(ColumnsOf(drawn, glyphColumn, SectionColours("MENUITEM").HotFontColor).Found(), c.glyph);
    }
}

TEST_F(SkinableMenusPaint, TheTextAfterATabAndTheShortcutEndAtTheTrailingEdge) {
    // The part after the tab is placed like a shortcut's text, at the other end of the item.
    TMenuItem* tabbed = AddItem(Popup()->Items(), u"Open\tF5");
    TMenuItem* shortcut = AddItem(Popup()->Items(), u"Save");
    shortcut->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
    TMenuItem* plain = AddItem(Popup()->Items(), u"Print");
    TMenuItem* right = AddItem(Popup()->Items(), u"\bRight");
    const TDrawnMenu drawn = DrawMenu(Popup()->Items());
    for (TMenuItem* item : {tabbed, shortcut}) {
        SCOPED_TRACE(item->Caption().ToUtf8());
        const TRect& r = drawn.Rect(item);
        const TSpan text = TextOf(drawn, item);
        // With Margin 4 and Spacing 8 the glyph column is 16 + 8 + 8 = 32 wide, so the caption
        // starts about 32 pixels in.
        EXPECT_NEAR(text.first, r.Left + GlyphColumn(), 1) << "the caption starts after the glyph column";
        EXPECT_NEAR(text.last, r.Right - 8 - 1, 1) << "the rest ends 8 pixels before the edge";
    }
    const TSpan plainText = TextOf(drawn, plain);
    // The span covers a single word, so nothing stands at the trailing edge of an item without a
    // tab or shortcut.
    EXPECT_NEAR(plainText.last - plainText.first + 1, TextWidth(u"Print"), 2);
    const TRect& r = drawn.Rect(right);
    const TSpan rightText = TextOf(drawn, right);
    EXPECT_GT(rightText.first, r.Left + GlyphColumn() + 8) << "not at the caption's usual start";
    EXPECT_LE(rightText.last, r.Right - 1);
    // A drawn control character would make the span wider than the word.
    EXPECT_NEAR(rightText.last - rightText.first + 1, TextWidth(u"Right"), 2) << "the backspace is not drawn";
}

TEST_F(SkinableMenusPaint, TheApplicationsFontColourOverridesTheSections) {
    TMenuItem* item = AddItem(Popup()->Items(), u"Coloured");
    TOwnerDrawState asked;
    Manager().OnGetPopupItemData = [&](TMenuItem*, TOwnerDrawState state, TacMenuItemData& data) {
        asked = state;
        // Changes the font the painter passed in, without replacing it.
        data.Font->SetColor(kOwnFontColour);
    };
    const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{item, TOwnerDrawState{odSelected, odDefault}}});
    // Taken off once the menu is drawn, as the handler writes to a local of this test.
    Manager().OnGetPopupItemData = nullptr;
    const TRect& r = drawn.Rect(item);
    EXPECT_TRUE(ColumnsOf(drawn, r, kOwnFontColour).Found());
    // The item is selected, so this is the colour its text would have without the handler.
    EXPECT_FALSE(ColumnsOf(drawn, r, SectionColours("MENUITEM").HotFontColor).Found());
    // The handler must see the states as they were given to the drawing, the default one included.
    EXPECT_EQ(asked, (TOwnerDrawState{odSelected, odDefault}));
}

TEST_F(SkinableMenusPaint, ADividerIsTheDividerSectionsBorderOrALineInTheSkinsBorderColour) {
    // The skin's own section comes first, because the skin edited for the second pass stays
    // loaded.
    for (const bool withSection : {true, false}) {
        SCOPED_TRACE(withSection);
        if (!withSection) {
            LoadEditedSkin("NoDivider",
                           [](skintest::TTestSkin& skin) { skinningtest::RenameSection(skin, "DIVIDERV"); });
        }
        ClearMenuInfoList();
        Popup()->Items()->Clear();
        TMenuItem* above = AddItem(Popup()->Items(), u"打开");
        TMenuItem* divider = AddItem(Popup()->Items(), u"-");
        AddItem(Popup()->Items(), u"保存");
        const TDrawnMenu drawn = DrawMenu(Popup()->Items());
        const TRect& r = drawn.Rect(divider);
        ASSERT_EQ(r.Height(), 2);
        // The line leaves the icon column free and starts 2 pixels after it; the column before
        // that must still show the background.
        const int start = IconLineWidth + 2;
        // Without the section the line has the skin's border colour, or clBtnShadow when that is
        // 0xFF00FF. ColorToRGB is needed because clBtnShadow names a system colour and is no pixel
        // value itself.
        const TColor borderColour = Manager().SkinData->BorderColor;
        const TColor line = withSection ? SectionColours("DIVIDERV").Border.at(0)
                                        : TColor(ColorToRGB(borderColour == 0xFF00FF ? clBtnShadow : borderColour));
        EXPECT_EQ(drawn.Pixel(r.Right / 2, r.Top), line);
        EXPECT_EQ(drawn.Pixel(start - 2, r.Top), BackgroundPixel(above, start - 2, r.Top)) << "left of the line";
        // The section's border fills both rows of the divider, while the plain line is one row
        // high and leaves the background in the second.
        const TColor below = withSection ? line : BackgroundPixel(above, r.Right / 2, r.Top + 1);
        EXPECT_EQ(drawn.Pixel(r.Right / 2, r.Top + 1), below);
    }
}

TEST_F(SkinableMenusPaint, ACaptionItemShowsItsWordCentredOnTheCaptionSection) {
    for (const char* section : {"MENUCAPTION", "TOOLBAR"}) {
        SCOPED_TRACE(section);
        // Turned into a string because comparing the two pointers would compare addresses and not
        // the names.
        if (std::string(section) == "TOOLBAR") {
            LoadEditedSkin("NoMenuCaption",
                           [](skintest::TTestSkin& skin) { skinningtest::RenameSection(skin, "MENUCAPTION"); });
        }
        ClearMenuInfoList();
        Popup()->Items()->Clear();
        TMenuItem* caption = AddItem(Popup()->Items(), u"-Word-");
        AddItem(Popup()->Items(), u"打开");
        const TDrawnMenu drawn = DrawMenu(Popup()->Items());
        const TRect& r = drawn.Rect(caption);
        const TSectionColours& colours = SectionColours(section);
        // 3 pixels in lies inside the section but before the centred word.
        EXPECT_EQ(drawn.Pixel(r.Left + 3, Middle(r)), colours.Color);
        EXPECT_EQ(drawn.Pixel(r.Left, Middle(r)), BackgroundPixel(caption, r.Left, Middle(r)))
            << "the section starts a pixel inside";
        const TSpan text = ColumnsOf(drawn, r, colours.FontColor);
        ASSERT_TRUE(text.Found());
        // The hyphens only mark the item as a caption: just the word between them is drawn, in the
        // painter's caption font.
        EXPECT_NEAR(text.last - text.first + 1, TextWidth(u"Word", Painter().CaptionFont()), 2);
        // Equal space on both sides makes the sums equal: a word in columns 38 to 61 of an item
        // from 0 to 100 gives 38 + 61 + 1 = 100.
        EXPECT_NEAR(text.first + text.last + 1, r.Left + r.Right, 2) << "centred";
    }
}

TEST_F(SkinableMenusPaint, OnlyTheFirstColumnLeavesRoomForTheExtraLine) {
    Support().UseExtraLine = true;
    TMenuItem* first = AddItem(Popup()->Items(), u"打开");
    TMenuItem* second = AddItem(Popup()->Items(), u"保存");
    TMenuItem* beside = AddItem(Popup()->Items(), u"打印");
    // Starts a second column, which then holds one item beside the two of the first.
    beside->SetBreak(mbBreak);
    const TDrawnMenu drawn = DrawMenu(Popup()->Items());
    const TColor edge = SectionColours("MENUITEM").Border.at(0);
    for (TMenuItem* item : {first, second}) {
        const TRect& r = drawn.Rect(item);
        // The item's rectangle includes the extra line's room, so its border is only met
        // kExtraWidth pixels in.
        EXPECT_EQ(drawn.Pixel(r.Left + kExtraWidth, Middle(r)), edge);
        for (int x = 0; x < kExtraWidth; ++x) {
            // Stops at the first wrong pixel, so a strip that was painted over gives one message
            // and not one for each column.
            ASSERT_EQ(drawn.Pixel(x, Middle(r)), BackgroundPixel(item, x, Middle(r))) << "the extra line at " << x;
        }
    }
    const TRect& r = drawn.Rect(beside);
    // Here the border begins at the rectangle's own left edge, as no room is left out.
    EXPECT_EQ(drawn.Pixel(r.Left, Middle(r)), edge);
    // The 4 pixels between two columns belong to neither item's rectangle and must still be
    // painted with the background.
    for (int x = r.Left - 4; x < r.Left; ++x) {
        EXPECT_EQ(drawn.Pixel(x, 1), BackgroundPixel(beside, x, 1)) << "the gap before the column at " << x;
    }
    // This column is one item shorter than the first, so below it the menu's background has to be
    // filled in.
    EXPECT_EQ(drawn.Pixel(r.Left + 5, r.Bottom + 2), BackgroundPixel(beside, r.Left + 5, r.Bottom + 2))
        << "the space below the column's last item";
}

TEST_F(SkinableMenusPaint, RightToLeftTheItemIsMirrored) {
    // Both this flag and the menu's own mode are needed; the second drawing below turns only the
    // flag off.
    SysLocale().MiddleEast = true;
    Popup()->SetBiDiMode(bdRightToLeft);
    TMenuItem* item = AddItem(Popup()->Items(), u"Checked");
    const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{item, TOwnerDrawState{odChecked}}});
    const TRect& r = drawn.Rect(item);
    const TSpan check = ColumnsOf(drawn, r, CheckGlyphColours("CHECK").at(0));
    // The mirror image of Left + 2 + Margin. In an item 100 wide with Margin 4 the mark starts at
    // column 6 from left to right, and ends at column 93 when mirrored.
    EXPECT_EQ(check.last, r.Right - 1 - 2 - Painter().Margin);
    const TSpan text = TextOf(drawn, item);
    EXPECT_NEAR(text.last, r.Right - 1 - GlyphColumn(), 1) << "the caption ends before the glyph column";
    EXPECT_EQ(drawn.Pixel(r.Left + 10, Middle(r)), SectionColours("MENUITEM").Color);

    SysLocale().MiddleEast = false;
    // Without this the menu image prepared for the mirrored drawing could be used again.
    ClearMenuInfoList();
    const TDrawnMenu leftToRight = DrawMenu(Popup()->Items(), {{item, TOwnerDrawState{odChecked}}});
    EXPECT_EQ(ColumnsOf(leftToRight, r, CheckGlyphColours("CHECK").at(0)).first, r.Left + 2 + Painter().Margin)
        << "a right-to-left menu needs a Middle-Eastern system";
}

TEST_F(SkinableMenusPaint, TheDrawEventsSeeTheItemsImageAndTheMenusCanvas) {
    TMenuItem* open = AddItem(Popup()->Items(), u"打开");
    TMenuItem* divider = AddItem(Popup()->Items(), u"-");
    struct TPainterCall {
        TMenuItem* item;
        TRect rect;
        TOwnerDrawState state;
        TsMenuItemType type;
        // Read while the handler runs, to show how far the item's image has got by then.
        TColor seen;
    };
    std::vector<TPainterCall> painterCalls;
    Painter().OnDrawItem = [&](TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state,
                               TsMenuItemType type) {
        // The upper byte of a pixel may hold alpha, so it is masked off before the colour is
        // compared.
        painterCalls.push_back({item, rect, state, type, TColor(canvas->Pixel(10, rect.Bottom / 2) & 0xFFFFFF)});
    };
    std::vector<std::pair<bool, int>> itemCalls;  // selected, the canvas's lock count
    for (TMenuItem* item : {open, divider})
        item->OnDrawItem = [&](TObject*, TCanvas* canvas, const TRect&, bool selected) {
            // A lock count of 1 shows that the canvas is locked while the item's own handler draws
            // on it.
            itemCalls.push_back({selected, canvas->LockCount()});
        };
    const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{open, TOwnerDrawState{odSelected}}});
    // Asserted, since the lines below read element 0 and must not run on an empty list.
    ASSERT_EQ(painterCalls.size(), 1u) << "only a normal item's image is offered";
    EXPECT_EQ(painterCalls[0].item, open);
    // The handler's rectangle starts at 0, 0: it is given the item's separate image, not the
    // menu's client.
    EXPECT_EQ(painterCalls[0].rect, (TRect{0, 0, drawn.Rect(open).Width(), drawn.Rect(open).Height()}));
    EXPECT_EQ(painterCalls[0].state, TOwnerDrawState{odSelected});
    EXPECT_EQ(painterCalls[0].type, smNormal);
    EXPECT_EQ(painterCalls[0].seen, SectionColours("MENUITEM").HotColor) << "the image drawn so far";
    // In drawing order: the selected item first, then the divider, which gets its own event
    // although the painter's event passes it over.
    const std::vector<std::pair<bool, int>> expected{{true, 1}, {false, 1}};
    EXPECT_EQ(itemCalls, expected) << "the item's own event, on the locked menu canvas";
    EXPECT_EQ(DrawnItemType, smDivider);
}

TEST_F(SkinableMenusPaint, WithoutAMenuWindowTheManagerIsAskedOnceToBorderIt) {
    TMenuItem* open = AddItem(Popup()->Items(), u"打开");
    AddItem(Popup()->Items(), u"保存");
    // Empties the queue of requests from earlier work, so the count below starts at none.
    DropBorderRequests();
    const TDrawnMenu drawn = DrawMenu(Popup()->Items());
    // Two items are drawn but one request is posted, and it carries the first item's pointer.
    EXPECT_EQ(DropBorderRequests(), std::vector<LPARAM>{LPARAM(open)});
    // The size and window are left at zero and null, so the entry that comes back has to be the
    // one prepared while drawing.
    const TacMenuInfo info = Painter().GetMenuInfo(open, 0, 0, nullptr);
    ASSERT_NE(info.Bmp, nullptr) << "prepared at the size the items ask for";
    // The prepared image covers the whole menu window, so it is wider than the client by the edge
    // on both sides: with an edge of 3 a client of 100 needs 106.
    EXPECT_EQ(info.Bmp->Width(), drawn.Client->Width() + 2 * kClientEdge);
    EXPECT_EQ(info.Bmp->Height(), drawn.Client->Height() + 2 * kClientEdge);
}

TEST_F(SkinableMenusPaint, NothingIsDrawnWithoutASkin) {
    TMenuItem* open = AddItem(Popup()->Items(), u"打开");
    Manager().SetActive(false);
    const std::unique_ptr<TBitmap> client = CreateBmp32(60, 20);
    FillRect32(client.get(), TRect{0, 0, 60, 20}, kOwnFontColour, 255);
    Painter().sAdvancedDrawItem(open, client->Canvas(), TRect{0, 0, 60, 20}, {});
    EXPECT_EQ(BitmapPixel(client.get(), 30, 10), kOwnFontColour);
    // With the manager off, no menu image may be prepared either.
    EXPECT_TRUE(MenuInfoList.empty());
    // Switched on again, because the manager is not this test's own.
    Manager().SetActive(true);
}

} // namespace skinablemenustest
