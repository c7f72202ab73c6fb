/*
 * Checks that TListView and the list window beneath it agree. The tests change items, columns,
 * selection, images and colours through the objects and read them back with LVM messages, or act
 * on the window with mouse and keys and look at the objects and events. View builds the filled
 * list most of them share. Some settings replace the window, so handles are asked for anew and the
 * state has to be carried over. RunUntilIdle lets queued input take effect before a result is
 * read.
 */
#include "../ControlFixture.h"

#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"

namespace {

class ListViewFramework : public FormTest {
protected:
    void SetUp() override { form = ShownForm(TRect{100, 100, 600, 500}); }

    // Three columns and 200 items named in Chinese and Latin by turns, each
    // with its number as data and its size as the first sub-item.
    TListView* View() {
        auto* view = new TListView(form);
        view->SetBounds(10, 10, 320, 220);
        view->SetRowSelect(true);
        const std::pair<const char16_t*, int> columns[] = {{u"名称", 120}, {u"Size", 80}, {u"类型", 60}};
        for (const auto& [caption, width] : columns) {
            TListColumn* column = view->Columns()->Add();
            column->SetCaption(caption);
            column->SetWidth(width);
        }
        // Columns are set up before the view has a parent and items after it, so both orders have
        // to reach the window.
        view->Columns()->Items(1)->SetAlignment(taRightJustify);
        view->SetParent(form);
        // Must be paired with EndUpdate below, which closes the bulk change before the view is
        // used.
        view->Items()->BeginUpdate();
        for (int i = 0; i < 200; ++i) {
            TListItem* item = view->Items()->Add();
            item->SetCaption((i % 2 ? String(u"Item ") : String(u"项目 ")) + String(std::to_string(i)));
            item->SubItems()->Add(String(std::to_string(i * 10)));
            // The number itself is stored in the pointer, which must never be dereferenced; Number
            // turns it back. Item 0 therefore has null as its data.
            item->SetData(reinterpret_cast<void*>(intptr_t(i)));
        }
        view->Items()->EndUpdate();
        // The key presses of the tests go to the focused window. The queue is then emptied, so a
        // test starts without messages left from building the list.
        view->SetFocus();
        RunUntilIdle();
        return view;
    }
    static HWND HeaderOf(TListView* view) {
        return reinterpret_cast<HWND>(SendMessageW(view->Handle(), LVM_GETHEADER, 0, 0));
    }
    static int HeaderHeight(TListView* view) {
        RECT r{};
        GetWindowRect(HeaderOf(view), &r);
        return r.bottom - r.top;
    }
    // The desktop's mouse functions take screen points, while the tests reckon in the client area
    // of the list or its header.
    static POINT ScreenOf(HWND hwnd, int x, int y) {
        POINT pt{x, y};
        ClientToScreen(hwnd, &pt);
        return pt;
    }
    static int Number(TListItem* item) { return int(reinterpret_cast<intptr_t>(item->Data())); }

    TForm* form = nullptr;
};

TEST_F(ListViewFramework, ColumnsAndItemsReachTheWindowAndTheFirstRowLiesUnderTheHeader) {
    TListView* view = View();
    const HWND w = view->Handle();
    EXPECT_EQ(SendMessageW(w, LVM_GETITEMCOUNT, 0, 0), 200);
    EXPECT_EQ(SendMessageW(w, LVM_GETCOLUMNWIDTH, 1, 0), 80);
    LVCOLUMNW column{};
    // The mask names the fields to fill in, here only the format.
    column.mask = LVCF_FMT;
    SendMessageW(w, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
    char16_t text[32] = {};
    LVITEMW item{};
    // The row goes in the message's WPARAM and the column in iSubItem. Row 3 has 3 * 10 as its
    // first sub-item, hence 30.
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(w, LVM_GETITEMTEXTW, 3, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(String(text), u"30");
    // On input the rectangle's left field says which part of the item is wanted; the call then
    // overwrites it with the coordinates.
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(w, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    EXPECT_EQ(first.top, HeaderHeight(view));
    const TRect shown = view->Items()->Item(0)->DisplayRect();
    EXPECT_EQ(shown.Top, first.top);
    // The row ends with the last column, 120 + 80 + 60, not at the view's width of 320.
    EXPECT_EQ(shown.Right, 260);
    EXPECT_EQ(view->GetItemAt(50, first.top + 2), view->Items()->Item(0));
}

TEST_F(ListViewFramework, AHeaderClickNamesTheColumnAndCustomSortReorders) {
    TListView* view = View();
    TListColumn* clicked = nullptr;
    view->OnColumnClick = [&](TObject*, TListColumn* column) { clicked = column; };
    // The second column spans 120 to 199 in the header, so 160 is its middle, clear of the
    // dividers.
    DesktopClick(ScreenOf(HeaderOf(view), 160, 4));
    RunUntilIdle();
    EXPECT_EQ(clicked, view->Columns()->Items(1));

    view->Items()->Item(5)->SetSelected(true);
    // The values compared are the TListItem pointers, not their data. Taking a from b puts the
    // highest number first.
    const TLVCompare descending = [](LPARAM a, LPARAM b, LPARAM) {
        return Number(reinterpret_cast<TListItem*>(b)) - Number(reinterpret_cast<TListItem*>(a));
    };
    EXPECT_TRUE(view->CustomSort(descending, 0));
    EXPECT_EQ(view->Items()->Item(0)->Caption(), u"Item 199");
    EXPECT_EQ(Number(view->Items()->Item(199)), 0);
    EXPECT_EQ(Number(view->Selected()), 5) << "the selection goes with its item";
    // In descending order number n stands at 199 - n, so number 5 is at 194.
    EXPECT_EQ(view->Selected()->Index(), 194);
    char16_t text[32] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(view->Handle(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(String(text), u"Item 199") << "the window follows the kept order";

    // Without a comparison: OnCompare decides, else the captions.
    view->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& compare) { compare = Number(a) - Number(b); };
    // By caption the Latin names would come before the Chinese ones and item 0 could not lead, so
    // this order shows that OnCompare was used.
    view->AlphaSort();
    EXPECT_EQ(Number(view->Items()->Item(0)), 0);
    EXPECT_EQ(Number(view->Items()->Item(199)), 199);
}

// With a sort type set, an item whose sort key changes moves to its place, in the window too,
// taking its selection along; items come in through Add and then get their data and caption.
TEST_F(ListViewFramework, SortTypeKeepsAddedAndChangedItemsInTheirPlace) {
    // One change to the item that bears the given caption at that moment.
    struct TEdit {
        const char16_t* item;
        const char16_t* caption; // null: unchanged
        // 0 is a value to set, so only a negative number can mean unchanged.
        int data;                // negative: unchanged
    };
    const struct {
        const char* what;
        TSortType type;
        bool compareData; // an OnCompare by Data
        std::vector<std::pair<const char16_t*, int>> added;
        std::vector<const char16_t*> afterAdding;
        std::vector<TEdit> edits;
        // Second case traced: the data 1, 2, 3 give b, c, a. Setting c to 9 moves nothing under
        // stText; renaming b to x then sorts all by data 1, 3, 9, giving x, a, c. Had only the
        // renamed item moved, c would still stand before a.
        std::vector<const char16_t*> afterEditing;
    } cases[] = {
        {"stText by captions", stText, false, {{u"Cherry", 1}, {u"香蕉", 2}, {u"apple", 3}, {u"Banana", 4}},
         {u"apple", u"Banana", u"Cherry", u"香蕉"}, {{u"apple", u"Date", -1}},
         {u"Banana", u"Cherry", u"Date", u"香蕉"}},
        {"stText sorts all by OnCompare on a caption change only", stText, true, {{u"a", 3}, {u"b", 1}, {u"c", 2}},
         {u"b", u"c", u"a"}, {{u"c", nullptr, 9}, {u"b", u"x", -1}}, {u"x", u"a", u"c"}},
        {"stData with OnCompare on a data change only", stData, true, {{u"c", 30}, {u"a", 10}, {u"b", 20}},
         {u"a", u"b", u"c"}, {{u"a", nullptr, 25}, {u"b", u"z", -1}}, {u"z", u"a", u"c"}},
        {"stBoth on either", stBoth, true, {{u"c", 3}, {u"a", 1}, {u"b", 2}}, {u"a", u"b", u"c"},
         {{u"a", nullptr, 5}, {u"b", u"y", -1}}, {u"y", u"c", u"a"}},
        {"stNone keeps the order of adding", stNone, false, {{u"c", 3}, {u"a", 1}, {u"b", 2}}, {u"c", u"a", u"b"},
         {{u"c", u"0", 0}}, {u"0", u"a", u"b"}},
    };
    for (const auto& c : cases) {
        auto* view = new TListView(form);
        view->SetBounds(10, 10, 200, 150);
        view->Columns()->Add()->SetCaption(u"名称");
        view->SetParent(form);
        view->SetSortType(c.type);
        if (c.compareData)
            view->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& compare) {
                compare = Number(a) - Number(b);
            };
        for (const auto& [caption, data] : c.added) {
            // The pointer stays good while the two calls below move the item to its place; an
            // index would not.
            TListItem* item = view->Items()->Add();
            item->SetData(reinterpret_cast<void*>(intptr_t(data)));
            item->SetCaption(caption);
        }
        // Reads the captions in the objects' order and in the window's, checks that they match and
        // that each item knows its index, and returns the objects' order for comparison.
        auto order = [&] {
            std::vector<String> kept, shown;
            char16_t text[32] = {};
            for (int i = 0; i < view->Items()->Count(); ++i) {
                EXPECT_EQ(view->Items()->Item(i)->Index(), i) << c.what;
                kept.push_back(view->Items()->Item(i)->Caption());
                LVITEMW item{};
                item.pszText = text;
                item.cchTextMax = 32;
                SendMessageW(view->Handle(), LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
                shown.push_back(text);
            }
            EXPECT_EQ(shown, kept) << c.what << ": the window shows the kept order";
            return kept;
        };
        auto named = [&](const char16_t* caption) {
            for (int i = 0; i < view->Items()->Count(); ++i)
                if (view->Items()->Item(i)->Caption() == caption) return view->Items()->Item(i);
            // The cast gives both returns the same type, which a lambda without a declared return
            // type needs.
            return static_cast<TListItem*>(nullptr);
        };
        EXPECT_EQ(order(), std::vector<String>(c.afterAdding.begin(), c.afterAdding.end())) << c.what;
        // Looked up before the edits, as the first of them may rename the item; the pointer is
        // compared again at the end.
        TListItem* selected = named(c.edits.front().item);
        ASSERT_TRUE(selected) << c.what;
        view->SetSelected(selected);
        for (const TEdit& e : c.edits) {
            TListItem* item = named(e.item);
            ASSERT_TRUE(item) << c.what;
            // Data goes first, then the caption, so an edit with both would sort by the new data
            // when the caption changes.
            if (e.data >= 0) item->SetData(reinterpret_cast<void*>(intptr_t(e.data)));
            if (e.caption) item->SetCaption(e.caption);
        }
        EXPECT_EQ(order(), std::vector<String>(c.afterEditing.begin(), c.afterEditing.end())) << c.what;
        EXPECT_EQ(view->Selected(), selected) << c.what << ": the selection goes with its item";
        // The form would otherwise keep the view until the test ends, lying under those of the
        // later cases.
        delete view;
    }
}

TEST_F(ListViewFramework, KeysMoveTheFocusAndScrollWithEventsOnTheWay) {
    TListView* view = View();
    std::vector<uint16_t> keys;
    view->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
    std::vector<std::pair<int, bool>> selections;
    view->OnSelectItem = [&](TObject*, TListItem* item, bool selected) { selections.emplace_back(Number(item), selected); };
    const int page = int(SendMessageW(view->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    // With only 2 rows the focus on item 1 would already be at the page's end, and the first Page
    // Down would scroll at once.
    ASSERT_GT(page, 2);
    DesktopPress(VK_DOWN);
    DesktopPress(VK_DOWN);
    RunUntilIdle();
    EXPECT_EQ(view->ItemFocused(), view->Items()->Item(1));
    // Without a focused item the first Down lands on item 0. The second deselects 0 before it
    // selects 1.
    EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
    DesktopPress(VK_NEXT);
    RunUntilIdle();
    // The first Page Down goes to the last visible row without scrolling. The next makes that row
    // the top one: with 10 rows a page the focus goes to 9 and then to 18, with 9 on top.
    EXPECT_EQ(view->ItemFocused()->Index(), page - 1);
    EXPECT_EQ(view->TopItem()->Index(), 0);
    DesktopPress(VK_NEXT);
    RunUntilIdle();
    EXPECT_EQ(view->ItemFocused()->Index(), 2 * (page - 1));
    EXPECT_EQ(view->TopItem()->Index(), page - 1);
    DesktopPress(VK_END);
    RunUntilIdle();
    EXPECT_EQ(view->Selected(), view->Items()->Item(199));
    // The last page is full: with 10 rows it begins at 190.
    EXPECT_EQ(view->TopItem()->Index(), 200 - page);
    EXPECT_EQ(keys, (std::vector<uint16_t>{VK_DOWN, VK_DOWN, VK_NEXT, VK_NEXT, VK_END}));
}

TEST_F(ListViewFramework, ADoubleClickOnARowReachesOnDblClick) {
    TListView* view = View();
    int clicks = 0, doubleClicks = 0;
    view->OnClick = [&](TObject*) { ++clicks; };
    view->OnDblClick = [&](TObject*) { ++doubleClicks; };
    const TRect row = view->Items()->Item(2)->DisplayRect();
    const POINT pt = ScreenOf(view->Handle(), 40, (row.Top + row.Bottom) / 2);
    DesktopClick(pt);
    // The second press at the same point completes a double click and raises OnDblClick in place
    // of another OnClick, so each counts 1.
    DesktopClick(pt);
    RunUntilIdle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(view->Selected(), view->Items()->Item(2));
}

TEST_F(ListViewFramework, ADividerDragChangesTheColumnWidth) {
    TListView* view = View();
    const HWND header = HeaderOf(view);
    const int y = HeaderHeight(view) / 2;
    // The first divider lies at 120 and is gripped one pixel to its left. The pull from 119 to 169
    // adds 50, and the grip's offset is kept, so the width becomes 170 rather than 169.
    DesktopMouseMove(ScreenOf(header, 119, y));
    DesktopMouseButton(TDesktopButton::Left, true, ScreenOf(header, 119, y));
    DesktopMouseMove(ScreenOf(header, 140, y));
    DesktopMouseMove(ScreenOf(header, 169, y));
    DesktopMouseButton(TDesktopButton::Left, false, ScreenOf(header, 169, y));
    RunUntilIdle();
    EXPECT_EQ(SendMessageW(view->Handle(), LVM_GETCOLUMNWIDTH, 0, 0), 170);
    // The column object has to learn the width that the user gave the window.
    EXPECT_EQ(view->Columns()->Items(0)->Width(), 170);
}

TEST_F(ListViewFramework, ItemsStateAndWidthsSurviveANewWindow) {
    TListView* view = View();
    // Comes before the selections, since with single selection choosing item 7 would deselect item
    // 3.
    view->SetMultiSelect(true);
    view->Items()->Item(3)->SetSelected(true);
    view->Items()->Item(7)->SetSelected(true);
    view->SetItemFocused(view->Items()->Item(7));
    // Scrolls far from the focused item 7, so the top row kept below is neither 0 nor simply the
    // one that shows the focus.
    view->Items()->Item(150)->MakeVisible(false);
    view->Columns()->Items(2)->SetWidth(90);
    const int top = view->TopItem()->Index();
    int events = 0;
    // Attached after the selections above, so it counts only what the new window brings about.
    view->OnSelectItem = [&](TObject*, TListItem*, bool) { ++events; };
    const HWND old = view->Handle();
    view->SetHideSelection(false); // a new window
    RunUntilIdle();
    ASSERT_NE(view->Handle(), old);
    EXPECT_EQ(events, 0) << "a new window is no selection by the user";
    EXPECT_EQ(SendMessageW(view->Handle(), LVM_GETITEMCOUNT, 0, 0), 200);
    EXPECT_EQ(view->SelCount(), 2);
    EXPECT_TRUE(view->Items()->Item(3)->Selected());
    EXPECT_EQ(view->ItemFocused(), view->Items()->Item(7));
    EXPECT_EQ(view->TopItem()->Index(), top);
    EXPECT_EQ(view->Columns()->Items(2)->Width(), 90);
    EXPECT_EQ(view->Items()->Item(9)->SubItems()->Strings(0), u"90");
    // The items must be tied to the new window: a later change has to show there, not just in the
    // object.
    view->Items()->Item(9)->SubItems()->SetStrings(0, u"nine");
    char16_t text[32] = {};
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(view->Handle(), LVM_GETITEMTEXTW, 9, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(String(text), u"nine");
}

TEST_F(ListViewFramework, SmallImagesFollowTheImageListAndItsGoing) {
    TListView* view = View();
    auto* images = new TImageList(form, 20, 20);
    view->SetSmallImages(images);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(view->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
              images->Handle());
    const TRect row = view->Items()->Item(0)->DisplayRect();
    // A row has at least the image's height of 20 and one pixel more.
    EXPECT_GE(row.Bottom - row.Top, 21) << "rows make room for the images";
    // The new window starts without an image list, so the view has to hand it over again.
    view->RecreateWnd();
    RunUntilIdle();
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(view->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
              images->Handle());
    // The view outlives the list and must let go of it in both places, the property and the
    // window, or it would keep a dangling pointer.
    delete images;
    EXPECT_EQ(view->SmallImages(), nullptr);
    EXPECT_EQ(SendMessageW(view->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
}

// Color and the font's colour reach the window as its background, text
// background and text colours, system colours as their present values, and
// a new window takes them too.
TEST_F(ListViewFramework, ColorAndFontColourReachTheWindow) {
    TListView* view = View();
    // Asks for the handle at each call, because the window is replaced between the calls.
    const auto colours = [view] {
        const HWND w = view->Handle();
        return std::vector<COLORREF>{COLORREF(SendMessageW(w, LVM_GETBKCOLOR, 0, 0)),
                                     COLORREF(SendMessageW(w, LVM_GETTEXTBKCOLOR, 0, 0)),
                                     COLORREF(SendMessageW(w, LVM_GETTEXTCOLOR, 0, 0))};
    };
    EXPECT_EQ(colours(), (std::vector<COLORREF>{ColorToRGB(clWindow), ColorToRGB(clWindow), ColorToRGB(clWindowText)}));
    view->SetColor(TColor(0x203040));
    view->Font()->SetColor(TColor(0x0000C0));
    EXPECT_EQ(colours(), (std::vector<COLORREF>{0x203040, 0x203040, 0x0000C0}));
    view->SetMultiSelect(true); // a new window
    EXPECT_EQ(colours(), (std::vector<COLORREF>{0x203040, 0x203040, 0x0000C0}));
}

} // namespace
