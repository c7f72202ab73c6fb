#pragma once
// A window manager of the test's own, on a connection of its own to the X
// server: it takes the redirection of the root's children and answers each
// request to place or size a window as the test says, without frames. While
// the test waits for a request, it maps the windows asked to be mapped and
// grants what only restacks.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "XcbScreen.h"
#include "platform/win/Types.h"

class TScriptedWindowManager {
public:
    struct TRequest {
        xcb_window_t window;
        RECT rect; // on the screen
    };

    TScriptedWindowManager() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &events));
        ready_ = !error;
        std::free(error);
    }
    ~TScriptedWindowManager() { xcb_disconnect(connection_); }
    TScriptedWindowManager(const TScriptedWindowManager&) = delete;
    TScriptedWindowManager& operator=(const TScriptedWindowManager&) = delete;

    bool Ready() const { return ready_; }

    // Grants every request, our event loop running meanwhile, until Done holds; false after five seconds.
    template <typename TDone>
    bool Serve(TDone done) {
        return Poll(XCB_WINDOW_NONE, [&](const std::optional<TRequest>&) { return done(); });
    }

    // The next request to place or size Window, our event loop running
    // meanwhile; none within five seconds.
    std::optional<TRequest> Next(xcb_window_t window) {
        std::optional<TRequest> next;
        Poll(window, [&](const std::optional<TRequest>& request) {
            next = request;
            return next.has_value();
        });
        return next;
    }

    // Places the window at R, asked for or not (a user's drag goes through the window manager so).
    void Place(xcb_window_t window, const RECT& r) {
        const uint32_t values[] = {uint32_t(r.left), uint32_t(r.top), uint32_t(r.right - r.left),
                                   uint32_t(r.bottom - r.top)};
        xcb_configure_window(connection_, window, kGeometry, values);
        Sync();
    }
    void Grant(const TRequest& request) { Place(request.window, request.rect); }
    // The window stays as it is, and its client hears so.
    void Refuse(const TRequest& request) {
        const RECT r = Geometry(request.window);
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = request.window;
        notice.window = request.window;
        notice.x = int16_t(r.left);
        notice.y = int16_t(r.top);
        notice.width = uint16_t(r.right - r.left);
        notice.height = uint16_t(r.bottom - r.top);
        xcb_send_event(connection_, 0, request.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&notice));
        Sync();
    }

    RECT Geometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        const RECT r = geometry ? RECT{geometry->x, geometry->y, geometry->x + geometry->width,
                                       geometry->y + geometry->height}
                                : RECT{};
        std::free(geometry);
        return r;
    }

private:
    static constexpr uint16_t kGeometry =
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;

    // The server has done what was asked.
    void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    // Handles the events that come until Done, told each one's request for Wanted, holds.
    template <typename TDone>
    bool Poll(xcb_window_t wanted, TDone done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            SettleDesktop();
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const std::optional<TRequest> request = Handle(*event, wanted);
                std::free(event);
                if (done(request)) return true;
            }
            if (done(std::nullopt)) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A request to place or size Wanted, which is left to the test; the rest is granted.
    std::optional<TRequest> Handle(const xcb_generic_event_t& event, xcb_window_t wanted) {
        switch (event.response_type & 0x7F) {
        case XCB_MAP_REQUEST:
            xcb_map_window(connection_, reinterpret_cast<const xcb_map_request_event_t&>(event).window);
            Sync();
            return std::nullopt;
        case XCB_CONFIGURE_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
            const RECT now = Geometry(request.window);
            const auto take = [&](uint16_t bit, LONG asked, LONG otherwise) {
                return request.value_mask & bit ? asked : otherwise;
            };
            const LONG x = take(XCB_CONFIG_WINDOW_X, request.x, now.left);
            const LONG y = take(XCB_CONFIG_WINDOW_Y, request.y, now.top);
            const RECT rect{x, y, x + take(XCB_CONFIG_WINDOW_WIDTH, request.width, now.right - now.left),
                            y + take(XCB_CONFIG_WINDOW_HEIGHT, request.height, now.bottom - now.top)};
            if (request.window == wanted && (request.value_mask & kGeometry)) return TRequest{request.window, rect};
            if (request.value_mask & kGeometry) Place(request.window, rect);
            if (request.value_mask & XCB_CONFIG_WINDOW_STACK_MODE) {
                const uint32_t mode = request.stack_mode;
                xcb_configure_window(connection_, request.window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
                Sync();
            }
            return std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    bool ready_ = false;
};
