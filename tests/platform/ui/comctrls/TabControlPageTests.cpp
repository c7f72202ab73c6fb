/*
 * Drives a page control through messages, simulated clicks and keys, and compares the sheets'
 * state with what its window reports. The fixture builds three sheets, of which the first has no
 * tab, so page indexes and tab indexes differ by one in most checks. Handlers for changing and
 * change append to a shared event list, and allowChange decides whether a user's change goes
 * through. The window's display area, asked for afresh each time, is the measure for where the
 * active sheet must lie. Later tests replace the window and expect tabs, selection and layout to
 * come back.
 */
#include "../ControlFixture.h"
#include "../DibFixture.h"

#include "platform/ui/comctrls/PageControl.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"

namespace {

// A page control filling a form with three sheets: "Task Info" without a
// tab, "Logs" and "Output"; the second is active.
class PageControlTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({100, 100, 500, 400});
        pages = new TPageControl(form);
        pages->SetBounds(0, 0, 300, 200);
        pages->SetParent(form);
        for (const char16_t* caption : {u"Task Info", u"Logs", u"Output"}) {
            auto* sheet = new TTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        sheets[0]->SetTabVisible(false);
        pages->SetActivePage(sheets[1]);
        // The handlers are attached after the setup's own page change. allowChange is read at each
        // call, so a test can switch from refusing to allowing between two clicks.
        pages->OnChanging = [this](TObject*, bool& allow) {
            events.push_back(u"changing");
            allow = allowChange;
        };
        pages->OnChange = [this](TObject*) { events.push_back(u"change"); };
        PumpMessages();
    }
    int TabCount() { return int(SendMessageW(pages->Handle(), TCM_GETITEMCOUNT, 0, 0)); }
    int CurSel() { return int(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0)); }
    // With FALSE the message turns the control's outer rectangle into the area left beside the
    // tabs. The rectangle starts at 0, 0, so the result can be compared directly with a sheet's
    // BoundsRect.
    TRect DisplayArea() {
        RECT r{0, 0, pages->Width(), pages->Height()};
        SendMessageW(pages->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return TRect(r.left, r.top, r.right, r.bottom);
    }
    // Takes a tab index, not a page index: tab 1 belongs to sheets[2]. The point lies 4 pixels
    // inside the tab's corner. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    void ClickTab(int tab) {
        RECT r{};
        ASSERT_TRUE(SendMessageW(pages->Handle(), TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&r)));
        const TPoint p = pages->ClientToScreen({int(r.left) + 4, int(r.top) + 4});
        DesktopClick({p.X, p.Y});
        Application().ProcessMessages();
    }
    // The modifiers go down before Tab and come up after it, so that Tab is pressed while they are
    // held.
    void CtrlTab(bool shift = false) {
        DesktopKey(VK_CONTROL, true);
        if (shift) DesktopKey(VK_SHIFT, true);
        DesktopKey(VK_TAB, true);
        DesktopKey(VK_TAB, false);
        if (shift) DesktopKey(VK_SHIFT, false);
        DesktopKey(VK_CONTROL, false);
        Application().ProcessMessages();
    }

    TForm* form = nullptr;
    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
    std::vector<String> events;
    bool allowChange = true;
};

TEST_F(PageControlTest, OnlyTabbedSheetsShowTabsAndTheActiveSheetFillsTheDisplayArea) {
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(CurSel(), 0) << "the active sheet's tab";
    EXPECT_EQ(sheets[0]->TabIndex(), -1);
    EXPECT_EQ(sheets[1]->TabIndex(), 0);
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    // The page index counts the sheet without a tab and the tab index does not, so the same sheet
    // is page 1 and tab 0.
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(sheets[1]->BoundsRect(), DisplayArea());
    EXPECT_GT(DisplayArea().Top, 10) << "below the tabs";
    EXPECT_TRUE(IsWindowVisible(sheets[1]->Handle()));
    EXPECT_FALSE(sheets[0]->Showing());
    EXPECT_FALSE(sheets[2]->Showing());

    pages->SetActivePage(sheets[0]);
    PumpMessages();
    EXPECT_EQ(CurSel(), -1) << "a sheet without a tab can be active; no tab is selected";
    EXPECT_TRUE(sheets[0]->Showing());
    EXPECT_EQ(sheets[0]->BoundsRect(), DisplayArea());
    EXPECT_FALSE(sheets[1]->Showing());

    // The window's size is changed while the tabless sheet is active, so following the display
    // area does not depend on having a tab.
    pages->SetBounds(0, 0, 360, 250);
    PumpMessages();
    EXPECT_EQ(sheets[0]->BoundsRect(), DisplayArea()) << "a resize keeps the sheet on the display area";
    EXPECT_TRUE(events.empty()) << "changes by the program fire no events";
}

TEST_F(PageControlTest, ClickingATabAsksOnChangingAndARefusalKeepsThePage) {
    allowChange = false;
    ClickTab(1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(CurSel(), 0);
    // A refusal ends the sequence after the question: the change event is not fired.
    EXPECT_EQ(events, (std::vector<String>{u"changing"}));

    allowChange = true;
    events.clear();
    ClickTab(1);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_TRUE(sheets[2]->Showing());
    EXPECT_FALSE(sheets[1]->Showing());
    EXPECT_EQ(events, (std::vector<String>{u"changing", u"change"}));
}

TEST_F(PageControlTest, CtrlTabTurnsToTheNextTabbedSheetAndShiftTurnsBack) {
    pages->SetFocus();
    PumpMessages();
    // The keys go to the focused window, so without the focus the rest of the test would say
    // nothing about the page control.
    ASSERT_EQ(GetFocus(), pages->Handle());

    // The way is Logs, Output, then past Task Info to Logs again, and with Shift back over it to
    // Output.
    CtrlTab();
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    CtrlTab();
    EXPECT_EQ(pages->ActivePage(), sheets[1]) << "wraps round past the sheet without a tab";
    CtrlTab(true);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(events, (std::vector<String>{u"changing", u"change", u"changing", u"change", u"changing", u"change"}));

    allowChange = false;
    events.clear();
    CtrlTab();
    EXPECT_EQ(pages->ActivePage(), sheets[2]) << "a refusal keeps the page";
    EXPECT_EQ(events, (std::vector<String>{u"changing"}));
}

TEST_F(PageControlTest, ADisabledSheetsControlsRefuseInput) {
    auto* child = new TTestPanel(form);
    child->SetTabStop(true);
    child->SetBounds(10, 10, 80, 40);
    child->SetParent(sheets[1]);
    // Only the watched message is logged, so moves and releases that come with the click do not
    // disturb the comparison.
    child->log.watched = {WM_LBUTTONDOWN};
    PumpMessages();

    // The child itself is not disabled; it must refuse the click and the focus because its parent
    // sheet is.
    sheets[1]->SetEnabled(false);
    ClickOn(child);
    Application().ProcessMessages();
    EXPECT_TRUE(child->log.seen.empty());
    EXPECT_FALSE(child->CanFocus());

    sheets[1]->SetEnabled(true);
    ClickOn(child);
    Application().ProcessMessages();
    EXPECT_EQ(child->log.Messages(), std::vector<UINT>{WM_LBUTTONDOWN});
}

TEST_F(PageControlTest, PagesTabsAndTheActivePageSurviveANewWindow) {
    // Moving Output to the front makes the order Output, Task Info, Logs. Logs stays active but
    // its tab goes from 0 to 1, the value expected of the new window.
    sheets[2]->SetPageIndex(0);
    EXPECT_EQ(pages->Pages(0), sheets[2]);
    EXPECT_EQ(sheets[2]->TabIndex(), 0);
    const HWND before = pages->Handle();
    pages->RecreateWnd();
    PumpMessages();
    ASSERT_NE(pages->Handle(), before);
    EXPECT_EQ(TabCount(), 2);
    WCHAR text[16]{};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // The limit is the size of the buffer including the terminator, and must change with it.
    item.cchTextMax = 16;
    SendMessageW(pages->Handle(), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(String(text), u"Output");
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(CurSel(), 1);
    EXPECT_EQ(sheets[1]->BoundsRect(), DisplayArea());
}

TEST_F(PageControlTest, AnOwnerDrawnPageControlDrawsItsTabsThroughOnDrawTab) {
    struct TSeen {
        int tab;
        TRect rect;
        bool active;
    };
    std::vector<TSeen> seen;
    pages->OnDrawTab = [&](TPageControl* control, int tab, const TRect& rect, bool active) {
        EXPECT_EQ(control, pages);
        seen.push_back({tab, rect, active});
        control->Canvas()->Brush()->SetColor(active ? clRed : clBlue);
        control->Canvas()->FillRect(rect);
    };
    TDibDc dib(pages->Width(), pages->Height());
    // The record is emptied before each painting, so what seen holds afterwards comes from that
    // one paint. The bitmap is kept and may still show earlier colours.
    auto paint = [&] {
        seen.clear();
        SendMessageW(pages->Handle(), WM_PAINT, WPARAM(dib.dc), 0);
    };
    paint();
    EXPECT_TRUE(seen.empty()) << "not owner-drawn yet";

    // Owner drawing is a window style, so the handle may change here; later messages ask for it
    // again.
    pages->SetOwnerDraw(true);
    PumpMessages();
    EXPECT_TRUE(GetWindowLongPtrW(pages->Handle(), GWL_STYLE) & TCS_OWNERDRAWFIXED);
    EXPECT_EQ(TabCount(), 2) << "the tabs come back in the new window";
    paint();
    ASSERT_EQ(seen.size(), 2u);
    // The order in which tabs are painted is not part of the check, so the records are sorted
    // before being matched by index.
    std::sort(seen.begin(), seen.end(), [](const TSeen& a, const TSeen& b) { return a.tab < b.tab; });
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(seen[size_t(tab)].tab, tab);
        EXPECT_EQ(seen[size_t(tab)].active, tab == 0) << "the active sheet's tab";
        RECT item{};
        SendMessageW(pages->Handle(), TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item));
        const TRect& r = seen[size_t(tab)].rect;
        EXPECT_GT(r.Width(), 0);
        // A margin of 2 pixels on both sides allows the drawing rectangle to differ slightly from
        // the item rectangle, as a selected tab's may.
        EXPECT_GE(r.Left, item.left - 2);
        EXPECT_LE(r.Right, item.right + 2);
        EXPECT_EQ(dib.At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), ColorToRGB(tab == 0 ? clRed : clBlue));
    }

    pages->OnDrawTab = nullptr;
    // Green is used by neither the handler nor the control, so a tab that is not painted at all
    // cannot pass on colours left by the previous paint.
    dib.Fill(RGB(0, 255, 0));
    paint();
    EXPECT_TRUE(seen.empty());
    RECT item{};
    SendMessageW(pages->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(dib.At((item.left + item.right) / 2, (item.top + item.bottom) / 2), ColorToRGB(pages->Color()))
        << "without a handler a tab shows the control's brush";

    pages->SetOwnerDraw(false);
    EXPECT_FALSE(GetWindowLongPtrW(pages->Handle(), GWL_STYLE) & TCS_OWNERDRAWFIXED);
}

TEST_F(PageControlTest, TabPositionStyleAndMultiLineMakeAWindowOfThatStyleAndTheSheetFollowsTheDisplayArea) {
    struct TCase {
        const char* name;
        TTabPosition position;
        TTabStyle style;
        bool multiLine;
        DWORD windowStyle;
    };
    // The cases share one control, each beginning with the window the previous one left. All three
    // properties are set every time, so no setting leaks from one case into the next.
    for (const TCase& c :
         {TCase{"bottom", tpBottom, tsTabs, false, TCS_BOTTOM}, TCase{"left", tpLeft, tsTabs, false, TCS_VERTICAL},
          TCase{"right", tpRight, tsButtons, false, TCS_VERTICAL | TCS_RIGHT | TCS_BUTTONS},
          TCase{"top", tpTop, tsFlatButtons, true, TCS_MULTILINE | TCS_BUTTONS | TCS_FLATBUTTONS}}) {
        SCOPED_TRACE(c.name);
        pages->SetMultiLine(c.multiLine);
        pages->SetStyle(c.style);
        pages->SetTabPosition(c.position);
        PumpMessages();
        EXPECT_EQ(pages->TabPosition(), c.position);
        const DWORD style = DWORD(GetWindowLongPtrW(pages->Handle(), GWL_STYLE));
        // TCS_RIGHT is not in the mask by name because it is the same bit as TCS_BOTTOM; combined
        // with TCS_VERTICAL it means the right edge. The multi-line bit is left to the next check.
        EXPECT_EQ(style & (TCS_BOTTOM | TCS_VERTICAL | TCS_BUTTONS | TCS_FLATBUTTONS), c.windowStyle & ~TCS_MULTILINE);
        // Tabs on the left or right need the multi-line style, so it is expected there even though
        // the case sets multiLine to false.
        EXPECT_EQ((style & TCS_MULTILINE) != 0, c.multiLine || c.position == tpLeft || c.position == tpRight);
        EXPECT_EQ(TabCount(), 2);
        EXPECT_EQ(CurSel(), 0);
        const TRect display = DisplayArea();
        EXPECT_EQ(sheets[1]->BoundsRect(), display) << "the active sheet fills the display area";
        // The distance between the control's edge and the display area on the side where the tabs
        // belong; a wrong side would give only a thin border.
        const int tabSide = c.position == tpTop      ? display.Top
                            : c.position == tpBottom ? pages->Height() - display.Bottom
                            : c.position == tpLeft   ? display.Left
                                                     : pages->Width() - display.Right;
        EXPECT_GT(tabSide, 10) << "room for the tabs on their edge";
    }
}

} // namespace

