// The tab control's wrapper on the platform's own "SysTabControl32": the page
// area in the section of the tabs' side, every tab in the section of its
// style and side (the selected one pressed, larger and on top), rows painted
// from the farthest on, captions turned to read along left and right tabs,
// long captions cut where the buffer ends, the scroll arrows wrapped, tabs
// without room left alone, and the control given back exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "RecordingProc.h"
#include "TabControlWndFixture.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/CommonData.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinManager.h"

namespace tabwndtest {

using skinningtest::SectionColours;
using skinningtest::TSectionColours;

// A point on the outer border of a tab (the edge away from the page), half
// way along it: inside the border of the skinned tab whatever its state.
TPoint OuterBorderPoint(const TRect& t, DWORD side) {
    const int mx = (t.Left + t.Right) / 2, my = (t.Top + t.Bottom) / 2;
    if (side & TCS_VERTICAL) return side & TCS_RIGHT ? TPoint{t.Right - 2, my} : TPoint{t.Left + 1, my};
    return side & TCS_BOTTOM ? TPoint{mx, t.Bottom - 2} : TPoint{mx, t.Top + 1};
}

class TabControlWnd : public TTabTest {};

TEST_F(TabControlWnd, EverySideAndStyleShowsItsPageSectionAndTabSections) {
    struct TSide {
        const char* name;
        DWORD style;
        const char* page;
        const char* tab;
    } sides[] = {{"top", 0, "PAGECONTROL", "TABTOP"},
                 {"bottom", TCS_BOTTOM, "PAGECONTROLBOTTOM", "TABBOTTOM"},
                 {"left", TCS_VERTICAL, "PAGECONTROLLEFT", "TABLEFT"},
                 {"right", TCS_VERTICAL | TCS_RIGHT, "PAGECONTROLRIGHT", "TABRIGHT"}};
    struct TLook {
        const char* name;
        DWORD style;
        const char* section;  // null: the side's tab section
    } looks[] = {{"tabs", 0, nullptr}, {"buttons", TCS_BUTTONS, "BUTTON"},
                 {"flat buttons", TCS_BUTTONS | TCS_FLATBUTTONS, "TOOLBUTTON"}};
    for (const TSide& side : sides)
        for (const TLook& look : looks) {
            SCOPED_TRACE(std::string(side.name) + ", " + look.name);
            const HWND tabs = Tabs(side.style | look.style, {u"AAA", u"BBBB", u"CC"}, 1);
            TacMainWnd* wrapper = Wrap(tabs);
            const TShown shown = Repainted(tabs);
            const TSectionColours& tab = Colours(look.section ? look.section : side.tab);
            ASSERT_EQ(shown(140, 90), Colours(side.page).Color);
            EXPECT_EQ(wrapper->SkinData->SkinIndex, Section(side.page));
            const TPoint selected = OuterBorderPoint(ItemRect(tabs, 1), side.style);
            const TPoint inactive = OuterBorderPoint(ItemRect(tabs, 0), side.style);
            EXPECT_EQ(shown(selected.X, selected.Y), tab.Border[2]);
            EXPECT_EQ(shown(inactive.X, inactive.Y), tab.Border[0]);
            // Captions in the section's font colours: hot for the selected tab.
            EXPECT_FALSE(shown.Find(tab.HotFontColor, ItemRect(tabs, 1)).empty());
            EXPECT_FALSE(shown.Find(tab.FontColor, ItemRect(tabs, 2)).empty());
            EXPECT_TRUE(shown.Find(tab.FontColor, ItemRect(tabs, 1)).empty());
            Release(wrapper);
            DestroyWindow(tabs);
        }
}

TEST_F(TabControlWnd, WithoutTabsTheWholeControlShowsTheCheckBoxSection) {
    const HWND tabs = Tabs(0, {});
    Wrap(tabs);
    const TShown shown = Repainted(tabs);
    EXPECT_EQ(shown.Find(Colours("CHECKBOX").Color, TRect{0, 0, shown.Width(), shown.Height()}).size(),
              size_t(shown.Width() * shown.Height()));
}

TEST_F(TabControlWnd, TheSelectedTopTabStandsOutAndInactiveTabsEndOnThePage) {
    const HWND tabs = Tabs(0, {u"AAA", u"BBBB", u"CC"}, 1);
    Wrap(tabs);
    const TShown shown = Repainted(tabs);
    const TSectionColours& tab = Colours("TABTOP");
    const TColor page = Colours("PAGECONTROL").Color;
    RECT display{0, 0, kTabBounds.Width(), kTabBounds.Height()};
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, LPARAM(&display));
    const int pageTop = display.top + 2 - 4;

    // Selected: 2 pixels wider on each side, 2 higher, 2 lower.
    const TRect s = ItemRect(tabs, 1);
    const int sx = (s.Left + s.Right) / 2, sy = (s.Top + s.Bottom) / 2;
    EXPECT_EQ(shown(s.Left - 2, sy), tab.Border[2]);
    EXPECT_EQ(shown(s.Left - 3, sy), tab.Border[0]);  // the inactive tab beside it
    EXPECT_EQ(shown(s.Right + 1, sy), tab.Border[2]);
    EXPECT_EQ(shown(sx, s.Top - 2), tab.Border[2]);
    EXPECT_EQ(shown(sx, s.Bottom + 1), tab.Border[2]);
    ASSERT_EQ(s.Bottom + 2, pageTop);
    EXPECT_EQ(shown(sx, s.Bottom + 2), page);

    // Inactive (the last): one pixel less to the right, down to the page and no further.
    const TRect t = ItemRect(tabs, 2);
    const int ty = (t.Top + t.Bottom) / 2, tx = (t.Left + t.Right) / 2;
    EXPECT_EQ(shown(t.Right - 2, ty), tab.Border[0]);
    EXPECT_EQ(shown(t.Right - 1, ty), PlacedColour(kTabBounds.Left + t.Right - 1, kTabBounds.Top + ty));
    EXPECT_EQ(shown(tx, t.Bottom + 1), tab.Border[0]);
    EXPECT_EQ(shown(tx, t.Bottom + 2), page);
}

// Six tabs two to a row: three rows, the selected tab's row next to the page.
TEST_F(TabControlWnd, RowsCountFromTheFarthestAndTheSelectedTabIsPaintedLast) {
    const HWND tabs = Tabs(TCS_MULTILINE, {u"AAAA", u"BBBB", u"CCCC", u"DDDD", u"EEEE", u"FFFF"}, 0,
                           TRect{10, 10, 130, 190});
    auto* wrapper = Wrap(tabs);
    ASSERT_EQ(wrapper->RowCount(), 3);
    std::set<int> tops;
    for (int i = 0; i < 6; ++i) tops.insert(ItemRect(tabs, i).Top);
    ASSERT_EQ(tops.size(), size_t(3));
    for (int i = 0; i < 6; ++i) {
        const int farther = int(std::distance(tops.begin(), tops.find(ItemRect(tabs, i).Top)));
        EXPECT_EQ(wrapper->TabRow(i), farther + 1) << i;
    }
    const TShown shown = Repainted(tabs);
    const TRect s = ItemRect(tabs, 0);
    ASSERT_EQ(s.Top, *tops.rbegin());
    // Two pixels above the selected tab lies the inside of the tab above it.
    EXPECT_EQ(shown((s.Left + s.Right) / 2, s.Top - 2), Colours("TABTOP").Border[2]);
}

// A control too shallow for all its rows leaves tabs without room: an empty
// rectangle, which must neither divide the row arithmetic nor be painted.
TEST_F(TabControlWnd, TabsWithoutRoomAreRowOneAndNotPainted) {
    struct TCase {
        const char* name;
        DWORD style;
        TRect bounds;
    } cases[] = {{"top", TCS_MULTILINE, {10, 10, 130, 60}},
                 {"bottom", TCS_MULTILINE | TCS_BOTTOM, {10, 10, 130, 60}},
                 {"left", TCS_VERTICAL, {10, 10, 60, 130}},
                 {"right", TCS_VERTICAL | TCS_RIGHT, {10, 10, 60, 130}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND tabs =
            Tabs(c.style, {u"AAAA", u"BBBB", u"CCCC", u"DDDD", u"EEEE", u"FFFF"}, 0, c.bounds);
        auto* wrapper = Wrap(tabs);
        ASSERT_GE(wrapper->RowCount(), 2);
        int withoutRoom = 0;
        for (int i = 0; i < 6; ++i) {
            const TRect r = ItemRect(tabs, i);
            if (r.Width() > 0 && r.Height() > 0) continue;
            ++withoutRoom;
            EXPECT_EQ(wrapper->TabRow(i), 1) << i;
            // Drawn alone into a bitmap of its own, it leaves the bitmap as it was.
            const std::unique_ptr<TBitmap> bmp = CreateBmp32(40, 40);
            bmp->Canvas()->Brush()->SetColor(clFuchsia);
            bmp->Canvas()->FillRect(TRect{0, 0, 40, 40});
            wrapper->DrawSkinTab(i, 0, bmp.get(), TPoint{8, 8});
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) ASSERT_EQ(skinningtest::BitmapPixel(bmp.get(), x, y), clFuchsia);
        }
        ASSERT_GT(withoutRoom, 0);
        // The whole control paints: the selected tab in its pressed state.
        const TShown shown = Repainted(tabs);
        const TPoint p = OuterBorderPoint(ItemRect(tabs, 0), c.style);
        const char* section = c.style & TCS_VERTICAL ? (c.style & TCS_RIGHT ? "TABRIGHT" : "TABLEFT")
                                                     : (c.style & TCS_BOTTOM ? "TABBOTTOM" : "TABTOP");
        EXPECT_EQ(shown(p.X, p.Y), Colours(section).Border[2]);
        TacMainWnd* w = wrapper;
        Release(w);
        DestroyWindow(tabs);
    }
}

// "A  AA" in glyph boxes along the tab: one box, a wide gap, two boxes. Read
// from its start, the wide gap comes first.
TEST_F(TabControlWnd, LeftTabsReadUpwardAndRightTabsDownward) {
    struct TCase {
        const char* name;
        DWORD style;
        const char* section;
        bool upward;
    } cases[] = {{"left", TCS_VERTICAL, "TABLEFT", true}, {"right", TCS_VERTICAL | TCS_RIGHT, "TABRIGHT", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND tabs = Tabs(c.style, {u"A  AA", u"B"}, 1);
        TacMainWnd* wrapper = Wrap(tabs);
        const TShown shown = Repainted(tabs);
        const std::vector<TPoint> ink = shown.Find(Colours(c.section).FontColor, Grown(ItemRect(tabs, 0), 2));
        ASSERT_FALSE(ink.empty());
        std::set<int> rows, columns;
        for (const TPoint& p : ink) {
            rows.insert(p.Y);
            columns.insert(p.X);
        }
        // Five cells of 8 pixels along the tab, one glyph (16 high) across it.
        const int along = *rows.rbegin() - *rows.begin() + 1, across = *columns.rbegin() - *columns.begin() + 1;
        EXPECT_EQ(along, 5 * 8 - 2);
        EXPECT_LE(across, 16);
        // The widest run of rows without ink, and where it lies.
        int gapStart = 0, gapLength = 0, previous = *rows.begin();
        for (const int y : rows) {
            if (y - previous - 1 > gapLength) {
                gapLength = y - previous - 1;
                gapStart = previous + 1;
            }
            previous = y;
        }
        ASSERT_GE(gapLength, 16);
        const int fromTop = gapStart - *rows.begin(), fromBottom = *rows.rbegin() - (gapStart + gapLength - 1);
        if (c.upward)
            EXPECT_LT(fromBottom, fromTop);
        else
            EXPECT_LT(fromTop, fromBottom);
        Release(wrapper);
        DestroyWindow(tabs);
    }
}

// A skin without tab sections: the captions alone, over what the control shows
// under the tabs (the parent's image in the tab band).
TEST_F(TabControlWnd, WithoutTabSectionsTheCaptionsStandOnTheControlsBackground) {
    Manager().ConstData.IndexTabTop = -1;
    const HWND tabs = Tabs(0, {u"AAA", u"BBBB", u"CC"}, 1);
    Wrap(tabs);
    const TShown shown = Repainted(tabs);
    int ink = 0;
    for (const int i : {0, 1})
        for (int y = ItemRect(tabs, i).Top - 2; y < ItemRect(tabs, i).Bottom; ++y)
            for (int x = ItemRect(tabs, i).Left; x < ItemRect(tabs, i).Right - 2; ++x) {
                const TColor under = PlacedColour(kTabBounds.Left + x, kTabBounds.Top + y);
                if (shown(x, y) != under) ++ink;
            }
    // Two captions of 3 and 4 glyph boxes (6 x 14 pixels each, at most) and nothing else.
    EXPECT_GT(ink, 0);
    EXPECT_LE(ink, 7 * 6 * 14);
}

TEST_F(TabControlWnd, ACaptionIsReadIntoABufferOf4096Characters) {
    const HWND tabs = Tabs(0, {u"A", std::u16string(5000, u'W')}, 0);
    auto* wrapper = Wrap(tabs);
    Repainted(tabs);
    const TRect r = wrapper->SkinTabRect(1, false);
    const std::unique_ptr<TBitmap> bmp = CreateBmp32(r.Width(), r.Height());
    wrapper->DrawSkinTab(1, 0, bmp.get(), TPoint{-r.Left, -r.Top});
    const TColor ink = Colours("TABTOP").FontColor;
    int first = -1, last = -1;
    const int y = r.Height() / 2;
    for (int x = 0; x < r.Width(); ++x)
        if (skinningtest::BitmapPixel(bmp.get(), x, y) == ink) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    // 4095 glyph boxes, each inset by a pixel in its 8-pixel cell.
    EXPECT_EQ(last - first + 1, 4095 * 8 - 2);
}

TEST_F(TabControlWnd, TheScrollArrowsGetASpinWrapperThatGoesWithTheControls) {
    const HWND tabs = Tabs(0, {u"AAAAAAAA", u"BBBBBBBB", u"CCCCCCCC", u"DDDDDDDD"}, 0, TRect{10, 10, 200, 100});
    ItemRect(tabs, 0);  // lays the row out, arrows and all
    const HWND arrows = FindWindowExW(tabs, nullptr, u"msctls_updown32", nullptr);
    ASSERT_NE(arrows, nullptr);
    TacMainWnd* wrapper = Wrap(tabs);
    Repainted(tabs);
    auto* spin = dynamic_cast<TacSpinWnd*>(GetWndWrapper(arrows));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->SkinData->SkinSection(), u"UPDOWNBTN");
    EXPECT_EQ(static_cast<TacTabControlWnd*>(wrapper)->BtnSW.get(), spin);
    // Painting again keeps the same wrapper on the arrows.
    spin->Tag = 7;
    Repainted(tabs);
    ASSERT_EQ(GetWndWrapper(arrows), spin);
    EXPECT_EQ(GetWndWrapper(arrows)->Tag, 7);
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(arrows), nullptr);
}

TEST_F(TabControlWnd, DetachedTheControlHasItsProcedureAndPixelsBack) {
    const HWND tabs = Tabs(TCS_BOTTOM, {u"AAA", u"BBBB", u"CC"}, 1);
    const LONG_PTR procedure = GetWindowLongPtrW(tabs, GWLP_WNDPROC);
    const TShown before = Repainted(tabs);
    TacMainWnd* wrapper = Wrap(tabs);
    const TShown skinned = Repainted(tabs);
    ASSERT_EQ(skinned(140, 60), Colours("PAGECONTROLBOTTOM").Color);
    Release(wrapper);
    EXPECT_EQ(GetWindowLongPtrW(tabs, GWLP_WNDPROC), procedure);
    const TShown after = Repainted(tabs);
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) ASSERT_EQ(after(x, y), before(x, y)) << x << "," << y;
}

TEST_F(TabControlWnd, SkinCommandsAnswerTheManagerAndSkinnedAndRepaintAfterUpdating) {
    const HWND tabs = Tabs(0, {u"AAA", u"BB"}, 0);
    auto* wrapper = Wrap(tabs);
    EXPECT_EQ(SendSkinCommandToWnd(tabs, SkinCmdGetSkinManager), LRESULT(&Manager()));
    EXPECT_EQ(SendSkinCommandToWnd(tabs, SkinCmdIsSkinned), 1);
    wrapper->SkinData->SetUpdating(true);
    SendSkinCommandToWnd(tabs, SkinCmdRepaint);
    EXPECT_FALSE(wrapper->SkinData->UpdatingFlag());
    EXPECT_EQ(Repainted(tabs)(140, 90), Colours("PAGECONTROL").Color);
}

TEST_F(TabControlWnd, SelectingATabShowsItAtOnceAsTheSelectedOne) {
    const HWND tabs = Tabs(0, {u"AAA", u"BBBB", u"CC"}, 0);
    Wrap(tabs);
    const TSectionColours& tab = Colours("TABTOP");
    const TPoint first = OuterBorderPoint(ItemRect(tabs, 0), 0), last = OuterBorderPoint(ItemRect(tabs, 2), 0);
    const TShown before = Repainted(tabs);
    ASSERT_EQ(before(first.X, first.Y), tab.Border[2]);
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 0);
    const TShown after(tabs);
    EXPECT_EQ(after(first.X, first.Y), tab.Border[0]);
    EXPECT_EQ(after(last.X, last.Y), tab.Border[2]);
}

TEST_F(TabControlWnd, ATurnedTabFontKeepsItsLooksButTheOldBitmapFace) {
    struct TCase {
        const char16_t* face;
        const char16_t* expected;
        LONG weight;
        BYTE italic;
    } cases[] = {{u"MS Sans Serif", u"Arial", FW_NORMAL, 0},
                 {u"Ostrel Test Box", u"Ostrel Test Box", FW_BOLD, 1},
                 {u"MS Sans Serif Bold", u"MS Sans Serif Bold", FW_NORMAL, 0}};
    for (const TCase& c : cases) {
        LOGFONTW source{};
        source.lfHeight = -13;
        source.lfWidth = 7;
        source.lfWeight = c.weight;
        source.lfItalic = c.italic;
        source.lfCharSet = 134;
        source.lfQuality = 4;
        const std::u16string_view face(c.face);
        std::copy(face.begin(), face.end(), reinterpret_cast<char16_t*>(source.lfFaceName));
        const LOGFONTW turned = RotatedTabLogFont(source, -2700);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(turned.lfFaceName)), c.expected);
        EXPECT_EQ(turned.lfEscapement, -2700);
        EXPECT_EQ(turned.lfOrientation, -2700);
        EXPECT_EQ(turned.lfHeight, -13);
        EXPECT_EQ(turned.lfWidth, 0);
        EXPECT_EQ(turned.lfWeight, FW_NORMAL);
        EXPECT_EQ(turned.lfItalic, c.italic);
        EXPECT_EQ(turned.lfCharSet, 134);
        EXPECT_EQ(turned.lfQuality, 0);
    }
}

} // namespace tabwndtest
