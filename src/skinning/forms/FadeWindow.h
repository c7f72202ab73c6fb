#pragma once
// The small window a hover fade shows its picture in: borderless, hidden
// until shown, never activated, letting clicks through, and layered when it
// shows. Used by the caption buttons' fades and the title bar items' fades.
//
//   TForm* window = MakeFadeForm(hostStaysOnTop);
//   ShowFadeForm(window, host, image, 125, screenTopLeft);

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

class TBitmap;
class TForm;

// A new fade window (owned by the caller), topmost when asked.
TForm* MakeFadeForm(bool topmost);
// Shows Image at alpha Blend with its top-left corner at At (screen), put in
// Z order directly above Host (or topmost when Host is topmost).
void ShowFadeForm(TForm* fade, HWND host, TBitmap* image, int blend, TPoint at);
// Bounds grown (or shrunk) evenly on each side to the size of Image.
TRect CentredOn(const TRect& bounds, const TBitmap& image);
// Whether the cursor is outside R, given in Host's window coordinates; false
// when there is no host or the cursor or the window cannot be read.
bool CursorOutside(HWND host, const TRect& r);
