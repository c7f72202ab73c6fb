/*
 * Drives a SysHeader32 control by messages and mouse input, then reads back its rectangles,
 * widths, order and pixels and the notifications its parent gathered in notes. Header() has to
 * come first in a test: it inserts the items, lets the control lay itself out, stores the
 * resulting height and empties notes. What notes holds afterwards therefore comes from the test's
 * own input. Tests that need a second header destroy the first one before they call Header()
 * again.
 */
#include "ListViewFixture.h"

#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"

namespace {

class HeaderWindow : public ListViewTest {
protected:
    // Three items 100, 0 and 80 pixels wide, laid out at the parent's top.
    HWND Header(DWORD style) {
        // Created without a size; the answer to HDM_LAYOUT below supplies it. For a child window
        // the menu argument is its id, here 5.
        const HWND header = CreateWindowExW(0, u"SysHeader32", u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                            reinterpret_cast<HMENU>(uintptr_t(5)), nullptr, nullptr);
        const std::pair<const char16_t*, int> items[] = {{u"名称", 100}, {u"Hidden", 0}, {u"Size", 80}};
        for (const auto& [text, width] : items) {
            HDITEMW item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            item.pszText = const_cast<LPWSTR>(text);
            item.cxy = width;
            item.fmt = HDF_STRING | HDF_LEFT;
            // An index past the end appends, so 100 keeps the items in the order of the array.
            SendMessageW(header, HDM_INSERTITEMW, WPARAM(100), reinterpret_cast<LPARAM>(&item));
        }
        RECT area{0, 0, 400, 300};
        WINDOWPOS pos{};
        HDLAYOUT layout{&area, &pos};
        // Offers the control the whole area; it fills pos with its own place and moves area.top
        // down to where the remaining space begins.
        SendMessageW(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        SetWindowPos(header, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER);
        height = pos.cy;
        EXPECT_EQ(area.top, pos.cy) << "the layout leaves the rest below the header";
        // Messages still pending from the setup run before notes is emptied; the other way round
        // their notes could show up in the test.
        RunUntilIdle();
        notes.clear();
        return header;
    }
    static int Width(HWND header, int index) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        SendMessageW(header, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return item.cxy;
    }
    int height = 0;
};

TEST_F(HeaderWindow, ItemsLieSideBySideAndAnswerTheirTextWithinTheBuffer) {
    const HWND header = Header(HDS_BUTTONS);
    EXPECT_GT(height, 10);
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    // Each left edge is the sum of the widths before it: 0, 100 and 100 + 0. The hidden item thus
    // has an empty rectangle at 100, and the last one ends at 100 + 80 = 180.
    const RECT expected[] = {{0, 0, 100, height}, {100, 0, 100, height}, {100, 0, 180, height}};
    for (int i = 0; i < 3; ++i) {
        RECT r{};
        ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)));
        EXPECT_EQ(r, expected[i]) << "item " << i;
    }
    // pszText stays null, so the control answers with the length alone: four characters of "Size"
    // and the terminator make 5.
    HDITEMW item{};
    item.mask = HDI_TEXT;
    SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cchTextMax, 5) << "without a buffer the room the text needs";
    // The buffer has four places but the control is told of three, enough for "Si" and the
    // terminator. The x in the last place must survive.
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    item.pszText = buffer;
    item.cchTextMax = 3;
    SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(String(buffer), u"Si");
    EXPECT_EQ(buffer[3], u'x') << "written past the size given";
    // Removes the hidden item, so "Size" moves down to index 1 and, as the removed width was 0,
    // stays at 100.
    EXPECT_TRUE(SendMessageW(header, HDM_DELETEITEM, 1, 0));
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(Width(header, 1), 80);
}

TEST_F(HeaderWindow, HitTestFindsItemsAndDividers) {
    const HWND header = Header(HDS_BUTTONS);
    // Item 0 ends at 100: 95 is still inside it, while 97 and 99 are on its divider. Just right of
    // that edge, 102 finds the divider of the zero-wide item 1. Item 2 ends at 180, so 178 is on
    // its divider and 250 is past everything, which answers -1.
    struct TCase {
        int x;
        UINT flags;
        int item;
    } const cases[] = {
        {10, HHT_ONHEADER, 0},   {95, HHT_ONHEADER, 0}, {97, HHT_ONDIVIDER, 0},
        {99, HHT_ONDIVIDER, 0},  {102, HHT_ONDIVOPEN, 1}, // the hidden item opens to the right of its divider
        {110, HHT_ONHEADER, 2},  {178, HHT_ONDIVIDER, 2}, {250, HHT_NOWHERE, -1},
    };
    for (const TCase& c : cases) {
        HDHITTESTINFO info{{c.x, height / 2}, 0, 0};
        EXPECT_EQ(SendMessageW(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item) << "x " << c.x;
        EXPECT_EQ(info.flags, c.flags) << "x " << c.x;
    }
}

TEST_F(HeaderWindow, ButtonItemsReportClicksOnlyWhenReleasedOverThem) {
    const HWND buttons = Header(HDS_BUTTONS);
    Click(buttons, 140, height / 2);
    RunUntilIdle();
    Drag(buttons, {20, height / 2}, {140, height / 2}); // let go elsewhere: no click
    // Comparing the whole list also shows that the drag from item 0 to item 2 left no note of any
    // kind. The click at 140 lies in item 2, which spans 100 to 180.
    EXPECT_EQ(notes, (std::vector<TListViewNote>{{HDN_ITEMCLICKW, 2, -1}}));
    DestroyWindow(buttons);
    // The same click on a header without HDS_BUTTONS must notify nothing.
    const HWND flat = Header(0);
    Click(flat, 140, height / 2);
    RunUntilIdle();
    EXPECT_TRUE(notes.empty());
}

TEST_F(HeaderWindow, DraggingADividerResizesTheItemWithTheSplitCursor) {
    // Both styles have to end with the same width and the same notes.
    for (const DWORD style : {DWORD(0), DWORD(HDS_FULLDRAG)}) {
        SCOPED_TRACE(style ? "full drag" : "outline drag");
        const HWND header = Header(HDS_BUTTONS | style);
        // Only moves the mouse, so the cursor is checked before a button is pressed.
        DesktopMouseMove(ScreenPoint(header, 99, height / 2));
        RunUntilIdle();
        EXPECT_EQ(DesktopCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
        // The pointer moves by 40, so the width goes from 100 to 140. The drag starts one pixel
        // short of the edge and that distance is kept; otherwise the result would be 139.
        Drag(header, {99, height / 2}, {139, height / 2});
        EXPECT_EQ(Width(header, 0), 140);
        const auto tracks = NotesOf(HDN_TRACKW);
        ASSERT_FALSE(tracks.empty());
        EXPECT_EQ(tracks.back(), (TListViewNote{HDN_TRACKW, 0, 140}));
        // The first note carries the width before the drag, the end note the width after it.
        EXPECT_EQ(NotesOf(HDN_BEGINTRACKW), (std::vector<TListViewNote>{{HDN_BEGINTRACKW, 0, 100}}));
        EXPECT_EQ(NotesOf(HDN_ENDTRACKW), (std::vector<TListViewNote>{{HDN_ENDTRACKW, 0, 140}}));
        EXPECT_EQ(NotesOf(HDN_ITEMCHANGEDW).back(), (TListViewNote{HDN_ITEMCHANGEDW, 0, 140}));
        EXPECT_TRUE(NotesOf(HDN_ITEMCLICKW).empty()) << "a divider drag is no click";
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(header);
    }
}

TEST_F(HeaderWindow, ARefusedTrackKeepsTheWidthAndADoubleClickOnADividerNotifies) {
    const HWND header = Header(HDS_BUTTONS | HDS_FULLDRAG);
    refuseTracking = true;
    // If it were tracked, this drag of 42 pixels would widen item 2 from 80 to 122.
    Drag(header, {178, height / 2}, {220, height / 2});
    EXPECT_EQ(Width(header, 2), 80);
    EXPECT_TRUE(NotesOf(HDN_TRACKW).empty());
    // Lets time pass, so that the drag's press at the same spot cannot pair with the first click
    // below as a double click.
    Advance(1000);
    Click(header, 178, height / 2);
    Click(header, 178, height / 2);
    RunUntilIdle();
    EXPECT_EQ(NotesOf(HDN_DIVIDERDBLCLICKW), (std::vector<TListViewNote>{{HDN_DIVIDERDBLCLICKW, 2, -1}}));
}

TEST_F(HeaderWindow, ItemsDrawTheirBitmapBeforeTheTextAndTheSortArrowAfterIt) {
    const HWND header = Header(HDS_BUTTONS);
    const HDC screen = GetDC(header);
    // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give a bitmap without colour.
    const HBITMAP red = CreateCompatibleBitmap(screen, 8, 8);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(red));
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 8, 8};
    FillRect(dc, &all, brush);
    // A bitmap can be selected into only one DC at a time, so it is released here before the
    // header draws it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(header, screen);
    HDITEMW item{};
    // Without HDI_TEXT and HDI_WIDTH the item keeps its text and width. The format is replaced as
    // a whole, so HDF_STRING is given again to keep the text drawn.
    item.mask = HDI_BITMAP | HDI_FORMAT;
    item.hbm = red;
    item.fmt = HDF_BITMAP | HDF_STRING | HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    UpdateWindow(header);
    RunUntilIdle();
    // Samples the middle of the bitmap: starting at 6 and 8 wide, it covers x from 6 to 13.
    EXPECT_EQ(ScreenPixel(header, 6 + 4, height / 2), RGB(255, 0, 0)) << "the bitmap at the item's left";
    EXPECT_NE(ScreenPixel(header, 120, height / 2), RGB(255, 0, 0)) << "the next item";
    bool arrow = false; // a shadow-coloured triangle near the right edge
    // Stays clear of the item's right edge at 100 and of the top and bottom two rows, where an
    // edge line in the shadow colour could pass for the arrow.
    for (int x = 80; x < 96; ++x)
        for (int y = 2; y < height - 2; ++y) arrow = arrow || ScreenPixel(header, x, y) == GetSysColor(COLOR_BTNSHADOW);
    EXPECT_TRUE(arrow);
    DestroyWindow(header);
    DeleteObject(ToGdiObject(red));
    DeleteObject(ToGdiObject(brush));
}

// The order array places the items; the rectangles, the hit test and the
// order queries all follow it, and an array that is not every item once is refused.
TEST_F(HeaderWindow, TheOrderArrayPlacesTheItems) {
    const HWND header = Header(HDS_BUTTONS);
    const auto order = [&] {
        // Filled with -1, which is no item's index, so a place the control leaves unwritten shows
        // up.
        std::vector<int> got(3, -1);
        EXPECT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(got.data())));
        return got;
    };
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
    // The count has to match the number of items: room for two is refused when there are three.
    int wrongSize[2] = {};
    EXPECT_FALSE(SendMessageW(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(wrongSize)));
    // The right length, but item 2 comes twice and item 1 is missing.
    const int twice[] = {2, 2, 0};
    EXPECT_FALSE(SendMessageW(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(twice)));
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2})) << "a refused array changes nothing";
    // Read as place to item: item 2 takes 0 to 80, item 0 takes 80 to 180, and the zero-wide item
    // 1 follows at 180.
    const int reordered[] = {2, 0, 1};
    EXPECT_TRUE(SendMessageW(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(reordered)));
    EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, (RECT{80, 0, 180, height})) << "item 0 now after item 2";
    SendMessageW(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, (RECT{0, 0, 80, height}));
    HDHITTESTINFO hit{{40, 5}, 0, 0};
    EXPECT_EQ(SendMessageW(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    // Pairs of a place and the index expected for it; places outside 0 to 2 come back unchanged.
    const std::pair<int, int> places[] = {{0, 2}, {1, 0}, {2, 1}, {-2, -2}, {3, 3}};
    for (const auto& [place, index] : places)
        EXPECT_EQ(SendMessageW(header, HDM_ORDERTOINDEX, WPARAM(place), 0), index) << "place " << place;
    HDITEMW item{};
    item.mask = HDI_ORDER;
    SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iOrder, 1);
    // Taking item 0 out of {2, 0, 1} leaves {2, 1}, and putting it in at place 0 gives {0, 2, 1}.
    item.iOrder = 0;
    SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(order(), (std::vector<int>{0, 2, 1})) << "HDI_ORDER moves the item";
    // Leaves {2, 1}; every index above the deleted 0 drops by one, which makes {1, 0}.
    EXPECT_TRUE(SendMessageW(header, HDM_DELETEITEM, 0, 0));
    std::vector<int> left(2, -1);
    EXPECT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(left.data())));
    EXPECT_EQ(left, (std::vector<int>{1, 0})) << "the rest keep their order, renumbered";
}

// With HDS_DRAGDROP an item dragged sideways moves to where it is dropped,
// announced by HDN_BEGINDRAG and HDN_ENDDRAG and without a click; a drag the
// parent refuses at its end keeps the order. Without the style it is a click.
TEST_F(HeaderWindow, DraggingAnItemReordersWithDragDrop) {
    // All cases drag item 0 from x 30 to 170, near the right end of item 2. An accepted drop puts
    // item 0 last, giving {1, 2, 0}. Without HDS_DRAGDROP the button is let go over another item
    // than it was pressed on, so the order stays and no click is reported.
    struct TCase {
        const char* what;
        DWORD style;
        bool refuse;
        std::vector<int> order;
        bool clicked;
    } const cases[] = {
        {"drag and drop", HDS_BUTTONS | HDS_DRAGDROP, false, {1, 2, 0}, false},
        {"refused at the end", HDS_BUTTONS | HDS_DRAGDROP, true, {0, 1, 2}, false},
        {"no drag and drop", HDS_BUTTONS, false, {0, 1, 2}, false},
    };
    for (const TCase& c : cases) {
        const HWND header = Header(c.style);
        // This handler adds to notes itself, so the counts below can be checked in the refused
        // case too.
        if (c.refuse)
            Answer(parent, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                const auto& hdr = *reinterpret_cast<const NMHDR*>(lParam);
                notes.push_back(Describe(hdr, lParam));
                // Only the end of the drag is refused; answering 0 to HDN_BEGINDRAG lets it start.
                return hdr.code == HDN_ENDDRAG ? 1 : 0;
            });
        Drag(header, {30, 5}, {170, 5});
        std::vector<int> order(3, -1);
        SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data()));
        EXPECT_EQ(order, c.order) << c.what;
        const bool dragDrop = c.style & HDS_DRAGDROP;
        // A refused drag still announces both its beginning and its end, once each.
        EXPECT_EQ(NotesOf(HDN_BEGINDRAG).size(), dragDrop ? 1u : 0u) << c.what;
        EXPECT_EQ(NotesOf(HDN_ENDDRAG).size(), dragDrop ? 1u : 0u) << c.what;
        EXPECT_EQ(!NotesOf(HDN_ITEMCLICKW).empty(), c.clicked) << c.what;
        DestroyWindow(header);
    }
}

} // namespace
