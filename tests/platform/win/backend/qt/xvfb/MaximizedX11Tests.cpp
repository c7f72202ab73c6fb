// A window maximised before it is shown, under a window manager (openbox):
// the window manager restores it, on its own, to the geometry the window was
// mapped with, which must be its normal rectangle and not the work area. The
// window manager's restore is watched from a connection of the test's own
// while our event loop stands still, so only the window manager has acted.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <QWindow>

#include "XcbScreen.h"
#include "app/xvfb/WindowManager.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/DesktopManagers.h"
#include "platform/win/backend/qt/QtPresenter.h"

namespace {

// A connection of the test's own to the X server, as a pager would have.
class TPagerConnection {
public:
    TPagerConnection() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        state_ = Atom("_NET_WM_STATE");
        maximizedVert_ = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
        maximizedHorz_ = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    ~TPagerConnection() { xcb_disconnect(connection_); }
    TPagerConnection(const TPagerConnection&) = delete;
    TPagerConnection& operator=(const TPagerConnection&) = delete;

    bool Connected() const { return root_ != XCB_WINDOW_NONE; }

    // Asks the window manager to take Window out of the maximised state.
    void AskToRestore(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state_;
        message.data.data32[0] = 0; // remove
        message.data.data32[1] = maximizedVert_;
        message.data.data32[2] = maximizedHorz_;
        message.data.data32[3] = 2; // from a pager
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    bool Maximized(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, state_, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool maximized = false;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                maximized = maximized || atoms[i] == maximizedVert_ || atoms[i] == maximizedHorz_;
        }
        std::free(reply);
        return maximized;
    }

    SIZE Size(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        const SIZE size = geometry ? SIZE{geometry->width, geometry->height} : SIZE{};
        std::free(geometry);
        return size;
    }

private:
    xcb_atom_t Atom(std::string_view name) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.data()), nullptr);
        const xcb_atom_t found = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t state_ = XCB_ATOM_NONE, maximizedVert_ = XCB_ATOM_NONE, maximizedHorz_ = XCB_ATOM_NONE;
};

// Polls without running our event loop until Done holds, for at most five seconds.
template <typename TDone>
bool WaitWithoutEvents(TDone done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(MaximizedOnX, AWindowManagerIsSeenOnlyWhileItRuns) {
    EXPECT_FALSE(WindowManagerRuns()) << "Xvfb alone";
    {
        const TWindowManager openbox;
        ASSERT_TRUE(openbox.Ready());
        EXPECT_TRUE(WindowManagerRuns());
    }
    EXPECT_FALSE(WindowManagerRuns()) << "once it has ended";
}

TEST(MaximizedOnX, TheWindowManagerRestoresAWindowMaximisedBeforeItWasShownToItsNormalRectangle) {
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    TPagerConnection pager;
    ASSERT_TRUE(pager.Connected());
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11MaximizedTestWindow";
    RegisterClassW(&wc);
    const HWND hwnd = CreateWindowExW(0, wc.lpszClassName, u"最大化 test", WS_OVERLAPPEDWINDOW, 120, 90, 420, 310,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    const RECT& normal = placement.rcNormalPosition;
    const SIZE normalSize{normal.right - normal.left, normal.bottom - normal.top};

    const QWindow* window = InstalledQtPresenter()->WindowOf(hwnd);
    ASSERT_TRUE(window);
    const xcb_window_t id = xcb_window_t(window->winId());
    ASSERT_TRUE(SettleUntil([&] { return pager.Maximized(id) && pager.Size(id).cx > normalSize.cx; }))
        << "maximised by the window manager";

    pager.AskToRestore(id);
    ASSERT_TRUE(WaitWithoutEvents([&] { return !pager.Maximized(id) && pager.Size(id).cx <= normalSize.cx; }))
        << "restored by the window manager alone to " << pager.Size(id).cx << "x" << pager.Size(id).cy
        << ", its normal size " << normalSize.cx << "x" << normalSize.cy;
    const SIZE restored = pager.Size(id);
    EXPECT_EQ(restored.cx, normalSize.cx);
    EXPECT_EQ(restored.cy, normalSize.cy);

    // Told of it, the window system agrees: restored at its normal size.
    EXPECT_TRUE(SettleUntil([&] {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return !IsZoomed(hwnd) && r.right - r.left == normalSize.cx && r.bottom - r.top == normalSize.cy;
    }));
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, nullptr);
    SettleDesktop();
}

} // namespace
