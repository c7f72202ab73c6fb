#pragma once
// PNG images as icons for the alpha image list and the skin engine, and the
// clean-up of the skin engine's decoded shadow templates and skin images.
// The caller owns the icons returned and destroys them (DestroyIcon); null
// comes back for a null or empty image. The image itself is never changed.

#include "platform/win/gdi/GdiTypes.h"

class TBitmap;
class TPNGGraphic;

// An icon whose colour is the image and whose 1-bit mask marks its
// transparent pixels. An image that is not 32-bit, or any image with
// KeyFromCorner, is keyed by its top-left pixel: every pixel of that value is
// transparent (masked, and black with alpha 0 in the colour); the colour of an
// image that is not 32-bit has no alpha, so the icon draws by its mask. A
// 32-bit image without KeyFromCorner gets an all-opaque mask and is drawn by
// its alpha.
HICON PngToMaskIcon(TPNGGraphic* image, bool keyFromCorner);
// An icon with a 32-bit colour carrying the alpha channel, its mask set where
// alpha is 0. An image that is not 32-bit is transparent where its colour is
// magenta (0xFF00FF) and opaque elsewhere. Pixels of alpha 0 are black in the
// colour, so the icon is transparent there under either drawing rule.
HICON PngToIcon32(TPNGGraphic* image);
// Every pixel of a 32-bit bitmap that is white with alpha 0 (0x00FFFFFF)
// becomes black with alpha 0; other bitmaps are left.
void ClearWhiteTransparentPixels(TBitmap* bitmap);
