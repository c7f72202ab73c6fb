#pragma once
// Until a skinned form's own window procedure answers its painting messages,
// a program that shows one routes them to the provider's bodies itself.

#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "skinning/forms/SkinProvider.h"

namespace skinningtest {

// WM_NCPAINT, WM_ERASEBKGND and WM_PAINT of Form go to Provider's bodies;
// WM_NCACTIVATE repaints the skin's frame instead of the window system's
// caption. The provider must live as long as the form (its form owns it).
inline void RoutePaintingToProvider(TForm* form, TsSkinProvider* provider) {
    const TWindowProc providerProc = form->WindowProc();
    form->SetWindowProc([provider, providerProc](TMessage& message) {
        switch (message.Msg) {
        case WM_NCPAINT: provider->HandleNCPaint(); break;
        case WM_ERASEBKGND:
            provider->HandleEraseBkgnd(HDC(message.WParam));
            message.Result = 1;
            break;
        case WM_PAINT: provider->HandlePaint(message); break;
        case WM_NCACTIVATE:
            message.Result = TRUE;
            provider->RepaintFrame();
            break;
        default: providerProc(message);
        }
    });
}

} // namespace skinningtest
