/*
 * Finds a DIB's first row and row distance by asking the bitmap for its scan lines.
 */
#include "platform/ui/graphics/BitmapRows.h"

#include "platform/ui/graphics/Bitmap.h"

bool BitmapRowsOf(TBitmap* bitmap, TBitmapRows& rows) {
    if (!bitmap || bitmap->Empty() || bitmap->PixelFormat() == pfDevice || bitmap->HandleType() != bmDIB) return false;
    rows.Width = bitmap->Width();
    rows.Height = bitmap->Height();
    uint8_t* first = bitmap->ScanLine(0);
    // A single row has no neighbour to measure against.
    rows.Stride = rows.Height > 1 ? bitmap->ScanLine(1) - first : 0;
    rows.Row0 = first;
    return true;
}
