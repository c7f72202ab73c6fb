/*
 * Checks the standard scroll bars of a window from range to mouse: how SetScrollInfo clamps and
 * hides, which WM_VSCROLL messages presses and drags send, and what GetScrollBarInfo reports. The
 * fixture installs a painter that keeps the last frame look and makes windows that record their
 * scroll messages. Tests queue desktop input, call RunUntilIdle so that it is handled, then
 * compare the record with expected codes and positions. Where time matters, TDriver moves the
 * clock and pointer from a second thread while the test's thread is tracking. The last part
 * repeats the layout checks with the vertical bar on the left.
 */
#include "WindowFixture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <thread>

#include "platform/win/gdi/ClassicFramePainter.h"

namespace {

// Records the bars' looks as the frame painter gets them.
class TLookPainter : public IFramePainter {
public:
    // Each painting replaces the look before it, so a test has to force a repaint before it reads
    // last.
    void PaintFrame(HDC, const TFrameLook& look) override { last = look; }
    void PaintScrollBar(HDC, const TScrollBarLook&) override {}
    TFrameLook last;
};

struct TScroll {
    WORD code;
    int pos;      // high word of wParam
    int trackPos; // SIF_TRACKPOS while the message is handled
    DWORD time;
};

class ScrollBars : public WindowTest {
protected:
    // The base fixture is set up before the painter is installed; TearDown undoes the two in the
    // opposite order, putting the classic painter back first.
    void SetUp() override {
        WindowTest::SetUp();
        SetFramePainter(painter);
    }
    void TearDown() override {
        SetFramePainter(ClassicFramePainter());
        WindowTest::TearDown();
    }

    // Makes a popup that records its WM_VSCROLL messages. It does not scroll in response, so the
    // position stays as set unless a test moves it itself.
    HWND Scrolled(DWORD style, RECT r, DWORD exStyle = 0) {
        const HWND w = Create(kPopup | style, r, nullptr, exStyle);
        Answer(w, WM_VSCROLL, [this, w](WPARAM wParam, LPARAM) {
            // The tracking position has to be read inside the handler, because it falls back to
            // the plain position once the drag ends.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(w, SB_VERT, &info);
            // The cast to SHORT keeps the sign of the 16-bit position in the high word.
            scrolls.push_back(TScroll{LOWORD(wParam), SHORT(HIWORD(wParam)), info.nTrackPos, GetTickCount()});
            return std::optional<LRESULT>(0);
        });
        return w;
    }
    // Range, page and position go in with one call, so they are clamped together. The extra flags
    // allow for SIF_DISABLENOSCROLL.
    static void SetInfo(HWND w, int min, int max, UINT page, int pos, UINT extra = 0) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | extra, min, max, page, pos, 0};
        SetScrollInfo(w, SB_VERT, &info, TRUE);
    }
    static SCROLLINFO InfoOf(HWND w) {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(w, SB_VERT, &info);
        return info;
    }
    // The vertical bar's thumb on the screen, as painted.
    RECT Thumb(HWND w) {
        // Forces the frame to be painted now, so that the thumb read next matches the current
        // scroll info.
        RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r = painter->last.vertical.thumb, window;
        GetWindowRect(w, &window);
        // The painter gets window coordinates, while the mouse helpers take points on the screen.
        return RECT{r.left + window.left, r.top + window.top, r.right + window.left, r.bottom + window.top};
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> codes;
        for (const TScroll& s : scrolls) codes.push_back(s.code);
        return codes;
    }
    static void Press(POINT pt) { DesktopMouseButton(TDesktopButton::Left, true, pt); }
    static void Release(POINT pt) { DesktopMouseButton(TDesktopButton::Left, false, pt); }

    std::shared_ptr<TLookPainter> painter = std::make_shared<TLookPainter>();
    std::vector<TScroll> scrolls;
};

TEST_F(ScrollBars, InfoIsKeptAfterClampingPageAndPosition) {
    struct TCase {
        const char* name;
        int min, max;
        UINT page;
        int pos;
        UINT expectedPage;
        int expectedPos;
    };
    const HWND w = Scrolled(WS_VSCROLL, {0, 0, 100, 200});
    // The page is cut to the number of positions, max - min + 1, and the position to at most max -
    // (page - 1), where page 0 counts like 1. So 0 to 100 with page 10 ends at 100 - 9 = 91, and
    // -50 to 50 with page 25 at 50 - 24 = 26. A page of 500 on 0 to 99 becomes 100 and leaves only
    // position 0. The widest range has 0x80000000 positions, one more than an int can hold, so the
    // sums must not overflow.
    for (const TCase& c : {TCase{"inside", 0, 100, 10, 50, 10, 50},
                           TCase{"position past the last page", 0, 100, 10, 95, 10, 91},
                           TCase{"position below the minimum", 10, 20, 0, 5, 0, 10},
                           TCase{"page 0 reaches the maximum", 10, 20, 0, 30, 0, 20},
                           TCase{"negative range", -50, 50, 25, 100, 25, 26},
                           TCase{"page larger than the range", 0, 99, 500, 40, 100, 0},
                           TCase{"minimum above maximum", 30, 10, 0, 5, 0, 0},
                           TCase{"the widest range", 0, 0x7FFFFFFF, 0xFFFFFFFF, 5, 0x80000000u, 0}}) {
        SCOPED_TRACE(c.name);
        SetInfo(w, c.min, c.max, c.page, c.pos);
        const SCROLLINFO info = InfoOf(w);
        EXPECT_EQ(info.nPage, c.expectedPage);
        EXPECT_EQ(info.nPos, c.expectedPos);
        // Without a drag the tracking position equals the position.
        EXPECT_EQ(info.nTrackPos, c.expectedPos);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), c.expectedPos);
    }
    // Both start at 1, a value that is not expected, so the call has to write them.
    int min = 1, max = 1;
    SetInfo(w, 0, 0, 0, 0);
    SetScrollRange(w, SB_VERT, 3, 9, FALSE);
    EXPECT_TRUE(GetScrollRange(w, SB_VERT, &min, &max));
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 9);
    // The return value is the position before the call. It is 3 because the new range 3 to 9 had
    // lifted the old position 0; the 100 is then cut to 9.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 100, FALSE), 3);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 9);
}

TEST_F(ScrollBars, APageCoveringTheRangeHidesTheBarAndTheClientGrows) {
    const HWND w = Scrolled(WS_VSCROLL | WS_HSCROLL, {0, 0, 204, 104}, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(w, &client);
    // The client edge takes 2 pixels on each side, which leaves 200 by 100 before the bars take
    // theirs.
    ASSERT_EQ(client, (RECT{0, 0, 200 - kBar, 100 - kBar}));
    const int height = client.bottom;
    // Content of Max + 1 pixels with a page of the client height + 1.
    SetInfo(w, 0, height + 1, height + 1, 0); // one pixel more than fits
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    // Drops the messages from creating the window, so that the WM_SIZE counted below comes from
    // hiding the bar.
    ClearRecord();
    SetInfo(w, 0, height, height + 1, 0); // everything fits
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 200, 100 - kBar}));
    // Hiding the bar must resize the client area once: the width grows to 200, while the height
    // still gives kBar to the horizontal bar.
    const auto sizes = Recorded({WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(200, 100 - kBar));
    // The style bit comes back without ShowScrollBar as soon as the range exceeds the page again.
    SetInfo(w, 0, 500, 50, 0);
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200 - kBar);
}

TEST_F(ScrollBars, DisableNoScrollKeepsTheBarShownDisabledAndDeafToClicks) {
    const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
    // Page 100 covers 0 to 50, which would normally hide the bar; the flag disables it instead.
    SetInfo(w, 0, 50, 100, 0, SIF_DISABLENOSCROLL);
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(painter->last.vertical.enabled);
    EXPECT_EQ(painter->last.vertical.thumb, RECT{});
    // The first arrow, the track and the second arrow of the bar at x 283 to 300.
    for (const POINT pt : {POINT{290, 105}, POINT{290, 200}, POINT{290, 295}}) {
        Press(pt);
        Release(pt);
    }
    RunUntilIdle();
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // Scrollable again: shown and enabled.
    SetInfo(w, 0, 500, 100, 0);
    RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(painter->last.vertical.enabled);
}

TEST_F(ScrollBars, ADisabledArrowIgnoresTheMouseWhileTheOtherWorks) {
    const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
    SetInfo(w, 0, 500, 100, 0);
    EXPECT_TRUE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_UP));
    // The same call returns FALSE the second time, as it changes nothing.
    EXPECT_FALSE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_UP));
    for (const POINT pt : {POINT{290, 105}, POINT{290, 295}}) {
        Press(pt);
        Release(pt);
    }
    RunUntilIdle();
    // The press on the first arrow leaves no trace, not even an SB_ENDSCROLL; both codes come from
    // the second arrow.
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBars, APressOnTheTrackPagesTowardsThePointer) {
    const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
    SetInfo(w, 0, 99, 10, 0);
    const RECT thumb = Thumb(w);
    // Paging does not move the thumb, since the handler never sets a position. The second point, 2
    // pixels below the old top, therefore still lies on it.
    for (const POINT pt : {POINT{290, thumb.bottom + 20}, POINT{290, thumb.top + 2}}) {
        Press(pt);
        Release(pt);
    }
    RunUntilIdle();
    // On the thumb itself nothing pages; the drag without a move changes nothing.
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(scrolls[2].pos, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBars, DraggingTheThumbTracksPositionsWithinTheRange) {
    // A drag gives min + drag * steps / room, rounded and kept within the range, where steps is
    // the number of positions past the minimum. Page 10 leaves 90 steps: 50 * 90 / 149 is about
    // 30.2, so 30, or 130 when the minimum is 100. Page 0 leaves 99 steps and 33. At height 42 the
    // arrows leave a track of 8 that the thumb fills; with no room to divide by, the result is the
    // minimum 50, although the drag began at 60.
    struct TCase {
        const char* name;
        int min, max;
        UINT page;
        int start, height, drag;
        // Positions sent with SB_THUMBTRACK; none if the pointer never moves.
        std::vector<int> tracked;
        int position;
    };
    // A bar 200 high: arrows of 17, a track of 166; page 10 of 100 gives a
    // thumb of 17 and 149 pixels of room, page 0 a thumb of 17 too.
    for (const TCase& c : {
             TCase{"halfway", 0, 99, 10, 0, 200, 50, {30}, 30},
             TCase{"to the end", 0, 99, 10, 0, 200, 1000, {90}, 90},
             TCase{"back to the start", 0, 99, 10, 40, 200, -1000, {0}, 0},
             TCase{"minimum not 0", 100, 199, 10, 100, 200, 50, {130}, 130},
             TCase{"minimum not 0 to the end", 100, 199, 10, 100, 200, 1000, {190}, 190},
             TCase{"page 0", 0, 99, 0, 0, 200, 50, {33}, 33},
             TCase{"page 0 to the end", 0, 99, 0, 0, 200, 1000, {99}, 99},
             TCase{"no room: track equals thumb", 50, 149, 10, 60, 42, 3, {50}, 50},
             TCase{"not moved", 0, 99, 10, 20, 200, 0, {}, 20},
         }) {
        SCOPED_TRACE(c.name);
        // One record serves the whole loop, so the messages of the case before have to go.
        scrolls.clear();
        const HWND w = Scrolled(WS_VSCROLL, {100, 100, 200, 100 + c.height});
        SetInfo(w, c.min, c.max, c.page, c.start);
        const RECT thumb = Thumb(w);
        ASSERT_LT(thumb.top, thumb.bottom);
        const POINT grab{thumb.left + 3, (thumb.top + thumb.bottom) / 2};
        Press(grab);
        // A single move, and a release at the same point, so that at most one tracking message is
        // due.
        DesktopMouseMove(POINT{grab.x, grab.y + c.drag});
        Release(POINT{grab.x, grab.y + c.drag});
        RunUntilIdle();
        std::vector<int> tracked;
        for (const TScroll& s : scrolls)
            if (s.code == SB_THUMBTRACK) {
                tracked.push_back(s.pos);
                // The position in wParam and the one from GetScrollInfo must agree while the
                // message is handled.
                EXPECT_EQ(s.trackPos, s.pos);
                EXPECT_EQ(GetScrollPos(w, SB_VERT), c.start); // the window moves the position itself
            }
        EXPECT_EQ(tracked, c.tracked);
        // Guards the index size() - 2 below: a finished drag ends with SB_THUMBPOSITION and then
        // SB_ENDSCROLL.
        ASSERT_GE(scrolls.size(), 2u);
        EXPECT_EQ(scrolls[scrolls.size() - 2].code, SB_THUMBPOSITION);
        EXPECT_EQ(scrolls[scrolls.size() - 2].pos, c.position);
        EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
        EXPECT_EQ(InfoOf(w).nTrackPos, c.start); // no longer tracking
        DestroyWindow(w);
    }
}

// Drives the desktop from a thread of its own while the test's thread runs the
// window system; Settle returns once that thread has handled every input,
// post, paint and timer due.
class TDriver {
public:
    // The thread starts in the constructor's body, after the members that the script may use
    // through its reference to the driver are set.
    TDriver(WindowTest& test, HWND probe, std::function<void(TDriver&)> script) : probe_(probe) {
        test_ = &test;
        thread_ = std::thread([this, script] { script(*this); });
    }
    // Waits for the script to end. Variables the script captures by reference have to be declared
    // before the driver, so that they outlive this join.
    ~TDriver() { thread_.join(); }
    // SendMessage blocks until the window's own thread answers. An answer of 0 means that
    // something was still queued, so the question is asked again.
    void Settle() const {
        while (!SendMessageW(probe_, kProbe, 0, 0)) {}
    }
    static constexpr UINT kProbe = WM_APP + 0x1F0;
    // Answered by the probe window: nothing left to take.
    static std::optional<LRESULT> Idle(WPARAM, LPARAM) {
        // The high word holds the kinds of input that are in the queue now; the low word holds
        // those added since the last call and would not tell whether work is left. The comparison
        // turns into 1 when idle and 0 otherwise.
        return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_TIMER)) == 0;
    }

private:
    WindowTest* test_;
    HWND probe_;
    std::thread thread_;
};

TEST_F(ScrollBars, AnArrowRepeatsAfterTheFirstDelayAtTheRateAndPausesOffIt) {
    const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
    SetInfo(w, 0, 500, 100, 0);
    // The probe has to be answered before the driver starts, as Settle loops until it gets a value
    // other than 0.
    Answer(w, TDriver::kProbe, &TDriver::Idle);
    RunUntilIdle();
    ASSERT_EQ(GetForegroundWindow(), w);
    const POINT arrow{290, 295};
    const DWORD start = GetTickCount();
    std::vector<size_t> seen;
    Press(arrow);
    {
        // The script runs while RunUntilIdle below handles the tracking on this thread. It reads
        // scrolls right after Settle, when this thread has taken all its input and is not adding
        // to the list.
        TDriver driver(*this, w, [&](TDriver& d) {
            d.Settle();
            seen.push_back(scrolls.size()); // at once
            // Stops one millisecond before the first repeat is due, so the count must still be 1.
            Advance(kScrollFirstDelay - 1);
            d.Settle();
            seen.push_back(scrolls.size());
            Advance(1);
            d.Settle();
            seen.push_back(scrolls.size()); // the first delay
            Advance(kScrollRepeatDelay);
            d.Settle();
            seen.push_back(scrolls.size()); // the rate
            DesktopMouseMove(POINT{200, 200});
            d.Settle();
            // Time for three repeats passes with the pointer off the arrow, and none may be sent
            // or made up for later.
            Advance(3 * kScrollRepeatDelay);
            d.Settle();
            seen.push_back(scrolls.size()); // paused off the arrow
            DesktopMouseMove(arrow);
            d.Settle();
            Advance(kScrollRepeatDelay);
            d.Settle();
            seen.push_back(scrolls.size()); // back on it
            // Ends the tracking, which lets RunUntilIdle return.
            Release(arrow);
        });
        RunUntilIdle();
    }
    EXPECT_EQ(seen, (std::vector<size_t>{1, 1, 2, 3, 3, 4}));
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    std::vector<DWORD> times;
    for (const TScroll& s : scrolls) times.push_back(s.time - start);
    const DWORD first = kScrollFirstDelay, rate = kScrollRepeatDelay;
    // The fourth line comes after the pause: one repeat, three paused and one more make first + 5
    // * rate. SB_ENDSCROLL has the same time, because the release follows without moving the
    // clock.
    EXPECT_EQ(times, (std::vector<DWORD>{0, first, first + rate, first + 5 * rate, first + 5 * rate}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBars, TrackPagingRepeatsUntilTheThumbReachesThePointer) {
    const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
    SetInfo(w, 0, 99, 10, 0);
    // The window scrolls by a page as asked.
    Answer(w, WM_VSCROLL, [this, w](WPARAM wParam, LPARAM) {
        scrolls.push_back(TScroll{LOWORD(wParam), 0, 0, GetTickCount()});
        // Unlike the default handler this one moves the position, so the thumb travels and can
        // reach the pointer.
        if (LOWORD(wParam) == SB_PAGEDOWN) SetScrollPos(w, SB_VERT, GetScrollPos(w, SB_VERT) + 10, TRUE);
        return std::optional<LRESULT>(0);
    });
    Answer(w, TDriver::kProbe, &TDriver::Idle);
    RunUntilIdle();
    // 60 pixels down the track; a page moves the 17-pixel thumb by 149 / 9
    // pixels, so the third page brings it under the pointer.
    const POINT track{290, 100 + 17 + 60};
    // The thumb's top goes from 117 to about 134, 150 and 167. After two pages it ends near 167,
    // short of the pointer at 177; after the third it covers about 167 to 184.
    Press(track);
    {
        TDriver driver(*this, w, [&](TDriver& d) {
            d.Settle();
            Advance(kScrollFirstDelay);
            // Lets far more repeats fall due than the three needed, so that paging past the
            // pointer would show in the count.
            for (int i = 0; i < 10; ++i) {
                d.Settle();
                Advance(kScrollRepeatDelay);
            }
            d.Settle();
            Release(track);
        });
        RunUntilIdle();
    }
    const std::vector<WORD> codes = Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    const size_t pages = size_t(std::count(codes.begin(), codes.end(), SB_PAGEDOWN));
    // Everything before the final SB_ENDSCROLL is an SB_PAGEDOWN: no page goes back up once the
    // thumb is under the pointer.
    EXPECT_EQ(pages + 1, codes.size());
    EXPECT_EQ(pages, 3u);
    const RECT thumb = Thumb(w);
    EXPECT_LE(thumb.top, track.y);
    EXPECT_GT(thumb.bottom, track.y);
}

// --- What GetScrollBarInfo reports --------------------------------------------------------------

constexpr DWORD kBarUnavailable = STATE_SYSTEM_UNAVAILABLE;
constexpr DWORD kBarInvisible = STATE_SYSTEM_INVISIBLE;
constexpr DWORD kBarPressed = STATE_SYSTEM_PRESSED;
using TBarStates = std::array<DWORD, 6>;

SCROLLBARINFO ScrollBarInfoOf(HWND w, LONG object) {
    SCROLLBARINFO info{};
    // GetScrollBarInfo refuses the structure unless its size is filled in first.
    info.cbSize = sizeof info;
    // EXPECT rather than ASSERT, since ASSERT returns nothing and can't be used in a function with
    // a result.
    EXPECT_TRUE(GetScrollBarInfo(w, object, &info));
    return info;
}

// A plain array would be compared by its address; std::array is compared element by element.
TBarStates BarStatesOf(const SCROLLBARINFO& info) {
    TBarStates states;
    std::copy(std::begin(info.rgstate), std::end(info.rgstate), states.begin());
    return states;
}

TEST_F(ScrollBars, ScrollBarInfoAsksForItsOwnSizeAndAKnownBar) {
    const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
    struct TCase {
        const char* name;
        HWND hwnd;
        LONG object;
        DWORD size;
        DWORD error;
    };
    // The size has to match exactly, so 4 bytes more are refused like 4 bytes less. Objects that
    // are not scroll bars count as a bad parameter, while an unknown window has an error of its
    // own.
    for (const TCase& c : {TCase{"size 0", w, OBJID_VSCROLL, 0, ERROR_INVALID_PARAMETER},
                           TCase{"one field short", w, OBJID_VSCROLL, sizeof(SCROLLBARINFO) - 4, ERROR_INVALID_PARAMETER},
                           TCase{"larger", w, OBJID_VSCROLL, sizeof(SCROLLBARINFO) + 4, ERROR_INVALID_PARAMETER},
                           TCase{"the window itself", w, 0, sizeof(SCROLLBARINFO), ERROR_INVALID_PARAMETER},
                           TCase{"the caret", w, -8, sizeof(SCROLLBARINFO), ERROR_INVALID_PARAMETER},
                           TCase{"no window", reinterpret_cast<HWND>(uintptr_t{0x7654}), OBJID_VSCROLL,
                                 sizeof(SCROLLBARINFO), ERROR_INVALID_WINDOW_HANDLE}}) {
        SCOPED_TRACE(c.name);
        SCROLLBARINFO info{};
        info.cbSize = c.size;
        // A marker value: if it is still there after the call, the failure did not write to the
        // caller's structure.
        info.dxyLineButton = 99;
        // Clears the error left by the case before, so the code read below was set by this call.
        SetLastError(0);
        EXPECT_FALSE(GetScrollBarInfo(c.hwnd, c.object, &info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(info.dxyLineButton, 99); // untouched
    }
    EXPECT_FALSE(GetScrollBarInfo(w, OBJID_VSCROLL, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ScrollBars, ScrollBarInfoGivesTheBarOnTheScreenItsArrowsAndItsThumb) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        bool control;   // a child of a popup at (100, 100), placed at Place within it
        RECT place;     // screen rectangle of a popup, else the child's
        LONG object;
        int min, max;
        UINT page;
        int pos;
        RECT bar;       // expected, screen coordinates
        // Lengths along the bar, counted from its own top or left edge and not from the screen's.
        // In the first case the thumb runs from 17 + 43 = 60 to 70.
        int arrow, thumbTop, thumbBottom;
    };
    const int thumb0 = GetSystemMetrics(SM_CYVTHUMB);
    // The popup {100, 100, 300, 250} with both bars and a client edge keeps
    // 129 pixels for the vertical bar (track 95) and 179 for the horizontal
    // one (track 145). Page 10 of 100: thumbs of 10 and 15 pixels; position
    // 45 of the last 90 puts them 43 (85 * 45 / 90, rounded) and 65 pixels
    // down their tracks.
    constexpr DWORD both = WS_VSCROLL | WS_HSCROLL;
    // The edge of 2 and bars of 17 give the expected rectangles: right 300 - 2 = 298 and 298 - 17
    // = 281, bottom 250 - 2 = 248 and 248 - 17 = 231. At the end of the range the thumb of 10
    // starts 95 - 10 = 85 down the track. A bar 30 long gives each arrow 15 and has no track left.
    const RECT frame{100, 100, 300, 250};
    for (const TCase& c : {
             TCase{"vertical", both, WS_EX_CLIENTEDGE, false, frame, OBJID_VSCROLL, 0, 99, 10, 45,
                   {281, 102, 298, 231}, kBar, kBar + 43, kBar + 53},
             TCase{"horizontal", both, WS_EX_CLIENTEDGE, false, frame, OBJID_HSCROLL, 0, 99, 10, 45,
                   {102, 231, 281, 248}, kBar, kBar + 65, kBar + 80},
             TCase{"vertical on the left", both, WS_EX_CLIENTEDGE | WS_EX_LEFTSCROLLBAR, false, frame, OBJID_VSCROLL,
                   0, 99, 10, 45, {102, 102, 119, 231}, kBar, kBar + 43, kBar + 53},
             TCase{"horizontal beside a left bar", both, WS_EX_CLIENTEDGE | WS_EX_LEFTSCROLLBAR, false, frame,
                   OBJID_HSCROLL, 0, 99, 10, 45, {119, 231, 298, 248}, kBar, kBar + 65, kBar + 80},
             TCase{"minimum not 0, position at the end", both, WS_EX_CLIENTEDGE, false, frame, OBJID_VSCROLL, 100, 199,
                   10, 190, {281, 102, 298, 231}, kBar, kBar + 85, kBar + 95},
             TCase{"page 0 at the end", both, WS_EX_CLIENTEDGE, false, frame, OBJID_VSCROLL, 0, 99, 0, 99,
                   {281, 102, 298, 231}, kBar, 129 - kBar - thumb0, 129 - kBar},
             TCase{"too short for both arrows: half each, no thumb", WS_VSCROLL, 0, false, {100, 100, 300, 130},
                   OBJID_VSCROLL, 0, 99, 10, 45, {283, 100, 300, 130}, 15, 0, 0},
             // Controls 100 long (track 66): a thumb of 8 (6.6 raised to the
             // shortest), 29 (58 * 45 / 90) down the track.
             TCase{"vertical control", SBS_VERT, 0, true, {10, 20, 27, 120}, OBJID_CLIENT, 0, 99, 10, 45,
                   {110, 120, 127, 220}, kBar, kBar + 29, kBar + 37},
             TCase{"horizontal control", SBS_HORZ, 0, true, {10, 20, 110, 37}, OBJID_CLIENT, 0, 99, 10, 45,
                   {110, 120, 210, 137}, kBar, kBar + 29, kBar + 37},
         }) {
        SCOPED_TRACE(c.name);
        // A control needs a parent, and its place counts from the parent's corner at (100, 100):
        // {10, 20, 27, 120} lies at {110, 120, 127, 220} on the screen.
        const HWND parent = c.control ? Create(kPopup, {100, 100, 300, 300}) : nullptr;
        const HWND w = c.control ? Create(kChild | c.style, c.place, parent) : Scrolled(c.style, c.place, c.exStyle);
        // The same bar has two names: an object id for GetScrollBarInfo and an SB_ value for
        // SetScrollInfo.
        const int bar = c.object == OBJID_CLIENT ? SB_CTL : c.object == OBJID_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO set{sizeof set, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
        SetScrollInfo(w, bar, &set, TRUE);
        const SCROLLBARINFO info = ScrollBarInfoOf(w, c.object);
        EXPECT_EQ(info.cbSize, sizeof(SCROLLBARINFO));
        EXPECT_EQ(info.rcScrollBar, c.bar);
        EXPECT_EQ(info.dxyLineButton, c.arrow);
        EXPECT_EQ(info.xyThumbTop, c.thumbTop);
        EXPECT_EQ(info.xyThumbBottom, c.thumbBottom);
        // Entry 3 is the thumb, which counts as invisible when it has no length.
        EXPECT_EQ(info.rgstate[3], c.thumbBottom > c.thumbTop ? 0 : kBarInvisible);
        // Destroying the parent takes the control with it.
        DestroyWindow(parent ? parent : w);
    }
}

TEST_F(ScrollBars, ScrollBarInfoStatesFollowTheBarsEnablingAndVisibility) {
    struct TCase {
        const char* name;
        std::function<void(HWND)> make;
        TBarStates states; // the bar, first arrow, track before, thumb, track after, second arrow
        bool placed;       // the rectangle is the bar's, else empty
    };
    // Position 45 of 90 leaves some track on both sides of the thumb, so no part is invisible to
    // begin with.
    const auto middle = [](HWND w) { SetInfo(w, 0, 99, 10, 45); };
    // A track part without length is invisible: the one before the thumb at position 0, the one
    // after it at 90, the last position for page 10. Disabling one arrow marks that arrow alone.
    // With both disabled the bar itself is unavailable, and track and thumb are gone. A hidden bar
    // or window makes all six invisible and empties the rectangle.
    for (const TCase& c : {
             TCase{"the thumb in the middle", middle, {0, 0, 0, 0, 0, 0}, true},
             TCase{"the thumb at the start", [](HWND w) { SetInfo(w, 0, 99, 10, 0); }, {0, 0, kBarInvisible, 0, 0, 0}, true},
             TCase{"the thumb at the end", [](HWND w) { SetInfo(w, 0, 99, 10, 90); }, {0, 0, 0, 0, kBarInvisible, 0}, true},
             TCase{"the first arrow disabled",
                   [&](HWND w) {
                       middle(w);
                       EnableScrollBar(w, SB_VERT, ESB_DISABLE_UP);
                   },
                   {0, kBarUnavailable, 0, 0, 0, 0}, true},
             TCase{"the second arrow disabled",
                   [&](HWND w) {
                       middle(w);
                       EnableScrollBar(w, SB_VERT, ESB_DISABLE_DOWN);
                   },
                   {0, 0, 0, 0, 0, kBarUnavailable}, true},
             TCase{"both arrows disabled",
                   [&](HWND w) {
                       middle(w);
                       EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH);
                   },
                   {kBarUnavailable, kBarUnavailable, kBarInvisible, kBarInvisible, kBarInvisible, kBarUnavailable}, true},
             TCase{"the window disabled",
                   [&](HWND w) {
                       middle(w);
                       EnableWindow(w, FALSE);
                   },
                   {kBarUnavailable, kBarUnavailable, kBarInvisible, kBarInvisible, kBarInvisible, kBarUnavailable}, true},
             TCase{"a page covering the range, kept shown",
                   [](HWND w) { SetInfo(w, 0, 50, 100, 0, SIF_DISABLENOSCROLL); },
                   {kBarUnavailable, kBarUnavailable, kBarInvisible, kBarInvisible, kBarInvisible, kBarUnavailable}, true},
             TCase{"nothing to scroll yet: the arrows still take the mouse", [](HWND) {},
                   {kBarUnavailable, 0, kBarInvisible, kBarInvisible, kBarInvisible, 0}, true},
             TCase{"hidden by ShowScrollBar",
                   [&](HWND w) {
                       middle(w);
                       ShowScrollBar(w, SB_VERT, FALSE);
                   },
                   {kBarInvisible, kBarInvisible, kBarInvisible, kBarInvisible, kBarInvisible, kBarInvisible}, false},
             TCase{"the window hidden",
                   [&](HWND w) {
                       middle(w);
                       ShowWindow(w, SW_HIDE);
                   },
                   {kBarInvisible, kBarInvisible, kBarInvisible, kBarInvisible, kBarInvisible, kBarInvisible}, false},
         }) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that a disabled arrow or a hidden bar does not carry
        // over.
        const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
        c.make(w);
        const SCROLLBARINFO info = ScrollBarInfoOf(w, OBJID_VSCROLL);
        EXPECT_EQ(BarStatesOf(info), c.states);
        EXPECT_EQ(info.rcScrollBar, (c.placed ? RECT{283, 100, 300, 300} : RECT{}));
        DestroyWindow(w);
    }
}

TEST_F(ScrollBars, ScrollBarInfoShowsThePartThePointerHoldsDown) {
    struct TCase {
        const char* name;
        int y;     // pressed at, from the thumb's middle; 0: the thumb, dragged 30 down
        WORD code; // what the press sends while it holds
        // Index into the states: 1 and 5 are the arrows, 2 and 4 the track around the thumb, 3 the
        // thumb.
        size_t part;
    };
    for (const TCase& c : {TCase{"the first arrow", -1000, SB_LINEUP, 1},
                           TCase{"the track before the thumb", -40, SB_PAGEUP, 2},
                           TCase{"the thumb", 0, SB_THUMBTRACK, 3},
                           TCase{"the track after the thumb", 40, SB_PAGEDOWN, 4},
                           TCase{"the second arrow", 1000, SB_LINEDOWN, 5}}) {
        SCOPED_TRACE(c.name);
        const HWND w = Scrolled(WS_VSCROLL, {100, 100, 300, 300});
        SetInfo(w, 0, 99, 10, 45);
        const RECT thumb = Thumb(w);
        const int thumbTop = ScrollBarInfoOf(w, OBJID_VSCROLL).xyThumbTop;
        std::vector<std::pair<WORD, SCROLLBARINFO>> seen;
        // The bar's info has to be taken inside the handler, as the part is marked pressed only
        // while the mouse holds it.
        Answer(w, WM_VSCROLL, [&](WPARAM wParam, LPARAM) {
            seen.emplace_back(LOWORD(wParam), ScrollBarInfoOf(w, OBJID_VSCROLL));
            return std::optional<LRESULT>(0);
        });
        // The offsets of 1000 are cut to 101 and 298, just inside the two ends of the bar, where
        // the arrows are.
        const POINT at{290, std::clamp<int>((thumb.top + thumb.bottom) / 2 + c.y, 101, 298)};
        Press(at);
        // A press on the thumb sends no SB_THUMBTRACK until the pointer moves.
        if (c.code == SB_THUMBTRACK) DesktopMouseMove(POINT{at.x, at.y + 30});
        Release(at);
        RunUntilIdle();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().first, c.code);
        TBarStates held{};
        // Position 45 keeps track on both sides, even after the drag of 30, so no other part has a
        // state.
        held[c.part] = kBarPressed;
        EXPECT_EQ(BarStatesOf(seen.front().second), held);
        if (c.code == SB_THUMBTRACK) {
            // The position has not changed, so the thumb's new place can only come from the drag.
            // The limit is 20 and not 30 to leave room for rounding.
            EXPECT_GT(seen.front().second.xyThumbTop, thumbTop + 20); // the dragged thumb
        }
        EXPECT_EQ(seen.back().first, SB_ENDSCROLL);
        EXPECT_EQ(BarStatesOf(seen.back().second), TBarStates{}); // released
        DestroyWindow(w);
    }
}

// --- The vertical bar on the left ----------------------------------------------------------------

int HitAt(HWND w, POINT pt) { return int(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(WORD(pt.x), WORD(pt.y)))); }
POINT MiddleOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
RECT OffsetBy(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The popup {100, 100, 300, 250} with both bars and a client edge, on the screen.
struct TBarSide {
    const char* name;
    DWORD exStyle;
    // In screen coordinates. The size box is the corner where the two bars meet.
    RECT client, vertical, horizontal, sizeBox;
};
const TBarSide kRightBar{"on the right", WS_EX_CLIENTEDGE, {102, 102, 281, 231}, {281, 102, 298, 231},
                         {102, 231, 281, 248}, {281, 231, 298, 248}};
// The mirror of the right-hand layout: the bar takes x 102 to 119, so the client area and the
// horizontal bar start at 119. The client is 179 wide either way.
const TBarSide kLeftBar{"on the left", WS_EX_CLIENTEDGE | WS_EX_LEFTSCROLLBAR, {119, 102, 298, 231},
                        {102, 102, 119, 231}, {119, 231, 298, 248}, {102, 231, 119, 248}};

class LeftScrollBars : public ScrollBars {
protected:
    // Where everything lies, what a point hits, where the painter draws and
    // that the vertical bar's second arrow scrolls down.
    void ExpectLaidOut(HWND w, const TBarSide& side) {
        SCOPED_TRACE(side.name);
        RECT client;
        // A client rectangle starts at (0, 0), so its place on the screen has to come from
        // ClientToScreen.
        GetClientRect(w, &client);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(OffsetBy(client, origin.x, origin.y), side.client);
        EXPECT_EQ(HitAt(w, MiddleOf(side.client)), HTCLIENT);
        EXPECT_EQ(HitAt(w, MiddleOf(side.vertical)), HTVSCROLL);
        EXPECT_EQ(HitAt(w, MiddleOf(side.horizontal)), HTHSCROLL);
        EXPECT_EQ(HitAt(w, MiddleOf(side.sizeBox)), HTGROWBOX);
        EXPECT_EQ(ScrollBarInfoOf(w, OBJID_VSCROLL).rcScrollBar, side.vertical);
        EXPECT_EQ(ScrollBarInfoOf(w, OBJID_HSCROLL).rcScrollBar, side.horizontal);
        RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const TFrameLook& look = painter->last;
        // The painter's rectangles count from the window's corner, hence the shift by the popup's
        // origin (100, 100).
        EXPECT_EQ(look.vertical.bar, OffsetBy(side.vertical, -100, -100));
        EXPECT_EQ(look.horizontal.bar, OffsetBy(side.horizontal, -100, -100));
        EXPECT_EQ(look.sizeBox, OffsetBy(side.sizeBox, -100, -100));
        EXPECT_EQ(look.vertical.thumb.left, look.vertical.bar.left);
        // A test may call this more than once, and the codes below must come from this press
        // alone.
        scrolls.clear();
        // Three pixels above the bar's lower end, well inside the 17-pixel arrow.
        const POINT arrow{MiddleOf(side.vertical).x, side.vertical.bottom - 3};
        Press(arrow);
        Release(arrow);
        RunUntilIdle();
        EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
    }
};

TEST_F(LeftScrollBars, TheVerticalBarAndTheSizeBoxSitOnTheLeftForHitTestsPaintingAndTracking) {
    // The same checks run with the usual side first, which shows that the expectations themselves
    // hold for a plain window.
    for (const TBarSide& side : {kRightBar, kLeftBar}) {
        const HWND w = Scrolled(WS_VSCROLL | WS_HSCROLL, {100, 100, 300, 250}, side.exStyle);
        SetInfo(w, 0, 99, 10, 45);
        ExpectLaidOut(w, side);
        DestroyWindow(w);
    }
}

TEST_F(LeftScrollBars, ChangingTheSideTakesEffectWhenTheFrameIsRecalculated) {
    const HWND w = Scrolled(WS_VSCROLL | WS_HSCROLL, {100, 100, 300, 250}, kRightBar.exStyle);
    SetInfo(w, 0, 99, 10, 45);
    struct TStep {
        // References to the two constants above, which outlast the loop.
        const TBarSide& from;
        const TBarSide& to;
    };
    // There and back on one window, so the switch to the right also starts from a frame that was
    // laid out on the left.
    for (const TStep& step : {TStep{kRightBar, kLeftBar}, TStep{kLeftBar, kRightBar}}) {
        SCOPED_TRACE(step.to.name);
        SetWindowLongW(w, GWL_EXSTYLE, LONG(step.to.exStyle));
        // The style bit alone moves nothing: the old place of the bar still answers as the bar.
        EXPECT_EQ(HitAt(w, MiddleOf(step.from.vertical)), HTVSCROLL); // not before the frame is recalculated
        RunUntilIdle();
        ClearRecord();
        // Blanks the look, so the bar found after RunUntilIdle must come from a new painting.
        painter->last = TFrameLook{};
        // The flags leave place, size and order alone, so recalculating the frame is the only
        // effect.
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        // The client area moves, keeping its size; the frame is painted anew.
        const auto moves = Recorded({WM_MOVE, WM_SIZE});
        // One WM_MOVE and no WM_SIZE: the client's corner shifts by 17 while its 179 by 129 pixels
        // stay.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].message, UINT(WM_MOVE));
        // For a popup WM_MOVE carries the client's corner on the screen, (119, 102) with the bar
        // on the left.
        EXPECT_EQ(moves[0].lParam, MAKELPARAM(step.to.client.left, step.to.client.top));
        RunUntilIdle();
        EXPECT_EQ(painter->last.vertical.bar, OffsetBy(step.to.vertical, -100, -100));
        ExpectLaidOut(w, step.to);
    }
}

} // namespace
