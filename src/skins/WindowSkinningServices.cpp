#include "skins/WindowSkinningServices.h"

#include "platform/ui/MessageBoxService.h"
#include "platform/win/Constants.h"

uint32_t SkinMessage = 0;

namespace {

String CaptionOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return u"Warning";
    case mtError: return u"Error";
    case mtInformation: return u"Information";
    case mtConfirmation: return u"Confirm";
    }
    return String();
}

UINT IconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return MB_ICONWARNING;
    case mtError: return MB_ICONERROR;
    case mtInformation: return MB_ICONINFORMATION;
    case mtConfirmation: return MB_ICONQUESTION;
    }
    return 0;
}

// The window system's button layouts; a set none of them matches gets OK.
UINT ButtonsOf(TMsgDlgButtons buttons) {
    const TMsgDlgButtons choice = buttons & ~TMsgDlgButtons(mbHelp);
    UINT flags = MB_OK;
    if (choice == (mbYes | mbNo | mbCancel))
        flags = MB_YESNOCANCEL;
    else if (choice == (mbYes | mbNo))
        flags = MB_YESNO;
    else if (choice == (mbOK | mbCancel))
        flags = MB_OKCANCEL;
    else if (choice == (mbAbort | mbRetry | mbIgnore))
        flags = MB_ABORTRETRYIGNORE;
    else if (choice == (mbRetry | mbCancel))
        flags = MB_RETRYCANCEL;
    return (buttons & mbHelp) ? flags | MB_HELP : flags;
}

} // namespace

int ShowMessageBox(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/) {
    return ShowMessageBox(text, CaptionOf(type), IconOf(type) | ButtonsOf(buttons) | MB_TASKMODAL);
}

bool IsDwmCompositionEnabled() { return false; }
