// The screen DC. Other programs' pixels cannot be read, so the screen is this
// process's windows composed; what is drawn on it goes to an overlay window
// above them all that shows each pixel differing from what lies beneath and
// is transparent elsewhere (hidden when nothing differs).
#include "platform/win/core/Window.h"
#include "platform/win/gdi/DeviceContext.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScreenOverlay.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/win/window/Windows.h"

namespace {

constexpr const char16_t* kOverlayClass = u"OstrelScreenOverlay";

// The count is changed together with the pixels of the overlay's surface, so it can decide on
// showing or hiding without a scan. Code that writes those pixels has to adjust it by the same
// amount. The variable is thread-local: each thread has an overlay and a count of its own.
struct TOverlay {
    HWND window = nullptr;
    size_t shown = 0; // pixels that differ from beneath
};
thread_local TOverlay overlay;

// The origin can be negative, when a monitor lies left of or above the primary one, so right and
// bottom are origin plus size.
RECT VirtualScreen() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Made on first use and again when the window has been destroyed in the meantime; null when
// creation fails.
HWND Overlay() {
    if (overlay.window && IsWindow(overlay.window)) return overlay.window;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = kOverlayClass;
    RegisterClassW(&wc); // fails harmlessly when registered already
    const RECT screen = VirtualScreen();
    // The old count described the pixels of a window that is gone, so it is dropped with the
    // handle.
    overlay = TOverlay{};
    overlay.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT |
                                         WS_EX_NOACTIVATE,
                                     kOverlayClass, u"", WS_POPUP, screen.left, screen.top,
                                     screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr,
                                     nullptr, nullptr);
    if (overlay.window) SetWindowPerPixelAlpha(overlay.window, true);
    return overlay.window;
}

// The desktop without the overlay.
TDesktopImage Beneath(HWND window, const RECT& area) {
    TWindow* w = LocalWindow(window);
    const DWORD style = w->style;
    // The style bit is cleared directly for the time of the composition, without ShowWindow, so no
    // window messages or repaints result. The saved style must be put back before returning, or
    // the overlay would count as hidden from then on. The window has to be a live one, as the
    // lookup's result is used unchecked.
    w->style &= ~WS_VISIBLE;
    TDesktopImage image = ComposeDesktop(area);
    w->style = style;
    return image;
}

} // namespace

HDC NewScreenDc() {
    auto dc = std::make_unique<TDc>(TDcKind::Screen, nullptr);
    dc->visible = TRegion(VirtualScreen());
    return AddDc(std::move(dc));
}

// The raster points into the caller's vector, which must therefore outlive it and not be resized
// while it is in use. Rows run top down without padding: a width of 100 gives a stride of 400
// bytes.
bool ComposeScreen(const RECT& area, std::vector<uint32_t>& pixels, TRaster& raster) {
    TDesktopImage image = ComposeDesktop(area);
    pixels = std::move(image.pixels);
    raster = TRaster{};
    raster.top = reinterpret_cast<uint8_t*>(pixels.data());
    raster.width = image.Width();
    raster.height = image.area.bottom - image.area.top;
    raster.stride = ptrdiff_t(raster.width) * 4;
    return true;
}

// Row 0 of the drawn raster is the screen row area.top, while the overlay's surface starts at the
// window's corner, so the two pointers below use different offsets for the same screen pixel. Only
// the part of the area inside the overlay is compared.
void WriteScreenOverlay(const TRaster& drawn, const RECT& area) {
    const HWND window = Overlay();
    TSurface* surface = window ? WindowSurface(window) : nullptr;
    if (!surface) return;
    RECT place{};
    GetWindowRect(window, &place);
    const RECT inside{std::max(area.left, place.left), std::max(area.top, place.top),
                      std::min(area.right, place.right), std::min(area.bottom, place.bottom)};
    if (inside.left >= inside.right || inside.top >= inside.bottom) return;
    const TDesktopImage beneath = Beneath(window, inside);
    for (int y = inside.top; y < inside.bottom; ++y) {
        const uint32_t* from = drawn.Row32(y - area.top) + (inside.left - area.left);
        uint32_t* to = surface->Row(y - place.top) + (inside.left - place.left);
        for (int x = inside.left; x < inside.right; ++x, ++from, ++to) {
            // The top byte is left out of the comparison, as it is no part of the visible colour.
            // A differing pixel is made opaque, so even black is stored as 0xFF000000 and stays
            // distinct from 0, which means transparent here.
            const bool same = ((*from ^ beneath.Pixel(x, y)) & 0xFFFFFF) == 0;
            const uint32_t pixel = same ? 0 : *from | 0xFF000000u;
            // Adds 1 when a transparent pixel becomes opaque, 0 when nothing changes and -1 when
            // an opaque one is cleared. The -1 wraps in size_t and so subtracts one. It must run
            // before the store, since it reads the old pixel.
            overlay.shown += (pixel != 0) - (*to != 0);
            *to = pixel;
        }
    }
    TRegion dirty(inside);
    dirty.Offset(-place.left, -place.top);
    surface->dirty |= dirty;
    const bool visible = IsWindowVisible(window);
    // SW_SHOWNA shows the overlay without activating it, so the focus stays where it was.
    if (overlay.shown && !visible) ShowWindow(window, SW_SHOWNA);
    if (!overlay.shown && visible) ShowWindow(window, SW_HIDE);
}

// Clears the overlay where a window has just drawn. The rectangle is relative to the top-level
// window's corner: with that window at (100, 50), (10, 10, 30, 20) becomes (110, 60, 130, 70) on
// the screen. Drawing by the overlay itself is ignored, or it would erase its own pixels.
void WindowDrewOverScreen(HWND window, const RECT& onSurface) {
    if (!overlay.shown || !IsWindow(overlay.window)) return;
    const HWND top = GetAncestor(window, GA_ROOT);
    TSurface* surface = WindowSurface(overlay.window);
    if (top == overlay.window || !surface) return;
    RECT topPlace{}, place{};
    GetWindowRect(top, &topPlace);
    GetWindowRect(overlay.window, &place);
    const RECT area{onSurface.left + topPlace.left, onSurface.top + topPlace.top, onSurface.right + topPlace.left,
                    onSurface.bottom + topPlace.top};
    const RECT inside{std::max(area.left, place.left), std::max(area.top, place.top),
                      std::min(area.right, place.right), std::min(area.bottom, place.bottom)};
    if (inside.left >= inside.right || inside.top >= inside.bottom) return;
    for (int y = inside.top; y < inside.bottom; ++y) {
        uint32_t* to = surface->Row(y - place.top) + (inside.left - place.left);
        for (int x = inside.left; x < inside.right; ++x, ++to) {
            overlay.shown -= *to != 0;
            *to = 0;
        }
    }
    TRegion dirty(inside);
    dirty.Offset(-place.left, -place.top);
    surface->dirty |= dirty;
    if (!overlay.shown) ShowWindow(overlay.window, SW_HIDE);
}

// Unlike Overlay(), this does not create the window.
HWND ScreenOverlayWindow() { return overlay.window && IsWindow(overlay.window) ? overlay.window : nullptr; }
