/*
 * Checks that menu items, the native menu handles and the form stay in step, and that keys lead to
 * the right click. The tests share the fixture's form, whose handler collects WM_COMMAND in
 * commands while the items' OnClick fills clicked. For the menu bar, the steps are handed to
 * WhileOpen before the Alt key is sent; they then run one per WM_ENTERIDLE as RunUntilIdle works
 * through the messages. A popup menu blocks inside Popup, so its keys are queued beforehand.
 * Handlers that capture a test's locals are cleared once they have served.
 */
#include "MenuFormFixture.h"

#include "platform/ui/graphics/ImageList.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

using namespace menutest;

TEST_F(MenuTest, TheBarShowsTheVisibleMenusAndHandlesFollowChanges) {
    const HMENU bar = GetMenu(form->Handle());
    ASSERT_EQ(bar, menu->Handle());
    ASSERT_EQ(GetMenuItemCount(bar), 2); // "Tools" is hidden
    EXPECT_EQ(MenuText(bar, 0), u"文件(&F)");
    EXPECT_EQ(MenuText(bar, 1), u"帮助(&H)");
    const HMENU popup = GetSubMenu(bar, 0);
    ASSERT_EQ(popup, file->Handle());
    ASSERT_EQ(GetMenuItemCount(popup), 5);
    // The shortcut is part of the native text, set off by a tab.
    EXPECT_EQ(MenuText(popup, 0), u"新建(&N)\tCtrl+N");
    EXPECT_EQ(GetMenuState(popup, 3, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(popup, shutdown->Command(), MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    // The same lookup takes three kinds of key: a command number, a popup's handle and a shortcut,
    // where 0x4000 is the Ctrl bit.
    EXPECT_EQ(menu->FindItem(shutdown->Command(), fkCommand), shutdown);
    EXPECT_EQ(menu->FindItem(UINT_PTR(popup), fkHandle), file);
    EXPECT_EQ(menu->FindItem(0x4000 | 'N', fkShortCut), newItem);

    // Each change reaches the handles and the form's window.
    std::vector<UINT> told;
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == CM_MENUCHANGED) told.push_back(m.Msg);
        form->WndProc(m);
    });
    tools->SetVisible(true);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    // A menu made visible returns to its own place between its neighbours and is not appended, so
    // "Tools" is at 1.
    EXPECT_EQ(MenuText(bar, 1), u"Tools");
    openItem->SetEnabled(false);
    EXPECT_EQ(GetMenuState(popup, openItem->Command(), MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    saveItem->SetCaption(u"另存为(&A)");
    EXPECT_EQ(MenuText(popup, 2), u"另存为(&A)");
    newItem->SetVisible(false);
    EXPECT_EQ(GetMenuItemCount(popup), 4);
    delete saveItem;
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    // One notice for each of the five changes: an item shown, one disabled, a caption set, an item
    // hidden and an item deleted.
    EXPECT_EQ(told.size(), 5u);

    // Radio items of one group check one at a time.
    TMenuItem* a = AddItem(help, u"A");
    TMenuItem* b = AddItem(help, u"B");
    a->SetRadioItem(true);
    b->SetRadioItem(true);
    a->SetChecked(true);
    // Checking the second radio item has to clear the first, without the test touching it.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    // The menu already held one item at 0, so the first one added is at 1.
    EXPECT_EQ(a->MenuIndex(), 1);
}

TEST_F(MenuTest, AltThenDownOpensTheFirstPopupAndEnterClicksTheItemOnce) {
    // Measured before the menu opens, to compare with the place where the popup appears.
    RECT fileItem;
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), menu->Handle(), 0, &fileItem));
    int checkedInk = -1, plainInk = -1;
    WhileOpen({[&](HWND) { DesktopPress(VK_DOWN); },
               [&](HWND popup) {
                   ASSERT_TRUE(popup);
                   RECT shown;
                   GetWindowRect(popup, &shown);
                   // The popup hangs from the lower left corner of its bar item.
                   EXPECT_EQ(shown.left, fileItem.left);
                   EXPECT_EQ(shown.top, fileItem.bottom);
                   // The check glyph sits left of the caption of the checked item only.
                   RECT checked, plain;
                   ASSERT_TRUE(GetMenuItemRect(form->Handle(), file->Handle(), 4, &checked));
                   ASSERT_TRUE(GetMenuItemRect(form->Handle(), file->Handle(), 1, &plain));
                   checked.right = checked.left + 20;
                   plain.right = plain.left + 20;
                   checkedInk = DarkPixels(popup, checked);
                   plainInk = DarkPixels(popup, plain);
                   DesktopPress(VK_DOWN); // 新建 is selected; 打开 next
               },
               [&](HWND) { DesktopPress(VK_RETURN); }});
    DesktopPress(VK_MENU);
    RunUntilIdle();
    // Three steps ran: one on the bar, two with the popup open. With fewer, the checks inside the
    // steps would have been skipped unnoticed.
    EXPECT_EQ(next, 3u);
    EXPECT_GT(checkedInk, 5);
    EXPECT_EQ(plainInk, 0);
    // The choice arrives as a single WM_COMMAND and leads to a single click; a second path to the
    // item would show as an extra entry.
    EXPECT_EQ(commands, std::vector<WPARAM>{openItem->Command()});
    EXPECT_EQ(clicked, std::vector<TMenuItem*>{openItem});
}

TEST_F(MenuTest, EscapeTwiceLeavesAndAltLetterOpensTheNamedMenu) {
    WhileOpen({[&](HWND) { DesktopPress(VK_DOWN); },
               [&](HWND popup) {
                   EXPECT_TRUE(popup);
                   DesktopPress(VK_ESCAPE);
               },
               [&](HWND popup) {
                   // The first Escape closed the popup but left the bar active, so the menu loop
                   // idles once more, now without a popup window. The second Escape leaves the
                   // bar.
                   EXPECT_EQ(popup, nullptr);
                   DesktopPress(VK_ESCAPE);
               }});
    DesktopPress(VK_MENU);
    RunUntilIdle();
    EXPECT_EQ(next, 3u);
    EXPECT_TRUE(commands.empty());

    // Alt+H opens "帮助(&H)"; a menu selection shows its item's hint.
    HMENU opened = nullptr;
    std::vector<String> hints;
    Application().OnHint = [&](TObject*) { hints.push_back(Application().Hint()); };
    WhileOpen({[&](HWND popup) {
        opened = popup ? help->Handle() : nullptr;
        RECT about;
        EXPECT_TRUE(GetMenuItemRect(form->Handle(), help->Handle(), 0, &about));
        // Two presses again, one for the popup and one for the bar, or RunUntilIdle would be left
        // with an open menu.
        DesktopPress(VK_ESCAPE);
        DesktopPress(VK_ESCAPE);
    }});
    // Alt stays down while the letter is sent; released earlier, it would just activate the bar.
    DesktopKey(VK_MENU, true);
    DesktopPress('H', u"h");
    DesktopKey(VK_MENU, false);
    RunUntilIdle();
    EXPECT_EQ(opened, help->Handle());

    // The handler refers to a local vector, so it must go before the test ends.
    Application().OnHint = {};
    TMessage select{WM_MENUSELECT, MAKEWPARAM(newItem->Command(), MF_HILITE), LPARAM(file->Handle()), 0};
    form->Perform(select.Msg, select.WParam, select.LParam);
    EXPECT_EQ(Application().Hint(), u"新建一个任务");
    // Flags of 0xFFFF with no menu are how Windows reports that the menu was closed, which has to
    // clear the hint.
    form->Perform(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Application().Hint(), u"");
}

TEST_F(MenuTest, ShortcutsClickEnabledItemsOnceThroughTheFocusedControl) {
    auto* panel = new TTestPanel(form);
    panel->SetParent(form);
    form->SetActiveControl(panel);
    PumpMessages();
    auto ctrlN = [] {
        DesktopKey(VK_CONTROL, true);
        DesktopPress('N');
        DesktopKey(VK_CONTROL, false);
        // Runs the keys through the application's own loop, where shortcuts are recognised before
        // the focused control gets the key.
        Application().ProcessMessages();
    };
    ctrlN();
    EXPECT_EQ(clicked, std::vector<TMenuItem*>{newItem});

    // The panel's popup menu comes first.
    auto* popup = new TPopupMenu(form);
    TMenuItem* local = AddItem(popup->Items(), u"本地");
    local->SetShortCut(TShortCut(0x4000 | 'N'));
    panel->SetPopupMenu(popup);
    clicked.clear();
    ctrlN();
    // Both menus now have Ctrl+N. The panel's item takes it and the form's is not clicked as well.
    EXPECT_EQ(clicked, std::vector<TMenuItem*>{local});

    // A disabled item (or one inside a disabled menu) takes no shortcut.
    panel->SetPopupMenu(nullptr);
    // Only the parent is disabled; newItem itself stays enabled, so the check has to look up the
    // chain.
    file->SetEnabled(false);
    clicked.clear();
    ctrlN();
    EXPECT_TRUE(clicked.empty());
}

TEST_F(MenuTest, TheMenuStaysAcrossANewWindowAndAFreedMenuIsForgotten) {
    form->SetBorderStyle(bsSingle); // a new window
    PumpMessages();
    // The handle is asked for again because the form has a new window, to which the same menu must
    // be attached.
    EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
    EXPECT_EQ(GetMenuItemCount(menu->Handle()), 2);
    EXPECT_TRUE(IsMenu(file->Handle()));

    const HWND window = form->Handle();
    RECT withMenu;
    GetClientRect(window, &withMenu);
    delete menu;
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(GetMenu(window), nullptr);
    RECT without;
    GetClientRect(window, &without);
    // Without the bar its strip goes to the client area, which therefore gets taller.
    EXPECT_GT(without.bottom, withMenu.bottom);
}

TEST_F(MenuTest, APopupNearTheCornerOpensUpAndLeftAndRunsTheChosenItem) {
    auto* popup = new TPopupMenu(form);
    TMenuItem* first = AddItem(popup->Items(), u"转换(&C)");
    first->SetHint(u"转换");
    TMenuItem* second = AddItem(popup->Items(), u"删除(&D)");
    second->SetHint(u"删除");
    int popups = 0;
    popup->OnPopup = [&](TObject*) { ++popups; };
    RECT shown{};
    // Runs when the selection changes, while the menu is on screen, which is when its entries have
    // rectangles to read.
    Application().OnHint = [&](TObject*) {
        RECT top, bottom;
        if (GetMenuItemRect(nullptr, popup->Handle(), 0, &top) && GetMenuItemRect(nullptr, popup->Handle(), 1, &bottom))
            shown = RECT{top.left, top.top, bottom.right, bottom.bottom};
    };
    // Queued before the menu opens: two Downs select the second item and Return chooses it.
    DesktopPress(VK_DOWN);
    DesktopPress(VK_DOWN);
    DesktopPress(VK_RETURN);
    // The screen is 1024 wide, so just 4 pixels remain to the right of this point and the menu has
    // to open to the left.
    popup->Popup(1020, 735);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(clicked, std::vector<TMenuItem*>{second});
    // Guards the checks that follow: a rectangle left at zero would pass both upper limits.
    EXPECT_GT(shown.right, shown.left);
    EXPECT_LE(shown.right, 1020);
    EXPECT_LE(shown.bottom, 735);
    EXPECT_GE(shown.left, kWork.left);
    EXPECT_GE(shown.top, kWork.top);
    Application().OnHint = {};
    PumpMessages();
    EXPECT_TRUE(commands.empty()); // chosen and run by the popup itself, nothing posted

    // The menu's image list reaches every handle of it, a sub-menu's own
    // list its branch; a freed list is no longer drawn from.
    auto* images = new TImageList(nullptr);
    auto* other = new TImageList(nullptr);
    // Reads the handle from the list at the time of the call, so it must not be used for a list
    // already deleted.
    const auto list = [&](int n) { return (n == 1 ? images : other)->Handle(); };
    TMenuItem* sub = AddItem(second, u"子项");
    TMenuItem* deeper = AddItem(sub, u"更深");
    AddItem(deeper, u"最深");
    const auto imagesOf = [](TMenuItem* item) {
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_IMAGELIST;
        GetMenuInfo(item->Handle(), &info);
        return info.hImageList;
    };
    popup->SetImages(images);
    // The branch below sub, deeper included, switches to the other list, while its parent keeps
    // the menu's.
    sub->SetSubMenuImages(other);
    EXPECT_EQ(imagesOf(popup->Items()), list(1));
    EXPECT_EQ(imagesOf(second), list(1));
    EXPECT_EQ(imagesOf(sub), list(2));
    EXPECT_EQ(imagesOf(deeper), list(2));
    const HIMAGELIST firstList = list(1);
    // With its own list gone the branch falls back to the menu's list; when that is deleted too,
    // the handles have none.
    delete other;
    EXPECT_EQ(sub->SubMenuImages(), nullptr);
    EXPECT_EQ(imagesOf(deeper), firstList);
    delete images;
    EXPECT_EQ(popup->Images(), nullptr);
    EXPECT_EQ(imagesOf(second), nullptr);
}

} // namespace
