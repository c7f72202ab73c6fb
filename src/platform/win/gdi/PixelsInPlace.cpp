/*
 * Hands a caller the raw pixels of a DC's area, once the clip and the raster are both known to
 * hold that area whole.
 */
#include "platform/win/gdi/PixelsInPlace.h"

#include "platform/win/gdi/DeviceContext.h"

bool DrawPixelsInPlace(HDC handle, const RECT& area, const std::function<void(uint8_t* first, ptrdiff_t stride)>& draw) {
    TDc* dc = DcOf(handle);
    if (!dc || dc->kind == TDcKind::Screen || area.left >= area.right || area.top >= area.bottom) return false;
    const RECT device = dc->ToDevice(area);
    // Draw knows nothing of the clip, so one clipped pixel refuses the whole area.
    if (!(TRegion(device) - dc->DrawClip()).IsEmpty()) return false;
    TDrawTarget target;
    if (!BeginDraw(*dc, device, target)) return false;
    const TRaster& raster = target.raster;
    const RECT onRaster{device.left + target.offset.x, device.top + target.offset.y, device.right + target.offset.x,
                        device.bottom + target.offset.y};
    if (raster.bpp != 32 || raster.mono || onRaster.left < 0 || onRaster.top < 0 || onRaster.right > raster.width ||
        onRaster.bottom > raster.height)
        return false;
    draw(raster.Row(onRaster.top) + ptrdiff_t(onRaster.left) * 4, raster.stride);
    // Draw writes straight to memory, so the touched area is recorded here by hand before EndDraw.
    target.touched = device;
    EndDraw(target);
    return true;
}
