#pragma once
// A compositing manager as the X server sees one: a client of the test's own
// that owns the screen's _NET_WM_CM_S0 selection (Xvfb's one screen) while it
// lives, and composes nothing.

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

class TXcbSelectionOwner {
public:
    TXcbSelectionOwner() : connection_(xcb_connect(nullptr, &screenNumber_)) {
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
    ~TXcbSelectionOwner() {
        if (owned_) SetOwner(XCB_WINDOW_NONE);
        xcb_disconnect(connection_);
    }
    TXcbSelectionOwner(const TXcbSelectionOwner&) = delete;
    TXcbSelectionOwner& operator=(const TXcbSelectionOwner&) = delete;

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
