// Feeds arbitrary bytes to the ICO/CUR reader; every entry it decodes is made
// into an icon, asked for its bitmaps, written as an ICO file and read back,
// which must give the same pixels and mask. Nothing may stay allocated.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzTarget.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/IcoFile.h"
#include "platform/win/icons/Icon.h"
#include "platform/win/icons/Icons.h"

namespace {

// Two round trips start from each decoded image: one through an icon handle and its bitmaps, the
// other through the bytes of an ICO file. Both end in this comparison, which takes in the alpha
// field as well as the size, colours and mask. Live bitmaps and icons are counted before and
// after, so each trip has to release what it made.
bool SamePicture(const TIconImage& a, const TIconImage& b) {
    return a.width == b.width && a.height == b.height && a.color == b.color && a.mask == b.mask && a.alpha == b.alpha;
}

// Through CreateIconIndirect and GetIconInfo.
void CheckIconRoundTrip(const TIconImage& image) {
    const HBITMAP color = ColorBitmapOf(image), mask = MaskBitmapOf(image);
    ICONINFO given{TRUE, 0, 0, mask, color};
    const HICON icon = CreateIconIndirect(&given);
    Require(icon != nullptr);
    Require(SamePicture(FindIcon(icon)->image, image));
    ICONINFO info{};
    Require(GetIconInfo(icon, &info));
    TIconImage back;
    Require(back.Reset(image.width, image.height) && ReadBitmapInto(info.hbmColor, info.hbmMask, 0, 0, back));
    // Alpha is part of the comparison, so it has to be worked out from the pixels read back first.
    back.DetectAlpha();
    Require(SamePicture(back, image));
    // GetIconInfo hands out new bitmaps and CreateIconIndirect copies those it is given, so all
    // four are deleted here.
    DeleteObject(ToGdiObject(info.hbmColor));
    DeleteObject(ToGdiObject(info.hbmMask));
    DeleteObject(ToGdiObject(color));
    DeleteObject(ToGdiObject(mask));
    Require(DestroyIcon(icon));
}

} // namespace

FUZZ_TARGET(ico_reader_fuzzer, data, size) {
    const size_t bitmaps = GdiLiveObjects(OBJ_BITMAP), icons = LiveIcons();
    TIcoDirectory directory;
    if (ReadIcoDirectory(std::span<const uint8_t>(data, size), directory)) {
        // The comparison is signed, so a negative index passes, and a directory without entries
        // needs one.
        Require(BestIcoEntry(directory, 32, 32) < int(directory.entries.size()));
        for (const TIcoEntry& entry : directory.entries) {
            TIconImage image;
            if (!DecodeIcoEntry(entry, image)) continue;
            Require(image.color.size() == size_t(image.width) * size_t(image.height));
            Require(image.mask.size() == image.color.size());
            for (uint8_t bit : image.mask) Require(bit <= 1);
            // The limit is 65536 pixels: 256 x 256 goes on, 256 x 257 does not. The product is
            // taken in 64 bits so that large sides cannot overflow it.
            if (int64_t(image.width) * image.height > 1 << 16) continue;
            CheckIconRoundTrip(image);
            const std::vector<uint8_t> file = WriteIcoFile(std::span(&image, 1));
            TIcoDirectory again;
            TIconImage reread;
            // The order matters: the first entry is only touched once the directory has read and
            // holds exactly one.
            Require(ReadIcoDirectory(file, again) && again.entries.size() == 1 && DecodeIcoEntry(again.entries[0], reread));
            Require(SamePicture(reread, image));
        }
    }
    Require(GdiLiveObjects(OBJ_BITMAP) == bitmaps && LiveIcons() == icons);
    return 0;
}
