// What the window skinning calls of the skin engine, called the way it calls
// it: the manager's reads, the painters in the argument orders the window
// skinning passes, the mask frame sizes and a PNG image made from pixels.
// Each routine's behaviour is tested in its own file (the unit values before
// and after start-up in SkinsUnitsTests.cpp); here each entry is reached once
// with a value it must give.

#include <gtest/gtest.h>

#include <memory>

#include "LoadedTestSkin.h"
#include "PngDrawingScope.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/AlphaImageList.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ButtonGlyph.h"
#include "skins/DcFills.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/StoredSkins.h"
#include "skins/StretchBorderedBitmap.h"
#include "skins/WindowSkinningServices.h"

namespace skin_engine_services {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;

// Fully opaque, so a painter that alters only the alpha byte also differs from it.
constexpr uint32_t kGrey = 0xFF808080;

using skintest::LoadedTestSkin;

// Compares all four bytes of each pixel and is satisfied by a single difference. It shows that
// something was drawn, not that it was drawn correctly.
bool Changed(TBitmap& bitmap, uint32_t from) {
    for (uint32_t pixel : Pixels(bitmap))
        if (pixel != from) return true;
    return false;
}

TEST(SkinEngineServices, MaskFrameSizesFollowImageCountAndMaskType) {
    const struct {
        int imageCount, maskType, width, height;
    } cases[] = {{0, 0, 0, 30}, {1, 0, 90, 30}, {3, 0, 30, 30}, {3, 1, 30, 15},
                 {3, 2, 30, 10}, {2, -1, 45, 0}, {4, 1, 22, 15}};
    for (const auto& c : cases) {
        TsMaskData mask;
        // 90 wide and 30 high, placed off the origin. Division drops the remainder, so four images
        // give 22, and MaskType 1 means two rows of 15. No images and no rows both give 0.
        mask.R = TRect{10, 10, 100, 40};
        mask.ImageCount = int16_t(c.imageCount);
        mask.MaskType = int16_t(c.maskType);
        EXPECT_EQ(TsSkinManager::MaskFrameWidth(mask), c.width) << c.imageCount << " images";
        EXPECT_EQ(TsSkinManager::MaskFrameHeight(mask), c.height) << "mask type " << c.maskType;
    }
}

TEST(SkinEngineServices, TheManagerAnswersWhatTheWindowSkinningReads) {
    auto manager = LoadedTestSkin();
    TsSkinManager& m = *manager;
    ASSERT_TRUE(m.SkinData->Active);
    EXPECT_EQ(DefaultManager, &m);
    EXPECT_TRUE(m.IsDefault());

    // The class lists: a list still empty takes its default, "TButton" for buttons.
    EXPECT_TRUE(m.ThirdLists[1]->IndexOf(u"TButton") >= 0);
    // With case-sensitive lists a window class has to match letter for letter.
    for (const auto& list : m.ThirdLists) EXPECT_TRUE(list->CaseSensitive());

    const int button = m.GetSkinIndex(u"BUTTON");
    // Asserted because the index feeds the lookups that follow.
    ASSERT_TRUE(m.IsValidSkinIndex(button));
    // The size is the first index past the end, the nearest one that must be refused.
    EXPECT_FALSE(m.IsValidSkinIndex(int(m.gd.size())));
    EXPECT_EQ(m.GetSkinIndex(u"button"), -1) << "names compare exactly";
    const int border = m.GetMaskIndex(button, u"BUTTON", u"BORDERSMASK");
    ASSERT_TRUE(m.IsValidImgIndex(border));
    EXPECT_EQ(m.GetMaskIndex(u"BUTTON", u"BORDERSMASK"), border);
    EXPECT_FALSE(m.IsValidImgIndex(-1));
    for (int width : {m.MaskWidthLeft(border), m.MaskWidthTop(border), m.MaskWidthRight(border),
                      m.MaskWidthBottom(border)})
        EXPECT_GT(width, 0);
    EXPECT_EQ(m.GetTextureIndex(button, u"BUTTON", u"NOSUCHKEY"), -1);

    // A difference from the no-skin answer shows that the skin was consulted. The calls after it
    // are only made to be reached, and their results are dropped.
    EXPECT_NE(m.GetGlobalColor(), TColor(ColorToRGB(clBtnFace))) << "the skin's own colour";
    (void)m.GetGlobalFontColor();
    (void)m.GetActiveEditColor();
    (void)m.GetActiveEditFontColor();
    (void)m.GetHighLightColor(true);
    (void)m.GetHighLightFontColor(false);
    // The stored wish and the effective answer are separate: without support for layered windows
    // the wish may be on while the answer is off.
    EXPECT_EQ(m.ExtendedBorders(), m.StoredExtendedBorders() && LayeredWindowsSupported);
    EXPECT_EQ(m.Effects->AllowGlowing(), LayeredWindowsSupported);

    TStringList names;
    String first;
    // Fills the list and also hands one name back through the last argument.
    m.GetSkinNames(names, TsSkinManager::stAllSkins, first);
    EXPECT_FALSE(first.IsEmpty()) << "the stored skin";
    EXPECT_EQ(names.Count(), 1);
}

TEST(SkinEngineServices, PaintersTakeTheWindowSkinningsArgumentOrders) {
    auto manager = LoadedTestSkin();
    TsSkinManager& m = *manager;
    const int button = m.GetSkinIndex(u"BUTTON");
    const int border = m.GetMaskIndex(button, u"BUTTON", u"BORDERSMASK");
    // The index is cast to size_t below, where -1 would become a huge subscript, so the test stops
    // here if the border is missing.
    ASSERT_GE(border, 0);
    const TRect rect{0, 0, 64, 32};
    // Stands for no cached background, so the painters have to manage without one.
    const TCacheInfo none = EmptyCacheInfo();

    // Every block starts from a new bitmap; otherwise the marks of one painter would let the next
    // one pass.
    const auto fresh = [] { return Bitmap32(64, 32, {kGrey}); };
    {
        auto bmp = fresh();
        PaintMaskRect(bmp.get(), rect, true, true, 0, m.ma[size_t(border)], none);
        EXPECT_TRUE(Changed(*bmp, kGrey)) << "PaintMaskRect";
    }
    {
        auto bmp = fresh();
        PaintSkinItemByIndexes(button, border, -1, &m, bmp.get(), TPoint{0, 0}, rect, 1, true, none, u"BUTTON", -1);
        EXPECT_TRUE(Changed(*bmp, kGrey)) << "PaintSkinItemByIndexes";
    }
    {
        auto bmp = fresh();
        TacCommonDataCore data;
        // This painter takes its section and indexes from the data object, so they are filled in
        // by hand before the call.
        data.SetOwnSkinManager(&m);
        data.FSkinSection = u"BUTTON";
        data.SkinIndex = button;
        data.BorderIndex = border;
        PaintCommonDataItem(data, none, false, false, true, bmp.get(), TPoint{0, 0}, rect, 0);
        EXPECT_TRUE(Changed(*bmp, kGrey)) << "PaintCommonDataItem";
    }
    {
        // Starts from zero pixels instead of grey, and the comparison below must use the same
        // value.
        auto bmp = Bitmap32(64, 32, {0});
        PaintSectionToBitmap(button, true, 0, &m, bmp.get(), rect, none);
        EXPECT_TRUE(Changed(*bmp, 0)) << "PaintSectionToBitmap";
    }
    {
        auto bmp = fresh();
        // Paints through the device context of the bitmap's canvas, not through the bitmap object
        // as the calls above do.
        PaintSkinItemToDC(button, u"BUTTON", none, &m, bmp->Canvas()->Handle(), TPoint{0, 0}, rect, 0, true);
        EXPECT_TRUE(Changed(*bmp, kGrey)) << "PaintSkinItemToDC";
    }
    {
        auto bmp = fresh();
        // The first name is not in the skin, so the second one is used, and the result tells which
        // section was painted.
        EXPECT_EQ(PaintSkinItemByName(bmp.get(), u"NOSUCH", u"BUTTON", nullptr, clBtnFace, rect, &m, 0), button);
    }
    {
        auto bmp = fresh();
        auto source = Bitmap32(64, 32, {0xFF0000FF});
        // The strips are 2 pixels wide, so column 0 is copied and column 10 is not. The sizes go
        // in as 32 and 64, the bitmap's height before its width.
        BitBltBorderStrips(bmp->Canvas()->Handle(), 0, 0, 2, source->Canvas()->Handle(), 0, 0, 32, 64);
        EXPECT_EQ(Pixel(*bmp, 0, 10), 0xFF0000FFu) << "left strip";
        EXPECT_EQ(Pixel(*bmp, 10, 10), kGrey) << "inside left alone";
    }
    {
        TAOR rects;
        CollectMaskRgnRects(rects, 64, m.ma[size_t(border)], false, 0);
        // Each rectangle collected covers a single row. The loop also passes if none is collected.
        for (const TRect& r : rects) EXPECT_EQ(r.Height(), 1);
    }
    {
        TacBackgroundInfo info;
        // Cleared first, so the global colour checked below must have been written by the query,
        // even though it returns false for a null window.
        info.Color = 0;
        EXPECT_FALSE(QueryWndBGInfo(info, nullptr, false));
        EXPECT_EQ(info.BgType, kBgTypeColor);
        EXPECT_EQ(info.Color, m.GetGlobalColor());
        // The background is a plain colour with no bitmap behind it, so the cache made from it is
        // not ready.
        const TCacheInfo cache = BGInfoToCacheInfo(info);
        EXPECT_FALSE(cache.Ready);
    }
    {
        TRect caption;
        TPoint glyph;
        // Both parts are centred vertically in the 20 pixels: the glyph at (20 - 16) / 2 = 2 and
        // the caption at (20 - 12) / 2 = 4.
        CalcGlyphCaptionLayout(TRect{0, 0, 100, 20}, TSize{16, 16}, TSize{40, 12}, 1, caption, glyph, 0, 0, 2, 0);
        EXPECT_EQ(glyph.Y, 2);
        EXPECT_EQ(caption.Top, 4);
    }
    {
        auto target = Bitmap32(40, 40, {kGrey});
        auto source = Bitmap32(12, 12, {0xFF00FF00});
        // Borders of 4 leave a 4 by 4 centre in the source and 32 by 32 in the target, so the
        // point (20, 20) lies in the stretched centre.
        StretchBorderedBitmap(target.get(), source.get(), TRect{0, 0, 40, 40}, true, 1, TRect{1, 1, 1, 1},
                              TRect{4, 4, 4, 4}, TRect{4, 4, 4, 4}, TRect{0, 0, 12, 12});
        EXPECT_EQ(Pixel(*target, 20, 20), 0xFF00FF00u);
    }
    {
        auto target = fresh();
        FillDCRect(target->Canvas()->Handle(), TRect{0, 0, 4, 4}, TColor(0x0000FF));
        // A TColor keeps red in its lowest byte and the pixel keeps it in the third, hence
        // 0x0000FF against 0xFF0000. Alpha is masked out because a GDI fill does not maintain it.
        EXPECT_EQ(Pixel(*target, 1, 1) & 0xFFFFFF, 0xFF0000u);
        FillDCEdges(target->Canvas()->Handle(), rect, 0, TColor(0x0000FF), 0, 0, 0);
        // The point is outside the 4 by 4 fill above, so it stays grey as long as the edges leave
        // the inside alone.
        EXPECT_EQ(Pixel(*target, 10, 10), kGrey);
    }
    {
        auto glyph = Bitmap32(8, 8, {0xFFFF00FF});
        auto target = fresh();
        DrawButtonGlyph(glyph.get(), target.get(), TRect{0, 0, 8, 8}, 0, 0, 0, 0, true, 0);
        EXPECT_EQ(Pixel(*target, 3, 3), kGrey) << "a glyph of its key colour only leaves the target";
    }
    {
        auto bmp = fresh();
        DrawSkinnedText(bmp.get(), u"", true, true, &m, false, button, 0, rect);
        EXPECT_FALSE(Changed(*bmp, kGrey)) << "an empty text draws nothing";
    }
}

TEST(SkinEngineServices, APngImageMadeFromPixelsDrawsWithItsAlpha) {
    // Declared first so that it outlives the image drawn under it.
    const TPngDrawingScope drawing;
    TPNGGraphic png;
    // The format is set to 32 bits because the rows are written below as one uint32_t per pixel.
    png.SetPixelFormat(pf32bit);
    png.SetSize(2, 1);
    // Opaque blue, then red at half alpha with its colour byte still at full value, so the colours
    // are not premultiplied.
    auto source = Bitmap32(2, 1, {0xFF0000FF, 0x80FF0000});
    for (int x = 0; x < 2; ++x) reinterpret_cast<uint32_t*>(png.ScanLine(0))[x] = Pixel(*source, x, 0);
    auto target = Bitmap32(2, 1, {0xFF000000});
    png.Draw(target->Canvas(), TRect{0, 0, 2, 1});
    const uint32_t opaque = Pixel(*target, 0, 0);
    EXPECT_GE(int(opaque & 0xFF), 254) << "opaque: the image (blends divide by 256)";
    // Any red or green here would mean that the channels were swapped.
    EXPECT_EQ(opaque & 0xFFFF00, 0u);
    const uint32_t half = Pixel(*target, 1, 0);
    // Red 255 at alpha 0x80 over black comes to about 128; the tolerance covers the rounding of
    // the blend.
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 2) << "half alpha: half the red over black";
}

TEST(SkinEngineServices, AnImageListGlyphDrawsInTheStateCountForm) {
    auto list = std::make_unique<TsAlphaImageList>(nullptr);
    // The list gets a size but no images, so image index 0 does not exist in it.
    list->SetWidth(8);
    list->SetHeight(8);
    auto bmp = Bitmap32(16, 16, {kGrey});
    DrawImageListGlyph(list.get(), bmp.get(), 0, 0, 1, 0, 0, clNone, 0);
    EXPECT_FALSE(Changed(*bmp, kGrey)) << "an empty list draws nothing";
}

} // namespace skin_engine_services
