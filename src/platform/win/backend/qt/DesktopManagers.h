#pragma once
// What else manages the desktop Qt connected to.

#include <optional>
#include <vector>

#include <QRect>
#include <QWindow>

struct xcb_connection_t;

// Qt's connection to the X server; null on other platforms.
xcb_connection_t* QtXcbConnection();

// Whether a window manager places and sizes our top-level windows: on X11 one
// that names itself on the root window runs; a Wayland compositor always does;
// the offscreen and minimal platforms have none.
bool WindowManagerRuns();

// Whether a compositing manager runs on the X screen Qt connected to: one owns
// the screen's _NET_WM_CM_S<n> selection while it runs (a window manager that
// only frames windows, such as openbox, does not).
bool X11CompositingManagerRuns();

// Where a task bar shows the X window's button: the _NET_WM_ICON_GEOMETRY it
// set on the window (x, y, width and height on the root window); nothing
// where no task bar set one, or one without room.
std::optional<QRect> X11TaskBarButton(WId window);

// Marks the X window as one of the program's windows (_OSTREL_WINDOW, holding
// the id of the process that shows it), so that its other copies find it.
void X11MarkProgramWindow(WId window);

// The frames, on the root window, of the dialogs the program's other copies
// show (forms that can be neither minimised nor maximised: wizards, dialogs,
// message boxes): the viewable marked windows of type dialog among the window
// manager's clients (without one, among the root window's children), but Own.
std::vector<QRect> X11OtherCopiesDialogs(const std::vector<WId>& own);
