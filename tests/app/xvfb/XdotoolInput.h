#pragma once
// A user's hands on the test's X server: pointer and keys through xdotool
// (the X server's test extension, so the program sees the events as a real
// keyboard's and mouse's); and a user's eyes: the top-level windows a program
// has on the screen, asked of the server.

#include <sys/types.h>

#include <string>
#include <vector>

#include <QMargins>
#include <QPoint>
#include <QRect>

// Runs xdotool with Arguments; what it printed, empty when it failed.
std::string Xdotool(const std::vector<std::string>& arguments);

struct TMappedWindow {
    std::string id;
    QRect rect; // its client area on the screen
};

// The viewable top-level windows of the program Pid (by their _NET_WM_PID),
// bottom first.
std::vector<TMappedWindow> MappedWindows(pid_t pid);

// What the window manager's frame adds around the top-level window Id on each
// side (its _NET_FRAME_EXTENTS: left, right, top, bottom); zeros without one.
QMargins FrameExtents(const std::string& id);

// Moves the pointer to Point, then presses and releases Button there (1 left, 3 right).
void ClickAt(QPoint point, int button = 1);
// Keys as xdotool names them ("ctrl+n", "Return", "alt+Down"), pressed in turn
// on the window that has the keyboard.
void PressKeys(const std::vector<std::string>& keys);
// Types Text (UTF-8) on the window that has the keyboard.
void TypeText(const std::string& text);
