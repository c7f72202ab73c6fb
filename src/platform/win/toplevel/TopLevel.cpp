#include "platform/win/toplevel/TopLevel.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/core/Tree.h"
#include "platform/win/gdi/DeviceContext.h"
#include "platform/win/gdi/Raster.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Windows.h"

namespace {

void RepaintWhole(TWindow* w) {
    const RECT whole{-w->client.left, -w->client.top, w->Width() - w->client.left, w->Height() - w->client.top};
    Invalidate(w, TRegion(whole), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (!IsTopLevel(w) && !IsRoot(w->parent))
        Invalidate(w->parent, TRegion(w->rect), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

constexpr DWORD kShowFlags = ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE;

BOOL Refuse() noexcept {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// A source pixel as the window shows it, straight alpha.
uint32_t ShownPixel(uint32_t pixel, const TLayeredImage& image) noexcept {
    const uint32_t color = pixel & 0xFFFFFF;
    if ((image.flags & ULW_COLORKEY) && color == ColorPixel(image.key)) return 0;
    if (!(image.flags & ULW_ALPHA)) return 0xFF000000u | color;
    const uint32_t constant = image.constantAlpha;
    if (!image.sourceAlpha) return constant ? constant << 24 | color : 0;
    const uint32_t a = pixel >> 24, shown = (a * constant + 127) / 255;
    if (!shown) return 0;
    // Back from premultiplied by A; a colour above A (no premultiplied colour
    // is) saturates.
    const auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return shown << 24 | straight(pixel >> 16 & 0xFF) << 16 | straight(pixel >> 8 & 0xFF) << 8 | straight(pixel & 0xFF);
}

// Reads Size pixels of Source from its logical point From on; false when they
// do not all lie inside what it draws on.
bool ReadSource(HDC source, POINT from, SIZE size, std::vector<uint32_t>& pixels) {
    TDc* dc = DcOf(source);
    if (!dc) return false;
    from = dc->ToDevice(from);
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
    if (left < 0 || top < 0 || left > raster.width - size.cx || top > raster.height - size.cy) return false;
    pixels.resize(size_t(size.cx) * size_t(size.cy));
    for (int y = 0; y < size.cy; ++y) ReadRow(raster, left, top + y, size.cx, pixels.data() + size_t(y) * size_t(size.cx));
    return true;
}

// Puts the window's layered image on its surface; what the window is larger
// than the image by stays transparent.
void ShowLayeredImage(TWindow* w) {
    const TLayeredImage& image = *w->layeredImage;
    TSurface& surface = SurfaceFor(w);
    for (int y = 0; y < surface.height; ++y) {
        uint32_t* row = surface.Row(y);
        const uint32_t* from = y < image.height ? image.source.data() + size_t(y) * size_t(image.width) : nullptr;
        for (int x = 0; x < surface.width; ++x) row[x] = from && x < image.width ? ShownPixel(from[x], image) : 0;
    }
    surface.dirty |= TRegion(RECT{0, 0, surface.width, surface.height});
    w->perPixelAlpha = true;
}

} // namespace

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
    PresentTopLevelState(hwnd);
    return 1;
}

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
    w->layeredSet = true;
    w->alpha = flags & LWA_ALPHA ? alpha : 255;
    if (flags & LWA_COLORKEY) w->colorKey = key;
    PresentTopLevelState(hwnd);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED) || !w->layeredSet) return FALSE;
    if (key) *key = w->colorKey;
    if (alpha) *alpha = w->alpha;
    if (flags) *flags = w->layeredFlags;
    return TRUE;
}

void SetWindowPerPixelAlpha(HWND top, bool perPixel) {
    TWindow* w = LocalWindow(top);
    if (!w || !IsTopLevel(w) || w->perPixelAlpha == perPixel) return;
    w->perPixelAlpha = perPixel;
    PresentTopLevelState(top);
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* destination, SIZE* size, HDC source, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    if (!IsTopLevel(w) || !(w->exStyle & WS_EX_LAYERED) || w->layeredSet) return Refuse();
    if ((flags & ~(kShowFlags | ULW_EX_NORESIZE)) || ((flags & ULW_OPAQUE) && (flags & (ULW_ALPHA | ULW_COLORKEY))))
        return Refuse();
    if ((flags & ULW_ALPHA) &&
        (!blend || blend->BlendOp != AC_SRC_OVER || blend->BlendFlags || (blend->AlphaFormat & ~AC_SRC_ALPHA)))
        return Refuse();
    if (size && (size->cx <= 0 || size->cy <= 0)) return Refuse();
    const SIZE wanted = size ? *size : SIZE{w->Width(), w->Height()};
    if ((flags & ULW_EX_NORESIZE) && (wanted.cx != w->Width() || wanted.cy != w->Height())) return Refuse();
    std::vector<uint32_t> pixels;
    if (source) {
        if (wanted.cx <= 0 || wanted.cy <= 0 || !ReadSource(source, sourcePoint ? *sourcePoint : POINT{}, wanted, pixels))
            return Refuse();
    } else if (w->layeredImage && (wanted.cx != w->layeredImage->width || wanted.cy != w->layeredImage->height)) {
        return Refuse(); // new pixels come only with a source
    }

    if (destination || size) {
        SetWindowPos(hwnd, nullptr, destination ? destination->x : 0, destination ? destination->y : 0, wanted.cx,
                     wanted.cy, SWP_NOZORDER | SWP_NOACTIVATE | (destination ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
        w = LocalWindow(hwnd);
        if (!w || !w->Alive()) return FALSE; // destroyed while it moved
    }
    if (source) {
        if (!w->layeredImage) w->layeredImage = std::make_unique<TLayeredImage>();
        w->layeredImage->width = wanted.cx;
        w->layeredImage->height = wanted.cy;
        w->layeredImage->source = std::move(pixels);
    }
    if (!w->layeredImage) return TRUE; // moved only: nothing to show yet
    if (source || (flags & kShowFlags)) {
        TLayeredImage& image = *w->layeredImage;
        image.flags = flags & (ULW_COLORKEY | ULW_ALPHA);
        image.key = key;
        image.constantAlpha = flags & ULW_ALPHA ? blend->SourceConstantAlpha : 255;
        image.sourceAlpha = (flags & ULW_ALPHA) && (blend->AlphaFormat & AC_SRC_ALPHA);
    }
    ShowLayeredImage(w);
    PresentTopLevelState(hwnd);
    return TRUE;
}

void DropLayeredImage(HWND top) {
    TWindow* w = LocalWindow(top);
    if (!w || !w->layeredImage) return;
    w->layeredImage.reset();
    w->perPixelAlpha = false;
    RepaintWhole(w);
    PresentTopLevelState(top);
}
