#include "XdotoolInput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/rtl/String.h"

// Last: its macros would reach into the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// Pause between typed keys: long enough for the program to take each one in
// turn while it runs under the sanitizers.
constexpr const char* kKeyDelayMs = "40";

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


// The keysym of a Unicode character: Latin-1 ones are their own.
KeySym CharacterKeysym(char32_t ch) { return ch < 0x100 ? KeySym(ch) : KeySym(0x01000000 | ch); }

// Gives every character of Text that no key of the keyboard map types a
// spare key of its own, and keeps those keys to the end of the server. Left
// to itself xdotool maps a key for one character, types it and takes the key
// back at once: a program that reads the new map only after that, as a
// loaded one does, sees a key of nothing, and the character is lost.
void MapCharactersOntoSpareKeys(const std::string& text) {
    Display* display = Server();
    if (!display) return;
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
    if (!map) return;
    const auto keyOf = [&](int keycode) { return map + size_t(keycode - first) * size_t(perKey); };
    const auto mapped = [&](KeySym keysym) {
        for (int keycode = first; keycode <= last; ++keycode)
            for (int k = 0; k < perKey; ++k)
                if (keyOf(keycode)[k] == keysym) return true;
        return false;
    };
    const auto spare = [&](int keycode) {
        for (int k = 0; k < perKey; ++k)
            if (keyOf(keycode)[k] != NoSymbol) return false;
        return true;
    };
    int keycode = last;
    for (const char32_t ch : String::FromUtf8(text).ToUtf32()) {
        const KeySym keysym = CharacterKeysym(ch);
        if (ch < 0x80 || mapped(keysym)) continue;
        while (keycode >= first && !spare(keycode)) --keycode;
        if (keycode < first) break; // no spare key left: xdotool maps one of its own
        KeySym both[] = {keysym, keysym};
        XChangeKeyboardMapping(display, keycode, 2, both, 1);
        for (int k = 0; k < perKey; ++k) keyOf(keycode)[k] = k < 2 ? keysym : NoSymbol;
        --keycode;
    }
    XFree(map);
    XSync(display, False);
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
    MapCharactersOntoSpareKeys(text);
    Xdotool({"type", "--clearmodifiers", "--delay", kKeyDelayMs, text});
}
