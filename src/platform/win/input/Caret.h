#pragma once
// Keeping the caret out of painting and scrolling. Internal to the window system.

#include "platform/win/core/Window.h"

// Takes the caret off the screen when it is drawn in W or a descendant;
// true when it did (RestoreCaret puts it back).
bool LiftCaret(TWindow* w);
// The same for painting W, which cannot reach a caret drawn in a descendant
// when it clips its children: that caret stays.
bool LiftCaretForPainting(TWindow* w);
void RestoreCaret();
