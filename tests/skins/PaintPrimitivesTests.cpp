// The small pixel routines of the skin painters on bitmaps of a few pixels
// with values worked out by hand: byte orders, fills clipped to the bitmap,
// tints and blends with their rounding, alpha kept off key pixels,
// premultiplication that leaves opaque pixels alone, greying and fading
// toward what lies below; and text drawn into 32-bit bitmaps in one colour or
// in a section's colours, probed where the test face's boxes fall.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "TextBitmapFixture.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/WindowSkinningServices.h"

namespace {

using graphicstest::Bitmap32;
using skintest::Opaque;
using graphicstest::Pixel;
using graphicstest::Pixels;
using skintest::ProbeBox;
using skintest::TProbes;
using skintest::kLine;
using Px = std::vector<uint32_t>;

// The calls are made while the table is built, so the loop just compares stored results. TColor
// holds red in the low byte and a pixel holds it in the third, so the conversion swaps bytes one
// and three and leaves two and four: 0x80102030 becomes 0x80302010.
TEST(PaintPrimitives, ByteOrders) {
    struct TCase {
        const char* name;
        uint32_t result, expected;
    };
    const TCase cases[] = {
        {"SwapBytes32", SwapBytes32(0x11223344u), 0x44332211u},
        {"SwapBytes32 of a key pixel", SwapBytes32(0x00FF00FFu), 0xFF00FF00u},
        {"SwapRedBlue keeps the second and fourth bytes", SwapRedBlue(0x11223344u), 0x11443322u},
        {"ColorToPixel: red in the low byte to the third", ColorToPixel(0x0000FF), 0x00FF0000u},
        {"ColorToPixel keeps the top byte", ColorToPixel(TColor(0x80102030)), 0x80302010u},
        {"ColorToPixel agrees with SwapRedBlue", ColorToPixel(0x00ABCDEF), SwapRedBlue(0x00ABCDEFu)},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(PaintPrimitives, FillInt32StoresCountValuesAndNothingForNoCount) {
    // The largest count is 5 in a buffer of 6, so the last element must stay 1 in every round and
    // shows a write of one value too many. A count of -3 must behave as 0 and not wrap round to a
    // huge unsigned number.
    for (int count : {-3, 0, 2, 5}) {
        uint32_t buffer[6] = {1, 1, 1, 1, 1, 1};
        FillInt32(buffer, count, 7);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(buffer[i], i < count ? 7u : 1u) << "count " << count << " at " << i;
    }
}

TEST(PaintPrimitives, SinglePixelsOutsideTheBitmapAreLeftAlone) {
    // Pixels are listed row by row, so 3 is at column 0 of row 1, the one that becomes 9 below.
    // None of them is 0, which lets the reads outside the bitmap be told from real pixels.
    auto bitmap = Bitmap32(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(GetBmpPixel32(bitmap.get(), 1, 0), 2u);
    EXPECT_EQ(GetBmpPixel32(bitmap.get(), 2, 0), 0u);
    EXPECT_EQ(GetBmpPixel32(bitmap.get(), 0, -1), 0u);
    // Of the three writes this one is inside; the next misses by one column on the left and the
    // last by one row at the bottom.
    SetBmpPixel32(bitmap.get(), 0, 1, 9);
    SetBmpPixel32(bitmap.get(), -1, 1, 9);
    SetBmpPixel32(bitmap.get(), 0, 2, 9);
    EXPECT_EQ(Pixels(*bitmap), (Px{1, 2, 9, 4}));
}

// Every routine on a 4 x 3 bitmap: P a half-transparent pixel with a full
// red byte, W transparent white, O an opaque pixel and K the key pixel.
TEST(PaintPrimitives, RectangleRoutinesPixelByPixel) {
    constexpr uint32_t P = 0x80FF4060, W = 0x00FFFFFF, O = 0xFFC86432, K = 0x00FF00FF;
    // The bottom row has one pixel of each kind, so a routine that treats transparent white,
    // opaque and key pixels differently shows it there, while the rows above show which cells a
    // rectangle covers.
    const Px start{P, P, P, P, //
                   P, P, P, P, //
                   W, O, P, K};
    struct TCase {
        const char* name;
        // Each entry holds the whole call, because the routines take different arguments; the loop
        // supplies the bitmap.
        std::function<void(TBitmap*)> paint;
        Px expected;
    };
    // The calls pass this red as the TColor 0x0000FF and the alpha 0x40 separately; the stored
    // pixel has red in its third byte.
    constexpr uint32_t F = 0x40FF0000; // red at alpha 0x40
    constexpr uint32_t G = 0xFF00FF00; // opaque green
    // Most routines here leave out the right and bottom edges, so {-2, -1, 2, 1} covers columns 0
    // and 1 of row 0. BlendRectToColor includes them: {1, 1, 1, 1} is one pixel and {0, 0, 3, 2}
    // the whole bitmap. It also keeps alpha and does not spare the key, which turns from
    // 0x00FF00FF to 0x0000FF00. FillBorderStrips32 takes the left width before the colour and then
    // bottom, right and top, so 0, 1, 2 after the colour means no bottom, one column on the right
    // and two rows on top.
    const std::vector<TCase> cases{
        {"FillRect32 partly outside fills the inside part",
         [](TBitmap* b) { FillRect32(b, {-2, -1, 2, 1}, 0x0000FF, 0x40); },
         {F, F, P, P, P, P, P, P, W, O, P, K}},
        {"FillRect32 right of the bitmap", [](TBitmap* b) { FillRect32(b, {4, 0, 9, 3}, 0x0000FF, 0x40); }, start},
        {"FillRect32 above the bitmap", [](TBitmap* b) { FillRect32(b, {0, -5, 4, 0}, 0x0000FF, 0x40); }, start},
        {"FillRect32 takes a system colour as it is",
         [](TBitmap* b) { FillRect32(b, {3, 0, 4, 1}, clBtnFace, 0x40); },
         {P, P, P, (SwapRedBlue(uint32_t(clBtnFace)) & 0xFFFFFFu) | 0x40000000u, P, P, P, P, W, O, P, K}},
        // 64 + 33 * 191 / 100 = 127.03, 96 + 33 * 159 / 100 = 148.47.
        {"TintRect32 a third toward white",
         [](TBitmap* b) { TintRect32(b, {0, 0, 1, 1}, 0xFFFFFF, 0xFF, 33); },
         {0xFFFF7F94, P, P, P, P, P, P, P, W, O, P, K}},
        // 255 - 127.5 rounds to the even 128.
        {"TintRect32 halfway to black, alpha replaced",
         [](TBitmap* b) { TintRect32(b, {1, 1, 2, 2}, 0x000000, 0x7F, 50); },
         {P, P, P, P, P, 0x7F802030, P, P, W, O, P, K}},
        {"FillAlphaChannel keeping the key",
         [](TBitmap* b) { FillAlphaChannel(b, {0, 1, 4, 3}, 0xFF, true); },
         {P, P, P, P, 0xFFFF4060, 0xFFFF4060, 0xFFFF4060, 0xFFFF4060, 0xFFFFFFFF, O, 0xFFFF4060, K}},
        {"FillAlphaChannel over the key",
         [](TBitmap* b) { FillAlphaChannel(b, {2, 2, 9, 9}, 0x10, false); },
         {P, P, P, P, P, P, P, P, W, O, 0x10FF4060, 0x10FF00FF}},
        // Left 2, top 1, bottom 1, right 1: only (2, 1) stays.
        {"FillBorderStrips32",
         [](TBitmap* b) { FillBorderStrips32(b, {0, 0, 4, 3}, 2, 0x00FF00, 1, 1, 1); },
         {G, G, G, G, G, G, P, G, G, G, G, G}},
        {"FillBorderStrips32 with a wider top and no bottom",
         [](TBitmap* b) { FillBorderStrips32(b, {0, 0, 4, 3}, 0, 0x00FF00, 0, 1, 2); },
         {G, G, G, G, G, G, G, G, W, O, P, G}},
        {"BlendRectToColor at 100 percent keeps the pixels",
         [](TBitmap* b) { BlendRectToColor(b, {0, 0, 3, 2}, 100, 0x0000FF); }, start},
        {"BlendRectToColor at 0 percent, one pixel by inclusive bounds",
         [](TBitmap* b) { BlendRectToColor(b, {1, 1, 1, 1}, 0, 0x0000FF); },
         {P, P, P, P, P, 0x80FF0000, P, P, W, O, P, K}},
        {"BlendRectToColor bounds limited to the last column and row",
         [](TBitmap* b) { BlendRectToColor(b, {2, 1, 10, 10}, 0, 0x00FF00); },
         {P, P, P, P, P, P, 0x8000FF00, 0x8000FF00, W, O, 0x8000FF00, 0x0000FF00}},
        {"BlendRectToColor halfway toward black",
         [](TBitmap* b) { BlendRectToColor(b, {0, 0, 0, 0}, 50, 0x000000); },
         {0x80802030, P, P, P, P, P, P, P, W, O, P, K}},
        // (255 * 128 + 127) div 255 = 128, (64 * 128 + 127) div 255 = 32, (96 * 128 + 127) div 255 = 48.
        {"PremultiplyRect: rounded, opaque kept, transparent white and key to 0",
         [](TBitmap* b) { PremultiplyRect(b, {0, 1, 4, 3}); },
         {P, P, P, P, 0x80802030, 0x80802030, 0x80802030, 0x80802030, 0, O, 0x80802030, 0}},
        {"PremultiplyBitmap", [](TBitmap* b) { PremultiplyBitmap(b); },
         {0x80802030, 0x80802030, 0x80802030, 0x80802030, 0x80802030, 0x80802030, 0x80802030, 0x80802030, 0, O,
          0x80802030, 0}},
    };
    for (const TCase& c : cases) {
        // A new bitmap for each case keeps one routine's result from becoming the next one's
        // input.
        auto bitmap = Bitmap32(4, 3, start);
        c.paint(bitmap.get());
        // The whole bitmap is compared, so pixels changed outside the rectangle fail as well as
        // wrong values inside it.
        EXPECT_EQ(Pixels(*bitmap), c.expected) << c.name;
    }
}

// Two 8-bit pixels take two bytes, while the same two as 32-bit pixels would take eight, so a
// routine that did not check the format would write past them.
TEST(PaintPrimitives, RoutinesIgnoreBitmapsThatAreNotThirtyTwoBit) {
    TBitmap grey;
    grey.SetPixelFormat(pf8bit);
    grey.SetSize(2, 1);
    // The values are not 0, while the fills below are given colour 0 and alpha 0, so a routine
    // that wrote here would be seen.
    grey.ScanLine(0)[0] = 7;
    grey.ScanLine(0)[1] = 9;
    FillRect32(&grey, {0, 0, 2, 1}, 0, 0);
    TintRect32(&grey, {0, 0, 2, 1}, 0, 0, 50);
    FillAlphaChannel(&grey, {0, 0, 2, 1}, 0, false);
    BlendRectToColor(&grey, {0, 0, 2, 1}, 0, 0);
    PremultiplyBitmap(&grey);
    EXPECT_EQ(grey.ScanLine(0)[0], 7);
    EXPECT_EQ(grey.ScanLine(0)[1], 9);
    // With no bitmap there is nothing to compare; the two calls pass by returning.
    FillRect32(nullptr, {0, 0, 2, 1}, 0, 0);
    PremultiplyBitmap(nullptr);
}

// A 24-bit picture with a magenta background turned 32-bit has alpha 0
// everywhere; making it opaque must leave its key pixels transparent.
TEST(PaintPrimitives, FreshlyConvertedBitmapKeepsItsKeyPixelsTransparent) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 1);
    uint8_t* row = bitmap.ScanLine(0);
    // A 24-bit row stores blue, green, red, so 0x10, 0x20, 0x30 reads as 0x00302010 once it is a
    // 32-bit pixel.
    const uint8_t bytes[] = {0xFF, 0x00, 0xFF, 0x10, 0x20, 0x30}; // magenta, then a colour
    std::copy(std::begin(bytes), std::end(bytes), row);
    bitmap.SetPixelFormat(pf32bit);
    // The fill below relies on this: after the conversion the magenta has exactly the key's value,
    // 0x00FF00FF, with alpha 0. If that did not hold, the last check would say nothing about
    // keeping keys, so the test stops here.
    ASSERT_EQ(Pixels(bitmap), (Px{0x00FF00FF, 0x00302010}));
    FillAlphaChannel(&bitmap, {0, 0, 2, 1}, 0xFF, true);
    EXPECT_EQ(Pixels(bitmap), (Px{0x00FF00FF, 0xFF302010}));
}

// A window-less control that answers the background colour it is given.
// A skinned control (it answers SkinCmdIsSkinned with 1) showing Background under its children.
class TBackgroundControl : public TGraphicControl {
public:
    // The command is read from the high word of WParam and the answer goes into Result.
    // SkinMessage is a global read at each message, not when the control is made, so it must hold
    // its number while the control is being asked. Messages other than the two commands go on to
    // WndProc.
    explicit TBackgroundControl(TColor background) : TGraphicControl(nullptr) {
        SetWindowProc([this, background](TMessage& m) {
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdIsSkinned) {
                m.Result = 1;
                return;
            }
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetColor) {
                m.Result = LRESULT(background);
                return;
            }
            WndProc(m);
        });
    }
    // The handler captured this and calls WndProc, so it is taken off before the base class's
    // destructor runs on an object that is no longer a TBackgroundControl.
    ~TBackgroundControl() override { SetWindowProc({}); }
};

TEST(PaintPrimitives, GrayAndFadeTowardWhatLiesBelow) {
    // The number is global and is put back on the last line. The checks in between are EXPECT,
    // which carry on after a failure, so that line is reached even when a case fails; an ASSERT
    // would return before it.
    const uint32_t savedMessage = SkinMessage;
    SkinMessage = kSkinMessageNumber;
    TBackgroundControl green(0x00FF00);
    // The cache's row 1 from column 2: white, then the key.
    auto cacheBitmap = Bitmap32(4, 2, {0, 0, 0, 0, 0, 0, 0xFFFFFFFF, 0x00FF00FF});
    // The fields are the bitmap, its X and Y offsets, the fill colour and whether the cache is
    // ready. Every case draws at the point (1, 1), so the offset (1, 0) leads to column 2 of row 1
    // in the cache, where the white pixel is.
    const TCacheInfo ready{cacheBitmap.get(), 1, 0, kKeyColor, true};
    const TCacheInfo redFill{nullptr, 0, 0, 0x0000FF, false};
    // The key colour in the colour field stands for no fill colour; the control is then asked for
    // its background, and without a control the key colour itself is mixed in.
    const TCacheInfo noFill{nullptr, 0, 0, kKeyColor, false};
    const TCacheInfo readyWithoutBitmap{nullptr, 0, 0, 0x0000FF, true};
    struct TCase {
        const char* name;
        int flags;
        TControl* control;
        TCacheInfo cache;
        Px start, expected;
    };
    constexpr uint32_t B = 0xFF000000;
    // The grey of 0x306090 is (48 + 96 + 144) / 3 = 96, or 0x60. Faded over the white cache pixel
    // it gives 96 * 0.4 + 255 * 0.6 = 191.4, stored as 0xBF; fading first and greying afterwards
    // is not what the flags mean together. Without a usable cache bitmap the mix is half and half
    // instead of 40 to 60, so full channels come out as 128. Alpha stays 0xFF throughout.
    const std::vector<TCase> cases{
        {"grey: the mean of the channels", kGrayAndFadeGray, nullptr, noFill, {0xFF306090, B}, {0xFF606060, B}},
        {"no flags", 0, nullptr, ready, {0xFF306090, B}, {0xFF306090, B}},
        // 255 - 255 * 0.4 = 153 over the white cache pixel; the key is skipped.
        {"ready cache: 40 percent of the bitmap", kGrayAndFadeFade, nullptr, ready, {B, B}, {0xFF999999, B}},
        {"grey, then faded", kGrayAndFadeGray | kGrayAndFadeFade, nullptr, ready, {0xFF306090, B},
         {0xFFBFBFBF, B}},
        // 255 / 2 = 127.5, to the even 128.
        {"halfway to the fill colour", kGrayAndFadeFade, nullptr, redFill, {B, B}, {0xFF800000, 0xFF800000}},
        {"a ready cache without a bitmap uses the fill colour", kGrayAndFadeFade, nullptr, readyWithoutBitmap,
         {B, B}, {0xFF800000, 0xFF800000}},
        {"no fill colour: the control's background", kGrayAndFadeFade, &green, noFill, {B, B},
         {0xFF008000, 0xFF008000}},
        {"no fill colour and no control: the key colour", kGrayAndFadeFade, nullptr, noFill, {B, B},
         {0xFF800080, 0xFF800080}},
    };
    for (const TCase& c : cases) {
        auto bitmap = Bitmap32(2, 1, c.start);
        // The point is not (0, 0), so that leaving it out of the cache position would pick other
        // pixels.
        GrayAndFadeBitmap(bitmap.get(), c.flags, c.control, TPoint{1, 1}, c.cache);
        EXPECT_EQ(Pixels(*bitmap), c.expected) << c.name;
    }
    SkinMessage = savedMessage;
}

// --- Text into 32-bit bitmaps -------------------------------------------------------------

constexpr uint32_t kGround = 0x40123456; // half-transparent background the text goes over

// The bitmap is the background where Ink is false and Color where it is true.
void ExpectInkedIn(TBitmap& bitmap, const std::vector<bool>& ink, uint32_t color, const std::string& name) {
    // Ink needs one entry for each pixel, in the same row by row order, as it is indexed without a
    // check.
    const Px pixels = Pixels(bitmap);
    int inked = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        inked += ink[i];
        // The first wrong pixel ends this helper, which avoids a message for each pixel of a
        // misplaced glyph. It returns from the helper alone, so the caller goes on with its next
        // case.
        ASSERT_EQ(pixels[i], ink[i] ? color : kGround)
            << name << " at " << i % size_t(bitmap.Width()) << "," << i / size_t(bitmap.Width());
    }
    // Without this a case whose text fell wholly outside, or whose reference came out empty, would
    // pass by comparing background with background.
    EXPECT_GT(inked, 0) << name;
}

TEST(PaintPrimitives, TextIntoThirtyTwoBitsTakesTheColourWhereTheGlyphsAreSolid) {
    struct TCase {
        const char* name;
        String text;
        TRect rect;
        UINT format;
        bool ansi;
    };
    // The edge cases cut the glyphs on all four sides of the 40 x 24 bitmap, which separates
    // clipping the result from moving or wrapping the text to fit.
    const std::vector<TCase> cases{
        {"inside", u"Ab", {2, 3, 30, 21}, kLine, false},
        {"centred", u"Ab", {0, 0, 40, 24}, kLine | DT_CENTER | DT_VCENTER, false},
        {"rectangle past the left and top edges", u"Abc", {-5, -4, 20, 14}, kLine, false},
        {"rectangle past the right and bottom edges", u"Abcde", {25, 12, 60, 40}, kLine, false},
        {"ANSI: UTF-8 bytes of wide text", u"灰x", {1, 1, 40, 20}, kLine, true},
        {"two lines", u"A\nbc", {1, 0, 40, 24}, 0, false},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(40, 24, kGround);
        // The red TColor 0x0000FF must arrive as the pixel 0xFFFF0000: inside a glyph the ground's
        // alpha 0x40 is replaced by 0xFF and not blended.
        DrawTextToBitmap32(bitmap.get(), c.text, 0x0000FF, c.format, c.rect, c.ansi);
        // The reference is drawn into the rectangle's own bitmap, as the text is.
        auto local = skintest::InkOf(c.rect.Width(), c.rect.Height(), c.text,
                                     TRect{0, 0, c.rect.Width(), c.rect.Height()}, c.format);
        // The reference flags are given the rectangle's size and have to be moved to the bitmap's.
        // The reference is made from the wide text even for the ANSI case, which therefore must
        // give the same ink.
        std::vector<bool> ink(40 * 24, false);
        for (int y = 0; y < c.rect.Height(); ++y)
            for (int x = 0; x < c.rect.Width(); ++x) {
                // For the rectangle {-5, -4, 20, 14}, which is 25 wide, the local point (5, 4)
                // lands on (0, 0), so local[4 * 25 + 5] fills ink[0]; points further left or up
                // fall outside and are dropped.
                const int tx = c.rect.Left + x, ty = c.rect.Top + y;
                if (tx >= 0 && ty >= 0 && tx < 40 && ty < 24) ink[size_t(ty * 40 + tx)] = local[size_t(y * c.rect.Width() + x)];
            }
        ExpectInkedIn(*bitmap, ink, 0xFFFF0000, c.name);
    }
}

TEST(PaintPrimitives, TextIntoThirtyTwoBitsLeavesTheBitmapForNothingToDraw) {
    struct TCase {
        const char* name;
        String text;
        TRect rect;
    };
    // The rectangles are empty, have a negative width, lie beyond column 20 or are too wide for a
    // bitmap to be made for them. From INT_MIN to INT_MAX the width is 4294967295, which a 32-bit
    // int cannot hold, so it has to be judged without relying on an int difference.
    const std::vector<TCase> cases{
        {"empty text", u"", {0, 0, 20, 20}},
        {"empty rectangle", u"A", {5, 5, 5, 20}},
        {"inverted rectangle", u"A", {10, 10, 0, 0}},
        {"rectangle outside", u"A", {30, 0, 60, 20}},
        {"rectangle wider than any caption", u"A", {-100000, 0, 100000, 20}},
        {"width past the integers", u"A", {INT_MIN, 0, INT_MAX, 20}},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(20, 20, kGround);
        DrawTextToBitmap32(bitmap.get(), c.text, 0x0000FF, kLine, c.rect);
        // Section -1 and no manager are passed as well, so the text and rectangle are turned down
        // whatever the colours would have been.
        DrawSkinnedText(bitmap.get(), c.text, true, nullptr, false, -1, kLine, c.rect);
        EXPECT_EQ(Pixels(*bitmap), Px(400, kGround)) << c.name;
    }
}

TEST(PaintPrimitives, SkinnedTextDrawsContoursBeforeTheFontColour) {
    // The first colour is the font's and the other four are the contours, where -1 means not set.
    // The colours all differ, so a probe tells which contour, and which state, drew it.
    const TsFontColor contoured{0x000001, 0x0000AA, 0x00BB00, 0xCC0000, 0x111111};
    const TsFontColor hotContoured{0x000002, 0x0000A0, 0x00B000, 0xC00000, 0x101010};
    const TsFontColor plain{0x000003, -1, -1, -1, -1};
    const TsFontColor someSides{0x000004, 0x0000AA, -1, -1, 0x111111};
    // The cases refer to these sections by index, 0 to 3, so 9 is out of range. The last one is
    // given a single state together with hot colours, which must then be passed over in favour of
    // the normal ones.
    auto manager = skintest::ManagerWith({{contoured, hotContoured},
                                          {plain, plain},
                                          {someSides, someSides},
                                          {contoured, hotContoured, 0x808080, 1}});
    const uint32_t g = kGround;
    struct TCase {
        const char* name;
        int section;
        bool contours, hot;
        TsSkinManager* manager;
        TProbes expected;
    };
    // The expected probes hold the four contours in the order of the colour's fields, then the
    // glyph itself, then a point the text does not reach. The fifth must be the font colour even
    // with all contours on, which shows that it is drawn last.
    const std::vector<TCase> cases{
        {"four contours, then the font colour", 0, true, false, manager.get(),
         {Opaque(0x0000AA), Opaque(0x00BB00), Opaque(0xCC0000), Opaque(0x111111), Opaque(0x000001), g}},
        {"hot state", 0, true, true, manager.get(),
         {Opaque(0x0000A0), Opaque(0x00B000), Opaque(0xC00000), Opaque(0x101010), Opaque(0x000002), g}},
        {"without the contour flag: the font colour alone", 0, false, false, manager.get(),
         {g, g, g, g, Opaque(0x000001), g}},
        {"a section without contour colours draws once", 1, true, false, manager.get(),
         {g, g, g, g, Opaque(0x000003), g}},
        {"only the contours that are set", 2, true, false, manager.get(),
         {Opaque(0x0000AA), g, g, Opaque(0x111111), Opaque(0x000004), g}},
        {"a section without a hot state draws its normal one", 3, true, true, manager.get(),
         {Opaque(0x0000AA), Opaque(0x00BB00), Opaque(0xCC0000), Opaque(0x111111), Opaque(0x000001), g}},
        {"invalid index: the canvas's font colour", 9, true, false, manager.get(),
         {g, g, g, g, Opaque(0x00EE00), g}},
        {"no manager and no default: the canvas's font colour", 0, true, false, nullptr,
         {g, g, g, g, Opaque(0x00EE00), g}},
    };
    // The first manager made became the default one; here there is none.
    TsSkinManager* const savedDefault = DefaultManager;
    // The last case passes no manager; with the default still set it would find section 0 and
    // never get to the canvas's font.
    DefaultManager = nullptr;
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(24, 24, kGround);
        // No section uses this green, so finding it at the fifth probe means the canvas's own font
        // colour was used.
        bitmap->Canvas()->Font()->SetColor(0x00EE00);
        DrawSkinnedText(bitmap.get(), u"A", c.contours, c.manager, c.hot, c.section, kLine, TRect{4, 4, 20, 22});
        EXPECT_EQ(ProbeBox(*bitmap), c.expected) << c.name;
    }
    // A null manager means the default one.
    DefaultManager = manager.get();
    auto bitmap = skintest::TestFaceBitmap(24, 24, kGround);
    // Section 1 has no contours, so 0x000003 alone at the glyph proves that the colours came from
    // the default manager and not from the canvas.
    DrawSkinnedText(bitmap.get(), u"A", true, nullptr, false, 1, kLine, TRect{4, 4, 20, 22});
    EXPECT_EQ(ProbeBox(*bitmap), (TProbes{g, g, g, g, Opaque(0x000003), g})) << "the default manager";
    // This comes before manager is destroyed at the end of the test, so its destructor meets the
    // default as it was after the manager was made.
    DefaultManager = savedDefault;
}

} // namespace
