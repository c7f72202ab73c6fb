#pragma once
// For the tools that draw the platform's bitmaps: a 24-bit DIB section drawn
// through a memory device context, and saving it as a BMP file.
//
//   const HBITMAP bitmap = DrawBmp24(7, 4, [](HDC dc) { SetPixel(dc, 0, 0, RGB(0, 0, 0)); });
//   const bool saved = SaveBmp24(bitmap, folder + "/OBM_COMBO");
//   DeleteObject(ToGdiObject(bitmap));

#include <fstream>
#include <string>
#include <vector>

#include "platform/win/gdi/Bitmaps.h"
#include "platform/win/gdi/Gdi.h"

// A new Width x Height 24-bit DIB section (owned by the caller) after Draw(dc)
// has drawn on it.
template <class Draw>
HBITMAP DrawBmp24(int width, int height, Draw&& draw) {
    const HBITMAP bitmap = NewDibSection(width, height, 24);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
    draw(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Writes Bitmap as a 24-bit BMP file at Path; false when it cannot.
inline bool SaveBmp24(HBITMAP bitmap, const std::string& path) {
    const std::vector<uint8_t> file = WriteBmp(bitmap, 24);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return !file.empty() && bool(out);
}
