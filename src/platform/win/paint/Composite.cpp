/*
 * Blends the calling thread's top-level windows into a plain buffer of 32-bit pixels, in software.
 * Both entry points start from zeros and share one walk up the queue's list of top-level windows,
 * from the last to the first. Each visible window that already has a surface is laid over what the
 * lower ones left, so the order of the walk decides what hides what. The buffer's alpha grows
 * along with its colours, which lets a later layer blend correctly over a partly covered pixel.
 */
#include "platform/win/paint/Composite.h"

#include <algorithm>

#include "platform/win/core/Queue.h"
#include "platform/win/core/Tree.h"
#include "platform/win/core/Window.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/paint/Surface.h"

namespace {

// Straight-alpha "over" of Source with the extra weight Alpha (0..255).
uint32_t Over(uint32_t source, uint32_t alpha, uint32_t dest) noexcept {
    // Both opacities multiply: a pixel alpha of 128 under a window alpha of 128 gives 128 * 128 /
    // 255 = 64.
    const uint32_t sa = (source >> 24) * alpha / 255;
    if (sa == 255) return source | 0xFF000000u;
    if (sa == 0) return dest;
    const uint32_t da = (dest >> 24) * (255 - sa) / 255;
    const uint32_t outA = sa + da;
    uint32_t result = outA << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = source >> shift & 0xFF, d = dest >> shift & 0xFF;
        // outA is at least sa, which is not 0 here, so there is always a divisor. Adding half of
        // it rounds to nearest.
        result |= (s * sa + d * da + outA / 2) / outA << shift;
    }
    return result;
}

// Rows of straight-alpha pixels covering Area of the screen.
struct TComposeTarget {
    uint32_t* pixels;
    RECT area;
    uint32_t* At(int x, int y) const noexcept {
        return pixels + size_t(y - area.top) * size_t(area.right - area.left) + size_t(x - area.left);
    }
};

void Compose(const TComposeTarget& target, HWND hwnd, const TSurface& surface) {
    const TTopLevelState state = TopLevelStateOf(hwnd);
    // The shape is in window coordinates, so it must cut the region before the offset turns it
    // into screen coordinates.
    TRegion visible(RECT{0, 0, surface.width, surface.height});
    if (state.shaped) visible &= state.shape;
    visible.Offset(state.rect.left, state.rect.top);
    visible &= TRegion(target.area);
    // Without per-pixel alpha the surface's alpha bytes carry no meaning; they are forced to 255
    // so that only the constant opacity fades the window.
    const uint32_t opaque = state.perPixelAlpha ? 0 : 0xFF000000u;
    for (const RECT& r : visible.Rects())
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* from = surface.Row(y - state.rect.top) + (r.left - state.rect.left);
            uint32_t* to = target.At(r.left, y);
            for (int x = r.left; x < r.right; ++x, ++from, ++to) *to = Over(*from | opaque, state.alpha, *to);
        }
}

// The visible windows below Stop (all for null) composed over Target, which holds 0s.
void ComposeUpTo(const TComposeTarget& target, const TWindow* stop) {
    TQueue* queue = CurrentQueueIfAny();
    if (!queue) return;
    for (TWindow* top = queue->tops.last; top && top != stop; top = top->above)
        if ((top->style & WS_VISIBLE) && top->surface) Compose(target, top->handle, *top->surface);
}

} // namespace

TDesktopImage ComposeDesktop(const RECT& area) {
    TDesktopImage image;
    image.area = area;
    // An inverted rectangle becomes an empty one; a negative width or height would turn into a
    // huge size_t below.
    image.area.right = std::max(area.right, area.left);
    image.area.bottom = std::max(area.bottom, area.top);
    image.pixels.assign(size_t(image.Width()) * size_t(image.area.bottom - image.area.top), 0);
    ComposeUpTo({image.pixels.data(), image.area}, nullptr);
    return image;
}

bool ComposeBeneath(HWND top, TSurface& surface) {
    const TWindow* w = LocalWindow(top);
    if (!w) return false;
    const RECT area = ScreenRect(w);
    // The row length used for writing comes from the rectangle, so a surface of another size would
    // get its rows in the wrong places.
    if (area.right - area.left != surface.width || area.bottom - area.top != surface.height) return false;
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
    ComposeUpTo({surface.pixels.data(), area}, w);
    return true;
}
