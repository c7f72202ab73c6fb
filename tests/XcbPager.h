#pragma once
// A connection of the test's own to the X server, as a pager would have: it
// asks for a window's place and its window manager's states, and sends the
// window manager requests, while the program's own event loop stands still.

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

#include "platform/win/Types.h"

class TPagerConnection {
public:
    TPagerConnection() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        state_ = Atom("_NET_WM_STATE");
    }
    ~TPagerConnection() { xcb_disconnect(connection_); }
    TPagerConnection(const TPagerConnection&) = delete;
    TPagerConnection& operator=(const TPagerConnection&) = delete;

    bool Connected() const { return root_ != XCB_WINDOW_NONE; }

    // Asks the window manager to take Window out of the states named (0 for none).
    void AskToRemoveStates(xcb_window_t window, std::string_view first, std::string_view second) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state_;
        message.data.data32[0] = 0; // remove
        message.data.data32[1] = Atom(first);
        message.data.data32[2] = second.empty() ? xcb_atom_t(XCB_ATOM_NONE) : Atom(second);
        message.data.data32[3] = 2; // from a pager
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    // Whether the window manager's state of Window holds the state named.
    bool HasState(xcb_window_t window, std::string_view name) {
        const xcb_atom_t wanted = Atom(name);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, state_, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool found = false;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) found = found || atoms[i] == wanted;
        }
        std::free(reply);
        return found;
    }

    SIZE Size(xcb_window_t window) {
        const RECT r = Geometry(window);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    // Where Window lies on the screen; empty when it is gone.
    RECT Geometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        RECT r{};
        if (geometry && origin)
            r = RECT{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
        std::free(geometry);
        std::free(origin);
        return r;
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
    xcb_atom_t state_ = XCB_ATOM_NONE;
};
