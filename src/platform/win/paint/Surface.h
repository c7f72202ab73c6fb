#pragma once
// How what top-level windows draw into (pixels/Surface.h) reaches the screen.
// What changed is handed to the presenter when the thread is about to wait
// (and by the test helpers).

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/win/Constants.h"
#include "platform/win/pixels/Surface.h"
#include "platform/win/region/Region.h"

// What the presenter shows of a top-level window besides its pixels.
struct TTopLevelState {
    bool visible = false;
    RECT rect{}; // screen coordinates: the area we present
    RECT normalRect{}; // screen coordinates: where it goes restored (Rect while it is neither minimized nor maximized)
    DWORD style = 0, exStyle = 0;
    bool ownFrame = false; // the rectangle holds our own frame and caption: show it undecorated
    // A window of neither popup, caption nor frame covering its monitor: the
    // desktop shows it in its full-screen state, above its panels.
    bool fullScreen = false;
    HWND owner = nullptr;
    String title;
    BYTE alpha = 255;    // constant opacity of a layered window
    bool perPixelAlpha = false; // the surface's alpha bytes count (straight alpha)
    bool shaped = false; // a window region clips it to Shape (window coordinates)
    TRegion shape;
    HICON smallIcon = nullptr, bigIcon = nullptr;
    // The tracking sizes the window answered last (WM_GETMINMAXINFO); a
    // maximum not above 0 limits nothing.
    SIZE minTrackSize{}, maxTrackSize{};
};

class IPresenter {
public:
    virtual ~IPresenter() = default;
    // The surface of a visible top-level window changed in Dirty (surface coordinates).
    virtual void Present(HWND window, const TSurface& surface, std::span<const RECT> dirty) = 0;
    // Something of State changed (or may have); the window is alive.
    virtual void TopLevelChanged(HWND, const TTopLevelState&) {}
    // The window was destroyed, or became a child window.
    virtual void TopLevelDestroyed(HWND) {}
    // The shown window was brought above its peers (before it is moved or
    // sized in the same call): the desktop stacks it so where it stacks the
    // program's windows as asked.
    virtual void TopLevelRaised(HWND) {}
    // Moves an undecorated window with the pointer by the desktop's own means
    // (a press on its caption area is under way); false where the desktop
    // cannot, and the window system moves it itself.
    virtual bool StartSystemMove(HWND) { return false; }
    // Sizes it by Edge (a WMSZ_ value) in the same way.
    virtual bool StartSystemResize(HWND, UINT /*edge*/) { return false; }
    // The calling thread's input state changed: its active window (null:
    // none), its capture (null: none), the cursor (DesktopCursor), or what the
    // input method places its window by and whether the focus window takes
    // text (ImeCursorRect, ImeAcceptsText).
    virtual void ActiveChanged(HWND) {}
    virtual void CaptureChanged(HWND) {}
    virtual void CursorChanged() {}
    virtual void TextInputChanged() {}
    // Whether a top-level window's per-pixel alpha reaches the desktop as
    // translucency (something composes windows); where not, its pixels with
    // alpha 0 are cut away and the others are shown opaque. Asked from any thread.
    virtual bool ShowsTranslucentTopLevels() { return false; }
    // Whether something composes the desktop's top-level windows (a
    // compositing manager): the desktop's composition as "dwmapi" answers it.
    // Asked from any thread.
    virtual bool ComposesDesktop() { return false; }
    // Where the desktop's task bar shows the top-level window's button, in
    // screen coordinates, as the task bar published it; false where none did.
    virtual bool TaskBarButtonRect(HWND, RECT&) { return false; }
    // Where the program's other copies show their dialogs (wizards, dialogs,
    // message boxes) on the desktop, frames included, in screen coordinates.
    virtual std::vector<RECT> OtherCopiesDialogs() { return {}; }
};

// Keeps what was presented, for tests and headless runs.
class TMemoryPresenter : public IPresenter {
public:
    struct TFrame {
        HWND window;
        std::vector<RECT> dirty;
    };
    void Present(HWND window, const TSurface& surface, std::span<const RECT> dirty) override;
    void TopLevelChanged(HWND window, const TTopLevelState& state) override;
    void TopLevelDestroyed(HWND window) override;
    bool ShowsTranslucentTopLevels() override;
    bool ComposesDesktop() override;
    std::vector<TFrame> frames;
    std::map<HWND, TTopLevelState> states; // of live top-level windows
};

// What presenters without a desktop (the in-memory one, Qt's offscreen
// platform) answer ShowsTranslucentTopLevels with; tests set it. False until set.
void SetHeadlessTranslucency(bool translucent) noexcept;
bool HeadlessTranslucency() noexcept;
// And ComposesDesktop with: a desktop may show layered windows without being
// composed, as the window system's older desktops did. False until set.
void SetHeadlessComposition(bool composed) noexcept;
bool HeadlessComposition() noexcept;

// Process-wide; the in-memory presenter until another is set.
void SetPresenter(std::shared_ptr<IPresenter> presenter);
std::shared_ptr<IPresenter> Presenter();

// A top-level window's state as the presenter sees it; the window system hands
// it over after every change of it.
TTopLevelState TopLevelStateOf(HWND top);
void PresentTopLevelState(HWND top);

// The surface a window draws into (its top-level window's), on its thread; null otherwise.
TSurface* WindowSurface(HWND hwnd);
// Whether a top-level window of the calling thread, or a descendant, waits
// for WM_PAINT that will come: its surface is about to change and be presented.
bool AwaitsPaint(HWND top);
