// Section gradients: the skin text turned into steps; vertical and horizontal
// steps painted row by row (column by column) with hand-worked increments
// and rounding, into 32-bit bitmaps and through the canvas of 24-bit ones;
// the five-colour triangle drawn by GradientFill; the gradient mixed with a
// tiled background; and the unit's start-up finding GradientFill.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SystemModules.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "skins/Gradients.h"
#include "skins/SkinsUnits.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

constexpr uint32_t kBack = 0x11223344; // what the bitmaps hold before painting
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

TsGradPie Step(uint32_t color1, uint32_t color2, int percent, int mode = 0) {
    TsGradPie step;
    step.Color1 = color1;
    step.Color2 = color2;
    step.Percent = TPercent(percent);
    step.Mode1 = mode;
    return step;
}

// The steps as text, to compare and show.
std::string Describe(const TsGradArray& steps) {
    std::string out;
    for (const TsGradPie& s : steps)
        out += "{" + std::to_string(s.Color1) + " " + std::to_string(s.Color2) + " " + std::to_string(int(s.Percent)) +
               " " + std::to_string(s.Mode1) + " " + std::to_string(s.Mode2) + "}";
    return out;
}

// A table of Height rows, each of Width copies of that row's value.
Px EveryColumn(int width, const Px& rows) {
    Px out;
    for (uint32_t v : rows) out.insert(out.end(), size_t(width), v);
    return out;
}

// A table of Height copies of one row.
Px EveryRow(int height, const Px& row) {
    Px out;
    for (int y = 0; y < height; ++y) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// The same size in 24 bits, every pixel the colour of Fill.
std::unique_ptr<TBitmap> Bitmap24(int width, int height, uint32_t fill) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap->ScanLine(y) + 3 * x;
            p[0] = uint8_t(fill), p[1] = uint8_t(fill >> 8), p[2] = uint8_t(fill >> 16);
        }
    return bitmap;
}

// The colours (0x00RRGGBB) of a 24-bit bitmap, rows top down.
Px Colors24(TBitmap& bitmap) {
    Px out;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            out.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
    return out;
}

Px WithoutAlpha(Px pixels) {
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// The skin units started (the gradient unit among them) for each test.
class Gradients : public ::testing::Test {
protected:
    void SetUp() override {
        units_.Register("GraphicClasses", [] {}, [] {});
        RegisterSkinsUnits(units_);
        units_.Initialize();
    }
    void TearDown() override { units_.Finalize(); }

    TUnitRegistry units_;
};

TEST(GradientData, ParsesGroupsOfFiveNumbers) {
    struct Case {
        const char* text;
        TsGradArray steps;
    };
    const Case cases[] = {
        {"", {}},
        {" ", {}}, // the skin's default text: one word, no step
        {"16777215;0;50;0;0;0;16777215;50;0;0", {Step(kWhite, kBlack, 50), Step(kBlack, kWhite, 50)}},
        {"1;2;30;1;0;4;5;6;7", {Step(1, 2, 30, 1)}},           // nine words: one step
        {"10;20;150;0;0", {Step(10, 20, 100)}},                // percent kept within 0..100
        {"10;20;-5;0;0", {Step(10, 20, 0)}},
        {"-1;-255;40;0;0", {Step(0, 0, 40)}},                  // negative colours are 0
        {"5;6;7;2;9", {Step(5, 6, 7, 2)}},                     // Mode1 any integer, Mode2 stays 0
        {"5;6;7;-3;x", {Step(5, 6, 7, -3)}},                   // the fifth word is not read
        {"5;6;7;0;0;x", {Step(5, 6, 7)}},                      // nor is a last incomplete group
        {";;1;;2;3;4;5;;", {Step(1, 2, 3, 4)}},                // empty words do not count
        {"$FF;0x10; 25;0;0", {Step(255, 16, 25)}},
    };
    for (const Case& c : cases) {
        TsGradArray steps{Step(7, 7, 7)}; // emptied first
        ParseGradientData(String::FromUtf8(c.text), steps);
        EXPECT_EQ(Describe(steps), Describe(c.steps)) << c.text;
    }
}

TEST(GradientData, AWordThatIsNotAnIntegerRaisesAndLeavesNoSteps) {
    for (const char* text : {"x;0;50;0;0", "1;2;3;4;5;6;7;8.5;9;0", "1;2;3;;4;5;6;7;8; 9x;0", "1;2;3;4;5;6;7;8;4294967296;0"}) {
        TsGradArray steps{Step(7, 7, 7)};
        EXPECT_THROW(ParseGradientData(String::FromUtf8(text), steps), EConvertError) << text;
        EXPECT_TRUE(steps.empty()) << text;
    }
}

// Row j of a step of n rows takes c1 + (c2 - c1) * j / n per channel,
// rounded, ties to even: 255 over four rows gives 255, 191.25, 127.5, 63.75
// -> 255, 191, 128, 64.
struct LinearCase {
    const char* name;
    int width, height;
    TRect rect;
    TsGradArray steps;
    int offset;
    Px expected; // the whole bitmap, rows top down
};

const LinearCase kLinearCases[] = {
    {"vertical white to black to white, four rows each half", 3, 8, {0, 0, 3, 8},
     {Step(kWhite, kBlack, 50), Step(kBlack, kWhite, 50)}, 0,
     EveryColumn(3, {0xFFFFFFFF, 0xFFBFBFBF, 0xFF808080, 0xFF404040, 0xFF000000, 0xFF404040, 0xFF808080, 0xFFBFBFBF})},
    {"vertical red to blue in five rows: channels apart", 2, 5, {0, 0, 2, 5}, {Step(kRed, kBlue, 100)}, 0,
     EveryColumn(2, {0xFFFF0000, 0xFFCC0033, 0xFF990066, 0xFF660099, 0xFF3300CC})},
    {"vertical inside the bitmap leaves the rest", 4, 6, {1, 1, 3, 5}, {Step(0x202020, 0x606060, 100)}, 0,
     {kBack, kBack, kBack, kBack,
      kBack, 0xFF202020, 0xFF202020, kBack,
      kBack, 0xFF303030, 0xFF303030, kBack,
      kBack, 0xFF404040, 0xFF404040, kBack,
      kBack, 0xFF505050, 0xFF505050, kBack,
      kBack, kBack, kBack, kBack}},
    // Starts at row 2 and spans 8 + 2 rows: the first step takes round(10 * 50 / 100) = 5
    // rows, 0x30 over five: 0, 9.6, 19.2, 28.8, 38.4; the last the one row left.
    {"vertical with an offset down", 1, 8, {0, 0, 1, 8}, {Step(0, 0x303030, 50), Step(0x808080, 0x808080, 50)}, 2,
     {kBack, kBack, 0xFF000000, 0xFF0A0A0A, 0xFF131313, 0xFF1D1D1D, 0xFF262626, 0xFF808080}},
    // Starts four rows above: the eight rows of the step show their lower half,
    // 255 * j / 8 for j = 4..7: 127.5, 159.375, 191.25, 223.125.
    {"vertical with an offset up", 2, 4, {0, 0, 2, 4}, {Step(kBlack, kWhite, 100)}, -4,
     EveryColumn(2, {0xFF808080, 0xFF9F9F9F, 0xFFBFBFBF, 0xFFDFDFDF})},
    {"vertical clipped to the bitmap", 2, 4, {-2, -3, 10, 2}, {Step(kBlack, kRed, 100)}, 0,
     EveryColumn(2, {0xFF000000, 0xFF800000, kBack, kBack})},
    {"vertical step of no rows paints nothing", 1, 4, {0, 0, 1, 4},
     {Step(0x101010, 0x303030, 50), Step(kWhite, kWhite, 0), Step(0x404040, 0x404040, 50)}, 0,
     {0xFF101010, 0xFF202020, 0xFF404040, 0xFF404040}},
    {"vertical first step of no rows", 1, 2, {0, 0, 1, 2}, {Step(kWhite, kWhite, 0), Step(kBlack, kRed, 100)}, 0,
     {0xFF000000, 0xFF800000}},
    {"vertical offset past the bottom paints nothing", 1, 2, {0, 0, 1, 2}, {Step(kWhite, kWhite, 100)}, 2,
     {kBack, kBack}},
    // Five columns at 50 %: round(2.5) = 2 (ties to even), the last step the other three.
    {"horizontal black to white to black, rows copied", 5, 3, {0, 0, 5, 3},
     {Step(kBlack, kWhite, 50, 1), Step(kWhite, kBlack, 50, 1)}, 0,
     EveryRow(3, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFFAAAAAA, 0xFF555555})},
    {"horizontal takes no offset", 5, 3, {0, 0, 5, 3}, {Step(kBlack, kWhite, 50, 1), Step(kWhite, kBlack, 50, 1)}, 7,
     EveryRow(3, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFFAAAAAA, 0xFF555555})},
    {"horizontal inside the bitmap leaves the rest", 5, 4, {1, 1, 4, 3}, {Step(kRed, kBlue, 100, 1)}, 0,
     {kBack, kBack, kBack, kBack, kBack,
      kBack, 0xFFFF0000, 0xFFAA0055, 0xFF5500AA, kBack,
      kBack, 0xFFFF0000, 0xFFAA0055, 0xFF5500AA, kBack,
      kBack, kBack, kBack, kBack, kBack}},
    {"horizontal clipped to the bitmap", 3, 2, {-1, 1, 2, 9}, {Step(kBlack, kGreen, 100, 1)}, 0,
     {kBack, kBack, kBack, 0xFF000000, 0xFF008000, kBack}},
    {"horizontal step of no columns paints nothing", 4, 1, {0, 0, 4, 1},
     {Step(kBlue, kBlue, 50, 1), Step(kWhite, kWhite, 0, 1), Step(kRed, kRed, 50, 1)}, 0,
     {0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000}},
    {"no steps", 2, 2, {0, 0, 2, 2}, {}, 0, {kBack}},
    {"empty rectangle", 2, 2, {1, 0, 1, 2}, {Step(kWhite, kWhite, 100)}, 0, {kBack}},
    {"rectangle outside the bitmap", 2, 2, {2, 0, 5, 2}, {Step(kWhite, kWhite, 100)}, 0, {kBack}},
    {"unknown kind", 2, 2, {0, 0, 2, 2}, {Step(kWhite, kWhite, 100, 3)}, 0, {kBack}},
};

Px Whole(const LinearCase& c) {
    return c.expected.size() == 1 ? Px(size_t(c.width * c.height), c.expected[0]) : c.expected;
}

TEST_F(Gradients, LinearStepsPaint32BitBitmapsRowByRow) {
    for (const LinearCase& c : kLinearCases) {
        auto bitmap = Bitmap32(c.width, c.height, {kBack});
        PaintGradient(bitmap.get(), c.rect, c.steps, c.offset);
        EXPECT_EQ(Pixels(*bitmap), Whole(c)) << c.name;
    }
}

TEST_F(Gradients, LinearStepsPaintOtherBitmapsInTheSameColoursThroughTheCanvas) {
    for (const LinearCase& c : kLinearCases) {
        auto bitmap = Bitmap24(c.width, c.height, kBack);
        PaintGradient(bitmap.get(), c.rect, c.steps, c.offset);
        EXPECT_EQ(Colors24(*bitmap), WithoutAlpha(Whole(c))) << c.name;
    }
    PaintGradient(nullptr, {0, 0, 2, 2}, {Step(kWhite, kWhite, 100)}, 0);
    TBitmap empty;
    PaintGradient(&empty, {0, 0, 2, 2}, {Step(kWhite, kWhite, 100)}, 0);
}

// A 9 x 9 rectangle: corners at its corner pixels, the centre at (4, 4).
// Pixel (4, 1) lies in the top triangle only, at weights 3/8 top-left,
// 1/4 centre, 3/8 top-right.
TEST_F(Gradients, TriangleKindShadesFiveColoursFromTheCornersAndTheCentre) {
    struct Probe {
        int x, y;
        uint32_t pixel;
    };
    struct Case {
        const char* name;
        int size;
        TRect rect;
        TsGradArray steps;
        std::vector<Probe> probes;
    };
    const uint32_t kGrey = 0x808080, kYellow = 0x00FFFF;
    const Case cases[] = {
        {"five steps", 9, {0, 0, 9, 9},
         {Step(kRed, 0, 0, 2), Step(kGreen, 0, 0), Step(kBlue, 0, 0), Step(kGrey, 0, 0), Step(kYellow, 0, 0)},
         {{0, 0, 0xFFFF0000}, {4, 4, 0xFF00FF00}, {8, 0, 0xFF0000FF}, {8, 8, 0xFF808080}, {0, 8, 0xFFFFFF00},
          {4, 1, 0xFF604060}}},
        // Fewer steps: the last colour stands for the missing corners.
        {"two steps", 9, {0, 0, 9, 9}, {Step(kRed, kBlue, 50, 2), Step(kGreen, kBlue, 50, 2)},
         {{0, 0, 0xFFFF0000}, {4, 4, 0xFF00FF00}, {8, 0, 0xFF00FF00}, {8, 8, 0xFF00FF00}, {0, 8, 0xFF00FF00},
          {4, 1, 0xFF609F00}}},
        {"one step", 9, {0, 0, 9, 9}, {Step(kBlue, kRed, 100, 2)},
         {{0, 0, 0xFF0000FF}, {4, 4, 0xFF0000FF}, {8, 8, 0xFF0000FF}, {3, 6, 0xFF0000FF}}},
        // Inside a larger bitmap nothing around the rectangle is touched.
        {"inside the bitmap", 11, {1, 1, 10, 10},
         {Step(kRed, 0, 0, 2), Step(kGreen, 0, 0), Step(kBlue, 0, 0), Step(kGrey, 0, 0), Step(kYellow, 0, 0)},
         {{1, 1, 0xFFFF0000}, {5, 5, 0xFF00FF00}, {9, 1, 0xFF0000FF}, {9, 9, 0xFF808080}, {1, 9, 0xFFFFFF00},
          {5, 2, 0xFF604060}, {0, 0, kBack}, {10, 1, kBack}, {10, 10, kBack}, {1, 10, kBack}, {5, 0, kBack}}},
    };
    for (const Case& c : cases) {
        auto bitmap = Bitmap32(c.size, c.size, {kBack});
        PaintGradient(bitmap.get(), c.rect, c.steps, 0);
        for (const Probe& p : c.probes)
            EXPECT_EQ(graphicstest::Pixel(*bitmap, p.x, p.y), p.pixel) << c.name << " at " << p.x << "," << p.y;
        if (c.size == 9) {
            const Px pixels = Pixels(*bitmap);
            for (uint32_t pixel : pixels) EXPECT_EQ(pixel >> 24, 0xFFu) << c.name << ": every pixel painted";
        }
    }
}

// The unit takes GradientFill from msimg32 as the module answers at start-up.
TEST(GradientUnit, StartUpFindsGradientFillAndWithoutItTrianglesPaintNothing) {
    void* const own = SystemModuleEntry(u"msimg32", "GradientFill");
    ASSERT_NE(own, nullptr);
    for (void* entry : {own, static_cast<void*>(nullptr)}) {
        RegisterSystemModule(u"msimg32", {{"GradientFill", entry}});
        TUnitRegistry units;
        units.Register("GraphicClasses", [] {}, [] {});
        RegisterSkinsUnits(units);
        EXPECT_EQ(GradientFillEntry, nullptr) << "before start-up";
        units.Initialize();
        EXPECT_EQ(reinterpret_cast<void*>(GradientFillEntry), entry);
        auto bitmap = Bitmap32(4, 4, {kBack});
        PaintGradient(bitmap.get(), {0, 0, 4, 4}, {Step(kRed, kRed, 100, 2)}, 0);
        EXPECT_EQ(graphicstest::Pixel(*bitmap, 0, 0), entry ? 0xFFFF0000u : kBack);
        units.Finalize();
        EXPECT_EQ(GradientFillEntry, nullptr) << "after shut-down";
    }
    RegisterSystemModule(u"msimg32", {{"GradientFill", own}});
}

// The background area (2, 1)-(5, 3) of a 5 x 4 bitmap, its pixels
//   red    green  blue
//   white  black  grey
// tiling a 4 x 2 destination from the destination's origin: columns 0 1 2 0.
// Mixed per channel as G + (B - G) * Factor >> 8, the shift flooring:
// grey 0x80 over black at 255 gives 128 + (-32640 >> 8) = 128 - 128 = 0.
TEST_F(Gradients, OverABackgroundEachPixelIsMixedWithTheTiledArea) {
    constexpr uint32_t o = 0x00123456; // outside the area
    auto background = Bitmap32(5, 4, {o, o, o, o, o,
                                      o, o, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                      o, o, 0x00FFFFFF, 0x00000000, 0x00808080,
                                      o, o, o, o, o});
    const TsGradArray vertical{Step(kBlack, kWhite, 100)};   // rows 0x00, 0x80
    const TsGradArray horizontal{Step(kBlack, kWhite, 100, 1)}; // columns 0x00, 0x40, 0x80, 0xBF
    const TRect area{2, 1, 5, 3};
    struct Case {
        const char* name;
        TRect rect;
        TsGradArray steps;
        int factor;
        TRect backgroundRect;
        TBitmap* background;
        Px expected;
    };
    const Px plainVertical = EveryColumn(4, {0xFF000000, 0xFF808080});
    const Case cases[] = {
        {"factor 0: the gradient", {0, 0, 4, 2}, vertical, 0, area, background.get(), plainVertical},
        {"factor 128", {0, 0, 4, 2}, vertical, 128, area, background.get(),
         {0xFF7F0000, 0xFF007F00, 0xFF00007F, 0xFF7F0000,
          0xFFBFBFBF, 0xFF404040, 0xFF808080, 0xFFBFBFBF}},
        {"factor 255", {0, 0, 4, 2}, vertical, 255, area, background.get(),
         {0xFFFE0000, 0xFF00FE00, 0xFF0000FE, 0xFFFE0000,
          0xFFFEFEFE, 0xFF000000, 0xFF808080, 0xFFFEFEFE}},
        {"factor above 255 is 255", {0, 0, 4, 2}, vertical, 300, area, background.get(),
         {0xFFFE0000, 0xFF00FE00, 0xFF0000FE, 0xFFFE0000,
          0xFFFEFEFE, 0xFF000000, 0xFF808080, 0xFFFEFEFE}},
        {"tiles by the destination's columns", {1, 0, 4, 2}, vertical, 128, area, background.get(),
         {kBack, 0xFF007F00, 0xFF00007F, 0xFF7F0000,
          kBack, 0xFF404040, 0xFF808080, 0xFFBFBFBF}},
        {"horizontal", {0, 0, 4, 2}, horizontal, 128, area, background.get(),
         {0xFF7F0000, 0xFF209F20, 0xFF4040BF, 0xFFDF5F5F,
          0xFF7F7F7F, 0xFF202020, 0xFF808080, 0xFFDFDFDF}},
        {"area clipped to the background", {0, 0, 4, 2}, vertical, 128, {2, 1, 9, 3}, background.get(),
         {0xFF7F0000, 0xFF007F00, 0xFF00007F, 0xFF7F0000,
          0xFFBFBFBF, 0xFF404040, 0xFF808080, 0xFFBFBFBF}},
        {"area outside the background", {0, 0, 4, 2}, vertical, 128, {5, 0, 8, 4}, background.get(), plainVertical},
        {"empty area", {0, 0, 4, 2}, vertical, 128, {2, 2, 2, 3}, background.get(), plainVertical},
        {"no background", {0, 0, 4, 2}, vertical, 128, area, nullptr, plainVertical},
        {"triangle kind paints nothing", {0, 0, 4, 2}, {Step(kRed, kRed, 100, 2)}, 128, area, background.get(), {kBack}},
        {"no steps", {0, 0, 4, 2}, {}, 128, area, background.get(), {kBack}},
    };
    for (const Case& c : cases) {
        auto bitmap = Bitmap32(4, 2, {kBack});
        PaintGradientOverBackground(bitmap.get(), c.rect, c.steps, c.factor, c.backgroundRect, c.background);
        const Px expected = c.expected.size() == 1 ? Px(8, c.expected[0]) : c.expected;
        EXPECT_EQ(Pixels(*bitmap), expected) << c.name;
    }

    // A background that is not 32-bit gives the plain gradient, and so does
    // a destination that is not (through its canvas).
    auto rgb = Bitmap24(5, 4, 0x808080);
    auto bitmap = Bitmap32(4, 2, {kBack});
    PaintGradientOverBackground(bitmap.get(), {0, 0, 4, 2}, vertical, 128, area, rgb.get());
    EXPECT_EQ(Pixels(*bitmap), plainVertical);
    auto target = Bitmap24(4, 2, kBack);
    PaintGradientOverBackground(target.get(), {0, 0, 4, 2}, vertical, 128, area, background.get());
    EXPECT_EQ(Colors24(*target), WithoutAlpha(plainVertical));
}

} // namespace
