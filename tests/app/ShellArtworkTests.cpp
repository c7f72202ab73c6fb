// The shell's pictures: the data module's image lists and the toolbar's banner.

#include <gtest/gtest.h>

#include "app/program/DataModule.h"
#include "app/program/ShellArtwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/graphics/Picture.h"

namespace {

// The pixels of picture Index of List drawn on a ground of one colour.
std::vector<TColor> DrawnOn(TImageList& list, int index, TColor ground) {
    TBitmap bitmap;
    bitmap.SetSize(list.Width(), list.Height());
    bitmap.Canvas()->Brush()->SetColor(ground);
    bitmap.Canvas()->FillRect({0, 0, list.Width(), list.Height()});
    list.Draw(bitmap.Canvas(), 0, 0, index);
    std::vector<TColor> pixels;
    for (int y = 0; y < list.Height(); ++y)
        for (int x = 0; x < list.Width(); ++x) pixels.push_back(bitmap.Canvas()->Pixel(x, y));
    return pixels;
}

// Every picture of every list shows something and lets its ground through
// around it: a strip that lost its alpha, a blank picture or a list of the
// wrong size is caught.
TEST(ShellArtwork, EachImageListHoldsItsPicturesOnATransparentGround) {
    TdmGlobal module(nullptr);
    struct TCase {
        const char* name;
        TImageList* list;
        int size;
        int count;
    };
    const TCase cases[] = {
        {"explorer", module.ilExplorer(), 16, kExplorerImageCount},
        {"toolbar", module.ilToolbar(), 48, kToolbarImageCount},
        {"task list", module.ilList(), 16, kListImageCount},
        {"pictures", module.ilImages(), 32, kPictureImageCount},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list->Width(), c.size);
        EXPECT_EQ(c.list->Height(), c.size);
        ASSERT_EQ(c.list->Count(), c.count);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const std::vector<TColor> onWhite = DrawnOn(*c.list, i, clWhite);
            const std::vector<TColor> onBlack = DrawnOn(*c.list, i, clBlack);
            int opaque = 0, seeThrough = 0;
            for (size_t p = 0; p < onWhite.size(); ++p) {
                if (onWhite[p] == onBlack[p]) ++opaque;
                if (onWhite[p] == clWhite && onBlack[p] == clBlack) ++seeThrough;
            }
            const int area = c.size * c.size;
            EXPECT_GT(opaque, area / 16);
            EXPECT_GT(seeThrough, area / 20);
        }
    }
}

// The banner fills the toolbar's place and carries the product's name in
// light letters on its dark band, right of the emblem.
TEST(ShellArtwork, TheBannerShowsTheNameInItsPlace) {
    TPicture banner;
    LoadShellBanner(banner);
    TBitmap* bitmap = banner.Bitmap();
    ASSERT_EQ(bitmap->Width(), kShellBannerWidth);
    ASSERT_EQ(bitmap->Height(), kShellBannerHeight);
    int light = 0, dark = 0;
    for (int y = 0; y < kShellBannerHeight; ++y)
        for (int x = 70; x < 360; ++x) {
            const TColor pixel = bitmap->Canvas()->Pixel(x, y);
            const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
            if (r > 230 && g > 230 && b > 230) ++light;
            if (r < 60 && g < 150) ++dark;
        }
    EXPECT_GT(light, 800);
    EXPECT_GT(dark, 290 * kShellBannerHeight / 4);
}

} // namespace
