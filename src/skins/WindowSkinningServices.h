#pragma once
// What the skin engine uses of the window and control skinning: the skin
// message and its commands, message sending and broadcasting, and the library
// message box. The window-skinning layer sits above the skin engine; what it
// provides is declared here and registered by it at start-up.

#include <cstdint>

#include "platform/rtl/String.h"

// The window message that carries skin commands: the command in the high word
// of wParam, an argument in the low word, a pointer or value in lParam, the
// answer in the result. 0 until the skin units have started.
extern uint32_t SkinMessage;
inline constexpr uint32_t kSkinMessageNumber = 0xA100;

// The kind of the library message box; it picks the caption and the icon.
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

// The buttons of the library message box, as a set of bits.
enum TMsgDlgBtn : uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbHelp = 1u << 7,
};
using TMsgDlgButtons = uint32_t;

// Shows a modal message box of that kind with those buttons through the
// program's message-box service and answers the button pressed (ID*). The
// help context is accepted for callers that pass one; the program has no help
// file to open.
int ShowMessageBox(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// Desktop composition as the skin engine asks for it: never on here, the
// desktop's compositor (if any) is not ours to steer.
bool IsDwmCompositionEnabled();
