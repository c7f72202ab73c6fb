#pragma once
// The state animation of a caption button, and the small questions the
// caption buttons' painting and their hit test both ask.

#include "skinning/forms/SkinProvider.h"

class TacDialogFrame;

// Fades Button toward State in Steps of 12 ms (Up: toward hot or pressed) on
// the provider's form, or on a skinned dialog's window: a button that fades
// already takes the new goal; otherwise a TacSBAnimation (FormTimers.h) is
// made for it, owned by the provider (for a dialog by the application), and
// kept in its Timer. Nothing for a new fade without a provider or a dialog.
void StartButtonAnimation(TsCaptionButton& button, int state, int steps, TacDialogFrame* dialog,
                          TsSkinProvider* provider, bool up);

namespace captionitems {

// The user title button at Index, or null.
TsTitleButton* TitleButtonAt(const TsSkinProvider& provider, int index);
bool FormMaximized(const TsSkinProvider& provider);
bool FormHasHelpButton(const TsSkinProvider& provider);
inline bool IsMDIButtonCode(int hitCode) {
    return hitCode >= int(kHitMDIClose) && hitCode <= int(kHitMDIMinimize);
}

} // namespace captionitems
