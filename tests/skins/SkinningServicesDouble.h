#pragma once
// A stand-in for the window skinning's services that does nothing; tests
// derive from it to record or answer the calls they look at, and register it
// for their length with TSkinningServicesScope.

#include <memory>

#include "platform/ui/graphics/Bitmap.h"
#include "skins/WindowSkinningServices.h"

class TSkinningServicesDouble : public IWindowSkinningServices {
public:
    void ClearGlowEffects(bool) override {}
    void ClearMenuWndList() override {}
    void PlaySkinChangeAnimation(TForm*, int, uint8_t, TacAnimType) override {}
    void PlayFormHideAnimation(TsSkinProvider*) override {}
    std::unique_ptr<TBitmap> MakeFormSnapshot(TsSkinProvider*, bool) override { return nullptr; }
    void SetLayeredBitmap(HWND, TBitmap*, uint8_t) override {}
    void HideWindowLayered(HWND, bool) override {}
    void RefreshIconicBitmaps(HWND) override {}
    bool SendIconicThumbnail(HWND, TsSkinProvider*, int, int) override { return false; }
    bool SendIconicLivePreview(HWND, TsSkinProvider*) override { return false; }
    LRESULT DialogHookProc(int, WPARAM, LPARAM) override { return 0; }
    int DialogWrapperCount() override { return 0; }
    HWND DialogWrapperWindow(int) override { return nullptr; }
};

class TSkinningServicesScope {
public:
    explicit TSkinningServicesScope(IWindowSkinningServices& services)
        : previous_(SetWindowSkinningServices(&services)) {}
    ~TSkinningServicesScope() { SetWindowSkinningServices(previous_); }
    TSkinningServicesScope(const TSkinningServicesScope&) = delete;
    TSkinningServicesScope& operator=(const TSkinningServicesScope&) = delete;

private:
    IWindowSkinningServices* previous_;
};
