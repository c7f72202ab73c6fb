// The mask painter on skin images of a few pixels drawn here: a manager's
// master bitmap (or a mask's own bitmap) whose image pixels tell where they
// came from (Coded(x, y)), so that a painted pixel names its source pixel;
// mask rows of chosen values below them; targets filled with kBlank. Values
// are worked out by hand: the nine-part layout with shrinking margins, state
// images, draw modes, tiling against stretching, corners through the mask row
// and the cache, the alpha-keeping twin, glyphs, the glyph and strip blends,
// the resampled and nearest-neighbour strips, copies under key corners and
// tiled mask images; and areas that lie outside their bitmaps.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/Resample.h"
#include "skins/Bitmap32Blend.h"
#include "skins/BlendKernels.h"
#include "skins/MaskPainter.h"
#include "skins/SkinManager.h"

// A namespace of its own: the batched build puts other test files beside this one.
namespace maskpainter {
namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;

// What a target holds where nothing was painted.
constexpr uint32_t kBlank = 0xFF0A0B0C;

// An opaque pixel that names its place; never the key.
constexpr uint32_t Coded(int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); }
constexpr uint32_t Coded(TPoint p) { return Coded(p.X, p.Y); }

// Width x Height pixels, Coded above row MaskFrom and Mask from it down.
std::unique_ptr<TBitmap> ImageOverMask(int width, int height, int maskFrom = INT_MAX, uint32_t mask = 0xFF000000u) {
    auto bitmap = Bitmap32(width, height, {0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(bitmap->ScanLine(y))[x] = y < maskFrom ? Coded(x, y) : mask;
    return bitmap;
}

void SetPixel(TBitmap& bitmap, int x, int y, uint32_t value) { reinterpret_cast<uint32_t*>(bitmap.ScanLine(y))[x] = value; }

struct TMargins {
    int16_t L = 0, T = 0, R = 0, B = 0;
};

TsMaskData Mask(TsSkinManager* manager, TRect r, int images, int maskType, TMargins m = {}, int drawMode = 0) {
    TsMaskData mask;
    mask.Manager = manager;
    mask.R = r;
    mask.ImageCount = int16_t(images);
    mask.MaskType = int16_t(maskType);
    mask.WL = m.L;
    mask.WT = m.T;
    mask.WR = m.R;
    mask.WB = m.B;
    mask.DrawMode = int16_t(drawMode);
    return mask;
}

// A target pixel and the source pixel expected in it ({-1, -1}: left blank).
struct TProbe {
    TPoint at;
    TPoint from;
};
constexpr TPoint kNone{-1, -1};

void ExpectProbes(TBitmap& target, const std::vector<TProbe>& probes, const std::string& name = "") {
    for (const TProbe& p : probes) {
        const uint32_t expected = p.from == kNone ? kBlank : Coded(p.from);
        EXPECT_EQ(Pixel(target, p.at.X, p.at.Y), expected)
            << name << ": pixel (" << p.at.X << ", " << p.at.Y << ") from (" << p.from.X << ", " << p.from.Y << ")";
    }
}

// A cache record over a bitmap, ready.
TCacheInfo ReadyCache(TBitmap* bitmap, int x = 0, int y = 0) { return {bitmap, x, y, 0x0000FF, true}; }

class MaskPainter : public ::testing::Test {
protected:
    TsSkinManager manager{nullptr};

    void SetMaster(std::unique_ptr<TBitmap> bitmap) { manager.MasterBitmap = std::move(bitmap); }
};

// --- Nine-part layout ---------------------------------------------------------------------

TEST_F(MaskPainter, MarginsShrinkEvenlyWhenTheRectangleIsTooSmall) {
    SetMaster(ImageOverMask(20, 20));
    struct TCase {
        const char* name;
        TMargins margins;
        TRect rect;
        std::vector<TProbe> probes;
    };
    const TCase cases[] = {
        {"margins of 8 in 10 x 10 become 5 and leave the edges no length", {8, 8, 8, 8}, {0, 0, 10, 10},
         {{{4, 4}, {4, 4}}, {{5, 4}, {15, 4}}, {{4, 5}, {4, 15}}, {{5, 5}, {15, 15}}, {{9, 9}, {19, 19}}, {{9, 0}, {19, 0}}}},
        {"7 and 6 in a width of 10 become 6 and 4", {7, 3, 6, 3}, {0, 0, 10, 12},
         {{{5, 0}, {5, 0}}, {{6, 0}, {16, 0}}, {{9, 0}, {19, 0}}, {{0, 8}, {0, 8}}, {{0, 9}, {0, 17}}, {{9, 11}, {19, 19}}}},
        {"an odd excess takes the extra pixel from the bottom margin", {2, 5, 2, 4}, {0, 0, 10, 8},
         {{{0, 4}, {0, 4}}, {{0, 5}, {0, 17}}, {{0, 7}, {0, 19}}}},
        {"a margin larger than the rectangle stays inside it", {2, 9, 2, 1}, {0, 0, 4, 4},
         {{{0, 3}, {0, 3}}, {{3, 3}, {19, 3}}, {{0, 4}, kNone}, {{0, 5}, kNone}}},
        {"margins that fit are kept, the edges tiled between them", {8, 8, 8, 8}, {0, 0, 30, 30},
         {{{7, 7}, {7, 7}}, {{8, 0}, {8, 0}}, {{12, 0}, {8, 0}}, {{21, 0}, {9, 0}}, {{22, 0}, {12, 0}}, {{29, 29}, {19, 19}}}},
        {"the rectangle's place in the target", {2, 2, 2, 2}, {3, 4, 9, 10},
         {{{3, 4}, {0, 0}}, {{2, 4}, kNone}, {{8, 9}, {19, 19}}, {{9, 9}, kNone}}},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(32, 32, {kBlank});
        PaintMaskRect(target.get(), c.rect, 0, false, Mask(&manager, {0, 0, 20, 20}, 1, 0, c.margins), EmptyCacheInfo());
        ExpectProbes(*target, c.probes, c.name);
    }
}

TEST_F(MaskPainter, StatesPickTheirImageWithinTheImageCount) {
    SetMaster(ImageOverMask(12, 4));
    struct TCase {
        int images, state;
        TPoint topLeft, topRight; // the sources of the target's (0, 0) and (3, 0)
    };
    const TCase cases[] = {
        {3, 0, {0, 0}, {3, 0}},   {3, 1, {4, 0}, {7, 0}},  {3, 2, {8, 0}, {11, 0}},
        {3, 5, {8, 0}, {11, 0}},  // past the last image: the last
        {3, -1, {0, 0}, {3, 0}},  // below the first: the first
        {0, 2, {0, 0}, {11, 0}},  // no count: one image as wide as R
        {-2, 1, {0, 0}, {11, 0}},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(4, 4, {kBlank});
        PaintMaskRect(target.get(), {0, 0, 4, 4}, c.state, false, Mask(&manager, {0, 0, 12, 4}, c.images, 0, {1, 1, 1, 1}),
                      EmptyCacheInfo());
        ExpectProbes(*target, {{{0, 0}, c.topLeft}, {{3, 0}, c.topRight}},
                     "images " + std::to_string(c.images) + ", state " + std::to_string(c.state));
    }
}

TEST_F(MaskPainter, DrawModesDecideTheNormalStateAndTheCentre) {
    SetMaster(ImageOverMask(12, 6));
    struct TCase {
        int drawMode, state;
        bool painted, centre;
    };
    const TCase cases[] = {
        {2, 0, false, false}, {2, 1, true, false}, {0, 0, true, false},
        {4, 0, true, true},   {6, 0, false, false}, {6, 1, true, true},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(6, 6, {kBlank});
        PaintMaskRect(target.get(), {0, 0, 6, 6}, c.state, false,
                      Mask(&manager, {0, 0, 12, 6}, 2, 0, {2, 2, 2, 2}, c.drawMode), EmptyCacheInfo());
        const int x0 = 6 * c.state;
        const std::string name = "draw mode " + std::to_string(c.drawMode) + ", state " + std::to_string(c.state);
        ExpectProbes(*target,
                     {{{0, 0}, c.painted ? TPoint{x0, 0} : kNone},
                      {{2, 0}, c.painted ? TPoint{x0 + 2, 0} : kNone},
                      {{2, 2}, c.centre ? TPoint{x0 + 2, 2} : kNone},
                      {{3, 3}, c.centre ? TPoint{x0 + 3, 3} : kNone}},
                     name);
    }
}

TEST_F(MaskPainter, EdgesAreTiledWithTheLastPieceCutOrStretchedWithDrawMode1) {
    // A 6 x 6 frame with margins of 2: edges and centre of 2 pixels, over 5.
    struct TCase {
        const char* name;
        int drawMode, maskType;
        std::vector<TProbe> probes;
    };
    const auto tiled = std::vector<TProbe>{
        {{2, 0}, {2, 0}}, {{3, 0}, {3, 0}}, {{4, 0}, {2, 0}}, {{5, 0}, {3, 0}}, {{6, 0}, {2, 0}}, {{7, 0}, {4, 0}},
        {{0, 6}, {0, 2}}, {{1, 5}, {1, 3}}, {{8, 4}, {5, 2}}, {{4, 8}, {2, 5}}, {{4, 4}, {2, 2}}, {{5, 5}, {3, 3}},
        {{6, 6}, {2, 2}}};
    // Two source pixels over five: each target pixel takes the one under its centre.
    const auto stretched = std::vector<TProbe>{
        {{2, 0}, {2, 0}}, {{3, 0}, {2, 0}}, {{4, 0}, {3, 0}}, {{5, 0}, {3, 0}}, {{6, 0}, {3, 0}}, {{7, 0}, {4, 0}},
        {{0, 3}, {0, 2}}, {{0, 4}, {0, 3}}, {{8, 6}, {5, 3}}, {{4, 8}, {3, 5}}, {{3, 3}, {2, 2}}, {{4, 4}, {3, 3}}};
    const TCase cases[] = {
        {"tiled", 4, 0, tiled},
        {"stretched", 5, 0, stretched},
        {"tiled through a mask row showing the image", 4, 1, tiled},
        {"stretched through a mask row showing the image", 5, 1, stretched},
    };
    for (const TCase& c : cases) {
        SetMaster(ImageOverMask(6, 12, 6, 0xFF000000u));
        auto target = Bitmap32(9, 9, {kBlank});
        PaintMaskRect(target.get(), {0, 0, 9, 9}, 0, false,
                      Mask(&manager, {0, 0, 6, c.maskType ? 12 : 6}, 1, c.maskType, {2, 2, 2, 2}, c.drawMode),
                      EmptyCacheInfo());
        ExpectProbes(*target, c.probes, c.name);
    }
}

TEST_F(MaskPainter, RectanglesAndMasksThatCannotPaintLeaveTheTarget) {
    SetMaster(ImageOverMask(12, 12));
    const TsMaskData border = Mask(&manager, {0, 0, 12, 12}, 1, 0, {3, 3, 3, 3});
    struct TCase {
        const char* name;
        std::function<void(TBitmap*)> paint;
    };
    const TCase cases[] = {
        {"one pixel wide", [&](TBitmap* t) { PaintMaskRect(t, {2, 2, 3, 9}, 0, false, border, EmptyCacheInfo()); }},
        {"one pixel high", [&](TBitmap* t) { PaintMaskRect(t, {2, 2, 9, 3}, 0, false, border, EmptyCacheInfo()); }},
        {"inverted", [&](TBitmap* t) { PaintMaskRect(t, {9, 9, 2, 2}, 0, false, border, EmptyCacheInfo()); }},
        {"no manager",
         [&](TBitmap* t) {
             TsMaskData orphan = border;
             orphan.Manager = nullptr;
             PaintMaskRect(t, {0, 0, 10, 10}, 0, false, orphan, EmptyCacheInfo());
             PaintMaskRect32(t, {0, 0, 10, 10}, 0, false, orphan, EmptyCacheInfo(), nullptr);
         }},
        {"margins wider than the frame",
         [&](TBitmap* t) {
             PaintMaskRect(t, {0, 0, 10, 10}, 0, false, Mask(&manager, {0, 0, 12, 12}, 2, 0, {4, 1, 4, 1}), EmptyCacheInfo());
         }},
        {"no rows", [&](TBitmap* t) {
             PaintMaskRect(t, {0, 0, 10, 10}, 0, false, Mask(&manager, {0, 0, 12, 12}, 1, -1, {1, 1, 1, 1}), EmptyCacheInfo());
         }},
        {"outside the target", [&](TBitmap* t) { PaintMaskRect(t, {10, 0, 40, 10}, 0, false, border, EmptyCacheInfo()); }},
        {"an image wholly outside the master bitmap",
         [&](TBitmap* t) {
             PaintMaskRect(t, {0, 0, 10, 10}, 0, false, Mask(&manager, {20, 0, 32, 12}, 1, 0, {3, 3, 3, 3}), EmptyCacheInfo());
         }},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(10, 10, {kBlank});
        c.paint(target.get());
        EXPECT_EQ(Pixels(*target), Pixels(*Bitmap32(10, 10, {kBlank}))) << c.name;
    }
    // Null and non-32-bit targets do nothing.
    PaintMaskRect(nullptr, {0, 0, 10, 10}, 0, false, border, EmptyCacheInfo());
    TBitmap device;
    device.SetPixelFormat(pf24bit);
    device.SetSize(10, 10);
    const std::vector<uint8_t> before(device.ScanLine(0), device.ScanLine(0) + 30);
    PaintMaskRect(&device, {0, 0, 10, 10}, 0, false, border, EmptyCacheInfo());
    EXPECT_EQ(std::vector<uint8_t>(device.ScanLine(0), device.ScanLine(0) + 30), before);
}

TEST_F(MaskPainter, PartsOutsideTheSourceBitmapPaintNothingAndTheRestKeepsItsPlace) {
    // The image reaches 2 pixels past every side of the 10 x 10 master bitmap.
    SetMaster(ImageOverMask(10, 10));
    auto target = Bitmap32(14, 14, {kBlank});
    PaintMaskRect(target.get(), {0, 0, 14, 14}, 0, false, Mask(&manager, {-2, -2, 12, 12}, 1, 0, {3, 3, 3, 3}),
                  EmptyCacheInfo());
    ExpectProbes(*target,
                 {{{0, 0}, kNone}, {{1, 2}, kNone}, {{2, 2}, {0, 0}}, {{2, 0}, kNone},   // top-left corner cut
                  {{11, 11}, {9, 9}}, {{12, 11}, kNone}, {{11, 12}, kNone},               // bottom-right corner cut
                  {{5, 2}, {3, 0}}, {{4, 1}, kNone},                                        // top edge, one row left
                  {{11, 5}, {9, 3}}, {{12, 5}, kNone}, {{13, 5}, kNone}},                     // right edge, one column left
                 "an image past the master bitmap");
    // Mask rows below the master bitmap: the rows that have none paint nothing.
    SetMaster(ImageOverMask(6, 10, 6, 0xFF000000u));
    auto masked = Bitmap32(6, 6, {kBlank});
    PaintMaskRect(masked.get(), {0, 0, 6, 6}, 0, false, Mask(&manager, {0, 0, 6, 12}, 1, 1, {2, 2, 2, 2}, 4),
                  EmptyCacheInfo());
    ExpectProbes(*masked, {{{0, 0}, {0, 0}}, {{3, 3}, {3, 3}}, {{0, 4}, kNone}, {{5, 5}, kNone}}, "mask rows cut");
}

TEST_F(MaskPainter, ARectanglePartlyOutsideTheTargetPaintsItsVisiblePart) {
    SetMaster(ImageOverMask(6, 6));
    for (int drawMode : {0, 5}) {
        auto target = Bitmap32(6, 6, {kBlank});
        PaintMaskRect(target.get(), {-3, -3, 6, 6}, 0, false, Mask(&manager, {0, 0, 6, 6}, 1, 0, {2, 2, 2, 2}, drawMode),
                      EmptyCacheInfo());
        ExpectProbes(*target, {{{5, 5}, {5, 5}}, {{4, 5}, {4, 5}}, {{0, 5}, drawMode ? TPoint{2, 5} : TPoint{3, 5}}},
                     "draw mode " + std::to_string(drawMode));
    }
}

TEST_F(MaskPainter, EachPaintingIsTheSameWhateverWasPaintedBefore) {
    // Paintings whose edges differ in one thing only: where the tiles start,
    // tiling or stretching, the target width the source is stretched over, or
    // how much of the source lies in its bitmap. Each must paint the same after
    // any of the others as on its own.
    SetMaster(ImageOverMask(6, 12, 6, 0xFF000000u));
    auto narrow = ImageOverMask(2, 5, 3, 0xFF000000u);
    const TsMaskData tiled = Mask(&manager, {0, 0, 6, 12}, 1, 1, {2, 2, 2, 2});
    const TsMaskData stretched = Mask(&manager, {0, 0, 6, 12}, 1, 1, {2, 2, 2, 2}, 1);
    constexpr int kTarget = 7;
    TBitmap* const master = manager.MasterBitmap.get();
    const std::vector<std::pair<const char*, std::function<void(TBitmap*)>>> paintings = {
        {"tiled from 2 left", [&](TBitmap* t) { PaintMaskRect(t, {-2, 0, kTarget + 10, 9}, 0, false, tiled, EmptyCacheInfo()); }},
        {"tiled from 3 left", [&](TBitmap* t) { PaintMaskRect(t, {-3, 0, kTarget + 9, 9}, 0, false, tiled, EmptyCacheInfo()); }},
        {"stretched from 3 left",
         [&](TBitmap* t) { PaintMaskRect(t, {-3, 0, kTarget + 9, 9}, 0, false, stretched, EmptyCacheInfo()); }},
        {"a strip over 12", [&](TBitmap* t) { StretchMaskedStrip(t, 0, 0, 12, 3, false, 6, master, {0, 0, 2, 1}); }},
        {"a strip over 16", [&](TBitmap* t) { StretchMaskedStrip(t, 0, 0, 16, 3, false, 6, master, {0, 0, 2, 1}); }},
        {"three columns over 7", [&](TBitmap* t) { StretchMaskedStrip(t, 0, 0, 7, 3, false, 6, master, {0, 1, 3, 2}); }},
        {"three columns, the last past the source",
         [&](TBitmap* t) { StretchMaskedStrip(t, 0, 0, 7, 3, false, 2, narrow.get(), {0, 1, 3, 2}); }},
    };
    const auto paint = [&](const std::function<void(TBitmap*)>& before, const std::function<void(TBitmap*)>& painting) {
        auto scratch = Bitmap32(kTarget, 9, {kBlank});
        before(scratch.get());
        auto target = Bitmap32(kTarget, 9, {kBlank});
        painting(target.get());
        return Pixels(*target);
    };
    const auto unrelated = [&](TBitmap*) {
        auto small = Bitmap32(3, 3, {kBlank});
        PaintMaskRect(small.get(), {0, 0, 3, 3}, 0, false, tiled, EmptyCacheInfo());
    };
    for (const auto& [name, painting] : paintings) {
        const auto alone = paint(unrelated, painting);
        for (const auto& [beforeName, before] : paintings)
            EXPECT_EQ(paint(before, painting), alone) << name << " after " << beforeName;
    }
}

// --- Corners, mask rows and the cache --------------------------------------------------------

// A 5 x 5 frame with margins of 2 (edges and centre one pixel) in blue 200:
// its top-left pixel and the top edge's first row are the key; below, the
// mask row shows the image except at the key (255) and at (1, 1) (128).
class MaskedBorder : public MaskPainter {
protected:
    static constexpr uint32_t kImage = 0xFF0000C8; // blue 200
    std::unique_ptr<TBitmap> cacheBitmap = Bitmap32(6, 6, {0x80112233});

    TsMaskData Border(int maskType, int drawMode = 0, int cornerType = 1) {
        auto master = Bitmap32(5, maskType ? 10 : 5, {kImage});
        for (int y = 5; y < master->Height(); ++y)
            for (int x = 0; x < 5; ++x) SetPixel(*master, x, y, 0xFF000000);
        SetPixel(*master, 0, 0, kKeyPixel);
        SetPixel(*master, 2, 0, kKeyPixel);
        if (maskType) {
            SetPixel(*master, 0, 5, 0xFFFFFFFF);
            SetPixel(*master, 2, 5, 0xFFFFFFFF);
            SetPixel(*master, 1, 6, 0xFF808080);
            SetPixel(*master, 2, 6, 0xFF646464);
        }
        SetMaster(std::move(master));
        TsMaskData mask = Mask(&manager, {0, 0, 5, maskType ? 10 : 5}, 1, maskType, {2, 2, 2, 2}, drawMode);
        mask.CornerType = int16_t(cornerType);
        return mask;
    }
};


TEST_F(MaskedBorder, CornersTakeTheCacheAndEdgesNone) {
    // Target blue 100 at alpha 100. With a mask row a corner pixel at mask 128
    // becomes 200 + ((100 - 200) * 128 >> 8) = 150, opaque when the cache is
    // ready; the key corner at mask 255 keeps the target's colour unless the
    // cache fills it. Edges leave their key pixels, blend at mask 100 to
    // 200 + (-100 * 100 >> 8) = 160 and keep the alpha. Without a mask row the
    // corners are copied around the key and the edges copied whole.
    const TCacheInfo ready = ReadyCache(cacheBitmap.get());
    const TCacheInfo notReady{nullptr, 0, 0, 0x0000FF, false};
    struct TCase {
        const char* name;
        int maskType;
        bool fillCorners;
        int cornerType;
        TCacheInfo cache;
        uint32_t key, half, edgeKey, edge; // the target's (0, 0), (1, 1), (2, 0) and (2, 1)
    };
    const TCase cases[] = {
        {"mask row, corners filled", 1, true, 1, ready, 0xFF112233, 0xFF000096, 0x64000064, 0x640000A0},
        {"mask row, corners not filled", 1, false, 1, ready, 0xFF000064, 0xFF000096, 0x64000064, 0x640000A0},
        {"mask row, corner type 0", 1, true, 0, ready, 0xFF000064, 0xFF000096, 0x64000064, 0x640000A0},
        {"mask row, cache not ready: its colour", 1, true, 1, notReady, 0x00FF0000, 0x64000096, 0x64000064, 0x640000A0},
        {"mask row, nothing from the cache", 1, false, 1, notReady, 0x64000064, 0x64000096, 0x64000064, 0x640000A0},
        {"no mask row, corners filled", 0, true, 1, ready, 0x80112233, kImage, kKeyPixel, kImage},
        {"no mask row, corners not filled", 0, false, 1, ready, 0x64000064, kImage, kKeyPixel, kImage},
        {"no mask row, corner type 0", 0, true, 0, ready, 0x64000064, kImage, kKeyPixel, kImage},
        {"no mask row, cache not ready: its colour", 0, false, 1, notReady, 0x00FF0000, kImage, kKeyPixel, kImage},
    };
    for (const TCase& c : cases) {
        const TsMaskData border = Border(c.maskType, 0, c.cornerType);
        auto target = Bitmap32(6, 6, {0x64000064});
        PaintMaskRect(target.get(), {0, 0, 6, 6}, 0, c.fillCorners, border, c.cache);
        EXPECT_EQ(Pixel(*target, 0, 0), c.key) << c.name;
        EXPECT_EQ(Pixel(*target, 1, 1), c.half) << c.name;
        EXPECT_EQ(Pixel(*target, 2, 0), c.edgeKey) << c.name;
        EXPECT_EQ(Pixel(*target, 2, 1), c.edge) << c.name;
        EXPECT_EQ(Pixel(*target, 3, 1), c.edge) << c.name;
        // The other form of the call paints the same.
        auto again = Bitmap32(6, 6, {0x64000064});
        PaintMaskRect(again.get(), {0, 0, 6, 6}, true, c.fillCorners, 0, border, c.cache);
        EXPECT_EQ(Pixels(*again), Pixels(*target)) << c.name;
    }
}

TEST_F(MaskedBorder, StretchedEdgesBlendEveryPixelAndBecomeOpaque) {
    // The top edge's one column over two: the key at mask 255 keeps the
    // target's colour but turns it opaque; mask 100 gives 160.
    auto target = Bitmap32(6, 6, {0x64000064});
    PaintMaskRect(target.get(), {0, 0, 6, 6}, 0, false, Border(1, 1), EmptyCacheInfo());
    for (int x : {2, 3}) {
        EXPECT_EQ(Pixel(*target, x, 0), 0xFF000064u) << x;
        EXPECT_EQ(Pixel(*target, x, 1), 0xFF0000A0u) << x;
    }
}

TEST_F(MaskedBorder, TheAlphaKeepingTwinTakesTheLargerAlpha) {
    // Colours blend as above; the alpha becomes max(alpha, 255 - m); key pixels
    // take the cache pixel or become 0. Stretched edges weigh the target by
    // w = min(m, alpha): at mask 100 over alpha 50, (100 * 50 + 200 * 205) >> 8 = 179.
    const TCacheInfo ready = ReadyCache(cacheBitmap.get());
    struct TCase {
        const char* name;
        int maskType, drawMode;
        bool fillCorners;
        uint32_t target;
        uint32_t key, half, side, edgeKey, edge; // (0, 0), (1, 1), (0, 1), (2, 0), (2, 1)
    };
    const TCase cases[] = {
        {"mask row over alpha 50", 1, 0, true, 0x32000064, 0x80112233, 0x7F000096, 0xFF0000C8, 0, 0x9B0000A0},
        {"mask row over alpha 200", 1, 0, true, 0xC8000064, 0x80112233, 0xC8000096, 0xFF0000C8, 0, 0xC80000A0},
        {"mask row, corners not filled", 1, 0, false, 0x32000064, 0, 0x7F000096, 0xFF0000C8, 0, 0x9B0000A0},
        {"no mask row: opaque but for the key", 0, 0, true, 0x32000064, 0x80112233, kImage, kImage, 0, kImage},
        {"stretched edges", 1, 1, true, 0x32000064, 0x80112233, 0x7F000096, 0xFF0000C8, 0x32000064, 0x9B0000B3},
    };
    for (const TCase& c : cases) {
        const TsMaskData border = Border(c.maskType, c.drawMode);
        auto target = Bitmap32(6, 6, {c.target});
        PaintMaskRect32(target.get(), {0, 0, 6, 6}, 0, c.fillCorners, border, ready, nullptr);
        EXPECT_EQ(Pixel(*target, 0, 0), c.key) << c.name;
        EXPECT_EQ(Pixel(*target, 1, 1), c.half) << c.name;
        EXPECT_EQ(Pixel(*target, 0, 1), c.side) << c.name;
        EXPECT_EQ(Pixel(*target, 2, 0), c.edgeKey) << c.name;
        EXPECT_EQ(Pixel(*target, 2, 1), c.edge) << c.name;
        EXPECT_EQ(Pixel(*target, 3, 1), c.edge) << c.name;
    }
    // A manager given to the call stands in for the mask's own.
    TsMaskData orphan = Border(1);
    orphan.Manager = nullptr;
    auto target = Bitmap32(6, 6, {0x32000064});
    PaintMaskRect32(target.get(), {0, 0, 6, 6}, 0, true, orphan, ready, &manager);
    EXPECT_EQ(Pixel(*target, 1, 1), 0x7F000096u);
}

TEST_F(MaskPainter, DrawMaskedImage32ReadsTheMaskHalfTheAreaBelowWithinTheBitmap) {
    // A 2 x 2 image over its mask: (0, 0) the key, (1, 0) at mask 0, (0, 1) at mask 64.
    auto source = Bitmap32(2, 4, {kKeyPixel, 0xFF102030, 0xFF808080, 0xFF000000,  //
                                  0xFFFFFFFF, 0xFF000000, 0xFF404040, 0xFF000000});
    auto cacheBitmap = Bitmap32(4, 4, {0x80112233});
    struct TCase {
        const char* name;
        TRect dstRect, srcRect;
        bool fill;
        std::vector<uint32_t> expected; // over 0x40404040
    };
    // (0, 1): 128 + (64 - 128) * 64 / 256 = 112, the alpha max(64, 255 - 64).
    const TCase cases[] = {
        {"filled from the cache", {0, 0, 2, 2}, {0, 0, 2, 2}, true, {0x80112233, 0xFF102030, 0xBF707070, 0xFF000000}},
        {"the key made transparent", {0, 0, 2, 2}, {0, 0, 2, 2}, false, {0, 0xFF102030, 0xBF707070, 0xFF000000}},
        {"the smaller of the two rectangles", {1, 1, 3, 3}, {0, 1, 1, 2}, false,
         {0x40404040, 0x40404040, 0x40404040, 0xBF707070}},
        {"rows whose mask lies below the bitmap", {0, 0, 2, 2}, {0, 2, 2, 4}, false,
         {0x40404040, 0x40404040, 0x40404040, 0x40404040}},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(2, 2, {0x40404040});
        DrawMaskedImage32(c.dstRect, c.srcRect, target.get(), {0, 0, 2, 4}, c.fill, ReadyCache(cacheBitmap.get()),
                          source.get());
        EXPECT_EQ(Pixels(*target), c.expected) << c.name;
    }
}

TEST_F(MaskPainter, EveryPixelPathPaintsTheSameBytes) {
    // Random images with key pixels and masks of every value, painted tiled and
    // stretched, with and without the alpha kept, on each path the processor has.
    std::mt19937 random(76);
    auto master = Bitmap32(3 * 23, 2 * 21, {0});
    for (int y = 0; y < master->Height(); ++y)
        for (int x = 0; x < master->Width(); ++x)
            SetPixel(*master, x, y, random() % 9 == 0 && y < 21 ? kKeyPixel : uint32_t(random()));
    SetMaster(std::move(master));
    auto cacheBitmap = Bitmap32(70, 50, {0});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) SetPixel(*cacheBitmap, x, y, uint32_t(random()));
    auto under = Bitmap32(70, 50, {0});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) SetPixel(*under, x, y, uint32_t(random()));
    const auto paintAll = [&] {
        std::vector<uint32_t> all;
        for (int drawMode : {4, 5})
            for (bool keepAlpha : {false, true})
                for (bool fill : {false, true}) {
                    TsMaskData border = Mask(&manager, {0, 0, 3 * 23, 2 * 21}, 3, 1, {5, 4, 6, 7}, drawMode);
                    border.CornerType = 1;
                    auto target = Bitmap32(70, 50, {0});
                    for (int y = 0; y < 50; ++y)
                        for (int x = 0; x < 70; ++x) SetPixel(*target, x, y, Pixel(*under, x, y));
                    const TCacheInfo cache = ReadyCache(cacheBitmap.get());
                    if (keepAlpha) PaintMaskRect32(target.get(), {1, 2, 67, 49}, 1, fill, border, cache, nullptr);
                    else PaintMaskRect(target.get(), {1, 2, 67, 49}, 1, fill, border, cache);
                    const auto pixels = Pixels(*target);
                    all.insert(all.end(), pixels.begin(), pixels.end());
                }
        return all;
    };
    using skins::detail::TPixelPath;
    const TPixelPath best = skins::detail::PixelPath();
    ASSERT_TRUE(skins::detail::SetPixelPath(TPixelPath::Scalar));
    const auto scalar = paintAll();
    for (TPixelPath path : {TPixelPath::Sse2, TPixelPath::Avx2}) {
        if (!skins::detail::SetPixelPath(path)) continue;
        EXPECT_EQ(paintAll(), scalar) << "path " << int(path);
    }
    skins::detail::SetPixelPath(best);
}

// --- Glyphs ------------------------------------------------------------------------------------

TEST_F(MaskPainter, GlyphsComeFromTheirOwnBitmapOrTheMasterBitmap) {
    // Two 3 x 3 images over masks that show them: the glyph through its mask
    // row is the image itself. The own bitmap's pixels are 16 columns further on.
    auto own = ImageOverMask(22, 6, 3, 0xFF000000u);
    auto ownImage = Bitmap32(6, 6, {0});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) SetPixel(*ownImage, x, y, Pixel(*own, x + 16, y));
    auto small = Bitmap32(6, 5, {0xFF00FF00});
    struct TCase {
        const char* name;
        TBitmap* bmp;
        bool manager;
        int images, state;
        TPoint point;
        std::vector<TProbe> probes;
    };
    const TCase cases[] = {
        {"from the master bitmap", nullptr, true, 2, 1, {1, 1},
         {{{1, 1}, {3, 0}}, {{3, 3}, {5, 2}}, {{0, 0}, kNone}, {{0, 3}, kNone}}},
        {"a state past the images: the last", nullptr, true, 2, 9, {1, 1}, {{{1, 1}, {3, 0}}}},
        {"a negative state: the first", nullptr, true, 2, -4, {1, 1}, {{{1, 1}, {0, 0}}}},
        {"cut at the left and top", nullptr, true, 2, 0, {-1, -2},
         {{{0, 0}, {1, 2}}, {{1, 0}, {2, 2}}, {{2, 0}, kNone}, {{0, 1}, kNone}}},
        {"from its own bitmap", ownImage.get(), true, 2, 1, {1, 1}, {{{1, 1}, {19, 0}}, {{3, 3}, {21, 2}}}},
        {"its own bitmap without a manager", ownImage.get(), false, 2, 0, {0, 0}, {{{0, 0}, {16, 0}}}},
        {"an own bitmap smaller than R: the master bitmap", small.get(), true, 2, 1, {1, 1}, {{{1, 1}, {3, 0}}}},
        {"no manager and no bitmap", nullptr, false, 2, 1, {1, 1}, {{{1, 1}, kNone}}},
        {"no images", nullptr, true, 0, 0, {1, 1}, {{{1, 1}, kNone}}},
    };
    for (const TCase& c : cases) {
        SetMaster(ImageOverMask(6, 6, 3, 0xFF000000u));
        TsMaskData glyph = Mask(c.manager ? &manager : nullptr, {0, 0, 6, 6}, c.images, 1);
        glyph.Bmp = c.bmp;
        auto target = Bitmap32(4, 4, {kBlank});
        PaintMaskGlyph(target.get(), c.point, c.state, EmptyCacheInfo(), glyph);
        ExpectProbes(*target, c.probes, c.name);
    }
}

TEST_F(MaskPainter, GlyphsWithoutAMaskRowAreCopiedAroundTheKeyOrHalfBlended) {
    // Two 3 x 1 images in blue 200 with the key at (4, 0), over blue 100:
    // mode 1 copies and fills the key from the cache, other modes blend the
    // other pixels halfway (150) and leave the key.
    auto master = Bitmap32(6, 1, {0xFF0000C8});
    SetPixel(*master, 4, 0, kKeyPixel);
    SetMaster(std::move(master));
    auto cacheBitmap = Bitmap32(3, 1, {0x80112233});
    struct TCase {
        int mode;
        std::vector<uint32_t> expected;
    };
    const TCase cases[] = {
        {1, {0xFF0000C8, 0x80112233, 0xFF0000C8}},
        {2, {0xFF000096, 0xFF000064, 0xFF000096}},
        {0, {0xFF000096, 0xFF000064, 0xFF000096}},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(3, 1, {0xFF000064});
        PaintMaskGlyph(target.get(), {0, 0}, 1, ReadyCache(cacheBitmap.get()), Mask(&manager, {0, 0, 6, 1}, 2, 0), c.mode);
        EXPECT_EQ(Pixels(*target), c.expected) << "mode " << c.mode;
    }
}

TEST_F(MaskPainter, GlyphBlendThroughTheMaskRow) {
    // One pixel over its mask pixel. Each colour byte becomes
    // ((D - I) * M + I * 256) >> 8 with M the mask's byte of the channel (mode 1)
    // or that byte + 100, at most 255 (other modes); the alpha A + ((255 - A) * (255 - m) >> 8).
    struct TCase {
        const char* name;
        int maskType, mode;
        uint32_t target, image, mask, expected;
    };
    const TCase cases[] = {
        // blue M 32: (-3200 + 51200) >> 8 = 187; green M 64: 175; red M 128: 150.
        {"per channel", 1, 1, 0xFF646464, 0xFFC8C8C8, 0xFF804020, 0xFF96AFBB},
        // M 132, 164 and 228: 148, 135 and 110.
        {"raised by 100 in mode 2", 1, 2, 0xFF646464, 0xFFC8C8C8, 0xFF804020, 0xFF6E8794},
        {"raised by 100 in mode 0", 1, 0, 0xFF646464, 0xFFC8C8C8, 0xFF804020, 0xFF6E8794},
        // 200 + 100 is 255: (100 * 255) >> 8 = 99; alpha 0 + (255 * 55 >> 8) = 54.
        {"raised mask limited to 255", 1, 2, 0x00646464, 0xFF000000, 0xFFC8C8C8, 0x36636363},
        // colours 150; alpha 0 + (255 * 127 >> 8) = 126.
        {"alpha from nothing", 1, 1, 0x00646464, 0xFFC8C8C8, 0xFF808080, 0x7E969696},
        {"the alpha follows the mask's red byte", 1, 1, 0x00646464, 0xFFC8C8C8, 0xFF804020, 0x7E96AFBB},
        // Blue at M 255: (-25500 + 51200) >> 8 = 100; green and red at M 0 show the image.
        {"a blue mask byte of 255 does not skip", 1, 1, 0xFF646464, 0xFFC8C8C8, 0xFF0000FF, 0xFFC8C864},
        // alpha 64 + (191 * 255 >> 8) = 254.
        {"mask 0 shows the image", 1, 1, 0x40646464, 0xFFC8C8C8, 0xFF000000, 0xFEC8C8C8},
        {"red mask 255 is skipped", 1, 1, 0x40646464, 0xFFC8C8C8, 0xFFFF0000, 0x40646464},
        {"the key is skipped", 1, 1, 0x40646464, kKeyPixel, 0xFF000000, 0x40646464},
        {"the key colour at any alpha is skipped", 1, 1, 0x40646464, 0xFFFF00FF, 0xFF000000, 0x40646464},
        {"no mask row: copied whole", 0, 1, 0x40646464, 0x80C8C8C8, 0xFF000000, 0x80C8C8C8},
        {"no mask row: the key left out", 0, 1, 0x40646464, kKeyPixel, 0xFF000000, 0x40646464},
    };
    for (const TCase& c : cases) {
        auto source = Bitmap32(1, 2, {c.image, c.mask});
        auto target = Bitmap32(1, 1, {c.target});
        DrawGlyphThroughMask(target.get(), {0, 0, 1, 1}, {0, 0}, Mask(&manager, {0, 0, 1, c.maskType ? 2 : 1}, 1, c.maskType),
                             c.mode, source.get());
        EXPECT_EQ(Pixel(*target, 0, 0), c.expected) << c.name;
    }
    // A mask row that would lie below the bitmap: nothing.
    auto source = Bitmap32(1, 2, {0xFFC8C8C8, 0xFF000000});
    auto target = Bitmap32(1, 1, {0x40646464});
    DrawGlyphThroughMask(target.get(), {0, 0, 1, 1}, {0, 0}, Mask(&manager, {0, 0, 1, 4}, 1, 1), 1, source.get());
    EXPECT_EQ(Pixel(*target, 0, 0), 0x40646464u);
}

// --- Stretched strips --------------------------------------------------------------------------

TEST_F(MaskPainter, OnePixelStripsFillTheirArea) {
    // Blue, green and red 200 over 100 at alpha 128.
    struct TCase {
        const char* name;
        bool keepAlpha, stretch;
        uint32_t mask, target, expected;
    };
    const TCase cases[] = {
        {"mask 255 draws nothing", false, true, 0xFFFFFFFF, 0x80646464, 0x80646464},
        {"mask 0 fills with the colour", false, true, 0xFF000000, 0x80646464, 0xFFC8C8C8},
        {"mask 128 blends to 150", false, true, 0xFF808080, 0x80646464, 0xFF969696},
        // Not the one-pixel path: 200 + (-100 * 255 >> 8) = 100, opaque.
        {"without the stretch flag mask 255 blends too", false, false, 0xFFFFFFFF, 0x80646464, 0xFF646464},
        {"alpha kept: mask 255 draws nothing", true, true, 0xFFFFFFFF, 0x80646464, 0x80646464},
        {"alpha kept: mask 0 copies the colour", true, true, 0xFF000000, 0x80646464, 0xFFC8C8C8},
        // w = min(100, 128): (100 * 100 + 200 * 155) >> 8 = 160; alpha max(128, 155).
        {"alpha kept: the mask below the alpha", true, true, 0xFF646464, 0x80646464, 0x9BA0A0A0},
        // w = 50: 179; alpha 155.
        {"alpha kept: the alpha below the mask", true, true, 0xFF646464, 0x32646464, 0x9BB3B3B3},
        {"alpha kept: a higher alpha stays", true, true, 0xFF646464, 0xC8646464, 0xC8A0A0A0},
    };
    for (const TCase& c : cases) {
        auto source = Bitmap32(1, 2, {0xFFC8C8C8, c.mask});
        auto target = Bitmap32(3, 2, {c.target});
        (c.keepAlpha ? StretchMaskedStrip32 : StretchMaskedStrip)(target.get(), 0, 0, 3, 2, c.stretch, 1, source.get(),
                                                                 {0, 0, 1, 1});
        EXPECT_EQ(Pixels(*target), Pixels(*Bitmap32(3, 2, {c.expected}))) << c.name;
    }
}

TEST_F(MaskPainter, StripsMapNearestNeighbourWhenNotResampled) {
    // A 4 x 4 image over masks that show it (mask offset 4); targets start blank.
    struct TCase {
        const char* name;
        TRect srcRect;
        TRect area; // x, y, x + width, y + height
        bool stretch;
        int maskOffset;
        std::vector<TProbe> probes;
    };
    const TCase cases[] = {
        {"growing both ways: the pixel under each centre", {0, 0, 2, 1}, {1, 1, 5, 4}, false, 4,
         {{{1, 1}, {0, 0}}, {{2, 1}, {0, 0}}, {{3, 1}, {1, 0}}, {{4, 3}, {1, 0}}, {{0, 1}, kNone}, {{5, 1}, kNone},
          {{1, 4}, kNone}}},
        {"shrinking both ways", {0, 0, 4, 4}, {0, 0, 2, 2}, false, 4,
         {{{0, 0}, {1, 1}}, {{1, 1}, {3, 3}}, {{1, 0}, {3, 1}}, {{2, 0}, kNone}}},
        // One pixel wide, stretched: rows (2j + 1) * 4 / 12 = 0, 1, 1, 2, 3, 3.
        {"one column stretched", {1, 0, 2, 4}, {0, 0, 3, 6}, true, 4,
         {{{0, 0}, {1, 0}}, {{2, 1}, {1, 1}}, {{1, 2}, {1, 1}}, {{0, 3}, {1, 2}}, {{2, 4}, {1, 3}}, {{0, 5}, {1, 3}}}},
        {"one row stretched", {0, 2, 4, 3}, {0, 0, 6, 3}, true, 4,
         {{{0, 0}, {0, 2}}, {{1, 1}, {1, 2}}, {{2, 2}, {1, 2}}, {{3, 0}, {2, 2}}, {{4, 0}, {3, 2}}, {{5, 2}, {3, 2}}}},
        {"one pixel without the stretch flag", {2, 2, 3, 3}, {0, 0, 2, 2}, false, 4,
         {{{0, 0}, {2, 2}}, {{1, 1}, {2, 2}}, {{2, 2}, kNone}}},
        {"a source rectangle cut by the mask rows", {0, 2, 1, 6}, {0, 0, 1, 4}, false, 4,
         {{{0, 0}, {0, 2}}, {{0, 1}, {0, 3}}, {{0, 2}, kNone}, {{0, 3}, kNone}}},
    };
    for (const TCase& c : cases) {
        auto source = ImageOverMask(4, 8, 4, 0xFF000000u);
        auto target = Bitmap32(6, 6, {kBlank});
        StretchMaskedStrip(target.get(), c.area.Left, c.area.Top, c.area.Width(), c.area.Height(), c.stretch,
                           c.maskOffset, source.get(), c.srcRect);
        ExpectProbes(*target, c.probes, c.name);
    }
    // Without a mask row the source is copied as it is, key pixels too.
    auto source = ImageOverMask(4, 4);
    SetPixel(*source, 0, 0, kKeyPixel);
    auto target = Bitmap32(4, 4, {kBlank});
    StretchMaskedStrip(target.get(), 0, 0, 4, 4, false, 0, source.get(), {0, 0, 2, 2});
    EXPECT_EQ(Pixel(*target, 1, 1), kKeyPixel);
    EXPECT_EQ(Pixel(*target, 2, 2), Coded(1, 1));
}

TEST_F(MaskPainter, StripsAreResampledWhenStretchedOrShrunkOneWay) {
    // An image and a mask of varied bytes, resampled to the area: the image by
    // Mitchell, the mask by Hermite, then blended.
    auto source = Bitmap32(4, 8, {0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(*source, x, y,
                     y < 4 ? 0xFF000000u | uint32_t((x * 83 + y * 41) % 256) << 16 | uint32_t((x * 29 + y * 97) % 256) << 8 |
                                 uint32_t((x * 61 + y * 13) % 256)
                           : 0xFF000000u | 0x010101u * uint32_t((x * 85 + (y - 4) * 40) % 256));
    const auto part = [&](int top, int width, int height, uint8_t filter) {
        auto copy = Bitmap32(4, 4, {0});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) SetPixel(*copy, x, y, Pixel(*source, x, y + top));
        ResampleBitmap(copy.get(), copy.get(), width, filter, height);
        return copy;
    };
    struct TCase {
        const char* name;
        int width, height;
        bool stretch;
    };
    const TCase cases[] = {
        {"stretched", 7, 5, true},
        {"shrunk across only", 3, 6, false},
        {"shrunk down only", 5, 2, false},
    };
    for (const TCase& c : cases) {
        auto image = part(0, c.width, c.height, 6), mask = part(4, c.width, c.height, 2);
        // The filters make a difference here, so the wrong one would show.
        ASSERT_NE(Pixels(*image), Pixels(*part(0, c.width, c.height, 2))) << c.name;
        ASSERT_NE(Pixels(*mask), Pixels(*part(4, c.width, c.height, 6))) << c.name;
        for (bool keepAlpha : {false, true}) {
            const uint32_t under = 0x50406080;
            auto target = Bitmap32(c.width, c.height, {under});
            (keepAlpha ? StretchMaskedStrip32 : StretchMaskedStrip)(target.get(), 0, 0, c.width, c.height, c.stretch, 4,
                                                                     source.get(), {0, 0, 4, 4});
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const uint32_t i = Pixel(*image, x, y), m = Pixel(*mask, x, y);
                    uint32_t expected = 0;
                    const int mr = int(m >> 16 & 0xFF), da = int(under >> 24);
                    for (int ch = 0; ch < 3; ++ch) {
                        const int d = int(under >> (8 * ch) & 0xFF), s = int(i >> (8 * ch) & 0xFF);
                        int v;
                        if (!keepAlpha) v = ((d - s) * int(m >> (8 * ch) & 0xFF) + s * 256) >> 8;
                        else if (mr == 255) v = d;
                        else if (mr == 0) v = s;
                        else v = (d * std::min(mr, da) + s * (255 - std::min(mr, da))) >> 8;
                        expected |= uint32_t(v) << (8 * ch);
                    }
                    const int alpha = !keepAlpha ? 255 : mr == 255 ? da : mr == 0 ? 255 : std::max(da, 255 - mr);
                    expected |= uint32_t(alpha) << 24;
                    EXPECT_EQ(Pixel(*target, x, y), expected)
                        << c.name << (keepAlpha ? ", alpha kept" : "") << " at " << x << ", " << y;
                }
        }
    }
}

TEST_F(MaskPainter, StripsThatCannotBeDrawnLeaveTheTarget) {
    auto source = ImageOverMask(4, 8, 4, 0xFF000000u);
    struct TCase {
        const char* name;
        int x, y, width, height;
        TRect srcRect;
        int targetSize = 4;
    };
    const TCase cases[] = {
        {"a negative x", -1, 0, 2, 2, {0, 0, 2, 2}},
        {"a negative y", 0, -1, 2, 2, {0, 0, 2, 2}},
        {"a negative width", 0, 0, -2, 2, {0, 0, 2, 2}},
        {"a height of 0", 0, 0, 2, 0, {0, 0, 2, 2}},
        {"a one-pixel target", 0, 0, 1, 1, {0, 0, 2, 2}, 1},
        {"a source outside the bitmap", 0, 0, 2, 2, {5, 0, 7, 2}},
        {"a source whose mask lies below the bitmap", 0, 0, 2, 2, {0, 4, 2, 8}},
        {"an empty source", 0, 0, 2, 2, {1, 1, 1, 3}},
    };
    for (const TCase& c : cases)
        for (bool keepAlpha : {false, true}) {
            auto target = Bitmap32(c.targetSize, c.targetSize, {kBlank});
            (keepAlpha ? StretchMaskedStrip32 : StretchMaskedStrip)(target.get(), c.x, c.y, c.width, c.height, true, 4,
                                                                     source.get(), c.srcRect);
            EXPECT_EQ(Pixels(*target), Pixels(*Bitmap32(c.targetSize, c.targetSize, {kBlank}))) << c.name;
        }
    StretchMaskedStrip(nullptr, 0, 0, 2, 2, true, 4, source.get(), {0, 0, 2, 2});
    auto target = Bitmap32(4, 4, {kBlank});
    StretchMaskedStrip(target.get(), 0, 0, 2, 2, true, 4, nullptr, {0, 0, 2, 2});
    EXPECT_EQ(Pixel(*target, 0, 0), kBlank);
}

// --- Copies under key corners --------------------------------------------------------------------

TEST_F(MaskPainter, CopiesUnderTheKeyPixelsOfTheChosenCorner) {
    // Two 4 x 4 images over their masks, margins 2 on the right and bottom;
    // state image 0 has one key pixel in each corner (the bottom-right one
    // opaque: the colour decides).
    auto master = Bitmap32(8, 8, {0xFF404040});
    SetPixel(*master, 0, 0, kKeyPixel);
    SetPixel(*master, 3, 0, kKeyPixel);
    SetPixel(*master, 0, 3, kKeyPixel);
    SetPixel(*master, 3, 3, 0xFFFF00FF);
    SetMaster(std::move(master));
    manager.ma = {Mask(&manager, {0, 0, 8, 8}, 2, 1, {0, 0, 2, 2}), Mask(&manager, {6, 0, 14, 8}, 2, 1, {0, 0, 2, 2})};
    auto source = ImageOverMask(6, 6);
    struct TCase {
        const char* name;
        int cornerType, maskIndex;
        TRect dstRect;
        std::vector<TProbe> probes; // over a 4 x 4 target; source point (1, 1)
    };
    const TCase cases[] = {
        {"top-left", 13, 0, {0, 0, 2, 2}, {{{0, 0}, {1, 1}}, {{1, 0}, kNone}, {{0, 1}, kNone}, {{1, 1}, kNone}}},
        {"top-right", 14, 0, {0, 0, 2, 2}, {{{0, 0}, kNone}, {{1, 0}, {2, 1}}, {{0, 1}, kNone}, {{1, 1}, kNone}}},
        {"bottom-left", 16, 0, {0, 0, 2, 2}, {{{0, 0}, kNone}, {{1, 0}, kNone}, {{0, 1}, {1, 2}}, {{1, 1}, kNone}}},
        {"bottom-right", 17, 0, {0, 0, 2, 2}, {{{0, 0}, kNone}, {{1, 0}, kNone}, {{0, 1}, kNone}, {{1, 1}, {2, 2}}}},
        {"another type: top-left", 15, 0, {0, 0, 2, 2}, {{{0, 0}, {1, 1}}, {{1, 0}, kNone}}},
        {"a rectangle inside the target", 17, 0, {2, 2, 4, 4}, {{{3, 3}, {2, 2}}, {{2, 2}, kNone}, {{1, 1}, kNone}}},
        {"the target's own key pixels", 13, -1, {0, 0, 4, 4},
         {{{2, 1}, {3, 2}}, {{0, 0}, kNone}, {{1, 0}, kNone}, {{3, 3}, kNone}}},
        {"an invalid mask", 13, 2, {0, 0, 2, 2}, {{{0, 0}, kNone}}},
        {"a corner outside the master bitmap", 14, 1, {0, 0, 2, 2}, {{{0, 0}, kNone}, {{1, 0}, kNone}}},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(4, 4, {kBlank});
        SetPixel(*target, 2, 1, kKeyPixel);
        CopyUnderKeyColor(target.get(), source.get(), c.dstRect, c.cornerType, &manager, c.maskIndex, {1, 1});
        ExpectProbes(*target, c.probes, c.name);
    }
    auto target = Bitmap32(2, 2, {kBlank});
    CopyUnderKeyColor(target.get(), source.get(), {0, 0, 2, 2}, 13, nullptr, 0, {1, 1});
    EXPECT_EQ(Pixel(*target, 0, 0), kBlank) << "no manager";
}

// --- Tiled mask images ----------------------------------------------------------------------------

// Two 2 x 2 images over masks that show them (the tile is the first); its
// (1, 0) is the key. Targets 6 x 4, the rectangle 5 x 3 at the origin.
class TiledMask : public MaskPainter {
protected:
    static constexpr uint32_t kCached = 0xFF112233;
    std::unique_ptr<TBitmap> cacheBitmap = Bitmap32(8, 8, {0});

    TiledMask() {
        auto master = ImageOverMask(4, 4, 2, 0xFF000000u);
        SetPixel(*master, 1, 0, kKeyPixel);
        SetMaster(std::move(master));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(*cacheBitmap, x, y, Coded(x + 100, y + 100));
    }
    TsMaskData Tile(int images = 2, TRect r = {0, 0, 4, 4}) { return Mask(&manager, r, images, 1); }
};

TEST_F(TiledMask, Mode0TilesWholeAndCutTilesWithKeysFromTheCache) {
    auto target = Bitmap32(6, 4, {kBlank});
    TileMaskImage(target.get(), {0, 0, 5, 3}, ReadyCache(cacheBitmap.get(), 1, 2), 0, Tile());
    ExpectProbes(*target, {{{0, 0}, {0, 0}}, {{1, 0}, {102, 102}}, {{2, 0}, {0, 0}}, {{3, 1}, {1, 1}}, {{4, 0}, {0, 0}},
                           {{4, 1}, {0, 1}}, {{4, 2}, {0, 0}}, {{0, 2}, {0, 0}}, {{5, 0}, kNone}, {{0, 3}, kNone}});
    // Tiles keep their places from a rectangle that starts left of and above the bitmap.
    auto shifted = Bitmap32(6, 4, {kBlank});
    TileMaskImage(shifted.get(), {-3, -5, 5, 2}, ReadyCache(cacheBitmap.get(), 1, 2), 0, Tile());
    ExpectProbes(*shifted, {{{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}, {{2, 0}, {1, 1}}, {{4, 0}, {1, 1}}, {{1, 1}, {0, 0}},
                            {{0, 1}, {101, 103}}, {{5, 0}, kNone}, {{0, 2}, kNone}},
                 "shifted");
}

TEST_F(TiledMask, Mode10DrawsWholeTilesAndFillsTheRest) {
    struct TCase {
        const char* name;
        TCacheInfo cache;
        std::vector<TProbe> probes;
        uint32_t strip; // the strips' pixels when no probe names them
    };
    const TCase cases[] = {
        {"from the ready cache at its offsets", ReadyCache(cacheBitmap.get(), 1, 2),
         {{{0, 0}, {0, 0}}, {{1, 0}, {102, 102}}, {{3, 1}, {1, 1}}, {{4, 0}, {105, 102}}, {{4, 2}, {105, 104}},
          {{0, 2}, {101, 104}}, {{3, 2}, {104, 104}}, {{5, 0}, kNone}, {{0, 3}, kNone}},
         0},
        {"in the fill colour without a ready cache", {cacheBitmap.get(), 1, 2, 0x0000FF, false},
         {{{0, 0}, {0, 0}}, {{3, 1}, {1, 1}}, {{5, 0}, kNone}, {{0, 3}, kNone}}, 0xFFFF0000},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(6, 4, {kBlank});
        TileMaskImage(target.get(), {0, 0, 5, 3}, c.cache, 10, Tile());
        ExpectProbes(*target, c.probes, c.name);
        if (c.strip) {
            for (TPoint p : {TPoint{4, 0}, TPoint{4, 2}, TPoint{0, 2}, TPoint{3, 2}}) EXPECT_EQ(Pixel(*target, p.X, p.Y), c.strip) << c.name;
            // The key takes the fill colour as its pixel.
            EXPECT_EQ(Pixel(*target, 1, 0), 0x00FF0000u) << c.name;
        }
    }
    // A target that is not 32-bit: no tiles, the strips filled with the colour.
    TBitmap device;
    device.SetPixelFormat(pf24bit);
    device.SetSize(6, 4);
    const auto bgr = [&](int x, int y) {
        const uint8_t* p = device.ScanLine(y) + 3 * x;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    const uint32_t before = bgr(0, 0);
    ASSERT_NE(before, 0xFF0000u);
    TileMaskImage(&device, {0, 0, 5, 3}, {nullptr, 0, 0, 0x0000FF, false}, 10, Tile());
    EXPECT_EQ(bgr(4, 0), 0xFF0000u);
    EXPECT_EQ(bgr(0, 2), 0xFF0000u);
    EXPECT_EQ(bgr(0, 0), before);
    EXPECT_EQ(bgr(5, 0), before);
}

TEST_F(TiledMask, TileSizesFromOddValues) {
    struct TCase {
        const char* name;
        TsMaskData mask;
        int mode;
        std::vector<TProbe> probes;
    };
    TsMaskData orphan = Tile();
    orphan.Manager = nullptr;
    const TCase cases[] = {
        {"no image count: one image", Tile(0), 0, {{{2, 0}, {2, 0}}, {{3, 1}, {3, 1}}, {{4, 0}, {0, 0}}}},
        {"a negative image count: one image", Tile(-3), 0, {{{2, 0}, {2, 0}}, {{4, 0}, {0, 0}}}},
        {"tiles less than a pixel high", Tile(2, {0, 0, 4, 1}), 0, {{{0, 0}, kNone}}},
        {"tiles less than a pixel wide", Tile(2, {0, 0, 1, 4}), 0, {{{0, 0}, kNone}}},
        {"tiles less than a pixel wide, mode 10", Tile(2, {0, 0, 1, 4}), 10, {{{4, 0}, kNone}}},
        {"no manager", orphan, 0, {{{0, 0}, kNone}}},
        {"another mode", Tile(), 3, {{{0, 0}, kNone}}},
    };
    for (const TCase& c : cases) {
        auto target = Bitmap32(6, 4, {kBlank});
        TileMaskImage(target.get(), {0, 0, 5, 3}, EmptyCacheInfo(), c.mode, c.mask);
        ExpectProbes(*target, c.probes, c.name);
    }
    // A large rectangle with one-pixel tiles only reaches into the bitmap.
    auto master = ImageOverMask(1, 2, 1, 0xFF000000u);
    SetMaster(std::move(master));
    auto target = Bitmap32(6, 4, {kBlank});
    TileMaskImage(target.get(), {-1000000000, -1000000000, 1000000000, 1000000000}, EmptyCacheInfo(), 0,
                  Mask(&manager, {0, 0, 1, 2}, 1, 1));
    EXPECT_EQ(Pixels(*target), Pixels(*Bitmap32(6, 4, {Coded(0, 0)})));
}

TEST_F(TiledMask, DrawMaskedWithCacheFillsKeysAndStaysInsideTheImage) {
    auto target = Bitmap32(4, 4, {kBlank});
    DrawMaskedWithCache(target.get(), {1, 1}, {0, 0, 2, 2}, Tile(), ReadyCache(cacheBitmap.get()));
    ExpectProbes(*target, {{{1, 1}, {0, 0}}, {{2, 1}, {102, 101}}, {{2, 2}, {1, 1}}, {{0, 0}, kNone}, {{3, 3}, kNone}},
                 "masked");
    // Rows whose mask would lie below the image's bitmap are not drawn.
    auto cut = Bitmap32(4, 4, {kBlank});
    DrawMaskedWithCache(cut.get(), {0, 0}, {0, 1, 2, 4}, Tile(), ReadyCache(cacheBitmap.get()));
    ExpectProbes(*cut, {{{0, 0}, {0, 1}}, {{0, 1}, kNone}}, "cut");
    // Without a mask row: a copy around the key.
    TsMaskData plain = Tile();
    plain.MaskType = 0;
    auto copy = Bitmap32(4, 4, {kBlank});
    DrawMaskedWithCache(copy.get(), {0, 0}, {0, 0, 2, 2}, plain, ReadyCache(cacheBitmap.get()));
    ExpectProbes(*copy, {{{0, 0}, {0, 0}}, {{1, 0}, {101, 100}}, {{1, 1}, {1, 1}}}, "plain");
}

} // namespace
} // namespace maskpainter
