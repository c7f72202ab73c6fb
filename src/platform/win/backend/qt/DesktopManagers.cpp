#include "platform/win/backend/qt/DesktopManagers.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

xcb_connection_t* QtXcbConnection() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

namespace {

#if QT_CONFIG(xcb)
// The number of the screen $DISPLAY names, which Qt connects to.
int DisplayScreen() {
    char* host = nullptr;
    int display = 0, screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    return screen;
}

xcb_window_t RootWindow(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; roots.rem; xcb_screen_next(&roots), --screen)
        if (screen == 0) return roots.data->root;
    return XCB_WINDOW_NONE;
}

// An atom that exists already, or none: a name never interned was never set.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.data()), nullptr);
    const xcb_atom_t found = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    return found;
}

// The window a WINDOW property of Window names, or none.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

// A running window manager names a window of its own on the root window, and
// that window names itself: a name left behind by one that ended names a
// window that is gone.
bool X11WindowManagerRuns() {
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return false;
    const xcb_window_t root = RootWindow(connection, DisplayScreen());
    const xcb_atom_t check = ExistingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (root == XCB_WINDOW_NONE || check == XCB_ATOM_NONE) return false;
    const xcb_window_t manager = WindowProperty(connection, root, check);
    return manager != XCB_WINDOW_NONE && WindowProperty(connection, manager, check) == manager;
}
#endif

} // namespace

bool WindowManagerRuns() {
    const QString platform = QGuiApplication::platformName();
#if QT_CONFIG(xcb)
    if (platform == u"xcb") return X11WindowManagerRuns();
#endif
    return platform.startsWith(u"wayland");
}

std::optional<QRect> X11TaskBarButton(WId window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return std::nullopt;
    const xcb_atom_t geometry = ExistingAtom(connection, "_NET_WM_ICON_GEOMETRY");
    if (geometry == XCB_ATOM_NONE) return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, xcb_window_t(window), geometry, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QRect> button;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The place may lie left of or above the root window's origin.
        const QRect place{int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3])};
        if (!place.isEmpty()) button = place;
    }
    std::free(reply);
    return button;
#else
    (void)window;
    return std::nullopt;
#endif
}

bool X11CompositingManagerRuns() {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return false;
    const xcb_atom_t selection = ExistingAtom(connection, "_NET_WM_CM_S" + std::to_string(DisplayScreen()));
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
#else
    return false;
#endif
}
