// The skin item painters: section backgrounds (colour, transparency over the
// parent's image or colour, gradients, textures, photographs, hot and custom
// colours, the mode-10 repaint) and whole items (corner images and border at
// their places) into bitmaps and device contexts, found by name, for a
// control's skin state, and with alpha for layered windows. Values that must
// be exact come from hand-made sections; the test skin of our own builder,
// loaded by a manager, shows the painters on a real skin.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HandBuiltSkin.h"
#include "LoadedTestSkin.h"
#include "TestSkinBuilder.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/Gradients.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/StoredSkins.h"
#include "skins/WindowSkinningServices.h"

namespace skinitemtests {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;

// The three colour bytes differ from one another, so a channel mix-up in a comparison cannot pass
// unnoticed. Tests compare against this value to prove that a pixel was left alone.
constexpr uint32_t kGround = 0xFF203040; // what a target bitmap holds before painting
// Passed as the custom colour, this value leaves the section's own colour, gradient and textures
// in charge. In a cache record it fills the colour field when the bitmap is what counts.
constexpr TColor kNone = 0xFF00FF;

// A TColor (0x00BBGGRR) as an opaque pixel (0xAARRGGBB).
constexpr uint32_t PixelOf(TColor c) {
    // Red and blue trade places and green stays where it is. For example 0x0080FF has red 0xFF,
    // green 0x80 and blue 0, and becomes 0xFFFF8000.
    return 0xFF000000u | (uint32_t(c) & 0xFF) << 16 | (uint32_t(c) & 0xFF00) | (uint32_t(c) >> 16 & 0xFF);
}

// With c from 0 to 2 this gives blue, green and red in that order, the byte order of 0xAARRGGBB
// counted from the low end. The loops below rely on it when they shift each result back by 8 * c.
int Channel(uint32_t pixel, int c) { return int(pixel >> (8 * c) & 0xFF); }

// What BlendRect makes of source S over destination D with the destination's weight A.
uint32_t BlendRectPixel(uint32_t s, uint32_t d, int a) {
    // The alpha byte comes from the destination, so only the three colour bytes are blended. A
    // weight of 0 gives the source colour.
    uint32_t out = d & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const int sc = Channel(s, c), dc = Channel(d, c);
        // The shift rounds down for negative differences too, which a division by 256 would not
        // do. With source 1, destination 0 and weight 128 the product is -128, the shift gives -1
        // and the result is 0; a division would leave 1. Expected values must keep the shift to
        // match exactly.
        out |= uint32_t(sc + (((dc - sc) * a) >> 8)) << (8 * c);
    }
    return out;
}

// Each colour byte P kept Percent percent, the rest the colour's byte, rounded.
uint32_t TowardColor(uint32_t p, TColor color, int percent) {
    // This rounds to the nearest whole number, unlike the shift in BlendRectPixel, so the two
    // helpers cannot stand in for each other. A byte of 32 kept 70 percent toward 255 is 22.4 +
    // 76.5 = 98.9, hence 99. At 100 percent the pixel comes back unchanged.
    const uint32_t k = PixelOf(color);
    uint32_t out = p & 0xFF000000u;
    const double f = percent / 100.0;
    for (int c = 0; c < 3; ++c) out |= uint32_t(std::lrint(Channel(p, c) * f + Channel(k, c) * (1.0 - f))) << (8 * c);
    return out;
}

// A cache image whose every pixel differs: its value tells where it lies.
std::unique_ptr<TBitmap> CacheImage(int width, int height) {
    // Red is 9 times the column and green 11 times the row, so the pixel at (3, 4) is 0xFF1B2C33.
    // The rows are pushed from the top down, the order in which Bitmap32 is handed its pixels.
    // Past column 28 the product outgrows its byte, and the excess falls into the alpha bits,
    // which are set already.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000u | uint32_t(x * 9) << 16 | uint32_t(y * 11) << 8 | 0x33);
    return Bitmap32(width, height, pixels);
}

// A manager of hand-made sections and images. Images are given bitmaps of
// their own, which the manager frees.
class THandSkin {
public:
    THandSkin() : manager(std::make_unique<TsSkinManager>(nullptr)) {}

    // The fixture owns the manager, and M() only lends the pointer. The THandSkin must therefore
    // outlive each painter call and each data object that was given the pointer.
    std::unique_ptr<TsSkinManager> manager;
    TsSkinManager* M() const { return manager.get(); }

    // A section of one colour in both states, with the transparency given.
    static TsGeneralData Plain(const char16_t* name, TColor color, int transparency = 0) {
        // Colour and transparency go both into the states and into the section's own fields, so
        // the two never disagree. Tests that need a different hot state change Props[1]
        // afterwards.
        TsGeneralData s;
        s.ClassName = name;
        for (TsGenState& p : s.Props) {
            p.Color = color;
            p.Transparency = transparency;
        }
        s.Color = color;
        s.Transparency = transparency;
        return s;
    }
    // A uniform one-step vertical gradient of Color at Percent.
    static void Gradient(TsGenState& state, TColor color, int percent) {
        // Both ends of the gradient have the same colour, so the painted value does not depend on
        // the row and can be compared exactly. The colours are written in decimal: 0x405060
        // becomes 4214880. The text must also be parsed into GradientArray here, because a
        // hand-made section goes through no loader that would do it.
        state.GradientPercent = percent;
        state.GradientData = String::FromUtf8(std::to_string(color) + ";" + std::to_string(color) + ";100;0;0");
        ParseGradientData(state.GradientData, state.GradientArray);
    }

    // The section is copied into the manager, so later changes to the argument have no effect.
    // Tests that loop over cases replace the whole list with gd.assign(1, s) instead, after which
    // index 0 is the only valid one.
    int AddSection(const TsGeneralData& section) {
        manager->gd.push_back(section);
        return int(manager->gd.size()) - 1;
    }
    // The bitmap is handed over and the caller must not use it afterwards. For an image with mask
    // rows the callers pass maskType 1 and a bitmap twice as high as the image, such as 4 x 8 for
    // a 4 x 4 tile, with the mask in the lower half.
    int AddImage(std::unique_ptr<TBitmap> bitmap, int imageCount, int maskType, int margin, int drawMode,
                 TacImgType type = itisaBorder) {
        return skintest::AddSkinImage(*manager, std::move(bitmap), imageCount, maskType, margin, drawMode, type);
    }
    // A texture of one colour.
    int AddTexture(TColor color, int size = 4, int drawMode = 0) {
        // The list of one pixel fills the whole bitmap, as it does in Ground. A texture of one
        // colour looks the same however it is tiled or stretched, so the tests can read any pixel
        // of it.
        return AddImage(Bitmap32(size, size, {PixelOf(color)}), 1, 0, 0, drawMode, itisaTexture);
    }
};

using skintest::LoadedTestSkin;

std::unique_ptr<TBitmap> Ground(int width, int height) { return Bitmap32(width, height, {kGround}); }

// --- Section backgrounds ---------------------------------------------------------------

TEST(SkinBackground, PlainColourAndCustomColourFillTheRectangleOnly) {
    THandSkin hand;
    // This section has a transparency and a gradient on purpose: had the custom colour replaced
    // only the plain colour, either of them would change the expected pixel.
    TsGeneralData shaded = THandSkin::Plain(u"SHADED", 0x102030, 60);
    THandSkin::Gradient(shaded.Props[0], 0x405060, 50);
    const int plain = hand.AddSection(THandSkin::Plain(u"PLAIN", 0x0080FF));
    const int shadedIndex = hand.AddSection(shaded);
    struct TCase {
        const char* name;
        int section;
        TColor custom;
        uint32_t inside;
    };
    // The third case works out its expectation at run time, since the value behind clBtnFace
    // depends on the system the test runs on. The second is 0x123456, whose red is 0x56, so the
    // pixel must be 0xFF563412.
    const std::vector<TCase> cases{
        {"the section's colour", plain, kNone, PixelOf(0x0080FF)},
        {"a custom colour replaces colour, gradient and transparency", shadedIndex, 0x123456, PixelOf(0x123456)},
        {"a system colour as custom colour is looked up", plain, clBtnFace, PixelOf(TColor(ColorToRGB(clBtnFace)))},
    };
    for (const TCase& c : cases) {
        auto bmp = Ground(8, 6);
        // The two -1 arguments are the hot texture and then the normal texture given by the
        // caller; -1 means none is given. The point before the rectangle is the item's place in
        // its control, and the last argument is the state.
        PaintSkinBackground(c.section, u"", EmptyCacheInfo(), c.custom, -1, -1, hand.M(), bmp.get(), {0, 0},
                            TRect{1, 1, 7, 5}, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Right and bottom are exclusive: the rectangle 1, 1, 7, 5 covers columns 1 to 6
                // and rows 1 to 4. The one-pixel frame around it must keep the ground.
                const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
                ASSERT_EQ(Pixel(*bmp, x, y), inside ? c.inside : kGround) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(SkinBackground, TransparencyShowsWhatTheCacheHoldsBelow) {
    THandSkin hand;
    const TColor colour = 0x2060A0;
    const int clear = hand.AddSection(THandSkin::Plain(u"CLEAR", colour, 100));
    const int half = hand.AddSection(THandSkin::Plain(u"HALF", colour, 50));
    const int third = hand.AddSection(THandSkin::Plain(u"THIRD", colour, 30));
    const int opaque = hand.AddSection(THandSkin::Plain(u"OPAQUE", colour, 0));
    auto parent = CacheImage(20, 20);
    // The control lies at (2, 3) in its parent, and the item at (1, 1) in the control.
    const TCacheInfo ready{parent.get(), 2, 3, kNone, true};
    const TPoint point{1, 1};
    // The offsets of the cache record and of the item add up: 2 + 1 = 3 across and 3 + 1 = 4 down.
    // Coordinates are those of the target bitmap, not of the painted rectangle, so bitmap pixel
    // (1, 1) shows parent pixel (4, 5).
    const auto under = [&](int x, int y) { return Pixel(*parent, x + 3, y + 4); };

    auto bmp = Ground(8, 6);
    PaintSkinBackground(clear, u"", ready, kNone, -1, -1, hand.M(), bmp.get(), point, TRect{1, 1, 7, 5}, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            ASSERT_EQ(Pixel(*bmp, x, y), inside ? under(x, y) : kGround) << "100 percent copies the parent exactly";
        }

    bmp = Ground(8, 6);
    // Pixel (0, 0) lies over parent pixel (3, 4), which has red 27, green 44 and blue 51, while
    // the section has 160, 96 and 32. With weight 128 the result is red 160 - 67 = 93, green 96 -
    // 26 = 70 and blue 32 + 9 = 41, the halves rounded down.
    PaintSkinBackground(half, u"", ready, kNone, -1, -1, hand.M(), bmp.get(), point, TRect{0, 0, 8, 6}, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Pixel(*bmp, x, y), BlendRectPixel(PixelOf(colour), under(x, y), 128))
                << "50 percent: the parent keeps 128 of 256 at " << x << "," << y;

    // Colours only: no image below, no gradient or texture, the colours mix.
    const TCacheInfo colourBelow{nullptr, 0, 0, 0x28'00C8, false}; // red 200, blue 40
    struct TCase {
        const char* name;
        int section;
        TCacheInfo cache;
        uint32_t expected;
    };
    // Mixing two plain colours rounds to the nearest value, unlike the blend over an image above:
    // 50 percent of red 255 and 160 is 207.5 and must give 208. With an empty cache record the
    // section is painted as if it were opaque, although its transparency is 50.
    const std::vector<TCase> cases{
        {"30 percent of the colour below, 70 of the section's", third, colourBelow,
         // red .3 * 200 + .7 * 160, green .7 * 96, blue .3 * 40 + .7 * 32
         0xFF000000u | 172u << 16 | 67u << 8 | 34u},
        {"100 percent over a colour: that colour", clear, colourBelow, PixelOf(0x2800C8)},
        {"50 percent over a ready colour", half, TCacheInfo{nullptr, 0, 0, 0x0000FF, true},
         0xFF000000u | 208u << 16 | 48u << 8 | 16u},
        {"a cache with nothing known: the section alone", half, EmptyCacheInfo(), PixelOf(colour)},
        {"transparency 0 ignores the cache", opaque, ready, PixelOf(colour)},
    };
    for (const TCase& c : cases) {
        bmp = Ground(4, 4);
        PaintSkinBackground(c.section, u"", c.cache, kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 4, 4},
                            0);
        EXPECT_EQ(Pixel(*bmp, 2, 2), c.expected) << c.name;
    }
}

// Each case replaces the only section and paints it over an empty cache record, so the result
// depends on nothing but the two percents, the texture and the section's colour. The textures live
// in another list of the manager, so their indexes stay valid when gd is replaced.
TEST(SkinBackground, GradientAndTextureShareTheBackgroundByPercent) {
    THandSkin hand;
    const TColor colour = 0x000000FF, gradient = 0x00604020, textureColour = 0x0020A0E0;
    const int texture = hand.AddTexture(textureColour);
    const int stretched = hand.AddTexture(textureColour, 4, 1);
    const uint32_t g = PixelOf(gradient), t = PixelOf(textureColour);
    struct TCase {
        const char* name;
        int imagePercent, gradientPercent, texture;
        uint32_t expected;
    };
    // With weight 102 (40 * 255 / 100) the gradient 32, 64, 96 and the texture 224, 160, 32, given
    // as red, green, blue, make 108, 102, 70. In the second case the percents add up to 90, so a
    // tenth of the colour, pure red, comes in: 108 * 0.9 + 25.5 = 122.7, hence red 123, with green
    // 92 and blue 63.
    const std::vector<TCase> cases{
        // Together: G + (T - G) * (ip * 255 / 100) / 256.
        {"gradient over the texture when the two make 100", 40, 60, texture, BlendRectPixel(g, t, 102)},
        // Texture first, the gradient blended over it keeping (100 - gp) * 255 / 100
        // of the texture, then toward the colour by the sum.
        {"texture, then gradient, then the colour", 30, 60, texture,
         TowardColor(BlendRectPixel(g, t, 102), colour, 90)},
        // The same shares as painted together: the texture keeps 40 percent.
        {"a stretched texture is not mixed into the gradient", 40, 60, stretched, BlendRectPixel(g, t, 102)},
        {"gradient alone toward the colour", 0, 70, -1, TowardColor(g, colour, 70)},
        {"texture alone toward the colour", 25, 0, texture, TowardColor(t, colour, 25)},
        {"a texture that is not there leaves no share", 25, 0, 99, PixelOf(colour)},
        {"all texture", 100, 0, texture, t},
    };
    for (const TCase& c : cases) {
        TsGeneralData s = THandSkin::Plain(u"MIXED", colour);
        // Only the normal state receives the percents and the gradient, which suffices because the
        // section is painted in state 0. The texture is handed to the painter as an argument and
        // not stored in the section, so the index 99 tests the argument's own validity check.
        s.Props[0].ImagePercent = c.imagePercent;
        THandSkin::Gradient(s.Props[0], gradient, c.gradientPercent);
        hand.manager->gd.assign(1, s);
        auto bmp = Ground(6, 6);
        PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, c.texture, hand.M(), bmp.get(), {0, 0},
                            TRect{0, 0, 6, 6}, 0);
        EXPECT_EQ(Pixel(*bmp, 3, 3), c.expected) << c.name;
    }
}

TEST(SkinBackground, TexturesAreTakenGivenFirstThenTheSectionsOwnWithoutMaskRows) {
    THandSkin hand;
    const TColor colour = 0x0000FF, a = 0x30A050, b = 0xA05030;
    const int textureA = hand.AddTexture(a), textureB = hand.AddTexture(b);
    // The upper 16 pixels are green and the lower 16 are the mask rows. Green is the expected
    // value of no case, so a painter that used this image as a texture would fail the comparison.
    std::vector<uint32_t> rows(32, PixelOf(0x00FF00));
    for (int i = 16; i < 32; ++i) rows[size_t(i)] = 0xFF000000u;
    const int withRows = hand.AddImage(Bitmap32(4, 8, rows), 1, 1, 0, 0, itisaTexture);
    struct TCase {
        const char* name;
        int state, normal, hot, given, givenHot;
        uint32_t expected;
    };
    // The columns after the state are the section's normal and hot texture, then the given normal
    // and hot one. A given image with mask rows does not end the search: the section's own texture
    // follows. When that one is unfit as well, the section's colour remains, even at an image
    // percent of 100.
    const std::vector<TCase> cases{
        {"normal: the section's texture", 0, textureA, textureB, -1, -1, PixelOf(a)},
        {"normal: a given texture first", 0, textureA, textureB, textureB, -1, PixelOf(b)},
        {"hot: the section's hot texture", 1, textureA, textureB, -1, -1, PixelOf(b)},
        {"hot: a given hot texture first", 2, textureA, textureB, -1, textureA, PixelOf(a)},
        {"hot: a given texture with mask rows is passed over", 1, textureA, textureB, -1, withRows, PixelOf(b)},
        {"normal: the section's texture with mask rows is passed over", 0, withRows, textureB, -1, -1,
         PixelOf(colour)},
        {"hot: no texture at all", 1, textureA, -1, -1, -1, PixelOf(colour)},
    };
    for (const TCase& c : cases) {
        TsGeneralData s = THandSkin::Plain(u"TEXTURED", colour);
        // The normal texture is kept in two fields of the section, and both are set alike so that
        // the test does not depend on which one the painter reads. The hot texture has a place in
        // Props[1] only.
        s.TextureNormal = s.Props[0].TextureIndex = c.normal;
        s.Props[1].TextureIndex = c.hot;
        for (TsGenState& p : s.Props) p.ImagePercent = 100;
        hand.manager->gd.assign(1, s);
        auto bmp = Ground(4, 4);
        PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, c.givenHot, c.given, hand.M(), bmp.get(), {0, 0},
                            TRect{0, 0, 4, 4}, c.state);
        EXPECT_EQ(Pixel(*bmp, 1, 2), c.expected) << c.name;
    }
}

TEST(SkinBackground, EverySumOfPercentsBelow100BlendsTowardTheColour) {
    THandSkin hand;
    const TColor colour = 0x00C08040, gradient = 0x00103070;
    // Running through all 101 sums catches rounding differences that a few samples would miss. At
    // 25, for example, the gradient's red 112 and the colour's red 64 give 28 + 48 = 76. Two
    // opposite corners are read, so the gradient must reach the whole rectangle.
    for (int sum = 0; sum <= 100; ++sum) {
        TsGeneralData s = THandSkin::Plain(u"SUM", colour);
        THandSkin::Gradient(s.Props[0], gradient, sum);
        hand.manager->gd.assign(1, s);
        auto bmp = Ground(5, 3);
        PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 5, 3},
                            0);
        const uint32_t expected = sum == 0 ? PixelOf(colour) : TowardColor(PixelOf(gradient), colour, sum);
        for (const TPoint p : {TPoint{0, 0}, TPoint{4, 2}})
            ASSERT_EQ(Pixel(*bmp, p.X, p.Y), expected) << "sum " << sum << " at " << p.X << "," << p.Y;
    }
}

TEST(SkinBackground, StatesPickTheNormalOrHotValuesWithinTheSectionsStates) {
    THandSkin hand;
    TsGeneralData base = THandSkin::Plain(u"STATES", 0x0000AA);
    base.Props[1].Color = 0x00BB00;
    const uint32_t normal = PixelOf(0x0000AA), hot = PixelOf(0x00BB00);
    struct TCase {
        int states, state;
        uint32_t expected;
    };
    // The pairs are the section's number of states and the requested state. Requests beyond the
    // range fall back to the nearest usable values: with three states, 7 paints hot and -4 paints
    // normal. A section with one state, none or a negative number has only the normal look,
    // whatever state is asked for.
    const std::vector<TCase> cases{
        {3, 0, normal}, {3, 1, hot},    {3, 2, hot},    {3, 7, hot},    {3, -4, normal},
        {1, 1, normal}, {0, 1, normal}, {-2, 1, normal}, {-2, 0, normal},
    };
    for (const TCase& c : cases) {
        TsGeneralData s = base;
        s.States = c.states;
        hand.manager->gd.assign(1, s);
        auto bmp = Ground(3, 3);
        PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 3, 3},
                            c.state);
        EXPECT_EQ(Pixel(*bmp, 1, 1), c.expected) << "STATES " << c.states << ", state " << c.state;
    }
}

TEST(SkinBackground, InvalidArgumentsPaintNothing) {
    THandSkin hand;
    hand.AddSection(THandSkin::Plain(u"ONE", 0x0000FF));
    auto bmp = Ground(4, 4);
    const std::vector<uint32_t> before = Pixels(*bmp);
    // In turn: an index below the list, an index one past its only section, a rectangle wholly
    // outside the 4 x 4 bitmap, a reversed rectangle and no bitmap. The first four are checked by
    // comparing all pixels with the copy taken before; the last only has to return.
    PaintSkinBackground(-1, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 4, 4}, 0);
    PaintSkinBackground(1, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 4, 4}, 0);
    PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{9, 9, 20, 20},
                        0);
    PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0}, TRect{3, 3, 1, 1}, 0);
    PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), nullptr, {0, 0}, TRect{0, 0, 4, 4}, 0);
    EXPECT_EQ(Pixels(*bmp), before);
    // A rectangle partly outside paints the part inside.
    PaintSkinBackground(0, u"", EmptyCacheInfo(), kNone, -1, -1, hand.M(), bmp.get(), {0, 0},
                        TRect{-100, 2, 1000000, 1000000}, 0);
    EXPECT_EQ(Pixel(*bmp, 0, 3), PixelOf(0x0000FF));
    EXPECT_EQ(Pixel(*bmp, 3, 1), kGround);
}

// Whole 4 x 4 tiles cover 8 x 8 of the 10 x 10 item, which leaves columns 8 and 9 and rows 8 and 9
// uncovered. In the normal state these strips must show the parent; in the hot state the given
// normal texture does not apply and the section's colour fills everything.
TEST(SkinBackground, ModeTenMaskTextureTakesItsUncoveredStripsFromTheCacheInTheNormalState) {
    THandSkin hand;
    // A 4 x 4 tile above its mask rows (mask 0: the tile shows whole).
    std::vector<uint32_t> tile(32, PixelOf(0x00A0B0));
    for (int i = 16; i < 32; ++i) tile[size_t(i)] = 0xFF000000u;
    const int texture = hand.AddImage(Bitmap32(4, 8, tile), 1, 1, 0, 10, itisaTexture);
    const int section = hand.AddSection(THandSkin::Plain(u"TILED", 0x0000FF));
    auto parent = CacheImage(16, 16);
    const TCacheInfo ready{parent.get(), 1, 2, kNone, true};
    for (const int state : {0, 1}) {
        auto bmp = Ground(10, 10);
        PaintSkinBackground(section, u"", ready, kNone, -1, texture, hand.M(), bmp.get(), {0, 0},
                            TRect{0, 0, 10, 10}, state);
        EXPECT_EQ(Pixel(*bmp, 2, 2) & 0xFFFFFF, state == 0 ? 0xB0A000u : 0xFF0000u) << "state " << state;
        // The cache offset is (1, 2), so bitmap pixel (9, 3) corresponds to parent pixel (10, 5),
        // and (3, 9) below to (4, 11). Both points lie in a strip that no whole tile reaches.
        EXPECT_EQ(Pixel(*bmp, 9, 3), state == 0 ? Pixel(*parent, 10, 5) : PixelOf(0x0000FF))
            << "right strip, state " << state;
        EXPECT_EQ(Pixel(*bmp, 3, 9), state == 0 ? Pixel(*parent, 4, 11) : PixelOf(0x0000FF))
            << "bottom strip, state " << state;
    }
}

TEST(SkinBackground, LoadedSkinPaintsPatternsTexturesAndTransparency) {
    auto m = LoadedTestSkin();
    const int form = m->GetSkinIndex(u"FORM");
    // At 100 percent no gradient or colour is mixed in, so the painted pixels can be compared
    // directly with the source images. The change is made to this test's own manager.
    ASSERT_GE(form, 0);
    // The photograph of the normal state and the small texture image of the hot one.
    for (TsGenState& p : m->gd[size_t(form)].Props) p.ImagePercent = 100;
    // The two lookups lead to different lists: a pattern index belongs to pa, the photographs, and
    // a texture index to ma, the images. Using one index with the other list would read an
    // unrelated entry.
    const int pattern = m->GetPatternIndex(form, u"FORM", u"PATTERN");
    const int hotTexture = m->GetTextureIndex(form, u"FORM", u"HOTPATTERN");
    ASSERT_GE(pattern, 0);
    ASSERT_GE(hotTexture, 0);
    auto photo = Ground(40, 30);
    photo->Canvas()->Draw(0, 0, m->pa[size_t(pattern)].Img);
    TBitmap* tile = m->ma[size_t(hotTexture)].Bmp;
    for (const int state : {0, 1}) {
        auto bmp = Ground(40, 30);
        PaintSkinBackground(form, u"FORM", EmptyCacheInfo(), kNone, -1, -1, m.get(), bmp.get(), {0, 0},
                            TRect{0, 0, 40, 30}, state);
        for (const TPoint p : {TPoint{0, 0}, TPoint{17, 9}, TPoint{39, 29}})
            EXPECT_EQ(Pixel(*bmp, p.X, p.Y) & 0xFFFFFF, Pixel(state == 0 ? *photo : *tile, p.X, p.Y) & 0xFFFFFF)
                << "state " << state << " at " << p.X << "," << p.Y;
    }

    // BUTTON: transparency 10 (hot 20) over a ready cache keeps 26 (51) of 256
    // of the parent over what the state paints opaque.
    const int button = m->GetSkinIndex(u"BUTTON");
    ASSERT_GE(button, 0);
    auto parent = CacheImage(40, 40);
    // The expected result is built in two steps: the state is painted opaque into one bitmap, and
    // then each of its pixels is blended with the parent pixel 5 to the right and 6 down. This way
    // the test needs no knowledge of how the button's own background looks.
    for (const auto& [state, keep] : {std::pair{0, 26}, std::pair{1, 51}}) {
        auto opaqueItem = Ground(24, 12);
        // The section is saved before its transparency is set to 0 and put back before the second
        // painting. Without restoring it, the second painting would be opaque as well and the
        // parent would never show.
        TsGeneralData saved = m->gd[size_t(button)];
        for (TsGenState& p : m->gd[size_t(button)].Props) p.Transparency = 0;
        PaintSkinBackground(button, u"BUTTON", EmptyCacheInfo(), kNone, -1, -1, m.get(), opaqueItem.get(), {0, 0},
                            TRect{0, 0, 24, 12}, state);
        m->gd[size_t(button)] = saved;
        auto bmp = Ground(24, 12);
        PaintSkinBackground(button, u"BUTTON", TCacheInfo{parent.get(), 5, 6, kNone, true}, kNone, -1, -1, m.get(),
                            bmp.get(), {0, 0}, TRect{0, 0, 24, 12}, state);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(Pixel(*bmp, x, y), BlendRectPixel(Pixel(*opaqueItem, x, y), Pixel(*parent, x + 5, y + 6), keep))
                    << "state " << state << " at " << x << "," << y;
    }
}

// --- Whole items ---------------------------------------------------------------------------

// A section with a nine-part border of margin 2 (each part its own colour, the
// centre left: DrawMode 0) and four 4 x 4 corner images of their own colours.
struct TItemSkin {
    // A ready-made item whose parts can be told apart by colour, so that one pixel tells which
    // part was painted there. It owns its THandSkin, and section and border are indexes into that
    // manager.
    THandSkin hand;
    int section = -1, border = -1;
    static constexpr TColor kBackground = 0x101010;
    static constexpr TColor kCorners[4] = {0x0000C0, 0x00C000, 0xC00000, 0xC0C000}; // TL, TR, BL, BR
    static constexpr TColor kBorderCorner = 0x4080FF, kBorderEdge = 0x20FF20;

    explicit TItemSkin(bool withBorder = true, int drawMode = 0) {
        std::vector<uint32_t> nine(36, PixelOf(kBorderEdge));
        // In the 6 x 6 image with margin 2, columns and rows 0, 1, 4 and 5 belong to the corners.
        // What stays in the edge colour is the four edges and the 2 x 2 centre; since DrawMode 0
        // leaves the centre out, edge colour in the middle of an item would reveal a wrong mode.
        for (const int x : {0, 1, 4, 5})
            for (const int y : {0, 1, 4, 5}) nine[size_t(y * 6 + x)] = PixelOf(kBorderCorner);
        // The border image is added to the manager in either case; withBorder decides only whether
        // the section refers to it. Tests can thus build a section without a border and hand the
        // index to a painter themselves.
        border = hand.AddImage(Bitmap32(6, 6, nine), 1, 0, 2, drawMode);
        TsGeneralData s = THandSkin::Plain(u"ITEM", kBackground);
        s.Props[1].Color = 0x202020;
        if (withBorder) s.BorderIndex = border;
        // The pointers refer to fields of the local section, so the indexes have to be written
        // before AddSection copies it. The order is top left, top right, bottom left, bottom
        // right, the same as in kCorners.
        int* corners[4] = {&s.ImgTL, &s.ImgTR, &s.ImgBL, &s.ImgBR};
        for (int i = 0; i < 4; ++i)
            *corners[i] = hand.AddImage(Bitmap32(4, 4, {PixelOf(kCorners[i])}), 1, 0, 0, 0, itisaGlyph);
        section = hand.AddSection(s);
    }
};

// On the 20 x 14 item the 4 x 4 corner images take columns 0 to 3 and 16 to 19 and rows 0 to 3 and
// 10 to 13. The border is painted over them and hides the outer two pixels, which is why the
// common checks look at row and column 3, still inside a corner image.
TEST(SkinItem, CornerImagesAndBorderLieAtTheirPlaces) {
    for (const bool withBorder : {false, true}) {
        TItemSkin skin(withBorder);
        auto bmp = Ground(20, 14);
        PaintSkinItem(skin.section, u"ITEM", EmptyCacheInfo(), -1, -1, skin.hand.M(), bmp.get(), {0, 0},
                      TRect{0, 0, 20, 14}, 0);
        const auto rgb = [&](int x, int y) { return Pixel(*bmp, x, y) & 0xFFFFFF; };
        const auto c = [](TColor color) { return PixelOf(color) & 0xFFFFFF; };
        const char* what = withBorder ? "with border" : "corners alone";
        // Inside the border's margin of 2 the corner images show.
        EXPECT_EQ(rgb(3, 3), c(TItemSkin::kCorners[0])) << what;
        EXPECT_EQ(rgb(16, 3), c(TItemSkin::kCorners[1])) << what;
        EXPECT_EQ(rgb(3, 10), c(TItemSkin::kCorners[2])) << what;
        EXPECT_EQ(rgb(16, 10), c(TItemSkin::kCorners[3])) << what;
        // These two points are the nearest ones diagonally beyond the corner images, (4, 4) past
        // the top left and (15, 9) before the bottom right. A corner image that is too large or
        // one pixel off would show here.
        EXPECT_EQ(rgb(4, 4), c(TItemSkin::kBackground)) << what;
        EXPECT_EQ(rgb(15, 9), c(TItemSkin::kBackground)) << what;
        if (withBorder) {
            EXPECT_EQ(rgb(0, 0), c(TItemSkin::kBorderCorner));
            EXPECT_EQ(rgb(19, 13), c(TItemSkin::kBorderCorner));
            EXPECT_EQ(rgb(10, 0), c(TItemSkin::kBorderEdge));
            EXPECT_EQ(rgb(0, 7), c(TItemSkin::kBorderEdge));
            EXPECT_EQ(rgb(19, 7), c(TItemSkin::kBorderEdge));
            EXPECT_EQ(rgb(10, 13), c(TItemSkin::kBorderEdge));
        } else {
            EXPECT_EQ(rgb(0, 0), c(TItemSkin::kCorners[0]));
            EXPECT_EQ(rgb(19, 0), c(TItemSkin::kCorners[1]));
            EXPECT_EQ(rgb(0, 13), c(TItemSkin::kCorners[2]));
            EXPECT_EQ(rgb(19, 13), c(TItemSkin::kCorners[3]));
        }
    }
}

TEST(SkinItem, CornerImagesLargerThanTheItemAreCutAtItsEdges) {
    // The bottom-right corner, painted last, is a 4 x 4 image whose pixels
    // tell where they lie: on an item smaller than it, its bottom-right part
    // covers the item and nothing lands outside the item's rectangle.
    struct TCase {
        const char* name;
        int imageCount;
        TRect rect;
    };
    // The first four rectangles are no larger than the corner image and are compared pixel by
    // pixel. The last one is 8 wide and 3 high, so it is cut in height only and has room for two
    // corner images side by side. The count of -3 must behave like 1, as 0 does.
    const std::vector<TCase> cases{
        {"3 x 2 item", 1, {5, 4, 8, 6}},
        {"an image count of 0 counts as 1", 0, {5, 4, 8, 6}},
        {"1 x 1 item at the bitmap's corner", 1, {0, 0, 1, 1}},
        {"as wide as the corner, lower", 1, {10, 2, 14, 5}},
        {"lower than the corner at the bitmap's far corner", -3, {12, 11, 20, 14}},
    };
    const auto corner = CacheImage(4, 4);
    for (const TCase& c : cases) {
        TItemSkin skin(false);
        const int bottomRight = skin.hand.AddImage(CacheImage(4, 4), c.imageCount, 0, 0, 0, itisaGlyph);
        // Only the bottom-right image is exchanged. The other three keep their plain colours, and
        // where they overlap on a small item the exchanged one must hide them.
        skin.hand.manager->gd[size_t(skin.section)].ImgBR = bottomRight;
        auto bmp = Ground(20, 14);
        PaintSkinItem(skin.section, u"ITEM", EmptyCacheInfo(), -1, -1, skin.hand.M(), bmp.get(), {0, 0}, c.rect, 0);
        // These are the columns and rows of the image that are cut off at its left and top. For
        // the 3 x 2 item dx is 1 and dy is 2, so the item's first pixel shows image pixel (1, 2)
        // and its last one image pixel (3, 3).
        const int dx = 4 - c.rect.Width(), dy = 4 - c.rect.Height();
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
                if (!inside) {
                    ASSERT_EQ(Pixel(*bmp, x, y), kGround) << c.name << " at " << x << "," << y;
                } else if (c.rect.Width() <= 4 && c.rect.Height() <= 4) {
                    ASSERT_EQ(Pixel(*bmp, x, y) & 0xFFFFFF,
                              Pixel(*corner, x - c.rect.Left + dx, y - c.rect.Top + dy) & 0xFFFFFF)
                        << c.name << " at " << x << "," << y;
                }
            }
        if (c.rect.Width() > 4) {
            // Wider than the corner: its bottom rows from the right edge on.
            const int top = c.rect.Top;
            // The item covers columns 12 to 19 and rows 11 to 13, and dy is 1. The exchanged image
            // fills columns 16 to 19, so (19, 11) shows its pixel (3, 1) and (16, 13) its pixel
            // (0, 3). Column 15 still belongs to the bottom-left image.
            EXPECT_EQ(Pixel(*bmp, 19, top) & 0xFFFFFF, Pixel(*corner, 3, dy) & 0xFFFFFF) << c.name;
            EXPECT_EQ(Pixel(*bmp, 16, 13) & 0xFFFFFF, Pixel(*corner, 0, 3) & 0xFFFFFF) << c.name;
            EXPECT_EQ(Pixel(*bmp, 15, 13) & 0xFFFFFF, PixelOf(TItemSkin::kCorners[2]) & 0xFFFFFF) << c.name;
        }
    }
}

TEST(SkinItem, RectanglesThatDoNotLieInsideTheBitmapPaintNothing) {
    TItemSkin skin;
    // The bitmap is 20 x 14, so 21 and 15 each go one pixel too far, while 20 and 14 would still
    // be accepted. The others are empty, reversed or wholly outside.
    const std::vector<TRect> rects{{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 21, 14}, {0, 0, 20, 15},
                                   {5, 5, 5, 10},   {5, 5, 10, 5},   {8, 8, 4, 4},   {30, 30, 40, 40}};
    for (const TRect& r : rects) {
        auto bmp = Ground(20, 14);
        PaintSkinItem(skin.section, u"ITEM", EmptyCacheInfo(), -1, -1, skin.hand.M(), bmp.get(), {0, 0}, r, 0);
        EXPECT_EQ(Pixels(*bmp), Pixels(*Ground(20, 14))) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
    // Nor do bitmaps that are not 32-bit, invalid sections or no manager at all.
    auto bmp24 = std::make_unique<TBitmap>();
    bmp24->SetPixelFormat(pf24bit);
    bmp24->SetSize(20, 14);
    PaintSkinItem(skin.section, u"ITEM", EmptyCacheInfo(), -1, -1, skin.hand.M(), bmp24.get(), {0, 0},
                  TRect{0, 0, 20, 14}, 0);
    auto bmp = Ground(20, 14);
    // The manager holds a single section, so index 7 is invalid. Rectangle and bitmap are both
    // good here, which leaves the index as the only reason to paint nothing.
    PaintSkinItem(7, u"ITEM", EmptyCacheInfo(), -1, -1, skin.hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 20, 14}, 0);
    EXPECT_EQ(Pixels(*bmp), Pixels(*Ground(20, 14)));
}

TEST(SkinItem, LoadedButtonFillsItsKeyedCornersFromTheCache) {
    auto m = LoadedTestSkin();
    const int button = m->GetSkinIndex(u"BUTTON");
    ASSERT_GE(button, 0);
    const int border = m->gd[size_t(button)].BorderIndex;
    ASSERT_TRUE(m->IsValidImgIndex(border));
    // The image has no bitmap of its own to read: its pixels lie in the manager's master bitmap,
    // at the area R. The assertion makes sure that the corner really is a key pixel, without which
    // the comparison with the parent below would prove nothing.
    const TsMaskData& mask = m->ma[size_t(border)];
    // The builder keys the first pixel of every state image.
    ASSERT_EQ(GetBmpPixel32(m->MasterBitmap.get(), mask.R.Left, mask.R.Top) & 0xFFFFFF, 0xFF00FFu);
    auto parent = CacheImage(60, 40);
    std::vector<uint32_t> faces;
    for (const int state : {0, 1, 2}) {
        auto bmp = Ground(50, 24);
        PaintSkinItem(button, u"BUTTON", TCacheInfo{parent.get(), 3, 4, kNone, true}, -1, -1, m.get(), bmp.get(),
                      {0, 0}, TRect{0, 0, 50, 24}, state, true);
        // The key pixel must not be painted; the parent pixel at the cache offset (3, 4) shows in
        // its place. The second point read, (25, 0), is the middle of the top edge, where each
        // state's own border image shows.
        EXPECT_EQ(Pixel(*bmp, 0, 0) & 0xFFFFFF, Pixel(*parent, 3, 4) & 0xFFFFFF) << "state " << state;
        faces.push_back(Pixel(*bmp, 25, 0));
    }
    EXPECT_NE(faces[0], faces[1]) << "each state has its own image";
    EXPECT_NE(faces[1], faces[2]);
}

TEST(SkinItem, HostileSkinValuesPaintNothingOutsideTheRectangle) {
    THandSkin hand;
    const int texture = hand.AddTexture(0x30A050);
    const int emptyTexture = hand.AddImage(Bitmap32(4, 4, {PixelOf(0x112233)}), 1, 0, 0, 0, itisaTexture);
    // The areas are changed after the image was added, so that the painter itself meets an empty
    // area or one that reaches outside the 4 x 4 bitmap. AddImage is given ordinary sizes.
    hand.manager->ma[size_t(emptyTexture)].R = TRect{2, 2, 2, 9};
    const int farTexture = hand.AddImage(Bitmap32(4, 4, {PixelOf(0x112233)}), 1, 0, 0, 10, itisaTexture);
    hand.manager->ma[size_t(farTexture)].R = TRect{-50, 40, 30, 90};
    const int rowsTexture = hand.AddImage(Bitmap32(4, 8, {PixelOf(0x445566)}), -3, 1, 0, 10, itisaTexture);
    // The border has an image count of 0, a negative mask type and a margin of 40 in an image only
    // 6 pixels wide. Every case uses it and the corner images, so each painting has to cope with
    // them in addition to its own odd values.
    const int border = hand.AddImage(Bitmap32(6, 6, {PixelOf(0x20FF20)}), 0, -1, 40, 4);
    const int corner = hand.AddImage(Bitmap32(4, 4, {PixelOf(0x0000C0)}), -2, 0, 0, 0, itisaGlyph);
    hand.manager->ma[size_t(corner)].R = TRect{-3, -3, 9, 9};
    struct TCase {
        const char* name;
        int transparency, imagePercent, gradientPercent, states, texture;
        const char16_t* gradient;
    };
    const std::vector<TCase> cases{
        {"transparency beyond 100", 250, 30, 30, 3, texture, u"255;65280;100;0;0"},
        {"negative transparency", -30, 30, 30, 3, texture, u"255;65280;100;0;0"},
        {"percents beyond 100", 40, 500, 300, 3, texture, u"255;65280;100;1;0"},
        {"negative percents", 0, -10, -20, 3, texture, u"255;65280;100;0;0"},
        {"an unknown gradient kind", 0, 0, 50, 3, -1, u"255;65280;100;9;0"},
        {"an empty texture area", 0, 50, 50, 0, emptyTexture, u"255;65280;100;0;0"},
        {"a texture area outside its bitmap, mode 10", 20, 50, 50, -2, farTexture, u"255;65280;100;0;0"},
        {"a texture with rows and no images", 20, 50, 0, 3, rowsTexture, u""},
    };
    for (const TCase& c : cases)
        for (const int state : {-1, 0, 1, 5}) {
            TsGeneralData s = THandSkin::Plain(u"HOSTILE", 0x0000FF, c.transparency);
            s.States = c.states;
            s.BorderIndex = border;
            s.ImgTL = s.ImgTR = s.ImgBL = s.ImgBR = corner;
            for (TsGenState& p : s.Props) {
                p.ImagePercent = c.imagePercent;
                p.GradientPercent = c.gradientPercent;
                p.GradientData = c.gradient;
                ParseGradientData(p.GradientData, p.GradientArray);
            }
            hand.manager->gd.assign(1, s);
            auto parent = CacheImage(8, 8);
            auto bmp = Ground(24, 18);
            // The cache offset (40, -7) points outside the 8 x 8 parent, so reading what lies
            // below the item must be limited too. The same image is given as hot and as normal
            // texture, so it is used whichever state is asked for.
            PaintSkinItem(0, u"", TCacheInfo{parent.get(), 40, -7, kNone, true}, c.texture, c.texture, hand.M(),
                          bmp.get(), {3, 3}, TRect{4, 3, 20, 15}, state);
            // Only the pixels outside the rectangle are compared. What such values should look
            // like inside it is left open; the rule is that nothing is written beyond the item's
            // edges.
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 24; ++x)
                    if (x < 4 || x >= 20 || y < 3 || y >= 15) {
                        ASSERT_EQ(Pixel(*bmp, x, y), kGround) << c.name << ", state " << state << " at " << x << "," << y;
                    }
        }
}

TEST(SkinItem, ToDCCopiesTheItemAndKeepsTheContextsState) {
    TItemSkin skin;
    const TRect rect{4, 3, 24, 17};
    auto expected = Ground(20, 14);
    PaintSkinItem(skin.section, u"ITEM", EmptyCacheInfo(), -1, -1, skin.hand.M(), expected.get(), {0, 0},
                  TRect{0, 0, 20, 14}, 1, true);

    auto target = Ground(30, 20);
    const HDC dc = target->Canvas()->Handle();
    // With the origin moved by (1, 2), the rectangle's corner (4, 3) lands on bitmap pixel (5, 5).
    // The painter must honour the caller's origin and leave it as it was, so the origin is read
    // back after the painting.
    SetViewportOrgEx(dc, 1, 2, nullptr);
    PaintSkinItemToDC(skin.section, u"ITEM", EmptyCacheInfo(), skin.hand.M(), dc, rect, 1, true);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(origin.y, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // This turns a target pixel into a pixel of the expected item by taking away both the
            // rectangle's corner and the viewport origin. Alpha is masked out of the comparison,
            // because copying through a device context gives no dependable alpha.
            const int ix = x - rect.Left - 1, iy = y - rect.Top - 2;
            const bool inside = ix >= 0 && iy >= 0 && ix < 20 && iy < 14;
            ASSERT_EQ(Pixel(*target, x, y) & 0xFFFFFF, (inside ? Pixel(*expected, ix, iy) : kGround) & 0xFFFFFF)
                << x << "," << y;
        }

    struct TCase {
        const char* name;
        int section;
        TRect rect;
        bool dc;
    };
    // Unlike the first part, where a shifted origin is accepted, a rectangle with a negative left
    // or top is refused whole instead of being clipped. In the last case the bitmap is untouched
    // because its context is never passed on.
    const std::vector<TCase> refused{
        {"negative left", skin.section, TRect{-1, 0, 10, 10}, true},
        {"negative top", skin.section, TRect{0, -3, 10, 10}, true},
        {"empty rectangle", skin.section, TRect{5, 5, 5, 9}, true},
        {"invalid section", 9, TRect{0, 0, 10, 10}, true},
        {"no context", skin.section, TRect{0, 0, 10, 10}, false},
    };
    for (const TCase& c : refused) {
        auto untouched = Ground(30, 20);
        PaintSkinItemToDC(c.section, u"ITEM", EmptyCacheInfo(), skin.hand.M(),
                          c.dc ? untouched->Canvas()->Handle() : nullptr, c.rect, 0, true);
        EXPECT_EQ(Pixels(*untouched), Pixels(*Ground(30, 20))) << c.name;
    }
}

TEST(SkinItem, ByIndexesPaintsTheGivenBorderOverTheBackgroundTextures) {
    TItemSkin skin(false);
    const int normalTexture = skin.hand.AddTexture(0x3070B0);
    const int hotTexture = skin.hand.AddTexture(0xB07030);
    for (TsGenState& p : skin.hand.manager->gd[size_t(skin.section)].Props) p.ImagePercent = 100;
    struct TCase {
        const char* name;
        int border, state;
        bool textures;
        uint32_t edge, centre;
    };
    const uint32_t edge = PixelOf(TItemSkin::kBorderEdge) & 0xFFFFFF;
    // The point (8, 0) lies on the top edge between the corner images and (8, 5) in the middle, so
    // the two columns separate border from background. In the first case the image percent is 100
    // but no texture exists, and the section's colour must appear. State 2 uses the hot texture,
    // as state 1 would.
    const std::vector<TCase> cases{
        {"border, section texture absent: the colour", skin.border, 0, false, edge, 0x101010},
        {"no border: background only", -1, 0, false, 0x101010, 0x101010},
        {"textures, normal state", skin.border, 0, true, edge, PixelOf(0x3070B0) & 0xFFFFFF},
        {"textures, hot state", skin.border, 2, true, edge, PixelOf(0xB07030) & 0xFFFFFF},
    };
    for (const TCase& c : cases) {
        auto bmp = Ground(16, 10);
        // The two overloads differ in the third argument, a texture index in one and a flag in the
        // other. The one with the flag takes no textures and no section name, so the background is
        // then whatever the section itself offers.
        if (c.textures)
            PaintSkinItemByIndexes(skin.section, c.border, normalTexture, skin.hand.M(), bmp.get(), {0, 0},
                                   TRect{0, 0, 16, 10}, c.state, true, EmptyCacheInfo(), u"ITEM", hotTexture);
        else
            PaintSkinItemByIndexes(skin.section, c.border, true, skin.hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 16, 10},
                                   c.state, EmptyCacheInfo());
        EXPECT_EQ(Pixel(*bmp, 8, 0) & 0xFFFFFF, c.edge) << c.name;
        EXPECT_EQ(Pixel(*bmp, 8, 5) & 0xFFFFFF, c.centre) << c.name;
    }
    auto bmp = Ground(16, 10);
    PaintSkinItemByIndexes(skin.section, skin.border, true, skin.hand.M(), bmp.get(), {0, 0}, TRect{0, 0, 17, 10}, 0,
                           EmptyCacheInfo());
    EXPECT_EQ(Pixels(*bmp), Pixels(*Ground(16, 10))) << "a rectangle outside the bitmap";
}

TEST(SkinItem, ByNameFindsTheSectionOrItsFallback) {
    THandSkin hand;
    hand.AddSection(THandSkin::Plain(u"FIRST", 0x0000AA));
    hand.AddSection(THandSkin::Plain(u"SECOND", 0x00AA00, 100));
    struct TCase {
        const char* name;
        const char16_t *section, *fallback;
        int index;
        uint32_t pixel;
    };
    // The returned index tells which name was found. SECOND has transparency 100, so its own green
    // must not appear: without a source context the fill colour 0x4080C0 takes the place of the
    // parent and gives the pixel 0xFFC08040. When neither name is found, not even the fill colour
    // is painted.
    const std::vector<TCase> cases{
        {"the first name", u"FIRST", u"SECOND", 0, PixelOf(0x0000AA)},
        {"the fallback: transparent over the fill colour", u"NOSUCH", u"SECOND", 1, PixelOf(0x4080C0)},
        {"neither: -1, nothing painted", u"NOSUCH", u"NEITHER", -1, kGround},
    };
    for (const TCase& c : cases) {
        auto bmp = Ground(6, 4);
        EXPECT_EQ(PaintSkinItemByName(bmp.get(), c.section, c.fallback, nullptr, 0x4080C0, TRect{0, 0, 6, 4},
                                      hand.M(), 0),
                  c.index)
            << c.name;
        EXPECT_EQ(Pixels(*bmp), std::vector<uint32_t>(24, c.pixel)) << c.name;
    }
}

// The rectangle gives the item's place in the source context, while the bitmap is painted from its
// own (0, 0). Bitmap pixel (0, 0) must therefore show source pixel (5, 7), and the fill colour
// passed along must not appear.
TEST(SkinItem, ByNameWithASourceContextShowsItsPixelsUnderATransparentSection) {
    THandSkin hand;
    hand.AddSection(THandSkin::Plain(u"GLASS", 0x00AA00, 100));
    auto source = CacheImage(20, 20);
    auto bmp = Ground(6, 4);
    EXPECT_EQ(PaintSkinItemByName(bmp.get(), u"GLASS", u"", source->Canvas()->Handle(), 0x4080C0,
                                  TRect{5, 7, 11, 11}, hand.M(), 0),
              0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(Pixel(*bmp, x, y) & 0xFFFFFF, Pixel(*source, x + 5, y + 7) & 0xFFFFFF) << x << "," << y;
}

TEST(SkinItem, CommonDataItemRecoloursAndSkipsTheNormalBorderOfDrawModeTwo) {
    const auto paint = [](TItemSkin& skin, int state, int hue, int saturation, int transparency) {
        // The transparency is written into the shared skin by each call and stays there, so every
        // call passes it anew instead of relying on the one before. Only the normal state is
        // changed; the hot one stays opaque.
        skin.hand.manager->gd[size_t(skin.section)].Props[0].Transparency = transparency;
        TacCommonDataCore data;
        data.SetOwnSkinManager(skin.hand.M());
        data.SkinIndex = skin.section;
        data.FSkinSection = u"ITEM";
        data.BorderIndex = skin.border;
        data.FHUEOffset = hue;
        data.FSaturation = saturation;
        auto bmp = Ground(24, 16);
        PaintCommonDataItem(data, TCacheInfo{nullptr, 0, 0, 0x808080, true}, true, bmp.get(), {0, 0},
                            TRect{2, 2, 22, 14}, state);
        return bmp;
    };
    const auto recoloured = [](TBitmap& plain, int hue, int saturation) {
        // The recolouring works on a copy, so the plain bitmap can be used for several
        // comparisons. Hue comes before saturation, and this order matters when both are set, as
        // in the case of 200 and 30. A value of 0 skips its step.
        auto copy = Bitmap32(plain.Width(), plain.Height(), Pixels(plain));
        if (hue) ShiftBitmapHue(copy.get(), hue);
        if (saturation) ShiftBitmapSaturation(copy.get(), saturation);
        return Pixels(*copy);
    };
    const uint32_t edge = PixelOf(TItemSkin::kBorderEdge) & 0xFFFFFF;
    {
        // The section has no border of its own; the border with DrawMode 2 comes through
        // data.BorderIndex. The point (12, 2) is the middle of the item's top edge, because the
        // item starts at (2, 2), and (5, 5) is pixel (3, 3) of the item, inside the top-left
        // corner image and past the border's margin.
        TItemSkin skin(false, 2);
        auto normal = paint(skin, 0, 0, 0, 0);
        EXPECT_EQ(Pixel(*normal, 12, 2) & 0xFFFFFF, PixelOf(TItemSkin::kBackground) & 0xFFFFFF)
            << "no border in the normal state";
        auto hot = paint(skin, 1, 0, 0, 0);
        EXPECT_EQ(Pixel(*hot, 12, 2) & 0xFFFFFF, edge) << "the border in the hot state";
        EXPECT_EQ(Pixel(*hot, 5, 5) & 0xFFFFFF, PixelOf(TItemSkin::kCorners[0]) & 0xFFFFFF) << "corner image";
        // Hue and saturation over the whole bitmap, the ground outside the item too.
        auto plainHot = paint(skin, 1, 0, 0, 0);
        EXPECT_EQ(Pixels(*paint(skin, 1, 90, 0, 0)), recoloured(*plainHot, 90, 0));
        EXPECT_EQ(Pixels(*paint(skin, 1, 0, -40, 0)), recoloured(*plainHot, 0, -40));
        EXPECT_EQ(Pixels(*paint(skin, 1, 200, 30, 0)), recoloured(*plainHot, 200, 30));
        // Without a border for this state the colours change only for an opaque section state.
        auto plainNormal = paint(skin, 0, 0, 0, 0);
        EXPECT_EQ(Pixels(*paint(skin, 0, 90, 0, 0)), recoloured(*plainNormal, 90, 0));
        // At transparency 40 the item shows part of what lies below it. With no border drawn in
        // this state, the hue of 90 must then have no effect, so the two bitmaps have to be equal.
        auto glassNormal = paint(skin, 0, 0, 0, 40);
        EXPECT_EQ(Pixels(*paint(skin, 0, 90, 0, 40)), Pixels(*glassNormal));
    }
    {
        TItemSkin skin(false, 0);
        EXPECT_EQ(Pixel(*paint(skin, 0, 0, 0, 0), 12, 2) & 0xFFFFFF, edge) << "DrawMode 0 draws the normal border";
        TacCommonDataCore data;
        data.SetOwnSkinManager(skin.hand.M());
        data.SkinIndex = skin.section;
        data.BorderIndex = skin.border;
        auto nine = Ground(24, 16), seven = Ground(24, 16);
        // This overload takes two more flags than the one below. They are given different values
        // here, and the result must still equal the painting without them.
        PaintCommonDataItem(data, EmptyCacheInfo(), true, false, true, nine.get(), {0, 0}, TRect{0, 0, 24, 16}, 1);
        PaintCommonDataItem(data, EmptyCacheInfo(), true, seven.get(), {0, 0}, TRect{0, 0, 24, 16}, 1);
        EXPECT_EQ(Pixels(*nine), Pixels(*seven)) << "the pressed flags are not read";
        data.SkinIndex = 5;
        auto none = Ground(24, 16);
        PaintCommonDataItem(data, EmptyCacheInfo(), true, none.get(), {0, 0}, TRect{0, 0, 24, 16}, 1);
        EXPECT_EQ(Pixels(*none), Pixels(*Ground(24, 16))) << "invalid section";
    }
}

TEST(SkinItem, CommonDataBackgroundTakesTheControlsOwnColourWhenItKeepsIt) {
    TItemSkin skin(false);
    TControl control(nullptr);
    struct TCase {
        const char* name;
        bool custom;
        TColor controlColour;
        uint32_t centre;
    };
    // The first case sets a colour on the control as well, to show that it is ignored unless
    // FCustomColor is set. In the other two the control's colour takes the place of the section's
    // 0x101010, with system colours resolved first.
    const std::vector<TCase> cases{
        {"the section's colour", false, 0x00C0FF, PixelOf(TItemSkin::kBackground)},
        {"the control's colour", true, 0x00C0FF, PixelOf(0x00C0FF)},
        {"a system colour looked up", true, clBtnFace, PixelOf(TColor(ColorToRGB(clBtnFace)))},
    };
    for (const TCase& c : cases) {
        control.SetColor(c.controlColour);
        // The data object is built anew for each case on the same control, which is declared
        // outside the loop and so outlives it.
        TacCommonDataCore data(&control);
        data.SetOwnSkinManager(skin.hand.M());
        data.SkinIndex = skin.section;
        data.FCustomColor = c.custom;
        auto bmp = Ground(12, 10);
        PaintCommonDataBackground(data, EmptyCacheInfo(), 0, bmp.get(), {0, 0}, TRect{0, 0, 12, 10});
        EXPECT_EQ(Pixel(*bmp, 6, 5), c.centre) << c.name;
    }
}

// --- Sections for layered windows ----------------------------------------------------------

TEST(SectionToBitmap, KeepsAlphaClearsTransparentSectionsAndTints) {
    THandSkin hand;
    const TColor colour = 0x2040C0, gradient = 0x806040;
    const int plain = hand.AddSection(THandSkin::Plain(u"PLAIN", colour));
    const int clear = hand.AddSection(THandSkin::Plain(u"CLEAR", colour, 100));
    TsGeneralData tinted = THandSkin::Plain(u"TINTED", colour);
    THandSkin::Gradient(tinted.Props[0], gradient, 40);
    const int tintedIndex = hand.AddSection(tinted);
    // Alpha is 0 while the colour bytes are not, a value that no premultiplied bitmap can hold. If
    // the painter premultiplied the rest of the bitmap, these bytes would become 0 and the
    // comparison would fail.
    const uint32_t transparentGround = 0x00112233;
    // TintRect32 moves 60 percent toward the colour: X - 60 * (X - C) / 100, rounded.
    uint32_t tint = 0xFF000000u;
    // For red the gradient has 64 and the colour 192: 64 - 60 * (64 - 192) / 100 = 140.8, hence
    // 141. Green comes to 77 and blue to 70, so the expected pixel is 0xFF8D4D46.
    for (int c = 0; c < 3; ++c) {
        const int x = Channel(PixelOf(gradient), c), k = Channel(PixelOf(colour), c);
        tint |= uint32_t(std::lrint(x - 60 * (x - k) / 100.0)) << (8 * c);
    }
    struct TCase {
        const char* name;
        int section;
        TRect rect;
        uint32_t inside, outside;
    };
    const std::vector<TCase> cases{
        {"a fill at alpha 255; the rest left, not premultiplied", plain, TRect{2, 2, 8, 8}, PixelOf(colour),
         transparentGround},
        {"transparency 100 over the whole bitmap clears it", clear, TRect{0, 0, 10, 10}, 0, 0},
        {"transparency 100 over part of it leaves it", clear, TRect{2, 2, 8, 8}, transparentGround,
         transparentGround},
        {"a blend toward the colour is a tint at alpha 255", tintedIndex, TRect{2, 2, 8, 8}, tint, transparentGround},
    };
    for (const TCase& c : cases) {
        auto bmp = Bitmap32(10, 10, {transparentGround});
        PaintSectionToBitmap(c.section, true, 0, hand.M(), bmp.get(), c.rect, TPoint{0, 0});
        EXPECT_EQ(Pixel(*bmp, 4, 4), c.inside) << c.name;
        // The point (9, 0) is outside the rectangles that start at 2 but inside the one covering
        // the whole bitmap, so the left edge decides which value applies.
        EXPECT_EQ(Pixel(*bmp, 9, 0), c.rect.Left == 0 ? c.inside : c.outside) << c.name;
    }
}

TEST(SectionToBitmap, PremultipliesWhenTheRectangleCoversTheWholeBitmap) {
    // A border whose corners are key pixels: they keep the former half-
    // transparent pixels, which the whole-bitmap case then premultiplies.
    THandSkin hand;
    std::vector<uint32_t> nine(36, PixelOf(0x20FF20));
    // These are the four outermost pixels of the 6 x 6 image, the first and last of its first and
    // last row. Only there can the bitmap's former content survive, since the section's colour is
    // opaque.
    for (const int i : {0, 5, 30, 35}) nine[size_t(i)] = kKeyPixel;
    const int border = hand.AddImage(Bitmap32(6, 6, nine), 1, 0, 2, 0);
    hand.manager->ma[size_t(border)].CornerType = 1;
    TsGeneralData s = THandSkin::Plain(u"LAYERED", 0x2040C0);
    s.BorderIndex = border;
    hand.AddSection(s);
    // White at alpha 0x80 is not premultiplied, as its colour bytes exceed its alpha.
    // Premultiplying it visibly lowers them, whereas opaque pixels would stay the same and prove
    // nothing.
    const uint32_t former = 0x80FFFFFF;
    auto whole = Bitmap32(12, 8, {former});
    PaintSectionToBitmap(0, true, 0, hand.M(), whole.get(), TRect{0, 0, 12, 8}, TPoint{0, 0});
    // The same item in a bitmap one column wider is not premultiplied.
    auto wider = Bitmap32(13, 8, {former});
    // This rectangle is the same as before but leaves column 12 free, so the step for a fully
    // covered bitmap does not run. The 12 x 8 pixels collected from it are the item as it was
    // before premultiplying, and PremultiplyBitmap then supplies the expected values.
    PaintSectionToBitmap(0, true, 0, hand.M(), wider.get(), TRect{0, 0, 12, 8}, TPoint{0, 0});
    std::vector<uint32_t> item;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) item.push_back(Pixel(*wider, x, y));
    auto premultiplied = Bitmap32(12, 8, item);
    PremultiplyBitmap(premultiplied.get());
    EXPECT_EQ(Pixels(*whole), Pixels(*premultiplied));
    EXPECT_NE(Pixels(*whole), item) << "some pixel is not opaque, so premultiplying shows";
    // The overload with a cache record paints the same.
    auto byCache = Bitmap32(12, 8, {former});
    PaintSectionToBitmap(0, true, 0, hand.M(), byCache.get(), TRect{0, 0, 12, 8}, EmptyCacheInfo());
    EXPECT_EQ(Pixels(*byCache), Pixels(*whole));
}

} // namespace skinitemtests
