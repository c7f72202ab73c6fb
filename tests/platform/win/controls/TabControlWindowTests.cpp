/*
 * Exercises a tab control through its messages, through simulated clicks and keys, and by reading
 * pixels from its parent's surface. The fixture builds one plain control with a parent that logs
 * each notification code and can veto a selection change; tests of other styles swap in a new
 * control with Recreate, which keeps the same parent and handler. Geometry rests on a few sums: a
 * tab is 12 pixels longer than its text and 22 deep, and the row starts 2 pixels in from the
 * control's edge. Layout tests ask for rectangles first and then probe pixels relative to them.
 */
#include "../GdiFixture.h"
#include "../TextFixture.h"
#include "../WindowFixture.h"

#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/paint/Surface.h"

#include <algorithm>

namespace {

// A tab control filling a top-level window, in the built-in test face
// (glyphs 8 pixels apart, 16 high); the parent records the notifications
// and may refuse a change.
class TabControlTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const LOGFONTW lf = LogFont(kTestFaceName, 16);
        font_ = CreateFontIndirectW(&lf);
        top_ = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
        tabs_ = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE | TCS_TABS, 0, 0, 300, 200, top_,
                                HMENU(5), nullptr, nullptr);
        SendMessageW(tabs_, WM_SETFONT, WPARAM(font_), FALSE);
        // The handler reads tabs_ through this at each call, so it still accepts notifications
        // after Recreate has replaced the control. Answering TRUE to TCN_SELCHANGING refuses the
        // change; the code is logged before that answer, so refused attempts show up in notified_
        // too.
        Answer(top_, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            EXPECT_EQ(header->hwndFrom, tabs_);
            EXPECT_EQ(header->idFrom, 5u);
            notified_.push_back(header->code);
            if (header->code == TCN_SELCHANGING) return refuse_ ? TRUE : FALSE;
            return 0;
        });
    }
    // The font is deleted after the base class teardown, since the control only borrows the handle
    // it got by WM_SETFONT.
    void TearDown() override {
        WindowTest::TearDown();
        DeleteObject(ToGdiObject(font_));
    }

    // Answers the index the tab really got, which differs from the one asked for when that lies
    // past the end. The const_cast is there because the structure shares one non-const text
    // pointer between reading and writing; inserting only reads it.
    int Insert(int index, const char16_t* text, LPARAM param = 0) {
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = param;
        return int(SendMessageW(tabs_, TCM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
    }
    String Text(int index, int size = 64) {
        std::vector<WCHAR> buffer(size_t(size), u'#');
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        if (!SendMessageW(tabs_, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item))) return u"<none>";
        return String(buffer.data());
    }
    int CurSel() { return int(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)); }
    // Expects the tab to have a rectangle, so tests of a bad index or of a tab without room send
    // TCM_GETITEMRECT themselves.
    RECT ItemRect(int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(tabs_, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // A new tab control with Style in place of the plain one, sized W by H.
    void Recreate(DWORD style, int w = 300, int h = 200) {
        DestroyWindow(tabs_);
        tabs_ = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE | style, 0, 0, w, h, top_,
                                HMENU(5), nullptr, nullptr);
        SendMessageW(tabs_, WM_SETFONT, WPARAM(font_), FALSE);
    }
    // The message changes the rectangle in place, here the by-value copy. FALSE turns a window
    // rectangle into its display area, TRUE does the reverse.
    RECT Adjusted(BOOL larger, RECT r) {
        SendMessageW(tabs_, TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    int Rows() { return int(SendMessageW(tabs_, TCM_GETROWCOUNT, 0, 0)); }
    uint32_t Face() { return PixelOf(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF; }
    // No mapping is needed: the control sits at 0, 0 of a borderless parent, so its coordinates
    // are also the surface's. UpdateWindow paints first, or the pixel could show the state before
    // the last message.
    uint32_t Pixel(int x, int y) {
        UpdateWindow(top_);
        return WindowSurface(top_)->Pixel(x, y) & 0xFFFFFF;
    }

    HWND top_ = nullptr;
    HWND tabs_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<UINT> notified_;
    bool refuse_ = false;
};

TEST_F(TabControlTest, ItemsKeepTheirDataAndTheSelectionFollowsInsertsAndDeletes) {
    EXPECT_EQ(CurSel(), -1);
    EXPECT_EQ(Insert(0, u"常规"), 0);
    EXPECT_EQ(CurSel(), 0) << "the first tab is selected";
    EXPECT_EQ(Insert(99, u"Logs", 42), 1) << "an index past the end appends";
    EXPECT_EQ(Insert(0, u"Info"), 0);
    // Inserting before the selected tab raises the selected index from 0 to 1; the order is now
    // Info, 常规, Logs.
    EXPECT_EQ(CurSel(), 1) << "the selection stays on its tab";
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(0), u"Info");
    EXPECT_EQ(Text(1), u"常规");
    EXPECT_EQ(Text(2, 3), u"Lo") << "a short buffer gets what fits with its terminator";
    EXPECT_EQ(Text(3), u"<none>");

    TCITEMW item{};
    item.mask = TCIF_IMAGE | TCIF_STATE;
    item.iImage = 7;
    // dwStateMask names the state bits to write, so it has to include the bit being set. The read
    // below asks for the whole state with ~0u.
    item.dwState = item.dwStateMask = TCIS_HIGHLIGHTED;
    ASSERT_TRUE(SendMessageW(tabs_, TCM_SETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
    TCITEMW read{};
    read.mask = TCIF_PARAM | TCIF_IMAGE | TCIF_STATE;
    read.dwStateMask = ~0u;
    ASSERT_TRUE(SendMessageW(tabs_, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&read)));
    EXPECT_EQ(read.lParam, 42) << "fields outside the mask keep their values";
    EXPECT_EQ(read.iImage, 7);
    EXPECT_EQ(read.dwState, TCIS_HIGHLIGHTED);

    // Tab 0 goes while tab 1 is selected, so the selection becomes 0. The next delete removes that
    // selected tab itself, and the neighbour does not take over.
    EXPECT_TRUE(SendMessageW(tabs_, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(CurSel(), 0) << "deleting a tab before the selection moves it back";
    EXPECT_TRUE(SendMessageW(tabs_, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(CurSel(), -1) << "deleting the selected tab leaves none selected";
    EXPECT_FALSE(SendMessageW(tabs_, TCM_DELETEITEM, 5, 0));
    // TCM_SETCURSEL answers the previous selection, so -1 has two meanings here: nothing was
    // selected before, or, on the next line, the index was refused. CurSel tells them apart: it is
    // 0 after both calls.
    EXPECT_EQ(SendMessageW(tabs_, TCM_SETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageW(tabs_, TCM_SETCURSEL, 3, 0), -1) << "an index out of range changes nothing";
    EXPECT_EQ(CurSel(), 0);
    EXPECT_EQ(SendMessageW(tabs_, TCM_SETCURSEL, WPARAM(-1), 0), 0);
    EXPECT_EQ(CurSel(), -1) << "-1 clears the selection";
    EXPECT_TRUE(SendMessageW(tabs_, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(CurSel(), -1);
    EXPECT_TRUE(notified_.empty()) << "messages from the program notify nothing";
}

TEST_F(TabControlTest, TabsSitSideBySideSizedToTheirTextAndHitTestingFindsThem) {
    Insert(0, u"ab");
    Insert(1, u"abcd");
    const RECT first = ItemRect(0), second = ItemRect(1);
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(second.top, first.top);
    // Text of two glyphs makes a tab of 16 + 12 = 28 pixels and four glyphs one of 32 + 12 = 44;
    // the padding cancels out and leaves 16.
    EXPECT_EQ((second.right - second.left) - (first.right - first.left), 16) << "two glyphs wider";
    EXPECT_GE(first.bottom - first.top, 16);
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETROWCOUNT, 0, 0), 1);

    struct TCase {
        POINT pt;
        int tab;
        UINT flags;
    };
    // Right and bottom are exclusive, so right - 1, bottom - 1 is the last pixel still on the
    // second tab. The last two points miss the tabs to the side and below.
    for (const TCase& c : {TCase{{first.left + 1, first.top + 3}, 0, TCHT_ONITEMLABEL},
                           TCase{{second.right - 1, second.bottom - 1}, 1, TCHT_ONITEMLABEL},
                           TCase{{second.right + 5, second.top + 3}, -1, TCHT_NOWHERE},
                           TCase{{first.left + 3, first.bottom + 10}, -1, TCHT_NOWHERE}}) {
        TCHITTESTINFO info{c.pt, 0};
        EXPECT_EQ(SendMessageW(tabs_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.tab)
            << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.flags, c.flags);
    }
    RECT none{};
    EXPECT_FALSE(SendMessageW(tabs_, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&none)));
}

TEST_F(TabControlTest, AdjustRectAnswersTheDisplayAreaBelowTheTabsAndBack) {
    Insert(0, u"ab");
    const RECT tab = ItemRect(0);
    RECT display{0, 0, 300, 200};
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GT(display.top, tab.bottom + 1) << "below the row and the frame's edge";
    EXPECT_GT(display.left, 1);
    EXPECT_LT(display.right, 299);
    EXPECT_LT(display.bottom, 199);
    // Adjusting back must restore the starting rectangle exactly, so both directions have to use
    // the same margins.
    RECT window = display;
    SendMessageW(tabs_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&window));
    EXPECT_EQ(window, (RECT{0, 0, 300, 200}));

    // The display area is plain face; the frame around it is drawn.
    const uint32_t face = PixelOf(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF;
    EXPECT_EQ(Pixel(display.left, display.top), face);
    EXPECT_EQ(Pixel(display.right - 1, display.bottom - 1), face);
    // The bottom edge is probed on the control's last row, but the left one at x = 1, because its
    // outermost line has the face colour and would not show up.
    EXPECT_NE(Pixel(150, 199), face) << "the frame's bottom edge";
    EXPECT_NE(Pixel(1, 150), face) << "the frame's left edge";
}

TEST_F(TabControlTest, TheSelectedTabJoinsTheFrameAndTheOthersStandOnIt) {
    Insert(0, u"ab");
    Insert(1, u"cd");
    const uint32_t face = PixelOf(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF;
    const RECT first = ItemRect(0), second = ItemRect(1);
    // Probing at the middle of each tab keeps clear of the side edges where neighbours meet.
    const int middle = (first.left + first.right) / 2, middle2 = (second.left + second.right) / 2;
    // Raised edges: the outer light line is the face colour, the inner one is not.
    EXPECT_EQ(Pixel(middle, first.bottom + 1), face) << "no frame edge under the selected tab";
    EXPECT_NE(Pixel(middle2, second.bottom + 1), face) << "the frame edge under another tab";
    EXPECT_NE(Pixel(middle, first.top - 1), face) << "the selected tab stands taller";
    EXPECT_EQ(Pixel(middle2, second.top - 1), face);
    // Selecting by message sends no question to the parent, but it must repaint both tabs: the
    // frame edge returns under the first and goes from under the second.
    SendMessageW(tabs_, TCM_SETCURSEL, 1, 0);
    EXPECT_NE(Pixel(middle, first.bottom + 1), face);
    EXPECT_EQ(Pixel(middle2, second.bottom + 1), face);
}

TEST_F(TabControlTest, ClicksAndArrowKeysAskTheParentBeforeChangingTheTab) {
    Insert(0, u"ab");
    Insert(1, u"cd");
    Insert(2, u"ef");
    const RECT second = ItemRect(1);
    // Click only queues input, so RunUntilIdle has to run before the selection is checked. The key
    // messages below are sent directly and are finished when SendMessageW returns.
    Click(tabs_, second.left + 3, second.top + 4);
    RunUntilIdle();
    EXPECT_EQ(CurSel(), 1);
    EXPECT_EQ(notified_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(GetFocus(), tabs_);

    notified_.clear();
    SendMessageW(tabs_, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(CurSel(), 2);
    SendMessageW(tabs_, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(CurSel(), 2) << "no step past the last tab";
    SendMessageW(tabs_, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(CurSel(), 0);
    // Three keys give two pairs: the second VK_RIGHT has nowhere to go, so the parent is not even
    // asked.
    EXPECT_EQ(notified_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE}));

    notified_.clear();
    refuse_ = true;
    Click(tabs_, second.left + 3, second.top + 4);
    RunUntilIdle();
    SendMessageW(tabs_, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(CurSel(), 0) << "a refusal keeps the tab";
    // The click and VK_END each ask once. Since the parent refuses, no TCN_SELCHANGE follows
    // either of them.
    EXPECT_EQ(notified_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING}));
}

TEST_F(TabControlTest, TabsThatDoNotFitScrollWithAnUpDownAtTheRowsEnd) {
    for (int i = 0; i < 8; ++i) Insert(i, u"abcdef"); // 60 pixels each: 480 in a 300-pixel row
    // The rectangle itself is not used; the query is there to have the tabs laid out before the
    // scroller is looked up.
    ItemRect(0);
    const HWND scroller = GetWindow(tabs_, GW_CHILD);
    ASSERT_TRUE(scroller) << "made on overflow";
    WCHAR name[32] = {};
    GetClassNameW(scroller, name, 32);
    EXPECT_EQ(String(name), u"msctls_updown32");
    EXPECT_TRUE(IsWindowVisible(scroller));
    EXPECT_TRUE(GetWindowLongPtrW(scroller, GWL_STYLE) & UDS_HORZ);
    RECT place;
    GetWindowRect(scroller, &place);
    MapWindowPoints(nullptr, tabs_, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.right, 300) << "at the row's right end";
    EXPECT_LE(place.bottom, ItemRect(0).bottom);
    // Both start at -1, which is neither expected value, so an unanswered message cannot pass for
    // a range.
    int low = -1, high = -1;
    SendMessageW(scroller, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    // With tab 4 first, the last four tabs take 4 * 60 = 240 pixels and end at 242, clear of the
    // scroller. With tab 3 first, five tabs would need 300 and run past the control's edge.
    EXPECT_EQ(high, 4) << "from the fifth tab on, the rest fits left of the scroller";

    const int width = ItemRect(0).right - ItemRect(0).left;
    RECT arrows;
    GetClientRect(scroller, &arrows);
    Click(scroller, arrows.right - 3, arrows.bottom / 2); // the right arrow
    RunUntilIdle();
    // Rectangles of tabs scrolled off are still answered: tab 0 is now at 2 - 60 = -58, one width
    // left of tab 1.
    EXPECT_EQ(ItemRect(1).left, ItemRect(0).left + width);
    EXPECT_EQ(ItemRect(1).left, 2) << "the second tab is now first";
    // The tabs run on beneath the scroller, since seven of them starting at 2 would reach 422. The
    // hit test must still answer -1 there.
    TCHITTESTINFO info{{place.left + 1, ItemRect(0).top + 3}, 0};
    EXPECT_EQ(SendMessageW(tabs_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), -1) << "the scroller is no tab";

    // The last tab needs the furthest scroll position, 4, as the range above says. Selecting tab 0
    // then scrolls the whole way back.
    SendMessageW(tabs_, TCM_SETCURSEL, 7, 0);
    EXPECT_LE(ItemRect(7).right, place.left) << "selecting a tab scrolls it into view";
    int error = 0;
    EXPECT_EQ(SendMessageW(scroller, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 4);
    SendMessageW(tabs_, TCM_SETCURSEL, 0, 0);
    EXPECT_EQ(ItemRect(0).left, 2);

    SendMessageW(tabs_, TCM_DELETEALLITEMS, 0, 0);
    Insert(0, u"ab");
    ItemRect(0);
    EXPECT_FALSE(IsWindowVisible(scroller)) << "hidden once everything fits";
}

// Tabs of 22 pixels (16 for the text, 6 round it) on each of the four edges.
TEST_F(TabControlTest, TabsStandOnTheEdgeTheirStyleNamesAndTheDisplayAreaLiesBeyondThem) {
    struct TCase {
        const char* name;
        DWORD style;
        RECT display; // of the 300 by 200 control
    };
    const int band = 2 + 22 + 4; // the room outside the row, the row, the frame and its margin
    // A band of 28 is taken off the side that carries the tabs and 4 off the other three. For the
    // bottom style that leaves 4 to 200 - 28 = 172.
    for (const TCase& c : {TCase{"top", TCS_TABS, RECT{4, band, 296, 196}},
                           TCase{"bottom", TCS_BOTTOM, RECT{4, 4, 296, 200 - band}},
                           TCase{"left", TCS_VERTICAL, RECT{band, 4, 296, 196}},
                           TCase{"right", TCS_VERTICAL | TCS_RIGHT, RECT{4, 4, 300 - band, 196}}}) {
        SCOPED_TRACE(c.name);
        Recreate(c.style);
        Insert(0, u"ab");
        Insert(1, u"abcd");
        const RECT first = ItemRect(0), second = ItemRect(1);
        const bool vertical = c.style & TCS_VERTICAL;
        // The first tab is 28 long and 22 deep, with length and depth trading axes when vertical.
        // On the right edge it starts at 300 - 2 - 22 = 276. The bottom style is compared
        // separately below, with 200 - 2 - 22 = 176.
        const RECT expectedFirst = !vertical                ? RECT{2, 2, 30, 24}
                                   : !(c.style & TCS_RIGHT) ? RECT{2, 2, 24, 30}
                                                            : RECT{276, 2, 298, 30};
        if (c.style == TCS_BOTTOM)
            EXPECT_EQ(first, (RECT{2, 176, 30, 198}));
        else
            EXPECT_EQ(first, expectedFirst);
        if (vertical) {
            EXPECT_EQ(second.top, first.bottom) << "down the edge";
            EXPECT_EQ((second.bottom - second.top) - (first.bottom - first.top), 16) << "two glyphs longer";
            EXPECT_EQ(second.left, first.left);
        } else {
            EXPECT_EQ(second.left, first.right);
            EXPECT_EQ(second.top, first.top);
        }
        EXPECT_EQ(Rows(), 1);
        EXPECT_EQ(Adjusted(FALSE, RECT{0, 0, 300, 200}), c.display);
        EXPECT_EQ(Adjusted(TRUE, c.display), (RECT{0, 0, 300, 200}));

        // The selected tab stands out away from the display area and joins
        // the frame; the other stands on the frame's edge.
        const uint32_t face = Face();
        const POINT mid1{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
        const POINT mid2{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
        struct TProbe {
            POINT pt;
            bool isFace;
            const char* what;
        };
        // The offsets look uneven because right and bottom are exclusive while left and top are
        // inclusive. The second pixel beyond a tab is bottom + 1 on one side but top - 2 on the
        // other; the first pixel beyond is bottom or top - 1. Each style probes the same places
        // turned to its edge.
        std::vector<TProbe> probes;
        if (c.style == TCS_TABS)
            probes = {{{mid1.x, first.bottom + 1}, true, "no frame edge beside the selected tab"},
                      {{mid2.x, second.bottom + 1}, false, "the frame edge beside the other"},
                      {{mid1.x, first.top - 1}, false, "the selected tab stands out"}};
        else if (c.style == TCS_BOTTOM)
            probes = {{{mid1.x, first.top - 2}, true, "no frame edge beside the selected tab"},
                      {{mid2.x, second.top - 2}, false, "the frame edge beside the other"},
                      {{mid1.x, first.bottom}, false, "the selected tab stands out"}};
        else if (!(c.style & TCS_RIGHT))
            probes = {{{first.right + 1, mid1.y}, true, "no frame edge beside the selected tab"},
                      {{second.right + 1, mid2.y}, false, "the frame edge beside the other"},
                      {{first.left - 1, mid1.y}, false, "the selected tab stands out"}};
        else
            probes = {{{first.left - 2, mid1.y}, true, "no frame edge beside the selected tab"},
                      {{second.left - 2, mid2.y}, false, "the frame edge beside the other"},
                      {{first.right, mid1.y}, false, "the selected tab stands out"}};
        // Both sides are compared as booleans, so one loop covers the spots that must be plain
        // face and those that must not.
        for (const TProbe& p : probes) EXPECT_EQ(Pixel(p.pt.x, p.pt.y) == face, p.isFace) << p.what;
        EXPECT_EQ(Pixel(c.display.left, c.display.top), face);
        EXPECT_EQ(Pixel(c.display.right - 1, c.display.bottom - 1), face);

        TCHITTESTINFO info{mid2, 0};
        EXPECT_EQ(SendMessageW(tabs_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 1);
    }
}

// Vertical captions turn to read along the tab: the ink of "abcd" (four
// glyphs 8 pixels apart, 16 high) runs down the tab, not across it.
TEST_F(TabControlTest, VerticalTabsTurnTheirCaptions) {
    for (DWORD style : {DWORD(TCS_VERTICAL), DWORD(TCS_VERTICAL | TCS_RIGHT)}) {
        Recreate(style);
        // The first insert takes the selection, so the tab measured below is an unselected one.
        Insert(0, u"zz");
        Insert(1, u"abcd");
        const RECT tab = ItemRect(1);
        UpdateWindow(top_);
        auto surface = WindowSurface(top_);
        const uint32_t face = Face();
        // The bounds start inside out; if no pixel differs from the face, right stays -1 and the
        // ASSERT below stops the test.
        RECT ink{10000, 10000, -1, -1};
        // Three pixels are left out on each side so that the tab's edges do not count as caption
        // ink.
        for (int y = tab.top + 3; y < tab.bottom - 3; ++y)
            for (int x = tab.left + 3; x < tab.right - 3; ++x)
                if ((surface->Pixel(x, y) & 0xFFFFFF) != face) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        ASSERT_GE(ink.right, 0) << "the caption is drawn";
        // A caption drawn across the tab could be no more than 16 high. Turned, four glyphs run 32
        // pixels down the tab, so more than 24 proves the turn.
        EXPECT_GT(ink.bottom - ink.top, 24) << style;
        EXPECT_LE(ink.right - ink.left, 16) << style;
    }
}

// Eight tabs of 60 pixels: four fit in a row of 300.
TEST_F(TabControlTest, MultiLineTabsWrapIntoRowsWithTheSelectedRowNextToTheDisplayArea) {
    struct TCase {
        const char* name;
        DWORD style;
        int width, height;
    };
    // The vertical cases swap width and height so that the edge holding the tabs is 300 long in
    // each case, giving the same rows. The left case has no TCS_MULTILINE: vertical tabs wrap
    // without it.
    for (const TCase& c : {TCase{"top", TCS_MULTILINE, 300, 200}, TCase{"bottom", TCS_MULTILINE | TCS_BOTTOM, 300, 200},
                           TCase{"left", TCS_VERTICAL, 200, 300},
                           TCase{"right", TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE, 200, 300}}) {
        SCOPED_TRACE(c.name);
        Recreate(c.style, c.width, c.height);
        for (int i = 0; i < 8; ++i) Insert(i, u"abcdef");
        EXPECT_EQ(Rows(), 2);
        EXPECT_FALSE(GetWindow(tabs_, GW_CHILD) && IsWindowVisible(GetWindow(tabs_, GW_CHILD))) << "no scroller";
        const bool vertical = c.style & TCS_VERTICAL;
        // The distance of a tab's outer side from the tab edge of the control.
        auto depth = [&](int index) {
            const RECT r = ItemRect(index);
            switch (c.style & (TCS_VERTICAL | TCS_BOTTOM)) {
            case 0: return int(r.top);
            case TCS_BOTTOM: return c.height - int(r.bottom);
            case TCS_VERTICAL: return int(r.left);
            default: return c.width - int(r.right);
            }
        };
        auto along = [&](int index) { return int(vertical ? ItemRect(index).top : ItemRect(index).left); };
        // The outer row starts at 2 and the inner one at 2 + 22 = 24. Tab 0 is selected as the
        // first insert, so its row is the inner one.
        EXPECT_EQ(depth(0), 24) << "the selected tab's row is the nearer one";
        EXPECT_EQ(depth(4), 2);
        // Tabs 0 and 4 each begin a row and tabs 3 and 7 end one, at 2 + 3 * 60 = 182. A fifth tab
        // would run to 302 and does not fit.
        for (int i : {0, 4}) {
            EXPECT_EQ(along(i), 2);
            EXPECT_EQ(along(i + 3), 182);
        }
        const RECT display = Adjusted(FALSE, RECT{0, 0, c.width, c.height});
        const int band = 2 + 2 * 22 + 4;
        EXPECT_EQ(vertical ? (c.style & TCS_RIGHT ? c.width - display.right : display.left)
                           : (c.style & TCS_BOTTOM ? c.height - display.bottom : display.top),
                  band);

        // Whole rows trade places: tabs 4 to 7 move inwards and tabs 0 to 3 outwards, while the
        // split into rows stays.
        SendMessageW(tabs_, TCM_SETCURSEL, 5, 0);
        EXPECT_EQ(depth(5), 24) << "selecting a tab brings its row next to the display area";
        EXPECT_EQ(depth(0), 2);
        const RECT fifth = ItemRect(5);
        TCHITTESTINFO info{{(fifth.left + fifth.right) / 2, (fifth.top + fifth.bottom) / 2}, 0};
        EXPECT_EQ(SendMessageW(tabs_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 5);
    }
}

TEST_F(TabControlTest, TabsInRowsWithoutAnyTabKeepOneEmptyRow) {
    for (DWORD style : {DWORD(TCS_MULTILINE), DWORD(TCS_VERTICAL | TCS_RIGHT)}) {
        Recreate(style);
        EXPECT_EQ(Rows(), 1) << style;
        const RECT display = Adjusted(FALSE, RECT{0, 0, 300, 200});
        // 28 is the band of a single row, 2 + 22 + 4, so an empty control reserves as much as one
        // with a few tabs.
        EXPECT_EQ(style & TCS_VERTICAL ? 300 - display.right : display.top, 28) << style;
        EXPECT_EQ(Pixel(150, 100), Face());
        // A control emptied by a delete must answer like one that has held no tab.
        Insert(0, u"ab");
        SendMessageW(tabs_, TCM_DELETEITEM, 0, 0);
        EXPECT_EQ(Rows(), 1) << style;
    }
}

TEST_F(TabControlTest, RowsTheControlHasNoRoomForLeaveTheirTabsWithoutARectangle) {
    Recreate(TCS_MULTILINE, 300, 40); // room for one row of 22
    for (int i = 0; i < 8; ++i) Insert(i, u"abcdef");
    // Tab 6 is in the second row of four, so when only one row fits, tabs 4 to 7 are kept and 0 to
    // 3 lose their place. Two rows would need a band of 50 in a height of 40.
    SendMessageW(tabs_, TCM_SETCURSEL, 6, 0);
    EXPECT_EQ(Rows(), 1);
    for (int i = 0; i < 8; ++i) {
        // The rectangle starts with odd values to show that a refusal also clears it to zeros
        // rather than leaving it alone.
        RECT r{1, 2, 3, 4};
        const BOOL answer = BOOL(SendMessageW(tabs_, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)));
        if (i >= 4) {
            EXPECT_TRUE(answer) << i << ": the selected tab's row has the room";
            EXPECT_EQ(r.top, 2);
        } else {
            EXPECT_FALSE(answer) << i;
            EXPECT_EQ(r, (RECT{})) << i;
        }
    }
    // The point lies in the first place of the row, which tab 4 now holds; the tabs without room
    // must not be found there.
    TCHITTESTINFO info{{5, 5}, 0};
    EXPECT_EQ(SendMessageW(tabs_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 4);
    Pixel(150, 30); // painting skips the tabs without room

    SetWindowPos(tabs_, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Rows(), 2) << "room again once the control is deeper";
    // The second row comes back without a new selection. Tab 6 keeps its row next to the display
    // area, so tab 0 is in the outer row at 2.
    EXPECT_EQ(ItemRect(0).top, 2);
}

// Buttons stand on the face without a frame round the display area; flat
// buttons show an edge only when pressed (selected).
TEST_F(TabControlTest, ButtonsAndFlatButtonsDrawNoFrameAndFlatOnesOnlyThePressedEdge) {
    struct TCase {
        DWORD style;
        // Whether the button that is not selected shows an edge. The last case sets both styles
        // and expects the flat look to win.
        bool otherHasEdge;
    };
    for (const TCase& c : {TCase{TCS_BUTTONS, true}, TCase{TCS_FLATBUTTONS, false},
                           TCase{TCS_FLATBUTTONS | TCS_BUTTONS, false}}) {
        SCOPED_TRACE(c.style);
        Recreate(c.style);
        Insert(0, u"ab");
        Insert(1, u"cd");
        const uint32_t face = Face();
        // The first button is the pressed one, because the first insert selects its tab.
        const RECT first = ItemRect(0), second = ItemRect(1);
        EXPECT_EQ(Pixel(150, 199), face) << "no frame";
        EXPECT_EQ(Pixel(1, 150), face);
        EXPECT_NE(Pixel(first.left, (first.top + first.bottom) / 2), face) << "the pressed button's edge";
        EXPECT_EQ(Pixel(second.right - 1, (second.top + second.bottom) / 2) != face, c.otherHasEdge);
        EXPECT_EQ(Pixel(first.left + 2, first.top - 1), face) << "a pressed button does not stand out";
    }
}

// The parent draws each tab's contents inside its edge; the control draws
// the edges only.
TEST_F(TabControlTest, OwnerDrawnTabsAskTheParentToDrawEachTab) {
    Recreate(TCS_OWNERDRAWFIXED);
    Insert(0, u"ab", 11);
    Insert(1, u"cd", 22);
    // The selection is made before the handler is set and the control invalidated, so that the
    // drawing recorded below already has tab 1 as selected.
    SendMessageW(tabs_, TCM_SETCURSEL, 1, 0);
    std::vector<DRAWITEMSTRUCT> drawn;
    const COLORREF red = RGB(255, 0, 0);
    Answer(top_, WM_DRAWITEM, [&](WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, 5u);
        // A copy is kept for the checks after painting, since the message's structure lasts only
        // for the call. Its hDC must not be used later.
        drawn.push_back(item);
        HBRUSH brush = CreateSolidBrush(red);
        FillRect(item.hDC, &item.rcItem, brush);
        DeleteObject(ToGdiObject(brush));
        return TRUE;
    });
    InvalidateRect(tabs_, nullptr, TRUE);
    const RECT first = ItemRect(0);
    // Reading the pixel is what triggers the paint, so drawn is filled only after this line.
    EXPECT_EQ(Pixel((first.left + first.right) / 2, (first.top + first.bottom) / 2), PixelOf(red) & 0xFFFFFF);
    ASSERT_EQ(drawn.size(), 2u);
    // Sorting by itemID keeps the checks independent of the order in which the control draws its
    // tabs.
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.itemID < b.itemID; });
    for (UINT i = 0; i < 2; ++i) {
        const DRAWITEMSTRUCT& item = drawn[i];
        EXPECT_EQ(item.CtlType, ODT_TAB);
        EXPECT_EQ(item.CtlID, 5u);
        EXPECT_EQ(item.itemID, i);
        EXPECT_EQ(item.itemAction, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(item.itemState, i == 1 ? UINT(ODS_SELECTED) : 0u);
        EXPECT_EQ(item.hwndItem, tabs_);
        EXPECT_EQ(item.itemData, i == 0 ? 11u : 22u);
        const RECT tab = ItemRect(int(i));
        // The two pixels of slack leave room for a selected tab that is drawn larger than its
        // rectangle.
        EXPECT_GE(item.rcItem.left, tab.left - 2);
        EXPECT_LE(item.rcItem.right, tab.right + 2);
        EXPECT_LT(item.rcItem.left, item.rcItem.right);
    }
    EXPECT_NE(Pixel(first.left, (first.top + first.bottom) / 2), PixelOf(red) & 0xFFFFFF) << "the edge is the control's";
}

TEST_F(TabControlTest, AChangedStyleMovesTheTabs) {
    Insert(0, u"ab");
    EXPECT_EQ(ItemRect(0).top, 2);
    // The style is changed on the live control without recreating it, so the layout has to follow:
    // the tab moves from top = 2 to bottom = 200 - 2 = 198, and the band of 28 comes off the
    // display area's bottom.
    SetWindowLongPtrW(tabs_, GWL_STYLE, GetWindowLongPtrW(tabs_, GWL_STYLE) | TCS_BOTTOM);
    EXPECT_EQ(ItemRect(0).bottom, 198);
    EXPECT_EQ(Adjusted(FALSE, RECT{0, 0, 300, 200}).bottom, 200 - 28);
}

} // namespace

