// Copies of icons and cursors at another size.
#include "platform/win/icons/IcoFile.h"
#include "platform/win/icons/Icon.h"
#include "platform/win/icons/IconFiles.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

namespace {

// The icon decoded again from its resource at Width x Height; null when it has none.
std::unique_ptr<TIconObject> FromResource(const TIconObject& icon, int width, int height) {
    TIcoDirectory directory;
    // The directory's entries point into the icon's resource bytes, so those must live until the
    // decoding below is done.
    if (icon.resource.empty() || !ReadIcoDirectory(icon.resource, directory)) return nullptr;
    auto copy = IconOfDirectory(directory, width, height);
    // Keeps the bytes with the copy, so that it can itself be decoded again at another size.
    if (copy) copy->resource = icon.resource;
    return copy;
}

std::unique_ptr<TIconObject> StretchedCopy(const TIconObject& icon, int width, int height) {
    auto copy = std::make_unique<TIconObject>(icon);
    // The duplicate would inherit the flag, and DestroyIcon leaves shared icons in place.
    copy->shared = false;
    copy->image = Stretched(icon.image, width, height);
    if (copy->image.Empty()) return nullptr;
    // The hot spot moves with the picture: x = 10 at width 32 becomes 15 at width 48.
    copy->hotSpot = ScaledHotSpot(icon.hotSpot, icon.image.width, icon.image.height, width, height);
    return copy;
}

} // namespace

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
    if ((type != IMAGE_ICON && type != IMAGE_CURSOR) || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const TIconObject* icon = FindIcon(static_cast<HICON>(image));
    if (!icon) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    const bool cursor = type == IMAGE_CURSOR;
    const bool systemSize = flags & LR_DEFAULTSIZE;
    // Width and height are settled separately, so one may be given and the other 0. A zero takes
    // the system size with LR_DEFAULTSIZE and the source's own size without it. This comes before
    // the copying, as both ways of copying need final sizes.
    if (!width) width = systemSize ? GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON) : icon->image.width;
    if (!height) height = systemSize ? GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON) : icon->image.height;
    std::unique_ptr<TIconObject> copy;
    if (flags & LR_COPYFROMRESOURCE) copy = FromResource(*icon, width, height);
    // An image of no resource (or one that no longer decodes) is stretched instead.
    if (!copy) copy = StretchedCopy(*icon, width, height);
    if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return AddIcon(std::move(copy));
}
