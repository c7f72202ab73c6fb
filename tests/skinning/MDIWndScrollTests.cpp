// The MDI client's scrolling under its wrapper: the client takes the whole
// thumb position from the skinned bars only for the thumb's codes, a
// tracked thumb moves nothing, and a released one scrolls the children by
// 8 pixels for each position step between the bar's position and where
// tracking last reported the thumb, plus one, also when dragged on the
// skinned bar; the skinned bars follow the client's range.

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

// Through the client's skinned bar: a thumb pressed and let go where it was
// scrolls the children 8 pixels; one dragged scrolls them by 8 pixels a
// position step back from where tracking last reported it.
TEST_F(MDIWndScroll, TheSkinnedBarsThumbScrollsTheChildren) {
    for (const int drag : {0, 40}) {
        SCOPED_TRACE(drag);
        TsSkinProvider& provider = MakeMDIForm();
        const HWND client = Client(provider);
        TForm* child = AddChild(TRect{20, 300, 180, 700});
        TacMDIWnd* wrapper = ClientWrapper(provider);
        ASSERT_TRUE(wrapper->sBarVert->fScrollVisible);
        TRect bar;
        ASSERT_TRUE(GetBarRect(*wrapper, 1, client, bar));
        int thumbSize = 0, thumbPos = 0;
        GetThumbGeometry(*wrapper->sBarVert, bar, thumbSize, thumbPos);
        ASSERT_GT(thumbSize, 0);
        const TPoint grab{(bar.Left + bar.Right) / 2, thumbPos + thumbSize / 2};
        const TPoint drop{grab.X, grab.Y + drag};
        const TPoint before = PlaceInParent(child->Handle());

        SetCursorPos(grab.X, grab.Y);
        SendMessageW(client, WM_NCLBUTTONDOWN, HTVSCROLL, scrollwndtest::ScreenLParam(grab.X, grab.Y));
        SetCursorPos(drop.X, drop.Y);
        SendMessageW(client, WM_MOUSEMOVE, MK_LBUTTON, scrollwndtest::ClientLParam(client, drop.X, drop.Y));
        SendMessageW(client, WM_LBUTTONUP, 0, scrollwndtest::ClientLParam(client, drop.X, drop.Y));

        const int last = ScrollTracking().LastTrackPos;
        EXPECT_EQ(last > 0, drag > 0);
        EXPECT_EQ(PlaceInParent(child->Handle()).Y - before.Y, (1 - last) * kMDIScrollStep);
        FreeForms();
    }
}

// The client's range follows its children: the skinned bar re-reads it.
TEST_F(MDIWndScroll, TheSkinnedBarsFollowTheClientsRange) {
    TsSkinProvider& provider = MakeMDIForm();
    const HWND client = Client(provider);
    TForm* child = AddChild(TRect{20, 300, 180, 500});
    TacMDIWnd* wrapper = ClientWrapper(provider);
    ASSERT_TRUE(wrapper->sBarVert->fScrollVisible);
    const int before = wrapper->sBarVert->ScrollInfo.nMax;
    child->SetBounds(20, 300, 160, 600);
    const SCROLLINFO range = scrollwndtest::BarInfo(client, SB_VERT);
    ASSERT_GT(range.nMax, before);
    EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nMax, range.nMax);
    EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nPage, range.nPage);

    child->SetBounds(20, 20, 160, 100);
    EXPECT_FALSE(wrapper->sBarVert->fScrollVisible) << "all children inside: no bar";
}

} // namespace mditest
