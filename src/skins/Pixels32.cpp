/*
 * Turns away bitmaps the pixel routines cannot walk and clips copies between two bitmaps, so that
 * callers can run along rows without testing each pixel.
 */
#include "skins/Pixels32.h"

#include "platform/ui/graphics/Bitmap.h"

namespace skins {

bool Rows32(TBitmap* bitmap, TRows& rows) {
    if (!bitmap || bitmap->PixelFormat() != pf32bit) return false;
    return RowsOf(bitmap, rows);
}

bool ClipSpan(long long dx, long long dy, long long sx, long long sy, long long w, long long h, int dstWidth,
              int dstHeight, int srcWidth, int srcHeight, TSpan& span) noexcept {
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    // Columns cut from one side are skipped on the other: dx = -5, sx = 0, w = 20 becomes dx = 0,
    // sx = 5, w = 15.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({w, srcWidth - sx, dstWidth - dx});
    h = std::min({h, srcHeight - sy, dstHeight - dy});
    if (w <= 0 || h <= 0) return false;
    span = {int(dx), int(dy), int(sx), int(sy), int(w), int(h)};
    return true;
}

TCacheRows::TCacheRows(const TCacheInfo& cache) : X(cache.X), Y(cache.Y) {
    Valid = cache.Ready && Rows32(cache.Bmp, Rows);
}

} // namespace skins
