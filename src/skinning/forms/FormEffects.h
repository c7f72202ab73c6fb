#pragma once
// The minimize, restore and move effects of a skinned form, seen from outside
// its provider: the cover window that hides repaint flicker and the task
// bar's window. The provider starts and ends the effects; the form snapshot
// is the window skinning's MakeFormSnapshot.

#include "platform/win/Types.h"

class TForm;

// A borderless topmost window showing a screenshot of Window (its whole
// window, frame included) at Window's place, shown without activation; null
// without a window or where layered windows are missing. The caller frees it.
TForm* MakeCoverForm(HWND Window);
// The task bar's window (class "Shell_TrayWnd"); null where there is none.
HWND FindTaskBarWindow();
