// Whether the X desktop shows translucent windows: only while a compositing
// manager owns the screen's _NET_WM_CM_S0 selection (Xvfb's one screen), which
// a client of our own claims here; openbox, a window manager that composes
// nothing, leaves the answer false. The entry of UpdateLayeredWindow follows.
// Without one, a layered popup still shows its opaque pixels and lets what
// lies below show through its transparent ones.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "XcbScreen.h"
#include "app/xvfb/WindowManager.h"
#include "platform/win/GdiFixture.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

// A client of its own that owns the compositing manager's selection while it lives.
class TSelectionOwner {
public:
    TSelectionOwner() : connection_(xcb_connect(nullptr, &screenNumber_)) {
        if (xcb_connection_has_error(connection_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        constexpr std::string_view name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.data()), nullptr);
        if (!atom) return;
        selection_ = atom->atom;
        std::free(atom);
        owned_ = SetOwner(window_) == window_;
    }
    // Gives the selection up before it goes: the server would notice a closed
    // connection only some time later.
    ~TSelectionOwner() {
        if (owned_) SetOwner(XCB_WINDOW_NONE);
        xcb_disconnect(connection_);
    }
    TSelectionOwner(const TSelectionOwner&) = delete;
    TSelectionOwner& operator=(const TSelectionOwner&) = delete;

    bool Owned() const { return owned_; }

private:
    // The owner as the server has it once it has done the change.
    xcb_window_t SetOwner(xcb_window_t window) {
        xcb_set_selection_owner(connection_, window, selection_, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const xcb_window_t now = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(owner);
        return now;
    }

    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    bool owned_ = false;
};

bool EntryAnswered() {
    return GetProcAddress(GetModuleHandleW(u"user32"), "UpdateLayeredWindow") != nullptr;
}

TEST(TranslucencyOnX, ShownOnlyWhileACompositingManagerOwnsTheScreensSelection) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_FALSE(Presenter()->ShowsTranslucentTopLevels()) << "Xvfb alone";
    EXPECT_FALSE(EntryAnswered());
    {
        const TSelectionOwner manager;
        ASSERT_TRUE(manager.Owned());
        EXPECT_TRUE(Presenter()->ShowsTranslucentTopLevels());
        EXPECT_TRUE(EntryAnswered());
    }
    EXPECT_FALSE(Presenter()->ShowsTranslucentTopLevels()) << "its owner gone";
    EXPECT_FALSE(EntryAnswered());
}

TEST(TranslucencyOnX, NotShownUnderAWindowManagerThatComposesNothing) {
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    EXPECT_FALSE(Presenter()->ShowsTranslucentTopLevels());
    EXPECT_FALSE(EntryAnswered());
}

// A popup in the window colour (white) at (100, 100), 200 x 100, and above it at (120, 120) a layered
// one given 40 x 20 pixels: opaque red on the left half, transparent on the right.
TEST(TranslucencyOnX, ALayeredPopupShowsItsOpaquePixelsAndTheWindowBelowThroughTheOthers) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11LayeredTestWindow";
    RegisterClassW(&wc);
    const HWND below = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    const HWND layered = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, wc.lpszClassName, u"", WS_POPUP, 0, 0, 1,
                                         1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(below && layered);
    TCanvas canvas(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) canvas.At(x, y) = x < 20 ? 0xFFFF0000u : 0u;
    POINT at{120, 120};
    SIZE size{40, 20};
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, canvas.dc, nullptr, 0, &own, ULW_ALPHA));
    ShowWindow(layered, SW_SHOWNA);
    const QRgb white = GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255) ? 0xFFFFFFu : 0u;
    ASSERT_EQ(white, 0xFFFFFFu) << "the window colour is white";
    QImage screen;
    const auto shows = [&] {
        screen = GrabScreen();
        return (screen.pixel(125, 125) & 0xFFFFFF) == 0xFF0000u && (screen.pixel(150, 125) & 0xFFFFFF) == white &&
               (screen.pixel(105, 105) & 0xFFFFFF) == white;
    };
    const bool shown = SettleUntil(shows);
    screen.save(WIN_QT_XVFB_SCREEN_PNG, "PNG");
    EXPECT_TRUE(shown) << "opaque half " << std::hex << screen.pixel(125, 125) << ", transparent half "
                       << screen.pixel(150, 125) << ", beside it " << screen.pixel(105, 105);
    DestroyWindow(layered);
    DestroyWindow(below);
    UnregisterClassW(wc.lpszClassName, nullptr);
    SettleDesktop();
}

} // namespace
