/*
 * Makes the toolbar's picture as a clickable image: the owner given keeps it, the parent displays
 * it, and a click is passed on to OpenHomePage.
 */
#include "app/mainwindow/MainBanner.h"

#include "app/mainwindow/HomePage.h"
#include "app/program/ShellArtwork.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/stdctrls/Image.h"

TImage* CreateMainBanner(TComponent* owner, TWinControl* parent) {
    auto* banner = new TImage(owner);
    banner->SetBounds(0, 0, kMainBannerWidth, kMainBannerHeight);
    LoadShellBanner(*banner->Picture());
    banner->SetCenter(true);
    banner->SetCursor(crHandPoint);
    banner->OnClick = [](TObject*) { OpenHomePage(); };
    banner->SetParent(parent);
    return banner;
}
