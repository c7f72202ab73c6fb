/*
 * Answers the skin engine's service calls by forwarding them to the free functions that own the
 * glow, dialog, layered-window, desktop-window-manager and animation state; the members here keep
 * none of their own. Most bodies are a single call with the arguments passed through in order. The
 * exceptions are the message box, which crosses to the main thread, the iconic bitmap senders,
 * which call back into this object for a form snapshot, and the hide animation, which clears the
 * glows first.
 */
#include "skinning/startup/SkinningServices.h"

#include "platform/rtl/Threads.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/Glow.h"
#include "skinning/common/LayeredWindows.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogHook.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/wrappers/MenuWndList.h"

// The skin engine may report from any thread: the box comes up on the main
// thread, and a worker waits for its answer.
int TWindowSkinningServices::ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type,
                                              TMsgDlgButtons buttons, int helpContext, int x, int y) {
    // Synchronize returns only after the lambda has run, so capturing this local by reference is
    // sound and the answer is set before it is read. A queued call would return 0 and write to a
    // dead stack frame.
    int answer = 0;
    TThread::Synchronize(TThread::CurrentThread(), [&] {
        // The leading :: is needed: without it the name finds this member and the call recurses.
        answer = ::ShowMessageBoxAt(caption, text, type, buttons, helpContext, x, y);
    });
    return answer;
}

void TWindowSkinningServices::ClearGlowEffects(bool restoreForms) { FreeGlowEffects(restoreForms); }

void TWindowSkinningServices::ClearMenuWndList() { FreeMenuWndList(); }

LRESULT TWindowSkinningServices::DialogHookProc(int code, WPARAM wParam, LPARAM lParam) {
    return CBTHookProc(code, wParam, lParam);
}

void TWindowSkinningServices::FreeDialogProviders() { FreeProviderList(); }

int TWindowSkinningServices::DialogWrapperCount() { return HookedDialogCount(); }

HWND TWindowSkinningServices::DialogWrapperWindow(int index) { return HookedDialogWindow(index); }

// The caller owns the result. Its item painters dereference their manager untested, so owner must
// be non-null and outlive it.
std::unique_ptr<TsSkinableMenusCore> TWindowSkinningServices::MakeSkinableMenus(TsSkinManager* owner) {
    return std::make_unique<TsSkinableMenus>(owner);
}

bool TWindowSkinningServices::IsDwmCompositionEnabled() { return DwmComposing(); }

HRESULT TWindowSkinningServices::SetDwmWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size) {
    return DwmAttribute(window, attribute, value, size);
}

void TWindowSkinningServices::RefreshIconicBitmaps(HWND window) { RefreshDwmIconicBitmaps(window); }

bool TWindowSkinningServices::SendIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height) {
    return SendDwmIconicThumbnail(window, provider, width, height, [this](TacSkinProviderCore* p) {
        return MakeFormSnapshot(p, false);
    });
}

bool TWindowSkinningServices::SendIconicLivePreview(HWND window, TacSkinProviderCore* provider) {
    return SendDwmIconicLivePreview(window, provider, [this](TacSkinProviderCore* p) {
        return MakeFormSnapshot(p, false);
    });
}

void TWindowSkinningServices::SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha,
                                               std::optional<TPoint> destination) {
    ShowInLayeredWindow(window, bmp, alpha, destination);
}

bool TWindowSkinningServices::HideWindowLayered(HWND window, bool hide) { return HideAsLayeredWindow(window, hide); }

void TWindowSkinningServices::PlaySkinChangeAnimation(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode) {
    PlayFormSkinChange(form, timeMs, alpha, mode);
}

void TWindowSkinningServices::PlayFormHideAnimation(TacSkinProviderCore* provider) {
    // The glows are cleared, with the forms restored, before the animation starts, not alongside
    // it.
    FreeGlowEffects(true);
    PlayFormHide(provider);
}

std::unique_ptr<TBitmap> TWindowSkinningServices::MakeFormSnapshot(TacSkinProviderCore* provider, bool freeCache) {
    return CaptureFormSnapshot(provider, freeCache);
}
