// A toolbar button's image drawn into the button's bitmap: where it goes (list
// mode, captions, drop-down buttons, the pressed shift), which list it comes
// from (the hot list in the hot and pressed states when it holds the image),
// and how it is laid over the bitmap: an alpha image list by its alpha, a
// plain one with its background (or the key colour) left out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "skinning/common/ToolButtonGlyph.h"
#include "skins/AlphaImageList.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"

namespace toolbuttonglyphtest {

using skinningtest::BitmapPixel;

// Differs from each image colour, so a pixel still in this colour is one that the drawing left
// alone.
constexpr TColor kMarker = 0x0A0B0C;
// Each list has its own colour, so a single pixel tells which list the image came from.
constexpr TColor kImage = 0x2040C0, kHotImage = 0x30A050, kAlphaImage = 0xB03070;
constexpr int kSide = 16, kHole = 4; // 16 x 16 images with a see-through 4 x 4 top-left corner

// A 32-bit 16 x 16 image of Colour, its top-left corner in Hole (alpha 0 when Alpha).
std::unique_ptr<TBitmap> Picture(TColor colour, TColor hole, bool alpha) {
    std::unique_ptr<TBitmap> bmp = CreateBmp32(kSide, kSide);
    FillRect32(bmp.get(), TRect{0, 0, kSide, kSide}, colour, 255);
    // Laid over the first fill, so the order matters. For a masked list the corner stays opaque in
    // the key colour; for an alpha list its alpha of 0 makes it see-through.
    FillRect32(bmp.get(), TRect{0, 0, kHole, kHole}, hole, alpha ? 0 : 255);
    return bmp;
}

// Each channel within 1: an opaque pixel blended by its alpha (x * 255 >> 8).
using skinningtest::Near;

// The form owns the lists, the bar and the button; the raw pointers are valid only while it lives.
class ToolButtonGlyph : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(20, 20, 400, 200);
        images = new TImageList(form.get(), kSide, kSide);
        images->AddMasked(Picture(kImage, clFuchsia, false).get(), clFuchsia);
        // Two images here against one in the hot list make index 1 the case of an image that the
        // hot list does not hold.
        images->AddMasked(Picture(kImage, clFuchsia, false).get(), clFuchsia);
        hot = new TImageList(form.get(), kSide, kSide);
        hot->AddMasked(Picture(kHotImage, clFuchsia, false).get(), clFuchsia);
        bar = new TToolBar(form.get());
        bar->SetButtonWidth(40);
        bar->SetButtonHeight(36);
        bar->SetImages(images);
        // The owner given to the constructor frees the bar, while the parent set here gives it its
        // place on the form. Both are needed, and the same goes for the button.
        bar->SetParent(form.get());
        button = new TToolButton(form.get());
        button->SetImageIndex(0);
        button->SetParent(bar);
        form->Show();
    }
    void TearDown() override {
        // Destroying the form frees all the controls and lists with it, before the base fixture is
        // taken down.
        form.reset();
        TSkinningTest::TearDown();
    }
    // The button's bitmap, all marker.
    std::unique_ptr<TBitmap> ButtonBitmap() {
        // The bitmap has the button's present size, so it must be made after any change of style
        // or mode, and its coordinates are those of the button.
        std::unique_ptr<TBitmap> bmp = CreateBmp32(button->Width(), button->Height());
        FillRect32(bmp.get(), TRect{0, 0, bmp->Width(), bmp->Height()}, kMarker, 255);
        return bmp;
    }

    std::unique_ptr<TForm> form;
    TImageList* images = nullptr;
    TImageList* hot = nullptr;
    TToolBar* bar = nullptr;
    TToolButton* button = nullptr;
};

// Selected or checked gives 2 whatever else is set, even disabled. Otherwise the empty set and
// disabled alone give 0, and the other sets listed give 1, so disabled together with hot counts as
// hot.
TEST_F(ToolButtonGlyph, TheDrawingStateBySet) {
    struct TCase {
        TCustomDrawState state;
        int drawState;
    };
    const TCase cases[] = {
        {{}, 0},
        {{cdsDisabled}, 0},
        {{cdsDisabled, cdsHot}, 1},
        {{cdsHot}, 1},
        {{cdsFocused}, 1},
        {{cdsGrayed}, 1},
        {{cdsDefault}, 1},
        {{cdsSelected}, 2},
        {{cdsChecked}, 2},
        {{cdsChecked, cdsHot}, 2},
        {{cdsSelected, cdsDisabled}, 2},
    };
    for (const TCase& c : cases) {
        String names;
        // Flags are listed by number so that a failure tells which set was meant.
        for (TCustomDrawStateFlag flag : c.state) names += u" " + String::FromUtf8(std::to_string(int(flag)));
        EXPECT_EQ(ToolButtonDrawState(c.state), c.drawState) << "flags" << names.ToUtf8();
    }
}

// For a 40 x 36 button the plain image lies at (40 - 16) / 2 + 1 = 13 across and (36 - 16) / 2 =
// 10 down, and pressing moves it to 14, 11. A drop-down button takes it 8 pixels further left.
// List mode fixes the left at 5 and ignores captions.
TEST_F(ToolButtonGlyph, TheImagesRectangleByLayout) {
    struct TCase {
        const char* name;
        bool list, captions;
        TToolButtonStyle style;
        int drawState;
    };
    const TCase cases[] = {
        {"plain", false, false, tbsButton, 0},
        {"plain, pressed", false, false, tbsButton, 2},
        {"drop-down", false, false, tbsDropDown, 1},
        {"captions", false, true, tbsButton, 0},
        {"list", true, false, tbsButton, 0},
        {"list with captions", true, true, tbsButton, 1},
        {"list, pressed", true, false, tbsButton, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetList(c.list);
        bar->SetShowCaptions(c.captions);
        button->SetStyle(c.style);
        const std::unique_ptr<TBitmap> bmp = ButtonBitmap();
        const int w = button->Width(), h = button->Height();
        // A button no larger than its image would make the centring offsets zero or negative, so
        // the case stops here.
        ASSERT_GT(w, kSide);
        ASSERT_GT(h, kSide);
        // Room for the caption is taken from the height before centring, so the image rises by
        // half of it: a text height of 13 gives 16, and in a 36 pixel button the top goes from 10
        // to 2.
        const int caption = c.captions ? bmp->Canvas()->TextHeight(u"A") + 3 : 0;
        const int shift = c.drawState == 2 ? 1 : 0;
        TPoint at;
        if (c.list)
            at = TPoint{5, (h - kSide) / 2};
        else
            at = TPoint{(w - kSide) / 2 - (c.style == tbsDropDown ? 8 : 0) + 1, (h - kSide - caption) / 2};
        at.X += shift;
        at.Y += shift;
        EXPECT_EQ(ToolButtonGlyphRect(bar, button, bmp.get(), c.drawState),
                  (TRect{at.X, at.Y, at.X + kSide, at.Y + kSide}));
    }
}

// The image spans columns 5 to 20, so 4 and 21 must still be marker; the rows just above and below
// it are probed the same way. The probes through its middle avoid the 4 x 4 corner, which is
// checked last.
TEST_F(ToolButtonGlyph, AListModeImageLiesFivePixelsFromTheLeftAndCentred) {
    bar->SetList(true);
    const std::unique_ptr<TBitmap> bmp = ButtonBitmap();
    PaintToolButtonGlyph(bar, button, TCustomDrawState{}, bmp.get());
    const int top = (button->Height() - kSide) / 2;
    EXPECT_EQ(BitmapPixel(bmp.get(), 4, top + 8), kMarker);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + kHole, top + 8), kImage);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + kSide - 1, top + 8), kImage);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + kSide, top + 8), kMarker);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + 8, top - 1), kMarker);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + 8, top + kHole), kImage);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + 8, top + kSide - 1), kImage);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5 + 8, top + kSide), kMarker);
    EXPECT_EQ(BitmapPixel(bmp.get(), 5, top), kMarker) << "the masked corner is left out";
}

// The hot list is used only if the state is hot or pressed and the index is within it. Index 1 in
// the hot state falls back to the normal list, so the image does not vanish.
TEST_F(ToolButtonGlyph, TheHotListServesTheHotAndPressedStatesWhenItHoldsTheImage) {
    bar->SetList(true);
    bar->SetHotImages(hot);
    struct TCase {
        const char* name;
        int imageIndex;
        TCustomDrawState state;
        TColor shown;
    };
    const TCase cases[] = {
        {"normal", 0, {}, kImage},
        {"disabled", 0, {cdsDisabled}, kImage},
        {"hot", 0, {cdsHot}, kHotImage},
        {"pressed", 0, {cdsSelected}, kHotImage},
        {"hot, beyond the hot list", 1, {cdsHot}, kImage},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetImageIndex(c.imageIndex);
        const std::unique_ptr<TBitmap> bmp = ButtonBitmap();
        // The expected list is derived from the expected colour, so the choice of list and the
        // drawn pixel are held to the same answer.
        EXPECT_EQ(ToolButtonImageList(bar, button, ToolButtonDrawState(c.state)), c.shown == kHotImage ? hot : images);
        PaintToolButtonGlyph(bar, button, c.state, bmp.get());
        const TRect r = ToolButtonGlyphRect(bar, button, bmp.get(), ToolButtonDrawState(c.state));
        // Eight pixels in from the corner is well clear of the masked 4 x 4 area, and the
        // rectangle already includes the pressed shift.
        EXPECT_EQ(BitmapPixel(bmp.get(), r.Left + 8, r.Top + 8), c.shown);
    }
    bar->SetHotImages(nullptr);
}

TEST_F(ToolButtonGlyph, APlainListLeavesItsBackgroundOutAndAnAlphaListBlends) {
    bar->SetList(true);
    // Plain lists: the background colour is the key (the default key where it is clNone).
    for (const TColor background : {TColor(clNone), TColor(0x00FF00)}) {
        SCOPED_TRACE(background == clNone ? "no background colour" : "a background colour");
        images->SetBkColor(background);
        // The key follows the list's background colour, so it must be asked for again after each
        // change of that colour.
        EXPECT_EQ(ToolImageKeyColor(images), background == clNone ? TColor(0xFF00FF) : background);
        const std::unique_ptr<TBitmap> image = LoadToolImage(images, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), kSide);
        // The loaded picture shows the key colour where the image is masked; drawing then skips
        // that colour, which is why the marker survives at the same corner below.
        EXPECT_EQ(BitmapPixel(image.get(), 0, 0), ToolImageKeyColor(images));
        EXPECT_EQ(BitmapPixel(image.get(), 8, 8), kImage);
        const std::unique_ptr<TBitmap> bmp = ButtonBitmap();
        PaintToolButtonGlyph(bar, button, TCustomDrawState{}, bmp.get());
        const TRect r = ToolButtonGlyphRect(bar, button, bmp.get(), 0);
        EXPECT_EQ(BitmapPixel(bmp.get(), r.Left, r.Top), kMarker);
        EXPECT_EQ(BitmapPixel(bmp.get(), r.Left + 8, r.Top + 8), kImage);
    }
    images->SetBkColor(clNone);
    // The list holds two images, so index 2 is the first one past the end. Both this and a missing
    // list give null instead of an empty bitmap.
    EXPECT_EQ(LoadToolImage(images, 2), nullptr);
    EXPECT_EQ(LoadToolImage(nullptr, 0), nullptr);

    auto* alpha = new TsAlphaImageList(form.get());
    alpha->SetSize(kSide, kSide);
    // No mask is passed: the picture's own alpha channel says what is see-through.
    alpha->Add(Picture(kAlphaImage, 0, true).get(), nullptr);
    ASSERT_EQ(alpha->Count(), 1);
    bar->SetImages(alpha);
    // One state for each drawing state 0, 1 and 2. The bar has no hot list here, so the alpha list
    // serves all three.
    for (const TCustomDrawState state : {TCustomDrawState{}, TCustomDrawState{cdsHot}, TCustomDrawState{cdsChecked}}) {
        const std::unique_ptr<TBitmap> bmp = ButtonBitmap();
        PaintToolButtonGlyph(bar, button, state, bmp.get());
        const TRect r = ToolButtonGlyphRect(bar, button, bmp.get(), ToolButtonDrawState(state));
        EXPECT_EQ(BitmapPixel(bmp.get(), r.Left, r.Top), kMarker) << "alpha 0";
        // The blend can lose one step even at full alpha: the channel 0xB0 is 176, and 176 * 255
        // >> 8 is 175. An exact comparison would fail.
        EXPECT_TRUE(Near(BitmapPixel(bmp.get(), r.Left + 8, r.Top + 8), kAlphaImage)) << "opaque";
    }
    bar->SetImages(images);
}

TEST_F(ToolButtonGlyph, NothingWithoutAnImage) {
    // One bitmap goes through all the calls, so a stray pixel from any of them is still there at
    // the end.
    const std::unique_ptr<TBitmap> bmp = ButtonBitmap();
    // Below the first index and past the last one, in the hot state and with no hot list to turn
    // to.
    for (const int index : {-1, 5}) {
        button->SetImageIndex(index);
        PaintToolButtonGlyph(bar, button, TCustomDrawState{cdsHot}, bmp.get());
    }
    bar->SetImages(nullptr);
    button->SetImageIndex(0);
    PaintToolButtonGlyph(bar, button, TCustomDrawState{}, bmp.get());
    // A missing bar or a missing bitmap has to be a quiet no-op, as is a bar without an image
    // list.
    PaintToolButtonGlyph(nullptr, button, TCustomDrawState{}, bmp.get());
    PaintToolButtonGlyph(bar, button, TCustomDrawState{}, nullptr);
    // The whole bitmap is scanned, not just the image's rectangle, so drawing in a wrong place is
    // caught too.
    for (int y = 0; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x) ASSERT_EQ(BitmapPixel(bmp.get(), x, y), kMarker) << x << "," << y;
}

} // namespace toolbuttonglyphtest
