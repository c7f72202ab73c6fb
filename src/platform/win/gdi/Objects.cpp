/*
 * Creates, finds, describes, counts and frees the drawing objects behind handles. The creating
 * functions fill an object and pass it to AddObject, which gives it to the shared table and
 * returns its handle; later calls turn the handle back into a pointer through FindObject. Retain
 * and Release count the uses of an object, and DeleteObject on one in use marks it so that the
 * last Release frees it. GdiMutex covers adding, freeing and use counts, but FindObject does not
 * take it. Regions are kept apart from this table, so deletion and type queries try them after it.
 */
#include "platform/win/gdi/Objects.h"

#include <atomic>
#include <cstring>
#include <new>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Raster.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/pixels/FreshPages.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/FontObject.h"

namespace {

constexpr uintptr_t kObjectTag = uintptr_t{1} << 30;

// Never destroyed: handles may be freed during static destruction.
TTaggedTable<TGdiObject, HGDIOBJ, kObjectTag>& Objects() {
    static auto* table = new TTaggedTable<TGdiObject, HGDIOBJ, kObjectTag>;
    return *table;
}

// One slot for each kind value from 0 to 10, OBJ_MEMDC being the last. The counters are atomic
// because CountDc and GdiLiveObjects touch them without taking GdiMutex.
constexpr int kKinds = 11;
std::atomic<long> liveCounts[kKinds];

void Count(DWORD kind, int delta) noexcept {
    if (kind < kKinds) liveCounts[kind] += delta;
}

// Caller holds GdiMutex.
void Free(HGDIOBJ handle, TGdiObject* object) {
    // The handle leaves the table first, so no later lookup can return the dying object. The kind
    // is read for the count before the delete. Stock objects do not get here, since both callers
    // turn them away.
    Objects().Remove(handle);
    Count(object->kind, -1);
    delete object;
}

// Builds the object for one stock index, or returns null if the index has none.
HGDIOBJ MakeStock(int index) {
    std::unique_ptr<TGdiObject> object;
    auto brush = [](UINT style, COLORREF color) {
        auto b = std::make_unique<TBrushObject>();
        b->style = style;
        b->color = color;
        return b;
    };
    auto pen = [](UINT style, COLORREF color) {
        auto p = std::make_unique<TPenObject>();
        p->style = style;
        p->color = color;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH: object = brush(BS_SOLID, 0xFFFFFF); break;
    case LTGRAY_BRUSH: object = brush(BS_SOLID, 0xC0C0C0); break;
    case GRAY_BRUSH: object = brush(BS_SOLID, 0x808080); break;
    case DKGRAY_BRUSH: object = brush(BS_SOLID, 0x404040); break;
    case BLACK_BRUSH: object = brush(BS_SOLID, 0); break;
    case NULL_BRUSH: object = brush(BS_NULL, 0); break;
    case WHITE_PEN: object = pen(PS_SOLID, 0xFFFFFF); break;
    case BLACK_PEN: object = pen(PS_SOLID, 0); break;
    case NULL_PEN: object = pen(PS_NULL, 0); break;
    case DEFAULT_PALETTE: {
        // These are COLORREFs with red in the low byte: 0x000080 is dark red and becomes the entry
        // {0x80, 0, 0, 0}.
        static const COLORREF colors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                          0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                          0xFFFF00, 0xFFFFFF};
        auto palette = std::make_unique<TPalette>();
        for (COLORREF c : colors) palette->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
        object = std::move(palette);
        break;
    }
    default: object = NewStockFont(index); break;
    }
    if (!object) return nullptr;
    // Must be set before AddObject, which leaves stock objects out of the live counts.
    object->stock = true;
    return AddObject(std::move(object));
}

} // namespace

// Not recursive: a thread holding it must not call AddObject, Retain, Release or DeleteObject,
// which lock it themselves. Like the table, it is never destroyed.
std::mutex& GdiMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Bytes in a row, rounded up to a multiple of alignment. Five pixels of 24 bits aligned to 4 give
// (120 + 31) / 32 * 4 = 16. The result is 0 for a negative or huge width or a row above INT32_MAX,
// so callers treat 0 as failure; the width limit also keeps the product within 64 bits.
int64_t RowBytes(int64_t width, int bpp, int alignment) {
    if (width < 0 || width > (int64_t{1} << 31)) return 0;
    const int64_t bits = width * bpp;
    const int64_t alignBits = int64_t(alignment) * 8;
    const int64_t bytes = (bits + alignBits - 1) / alignBits * alignment;
    return bytes > INT32_MAX ? 0 : bytes;
}

// Makes a zero-filled bitmap, or returns null for an empty or too large size or when memory runs
// out. Rows are padded to 4 bytes, except 1-bit bitmaps that are not DIBs, which use 2: ten such
// pixels take 2 bytes, but 4 in a DIB.
std::unique_ptr<TBitmapObject> NewBitmap(int width, int height, int bpp, bool dib) {
    // Half the address space is more than any bitmap of ours can use; larger is an impossible size.
    constexpr int64_t kMaxBytes = int64_t{1} << 31;
    if (width <= 0 || height <= 0) return nullptr;
    const int64_t stride = RowBytes(width, bpp, dib ? 4 : bpp == 1 ? 2 : 4);
    // Limits the whole bitmap to 2^31 bytes. A stride of 65536 allows 32768 rows and not one more.
    if (stride == 0 || stride > kMaxBytes / height) return nullptr;
    auto bitmap = std::make_unique<TBitmapObject>();
    const size_t size = size_t(stride * height);
    bitmap->storage.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
    if (!bitmap->storage) return nullptr;
    FaultInPagesAtOnce(bitmap->storage.get(), size);
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bpp = bpp;
    bitmap->stride = int(stride);
    bitmap->dib = dib;
    // Kept beside height because GetObjectW reports this one as biHeight, while the image size is
    // worked out from height.
    bitmap->dibHeight = height;
    return bitmap;
}

// Takes ownership; from here the object lives until Free. A null object gives a null handle, so
// makers can pass on a failure.
HGDIOBJ AddObject(std::unique_ptr<TGdiObject> object) {
    if (!object) return nullptr;
    std::lock_guard lock(GdiMutex());
    if (!object->stock) Count(object->kind, 1);
    return Objects().Add(object.release());
}

// The pointer is borrowed and dies with the object, so a caller that keeps using it needs a Retain
// on the handle.
TGdiObject* FindObject(HGDIOBJ handle) noexcept { return Objects().Find(handle); }

// System colour brushes are recognised by their handle and have no entry in the table. Their
// colour is asked for on each call, so it follows GetSysColor. On failure info is left as it was.
bool ResolveBrush(HBRUSH handle, TBrushInfo& info) noexcept {
    if (const auto index = SysColorBrushIndex(handle)) {
        info = TBrushInfo{BS_SOLID, GetSysColor(*index), nullptr};
        return true;
    }
    const TBrushObject* brush = FindObjectAs<TBrushObject>(HGDIOBJ(handle), OBJ_BRUSH);
    if (!brush) return false;
    info = TBrushInfo{brush->style, brush->color, brush->style == BS_PATTERN ? brush : nullptr};
    return true;
}

// Must be paired with Release. Stock objects and unknown handles are ignored.
void Retain(HGDIOBJ handle) {
    std::lock_guard lock(GdiMutex());
    if (TGdiObject* object = Objects().Find(handle); object && !object->stock) ++object->uses;
}

void Release(HGDIOBJ handle) {
    std::lock_guard lock(GdiMutex());
    TGdiObject* object = Objects().Find(handle);
    if (!object || object->stock) return;
    // After two Retains and a DeleteObject, the first Release leaves one use and the second frees
    // the object. Without a pending delete, reaching 0 keeps it alive for further use.
    if (--object->uses == 0 && object->deletePending) Free(handle, object);
}

void CountDc(DWORD kind, int delta) noexcept { Count(kind, delta); }

size_t GdiLiveObjects(DWORD kind) {
    if (kind == OBJ_REGION) return RegionHandleCount();
    return kind < kKinds ? size_t(liveCounts[kind].load()) : 0;
}

// An object in use also answers TRUE, and its handle keeps working until the last Release. Stock
// objects answer TRUE and stay.
BOOL DeleteObject(HGDIOBJ handle) {
    if (!handle) return FALSE;
    {
        std::lock_guard lock(GdiMutex());
        if (TGdiObject* object = Objects().Find(handle)) {
            if (object->stock) return TRUE;
            if (object->uses > 0)
                object->deletePending = true;
            else
                Free(handle, object);
            return TRUE;
        }
    }
    // The lock has been given up here, so the region calls run without GdiMutex.
    const HRGN region = reinterpret_cast<HRGN>(handle);
    if (!RegionOfHandle(region)) return FALSE;
    FreeRegionHandle(region);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    if (const TGdiObject* object = FindObject(handle)) return object->kind;
    if (RegionOfHandle(reinterpret_cast<HRGN>(handle))) return OBJ_REGION;
    // The cast selects the overload for device contexts; without it this function would call
    // itself forever.
    return GetObjectType(reinterpret_cast<HDC>(handle));
}

// The first call makes the whole set once, so an index keeps the same handle afterwards. Making
// them goes through AddObject, so that first call must not come from a thread holding GdiMutex.
HGDIOBJ GetStockObject(int index) {
    constexpr int kLastStock = DEFAULT_GUI_FONT;
    static HGDIOBJ stock[kLastStock + 1] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i <= kLastStock; ++i) stock[i] = MakeStock(i);
    });
    return index >= 0 && index <= kLastStock ? stock[index] : nullptr;
}

namespace {

// The reply rule shared by the GetObjectW records: a null buffer asks for the size, a buffer too
// small gets 0 and no bytes, and otherwise the whole record is copied.
template <class T>
int Answer(const T& record, int size, void* buffer) {
    if (!buffer) return int(sizeof(T));
    if (size < int(sizeof(T))) return 0;
    std::memcpy(buffer, &record, sizeof(T));
    return int(sizeof(T));
}

int BitmapObject(const TBitmapObject& bitmap, int size, void* buffer) {
    BITMAP bm{};
    bm.bmWidth = bitmap.width;
    bm.bmHeight = bitmap.height;
    bm.bmWidthBytes = bitmap.stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(bitmap.bpp);
    bm.bmBits = bitmap.dib ? bitmap.storage.get() : nullptr;
    // The caller's size picks the record. A DIB asked with a null buffer and size 0 therefore
    // answers sizeof(BITMAP), and the longer record needs room for all of DIBSECTION.
    if (!bitmap.dib || size < int(sizeof(DIBSECTION))) return Answer(bm, size, buffer);
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = bitmap.width;
    ds.dsBmih.biHeight = bitmap.dibHeight;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = WORD(bitmap.bpp);
    ds.dsBmih.biCompression = bitmap.compression;
    ds.dsBmih.biSizeImage = DWORD(int64_t(bitmap.stride) * bitmap.height);
    ds.dsBmih.biClrUsed = DWORD(bitmap.colors.size());
    std::memcpy(ds.dsBitfields, bitmap.masks, sizeof ds.dsBitfields);
    return Answer(ds, size, buffer);
}

} // namespace

int GetObjectW(HGDIOBJ handle, int size, void* buffer) {
    const TGdiObject* object = FindObject(handle);
    if (!object) {
        // A system colour brush.
        TBrushInfo info;
        if (!ResolveBrush(reinterpret_cast<HBRUSH>(handle), info)) return 0;
        return Answer(LOGBRUSH{BS_SOLID, info.color, 0}, size, buffer);
    }
    switch (object->kind) {
    case OBJ_PEN: {
        const auto& pen = static_cast<const TPenObject&>(*object);
        return Answer(LOGPEN{pen.style, POINT{pen.width, 0}, pen.color}, size, buffer);
    }
    case OBJ_BRUSH: {
        const auto& brush = static_cast<const TBrushObject&>(*object);
        // Gives back the handle the brush was made from, not the copied pattern.
        return Answer(LOGBRUSH{brush.style, brush.color, ULONG_PTR(brush.patternBitmap)}, size, buffer);
    }
    case OBJ_PAL: {
        // A palette answers with its number of entries as a WORD; the colours come from
        // GetPaletteEntries.
        const WORD count = WORD(static_cast<const TPalette&>(*object).entries.size());
        return Answer(count, size, buffer);
    }
    case OBJ_BITMAP: return BitmapObject(static_cast<const TBitmapObject&>(*object), size, buffer);
    case OBJ_FONT: return Answer(static_cast<const TFontObject&>(*object).logFont, size, buffer);
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    const UINT kind = UINT(style) & PS_STYLE_MASK;
    if (kind != PS_SOLID && kind != PS_NULL && kind != PS_INSIDEFRAME) return nullptr;
    auto pen = std::make_unique<TPenObject>();
    pen->style = kind;
    // Widths of 0 and below become 1, so the pen stored is at least one unit wide.
    pen->width = width < 1 ? 1 : width;
    pen->color = color;
    return reinterpret_cast<HPEN>(AddObject(std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<TBrushObject>();
    brush->color = color;
    return reinterpret_cast<HBRUSH>(AddObject(std::move(brush)));
}

// Copies an 8 by 8 pattern at once, so later drawing on the bitmap does not change it. The bitmap
// is not retained.
HBRUSH CreatePatternBrush(HBITMAP handle) {
    const TBitmapObject* bitmap = FindBitmap(handle);
    if (!bitmap) return nullptr;
    auto brush = std::make_unique<TBrushObject>();
    brush->style = BS_PATTERN;
    brush->patternBitmap = handle;
    brush->monoPattern = bitmap->Monochrome();
    const TRaster raster = RasterOf(*bitmap);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The remainder repeats a small bitmap: width 3 reads columns 0, 1, 2, 0, 1, 2, 0, 1.
            // A larger one gives its first eight rows and columns.
            const uint32_t pixel = ReadPixel(raster, x % bitmap->width, y % bitmap->height);
            // Monochrome patterns hold 0 or 1, others the pixel without its top byte.
            brush->pattern[y * 8 + x] = brush->monoPattern ? (pixel != 0 ? 1 : 0) : pixel & 0xFFFFFF;
        }
    return reinterpret_cast<HBRUSH>(AddObject(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush) return nullptr;
    switch (logBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logBrush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    case BS_NULL: {
        auto brush = std::make_unique<TBrushObject>();
        brush->style = BS_NULL;
        return reinterpret_cast<HBRUSH>(AddObject(std::move(brush)));
    }
    }
    return nullptr;
}

// Accepts 1 to 256 entries and copies them, so the caller's record may go afterwards. palVersion
// is not looked at.
HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0 || logPalette->palNumEntries > 256) return nullptr;
    auto palette = std::make_unique<TPalette>();
    palette->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return reinterpret_cast<HPALETTE>(AddObject(std::move(palette)));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
    const TPalette* palette = FindPalette(handle);
    if (!palette) return 0;
    const UINT size = UINT(palette->entries.size());
    // Without a buffer the answer is the full count, whatever start and count say.
    if (!entries) return size;
    if (start >= size) return 0;
    // start is below size by now, so the subtraction cannot wrap: 16 entries, start 10 and count
    // 20 give 6.
    const UINT n = std::min(count, size - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}
