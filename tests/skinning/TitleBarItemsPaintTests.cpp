// The title bar's items on a skinned form: the band the provider gives the
// bar, the section each item is drawn with, how the items are drawn into the
// frame image (or an image of their own), which of them are painted and in
// what order, and the caption text between the bar's groups.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "TitleBarItemsFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "skinning/forms/TitleBarItems.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinData.h"

namespace titlebaritemstest {

using namespace skinningtest;

// The alpha byte of a 32-bit bitmap's pixel.
int AlphaAt(TBitmap* bmp, int x, int y) { return bmp->ScanLine(y)[size_t(x) * 4 + 3]; }

// Alpha starts at 255 everywhere, so a test can tell pixels an item's drawing cleared (alpha 0)
// from those it never touched, which a colour check alone would miss over a black background.
std::unique_ptr<TBitmap> OpaqueBitmap(int width, int height, TColor colour) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(width, height);
    FillRect32(bmp.get(), TRect{0, 0, width, height}, colour, 255);
    return bmp;
}

// Counts exact matches only, so blended edge pixels of a glyph do not count. The right and bottom
// bounds are exclusive, and the callers only ask whether the count is above zero.
int CountColour(TBitmap* bmp, const TRect& r, TColor colour) {
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) count += BitmapPixel(bmp, x, y) == colour;
    return count;
}

class TitleBarItemPaint : public TTitleBarTest {
protected:
    // Where the skin's strip behind the caption buttons starts in the frame image.
    int StripLeft(TsSkinProvider& provider) {
        // The strip is looked up as the TITLEBAR mask of the provider's own section, so it follows
        // whichever skin is loaded when this is called.
        const int strip =
            Manager().GetMaskIndex(provider.SkinData()->SkinIndex, provider.SkinData()->SkinSection(), u"TITLEBAR");
        // A skin without that mask has no strip. The caption's full width is returned then, which
        // leaves the buttons as the limit when the caller takes the smaller of the two.
        return Manager().IsValidImgIndex(strip) ? provider.CaptionWidth() - provider.TitleBarStripWidth(strip)
                                                : provider.CaptionWidth();
    }
    // The skin without the title bar's own sections.
    void LoadSkinWithoutItemSections() {
        // Renaming the three sections makes every lookup by their usual names miss, which is how
        // the tests reach the fallbacks. The skin stays loaded afterwards, so a test calls this
        // once its cases with the sections are done.
        LoadEditedSkin("NoTitleBarSections", [](skintest::TTestSkin& skin) {
            for (const char* section : {"TB_BTN", "TB_MENUBTN", "TB_TAB"}) RenameSection(skin, section);
        });
    }
};

// Calls LookupItemSkinData directly on fresh skin data, so the choice of section is checked
// without the provider's layout or painting taking part. The order shown by the cases is the
// item's own section if the skin has it, then the one for its style, then TOOLBUTTON for a button
// or TABTOP for a tab. A menu button has no last resort.
TEST_F(TitleBarItemPaint, ItemsTakeTheirOwnSectionElseOneByStyleElseToolButtonOrTabTop) {
    struct TCase {
        const char* name;
        bool itemSections;
        TacBtnStyle style;
        const char16_t* own;
        const char* expected;  // null: no section
    };
    // Cases with the item sections must stay ahead of those without: the loop swaps the skin once,
    // on the first false, and never loads the full one back.
    const TCase cases[] = {
        {"a button", true, bsButton, u"", "TB_BTN"},
        {"a menu button", true, bsMenu, u"", "TB_MENUBTN"},
        {"a tab", true, bsTab, u"", "TB_TAB"},
        {"a spacer", true, bsSpacing, u"", nullptr},
        {"an information item", true, bsInfo, u"", nullptr},
        {"an item's own section", true, bsTab, u"EDIT", "EDIT"},
        {"an own section the skin lacks", true, bsButton, u"NO_SUCH_SECTION", "TB_BTN"},
        {"a button without TB_BTN", false, bsButton, u"", "TOOLBUTTON"},
        {"a tab without TB_TAB", false, bsTab, u"", "TABTOP"},
        {"a menu button without TB_MENUBTN", false, bsMenu, u"", nullptr},
    };
    MakeProvider();
    bool itemSections = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // True only on the step from a case with the sections to one without, so the edited skin
        // is loaded a single time.
        if (itemSections && !c.itemSections) LoadSkinWithoutItemSections();
        itemSections = c.itemSections;
        TacTitleBarItem& item = *AddItem(c.style);
        item.SetSkinSection(c.own);
        item.Data = std::make_unique<TacItemSkinData>();
        // A value no lookup would leave behind: finding -1 afterwards proves that the lookup wrote
        // the "no section" answer itself instead of leaving the fields as they were.
        item.Data->SkinIndex = 12345;
        item.Data->BorderIndex = 12345;
        LookupItemSkinData(Manager(), item);
        if (!c.expected) {
            EXPECT_EQ(item.Data->SkinIndex, -1);
            EXPECT_EQ(item.Data->BorderIndex, -1);
            continue;
        }
        const int index = Section(c.expected);
        // Without this check a section missing from the test skin would give -1 on both sides
        // below, and the comparison would pass without proving anything.
        ASSERT_GE(index, 0);
        EXPECT_EQ(item.Data->SkinIndex, index);
        EXPECT_EQ(item.Data->SkinSection, String(c.expected));
        // The border mask has to come from the section that was found, not from the one asked for:
        // for NO_SUCH_SECTION on a button it is the mask of TB_BTN.
        EXPECT_EQ(item.Data->BorderIndex, Manager().GetMaskIndex(index, String(c.expected), u"BORDERSMASK"));
        EXPECT_GE(item.Data->BorderIndex, 0);
    }
}

TEST_F(TitleBarItemPaint, TheProviderGivesEveryItemItsSkinDataAndItsPainter) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* button = AddItem(bsButton);
    TacTitleBarItem* tab = AddItem(bsTab);
    // Only the button loses its data and painter. UpdateTitleBar must therefore create what is
    // missing as well as serve the tab, which still has whatever adding it gave.
    button->Data.reset();
    button->FOnDrawItem = nullptr;
    provider.UpdateTitleBar();
    ASSERT_TRUE(button->Data && tab->Data);
    EXPECT_EQ(button->Data->SkinIndex, Section("TB_BTN"));
    EXPECT_EQ(tab->Data->SkinIndex, Section("TB_TAB"));
    EXPECT_TRUE(button->FOnDrawItem && tab->FOnDrawItem);

    // The painter draws nothing for an item without skin data.
    button->Data.reset();
    // The painter must return before it clears the target. Both colour and alpha are checked,
    // since a cleared pixel would show as alpha 0.
    auto bmp = OpaqueBitmap(60, 30, 0x123456);
    TRect r{0, 0, 60, 30};
    button->FOnDrawItem(button, r, bmp.get(), true);
    EXPECT_EQ(BitmapPixel(bmp.get(), 30, 15), TColor(0x123456));
    EXPECT_EQ(AlphaAt(bmp.get(), 30, 15), 255);
}

// Compares the band with values worked out from the provider's own geometry, so the test holds for
// whatever sizes the skin gives the icon, the buttons and the strip.
TEST_F(TitleBarItemPaint, TheBarGetsTheBandBetweenTheIconAndTheButtons) {
    struct TCase {
        const char* name;
        bool icon;
        bool titleButton;
    };
    for (const TCase& c : {TCase{"with the title icon", true, false}, TCase{"without it", false, false},
                           TCase{"with a title button", true, true}}) {
        SCOPED_TRACE(c.name);
        // Each pass makes a form and bar of its own, and Bar() returns the newest one. The
        // settings of one case therefore do not reach the next.
        TsSkinProvider& provider = MakeProvider();
        provider.SetShowAppIcon(c.icon);
        if (c.titleButton) provider.TitleButtons()->Add();
        // The band is recomputed by the rebuild. The icon and title button settings above have to
        // come first, or the old band would be measured.
        Rebuild(provider);
        ASSERT_EQ(provider.TitleIconVisible(), c.icon);
        const TsTitleBar& bar = *Bar();
        const TRect& icon = provider.IconRect();
        // Six pixels are kept clear after a visible icon. Without one the band starts where the
        // icon would have started, with no gap.
        EXPECT_EQ(bar.FBarRect.Left, c.icon ? icon.Right + 6 : icon.Left);
        EXPECT_EQ(bar.FBarRect.Top, provider.TitleTopMargin());
        EXPECT_EQ(bar.FBarRect.Bottom, provider.FHeaderHeight);
        // User title buttons stand to the left of the minimise button, so when there is one it is
        // the limit.
        int leftmost = provider.ButtonMin.Rect.Left;
        if (c.titleButton) leftmost = provider.TitleButtons()->Items(0)->Data.Rect.Left;
        const int spacing = provider.BigButtons ? Manager().SkinData->BISpacing : 0;
        // The nearer of two limits wins. With the leftmost button at 300, no spacing and a strip
        // starting at 280, the buttons allow 294 but the band ends at 280.
        EXPECT_EQ(bar.FBarRect.Right, std::min(leftmost - spacing - 6, StripLeft(provider)));
        EXPECT_EQ(bar.FBarVCenter, provider.VCenter);
        EXPECT_EQ(bar.FFullRight, provider.ButtonClose.Rect.Right);
    }
}

// The skin's strip behind the caption buttons reaches further left than the
// buttons: the right group ends where it starts, so its frame crosses no item.
TEST_F(TitleBarItemPaint, TheRightGroupEndsWhereTheButtonStripStarts) {
    // The item is right-justified and left where the layout puts it. Placing it by hand would hide
    // the very edge under test.
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsButton);
    item->SetAlignment(TacItemAlignment::taRightJustify);
    Rebuild(provider);
    const int strip = StripLeft(provider);
    // The strip has to be the tighter limit here. If the buttons were, the item would end at their
    // side and the strip would not be tested at all.
    ASSERT_LT(strip, provider.ButtonMin.Rect.Left - 6) << "the skin's strip reaches past the buttons";
    EXPECT_EQ(item->Rect.Right, strip);
}

// The layout places the items in the band it gave the bar, and the frame image shows them there.
TEST_F(TitleBarItemPaint, TheFrameShowsTheItemsWhereTheBarPlacedThem) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsButton);
    // Auto size goes off before the width is set, so that the layout keeps the 40 pixels instead
    // of measuring the item's content.
    item->SetAutoSize(false);
    item->SetWidth(40);
    // One rebuild both lays the bar out and paints the frame image, so the rectangle read below
    // and the pixels probed belong to the same pass.
    Rebuild(provider);
    const TRect& band = Bar()->FBarRect;
    const TRect r = item->Rect;
    EXPECT_EQ(r.Left, band.Left);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_TRUE(r.Top >= band.Top && r.Bottom <= band.Bottom);
    // One pixel in from the left edge lies on the button's border, and index 0 is the border
    // colour of the resting state.
    EXPECT_EQ(BitmapPixel(FrameImage(provider), r.Left + 1, (r.Top + r.Bottom) / 2), Colours("TB_BTN").Border[0]);
}

// Draws one tab that is up and one that is down into images as high as the band and finds the top
// edge of each by its border colour.
TEST_F(TitleBarItemPaint, ATabIsDrawnTwoPixelsLowerUnlessDownAndFallsBackToTabTop) {
    for (const bool itemSections : {true, false}) {
        SCOPED_TRACE(itemSections ? "with TB_TAB" : "without TB_TAB");
        // The skin is replaced before the provider of this pass is made, and the pass with the
        // sections runs first because the full skin is not loaded again.
        if (!itemSections) LoadSkinWithoutItemSections();
        TsSkinProvider& provider = MakeProvider();
        TacTitleBarItem* up = AddItem(bsTab);
        TacTitleBarItem* down = AddItem(bsTab);
        down->SetDown(true);
        provider.UpdateTitleBar();
        const std::vector<TColor>& border = Colours(itemSections ? "TB_TAB" : "TABTOP").Border;
        const int height = Bar()->FBarRect.Height();
        for (TacTitleBarItem* item : {up, down}) {
            SCOPED_TRACE(item == up ? "a tab that is up" : "a tab that is down");
            auto bmp = OpaqueBitmap(50, height, 0x102030);
            TRect r{0, 0, 50, height};
            DrawTitleItem(provider, *item, r, bmp.get());
            // Never taller than the band less 2, the bottom kept; an up tab starts 2 lower.
            const int top = 2 + (item == up ? 2 : 0);
            // The border colours are looked up for resting (0) and hot (1), so a tab in a state
            // above hot is expected in the hot colour.
            const TColor colour = border[size_t(std::min(item->ItemState(), 1))];
            EXPECT_EQ(BitmapPixel(bmp.get(), 25, top), colour) << "the top edge of the tab";
            // Row 3 for the tab that is up and row 1 for the one that is down. The image began
            // opaque, so alpha 0 here shows that it was cleared and that the tab did not reach
            // this row.
            EXPECT_EQ(AlphaAt(bmp.get(), 25, top - 1), 0) << "above it the image stays clear";
            EXPECT_EQ(BitmapPixel(bmp.get(), 1, (top + height) / 2), colour) << "its left edge";
        }
    }
}

// Draws the same button in its three states. Pressed is expected to look exactly like hot, as the
// section's state is capped at 1.
TEST_F(TitleBarItemPaint, AButtonShowsItsSectionForItsState) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsButton);
    provider.UpdateTitleBar();
    // Placing comes after UpdateTitleBar and the item's settings, since laying the bar out again
    // would overwrite the rectangle.
    Place(item, 10, 40);
    const std::vector<TColor>& border = Colours("TB_BTN").Border;
    for (const int state : {kItemNormal, kItemHot, kItemPressed}) {
        SCOPED_TRACE(state);
        item->AssignState(state);
        auto bmp = OpaqueBitmap(40, 20, 0x102030);
        TRect r{0, 0, 40, 20};
        DrawTitleItem(provider, *item, r, bmp.get());
        EXPECT_EQ(BitmapPixel(bmp.get(), 1, 10), border[size_t(std::min(state, 1))]) << "the state is at most hot";
    }
}

// A button at rest writes as the form's title does; hot, in its section's colours.
TEST_F(TitleBarItemPaint, AButtonAtRestWritesInTheTitlesColours) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsButton);
    item->SetCaption(u"MMMM");
    provider.UpdateTitleBar();
    const TsGeneralData& title = Gd("FORMTITLE");
    // An active form's title is written in the hot font colour of FORMTITLE and an inactive one's
    // in the normal colour, so the expectation follows the form's state at the time of the test.
    const TColor resting = provider.FormActive ? title.HotFontColor.Color : title.FontColor.Color;
    const TColor hot = Gd("TB_BTN").HotFontColor.Color;
    for (const int state : {kItemNormal, kItemHot}) {
        SCOPED_TRACE(state);
        item->AssignState(state);
        auto bmp = OpaqueBitmap(80, 24, 0x202020);
        TRect r{0, 0, 80, 24};
        DrawTitleItem(provider, *item, r, bmp.get());
        // Each line checks presence in one state and absence in the other. This needs the two
        // colours to differ in the test skin: if they were equal, both passes would fail.
        EXPECT_EQ(CountColour(bmp.get(), r, resting) > 0, state == kItemNormal);
        EXPECT_EQ(CountColour(bmp.get(), r, hot) > 0, state == kItemHot);
    }
}

// An item is drawn disabled at half strength over what lay behind it.
TEST_F(TitleBarItemPaint, ADisabledItemIsBlendedHalfOverWhatLiesBehindIt) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsButton);
    provider.UpdateTitleBar();
    constexpr TColor kBehind = 0x30C060;
    // Smaller than the 50 x 24 image on every side, which leaves untouched pixels around the item.
    // Column 2 is one of them and shows that the blend stays within the item.
    const TRect r{5, 2, 45, 22};
    // The left edge, the top edge and the middle, so that border and filling are both compared.
    const std::vector<TPoint> probes{{r.Left + 1, 12}, {25, r.Top + 1}, {25, 12}};
    const auto draw = [&] {
        auto bmp = OpaqueBitmap(50, 24, kBehind);
        // The drawing call gets a copy, because it takes a rectangle it may change while r is
        // const and serves both runs.
        TRect at = r;
        DrawTitleItem(provider, *item, at, bmp.get());
        std::vector<TColor> seen;
        for (TPoint p : probes) seen.push_back(BitmapPixel(bmp.get(), p.X, p.Y));
        EXPECT_EQ(BitmapPixel(bmp.get(), 2, 12), kBehind) << "beside the item";
        return seen;
    };
    const std::vector<TColor> enabled = draw();
    // If the enabled item left the background showing, half of it over the background would be the
    // background again, and the blend could not be seen.
    ASSERT_NE(enabled[0], kBehind) << "the enabled item covers its place";
    item->FEnabled = false;
    const std::vector<TColor> disabled = draw();
    for (size_t i = 0; i < probes.size(); ++i) {
        // Each channel is halfway between the enabled pixel and the background: 0x60 over 0x20
        // gives 0x40. Near is used instead of equality to allow for rounding.
        const TColor half = Mix(enabled[i], kBehind, 0.5);
        EXPECT_TRUE(Near(disabled[i], half)) << "probe " << i << ": " << std::hex << disabled[i] << " against " << half;
    }
}

// A spacer has no section, caption or image here, so whatever changes in the target comes from the
// clearing and not from the item's own drawing.
TEST_F(TitleBarItemPaint, AnImageOfItsOwnIsClearedToTransparentBlackTheFrameImageIsNot) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* spacer = AddItem(bsSpacing);
    provider.UpdateTitleBar();
    auto own = OpaqueBitmap(50, 30, 0x4080C0);
    TRect r{10, 5, 40, 25};
    DrawTitleItem(provider, *spacer, r, own.get());
    EXPECT_EQ(BitmapPixel(own.get(), 20, 15), TColor(0));
    EXPECT_EQ(AlphaAt(own.get(), 20, 15), 0);
    EXPECT_EQ(BitmapPixel(own.get(), 5, 15), TColor(0x4080C0)) << "outside the item";
    EXPECT_EQ(AlphaAt(own.get(), 5, 15), 255);

    // The rebuild comes before the placing, which it would undo, and before the "before" pixel is
    // read, so that the comparison is with a finished frame image.
    Rebuild(provider);
    Place(spacer, 10, 30);
    TBitmap* image = FrameImage(provider);
    r = spacer->Rect;
    const TPoint mid{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    const TColor before = BitmapPixel(image, mid.X, mid.Y);
    // The target is now the provider's frame image, which already holds the caption. Clearing it
    // as above would punch a hole in the caption under the spacer.
    DrawTitleItem(provider, *spacer, r, image);
    EXPECT_EQ(BitmapPixel(image, mid.X, mid.Y), before);
}

// The content starts at the item's margins: the bar's image for the item's
// state (its own index when the state's is not set), else its glyph keyed
// by its top-left pixel.
TEST_F(TitleBarItemPaint, TheImageFollowsTheStateElseTheGlyphIsDrawn) {
    // Every image in the list has a plain colour of its own, so the colour of one probed pixel
    // tells which index was drawn.
    TsSkinProvider& provider = MakeProvider();
    constexpr int kSide = 10;
    const TColor colours[4] = {0x0000C0, 0x00C000, 0xC00000, 0xC0C000};
    TImageList images(nullptr);
    images.SetSize(kSide, kSide);
    for (TColor colour : colours) {
        auto picture = OpaqueBitmap(kSide, kSide, colour);
        images.Add(picture.get(), nullptr);
    }
    Bar()->SetImages(&images);
    // A spacer draws no section behind its content, so the probe sees the image or the glyph
    // alone.
    TacTitleBarItem* item = AddItem(bsSpacing);
    provider.UpdateTitleBar();
    constexpr TColor kBehind = 0x404040;
    const int height = 24;
    // The middle of the image (or glyph) drawn first in the item.
    const TPoint probe{item->IntXMargin() + Bar()->ItemsMargin() + kSide / 2, height / 2};
    // Starts from a new image each time, so nothing drawn for one case can be taken for the result
    // of the next.
    const auto drawn = [&] {
        auto bmp = OpaqueBitmap(60, height, kBehind);
        TRect r{0, 0, 60, height};
        DrawTitleItem(provider, *item, r, bmp.get());
        return BitmapPixel(bmp.get(), probe.X, probe.Y);
    };
    struct TCase {
        const char* name;
        int hot, pressed, disabled;  // the indexes set; -1 none
        bool enabled;
        int state, expected;
    };
    // The expected number is both the image index and the index into colours. With hot set to -1 a
    // hot item falls back to index 0 and shows 0x0000C0.
    const TCase cases[] = {
        {"normal", 2, 3, 1, true, kItemNormal, 0},
        {"hot", 2, 3, 1, true, kItemHot, 2},
        {"pressed", 2, 3, 1, true, kItemPressed, 3},
        {"hot without a hot image", -1, 3, 1, true, kItemHot, 0},
        {"pressed without a pressed image", 2, -1, 1, true, kItemPressed, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All four indexes are set again on each pass, so no case depends on what the one before
        // it left.
        item->SetImageIndex(0);
        item->SetHotImageIndex(c.hot);
        item->SetPressedImageIndex(c.pressed);
        item->SetDisabledImageIndex(c.disabled);
        item->FEnabled = c.enabled;
        item->AssignState(c.state);
        EXPECT_EQ(drawn(), colours[c.expected]);
    }
    item->FEnabled = false;
    item->AssignState(kItemNormal);
    // Image 1 is 0x00C000. Halfway to the background 0x404040 that is 0x208020, so the test shows
    // both which image was taken and that it was blended.
    EXPECT_TRUE(Near(drawn(), Mix(colours[1], kBehind, 0.5))) << "disabled: the disabled image at half strength";

    // Past the end of the list the glyph is drawn, its key colour left out.
    item->FEnabled = true;
    // The list holds indexes 0 to 3, so 7 names no image. The other indexes are cleared too,
    // leaving the glyph as the only thing to draw.
    item->SetImageIndex(7);
    item->SetHotImageIndex(-1);
    item->SetPressedImageIndex(-1);
    item->SetDisabledImageIndex(-1);
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(kSide, kSide);
    glyph.Canvas()->Brush()->SetColor(0x00A0A0);
    glyph.Canvas()->FillRect(TRect{0, 0, kSide, kSide});
    // The three leftmost columns include the top-left pixel, which makes their colour the key. The
    // other seven keep the first fill, and the probe in the middle falls on them.
    glyph.Canvas()->Brush()->SetColor(0xFF00FF);
    glyph.Canvas()->FillRect(TRect{0, 0, 3, kSide});
    item->SetGlyph(&glyph);
    EXPECT_EQ(drawn(), TColor(0x00A0A0));
    auto bmp = OpaqueBitmap(60, height, kBehind);
    TRect r{0, 0, 60, height};
    DrawTitleItem(provider, *item, r, bmp.get());
    // The probe is at glyph column 5, so this is column 1, inside the key-coloured ones. Alpha 0
    // means that the cleared image shows through there.
    EXPECT_EQ(AlphaAt(bmp.get(), probe.X - kSide / 2 + 1, probe.Y), 0) << "the key-coloured column stays clear";
}

// A menu button the skin has no section for shows the bar's built-in look:
// one of three state images framed by fixed margins, its caption in white.
TEST_F(TitleBarItemPaint, AMenuButtonWithoutASectionShowsTheBarsOwnLookWithWhiteText) {
    LoadSkinWithoutItemSections();
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsMenu);
    item->SetCaption(u"MMMM");
    provider.UpdateTitleBar();
    // The bar's own look is used only when the lookup found no section, so this must hold before
    // the pixels below mean anything.
    ASSERT_EQ(item->Data->SkinIndex, -1);
    const TColor states[3] = {0x0000A0, 0x00A000, 0xA00000};
    // Three cells of 24 x 20 side by side, one for each state in a colour of its own. The hot one
    // covers columns 24 to 47, and a wrong cell offset would show as a wrong colour.
    auto look = OpaqueBitmap(3 * 24, 20, 0);
    for (int i = 0; i < 3; ++i) FillRect32(look.get(), TRect{24 * i, 0, 24 * i + 24, 20}, states[i], 255);
    Bar()->FDefaultMenuBtn->Assign(look.get());
    Place(item, 10, 60);
    const TRect band = Bar()->FBarRect;

    for (const bool sysColour : {true, false}) {
        SCOPED_TRACE(sysColour ? "the system colour" : "a colour of its own");
        item->FontData()->FUseSysColor = sysColour;
        // The font's colour is set in both passes but must show only in the second. In the first
        // the system colour flag has to win and give white.
        item->FontData()->FFont->SetColor(0x00FFFF);
        for (const int state : {kItemNormal, kItemHot}) {
            SCOPED_TRACE(state);
            item->AssignState(state);
            auto bmp = OpaqueBitmap(60, band.Height(), 0x202020);
            TRect r{0, 0, 60, band.Height()};
            DrawTitleItem(provider, *item, r, bmp.get());
            // A point close to the bottom right corner, where the look's last columns are drawn
            // and the caption's letters are not expected.
            EXPECT_EQ(BitmapPixel(bmp.get(), 59, band.Height() - 5), states[state]) << "the state image";
            const TRect text{0, 0, 60, band.Height()};
            // Comparing with the flag checks both ways: white must be there in the first pass and
            // missing in the second, and the next check is its mirror image.
            EXPECT_EQ(CountColour(bmp.get(), text, 0xFFFFFF) > 0, sysColour) << "white text";
            EXPECT_EQ(CountColour(bmp.get(), text, 0x00FFFF) > 0, !sysColour) << "the font's own colour";
        }
    }
}

// Items are painted last to first, the pressed tabs after the others, and
// only those visible inside the caption.
TEST_F(TitleBarItemPaint, PressedTabsArePaintedLastAndItemsOutsideTheCaptionNotAtAll) {
    TsSkinProvider& provider = MakeProvider();
    const int width = provider.CaptionWidth();
    struct TItem {
        TacBtnStyle style;
        bool down, visible;
        int left, right;  // in the frame image
    };
    // The last four decide the limits: an item starting at 0 or ending at the caption's width is
    // left out, while one from 1 to width - 1 is painted. An item must therefore lie strictly
    // inside the caption.
    const TItem items[] = {
        {bsButton, false, true, 40, 70},       {bsTab, true, true, 70, 100},   {bsButton, false, true, 100, 130},
        {bsButton, false, false, 130, 160},    {bsButton, false, true, 0, 30}, {bsButton, false, true, 200, width},
        {bsTab, false, true, 160, 190},        {bsTab, true, true, 1, width - 1},
    };
    std::vector<TacTitleBarItem*> made;
    for (const TItem& i : items) {
        TacTitleBarItem* item = AddItem(i.style);
        item->SetVisible(i.visible);
        made.push_back(item);
    }
    // The down flags and rectangles are written straight to the fields, and only after every item
    // has its settings, because adding or setting another item would lay the bar out again.
    for (size_t i = 0; i < made.size(); ++i) made[i]->FDown = items[i].down;
    std::vector<int> painted;
    for (size_t i = 0; i < made.size(); ++i) {
        made[i]->Rect = TRect{items[i].left, 5, items[i].right, 25};
        // The recorder takes the place of the provider's painter. It takes i by value, since the
        // loop variable is gone by the time it is called, and it also checks that items are
        // painted into the frame image itself.
        made[i]->FOnDrawItem = [&painted, i, &provider](TacTitleBarItem*, TRect&, TBitmap* bmp, bool noAlpha) {
            EXPECT_EQ(bmp, FrameImage(provider));
            EXPECT_FALSE(noAlpha);
            painted.push_back(int(i));
        };
    }
    PaintTitleBarItems(provider);
    // Going from last to first, the first round paints 6, 2 and 0, skipping hidden 3 and the
    // outlying 4 and 5. The tabs that are down, 7 and 1, follow in the same direction, so they
    // overlap their neighbours.
    EXPECT_EQ(painted, (std::vector<int>{6, 2, 0, 7, 1}));
}

// The caption text shows only with the bar's ShowCaption, between the bar's
// left and right groups and centred on the bar's middle line.
TEST_F(TitleBarItemPaint, TheCaptionTextShowsOnlyWithShowCaptionBetweenTheGroups) {
    TsSkinProvider& provider = MakeProvider();
    // Long enough to overrun the room between the groups, so the text is cut at both limits and
    // the checks at the end are put to the test.
    provider.Form->SetCaption(u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // The skin's CAPTION section gives the text its plate and its colours.
    const TsGeneralData& caption = Gd("CAPTION");
    // Collects the columns of the band that hold a text pixel. Either font colour counts, so it
    // does not matter whether the form is active. Columns are visited from left to right and added
    // once each, so the first and last entries are the ends of the text.
    const auto textColumns = [&] {
        TBitmap* image = FrameImage(provider);
        const TRect& band = Bar()->FBarRect;
        std::vector<int> columns;
        for (int x = 0; x < provider.CaptionWidth(); ++x)
            for (int y = band.Top; y < band.Bottom; ++y) {
                const TColor c = BitmapPixel(image, x, y);
                if (c == caption.FontColor.Color || c == caption.HotFontColor.Color) {
                    columns.push_back(x);
                    break;
                }
            }
        return columns;
    };
    // Spacers make the left and right groups wide.
    for (const auto& [alignment, width] : {std::pair{TacItemAlignment::taLeftJustify, 80},
                                           std::pair{TacItemAlignment::taRightJustify, 50}}) {
        TacTitleBarItem* spacer = AddItem(bsSpacing);
        spacer->SetAutoSize(false);
        spacer->SetWidth(width);
        spacer->SetAlignment(alignment);
    }
    Bar()->SetShowCaption(false);
    Rebuild(provider);
    // Also shows that nothing else in the band uses the text's colours, so the columns found in
    // the second half really belong to the caption.
    EXPECT_TRUE(textColumns().empty());

    Bar()->SetShowCaption(true);
    Rebuild(provider);
    const std::vector<int> columns = textColumns();
    // Stops the test when no text was found, since front() and back() may not be called on an
    // empty vector.
    ASSERT_FALSE(columns.empty());
    const TsTitleBar& bar = *Bar();
    // The group widths must be exactly those of the spacers, or the limits below would be worked
    // out from a different layout.
    ASSERT_EQ(bar.FLeftWidth, 80);
    ASSERT_EQ(bar.FRightWidth, 50);
    // Eight pixels stay free beside each group. In a band from 30 to 300 the text could use
    // columns 118 to 241: 30 + 80 + 8 is the first, and 300 - 50 - 8 = 242 is already outside.
    EXPECT_GE(columns.front(), bar.FBarRect.Left + bar.FLeftWidth + 8);
    EXPECT_LT(columns.back(), bar.FBarRect.Right - bar.FRightWidth - 8);
}

} // namespace titlebaritemstest
