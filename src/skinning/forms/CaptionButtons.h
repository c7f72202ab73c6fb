#pragma once
// The state animation of a caption button.

#include "skinning/forms/SkinProvider.h"

class TacDialogWnd;

// Moves Button toward State in Steps (Up: toward hot or pressed) on the
// provider's form, or on a skinned dialog's window; nothing without either.
// The button takes State at once and is repainted while no fading timer exists.
void StartButtonAnimation(TsCaptionButton& button, int state, int steps, TacDialogWnd* dialog,
                          TsSkinProvider* provider, bool up);
