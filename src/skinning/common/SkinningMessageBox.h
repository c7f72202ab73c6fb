#pragma once
// The window skinning's message box: the window system's box, captioned by
// its kind unless a caption is given, with the icon of the kind and the
// layout of the buttons (MessageBoxCaption, MessageBoxStyle), owned by the
// application's active form. The application counts it as a modal window
// while it is up; the box disables the other windows of the thread and
// enables again exactly those it disabled. With mbHelp its 帮助 button asks
// the application for the help context (Application().HelpContext(context)).
// The position asked for is kept in MessageBoxX/MessageBoxY while the box is
// up, for the dialog skinning to move the box there.
//
//   ShowMessageBoxAt(u"", u"文件已存在，是否覆盖？", mtConfirmation, mbYes | mbNo, 0, -1, -1) == IDYES

#include "platform/rtl/String.h"
#include "skins/WindowSkinningServices.h"

// The screen position the box on the screen is to take; -1 when none was asked for.
extern int MessageBoxX;
extern int MessageBoxY;

int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                     int helpContext, int x, int y);

// The window skinning's services to the skin engine: the message box above
// (on the main thread, whichever thread asks), the glow clean-up (Glow.h),
// the freeing of the menu windows' wrappers (MenuWndList.h), the dialog
// hook, the dialogs it wrapped and their providers (DialogHook.h,
// DialogProviders.h), the desktop-window-manager binding (DwmBinding.h,
// defined there) and the layered-window routines (LayeredWindows.h, defined
// there); the rest stays inert until the parts that build them come.
// Registered by the message-box unit while the units run (SkinningUnits.h).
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
