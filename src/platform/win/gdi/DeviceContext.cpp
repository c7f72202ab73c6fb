/*
 * Keeps the device contexts: their creation and deletion, saved and selected state, and the way
 * drawing code reaches pixels. A handle resolves through DcOf, either to a context in the table or
 * to one attached to a paint DC's target on first use. Selected objects are reference counted per
 * copy of the state, so each saved level holds its own references. Drawing brackets its work with
 * BeginDraw and EndDraw: the first supplies a raster and an offset, the second passes on the
 * touched area. Memory DCs draw into their bitmap, window DCs into a surface, and screen DCs into
 * a composed copy that is written back.
 */
#include "platform/win/gdi/DeviceContext.h"

#include <cassert>
#include <mutex>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Objects.h"
#include "platform/win/gdi/ScreenOverlay.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/TextTypes.h"

namespace {

constexpr uintptr_t kDcTag = uintptr_t{1} << 29;

TTaggedTable<TDc, HDC, kDcTag>& Dcs() {
    // Allocated once and not freed, so the table still exists while static objects are destroyed.
    static auto* table = new TTaggedTable<TDc, HDC, kDcTag>;
    return *table;
}

// Window and screen DCs count as the same kind. AddDc and FreeDc both use this mapping, so the
// counts go up and down in step.
DWORD CountedKind(TDcKind kind) noexcept { return kind == TDcKind::Memory ? OBJ_MEMDC : OBJ_DC; }

// The bitmap a memory DC holds until another is selected.
HBITMAP DefaultBitmap() {
    static const HBITMAP bitmap = [] {
        auto one = NewBitmap(1, 1, 1, false);
        one->stock = true;
        return reinterpret_cast<HBITMAP>(AddObject(std::move(one)));
    }();
    return bitmap;
}

// Takes one reference on each object a state names. Every copy of a state needs this, and a
// matching ReleaseState when the copy goes.
void RetainState(const TDcState& state) {
    Retain(HGDIOBJ(state.bitmap));
    Retain(HGDIOBJ(state.pen));
    Retain(HGDIOBJ(state.brush));
    Retain(HGDIOBJ(state.palette));
    Retain(HGDIOBJ(state.font));
}

void ReleaseState(const TDcState& state) {
    Release(HGDIOBJ(state.bitmap));
    Release(HGDIOBJ(state.pen));
    Release(HGDIOBJ(state.brush));
    Release(HGDIOBJ(state.palette));
    Release(HGDIOBJ(state.font));
}

// Brings the DC in line with state.bitmap after that has changed: moves the selectedIn mark from
// the old bitmap to the new one, and makes the visible region the new bitmap's full size. Call it
// after the new handle is in the state and pass the one it replaced; if both are equal nothing is
// done.
void AttachBitmap(TDc& dc, HBITMAP previous) {
    if (previous == dc.state.bitmap) return;
    if (TBitmapObject* old = FindBitmap(previous); old && old->selectedIn == dc.handle) old->selectedIn = nullptr;
    TBitmapObject* now = FindBitmap(dc.state.bitmap);
    // A stock bitmap may sit in many DCs at once, so it gets no owner.
    if (now && !now->stock) now->selectedIn = dc.handle;
    dc.bitmap = now;
    dc.visible = now ? TRegion(RECT{0, 0, now->width, now->height}) : TRegion();
    dc.ClipChanged();
}

// Paints nest only as deep as windows paint inside a paint; a few spare contexts serve them all.
constexpr size_t kSparePaintDcLimit = 16;

// The contexts of paint DCs, kept between paints with the room of their saved states.
struct TSparePaintDcs {
    // With the room reserved up front, returning a context to the list does not allocate.
    TSparePaintDcs() { dcs.reserve(kSparePaintDcLimit); }
    std::mutex mutex;
    std::vector<std::unique_ptr<TDc>> dcs;
};

TSparePaintDcs& SparePaintDcs() {
    static auto* spare = new TSparePaintDcs; // paint DCs may go during static destruction
    return *spare;
}

// The deleter of a paint target's drawState. The context is emptied before it joins the spares, so
// an idle one holds no selections; if the list is full, the unique_ptr destroys it after the lock
// is released.
void ReturnPaintDc(void* state) {
    std::unique_ptr<TDc> dc(static_cast<TDc*>(state));
    dc->Reset(nullptr);
    TSparePaintDcs& spare = SparePaintDcs();
    std::lock_guard lock(spare.mutex);
    if (spare.dcs.size() < kSparePaintDcLimit) spare.dcs.push_back(std::move(dc));
}

std::unique_ptr<TDc> TakePaintDc(HDC handle) {
    TSparePaintDcs& spare = SparePaintDcs();
    {
        std::lock_guard lock(spare.mutex);
        if (!spare.dcs.empty()) {
            std::unique_ptr<TDc> dc = std::move(spare.dcs.back());
            spare.dcs.pop_back();
            // Reset cleared the rest when the context was returned, so only the handle is needed
            // here.
            dc->handle = handle;
            return dc;
        }
    }
    return std::make_unique<TDc>(TDcKind::Window, handle);
}

// Gives a paint DC its drawing context on first use and the same one on later calls, so selections
// last as long as the target's drawState. Returns null if the handle has no device target.
TDc* AdoptPaintDc(HDC handle) {
    TDeviceTarget* target = DeviceTargetOf(handle);
    if (!target) return nullptr;
    if (!target->drawState) {
        std::unique_ptr<TDc> dc = TakePaintDc(handle);
        dc->window = target->window;
        dc->surface = target->surface;
        dc->surfaceOffset = target->origin;
        dc->visible = target->clip;
        // The target's clip is in surface coordinates, while visible is in device coordinates.
        // With an origin of (3,22), a clip starting at (3,22) becomes one starting at (0,0).
        dc->visible.Offset(-target->origin.x, -target->origin.y);
        // Ownership moves to the target, which returns the context to the spares through
        // ReturnPaintDc.
        target->drawState = std::unique_ptr<void, void (*)(void*)>(dc.release(), ReturnPaintDc);
    }
    return static_cast<TDc*>(target->drawState.get());
}

// Each thread has its own buffers for composed screen pixels. Drawing and reading use separate
// ones, so a copy from screen to screen can hold both rasters at once.
thread_local std::vector<uint32_t> screenDrawPixels, screenReadPixels;

} // namespace

TDc::TDc(TDcKind kind, HDC handle) : kind(kind), handle(handle) { state = FreshState(); }

TDc::~TDc() { ReleaseSelections(); }

// Selects the stock pen, brush, palette and font. No bitmap is set here; CreateCompatibleDC adds
// one for memory DCs.
TDcState TDc::FreshState() {
    TDcState fresh;
    fresh.pen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
    fresh.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    fresh.palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    fresh.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return fresh;
}

// Gives back the references of the current state and of every saved one, but leaves the handles in
// place. The caller must then destroy or overwrite the states, as a second call would release them
// again.
void TDc::ReleaseSelections() noexcept {
    if (bitmap && bitmap->selectedIn == handle) bitmap->selectedIn = nullptr;
    bitmap = nullptr;
    ReleaseState(state);
    for (const TDcState& s : saved) ReleaseState(s);
}

void TDc::Reset(HDC newHandle) {
    // Must come before the handle changes, because the bitmap's selectedIn is compared with the
    // old handle, and before the states are replaced, because their references are still held.
    ReleaseSelections();
    handle = newHandle;
    window = nullptr;
    surface = nullptr;
    surfaceOffset = POINT{};
    visible = TRegion();
    state = FreshState();
    // Clearing keeps the vector's capacity for the next paint that uses this context.
    saved.clear();
    patternCache = TPatternCache{};
    ClipChanged();
}

// The visible region, cut by the clip region if one is set. The result is kept until the clip is
// marked as changed, so code that alters visible or state.clip must call ClipChanged.
const TRegion& TDc::DrawClip() {
    if (!drawClipValid_) {
        drawClip_ = visible;
        if (state.clipped) drawClip_ &= state.clip;
        drawClipValid_ = true;
    }
    return drawClip_;
}

HDC AddDc(std::unique_ptr<TDc> dc) {
    std::lock_guard lock(GdiMutex());
    const HDC handle = Dcs().Add(dc.get());
    dc->handle = handle;
    CountDc(CountedKind(dc->kind), 1);
    // The table holds a plain pointer, which FreeDc deletes later. Ownership is given up only
    // after the entry exists.
    dc.release();
    return handle;
}

// Looks in the table first, then among the paint DCs, where the lookup may create the drawing
// context.
TDc* DcOf(HDC handle) {
    if (TDc* dc = Dcs().Find(handle)) return dc;
    return AdoptPaintDc(handle);
}

DWORD GetObjectType(HDC handle) {
    if (const TDc* dc = Dcs().Find(handle)) return CountedKind(dc->kind);
    // Asks only whether the paint target exists, so a type query does not create a drawing
    // context.
    return DeviceTargetOf(handle) ? OBJ_DC : 0;
}

bool IsMonochromeDc(TDc& dc) { return dc.kind == TDcKind::Memory && dc.bitmap && dc.bitmap->Monochrome(); }

namespace {

// Removes and deletes a DC from the table if it is of the wanted sort. Paint DCs are not in the
// table, so they give FALSE.
BOOL FreeDc(HDC handle, bool memory) {
    TDc* dc = Dcs().Find(handle);
    if (!dc || (dc->kind == TDcKind::Memory) != memory) return FALSE;
    {
        std::lock_guard lock(GdiMutex());
        Dcs().Remove(handle);
        CountDc(CountedKind(dc->kind), -1);
    }
    // Done after the lock is released, when the handle can no longer be found.
    delete dc;
    return TRUE;
}

} // namespace

HDC CreateCompatibleDC(HDC source) {
    // Source is only checked for being a DC; the new one always starts with the 1 by 1 default
    // bitmap.
    if (source && !DcOf(source)) return nullptr;
    auto dc = std::make_unique<TDc>(TDcKind::Memory, nullptr);
    TDc* raw = dc.get();
    const HDC handle = AddDc(std::move(dc));
    raw->Select(raw->state.bitmap, DefaultBitmap());
    // The null previous bitmap differs from the one just selected, so AttachBitmap does not return
    // early and sets the bitmap pointer and the visible region.
    AttachBitmap(*raw, nullptr);
    return handle;
}

// Accepts both sorts, whereas ReleaseDC refuses memory DCs.
BOOL DeleteDC(HDC dc) { return FreeDc(dc, true) || FreeDc(dc, false); }

int ReleaseDC(HWND, HDC dc) {
    TDc* context = Dcs().Find(dc);
    if (!context || context->kind == TDcKind::Memory) return 0;
    return FreeDc(dc, false);
}

HWND WindowFromDC(HDC handle) {
    const TDc* dc = DcOf(handle);
    return dc ? dc->window : nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT kind) {
    const TDc* dc = DcOf(handle);
    if (!dc) return nullptr;
    switch (kind) {
    case OBJ_PEN: return HGDIOBJ(dc->state.pen);
    case OBJ_BRUSH: return HGDIOBJ(dc->state.brush);
    case OBJ_PAL: return HGDIOBJ(dc->state.palette);
    case OBJ_BITMAP: return HGDIOBJ(dc->state.bitmap);
    case OBJ_FONT: return HGDIOBJ(dc->state.font);
    }
    return nullptr;
}

int GetDeviceCaps(HDC handle, int index) {
    if (!DcOf(handle)) return 0;
    switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case NUMCOLORS: return -1;
    }
    return 0;
}

int SaveDC(HDC handle) {
    TDc* dc = DcOf(handle);
    if (!dc) return 0;
    // The pushed copy needs its own references, as the current state keeps using the same objects.
    RetainState(dc->state);
    dc->saved.push_back(dc->state);
    // The level is 1-based: the first save returns 1, and RestoreDC takes that number.
    return int(dc->saved.size());
}

// Goes back to a saved level and drops it along with all later ones. A positive level is absolute,
// a negative one counts from the latest.
BOOL RestoreDC(HDC handle, int level) {
    TDc* dc = DcOf(handle);
    if (!dc) return FALSE;
    const int count = int(dc->saved.size());
    // With three states saved, level 2 gives index 1 and level -1 gives index 2. Zero and levels
    // outside the stack are refused below.
    const int index = level > 0 ? level - 1 : count + level;
    if (level == 0 || index < 0 || index >= count) return FALSE;
    const HBITMAP previousBitmap = dc->state.bitmap;
    TDcState current = std::move(dc->state);
    // The references of the saved state pass to the live one, so nothing is retained here. Only
    // the later levels that are skipped must be released.
    dc->state = std::move(dc->saved[size_t(index)]);
    for (int i = index + 1; i < count; ++i) ReleaseState(dc->saved[size_t(i)]);
    dc->saved.resize(size_t(index));
    if (dc->kind == TDcKind::Memory) AttachBitmap(*dc, previousBitmap);
    // Released last, since AttachBitmap still has to look up the previous bitmap to clear its
    // mark.
    ReleaseState(current);
    dc->ClipChanged();
    return TRUE;
}

BOOL GdiFlush() {
    PresentPending();
    return TRUE;
}

// --- State ---------------------------------------------------------------------

namespace {

// Stores a value in one field of the state and returns the old one, or Failure for a handle that
// is not a DC. The setters below check the range first and return 0 for a bad mode, leaving the
// state alone.
template <class T, class V>
T Exchange(HDC handle, T TDcState::*field, V value, T failure) {
    TDc* dc = DcOf(handle);
    if (!dc) return failure;
    const T previous = dc->state.*field;
    dc->state.*field = T(value);
    return previous;
}

template <class T>
T Read(HDC handle, T TDcState::*field, T failure) {
    const TDc* dc = DcOf(handle);
    return dc ? dc->state.*field : failure;
}

// Sets or moves one of the state's points. The old value goes to Previous first, if given; with
// Relative, x and y are added to it.
BOOL SetPoint(HDC handle, POINT TDcState::*field, int x, int y, POINT* previous, bool relative) {
    TDc* dc = DcOf(handle);
    if (!dc) return FALSE;
    POINT& p = dc->state.*field;
    if (previous) *previous = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetPoint(HDC handle, POINT TDcState::*field, POINT* out) {
    const TDc* dc = DcOf(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

// Strips the top byte of a palette-relative colour and keeps its RGB part: 0x02FF8040 becomes
// 0x00FF8040. Other colours pass unchanged.
COLORREF RgbOf(COLORREF color) noexcept { return color & 0x02000000 ? color & 0xFFFFFF : color; }

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return Exchange(dc, &TDcState::text, RgbOf(color), CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return Read(dc, &TDcState::text, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return Exchange(dc, &TDcState::background, RgbOf(color), CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return Read(dc, &TDcState::background, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
    return mode == TRANSPARENT || mode == OPAQUE ? Exchange(dc, &TDcState::bkMode, mode, 0) : 0;
}
int GetBkMode(HDC dc) { return Read(dc, &TDcState::bkMode, 0); }
int SetROP2(HDC dc, int mode) {
    return mode >= R2_BLACK && mode <= R2_WHITE ? Exchange(dc, &TDcState::rop2, mode, 0) : 0;
}
int GetROP2(HDC dc) { return Read(dc, &TDcState::rop2, 0); }
int SetStretchBltMode(HDC dc, int mode) {
    return mode >= BLACKONWHITE && mode <= HALFTONE ? Exchange(dc, &TDcState::stretchMode, mode, 0) : 0;
}
int GetStretchBltMode(HDC dc) { return Read(dc, &TDcState::stretchMode, 0); }
int SetPolyFillMode(HDC dc, int mode) {
    return mode == ALTERNATE || mode == WINDING ? Exchange(dc, &TDcState::polyFillMode, mode, 0) : 0;
}
// MM_TEXT is the only mapping mode, so asking for it succeeds without storing anything.
int SetMapMode(HDC dc, int mode) { return mode == MM_TEXT && DcOf(dc) ? MM_TEXT : 0; }

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &TDcState::brushOrigin, x, y, previous, false);
}
BOOL GetBrushOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &TDcState::brushOrigin, origin); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &TDcState::windowOrigin, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &TDcState::windowOrigin, origin); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetPoint(dc, &TDcState::windowOrigin, dx, dy, previous, true);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &TDcState::viewportOrigin, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &TDcState::viewportOrigin, origin); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetPoint(dc, &TDcState::viewportOrigin, dx, dy, previous, true);
}
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &TDcState::position, x, y, previous, false);
}
BOOL GetCurrentPositionEx(HDC dc, POINT* position) { return GetPoint(dc, &TDcState::position, position); }

BOOL LPtoDP(HDC handle, POINT* points, int count) {
    const TDc* dc = DcOf(handle);
    // A null array is allowed if there are no points to convert.
    if (!dc || (count > 0 && !points)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i]);
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
    const TDc* dc = DcOf(handle);
    if (!dc || (count > 0 && !points)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = dc->ToLogical(points[i]);
    return TRUE;
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL) {
    TDc* dc = DcOf(handle);
    // Tests for a real palette before the selection changes; the background flag is ignored.
    if (!dc || !FindPalette(palette)) return nullptr;
    const HPALETTE previous = dc->state.palette;
    dc->Select(dc->state.palette, palette);
    return previous;
}

// No palette entries are ever remapped, hence 0 for a valid DC.
UINT RealizePalette(HDC handle) { return DcOf(handle) ? 0 : UINT(-1); }

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    TDc* dc = DcOf(handle);
    if (!dc || !object) return nullptr;
    // A system colour brush can be a handle without an object behind it, so it is handled before
    // the object lookup would reject it.
    if (SysColorBrushIndex(reinterpret_cast<HBRUSH>(object)) && !FindObject(object)) {
        const HBRUSH previous = dc->state.brush;
        dc->Select(dc->state.brush, reinterpret_cast<HBRUSH>(object));
        return HGDIOBJ(previous);
    }
    TGdiObject* found = FindObject(object);
    if (!found) {
        if (!RegionOfHandle(reinterpret_cast<HRGN>(object))) return nullptr;
        // Selecting a region sets the clip and returns the kind of region as a number inside the
        // handle, not a previous object.
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(handle, reinterpret_cast<HRGN>(object))));
    }
    auto exchange = [dc](auto& slot, HGDIOBJ with) {
        using Handle = std::remove_reference_t<decltype(slot)>;
        const Handle previous = slot;
        dc->Select(slot, reinterpret_cast<Handle>(with));
        return HGDIOBJ(previous);
    };
    switch (found->kind) {
    case OBJ_PEN: return exchange(dc->state.pen, object);
    case OBJ_BRUSH: return exchange(dc->state.brush, object);
    case OBJ_PAL: return exchange(dc->state.palette, object);
    case OBJ_FONT: return exchange(dc->state.font, object);
    case OBJ_BITMAP: {
        if (dc->kind != TDcKind::Memory) return nullptr;
        const auto* bitmap = static_cast<TBitmapObject*>(found);
        // A bitmap belongs to one memory DC at a time. Selecting it again where it already is
        // remains allowed.
        if (bitmap->selectedIn && bitmap->selectedIn != handle) return nullptr;
        const HBITMAP previous = dc->state.bitmap;
        dc->Select(dc->state.bitmap, reinterpret_cast<HBITMAP>(object));
        AttachBitmap(*dc, previous);
        return HGDIOBJ(previous);
    }
    default: return nullptr;
    }
}

// --- Targets ---------------------------------------------------------------------

bool BeginDraw(TDc& dc, const RECT& bounds, TDrawTarget& target) {
    assert(!target.dc && target.touched.left >= target.touched.right);
    target.dc = &dc;
    switch (dc.kind) {
    case TDcKind::Memory:
        if (!dc.bitmap) return false;
        target.raster = RasterOf(*dc.bitmap);
        return true;
    case TDcKind::Window: {
        TSurface* surface = dc.surface ? dc.surface : WindowSurface(dc.window);
        if (!surface) return false;
        target.raster = RasterOf(*surface);
        target.offset = dc.surfaceOffset;
        return true;
    }
    case TDcKind::Screen: {
        // Bounds may have its corners in either order, so they are sorted before the screen is
        // composed.
        const RECT area{std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom),
                        std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom)};
        if (!ComposeScreen(area, screenDrawPixels, target.raster)) return false;
        // The composed raster starts at the area's corner: for an area at (100,50), the device
        // point (100,50) maps to (0,0).
        target.offset = POINT{-area.left, -area.top};
        target.screen = true;
        return true;
    }
    }
    return false;
}

// Passes on what was drawn, using target.touched. With nothing touched it does nothing, and a
// memory DC needs no further step because its bitmap was drawn on directly.
void EndDraw(TDrawTarget& target) {
    const RECT& t = target.touched;
    if (t.left >= t.right || t.top >= t.bottom) return;
    TDc& dc = *target.dc;
    if (dc.kind == TDcKind::Window) {
        TSurface* surface = dc.surface ? dc.surface : WindowSurface(dc.window);
        if (!surface) return;
        const RECT onSurface{t.left + target.offset.x, t.top + target.offset.y, t.right + target.offset.x,
                             t.bottom + target.offset.y};
        const std::span<const RECT> marked = surface->dirty.Rects();
        // If one marked rectangle already contains the area, the region is left as it is, which
        // saves building a union for each of many small draws in the same place.
        const bool known = std::any_of(marked.begin(), marked.end(), [&](const RECT& r) {
            return r.left <= onSurface.left && r.top <= onSurface.top && r.right >= onSurface.right &&
                   r.bottom >= onSurface.bottom;
        });
        if (!known) surface->dirty |= TRegion(onSurface);
        WindowDrewOverScreen(dc.window, onSurface);
    } else if (dc.kind == TDcKind::Screen) {
        // Negating the offset gives back the area's corner on the screen, and the raster's size
        // gives the rest, so the whole composed area is written, not just the touched part.
        WriteScreenOverlay(target.raster, RECT{-target.offset.x, -target.offset.y,
                                               -target.offset.x + target.raster.width,
                                               -target.offset.y + target.raster.height});
    }
}

// The reading counterpart of BeginDraw: it yields a raster and the offset from device to raster
// coordinates, and needs no closing call. A memory or window raster is the live one, a screen
// raster a composed copy in the thread's read buffer.
bool BeginRead(TDc& dc, const RECT& area, TRaster& raster, POINT& offset) {
    offset = POINT{};
    switch (dc.kind) {
    case TDcKind::Memory:
        if (!dc.bitmap) return false;
        raster = RasterOf(*dc.bitmap);
        return true;
    case TDcKind::Window: {
        TSurface* surface = dc.surface ? dc.surface : WindowSurface(dc.window);
        if (!surface) return false;
        raster = RasterOf(*surface);
        offset = dc.surfaceOffset;
        return true;
    }
    case TDcKind::Screen:
        if (!ComposeScreen(area, screenReadPixels, raster)) return false;
        offset = POINT{-area.left, -area.top};
        return true;
    }
    return false;
}
