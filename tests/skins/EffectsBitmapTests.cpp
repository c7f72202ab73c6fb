// The older effects library's bitmap: sizes and its DIB section, conversion
// from and to the framework's graphics, drawing opaque, keyed and blended onto
// another effects bitmap and onto a canvas, its pixel loops (plain and
// vectorised alike), and what its start-up units find.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/graphics/PngPictures.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/toplevel/Composition.h"
#include "skins/EffectsBitmap.h"
#include "skins/EffectsPixelLoops.h"
#include "skins/EffectsUnits.h"
#include "skins/SkinsUnits.h"
#include "support/utils/ScCpuInfo.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

// The ASSERT leaves only this helper, not the calling test, so a wrong pixel count is reported and
// nothing is copied. The bitmap must already have its size, because the pixels go straight into
// its section.
void Fill(TbsBitmap& bitmap, const Px& pixels) {
    ASSERT_EQ(pixels.size(), size_t(bitmap.Width()) * bitmap.Height());
    std::copy(pixels.begin(), pixels.end(), bitmap.Bits());
}

// Reads the section as one run of width times height pixels. That works because rows of 32-bit
// pixels have no padding between them. An empty bitmap gives an empty vector.
Px PixelsOf(const TbsBitmap& bitmap) { return Px(bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height()); }

// Clears the top byte, for comparisons where the way of drawing decides what ends up in the alpha.
Px Rgb(const Px& pixels) {
    Px out;
    for (const uint32_t p : pixels) out.push_back(p & 0xFFFFFF);
    return out;
}

TEST(EffectsBitmap, SizesAreAbsoluteAndZeroOrTheSameSizeChangesNothing) {
    auto bitmap = std::make_unique<TbsBitmap>();
    EXPECT_EQ(bitmap->Bits(), nullptr);
    bitmap->SetSize(-3, 2);
    ASSERT_EQ(bitmap->Width(), 3);
    ASSERT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(PixelsOf(*bitmap), Px(6, 0));
    // A marker in the last pixel. A new section starts out all zero, so the marker is lost if one
    // of the next three calls allocates again.
    bitmap->ScanLine(1)[2] = 0x12345678;
    bitmap->SetSize(3, 2);
    // One zero is enough for the whole call to be ignored: the height stays 2 and does not become
    // 5.
    bitmap->SetSize(0, 5);
    bitmap->SetWidth(-3);
    EXPECT_EQ(bitmap->ScanLine(1)[2], 0x12345678u) << "the section was kept";
    EXPECT_EQ(bitmap->Height(), 2);
    bitmap->SetHeight(1);
    EXPECT_EQ(PixelsOf(*bitmap), Px(3, 0));
    // The DC leads back to its bitmap while the bitmap lives, and the DC draws into the section.
    const HDC dc = bitmap->DC();
    EXPECT_EQ(TbsBitmap::FromDC(dc), bitmap.get());
    const RECT all{0, 0, 3, 1};
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(bitmap->Canvas()->Handle(), &all, red);
    DeleteObject(ToGdiObject(red));
    // RGB(255, 0, 0) is the COLORREF 0x0000FF, but in the section red lies in bits 16 to 23, hence
    // 0xFF0000. The top byte is masked out because GDI fills do not maintain alpha.
    EXPECT_EQ(bitmap->ScanLine(0)[1] & 0xFFFFFF, 0xFF0000u);
    bitmap.reset();
    // The handle's value outlives the bitmap here and serves only as a lookup key. Destroying the
    // bitmap must have removed its entry, or the lookup would return a dangling pointer.
    EXPECT_EQ(TbsBitmap::FromDC(dc), nullptr);
    EXPECT_EQ(TbsBitmap::FromDC(nullptr), nullptr);
}

TEST(EffectsBitmap, AFailedResizeLeavesAnEmptyBitmapThatDrawsNothing) {
    TbsBitmap bitmap;
    bitmap.SetSize(2, 2);
    try {
        // 40000 x 40000 pixels of 4 bytes are 6,400,000,000 bytes, more than 32 bits can count.
        // The old 2 x 2 section is not kept on failure: the checks below expect size 0 and no
        // bits.
        bitmap.SetSize(40000, 40000); // 6.4 GB of pixels
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Can't allocate the DIB handle");
    }
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.Bits(), nullptr);
    auto target = Bitmap32(2, 2, {0x11223344});
    bitmap.Draw(target->Canvas()->Handle(), 0, 0);
    EXPECT_EQ(Pixels(*target), Px(4, 0x11223344));
    // The failure is not final, and the same object can be given a size again.
    bitmap.SetSize(1, 1);
    EXPECT_EQ(bitmap.Width(), 1);
}

TEST(EffectsBitmap, AssignTakesEffectsBitmapsBitmapsAndOtherGraphics) {
    TbsBitmap source;
    source.SetSize(2, 1);
    Fill(source, {0x80102030, 0xFF405060});
    source.Name = u"图 1";
    source.Transparent = true;
    source.AlphaBlended = true;
    TbsBitmap copy;
    copy.Assign(&source);
    EXPECT_EQ(PixelsOf(copy), PixelsOf(source));
    EXPECT_EQ(copy.Name, u"图 1");
    EXPECT_TRUE(copy.Transparent);
    EXPECT_TRUE(copy.AlphaBlended);
    TbsBitmap empty;
    // Assigning an empty bitmap empties the target; its former pixels do not stay behind.
    copy.Assign(&empty);
    EXPECT_EQ(copy.Width(), 0);

    struct Case {
        const char* name;
        std::unique_ptr<TGraphic> graphic;
        Px want;
        bool alphaBlended;
    };
    // Each case owns its graphic through a unique_ptr and can only be moved, so the cases are
    // pushed one by one instead of being listed in an initialiser, which would copy them.
    std::vector<Case> cases;
    // Alphas of only 0 and 255 do not switch blending on. One value between them does, as 0x7F
    // does in the next case, and the pixels are taken over unchanged either way.
    cases.push_back({"32-bit, alphas 0 and 255", Bitmap32(2, 1, {0x00102030, 0xFF405060}), {0x00102030, 0xFF405060}, false});
    cases.push_back({"32-bit, a partial alpha", Bitmap32(2, 1, {0x7F102030, 0xFF405060}), {0x7F102030, 0xFF405060}, true});
    auto rgb = Bitmap32(2, 1, {0x00102030, 0x00405060});
    // Going to 24 bits drops the alpha bytes, which were 0 here. Assign then has to supply 255, or
    // the picture would count as fully clear.
    rgb->SetPixelFormat(pf24bit);
    cases.push_back({"24-bit: alpha 255", std::move(rgb), {0xFF102030, 0xFF405060}, false});
    cases.push_back({"32-bit PNG", graphicstest::Png32(2, 1, {0x40102030, 0xFF405060}), {0x40102030, 0xFF405060}, true});
    for (Case& c : cases) {
        TbsBitmap bitmap;
        bitmap.Assign(c.graphic.get());
        EXPECT_EQ(PixelsOf(bitmap), c.want) << c.name;
        EXPECT_EQ(bitmap.AlphaBlended, c.alphaBlended) << c.name;
    }

    // An icon in a picture draws over magenta; what it leaves magenta is left out.
    const uint32_t iconPixels[2] = {0xFF0000FF, 0x00000000};
    const HBITMAP colour = CreateBitmap(2, 1, 1, 32, iconPixels);
    // The leftmost pixel is the highest bit, so 0x40 (binary 01000000) makes pixel 0 opaque and
    // pixel 1 transparent. Rows of such a mask are word-aligned, hence the second byte.
    const uint8_t maskBits[2] = {0x40, 0};
    const HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    TPicture picture;
    picture.Icon()->SetHandle(CreateIconIndirect(&info));
    // CreateIconIndirect copies both bitmaps, so the originals still belong to the test and are
    // deleted here.
    DeleteObject(ToGdiObject(colour));
    DeleteObject(ToGdiObject(mask));
    TbsBitmap fromIcon;
    fromIcon.Assign(&picture);
    ASSERT_EQ(fromIcon.Width(), 2);
    EXPECT_EQ(fromIcon.ScanLine(0)[0] & 0xFFFFFF, 0x0000FFu);
    // The whole pixel is 0, alpha included, and no magenta is left in its colour.
    EXPECT_EQ(fromIcon.ScanLine(0)[1], 0u);
}

TEST(EffectsBitmap, AssignedToABitmapOrAPictureGivesA32BitCopy) {
    TbsBitmap source;
    source.SetSize(2, 2);
    // Four different values, two of them with alpha 0, so that swapped rows or a rewritten alpha
    // would show in the copy.
    Fill(source, {1, 2, 0x80FF0000, 0xFF00FF00});
    TBitmap bitmap;
    bitmap.Assign(&source);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(Pixels(bitmap), PixelsOf(source));
    TPicture picture;
    picture.Assign(&source);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(Pixels(*picture.Bitmap()), PixelsOf(source));
}

// Source pixels: opaque blue, the key, half-transparent red, clear green.
const Px kSource = {0xFF0000FF, 0x807F007F, 0x80FF0000, 0x0000FF00};
constexpr uint32_t kUnder = 0xFF204060;
// The blend of half-transparent red over kUnder: (S x 128 + D x 127) / 256.
constexpr uint32_t kRedOverUnder = 0xFF000000u | ((255 * 128 + 0x20 * 127) >> 8) << 16 | ((0x40 * 127) >> 8) << 8 |
                                   ((0x60 * 127) >> 8);

// The wanted pixels correspond one to one to kSource, drawn unscaled over kUnder.
struct TDrawCase {
    const char* name;
    bool transparent, alphaBlended;
    Px want; // over kUnder
};
// Keying looks at the colour alone: 0x807F007F is left out despite its alpha 0x80, and clear green
// is copied as opaque. Blending knows no key, so the same pixel is mixed there: red (127 x 128 +
// 32 x 127) >> 8 = 79, green (64 x 127) >> 8 = 31, blue (127 x 128 + 96 x 127) >> 8 = 111, giving
// 0xFF4F1F6F. Half-transparent red gives 0xFF8F1F2F.
const TDrawCase kDrawCases[] = {
    {"opaque", false, false, kSource},
    // Keyed: the key pixel left, the others copied with alpha 255.
    {"keyed", true, false, {0xFF0000FF, kUnder, 0xFFFF0000, 0xFF00FF00}},
    // Blended: alpha 255 copied, 0 left, the others mixed (alpha 255).
    {"blended", false, true, {0xFF0000FF, 0xFF000000u | ((0x7F * 128 + 0x20 * 127) >> 8) << 16 | ((0x40 * 127) >> 8) << 8 | ((0x7F * 128 + 0x60 * 127) >> 8), kRedOverUnder, kUnder}},
};

TEST(EffectsBitmap, DrawsOntoAnotherEffectsBitmapDirectlyStretchedAndClipped) {
    for (const TDrawCase& c : kDrawCases) {
        TbsBitmap source, target;
        source.SetSize(4, 1);
        Fill(source, kSource);
        source.Transparent = c.transparent;
        source.AlphaBlended = c.alphaBlended;
        target.SetSize(4, 1);
        Fill(target, Px(4, kUnder));
        // The target here is an effects bitmap, so the comparison covers alpha as well as colour.
        source.Draw(target.DC(), 0, 0);
        EXPECT_EQ(PixelsOf(target), c.want) << c.name;

        // Stretched twice as wide and high from x = -2: only what falls on the target.
        TbsBitmap big;
        big.SetSize(5, 3);
        Fill(big, Px(15, kUnder));
        source.Draw(big.DC(), TRect{-2, 1, 6, 3});
        // The 4 x 1 source becomes 8 x 2, so target column x shows source pixel (x + 2) / 2:
        // columns 0 and 1 show pixel 1, columns 2 and 3 pixel 2, column 4 pixel 3. Pixel 0 falls
        // on columns -2 and -1 and is cut off.
        const Px row = {c.want[1], c.want[1], c.want[2], c.want[2], c.want[3]};
        // Row 0 lies above the rectangle and keeps kUnder; rows 1 and 2 are the same stretched
        // row.
        Px want(5, kUnder);
        want.insert(want.end(), row.begin(), row.end());
        want.insert(want.end(), row.begin(), row.end());
        EXPECT_EQ(PixelsOf(big), want) << c.name;
    }
}

TEST(EffectsBitmap, DrawsOntoACanvasTheSamePixelsByEveryWay) {
    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units);
    units.Initialize();
    ASSERT_TRUE(EffectsStartup().Msimg32Loaded);
    for (const TDrawCase& c : kDrawCases)
        for (const bool withMsimg32 : {true, false}) {
            TEffectsStartup startup = EffectsStartup();
            // The start-up record is shared by the whole program. It is copied before the flag
            // changes and put back after each round, so that later rounds and Finalize see what
            // start-up really found.
            const TEffectsStartup found = startup;
            startup.Msimg32Loaded = withMsimg32;
            SetEffectsStartup(startup);
            TbsBitmap source;
            source.SetSize(4, 1);
            Fill(source, kSource);
            source.Transparent = c.transparent;
            source.AlphaBlended = c.alphaBlended;
            auto canvas = Bitmap32(6, 1, {kUnder});
            // Drawing at x = 1 on a canvas 6 pixels wide leaves one pixel free on each side, which
            // shows any write beyond the four source pixels.
            source.Draw(canvas->Canvas()->Handle(), 1, 0);
            Px want = {kUnder};
            want.insert(want.end(), c.want.begin(), c.want.end());
            want.push_back(kUnder);
            // Through TransparentBlt the copied pixels keep their own alpha; the colours agree.
            EXPECT_EQ(Rgb(Pixels(*canvas)), Rgb(want)) << c.name << (withMsimg32 ? " with msimg32" : "");
            SetEffectsStartup(found);
        }
    units.Finalize();
}

TEST(EffectsBitmap, VectorisedLoopsGiveThePlainLoopsResults) {
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> any;
    // Lengths from 0 to 67 cover the empty call, runs shorter than a vector block, and the
    // different leftovers after whole blocks.
    for (int n = 0; n <= 67; ++n) {
        Px source(static_cast<size_t>(n)), under(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The alpha cycles through 0, 255, a random value and 1, so neighbouring pixels need
            // different treatment and a shortcut for a uniform block cannot hide an error.
            const uint32_t alpha = std::array<uint32_t, 4>{0, 255, any(random) & 0xFF, 1}[i % 4];
            source[size_t(i)] = (any(random) & 0xFFFFFF) | alpha << 24;
            under[size_t(i)] = any(random);
        }
        // Blend writes into its first argument, so each loop gets its own copy of the same
        // background.
        Px plain = under, vector = under;
        PlainPixelLoops().Blend(plain.data(), source.data(), n);
        VectorPixelLoops().Blend(vector.data(), source.data(), n);
        ASSERT_EQ(vector, plain) << n << " pixels";
    }
}

class TFakeCpuid : public TCpuidSource {
public:
    TFakeCpuid(bool available, uint32_t signature, uint32_t features)
        : available_(available), signature_(signature), features_(features) {}
    bool Available() const override { return available_; }
    // Only leaf 1 answers, with the signature in the first register and the feature bits in the
    // last; other leaves read as zeros.
    TCpuidRegisters Query(uint32_t leaf, uint32_t) const override {
        return leaf == 1 ? TCpuidRegisters{signature_, 0, 0, features_} : TCpuidRegisters{};
    }

private:
    bool available_;
    uint32_t signature_, features_;
};

TEST(EffectsBitmap, StartUpTestsTheProcessorAndFindsTheDrawingAndWindowEntries) {
    struct Case {
        TFakeCpuid cpuid;
        bool mmx;
    };
    // The family is bits 8 to 11 of the signature, and bit 23 of the features stands for MMX.
    // 0x0500 gives family 5, the lowest accepted here; 0x00F00F00 gives 15. The first case has a
    // good family and the bit, yet fails because CPUID is not available.
    const Case cases[] = {
        {{false, 0x0600, 1u << 23}, false},
        {{true, 0x0400, 1u << 23}, false}, // family 4
        {{true, 0x0500, 1u << 23}, true},
        {{true, 0x0F00, 0}, false},
        {{true, 0x00F00F00, 1u << 23}, true}, // extended family bits do not count
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessorHasMmx(c.cpuid), c.mmx);

    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units);
    units.Initialize();
    EXPECT_TRUE(EffectsStartup().Mmx);
    // Comparing the function pointers shows which set of loops start-up selected.
    EXPECT_EQ(EffectsLoops().Blend, VectorPixelLoops().Blend);
    EXPECT_TRUE(EffectsStartup().Msimg32Loaded);
    EXPECT_EQ(EffectsStartup().TransparentBlt, &TransparentBlt);
    EXPECT_EQ(EffectsStartup().AlphaBlend, &AlphaBlend);
    EXPECT_EQ(EffectsComctlText(), u"");
    const TEffectsSystemEntries& entries = EffectsSystemEntries();
    EXPECT_NE(entries.MonitorFromWindow, nullptr);
    EXPECT_NE(entries.SetLayeredWindowAttributes, nullptr);
    // This entry stays null although its neighbours are filled, so code that calls through the
    // table cannot take every pointer as set.
    EXPECT_EQ(entries.GetMonitorInfoA, nullptr);
    // The cast to void* compares bare addresses, whatever function type the table declares for the
    // entry.
    EXPECT_EQ(reinterpret_cast<void*>(entries.GetScrollBarInfo), reinterpret_cast<void*>(&GetScrollBarInfo));
    EXPECT_EQ(reinterpret_cast<void*>(entries.DwmIsCompositionEnabled), reinterpret_cast<void*>(&DwmIsCompositionEnabled));
    EXPECT_EQ(entries.DwmSetWindowAttribute, nullptr);
    EXPECT_TRUE(entries.PlatformNT);
    // Finalize takes the findings back: the plain loops return and the entries become null again,
    // so the results hold only between Initialize and Finalize.
    units.Finalize();
    EXPECT_FALSE(EffectsStartup().Msimg32Loaded);
    EXPECT_EQ(EffectsLoops().Blend, PlainPixelLoops().Blend);
    EXPECT_EQ(EffectsSystemEntries().MonitorFromWindow, nullptr);
}

} // namespace
