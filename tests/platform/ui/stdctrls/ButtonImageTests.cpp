// A push button's image from its image list, painted by the button itself:
// placed by ImageAlignment and ImageMargins, the image of each state (hot
// under the pointer, pressed and moved one pixel, selected while focused,
// disabled), ImageIndex for a state whose index names no image.

#include "../ControlFixture.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/desktop/Desktop.h"

namespace buttonimagetest {

// Checks where a push button puts its image and caption, and which image it paints in each state.
// The layout function is tested alone, on plain numbers. The fixture then shows a form with a list
// of five images, each one flat colour, so that a single pixel read back tells which image was
// painted. Those reads come from the form's window surface, after pending messages and paints have
// run. A second button holds the focus from the start, because a focused button would show its
// selected image instead of the normal one.
constexpr int kSide = 16;
// Normal, hot, pressed, selected, disabled.
constexpr TColor kColours[] = {0x2040C0, 0x30C050, 0xC03070, 0x70A0E0, 0x505090};

TEST(ButtonImageLayout, TheImageKeepsToItsEdgeAndTheCaptionIsCentredInTheRest) {
    // A 120 x 60 button, a 16 x 16 image, a 32 x 16 caption, margins left 2,
    // top 3, right 4, bottom 5.
    const TImageMargins margins{2, 3, 4, 5};
    // The expected numbers follow from a fixed 3 pixel inset plus the margin on the image's own
    // edge: at the left 3 + 2 = 5, at the right 120 - 3 - 4 = 113. Across the other axis the image
    // is centred without regard to margins, (60 - 16) / 2 = 22. The caption is centred between the
    // image and the far edge of the button: (21 + 120 - 32) / 2 rounds down to 54. With iaCenter
    // no margin counts, and image and caption overlap.
    struct TCase {
        const char* name;
        TImageAlignment alignment;
        TSize image;
        TRect imageRect, text;
    } cases[] = {
        {"left", TImageAlignment::iaLeft, {16, 16}, {5, 22, 21, 38}, {54, 22, 86, 38}},
        {"right", TImageAlignment::iaRight, {16, 16}, {97, 22, 113, 38}, {32, 22, 64, 38}},
        {"top", TImageAlignment::iaTop, {16, 16}, {52, 6, 68, 22}, {44, 33, 76, 49}},
        {"bottom", TImageAlignment::iaBottom, {16, 16}, {52, 36, 68, 52}, {44, 10, 76, 26}},
        {"centre", TImageAlignment::iaCenter, {16, 16}, {52, 22, 68, 38}, {44, 22, 76, 38}},
        {"no image", TImageAlignment::iaLeft, {0, 0}, {}, {44, 22, 76, 38}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TButtonImageLayout placed =
            LayOutButtonImage(TSize{120, 60}, c.image, TSize{32, 16}, c.alignment, margins);
        EXPECT_EQ(placed.image, c.imageRect);
        EXPECT_EQ(placed.text, c.text);
    }
    // A caption wider than the room: its far edge mirrors its near one.
    const TButtonImageLayout wide =
        LayOutButtonImage(TSize{40, 20}, TSize{0, 0}, TSize{60, 30}, TImageAlignment::iaCenter, {});
    // (40 - 60) / 2 = -10 and (20 - 30) / 2 = -5, so the text rectangle passes the button on all
    // sides instead of being clipped to it.
    EXPECT_EQ(wide.text, (TRect{-10, -5, 50, 25}));
}

class ButtonImage : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({0, 0, 320, 240});
        images = new TImageList(form, kSide, kSide);
        // Images are added in the order of kColours, so index i in the list is the image of
        // kColours[i]; the index setters below and the expected colours rely on that.
        for (const TColor colour : kColours) {
            TBitmap image;
            image.SetPixelFormat(pf32bit);
            image.SetSize(kSide, kSide);
            image.Canvas()->Brush()->SetColor(colour);
            image.Canvas()->FillRect(TRect{0, 0, kSide, kSide});
            images->Add(&image, nullptr);
        }
        button = MakeButton(TRect{10, 10, 110, 40});
        button->SetImages(images);
        button->SetImageIndex(0);
        button->SetHotImageIndex(1);
        button->SetPressedImageIndex(2);
        button->SetSelectedImageIndex(3);
        button->SetDisabledImageIndex(4);
        other = MakeButton(TRect{10, 100, 110, 130});
        other->SetFocus();
    }
    TButton* MakeButton(TRect bounds) {
        auto* b = new TButton(form);
        b->SetBoundsRect(bounds);
        b->SetCaption(u"确定");
        b->SetParent(form);
        return b;
    }
    // A pixel of the button as painted, in its client coordinates.
    TColor Pixel(TButton* b, int x, int y) {
        // A state change may leave its paint pending, so messages and idle work are run before the
        // surface is read.
        PumpMessages();
        RunUntilIdle();
        HWND top = form->Handle();
        RECT window;
        GetWindowRect(top, &window);
        const TPoint origin = b->ClientToScreen({x, y});
        // The surface starts at the window's outer corner, not at the client area, hence the
        // detour through screen coordinates.
        const uint32_t rgb = WindowSurface(top)->Pixel(origin.X - window.left, origin.Y - window.top) & 0xFFFFFF;
        // The surface holds red in the high byte and TColor holds it in the low one, so the two
        // are swapped: 0xC04020 read from the surface becomes 0x2040C0, the first of kColours.
        return TColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
    }
    // Row by row from the top left, so two buttons can be compared as vectors only if they have
    // the same size.
    std::vector<TColor> Pixels(TButton* b) {
        std::vector<TColor> all;
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x) all.push_back(Pixel(b, x, y));
        return all;
    }
    void PointerTo(TControl* c, int x, int y) {
        const TPoint p = c->ClientToScreen({x, y});
        DesktopMouseMove({p.X, p.Y});
        PumpMessages();
    }

    TForm* form = nullptr;
    TImageList* images = nullptr;
    TButton* button = nullptr;
    TButton* other = nullptr;
};

TEST_F(ButtonImage, EachStateShowsItsImageAndAnIndexNamingNoImageShowsImageIndex) {
    // The image at the left, 3 pixels in, centred down the 30 pixels: 3..19 x 7..23.
    struct TCase {
        const char* name;
        int hotIndex, disabledIndex;
        // make brings the button into the state and undo must take it back to normal, since the
        // cases share one button.
        std::function<void()> make, undo;
        // How far the image moves right and down in this state; the sampled points move with it.
        int shift;
        TColor shown;
    };
    const auto nothing = [] {};
    const auto hover = [this] { PointerTo(button, 50, 15); };
    // The point (200, 200) of the form lies outside both buttons.
    const auto unhover = [this] { PointerTo(form, 200, 200); };
    const TCase cases[] = {
        {"normal", 1, 4, nothing, nothing, 0, kColours[0]},
        {"hot", 1, 4, hover, unhover, 0, kColours[1]},
        {"hot, its index past the list", 9, 4, hover, unhover, 0, kColours[0]},
        {"pressed", 1, 4, [this] { button->Perform(BM_SETSTATE, 1, 0); },
         [this] { button->Perform(BM_SETSTATE, 0, 0); }, 1, kColours[2]},
        {"focused", 1, 4, [this] { button->SetFocus(); }, [this] { other->SetFocus(); }, 0, kColours[3]},
        {"disabled", 1, 4, [this] { button->SetEnabled(false); }, [this] { button->SetEnabled(true); }, 0,
         kColours[4]},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetHotImageIndex(c.hotIndex);
        button->SetDisabledImageIndex(c.disabledIndex);
        c.make();
        // The middle of the 16 x 16 image, which starts at (3, 7): 3 + 8 = 11 and 7 + 8 = 15. The
        // corner checked next would miss if the image were off by a pixel to the right or down.
        EXPECT_EQ(Pixel(button, 11 + c.shift, 15 + c.shift), c.shown);
        EXPECT_EQ(Pixel(button, 3 + c.shift, 7 + c.shift), c.shown) << "top-left corner";
        if (c.shift) {
            // With the image moved to (4, 8), its old corner must no longer show its colour.
            EXPECT_NE(Pixel(button, 3, 7), c.shown);
        }
        c.undo();
        EXPECT_EQ(Pixel(button, 11, 15), kColours[0]) << "back";
    }
    // Disabled without an image of its own: ImageIndex greyed, none of the colours.
    button->SetDisabledImageIndex(-1);
    button->SetEnabled(false);
    const TColor greyed = Pixel(button, 11, 15);
    for (const TColor colour : kColours) EXPECT_NE(greyed, colour);
}

TEST_F(ButtonImage, WithoutAnImageTheButtonPaintsAsAPlainOneAndAFreedListIsLetGo) {
    TButton* plain = MakeButton(TRect{150, 10, 250, 40});
    const std::vector<TColor> plainPixels = Pixels(plain);
    // The same 100 x 30 size and the same caption as the plain button, so their pixels can be
    // compared one for one.
    button->SetBoundsRect(TRect{150, 50, 250, 80});
    EXPECT_TRUE(button->HasImage());
    EXPECT_NE(Pixels(button), plainPixels);
    // The list and the other four indexes stay set; without ImageIndex the button in its normal
    // state still counts as having no image.
    button->SetImageIndex(-1);
    EXPECT_FALSE(button->HasImage());
    EXPECT_EQ(Pixels(button), plainPixels);

    button->SetImageIndex(2);
    EXPECT_EQ(Pixel(button, 11, 15), kColours[2]);
    // The list goes before the button that refers to it. The button has to drop its pointer by
    // itself, and the index of 2 it still has must not bring an image back.
    delete images;
    images = nullptr;
    EXPECT_EQ(button->Images(), nullptr);
    EXPECT_FALSE(button->HasImage());
    EXPECT_EQ(Pixels(button), plainPixels);
}

TEST_F(ButtonImage, TheImagePropertiesArePublishedWithTheirDefaults) {
    TButton* fresh = MakeButton(TRect{150, 10, 250, 40});
    EXPECT_EQ(fresh->Images(), nullptr);
    // -1 means no image is named, for the normal state as for the others.
    for (const int index : {fresh->ImageIndex(), fresh->HotImageIndex(), fresh->PressedImageIndex(),
                            fresh->SelectedImageIndex(), fresh->DisabledImageIndex()})
        EXPECT_EQ(index, -1);
    EXPECT_EQ(fresh->ImageAlignment(), TImageAlignment::iaLeft);
    EXPECT_EQ(fresh->ImageMargins(), TImageMargins{});
    for (const char* name : {"Images", "ImageIndex", "HotImageIndex", "PressedImageIndex", "SelectedImageIndex",
                             "DisabledImageIndex", "ImageAlignment"})
        EXPECT_NE(GetPropInfo(fresh, String::FromUtf8(name)), nullptr) << name;
}

} // namespace buttonimagetest
