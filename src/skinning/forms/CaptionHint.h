#pragma once
// The hint of something in a skinned form's caption (a title button, a title
// bar item): a hint window below and right of the pointer, kept inside the
// work area of the form's monitor, above every window and never activated.
// A hint under 100 characters fades in over 200 ms when the desktop fades
// its tool tips.

#include "platform/rtl/String.h"

class TCustomForm;
class THintWindow;

// Shows Hint in a new window stored in HintWnd; nothing when HintWnd is set
// already or Hint is empty.
void ShowCaptionHint(THintWindow*& hintWnd, const String& hint, TCustomForm* form);
// Frees the hint window.
void HideCaptionHint(THintWindow*& hintWnd);
