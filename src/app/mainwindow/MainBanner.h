#pragma once
// The banner at the right end of the main window's toolbar row: a static
// picture of 468 x 60 showing the product's name; a click opens the home page.

class TComponent;
class TImage;
class TWinControl;

constexpr int kMainBannerWidth = 468;
constexpr int kMainBannerHeight = 60;

TImage* CreateMainBanner(TComponent* owner, TWinControl* parent);
