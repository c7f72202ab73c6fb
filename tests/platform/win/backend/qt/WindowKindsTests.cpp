// What each kind of top-level window becomes on the desktop.

#include <QGuiApplication>
#include <QTest>

#include "PresenterFixture.h"
#include "platform/win/GdiFixture.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/backend/qt/IconImages.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

namespace {

using WindowKindsTest = PresenterTest;

// The set flags hold a window type besides the hints. Type values share bits, Qt::Dialog for one
// contains the bit of Qt::Window, so the test compares the type as a whole and only the hints bit
// by bit.
struct TKindCase {
    const char* name;
    DWORD style, exStyle;
    bool owned;
    Qt::WindowFlags set;     // all present
    Qt::WindowFlags cleared; // all absent
};

// Ordinary forms and dialogs must have neither; the topmost, no-activate and alert cases ask for
// one or both.
constexpr Qt::WindowFlags kManagedHints = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

// Neighbouring cases differ in little, to show what decides. The hint and the alert have the same
// styles, but the owned one becomes a tooltip and the unowned one a tool window that takes no
// focus. The two layered popups differ in WS_EX_TRANSPARENT alone, which decides whether input
// passes through.
const TKindCase kKindCases[] = {
    {"form", WS_OVERLAPPEDWINDOW, 0, false,
     Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint,
     Qt::FramelessWindowHint | kManagedHints | Qt::WindowTransparentForInput},
    {"owned dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, Qt::Dialog | Qt::WindowTitleHint,
     Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | kManagedHints},
    {"fixed dialog frame, unowned", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false,
     Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | kManagedHints},
    {"form that only minimises", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, false,
     Qt::Window | Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint},
    {"form that only maximises", WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_THICKFRAME, 0, false,
     Qt::Window | Qt::WindowMaximizeButtonHint, Qt::WindowMinimizeButtonHint},
    {"tool window without boxes", WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, false, Qt::Tool | Qt::WindowTitleHint,
     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
    {"topmost tool form", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false,
     Qt::Tool | Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint},
    {"no-activate form", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, false, Qt::Window | Qt::WindowDoesNotAcceptFocus,
     Qt::FramelessWindowHint},
    {"drop-down", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, true, Qt::ToolTip | Qt::FramelessWindowHint, kManagedHints},
    {"hint", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true,
     Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus},
    {"alert", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false,
     Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus, {}},
    {"click-through overlay", WS_POPUP, WS_EX_LAYERED | WS_EX_TRANSPARENT, false,
     Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput, Qt::WindowDoesNotAcceptFocus},
    {"layered, not click-through", WS_POPUP, WS_EX_LAYERED, false, Qt::ToolTip | Qt::FramelessWindowHint,
     Qt::WindowTransparentForInput},
};

TEST_F(WindowKindsTest, EachKindOfTopLevelWindowGetsItsWindowFlags) {
    const HWND owner = Show(WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200});
    for (const TKindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        // One owner serves all the owned cases and stays shown throughout, so its QWindow can be
        // compared with the transient parent below.
        const HWND hwnd = Show(c.style, RECT{50, 50, 150, 120}, c.exStyle, c.owned ? owner : nullptr, 0, SW_SHOWNA);
        const TPresenterWindow* window = QtWindow(hwnd);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        const Qt::WindowType type = window->type();
        EXPECT_EQ(type, Qt::WindowType(int(c.set & Qt::WindowType_Mask)));
        EXPECT_EQ(window->flags() & (c.set & ~Qt::WindowType_Mask), c.set & ~Qt::WindowType_Mask);
        // The type bits are masked out here too, so a cleared entry speaks of hints alone.
        EXPECT_EQ(window->flags() & (c.cleared & ~Qt::WindowType_Mask), Qt::WindowFlags());
        EXPECT_EQ(window->transientParent(), c.owned ? QtWindow(owner) : nullptr);
        DestroyWindow(hwnd);
        EXPECT_EQ(QtWindow(hwnd), nullptr);
    }
}

// The desktop is not settled between a change and its check: topmost state, title and hiding must
// reach the QWindow within the calls themselves.
TEST_F(WindowKindsTest, StyleChangesReachTheShownWindow) {
    const HWND form = Show(WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200});
    SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowTextW(form, u"视频转换");
    EXPECT_TRUE(QtWindow(form)->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QtWindow(form)->title(), QString::fromUtf8("视频转换"));
    ShowWindow(form, SW_HIDE);
    EXPECT_FALSE(QtWindow(form)->isVisible());
}

// The window's type must survive the loss of its decoration: a dialog stays a Qt::Dialog and a
// tool window a Qt::Tool, with just the frameless and title hints trading places.
TEST_F(WindowKindsTest, AFormWithItsOwnFrameIsShownUndecoratedAndDecoratedAgainWhenSwitchedBack) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        Qt::WindowType type;
    };
    for (const TCase& c : {TCase{"form", WS_OVERLAPPEDWINDOW, 0, Qt::Window},
                           TCase{"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, Qt::Dialog},
                           TCase{"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, Qt::Tool}}) {
        SCOPED_TRACE(c.name);
        const HWND form = Show(c.style, RECT{100, 100, 400, 300}, c.exStyle);
        SetOwnFrame(form, true);
        // Fetched once and used again after the frame is switched back, so the switch has to keep
        // the same QWindow; a replaced one would leave this pointer dangling.
        const TPresenterWindow* window = QtWindow(form);
        EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(window->flags() & Qt::WindowTitleHint);
        EXPECT_EQ(window->type(), c.type);
        EXPECT_EQ(window->Kind(), TTopLevelKind::Form);
        EXPECT_TRUE(window->isVisible());
        // The undecorated window still covers the whole window rectangle, 400 - 100 by 300 - 100.
        EXPECT_EQ(window->geometry(), QRect(100, 100, 300, 200));

        SetOwnFrame(form, false);
        EXPECT_FALSE(window->flags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(window->flags() & Qt::WindowTitleHint);
        EXPECT_TRUE(window->isVisible());
        DestroyWindow(form);
    }
}

TEST_F(WindowKindsTest, TheWindowsIconsBecomeItsQtIcon) {
    const HWND form = Show(WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200});
    EXPECT_TRUE(QtWindow(form)->icon().isNull());
    // The big icon comes at the system's default size and the small one is asked for at 16 x 16;
    // the QIcon must offer both sizes, 32 and 16, and not one scaled from the other.
    const HICON big = LoadIconW(nullptr, IDI_APPLICATION);
    const auto small = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED));
    SendMessageW(form, WM_SETICON, ICON_BIG, LPARAM(big));
    SendMessageW(form, WM_SETICON, ICON_SMALL, LPARAM(small));
    const QList<QSize> sizes = QtWindow(form)->icon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage picture = QtWindow(form)->icon().pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(picture.pixel(16, 16), ImageOfIcon(big).pixel(16, 16));
    // Rules out that the pictures agree merely because both are transparent at the centre.
    EXPECT_NE(qAlpha(picture.pixel(16, 16)), 0);

    // Both icons are taken away, since the QIcon can be null only when neither is left.
    SendMessageW(form, WM_SETICON, ICON_BIG, 0);
    SendMessageW(form, WM_SETICON, ICON_SMALL, 0);
    EXPECT_TRUE(QtWindow(form)->icon().isNull());
}

// A no-activate topmost tool popup clicked: the click reaches it, activation and focus stay.
TEST_F(WindowKindsTest, AClickOnANoActivateAlertReachesItWhileTheFormKeepsActivationAndFocus) {
    const HWND form = Show(WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400});
    // The focus goes to a child, so the test can tell the focused window from the active one:
    // after the click the form must still be active and the child still focused.
    const HWND edit = Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 40}, form);
    SetFocus(edit);
    const HWND alert = Show(WS_POPUP, RECT{1500, 900, 1800, 1000}, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, 0, SW_SHOWNA);
    // MA_NOACTIVATE refuses the activation but lets the click through, so the button message must
    // still arrive.
    Answer(alert, WM_MOUSEACTIVATE, [](WPARAM, LPARAM) { return std::optional<LRESULT>(MA_NOACTIVATE); });
    ASSERT_NE(QtWindow(alert), nullptr);
    EXPECT_TRUE(QtWindow(alert)->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(QtWindow(alert)->flags() & Qt::WindowDoesNotAcceptFocus);
    // Showing the windows has sent activation messages of its own; they are dropped so that the
    // last check sees what the click caused.
    ClearRecord();

    QTest::mouseClick(QtWindow(alert), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    SettleDesktop();

    const auto downs = Recorded({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, alert);
    // The popup has no frame, so the point clicked in the QWindow is also the client point in the
    // message.
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(20, 30));
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(MessagesOf(form, {WM_ACTIVATE}).empty());
}

// Hands states straight to the presenter, without the window system's own calls: first a shape
// with a constant opacity, then a mask taken from the pixels, then neither.
TEST_F(WindowKindsTest, ShapeOpacityAndPerPixelAlphaBecomeTheWindowsMaskAndOpacity) {
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 232, 232}, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    TTopLevelState state = TopLevelStateOf(popup);
    state.shaped = true;
    // A RECT names edges where QRegion takes a size: the second part, columns 16 to 32 and rows 8
    // to 24, is QRegion(16, 8, 16, 16) below.
    state.shape = TRegion(RECT{0, 0, 16, 32}) | TRegion(RECT{16, 8, 32, 24});
    state.alpha = 128;
    Presenter().TopLevelChanged(popup, state);
    EXPECT_EQ(QtWindow(popup)->mask(), QRegion(0, 0, 16, 32) + QRegion(16, 8, 16, 16));
    EXPECT_DOUBLE_EQ(QtWindow(popup)->opacity(), 128 / 255.0);

    state.shaped = false;
    state.alpha = 255;
    state.perPixelAlpha = true;
    TSurface& surface = *WindowSurface(popup);
    // Row y gets y pixels of half alpha from the left and row 0 gets none, which is why the
    // expected triangle starts at row 1.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) surface.Row(y)[x] = x < y ? 0x80FF0000u : 0; // a lower-left triangle
    Presenter().TopLevelChanged(popup, state);
    const RECT all{0, 0, 32, 32};
    // The mask depends on the pixels, so the surface is presented after the state that turns
    // per-pixel alpha on.
    Presenter().Present(popup, surface, std::span(&all, 1));
    QRegion triangle;
    for (int y = 1; y < 32; ++y) triangle += QRect(0, y, y, 1);
    EXPECT_EQ(QtWindow(popup)->mask(), triangle);
    EXPECT_GE(QtWindow(popup)->requestedFormat().alphaBufferSize(), 8);

    state.perPixelAlpha = false;
    Presenter().TopLevelChanged(popup, state);
    // An empty mask means no mask in Qt: the whole window shows again.
    EXPECT_TRUE(QtWindow(popup)->mask().isEmpty());
}

// A 32 x 32 popup over a form, shaped from a mask (a diamond) through the
// window system's calls, then faded and made click-through: each reaches its
// QWindow, and clicks on the QWindow go where the window system sends them.
TEST_F(WindowKindsTest, RegionFadeAndClickThroughSetByTheWindowSystemReachThePopupsQWindow) {
    // Lies 50 pixels left of and above the popup, so a click that passes through the popup arrives
    // here with 50 added to both coordinates.
    const HWND below = Show(WS_POPUP, RECT{150, 150, 300, 300});
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 232, 232}, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, 0, SW_SHOWNA);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    QRegion diamond;
    for (int y = 0; y < 32; ++y) {
        // The half width grows from 1 in row 0 to 16 in rows 15 and 16 and shrinks to 1 in row 31.
        // Row 2 covers columns 13 to 18, so the click at (2, 2) falls outside.
        const int half = y < 16 ? y + 1 : 32 - y; // of each row's run
        const HRGN run = CreateRectRgn(16 - half, y, 16 + half, y + 1);
        CombineRgn(region, region, run, RGN_OR);
        // CombineRgn has copied the run into the region, so each run can be deleted at once.
        DeleteObject(ToGdiObject(run));
        diamond += QRect(16 - half, y, 2 * half, 1);
    }
    // On success the window system owns the region, so it is neither used nor deleted afterwards.
    ASSERT_EQ(SetWindowRgn(popup, region, TRUE), 1);
    SettleDesktop();
    EXPECT_EQ(QtWindow(popup)->mask(), diamond);

    // Gives the window that got the button press and its position, or a null pair unless exactly
    // one press was recorded, so a click delivered twice fails as well.
    const auto clickOnPopup = [&](QPoint at) {
        ClearRecord();
        QTest::mouseClick(QtWindow(popup), Qt::LeftButton, Qt::NoModifier, at);
        SettleDesktop();
        const auto downs = Recorded({WM_LBUTTONDOWN});
        return downs.size() == 1 ? std::pair(downs[0].hwnd, downs[0].lParam) : std::pair(HWND(nullptr), LPARAM(0));
    };
    EXPECT_EQ(clickOnPopup(QPoint(2, 2)), std::pair(below, LPARAM(MAKELPARAM(52, 52)))); // outside the diamond
    EXPECT_EQ(clickOnPopup(QPoint(16, 16)), std::pair(popup, LPARAM(MAKELPARAM(16, 16))));

    // The layered style has to come first: SetLayeredWindowAttributes fails on a window without
    // it.
    SetWindowLongPtrW(popup, GWL_EXSTYLE, GetWindowLongPtrW(popup, GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(popup, 0, 128, LWA_ALPHA));
    SettleDesktop();
    EXPECT_DOUBLE_EQ(QtWindow(popup)->opacity(), 128 / 255.0);
    // Fading alone must not let input through; that takes WS_EX_TRANSPARENT as well, set next.
    EXPECT_FALSE(QtWindow(popup)->flags() & Qt::WindowTransparentForInput);

    SetWindowLongPtrW(popup, GWL_EXSTYLE, GetWindowLongPtrW(popup, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    SettleDesktop();
    EXPECT_TRUE(QtWindow(popup)->flags() & Qt::WindowTransparentForInput);
    // QTest still hands the click to the popup's QWindow, so it is the window system that must
    // pass it on: 16 + 50 gives 66.
    EXPECT_EQ(clickOnPopup(QPoint(16, 16)), std::pair(below, LPARAM(MAKELPARAM(66, 66))));
}

// Runs of pixels with alpha that start and end anywhere in a row, a band
// along the diagonal, each become their row's rectangle of the mask.
TEST_F(WindowKindsTest, TheMaskFollowsRunsOfPixelsWithAlphaWhereverTheyLie) {
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 232, 232}, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    TTopLevelState state = TopLevelStateOf(popup);
    state.perPixelAlpha = true;
    TSurface& surface = *WindowSurface(popup);
    QRegion band;
    for (int y = 0; y < 32; ++y) {
        // The run's length changes from row to row and is cut at the edge: row 6 ends at 6 + 1 + 6
        // = 13, row 7 at 8 with a single pixel, and row 30 would end at 33 but stops at 32.
        const int end = std::min(32, y + 1 + y % 7);
        // The pixel on the diagonal has alpha 1, the least that must still count, while the pixels
        // outside the run are white with alpha 0 and must not count for their colour.
        for (int x = 0; x < 32; ++x) surface.Row(y)[x] = x >= y && x < end ? (x == y ? 0x01000000u : 0xFF00FF00u) : 0x00FFFFFFu;
        band += QRect(y, y, end - y, 1);
    }
    Presenter().TopLevelChanged(popup, state);
    const RECT all{0, 0, 32, 32};
    Presenter().Present(popup, surface, std::span(&all, 1));
    EXPECT_EQ(QtWindow(popup)->mask(), band);
}

// Pixels handed to a layered popup with their own alpha: the QWindow takes an
// alpha channel, its place and size, and a mask of the pixels not transparent.
TEST_F(WindowKindsTest, PixelsGivenToALayeredPopupReachItsQWindowWithTheirAlpha) {
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 232, 232}, WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, 0, SW_SHOWNA);
    TCanvas canvas(4, 2);
    canvas.Fill(0);
    // Colours are premultiplied, as UpdateLayeredWindow expects with AC_SRC_ALPHA: no colour byte
    // exceeds its pixel's alpha, as in alpha 0x80 with a channel of 0x80.
    canvas.At(0, 0) = 0xFF0000FF;
    canvas.At(1, 0) = 0x80000080;
    canvas.At(3, 1) = 0x40400000;
    POINT at{300, 310};
    SIZE size{4, 2};
    // A constant alpha of 255 leaves the pixels' own alpha as it is.
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The same call moves the popup to (300, 310) and shrinks it from 32 x 32 to 4 x 2.
    ASSERT_TRUE(UpdateLayeredWindow(popup, nullptr, &at, &size, canvas.dc, nullptr, 0, &own, ULW_ALPHA));
    SettleDesktop();
    EXPECT_EQ(QtWindow(popup)->geometry(), QRect(300, 310, 4, 2));
    EXPECT_GE(QtWindow(popup)->requestedFormat().alphaBufferSize(), 8);
    // Pixels 0 and 1 of the first row form one run and pixel 3 of the second row another; the rest
    // were filled with 0.
    EXPECT_EQ(QtWindow(popup)->mask(), QRegion(0, 0, 2, 1) + QRegion(3, 1, 1, 1));
}

// Nothing composes windows on the offscreen platform: whether it shows
// translucency is what tests say, and the entry of UpdateLayeredWindow follows.
TEST_F(WindowKindsTest, TheOffscreenDesktopShowsTranslucencyAsTestsSay) {
    // Looked up anew at each call, because the answer has to change with the setting.
    const auto entry = [] { return GetProcAddress(GetModuleHandleW(u"user32"), "UpdateLayeredWindow"); };
    EXPECT_FALSE(Presenter().ShowsTranslucentTopLevels());
    // On and then off again, which shows that the entry also disappears and leaves the setting as
    // the test found it.
    for (const bool translucent : {true, false}) {
        SetHeadlessTranslucency(translucent);
        EXPECT_EQ(Presenter().ShowsTranslucentTopLevels(), translucent);
        EXPECT_EQ(reinterpret_cast<void*>(entry()), translucent ? reinterpret_cast<void*>(&UpdateLayeredWindow) : nullptr);
    }
}

TEST_F(WindowKindsTest, TheOffscreenDesktopRefusesToMoveWindowsItself) {
    const HWND alert = Show(WS_POPUP, RECT{100, 100, 300, 200}, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, 0, SW_SHOWNA);
    // Qualified to reach the function at global scope, which returns a pointer; the unqualified
    // Presenter() in the other tests gives the object itself.
    EXPECT_FALSE(::Presenter()->StartSystemMove(alert));
}

} // namespace
