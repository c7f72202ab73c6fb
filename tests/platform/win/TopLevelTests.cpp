/*
 * Exercises top-level windows from both sides: the calls a program makes and the pointer and keys
 * a desktop sends. Results are read from the messages recorded since the last ClearRecord, from
 * the window functions, and through Presented, which returns the state the memory presenter holds
 * for a window. Mouse and key input is followed by RunUntilIdle before its effects are checked.
 * The fixtures add a shaped popup, a source bitmap for layered windows, a window dragged by its
 * top strip and one sized by its edges; tests that read the record clear it first, so that set-up
 * messages do not count.
 */
#include "GdiFixture.h"
#include "WindowFixture.h"
#include "platform/win/paint/Composite.h"

namespace {

constexpr DWORD kForm = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

using TopLevel = WindowTest;

// Gives a default state when the presenter is of another kind or holds nothing for the window, so
// a test that needs to know whether a window is presented at all looks in states itself.
TTopLevelState Presented(HWND hwnd) {
    const auto presenter = std::dynamic_pointer_cast<TMemoryPresenter>(Presenter());
    return presenter && presenter->states.count(hwnd) ? presenter->states.at(hwnd) : TTopLevelState();
}

RECT WindowRectOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

TEST_F(TopLevel, ATopmostNoActivatePopupTakesClicksWithoutTakingTheFormsFocus) {
    const HWND form = Create(kForm, {0, 0, 400, 300});
    const HWND edit = Create(WS_CHILD | WS_VISIBLE, {10, 10, 100, 30}, form);
    // The focus sits in a child, so that losing the focus and losing the activation can be told
    // apart.
    SetFocus(edit);
    const HWND popup = Create(WS_POPUP, {50, 50, 150, 100}, nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    // SW_SHOWNA shows without activating; a plain show could already take the activation from the
    // form.
    ShowWindow(popup, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetTopWindow(nullptr), popup);
    SetActiveWindow(form);
    EXPECT_EQ(GetTopWindow(nullptr), popup); // the form rises only to below it
    ClearRecord();
    // The point counts from the popup's own corner, as the lParam checked below confirms: (5, 6)
    // although the popup stands at (50, 50).
    Click(popup, 5, 6);
    RunUntilIdle();
    const auto clicks = Recorded({WM_LBUTTONDOWN});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].hwnd, popup);
    EXPECT_EQ(clicks[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Presented(popup).exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE), WS_EX_TOPMOST | WS_EX_NOACTIVATE);

    // A window answering MA_NOACTIVATE itself does the same.
    const HWND dropDown = Create(WS_POPUP | WS_BORDER, {200, 50, 300, 100}, nullptr, WS_EX_TOOLWINDOW);
    ShowWindow(dropDown, SW_SHOWNA);
    Answer(dropDown, WM_MOUSEACTIVATE, [](WPARAM, LPARAM) { return std::optional<LRESULT>(MA_NOACTIVATE); });
    ClearRecord();
    Click(dropDown, 1, 1);
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(dropDown, {WM_LBUTTONDOWN}), std::vector<UINT>{WM_LBUTTONDOWN});
    EXPECT_EQ(GetActiveWindow(), form);
}

TEST_F(TopLevel, OwnedWindowsStayAboveTheirOwnerAndMinimizeWithIt) {
    const HWND owner = Create(kForm, {0, 0, 400, 300});
    const HWND owned = Create(kPopup | WS_CAPTION, {50, 50, 150, 150}, owner);
    // Has no owner, and serves as the control: it must stay visible while the owner is minimized.
    const HWND other = Create(kPopup, {0, 0, 10, 10});
    // Raising the owner must lift the owned window along, just above it and above the unowned
    // popup.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
    EXPECT_EQ(Presented(owned).owner, owner);
    ClearRecord();
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(owner));
    EXPECT_FALSE(IsWindowVisible(owned));
    EXPECT_FALSE(Presented(owned).visible);
    EXPECT_TRUE(IsWindowVisible(other));
    ShowWindow(owner, SW_RESTORE);
    EXPECT_FALSE(IsIconic(owner));
    EXPECT_TRUE(IsWindowVisible(owned));
    EXPECT_TRUE(Presented(owned).visible);
    const auto shows = Recorded({WM_SHOWWINDOW});
    std::vector<std::pair<WPARAM, LPARAM>> owns;
    for (const TRecord& r : shows)
        if (r.hwnd == owned) owns.emplace_back(r.wParam, r.lParam);
    // The lParam tells the cause: SW_PARENTCLOSING when the owner is minimized, SW_PARENTOPENING
    // when it comes back. Exactly one of each is expected, in that order.
    EXPECT_EQ(owns, (std::vector<std::pair<WPARAM, LPARAM>>{{FALSE, SW_PARENTCLOSING}, {TRUE, SW_PARENTOPENING}}));
    // A window hidden by its own code stays hidden.
    ShowWindow(owned, SW_HIDE);
    ShowWindow(owner, SW_MINIMIZE);
    // Bringing the owner back restores only windows that its minimizing hid; this one was hidden
    // by SW_HIDE before.
    ShowWindow(owner, SW_SHOWMAXIMIZED);
    EXPECT_FALSE(IsWindowVisible(owned));
}

TEST_F(TopLevel, SizableWindowsKeepToTheTrackingSizesTheyAnswer) {
    const HWND sizable = Create(kPopup | WS_THICKFRAME, {0, 0, 200, 200});
    // Answers the same limits but has no sizing frame, so each size asked for must be taken as it
    // is.
    const HWND fixed = Create(kPopup, {0, 0, 200, 200});
    for (HWND h : {sizable, fixed})
        Answer(h, WM_GETMINMAXINFO, [](WPARAM, LPARAM lParam) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {150, 120};
            info->ptMaxTrackSize = {400, 300};
            return std::optional<LRESULT>(0);
        });
    struct TCase {
        SIZE asked, sizable;
    };
    // Width and height are limited separately: 222 x 111 lies within the widths but below the
    // least height, so it becomes 222 x 120.
    for (const TCase& c : {TCase{{50, 50}, {150, 120}}, TCase{{1000, 1000}, {400, 300}}, TCase{{222, 111}, {222, 120}}}) {
        for (HWND h : {sizable, fixed}) SetWindowPos(h, nullptr, 0, 0, c.asked.cx, c.asked.cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(WindowRectOf(sizable), (RECT{0, 0, c.sizable.cx, c.sizable.cy}));
        EXPECT_EQ(WindowRectOf(fixed), (RECT{0, 0, c.asked.cx, c.asked.cy}));
    }
    // The desktop resizing a window goes the same way.
    DesktopResizeWindow(sizable, SIZE{10, 10});
    EXPECT_EQ(WindowRectOf(sizable), (RECT{0, 0, 150, 120}));
}

TEST_F(TopLevel, AChildTakenOutOfItsParentIsPresentedUntilItGoesBack) {
    const HWND form = Create(kForm, {0, 0, 400, 300});
    const HWND child = Create(WS_CHILD | WS_VISIBLE, {10, 10, 110, 60}, form);
    const auto presenter = std::dynamic_pointer_cast<TMemoryPresenter>(Presenter());
    ASSERT_TRUE(presenter);
    // A child is drawn as part of its form and has no state of its own with the presenter.
    EXPECT_EQ(presenter->states.count(child), 0u);

    // WS_CHILD is dropped before the parent is, so the window is already styled as a top-level one
    // when SetParent detaches it.
    SetWindowLongW(child, GWL_STYLE, WS_VISIBLE);
    EXPECT_EQ(SetParent(child, nullptr), form);
    ASSERT_EQ(presenter->states.count(child), 1u);
    EXPECT_TRUE(Presented(child).visible);
    // The numbers are the same as before, but they now count from the screen's corner, not from
    // the form's client area.
    EXPECT_EQ(Presented(child).rect, (RECT{10, 10, 110, 60}));
    // Moves and sizes nothing; without SWP_NOACTIVATE its one effect is to activate the window.
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(GetActiveWindow(), child);

    SetWindowLongW(child, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    // The former parent is returned, which for a top-level window is the desktop window.
    EXPECT_EQ(SetParent(child, form), GetDesktopWindow());
    EXPECT_EQ(presenter->states.count(child), 0u);
    // As a child again it can't be the active window, so the activation goes to its form.
    EXPECT_EQ(GetActiveWindow(), form);
}

TEST_F(TopLevel, AWindowWithoutPopupCaptionOrFrameCoveringItsMonitorIsFullScreen) {
    // The structure's size has to be filled in before the call.
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT screen = monitor.rcMonitor;
    // One column short of the monitor, the smallest miss that must not count as covering it.
    const RECT smaller{screen.left, screen.top, screen.right - 1, screen.bottom};
    struct TCase {
        DWORD style;
        RECT rect;
        bool fullScreen;
    } const cases[] = {
        {WS_VISIBLE | WS_CLIPSIBLINGS, screen, true},
        {WS_VISIBLE | WS_BORDER, screen, false},
        {WS_VISIBLE | WS_THICKFRAME, screen, false},
        {WS_VISIBLE | WS_POPUP, screen, false},
        {WS_VISIBLE, smaller, false},
    };
    for (const TCase& c : cases) {
        const HWND hwnd = Create(c.style, c.rect);
        EXPECT_EQ(Presented(hwnd).fullScreen, c.fullScreen) << std::hex << c.style << " " << c.rect.right;
        // Removed before the next case, so that no two of these windows exist at once.
        DestroyWindow(hwnd);
    }
}

TEST_F(TopLevel, IconsAreSetAndAnsweredPerKindAndReachThePresenter) {
    const HWND w = Create(kForm, {0, 0, 100, 100});
    // Made-up handles: the test only stores and compares them, and nothing here draws them.
    const HICON big = reinterpret_cast<HICON>(uintptr_t{0x1001}), small = reinterpret_cast<HICON>(uintptr_t{0x1002});
    EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL2, 0), 0);
    // WM_SETICON answers the icon it replaces, 0 when there was none.
    EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_BIG, LPARAM(big)), 0);
    EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL2, 0), LPARAM(big)); // made from the big one
    // ICON_SMALL answers only what was set as small, whereas ICON_SMALL2 falls back to the big
    // icon.
    EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(Presented(w).bigIcon, big);
    EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_SMALL, LPARAM(small)), 0);
    // Setting the same icon again answers that icon, now the former one.
    EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_SMALL, LPARAM(small)), LPARAM(small));
    EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL2, 0), LPARAM(small));
    EXPECT_EQ(Presented(w).smallIcon, small);
    EXPECT_EQ(Presented(w).bigIcon, big);
}

TEST_F(TopLevel, SystemCommandsCloseMinimizeMaximizeRestoreAndIgnoreContextHelp) {
    const HWND w = Create(kForm, {10, 10, 310, 210});
    SendMessageW(w, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    EXPECT_FALSE(IsIconic(w) || IsZoomed(w));
    SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(w));
    SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(w)); // it was maximized before
    // The first restore undoes the minimizing and the second the maximizing, which brings back the
    // rectangle the window was made with.
    SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(WindowRectOf(w), (RECT{10, 10, 310, 210}));
    ClearRecord();
    SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    // SC_CLOSE passes through WM_CLOSE, whose default handling destroys the window.
    EXPECT_EQ(MessagesOf(w, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
}

// A 32 x 32 popup shaped like a plus sign over a larger window.
class Shapes : public TopLevel {
protected:
    void SetUp() override {
        TopLevel::SetUp();
        below = Create(kPopup, {0, 0, 200, 200});
        popup = Create(kPopup, {100, 100, 132, 132}, nullptr, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        // Two bars 8 pixels wide, crossing in the middle, in coordinates of the window itself. The
        // four corner squares of 12 x 12 are left out.
        const RECT plus[] = {{12, 0, 20, 32}, {0, 12, 32, 20}};
        shape = TRegion::FromRects(plus);
        region = MakeRegionHandle(shape);
        // On success the window owns the region handle, so the fixture neither uses nor frees it
        // afterwards.
        ASSERT_EQ(SetWindowRgn(popup, region, TRUE), 1);
        RunUntilIdle();
        ClearRecord();
    }
    HWND below = nullptr, popup = nullptr;
    TRegion shape;
    HRGN region = nullptr;
};

TEST_F(Shapes, PointsOutsideAWindowRegionFallThroughToTheWindowBelow) {
    EXPECT_EQ(RegionOfHandle(region), nullptr); // the window took it
    // Screen (102, 102) is (2, 2) in the popup, in neither bar; (115, 102) is (15, 2), inside the
    // upright one.
    EXPECT_EQ(WindowFromPoint(POINT{102, 102}), below);
    EXPECT_EQ(WindowFromPoint(POINT{115, 102}), popup);
    EXPECT_EQ(SendMessageW(popup, WM_NCHITTEST, 0, MAKELPARAM(102, 102)), HTNOWHERE);
    // Aimed at the popup's cut-out corner, the press arrives at the window below instead, with
    // coordinates counted from that window's corner at (0, 0).
    Click(popup, 2, 2);
    Click(popup, 15, 15);
    RunUntilIdle();
    const auto clicks = Recorded({WM_LBUTTONDOWN});
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].hwnd, below);
    EXPECT_EQ(clicks[0].lParam, MAKELPARAM(102, 102));
    EXPECT_EQ(clicks[1].hwnd, popup);
}

TEST_F(Shapes, TheRegionIsReadBackClipsPaintingAndShapesTheTopLevelState) {
    const HRGN copy = MakeRegionHandle();
    // The window's region is copied into one the caller provides and has to free. A plus is more
    // than one rectangle, hence COMPLEXREGION.
    EXPECT_EQ(GetWindowRgn(popup, copy), COMPLEXREGION);
    EXPECT_EQ(*RegionOfHandle(copy), shape);
    FreeRegionHandle(copy);
    const TTopLevelState state = Presented(popup);
    EXPECT_TRUE(state.shaped);
    EXPECT_EQ(state.shape, shape);
    // The whole window is made invalid, so that the update region takes nothing more from the clip
    // than the shape does.
    InvalidateRect(popup, nullptr, FALSE);
    PAINTSTRUCT ps;
    BeginPaint(popup, &ps);
    // Copied while the paint DC is still valid, since EndPaint gives it up.
    TRegion clip = DeviceTargetOf(ps.hdc)->clip;
    EndPaint(popup, &ps);
    EXPECT_EQ(clip, shape);
    // A null region takes the shape off: the corner hits the popup again and there is no region
    // left to read.
    SetWindowRgn(popup, nullptr, FALSE);
    EXPECT_FALSE(Presented(popup).shaped);
    EXPECT_EQ(GetWindowRgn(popup, MakeRegionHandle()), RGN_ERROR);
    EXPECT_EQ(WindowFromPoint(POINT{102, 102}), popup);
}

TEST_F(TopLevel, LayeredWindowsCarryTheirOpacityAndLetClicksThroughWhenTransparent) {
    const HWND below = Create(kPopup, {0, 0, 200, 200});
    const HWND alert = Create(kPopup, {50, 50, 150, 150}, nullptr, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_FALSE(SetLayeredWindowAttributes(alert, 0, 128, LWA_ALPHA)); // not layered yet
    SetWindowLongPtrW(alert, GWL_EXSTYLE, GetWindowLongPtrW(alert, GWL_EXSTYLE) | WS_EX_LAYERED);
    BYTE alpha = 0;
    // The style alone isn't enough: until attributes have been set there are none to read.
    EXPECT_FALSE(GetLayeredWindowAttributes(alert, nullptr, &alpha, nullptr));
    // Looked up by name, as the fade does.
    const auto set = reinterpret_cast<BOOL (*)(HWND, COLORREF, BYTE, DWORD)>(
        GetProcAddress(LoadLibraryW(u"User32.dll"), "SetLayeredWindowAttributes"));
    ASSERT_TRUE(set);
    EXPECT_TRUE(set(alert, RGB(1, 2, 3), 128, LWA_ALPHA));
    // Starts at 1 so that the 0 read back must have been written by the call.
    COLORREF key = 1;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(alert, &key, &alpha, &flags));
    EXPECT_EQ(key, 0u); // ignored without LWA_COLORKEY
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, LWA_ALPHA);
    EXPECT_EQ(Presented(alert).alpha, 128);
    EXPECT_EQ(TopLevelStateOf(alert).alpha, 128);
    // Opacity does not affect hit testing: half faded, the window still takes the pointer.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), alert);

    // Transparent together with layered is what lets the pointer through to the window below.
    SetWindowLongPtrW(alert, GWL_EXSTYLE, GetWindowLongPtrW(alert, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), below);
    ClearRecord();
    Click(below, 60, 60);
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(below, {WM_LBUTTONDOWN}), std::vector<UINT>{WM_LBUTTONDOWN});
    EXPECT_TRUE(MessagesOf(alert, {WM_LBUTTONDOWN}).empty());

    // No longer layered: opaque, attributes gone.
    SetWindowLongPtrW(alert, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(Presented(alert).alpha, 255);
    EXPECT_FALSE(GetLayeredWindowAttributes(alert, &key, &alpha, &flags));
    SetWindowPerPixelAlpha(alert, true);
    EXPECT_TRUE(Presented(alert).perPixelAlpha);
}

// Layered windows given their pixels, premultiplied as the blend says, from a
// 7 x 3 canvas whose middle row holds five pixels from (1, 1) on.
class LayeredUpdate : public TopLevel {
protected:
    // Covers each kind of pixel the update has to tell apart; the expected rows in the tests list
    // their results in this order.
    static constexpr uint32_t kSource[5] = {
        0xFF336699, // opaque
        0x80402010, // half: 0x804020 premultiplied
        0x00000000, // transparent
        0xFF123456, // the key's colour
        0x10FF0008, // red above its alpha: not a premultiplied colour
    };
    // A COLORREF holds red in its lowest byte, the bitmap in its third, so this equals the pixel
    // 0xFF123456 without its alpha.
    static constexpr COLORREF kKey = RGB(0x12, 0x34, 0x56);
    POINT sourcePoint{1, 1}; // not constant: the call takes them so
    SIZE sourceSize{5, 1};

    void SetUp() override {
        TopLevel::SetUp();
        // All around the five pixels is opaque white, so reading from a wrong offset would show.
        canvas.Fill(0xFFFFFFFF);
        for (int x = 0; x < 5; ++x) canvas.At(sourcePoint.x + x, sourcePoint.y) = kSource[x];
    }
    void TearDown() override {
        // One of the tests ends with translucency switched on; the setting outlives the window, so
        // it is put back here.
        SetHeadlessTranslucency(false);
        TopLevel::TearDown();
    }
    HWND Layered(RECT r = {0, 0, 10, 10}) { return Create(kPopup, r, nullptr, WS_EX_LAYERED | WS_EX_TOOLWINDOW); }
    // Returns the whole surface, so comparing it with five values checks the surface's size as
    // well. Empty when the window has no surface.
    static std::vector<uint32_t> Shown(HWND hwnd) {
        const TSurface* surface = WindowSurface(hwnd);
        return surface ? surface->pixels : std::vector<uint32_t>();
    }

    TCanvas canvas{7, 3};
};

// Runs each mix of flags and blend on a fresh window. With own alpha a colour is divided by its
// alpha, rounded and capped: 0x10FF0008 keeps red at 0xFF, and its blue becomes 8 * 255 / 16 =
// 127.5, so 0x80. A constant scales only the alpha and leaves the straight colour as it was. A
// keyed pixel becomes 0 altogether.
TEST_F(LayeredUpdate, ThePixelsShowWithStraightAlphaAsTheFlagsAndTheBlendSay) {
    const struct {
        const char* name;
        DWORD flags;
        BLENDFUNCTION blend;
        std::vector<uint32_t> shown;
    } cases[] = {
        // Own alpha: colours back from premultiplied (0x40 * 255 / 0x80 = 0x80).
        {"own alpha", ULW_ALPHA, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA},
         {0xFF336699, 0x80804020, 0, 0xFF123456, 0x10FF0080}},
        // And half the opacity: 0xFF -> 0x80, 0x80 -> 0x40, 0x10 -> 0x08.
        {"own alpha, constant 128", ULW_ALPHA, {AC_SRC_OVER, 0, 128, AC_SRC_ALPHA},
         {0x80336699, 0x40804020, 0, 0x80123456, 0x08FF0080}},
        {"own alpha, constant 0", ULW_ALPHA, {AC_SRC_OVER, 0, 0, AC_SRC_ALPHA}, {0, 0, 0, 0, 0}},
        // Without its own alpha the source's alpha bytes count for nothing.
        {"constant 200", ULW_ALPHA, {AC_SRC_OVER, 0, 200, 0},
         {0xC8336699, 0xC8402010, 0xC8000000, 0xC8123456, 0xC8FF0008}},
        {"key", ULW_COLORKEY, {}, {0xFF336699, 0xFF402010, 0xFF000000, 0, 0xFFFF0008}},
        {"key and own alpha", ULW_COLORKEY | ULW_ALPHA, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA},
         {0xFF336699, 0x80804020, 0, 0, 0x10FF0080}},
        {"opaque", ULW_OPAQUE, {}, {0xFF336699, 0xFF402010, 0xFF000000, 0xFF123456, 0xFFFF0008}},
        {"no flags: opaque", 0, {}, {0xFF336699, 0xFF402010, 0xFF000000, 0xFF123456, 0xFFFF0008}},
    };
    for (const auto& c : cases) {
        const HWND w = Layered();
        // Merely having the layered style does not give a window its own alpha; that starts with
        // the first update.
        EXPECT_FALSE(Presented(w).perPixelAlpha) << c.name;
        BLENDFUNCTION blend = c.blend;
        ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, kKey, &blend, c.flags))
            << c.name;
        EXPECT_EQ(Shown(w), c.shown) << c.name;
        EXPECT_TRUE(Presented(w).perPixelAlpha) << c.name;
        // Over nothing (transparent black) the desktop shows them as they are.
        EXPECT_EQ(ComposeDesktop(RECT{0, 0, 5, 1}).pixels, c.shown) << c.name << ": the composed desktop";
        // Must go before the next case, or the composed desktop would show it beneath the next
        // window's translucent pixels.
        DestroyWindow(w);
    }
}

// Wider sources of opaque and clear pixels alone, read from a bottom-up
// bitmap: fours of them together show as the single pixels above do.
TEST_F(LayeredUpdate, OpaqueAndClearPixelsOfWideBottomUpSourcesShowAsSingleOnesDo) {
    TCanvas wide(8, 2, 32, {}, false);
    // The first half of each row mixes clear and opaque pixels, the second half is all clear in
    // one row and all opaque in the other, so a group of four is met in each of these forms.
    const uint32_t rows[2][8] = {{0xFF336699, 0, 0xFF123456, 0xFFFFFFFF, 0, 0, 0, 0},
                                 {0, 0xFFABCDEF, 0xFF123456, 0, 0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) wide.At(x, 1 - y) = rows[y][x]; // the last row first in memory
    // The constant is the alpha an opaque pixel ends with: 128 gives 0x80, and 1 still gives 0x01
    // with the colour exact. At 0 the colour goes too. Clear pixels stay 0 throughout.
    const struct {
        const char* name;
        DWORD flags;
        BYTE constant;
        std::vector<uint32_t> shown;
    } cases[] = {
        {"own alpha", ULW_ALPHA, 255,
         {0xFF336699, 0, 0xFF123456, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0xFFABCDEF, 0xFF123456, 0, 0xFF010203, 0xFF010203,
          0xFF010203, 0xFF010203}},
        {"key and own alpha, constant 128", ULW_COLORKEY | ULW_ALPHA, 128,
         {0x80336699, 0, 0, 0x80FFFFFF, 0, 0, 0, 0, 0, 0x80ABCDEF, 0, 0, 0x80010203, 0x80010203, 0x80010203,
          0x80010203}},
        {"own alpha, constant 1", ULW_ALPHA, 1,
         {0x01336699, 0, 0x01123456, 0x01FFFFFF, 0, 0, 0, 0, 0, 0x01ABCDEF, 0x01123456, 0, 0x01010203, 0x01010203,
          0x01010203, 0x01010203}},
        {"own alpha, constant 0", ULW_ALPHA, 0, std::vector<uint32_t>(16, 0)},
    };
    SIZE size{8, 2};
    POINT origin{0, 0};
    for (const auto& c : cases) {
        const HWND w = Layered();
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, AC_SRC_ALPHA};
        ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &size, wide.dc, &origin, kKey, &blend, c.flags)) << c.name;
        EXPECT_EQ(Shown(w), c.shown) << c.name;
        DestroyWindow(w);
    }
}

TEST_F(LayeredUpdate, ItMovesAndSizesTheWindowAndWithoutASourceKeepsThePixels) {
    const HWND w = Layered(RECT{0, 0, 10, 10});
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    POINT at{40, 30};
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &at, &sourceSize, canvas.dc, &sourcePoint, 0, &own, ULW_ALPHA));
    // Position and size come from the one call: (40, 30) and 5 x 1 make the rectangle end at (45,
    // 31).
    EXPECT_EQ(WindowRectOf(w), (RECT{40, 30, 45, 31}));
    EXPECT_EQ(Presented(w).rect, (RECT{40, 30, 45, 31}));

    // No size: the window's; no source point: the origin.
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, canvas.dc, nullptr, 0, nullptr, ULW_OPAQUE));
    EXPECT_EQ(WindowRectOf(w), (RECT{40, 30, 45, 31}));
    EXPECT_EQ(Shown(w), std::vector<uint32_t>(5, 0xFFFFFFFF));

    // Puts the translucent pixels back, for the calls below that come without a source.
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &at, &sourceSize, canvas.dc, &sourcePoint, 0, &own, ULW_ALPHA));
    // A move alone keeps how they show; a new blend without a source shows them anew (a fade).
    POINT there{60, 70};
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &there, nullptr, nullptr, nullptr, 0, nullptr, 0));
    EXPECT_EQ(WindowRectOf(w), (RECT{60, 70, 65, 71}));
    EXPECT_EQ(Shown(w), (std::vector<uint32_t>{0xFF336699, 0x80804020, 0, 0xFF123456, 0x10FF0080}));
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
    // The size given equals the present one, so no new pixels are needed. The stored ones are
    // blended again with 128: 0xFF becomes 0x80, 0x10 becomes 0x08.
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &sourceSize, nullptr, nullptr, 0, &half, ULW_ALPHA));
    EXPECT_EQ(Shown(w), (std::vector<uint32_t>{0x80336699, 0x40804020, 0, 0x80123456, 0x08FF0080}));
    SIZE larger{6, 1};
    // One column more would need a pixel nobody has given. The call fails as a whole, and the
    // window keeps its size.
    EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, &larger, nullptr, nullptr, 0, &half, ULW_ALPHA))
        << "new pixels come only with a source";
    EXPECT_EQ(WindowRectOf(w), (RECT{60, 70, 65, 71}));
}

TEST_F(LayeredUpdate, ClicksPassThroughItsTransparentPixelsToTheWindowBelow) {
    // Made first and at the same place, so it lies right beneath the layered window.
    const HWND below = Create(kPopup, RECT{0, 0, 10, 10});
    const HWND w = Layered(RECT{0, 0, 10, 10});
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, kKey, &own,
                                    ULW_ALPHA | ULW_COLORKEY));
    // Opaque, half, transparent, keyed, faint.
    const HWND hit[] = {w, w, below, below, w};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(WindowFromPoint(POINT{x, 0}), hit[x]) << x;
    ClearRecord();
    // Both windows start at (0, 0), so this press lands on the layered window's third pixel, the
    // clear one.
    Click(below, 2, 0);
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(below, {WM_LBUTTONDOWN}), std::vector<UINT>{WM_LBUTTONDOWN});
    EXPECT_TRUE(MessagesOf(w, {WM_LBUTTONDOWN}).empty());
}

TEST_F(LayeredUpdate, WhatTheWindowPaintsDoesNotShowUntilItStopsBeingLayered) {
    const HWND w = Layered();
    int paints = 0;
    // Paints green and counts. Returning 0 marks the message as handled, so the default procedure
    // does not paint as well.
    Answer(w, WM_PAINT, [&](WPARAM, LPARAM) -> std::optional<LRESULT> {
        ++paints;
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(w, &ps);
        const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &ps.rcPaint, green);
        DeleteObject(ToGdiObject(green));
        EndPaint(w, &ps);
        return 0;
    });
    // Lets any paint still due from the window's creation run first, then the count starts over.
    RunUntilIdle();
    paints = 0;
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, 0, nullptr, ULW_OPAQUE));
    // Invalidating, forcing an update, and hiding and showing would each make an ordinary window
    // paint; one that was given its pixels must not be asked.
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNA);
    RunUntilIdle();
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(Shown(w)[0], 0xFF336699u);

    // Dropping the layered style discards the given pixels, so the window has to paint itself,
    // once.
    SetWindowLongPtrW(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    RunUntilIdle();
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(Presented(w).perPixelAlpha);
    // The alpha byte is masked off because only the colour is of interest here.
    EXPECT_EQ(Shown(w)[0] & 0xFFFFFF, 0x00FF00u);
    SetWindowLongPtrW(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    EXPECT_FALSE(Presented(w).perPixelAlpha) << "layered anew, it has no pixels given";
}

// A refused call must leave size and presentation alone and set an error. Most cases differ from
// an accepted call in a single argument, so that the refusal can be laid to it.
TEST_F(LayeredUpdate, InvalidCallsAreRefusedAndChangeNothing) {
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The canvas is 7 wide. Seven columns from x = 1 end at 8, and so do five columns from x = 3:
    // both are one too many.
    SIZE empty{0, 1}, wider{7, 1};
    POINT atEnd{3, 1};
    const struct {
        const char* name;
        DWORD exStyle;
        SIZE* size;
        POINT* from;
        BLENDFUNCTION* blend;
        DWORD flags;
    } cases[] = {
        {"not layered", WS_EX_TOOLWINDOW, &sourceSize, &sourcePoint, &own, ULW_ALPHA},
        {"an unknown flag", WS_EX_LAYERED, &sourceSize, &sourcePoint, &own, ULW_ALPHA | 0x10},
        {"opaque with alpha", WS_EX_LAYERED, &sourceSize, &sourcePoint, &own, ULW_ALPHA | ULW_OPAQUE},
        {"opaque with a key", WS_EX_LAYERED, &sourceSize, &sourcePoint, &own, ULW_COLORKEY | ULW_OPAQUE},
        {"alpha without a blend", WS_EX_LAYERED, &sourceSize, &sourcePoint, nullptr, ULW_ALPHA},
        {"an empty size", WS_EX_LAYERED, &empty, &sourcePoint, &own, ULW_ALPHA},
        {"a source past the bitmap's right", WS_EX_LAYERED, &sourceSize, &atEnd, &own, ULW_ALPHA},
        {"a source wider than the bitmap", WS_EX_LAYERED, &wider, &sourcePoint, &own, ULW_ALPHA},
        {"another size with ULW_EX_NORESIZE", WS_EX_LAYERED, &sourceSize, &sourcePoint, &own, ULW_ALPHA | ULW_EX_NORESIZE},
    };
    for (const auto& c : cases) {
        const HWND w = Create(kPopup, RECT{0, 0, 10, 10}, nullptr, c.exStyle);
        // Cleared first, so that an error left by an earlier case can't pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, c.size, canvas.dc, c.from, 0, c.blend, c.flags)) << c.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.name;
        EXPECT_EQ(WindowRectOf(w), (RECT{0, 0, 10, 10})) << c.name;
        EXPECT_FALSE(Presented(w).perPixelAlpha) << c.name;
        DestroyWindow(w);
    }
    // Each blend has one field off: the operation, the flags that must be 0, and the alpha format.
    for (BLENDFUNCTION bad : {BLENDFUNCTION{1, 0, 255, AC_SRC_ALPHA}, BLENDFUNCTION{AC_SRC_OVER, 1, 255, 0},
                                    BLENDFUNCTION{AC_SRC_OVER, 0, 255, 2}}) {
        const HWND w = Layered();
        EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, 0, &bad, ULW_ALPHA))
            << int(bad.BlendOp) << " " << int(bad.BlendFlags) << " " << int(bad.AlphaFormat);
        DestroyWindow(w);
    }

    // Past the screen, or so far that the end does not fit an int.
    const HDC screen = GetDC(nullptr);
    // Adding the size of 2^20 to INT32_MAX - 2 overflows an int, so the bounds check has to manage
    // without that sum.
    POINT farAway{INT32_MAX - 2, 0};
    for (POINT* from : {&farAway, &sourcePoint}) {
        // 2^20 squared is 2^40 pixels; the refusal has to come before any memory is set aside for
        // them.
        SIZE huge{1 << 20, 1 << 20};
        const HWND w = Layered();
        EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, &huge, from == &sourcePoint ? screen : canvas.dc, from, 0,
                                         &own, ULW_ALPHA));
        EXPECT_EQ(WindowRectOf(w), (RECT{0, 0, 10, 10}));
        DestroyWindow(w);
    }
    ReleaseDC(nullptr, screen);

    // A child, and a window whose attributes were set since it became layered.
    const HWND parent = Create(kPopup, RECT{0, 0, 50, 50});
    const HWND child = Create(kChild, RECT{0, 0, 10, 10}, parent, WS_EX_LAYERED);
    EXPECT_FALSE(UpdateLayeredWindow(child, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, 0, &own, ULW_ALPHA));
    const HWND faded = Layered();
    // Once attributes are set, the window is in the other mode of layering and takes no pixels.
    // Only removing the style and adding it again, as below, resets that.
    ASSERT_TRUE(SetLayeredWindowAttributes(faded, 0, 128, LWA_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(faded, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, 0, &own, ULW_ALPHA));
    SetWindowLongPtrW(faded, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    SetWindowLongPtrW(faded, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    EXPECT_TRUE(UpdateLayeredWindow(faded, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, 0, &own, ULW_ALPHA))
        << "layered anew";
    DestroyWindow(faded);
    EXPECT_FALSE(UpdateLayeredWindow(faded, nullptr, nullptr, &sourceSize, canvas.dc, &sourcePoint, 0, &own, ULW_ALPHA));
    // A destroyed window is reported as a bad handle, not as a bad parameter like the cases above.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(LayeredUpdate, TheUser32EntryIsThereWhileThePresenterShowsTranslucency) {
    // The module has to be found in either case and with or without its extension.
    for (const char16_t* name : {u"user32", u"USER32.DLL"})
        for (const bool translucent : {true, false, true}) {
            // Going on, off and on again shows that the lookup follows the presenter's present
            // answer rather than the first one.
            SetHeadlessTranslucency(translucent);
            EXPECT_EQ(Presenter()->ShowsTranslucentTopLevels(), translucent);
            // Both ways to get the module are used: loading it while translucency is shown, asking
            // for the loaded one otherwise.
            const HMODULE user32 = translucent ? LoadLibraryW(name) : GetModuleHandleW(name);
            ASSERT_NE(user32, nullptr);
            EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "UpdateLayeredWindow")),
                      translucent ? reinterpret_cast<void*>(&UpdateLayeredWindow) : nullptr)
                << String(name) << " " << translucent;
            // The attributes call does not depend on translucency, so it must be found in both
            // states.
            EXPECT_NE(GetProcAddress(user32, "SetLayeredWindowAttributes"), nullptr);
        }
}

// An undecorated popup dragged by its top eight pixels, as the alert is.
class MoveLoop : public TopLevel {
protected:
    void SetUp() override {
        TopLevel::SetUp();
        w = Create(kPopup, {300, 200, 500, 300}, nullptr, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        // WM_NCHITTEST carries screen coordinates, hence the conversion. A point in the strip is
        // called caption, which makes the system move the window; elsewhere no answer leaves the
        // default hit test to decide.
        Answer(w, WM_NCHITTEST, [this](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(w, &pt);
            if (pt.y <= 8) return HTCAPTION;
            return std::nullopt;
        });
        RunUntilIdle();
        ClearRecord();
    }
    HWND w = nullptr;
};

TEST_F(MoveLoop, APressOnTheCaptionAreaMovesTheWindowWithThePointerUntilTheRelease) {
    // Three pixels below the window's top at 200, so inside the strip.
    const POINT grab{350, 203};
    DesktopMouseButton(TDesktopButton::Left, true, grab);
    DesktopMouseMove(POINT{grab.x + 30, grab.y + 10});
    DesktopMouseButton(TDesktopButton::Left, false, POINT{grab.x + 30, grab.y + 10});
    RunUntilIdle();
    // The window shifts by the pointer's way of (30, 10) and keeps its size.
    EXPECT_EQ(WindowRectOf(w), (RECT{330, 210, 530, 310}));
    EXPECT_EQ(GetCapture(), nullptr);
    const auto commands = Recorded({WM_SYSCOMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(0xF012));
    const std::vector<UINT> order = MessagesOf(w, {WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGING,
                                                   WM_WINDOWPOSCHANGED, WM_MOVE, WM_EXITSIZEMOVE});
    // Only a least number is asked for, since how many WM_MOVING follow the first step is left
    // open; the order of the first six and the last one is what counts.
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order.front(), UINT(WM_ENTERSIZEMOVE));
    // The window is told the proposed place before its position changes, and WM_MOVE comes once
    // the change is done.
    EXPECT_EQ(std::vector<UINT>(order.begin() + 1, order.begin() + 6),
              (std::vector<UINT>{WM_MOVING, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_MOVING}));
    EXPECT_EQ(order.back(), UINT(WM_EXITSIZEMOVE));
    EXPECT_EQ(Presented(w).rect, (RECT{330, 210, 530, 310}));
}

TEST_F(MoveLoop, EscapePutsTheWindowBack) {
    const POINT grab{350, 203};
    DesktopMouseButton(TDesktopButton::Left, true, grab);
    DesktopMouseMove(POINT{grab.x + 30, grab.y + 10});
    // Pressed while the button is still down, so the loop is running and has already moved the
    // window.
    DesktopKey(VK_ESCAPE, true);
    DesktopKey(VK_ESCAPE, false);
    DesktopMouseButton(TDesktopButton::Left, false, POINT{grab.x + 30, grab.y + 10});
    RunUntilIdle();
    EXPECT_EQ(WindowRectOf(w), (RECT{300, 200, 500, 300}));
    // The release after Escape must neither move the window nor end the loop a second time.
    EXPECT_EQ(MessagesOf(w, {WM_EXITSIZEMOVE}).size(), 1u);
}

// A sizable popup of its own frame between 150 x 120 and 400 x 300, sized by
// the pointer from its edges.
class SizeLoop : public TopLevel {
protected:
    void SetUp() override {
        TopLevel::SetUp();
        w = Create(kPopup | WS_THICKFRAME, {300, 200, 500, 400});
        Answer(w, WM_GETMINMAXINFO, [](WPARAM, LPARAM lParam) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {150, 120};
            info->ptMaxTrackSize = {400, 300};
            return std::optional<LRESULT>(0);
        });
        // Placed once more after the limits are being answered; 200 x 200 lies within them.
        SetWindowPos(w, nullptr, 300, 200, 200, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        RunUntilIdle();
    }
    HWND w = nullptr;
};

// A size limit stops the dragged edge; the opposite edge never moves.
TEST_F(SizeLoop, TheDraggedEdgeStopsAtTheTrackingSizesAndTheOppositeEdgeStays) {
    // Traced from {300, 200, 500, 320}: the left edge dragged by 100 would leave a width of 100,
    // so it stops at 500 - 150 = 350. The top-left corner dragged by (-300, -300) would make 500 x
    // 420, which is held to 400 x 300, giving 100 and 20. Right and bottom are exclusive, so
    // column 499 and row 319 are the last ones to grab.
    const struct {
        const char* name;
        POINT grab, by;
        RECT after;
    } cases[] = {
        {"left edge past the least width", {300, 260}, {100, 0}, {350, 200, 500, 320}},
        {"top-left corner past the largest size", {300, 200}, {-300, -300}, {100, 20, 500, 320}},
        {"bottom-right corner past the least size", {499, 319}, {-150, -150}, {300, 200, 450, 320}},
        {"top edge past the largest height", {400, 200}, {0, -300}, {300, 20, 500, 320}},
        {"right edge within the limits", {499, 260}, {-20, 0}, {300, 200, 480, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same rectangle, whatever the one before left. The height of
        // 120 is already the least allowed.
        SetWindowPos(w, nullptr, 300, 200, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
        RunUntilIdle();
        const POINT to{c.grab.x + c.by.x, c.grab.y + c.by.y};
        DesktopMouseButton(TDesktopButton::Left, true, c.grab);
        DesktopMouseMove(to);
        DesktopMouseButton(TDesktopButton::Left, false, to);
        RunUntilIdle();
        EXPECT_EQ(WindowRectOf(w), c.after);
    }
}

TEST_F(SizeLoop, TheSizingEdgesShowTheSizingCursors) {
    // For a window from (300, 200) to (500, 400) the points lie on its outermost pixels: the four
    // sides first, then the four corners, opposite corners sharing a cursor.
    const struct {
        POINT at;
        LPCWSTR cursor;
    } cases[] = {
        {{300, 300}, IDC_SIZEWE},   {{499, 300}, IDC_SIZEWE},   {{400, 200}, IDC_SIZENS},
        {{400, 399}, IDC_SIZENS},   {{300, 200}, IDC_SIZENWSE}, {{499, 399}, IDC_SIZENWSE},
        {{499, 200}, IDC_SIZENESW}, {{300, 399}, IDC_SIZENESW},
    };
    for (const auto& c : cases) {
        // Cleared so that a cursor left by the previous point can't pass; neighbouring cases
        // expect the same one.
        SetCursor(nullptr);
        DesktopMouseMove(c.at);
        RunUntilIdle();
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.at.x << "," << c.at.y;
    }
}

// A press on the caption strip or a sizing edge moves or sizes nothing until
// the pointer leaves the drag distance with the button held: a desktop that
// takes the drag is asked only then (asked on a click, it would move the
// window with the pointer until the next click), and the window system's own
// loop does not move the window by a jitter within that distance.
TEST_F(MoveLoop, OnlyADragPastTheDragDistanceMovesOrSizesTheWindow) {
    // Stands in for a desktop: it notes which window it was asked to move or size and answers
    // whether it takes the drag over. It moves nothing itself, so the cases with a drag check only
    // that it was asked.
    class TMovingPresenter : public TMemoryPresenter {
    public:
        bool StartSystemMove(HWND hwnd) override {
            asked.push_back(hwnd);
            return takes;
        }
        bool StartSystemResize(HWND hwnd, UINT) override {
            asked.push_back(hwnd);
            return takes;
        }
        // When false the desktop declines, and a drag is left to the window system's own loop.
        bool takes = true;
        std::vector<HWND> asked;
    };
    const HWND sizable = Create(kPopup | WS_THICKFRAME, {600, 200, 800, 400});
    // Read from the system rather than written as numbers, so the cases below stay right at the
    // limit: cx - 1 is still a jitter, cx is a drag.
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    struct Case {
        const char* name;
        bool sizing;
        bool desktopTakes;
        POINT by;
        bool drags;
    } const cases[] = {
        {"a click on the strip", false, true, {0, 0}, false},
        {"a jitter on the strip", false, true, {cx - 1, cy - 1}, false},
        {"a drag of the strip", false, true, {cx, 0}, true},
        {"a jitter on the strip, moved by the loop", false, false, {1 - cx, 0}, false},
        {"a click on an edge", true, true, {0, 0}, false},
        {"a drag of an edge", true, true, {0, -cy}, true},
    };
    // Each press at a place of its own: none makes a double click.
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND target = c.sizing ? sizable : w;
        const RECT before = WindowRectOf(target);
        place += 20;
        // On the right edge the last column is grabbed, at a height growing by 20 each time; on
        // the strip the row is always 203 and the column grows.
        const POINT press = c.sizing ? POINT{before.right - 1, 200 + place} : POINT{300 + place, 203};
        const POINT release{press.x + c.by.x, press.y + c.by.y};
        // A fresh presenter for each case, so its list holds only what this press caused.
        const auto presenter = std::make_shared<TMovingPresenter>();
        presenter->takes = c.desktopTakes;
        SetPresenter(presenter);
        ClearRecord();
        DesktopMouseButton(TDesktopButton::Left, true, press);
        // A plain click sends no move at all between press and release.
        if (c.by.x || c.by.y) DesktopMouseMove(release);
        DesktopMouseButton(TDesktopButton::Left, false, release);
        // Moves on with the button up: if the press had left a drag pending, the window would now
        // follow or the desktop would be asked late.
        DesktopMouseMove(POINT{release.x + 40, release.y + 30});
        RunUntilIdle();
        // Put back before the checks; the local pointer keeps the case's own presenter alive for
        // them.
        SetPresenter(nullptr);
        // One entry also means that a drag is offered to the desktop once, not on every move.
        EXPECT_EQ(presenter->asked, c.drags ? std::vector<HWND>{target} : std::vector<HWND>{});
        if (!c.drags) {
            EXPECT_EQ(WindowRectOf(target), before);
            EXPECT_TRUE(MessagesOf(target, {WM_ENTERSIZEMOVE}).empty());
        }
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

} // namespace
