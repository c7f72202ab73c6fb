#include "skinning/forms/FormEffects.h"

#include "skinning/common/SkinningMessageBox.h"

TForm* MakeCoverForm(HWND) { return nullptr; }
HWND FindTaskBarWindow() { return nullptr; }

std::unique_ptr<TBitmap> TWindowSkinningServices::MakeFormSnapshot(TacSkinProviderCore*, bool) { return nullptr; }
