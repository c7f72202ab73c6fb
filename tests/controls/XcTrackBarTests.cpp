/*
 * Checks a track bar against its real native window: tool tip text and side, change events during
 * a drag, and window styles. The fixture counts OnChange calls in changes, and its handler is
 * attached only after the starting position is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/XcTrackBar.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/window/Windows.h"

namespace {

// The options dialog's priority bar: 0 to 5 at 2 with tool tips.
class XcTrackBarTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({100, 100, 420, 300});
        bar = new TXcTrackBar(form);
        bar->SetBounds(20, 60, 200, 45);
        bar->SetMax(5);
        bar->SetPosition(2);
        bar->SetToolTips(true);
        bar->SetParent(form);
        bar->OnChange = [this](TObject*) { ++changes; };
        PumpMessages();
    }
    HWND Tip() { return HWND(SendMessageW(bar->Handle(), TBM_GETTOOLTIPS, 0, 0)); }
    // What the tip asks of the bar each time it shows.
    String TipText() {
        // Sends the bar the same notification the tip would send. The answer may come as a pointer
        // or in the structure's own buffer, so both are looked at.
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = Tip();
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(bar->Handle(), WM_NOTIFY, 0, LPARAM(&info));
        return String(info.lpszText ? info.lpszText : info.szText);
    }
    POINT ThumbCentre() {
        RECT thumb{};
        SendMessageW(bar->Handle(), TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
        POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        // Desktop mouse input takes screen coordinates, but the thumb rectangle is relative to the
        // bar.
        ClientToScreen(bar->Handle(), &centre);
        return centre;
    }

    TStartedUiUnits units_;
    TForm* form = nullptr;
    TXcTrackBar* bar = nullptr;
    int changes = 0;
};

TEST_F(XcTrackBarTest, TheTipShowsThePositionOrWhatOnToolTipMakesOfIt) {
    ASSERT_NE(Tip(), nullptr);
    EXPECT_EQ(TipText(), u"2");
    bar->OnToolTip = [this](TObject* sender, String& text) {
        EXPECT_EQ(sender, bar);
        text = u"优先级 " + text;
    };
    EXPECT_EQ(TipText(), u"优先级 2");
}

TEST_F(XcTrackBarTest, DraggingShowsTheTipAndReleasingFiresOnChangedOnce) {
    int changed = 0;
    bar->OnChanged = [&](TObject*) { ++changed; };
    const POINT from = ThumbCentre();
    DesktopMouseButton(TDesktopButton::Left, true, from);
    DesktopMouseMove({from.x + 60, from.y});
    RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(Tip()));
    EXPECT_GT(bar->Position(), 2);
    EXPECT_EQ(changed, 0);
    // Remembered before the release, which may add exactly one change; the end-of-scroll message
    // that follows it must add none.
    const int moves = changes;
    EXPECT_GT(moves, 0);
    DesktopMouseButton(TDesktopButton::Left, false, {from.x + 60, from.y});
    RunUntilIdle();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(changes, moves + 1) << "the release's own position, not the end of the scroll";
}

TEST_F(XcTrackBarTest, TheTipSideGoesToTheWindowAsLeft) {
    // The message returns the previous side, which is how the side is read. It also sets the top
    // side, and SetToolTipSide has to replace that before the second reading.
    EXPECT_EQ(SendMessageW(bar->Handle(), TBM_SETTIPSIDE, TBTS_TOP, 0), LRESULT(TBTS_LEFT));
    bar->SetToolTipSide(tsBottom);
    EXPECT_EQ(SendMessageW(bar->Handle(), TBM_SETTIPSIDE, TBTS_TOP, 0), LRESULT(TBTS_BOTTOM));
}

TEST_F(XcTrackBarTest, TheEndOfAScrollNeverReachesOnChange) {
    bar->Perform(CN_HSCROLL, SB_ENDSCROLL);
    EXPECT_EQ(changes, 0);
    bar->Perform(CN_HSCROLL, SB_THUMBTRACK);
    EXPECT_EQ(changes, 1);
}

TEST_F(XcTrackBarTest, ShowRangeOffDropsTheSelectionRangeInANewWindow) {
    EXPECT_TRUE(GetWindowLongW(bar->Handle(), GWL_STYLE) & TBS_ENABLESELRANGE);
    EXPECT_TRUE(GetWindowLongW(bar->Handle(), GWL_STYLE) & TBS_TOOLTIPS);
    const HWND before = bar->Handle();
    // The selection range is a window style, so a new window is made, and the position has to be
    // carried over to it.
    bar->SetShowRange(false);
    EXPECT_NE(bar->Handle(), before);
    EXPECT_FALSE(GetWindowLongW(bar->Handle(), GWL_STYLE) & TBS_ENABLESELRANGE);
    EXPECT_EQ(bar->Position(), 2);
}

} // namespace
