/*
 * Recolours a loaded skin in place. Both entry points treat the master bitmap first, then the
 * bitmaps that mask records hold for themselves, then the colours stored in the sections and the
 * skin data. The hue pass adds work around this: it copies title button areas out of the master
 * bitmap beforehand and puts them back afterwards, and it leaves out the buttons' own bitmaps
 * through a set of kept pointers.
 */
#include "skins/SkinRecolour.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/graphics/Bitmap.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ColorShift.h"
#include "skins/Pixels32.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

using namespace skins;

namespace {

using TRecolour = std::function<TColor(TColor)>;

// A font colour of -1 is passed over, so that value survives the recolouring instead of being
// turned into some other colour.
void RecolourFont(TsFontColor& font, const TRecolour& recolour) {
    for (TColor* c : {&font.Color, &font.Left, &font.Top, &font.Right, &font.Bottom})
        if (*c != -1) *c = recolour(*c);
}

// The first Count steps of Steps, never past them.
void RecolourSteps(TsGradArray& steps, size_t count, const TRecolour& recolour) {
    for (size_t i = 0; i < std::min(count, steps.size()); ++i) {
        steps[i].Color1 = uint32_t(recolour(TColor(steps[i].Color1)));
        steps[i].Color2 = uint32_t(recolour(TColor(steps[i].Color2)));
    }
}

// As many steps as the gradient text gives, five numbers a step.
size_t StepsOfText(const String& text) {
    // Runs of semicolons count as one separator and the division drops a rest: 12 numbers give 12
    // / 5 = 2 steps, an empty text gives 0.
    return size_t(CountWordsA(text.ToUtf8(), TWordDelimiters(";")) / 5);
}

void RecolourSections(TsSkinManager& manager, const TRecolour& recolour) {
    for (TsGeneralData& section : manager.gd) {
        for (TColor* c : {&section.Color, &section.HotColor, &section.GlowColor, &section.HotGlowColor})
            *c = recolour(*c);
        RecolourFont(section.FontColor, recolour);
        RecolourFont(section.HotFontColor, recolour);
        // The step count comes from the text here, so array entries beyond it keep their colours;
        // the hot gradient below is recoloured over its whole array.
        RecolourSteps(section.GradientArray, StepsOfText(section.GradientData), recolour);
        RecolourSteps(section.HotGradientArray, section.HotGradientArray.size(), recolour);
        for (TsGenState& state : section.Props) {
            state.Color = recolour(state.Color);
            state.GlowColor = recolour(state.GlowColor);
            RecolourFont(state.FontColor, recolour);
        }
    }
    if (TsSkinData* data = manager.SkinData.get()) {
        data->Shadow1Color = recolour(data->Shadow1Color);
        data->BorderColor = recolour(data->BorderColor);
    }
}

// Each own bitmap of the images once (records may share one), except those in Kept.
void ForEachOwnBitmap(TsSkinManager& manager, const std::set<TBitmap*>& kept, const std::function<void(TBitmap*)>& f) {
    // Starting from the kept set makes insert fail for those bitmaps just as for ones already
    // visited, so a single test skips both.
    std::set<TBitmap*> done = kept;
    for (const TsMaskData& mask : manager.ma)
        if (mask.Bmp && done.insert(mask.Bmp).second) f(mask.Bmp);
}

// A copy of a title button's area of the master bitmap, to draw back after
// the master bitmap's hue has turned.
struct THueKeptImage {
    TRect area; // within the master bitmap
    std::vector<uint32_t> pixels;
};

// Copies Area (clipped to the bitmap) out of or back into Bitmap.
void CopyArea(TBitmap* bitmap, THueKeptImage& image, bool save) {
    TRows rows;
    if (!Rows32(bitmap, rows)) return;
    const int left = std::max(image.area.Left, 0), top = std::max(image.area.Top, 0);
    const int right = std::min(image.area.Right, rows.Width), bottom = std::min(image.area.Bottom, rows.Height);
    if (left >= right || top >= bottom) return;
    const size_t width = size_t(right - left);
    if (save) {
        // The clipped area is stored so that the restoring call computes the same bounds and row
        // width. An area from -2 to 10 is saved as 0 to 10, ten pixels a row.
        image.area = TRect{left, top, right, bottom};
        image.pixels.resize(width * size_t(bottom - top));
    }
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = rows.Pixel32(left, y);
        uint32_t* kept = image.pixels.data() + size_t(y - top) * width;
        if (save) std::memcpy(kept, row, width * 4);
        else std::memcpy(row, kept, width * 4);
    }
}

} // namespace

void ApplyHueOffset(TsSkinManager& manager, int delta) {
    if (delta == 0) return;
    const int keepHue = manager.SkinData ? manager.SkinData->BIKeepHUE : 0;
    std::vector<THueKeptImage> saved;
    std::set<TBitmap*> kept;
    if (keepHue != 0) {
        std::vector<String> buttons{u"BICONCLOSE", u"SICONCLOSE"};
        if (keepHue == 1)
            for (const char16_t* name : {u"BICONMAX", u"BICONMIN", u"BICONNORM", u"BICONHELP", u"SICONMAX", u"SICONMIN",
                                         u"SICONNORM"})
                buttons.push_back(name);
        for (const String& button : buttons) {
            const int index = manager.GetMaskIndex(u"GLOBALINFO", button);
            if (manager.IsValidImgIndex(index) && !manager.ma[size_t(index)].Bmp) {
                THueKeptImage image{manager.ma[size_t(index)].R, {}};
                CopyArea(manager.MasterBitmap.get(), image, true);
                if (!image.pixels.empty()) saved.push_back(std::move(image));
            } else if (manager.IsValidImgIndex(index)) {
                // A button with a bitmap of its own is kept by pointer; another mask record that
                // shares the bitmap is then left unshifted too.
                kept.insert(manager.ma[size_t(index)].Bmp);
            }
            const int glow = manager.GetMaskIndex(u"GLOBALINFO", button + u"GLOW0");
            if (manager.IsValidImgIndex(glow) && manager.ma[size_t(glow)].Bmp) kept.insert(manager.ma[size_t(glow)].Bmp);
        }
    }
    // The copies must be taken before this call and written back after it, and the bitmap has to
    // keep its size in between.
    ShiftBitmapHue(manager.MasterBitmap.get(), delta);
    for (THueKeptImage& image : saved) CopyArea(manager.MasterBitmap.get(), image, false);
    ForEachOwnBitmap(manager, kept, [delta](TBitmap* bitmap) { ShiftBitmapHue(bitmap, delta); });
    RecolourSections(manager, [delta](TColor c) { return ShiftColorHue(delta, c); });
}

void ApplySaturation(TsSkinManager& manager, int delta) {
    // The remainder keeps the sign of Delta, so d runs from -100 to 100: -230 becomes -28, while
    // 202 becomes 0 and ends here.
    const int d = delta % 101;
    if (d == 0) return;
    ShiftBitmapSaturation(manager.MasterBitmap.get(), d);
    ForEachOwnBitmap(manager, {}, [d](TBitmap* bitmap) { ShiftBitmapSaturation(bitmap, d); });
    RecolourSections(manager, [d](TColor c) { return ShiftColorSaturation(c, d); });
}
