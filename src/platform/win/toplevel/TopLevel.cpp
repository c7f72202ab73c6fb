/*
 * Keeps the shape and transparency of windows and passes changes to the presenter. Layered windows
 * work in one of two ways: attributes for the whole window, or an image given by
 * UpdateLayeredWindow, which is refused once attributes are set. An image goes from ReadSource
 * into the window's stored copy, then through TShownPixels onto the surface in straight alpha. The
 * stored copy keeps the source pixels unconverted, so a later call without a source can show them
 * with other settings.
 */
#include "platform/win/toplevel/TopLevel.h"

#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win/core/Tree.h"
#include "platform/win/gdi/DeviceContext.h"
#include "platform/win/gdi/Raster.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Windows.h"

namespace {

void RepaintWhole(TWindow* w) {
    // Client coordinates, where the frame starts at negative values: a client area at 8, 30 in a
    // 200 by 100 window gives -8, -30, 192, 70.
    const RECT whole{-w->client.left, -w->client.top, w->Width() - w->client.left, w->Height() - w->client.top};
    Invalidate(w, TRegion(whole), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // A child's parent is repainted as well, for what a smaller shape uncovers.
    if (!IsTopLevel(w) && !IsRoot(w->parent))
        Invalidate(w->parent, TRegion(w->rect), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

constexpr DWORD kShowFlags = ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE;

BOOL Refuse() noexcept {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// How the window shows the source pixels of its layered image, in straight alpha.
class TShownPixels {
public:
    // Source alpha counts only together with ULW_ALPHA, and without that flag the constant is 255,
    // so it changes nothing.
    explicit TShownPixels(const TLayeredImage& image) noexcept
        : key_(image.flags & ULW_COLORKEY ? ColorPixel(image.key) & 0xFFFFFF : kNoKey),
          alpha_(image.flags & ULW_ALPHA), sourceAlpha_(alpha_ && image.sourceAlpha),
          constant_(alpha_ ? image.constantAlpha : 255) {
        // The shown alpha for each source alpha, scaled by the constant and rounded: 128 with a
        // constant of 128 gives 16511 / 255, which is 64.
        if (sourceAlpha_)
            for (uint32_t a = 0; a < 256; ++a) shown_[a] = uint8_t((a * constant_ + 127) / 255);
    }

    void Row(const uint32_t* from, uint32_t* to, int n) const noexcept {
        // With neither key nor alpha the source's top byte means nothing and is overwritten as
        // opaque.
        if (key_ == kNoKey && !alpha_) {
            for (int x = 0; x < n; ++x) to[x] = from[x] | 0xFF000000u;
            return;
        }
        int x = 0;
#if defined(__SSE2__)
        if (sourceAlpha_) x = WholeAlphaRow(from, to, n);
#endif
        // Does the up to three pixels left after the groups of four, or the whole row when that
        // path was not taken.
        for (; x < n; ++x) to[x] = Pixel(from[x]);
    }

private:
    static constexpr uint32_t kNoKey = 0xFFFFFFFFu; // equal to no 24-bit colour
    uint32_t Pixel(uint32_t pixel) const noexcept {
        const uint32_t color = pixel & 0xFFFFFF;
        // The key is tested before alpha, so a keyed pixel disappears whatever its alpha.
        if (color == key_) return 0;
        if (!alpha_) return 0xFF000000u | color;
        // The pixel's own alpha is ignored here, and a constant of 0 clears the colour too.
        if (!sourceAlpha_) return constant_ ? constant_ << 24 | color : 0;
        const uint32_t a = pixel >> 24, shown = shown_[a];
        // Also catches a source alpha of 0, for which there is no inverse.
        if (!shown) return 0;
        if (a == 255) return shown << 24 | color; // already straight
        // Back from premultiplied by A, rounded; a colour above A (no
        // premultiplied colour is) saturates.
        const uint64_t inverse = Inverses().of[a];
        // For alpha 128 and colour 64 this is (16320 + 64) / 128 = 128. The numerator is at most
        // 255 * 255 + 127 = 65152, within the range where the inverse is exact.
        const auto straight = [a, inverse](uint32_t c) {
            return std::min<uint32_t>(255, uint32_t(((c * 255 + a / 2) * inverse) >> 32));
        };
        // The colour is divided by the source alpha alone; the constant enters only through the
        // shown alpha.
        return shown << 24 | straight(pixel >> 16 & 0xFF) << 16 | straight(pixel >> 8 & 0xFF) << 8 |
               straight(pixel & 0xFF);
    }
#if defined(__SSE2__)
    // Four pixels at a time, those whose alphas are all 0 or 255 at once and
    // the others one by one; returns how many it did (a multiple of four).
    int WholeAlphaRow(const uint32_t* from, uint32_t* to, int n) const noexcept {
        // Taken into registers once: the stores could otherwise reach these members.
        const __m128i alphas = _mm_set1_epi32(int(0xFF000000u)), colours = _mm_set1_epi32(0x00FFFFFF);
        const __m128i zero = _mm_setzero_si128(), key = _mm_set1_epi32(int(key_));
        const uint32_t opaque = shown_[255];
        const __m128i top = _mm_set1_epi32(int(opaque << 24));
        int x = 0;
        for (; x + 4 <= n; x += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            const __m128i alpha = _mm_and_si128(four, alphas);
            const __m128i full = _mm_cmpeq_epi32(alpha, alphas);
            // The mask has one bit per byte, so 0xFFFF means that all four pixels are fully opaque
            // or fully clear.
            if (_mm_movemask_epi8(_mm_or_si128(full, _mm_cmpeq_epi32(alpha, zero))) != 0xFFFF) {
                for (int i = x; i < x + 4; ++i) to[i] = Pixel(from[i]);
                continue;
            }
            // Opaque ones show unless keyed or shown with alpha 0; clear ones never do.
            const __m128i color = _mm_and_si128(four, colours);
            // All ones where a pixel is opaque and not keyed, zero elsewhere, so the final AND
            // clears the rest.
            const __m128i shown = _mm_andnot_si128(_mm_cmpeq_epi32(color, key), full);
            // With a constant of 0 the colour is dropped as well, to match what Pixel returns.
            const __m128i value = opaque ? _mm_or_si128(color, top) : zero;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_and_si128(shown, value));
        }
        return x;
    }
#endif
    // Ceil(2^32 / A): N * it >> 32 is N / A for every N below 2^16.
    struct TInverses {
        uint64_t of[256]{};
        TInverses() noexcept {
            // Rounded up so that exact quotients do not fall one short: for 3 the entry is
            // 1431655766, and 6 times it shifted down gives 2. Entry 0 stays 0 and is not used.
            for (uint64_t a = 1; a < 256; ++a) of[a] = ((uint64_t(1) << 32) + a - 1) / a;
        }
    };
    static const TInverses& Inverses() noexcept {
        // Built on first use and shared by all images.
        static const TInverses inverses;
        return inverses;
    }

    uint32_t key_;
    bool alpha_, sourceAlpha_;
    uint32_t constant_;
    uint8_t shown_[256]{};
};

// Reads Size pixels of Source from its logical point From on; false when they
// do not all lie inside what it draws on.
bool ReadSource(HDC source, POINT from, SIZE size, std::vector<uint32_t>& pixels) {
    TDc* dc = DcOf(source);
    if (!dc) return false;
    from = dc->ToDevice(from);
    // Summed in 64 bits, since the right and bottom edges formed next must fit in 32.
    if (int64_t(from.x) + size.cx > INT32_MAX || int64_t(from.y) + size.cy > INT32_MAX) return false;
    const RECT area{from.x, from.y, from.x + size.cx, from.y + size.cy};
    // The screen is composed for the area read: only what it shows.
    if (dc->kind == TDcKind::Screen) {
        const RECT screen = dc->visible.Bounds();
        if (area.left < screen.left || area.top < screen.top || area.right > screen.right || area.bottom > screen.bottom)
            return false;
    }
    TRaster raster;
    POINT offset{};
    if (!BeginRead(*dc, area, raster, offset)) return false;
    const int left = area.left + offset.x, top = area.top + offset.y;
    // The size is subtracted from the raster instead of added to the position, so the test itself
    // cannot overflow at the far edge.
    if (left < 0 || top < 0 || left > raster.width - size.cx || top > raster.height - size.cy) return false;
    pixels.resize(size_t(size.cx) * size_t(size.cy));
    // In the order the rows lie in memory (bottom-up bitmaps from the last).
    for (int i = 0; i < size.cy; ++i) {
        const int y = raster.stride < 0 ? size.cy - 1 - i : i;
        // Rows land at their top-down place in the buffer, whichever order they are read in.
        ReadRow(raster, left, top + y, size.cx, pixels.data() + size_t(y) * size_t(size.cx));
    }
    return true;
}

// Puts the window's layered image on its surface; what the window is larger
// than the image by stays transparent.
void ShowLayeredImage(TWindow* w) {
    const TLayeredImage& image = *w->layeredImage;
    TSurface& surface = SurfaceFor(w);
    const TShownPixels shown(image);
    // A window smaller than the image shows its top-left part; the image's own width still sets
    // the step from row to row below.
    const int width = std::min(image.width, surface.width);
    for (int y = 0; y < surface.height; ++y) {
        uint32_t* row = surface.Row(y);
        if (y >= image.height) {
            std::fill(row, row + surface.width, 0u);
            continue;
        }
        shown.Row(image.source.data() + size_t(y) * size_t(image.width), row, width);
        std::fill(row + width, row + surface.width, 0u);
    }
    // Every pixel was rewritten, so the whole surface is marked for presenting.
    surface.dirty |= TRegion(RECT{0, 0, surface.width, surface.height});
    w->perPixelAlpha = true;
}

} // namespace

// On success the region handle is consumed: its shape is copied to the window and the handle
// freed. On failure the handle is left to the caller. A null region removes the shape.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    TWindow* w = WindowOrError(hwnd);
    const TRegion* shape = region ? RegionOfHandle(region) : nullptr;
    if (!w || IsRoot(w) || (region && !shape)) {
        if (w && region) SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (shape)
        w->shape = *shape;
    else
        w->shape.reset();
    if (region) FreeRegionHandle(region);
    if (redraw) RepaintWhole(w);
    // The shape is presented even when the caller asked for no redraw.
    PresentTopLevelState(hwnd);
    return 1;
}

// Copies the shape into the caller's region and returns its complexity. A window without a shape
// gives RGN_ERROR and leaves the region as it was.
int GetWindowRgn(HWND hwnd, HRGN region) {
    TWindow* w = WindowOrError(hwnd);
    TRegion* target = RegionOfHandle(region);
    if (!w || !target || !w->shape) return RGN_ERROR;
    *target = *w->shape;
    return target->Complexity();
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    if (!(w->exStyle & WS_EX_LAYERED) || (flags & ~(LWA_ALPHA | LWA_COLORKEY))) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w->layeredFlags = flags;
    // From here on UpdateLayeredWindow refuses this window.
    w->layeredSet = true;
    // Without LWA_ALPHA the alpha passed in is ignored and the window counts as opaque.
    w->alpha = flags & LWA_ALPHA ? alpha : 255;
    // An earlier key is kept when the flag is absent; layeredFlags tells whether it applies.
    if (flags & LWA_COLORKEY) w->colorKey = key;
    PresentTopLevelState(hwnd);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    TWindow* w = WindowOrError(hwnd);
    // Fails until attributes have been set, so a window that only has a layered image has none to
    // report.
    if (!w || !(w->exStyle & WS_EX_LAYERED) || !w->layeredSet) return FALSE;
    if (key) *key = w->colorKey;
    if (alpha) *alpha = w->alpha;
    if (flags) *flags = w->layeredFlags;
    return TRUE;
}

void SetWindowPerPixelAlpha(HWND top, bool perPixel) {
    TWindow* w = LocalWindow(top);
    // An unchanged value returns early and costs the presenter nothing.
    if (!w || !IsTopLevel(w) || w->perPixelAlpha == perPixel) return;
    w->perPixelAlpha = perPixel;
    PresentTopLevelState(top);
}

// Checks the arguments and reads the source before anything changes, so a refused call leaves the
// window's place and image as they were. Only then does it move the window, store the pixels and
// settings, and show the result.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* destination, SIZE* size, HDC source, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    if (!IsTopLevel(w) || !(w->exStyle & WS_EX_LAYERED) || w->layeredSet) return Refuse();
    // ULW_OPAQUE excludes the other two ways of showing, and unknown flags are refused.
    if ((flags & ~(kShowFlags | ULW_EX_NORESIZE)) || ((flags & ULW_OPAQUE) && (flags & (ULW_ALPHA | ULW_COLORKEY))))
        return Refuse();
    if ((flags & ULW_ALPHA) &&
        (!blend || blend->BlendOp != AC_SRC_OVER || blend->BlendFlags || (blend->AlphaFormat & ~AC_SRC_ALPHA)))
        return Refuse();
    if (size && (size->cx <= 0 || size->cy <= 0)) return Refuse();
    // Without a size the window's present one is meant, so the source must cover all of it.
    const SIZE wanted = size ? *size : SIZE{w->Width(), w->Height()};
    if ((flags & ULW_EX_NORESIZE) && (wanted.cx != w->Width() || wanted.cy != w->Height())) return Refuse();
    // The pixels are read into the buffer the image before the last one had.
    thread_local std::vector<uint32_t> spare;
    // Taken out of the thread's spare for the length of the call: if moving the window leads to
    // another call here, that one finds an empty buffer and cannot overwrite these pixels.
    std::vector<uint32_t> pixels = std::move(spare);
    const auto keepSpare = [&] { spare = std::move(pixels); };
    if (source) {
        if (wanted.cx <= 0 || wanted.cy <= 0 || !ReadSource(source, sourcePoint ? *sourcePoint : POINT{}, wanted, pixels)) {
            keepSpare();
            return Refuse();
        }
    } else if (w->layeredImage && (wanted.cx != w->layeredImage->width || wanted.cy != w->layeredImage->height)) {
        keepSpare();
        return Refuse(); // new pixels come only with a source
    }

    if (destination || size) {
        // Moving runs window procedures, which may destroy the window, so the pointer is fetched
        // again by handle afterwards.
        SetWindowPos(hwnd, nullptr, destination ? destination->x : 0, destination ? destination->y : 0, wanted.cx,
                     wanted.cy, SWP_NOZORDER | SWP_NOACTIVATE | (destination ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
        w = LocalWindow(hwnd);
        if (!w || !w->Alive()) return FALSE; // destroyed while it moved
    }
    if (source) {
        if (!w->layeredImage) w->layeredImage = std::make_unique<TLayeredImage>();
        w->layeredImage->width = wanted.cx;
        w->layeredImage->height = wanted.cy;
        // The previous image's buffer comes back in exchange and becomes the spare, so steady
        // updates of one size need no new allocation.
        w->layeredImage->source.swap(pixels);
    }
    keepSpare();
    if (!w->layeredImage) return TRUE; // moved only: nothing to show yet
    // With neither a source nor a show flag, the image keeps its earlier key and alpha settings.
    if (source || (flags & kShowFlags)) {
        TLayeredImage& image = *w->layeredImage;
        // ULW_OPAQUE is stored as neither flag, which TShownPixels treats as fully opaque.
        image.flags = flags & (ULW_COLORKEY | ULW_ALPHA);
        image.key = key;
        // The blend is known to be non-null here, as ULW_ALPHA without one was refused above.
        image.constantAlpha = flags & ULW_ALPHA ? blend->SourceConstantAlpha : 255;
        image.sourceAlpha = (flags & ULW_ALPHA) && (blend->AlphaFormat & AC_SRC_ALPHA);
    }
    ShowLayeredImage(w);
    PresentTopLevelState(hwnd);
    return TRUE;
}

// Returns the window to ordinary painting. The surface still holds the image's pixels, so all of
// the window, frame and children included, is marked for repainting.
void DropLayeredImage(HWND top) {
    TWindow* w = LocalWindow(top);
    if (!w || !w->layeredImage) return;
    w->layeredImage.reset();
    w->perPixelAlpha = false;
    RepaintWhole(w);
    PresentTopLevelState(top);
}
