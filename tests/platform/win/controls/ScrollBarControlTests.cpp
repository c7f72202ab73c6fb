// The scroll-bar control's size box: what it answers to hit tests, what it
// shows, and that dragging it sizes its top-level window as the frame's
// bottom-right corner does. Its bar: the values its messages keep (shared
// with SetScrollInfo on SB_CTL), what the painter is shown, and the scroll
// codes a press or a key sends to the parent.

#include <array>
#include <optional>

#include "../GdiFixture.h"
#include "../WindowFixture.h"

#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/gdi/ClassicFramePainter.h"
#include "platform/win/paint/Surface.h"

namespace scrollbarcontroltest {

// The box is a square of this side whose last pixel is also the root's last client pixel, so the
// tests' offsets from kSide count inwards from that corner.
constexpr int kSide = 16;

// The box is a child of root_, so destroying root_ takes it along; a loop over cases must do that
// before MakeBox overwrites root_.
class SizeBoxTest : public WindowTest {
protected:
    // A box in the bottom-right corner of a 200 x 120 top-level window of RootStyle.
    HWND MakeBox(DWORD style, DWORD rootStyle = kPopup | WS_THICKFRAME) {
        root_ = Create(rootStyle, RECT{40, 40, 240, 160});
        RECT client{};
        GetClientRect(root_, &client);
        // Child positions are client coordinates, and a sizing frame takes its width out of the
        // 200 x 120, so the corner is read from the client rectangle and not computed from the
        // window's size.
        return CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | style, client.right - kSide,
                               client.bottom - kSide, kSide, kSide, root_, nullptr, nullptr, nullptr);
    }
    uint32_t PixelIn(HWND box, int x, int y) {
        UpdateWindow(root_);
        // The surface holds the whole top-level window, its frame included.
        const POINT pt = ScreenPoint(box, x, y);
        // The window's origin is subtracted, not the client area's: with the root at (40, 40),
        // screen point (40, 40) is surface pixel (0, 0). The mask drops the byte above the colour.
        const RECT frame = WindowRectOf(root_);
        return WindowSurface(root_)->Pixel(pt.x - frame.left, pt.y - frame.top) & 0xFFFFFF;
    }
    static RECT WindowRectOf(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }

    HWND root_ = nullptr;
};

TEST_F(SizeBoxTest, AnswersTheBottomRightCornerWhileItsTopLevelWindowCanBeSized) {
    struct TCase {
        const char* name;
        // The hit depends on both styles: the last two cases keep the grip but take the sizing
        // away, one by leaving out WS_THICKFRAME, the other by maximizing.
        DWORD style, rootStyle;
        LRESULT hit;
    } cases[] = {
        {"grip, sizable", SBS_SIZEGRIP, kPopup | WS_THICKFRAME, HTBOTTOMRIGHT},
        {"box, sizable", SBS_SIZEBOX, kPopup | WS_THICKFRAME, HTBOTTOMRIGHT},
        {"grip, fixed frame", SBS_SIZEGRIP, kPopup, HTCLIENT},
        {"grip, maximized", SBS_SIZEGRIP, kPopup | WS_THICKFRAME | WS_MAXIMIZE, HTCLIENT},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND box = MakeBox(c.style, c.rootStyle);
        ASSERT_NE(box, nullptr);
        const POINT inside = ScreenPoint(box, kSide / 2, kSide / 2);
        EXPECT_EQ(SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), c.hit);
        DestroyWindow(root_);
    }
}

TEST_F(SizeBoxTest, TheGripShowsDiagonalLinesOverTheFaceAndTheBoxTheFaceOnly) {
    struct TCase {
        const char* name;
        DWORD style;
        bool lines;
    } cases[] = {{"grip", SBS_SIZEGRIP, true}, {"box", SBS_SIZEBOX, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND box = MakeBox(c.style);
        // Along the diagonals one and three pixels in from the corner: a shadow line, a highlight line.
        EXPECT_EQ(PixelIn(box, kSide - 1, kSide - 2), c.lines ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_BTNFACE));
        // Counted from the corner pixel (15, 15), this is (15, 12), three up; the shadow pixel was
        // (15, 14), one up. The last check reads (15, 11), four up, which has to be face again.
        EXPECT_EQ(PixelIn(box, kSide - 1, kSide - 4), c.lines ? Sys(COLOR_BTNHIGHLIGHT) : Sys(COLOR_BTNFACE));
        EXPECT_EQ(PixelIn(box, 0, 0), Sys(COLOR_BTNFACE));
        EXPECT_EQ(PixelIn(box, kSide - 1, kSide - 5), Sys(COLOR_BTNFACE)) << "between the lines";
        DestroyWindow(root_);
    }
}

TEST_F(SizeBoxTest, DraggingTheGripSizesItsTopLevelWindow) {
    const HWND box = MakeBox(SBS_SIZEGRIP);
    const POINT grip = ScreenPoint(box, kSide / 2, kSide / 2);
    const RECT before = WindowRectOf(root_);
    ClearRecord();
    DesktopMouseButton(TDesktopButton::Left, true, grip);
    DesktopMouseMove(POINT{grip.x + 30, grip.y + 20});
    DesktopMouseButton(TDesktopButton::Left, false, POINT{grip.x + 30, grip.y + 20});
    RunUntilIdle();
    // Left and top stay while right and bottom follow the pointer's travel, so 200 x 120 ends as
    // 230 x 140. A move would have shifted all four edges.
    EXPECT_EQ(WindowRectOf(root_), (RECT{before.left, before.top, before.right + 30, before.bottom + 20}));
    EXPECT_FALSE(MessagesOf(root_, {WM_SIZING}).empty());
    EXPECT_EQ(MessagesOf(root_, {WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}).size(), 3u);
    const std::vector<TRecord> commands = Recorded({WM_SYSCOMMAND});
    ASSERT_EQ(commands.size(), 1u);
    // The low four bits of the WM_SYSCOMMAND parameter name the edge being dragged: 0xF000 with 8
    // gives 0xF008, the bottom-right corner.
    EXPECT_EQ(commands[0].wParam, WPARAM(SC_SIZE | WMSZ_BOTTOMRIGHT));
}

TEST_F(SizeBoxTest, ATopLevelWindowWithoutASizingFrameIsNotSized) {
    const HWND box = MakeBox(SBS_SIZEGRIP, kPopup);
    const POINT grip = ScreenPoint(box, kSide / 2, kSide / 2);
    const RECT before = WindowRectOf(root_);
    ClearRecord();
    DesktopMouseButton(TDesktopButton::Left, true, grip);
    DesktopMouseMove(POINT{grip.x + 30, grip.y + 20});
    DesktopMouseButton(TDesktopButton::Left, false, POINT{grip.x + 30, grip.y + 20});
    RunUntilIdle();
    EXPECT_EQ(WindowRectOf(root_), before);
    // No WM_SYSCOMMAND either: the drag must not start at all, which is stricter than ending with
    // an unchanged rectangle.
    EXPECT_TRUE(MessagesOf(root_, {WM_SYSCOMMAND, WM_SIZING, WM_ENTERSIZEMOVE}).empty());
}

// Records the looks of scroll-bar controls as the frame painter gets them.
class TBarLookRecorder : public IFramePainter {
public:
    void PaintFrame(HDC, const TFrameLook&) override {}
    void PaintScrollBar(HDC, const TScrollBarLook& look) override { looks.push_back(look); }
    std::vector<TScrollBarLook> looks;
};

// One scroll message as the parent got it: code and pos are the low and high words of wParam,
// control is lParam, the bar's handle.
struct TBarScroll {
    UINT message;
    WORD code;
    int pos;
    LPARAM control;
};

// The parent records what the bars send and never moves them in reply, so a test can check that a
// press alone leaves the position as it was.
class ScrollBarControlTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent_ = Create(kPopup, RECT{50, 50, 350, 350});
        for (UINT message : {UINT(WM_VSCROLL), UINT(WM_HSCROLL)})
            Answer(parent_, message, [this, message](WPARAM wParam, LPARAM lParam) {
                // The high word is read as signed, so 0xFFFF would be kept as -1 and not as 65535.
                scrolls_.push_back(TBarScroll{message, LOWORD(wParam), SHORT(HIWORD(wParam)), lParam});
                return std::optional<LRESULT>(0);
            });
    }
    void TearDown() override {
        // The painter is not tied to a window, so one left installed could reach the next test if
        // LookOf were left before it restores the classic one.
        SetFramePainter(ClassicFramePainter());
        WindowTest::TearDown();
    }
    // A vertical bar 17 x 200 or a horizontal one 200 x 17 at (10, 10) of the parent.
    HWND MakeBar(DWORD style) {
        // SBS_HORZ is 0 and has no bit to test, so a bar counts as horizontal when SBS_VERT is
        // absent.
        const bool vertical = style & SBS_VERT;
        return CreateWindowExW(0, u"SCROLLBAR", nullptr, kChild | style, 10, 10, vertical ? 17 : 200,
                               vertical ? 200 : 17, parent_, nullptr, nullptr, nullptr);
    }
    // Range, page and position go in one message, so the position is clamped against the new range
    // and page and not the old ones.
    static void SetInfo(HWND bar, int min, int max, UINT page, int pos) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos, 0};
        SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
    }
    static SCROLLINFO InfoOf(HWND bar) {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        SendMessageW(bar, SBM_GETSCROLLINFO, 0, LPARAM(&info));
        return info;
    }
    // The look the painter gets when the bar paints now.
    TScrollBarLook LookOf(HWND bar) {
        const auto recorder = std::make_shared<TBarLookRecorder>();
        SetFramePainter(recorder);
        // RDW_UPDATENOW makes the bar paint before the call returns; a paint left for later would
        // reach the classic painter set on the next line.
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        SetFramePainter(ClassicFramePainter());
        // Without any paint a default look comes back, so that back() is never called on an empty
        // vector. After several paints the last one counts.
        return recorder->looks.empty() ? TScrollBarLook{} : recorder->looks.back();
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> codes;
        for (const TBarScroll& s : scrolls_) codes.push_back(s.code);
        return codes;
    }
    // Points are in the bar's client coordinates. Without a second point the button goes up where
    // it went down; with one, the pointer moves there first, which makes the press a drag.
    void PressAndRelease(HWND bar, POINT at, std::optional<POINT> to = std::nullopt) {
        DesktopMouseButton(TDesktopButton::Left, true, ScreenPoint(bar, at.x, at.y));
        const POINT end = to ? *to : at;
        if (to) DesktopMouseMove(ScreenPoint(bar, end.x, end.y));
        DesktopMouseButton(TDesktopButton::Left, false, ScreenPoint(bar, end.x, end.y));
        RunUntilIdle();
    }

    HWND parent_ = nullptr;
    std::vector<TBarScroll> scrolls_;
};

TEST_F(ScrollBarControlTest, ItsMessagesKeepTheValuesClampedAsSetScrollInfoDoes) {
    const HWND bar = MakeBar(SBS_VERT);
    ASSERT_NE(bar, nullptr);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    EXPECT_EQ(SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&info)), 90) << "the last position: 99 - (10 - 1)";
    SCROLLINFO got = InfoOf(bar);
    EXPECT_EQ((std::array<int, 4>{got.nMin, got.nMax, int(got.nPage), got.nPos}), (std::array<int, 4>{0, 99, 10, 90}));
    SCROLLINFO shared{sizeof shared, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &shared));
    EXPECT_EQ(shared.nPos, 90) << "SB_CTL reads the control's values";

    // Only SIF_PAGE is set, so the zero range and position given here are ignored and 0 to 99
    // stays. That range holds 100 values, hence a page of 100 and a last position of 99 - (100 -
    // 1) = 0.
    SCROLLINFO pageOnly{sizeof pageOnly, SIF_PAGE, 0, 0, 500, 0, 0};
    SetScrollInfo(bar, SB_CTL, &pageOnly, TRUE);
    got = InfoOf(bar);
    EXPECT_EQ(got.nPage, 100u) << "a page clamped to the range's size";
    EXPECT_EQ(got.nPos, 0) << "and the position with it";

    EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 200, TRUE), 0) << "answers the previous position";
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 0) << "nothing to scroll under a full page";
    // A page of 10 makes room again, so the same SBM_SETPOS of 200 that ended at 0 now ends at 90.
    SetInfo(bar, 0, 99, 10, 0);
    EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 200, TRUE), 0);
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 90);
    EXPECT_EQ(SendMessageW(bar, SBM_SETRANGE, 20, 40), 90) << "answers the position before";
    // Starting at -1 shows whether SBM_GETRANGE wrote through the pointers at all.
    int min = -1, max = -1;
    SendMessageW(bar, SBM_GETRANGE, WPARAM(&min), LPARAM(&max));
    EXPECT_EQ((std::array<int, 2>{min, max}), (std::array<int, 2>{20, 40}));
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 31) << "clamped into the new range: 40 - (10 - 1)";
    // A reversed range is not swapped to 10 to 50; it collapses to 0 to 0.
    SendMessageW(bar, SBM_SETRANGEREDRAW, 50, 10);
    SendMessageW(bar, SBM_GETRANGE, WPARAM(&min), LPARAM(&max));
    EXPECT_EQ((std::array<int, 2>{min, max}), (std::array<int, 2>{0, 0})) << "min above max";
}

TEST_F(ScrollBarControlTest, ThePainterIsShownTheBarWithItsThumbAndArrows) {
    struct TCase {
        const char* name;
        DWORD style;
        int pos;
        UINT arrows;
        bool disabled;
        // In the bar's client coordinates. Halfway, 149 * 45 / 90 is 74.5, rounded to 75, and the
        // arrow's 17 brings it to 92. At the end, 17 + 149 is 166, and the thumb's far edge, 183,
        // meets the second arrow.
        RECT thumb;
        bool upEnabled, downEnabled;
    } cases[] = {
        // 200 long: arrows of 17, a track of 166; page 10 of 100 gives a thumb of 17, 149 pixels of room.
        {"vertical at the start", SBS_VERT, 0, ESB_ENABLE_BOTH, false, {0, 17, 17, 34}, true, true},
        {"vertical at the end", SBS_VERT, 90, ESB_ENABLE_BOTH, false, {0, 166, 17, 183}, true, true},
        {"horizontal halfway", SBS_HORZ, 45, ESB_ENABLE_BOTH, false, {92, 0, 109, 17}, true, true},
        {"up arrow disabled", SBS_VERT, 0, ESB_DISABLE_UP, false, {0, 17, 17, 34}, false, true},
        {"window disabled", SBS_VERT, 0, ESB_ENABLE_BOTH, true, {}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND bar = MakeBar(c.style);
        SetInfo(bar, 0, 99, 10, c.pos);
        SendMessageW(bar, SBM_ENABLE_ARROWS, c.arrows, 0);
        // A disabled window overrides ESB_ENABLE_BOTH: the painter has to get both arrows off and
        // an empty thumb.
        if (c.disabled) EnableWindow(bar, FALSE);
        const TScrollBarLook look = LookOf(bar);
        EXPECT_EQ(look.vertical, (c.style & SBS_VERT) != 0);
        EXPECT_EQ(look.bar, ((c.style & SBS_VERT) ? RECT{0, 0, 17, 200} : RECT{0, 0, 200, 17}));
        EXPECT_EQ(look.thumb, c.thumb);
        EXPECT_EQ(look.lineUpEnabled, c.upEnabled);
        EXPECT_EQ(look.lineDownEnabled, c.downEnabled);
        DestroyWindow(bar);
    }
}

TEST_F(ScrollBarControlTest, APressSendsTheScrollCodesToTheParentWithTheControl) {
    struct TCase {
        const char* name;
        DWORD style;
        // At position 40 the thumb covers 83 to 100 along the bar (17 + 66, 17 long): 120 lies
        // past it in the track, 90 on it, and 195 on the second arrow, which starts at 183.
        POINT at;
        std::optional<POINT> to;
        std::vector<WORD> codes;
    } cases[] = {
        {"down arrow", SBS_VERT, {8, 195}, {}, {SB_LINEDOWN, SB_ENDSCROLL}},
        {"up arrow", SBS_VERT, {8, 5}, {}, {SB_LINEUP, SB_ENDSCROLL}},
        {"track after the thumb", SBS_VERT, {8, 120}, {}, {SB_PAGEDOWN, SB_ENDSCROLL}},
        {"right arrow", SBS_HORZ, {195, 8}, {}, {SB_LINERIGHT, SB_ENDSCROLL}},
        // The thumb at 40 lies 66 pixels into the track (149 * 40 / 90); 33 pixels further: 99 * 90 / 149, 60.
        {"thumb dragged", SBS_VERT, {8, 90}, POINT{8, 123}, {SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND bar = MakeBar(c.style);
        SetInfo(bar, 0, 99, 10, 40);
        scrolls_.clear();
        PressAndRelease(bar, c.at, c.to);
        EXPECT_EQ(Codes(), c.codes);
        // SB_LINERIGHT and SB_LINEDOWN are the same number, so the codes alone don't tell the
        // direction; the message does.
        const UINT message = (c.style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        for (const TBarScroll& s : scrolls_) {
            EXPECT_EQ(s.message, message);
            EXPECT_EQ(s.control, LPARAM(bar));
        }
        if (c.to) {
            EXPECT_EQ(scrolls_.front().pos, 60);
        }
        EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 40) << "the parent moves the position, not the control";
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(bar);
    }
}

TEST_F(ScrollBarControlTest, ADisabledControlOrArrowIgnoresPresses) {
    const HWND bar = MakeBar(SBS_VERT);
    SetInfo(bar, 0, 99, 10, 40);
    SendMessageW(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_DOWN, 0);
    // The press on the disabled down arrow must leave nothing behind, since the two codes expected
    // below both stem from the up arrow.
    PressAndRelease(bar, POINT{8, 195});
    PressAndRelease(bar, POINT{8, 5});
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL}));
    scrolls_.clear();
    EnableWindow(bar, FALSE);
    // Desktop input does not go to a disabled window, so the messages are sent straight to the bar
    // to test its own refusal. The point is on the up arrow, which worked a moment ago.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 5));
    SendMessageW(bar, WM_KEYDOWN, VK_DOWN, 0);
    RunUntilIdle();
    EXPECT_TRUE(scrolls_.empty());
}

TEST_F(ScrollBarControlTest, KeysSendTheirScrollCodes) {
    const HWND bar = MakeBar(SBS_HORZ);
    SetInfo(bar, 0, 99, 10, 40);
    const std::pair<WPARAM, WORD> keys[] = {{VK_LEFT, SB_LINELEFT}, {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                                            {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
    for (const auto& [key, code] : keys) {
        scrolls_.clear();
        SendMessageW(bar, WM_KEYDOWN, key, 0);
        // One WM_KEYDOWN gives both codes; SB_ENDSCROLL does not wait for the key to come up.
        EXPECT_EQ(Codes(), (std::vector<WORD>{code, SB_ENDSCROLL})) << key;
    }
    scrolls_.clear();
    SendMessageW(bar, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(scrolls_.empty());
}

} // namespace scrollbarcontroltest
