// Feeds arbitrary bytes to the JPEG graphic as a file. Loading reads the
// header; pictures of at most 4096 x 4096 pixels are then decoded, drawn
// stretched into a small bitmap and, when small, copied into a bitmap, so
// giant allocations stay out of the run. Only the documented failures may
// come out; a loaded image saves exactly the bytes it was given, and its
// decoded picture has the header's size. No bitmap may stay allocated.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiErrors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/win/gdi/Gdi.h"
#include "UiFuzzing.h"

namespace {

constexpr int kLargestJpegSide = 4096;
constexpr int64_t kLargestCopiedPixels = 256 * 256;

void Exercise(const uint8_t* data, size_t size) {
    TJPEGImage image;
    TBytesStream stream(TBytes(data, data + size));
    try {
        image.LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        Require(image.Empty());
        return;
    }
    Require(!image.Empty() && image.Width() > 0 && image.Height() > 0);
    TBytesStream saved;
    image.SaveToStream(saved);
    Require(saved.Size() == int64_t(size) && std::memcmp(saved.Memory(), data, size) == 0);
    if (image.Width() > kLargestJpegSide || image.Height() > kLargestJpegSide) return;
    try {
        const TBitmap* decoded = image.Bitmap();
        Require(decoded && decoded->Width() == image.Width() && decoded->Height() == image.Height() &&
                decoded->PixelFormat() == pf24bit);
        TBitmap target;
        target.SetSize(7, 5);
        target.Canvas()->StretchDraw(TRect{1, 1, 6, 4}, &image);
        if (int64_t(image.Width()) * image.Height() <= kLargestCopiedPixels) {
            TBitmap copy;
            copy.Assign(&image);
            Require(copy.Width() == image.Width() && copy.Height() == image.Height());
        }
    } catch (const EInvalidGraphic&) {
    } catch (const EOutOfResources&) {
    }
}

} // namespace

FUZZ_TARGET(jpeg_graphic_fuzzer, data, size) {
    StartUiUnitsOnce();
    const size_t bitmaps = GdiLiveObjects(OBJ_BITMAP), dcs = GdiLiveObjects(OBJ_MEMDC);
    Exercise(data, size);
    Require(GdiLiveObjects(OBJ_BITMAP) == bitmaps && GdiLiveObjects(OBJ_MEMDC) == dcs);
    return 0;
}
