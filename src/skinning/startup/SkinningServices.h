#pragma once
// The window skinning's services to the skin engine: the message box
// (SkinningMessageBox.h; on the main thread, whichever thread asks), the glow
// clean-up (Glow.h), the freeing of the menu windows' wrappers
// (MenuWndList.h), the dialog hook, the dialogs it wrapped and their
// providers (DialogHook.h, DialogProviders.h), the desktop-window-manager
// binding (DwmBinding.h), the layered-window routines (LayeredWindows.h), the
// popup-menu painter (SkinableMenus.h) and the forms' animations and
// snapshots (FormAnimations.h); the rest stays inert until the parts that
// build them come. Each member hands over to the room that does the work.
// Registered by the message-box unit while the units run (SkinningUnits.h).

#include "skins/WindowSkinningServices.h"

class TWindowSkinningServices : public TInertWindowSkinningServices {
public:
    int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                         int helpContext, int x, int y) override;
    void ClearGlowEffects(bool restoreForms) override;
    void ClearMenuWndList() override;
    LRESULT DialogHookProc(int code, WPARAM wParam, LPARAM lParam) override;
    void FreeDialogProviders() override;
    int DialogWrapperCount() override;
    HWND DialogWrapperWindow(int index) override;
    std::unique_ptr<TsSkinableMenusCore> MakeSkinableMenus(TsSkinManager* owner) override;

    bool IsDwmCompositionEnabled() override;
    HRESULT SetDwmWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size) override;
    void RefreshIconicBitmaps(HWND window) override;
    bool SendIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height) override;
    bool SendIconicLivePreview(HWND window, TacSkinProviderCore* provider) override;

    void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint> destination) override;
    bool HideWindowLayered(HWND window, bool hide) override;

    void PlaySkinChangeAnimation(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode) override;
    void PlayFormHideAnimation(TacSkinProviderCore* provider) override;
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore* provider, bool freeCache) override;
};
