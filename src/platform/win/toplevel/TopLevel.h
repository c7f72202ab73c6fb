#pragma once
// Window shapes and layered windows.
//
// A window region (window coordinates) clips what the window paints and where
// it is hit: points outside it fall through to the window below; top-level
// windows are shaped so on the desktop. A layered top-level window
// (WS_EX_LAYERED) is shown with a constant opacity (SetLayeredWindowAttributes)
// or as pixels with their own alpha handed to it (UpdateLayeredWindow); with
// WS_EX_TRANSPARENT as well, clicks pass through it to the window below.

#include "platform/win/Constants.h"
#include "platform/win/gdi/GdiTypes.h"

// The window takes the region handle (and frees it); null removes the shape.
// Redraw repaints the window.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the shape into Region; RGN_ERROR when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);

// Only for WS_EX_LAYERED windows. LWA_ALPHA sets the opacity (else opaque),
// LWA_COLORKEY the colour key (else the key given is ignored).
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
// What the last call set; FALSE before one or without WS_EX_LAYERED.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// Shows a hidden window, or with AW_HIDE hides a visible one (else FALSE),
// activating it with AW_ACTIVATE. AW_BLEND fades a top-level window in or out
// over Time ms: it returns at once, the window shown (opacity 0) or still
// shown, and the fade runs on a timer of the calling thread, the opacity
// following the clock; at the end a hidden window is hidden and the window's
// layered state is as before. A window already fading jumps to its end first;
// a window not layered through its opacity (given pixels by
// UpdateLayeredWindow) shows or hides at once. The other effects (slides,
// rolls from the centre) are not drawn: the window shows or hides at once.
// FALSE for AW_BLEND on a child window.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);

// Only for layered top-level windows on which SetLayeredWindowAttributes has not
// run since they became layered. The window shows Size pixels of Source from
// SourcePoint (logical, null: the origin) on, which must lie inside what Source
// draws on, from then on instead of what it paints; Destination (screen) and
// Size move and size it (null: as it is). Flags say how the pixels show:
// ULW_OPAQUE or none opaque; ULW_COLORKEY makes those of colour Key
// transparent; ULW_ALPHA lays them over the desktop by Blend (AC_SRC_OVER, its
// constant alpha and, with AC_SRC_ALPHA, their own alpha, colours premultiplied
// by it); ULW_EX_NORESIZE fails when Size is not the window's size. Without
// Source the pixels stay and Size must not change them; flags other than
// ULW_EX_NORESIZE then say anew how they show, none keeps it (a move).
// Clicks on its transparent pixels go to the window below. Invalid arguments
// fail with ERROR_INVALID_PARAMETER. Screen is not used. The desktop shows the
// alpha as translucency only where the presenter says it does
// (ShowsTranslucentTopLevels); "user32" answers the entry only there. The
// pointers are only read; they keep the documented type, which callers that
// look the entry up by name cast to.
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen, POINT* destination, SIZE* size, HDC source, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags);
// For the window words: a window that stops being layered shows what it paints again.
void DropLayeredImage(HWND top);

// For the drawing layer: the window's surface carries straight alpha that the
// desktop composes with (screen overlays, drag pictures).
void SetWindowPerPixelAlpha(HWND top, bool perPixel);
