#pragma once
// Start-up values of the skin library's graphics unit (SkinsUnits.h): the
// layered-window functions of the window system, looked up by name in
// "user32" and null when it lacks them, the size of one check-box glyph and
// the platform family of the version record.

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

struct BLENDFUNCTION;

using TUpdateLayeredWindowProc = BOOL (*)(HWND hwnd, HDC dstDC, POINT* dstPoint, SIZE* size, HDC srcDC,
                                          POINT* srcPoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
using TSetLayeredWindowAttributesProc = BOOL (*)(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);

extern TUpdateLayeredWindowProc UpdateLayeredWindowEntry;
extern TSetLayeredWindowAttributesProc SetLayeredWindowAttributesEntry;
// UpdateLayeredWindow was found at start-up: translucent windows work here.
extern bool LayeredWindowsSupported;
// One glyph of the system's check-box bitmap (its width div 4, its height
// div 3); 0 x 0 before start-up.
extern TSize CheckBoxGlyphSize;
// The version record names the NT platform family (it always does here);
// false before start-up. Menu frames and regions are drawn only when it is set.
extern bool IsNTPlatform;

// The graphics unit: resolves the entries (unless resolved already) and
// measures the glyph; its shut-down frees "user32" and clears the entries.
void InitializeSkinGraphicsValues();
void FinalizeSkinGraphicsValues();
