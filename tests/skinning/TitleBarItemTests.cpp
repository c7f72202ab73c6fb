// A title bar item's settings and what they repaint, copying items, loading,
// and the mouse: tabs of a group, the drop-down menu and clicks; the bar's
// references to image lists and menus that go away.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PopupMenuWatch.h"
#include "TitleBarFixture.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"

namespace titlebaritemtest {

using titlebartest::TitleChangedCount;
using titlebartest::TTitleBarTest;
using enum TacItemAlignment;

class TitleBarItem : public TTitleBarTest {
protected:
    // Pressed and released with the left button, as the provider forwards it.
    static void Click(TacTitleBarItem* item) {
        item->DoMouseDown(mbLeft, TShiftState{}, 0, 0);
        item->DoMouseUp(mbLeft, TShiftState{}, 0, 0);
    }
};

// Every setting that changes the look asks the form to redraw its caption
// once, and only when it changes (a glyph always does); the others only store.
TEST_F(TitleBarItem, SettingsRepaintTheCaptionWhenTheyChange) {
    TacTitleBarItem* item = AddItem(bsButton, 22);
    TBitmap glyph;
    glyph.SetSize(8, 8);
    TPopupMenu menu(nullptr);
    struct TCase {
        const char* name;
        std::function<void()> set;
        int repaints;  // of setting it twice
    };
    const TCase cases[] = {
        {"Alignment", [&] { item->SetAlignment(taRightJustify); }, 1},
        {"Caption", [&] { item->SetCaption(u"设置"); }, 1},
        {"Down", [&] { item->SetDown(true); }, 1},
        {"Glyph", [&] { item->SetGlyph(&glyph); }, 2},
        {"GroupIndex", [&] { item->SetGroupIndex(3); }, 1},
        {"Height", [&] { item->SetHeight(30); }, 1},
        {"ImageIndex", [&] { item->SetImageIndex(2); }, 1},
        {"HotImageIndex", [&] { item->SetHotImageIndex(2); }, 1},
        {"PressedImageIndex", [&] { item->SetPressedImageIndex(2); }, 1},
        {"DisabledImageIndex", [&] { item->SetDisabledImageIndex(2); }, 1},
        {"NumGlyphs", [&] { item->SetNumGlyphs(2); }, 1},
        {"SkinSection", [&] { item->SetSkinSection(u"BUTTON"); }, 1},
        {"Spacing", [&] { item->SetSpacing(7); }, 1},
        {"Style", [&] { item->SetStyle(bsTab); }, 1},
        {"Visible", [&] { item->SetVisible(false); }, 1},
        {"Width", [&] { item->SetWidth(40); }, 1},
        {"AutoSize", [&] { item->SetAutoSize(true); }, 1},
        {"FontData.UseSysSize", [&] { item->FontData()->SetUseSysSize(false); }, 2},
        {"FontData.GlowSize", [&] { item->FontData()->SetGlowSize(4); }, 1},
        {"FontData.GlowColor", [&] { item->FontData()->SetGlowColor(clRed); }, 1},
        {"Enabled", [&] { item->SetEnabled(false); }, 0},
        {"Hint", [&] { item->SetHint(u"帮助"); }, 0},
        {"ShowHint", [&] { item->SetShowHint(true); }, 0},
        {"Name", [&] { item->SetName(u"Help"); }, 0},
        {"DropdownMenu", [&] { item->SetDropdownMenu(&menu); }, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        skinningtest::TRecordingProc log(Form().Handle());
        c.set();
        c.set();
        EXPECT_EQ(TitleChangedCount(log), c.repaints);
    }
    item->SetDropdownMenu(nullptr);
}

TEST_F(TitleBarItem, SkinSectionTellsItsListener) {
    TacTitleBarItem* item = AddItem(bsButton, 22);
    std::vector<TObject*> told;
    item->SetOnChanged([&](TObject* sender) { told.push_back(sender); });
    item->SetSkinSection(u"TB_BTN");
    item->SetSkinSection(u"TB_BTN");
    EXPECT_EQ(told, std::vector<TObject*>{item});
}

// Down presses a tab (state 2) and lets it up again; an image index setter
// puts the item back to normal unless its menu is shown.
TEST_F(TitleBarItem, StatesFollowDownAndTheMenu) {
    TacTitleBarItem* tab = AddItem(bsTab, 40);
    tab->SetDown(true);
    EXPECT_EQ(tab->FState, kItemPressed);
    EXPECT_EQ(tab->ItemState(), kItemPressed);
    tab->SetDown(false);
    EXPECT_EQ(tab->ItemState(), kItemNormal);
    tab->AssignState(kItemHot);
    tab->SetImageIndex(4);
    EXPECT_EQ(tab->FState, kItemNormal);
    tab->FDroppedDown = true;
    tab->AssignState(kItemHot);
    EXPECT_EQ(tab->FState, kItemPressed) << "pressed while the menu is shown";
    EXPECT_EQ(tab->ItemState(), kItemPressed);
    tab->FDroppedDown = false;

    TacTitleBarItem* button = AddItem(bsButton, 22);
    button->FDown = true;
    button->AssignState(kItemHot);
    EXPECT_EQ(button->ItemState(), kItemHot) << "only a tab shows its Down";
}

// While the bar loads nothing repaints or measures; Loaded measures the
// automatic items.
TEST_F(TitleBarItem, LoadingDefersSizesAndRepaints) {
    skinningtest::TRecordingProc log(Form().Handle());
    Bar().BeginLoading();
    TacTitleBarItem* automatic = Bar().Items()->Add();
    automatic->SetCaption(u"转换完成后关机");
    TacTitleBarItem* fixed = Bar().Items()->Add();
    fixed->SetAutoSize(false);
    fixed->SetCaption(u"转换完成后关机");
    Bar().SetShowCaption(true);
    EXPECT_EQ(automatic->Width(), 22);
    EXPECT_EQ(TitleChangedCount(log), 0);
    Bar().EndLoading();
    EXPECT_GT(automatic->Width(), 22);
    EXPECT_EQ(automatic->Height(), automatic->FContentSize.cy + 6);
    EXPECT_EQ(fixed->Width(), 22);
}

// A copy carries the settings of an item's look and its mouse events, the
// enabled state and the hint; not the sizes, hints shown or click.
TEST_F(TitleBarItem, AssigningItemsCopiesTheirSettings) {
    TBitmap glyph;
    glyph.SetSize(12, 10);
    int downs = 0, ups = 0, clicks = 0;
    TacTitleItems source(&Bar());
    auto* item = source.Add();
    item->SetAutoSize(false);
    item->SetAlignment(taCenterInSpace);
    item->SetCaption(u"输出");
    item->SetGlyph(&glyph);
    item->SetGroupIndex(2);
    item->SetImageIndex(5);
    item->SetName(u"Output");
    item->SetNumGlyphs(2);
    item->SetStyle(bsMenu);
    item->SetVisible(false);
    item->SetEnabled(false);
    item->SetHint(u"输出设置");
    item->SetWidth(77);
    item->SetShowHint(true);
    item->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; });
    item->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; });
    item->SetOnClick([&](TObject*) { ++clicks; });
    source.Add();

    AddItem(bsTab, 10);
    Bar().SetItems(&source);
    ASSERT_EQ(Bar().Items()->Count(), 2);
    TacTitleBarItem* copy = Bar().Items()->Items(0);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->TitleBar(), &Bar());
    EXPECT_FALSE(copy->AutoSize());
    EXPECT_EQ(copy->Alignment(), taCenterInSpace);
    EXPECT_EQ(copy->Caption(), u"输出");
    EXPECT_EQ(copy->Glyph()->Width(), 12);
    EXPECT_EQ(copy->GroupIndex(), 2);
    EXPECT_EQ(copy->ImageIndex(), 5);
    EXPECT_EQ(copy->Name(), u"Output");
    EXPECT_EQ(copy->NumGlyphs(), 2);
    EXPECT_EQ(copy->Style(), bsMenu);
    EXPECT_FALSE(copy->Visible());
    EXPECT_FALSE(copy->Enabled());
    EXPECT_EQ(copy->Hint(), u"输出设置");
    EXPECT_EQ(copy->Width(), 22) << "sizes are not copied";
    EXPECT_FALSE(copy->ShowHint());
    EXPECT_FALSE(copy->OnClick());
    copy->SetEnabled(true);
    Click(copy);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Bar().Items()->Items(1)->Style(), bsButton) << "the old items are gone";

    TBitmap notAnItem;
    EXPECT_THROW(notAnItem.Assign(copy), EConvertError);
}

// Pressing a tab that is up clicks it, lets the other tab of its group up and
// holds it down; pressing it again, or releasing, clicks nothing.
TEST_F(TitleBarItem, TabsOfAGroupAreDownOneAtATime) {
    TacTitleBarItem* first = AddItem(bsTab, 40);
    TacTitleBarItem* second = AddItem(bsTab, 40);
    TacTitleBarItem* otherGroup = AddItem(bsTab, 40);
    otherGroup->SetGroupIndex(1);
    otherGroup->SetDown(true);
    first->SetDown(true);
    std::vector<std::string> events;
    auto watch = [&](TacTitleBarItem* item, const std::string& name) {
        item->SetOnClick([&events, name](TObject*) { events.push_back(name + " click"); });
        item->SetOnMouseDown(
            [&events, name](TObject*, TMouseButton, TShiftState, int, int) { events.push_back(name + " down"); });
        item->SetOnMouseUp(
            [&events, name](TObject*, TMouseButton, TShiftState, int, int) { events.push_back(name + " up"); });
    };
    watch(first, "first");
    watch(second, "second");

    skinningtest::TRecordingProc log(Form().Handle());
    Click(second);
    EXPECT_EQ(events, (std::vector<std::string>{"second down", "second click", "second up"}));
    EXPECT_FALSE(first->Down());
    EXPECT_EQ(first->ItemState(), kItemNormal);
    EXPECT_TRUE(second->Down());
    EXPECT_EQ(second->ItemState(), kItemPressed);
    EXPECT_TRUE(otherGroup->Down()) << "another group keeps its tab";
    EXPECT_GE(TitleChangedCount(log), 2);

    events.clear();
    Click(second);
    EXPECT_EQ(events, (std::vector<std::string>{"second down", "second up"})) << "a tab already down";
    EXPECT_TRUE(second->Down());
}

// Up and down go through while enabled; a click needs a press first and
// comes on release; a second press before the release is ignored.
TEST_F(TitleBarItem, ButtonsClickOnRelease) {
    struct TCase {
        TacBtnStyle style;
        bool enabled;
        std::vector<std::string> events;
    };
    const TCase cases[] = {
        {bsButton, true, {"down", "up", "click", "up"}},
        {bsMenu, true, {"down", "up", "click", "up"}},
        {bsInfo, true, {"down", "up", "click", "up"}},
        {bsButton, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.style)) + (c.enabled ? "" : " disabled"));
        TacTitleBarItem* item = AddItem(c.style, 30);
        item->SetEnabled(c.enabled);
        std::vector<std::string> events;
        item->SetOnClick([&](TObject*) { events.push_back("click"); });
        item->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); });
        item->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); });
        item->DoMouseDown(mbLeft, TShiftState{}, 0, 0);
        item->DoMouseDown(mbLeft, TShiftState{}, 0, 0);
        item->DoMouseUp(mbLeft, TShiftState{}, 0, 0);
        item->DoMouseUp(mbLeft, TShiftState{}, 0, 0);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(item->FPressed);
    }
}

// A button with a drop-down menu shows it under itself on the press, pressed
// while it runs; the click comes when the menu has closed, and not again on
// release.
TEST_F(TitleBarItem, DropdownMenuClicksWhenItCloses) {
    // The menu takes the keys of the active form.
    Form().Show();
    DesktopActivate(Form().Handle());
    RunUntilIdle();
    TPopupMenu menu(nullptr);
    menu.Items()->Add(new TMenuItem(&menu));
    for (const TacBtnStyle style : {bsButton, bsMenu}) {
        SCOPED_TRACE(int(style));
        Bar().Items()->Clear();
        TacTitleBarItem* item = AddItem(style, 30);
        item->SetDropdownMenu(&menu);
        item->Rect = TRect{40, 6, 70, 24};
        std::vector<std::string> events;
        item->SetOnClick([&](TObject*) { events.push_back("click"); });
        item->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); });
        item->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); });
        skinningtest::TPopupMenuWatch watch;
        watch.OnOpen = [&] {
            events.push_back("menu");
            EXPECT_TRUE(item->FDroppedDown);
            EXPECT_EQ(menu.WindowHandle(), Form().Handle());
            DesktopPress(VK_ESCAPE);
        };
        item->AssignState(kItemHot);
        item->DoMouseDown(mbLeft, TShiftState{}, 0, 0);
        EXPECT_EQ(events, (std::vector<std::string>{"down", "menu", "click"}));
        RECT window{};
        GetWindowRect(Form().Handle(), &window);
        EXPECT_EQ(watch.Opened(), (std::vector<TPoint>{{window.left + 40, window.top + 24}}));
        EXPECT_FALSE(item->FDroppedDown);
        EXPECT_EQ(item->FState, kItemNormal);
        EXPECT_EQ(menu.WindowHandle(), nullptr);
        item->DoMouseUp(mbLeft, TShiftState{}, 0, 0);
        EXPECT_EQ(events, (std::vector<std::string>{"down", "menu", "click", "up"}));
    }

    // An empty menu does not drop: the click comes on release.
    TPopupMenu empty(nullptr);
    TacTitleBarItem* item = AddItem(bsButton, 30);
    item->SetDropdownMenu(&empty);
    int clicks = 0;
    item->SetOnClick([&](TObject*) { ++clicks; });
    skinningtest::TPopupMenuWatch watch;
    item->DoMouseDown(mbLeft, TShiftState{}, 0, 0);
    EXPECT_EQ(clicks, 0);
    item->DoMouseUp(mbLeft, TShiftState{}, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(watch.Opened().empty());
    Bar().Items()->Clear();
}

// The bar forgets an image list or a drop-down menu freed before it, also one
// shared by items or left by some of them.
TEST_F(TitleBarItem, FreedListsAndMenusAreForgotten) {
    auto images = std::make_unique<TImageList>(nullptr);
    Bar().SetImages(images.get());
    images.reset();
    EXPECT_EQ(Bar().Images(), nullptr);

    auto shared = std::make_unique<TPopupMenu>(nullptr);
    shared->Items()->Add(new TMenuItem(shared.get()));
    TPopupMenu other(nullptr);
    TacTitleBarItem* first = AddItem(bsButton, 30);
    TacTitleBarItem* second = AddItem(bsMenu, 30);
    TacTitleBarItem* third = AddItem(bsMenu, 30);
    first->SetDropdownMenu(shared.get());
    second->SetDropdownMenu(shared.get());
    third->SetDropdownMenu(shared.get());
    third->SetDropdownMenu(&other);
    first->SetDropdownMenu(shared.get());
    shared.reset();
    EXPECT_EQ(first->DropdownMenu(), nullptr);
    EXPECT_EQ(second->DropdownMenu(), nullptr);
    EXPECT_EQ(third->DropdownMenu(), &other);
    int clicks = 0;
    second->SetOnClick([&](TObject*) { ++clicks; });
    Click(second);
    EXPECT_EQ(clicks, 1) << "no menu left: a plain click";
    third->SetDropdownMenu(nullptr);
}

// A bar that goes first leaves no watch behind on the list and menus that stay.
TEST_F(TitleBarItem, BarFreedBeforeItsMenus) {
    TPopupMenu menu(nullptr);
    TImageList images(nullptr);
    {
        TForm form(nullptr);
        auto* bar = new TsTitleBar(&form);
        bar->SetImages(&images);
        bar->Items()->Add()->SetDropdownMenu(&menu);
    }
    // Freed here after the bar: nothing may reach it.
}

} // namespace titlebaritemtest
