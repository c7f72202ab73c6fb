#pragma once
// A connection of our own to the X server the tests run on, standing for
// another program: a window of its own that holds the input focus, what the
// server says about any window (place, stacking, properties, input focus),
// the root window's pixels, and clicks sent to a window. Kept apart from the
// window system's headers, whose names Xlib's would clash with.

#include <cstdint>
#include <vector>

struct _XDisplay;

// A rectangle on the root window.
struct TXRootRect {
    int left, top, right, bottom;
    bool operator==(const TXRootRect&) const = default;
};

class TXServerProbe {
public:
    // Connects to DISPLAY and maps a plain window at the given place that takes the input focus.
    TXServerProbe(int left, int top, int width, int height);
    ~TXServerProbe();
    TXServerProbe(const TXServerProbe&) = delete;
    TXServerProbe& operator=(const TXServerProbe&) = delete;

    unsigned long OwnWindow() const noexcept { return own_; }
    // Maps a window at the given place below all others, left alone by a
    // window manager, that shows white once and never repaints (it has no
    // background and nobody answers its exposes): a part of it uncovered
    // keeps what the screen showed there, as a slow or busy program's window
    // does. It takes the place of the one mapped before.
    void MapBareWindow(int left, int top, int width, int height);
    unsigned long Focus() const;
    TXRootRect RootRect(unsigned long window) const;
    // Whether the window manager is told to leave the window alone.
    bool OverrideRedirect(unsigned long window) const;
    // The window's place among the root window's children, bottom first; -1 when not one of them.
    int StackIndex(unsigned long window) const;
    // The 32-bit values of a property, empty when it is not set.
    std::vector<unsigned long> Property(unsigned long window, const char* name) const;
    unsigned long AtomOf(const char* name) const;
    // The root window's pixels in Rect, 0xRRGGBB, row by row.
    std::vector<uint32_t> RootPixels(TXRootRect rect) const;
    // A press and a release of the left button at (X, Y) of the window, sent as events.
    void Click(unsigned long window, int x, int y);
    // The server's pointer moved to (X, Y) of the root window, and its left
    // button pressed or released, as a user's mouse does (the XTEST
    // extension): the server decides which window, or whose grab, takes the
    // events. False without the extension.
    bool MovePointer(int x, int y);
    bool LeftButton(bool down);
    // Waits until the server has done what this connection asked.
    void Sync();
    // Waits until the window manager has handled what the server told it
    // before (it answers a question of this connection); false after Seconds
    // without an answer.
    bool SyncWindowManager(int seconds = 10);

private:
    _XDisplay* display_;
    // The extension's calls, looked up by name: its library is installed without its headers.
    void* xtest_ = nullptr;
    int (*fakeMotion_)(_XDisplay*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton_)(_XDisplay*, unsigned int, int, unsigned long) = nullptr;
    unsigned long root_;
    unsigned long own_;
    unsigned long bare_ = 0;
};
