#pragma once
// Works forms as a user does: clicks in the middle of their controls and
// text typed into their edits.

#include "platform/ui/WinControl.h"
#include "platform/win/Constants.h"
#include "platform/win/desktop/Desktop.h"

inline void ClickControl(TControl* control) {
    const TPoint p = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
    DesktopClick({p.X, p.Y});
}

inline void TypeText(const String& text) {
    for (char16_t c : text) {
        DesktopKey(VK_PACKET, true, String(1, c));
        DesktopKey(VK_PACKET, false);
    }
}

// Focuses Edit, removes its text with keys and types Text. The keys are
// handled after the step: the next edit's typing goes in a step of its own.
inline void RetypeEdit(TWinControl* edit, const String& text) {
    edit->SetFocus();
    DesktopPress(VK_END);
    DesktopPressWith(VK_SHIFT, VK_HOME);
    DesktopPress(VK_DELETE);
    TypeText(text);
}
