// The colour manager by tables of hand-computed rows: every converter of the
// selection, byte swapping, pixel masks, gamma, palettes and grey ramps, and
// the errors of settings no converter fits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics/ColorManager.h"
#include "platform/win/gdi/Gdi.h"

namespace {

using TPlanes = std::vector<std::vector<uint8_t>>;

// The gamma table of SetGamma(0.5, 1) at 8 bits is round(i^2 / 255):
// 50 -> 10, 100 -> 39, 128 -> 64, 200 -> 157.
constexpr float kSquareGamma = 0.5f;

// One row conversion: the settings, the source samples, and the target bytes before and after. The
// bytes before matter because pixels left out by the mask, and an alpha sample with no source,
// have to keep them.
struct TRowCase {
    const char* name;
    TColorScheme from, to;
    uint8_t sourceBits, targetBits;
    TConvertOptions sourceOptions, targetOptions;
    TPlanes planes; // one for interleaved samples, three or four for planes
    uint32_t count;
    // The highest bit stands for the first pixel, and the eight bits repeat along the row. Source
    // samples are packed: a masked-out target pixel uses none up, so under 0x40 the first source
    // pixel lands in the second target pixel.
    uint8_t mask;
    std::vector<uint8_t> target, expected;
};

// Builds a fresh manager for each case, so a converter chosen for one row cannot carry over to the
// next. The settings are all in place before ConvertRow, which depends on them to find its
// converter.
std::vector<uint8_t> ConvertedRow(const TRowCase& c) {
    TColorManager manager;
    manager.SetSourceColorScheme(c.from);
    manager.SetTargetColorScheme(c.to);
    manager.SetSourceBitsPerSample(c.sourceBits);
    manager.SetTargetBitsPerSample(c.targetBits);
    manager.SetSourceOptions(c.sourceOptions);
    manager.SetTargetOptions(c.targetOptions);
    // Set for each case, also those without coApplyGamma; their expected values show that the
    // table alone changes nothing.
    manager.SetGamma(kSquareGamma, 1.0f);
    std::vector<const uint8_t*> sources;
    // The number of pointers tells the layouts apart: one for interleaved samples, one per channel
    // for planes.
    for (const std::vector<uint8_t>& plane : c.planes) sources.push_back(plane.data());
    // A copy, because ConvertRow writes into it and the case is const.
    std::vector<uint8_t> target = c.target;
    manager.ConvertRow(sources, target.data(), c.count, c.mask);
    return target;
}

// The swap is given as a source option and the gamma as a target option throughout these tables.
const TConvertOptions kSwap{coNeedByteSwap}, kGamma{coApplyGamma}, kNone{};

// Covers schemes with one value per pixel, where a change of depth is a change of scale. Widening
// multiplies: the 2-bit pixels 0, 1, 2, 3 of 0x1B become 0, 5, 10, 15, or 0x05 0xAF. Narrowing
// cuts the fraction off: 0x8000 x 15 / 65535 is 7.5001 and gives 7, and 0x8000 / 257 is 127.5 and
// gives 127. To one bit, only a full 255 survives, so 254 becomes 0.
TEST(ColorManager, IndexedAndGreyRows) {
    // In the first row 12 pixels need one and a half bytes, so two are copied whole and the third
    // stays 0x77. Under mask 0x55 the source bits 1011 0010 go into the odd pixels: 0xAA keeps its
    // even bits and becomes 0xEF, and 0x00 becomes 0x04. Unswapped 16-bit samples are read low
    // byte first, so the bytes 0x12 0x34 mean 0x3412, which is 51 at 8 bits, while swapped they
    // mean 0x1234, which is 18.
    const std::vector<TRowCase> cases{
        {"1 -> 1 copies whole bytes", csIndexed, csIndexed, 1, 1, kNone, kNone, {{0xA5, 0x0F}}, 12, 0xFF,
         {0, 0, 0x77}, {0xA5, 0x0F, 0x77}},
        {"1 -> 1 under mask 0x55 writes the odd pixels only", csIndexed, csIndexed, 1, 1, kNone, kNone, {{0xB2}}, 16,
         0x55, {0xAA, 0x00}, {0xEF, 0x04}},
        {"2 -> 4 times 5", csIndexed, csIndexed, 2, 4, kNone, kNone, {{0x1B}}, 4, 0xFF, {0, 0}, {0x05, 0xAF}},
        {"4 -> 2 times 3 / 15", csIndexed, csIndexed, 4, 2, kNone, kNone, {{0x0F, 0x5A}}, 4, 0xFF, {0}, {0x36}},
        {"8 -> 1 keeps only 255", csIndexed, csIndexed, 8, 1, kNone, kNone, {{255, 254, 0, 255}}, 4, 0xFF, {0},
         {0x90}},
        {"16 -> 16 copies", csIndexed, csIndexed, 16, 16, kNone, kNone, {{1, 2, 3, 4}}, 2, 0xFF, {0, 0, 0, 0},
         {1, 2, 3, 4}},
        {"16 -> 16 swapped", csIndexed, csIndexed, 16, 16, kSwap, kNone, {{0x12, 0x34, 0xAB, 0xCD}}, 2, 0xFF,
         {0, 0, 0, 0}, {0x34, 0x12, 0xCD, 0xAB}},
        {"16 -> 16 under mask 0x40", csIndexed, csIndexed, 16, 16, kNone, kNone, {{1, 2}}, 2, 0x40, {9, 9, 9, 9},
         {9, 9, 1, 2}},
        {"16 -> 4 swapped, x 15 / 65535", csIndexed, csIndexed, 16, 4, kSwap, kNone, {{0xFF, 0xFF, 0x80, 0x00}}, 2,
         0xFF, {0}, {0xF7}},
        {"2 -> 16", csIndexed, csIndexed, 2, 16, kSwap, kNone, {{0x60}}, 2, 0xFF, {0, 0, 0, 0},
         {0x55, 0x55, 0xAA, 0xAA}},
        {"grey 16 -> 8 swapped: 0xFFFF, 0x8000, 0x1234", csG, csG, 16, 8, kSwap, kNone,
         {{0xFF, 0xFF, 0x80, 0x00, 0x12, 0x34}}, 3, 0xFF, {0, 0, 0}, {255, 127, 18}},
        {"grey 16 -> 8 unswapped", csG, csG, 16, 8, kNone, kNone, {{0x00, 0x80, 0x12, 0x34}}, 2, 0xFF, {0, 0},
         {127, 51}},
        {"grey 16 -> 8 ignores gamma", csG, csG, 16, 8, kNone, kGamma, {{0x00, 0x80}}, 1, 0xFF, {0}, {127}},
        {"grey 8 -> 16", csG, csG, 8, 16, kNone, kNone, {{1, 255}}, 2, 0xFF, {0, 0, 0, 0}, {1, 1, 255, 255}},
        {"grey 16 -> 16 swapped", csG, csG, 16, 16, kSwap, kNone, {{0x12, 0x34}}, 1, 0xFF, {0, 0}, {0x34, 0x12}},
        {"grey 2 -> 4 under mask 0x08", csG, csIndexed, 2, 4, kNone, kNone, {{0xC0}}, 8, 0x08, {0, 0, 0, 0},
         {0, 0, 0xF0, 0}},
        {"grey + alpha 16 -> 8 skips the alpha", csGA, csIndexed, 16, 8, kSwap, kNone,
         {{0x80, 0x00, 0xFF, 0xFF, 0x12, 0x34, 0, 0}}, 2, 0xFF, {0, 0}, {127, 18}},
        {"grey + alpha 8 -> 8", csGA, csIndexed, 8, 8, kNone, kNone, {{10, 200, 20, 100}}, 2, 0xFF, {0, 0}, {10, 20}},
    };
    // The case name goes into the message because the loop carries on after a failure and may
    // report several rows.
    for (const TRowCase& c : cases) EXPECT_EQ(ConvertedRow(c), c.expected) << c.name;
}

// Covers schemes with three or four samples, interleaved or in planes. Gamma applies to the
// colours but not to alpha: 100, 200, 50, 100 becomes 39, 157, 10 with alpha still 100. It works
// at 8 bits on either side of a depth change: 0x6464 is first narrowed to 100 and then looked up
// as 39, while 100 going to 16 bits is looked up first and then doubled to 0x2727.
TEST(ColorManager, ColourRows) {
    // Source and target step by their own sample counts. RGBA to BGR skips each fourth source
    // sample, and RGB to BGRA steps over the target's alpha and leaves the 77 there. The masked
    // rows supply one pixel for a count of two: 0x40 puts it second and 0x80 first, with the 9s
    // untouched in the other place.
    const std::vector<TRowCase> cases{
        {"RGB -> BGR", csRGB, csBGR, 8, 8, kNone, kNone, {{1, 2, 3, 4, 5, 6}}, 2, 0xFF, std::vector<uint8_t>(6),
         {3, 2, 1, 6, 5, 4}},
        {"RGB -> BGR through the gamma table", csRGB, csBGR, 8, 8, kNone, kGamma, {{100, 200, 50}}, 1, 0xFF,
         std::vector<uint8_t>(3), {10, 157, 39}},
        {"RGBA -> BGRA, alpha without gamma", csRGBA, csBGRA, 8, 8, kNone, kGamma, {{100, 200, 50, 100}}, 1, 0xFF,
         std::vector<uint8_t>(4), {10, 157, 39, 100}},
        {"RGB -> BGRA leaves the target's alpha", csRGB, csBGRA, 8, 8, kNone, kNone, {{1, 2, 3}}, 1, 0xFF,
         {9, 9, 9, 77}, {3, 2, 1, 77}},
        {"RGBA -> BGR steps four samples", csRGBA, csBGR, 8, 8, kNone, kNone, {{1, 2, 3, 4, 5, 6, 7, 8}}, 2, 0xFF,
         std::vector<uint8_t>(6), {3, 2, 1, 7, 6, 5}},
        {"RGB -> BGR under mask 0x40", csRGB, csBGR, 8, 8, kNone, kNone, {{1, 2, 3}}, 2, 0x40,
         std::vector<uint8_t>(6, 9), {9, 9, 9, 3, 2, 1}},
        {"RGB 16 -> BGR 8 swapped", csRGB, csBGR, 16, 8, kSwap, kNone, {{0xFF, 0xFF, 0x80, 0x00, 0x12, 0x34}}, 1,
         0xFF, std::vector<uint8_t>(3), {18, 127, 255}},
        {"RGB 16 -> BGR 8 swapped, then gamma", csRGB, csBGR, 16, 8, kSwap, kGamma, {{0x64, 0x64, 0xC8, 0xC8, 0, 0}},
         1, 0xFF, std::vector<uint8_t>(3), {0, 157, 39}},
        {"RGBA 16 -> BGRA 8 swapped, alpha scaled", csRGBA, csBGRA, 16, 8, kSwap, kGamma,
         {{0, 0, 0, 0, 0, 0, 0x80, 0x00}}, 1, 0xFF, std::vector<uint8_t>(4), {0, 0, 0, 127}},
        {"RGB 8 -> RGB 16, gamma first", csRGB, csRGB, 8, 16, kSwap, kGamma, {{100, 200, 50}}, 1, 0xFF,
         std::vector<uint8_t>(6), {0x27, 0x27, 0x9D, 0x9D, 0x0A, 0x0A}},
        {"RGBA 8 -> BGRA 16, alpha widened", csRGBA, csBGRA, 8, 16, kNone, kNone, {{0, 0, 0, 2}}, 1, 0xFF,
         std::vector<uint8_t>(8), {0, 0, 0, 0, 0, 0, 2, 2}},
        {"RGB 16 -> RGB 16 swapped", csRGB, csRGB, 16, 16, kSwap, kNone, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}, 1,
         0xFF, std::vector<uint8_t>(6), {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A}},
        {"RGB -> RGB", csRGB, csRGB, 8, 8, kNone, kNone, {{1, 2, 3}}, 1, 0xFF, std::vector<uint8_t>(3), {1, 2, 3}},
        {"BGR -> RGB", csBGR, csRGB, 8, 8, kNone, kNone, {{1, 2, 3}}, 1, 0xFF, std::vector<uint8_t>(3), {3, 2, 1}},
        {"BGR -> BGR", csBGR, csBGR, 8, 8, kNone, kNone, {{1, 2, 3}}, 1, 0xFF, std::vector<uint8_t>(3), {1, 2, 3}},
        {"BGRA -> RGBA", csBGRA, csRGBA, 8, 8, kNone, kNone, {{1, 2, 3, 4}}, 1, 0xFF, std::vector<uint8_t>(4),
         {3, 2, 1, 4}},
        {"planar RGB -> BGR", csRGB, csBGR, 8, 8, kNone, kNone, {{1, 4}, {2, 5}, {3, 6}}, 2, 0xFF,
         std::vector<uint8_t>(6), {3, 2, 1, 6, 5, 4}},
        {"planar RGBA -> BGRA", csRGBA, csBGRA, 8, 8, kNone, kNone, {{1}, {2}, {3}, {4}}, 1, 0xFF,
         std::vector<uint8_t>(4), {3, 2, 1, 4}},
        {"planar RGB 16 -> BGR 8 swapped", csRGB, csBGR, 16, 8, kSwap, kNone, {{0xFF, 0xFF}, {0x80, 0x00}, {0x12, 0x34}},
         1, 0xFF, std::vector<uint8_t>(3), {18, 127, 255}},
        {"planar BGR -> RGB under mask 0x80", csBGR, csRGB, 8, 8, kNone, kNone, {{1}, {2}, {3}}, 2, 0x80,
         std::vector<uint8_t>(6, 9), {3, 2, 1, 9, 9, 9}},
    };
    for (const TRowCase& c : cases) EXPECT_EQ(ConvertedRow(c), c.expected) << c.name;
}

// C 100, M 0, Y 255, K 50 give R (255 - 100)(255 - 50) / 255 = 124, G 205, B 0.
// 16 bits, C 0, M 0xFFFF, Y 0x8000, K 0x4000: R 49151, G 0, B 24575 (8 bits: 192, 0, 96).
TEST(ColorManager, CMYKRows) {
    // Four samples with the high byte first, so the rows that use them need the swap.
    const std::vector<uint8_t> wide{0, 0, 0xFF, 0xFF, 0x80, 0x00, 0x40, 0x00};
    // For a 16-bit target the sums run at full width: R 49151 is 0xBFFF, stored as 0xFF 0xBF. For
    // an 8-bit target the inks are narrowed before the sum: K 0x4000 becomes 63 and R 255 - 63 =
    // 192, whereas narrowing the finished 49151 would give 191. In the same way Y becomes 127 and
    // B 128 x 192 / 255 = 96. In the last row the alpha sample keeps its 9 because CMYK has none
    // to give.
    const std::vector<TRowCase> cases{
        {"8 -> BGR", csCMYK, csBGR, 8, 8, kNone, kNone, {{100, 0, 255, 50}}, 1, 0xFF, std::vector<uint8_t>(3),
         {0, 205, 124}},
        {"8 -> RGB", csCMYK, csRGB, 8, 8, kNone, kNone, {{100, 0, 255, 50}}, 1, 0xFF, std::vector<uint8_t>(3),
         {124, 205, 0}},
        {"8 -> RGB 16", csCMYK, csRGB, 8, 16, kNone, kNone, {{100, 0, 255, 50}}, 1, 0xFF, std::vector<uint8_t>(6),
         {0x7C, 0x7C, 0xCD, 0xCD, 0, 0}},
        {"16 -> RGB 16, samples swapped", csCMYK, csRGB, 16, 16, kSwap, kNone, {wide}, 1, 0xFF,
         std::vector<uint8_t>(6), {0xFF, 0xBF, 0, 0, 0xFF, 0x5F}},
        {"16 -> BGR 8, samples swapped", csCMYK, csBGR, 16, 8, kSwap, kNone, {wide}, 1, 0xFF, std::vector<uint8_t>(3),
         {96, 0, 192}},
        {"planes -> BGRA, mask 0x40", csCMYK, csBGRA, 8, 8, kNone, kNone, {{100}, {0}, {255}, {50}}, 2, 0x40,
         std::vector<uint8_t>(8, 9), {9, 9, 9, 9, 0, 205, 124, 9}},
    };
    for (const TRowCase& c : cases) EXPECT_EQ(ConvertedRow(c), c.expected) << c.name;
}

// L 60, a* -20, b* 20 give R 50, G 82, B 40; L 50 with neutral chroma 47, 47,
// 47. Under L 7.9996 (L 7, or 20 / 2.55) with a* 20, b* -20: 4, 1, 6; above it
// (21 / 2.55): 4, 1, 8.
TEST(ColorManager, LabRows) {
    // With the chroma offset, a* and b* are stored around 128; without it they are signed bytes.
    // The byte range spreads L over 0 to 255, so a stored L is divided by 2.55.
    const TConvertOptions offset{coLabChromaOffset}, byteRange{coLabByteRange, coLabChromaOffset};
    // The same colour arrives in both codings: 0xEC and 0x14 are -20 and 20 as signed bytes, and
    // 108 and 148 are the same after 128 is taken off. The byte-range pair straddles the knee at
    // 7.9996: 20 / 2.55 is 7.84 and 21 / 2.55 is 8.24, which is enough to move blue from 6 to 8.
    // In the 16-bit row the high bytes 0x12 and 0x34 of the chroma have no effect.
    const std::vector<TRowCase> cases{
        {"neutral chroma around 128", csCIELab, csRGB, 8, 8, offset, kNone, {{50, 128, 128}}, 1, 0xFF,
         std::vector<uint8_t>(3), {47, 47, 47}},
        {"chroma as signed bytes", csCIELab, csRGB, 8, 8, kNone, kNone, {{60, 0xEC, 0x14}}, 1, 0xFF,
         std::vector<uint8_t>(3), {50, 82, 40}},
        {"chroma around 128", csCIELab, csRGB, 8, 8, offset, kNone, {{60, 108, 148}}, 1, 0xFF,
         std::vector<uint8_t>(3), {50, 82, 40}},
        {"BGR", csCIELab, csBGR, 8, 8, kNone, kNone, {{60, 0xEC, 0x14}}, 1, 0xFF, std::vector<uint8_t>(3),
         {40, 82, 50}},
        {"L 7, below the knee", csCIELab, csRGB, 8, 8, offset, kNone, {{7, 148, 108}}, 1, 0xFF,
         std::vector<uint8_t>(3), {4, 1, 6}},
        {"byte range: 20 is below the knee", csCIELab, csRGB, 8, 8, byteRange, kNone, {{20, 148, 108}}, 1, 0xFF,
         std::vector<uint8_t>(3), {4, 1, 6}},
        {"byte range: 21 is above it", csCIELab, csRGB, 8, 8, byteRange, kNone, {{21, 148, 108}}, 1, 0xFF,
         std::vector<uint8_t>(3), {4, 1, 8}},
        {"16-bit samples swapped, chroma from the low byte", csCIELab, csRGB, 16, 8, kSwap, kNone,
         {{0, 60, 0x12, 0xEC, 0x34, 0x14}}, 1, 0xFF, std::vector<uint8_t>(3), {50, 82, 40}},
        {"RGB 16", csCIELab, csRGB, 8, 16, kNone, kNone, {{60, 0xEC, 0x14}}, 1, 0xFF, std::vector<uint8_t>(6),
         {50, 50, 82, 82, 40, 40}},
        {"BGRA steps four target samples", csCIELab, csBGRA, 8, 8, kNone, kNone, {{60, 0xEC, 0x14, 60, 0xEC, 0x14}},
         2, 0xFF, std::vector<uint8_t>(8, 9), {40, 82, 50, 9, 40, 82, 50, 9}},
    };
    for (const TRowCase& c : cases) EXPECT_EQ(ConvertedRow(c), c.expected) << c.name;
}

// The chroma tables from the 32-bit luma weights 0.299, 0.587, 0.114:
// CrToRed[200] = round(1.402 x 72) = 101, CrToGreen[200] = -round(51.42) = -51.
// CbToBlue[253] = round(cb x 125): 221.5 in decimals, but 2 - 2 x 0.114f is just
// under 1.772, so the product is 221.49999998 and rounds to 221. PhotoYCC
// centres Cr on 137 and Cb on 156; its CbToBlue[31] is -221 the same way and
// CbToGreen[31] = 43.
TEST(ColorManager, YCbCrAndPhotoYCCRows) {
    // The table entries are added to the luma and the sum is held within 0 to 255. Y 100 with Cr
    // 200 gives 100 + 101 = 201 and 100 - 51 = 49, with blue still 100. Y 33 with Cb 253 gives
    // blue 33 + 221 = 254, while green would be negative and stops at 0. For PhotoYCC, Y 230 with
    // Cb 31 gives blue 230 - 221 = 9, and green 230 + 43 = 273 stops at 255.
    const std::vector<TRowCase> cases{
        {"YCbCr red chroma", csYCbCr, csRGB, 8, 8, kNone, kNone, {{100, 128, 200}}, 1, 0xFF, std::vector<uint8_t>(3),
         {201, 49, 100}},
        {"YCbCr to BGR", csYCbCr, csBGR, 8, 8, kNone, kNone, {{100, 128, 200}}, 1, 0xFF, std::vector<uint8_t>(3),
         {100, 49, 201}},
        {"YCbCr blue chroma near a half", csYCbCr, csRGB, 8, 8, kNone, kNone, {{0, 253, 128, 33, 253, 128}}, 2, 0xFF,
         std::vector<uint8_t>(6), {0, 0, 221, 33, 0, 254}},
        {"YCbCr 16-bit samples", csYCbCr, csRGB, 16, 8, kSwap, kNone, {{0x64, 0x64, 0x80, 0x80, 0xC8, 0xC8}}, 1, 0xFF,
         std::vector<uint8_t>(3), {201, 49, 100}},
        {"YCbCr planes to RGBA", csYCbCr, csRGBA, 8, 8, kNone, kNone, {{100}, {128}, {200}}, 1, 0xFF,
         {0, 0, 0, 77}, {201, 49, 100, 77}},
        {"PhotoYCC neutral at 156 and 137", csPhotoYCC, csRGB, 8, 8, kNone, kNone, {{100, 156, 137}}, 1, 0xFF,
         std::vector<uint8_t>(3), {100, 100, 100}},
        {"PhotoYCC blue chroma", csPhotoYCC, csRGB, 8, 8, kNone, kNone, {{230, 31, 137}}, 1, 0xFF,
         std::vector<uint8_t>(3), {230, 255, 9}},
        {"PhotoYCC to BGR 16", csPhotoYCC, csBGR, 8, 16, kNone, kNone, {{230, 31, 137}}, 1, 0xFF,
         std::vector<uint8_t>(6), {9, 9, 255, 255, 230, 230}},
    };
    for (const TRowCase& c : cases) EXPECT_EQ(ConvertedRow(c), c.expected) << c.name;
}

// Settings that each setter accepts but that have no converter as a combination, with the text of
// the error they raise.
struct TSelectionCase {
    const char* name;
    TColorScheme from, to;
    uint8_t sourceBits, targetBits;
    const char16_t* text;
};

// Setters do not judge the combination, so that they can be called in any order; the error comes
// from ConvertRow.
TEST(ColorManager, SettingsWithoutAConverterFailAtTheFirstRow) {
    // This text is for a row that crosses between one-value schemes (indexed, grey, grey with
    // alpha) and colour schemes. The other text is for pairs on the same side, or unsupported
    // schemes, where no converter fits the depths or the direction. Grey 16 to 4 bits is among
    // them, although indexed 16 to 4 converts in the table further up.
    const char16_t* mixed = u"Conversion between indexed and non-indexed pixel formats is not supported.";
    const char16_t* none = u"Color conversion failed. Could not find a proper method.";
    const std::vector<TSelectionCase> cases{
        {"indexed to RGB", csIndexed, csRGB, 8, 8, mixed},
        {"RGB to grey", csRGB, csG, 8, 8, mixed},
        {"grey + alpha to BGR", csGA, csBGR, 8, 8, mixed},
        {"CMY", csCMY, csBGR, 8, 8, none},
        {"unknown", csUnknown, csBGR, 8, 8, none},
        {"CMYK to CMYK", csCMYK, csCMYK, 8, 8, none},
        {"grey 16 to 4 bits", csG, csG, 16, 4, none},
        {"grey + alpha at 4 bits", csGA, csIndexed, 4, 8, none},
        {"RGB to 4-bit BGR", csRGB, csBGR, 8, 4, none},
        {"Lab at 12 bits", csCIELab, csRGB, 12, 8, none},
    };
    for (const TSelectionCase& c : cases) {
        TColorManager manager;
        manager.SetSourceColorScheme(c.from);
        manager.SetTargetColorScheme(c.to);
        manager.SetSourceBitsPerSample(c.sourceBits);
        manager.SetTargetBitsPerSample(c.targetBits);
        uint8_t source[8] = {}, target[8] = {};
        const uint8_t* sources[1] = {source};
        // The second attempt shows that a failed search is not remembered as a finished one: the
        // same call has to raise the same error again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                manager.ConvertRow(sources, target, 1, 0xFF);
                // Reached only when ConvertRow returns normally.
                ADD_FAILURE() << c.name << ": no error";
            } catch (const EColorConversionError& e) {
                EXPECT_EQ(e.Message(), String(c.text)) << c.name << " attempt " << attempt;
            }
        }
    }
    // Once the settings fit, the same object converts.
    TColorManager manager;
    manager.SetSourceColorScheme(csIndexed);
    manager.SetTargetColorScheme(csRGB);
    const uint8_t source[3] = {1, 2, 3};
    const uint8_t* sources[1] = {source};
    uint8_t target[3] = {};
    // Makes the search fail first, so the success below also proves that a changed scheme leads to
    // a new search on the same object.
    EXPECT_THROW(manager.ConvertRow(sources, target, 1, 0xFF), EColorConversionError);
    manager.SetSourceColorScheme(csRGB);
    manager.ConvertRow(sources, target, 1, 0xFF);
    // Compared as ints so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{target[0], target[1], target[2]}), (std::vector<int>{1, 2, 3}));
}

// Runs one check over four setters through member pointers: a refused value must raise the right
// text and leave the property as it was.
TEST(ColorManager, SetterErrorsKeepThePreviousValue) {
    const String depthText = u"Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
    const String countText = u"Sample count per pixel does not correspond to the given color scheme.";
    using TSetter = void (TColorManager::*)(uint8_t);
    using TGetter = uint8_t (TColorManager::*)() const noexcept;
    struct TSetterCase {
        const char* name;
        TSetter set;
        TGetter get;
        // A reference to one of the two strings above, which outlive the table.
        const String& text;
        // The good depths 12 and 3 are accepted although the message does not list them, and the
        // Lab case at 12 bits needs that. The bad values lie just outside the range on each side:
        // 0 and 17 for bits, 0 and 5 for samples.
        uint8_t good, bad[2];
    };
    const TSetterCase cases[] = {
        {"source bits", &TColorManager::SetSourceBitsPerSample, &TColorManager::SourceBitsPerSample, depthText, 12, {0, 17}},
        {"target bits", &TColorManager::SetTargetBitsPerSample, &TColorManager::TargetBitsPerSample, depthText, 3, {0, 17}},
        {"source samples", &TColorManager::SetSourceSamplesPerPixel, &TColorManager::SourceSamplesPerPixel, countText, 2,
         {0, 5}},
        {"target samples", &TColorManager::SetTargetSamplesPerPixel, &TColorManager::TargetSamplesPerPixel, countText, 4,
         {0, 5}},
    };
    for (const TSetterCase& c : cases) {
        TColorManager manager;
        (manager.*c.set)(c.good);
        // The good value is set before this loop, so a bad one that slipped in, or a reset to a
        // default, would show in the getter.
        for (const uint8_t bad : c.bad) {
            try {
                (manager.*c.set)(bad);
                ADD_FAILURE() << c.name << " " << int(bad) << ": no error";
            } catch (const EColorConversionError& e) {
                EXPECT_EQ(e.Message(), c.text) << c.name;
            }
            EXPECT_EQ((manager.*c.get)(), c.good) << c.name;
        }
    }
}

TEST(ColorManager, PixelFormatsOfDepthAndSamples) {
    // The format follows from bits and samples together. Depths without a format of their own move
    // to a larger or smaller one: 2 bits count as pf4bit, a single 16-bit sample as pf8bit, and
    // three samples of 6 or 16 bits as pf24bit. Two samples, 5 bits alone or 4 x 4 fit nothing and
    // give pfCustom.
    struct TFormatCase {
        uint8_t bits, samples;
        TPixelFormat format;
    };
    const TFormatCase cases[] = {{1, 1, pf1bit},   {2, 1, pf4bit},    {4, 1, pf4bit},  {5, 1, pfCustom},
                                 {8, 1, pf8bit},   {16, 1, pf8bit},   {8, 2, pfCustom}, {5, 3, pf15bit},
                                 {6, 3, pf24bit},  {16, 3, pf24bit},  {4, 4, pfCustom}, {8, 4, pf32bit}};
    for (const TFormatCase& c : cases) {
        TColorManager manager;
        // Source and target get the same numbers, so both getters are held to one expected format.
        manager.SetSourceBitsPerSample(c.bits);
        manager.SetSourceSamplesPerPixel(c.samples);
        manager.SetTargetBitsPerSample(c.bits);
        manager.SetTargetSamplesPerPixel(c.samples);
        EXPECT_EQ(manager.SourcePixelFormat(), c.format) << int(c.bits) << " x " << int(c.samples);
        EXPECT_EQ(manager.TargetPixelFormat(), c.format) << int(c.bits) << " x " << int(c.samples);
    }
}

// round((i / SH)^g x TH) with ties to even, in long double.
std::vector<uint8_t> ReferenceGammaTable(float mainGamma, float displayGamma, int sourceBits, int targetBits) {
    // The two gammas multiply before the inverse is taken: 0.5 and 1 give the exponent 2, so entry
    // 100 is 10000 / 255 = 39.2, or 39.
    const long double g = 1.0L / ((long double)mainGamma * (long double)displayGamma);
    // Entries are bytes, so a target of 8 or more bits tops out at 255 and a 4-bit one at 15.
    const int targetHigh = targetBits >= 8 ? 255 : (1 << targetBits) - 1;
    // Below 8 source bits the index range follows the target depth: 2 -> 4 gives 16 entries and 4
    // -> 16 gives 65536.
    const int sourceHigh = sourceBits >= 8 ? 255 : (1 << targetBits) - 1;
    std::vector<uint8_t> table;
    for (int i = 0; i <= sourceHigh; ++i)
        table.push_back(uint8_t(std::nearbyintl(std::pow((long double)i / sourceHigh, g) * targetHigh)));
    return table;
}

TEST(ColorManager, GammaTables) {
    TColorManager defaults;
    // Zero and negative gammas stand for the defaults 1.0 and 2.2 and raise no error.
    defaults.SetGamma(0, 0);
    EXPECT_EQ(defaults.MainGamma(), 1.0f);
    EXPECT_EQ(defaults.DisplayGamma(), 2.2f);
    defaults.SetGamma(-1, -3);
    EXPECT_EQ(defaults.MainGamma(), 1.0f);
    EXPECT_EQ(defaults.DisplayGamma(), 2.2f);
    EXPECT_EQ(defaults.GammaTable()[128], ReferenceGammaTable(1, 2.2f, 8, 8)[128]);

    TColorManager square;
    square.SetGamma(kSquareGamma, 1);
    const std::span<const uint8_t> t = square.GammaTable();
    // Index 16 gives 256 / 255, just over 1, and rounds to 1; 200 gives 156.86 and rounds up to
    // 157.
    EXPECT_EQ((std::vector<int>{t[0], t[16], t[50], t[100], t[128], t[200], t[255]}),
              (std::vector<int>{0, 1, 10, 39, 64, 157, 255}));

    // A source under 8 bits with a wider target: the table runs over the target's whole range.
    const std::pair<int, int> depths[] = {{8, 8}, {16, 8}, {16, 16}, {4, 4}, {2, 4}, {1, 1}, {8, 4},
                                          {8, 1}, {4, 8}, {4, 16}, {1, 16}, {7, 9}, {2, 12}};
    // The product ranges from 0.21, a steep curve, to 2.5, a flat one; 0.45455 x 2.2 is so close
    // to 1 that the table is almost a straight line.
    const std::pair<float, float> gammas[] = {{1, 2.2f}, {0.45455f, 2.2f}, {1, 1}, {2.5f, 1}, {0.3f, 0.7f}};
    for (const auto& [sourceBits, targetBits] : depths)
        for (const auto& [mainGamma, displayGamma] : gammas) {
            TColorManager manager;
            manager.SetSourceBitsPerSample(uint8_t(sourceBits));
            manager.SetTargetBitsPerSample(uint8_t(targetBits));
            // Both depths are in place before this call, since the expected table depends on all
            // four numbers.
            manager.SetGamma(mainGamma, displayGamma);
            const std::vector<uint8_t> expected = ReferenceGammaTable(mainGamma, displayGamma, sourceBits, targetBits);
            // An assertion, because the copy below reads expected.size() entries and would run
            // past a shorter table. At least 256 are required so that a byte can be used as an
            // index at all depths.
            ASSERT_GE(manager.GammaTable().size(), std::max<size_t>(expected.size(), 256))
                << sourceBits << " -> " << targetBits;
            // The table may be longer than the range in use; just the leading part is compared.
            const std::vector<uint8_t> table(manager.GammaTable().begin(),
                                             manager.GammaTable().begin() + ptrdiff_t(expected.size()));
            EXPECT_EQ(table, expected) << sourceBits << " -> " << targetBits << " at " << mainGamma << " x "
                                       << displayGamma;
        }
}

// Owns a palette handle for the length of a scope, so a failed check does not leak it. A null
// handle is allowed and skipped. Copying is ruled out because two owners would delete the same
// handle twice.
struct TOwnedPalette {
    explicit TOwnedPalette(HPALETTE palette) : handle(palette) {}
    ~TOwnedPalette() {
        if (handle) DeleteObject(ToGdiObject(handle));
    }
    TOwnedPalette(const TOwnedPalette&) = delete;
    TOwnedPalette& operator=(const TOwnedPalette&) = delete;
    HPALETTE handle;
};

// R, G, B of each palette entry.
std::vector<std::array<int, 3>> PaletteColors(HPALETTE palette) {
    std::vector<std::array<int, 3>> colors;
    // RGBQUAD stores blue first, so the fields are taken by name. The size of the result is the
    // number of entries in the palette, which the tests rely on when they compare whole vectors.
    for (const RGBQUAD& q : ColorTableOfPalette(palette, 8)) colors.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue});
    return colors;
}

struct TPaletteCase {
    const char* name;
    // Selects the layout of the data: 0 and 4 are triples, 1 and 5 quads, and the rest planes,
    // with 8-bit samples below 4 and 16-bit samples from 4 on.
    int dataFormat;
    // Its meaning turns round with the sample size: true means blue first for 8-bit triples and
    // quads but red first for 16-bit ones. Planes come out the same with either value.
    bool orderFlag;
    TPlanes data;
    std::vector<std::array<int, 3>> expected;
};

TEST(ColorManager, ColourPalettesOfEveryDataFormat) {
    // Read blue first, the triple 10, 20, 30 has red 30 and blue 10, which gives the reversed
    // list.
    const std::vector<std::array<int, 3>> straight{{10, 20, 30}, {40, 50, 60}}, reversed{{30, 20, 10}, {60, 50, 40}};
    // The 99 is the fourth sample of a quad; it must be stepped over and appear in no colour.
    const std::vector<uint8_t> triples{10, 20, 30, 40, 50, 60}, quads{10, 20, 30, 99, 40, 50, 60, 99};
    // 16-bit samples v x 257 become v again.
    const std::vector<uint8_t> wideTriples{10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60};
    // Both bytes of a sample are equal, so byte order plays no part here and is left to the next
    // test.
    const std::vector<uint8_t> wideQuads{10, 10, 20, 20, 30, 30, 9, 9, 40, 40, 50, 50, 60, 60, 9, 9};
    const TPlanes planes{{10, 40}, {20, 50}, {30, 60}}, widePlanes{{10, 10, 40, 40}, {20, 20, 50, 50}, {30, 30, 60, 60}};
    const std::vector<TPaletteCase> cases{
        {"8-bit triples", 0, false, {triples}, straight},     {"8-bit triples, B first", 0, true, {triples}, reversed},
        {"8-bit quads", 1, false, {quads}, straight},         {"8-bit quads, B first", 1, true, {quads}, reversed},
        {"8-bit planes", 2, false, planes, straight},         {"8-bit planes, flag ignored", 2, true, planes, straight},
        {"8-bit planes (3)", 3, false, planes, straight},     {"8-bit planes (3), flag ignored", 3, true, planes, straight},
        {"16-bit triples, R first", 4, true, {wideTriples}, straight},
        {"16-bit triples, B first", 4, false, {wideTriples}, reversed},
        {"16-bit quads, R first", 5, true, {wideQuads}, straight},
        {"16-bit quads, B first", 5, false, {wideQuads}, reversed},
        {"16-bit planes", 6, false, widePlanes, straight},    {"16-bit planes (7)", 7, true, widePlanes, straight},
    };
    for (const TPaletteCase& c : cases) {
        TColorManager manager;
        std::vector<const void*> data;
        // One pointer per plane, or a single one for triples and quads; they point into the case,
        // which outlives the call.
        for (const std::vector<uint8_t>& plane : c.data) data.push_back(plane.data());
        const TOwnedPalette palette(manager.CreateColorPalette(data, c.dataFormat, 2, c.orderFlag));
        EXPECT_EQ(PaletteColors(palette.handle), c.expected) << c.name;
    }
}

TEST(ColorManager, ColourPaletteSamplesSwapGammaAndCount) {
    TColorManager manager;
    // The first sample reads as 0x3412 unswapped and 0x1234 swapped, and divided by 257 that is 51
    // or 18. The samples 0 and 0xFFFF are the same either way.
    const std::vector<uint8_t> wide{0x12, 0x34, 0, 0, 0xFF, 0xFF};
    const void* wideData[1] = {wide.data()};
    const TOwnedPalette unswapped(manager.CreateColorPalette(wideData, 4, 1, true));
    EXPECT_EQ(PaletteColors(unswapped.handle), (std::vector<std::array<int, 3>>{{51, 0, 255}}));
    // Changed on the same manager, so the option has to be read at each call and not just at the
    // first.
    manager.SetSourceOptions({coNeedByteSwap});
    const TOwnedPalette swapped(manager.CreateColorPalette(wideData, 4, 1, true));
    EXPECT_EQ(PaletteColors(swapped.handle), (std::vector<std::array<int, 3>>{{18, 0, 255}}));

    manager.SetGamma(kSquareGamma, 1);
    // The swap option was replaced only for the source and is still on, but it has no effect on
    // the 8-bit samples used next. They go through the gamma table: 100, 200, 50 become 39, 157,
    // 10.
    manager.SetTargetOptions({coApplyGamma});
    const std::vector<uint8_t> triple{100, 200, 50};
    const void* data[1] = {triple.data()};
    const TOwnedPalette corrected(manager.CreateColorPalette(data, 0, 1, false));
    EXPECT_EQ(PaletteColors(corrected.handle), (std::vector<std::array<int, 3>>{{39, 157, 10}}));

    // More colours than an 8-bit index can reach; the palette stops at 256 entries.
    std::vector<uint8_t> many(300 * 3, 7);
    const void* manyData[1] = {many.data()};
    const TOwnedPalette capped(manager.CreateColorPalette(manyData, 0, 300, false));
    EXPECT_EQ(ColorTableOfPalette(capped.handle, 8).size(), 256u);
}

// A palette made for one depth and used at another: the entries have to sit where the converted
// pixel values will look for them.
struct TSpreadCase {
    const char* name;
    uint8_t sourceBits, targetBits;
    uint32_t colors;              // supplied, red = 10 x (index + 1)
    std::vector<int> expectedReds; // of every entry
};

// Writes a list as runs of value and count, so {10, 5}, {20, 1} stands for five 10s and one 20.
std::vector<int> Repeated(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> values;
    for (const auto& [value, count] : runs) values.insert(values.end(), size_t(count), value);
    return values;
}

TEST(ColorManager, PalettesSpreadOverTheTargetDepth) {
    std::vector<int> every17;
    // Entry j takes colour 17j, whose red is 10 x (17j + 1) in a byte: j = 1 gives 180, and j = 2
    // gives 350 - 256 = 94.
    for (int j = 0; j < 16; ++j) every17.push_back((10 * (17 * j + 1)) & 0xFF);
    // Going from 2 to 4 bits multiplies pixels by 5, so colour k must be at entry 5k; the entries
    // up to the next colour repeat it, and colour 3 is at 15 alone. With two colours given,
    // entries 10 to 15 stay black. From 1 to 8 bits the second colour is at 255. Where the depth
    // does not change, or both are at least 8 bits, the colours stay in place and the palette has
    // as many entries as were given.
    const std::vector<TSpreadCase> cases{
        {"2 -> 4 bits: colour k at 5k", 2, 4, 4, Repeated({{10, 5}, {20, 5}, {30, 5}, {40, 1}})},
        {"2 -> 4 bits, two colours given", 2, 4, 2, Repeated({{10, 5}, {20, 5}, {0, 6}})},
        {"1 -> 8 bits", 1, 8, 2, Repeated({{10, 255}, {20, 1}})},
        {"8 -> 4 bits: entry j from colour 17j", 8, 4, 256, every17},
        {"4 -> 4 bits unchanged", 4, 4, 3, {10, 20, 30}},
        {"8 -> 16 bits unchanged", 8, 16, 3, {10, 20, 30}},
    };
    for (const TSpreadCase& c : cases) {
        TColorManager manager;
        manager.SetSourceBitsPerSample(c.sourceBits);
        manager.SetTargetBitsPerSample(c.targetBits);
        std::vector<uint8_t> triples;
        // The cast wraps above 255, matching the mask in every17: index 25 gives 260, which
        // becomes 4.
        for (uint32_t i = 0; i < c.colors; ++i) triples.insert(triples.end(), {uint8_t(10 * (i + 1)), 0, 0});
        const void* data[1] = {triples.data()};
        const TOwnedPalette palette(manager.CreateColorPalette(data, 0, c.colors, false));
        std::vector<int> reds;
        // Green and blue are zero in the data, so red alone identifies a colour.
        for (const auto& color : PaletteColors(palette.handle)) reds.push_back(color[0]);
        EXPECT_EQ(reds, c.expectedReds) << c.name;
    }
}

TEST(ColorManager, GreyRamps) {
    // firstThree holds the start of the ramp, and just two values for a ramp of two entries.
    struct TRampCase {
        uint8_t targetBits, targetSamples;
        bool minimumIsWhite, gamma;
        size_t entries;
        std::vector<int> firstThree;
        int last;
    };
    // Entries are 255 / (n - 1) apart: 85 for 4 entries, 17 for 16 and 1 for 256. Bits and samples
    // multiply, so 4 x 2 gives 256 entries, and 16 bits stop at 256 as well. With the minimum as
    // white the ramp runs down from 255: 255, 238, 221. Under the square gamma the first three are
    // 0, since even 2 x 2 / 255 rounds to 0.
    const TRampCase cases[] = {
        {1, 1, false, false, 2, {0, 255}, 255},      {2, 1, false, false, 4, {0, 85, 170}, 255},
        {4, 1, false, false, 16, {0, 17, 34}, 255},  {4, 1, true, false, 16, {255, 238, 221}, 0},
        {8, 1, false, false, 256, {0, 1, 2}, 255},   {16, 1, false, false, 256, {0, 1, 2}, 255},
        {4, 2, false, false, 256, {0, 1, 2}, 255},   {1, 1, true, false, 2, {255, 0}, 0},
        {8, 1, false, true, 256, {0, 0, 0}, 255},
    };
    for (const TRampCase& c : cases) {
        TColorManager manager;
        manager.SetTargetBitsPerSample(c.targetBits);
        manager.SetTargetSamplesPerPixel(c.targetSamples);
        // Gamma needs both calls: the table, and the target option that switches it on.
        if (c.gamma) {
            manager.SetGamma(kSquareGamma, 1);
            manager.SetTargetOptions({coApplyGamma});
        }
        const TOwnedPalette palette(manager.CreateGrayscalePalette(c.minimumIsWhite));
        const std::vector<std::array<int, 3>> colors = PaletteColors(palette.handle);
        // An assertion, because the checks below index into the list and take its last entry.
        ASSERT_EQ(colors.size(), c.entries) << int(c.targetBits);
        for (size_t i = 0; i < c.firstThree.size(); ++i)
            EXPECT_EQ(colors[i], (std::array<int, 3>{c.firstThree[i], c.firstThree[i], c.firstThree[i]}))
                << int(c.targetBits) << " entry " << i;
        EXPECT_EQ(colors.back()[0], c.last) << int(c.targetBits);
        if (c.gamma) {
            // Entry 100 would be grey 100 without gamma, and the table turns it into 39; the start
            // and end of the ramp alone would not show the curve.
            EXPECT_EQ(colors[100][1], 39);
        }
    }
}

} // namespace
