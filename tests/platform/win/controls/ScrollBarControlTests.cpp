// The scroll-bar control's size box: what it answers to hit tests, what it
// shows, and that dragging it sizes its top-level window as the frame's
// bottom-right corner does.

#include "../GdiFixture.h"
#include "../WindowFixture.h"

#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/paint/Surface.h"

namespace scrollbarcontroltest {

constexpr int kSide = 16;

class SizeBoxTest : public WindowTest {
protected:
    // A box in the bottom-right corner of a 200 x 120 top-level window of RootStyle.
    HWND MakeBox(DWORD style, DWORD rootStyle = kPopup | WS_THICKFRAME) {
        root_ = Create(rootStyle, RECT{40, 40, 240, 160});
        RECT client{};
        GetClientRect(root_, &client);
        return CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | style, client.right - kSide,
                               client.bottom - kSide, kSide, kSide, root_, nullptr, nullptr, nullptr);
    }
    uint32_t PixelIn(HWND box, int x, int y) {
        UpdateWindow(root_);
        // The surface holds the whole top-level window, its frame included.
        const POINT pt = ScreenPoint(box, x, y);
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
    EXPECT_EQ(WindowRectOf(root_), (RECT{before.left, before.top, before.right + 30, before.bottom + 20}));
    EXPECT_FALSE(MessagesOf(root_, {WM_SIZING}).empty());
    EXPECT_EQ(MessagesOf(root_, {WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}).size(), 3u);
    const std::vector<TRecord> commands = Recorded({WM_SYSCOMMAND});
    ASSERT_EQ(commands.size(), 1u);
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
    EXPECT_TRUE(MessagesOf(root_, {WM_SYSCOMMAND, WM_SIZING, WM_ENTERSIZEMOVE}).empty());
}

} // namespace scrollbarcontroltest
