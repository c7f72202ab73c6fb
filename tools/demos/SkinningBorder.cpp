/*
 * Turns on the manager's extended borders, shows the title-bar form with them, writes the composed
 * desktop to a PNG, and then turns the borders off again. The settings must be in place before the
 * form is made, and the form must be gone before they are reverted.
 */
#include "SkinningBorder.h"

#include <cstdio>
#include <memory>

#include "DemoDesktop.h"
#include "SkinningTitleBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/window/Windows.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinData.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/WindowSkinningServices.h"

bool ShowBorderForm(const QString& outputPath, TsSkinManager* manager) {
    {
        // The loaded skin stays; only its shadow templates and sizes are made.
        const TSkinLoadingScope keepTheSkin;
        // The inner braces end the loading scope right after the switch, before CheckShadows runs.
        manager->SetExtendedBorders(true);
    }
    manager->CheckShadows();
    TsSkinData& skin = *manager->SkinData;
    skin.ExBorderWidth = 7;
    skin.ExTitleHeight = 30;
    skin.ExShadowOffs = 2;
    // Shown at once: the border window follows the end of a show animation.
    TacFormAnimation& show = *manager->AnimEffects->FormShow;
    const bool animated = show.Active;
    show.Active = false;
    SkinChangeAnimating = false;

    TTitleBarForm made = MakeTitleBarForm();
    made.form->SetCaption(u"扩展边框与阴影");
    Application().ProcessMessages();
    TsSkinProvider* provider = made.provider;
    const TacBorderForm* border = ExBorderForm(provider->BorderForm);
    // A missing border object or window counts as not shown, which also skips the writing below
    // and makes the function return false.
    const bool shown = border && border->AForm && IsWindowVisible(border->AForm->Handle());
    std::printf("a form with its extended border and shadow %s\n", shown ? "shown" : "not shown");

    const QString composite = DemoSiblingPath(outputPath, "-border");
    const bool written = shown && WriteDesktopPng(RECT{0, 0, 1024, 640}, composite);
    std::printf("%s %s\n", written ? "composed" : "could not compose", composite.toLocal8Bit().constData());
    // Destroyed while extended borders are still on; provider and border must not be used after
    // this.
    made.form.reset();
    show.Active = animated;
    {
        const TSkinLoadingScope keepTheSkin;
        manager->SetExtendedBorders(false);
    }
    manager->CheckShadows();
    return written;
}
