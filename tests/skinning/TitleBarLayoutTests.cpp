// The title bar's creation, its built-in menu button look, the places its
// items get in the provider's band and the sizes of automatic items.

#include <gtest/gtest.h>

#include <memory>

#include "TitleBarFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Font.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinUtils.h"

namespace titlebarlayouttest {

using titlebartest::TTitleBarTest;
using enum TacItemAlignment;

class TitleBarLayout : public TTitleBarTest {
protected:
    // The band the provider gives the bar: x 40 to 300, y 5 to 27, the
    // caption's centre line at 16, the caption ending at 360.
    void PlaceBar() {
        Bar().FBarRect = TRect{40, 5, 300, 27};
        Bar().FBarVCenter = 16;
        Bar().FFullRight = 360;
    }

    // The caption's width in the system caption font.
    static int CaptionWidth(const String& text) {
        const HFONT font = CreateCaptionFont();
        TSize size;
        GetFontTextExtent(font, text, size);
        DeleteObject(ToGdiObject(font));
        return size.cx;
    }
};

TEST_F(TitleBarLayout, MayBeCreatedOnFormsOnly) {
    TComponent owner(nullptr);
    for (TComponent* notAForm : {&owner, static_cast<TComponent*>(nullptr)}) {
        try {
            new TsTitleBar(notAForm);
            ADD_FAILURE() << "no exception";
        } catch (const EAbort& error) {
            EXPECT_EQ(error.Message(), u"TsTitleBar component may be used with forms only!");
        }
    }
    EXPECT_EQ(owner.ComponentCount(), 0) << "nothing was made";

    EXPECT_EQ(Bar().Form, &Form());
    EXPECT_EQ(Bar().Owner(), &Form());
    EXPECT_EQ(Bar().ItemsMargin(), 3);
}

// The built-in menu button look: three 17 x 20 states side by side, 32 bits,
// opaque except the key colour around the rounded corners.
TEST_F(TitleBarLayout, MenuButtonArtIsLoadedOpaque) {
    TBitmap* art = Bar().FDefaultMenuBtn.get();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->Width(), 51);
    EXPECT_EQ(art->Height(), 20);
    EXPECT_EQ(art->PixelFormat(), pf32bit);
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        const auto* top = reinterpret_cast<const uint32_t*>(art->ScanLine(0));
        EXPECT_EQ(top[cell * 17] & 0xFFFFFF, 0xFF00FFu) << "a key corner stays";
        const auto* middle = reinterpret_cast<const uint32_t*>(art->ScanLine(10));
        EXPECT_EQ(middle[cell * 17 + 8] >> 24, 255u) << "the face is opaque";
        EXPECT_NE(middle[cell * 17 + 8] & 0xFFFFFF, 0u) << "and keeps its colour";
    }
    const auto* middle = reinterpret_cast<const uint32_t*>(Bar().FDefaultMenuBtn->ScanLine(10));
    EXPECT_NE(middle[8], middle[17 + 8]) << "normal and hot differ";
    EXPECT_NE(middle[17 + 8], middle[34 + 8]) << "hot and pressed differ";
}

TEST_F(TitleBarLayout, ItemsComeWithTheirDefaults) {
    TacTitleBarItem* item = Bar().Items()->Add();
    EXPECT_EQ(item->Name(), u"TacTitleBarItem");
    EXPECT_EQ(item->DisplayName(), u"TacTitleBarItem");
    EXPECT_EQ(item->TitleBar(), &Bar());
    EXPECT_EQ(Bar().Items()->GetOwner(), &Bar());
    EXPECT_EQ(item->FontData()->WndHandle, Form().Handle()) << "font changes reach the form";
    EXPECT_EQ(item->Width(), 22);
    EXPECT_EQ(item->Height(), 18);
    EXPECT_TRUE(item->AutoSize());
    EXPECT_EQ(item->ImageIndex(), -1);
    EXPECT_EQ(item->Spacing(), 4);
}

// Each alignment is a group of touching items; the centred group is centred
// on the caption up to its right end, the other centred group between the
// left and right groups.
TEST_F(TitleBarLayout, GroupsArePlacedByAlignment) {
    struct TItem {
        TacItemAlignment alignment;
        int width;
        int left;  // expected
    };
    struct TCase {
        const char* name;
        std::vector<TItem> items;
    };
    const TCase cases[] = {
        {"two left items", {{taLeftJustify, 22, 40}, {taLeftJustify, 30, 62}}},
        {"right items end at the band's end", {{taRightJustify, 20, 255}, {taRightJustify, 25, 275}}},
        {"centred on the caption, right group ignored",
         {{taCenter, 40, 40 + (360 - 40 - 40) / 2}, {taRightJustify, 50, 250}}},
        {"centred in the space between the groups",
         {{taLeftJustify, 22, 40}, {taCenterInSpace, 40, 62 + (260 - 50 - 22 - 40) / 2}, {taRightJustify, 50, 250}}},
        {"groups interleaved in the collection",
         {{taRightJustify, 10, 280}, {taLeftJustify, 22, 40}, {taRightJustify, 10, 290}, {taLeftJustify, 8, 62}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bar().Items()->Clear();
        PlaceBar();
        for (const TItem& i : c.items) AddItem(bsButton, i.width, i.alignment);
        Bar().CalcSizes();
        for (int i = 0; i < int(c.items.size()); ++i) {
            const TacTitleBarItem* item = Bar().Items()->Items(i);
            EXPECT_EQ(item->Rect.Left, c.items[size_t(i)].left) << i;
            EXPECT_EQ(item->Rect.Width(), c.items[size_t(i)].width) << i;
        }
    }
}

TEST_F(TitleBarLayout, HiddenItemsTakeNoPlace) {
    PlaceBar();
    TacTitleBarItem* hidden = AddItem(bsButton, 30);
    hidden->SetVisible(false);
    TacTitleBarItem* shown = AddItem(bsButton, 22);
    TacTitleBarItem* right = AddItem(bsButton, 20, taRightJustify);
    AddItem(bsButton, 50, taRightJustify)->SetVisible(false);
    Bar().CalcSizes();
    EXPECT_EQ(shown->Rect.Left, 40);
    EXPECT_EQ(right->Rect.Left, 280);
    EXPECT_EQ(Bar().FLeftWidth, 22);
    EXPECT_EQ(Bar().FRightWidth, 20);
    EXPECT_EQ(hidden->Rect, TRect{}) << "never placed";
}

// Buttons, menu buttons, spacers and labels sit on the caption's centre
// line, tabs stand on the band's bottom.
TEST_F(TitleBarLayout, StylesSitAtTheirOwnHeight) {
    struct TCase {
        TacBtnStyle style;
        int height;
        int top;
    };
    const TCase cases[] = {
        {bsButton, 18, 16 - 9}, {bsSpacing, 11, 16 - 5}, {bsInfo, 14, 16 - 7}, {bsMenu, 20, 16 - 10}, {bsTab, 20, 27 - 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.style));
        Bar().Items()->Clear();
        PlaceBar();
        TacTitleBarItem* item = AddItem(c.style, 30, taLeftJustify, c.height);
        Bar().CalcSizes();
        EXPECT_EQ(item->Rect.Top, c.top);
        EXPECT_EQ(item->Rect.Bottom, c.top + c.height);
    }
}

TEST_F(TitleBarLayout, AutomaticItemsFitTheirContent) {
    auto automatic = [this](TacBtnStyle style) {
        TacTitleBarItem* item = AddItem(style, 50, taLeftJustify, 40);
        item->SetAutoSize(true);
        return item;
    };
    TacTitleBarItem* empty = automatic(bsButton);
    EXPECT_EQ(empty->Width(), 16) << "no image, no caption: the least size";
    EXPECT_EQ(empty->Height(), 16);

    // A strip of two 20 x 12 glyphs: one counts.
    TBitmap strip;
    strip.SetSize(40, 12);
    TacTitleBarItem* glyph = automatic(bsButton);
    glyph->SetNumGlyphs(2);
    glyph->SetGlyph(&strip);
    EXPECT_EQ(glyph->FContentSize, (TSize{20, 12}));
    EXPECT_EQ(glyph->Width(), 20 + 2 * 3);
    EXPECT_EQ(glyph->Height(), 18);

    // The bar's images come before the glyph while the index is in the list.
    TImageList images(nullptr);
    images.SetSize(24, 24);
    TBitmap picture;
    picture.SetSize(24, 24);
    images.Add(&picture, nullptr);
    Bar().SetImages(&images);
    glyph->SetImageIndex(0);
    glyph->Invalidate(true);
    EXPECT_EQ(glyph->Width(), 30);
    EXPECT_EQ(glyph->Height(), 30);
    glyph->SetImageIndex(1);
    glyph->Invalidate(true);
    EXPECT_EQ(glyph->Width(), 26) << "past the list's end: the glyph";
    Bar().SetImages(nullptr);

    const String text = u"转换";
    const int textWidth = CaptionWidth(text);
    TacTitleBarItem* caption = automatic(bsButton);
    caption->SetCaption(text);
    EXPECT_EQ(caption->Width(), std::max(16, textWidth + 6));
    glyph->SetCaption(text);
    EXPECT_EQ(glyph->Width(), 20 + glyph->Spacing() + textWidth + 6) << "the spacing between image and caption";
    TacTitleBarItem* tab = automatic(bsTab);
    tab->SetCaption(text);
    EXPECT_EQ(tab->Width(), textWidth + 4 + 6);
    EXPECT_EQ(tab->Height(), caption->Height() + 1);

    TacTitleBarItem* spacer = automatic(bsSpacing);
    spacer->SetCaption(text);
    EXPECT_EQ(spacer->Width(), 50) << "a spacer keeps its size";
    EXPECT_EQ(spacer->Height(), 40);

    TacTitleBarItem* hidden = AddItem(bsButton, 50, taLeftJustify, 40);
    hidden->SetVisible(false);
    hidden->SetAutoSize(true);
    hidden->SetCaption(text);
    EXPECT_EQ(hidden->Width(), 50) << "a hidden item is not measured";
}

// A menu button has 4 more pixels inside each edge and a gap of 4 before its
// arrow, a button a gap of 1: 2 x 4 + 3 wider with the same content.
TEST_F(TitleBarLayout, MenuButtonsAreWiderThanButtons) {
    TPopupMenu menu(nullptr);
    auto measured = [&](TacBtnStyle style, TPopupMenu* dropdown) {
        TacTitleBarItem* item = AddItem(style, 50);
        item->SetDropdownMenu(dropdown);
        item->SetCaption(u"输出设置");
        item->SetAutoSize(true);
        return item;
    };
    const TacTitleBarItem* plain = measured(bsButton, nullptr);
    const TacTitleBarItem* button = measured(bsButton, &menu);
    const TacTitleBarItem* menuButton = measured(bsMenu, &menu);
    const TacTitleBarItem* plainMenu = measured(bsMenu, nullptr);
    EXPECT_EQ(menuButton->Width() - button->Width(), 2 * 4 + 3);
    EXPECT_GT(button->Width(), plain->Width() + 1) << "the arrow takes room";
    EXPECT_EQ(plainMenu->Width(), plain->Width() + 2 * 4) << "no menu, no arrow";
    EXPECT_EQ(menuButton->Height(), button->Height() + 1);
}

// The arrow is measured in Marlett, but the caption is written in the font
// the item uses: a menu button's text must not turn into symbols.
TEST_F(TitleBarLayout, TheArrowLeavesTheCaptionItsFont) {
    TPopupMenu menu(nullptr);
    for (TacBtnStyle style : {bsButton, bsMenu}) {
        TacTitleBarItem* item = AddItem(style, 50);
        item->SetDropdownMenu(&menu);
        item->SetCaption(u"输出设置");
        item->SetAutoSize(true);
        const TFont* used = item->FontData()->UsedFont.get();
        TFont caption;
        caption.SetHandle(CreateCaptionFont());
        EXPECT_EQ(used->Name(), caption.Name()) << "style " << int(style);
        EXPECT_NE(used->Name(), String(u"Marlett"));
    }
}

// The bar's own settings: Images and ShowCaption ask the form to redraw its
// caption when they change, the margins only store.
TEST_F(TitleBarLayout, SettingsAskForARepaintWhenTheyChange) {
    skinningtest::TRecordingProc log(Form().Handle());
    TImageList images(nullptr);
    Bar().SetImages(&images);
    EXPECT_EQ(titlebartest::TitleChangedCount(log), 1);
    Bar().SetImages(&images);
    Bar().SetItemsMargin(5);
    Bar().SetItemsSpacing(2);
    EXPECT_EQ(titlebartest::TitleChangedCount(log), 1);
    Bar().SetShowCaption(true);
    Bar().SetShowCaption(true);
    EXPECT_EQ(titlebartest::TitleChangedCount(log), 2);
    const TMessage sent = log.Skin().back();
    EXPECT_EQ(sent.Msg, kSkinMessageNumber);
    EXPECT_EQ(SkinArgumentOf(sent.WParam), 0);
    Bar().SetImages(nullptr);
}

} // namespace titlebarlayouttest
