// Skin items painted by the item painters, each against a plain operation on
// the same area in the same run:
//   a 120x30 button (vertical two-step gradient background, nine-part border
//     with a mask row, four corner images with mask rows) by PaintSkinItem,
//     against a BitBlt SRCCOPY of a 120x30 bitmap (goal 8x); the border's
//     state images are 48x24 with margins of 6, as the test skin's button
//     border is;
//   a 1920x1080 form background (a tiled 64x64 texture and a gradient, half
//     and half) by PaintSkinBackground, against FillRect32 of the same area
//     (goal 3x).
// The skin is made here: hand-built sections and images in a manager's
// arrays, the images in bitmaps of their own. The last line gives the two
// ratios, the larger one last.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "BenchTiming.h"
#include "skins/HandBuiltSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/Gradients.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kRounds = 31;
constexpr int kButtonCalls = 200; // a button paints in microseconds: many calls to a timed round

// A bitmap of Width x Height whose pixels the function gives (x, y).
template <class Pixel>
std::unique_ptr<TBitmap> Drawn(int width, int height, Pixel pixel) {
    auto bitmap = CreateBmp32(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return bitmap;
}

// Images of States states side by side, each Width x Height with a key-
// coloured first pixel, above their grey mask rows (0 inside, 128 on the
// frame's outer pixels).
std::unique_ptr<TBitmap> MaskedImages(int states, int width, int height) {
    return Drawn(states * width, 2 * height, [=](int x, int y) -> uint32_t {
        const int fx = x % width;
        if (y >= height) {
            const int fy = y - height;
            const bool edge = fx == 0 || fy == 0 || fx == width - 1 || fy == height - 1;
            return edge ? 0xFF808080u : 0xFF000000u;
        }
        if (fx == 0 && y == 0) return kKeyPixel;
        return 0xFF000000u | uint32_t(0x40 * (x / width + 1)) << 16 | uint32_t(fx * 4) << 8 | uint32_t(y * 8);
    });
}

// A mask whose corners show the cache where they are key-coloured.
int AddImage(TsSkinManager& m, std::unique_ptr<TBitmap> bitmap, int imageCount, int maskType, int margin,
             int drawMode, TacImgType type) {
    return skintest::AddSkinImage(m, std::move(bitmap), imageCount, maskType, margin, drawMode, type, 1);
}

void SetGradient(TsGenState& state, const char16_t* text, int percent) {
    state.GradientData = text;
    state.GradientPercent = percent;
    ParseGradientData(state.GradientData, state.GradientArray);
}

} // namespace

int main() {
    TUnitRegistry units;
    units.Register("GraphicClasses", [] {}, [] {});
    RegisterSkinsUnits(units);
    units.Initialize();
    {
        TsSkinManager manager(nullptr);

        TsGeneralData button;
        button.ClassName = u"BUTTON";
        for (TsGenState& p : button.Props) {
            p.Color = 0xE0E0E0;
            SetGradient(p, u"15790320;13684944;50;0;0;13684944;15790320;50;0;0", 100);
        }
        button.BorderIndex = AddImage(manager, MaskedImages(3, 48, 24), 3, 1, 6, 0, itisaBorder);
        for (int* corner : {&button.ImgTL, &button.ImgTR, &button.ImgBL, &button.ImgBR})
            *corner = AddImage(manager, MaskedImages(3, 4, 4), 3, 1, 0, 0, itisaGlyph);
        manager.gd.push_back(button);

        TsGeneralData form;
        form.ClassName = u"FORM";
        form.TextureNormal = AddImage(
            manager, Drawn(64, 64, [](int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xFFD0C8C0u : 0xFFB0A8A0u; }),
            1, 0, 0, 0, itisaTexture);
        for (TsGenState& p : form.Props) {
            p.Color = 0xF0F0F0;
            p.ImagePercent = 50;
            p.TextureIndex = form.TextureNormal;
            SetGradient(p, u"16777215;12632256;100;0;0", 50);
        }
        manager.gd.push_back(form);

        auto item = CreateBmp32(120, 30);
        auto copy = CreateBmp32(120, 30);
        auto source = Drawn(120, 30, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); });
        const HDC copyDc = copy->Canvas()->Handle();
        const HDC sourceDc = source->Canvas()->Handle();
        auto parent = Drawn(200, 80, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y); });
        const TCacheInfo cache{parent.get(), 10, 20, 0xFF00FF, true};
        const TPairedTimes buttonTimes = PairedMedians(
            kRounds,
            {{}, [&] {
                 for (int i = 0; i < kButtonCalls; ++i)
                     PaintSkinItem(0, u"BUTTON", cache, -1, -1, &manager, item.get(), {0, 0}, TRect{0, 0, 120, 30},
                                   i % 3);
             }},
            {{}, [&] {
                 for (int i = 0; i < kButtonCalls; ++i) BitBlt(copyDc, 0, 0, 120, 30, sourceDc, 0, 0, SRCCOPY);
             }});

        auto screen = CreateBmp32(1920, 1080);
        const TRect whole{0, 0, 1920, 1080};
        const TPairedTimes formTimes = PairedMedians(
            kRounds,
            {{}, [&] {
                 PaintSkinBackground(1, u"FORM", EmptyCacheInfo(), 0xFF00FF, -1, -1, &manager, screen.get(), {0, 0},
                                     whole, 0);
             }},
            {{}, [&] { FillRect32(screen.get(), whole, 0xF0F0F0, 255); }});

        std::printf("button 120x30 PaintSkinItem %8.2f us   BitBlt SRCCOPY %8.2f us   ratio %.2f (goal 8)\n",
                    1e6 * buttonTimes.first / kButtonCalls, 1e6 * buttonTimes.second / kButtonCalls,
                    buttonTimes.ratio);
        std::printf("form 1920x1080 background   %8.1f us   FillRect32     %8.1f us   ratio %.2f (goal 3)\n",
                    1e6 * formTimes.first, 1e6 * formTimes.second, formTimes.ratio);
        const bool buttonLarger = buttonTimes.ratio >= formTimes.ratio;
        std::printf("ratios: form %.2f (goal 3)  button %.2f (goal 8)  larger: %s %.2f\n", formTimes.ratio,
                    buttonTimes.ratio, buttonLarger ? "button" : "form", std::max(buttonTimes.ratio, formTimes.ratio));
    }
    units.Finalize();
    return 0;
}
