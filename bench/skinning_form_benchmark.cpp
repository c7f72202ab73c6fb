// What a skinned form's frame costs, with the skinning skin loaded by a
// default manager, on the offscreen desktop, for a sizeable 1920 x 1080 form
// with a main menu and a skin provider:
//   copies   between changes, each of the bodies of WM_NCPAINT (the frame
//            strips onto the window), WM_ERASEBKGND and WM_PAINT (the client
//            part onto the client area) copying from the frame image, which
//            is not rebuilt, beside one BitBlt of a 1920 x 1080 bitmap onto
//            the window;
//   rebuild  after a resize: the frame image rebuilt, the region rectangles
//            collected and the window region applied, beside painting the
//            form's FORM item over the whole form and its FORMTITLE item over
//            the caption band with the skin engine's painters alone, into a
//            bitmap sized to the form's new size first (as the image is).
// The form (and the painters' bitmap) is resized before each rebuild
// (1920 x 1080 and 1900 x 1060 in turns), untimed. Before timing, the window
// is checked to show the frame image after the copies and the image to have
// the form's size after a rebuild. Figures are medians of rounds timed in
// turns; the last line gives the ratios, the largest of the copies first.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kRounds = 21;
constexpr int kRepaints = 20; // repaints per timed run; one rebuild per run
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSmallerWidth = 1900, kSmallerHeight = 1060;

TMainMenu* MakeMainMenu(TForm* form) {
    auto* menu = new TMainMenu(form);
    for (const char16_t* caption : {u"文件", u"编辑", u"视图", u"转换", u"帮助"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        menu->Items()->Add(item);
    }
    return menu;
}

// The three message bodies, as the window procedure calls them.
void NonClientPaint(TsSkinProvider& provider, HWND) { provider.HandleNCPaint(); }
void EraseBackground(TsSkinProvider& provider, HWND window) {
    const HDC dc = GetDC(window);
    provider.HandleEraseBkgnd(dc);
    ReleaseDC(window, dc);
}
void Paint(TsSkinProvider& provider, HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    TMessage paint{WM_PAINT, 0, 0, 0};
    provider.HandlePaint(paint);
}

// The repaint the window procedure makes of the three messages between changes.
void RepaintThroughTheBodies(TsSkinProvider& provider, HWND window) {
    NonClientPaint(provider, window);
    EraseBackground(provider, window);
    Paint(provider, window);
}

// The window shows the frame image: a point of the caption band and one of
// the client area, each against the image's pixel there.
bool WindowShowsTheImage(TsSkinProvider& provider, HWND window) {
    TBitmap* image = provider.SkinData()->FCacheBmp;
    if (!image || image->Width() != provider.CaptionWidth() || image->Height() != provider.Form->Height())
        return false;
    const HDC imageDC = image->Canvas()->Handle();
    const HDC windowDC = GetWindowDC(window);
    const POINT caption{kWidth / 3, provider.OffsetY() / 2};
    const POINT client{provider.OffsetX() + kWidth / 2, provider.OffsetY() + kHeight / 2};
    bool same = true;
    for (const POINT& p : {caption, client}) same = same && GetPixel(windowDC, p.x, p.y) == GetPixel(imageDC, p.x, p.y);
    ReleaseDC(window, windowDC);
    return same;
}

// The form's FORM and FORMTITLE items painted by the skin engine alone.
void PaintItemsDirectly(TsSkinManager& manager, TBitmap* bmp, int titleHeight) {
    const TCacheInfo none = EmptyCacheInfo();
    const TRect whole{0, 0, bmp->Width(), bmp->Height()};
    PaintSkinItem(manager.GetSkinIndex(u"FORM"), u"FORM", none, -1, -1, &manager, bmp, TPoint{0, 0}, whole, 1);
    PaintSkinItem(manager.GetSkinIndex(u"FORMTITLE"), u"FORMTITLE", none, -1, -1, &manager, bmp, TPoint{0, 0},
                  TRect{0, 0, bmp->Width(), titleHeight}, 1);
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1200)}});
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-form");
    if (folder.empty()) return 1;

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsSizeable);
    form->SetCaption(u"皮肤窗体");
    form->SetMenu(MakeMainMenu(form.get()));
    form->SetBounds(0, 0, kWidth, kHeight);
    form->HandleNeeded();
    auto* provider = new TsSkinProvider(form.get());
    form->Show();
    const HWND window = form->Handle();
    SettleDesktop();

    // A repaint between changes.
    RepaintThroughTheBodies(*provider, window);
    if (!WindowShowsTheImage(*provider, window)) {
        std::fprintf(stderr, "the window does not show the frame image after a repaint\n");
        return 1;
    }
    auto surface = CreateBmp32(kWidth, kHeight);
    const TTimedRun blit{{}, [&] {
                             for (int i = 0; i < kRepaints; ++i) {
                                 const HDC dc = GetWindowDC(window);
                                 BitBlt(dc, 0, 0, kWidth, kHeight, surface->Canvas()->Handle(), 0, 0, SRCCOPY);
                                 ReleaseDC(window, dc);
                             }
                         }};
    struct TBody {
        const char* message;
        void (*body)(TsSkinProvider&, HWND);
        TPairedTimes times;
    };
    TBody bodies[] = {{"WM_NCPAINT", NonClientPaint, {}},
                      {"WM_ERASEBKGND", EraseBackground, {}},
                      {"WM_PAINT", Paint, {}}};
    for (TBody& b : bodies) {
        const TTimedRun copies{{}, [&] {
                                   for (int i = 0; i < kRepaints; ++i) b.body(*provider, window);
                               }};
        b.times = PairedMedians(kRounds, copies, blit);
        b.times.first /= kRepaints, b.times.second /= kRepaints;
    }

    // A rebuild after each resize.
    bool smaller = false;
    const auto resize = [&] {
        smaller = !smaller;
        form->SetBounds(0, 0, smaller ? kSmallerWidth : kWidth, smaller ? kSmallerHeight : kHeight);
        provider->SkinData()->BGChanged = true;
        provider->RgnChanged = true;
    };
    const auto rebuild = [&] {
        provider->PaintAll();
        provider->BuildRegionRects();
        provider->ApplyWindowRegion(false);
    };
    resize();
    rebuild();
    const TBitmap* image = provider->SkinData()->FCacheBmp;
    if (!image || image->Width() != kSmallerWidth || image->Height() != kSmallerHeight || provider->RgnChanged) {
        std::fprintf(stderr, "the frame image or the region was not rebuilt to the new size\n");
        return 1;
    }
    const int titleHeight = provider->BorderHeight() + provider->CaptionHeight();
    auto direct = CreateBmp32(kWidth, kHeight);
    const TTimedRun rebuilds{resize, rebuild};
    const TTimedRun painters{{}, [&] {
                                 direct->SetSize(form->Width(), form->Height());
                                 PaintItemsDirectly(manager, direct.get(), titleHeight);
                             }};
    const TPairedTimes rebuilt = PairedMedians(kRounds, rebuilds, painters);

    double largest = 0;
    for (const TBody& b : bodies) {
        std::printf("copies   %-13s %9.1f us, one whole-surface BitBlt %9.1f us\n", b.message, b.times.first * 1e6,
                    b.times.second * 1e6);
        largest = std::max(largest, b.times.ratio);
    }
    std::printf("rebuild  image and region %9.1f us, FORM and FORMTITLE painters alone %9.1f us a resize\n",
                rebuilt.first * 1e6, rebuilt.second * 1e6);
    std::fflush(stdout);
    std::printf("ratios: largest copy %.2f, rebuild %.2f\n", largest, rebuilt.ratio);

    form.reset();
    FinalizeUnits();
    std::filesystem::remove_all(folder);
    return 0;
}
