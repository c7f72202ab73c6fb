/*
 * Fades a bitmap in place, mixing it with the parent's image when one is ready and with a flat
 * colour otherwise.
 */
#include "skinning/wrappers/DisabledFade.h"

#include "platform/ui/graphics/Bitmap.h"
#include "skins/Bitmap32Blend.h"

namespace {

constexpr double kDisabledKeeps = 0.4;
constexpr uint32_t kFadeKey = 0xFF00FF;

} // namespace

void FadeDisabledImage(TBitmap* Image, const TCacheInfo& ParentBG, TPoint Pos) {
    if (!Image || Image->Width() <= 0 || Image->Height() <= 0) return;
    if (ParentBG.Ready && ParentBG.Bmp) {
        // The offsets add up: ParentBG.X of 10 and Pos.X of 5 start the source at column 15.
        const int x = Pos.X + ParentBG.X, y = Pos.Y + ParentBG.Y;
        BlendKeyedRect(Image, 0, 0, kFadeKey, kDisabledKeeps, TRect{x, y, x + Image->Width(), y + Image->Height()},
                       ParentBG.Bmp);
    } else {
        BlendBitmapToColor(Image, ParentBG.FillColor, kDisabledKeeps);
    }
}
