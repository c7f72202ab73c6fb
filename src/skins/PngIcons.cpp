#include "skins/PngIcons.h"

#include <memory>
#include <vector>

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "skins/Pixels32.h"

using namespace skins;

namespace {

// A 32-bit copy of the image to build the colour from.
std::unique_ptr<TBitmap> Copy32(TPNGGraphic* image) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(image);
    copy->SetTransparent(false);
    copy->SetPixelFormat(pf32bit);
    copy->SetHandleType(bmDIB);
    return copy;
}

// A monochrome mask the size of Rows, its bit set (white: what lies beneath
// shows) for the pixels Masked picks.
template <class Pred> HBITMAP MaskOf(const TRows& rows, Pred masked) {
    const size_t stride = (size_t(rows.Width) + 15) / 16 * 2; // rows padded to 2 bytes
    std::vector<uint8_t> bits(stride * size_t(rows.Height));
    for (int y = 0; y < rows.Height; ++y) {
        const uint8_t* p = rows.Row(y);
        uint8_t* out = bits.data() + stride * size_t(y);
        for (int x = 0; x < rows.Width; ++x, p += 4)
            if (masked(p)) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    return CreateBitmap(rows.Width, rows.Height, 1, 1, bits.data());
}

HICON IconOf(TBitmap& colour, HBITMAP mask) {
    if (!mask) return nullptr;
    ICONINFO info{TRUE, 0, 0, mask, colour.Handle()};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(ToGdiObject(mask));
    return icon;
}

} // namespace

HICON PngToMaskIcon(TPNGGraphic* image, bool keyFromCorner) {
    if (!image || image->Empty()) return nullptr;
    const bool keyed = image->PixelFormat() != pf32bit || keyFromCorner;
    const auto colour = Copy32(image);
    TRows rows;
    if (!Rows32(colour.get(), rows)) return nullptr;
    if (!keyed) return IconOf(*colour, MaskOf(rows, [](const uint8_t*) { return false; }));
    const uint32_t key = LoadPixel(rows.Row(0));
    const HBITMAP mask = MaskOf(rows, [key](const uint8_t* p) { return LoadPixel(p) == key; });
    // Under the mask the colour is black with alpha 0: the background shows
    // whether the icon is drawn by its mask or by its alpha. A picture without
    // alpha gives a colour without alpha, drawn by the mask.
    const bool withAlpha = image->PixelFormat() == pf32bit;
    for (int y = 0; y < rows.Height; ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width; ++x, p += 4) {
            if (LoadPixel(p) == key) StorePixel(p, 0);
            else if (!withAlpha) p[3] = 0;
        }
    }
    return IconOf(*colour, mask);
}

HICON PngToIcon32(TPNGGraphic* image) {
    if (!image || image->Empty()) return nullptr;
    const bool keyed = image->PixelFormat() != pf32bit;
    const auto colour = Copy32(image);
    TRows rows;
    if (!Rows32(colour.get(), rows)) return nullptr;
    for (int y = 0; y < rows.Height; ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width; ++x, p += 4) {
            const uint32_t pixel = LoadPixel(p);
            if (keyed) p[3] = (pixel & 0xFFFFFF) == 0xFF00FF ? 0 : 255;
            if (p[3] == 0) StorePixel(p, 0);
        }
    }
    return IconOf(*colour, MaskOf(rows, [](const uint8_t* p) { return p[3] == 0; }));
}

void ClearWhiteTransparentPixels(TBitmap* bitmap) {
    TRows rows;
    if (!Rows32(bitmap, rows)) return;
    for (int y = 0; y < rows.Height; ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width; ++x, p += 4)
            if (LoadPixel(p) == 0x00FFFFFFu) StorePixel(p, 0);
    }
}
