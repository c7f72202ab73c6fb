// The framework's scroll bar: its values reach the window as SBM_SETSCROLLINFO
// and a moved position then performs CM_CHANGED; the window's scroll codes
// move the position, OnScroll having the last word; a new Kind keeps the values.

#include "../ControlFixture.h"
#include "../StartedUiUnits.h"

#include "platform/ui/ControlMessages.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/win/User.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/desktop/Desktop.h"

namespace scrollbarframeworktest {

// Window messages and OnChange calls go into the one list, seen, with kChange standing for the
// event, so a test can compare their order and not just their number.
class ScrollBarFramework : public FormTest {
protected:
    void SetUp() override { form = ShownForm(TRect{100, 100, 500, 400}); }
    // The recording hook captures the fixture, so it is taken off before the base tears down. bar
    // is null when a test never called Bar.
    void TearDown() override {
        if (bar) bar->SetWindowProc({});
        FormTest::TearDown();
    }

    // A horizontal bar 200 x 17 at (10, 10) whose messages of interest are recorded.
    TScrollBar* Bar() {
        bar = new TScrollBar(form);
        bar->SetBounds(10, 10, 200, 17);
        bar->SetParent(form);
        // The window is made before the hook is set, so messages sent by its creation stay out of
        // seen.
        bar->HandleNeeded();
        // The previous procedure is captured before it is replaced and must still be called, or
        // the bar would stop handling messages. Recording comes before that call, so a message
        // stands ahead of whatever its handling sets off.
        bar->SetWindowProc([this, standard = bar->WindowProc()](TMessage& m) {
            if (m.Msg == SBM_SETSCROLLINFO || m.Msg == CM_CHANGED) seen.push_back(m.Msg);
            standard(m);
        });
        bar->OnChange = [this](TObject*) { seen.push_back(kChange); };
        return bar;
    }
    // Reads what the window holds, which can differ from the bar's own properties. SB_CTL says
    // that the handle is itself a scroll bar control.
    SCROLLINFO WindowInfo() const {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(bar->Handle(), SB_CTL, &info);
        return info;
    }

    static constexpr UINT kChange = 0xFFFF; // OnChange, among the messages
    TForm* form = nullptr;
    TScrollBar* bar = nullptr;
    std::vector<UINT> seen;
};

TEST_F(ScrollBarFramework, AMovedPositionIsSentToTheWindowAndThenPerformsChanged) {
    Bar();
    // The cases build on each other, so their order matters. Position 30 survives Max 99 and page
    // 10, then SetParams lowers Max to 20 and the position is clamped to 20. A page of 50 no
    // longer fits that range and is dropped without a message or an exception.
    struct TCase {
        const char* name;
        std::function<void()> change;
        std::vector<UINT> seen;
    } cases[] = {
        {"position", [&] { bar->SetPosition(30); }, {SBM_SETSCROLLINFO, CM_CHANGED, kChange}},
        {"the same position", [&] { bar->SetPosition(30); }, {}},
        {"range keeping the position", [&] { bar->SetMax(99); }, {SBM_SETSCROLLINFO}},
        {"page", [&] { bar->SetPageSize(10); }, {SBM_SETSCROLLINFO}},
        {"range clamping the position", [&] { bar->SetParams(30, 0, 20); }, {SBM_SETSCROLLINFO, CM_CHANGED, kChange}},
        {"page above the range", [&] { bar->SetPageSize(50); }, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        c.change();
        EXPECT_EQ(seen, c.seen);
    }
    // The bar clamps to Max alone and ignores the page, so it reports 20 while its window holds
    // 11.
    EXPECT_EQ(bar->Position(), 20);
    const SCROLLINFO info = WindowInfo();
    EXPECT_EQ((std::vector<int>{info.nMin, info.nMax, int(info.nPage), info.nPos}), (std::vector<int>{0, 20, 10, 11}))
        << "the window clamps the position to its last one: 20 - (10 - 1)";
}

TEST_F(ScrollBarFramework, ValuesOutOfRangeAreRefused) {
    Bar();
    // A page of 10 makes the later SetMax(5) too small for the page, although 5 is still above
    // Min.
    bar->SetPageSize(10);
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation) << "max below min";
    EXPECT_THROW(bar->SetMax(5), EInvalidOperation) << "max below the page";
    // A refused call leaves the earlier values whole: SetParams(0, 10, 5) has not changed Min to
    // 10 either.
    EXPECT_EQ((std::vector<int>{bar->Min(), bar->Max(), bar->PageSize()}), (std::vector<int>{0, 100, 10}));
    // A position out of range is clamped instead of refused.
    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetPosition(500);
    EXPECT_EQ(bar->Position(), 100);
}

TEST_F(ScrollBarFramework, ScrollCodesMoveThePositionAndOnScrollHasTheLastWord) {
    Bar();
    bar->SetSmallChange(2);
    bar->SetLargeChange(7);
    // The limits 10 and 90 differ from the initial 0 and 100, so top and bottom are seen to use
    // the values set here.
    bar->SetParams(50, 10, 90);
    struct TCase {
        const char* name;
        WORD code;
        int expected;
    } cases[] = {
        {"line down", SB_LINEDOWN, 52}, {"line up", SB_LINEUP, 48},  {"page down", SB_PAGEDOWN, 57},
        {"page up", SB_PAGEUP, 43},     {"top", SB_TOP, 10},         {"bottom", SB_BOTTOM, 90},
        {"end", SB_ENDSCROLL, 50},
    };
    std::vector<std::pair<TScrollCode, int>> scrolled;
    bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) { scrolled.emplace_back(code, pos); };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from 50 again: a line adds or takes 2, giving 52 or 48, and a page 7,
        // giving 57 or 43. The end code moves nothing but still calls OnScroll once.
        bar->SetPosition(50);
        scrolled.clear();
        // The code goes to the form, as a scroll bar control notifies its parent, with the bar's
        // handle in LParam to say which bar is meant.
        SendMessageW(form->Handle(), WM_HSCROLL, MAKEWPARAM(c.code, 0), LPARAM(bar->Handle()));
        EXPECT_EQ(bar->Position(), c.expected);
        ASSERT_EQ(scrolled.size(), 1u);
        EXPECT_EQ(scrolled[0], std::make_pair(TScrollCode(c.code), c.expected));
    }
    // 88 plus a page of 7 would be 95, beyond Max.
    bar->SetPosition(88);
    SendMessageW(form->Handle(), WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), LPARAM(bar->Handle()));
    EXPECT_EQ(bar->Position(), 90) << "clamped to Max";
    // The handler gets the new position by reference. A line up from 90 would give 88, but the
    // value it writes is the one kept.
    bar->OnScroll = [](TObject*, TScrollCode, int& pos) { pos = 33; };
    SendMessageW(form->Handle(), WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), LPARAM(bar->Handle()));
    EXPECT_EQ(bar->Position(), 33);
}

TEST_F(ScrollBarFramework, APressOnTheWindowsArrowMovesThePositionBySmallChange) {
    Bar();
    bar->SetSmallChange(5);
    bar->SetParams(20, 0, 99);
    // Drops what SetParams recorded, leaving the messages of the click.
    seen.clear();
    // In client coordinates, 5 pixels from the right end of the 200 x 17 bar and at half its
    // height, on the arrow.
    POINT arrow{195, 8};
    ClientToScreen(bar->Handle(), &arrow);
    DesktopMouseButton(TDesktopButton::Left, true, arrow);
    DesktopMouseButton(TDesktopButton::Left, false, arrow);
    PumpMessages();
    EXPECT_EQ(bar->Position(), 25);
    // A scroll bar control does not move its own thumb on an arrow press; it reports the code, and
    // the bar then sends the new position back. That is the SBM_SETSCROLLINFO expected below.
    EXPECT_EQ(WindowInfo().nPos, 25);
    EXPECT_EQ(seen, (std::vector<UINT>{SBM_SETSCROLLINFO, CM_CHANGED, kChange}));
}

TEST_F(ScrollBarFramework, ANewKindTurnsTheBarAndKeepsItsValues) {
    Bar();
    bar->SetParams(40, 0, 99);
    bar->SetPageSize(10);
    bar->SetKind(sbVertical);
    // Makes sure a window exists again before its style and values are read, should the new kind
    // have dropped the old one.
    bar->HandleNeeded();
    EXPECT_EQ((std::vector<int>{bar->Width(), bar->Height()}), (std::vector<int>{17, 200}));
    EXPECT_TRUE(GetWindowLongPtrW(bar->Handle(), GWL_STYLE) & SBS_VERT);
    // With Max 99 and page 10 the window's last position is 99 - (10 - 1) = 90, so 40 comes back
    // unclamped.
    const SCROLLINFO info = WindowInfo();
    EXPECT_EQ((std::vector<int>{info.nMin, info.nMax, int(info.nPage), info.nPos}), (std::vector<int>{0, 99, 10, 40}));
}

} // namespace scrollbarframeworktest
