// The scrolling wrapper's bars under the mouse, on the test clock: an arrow
// held down repeats while the pointer stays on it, the track pages, the thumb
// is dragged to positions of the whole range in both orientations, a window
// that keeps its own scroll information gets the full position, and hovering
// repaints a bar only when the part under the pointer changes.

#include <gtest/gtest.h>

#include <vector>

#include "PixelProbes.h"
#include "ScrollWndFixture.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"

namespace scrollwndtest {

// Sends mouse messages straight to a wrapped window and compares the scroll messages its spy
// notes, the tracking state and the painted pixels with values worked out beforehand. Points come
// from the bar's screen rectangle and the thumb's geometry; a gesture is then a press, any moves
// and a release, in that order. The helpers set the cursor as well, because the hover ticks pick
// up a new position without any message. Timers run on the test clock, so nothing comes due until
// Elapse moves it. The tracking state is reached without naming a wrapper, so a test that presses
// also releases.
constexpr TRect kPlainBounds{10, 10, 210, 230};

// Gives a test one plain window with its wrapper already on. Both bars start at position 0 of
// 0..100 with a page of 10, so the thumb lies at the track's start and the last position is 100 -
// 10 + 1 = 91.
class ScrollWndMouse : public ScrollWndTest {
protected:
    // The base set-up has to run first, since Make puts its window on the form. Wrapping comes
    // last because it needs the finished window.
    void SetUp() override {
        ScrollWndTest::SetUp();
        window = Make(TKind::Plain, kPlainBounds);
        wrapper = Wrap(window);
    }

    // Moves the clock on in small steps, dispatching what comes due.
    void Elapse(uint64_t ms) {
        // The step bounds how late a timer can be noted: something due after 352 ms is seen at
        // 355. A length that is no multiple of 5 is rounded up, so 12 moves the clock by 15.
        for (uint64_t done = 0; done < ms; done += 5) {
            Clock().Advance(5);
            // The queue is emptied after each step, not once at the end, so that a timer message
            // is handled while the clock still stands near its due time and a timer set again by
            // its handler counts from there.
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
    }
    // The rectangle is in screen coordinates; type 0 is the horizontal bar and 1 the vertical one.
    // It is worked out at the call, so it must be asked for again after the window's size changes.
    TRect Bar(int type) {
        TRect r;
        GetBarRect(*wrapper, type, window, r);
        return r;
    }
    // The pointer to a screen point, with the move the captured window gets.
    void MoveTo(TPoint p) {
        SetCursorPos(p.X, p.Y);
        // A captured window gets moves in client coordinates even from outside its client area. A
        // point above or left of it gives negative values, which ClientLParam keeps as signed
        // 16-bit words.
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, ClientLParam(window, p.X, p.Y));
    }
    // Stands for a press in the non-client area: the point stays in screen coordinates and the
    // caller supplies the hit code, so no hit test is made and the code has to match the bar the
    // point lies on.
    void Press(int hit, TPoint p) {
        SetCursorPos(p.X, p.Y);
        SendMessageW(window, WM_NCLBUTTONDOWN, WPARAM(hit), ScreenLParam(p.X, p.Y));
    }
    // The release is a client message, not a non-client one, because a press that the wrapper
    // takes captures the mouse. The cursor is left where the last Press or MoveTo put it.
    void Release(TPoint p) { SendMessageW(window, WM_LBUTTONUP, 0, ClientLParam(window, p.X, p.Y)); }
    // Copies the noted scroll messages with this code, oldest first, counting from the spy's last
    // Forget. Being a copy, it does not grow when more messages arrive and has to be fetched
    // again.
    std::vector<TScrollSent> Codes(int code) {
        std::vector<TScrollSent> found;
        for (const TScrollSent& s : Spy(window).scrolls)
            if (s.Code == code) found.push_back(s);
        return found;
    }

    HWND window = nullptr;
    TacScrollWnd* wrapper = nullptr;
};

TEST_F(ScrollWndMouse, AHeldArrowRepeatsWhileThePointerStaysOnIt) {
    // The arrow's length is needed to place both points: one lies half an arrow above the bar's
    // lower end, the other halfway along the bar, well clear of either arrow.
    const TRect bar = Bar(1);
    const int arrow = GetScrollMetric(*wrapper->sBarVert, 0, false);
    const TPoint onArrow{(bar.Left + bar.Right) / 2, bar.Bottom - arrow / 2};
    const TPoint offArrow{onArrow.X, (bar.Top + bar.Bottom) / 2};
    TScrollSpy& spy = Spy(window);
    spy.Forget();
    // The clock does not start at 0 for the test, so the times are compared as distances from the
    // press.
    const uint64_t start = Clock().Now();

    Press(HTVSCROLL, onArrow);
    EXPECT_EQ(GetCapture(), window);
    // Long enough for the fourth message at 465 and too short for a fifth, which would follow 55
    // ms later at 520.
    Elapse(470);
    std::vector<uint64_t> times;
    for (const TScrollSent& s : Codes(SB_LINEDOWN)) {
        times.push_back(s.At - start);
        EXPECT_EQ(s.Msg, UINT(WM_VSCROLL));
    }
    // The press itself scrolls at once, the first repeat follows after a longer wait of 355 ms,
    // and later ones come 55 ms apart, all of them seen on the 5 ms grid of Elapse.
    EXPECT_EQ(times, (std::vector<uint64_t>{0, 355, 410, 465}));

    // The button is still down here: leaving the arrow suspends the repeat but does not end it.
    // That is why moving back is enough to bring it on again without another press.
    MoveTo(offArrow);
    Elapse(200);
    EXPECT_EQ(Codes(SB_LINEDOWN).size(), 4u) << "nothing while the pointer is off the arrow";
    MoveTo(onArrow);
    // One repeat interval of 55 ms fits into 60 ms, so at least a fifth message is certain. The
    // exact number depends on where the timer stood when the pointer came back, hence the lower
    // bound.
    Elapse(60);
    EXPECT_GE(Codes(SB_LINEDOWN).size(), 5u) << "again once it is back";

    spy.Forget();
    Release(onArrow);
    ASSERT_EQ(spy.scrolls.size(), 1u);
    EXPECT_EQ(spy.scrolls[0].Code, SB_ENDSCROLL);
    EXPECT_EQ(spy.scrolls[0].Pos, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The tracking state must be empty again, not just the capture gone, or the next gesture would
    // begin with a part still taken as pressed.
    EXPECT_EQ(ScrollTracking().PressedPart, kBarPartNone);
    Elapse(200);
    EXPECT_EQ(spy.scrolls.size(), 1u) << "the repeat stopped with the release";
}

TEST_F(ScrollWndMouse, APressOnTheTrackPages) {
    struct TCase {
        int type;
        int code;
    };
    for (const TCase c : {TCase{1, SB_PAGEDOWN}, TCase{0, SB_PAGEDOWN}}) {
        SCOPED_TRACE(c.type);
        const TRect bar = Bar(c.type);
        const int arrow = GetScrollMetric(c.type == 0 ? *wrapper->sBarHorz : *wrapper->sBarVert, 0, false);
        // Three pixels before the far arrow is still track, and with the position at 0 the thumb
        // lies at the other end. The press therefore falls after the thumb and pages towards the
        // maximum.
        const TPoint inTrack = c.type == 1 ? TPoint{(bar.Left + bar.Right) / 2, bar.Bottom - arrow - 3}
                                           : TPoint{bar.Right - arrow - 3, (bar.Top + bar.Bottom) / 2};
        Spy(window).Forget();
        Press(c.type == 1 ? HTVSCROLL : HTHSCROLL, inTrack);
        Release(inTrack);
        const auto& scrolls = Spy(window).scrolls;
        // One page and the end of scrolling are expected and nothing more: the clock stands still
        // between press and release, so no repeat can slip in.
        ASSERT_EQ(scrolls.size(), 2u);
        EXPECT_EQ(scrolls[0].Msg, UINT(c.type == 1 ? WM_VSCROLL : WM_HSCROLL));
        EXPECT_EQ(scrolls[0].Code, c.code);
        EXPECT_EQ(scrolls[1].Code, SB_ENDSCROLL);
    }
}

// Drags go far beyond the track, which shows that the position is held within the range. The last
// position is max - page + 1, so 20..120 with a page of 10 ends at 120 - 10 + 1 = 111; a page of 0
// takes nothing off, so 5..50 ends at 50.
TEST_F(ScrollWndMouse, ADraggedThumbStandsForPositionsOfTheWholeRange) {
    struct TCase {
        const char* name;
        int type;
        int min, max;
        UINT page;
        int to; // -1 the track's start, 1 its end, 0 its middle
        int expected;
    };
    const TCase cases[] = {
        {"vertical to the end", 1, 0, 100, 10, 1, 91},
        {"horizontal to the end", 0, 0, 100, 10, 1, 91},
        {"vertical from a minimum above 0, to the end", 1, 20, 120, 10, 1, 111},
        {"horizontal from a minimum above 0, to the end", 0, 20, 120, 10, 1, 111},
        {"vertical from a minimum above 0, to the start", 1, 20, 120, 10, -1, 20},
        {"horizontal without a page, to the end", 0, 5, 50, 0, 1, 50},
        {"vertical without a page, to the end", 1, 5, 50, 0, 1, 50},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int bar = c.type == 0 ? SB_HORZ : SB_VERT;
        // The drag has to start somewhere other than its goal to prove anything. Towards the start
        // it therefore begins in the middle, (20 + 120) / 2 = 70, and otherwise at the minimum.
        FeedBar(window, bar, c.min, c.max, c.page, c.to < 0 ? (c.min + c.max) / 2 : c.min);
        // The bar's values were changed behind the wrapper's back. It has to read them before the
        // thumb's geometry is asked for, or the grab point would be taken from the previous case's
        // thumb.
        RefreshScrollBars(wrapper, false);
        TacScrollBar& sbar = c.type == 0 ? *wrapper->sBarHorz : *wrapper->sBarVert;
        const TRect rect = Bar(c.type);
        int thumbSize = 0, thumbPos = 0;
        GetThumbGeometry(sbar, rect, thumbSize, thumbPos);
        ASSERT_GT(thumbSize, 0);
        const bool horizontal = c.type == 0;
        const int across = horizontal ? (rect.Top + rect.Bottom) / 2 : (rect.Left + rect.Right) / 2;
        // The thumb is taken at its centre, which stays on the thumb whatever its size and
        // whichever way the halves round.
        const TPoint grab = horizontal ? TPoint{thumbPos + thumbSize / 2, across} : TPoint{across, thumbPos + thumbSize / 2};
        // A thousand pixels exceed the window's 200 by 220, so the drop lies past the track's end
        // in either direction.
        const int far = c.to > 0 ? 1000 : c.to < 0 ? -1000 : 0;
        const TPoint drop = horizontal ? TPoint{grab.X + far, across} : TPoint{across, grab.Y + far};

        TScrollSpy& spy = Spy(window);
        spy.Forget();
        Press(horizontal ? HTHSCROLL : HTVSCROLL, grab);
        EXPECT_TRUE(wrapper->fThumbTracking);
        MoveTo(drop);
        Release(drop);
        EXPECT_FALSE(wrapper->fThumbTracking);
        ASSERT_GE(spy.scrolls.size(), 3u);
        // Counted from the end, because the number of tracking messages before the last one is
        // left open. The final three are fixed: the last track, the position it settled on, and
        // the end of scrolling.
        const size_t n = spy.scrolls.size();
        EXPECT_EQ(spy.scrolls[n - 3].Code, SB_THUMBTRACK);
        EXPECT_EQ(spy.scrolls[n - 3].Pos, c.expected);
        EXPECT_EQ(spy.scrolls[n - 2].Code, SB_THUMBPOSITION);
        EXPECT_EQ(spy.scrolls[n - 2].Pos, c.expected);
        EXPECT_EQ(spy.scrolls[n - 1].Code, SB_ENDSCROLL);
        for (const TScrollSent& s : spy.scrolls) EXPECT_EQ(s.Msg, UINT(horizontal ? WM_HSCROLL : WM_VSCROLL));
        EXPECT_EQ(BarInfo(window, bar).nPos, c.expected) << "the window's position follows the drag";
    }
}

// A thumb as long as its track is no thumb to take hold of: a press where it
// lies is the window's own (its procedure gets it), starts no drag, sends
// nothing and leaves the position at the minimum.
TEST_F(ScrollWndMouse, AThumbAsLongAsItsTrackStaysAtTheMinimum) {
    // A bar with just room for its arrows and a thumb of the least length, in
    // either orientation; the other bar's thickness is beside it.
    const int vThick = GetSystemMetrics(SM_CXVSCROLL), hThick = GetSystemMetrics(SM_CYHSCROLL);
    for (const int type : {1, 0}) {
        const bool horizontal = type == 0;
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        TacScrollBar& sbar = horizontal ? *wrapper->sBarHorz : *wrapper->sBarVert;
        const int arrow = GetScrollMetric(sbar, 0, false);
        const int shortest = 2 * arrow + MinThumbSize();
        // The bar's length is the window's less the other bar's thickness, so adding that
        // thickness leaves exactly two arrows and the shortest thumb. The frame-changed flag makes
        // the window lay out its non-client area again.
        SetWindowPos(window, nullptr, 0, 0, horizontal ? shortest + vThick : 200, horizontal ? 200 : shortest + hThick,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        const int bar = horizontal ? SB_HORZ : SB_VERT;
        // The minimum is 7 rather than 0 so that a position wrongly reset to 0 would show. The
        // range is wide, so any movement taken for a drag would change the position.
        FeedBar(window, bar, 7, 500, 10, 7);
        RefreshScrollBars(wrapper, false);
        const TRect rect = Bar(type);
        int thumbSize = 0, thumbPos = 0;
        GetThumbGeometry(sbar, rect, thumbSize, thumbPos);
        // Makes sure the case is really the one meant. If the thumb were shorter than its track,
        // the press below would be an ordinary drag and the expectations would not apply.
        ASSERT_EQ(thumbSize, (horizontal ? rect.Width() : rect.Height()) - 2 * arrow) << "the thumb fills the track";

        const TPoint grab = horizontal ? TPoint{thumbPos + thumbSize / 2, (rect.Top + rect.Bottom) / 2}
                                       : TPoint{(rect.Left + rect.Right) / 2, thumbPos + thumbSize / 2};
        const TPoint drop = horizontal ? TPoint{grab.X + 500, grab.Y} : TPoint{grab.X, grab.Y + 500};
        TScrollSpy& spy = Spy(window);
        spy.Forget();
        spy.Swallowed = WM_NCLBUTTONDOWN; // the window's own tracking would wait for a real release
        Press(horizontal ? HTHSCROLL : HTVSCROLL, grab);
        spy.Swallowed = 0;
        EXPECT_EQ(spy.Count(WM_NCLBUTTONDOWN), 1);
        EXPECT_FALSE(wrapper->fThumbTracking);
        EXPECT_EQ(GetCapture(), nullptr);
        // Without a drag or a capture these are ordinary mouse messages to the window, and they
        // must not be taken for the rest of a gesture.
        MoveTo(drop);
        Release(drop);
        EXPECT_TRUE(spy.scrolls.empty());
        EXPECT_EQ(BarInfo(window, bar).nPos, 7);
    }
}

// Where a thumb dragged along its track stands in the range, the same rule
// for either orientation: the free track spread over the positions from the
// minimum to the last one a page allows, never past them.
TEST(ScrollWndDrag, ADraggedThumbStandsForPositionsFromTheMinimumToTheLast) {
    struct TCase {
        const char* name;
        int min, max;
        UINT page;
        int offset, track, thumb, expected;
    };
    // The free track is track - thumb and the last position is max - page + 1, or max for a page
    // of 0. "A third" has 100 - 10 = 90 free pixels for 91 steps: 30 * 91 / 90 = 30.3, so 30.
    // "Minimum below 0" ends at 49 - 10 + 1 = 40. Where the thumb is as long as the track or
    // longer there is no free track to divide by, and the answer is the minimum.
    const TCase cases[] = {
        {"start", 0, 100, 10, 0, 100, 10, 0},
        {"a third", 0, 100, 10, 30, 100, 10, 30},
        {"end: the last position, not one past", 0, 100, 10, 90, 100, 10, 91},
        {"past the end", 0, 100, 10, 200, 100, 10, 91},
        {"before the start", 0, 100, 10, -5, 100, 10, 0},
        {"minimum above 0, start", 20, 120, 10, 0, 100, 10, 20},
        {"minimum above 0, end", 20, 120, 10, 90, 100, 10, 111},
        {"minimum below 0, end", -50, 49, 10, 90, 100, 10, 40},
        {"page 0, end", 5, 50, 0, 83, 100, 17, 50},
        {"page 1, end", 0, 99, 1, 90, 100, 10, 99},
        {"thumb as long as the track", 7, 500, 10, 0, 30, 30, 7},
        {"thumb as long as the track, moved", 7, 500, 10, 10, 30, 30, 7},
        {"thumb longer than the track", 7, 500, 10, 5, 20, 30, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The position is set to the minimum in each case, so the result has to come from the
        // offset and not from where the bar stood before.
        const SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, c.min, c.max, c.page, c.min, 0};
        EXPECT_EQ(DraggedThumbPosition(info, c.offset, c.track, c.thumb), c.expected);
    }
}

TEST_F(ScrollWndMouse, AWindowKeepingItsOwnScrollInformationGetsTheFullPosition) {
    // The last position, 200000 - 100 + 1 = 199901, does not fit the 16 bits wParam has for it.
    // Cut to its low word it would read 3293; the test expects 65535 there and the full number in
    // lParam.
    FeedBar(window, SB_VERT, 0, 200000, 100, 0);
    RefreshScrollBars(wrapper, false);
    TScrollSpy& spy = Spy(window);
    // With this set the spy answers 1 to the command sent before each scroll message, which is how
    // a window says that it keeps the scroll information itself. The wrapper then must not write
    // the position.
    spy.AnswerBeforeScroll = true;
    const TRect rect = Bar(1);
    int thumbSize = 0, thumbPos = 0;
    GetThumbGeometry(*wrapper->sBarVert, rect, thumbSize, thumbPos);
    const TPoint grab{(rect.Left + rect.Right) / 2, thumbPos + thumbSize / 2};
    const TPoint drop{grab.X, grab.Y + 1000};

    spy.Forget();
    Press(HTVSCROLL, grab);
    MoveTo(drop);
    Release(drop);
    ASSERT_GE(spy.scrolls.size(), 3u);
    const TScrollSent& track = spy.scrolls[spy.scrolls.size() - 3];
    EXPECT_EQ(track.Code, SB_THUMBTRACK);
    EXPECT_EQ(track.LParam, LPARAM(200000 - 100 + 1));
    EXPECT_EQ(track.Pos, 65535) << "wParam carries what fits";
    EXPECT_EQ(spy.scrolls[spy.scrolls.size() - 2].LParam, LPARAM(200000 - 100 + 1));
    EXPECT_EQ(BarInfo(window, SB_VERT).nPos, 0) << "the wrapper leaves the position to the window";

    // Commands 51 and 52 enclose each scroll message with its code and message.
    std::vector<std::pair<uint16_t, LPARAM>> around;
    for (const TMessage& m : spy.messages)
        if (m.Msg == SkinMessage &&
            (SkinCommandOf(m.WParam) == SkinCmdBeforeScroll || SkinCommandOf(m.WParam) == SkinCmdAfterScroll))
            around.push_back({SkinCommandOf(m.WParam), m.LParam});
    ASSERT_GE(around.size(), 2u);
    // The first pair belongs to the tracking message, so the press on the thumb has sent no scroll
    // message of its own. The low word holds the scroll code and the high word the message.
    EXPECT_EQ(around.front(), (std::pair<uint16_t, LPARAM>{SkinCmdBeforeScroll, MAKELPARAM(SB_THUMBTRACK, WM_VSCROLL)}));
    EXPECT_EQ(around.back(), (std::pair<uint16_t, LPARAM>{SkinCmdAfterScroll, MAKELPARAM(SB_ENDSCROLL, WM_VSCROLL)}));
}

// During a drag the thumb follows the mouse by pixels, while the position moves in whole steps
// from 0 to 91. A thumb drawn from the position could therefore jump away from the pointer, above
// all when the frame is repainted in mid-drag.
TEST_F(ScrollWndMouse, TheDraggedThumbIsShownWhereTheMouseHoldsItAlsoWhenTheFrameRepaints) {
    TacScrollBar& bar = *wrapper->sBarVert;
    const TRect rect = Bar(1);
    int thumbSize = 0, thumbPos = 0;
    GetThumbGeometry(bar, rect, thumbSize, thumbPos);
    const int x = (rect.Left + rect.Right) / 2;
    const TPoint grab{x, thumbPos + thumbSize / 2};
    const int moved = 40;
    Press(HTVSCROLL, grab);
    MoveTo(TPoint{x, grab.Y + moved});

    // The bar as the drag paints it, in a bitmap of the window's size.
    const RECT frame = ScreenRectOf(window);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen DC, not the memory DC: a fresh memory DC holds a monochrome
    // bitmap, and one made to match it would lose the colours compared below.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, frame.right - frame.left, frame.bottom - frame.top);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
    // A window DC has its origin at the window's top-left corner, so the bar's screen rectangle is
    // shifted by the frame's.
    const TRect inWindow{rect.Left - frame.left, rect.Top - frame.top, rect.Right - frame.left, rect.Bottom - frame.top};
    PaintDraggedBar(bar, window, dc, inWindow, thumbPos + moved - frame.top, thumbSize);
    std::vector<std::pair<TPoint, TColor>> expected;
    // The first point lies where the thumb began, which should show track if the thumb is short
    // enough to have moved off it. The other three lie near the top, in the middle and near the
    // bottom of the thumb's new place.
    for (const int y : {thumbPos + 1, thumbPos + moved + 1, thumbPos + moved + thumbSize / 2, thumbPos + moved + thumbSize - 2}) {
        const TPoint p{x - frame.left, y - frame.top};
        expected.push_back({p, skinningtest::DcPixel(dc, p.X, p.Y)});
    }
    // The old bitmap goes back first, since a bitmap still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(bitmap));
    DeleteDC(dc);

    for (const bool repaintFrame : {false, true}) {
        SCOPED_TRACE(repaintFrame ? "after the frame was repainted" : "as dragged");
        // The update flag makes the repaint happen before the call returns, so the pixels read
        // next are those of the new frame.
        if (repaintFrame) RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        for (const auto& [p, colour] : expected) EXPECT_EQ(skinningtest::WindowPixel(window, p.X, p.Y), colour) << p.Y;
    }
    Release(TPoint{x, grab.Y + moved});
}

TEST_F(ScrollWndTest, AMultiLineEditFollowsItsSkinnedBarsThumbAndArrows) {
    const HWND edit = Make(TKind::Edit, TRect{10, 10, 210, 130});
    TacScrollWnd* wrapper = Wrap(edit);
    TRect rect;
    GetBarRect(*wrapper, 1, edit, rect);
    int thumbSize = 0, thumbPos = 0;
    GetThumbGeometry(*wrapper->sBarVert, rect, thumbSize, thumbPos);
    const int x = (rect.Left + rect.Right) / 2;
    const TPoint grab{x, thumbPos + thumbSize / 2};
    // A hundred pixels below the bar is past the end of the track wherever the thumb was taken, so
    // the drag ends at the last position.
    const TPoint drop{x, rect.Bottom + 100};
    ASSERT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    SendMessageW(edit, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(grab.X, grab.Y));
    SendMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON, ClientLParam(edit, drop.X, drop.Y));
    SendMessageW(edit, WM_LBUTTONUP, 0, ClientLParam(edit, drop.X, drop.Y));
    const SCROLLINFO info = BarInfo(edit, SB_VERT);
    // The edit sets its own range and page from its text, so the last position is worked out from
    // what it reports. The inner maximum keeps a page of 0 from adding one.
    EXPECT_EQ(info.nPos, info.nMax - std::max(int(info.nPage) - 1, 0)) << "the last position";
    const LRESULT last = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(last, 0);
    // The wrapper keeps its own copy of the scroll information. It has to be read again after the
    // edit scrolled, or the thumb would be painted at a stale place.
    EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nPos, info.nPos) << "the bar shows where the edit is";

    // One step back up by the first arrow.
    const TPoint upArrow{x, rect.Top + GetScrollMetric(*wrapper->sBarVert, 0, false) / 2};
    // Pressed and released with the clock standing still, so exactly one line is scrolled and no
    // repeat follows.
    SendMessageW(edit, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(upArrow.X, upArrow.Y));
    SendMessageW(edit, WM_LBUTTONUP, 0, ClientLParam(edit, upArrow.X, upArrow.Y));
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), last - 1);
}

// A spot of the bar painted over with a colour no painter uses, so that a
// repaint shows as the colour being gone.
class ScrollWndHover : public ScrollWndMouse {
protected:
    static constexpr COLORREF kMarker = RGB(1, 254, 3);
    // Needs the window DC because the bar lies outside the client area. FillRect leaves out the
    // right and bottom edges, so a rectangle one wider and one higher than its corner is a single
    // pixel.
    void Mark(TPoint screen) {
        const RECT frame = ScreenRectOf(window);
        const HDC dc = GetWindowDC(window);
        const HBRUSH brush = CreateSolidBrush(kMarker);
        const RECT spot{screen.X - frame.left, screen.Y - frame.top, screen.X - frame.left + 1,
                        screen.Y - frame.top + 1};
        FillRect(dc, &spot, brush);
        DeleteObject(ToGdiObject(brush));
        ReleaseDC(window, dc);
    }
    bool Marked(TPoint screen) {
        const RECT frame = ScreenRectOf(window);
        const HDC dc = GetWindowDC(window);
        const COLORREF c = GetPixel(dc, screen.X - frame.left, screen.Y - frame.top) & 0xFFFFFF;
        ReleaseDC(window, dc);
        return c == kMarker;
    }
    // What the window DC shows at a screen point.
    TColor ShownAt(TPoint screen) {
        const RECT frame = ScreenRectOf(window);
        const HDC dc = GetWindowDC(window);
        const TColor c = TColor(GetPixel(dc, screen.X - frame.left, screen.Y - frame.top) & 0xFFFFFF);
        ReleaseDC(window, dc);
        return c;
    }
    // What the vertical bar painted with PressedPart shows at a screen point.
    TColor PaintedAt(int pressedPart, TPoint screen) {
        // Paints the bar afresh into a bitmap, leaving the window itself and any marker on it
        // untouched. Two calls that differ in the pressed part alone show what pressing changes,
        // and one compared with ShownAt tells which state the window shows.
        const RECT frame = ScreenRectOf(window);
        const HDC screenDc = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screenDc);
        const HBITMAP bitmap = CreateCompatibleBitmap(screenDc, frame.right - frame.left, frame.bottom - frame.top);
        ReleaseDC(nullptr, screenDc);
        const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
        const TRect r = Bar(1);
        PaintBar(*wrapper->sBarVert, window, dc, -1, pressedPart,
                 TRect{r.Left - frame.left, r.Top - frame.top, r.Right - frame.left, r.Bottom - frame.top});
        const TColor c = skinningtest::DcPixel(dc, screen.X - frame.left, screen.Y - frame.top);
        SelectObject(dc, old);
        DeleteObject(ToGdiObject(bitmap));
        DeleteDC(dc);
        return c;
    }
    // The message starts the hovering and the cursor keeps it going: later ticks look at where the
    // cursor is, so both have to name the same point.
    void Hover(TPoint p) {
        SetCursorPos(p.X, p.Y);
        SendMessageW(window, WM_NCMOUSEMOVE, HTVSCROLL, ScreenLParam(p.X, p.Y));
    }
};

TEST_F(ScrollWndHover, RepaintsOnlyWhenThePartUnderThePointerChanges) {
    const TRect bar = Bar(1);
    const int arrow = GetScrollMetric(*wrapper->sBarVert, 0, false);
    const int x = (bar.Left + bar.Right) / 2;
    const TPoint downArrow{x, bar.Bottom - arrow / 2};
    const TPoint track{x, bar.Bottom - arrow - 4};
    const TPoint spot{x, bar.Bottom - arrow - 2}; // in the track, away from the pointer

    Hover(downArrow);
    EXPECT_EQ(ScrollTracking().HotBarType, 1);
    // The message names the bar at once, but the part under the pointer is checked after a tick
    // has had time to run.
    Elapse(25);
    EXPECT_EQ(ScrollTracking().HotPart, kBarPartSecondArrow);
    Mark(spot);
    Elapse(100);
    EXPECT_TRUE(Marked(spot)) << "the same part: nothing painted";

    // No message goes with this move, so it is the polling that has to notice that the pointer has
    // passed from the arrow to the track.
    SetCursorPos(track.X, track.Y);
    Elapse(25);
    EXPECT_EQ(ScrollTracking().HotPart, kBarPartTrackAfter);
    EXPECT_FALSE(Marked(spot)) << "another part: the bar repainted";
    Mark(spot);
    Elapse(100);
    EXPECT_TRUE(Marked(spot));

    // The pointer leaves the bar: one repaint, then the polling stops.
    const RECT client = ClientOnScreen(window);
    SetCursorPos(client.left + 5, client.top + 5);
    Elapse(25);
    EXPECT_EQ(ScrollTracking().HotBarType, -1);
    EXPECT_EQ(ScrollTracking().HoverTimer, 0u);
    EXPECT_FALSE(Marked(spot));
    // Marked once more after the last repaint. With the timer gone, 100 ms must pass without
    // anything being painted over the spot.
    Mark(spot);
    Elapse(100);
    EXPECT_TRUE(Marked(spot));
}

TEST_F(ScrollWndHover, AnArrowHeldDownStaysPressedWhileHoveringRepaintsTheBar) {
    const TRect bar = Bar(1);
    const int arrow = GetScrollMetric(*wrapper->sBarVert, 0, false);
    const int x = (bar.Left + bar.Right) / 2;
    const TPoint downArrow{x, bar.Bottom - arrow / 2};
    const TPoint track{x, bar.Bottom - arrow - 4};
    // Probed at the button's border, since this is where the next check expects pressed and hot to
    // differ in colour.
    const TPoint arrowEdge{bar.Left + 2, bar.Bottom - 3}; // the button's border

    Hover(downArrow);
    Elapse(25);
    Press(HTVSCROLL, downArrow);
    ASSERT_NE(PaintedAt(kBarPartSecondArrow, arrowEdge), PaintedAt(kBarPartNone, arrowEdge))
        << "pressed and hot look different";
    // Going to the track and back makes the hot part change twice, and each change repaints the
    // bar. The pressed look must survive these repaints because the button has not been released.
    // The 50 ms in all stay short of the first repeat at 355.
    MoveTo(track);
    Elapse(25);
    MoveTo(downArrow);
    Elapse(25); // the hover tick sees the part under the pointer change
    EXPECT_EQ(ScrollTracking().HotPart, kBarPartSecondArrow);
    EXPECT_EQ(ShownAt(arrowEdge), PaintedAt(kBarPartSecondArrow, arrowEdge));
    Release(downArrow);
    // The pointer is still on the arrow after the release, so the button falls back to its hovered
    // look.
    EXPECT_EQ(ShownAt(arrowEdge), PaintedAt(kBarPartNone, arrowEdge));
}

} // namespace scrollwndtest
