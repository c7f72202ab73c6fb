// The vector loops of the 32-bit blends, copies and gradients over
// backgrounds against the per-pixel code: every routine drawn on each path
// the processor has, on random pixels (every alpha, key pixels, a cache to fill from) in rows of 1
// to 67 pixels, must leave the very same bytes.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "skins/Bitmap32Blend.h"
#include "skins/BlendKernels.h"
#include "skins/Gradients.h"

namespace {

using skins::detail::TPixelPath;
using graphicstest::Pixels;

// Runs the routines on one path while in scope.
class TPathScope {
public:
    // The path in use is read into previous_ before it is changed; the other order would save the
    // new path and leave it set for later tests. SetPixelPath tells whether the processor has the
    // path, and callers must ask Available before they trust a result to come from it.
    explicit TPathScope(TPixelPath path) : previous_(skins::detail::PixelPath()) {
        available_ = skins::detail::SetPixelPath(path);
    }
    ~TPathScope() { skins::detail::SetPixelPath(previous_); }
    bool Available() const { return available_; }

private:
    TPixelPath previous_;
    bool available_ = false;
};

struct TVectorPath {
    const char* name;
    TPixelPath path;
};
// Scalar is not listed, as it is the reference the two are measured against.
constexpr TVectorPath kVectorPaths[] = {{"SSE2", TPixelPath::Sse2}, {"AVX2", TPixelPath::Avx2}};

constexpr uint32_t kOtherKey = 0x80102030;

// Pixels of every kind: the key, the other key of the keyed copies, alpha 0
// and 255, and anything.
uint32_t RandomPixel(std::mt19937& rng) {
    // Half of the pixels are left as drawn and each special kind gets an eighth, so keys turn up
    // next to ordinary pixels within one vector. Every pixel takes two numbers from the generator,
    // whichever kind it becomes.
    const uint32_t value = rng();
    switch (rng() % 8) {
    case 0: return kKeyPixel;
    case 1: return kOtherKey;
    case 2: return value & 0x00FFFFFFu;
    case 3: return value | 0xFF000000u;
    default: return value;
    }
}

// The generator is passed by reference and moves on, so bitmaps made one after another from the
// same seed differ from each other but are the same in every run.
std::unique_ptr<TBitmap> RandomBitmap32(int width, int height, std::mt19937& rng) {
    auto bitmap = CreateBmp32(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = RandomPixel(rng);
    }
    return bitmap;
}

constexpr int kHeight = 7;

// A source Width x 7 (and the same over its mask, 14 high), a destination
// three wider and twice as high plus two (room for the reflection), and a
// cache bitmap of the destination's size.
struct TScene {
    int Width;
    std::unique_ptr<TBitmap> Dst, Src, Masked, Cache;

    // The offsets are not 0, so a vector loop that left them out would fill from other cache
    // pixels than the per-pixel code does.
    TCacheInfo ReadyCache() const { return {Cache.get(), -2, 1, kKeyColor, true}; }
    // The bitmap is there but not marked ready, so keys have to take the plain colour and not its
    // pixels.
    TCacheInfo FillColour() const { return {Cache.get(), 0, 0, 0x123456, false}; }
    TRect Whole() const { return {0, 0, Width, kHeight}; }
    // A destination is Width + 3 wide, so X may go up to 3 before the drawing is clipped.
    TRect At(int x, int y) const { return {x, y, x + Width, y + kHeight}; }
};

TScene Scene(int width, unsigned seed) {
    std::mt19937 rng(seed);
    // Values in braces are evaluated from left to right, so the bitmaps take their numbers from
    // the generator in a fixed order and two scenes of one width and seed are equal.
    TScene scene{width, RandomBitmap32(width + 3, 2 * kHeight + 2, rng), RandomBitmap32(width, kHeight, rng),
                 RandomBitmap32(width, 2 * kHeight, rng), nullptr};
    scene.Cache = RandomBitmap32(width + 3, 2 * kHeight + 2, rng);
    return scene;
}

struct TCase {
    const char* name;
    std::function<void(TScene&)> draw;
};

// The first pixel where two drawings differ with its two values, or empty.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Equal drawings give an empty string, so comparing with "" prints the pixel and both values
    // when they differ.
    if (a.size() != b.size()) return "different sizes";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            std::ostringstream out;
            out << "pixel " << i << ": " << std::hex << a[i] << " and " << b[i];
            return out.str();
        }
    return {};
}

std::vector<uint32_t> Drawn(const TCase& c, int width, unsigned seed, TPixelPath path) {
    // The scope lasts until the return, so the path covers the whole drawing and the former one is
    // back before the next call. The scene is made anew each time because the drawing changes it.
    const TPathScope scope(path);
    TScene scene = Scene(width, seed);
    c.draw(scene);
    std::vector<uint32_t> result = Pixels(*scene.Dst);
    const std::vector<uint32_t> cache = Pixels(*scene.Cache);
    // The cache follows the destination so that a stray write into it shows as well. At width 1
    // the destination has 4 * 16 = 64 pixels, so a difference at pixel 64 or later lies in the
    // cache.
    result.insert(result.end(), cache.begin(), cache.end());
    return result;
}

TEST(PixelPaths, BlendsAndCopiesMatchThePerPixelCode) {
    const TColor tint = 0x3080F0;
    const TCase cases[] = {
        {"alpha blend", [](TScene& s) {
             AlphaBlendBitmap32(s.At(1, 1), s.Whole(), s.Dst.get(), false, EmptyCacheInfo(), s.Src.get());
         }},
        {"alpha blend, keys left", [](TScene& s) {
             AlphaBlendBitmap32(s.At(1, 1), s.Whole(), s.Dst.get(), false, s.ReadyCache(), s.Src.get());
         }},
        {"alpha blend, keys filled", [](TScene& s) {
             AlphaBlendBitmap32(s.At(2, 0), s.Whole(), s.Dst.get(), true, s.ReadyCache(), s.Src.get());
         }},
        {"glyph", [](TScene& s) {
             DrawGlyph32(s.At(1, 1), s.Whole(), s.Dst.get(), false, 0, kNoTint, false, EmptyCacheInfo(), s.Src.get());
         }},
        {"glyph reflected, transparent, keys filled", [&](TScene& s) {
             DrawGlyph32(s.At(1, 0), s.Whole(), s.Dst.get(), true, 37, kNoTint, true, s.ReadyCache(), s.Src.get());
         }},
        {"glyph reflected and tinted", [&](TScene& s) {
             DrawGlyph32(s.At(0, 1), s.Whole(), s.Dst.get(), true, 0, tint, false, EmptyCacheInfo(), s.Src.get());
         }},
        {"glyph tinted, transparent, keys left", [&](TScene& s) {
             DrawGlyph32(s.At(2, 2), s.Whole(), s.Dst.get(), false, 64, tint, false, s.ReadyCache(), s.Src.get());
         }},
        {"glyph wholly transparent", [](TScene& s) {
             DrawGlyph32(s.At(1, 1), s.Whole(), s.Dst.get(), true, 100, kNoTint, false, EmptyCacheInfo(), s.Src.get());
         }},
        {"glyph onto its own bitmap", [](TScene& s) {
             // Source and destination overlap in one bitmap, one row and one column apart, so the
             // result depends on the order of reading and writing.
             DrawGlyph32({1, 0, s.Width + 3, kHeight}, {0, 1, s.Width + 3, kHeight + 1}, s.Dst.get(), false, 0,
                         kNoTint, false, EmptyCacheInfo(), s.Dst.get());
         }},
        {"glyph stretched, from outside the source", [](TScene& s) {
             // The source starts one column before the bitmap and ends one after it. Both
             // rectangles are Width + 2 wide, so the stretch is in height alone, from 5 rows to
             // 13.
             DrawGlyph32Scaled({1, 1, s.Width + 3, 2 * kHeight}, {-1, 0, s.Width + 1, kHeight - 2}, s.Dst.get(), 0,
                               kNoTint, false, EmptyCacheInfo(), s.Src.get());
         }},
        {"glyph stretched, tinted, keys filled", [&](TScene& s) {
             // Twice the width runs past the right edge as soon as Width is above 3, which adds
             // clipping to the stretch.
             DrawGlyph32Scaled({0, 2, 2 * s.Width, kHeight + 2}, s.Whole(), s.Dst.get(), 20, tint, true,
                               s.ReadyCache(), s.Src.get());
         }},
        {"masked image", [](TScene& s) {
             DrawMaskedImage(s.At(1, 1), s.Whole(), s.Dst.get(), {0, 0, s.Width, 2 * kHeight}, false,
                             EmptyCacheInfo(), s.Masked.get());
         }},
        {"masked image, cache ready", [](TScene& s) {
             DrawMaskedImage(s.At(0, 2), s.Whole(), s.Dst.get(), {0, 0, s.Width, 2 * kHeight}, false, s.ReadyCache(),
                             s.Masked.get());
         }},
        {"masked image, keys filled", [](TScene& s) {
             DrawMaskedImage(s.At(3, 0), s.Whole(), s.Dst.get(), {0, 0, s.Width, 2 * kHeight}, true, s.ReadyCache(),
                             s.Masked.get());
         }},
        {"masked image, keys take the fill colour", [](TScene& s) {
             DrawMaskedImage(s.At(1, 1), s.Whole(), s.Dst.get(), {0, 0, s.Width, 2 * kHeight}, true, s.FillColour(),
                             s.Masked.get());
         }},
        {"keyed copy", [](TScene& s) {
             CopyRectKeyed(s.Dst.get(), s.Src.get(), 1, false, s.ReadyCache(), kKeyPixel, s.Whole(), 1);
         }},
        {"keyed copy of another key, fill colour", [](TScene& s) {
             CopyRectKeyed(s.Dst.get(), s.Src.get(), 2, false, s.FillColour(), kOtherKey, s.Whole(), 0);
         }},
        {"keyed copy, keys filled", [](TScene& s) {
             CopyRectKeyed(s.Dst.get(), s.Src.get(), 0, true, s.ReadyCache(), kKeyPixel, s.Whole(), 2);
         }},
        {"gradient over a tiled background", [](TScene& s) {
             const TsGradArray steps{{0x2080F0, 0xF08020, 60, 0, 0}, {0xF08020, 0x102030, 40, 0, 0}};
             // The background part is Width - 1 by 5 and the target Width + 2 by 13, so it repeats
             // both ways. At width 1 the part has no columns at all.
             PaintGradientOverBackground(s.Dst.get(), {1, 1, s.Width + 3, 2 * kHeight}, steps, 77,
                                         {1, 2, s.Width, kHeight}, s.Src.get());
         }},
        {"horizontal gradient over a background, factor 255", [](TScene& s) {
             const TsGradArray steps{{0x000000, 0xFFFFFF, 100, 1, 0}};
             PaintGradientOverBackground(s.Dst.get(), {0, 2, s.Width + 2, kHeight + 2}, steps, 255, s.Whole(),
                                         s.Src.get());
         }},
        {"gradient over a background, factor 1, steps leaving rows", [](TScene& s) {
             // The target has 16 rows, of which 30 percent is 4.8 and 70 percent 11.2, so the
             // steps do not divide it into whole rows; the middle step has no share.
             const TsGradArray steps{{0x0000FF, 0x00FF00, 30, 0, 0}, {0x00FF00, 0xFF0000, 0, 0, 0},
                                     {0xFF0000, 0x808080, 70, 0, 0}};
             PaintGradientOverBackground(s.Dst.get(), {0, 0, s.Width + 3, 2 * kHeight + 2}, steps, 1,
                                         {0, 1, s.Width, 3}, s.Src.get());
         }},
        {"gradient over a background wider than the rectangle", [](TScene& s) {
             const TsGradArray steps{{0x2080F0, 0xF08020, 100, 0, 0}};
             // The target is half the background's width, so the background is cut instead of
             // repeated, and at width 1 the target is empty.
             PaintGradientOverBackground(s.Dst.get(), {2, 0, s.Width / 2 + 2, kHeight}, steps, 200, s.Whole(),
                                         s.Src.get());
         }},
        {"keyed copy into the cache bitmap", [](TScene& s) {
             // The cache bitmap becomes the destination, so keys are filled from pixels the same
             // copy may already have written. A small bitmap takes its place because Drawn reads
             // scene.Cache afterwards.
             s.Dst = std::move(s.Cache);
             s.Cache = CreateBmp32(1, 1);
             const TCacheInfo cache{s.Dst.get(), 1, -1, kKeyColor, true};
             CopyRectKeyed(s.Dst.get(), s.Src.get(), 1, true, cache, kKeyPixel, s.Whole(), 1);
         }},
    };
    for (const TVectorPath& path : kVectorPaths) {
        // The unnamed scope ends with the condition, so this only asks about the path; Drawn sets
        // it again for each drawing.
        if (!TPathScope(path.path).Available()) {
            std::printf("this processor has no %s\n", path.name);
            continue;
        }
        // An SSE2 register holds 4 pixels and an AVX2 one 8, so these widths cover rows shorter
        // than a vector, exact multiples and every remainder, such as 67 = 8 * 8 + 3.
        for (int width = 1; width <= 67; ++width)
            for (const TCase& c : cases) {
                // The seed depends on the width alone, so both paths start from the same pixels.
                const unsigned seed = unsigned(width) * 7919u;
                EXPECT_EQ(FirstDifference(Drawn(c, width, seed, TPixelPath::Scalar), Drawn(c, width, seed, path.path)), "")
                    << path.name << " against per pixel, " << c.name << ", " << width << " pixels wide";
            }
    }
}

// On its own bitmap a drawing reads pixels it has drawn itself, in the order
// of the per-pixel code: a stretch to the same size must give what the
// unstretched drawing gives, on every path.
TEST(PixelPaths, DrawingOntoItsOwnBitmapReadsThePixelsDrawnBefore) {
    struct TShift {
        // All rectangles are 39 x 5. The first two move the picture right and down by one, where a
        // drawing from the top left reads what it has just written; the third moves it up and
        // left, where it reads pixels not yet drawn.
        TRect dst, src;
    } const shifts[] = {
        {{1, 0, 40, 5}, {0, 0, 39, 5}}, {{0, 1, 39, 6}, {0, 0, 39, 5}}, {{0, 0, 39, 5}, {1, 1, 40, 6}},
    };
    // Scalar belongs here, since two routines are compared on one path and not two paths with each
    // other.
    const TPixelPath paths[] = {TPixelPath::Scalar, TPixelPath::Sse2, TPixelPath::Avx2};
    for (const TPixelPath path : paths) {
        const TPathScope scope(path);
        if (!scope.Available()) continue;
        for (const TShift& shift : shifts)
            for (const TColor tint : {kNoTint, TColor(0x3080F0)}) {
                std::vector<uint32_t> drawn[2];
                for (int stretched = 0; stretched < 2; ++stretched) {
                    // Seeding inside the loop gives both drawings the same starting bitmap, which
                    // matters as each overwrites its own source.
                    std::mt19937 rng(17);
                    auto bitmap = RandomBitmap32(41, 7, rng);
                    if (stretched)
                        DrawGlyph32Scaled(shift.dst, shift.src, bitmap.get(), 30, tint, false, EmptyCacheInfo(),
                                          bitmap.get());
                    else
                        DrawGlyph32(shift.dst, shift.src, bitmap.get(), false, 30, tint, false, EmptyCacheInfo(),
                                    bitmap.get());
                    drawn[stretched] = Pixels(*bitmap);
                }
                EXPECT_EQ(FirstDifference(drawn[0], drawn[1]), "")
                    << "unstretched against stretched, path " << int(path) << ", to " << shift.dst.Left << "," << shift.dst.Top << " from "
                    << shift.src.Left << "," << shift.src.Top << (tint == kNoTint ? "" : ", tinted");
            }
    }
}

} // namespace
