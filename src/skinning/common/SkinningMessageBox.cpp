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

} // namespace

int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                     int /*helpContext*/, int x, int y) {
    const String shown = caption.empty() ? MessageBoxCaption(type) : caption;
    const UINT style = MessageBoxStyle(type, buttons);
    const TMessageBoxScope scope(x, y);
    return MessageBoxW(Application().ActiveFormHandle(), text.c_str(), shown.c_str(), style);
}

int TWindowSkinningServices::ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type,
                                              TMsgDlgButtons buttons, int helpContext, int x, int y) {
    return ::ShowMessageBoxAt(caption, text, type, buttons, helpContext, x, y);
}
