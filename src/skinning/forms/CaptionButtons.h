#pragma once
// The state animation of a caption button.

#include "skinning/forms/SkinProvider.h"

class TacDialogWnd;

// Fades Button toward State in Steps of 12 ms (Up: toward hot or pressed) on
// the provider's form, or on a skinned dialog's window: a button that fades
// already takes the new goal; otherwise a TacSBAnimation (FormTimers.h) is
// made for it, owned by the provider (for a dialog by the application), and
// kept in its Timer. Nothing for a new fade without a provider or a dialog.
void StartButtonAnimation(TsCaptionButton& button, int state, int steps, TacDialogWnd* dialog,
                          TsSkinProvider* provider, bool up);
