// Recolouring a loaded skin: the master bitmap, own images (each once), the
// title buttons kept from the hue, section, font, gradient and skin colours,
// and the saturation's modulo.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "skins/ColorShift.h"
#include "skins/Pixels32.h"
#include "skins/SkinManager.h"
#include "skins/SkinRecolour.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

// Pixels (0xAARRGGBB) and colours (0x00BBGGRR).
constexpr uint32_t kHueRed = 0xFFFF0000, kHueGreen = 0xFF00FF00, kHueGrey = 0xFF808080, kHueKey = 0x00FF00FF;
constexpr TColor kHueRedColor = 0x0000FF, kHueGreenColor = 0x00FF00;

TsMaskData RecolourMask(const char16_t* section, const char16_t* key, TRect r, TBitmap* own = nullptr) {
    TsMaskData mask;
    mask.ClassName = section;
    mask.PropertyName = key;
    mask.R = r;
    mask.Bmp = own;
    mask.ImageCount = 1;
    return mask;
}

// A skin whose master bitmap holds red, grey, key, the big close button (red)
// and, half outside the bitmap, the small one (red); the big maximize button,
// the close button's glow and a button border have bitmaps of their own (the
// border's shared by two records), all red; a section with colours of every kind.
struct TRecolourSkin {
    explicit TRecolourSkin(int keepHue) {
        m.SkinData->BIKeepHUE = int16_t(keepHue);
        m.SkinData->Shadow1Color = kHueRedColor;
        m.SkinData->BorderColor = 0x808080;
        m.MasterBitmap = Bitmap32(5, 1, {kHueRed, kHueGrey, kHueKey, kHueRed, kHueRed});
        maximize = Bitmap32(1, 1, {kHueRed}).release();
        glow = Bitmap32(1, 1, {kHueRed}).release();
        border = Bitmap32(2, 1, {kHueRed, kHueGrey}).release();
        m.ma = {RecolourMask(u"GLOBALINFO", u"BICONCLOSE", {3, 0, 4, 1}),
                RecolourMask(u"GLOBALINFO", u"SICONCLOSE", {4, 0, 9, 1}),
                RecolourMask(u"GLOBALINFO", u"BICONMAX", {0, 0, 1, 1}, maximize),
                RecolourMask(u"GLOBALINFO", u"BICONCLOSEGLOW0", {0, 0, 1, 1}, glow),
                RecolourMask(u"BUTTON", u"BORDERSMASK", {0, 0, 2, 1}, border),
                RecolourMask(u"BUTTON", u"IMGTOPLEFT", {0, 0, 2, 1}, border)};
        TsGeneralData global;
        global.ClassName = u"GLOBALINFO";
        TsGeneralData button;
        button.ClassName = u"BUTTON";
        button.Color = button.HotColor = button.GlowColor = button.HotGlowColor = kHueRedColor;
        button.FontColor = TsFontColor{kHueRedColor, -1, kHueRedColor, -1, 0x808080};
        button.HotFontColor = TsFontColor{-1, kHueRedColor, -1, -1, -1};
        // The text gives one step, the array holds two: only the first is recoloured.
        button.GradientData = u"255;255;50;0;0";
        button.GradientArray = {{uint32_t(kHueRedColor), uint32_t(kHueRedColor), 50, 0, 0}, {uint32_t(kHueRedColor), 0, 50, 0, 0}};
        button.HotGradientArray = {{uint32_t(kHueRedColor), uint32_t(kHueRedColor), 100, 0, 0}};
        for (TsGenState& state : button.Props) {
            state.Color = state.GlowColor = kHueRedColor;
            state.FontColor = TsFontColor{kHueRedColor, -1, -1, kHueRedColor, -1};
        }
        m.gd = {global, button};
    }
    TsSkinManager m{nullptr};
    TBitmap *maximize, *glow, *border; // owned by the manager
};

TEST(SkinRecolour, HueTurnsEveryImageOnceAndKeepsTheTitleButtonsBIKEEPHUEAsks) {
    struct Case {
        int keepHue;
        Px master;
        uint32_t maximize, glow;
    };
    const Case cases[] = {
        {0, {kHueGreen, kHueGrey, kHueKey, kHueGreen, kHueGreen}, kHueGreen, kHueGreen},
        // The close buttons, in the master bitmap (the small one's area clipped to it) and their glow.
        {2, {kHueGreen, kHueGrey, kHueKey, kHueRed, kHueRed}, kHueGreen, kHueRed},
        // Also maximize and the other buttons.
        {1, {kHueGreen, kHueGrey, kHueKey, kHueRed, kHueRed}, kHueRed, kHueRed},
    };
    for (const Case& c : cases) {
        TRecolourSkin skin(c.keepHue);
        ApplyHueOffset(skin.m, 120);
        EXPECT_EQ(Pixels(*skin.m.MasterBitmap), c.master) << c.keepHue;
        EXPECT_EQ(Pixels(*skin.maximize), Px{c.maximize}) << c.keepHue;
        EXPECT_EQ(Pixels(*skin.glow), Px{c.glow}) << c.keepHue;
        EXPECT_EQ(Pixels(*skin.border), (Px{kHueGreen, kHueGrey})) << "a shared bitmap turned once; " << c.keepHue;
    }
}

TEST(SkinRecolour, HueTurnsSectionFontGradientAndSkinColoursAndLeavesNoContourAlone) {
    TRecolourSkin skin(0);
    ApplyHueOffset(skin.m, 120);
    const TsGeneralData& button = skin.m.gd[1];
    for (const TColor c : {button.Color, button.HotColor, button.GlowColor, button.HotGlowColor}) EXPECT_EQ(c, kHueGreenColor);
    EXPECT_EQ(button.FontColor.Color, kHueGreenColor);
    EXPECT_EQ(button.FontColor.Left, -1);
    EXPECT_EQ(button.FontColor.Top, kHueGreenColor);
    EXPECT_EQ(button.FontColor.Bottom, 0x808080) << "greys keep their value";
    EXPECT_EQ(button.HotFontColor.Color, -1);
    EXPECT_EQ(button.HotFontColor.Left, kHueGreenColor);
    EXPECT_EQ(button.GradientArray[0].Color1, uint32_t(kHueGreenColor));
    EXPECT_EQ(button.GradientArray[0].Color2, uint32_t(kHueGreenColor));
    EXPECT_EQ(button.GradientArray[1].Color1, uint32_t(kHueRedColor)) << "past the steps the text gives";
    EXPECT_EQ(button.HotGradientArray[0].Color1, uint32_t(kHueGreenColor));
    for (const TsGenState& state : button.Props) {
        EXPECT_EQ(state.Color, kHueGreenColor);
        EXPECT_EQ(state.GlowColor, kHueGreenColor);
        EXPECT_EQ(state.FontColor.Right, kHueGreenColor);
        EXPECT_EQ(state.FontColor.Top, -1);
    }
    EXPECT_EQ(skin.m.SkinData->Shadow1Color, kHueGreenColor);
    EXPECT_EQ(skin.m.SkinData->BorderColor, 0x808080);

    // Text that gives more steps than the array holds recolours the array only.
    TRecolourSkin longer(0);
    longer.m.gd[1].GradientData = u"1;2;3;0;0;1;2;3;0;0;1;2;3;0;0";
    ApplyHueOffset(longer.m, -120);
    EXPECT_EQ(longer.m.gd[1].GradientArray.size(), 2u);
    EXPECT_EQ(longer.m.gd[1].GradientArray[1].Color1, uint32_t(ShiftColorHue(-120, kHueRedColor)));
}

TEST(SkinRecolour, SaturationCountsModulo101AndReachesImagesAndColours) {
    struct Case {
        int delta;
        int effective;
    };
    for (const Case c : {Case{150, 49}, Case{-150, -49}, Case{101, 0}, Case{-100, -100}, Case{0, 0}}) {
        TRecolourSkin skin(0);
        skin.m.gd[1].Color = 0x204060;
        ApplySaturation(skin.m, c.delta);
        const uint32_t red = c.effective == 0 ? kHueRed : 0xFF000000u | skins::ColorToPixel(ShiftColorSaturation(kHueRedColor, c.effective));
        EXPECT_EQ(Pixels(*skin.m.MasterBitmap), (Px{red, kHueGrey, kHueKey, red, red})) << c.delta;
        EXPECT_EQ(Pixels(*skin.border), (Px{red, kHueGrey})) << c.delta;
        EXPECT_EQ(skin.m.gd[1].Color, ShiftColorSaturation(0x204060, c.effective)) << c.delta;
        EXPECT_EQ(skin.m.gd[1].FontColor.Left, -1);
        EXPECT_EQ(skin.m.SkinData->Shadow1Color, ShiftColorSaturation(kHueRedColor, c.effective)) << c.delta;
    }
    TRecolourSkin grey(0);
    grey.m.gd[1].Color = 0x204060;
    ApplySaturation(grey.m, -100);
    EXPECT_EQ(grey.m.gd[1].Color, 0x404040) << "the channel average";
    EXPECT_EQ(Pixels(*grey.m.MasterBitmap)[0], 0xFF555555u);
}

} // namespace
