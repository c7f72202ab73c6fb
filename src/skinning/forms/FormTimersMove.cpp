// The fade of a form being dragged: every 12 ms the window that shows the
// form (its border window, else the form's own window) takes the current
// alpha, which then goes down by BlendStep until it reaches BlendValue.

#include "skinning/forms/FormTimers.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/LayeredWindows.h"
#include "skins/WindowSkinningServices.h"

RTL_PUBLISHED_NONE(TacMoveTimer);

void TacMoveTimer::TimeHandler() {
    if (!Enabled()) return;
    if (BorderForm) {
        if (BorderForm->AForm && BorderForm->SkinData)
            SetLayeredBitmap(BorderForm->AForm->Handle(), BorderForm->SkinData->FCacheBmp, CurrentBlendValue);
    } else if (FormHandle) {
        const LONG exStyle = GetWindowLongW(FormHandle, GWL_EXSTYLE);
        if (!(exStyle & LONG(WS_EX_LAYERED))) SetWindowLongW(FormHandle, GWL_EXSTYLE, exStyle | LONG(WS_EX_LAYERED));
        SetLayeredWindowAttributes(FormHandle, kLayeredNoKey, CurrentBlendValue, LWA_ALPHA);
    }
    if (CurrentBlendValue > BlendValue)
        CurrentBlendValue = uint8_t(std::max(int(CurrentBlendValue) - int(BlendStep), int(BlendValue)));
}
