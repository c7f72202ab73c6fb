#pragma once
// What the caption-button animation (CaptionButtons.h) asks of a skinned
// dialog: one caption button drawn again in the state it has now, without
// fading.

class TacDialogWnd;
struct TsCaptionButton;

// Draws Button (one of Dialog's four) into the dialog's cached image over the
// title that lies under it, then shows that rectangle on the window (or the
// border form). A button no longer hot loses its glow.
void RepaintDialogButtonAtOnce(TacDialogWnd& Dialog, TsCaptionButton& Button);
