// Owner-drawn menus of the framework: TMenu::OwnerDraw makes every entry
// owner-drawn, and whichever window tracks the menu (the form, or the popup
// menu's own window) has the items measured and drawn by their events, or
// drawn as the menus draw their own items.

#include "MenuFormFixture.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/win/gdi/Gdi.h"

namespace {

using namespace menutest;

// What Windows keeps for a menu entry: its type flags and the value stored with it, here expected
// to be the address of the menu item.
struct TEntry {
    UINT type = 0;
    ULONG_PTR data = 0;
};
TEntry EntryOf(HMENU menu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    // TRUE makes the second argument a position instead of a command. If the call fails the test
    // is marked failed and a zeroed entry comes back.
    EXPECT_TRUE(GetMenuItemInfoW(menu, UINT(position), TRUE, &info));
    return TEntry{info.fType, info.dwItemData};
}

String ClassOf(HWND window) {
    WCHAR name[32]{};
    GetClassNameW(window, name, 32);
    return String(name);
}

TEST_F(MenuTest, OwnerDrawMakesEveryEntryOwnerDrawnAndEachEntryLeadsToItsItem) {
    int told = 0;
    // Takes the place of the fixture's handler, so commands are not recorded in this test; passing
    // the message on keeps the form working.
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == CM_MENUCHANGED) ++told;
        form->WndProc(m);
    });
    // Walks the bar and both visible popups, fetching the handles anew since a change may rebuild
    // them. For each entry the owner-draw flag must match, and the stored value must lead to an
    // item of that very parent, also by way of the lookup from command and value.
    const auto ownerDrawn = [&](bool expected) {
        for (TMenuItem* parent : {menu->Items(), file, help}) {
            const HMENU handle = parent->Handle();
            for (int i = 0; i < GetMenuItemCount(handle); ++i) {
                SCOPED_TRACE(MenuText(handle, i).ToUtf8() + " " + std::to_string(i));
                const TEntry entry = EntryOf(handle, i);
                EXPECT_EQ((entry.type & MFT_OWNERDRAW) != 0, expected);
                auto* item = reinterpret_cast<TMenuItem*>(entry.data);
                EXPECT_EQ(item->Parent(), parent);
                EXPECT_EQ(FindMenuItemOfEntry(item->Command(), entry.data), item);
            }
        }
    };
    menu->SetOwnerDraw(true);
    // Switching the whole menu over is told to the form once, not once per entry.
    EXPECT_EQ(told, 1);
    ownerDrawn(true);
    // Position 3 is the "-" item. It must keep its separator flag next to the owner-draw one.
    EXPECT_EQ(EntryOf(file->Handle(), 3).type, UINT(MFT_SEPARATOR | MFT_OWNERDRAW)) << "a line too";
    // An item added while the menu is owner-drawn has to get the flag as well.
    AddItem(file, u"另存为(&A)");
    ownerDrawn(true);
    menu->SetOwnerDraw(false);
    ownerDrawn(false);

    // Only an entry carrying its item is answered.
    menu->SetOwnerDraw(true);
    int drawn = 0;
    newItem->OnDrawItem = [&](TObject*, TCanvas*, const TRect&, bool) { ++drawn; };
    const HDC dc = GetDC(form->Handle());
    // The command is that of a real item but the stored value, 12345, is not, so the form must
    // leave the message unanswered and call no event.
    DRAWITEMSTRUCT draw{ODT_MENU, 0, newItem->Command(), ODA_DRAWENTIRE, 0, nullptr, dc, RECT{0, 0, 10, 10}, 12345};
    EXPECT_EQ(form->Perform(WM_DRAWITEM, 0, LPARAM(&draw)), 0);
    draw.itemData = ULONG_PTR(newItem);
    EXPECT_EQ(form->Perform(WM_DRAWITEM, 0, LPARAM(&draw)), TRUE);
    EXPECT_EQ(drawn, 1);
    // Read while the item still exists, since deleting the menu takes its items along.
    const UINT command = newItem->Command();
    delete menu;
    // Here the stored value is the address of a freed item. It serves merely as a number to look
    // up and must find nothing.
    EXPECT_EQ(FindMenuItemOfEntry(command, draw.itemData), nullptr) << "a freed menu is forgotten";
    ReleaseDC(form->Handle(), dc);
}

TEST_F(MenuTest, TheFormHasItsBarAndPopupItemsMeasuredAndDrawnByTheirEvents) {
    struct TDrawCall {
        TMenuItem* item;
        TRect rect;
        TOwnerDrawState state;
        HWND window;
    };
    std::vector<TDrawCall> draws;
    // Notes the window behind the canvas, which is how the test tells drawing in the form's frame
    // from drawing in the popup.
    const auto record = [&](TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
        draws.push_back({static_cast<TMenuItem*>(sender), rect, state, WindowFromDC(canvas->Handle())});
        canvas->FillRect(rect);
    };
    String measureFont;
    file->OnMeasureItem = [&](TObject*, TCanvas* canvas, int& width, int&) {
        measureFont = canvas->Font()->Name();
        width = 80;
    };
    file->OnAdvancedDrawItem = record;
    SIZE startedFrom{}, plain{};
    // Keeps the size the event was handed, has Windows measure the same entry by default, then
    // asks for 10 pixels more. The two sizes are compared once the menu is closed.
    newItem->OnMeasureItem = [&](TObject*, TCanvas*, int& width, int& height) {
        startedFrom = SIZE{width, height};
        MeasureMenuItemDefault(file->Handle(), 0, MF_BYPOSITION, &plain);
        height += 10;
    };
    newItem->OnAdvancedDrawItem = record;
    std::vector<bool> saveDrawn;
    saveItem->OnDrawItem = [&](TObject*, TCanvas*, const TRect&, bool selected) { saveDrawn.push_back(selected); };
    // Turned on after the events are in place, so that the measuring this causes already goes
    // through them.
    menu->SetOwnerDraw(true);
    PumpMessages();

    // The bar's item as measured, drawn into the form's frame.
    const HMENU bar = menu->Handle();
    RECT fileItem;
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), bar, 0, &fileItem));
    // The bar gives the item 14 pixels on top of the width the event asked for: 80 becomes 94.
    EXPECT_EQ(fileItem.right - fileItem.left, 80 + 14);
    EXPECT_EQ(measureFont, Screen().MenuFont()->Name());
    ASSERT_FALSE(draws.empty());
    RECT window;
    GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(draws.back().item, file);
    EXPECT_EQ(draws.back().window, form->Handle());
    // GetMenuItemRect answers in screen coordinates, while the canvas starts at the corner of the
    // form's window, at (100, 100), so that corner is subtracted.
    EXPECT_EQ(draws.back().rect, (TRect{fileItem.left - window.left, fileItem.top - window.top,
                                        fileItem.right - window.left, fileItem.bottom - window.top}));

    // Starting at -1, which no count of pixels can be, makes the checks below fail if the second
    // step did not run.
    int checkedInk = -1, plainInk = -1, captionInk = -1;
    RECT newRect{};
    HWND shown = nullptr;
    String shownClass;
    WhileOpen({[&](HWND) {
                   // Runs with the bar active and no popup open yet. Earlier draws of the bar are
                   // dropped before Down opens the menu.
                   draws.clear();
                   DesktopPress(VK_DOWN);
               },
               [&](HWND popup) {
                   shown = popup;
                   shownClass = ClassOf(popup);
                   ASSERT_TRUE(GetMenuItemRect(form->Handle(), file->Handle(), 0, &newRect));
                   // Items without events are drawn as the menus draw theirs.
                   RECT checked, opened;
                   ASSERT_TRUE(GetMenuItemRect(form->Handle(), file->Handle(), 4, &checked));
                   ASSERT_TRUE(GetMenuItemRect(form->Handle(), file->Handle(), 1, &opened));
                   // The caption is counted from 24 pixels in, clear of the 20 pixel strip on the
                   // left where the check mark is looked for.
                   captionInk = DarkPixels(popup, RECT{opened.left + 24, opened.top, opened.right, opened.bottom});
                   checked.right = checked.left + 20;
                   opened.right = opened.left + 20;
                   checkedInk = DarkPixels(popup, checked);
                   plainInk = DarkPixels(popup, opened);
                   // The menu opened with its first item selected, so Return chooses newItem.
                   DesktopPress(VK_RETURN);
               }});
    DesktopPress(VK_MENU);
    RunUntilIdle();
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(clicked, std::vector<TMenuItem*>{newItem});

    EXPECT_EQ(startedFrom, plain) << "measuring starts from the plain size";
    EXPECT_EQ(newRect.bottom - newRect.top, plain.cy + 10);
    EXPECT_GT(captionInk, 10);
    EXPECT_GT(checkedInk, 5);
    EXPECT_EQ(plainInk, 0);
    // Drawn once and unselected: the selection stayed on the first item while the menu was open.
    EXPECT_EQ(saveDrawn, std::vector<bool>{false});
    // The first item opened selected, drawn into the popup window.
    std::vector<TDrawCall> newDraws;
    // The file item of the bar uses the same recorder, so its draws are sorted out first.
    for (const TDrawCall& d : draws)
        if (d.item == newItem) newDraws.push_back(d);
    ASSERT_FALSE(newDraws.empty());
    EXPECT_EQ(newDraws.back().window, shown);
    EXPECT_EQ(shownClass, String(u"#32768"));
    EXPECT_TRUE(newDraws.back().state.Contains(odSelected));
    // A menu opened with the keyboard shows its access keys; the popup test below, opened by a
    // call, expects the opposite.
    EXPECT_FALSE(newDraws.back().state.Contains(odNoAccel)) << "opened from the keyboard";
    EXPECT_EQ(newDraws.back().rect.Bottom - newDraws.back().rect.Top, plain.cy + 10);
}

// Its items drive the menu: the checked item presses Down when first drawn,
// the first item presses Down again once drawn selected, and the checked
// item, drawn selected, Return.
TEST_F(MenuTest, APopupMenusOwnWindowHasItsItemsMeasuredAndDrawnByTheirEvents) {
    auto* popup = new TPopupMenu(form);
    popup->SetOwnerDraw(true);
    TMenuItem* first = AddItem(popup->Items(), u"转换(&C)");
    TMenuItem* checked = AddItem(popup->Items(), u"删除(&D)");
    TMenuItem* disabled = AddItem(popup->Items(), u"属性");
    checked->SetChecked(true);
    disabled->SetEnabled(false);
    disabled->SetDefault(true);
    // Overwrites the proposed size altogether; the width of 150 is the widest and so sets that of
    // the whole menu.
    first->OnMeasureItem = [](TObject*, TCanvas*, int& width, int& height) {
        width = 150;
        height = 30;
    };
    std::vector<bool> firstDrawn;
    // Drawn plain at first, then selected, when it sends the next Down, then plain again once the
    // selection has moved on: false, true, false.
    first->OnDrawItem = [&](TObject*, TCanvas*, const TRect&, bool selected) {
        firstDrawn.push_back(selected);
        if (selected) DesktopPress(VK_DOWN);
    };
    std::vector<TOwnerDrawState> states, disabledStates;
    TRect checkedRect;
    String windowClass;
    checked->OnAdvancedDrawItem = [&](TObject*, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
        states.push_back(state);
        checkedRect = rect;
        windowClass = ClassOf(WindowFromDC(canvas->Handle()));
        // Popup does not return until the menu closes, so the keys must come from within the
        // drawing. This first Down selects the first item; the test on odSelected below then picks
        // this one.
        if (states.size() == 1) DesktopPress(VK_DOWN);
        if (state.Contains(odSelected)) DesktopPress(VK_RETURN);
    };
    disabled->OnAdvancedDrawItem = [&](TObject*, TCanvas*, const TRect&, TOwnerDrawState state) {
        disabledStates.push_back(state);
    };
    popup->Popup(300, 200);
    EXPECT_EQ(clicked, std::vector<TMenuItem*>{checked});

    EXPECT_EQ(firstDrawn, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], (TOwnerDrawState{odChecked, odNoAccel}));
    EXPECT_EQ(states[1], (TOwnerDrawState{odSelected, odChecked, odNoAccel}));
    // The selection stops one item above, so there is no reason to draw this one again.
    ASSERT_EQ(disabledStates.size(), 1u);
    EXPECT_EQ(disabledStates[0], (TOwnerDrawState{odGrayed, odDisabled, odDefault, odNoAccel}));
    EXPECT_EQ(windowClass, String(u"#32768"));
    SIZE plain{};
    ASSERT_TRUE(MeasureMenuItemDefault(popup->Handle(), 1, MF_BYPOSITION, &plain));
    // The first item takes the rows 0 to 30, so this one starts at 30. Its width is the 150 asked
    // for plus 16 added by the menu, 166 in all.
    EXPECT_EQ(checkedRect, (TRect{0, 30, 150 + 16, 30 + plain.cy})) << "below the first, as wide as it";
}

} // namespace
