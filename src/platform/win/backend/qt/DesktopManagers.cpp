/*
 * Asks the X server about the window manager, the compositing manager, task bar buttons and the
 * dialogs of the program's other copies, over the connection Qt already holds. The X11 queries
 * look up their atoms by name first, and answer empty or false when one they depend on does not
 * exist. X11MarkProgramWindow writes the property that X11OtherCopiesDialogs looks for in another
 * process. Replies belong to the caller in xcb, so the helpers free each one, null or not, before
 * returning. Where Qt is built without xcb, the X11 functions compile to empty answers.
 */
#include "platform/win/backend/qt/DesktopManagers.h"

#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

xcb_connection_t* QtXcbConnection() {
#if QT_CONFIG(xcb)
    // qGuiApp is null before the application object exists, and nativeInterface gives null on
    // other platforms. The connection stays Qt's, so callers must not close it.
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
    // With DISPLAY set to :0.1 the screen is 1; a name that does not parse counts as screen 0.
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    return screen;
}

xcb_window_t RootWindow(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The number counts down as the iterator advances: for screen 1 the first pass leaves 0 and
    // the second returns its root. A number past the last screen gives none.
    for (; roots.rem; xcb_screen_next(&roots), --screen)
        if (screen == 0) return roots.data->root;
    return XCB_WINDOW_NONE;
}

// The property each of the program's windows carries on X.
constexpr const char* kProgramMark = "_OSTREL_WINDOW";

// An atom that exists already, or none: a name never interned was never set.
// Not OnlyIfExists, the name is interned.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, const std::string& name, bool onlyIfExists = true) {
    // Sends the request and waits at once, so each lookup costs a round trip. A failed one gives a
    // null reply, which reads as no atom.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists, uint16_t(name.size()), name.data()), nullptr);
    const xcb_atom_t found = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    return found;
}

// The window a WINDOW property of Window names, or none.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    // A missing property still gets a reply, with type none and no bytes, so type, format and
    // length are checked before the value is read.
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

// The 32-bit values of the property a request asked for, when it has Type.
std::vector<uint32_t> Values32(xcb_connection_t* connection, xcb_get_property_cookie_t request, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, request, nullptr);
    std::vector<uint32_t> values;
    // A property of another type comes back without its value, so it gives an empty list, just
    // like a failed request.
    if (reply && reply->type == type && reply->format == 32) {
        const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 16 bytes make four values.
        values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Only sends the request. The cookie goes to Values32, which waits for the answer, so several
// requests can be under way together. Count is in 32-bit units.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, uint32_t count) {
    return xcb_get_property(connection, 0, window, property, type, 0, count);
}

// The top-level windows of other programs: the window manager's clients
// (bottom first), or without one the root window's children.
std::vector<xcb_window_t> TopLevelWindows(xcb_connection_t* connection, xcb_window_t root) {
    constexpr uint32_t kMostWindows = 4096;
    // The stacking list comes first for its order. A list that is missing or empty passes on to
    // the next one, and in the end to the window tree, whose children are bottom first too.
    for (const char* list : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"})
        if (const xcb_atom_t atom = ExistingAtom(connection, list); atom != XCB_ATOM_NONE)
            if (std::vector<uint32_t> clients =
                    Values32(connection, AskProperty(connection, root, atom, XCB_ATOM_WINDOW, kMostWindows),
                             XCB_ATOM_WINDOW);
                !clients.empty())
                return clients;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    std::vector<xcb_window_t> children;
    if (tree) {
        const xcb_window_t* first = xcb_query_tree_children(tree);
        children.assign(first, first + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return children;
}

// The frame of a viewable window on the root window: the window and the
// borders the window manager published (_NET_FRAME_EXTENTS); none when unmapped.
std::optional<QRect> ViewableFrame(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                                   xcb_atom_t extentsAtom) {
    // All four requests go out before the first answer is awaited, so a window costs about one
    // round trip, not four. If the window was destroyed meanwhile, the replies are null and there
    // is no frame.
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto geometryAsked = xcb_get_geometry(connection, window);
    // Geometry is relative to the parent, which may be a window manager's frame, so the client's
    // corner is translated to the root window.
    const auto placeAsked = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto extentsAsked = AskProperty(connection, window, extentsAtom, XCB_ATOM_CARDINAL, 4);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(connection, placeAsked, nullptr);
    std::vector<uint32_t> extents = Values32(connection, extentsAsked, XCB_ATOM_CARDINAL);
    std::optional<QRect> frame;
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry && place) {
        // The resize fills missing values with zeros, so a window without the property gets no
        // margins.
        extents.resize(4); // left, right, top, bottom; none without a window manager's frame
        // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. A 300 x 200 window
        // at 110, 130 with extents 5, 5, 30, 5 gives a frame of 310 x 235 at 105, 100.
        frame = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height)
                    .marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
    }
    std::free(attributes);
    std::free(geometry);
    std::free(place);
    return frame;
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
    // For a window that is gone the second request fails and reads as none, which cannot equal
    // manager.
    return manager != XCB_WINDOW_NONE && WindowProperty(connection, manager, check) == manager;
}
#endif

} // namespace

bool WindowManagerRuns() {
    const QString platform = QGuiApplication::platformName();
#if QT_CONFIG(xcb)
    if (platform == u"xcb") return X11WindowManagerRuns();
#endif
    // A prefix test, since the platform name may have a suffix, as in wayland-egl.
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
    // Four 32-bit values are 16 bytes; a shorter property is not a place.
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

void X11MarkProgramWindow(WId window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return;
    // False creates the atom when the first window is marked; until then the lookup in
    // X11OtherCopiesDialogs finds none and stops early.
    const xcb_atom_t mark = ExistingAtom(connection, kProgramMark, false);
    const uint32_t process = uint32_t(getpid());
    if (mark != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), mark, XCB_ATOM_CARDINAL, 32, 1,
                            &process);
#else
    (void)window;
#endif
}

std::vector<QRect> X11OtherCopiesDialogs(const std::vector<WId>& own) {
    std::vector<QRect> dialogs;
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return dialogs;
    const xcb_window_t root = RootWindow(connection, DisplayScreen());
    // Nothing was marked while the atom does not exist.
    const xcb_atom_t mark = ExistingAtom(connection, kProgramMark);
    if (root == XCB_WINDOW_NONE || mark == XCB_ATOM_NONE) return dialogs;
    const xcb_atom_t type = ExistingAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialogType = ExistingAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    if (type == XCB_ATOM_NONE || dialogType == XCB_ATOM_NONE) return dialogs;
    // May be none without ending the search: the request for it then fails, and the frames come
    // out without borders.
    const xcb_atom_t extents = ExistingAtom(connection, "_NET_FRAME_EXTENTS");
    std::vector<xcb_window_t> windows = TopLevelWindows(connection, root);
    std::erase_if(windows, [&own](xcb_window_t window) { return std::ranges::count(own, WId(window)) > 0; });
    // Asked all at once: one wait for the answers, not one a window.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
    for (const xcb_window_t window : windows)
        asked.emplace_back(AskProperty(connection, window, mark, XCB_ATOM_CARDINAL, 1),
                           AskProperty(connection, window, type, XCB_ATOM_ATOM, 32));
    // Both answers are fetched before a window is skipped, so that no reply stays queued in the
    // connection.
    for (size_t i = 0; i < windows.size(); ++i) {
        // Only the presence of the mark counts; the process id in it is not compared. This
        // process's windows were left out by their ids above.
        const bool marked = !Values32(connection, asked[i].first, XCB_ATOM_CARDINAL).empty();
        const std::vector<uint32_t> types = Values32(connection, asked[i].second, XCB_ATOM_ATOM);
        // A window may list several types, and dialog counts at any place among them.
        if (!marked || std::ranges::count(types, dialogType) == 0) continue;
        if (const std::optional<QRect> frame = ViewableFrame(connection, root, windows[i], extents))
            dialogs.push_back(*frame);
    }
#else
    (void)own;
#endif
    return dialogs;
}

bool X11CompositingManagerRuns() {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return false;
    // The name ends in the screen number: screen 0 has _NET_WM_CM_S0.
    const xcb_atom_t selection = ExistingAtom(connection, "_NET_WM_CM_S" + std::to_string(DisplayScreen()));
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    // The atom stays after a manager has ended, so only an owner shows that one runs now.
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
#else
    return false;
#endif
}
