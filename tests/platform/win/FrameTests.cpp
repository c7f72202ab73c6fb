/*
 * Checks how a window's rectangle is divided into frame and client area, how the frame is painted,
 * and which mouse messages and system commands its parts produce. Tests create windows through the
 * shared fixture, change style, size or frame ownership, and compare client rectangles or the
 * recorded order of messages. For painting, a recording painter takes the place of the classic
 * one, notes each call and fills its clip with a marker colour that the surface then shows; the
 * last test keeps the classic painter and reads caption pixels. Pending work is run and the record
 * cleared before messages are counted, because leftovers from creation would count too.
 */
#include "WindowFixture.h"

#include "platform/win/LinuxAdaptations.h"
#include "platform/win/gdi/ClassicFramePainter.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/paint/Surface.h"

namespace {

// Records what the frame model hands to the painter, and paints the frame
// part of the surface so tests see where the context reached.
class TRecordingPainter : public IFramePainter {
public:
    // One call as the painter saw it. The look is stored by value and the origin is converted to
    // surface coordinates, so a test can read both after the device context is gone.
    struct TCall {
        HWND window;
        TFrameLook look;
        POINT origin; // of the context on the surface
        TRegion clip; // surface coordinates
    };
    void PaintFrame(HDC dc, const TFrameLook& look) override {
        const TDeviceTarget* target = DeviceTargetOf(dc);
        // A fatal assertion returns from this method only, before target is used; the test itself
        // carries on without the call being recorded.
        ASSERT_TRUE(target);
        POINT viewport{};
        GetViewportOrgEx(dc, &viewport);
        // Drawing is shifted by the target's origin and by the viewport origin, so their sum is
        // where the context's 0,0 lands on the surface.
        calls.push_back(
            TCall{target->window, look, POINT{target->origin.x + viewport.x, target->origin.y + viewport.y}, target->clip});
        // Fills the clip, right and bottom exclusive, so a pixel holds the marker exactly where
        // the context let the frame be painted.
        for (const RECT& r : target->clip.Rects())
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) target->surface->Row(y)[x] = kFramePixel;
    }
    void PaintScrollBar(HDC, const TScrollBarLook&) override {}

    // Tests compare whole pixels with this value, alpha byte included.
    static constexpr uint32_t kFramePixel = 0xFF123456;
    std::vector<TCall> calls;
};

class Frames : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The recorder goes in after the base is set up and comes out before the base is torn
        // down, so it is in place only while the fixture is up.
        SetFramePainter(painter);
    }
    void TearDown() override {
        // The painter is set for the whole process, not for one window; without this, later tests
        // would still paint through the recorder.
        SetFramePainter(ClassicFramePainter());
        WindowTest::TearDown();
    }
    // The client area on the screen.
    static RECT ClientOnScreen(HWND hwnd) {
        RECT r;
        // Left and top come back as zero, so right and bottom are the width and height to add to
        // the origin on the screen.
        GetClientRect(hwnd, &r);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        return RECT{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
    }
    std::shared_ptr<TRecordingPainter> painter = std::make_shared<TRecordingPainter>();
};

TEST_F(Frames, TheDefaultNonClientAreaTakesBordersEdgesMenuRowsAndScrollBars) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        bool menu;
        RECT insets; // left, top, right, bottom
    };
    const int menu = GetSystemMetrics(SM_CYMENU);
    // Parts add up: a border of 1 and a client edge of 2 give 3. The left-bar style moves only a
    // vertical bar, so with a horizontal bar alone the left inset stays 0. The overlapped window
    // gets no inset for its caption or sizing border, only for the edge, the menu row and the bar.
    for (const TCase& c : {
             TCase{"plain popup", kPopup, 0, false, {0, 0, 0, 0}},
             TCase{"border", kPopup | WS_BORDER, 0, false, {1, 1, 1, 1}},
             TCase{"dialog frame", kPopup | WS_DLGFRAME, 0, false, {3, 3, 3, 3}},
             TCase{"sizing frame", kPopup | WS_THICKFRAME, 0, false, {4, 4, 4, 4}},
             TCase{"static edge", kPopup, WS_EX_STATICEDGE, false, {1, 1, 1, 1}},
             TCase{"client edge", kPopup, WS_EX_CLIENTEDGE, false, {2, 2, 2, 2}},
             TCase{"bars and client edge", kPopup | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, false,
                   {2, 2, 2 + kBar, 2 + kBar}},
             TCase{"border and client edge", kPopup | WS_BORDER, WS_EX_CLIENTEDGE, false, {3, 3, 3, 3}},
             TCase{"bars on the left", kPopup | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE | WS_EX_LEFTSCROLLBAR, false,
                   {2 + kBar, 2, 2, 2 + kBar}},
             TCase{"the left side without a vertical bar", kPopup | WS_HSCROLL, WS_EX_LEFTSCROLLBAR, false,
                   {0, 0, 0, kBar}},
             TCase{"menu bar", kPopup | WS_BORDER, 0, true, {1, 1 + menu, 1, 1}},
             TCase{"a form's frame is the window manager's", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                   WS_EX_CLIENTEDGE, true, {2, 2 + menu, 2 + kBar, 2}},
         }) {
        SCOPED_TRACE(c.name);
        // The number 7 cast to a menu handle is enough for the calculation to reserve a menu row;
        // no menu is created.
        const HWND w = CreateWindowExW(c.exStyle, kClass, u"", c.style, 100, 50, 200, 150, nullptr,
                                       c.menu ? reinterpret_cast<HMENU>(uintptr_t{7}) : nullptr, nullptr, nullptr);
        ASSERT_TRUE(w);
        // The window covers 100,50 to 300,200. With both bars and a client edge the client
        // therefore runs from 102,52 to 298 - kBar,198 - kBar.
        EXPECT_EQ(ClientOnScreen(w),
                  (RECT{100 + c.insets.left, 50 + c.insets.top, 300 - c.insets.right, 200 - c.insets.bottom}));
        DestroyWindow(w);
    }
}

TEST_F(Frames, ABarTooWideForTheWindowTakesNoRoomAndAChildsFrameIsItsOwn) {
    // The window is only 10 pixels wide, too narrow for a bar of kBar pixels, so the client keeps
    // the full width.
    const HWND narrow = Create(kPopup | WS_VSCROLL, {0, 0, 10, 40});
    RECT client;
    GetClientRect(narrow, &client);
    EXPECT_EQ(client, (RECT{0, 0, 10, 40}));
    const HWND parent = Create(kPopup | WS_BORDER, {100, 100, 300, 300});
    const HWND child = Create(kChild | WS_BORDER, {10, 20, 60, 70}, parent, WS_EX_CLIENTEDGE);
    // The parent's border puts its client origin at 101,101, from which the child is placed. The
    // child's own border and client edge take 3 more on each side, so its client starts at 114,124
    // and ends at 158,168.
    EXPECT_EQ(ClientOnScreen(child), (RECT{101 + 10 + 3, 101 + 20 + 3, 101 + 60 - 3, 101 + 70 - 3}));
    RECT window;
    GetWindowRect(child, &window);
    EXPECT_EQ(window, (RECT{111, 121, 161, 171}));
}

// A window that owns its frame (and a child with a caption) keeps frame,
// caption row and menu rows inside its rectangle; switching back gives the
// window manager's decoration the frame again.
TEST_F(Frames, AnOwnFrameTakesTheFrameTheCaptionRowAndTheMenuRows) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        bool menu;
        RECT owned;   // insets with an own frame
        RECT decorated; // insets after switching back
    };
    const int menu = GetSystemMetrics(SM_CYMENU);
    const int caption = GetSystemMetrics(SM_CYCAPTION), small = GetSystemMetrics(SM_CYSMCAPTION);
    // The tool window case can tell the small caption from the normal one only if the two heights
    // differ.
    ASSERT_NE(caption, small);
    // With an own frame the form loses 4 pixels on each side, and at the top the caption and menu
    // rows as well. Decorated again, it keeps only the menu row inside. The popup without a
    // caption has no decoration to switch to, so its frame stays inside both ways.
    for (const TCase& c : {
             TCase{"sizeable form with a menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, true,
                   {4, 4 + caption + menu, 4, 4}, {0, menu, 0, 0}},
             TCase{"tool window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW, false,
                   {4, 4 + small, 4, 4}, {0, 0, 0, 0}},
             TCase{"dialog popup", kPopup | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false,
                   {3, 3 + caption, 3, 3}, {0, 0, 0, 0}},
             TCase{"popup without a caption", kPopup | WS_THICKFRAME, 0, false, {4, 4, 4, 4}, {4, 4, 4, 4}},
         }) {
        SCOPED_TRACE(c.name);
        const HWND w = CreateWindowExW(c.exStyle, kClass, u"", c.style, 100, 50, 300, 200, nullptr,
                                       c.menu ? reinterpret_cast<HMENU>(uintptr_t{7}) : nullptr, nullptr, nullptr);
        ASSERT_TRUE(w);
        EXPECT_FALSE(HasOwnFrame(w));
        ClearRecord();
        SetOwnFrame(w, true);
        EXPECT_TRUE(HasOwnFrame(w));
        EXPECT_EQ(ClientOnScreen(w),
                  (RECT{100 + c.owned.left, 50 + c.owned.top, 400 - c.owned.right, 250 - c.owned.bottom}));
        RECT window;
        GetWindowRect(w, &window);
        // The outer rectangle stays the same: an own frame is cut out of the client area, not
        // added around it.
        EXPECT_EQ(window, (RECT{100, 50, 400, 250}));
        // Where both sets of insets are equal the client keeps its size, so no WM_SIZE can be
        // expected. In the other cases the calculation has to come before the size report.
        if (c.owned != c.decorated) {
            EXPECT_EQ(MessagesOf(w, {WM_NCCALCSIZE, WM_SIZE}), (std::vector<UINT>{WM_NCCALCSIZE, WM_SIZE}));
        }

        SetOwnFrame(w, false);
        EXPECT_FALSE(HasOwnFrame(w));
        EXPECT_EQ(ClientOnScreen(w), (RECT{100 + c.decorated.left, 50 + c.decorated.top, 400 - c.decorated.right,
                                           250 - c.decorated.bottom}));
        DestroyWindow(w);
    }
}

TEST_F(Frames, AChildWithACaptionHasTheCaptionRowAndOwnsItsFrameAlways) {
    const HWND parent = Create(kPopup, {0, 0, 400, 400});
    const HWND child = Create(kChild | WS_CAPTION | WS_THICKFRAME, {10, 20, 210, 170}, parent);
    const HWND tool = Create(kChild | WS_CAPTION, {10, 200, 210, 300}, parent, WS_EX_TOOLWINDOW);
    // The parent has no frame, so child coordinates are screen coordinates here. The sizing frame
    // takes 4, giving 14, 24 plus the caption, 206 and 166; the tool child below has the dialog
    // frame of 3 and the small caption.
    EXPECT_EQ(ClientOnScreen(child), (RECT{14, 24 + GetSystemMetrics(SM_CYCAPTION), 206, 166}));
    EXPECT_EQ(ClientOnScreen(tool), (RECT{13, 203 + GetSystemMetrics(SM_CYSMCAPTION), 207, 297}));
    // The request leaves the flag off although the child already keeps its caption inside.
    // HasOwnFrame therefore does not tell whether a child has a caption row.
    SetOwnFrame(child, true);
    EXPECT_FALSE(HasOwnFrame(child));
}

// Where the classic caption row puts its parts, window coordinates.
struct TCaptionSpots {
    int frame, row; // the frame's width; the caption row's middle
    int button;     // a caption button's width
    int closeRight; // the close button's right edge
};
// Everything but the gaps comes from the system metrics, so the spots follow when those change.
// For a width of 300 and a frame of 4 the close button ends at 300 - 4 - 2 = 294, and a button is
// 2 pixels narrower than its metric.
TCaptionSpots CaptionSpots(int windowWidth, int frame, bool small) {
    const int caption = GetSystemMetrics(small ? SM_CYSMCAPTION : SM_CYCAPTION);
    return {frame, frame + (caption - 1) / 2, GetSystemMetrics(small ? SM_CXSMSIZE : SM_CXSIZE) - 2,
            windowWidth - frame - 2};
}

TEST_F(Frames, TheDefaultHitTestOfAnOwnFrameNamesTheCaptionPartsAndTheSizingEdges) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        std::vector<std::pair<POINT, int>> spots; // window coordinates
    };
    const TCaptionSpots f = CaptionSpots(300, 4, false);
    // Both are button middles. Maximize lies one button and a gap of 2 to the left of close;
    // minimize touches maximize, so its middle is one button width further without a gap.
    const int closeX = f.closeRight - f.button / 2, maxX = f.closeRight - f.button - 2 - f.button / 2;
    const TCaptionSpots t = CaptionSpots(300, 4, true);
    const TCaptionSpots d = CaptionSpots(300, 3, false);
    // Corners reach along the sides: 2,20 lies in the left frame but names the top-left corner,
    // while 0,100 is the plain left edge. The tool window answers HTCAPTION where the form has its
    // icon and maximize button. The dialog's frame cannot be sized, so even its corner is
    // HTBORDER, and help takes the place next to close.
    for (const TCase& c : {
             TCase{"sizeable form",
                   WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                   0,
                   {{{closeX, f.row}, HTCLOSE},
                    {{maxX, f.row}, HTMAXBUTTON},
                    {{maxX - f.button, f.row}, HTMINBUTTON},
                    {{f.frame + 10, f.row}, HTSYSMENU},
                    {{150, f.row}, HTCAPTION},
                    {{150, 150}, HTCLIENT},
                    {{0, 100}, HTLEFT},
                    {{299, 100}, HTRIGHT},
                    {{150, 0}, HTTOP},
                    {{150, 199}, HTBOTTOM},
                    {{0, 0}, HTTOPLEFT},
                    {{2, 20}, HTTOPLEFT},
                    {{299, 1}, HTTOPRIGHT},
                    {{0, 199}, HTBOTTOMLEFT},
                    {{299, 199}, HTBOTTOMRIGHT}}},
             TCase{"tool window: no icon, only the close button",
                   WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                   WS_EX_TOOLWINDOW,
                   {{{t.closeRight - t.button / 2, t.row}, HTCLOSE},
                    {{t.frame + 10, t.row}, HTCAPTION},
                    {{t.closeRight - t.button - 4, t.row}, HTCAPTION}}},
             TCase{"dialog with help: no sizing edges",
                   WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                   WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP,
                   {{{d.closeRight - d.button - 2 - d.button / 2, d.row}, HTHELP},
                    {{0, 100}, HTBORDER},
                    {{299, 199}, HTBORDER}}},
         }) {
        SCOPED_TRACE(c.name);
        const HWND w = CreateWindowExW(c.exStyle, kClass, u"", c.style, 100, 50, 300, 200, nullptr, nullptr, nullptr,
                                       nullptr);
        SetOwnFrame(w, true);
        for (const auto& [at, code] : c.spots) {
            SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
            // WM_NCHITTEST carries screen coordinates, so the window's position of 100,50 is
            // added: the spot 150,150 is sent as 250,200.
            EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(100 + at.x, 50 + at.y)), code);
        }
        DestroyWindow(w);
    }
}

// A caption button chooses its command when the press is released on it; a
// sizing edge starts sizing at the press.
TEST_F(Frames, PressesOnTheCaptionButtonsAndTheSizingEdgesBecomeSystemCommands) {
    const HWND w = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 400, 250}, nullptr, WS_EX_CONTEXTHELP);
    SetOwnFrame(w, true);
    RunUntilIdle();
    // Answering the message here keeps the commands from being carried out. Otherwise SC_CLOSE or
    // SC_MAXIMIZE would destroy or resize the window that the later cases still press on.
    Answer(w, WM_SYSCOMMAND, [](WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
    const TCaptionSpots f = CaptionSpots(300, 4, false);
    const POINT close{100 + f.closeRight - f.button / 2, 50 + f.row};
    const POINT maximize{close.x - f.button - 2, close.y}, minimize{maximize.x - f.button, close.y};
    struct TCase {
        const char* name;
        POINT down, up;
        std::vector<WPARAM> commands;
    };
    // The window ends at 400,250 exclusive, so 399,249 is its last pixel and 100,150 lies in its
    // first column. A press on close released on maximize gives no command at all, not that of the
    // second button. A sizing command carries its edge in the low bits of the same value.
    for (const TCase& c : {
             TCase{"close", close, close, {SC_CLOSE}},
             TCase{"maximize", maximize, maximize, {SC_MAXIMIZE}},
             TCase{"minimize", minimize, minimize, {SC_MINIMIZE}},
             TCase{"released elsewhere", close, POINT{250, 150}, {}},
             TCase{"released on another button", close, maximize, {}},
             TCase{"left edge", POINT{100, 150}, POINT{100, 150}, {SC_SIZE | WMSZ_LEFT}},
             TCase{"bottom-right corner", POINT{399, 249}, POINT{399, 249}, {SC_SIZE | WMSZ_BOTTOMRIGHT}},
         }) {
        SCOPED_TRACE(c.name);
        ClearRecord();
        DesktopMouseMove(c.down);
        DesktopMouseButton(TDesktopButton::Left, true, c.down);
        DesktopMouseMove(c.up);
        DesktopMouseButton(TDesktopButton::Left, false, c.up);
        RunUntilIdle();
        std::vector<WPARAM> commands;
        for (const TRecord& r : Recorded({WM_SYSCOMMAND})) commands.push_back(r.wParam);
        EXPECT_EQ(commands, c.commands);
        // Whatever the outcome, the capture must be given back; otherwise the next case's mouse
        // input would go to the window without a hit test.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // A box the style lacks does nothing.
    SetWindowLongW(w, GWL_STYLE, LONG((WS_OVERLAPPEDWINDOW | WS_VISIBLE) & ~WS_MINIMIZEBOX));
    ClearRecord();
    // The hit code is sent directly, so the result does not depend on what the hit test says about
    // the place of the missing button.
    SendMessageW(w, WM_NCLBUTTONDOWN, WPARAM(HTMINBUTTON), MAKELPARAM(minimize.x, minimize.y));
    EXPECT_TRUE(Recorded({WM_SYSCOMMAND}).empty());

    const HWND dialog = Create(kPopup | WS_CAPTION | WS_SYSMENU, {500, 50, 800, 250}, nullptr,
                               WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP);
    SetOwnFrame(dialog, true);
    Answer(dialog, WM_SYSCOMMAND, [](WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
    const TCaptionSpots d = CaptionSpots(300, 3, false);
    // This dialog has neither minimize nor maximize box, so help stands directly beside close: one
    // button and a gap of 2 to its left.
    const POINT help{500 + d.closeRight - d.button - 2 - d.button / 2, 50 + d.row};
    ClearRecord();
    DesktopMouseMove(help);
    DesktopMouseButton(TDesktopButton::Left, true, help);
    DesktopMouseButton(TDesktopButton::Left, false, help);
    RunUntilIdle();
    const auto commands = Recorded({WM_SYSCOMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(SC_CONTEXTHELP));
}

TEST_F(Frames, FrameChangedRecalculatesTheClientAreaWhichReportsItsNewSize) {
    const HWND w = Create(kPopup, {0, 0, 100, 80});
    SetWindowLongPtrW(w, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 100, 80})); // not before the frame is recalculated
    ClearRecord();
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    GetClientRect(w, &client);
    // The client edge takes 2 pixels on each side: 100 - 4 by 80 - 4.
    EXPECT_EQ(client, (RECT{0, 0, 96, 76}));
    const auto sizes = Recorded({WM_NCCALCSIZE, WM_SIZE, WM_MOVE});
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].message, UINT(WM_NCCALCSIZE));
    // TRUE means that lParam points to NCCALCSIZE_PARAMS and not to a single rectangle.
    EXPECT_EQ(sizes[0].wParam, WPARAM(TRUE));
    EXPECT_EQ(sizes[1].message, UINT(WM_MOVE));
    // WM_MOVE reports the client's origin, which went from 0,0 to 2,2 although the window itself
    // stayed in place.
    EXPECT_EQ(sizes[1].lParam, MAKELPARAM(2, 2));
    EXPECT_EQ(sizes[2].message, UINT(WM_SIZE));
    EXPECT_EQ(sizes[2].lParam, MAKELPARAM(96, 76));
    // Moving keeps the client size: no WM_SIZE.
    ClearRecord();
    SetWindowPos(w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(MessagesOf(w, {WM_SIZE, WM_MOVE}), std::vector<UINT>{WM_MOVE});
    // The window is now at 5,5 and the client edge adds 2 in each direction.
    EXPECT_EQ(Recorded({WM_MOVE})[0].lParam, MAKELPARAM(7, 7));
}

TEST_F(Frames, ScrollingAWindowMovesOnlyItsClientArea) {
    const HWND w = Create(kPopup | WS_VSCROLL, {0, 0, 100, 100}, nullptr, WS_EX_CLIENTEDGE);
    // Painting first empties the update region, so the rectangle read at the end comes from the
    // scroll alone.
    RunUntilIdle();
    RECT uncovered{};
    ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
    // The client is 96 - kBar wide and 96 high. Moving it up by 10 bares rows 86 to 96, and the
    // strip stops short of the scroll bar.
    EXPECT_EQ(uncovered, (RECT{0, 86, 96 - kBar, 96}));
    RECT update{};
    GetUpdateRect(w, &update, FALSE);
    EXPECT_EQ(update, uncovered);
}

TEST_F(Frames, TheDefaultHitTestNamesEveryPartOfTheFrame) {
    const HWND w = CreateWindowExW(WS_EX_CLIENTEDGE, kClass, u"", kPopup | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 100,
                                   100, 200, 150, nullptr, reinterpret_cast<HMENU>(uintptr_t{7}), nullptr, nullptr);
    const int menu = GetSystemMetrics(SM_CYMENU);
    // Points near the bars and edges are taken from the client, so they follow the metrics. Border
    // and client edge put its left side at 103, which makes client.left - 1 a pixel of the edge.
    const RECT client = ClientOnScreen(w);
    struct TCase {
        const char* name;
        POINT pt;
        int code;
    };
    for (const TCase& c : {TCase{"client", {client.left + 5, client.top + 5}, HTCLIENT},
                           TCase{"vertical bar", {client.right + 3, client.top + 5}, HTVSCROLL},
                           TCase{"horizontal bar", {client.left + 5, client.bottom + 3}, HTHSCROLL},
                           TCase{"where both bars meet", {client.right + 3, client.bottom + 3}, HTGROWBOX},
                           TCase{"menu bar", {150, 101 + menu / 2}, HTMENU},
                           TCase{"border", {100, 150}, HTBORDER},
                           TCase{"client edge", {client.left - 1, client.top + 5}, HTBORDER},
                           TCase{"outside", {99, 150}, HTNOWHERE}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(WORD(c.pt.x), WORD(c.pt.y))), c.code);
    }
}

// A window that takes its bars' room itself asks for the default calculation
// with the bar styles taken away and puts them back; the style messages arrive
// at once and the calculation does not start over.
TEST_F(Frames, StylesChangedDuringNcCalcSizeAreAnnouncedAtOnceAndCountForTheDefault) {
    struct TCase {
        const char* name;
        DWORD style;
        bool child;
    };
    for (const TCase& c : {TCase{"popup", kPopup, false}, TCase{"child", kChild, true}}) {
        SCOPED_TRACE(c.name);
        const HWND parent = c.child ? Create(kPopup, {0, 0, 400, 400}) : nullptr;
        const DWORD style = c.style | WS_VSCROLL | WS_HSCROLL;
        const HWND w = Create(style, {100, 100, 300, 250}, parent, WS_EX_CLIENTEDGE);
        constexpr DWORD bars = WS_VSCROLL | WS_HSCROLL;
        std::vector<std::pair<DWORD, DWORD>> changes; // old and new style of each WM_STYLECHANGED
        DWORD styleSeenByDefault = 0;
        // The bars are removed only around the default calculation, which then reserves just the
        // client edge. Both style writes happen while SetWindowPos is still waiting for this
        // answer, which is where a second calculation could wrongly start.
        Answer(w, WM_NCCALCSIZE, [&](WPARAM wParam, LPARAM lParam) {
            const LONG kept = GetWindowLongW(w, GWL_STYLE);
            SetWindowLongW(w, GWL_STYLE, LONG(DWORD(kept) & ~bars));
            styleSeenByDefault = DWORD(GetWindowLongW(w, GWL_STYLE));
            DefWindowProcW(w, WM_NCCALCSIZE, wParam, lParam);
            SetWindowLongW(w, GWL_STYLE, kept);
            return std::optional<LRESULT>(0);
        });
        Answer(w, WM_STYLECHANGED, [&](WPARAM wParam, LPARAM lParam) {
            const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
            // Extended styles are announced by the same message, so wParam has to be checked. The
            // two values are copied because the structure belongs to the sender.
            if (wParam == WPARAM(GWL_STYLE)) changes.emplace_back(change->styleOld, change->styleNew);
            return std::optional<LRESULT>(0);
        });
        ClearRecord();
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        std::vector<UINT> sequence;
        // The record can hold messages of other windows, and the child case has a parent, so only
        // those of w are kept.
        for (const TRecord& r : Recorded({WM_NCCALCSIZE, WM_STYLECHANGING, WM_STYLECHANGED, WM_SIZE}))
            if (r.hwnd == w) sequence.push_back(r.message);
        // A single WM_NCCALCSIZE heads the list, with both style changes nested inside it. WM_SIZE
        // closes it because the client has grown by the room the bars took at creation.
        EXPECT_EQ(sequence, (std::vector<UINT>{WM_NCCALCSIZE, WM_STYLECHANGING, WM_STYLECHANGED, WM_STYLECHANGING,
                                               WM_STYLECHANGED, WM_SIZE}));
        EXPECT_EQ(changes, (std::vector<std::pair<DWORD, DWORD>>{{style, style & ~bars}, {style & ~bars, style}}));
        EXPECT_EQ(styleSeenByDefault, style & ~bars);
        // Only the client edge was taken; the bars keep their style.
        RECT client;
        GetClientRect(w, &client);
        // The window is 200 by 150, and the edge takes 4 from each dimension.
        EXPECT_EQ(client, (RECT{0, 0, 196, 146}));
        EXPECT_EQ(DWORD(GetWindowLongW(w, GWL_STYLE)), style);
        // A child goes with its parent. The window must be destroyed within the pass, since its
        // answers refer to variables of this pass.
        DestroyWindow(parent ? parent : w);
    }
}

// A header inset of 20 pixels at the top, answering HTBORDER so its mouse
// arrives as non-client messages.
class InsetFrames : public Frames {
protected:
    void SetUp() override {
        Frames::SetUp();
        // The answers below read w through this when a message arrives, so it is assigned before
        // they are installed.
        w = Create(kPopup | WS_VSCROLL, {100, 100, 300, 250}, nullptr, WS_EX_CLIENTEDGE);
        Answer(w, WM_NCCALCSIZE, [this](WPARAM wParam, LPARAM lParam) {
            DefWindowProcW(w, WM_NCCALCSIZE, wParam, lParam);
            // Depending on wParam, lParam points to a parameter block whose first rectangle is the
            // one to shrink, or to that rectangle alone. Either way the default has already
            // reduced it, so the 20 pixels come on top of edge and bar.
            RECT& r = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
            r.top += 20;
            return std::optional<LRESULT>(0);
        });
        Answer(w, WM_NCHITTEST, [this](WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(w, &pt);
            const LRESULT hit = DefWindowProcW(w, WM_NCHITTEST, wParam, lParam);
            if (hit == HTBORDER && pt.y < 0 && pt.y >= -20) return HTBORDER;
            return hit;
        });
        // Creation used the default calculation, because the answer did not exist yet. Calculating
        // again moves the client's top from 102 to 122. The idle run and the clearing after it
        // give each test an empty record.
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        RunUntilIdle();
        ClearRecord();
        painter->calls.clear();
    }
    HWND w = nullptr;
};

TEST_F(InsetFrames, AnInsetAddedAroundTheDefaultGetsNonClientMouseWithScreenPoints) {
    EXPECT_EQ(ClientOnScreen(w), (RECT{102, 122, 298 - kBar, 248}));
    // Row 110 lies between the client edge, which ends at 102, and the client's top at 122.
    const POINT inset{150, 110};
    DesktopMouseMove(inset);
    DesktopMouseButton(TDesktopButton::Left, true, inset);
    DesktopMouseButton(TDesktopButton::Left, false, inset);
    RunUntilIdle();
    // The client messages are listed to prove that they are absent: only the move, the press and
    // the release may arrive, each with the hit code and the unconverted screen point.
    const auto mouse = Recorded({WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDOWN});
    ASSERT_EQ(mouse.size(), 3u);
    for (const TRecord& r : mouse) {
        EXPECT_EQ(r.wParam, WPARAM(HTBORDER));
        EXPECT_EQ(r.lParam, MAKELPARAM(150, 110));
    }
    EXPECT_EQ(mouse[0].message, UINT(WM_NCMOUSEMOVE));
    EXPECT_EQ(mouse[1].message, UINT(WM_NCLBUTTONDOWN));

    // Under capture the same place is the client's, above its origin.
    SetCapture(w);
    ClearRecord();
    DesktopMouseMove(POINT{151, 111});
    RunUntilIdle();
    const auto captured = Recorded({WM_NCMOUSEMOVE, WM_MOUSEMOVE});
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].message, UINT(WM_MOUSEMOVE));
    // Captured input skips the hit test and comes in client coordinates, here 111 - 122 = -11. The
    // coordinate has to be read as signed, or it would come out as a large positive number.
    EXPECT_EQ(GET_Y_LPARAM(captured[0].lParam), 111 - 122);
    ReleaseCapture();
}

TEST_F(InsetFrames, FrameDoubleClicksComeWithoutTheClassStyle) {
    const POINT inset{150, 110};
    // The second press follows at once at the same point, so it arrives as a double-click in place
    // of another plain press.
    for (int i = 0; i < 2; ++i) {
        DesktopMouseButton(TDesktopButton::Left, true, inset);
        DesktopMouseButton(TDesktopButton::Left, false, inset);
    }
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(w, {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}));
}

TEST_F(InsetFrames, FrameInvalidationShowingSizingAndFrameChangesPaintTheFrame) {
    struct TCase {
        const char* name;
        std::function<void()> act;
        WPARAM wParam; // 1: the whole frame
    };
    // RedrawWindow takes client coordinates, so negative rows lie above the client: on the screen
    // this is the square from 102,102 to 112,112, inside the inset.
    const RECT inset{0, -20, 10, -10};
    for (const TCase& c : {
             TCase{"redraw with the frame", [&] { RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }, 1},
             TCase{"a frame part", [&] { RedrawWindow(w, &inset, nullptr, RDW_FRAME | RDW_INVALIDATE); }, 0},
             TCase{"showing",
                   [&] {
                       ShowWindow(w, SW_HIDE);
                       ShowWindow(w, SW_SHOWNA);
                   },
                   1},
             TCase{"sizing", [&] { SetWindowPos(w, nullptr, 0, 0, 210, 160, SWP_NOMOVE | SWP_NOZORDER); }, 1},
             TCase{"frame changed",
                   [&] { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); },
                   1},
         }) {
        SCOPED_TRACE(c.name);
        // Finishes whatever the previous case left to paint, so that the counts below belong to
        // this case alone.
        RunUntilIdle();
        ClearRecord();
        painter->calls.clear();
        c.act();
        RunUntilIdle();
        const auto paints = Recorded({WM_NCPAINT});
        // However the frame became invalid, even by hiding and then showing, it is painted once.
        ASSERT_EQ(paints.size(), 1u);
        // For a part of the frame wParam is a region handle instead of 1.
        if (c.wParam == 1) EXPECT_EQ(paints[0].wParam, WPARAM(1));
        else EXPECT_NE(paints[0].wParam, WPARAM(1));
        ASSERT_EQ(painter->calls.size(), 1u);
    }
    // Invalidating the client alone leaves the frame.
    ClearRecord();
    InvalidateRect(w, nullptr, FALSE);
    RunUntilIdle();
    EXPECT_TRUE(Recorded({WM_NCPAINT}).empty());
}

TEST_F(InsetFrames, ThePainterGetsTheFramesLookOverAContextClippedToTheFrame) {
    // RDW_UPDATENOW paints before the call returns, so the message loop need not run.
    RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(painter->calls.size(), 1u);
    const TRecordingPainter::TCall& call = painter->calls[0];
    EXPECT_EQ(call.window, w);
    EXPECT_EQ(call.origin, (POINT{0, 0}));
    EXPECT_EQ(call.look.window, (RECT{0, 0, 200, 150}));
    // Window coordinates: the edge takes 2, the inset 20 more at the top, and the bar kBar at the
    // right.
    EXPECT_EQ(call.look.client, (RECT{2, 22, 198 - kBar, 148}));
    EXPECT_TRUE(call.look.clientEdge);
    EXPECT_FALSE(call.look.border);
    EXPECT_TRUE(call.look.hasVertical);
    EXPECT_FALSE(call.look.hasHorizontal);
    // The bar fills the space between client and right edge, and starts at row 22 because the
    // inset lies above it too.
    EXPECT_EQ(call.look.vertical.bar, (RECT{198 - kBar, 22, 198, 148}));
    EXPECT_EQ(call.clip, TRegion(RECT{0, 0, 200, 150}) - TRegion(RECT{2, 22, 198 - kBar, 148}));
    const TSurface& surface = *WindowSurface(w);
    // Row 10 is in the inset and must carry the marker; row 50 is in the client, which the clip
    // leaves out.
    EXPECT_EQ(surface.Pixel(100, 10), TRecordingPainter::kFramePixel);
    EXPECT_NE(surface.Pixel(100, 50), TRecordingPainter::kFramePixel);
}

TEST_F(Frames, PrintDrawsTheFrameTheClientAndTheChildrenAtTheirPlaces) {
    const HWND w = Create(kPopup | WS_BORDER, {0, 0, 100, 100});
    const HWND child = Create(kChild, {10, 20, 40, 50}, w, WS_EX_CLIENTEDGE);
    // Created without WS_VISIBLE, so the printing below has a window to pass over.
    const HWND hidden = Create(WS_CHILD, {0, 0, 10, 10}, w);
    const HWND target = Create(kPopup, {200, 0, 400, 200});
    // The windows' own first painting would reach the recorder as well, so it is finished before
    // the calls are cleared.
    RunUntilIdle();
    painter->calls.clear();
    ClearRecord();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(target, &ps);
    // Everything is drawn into the target's context. PRF_CHILDREN takes the visible child along
    // but leaves out the hidden one, which gets its WM_PRINT only from the next call.
    SendMessageW(w, WM_PRINT, WPARAM(dc), PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
    SendMessageW(hidden, WM_PRINT, WPARAM(dc), PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT);
    EndPaint(target, &ps);
    ASSERT_EQ(painter->calls.size(), 2u);
    EXPECT_EQ(painter->calls[0].origin, (POINT{0, 0}));
    // The context is moved for each child: 1 for the parent's border plus the child's position
    // gives 11,21.
    EXPECT_EQ(painter->calls[1].origin, (POINT{1 + 10, 1 + 20})); // inside the parent's border
    EXPECT_TRUE(painter->calls[1].look.clientEdge);
    const auto printed = Recorded({WM_PRINT, WM_PRINTCLIENT});
    std::vector<std::pair<HWND, UINT>> order;
    for (const TRecord& r : printed) order.emplace_back(r.hwnd, r.message);
    // Each window prints itself before its children. The hidden window receives WM_PRINT but stops
    // there, because PRF_CHECKVISIBLE ends the work before the client or the frame is drawn.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{w, WM_PRINT},
                                                         {w, WM_PRINTCLIENT},
                                                         {child, WM_PRINT},
                                                         {child, WM_PRINTCLIENT},
                                                         {hidden, WM_PRINT}}));
}

TEST_F(Frames, PrintOwnedWindowsFollowTheirOwnerAtTheirScreenOffset) {
    const HWND owner = Create(kPopup, {100, 100, 200, 200});
    const HWND owned = Create(kPopup | WS_BORDER, {150, 120, 180, 150}, owner);
    const HWND target = Create(kPopup, {300, 0, 500, 200});
    RunUntilIdle();
    painter->calls.clear();
    ClearRecord();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(target, &ps);
    SendMessageW(owner, WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_OWNED);
    EndPaint(target, &ps);
    ASSERT_EQ(painter->calls.size(), 2u);
    // The context belongs to target, so the recorder names that window and not the one being
    // printed.
    EXPECT_EQ(painter->calls[1].window, target);
    // The owned window is at 150,120 and its owner at 100,100, so it is drawn 50,20 away from the
    // owner.
    EXPECT_EQ(painter->calls[1].origin, (POINT{50, 20}));
    EXPECT_EQ(MessagesOf(owned, {WM_PRINT}), std::vector<UINT>{WM_PRINT});
}

// The classic painter draws the caption rows.
using ClassicCaptions = WindowTest;

// Colours without alpha: drawing leaves alpha bytes as the drawing call does.
uint32_t Colour(const TSurface& surface, int x, int y) { return surface.Pixel(x, y) & 0xFFFFFF; }
// The system colour is converted to the surface's pixel form before alpha is dropped, so both
// overloads give comparable values.
uint32_t Colour(int sysColor) { return PixelOf(GetSysColor(sysColor)) & 0xFFFFFF; }

// One exact match is enough, and an empty rectangle gives false. Pixels blended with the
// background do not count, so text and symbols need at least one fully coloured pixel.
bool AnyPixel(const TSurface& surface, RECT r, int sysColor) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Colour(surface, x, y) == Colour(sysColor)) return true;
    return false;
}

TEST_F(ClassicCaptions, TheCaptionRowShowsTheActiveStateTheTitleTheIconAndTheButtons) {
    struct TCase {
        const char* name;
        bool child;
    };
    for (const TCase& c : {TCase{"own frame", false}, TCase{"child with a caption", true}}) {
        SCOPED_TRACE(c.name);
        const HWND parent = c.child ? Create(kPopup, {0, 0, 500, 400}) : nullptr;
        const HWND w = Create((c.child ? kChild : WS_OVERLAPPEDWINDOW | WS_VISIBLE) | WS_CAPTION | WS_SYSMENU |
                                  WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                              {0, 0, 300, 200}, parent);
        // Needed for the overlapped window, whose caption would otherwise be left to the window
        // manager. The child has its caption row inside either way.
        SetOwnFrame(w, true);
        RunUntilIdle();
        TSurface& surface = *WindowSurface(w);
        const TCaptionSpots spots = CaptionSpots(300, 4, false);
        // Rows 6 to row * 2 - 6 lie evenly around the caption's middle, as do those of the title.
        // The icon's square is 16 by 16 and starts 2 pixels inside the frame of 4.
        const RECT close{spots.closeRight - spots.button, 6, spots.closeRight, spots.row * 2 - 6};
        const RECT icon{6, spots.row - 8, 22, spots.row + 8};
        const RECT title{24, 5, 150, spots.row * 2 - 5};
        // Column 200 lies between the title area, which ends at 150, and the buttons, so it shows
        // the bare caption colour.
        const auto caption = [&] { return Colour(surface, 200, spots.row); };

        // The state is set by message, so the test does not depend on which window is really
        // active. UpdateWindow then paints at once what the message invalidated.
        SendMessageW(w, WM_NCACTIVATE, TRUE, 0);
        UpdateWindow(w);
        EXPECT_EQ(caption(), Colour(COLOR_ACTIVECAPTION));
        EXPECT_TRUE(AnyPixel(surface, close, COLOR_BTNFACE));
        EXPECT_TRUE(AnyPixel(surface, close, COLOR_BTNTEXT)); // the cross
        // No title has been set yet, so the text colour must not show up; this gives the later
        // title check its meaning.
        EXPECT_FALSE(AnyPixel(surface, title, COLOR_CAPTIONTEXT));

        SendMessageW(w, WM_NCACTIVATE, FALSE, 0);
        UpdateWindow(w);
        EXPECT_EQ(caption(), Colour(COLOR_INACTIVECAPTION));

        SetWindowTextW(w, u"视频转换");
        UpdateWindow(w);
        // The window was made inactive above, so the title has to appear in the inactive text
        // colour.
        EXPECT_TRUE(AnyPixel(surface, title, COLOR_INACTIVECAPTIONTEXT));
        EXPECT_EQ(caption(), Colour(COLOR_INACTIVECAPTION));

        // LR_SHARED leaves the icon to the system, so the test must not destroy it.
        const auto small = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED));
        const auto iconPixels = [&] {
            std::vector<uint32_t> pixels;
            for (LONG y = icon.top; y < icon.bottom; ++y)
                for (LONG x = icon.left; x < icon.right; ++x) pixels.push_back(Colour(surface, x, y));
            return pixels;
        };
        const std::vector<uint32_t> without = iconPixels();
        // Without an icon its place shows plain caption colour, so the difference found below
        // comes from the icon.
        EXPECT_EQ(without, std::vector<uint32_t>(without.size(), Colour(COLOR_INACTIVECAPTION)));
        SendMessageW(w, WM_SETICON, ICON_SMALL, LPARAM(small));
        // The frame is asked for explicitly, so the comparison does not rely on WM_SETICON
        // repainting the caption.
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        EXPECT_NE(iconPixels(), without);
        DestroyWindow(parent ? parent : w);
    }
}

} // namespace
