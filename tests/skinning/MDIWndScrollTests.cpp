// The MDI client's scrolling under its wrapper: the client takes the whole
// thumb position from the skinned bars only for the thumb's codes, a
// tracked thumb moves nothing, and a released one scrolls the children by
// 8 pixels for each position step between the bar's position and where
// tracking last reported the thumb, plus one.

#include <gtest/gtest.h>

#include "MDIWndFixture.h"
#include "ScrollWndFixture.h"
#include "platform/win/Constants.h"

namespace mditest {


class MDIWndScroll : public TMDITest {
protected:
    // Where a window lies in its parent's client area.
    static TPoint PlaceInParent(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        POINT p{r.left, r.top};
        ScreenToClient(GetParent(window), &p);
        return TPoint{p.x, p.y};
    }
};

TEST_F(MDIWndScroll, OnlyTheThumbsCodesTakeTheWholePosition) {
    TsSkinProvider& provider = MakeMDIForm();
    for (int code = SB_LINEUP; code <= SB_ENDSCROLL; ++code)
        for (const UINT msg : {WM_HSCROLL, WM_VSCROLL}) {
            const bool thumb = code == SB_THUMBPOSITION || code == SB_THUMBTRACK;
            EXPECT_EQ(SendSkinCommandToWnd(Client(provider), SkinCmdBeforeScroll, MAKELPARAM(code, msg)), thumb ? 1 : 0)
                << code << " " << msg;
        }
}

TEST_F(MDIWndScroll, AReleasedThumbScrollsEightPixelsAPositionStep) {
    struct TCase {
        const char* name;
        UINT msg;
        int code;
        TRect child;    // in the client, partly outside it
        int lastTrack;  // where tracking last reported the thumb
        int moved;      // how far the children move along the bar
    };
    const TCase cases[] = {
        {"dragged five down", WM_VSCROLL, SB_THUMBPOSITION, TRect{20, 300, 180, 500}, 5, -32},
        {"released where tracking last reported", WM_VSCROLL, SB_THUMBPOSITION, TRect{20, 300, 180, 500}, 0, 8},
        {"dragged left, into a range starting left of the client", WM_HSCROLL, SB_THUMBPOSITION,
         TRect{-100, 20, 100, 150}, -3, 32},
        {"tracked", WM_VSCROLL, SB_THUMBTRACK, TRect{20, 300, 180, 500}, 5, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeMDIForm();
        const HWND client = Client(provider);
        TForm* child = AddChild(c.child);
        const bool horizontal = c.msg == WM_HSCROLL;
        // The client keeps its bars at position 0: its children move instead.
        ASSERT_EQ(scrollwndtest::BarInfo(client, horizontal ? SB_HORZ : SB_VERT).nPos, 0);
        const TPoint before = PlaceInParent(child->Handle());
        ScrollTracking().LastTrackPos = c.lastTrack;

        EXPECT_EQ(SendMessageW(client, c.msg, MAKEWPARAM(c.code, WORD(c.lastTrack)), c.lastTrack), 0);
        const TPoint after = PlaceInParent(child->Handle());
        EXPECT_EQ(after.X - before.X, horizontal ? c.moved : 0);
        EXPECT_EQ(after.Y - before.Y, horizontal ? 0 : c.moved);
        FreeForms();
    }
}

} // namespace mditest
