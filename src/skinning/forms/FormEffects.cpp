#include "skinning/forms/FormEffects.h"

#include "skinning/common/SkinningMessageBox.h"

TForm* MakeCoverForm(HWND) { return nullptr; }
HWND FindTaskBarWindow() { return nullptr; }
