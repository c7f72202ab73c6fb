#pragma once
// The border form's tests: a desktop that shows per-pixel alpha (or not),
// the skin manager's extended borders on, and the skin's wide border, title
// and shadow set to sizes the tests know; forms show and hide at once.
// TBorderFormTest shows forms with a provider (freed before the skin goes);
// dialog tests put TExtendedBorders beside the dialog fixture.
//
//   TsSkinProvider* provider = MakeProvider();          // shown, with its border form
//   TacBorderForm* border = Border(provider);
//   EXPECT_EQ(WindowBelow(provider->Form->Handle()), BorderWindow(border));

#include <memory>
#include <optional>
#include <vector>

#include "LayeredDesktop.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinData.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/WindowSkinningServices.h"

namespace skinningtest {

// The skin's shadow around the frame (left, top, right, bottom), its wide
// border and title, and the reach of the sizing edges into the shadow.
inline constexpr TRect kBorderShadow{10, 8, 12, 14};
inline constexpr int kExBorderWidth = 7, kExTitleHeight = 30, kExShadowOffs = 2;

// The desktop shows per-pixel alpha or not; with it the manager's extended
// borders are on, the loaded skin kept (not loaded again) with the sizes
// above and its shadow templates. Forms show and hide without animation.
class TExtendedBorders {
public:
    TExtendedBorders(TsSkinManager& manager, bool perPixelAlpha) : layered_(perPixelAlpha) {
        {
            const TSkinLoadingScope keepTheSkin;
            manager.SetExtendedBorders(true);
        }
        manager.CheckShadows();
        TsSkinData& skin = *manager.SkinData;
        skin.ExBorderWidth = kExBorderWidth;
        skin.ExTitleHeight = kExTitleHeight;
        skin.ExShadowOffs = kExShadowOffs;
        skin.ExDrawMode = 0;
        manager.FormShadowSize = perPixelAlpha ? kBorderShadow : TRect{};
        manager.AnimEffects->FormShow->Active = false;
        manager.AnimEffects->FormHide->Active = false;
        manager.AnimEffects->DialogShow->Active = false;
        manager.AnimEffects->DialogHide->Active = false;
        // The skin the fixture loaded waits for a skin-change animation that never plays here.
        SkinChangeAnimating = false;
    }
    ~TExtendedBorders() { SkinChangeAnimating = skinChanging_; }
    TExtendedBorders(const TExtendedBorders&) = delete;
    TExtendedBorders& operator=(const TExtendedBorders&) = delete;

private:
    TLayeredDesktop layered_;
    bool skinChanging_ = SkinChangeAnimating;
};

// Counts the calls of UpdateLayeredWindow the skinning makes while it lives.
class TLayeredUpdateCount {
public:
    TLayeredUpdateCount() : saved_(UpdateLayeredWindowEntry) {
        forward_ = saved_;
        calls_ = 0;
        UpdateLayeredWindowEntry = &Counted;
    }
    ~TLayeredUpdateCount() { UpdateLayeredWindowEntry = saved_; }
    TLayeredUpdateCount(const TLayeredUpdateCount&) = delete;
    TLayeredUpdateCount& operator=(const TLayeredUpdateCount&) = delete;
    int Calls() const { return calls_; }

private:
    static BOOL Counted(HWND window, HDC screen, POINT* at, SIZE* size, HDC source, POINT* from, COLORREF key,
                        BLENDFUNCTION* blend, DWORD flags) {
        ++calls_;
        return forward_ ? forward_(window, screen, at, size, source, from, key, blend, flags) : TRUE;
    }
    static inline TUpdateLayeredWindowProc forward_ = nullptr;
    static inline int calls_ = 0;
    TUpdateLayeredWindowProc saved_;
};

inline RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The window right below Window in z-order.
inline HWND WindowBelow(HWND window) { return GetWindow(window, GW_HWNDNEXT); }

inline HWND BorderWindow(TacBorderFormCore* border) {
    return border && border->AForm && border->AForm->HandleAllocated() ? border->AForm->Handle() : nullptr;
}

// Whether a point of the border window (window coordinates) lies in its region.
inline bool InRegion(HWND window, int x, int y) {
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(window, region) > NULLREGION;
    const bool inside = has && PtInRegion(region, x, y);
    DeleteObject(HGDIOBJ(region));
    return inside;
}

class TBorderFormTest : public TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        borders_.emplace(Manager(), PerPixelAlpha());
    }
    void TearDown() override {
        forms_.clear();
        borders_.reset();
        TSkinningTest::TearDown();
    }
    // Whether the desktop shows per-pixel alpha (a fixture may say no).
    virtual bool PerPixelAlpha() const { return true; }

    // A shown 400 x 300 form of that border style at (200, 150) with its provider.
    TsSkinProvider* MakeProvider(TFormBorderStyle style = bsSizeable,
                                 TBorderIcons icons = TBorderIcons{biSystemMenu, biMinimize, biMaximize}) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(style);
        form->SetBorderIcons(icons);
        form->SetBounds(200, 150, 400, 300);
        form->SetCaption(u"Border");
        form->HandleNeeded();
        auto* provider = new TsSkinProvider(form);
        form->Show();
        return provider;
    }
    static TacBorderForm* Border(TsSkinProvider* provider) { return ExBorderForm(provider->BorderForm); }

private:
    std::optional<TExtendedBorders> borders_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

} // namespace skinningtest
