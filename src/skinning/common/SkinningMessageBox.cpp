#include "skinning/common/SkinningMessageBox.h"

#include "platform/ui/Application.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/MessageBox.h"

int MessageBoxX = -1;
int MessageBoxY = -1;

namespace {

// Keeps the asked-for position and the application's modal count for the
// box's lifetime, also when it ends by an exception.
class TMessageBoxScope {
public:
    TMessageBoxScope(int x, int y) {
        MessageBoxX = x;
        MessageBoxY = y;
        Application().ModalStarted();
    }
    ~TMessageBoxScope() {
        Application().ModalFinished();
        MessageBoxX = MessageBoxY = -1;
    }
    TMessageBoxScope(const TMessageBoxScope&) = delete;
    TMessageBoxScope& operator=(const TMessageBoxScope&) = delete;
};

// The box's 帮助 button: the application is asked for the box's help context.
void MessageBoxCallback(LPHELPINFO helpInfo) {
    if (helpInfo && helpInfo->dwContextId != 0) Application().HelpContext(int(helpInfo->dwContextId));
}

} // namespace

int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                     int helpContext, int x, int y) {
    const String shown = caption.empty() ? MessageBoxCaption(type) : caption;
    const TMessageBoxScope scope(x, y);
    MSGBOXPARAMSW params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = Application().ActiveFormHandle();
    params.lpszText = text.c_str();
    params.lpszCaption = shown.c_str();
    params.dwStyle = MessageBoxStyle(type, buttons);
    params.dwContextHelpId = DWORD_PTR(helpContext);
    params.lpfnMsgBoxCallback = MessageBoxCallback;
    return MessageBoxIndirectW(&params);
}
