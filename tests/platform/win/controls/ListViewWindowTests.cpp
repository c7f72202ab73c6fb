/*
 * Drives a report-mode SysListView32 control with window messages and simulated desktop input,
 * then checks its answers, its notifications and the pixels it paints. A shared helper builds a
 * filled view, gives it the focus, lets pending work run and empties the recorded notes, so what a
 * test finds in them comes from its own actions. Points are given in client coordinates and rest
 * on the column edges at 120, 200 and 260, while row positions are asked from the control because
 * the row height is not fixed. Input has to be followed by an idle run before its effects are
 * checked.
 */
#include "ListViewFixture.h"

#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/input/Input.h"

namespace {

// Helpers that turn the control's message interface into plain values, so that the tests compare
// indices, strings and rectangles. They hold no state of their own; the notes and the parent
// window are shared through the base class.
class ListViewWindow : public ListViewTest {
protected:
    // Far more rows than fit in a view 200 pixels high, which the paging and scrolling tests need.
    static constexpr int kItems = 200;
    // Where a caption starts: the cell's margin.
    static constexpr int kCaptionLeft = 6;

    // Three columns (120, 80, 60) and 200 items named in Chinese and Latin by
    // turns, each with its number as data and two sub-items.
    HWND View(DWORD style, DWORD exStyle = LVS_EX_FULLROWSELECT) {
        // The columns add up to 260 of the 300 pixels, leaving a strip on the right that belongs
        // to no column. Tests probe it at x 270 and 280, so widening a column here would break
        // them.
        const HWND view = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 10, 10,
                                          300, 200, parent, reinterpret_cast<HMENU>(uintptr_t(9)), nullptr, nullptr);
        // A mask of 0 in wParam replaces the extended styles as a whole, so passing 0 as exStyle
        // really turns full row selection off.
        SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(exStyle));
        const std::pair<const char16_t*, int> columns[] = {{u"名称", 120}, {u"Size", 80}, {u"类型", 60}};
        for (int i = 0; i < 3; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            // The structure wants a writable pointer, but inserting only reads the text.
            column.pszText = const_cast<LPWSTR>(columns[i].first);
            column.cx = columns[i].second;
            EXPECT_EQ(SendMessageW(view, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column)), i);
        }
        for (int i = 0; i < kItems; ++i) {
            // Even numbers get the Chinese name and odd ones the Latin: 6 becomes "项目 6" and 7
            // becomes "Item 7". The string lives for one pass of the loop, which is enough because
            // SendMessageW returns only after the item is inserted.
            const String name = (i % 2 ? String(u"Item ") : String(u"项目 ")) + Number(i);
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(name.c_str());
            // The data is the number the item was inserted with. It stays with the item when
            // sorting changes its index, and the sort test compares by it.
            item.lParam = i;
            EXPECT_EQ(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
            // Item 7 gets "70" in column 1. Column 2 is left unset on purpose: its cells stay
            // empty, so a pixel there shows pure background.
            const String size = Number(i * 10);
            item.iSubItem = 1;
            item.pszText = const_cast<LPWSTR>(size.c_str());
            SendMessageW(view, LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
        // Keys go to the focused window, and a selection is painted in the highlight colour only
        // while the view has the focus.
        SetFocus(view);
        RunUntilIdle();
        // This has to come after the idle run, or notes caused by filling and focusing the view
        // would be counted in the test.
        notes.clear();
        return view;
    }
    static String Number(int n) {
        // Decimal digits and the minus sign are ASCII, so widening them one by one gives valid
        // UTF-16.
        const std::string s = std::to_string(n);
        return String(s.begin(), s.end());
    }
    // Returns at most 63 characters, the 64th place being for the terminator. The zeroed buffer
    // makes the result empty if nothing is written.
    static String ItemText(HWND view, int index, int sub = 0) {
        char16_t buffer[64] = {};
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(view, LVM_GETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    // Each search starts after the index given, so -1 begins at the first item and the -1 answered
    // at the end stops the loop. Indices come out ascending, and the expected lists must be
    // written that way.
    static std::vector<int> Selected(HWND view) {
        std::vector<int> found;
        for (int i = int(SendMessageW(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i >= 0;
             i = int(SendMessageW(view, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED)))
            found.push_back(i);
        return found;
    }
    // Answers -1 when no item has the focus.
    static int Focused(HWND view) { return int(SendMessageW(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)); }
    static int Top(HWND view) { return int(SendMessageW(view, LVM_GETTOPINDEX, 0, 0)); }
    static RECT ItemRect(HWND view, int index, int code = LVIR_BOUNDS) {
        // The message reads the wanted part from the left member and then overwrites the structure
        // with the rectangle, so the code must be put there before the call.
        RECT r{code, 0, 0, 0};
        SendMessageW(view, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static HWND HeaderOf(HWND view) { return reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)); }
    static int HeaderHeight(HWND view) {
        RECT r{};
        // These are screen coordinates, but only their difference is used, so no conversion is
        // needed.
        GetWindowRect(HeaderOf(view), &r);
        return r.bottom - r.top;
    }
    // Runs until idle after the press, so the caller can check the outcome at once.
    static void Key(UINT vk) {
        DesktopPress(vk);
        RunUntilIdle();
    }
};

TEST_F(ListViewWindow, ItemsAnswerTheirTextsDataAndRowRectangles) {
    const HWND view = View(0);
    EXPECT_EQ(SendMessageW(view, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), kItems);
    EXPECT_EQ(ItemText(view, 0), u"项目 0");
    EXPECT_EQ(ItemText(view, 7), u"Item 7");
    EXPECT_EQ(ItemText(view, 7, 1), u"70");
    EXPECT_EQ(ItemText(view, 7, 2), u"") << "a sub-item never set";
    LVITEMW probe{};
    // The zeroed probe has neither a buffer nor a size, and the answer is the full length of "Item
    // 7" without the terminator.
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&probe)), 6) << "length first";
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    probe.pszText = small;
    // The size counts the terminator: 3 leaves room for "It" and a null. The fourth element keeps
    // its x, which shows that nothing is written past the size given.
    probe.cchTextMax = 3;
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&probe)), 2);
    EXPECT_EQ(String(small), u"It");
    EXPECT_EQ(small[3], u'x');

    const int header = HeaderHeight(view);
    EXPECT_GT(header, 10);
    const RECT first = ItemRect(view, 0);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, header) << "the first row lies right under the header";
    EXPECT_EQ(first.right, 260) << "as wide as the columns";
    const int row = first.bottom - first.top;
    EXPECT_GT(row, 10);
    EXPECT_EQ(ItemRect(view, 1).top, first.bottom);
    RECT client{};
    GetClientRect(view, &client);
    // The integer division drops a row that is only partly in sight, and the header's height does
    // not count as room for rows.
    EXPECT_EQ(SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0), (client.bottom - header) / row);

    // The selected first row shows the highlight across its rectangle, and only there.
    Click(view, 200, first.top + row / 2);
    RunUntilIdle();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // x 250 lies in the column without texts, so no glyph can disturb the colour read here.
    EXPECT_EQ(ScreenPixel(view, 250, first.top + 2), highlight);
    EXPECT_EQ(ScreenPixel(view, 250, first.bottom - 2), highlight);
    EXPECT_NE(ScreenPixel(view, 250, first.bottom + 2), highlight);
    EXPECT_NE(ScreenPixel(view, 270, first.top + 2), highlight) << "right of the last column";

    // x 150 falls in the second column (120 to 199) and y in the middle of the second row, hence
    // item 1 and sub-item 1.
    LVHITTESTINFO hit{{150, first.bottom + row / 2}, 0, 0, 0};
    EXPECT_EQ(SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 1);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
}

// Each view is destroyed before the next is made, because they all take the same place on the
// screen and the check reads screen pixels.
TEST_F(ListViewWindow, TheSelectionShowsWithoutTheFocusOnlyWhenAskedTo) {
    struct TCase {
        const char* what;
        DWORD style;
        bool focused;
        COLORREF expected;
    } const cases[] = {
        {"focused", 0, true, GetSysColor(COLOR_HIGHLIGHT)},
        {"unfocused", 0, false, GetSysColor(COLOR_WINDOW)},
        {"unfocused, always shown", LVS_SHOWSELALWAYS, false, GetSysColor(COLOR_BTNFACE)},
    };
    for (const TCase& c : cases) {
        const HWND view = View(c.style);
        LVITEMW state{};
        // The mask limits the change to the selected bit, so the item does not get the focus state
        // as well.
        state.state = state.stateMask = LVIS_SELECTED;
        SendMessageW(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
        // The helper has already focused the view, so the unfocused cases must move the focus
        // away.
        SetFocus(c.focused ? view : parent);
        RunUntilIdle();
        const RECT row = ItemRect(view, 1);
        EXPECT_EQ(ScreenPixel(view, 250, row.top + 2), c.expected) << c.what;
        DestroyWindow(view);
    }
}

TEST_F(ListViewWindow, SmallImagesSitBeforeTheCaptionAndSetTheRowHeight) {
    const HWND view = View(0);
    const HIMAGELIST images = ImageList_Create(20, 20, ILC_COLOR32, 1, 1);
    const HDC screen = GetDC(view);
    const HBITMAP red = CreateCompatibleBitmap(screen, 20, 20);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(red));
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 20, 20};
    FillRect(dc, &all, brush);
    // A bitmap must not be selected into a device context when it is handed to ImageList_Add, so
    // the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(view, screen);
    ImageList_Add(images, red, nullptr);
    SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    LVITEMW item{};
    // With only this flag set, the message changes the image and leaves the text and data alone.
    item.mask = LVIF_IMAGE;
    item.iItem = 2;
    item.iImage = 0;
    SendMessageW(view, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    UpdateWindow(view);
    RunUntilIdle();
    const RECT row = ItemRect(view, 2);
    // The images are 20 pixels high, and a row has to be at least one pixel higher.
    EXPECT_GE(row.bottom - row.top, 21);
    const RECT icon = ItemRect(view, 2, LVIR_ICON), label = ItemRect(view, 2, LVIR_LABEL);
    EXPECT_EQ(icon.right - icon.left, 20);
    EXPECT_EQ(label.left, icon.right);
    EXPECT_EQ(ScreenPixel(view, 10, (row.top + row.bottom) / 2), RGB(255, 0, 0));
    EXPECT_NE(ScreenPixel(view, 10, ItemRect(view, 1).top + 2), RGB(255, 0, 0)) << "an item without an image";
    DestroyWindow(view);
    ImageList_Destroy(images);
    DeleteObject(ToGdiObject(red));
    DeleteObject(ToGdiObject(brush));
}

TEST_F(ListViewWindow, AClickOnAHeaderItemReportsItsColumn) {
    const HWND view = View(0);
    // x 150 in the header is over the second column, so the note carries column 1. Its item is -1
    // because no row is involved.
    Click(HeaderOf(view), 150, 5);
    RunUntilIdle();
    EXPECT_EQ(NotesOf(LVN_COLUMNCLICK), (std::vector<TListViewNote>{{LVN_COLUMNCLICK, -1, 1}}));
    // Making the second view empties the notes, so the click on the first header does not count
    // below.
    const HWND quiet = View(LVS_NOSORTHEADER);
    Click(HeaderOf(quiet), 150, 5);
    RunUntilIdle();
    EXPECT_TRUE(NotesOf(LVN_COLUMNCLICK).empty()) << "the header of a view without sorting has flat items";
}

TEST_F(ListViewWindow, SortingByTheCallerReordersItemsAndKeepsTheirState) {
    const HWND view = View(0);
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&state));
    // A positive result puts b first, so larger numbers come first. The data runs from 0 to 199,
    // so the subtraction cannot overflow.
    const PFNLVCOMPARE descending = [](LPARAM a, LPARAM b, LPARAM) { return int(b - a); };
    EXPECT_TRUE(SendMessageW(view, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(descending)));
    EXPECT_EQ(ItemText(view, 0), u"Item 199");
    EXPECT_EQ(ItemText(view, 199), u"项目 0");
    // Number 3 ends up at 199 - 3 = 196 and brings its sub-item "30", its selection and its focus
    // with it.
    EXPECT_EQ(ItemText(view, 196, 1), u"30");
    EXPECT_EQ(Selected(view), (std::vector<int>{196}));
    EXPECT_EQ(Focused(view), 196);
    // By index: the comparison gets the places before the sort, here turned round again.
    EXPECT_TRUE(SendMessageW(view, LVM_SORTITEMSEX, 0, reinterpret_cast<LPARAM>(descending)));
    // Before this second sort, index 199 held number 0. Ordering by descending index puts it first
    // again, and number 3 returns from 196 to 3.
    EXPECT_EQ(ItemText(view, 0), u"项目 0");
    EXPECT_EQ(ItemText(view, 199), u"Item 199");
    EXPECT_EQ(Selected(view), (std::vector<int>{3}));
    EXPECT_EQ(Focused(view), 3);
}

TEST_F(ListViewWindow, KeysMoveTheFocusAndSelectionAndScroll) {
    // With single selection the selected item is the focused one, which lets each step check both
    // against one number.
    const HWND view = View(LVS_SINGLESEL);
    const int page = int(SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 2);
    // Each step starts where the one before it ended, so their order matters. With a page of 10
    // rows, Page Down goes to 9, then to 18 with row 9 on top; Up gives 17, End gives 199 with row
    // 190 on top, and Page Up goes to 190.
    struct TStep {
        const char* what;
        UINT vk;
        int focus;
        int top;
    } const steps[] = {
        {"Down from nothing", VK_DOWN, 0, 0},
        {"Down", VK_DOWN, 1, 0},
        {"Page Down to the last row in sight", VK_NEXT, page - 1, 0},
        {"Page Down again a page further", VK_NEXT, 2 * (page - 1), page - 1},
        {"Up", VK_UP, 2 * (page - 1) - 1, page - 1},
        {"End", VK_END, kItems - 1, kItems - page},
        {"Down at the end", VK_DOWN, kItems - 1, kItems - page},
        {"Page Up to the first row in sight", VK_PRIOR, kItems - page, kItems - page},
        {"Home", VK_HOME, 0, 0},
    };
    for (const TStep& step : steps) {
        Key(step.vk);
        EXPECT_EQ(Focused(view), step.focus) << step.what;
        EXPECT_EQ(Selected(view), (std::vector<int>{step.focus})) << step.what;
        EXPECT_EQ(Top(view), step.top) << step.what;
        // A row scrolled out at the top would lie behind the header, so its top must not be above
        // the header's lower edge.
        EXPECT_EQ(ItemRect(view, step.focus).top >= HeaderHeight(view), true) << step.what << ": out of sight";
    }
    const auto keys = NotesOf(LVN_KEYDOWN);
    // One note for each key, even for Down at the end, which moves nothing. The assertion also
    // guards front and back below against an empty list.
    ASSERT_EQ(keys.size(), std::size(steps));
    EXPECT_EQ(keys.front().item, VK_DOWN);
    EXPECT_EQ(keys.back().item, VK_HOME);
    // Each move takes the selection from one item to the next.
    notes.clear();
    Key(VK_DOWN);
    // Home left item 0 selected and focused. The last number in each note is the item's new state:
    // item 0 loses the selection but keeps the focus, item 1 is selected, item 0 loses the focus,
    // and item 1 gains it.
    EXPECT_EQ(NotesOf(LVN_ITEMCHANGED), (std::vector<TListViewNote>{{LVN_ITEMCHANGED, 0, int(LVIS_FOCUSED)},
                                                                   {LVN_ITEMCHANGED, 1, int(LVIS_SELECTED)},
                                                                   {LVN_ITEMCHANGED, 0, 0},
                                                                   {LVN_ITEMCHANGED, 1, int(LVIS_SELECTED | LVIS_FOCUSED)}}));
    Key(VK_RETURN);
    EXPECT_EQ(NotesOf(NM_RETURN).size(), 1u);
}

TEST_F(ListViewWindow, MultipleSelectionFollowsShiftAndControl) {
    const HWND view = View(0);
    const int row = ItemRect(view, 0).bottom - ItemRect(view, 0).top, top = ItemRect(view, 0).top;
    Click(view, 50, top + row / 2);
    // Time passes between the clicks so that they are not taken as a pair. The double-click test
    // leaves this out between its two left clicks.
    Advance(1000);
    DesktopKey(VK_SHIFT, true);
    // The middle of row 3. Shift selects from the anchor, row 0, up to here.
    Click(view, 50, top + 3 * row + row / 2);
    DesktopKey(VK_SHIFT, false);
    RunUntilIdle();
    EXPECT_EQ(Selected(view), (std::vector<int>{0, 1, 2, 3}));
    Advance(1000);
    DesktopKey(VK_CONTROL, true);
    // Ctrl takes row 1 out of the selection, yet the focus and the anchor still move to it.
    Click(view, 50, top + row + row / 2);
    DesktopKey(VK_CONTROL, false);
    RunUntilIdle();
    EXPECT_EQ(Selected(view), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Focused(view), 1);
    // The focus goes from 1 to 2, and the range from the anchor replaces the old selection, so 0
    // and 3 drop out.
    DesktopPressWith(VK_SHIFT, VK_DOWN);
    RunUntilIdle();
    EXPECT_EQ(Selected(view), (std::vector<int>{1, 2})) << "from the anchor the Ctrl click set";
}

TEST_F(ListViewWindow, ClicksAndDoubleClicksNotifyTheItem) {
    const HWND view = View(0);
    const RECT second = ItemRect(view, 1);
    const int y = (second.top + second.bottom) / 2;
    Click(view, 30, y);
    Click(view, 30, y);
    RunUntilIdle();
    Advance(1000);
    Click(view, 30, y, TDesktopButton::Right);
    RunUntilIdle();
    // State changes and other notes are left out, but the order is kept, so the comparison also
    // checks that the plain click comes before the double click.
    std::vector<TListViewNote> clicks;
    for (const TListViewNote& n : notes)
        if (n.code == NM_CLICK || n.code == NM_DBLCLK || n.code == NM_RCLICK) clicks.push_back(n);
    EXPECT_EQ(clicks, (std::vector<TListViewNote>{{NM_CLICK, 1, 0}, {NM_DBLCLK, 1, 0}, {NM_RCLICK, 1, 0}}));
    EXPECT_EQ(Selected(view), (std::vector<int>{1}));
}

TEST_F(ListViewWindow, AClickBesideTheFirstColumnHitsNothingWithoutFullRowSelection) {
    // No extended styles, so only the first column belongs to the item for the mouse.
    const HWND view = View(0, 0);
    const RECT first = ItemRect(view, 0);
    // x 200 is beyond the first column, which ends at 120. The click is still reported, with -1
    // for the item.
    Click(view, 200, (first.top + first.bottom) / 2);
    RunUntilIdle();
    EXPECT_TRUE(Selected(view).empty());
    EXPECT_EQ(NotesOf(NM_CLICK), (std::vector<TListViewNote>{{NM_CLICK, -1, 0}}));
    Click(view, 60, (first.top + first.bottom) / 2);
    RunUntilIdle();
    EXPECT_EQ(Selected(view), (std::vector<int>{0}));
}

TEST_F(ListViewWindow, DraggingAHeaderDividerChangesTheColumnWidth) {
    const HWND view = View(0);
    const int y = HeaderHeight(view) / 2;
    // The divider after the second column is at 200, and 199 is close enough to grab it. Moving by
    // 40 widens that column from 80 to 120 and the rows from 260 to 300.
    Drag(HeaderOf(view), {199, y}, {239, y});
    EXPECT_EQ(SendMessageW(view, LVM_GETCOLUMNWIDTH, 1, 0), 120);
    EXPECT_EQ(ItemRect(view, 0).right, 300) << "rows follow the columns";
    EXPECT_TRUE(SendMessageW(view, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(90, 0)));
    EXPECT_EQ(SendMessageW(view, LVM_GETCOLUMNWIDTH, 2, 0), 90);
}

TEST_F(ListViewWindow, ScrollingMovesRowsAndTheHeaderTogether) {
    const HWND view = View(0);
    const int row = ItemRect(view, 0).bottom - ItemRect(view, 0).top;
    // In report view the vertical amount is in pixels, so three row heights move the top by three
    // items.
    EXPECT_TRUE(SendMessageW(view, LVM_SCROLL, 0, 3 * row));
    EXPECT_EQ(Top(view), 3);
    EXPECT_TRUE(SendMessageW(view, LVM_ENSUREVISIBLE, 150, FALSE));
    const int page = int(SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0));
    // An item below the view comes in as the last whole row: with a page of 10, item 150 needs 141
    // on top. An item above comes in as the first row, as the next call shows.
    EXPECT_EQ(Top(view), 150 - page + 1);
    EXPECT_TRUE(SendMessageW(view, LVM_ENSUREVISIBLE, 10, FALSE));
    EXPECT_EQ(Top(view), 10);
    EXPECT_EQ(ItemRect(view, 10).top, HeaderHeight(view));
    // The columns now total 120 + 80 + 200 = 400, more than the client's width, so there is
    // something to scroll sideways.
    SendMessageW(view, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(200, 0));
    EXPECT_TRUE(SendMessageW(view, LVM_SCROLL, 1000, 0)); // as far right as the columns reach
    RECT client{}, header{};
    GetClientRect(view, &client);
    GetWindowRect(HeaderOf(view), &header);
    POINT origin{header.left, header.top};
    // GetWindowRect answers in screen coordinates, while the row rectangles are relative to the
    // view.
    ScreenToClient(view, &origin);
    EXPECT_EQ(ItemRect(view, 10).right, client.right) << "the last column ends at the right edge";
    EXPECT_EQ(origin.x, ItemRect(view, 10).left) << "the header moves with the rows";
}

TEST_F(ListViewWindow, DeletingItemsAndColumnsKeepsTheRest) {
    const HWND view = View(0);
    LVITEMW state{};
    state.state = state.stateMask = LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&state));
    EXPECT_TRUE(SendMessageW(view, LVM_DELETEITEM, 2, 0));
    // Items after the deleted one move down by one: 3 becomes 2, and the focused 5 becomes 4.
    EXPECT_EQ(ItemText(view, 2), u"Item 3");
    EXPECT_EQ(Focused(view), 4) << "the focus moves with its item";
    EXPECT_TRUE(SendMessageW(view, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(SendMessageW(HeaderOf(view), HDM_GETITEMCOUNT, 0, 0), 2);
    // The column that was third is now at index 1 and was never given texts. Had the old sub-item
    // stayed, this would read "30".
    EXPECT_EQ(ItemText(view, 2, 1), u"") << "the deleted column's sub-items go with it";
    EXPECT_TRUE(SendMessageW(view, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(Focused(view), -1);
}

// The colours set by message answer back and paint: the background beside
// the columns and in the cells, the text's background behind the captions
// (none with CLR_NONE) and the text itself.
TEST_F(ListViewWindow, SetColoursAnswerBackAndPaintTheirParts) {
    // The three colours differ from each other, so a pixel tells which part painted it.
    const COLORREF back = RGB(10, 20, 30), textBack = RGB(40, 160, 60), text = RGB(250, 250, 0);
    struct TCase {
        const char* what;
        COLORREF textBack;
        bool textBackShown;
    } const cases[] = {
        {"text on its own background", textBack, true},
        {"text without a background", CLR_NONE, false},
    };
    for (const TCase& c : cases) {
        const HWND view = View(0);
        SetFocus(parent);
        // The system colours answered before any change show that the later answers come from the
        // messages sent here.
        EXPECT_EQ(COLORREF(SendMessageW(view, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW)) << c.what;
        EXPECT_EQ(COLORREF(SendMessageW(view, LVM_GETTEXTBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW)) << c.what;
        EXPECT_EQ(COLORREF(SendMessageW(view, LVM_GETTEXTCOLOR, 0, 0)), GetSysColor(COLOR_WINDOWTEXT)) << c.what;
        EXPECT_TRUE(SendMessageW(view, LVM_SETBKCOLOR, 0, LPARAM(back)));
        EXPECT_TRUE(SendMessageW(view, LVM_SETTEXTBKCOLOR, 0, LPARAM(c.textBack)));
        EXPECT_TRUE(SendMessageW(view, LVM_SETTEXTCOLOR, 0, LPARAM(text)));
        EXPECT_EQ(COLORREF(SendMessageW(view, LVM_GETBKCOLOR, 0, 0)), back) << c.what;
        EXPECT_EQ(COLORREF(SendMessageW(view, LVM_GETTEXTBKCOLOR, 0, 0)), c.textBack) << c.what;
        EXPECT_EQ(COLORREF(SendMessageW(view, LVM_GETTEXTCOLOR, 0, 0)), text) << c.what;
        UpdateWindow(view);
        RunUntilIdle();
        const RECT row = ItemRect(view, 0);
        EXPECT_EQ(ScreenPixel(view, 280, row.top + 2), back) << c.what << ": right of the last column";
        // x 100 is inside the first column but past the short caption, so the cell's own
        // background shows.
        EXPECT_EQ(ScreenPixel(view, 100, row.top + 1), back) << c.what << ": beside the caption";
        // Searches the row's full height over 40 pixels from the caption's start, since where the
        // glyphs fall depends on the font. One pixel of the exact colour is enough.
        bool textShown = false, textBackShown = false;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = kCaptionLeft; x < kCaptionLeft + 40; ++x) {
                const COLORREF shown = ScreenPixel(view, x, y);
                textShown |= shown == text;
                // Compares with the fixed colour and not with the case's own, so the CLR_NONE case
                // proves that this colour is absent.
                textBackShown |= shown == textBack;
            }
        EXPECT_TRUE(textShown) << c.what;
        EXPECT_EQ(textBackShown, c.textBackShown) << c.what;
        EXPECT_FALSE(SendMessageW(view, LVM_ARRANGE, 0, 0)) << "nothing to arrange in report view";
        DestroyWindow(view);
    }
}

// Columns reordered by dragging their header items take their cells along:
// hits and the caption's rectangles follow the header's order.
TEST_F(ListViewWindow, CellsFollowColumnsDraggedToANewPlace) {
    const HWND view = View(0);
    const HWND header = HeaderOf(view);
    // The header must have this style for its items to be dragged to a new place.
    SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) | HDS_DRAGDROP);
    const int y = HeaderHeight(view) / 2;
    Drag(header, {30, y}, {250, y}); // "名称" (120) after "Size" (80) and "类型" (60)
    int order[3] = {};
    ASSERT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
    // The array lists column indices from left to right: "Size", "类型", then "名称".
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));
    const RECT row = ItemRect(view, 0);
    // After the drag, column 1 covers 0 to 79, column 2 covers 80 to 139 and column 0 covers 140
    // to 259. The hit test answers the column's index, not its place from the left.
    struct TCase {
        int x;
        int subItem;
    } const cases[] = {{10, 1}, {100, 2}, {150, 0}};
    for (const TCase& c : cases) {
        LVHITTESTINFO hit{{c.x, row.top + 2}, 0, 0, 0};
        EXPECT_EQ(SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0) << c.x;
        EXPECT_EQ(hit.iSubItem, c.subItem) << c.x;
    }
    const RECT label = ItemRect(view, 0, LVIR_LABEL);
    // The caption's cell now starts after the other two, at 80 + 60 = 140, and ends at 140 + 120 =
    // 260.
    EXPECT_EQ(label.left, 140);
    EXPECT_EQ(label.right, 260);
}

} // namespace
