#pragma once
// The two layered-window routines every animated or shadowed window of the
// skinning uses, reached through the skin engine's services
// (WindowSkinningServices.h) as SetLayeredBitmap and HideWindowLayered, which
// hand over to ShowInLayeredWindow and HideAsLayeredWindow:
//
//   SetLayeredBitmap(window, image, alpha, destination)
//     shows a 32-bit image, premultiplied by its alpha, in the window made
//     layered (UpdateLayeredWindow as found at start-up, ULW_ALPHA, the image's
//     own alpha faded by Alpha); without an image a transparent one of the
//     window's size. The destination is in screen coordinates; none keeps the
//     window where it is.
//   HideWindowLayered(window, true)
//     where layered windows work, makes a window that is not layered yet
//     layered at alpha 1: it stays present (painted and sized) but unseen, and
//     the answer is true. Otherwise, and for false, the window loses its
//     visible and layered styles and the answer is false.
//
// Without the layered-window entry points nothing is shown; the styles change
// all the same.

#include <cstdint>
#include <optional>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

class TBitmap;

// The colour key passed where the alpha decides (no colour is keyed).
inline constexpr COLORREF kLayeredNoKey = 0x1FFFFFFF;

void ShowInLayeredWindow(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint> destination);
bool HideAsLayeredWindow(HWND window, bool hide);
