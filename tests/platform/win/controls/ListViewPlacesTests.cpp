// The list view's icon, small-icon and list views: items in places of one
// size lined up in rows or columns, hit on their picture or caption, scrolled
// by pixels or whole columns, moved between by the arrows.

#include "ListViewFixture.h"

#include <string>

#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// One view to test. `columns` swaps the axes in the tests: when it is true, items fill a column
// downwards before starting the next one and the view scrolls sideways; otherwise they fill rows
// and it scrolls down.
struct TViewCase {
    const char* name;
    DWORD style;
    LRESULT view;     // what LVM_GETVIEW answers
    bool columns;     // lines are columns
};
constexpr TViewCase kViews[] = {
    {"icon", LVS_ICON, LV_VIEW_ICON, false},
    {"small icon", LVS_SMALLICON, LV_VIEW_SMALLICON, false},
    {"list", LVS_LIST, LV_VIEW_LIST, true},
};

class ListViewPlaces : public ListViewTest {
protected:
    // Count items "Item 0", "Item 1", ... and one longer caption at index 3, in a 300 x 200 view of Style.
    HWND Places(DWORD style, int count) {
        const HWND view = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200,
                                          parent, reinterpret_cast<HMENU>(uintptr_t(9)), nullptr, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::string text = i == 3 ? "A much longer caption" : "Item " + std::to_string(i);
            // Widens char by char, which is enough because the captions are plain ASCII.
            const String caption(text.begin(), text.end());
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            // pszText is not const even when the text is only read. The caption lives for one turn
            // of the loop, which suffices because the list view keeps its own copy of an inserted
            // text.
            item.pszText = const_cast<LPWSTR>(caption.c_str());
            SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        SetFocus(view);
        RunUntilIdle();
        // Leaves out the notifications from inserting and focusing, so that a test starts with
        // none.
        notes.clear();
        return view;
    }
    // LVM_GETITEMRECT uses `left` in both directions: it carries the part wanted, the whole item,
    // its picture or its caption, and is then overwritten by the answer.
    static RECT ItemRect(HWND view, int index, int code = LVIR_BOUNDS) {
        RECT r{code, 0, 0, 0};
        SendMessageW(view, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Only the point is input; the list view fills in the flags and the item, with -1 for no item.
    static LVHITTESTINFO Hit(HWND view, POINT pt) {
        LVHITTESTINFO hit{pt, 0, 0, 0};
        SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        return hit;
    }
    static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Starting at -1 searches from item 0 on, and the answer is -1 when no item has the focus.
    static int Focused(HWND view) { return int(SendMessageW(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)); }
    static RECT Client(HWND view) {
        RECT r{};
        GetClientRect(view, &r);
        return r;
    }
};

TEST_F(ListViewPlaces, EachViewLinesUpPlacesOfOneSizeAndHitsPicturesAndCaptions) {
    for (const TViewCase& c : kViews) {
        SCOPED_TRACE(c.name);
        const HWND view = Places(c.style, 12);
        EXPECT_EQ(SendMessageW(view, LVM_GETVIEW, 0, 0), c.view);
        // The header may exist in these views, but it must not show, as it belongs to the report
        // view.
        EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0))));

        const RECT first = ItemRect(view, 0);
        const int width = first.right - first.left, height = first.bottom - first.top;
        EXPECT_EQ(first.left, 0);
        EXPECT_EQ(first.top, 0);
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        const RECT client = Client(view);
        const int perLine = std::max(int(c.columns ? client.bottom / height : client.right / width), 1);
        for (int i = 0; i < 12; ++i) {
            const int line = i / perLine, at = i % perLine;
            // The same grid with the axes exchanged: in columns `line` counts across and `at`
            // down, in rows the other way round.
            const RECT expected = c.columns ? RECT{line * width, at * height, (line + 1) * width, (at + 1) * height}
                                            : RECT{at * width, line * height, (at + 1) * width, (line + 1) * height};
            EXPECT_EQ(ItemRect(view, i), expected) << "item " << i;
            POINT pt{};
            EXPECT_TRUE(SendMessageW(view, LVM_GETITEMPOSITION, WPARAM(i), reinterpret_cast<LPARAM>(&pt)));
            EXPECT_EQ(pt.x, expected.left);
            EXPECT_EQ(pt.y, expected.top);
        }
        // The longest caption sets the width of every place but an icon view's, where it wraps.
        const RECT longLabel = ItemRect(view, 3, LVIR_LABEL), shortLabel = ItemRect(view, 2, LVIR_LABEL);
        EXPECT_GT(longLabel.right - longLabel.left, shortLabel.right - shortLabel.left);
        // Only an icon view wraps, so only there is the long caption also taller than a one-line
        // one.
        if (c.style == LVS_ICON) {
            EXPECT_GT(longLabel.bottom - longLabel.top, shortLabel.bottom - shortLabel.top);
        }

        // Captions and pictures hit their item; the rest of a place hits nothing.
        const LVHITTESTINFO onLabel = Hit(view, Middle(shortLabel));
        EXPECT_EQ(onLabel.iItem, 2);
        EXPECT_EQ(onLabel.flags, LVHT_ONITEMLABEL);
        if (c.style == LVS_ICON) {
            const LVHITTESTINFO onIcon = Hit(view, Middle(ItemRect(view, 2, LVIR_ICON)));
            EXPECT_EQ(onIcon.iItem, 2);
            EXPECT_EQ(onIcon.flags, LVHT_ONITEMICON);
        } else {
            const RECT place = ItemRect(view, 2);
            // Two pixels in from the right edge at mid height. Item 3's long caption made the
            // places wide, so item 2's short one ends well before this point and the pixel belongs
            // to no item.
            const LVHITTESTINFO beside = Hit(view, POINT{place.right - 2, Middle(place).y});
            EXPECT_EQ(beside.iItem, -1);
            EXPECT_EQ(beside.flags, LVHT_NOWHERE);
        }

        // A click selects the item, whose caption then shows the highlight.
        Click(view, Middle(shortLabel).x, Middle(shortLabel).y);
        RunUntilIdle();
        EXPECT_EQ(Focused(view), 2);
        // One pixel inside the caption's corner, where the background shows rather than a letter.
        EXPECT_EQ(ScreenPixel(view, shortLabel.left + 1, shortLabel.top + 1), GetSysColor(COLOR_HIGHLIGHT));
        // Item 1 was not clicked, so a corner of its place must keep the plain window colour.
        const RECT place = ItemRect(view, 1);
        EXPECT_EQ(ScreenPixel(view, place.left + 1, place.bottom - 1), GetSysColor(COLOR_WINDOW));
        // The next view is created with the same place and id, so this one must go first.
        DestroyWindow(view);
    }
}

TEST_F(ListViewPlaces, IconViewsScrollByPixelsAndListViewByWholeColumns) {
    for (const TViewCase& c : kViews) {
        SCOPED_TRACE(c.name);
        // 80 items are more than the 300 x 200 window can show in the views tested, so there is
        // something to scroll.
        const HWND view = Places(c.style, 80);
        const RECT first = ItemRect(view, 0);
        const int width = first.right - first.left;
        const int bar = c.columns ? SB_HORZ : SB_VERT;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(view, bar, &info));
        // nMax is the last position, not a count, hence the + 1; the bar has somewhere to go only
        // when the range is larger than the page.
        EXPECT_GT(info.nMax + 1, int(info.nPage)) << "more than a page";
        SCROLLINFO other{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(view, c.columns ? SB_VERT : SB_HORZ, &other);
        EXPECT_LE(other.nMax + 1, int(other.nPage)) << "nothing to scroll the other way";

        if (c.columns) {
            // A part of a column counts as a whole one.
            SendMessageW(view, LVM_SCROLL, 5, 0);
            EXPECT_EQ(ItemRect(view, 0).left, -width);
            // SB_LINEDOWN has the same value as SB_LINERIGHT, so on the horizontal bar it means
            // one column to the right.
            SendMessageW(view, WM_HSCROLL, SB_LINEDOWN, 0);
            EXPECT_EQ(ItemRect(view, 0).left, -2 * width);
            GetScrollInfo(view, SB_HORZ, &info);
            // This bar counts columns, not pixels: one from the rounded-up scroll and one from the
            // line make 2. The first item in sight then comes after two full columns.
            EXPECT_EQ(info.nPos, 2);
            const int perColumn = int(Client(view).bottom / (first.bottom - first.top));
            EXPECT_EQ(SendMessageW(view, LVM_GETTOPINDEX, 0, 0), 2 * perColumn);
        } else {
            SendMessageW(view, LVM_SCROLL, 0, 10);
            // Here the distance is taken as it is, and the bar's position is in pixels too.
            EXPECT_EQ(ItemRect(view, 0).top, -10);
            GetScrollInfo(view, SB_VERT, &info);
            EXPECT_EQ(info.nPos, 10);
        }
        // Seeing the last item scrolls to the end; the first one back to the start.
        SendMessageW(view, LVM_ENSUREVISIBLE, 79, FALSE);
        const RECT last = ItemRect(view, 79), client = Client(view);
        // The last item must be in sight whole, on all four sides, not just touch the edge.
        EXPECT_TRUE(last.right <= client.right && last.bottom <= client.bottom && last.left >= 0 && last.top >= 0);
        SendMessageW(view, LVM_ENSUREVISIBLE, 0, FALSE);
        EXPECT_EQ(ItemRect(view, 0).left, 0);
        EXPECT_EQ(ItemRect(view, 0).top, 0);
        DestroyWindow(view);
    }
}

// Arrows move along the lines and across them; past the ends nothing moves.
TEST_F(ListViewPlaces, ArrowsMoveAlongAndAcrossTheLines) {
    for (const TViewCase& c : kViews) {
        SCOPED_TRACE(c.name);
        const HWND view = Places(c.style, 30);
        const RECT first = ItemRect(view, 0), client = Client(view);
        const int perLine = c.columns ? int(client.bottom / (first.bottom - first.top))
                                      : int(client.right / (first.right - first.left));
        // A click on item 0's caption gives it the focus, the known start the steps count from.
        Click(view, Middle(ItemRect(view, 0, LVIR_LABEL)).x, Middle(ItemRect(view, 0, LVIR_LABEL)).y);
        RunUntilIdle();
        // `along` goes to the next item in the same line and `across` to the same place in the
        // next line. Which arrow does which depends on whether the lines are rows or columns.
        const UINT along = c.columns ? VK_DOWN : VK_RIGHT, across = c.columns ? VK_RIGHT : VK_DOWN;
        const UINT back = c.columns ? VK_UP : VK_LEFT;
        const struct {
            UINT vk;
            // The steps follow on from each other. With four places in a line the focus would go
            // 0, 1, 5, 4: the first step back has nowhere to go, and the last one returns to the
            // start of the second line.
            int focused;
        } steps[] = {{back, 0}, {along, 1}, {across, 1 + perLine}, {back, perLine}};
        for (const auto& s : steps) {
            DesktopPress(s.vk);
            RunUntilIdle();
            EXPECT_EQ(Focused(view), s.focused) << "key " << s.vk;
        }
        DestroyWindow(view);
    }
}

TEST_F(ListViewPlaces, ChangingTheStyleLaysTheItemsOutAgain) {
    // Starts in report view with items already present, and adds the column only afterwards.
    const HWND view = Places(LVS_REPORT, 12);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 200;
    SendMessageW(view, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    const HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    EXPECT_TRUE(IsWindowVisible(header));
    const LONG report = GetWindowLongW(view, GWL_STYLE);
    // The view type is a number in the low style bits, not a set of separate flags, so the old
    // type is masked out before the new one goes in. The other style bits are kept.
    SetWindowLongW(view, GWL_STYLE, (report & ~LONG(LVS_TYPEMASK)) | LONG(LVS_LIST));
    EXPECT_EQ(SendMessageW(view, LVM_GETVIEW, 0, 0), LV_VIEW_LIST);
    EXPECT_FALSE(IsWindowVisible(header));
    EXPECT_EQ(ItemRect(view, 0).top, 0) << "no header above the items";
    EXPECT_EQ(ItemRect(view, 1).left, 0) << "down the first column";
    // In list view this sets the one width shared by the columns, without touching the report
    // column's 200.
    EXPECT_EQ(SendMessageW(view, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(90, 0)), TRUE);
    EXPECT_EQ(ItemRect(view, 0).right, 90) << "list view's one column width";
    // Going back to the saved style brings the header back, and the row is again as wide as its
    // report column, 200 and not 90.
    SetWindowLongW(view, GWL_STYLE, report);
    EXPECT_TRUE(IsWindowVisible(header));
    EXPECT_EQ(ItemRect(view, 0).right, 200);
}

} // namespace
