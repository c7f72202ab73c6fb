// Icon and cursor objects: making, copying, asking and destroying them.
#include "platform/win/icons/Icon.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Objects.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/window/Windows.h"

namespace {

constexpr uintptr_t kIconTag = uintptr_t{1} << 28;

// The live count covers icons that are not shared. It changes under the lock but is atomic, so
// LiveIcons can read it without locking.
struct TIconTable {
    std::mutex lock;
    TTaggedTable<TIconObject, HICON, kIconTag> table;
    std::atomic<size_t> live{0};
};

// Never destroyed: icons may be destroyed during static destruction.
TIconTable& Icons() {
    static auto* table = new TIconTable;
    return *table;
}

// The mask bitmap's rows from Top on as the image's mask bytes (non-black: 1).
bool ReadMaskRows(HBITMAP mask, int top, TIconImage& image) {
    // The rows are read into a scratch image, because reading them into the target would overwrite
    // its colours.
    TIconImage rows;
    if (!rows.Reset(image.width, image.height) || !ReadBitmapInto(mask, nullptr, 0, top, rows)) return false;
    for (size_t i = 0; i < rows.color.size(); ++i) image.mask[i] = (rows.color[i] & 0xFFFFFF) != 0;
    return true;
}

} // namespace

// The table takes over the object, and DestroyIcon later deletes it.
HICON AddIcon(std::unique_ptr<TIconObject> icon) {
    TIconTable& icons = Icons();
    std::lock_guard guard(icons.lock);
    if (!icon->shared) ++icons.live;
    return icons.table.Add(icon.release());
}

// The table still owns the object, so the pointer is good only until the icon is destroyed.
const TIconObject* FindIcon(HICON icon) noexcept { return Icons().table.Find(icon); }

size_t LiveIcons() { return Icons().live.load(); }

// Multiplies in 64 bits before dividing, then keeps the result inside the new image: 31 of 32
// becomes 15 of 16, and a point beyond the edge lands on the last pixel. The old sizes must not be
// 0.
POINT ScaledHotSpot(POINT at, int fromWidth, int fromHeight, int width, int height) {
    const auto scaled = [](LONG at, int size, int from) {
        return LONG(std::clamp<int64_t>(int64_t(at) * size / from, 0, size - 1));
    };
    return POINT{scaled(at.x, width, fromWidth), scaled(at.y, height, fromHeight)};
}

HICON CreateIconIndirect(const ICONINFO* info) {
    BITMAP mask{};
    // The mask bitmap is required even when there is a colour bitmap.
    if (!info || !GetObjectW(ToGdiObject(info->hbmMask), sizeof mask, &mask)) return nullptr;
    auto icon = std::make_unique<TIconObject>();
    icon->isIcon = info->fIcon;
    icon->hotSpot = POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
    TIconImage& image = icon->image;
    if (info->hbmColor) {
        BITMAP color{};
        // The size comes from the colour bitmap, and the mask is read at that size. Reset has to
        // run first, since both reads fill the image it sets up.
        if (!GetObjectW(ToGdiObject(info->hbmColor), sizeof color, &color) || !image.Reset(color.bmWidth, color.bmHeight) ||
            !ReadBitmapInto(info->hbmColor, nullptr, 0, 0, image) || !ReadMaskRows(info->hbmMask, 0, image))
            return nullptr;
        image.DetectAlpha();
    } else {
        // The AND rows over the XOR rows: the XOR rows become the colour.
        icon->monochrome = true;
        // A mask of 32 x 64 makes a 32 x 32 icon. The colour read starts at image.height, which is
        // 32 only once Reset has run; the mask read starts at row 0.
        if (!image.Reset(mask.bmWidth, mask.bmHeight / 2) || !ReadBitmapInto(info->hbmMask, nullptr, 0, image.height, image) ||
            !ReadMaskRows(info->hbmMask, 0, image))
            return nullptr;
        for (uint32_t& pixel : image.color) pixel &= 0xFFFFFF;
    }
    return AddIcon(std::move(icon));
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    const TIconObject* icon = FindIcon(handle);
    if (!icon || !info) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    info->fIcon = icon->isIcon;
    info->xHotspot = DWORD(icon->hotSpot.x);
    info->yHotspot = DWORD(icon->hotSpot.y);
    if (icon->monochrome) {
        // The AND rows over the XOR rows again.
        TIconImage both;
        // A mask of double height: the first half takes the AND rows as they are, the second is 1
        // where the colour is not black. This undoes the split made by CreateIconIndirect.
        both.Reset(icon->image.width, icon->image.height * 2);
        const size_t half = icon->image.mask.size();
        std::copy(icon->image.mask.begin(), icon->image.mask.end(), both.mask.begin());
        for (size_t i = 0; i < half; ++i) both.mask[half + i] = (icon->image.color[i] & 0xFFFFFF) != 0;
        info->hbmColor = nullptr;
        info->hbmMask = MaskBitmapOf(both);
        return TRUE;
    }
    // Both bitmaps are made anew for this call, and the caller has to delete them.
    info->hbmColor = ColorBitmapOf(icon->image);
    info->hbmMask = MaskBitmapOf(icon->image);
    return TRUE;
}

HICON CopyIcon(HICON handle) {
    const TIconObject* icon = FindIcon(handle);
    if (!icon) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    auto copy = std::make_unique<TIconObject>(*icon);
    // A copy of a shared icon belongs to the caller, so it counts as live and can be destroyed.
    copy->shared = false;
    return AddIcon(std::move(copy));
}

BOOL DestroyIcon(HICON handle) {
    TIconTable& icons = Icons();
    TIconObject* icon = nullptr;
    {
        std::lock_guard guard(icons.lock);
        icon = icons.table.Find(handle);
        if (!icon) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return FALSE;
        }
        // Destroying a shared icon reports success but leaves the icon and its handle in use.
        if (icon->shared) return TRUE;
        icons.table.Remove(handle);
        --icons.live;
    }
    // The handle is already out of the table, so the object can be deleted after the lock is
    // released.
    delete icon;
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(reinterpret_cast<HICON>(cursor)); }

bool CursorPixels(HCURSOR cursor, int& width, int& height, std::vector<uint32_t>& pixels, POINT& hotSpot) {
    const TIconObject* icon = FindCursor(cursor);
    if (!icon) return false;
    const TIconImage& image = icon->image;
    width = image.width;
    height = image.height;
    hotSpot = icon->hotSpot;
    pixels.resize(image.color.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t color = image.color[i];
        // With alpha the colours pass unchanged. Otherwise mask 0 gives the opaque colour, and
        // mask 1 gives opaque black over a non-black colour and a transparent 0 over black.
        if (image.alpha) pixels[i] = color;
        else if (!image.mask[i]) pixels[i] = color | 0xFF000000u;
        else pixels[i] = color & 0xFFFFFF ? 0xFF000000u : 0; // an inverting pixel shows black
    }
    return true;
}
