#include "XdotoolInput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Last: its macros would reach into the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// Pause between typed keys: long enough for the program to take each one in
// turn while it runs under the sanitizers.
constexpr const char* kKeyDelayMs = "40";
constexpr const char* kMappedKeyDelayMs = "150";

// A window may go between the listing and the question about it.
int IgnoreServerErrors(Display*, XErrorEvent*) { return 0; }

Display* Server() {
    static Display* const display = [] {
        XSetErrorHandler(&IgnoreServerErrors);
        return XOpenDisplay(nullptr);
    }();
    return display;
}

// The _NET_WM_PID of Window; 0 when it has none.
pid_t WindowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items == 1)
        pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The viewable windows of Pid below Parent, bottom first: the program's own
// top-level windows, also inside the window manager's frames (which belong
// to no program).
void CollectWindows(Display* display, Window parent, pid_t pid, std::vector<TMappedWindow>& windows) {
    Window root = 0, above = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &above, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        const pid_t owner = WindowPid(display, children[i]);
        int x = 0, y = 0;
        Window child = 0;
        if (owner == pid && XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child))
            windows.push_back({std::to_string(children[i]), QRect(x, y, attributes.width, attributes.height)});
        else if (owner == 0)
            CollectWindows(display, children[i], pid, windows);
    }
    if (children) XFree(children);
}

} // namespace

std::string Xdotool(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> words{"/usr/bin/xdotool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    if (spawned == 0) {
        char buffer[512];
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, size_t(got));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) printed.clear();
    }
    close(out[0]);
    return printed;
}

std::vector<TMappedWindow> MappedWindows(pid_t pid) {
    std::vector<TMappedWindow> windows;
    if (Display* display = Server()) CollectWindows(display, DefaultRootWindow(display), pid, windows);
    return windows;
}

QMargins FrameExtents(const std::string& id) {
    Display* display = Server();
    if (!display) return {};
    const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QMargins extents;
    if (XGetWindowProperty(display, Window(std::stoul(id)), extentsAtom, 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32 && items == 4) {
        const auto* sides = reinterpret_cast<const unsigned long*>(data);
        extents = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    if (data) XFree(data);
    return extents;
}

void ClickAt(QPoint point, int button) {
    Xdotool({"mousemove", "--sync", std::to_string(point.x()), std::to_string(point.y()), "click",
             std::to_string(button)});
}

void PressKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments{"key", "--clearmodifiers", "--delay", kKeyDelayMs};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Xdotool(arguments);
}

void TypeText(const std::string& text) {
    // A character without a key of the keyboard map is typed through a key
    // xdotool maps for it: one at a time, with time for the program to take
    // in each new map before the key comes.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        const bool plain = static_cast<unsigned char>(text[start]) < 0x80;
        if (plain) {
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
        } else {
            ++end;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        }
        Xdotool({"type", "--clearmodifiers", "--delay", plain ? kKeyDelayMs : kMappedKeyDelayMs,
                 text.substr(start, end - start)});
        if (!plain) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        start = end;
    }
}
