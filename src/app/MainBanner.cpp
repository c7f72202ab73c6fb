/*
 * Builds the banner as an image control whose bitmap is painted once, at creation, and whose click
 * opens the home page. CreateMainBanner sizes the bitmap to the control before DrawBanner paints
 * on it, and attaches the parent last, when the picture and the click handler are in place.
 */
#include "app/MainBanner.h"

#include "app/DesktopHelpers.h"
#include "app/ShellLinks.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Image.h"

namespace {

// Colours are written blue, green, red: 0x7A4A1E is blue 7A, green 4A, red 1E, a dark blue.
constexpr TColor kBannerBackground = TColor(0x7A4A1E);
constexpr TColor kBannerStripe = TColor(0x9C6A34);
constexpr int kBannerStripeHeight = 6;

// A dark band with a lighter stripe at the foot and the product's name.
void DrawBanner(TCanvas* canvas) {
    canvas->Brush()->SetColor(kBannerBackground);
    canvas->FillRect(TRect{0, 0, kMainBannerWidth, kMainBannerHeight});
    canvas->Brush()->SetColor(kBannerStripe);
    canvas->FillRect(TRect{0, kMainBannerHeight - kBannerStripeHeight, kMainBannerWidth, kMainBannerHeight});
    // A clear brush keeps the text from painting a box of the stripe's colour behind the name.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clWhite);
    canvas->Font()->SetSize(16);
    canvas->Font()->SetStyle({fsBold});
    const String name = u"Ostrel 视频转换器";
    const TSize extent = canvas->TextExtent(name);
    // Centres the name in the band above the stripe: with a banner 60 high and text 24 high, the
    // top is (60 - 6 - 24) / 2 = 15.
    canvas->TextOut(16, (kMainBannerHeight - kBannerStripeHeight - extent.cy) / 2, name);
}

} // namespace

TImage* CreateMainBanner(TComponent* owner, TWinControl* parent) {
    auto* banner = new TImage(owner);
    banner->SetBounds(0, 0, kMainBannerWidth, kMainBannerHeight);
    TBitmap* picture = banner->Picture()->Bitmap();
    picture->SetSize(kMainBannerWidth, kMainBannerHeight);
    DrawBanner(picture->Canvas());
    banner->SetCenter(true);
    banner->SetCursor(crHandPoint);
    banner->OnClick = [](TObject*) { ShellOpen(kHomePageAddress); };
    banner->SetParent(parent);
    return banner;
}
