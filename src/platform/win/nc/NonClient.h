#pragma once
// The default procedure's handling of the non-client messages. Internal to
// the window system.

#include "platform/win/core/Window.h"

// Both forms: a NCCALCSIZE_PARAMS (wParam TRUE) or a RECT.
LRESULT DefaultNcCalcSize(TWindow* w, WPARAM wParam, LPARAM lParam);
// wParam 1 (the whole frame) or a region in screen coordinates.
void DefaultNcPaint(TWindow* w, WPARAM wParam);
LRESULT DefaultPrint(TWindow* w, HDC dc, LPARAM flags);
// A press on a scroll bar, the caption area or the menu bar becomes WM_SYSCOMMAND.
void DefaultNcLeftButtonDown(TWindow* w, WPARAM hit, LPARAM lParam);
// Invalidates the caption row of a window that draws its own caption.
void RedrawCaption(TWindow* w);
// Keeps the caption's active state and redraws it when that changed.
LRESULT DefaultNcActivate(TWindow* w, WPARAM active);
// A press on a caption button (HTCLOSE, HTMINBUTTON, HTMAXBUTTON, HTHELP):
// the button shows pushed while the pointer holds it, and a release on it
// sends its WM_SYSCOMMAND; nothing for a box the style lacks.
void PressCaptionButton(TWindow* w, int hit, LPARAM lParam);
