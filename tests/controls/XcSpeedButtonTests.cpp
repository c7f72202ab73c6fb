/*
 * Drives speed buttons with mouse messages, timer steps and paint requests, and checks clicks,
 * group state, glyph pictures, drop-down menus and action links. The fixture shows a form and puts
 * 25 x 25 buttons on it. Mouse messages go straight to the control through Perform, while the menu
 * test also sends real queued messages through the form's window. Painting is judged by reading
 * pixels back from an off-screen bitmap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/XcSpeedButton.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/message/Messages.h"

namespace {

// Leaves a click at the button behind in the queue, as closing a menu with the mouse does.
class TXcSpeedTestMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Shows no menu, only records the point. It runs while the button is still handling its
    // mouse-down, so the click is posted rather than sent and arrives only when the test pumps
    // messages.
    void Popup(int x, int y) override {
        shownAt.push_back({x, y});
        PostMessageW(leftBehindFor, WM_LBUTTONDOWN, MK_LBUTTON, leftBehindAt);
        PostMessageW(leftBehindFor, WM_LBUTTONUP, 0, leftBehindAt);
    }
    std::vector<TPoint> shownAt;
    // Must be set before the menu pops up: with a null window the messages would go to the
    // thread's queue and reach no control.
    HWND leftBehindFor = nullptr;
    // Packed client coordinates of that window, not of the button.
    LPARAM leftBehindAt = 0;
};

// A 16 x 16 glyph on fuchsia: a red square, a blue pixel and a button-face pixel in it.
std::unique_ptr<TBitmap> SampleSpeedGlyph(int cells = 1) {
    // Only the first cell gets the square and the two pixels; further cells stay plain fuchsia.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(16 * cells, 16);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect({0, 0, 16 * cells, 16});
    canvas->Brush()->SetColor(clRed);
    // The right and bottom edges are excluded, so red covers 4 to 11 both ways and (12, 12) is the
    // first point outside the diagonal corner.
    canvas->FillRect({4, 4, 12, 12});
    SetPixel(canvas->Handle(), 5, 5, RGB(0, 0, 255));
    // SetPixel needs a real colour value, so the system colour is resolved first.
    SetPixel(canvas->Handle(), 6, 6, ColorToRGB(clBtnFace));
    return bitmap;
}

class XcSpeedButtonTest : public FormTest {
protected:
    // The form owns the button, so a test deletes one only when its end is part of the check or it
    // would be in the way.
    TXcCustomSpeedButton* AddButton(int left) {
        auto* button = new TXcCustomSpeedButton(form);
        button->SetBounds(left, 10, 25, 25);
        button->SetParent(form);
        return button;
    }
    // Coordinates are relative to the control. The WORD casts keep -1 as 0xFFFF, which the
    // receiver can read back as a signed -1.
    static void Mouse(TControl* control, UINT message, int x, int y) {
        control->Perform(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(WORD(x), WORD(y)));
    }
    static void ClickAt(TControl* control, int x = 5, int y = 5) {
        Mouse(control, WM_LBUTTONDOWN, x, y);
        Mouse(control, WM_LBUTTONUP, x, y);
    }
    // The prepared picture of a state drawn on white.
    static std::unique_ptr<TDibDc> Picture(TXcxButtonGlyph* glyph, TXcButtonPaintState state) {
        // A missing picture is reported with EXPECT, because ASSERT cannot be used in a function
        // that returns a value. The untouched bitmap is returned then, and the caller goes on
        // without a null pointer.
        auto dib = std::make_unique<TDibDc>(16, 16);
        const TXcGlyphPicture picture = glyph->StatePicture(state);
        EXPECT_TRUE(picture);
        if (picture) ImageList_Draw(picture.List->Handle(), picture.Index, dib->dc, 0, 0, ILD_NORMAL);
        return dib;
    }

    // Has to stay above form, whose initialiser already creates and shows a window.
    TStartedUiUnits units_;
    TForm* form = ShownForm({100, 100, 500, 400});
};

TEST_F(XcSpeedButtonTest, AReleaseClicksOnlyInsideAndTheRowJustBelowCountsAsInside) {
    TXcCustomSpeedButton* button = AddButton(10);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    struct Case {
        int x, y;
        int clicks;
    } const cases[] = {{12, 12, 1}, {0, 0, 1}, {24, 24, 1}, {12, 25, 1}, {25, 12, 0}, {12, 26, 0}, {-1, 12, 0}, {12, -1, 0}};
    // The button covers 0 to 24 both ways. (12, 25) still clicks, while (12, 26) and (25, 12) do
    // not, so the extra row exists only at the bottom. Each press starts inside at (5, 5), and the
    // button comes up again whether or not it clicked.
    for (const Case& c : cases) {
        clicks = 0;
        Mouse(button, WM_LBUTTONDOWN, 5, 5);
        EXPECT_EQ(button->PaintState(), bpsDown);
        Mouse(button, WM_MOUSEMOVE, c.x, c.y);
        Mouse(button, WM_LBUTTONUP, c.x, c.y);
        EXPECT_EQ(clicks, c.clicks) << c.x << "," << c.y;
        EXPECT_EQ(button->PaintState(), bpsUp) << c.x << "," << c.y;
    }
}

TEST_F(XcSpeedButtonTest, TwoButtonsOfAGroupReleaseEachOther) {
    TXcCustomSpeedButton* first = AddButton(10);
    TXcCustomSpeedButton* second = AddButton(40);
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    ClickAt(first);
    EXPECT_TRUE(first->Down());
    EXPECT_EQ(first->PaintState(), bpsExclusive);
    ClickAt(second);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down());
    EXPECT_EQ(first->PaintState(), bpsUp);
    // The first button was released by the second, so this click presses it again rather than
    // letting it up.
    ClickAt(first);
    EXPECT_TRUE(first->Down());
    EXPECT_FALSE(second->Down());

    TXcCustomSpeedButton* single = AddButton(70);
    single->SetDown(true);
    EXPECT_FALSE(single->Down()) << "without a group a button is never down";
}

TEST_F(XcSpeedButtonTest, AllowTimerClicksAgainAfterTheInitialPauseThenAtTheRepeatInterval) {
    TXcCustomSpeedButton* button = AddButton(10);
    button->SetAllowTimer(true);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    Mouse(button, WM_LBUTTONDOWN, 5, 5);
    struct Step {
        uint64_t elapse;
        int clicks;
    } const steps[] = {{499, 0}, {1, 1}, {99, 1}, {1, 2}, {100, 3}, {100, 4}};
    // The steps add up: nothing at 499 ms, the first click at 500, nothing new at 599, then one
    // click each at 600, 700 and 800.
    for (const Step& s : steps) {
        Elapse(s.elapse);
        EXPECT_EQ(clicks, s.clicks) << "after " << s.elapse;
    }
    Mouse(button, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 5) << "the release clicks once more";
    // Time for ten more repeats, had the timer kept running.
    Elapse(1000);
    EXPECT_EQ(clicks, 5) << "the timer stopped with the release";
}

TEST_F(XcSpeedButtonTest, AGlyphOfWholeCellsSetsNumGlyphsUpToFive) {
    struct Case {
        int width, height, numGlyphs;
    } const cases[] = {{32, 16, 2}, {96, 16, 1}, {80, 16, 5}, {16, 16, 1}, {40, 16, 3}};
    for (const Case& c : cases) {
        TXcCustomSpeedButton* button = AddButton(10);
        // Starting from 3 tells a count that was set from one left alone. 32 x 16 holds two cells;
        // 96 x 16 holds six, over the limit, and gives 1; 40 x 16 is no whole number of cells and
        // keeps the 3.
        button->SetNumGlyphs(3);
        TBitmap bitmap;
        bitmap.SetSize(c.width, c.height);
        button->SetGlyph(&bitmap);
        EXPECT_EQ(button->NumGlyphs(), c.numGlyphs) << c.width << " x " << c.height;
        delete button;
    }
    TXcCustomSpeedButton* button = AddButton(10);
    button->SetNumGlyphs(2);
    button->SetNumGlyphs(0);
    EXPECT_EQ(button->NumGlyphs(), 2) << "0 is ignored";
}

TEST_F(XcSpeedButtonTest, AMarginBelowMinusOneIsIgnored) {
    TXcCustomSpeedButton* button = AddButton(10);
    // One button goes through all the pairs, so a refused value reads back as the last accepted
    // one: -2 leaves 3, and after -1 is taken, -5 leaves -1.
    for (auto [written, read] : {std::pair{3, 3}, {-2, 3}, {-1, -1}, {-5, -1}}) {
        button->SetMargin(written);
        EXPECT_EQ(button->Margin(), read) << written;
    }
}

TEST_F(XcSpeedButtonTest, TheDisabledPictureIsEmbossedAndTheInactiveOneGreyByLuminance) {
    TXcCustomSpeedButton* button = AddButton(10);
    // The sample bitmap dies at the end of this statement, so the pictures built below depend on
    // pixels the button keeps for itself.
    button->SetGlyph(SampleSpeedGlyph().get());
    ASSERT_EQ(button->Glyph()->TransparentColor(), clFuchsia);
    const COLORREF white = RGB(255, 255, 255);

    const auto disabled = Picture(button->ButtonGlyph(), bpsDisabled);
    EXPECT_EQ(disabled->At(8, 8), ColorToRGB(clBtnShadow)) << "the shape in shadow";
    // The square ends at 11. Moved by one pixel it reaches 12, so this point belongs to the
    // highlight alone.
    EXPECT_EQ(disabled->At(12, 12), ColorToRGB(clBtnHighlight)) << "its highlight one pixel right and down";
    EXPECT_EQ(disabled->At(2, 2), white) << "the key stays transparent";

    const auto inactive = Picture(button->ButtonGlyph(), bpsInactive);
    // The division drops the fraction: 77 x 255 = 19635, and 19635 div 256 = 76.
    EXPECT_EQ(inactive->At(8, 8), RGB(76, 76, 76)) << "red: 77 x 255 div 256";
    EXPECT_EQ(inactive->At(5, 5), RGB(28, 28, 28)) << "blue: 29 x 255 div 256";
    EXPECT_EQ(inactive->At(6, 6), ColorToRGB(clBtnFace)) << "the button face stays";
    EXPECT_EQ(inactive->At(2, 2), white);

    const auto up = Picture(button->ButtonGlyph(), bpsUp);
    EXPECT_EQ(up->At(8, 8), RGB(255, 0, 0));
}

TEST_F(XcSpeedButtonTest, AFlatButtonAwayFromTheMousePaintsItsGlyphGrey) {
    TXcCustomSpeedButton* button = AddButton(10);
    button->SetGlyph(SampleSpeedGlyph().get());
    button->SetFlat(true);
    TDibDc dib(25, 25);
    // No mouse message has reached the button, so being flat it paints its inactive picture. The
    // square has 64 pixels less the two special ones; asking for more than 40 leaves some room.
    button->Perform(WM_PAINT, WPARAM(dib.dc));
    int grey = 0, red = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            grey += dib.At(x, y) == RGB(76, 76, 76);
            red += dib.At(x, y) == RGB(255, 0, 0);
        }
    EXPECT_GT(grey, 40);
    EXPECT_EQ(red, 0);
    button->SetGrayedInactive(false);
    button->Perform(WM_PAINT, WPARAM(dib.dc));
    // Row 12 is the middle of the 25 rows and crosses the red square of a centred glyph.
    EXPECT_EQ(dib.Row(12, {{RGB(255, 0, 0), 'r'}}).find('r') != std::string::npos, true) << "not greyed: the colours";
}

TEST_F(XcSpeedButtonTest, TheClickThatClosesTheDropDownMenuDoesNotPressTheButtonAgain) {
    TXcCustomSpeedButton* button = AddButton(10);
    auto* menu = new TXcSpeedTestMenu(form);
    menu->leftBehindFor = form->Handle();
    // The button starts at (10, 10) on the form, so this point is (5, 5) inside it and the queued
    // click would press it if it were not swallowed.
    menu->leftBehindAt = MAKELPARAM(15, 15);
    button->SetDropDownMenu(menu);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    Mouse(button, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(menu->shownAt, (std::vector<TPoint>{button->ClientToScreen({-1, 25})}));
    // Delivers the click the menu left behind. It must cause no click, no pressed look and no
    // drag.
    PumpMessages();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->PaintState(), bpsUp);
    EXPECT_FALSE(button->Dragging());
}

TEST_F(XcSpeedButtonTest, TheMenuPointFollowsPositionAndAlignment) {
    struct Case {
        TXcDropDownMenuPos position;
        TPopupAlignment alignment;
        TPoint point;
    } const cases[] = {{dmpBottom, paLeft, {-1, 20}},  {dmpBottom, paRight, {41, 20}}, {dmpBottom, paCenter, {20, 20}},
                       {dmpRight, paLeft, {40, -1}},   {dmpRight, paRight, {-1, -1}},  {dmpRight, paCenter, {20, 20}}};
    // For a 40 x 20 button, right alignment below it gives x = 41, one past the width, just as
    // left alignment gives -1, one before it.
    for (const Case& c : cases)
        EXPECT_EQ(TXcCustomSpeedButton::MenuPoint(c.position, c.alignment, 40, 20), c.point);
}

TEST_F(XcSpeedButtonTest, GlyphsOfTheSamePixelsShareOnePictureAndTheCacheGoesWithTheLast) {
    std::vector<TXcCustomSpeedButton*> buttons;
    for (int i = 0; i < 5; ++i) {
        buttons.push_back(AddButton(10 + 30 * i));
        buttons.back()->SetGlyph(SampleSpeedGlyph().get());
        // Asking for the picture makes the cache build it. Five separate bitmaps with equal pixels
        // must end in one entry, and deleting the last button must remove the cache itself.
        buttons.back()->ButtonGlyph()->StatePicture(bpsInactive);
    }
    ASSERT_NE(GlyphCacheIfAny(), nullptr);
    EXPECT_EQ(GlyphCacheIfAny()->PictureCount(), 1);
    for (TXcCustomSpeedButton* button : buttons) delete button;
    EXPECT_EQ(GlyphCacheIfAny(), nullptr);
}

} // namespace

namespace {

// A 16 x 16 picture of one colour.
std::unique_ptr<TBitmap> SolidSpeedPicture(TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(16, 16);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect({0, 0, 16, 16});
    return bitmap;
}

TEST_F(XcSpeedButtonTest, AnImageButtonShowsTheActionsPictureFromItsActionListsImages) {
    auto* images = new TImageList(form);
    images->SetSize(16, 16);
    // Neither picture contains the mask colour fuchsia, so both stay fully opaque. Red is at index
    // 0 to show up if the wrong picture is drawn.
    images->AddMasked(SolidSpeedPicture(clRed).get(), clFuchsia);
    images->AddMasked(SolidSpeedPicture(clLime).get(), clFuchsia);
    auto* list = new TActionList(form);
    list->SetImages(images);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetImageIndex(1);
    auto* button = new TXcImageSpeedButton(form);
    button->SetBounds(10, 10, 25, 25);
    button->SetParent(form);
    // The button gets its images by way of the action and that action's list; no image list is set
    // on the button itself.
    button->SetAction(action);
    EXPECT_EQ(button->Images(), images);
    EXPECT_EQ(button->ImageIndex(), 1);

    TDibDc dib(25, 25);
    button->Perform(WM_PAINT, WPARAM(dib.dc));
    int green = 0, red = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            green += dib.At(x, y) == RGB(0, 255, 0);
            red += dib.At(x, y) == RGB(255, 0, 0);
        }
    // The picture has 256 pixels, so 100 allows for any that are not drawn in pure green.
    EXPECT_GT(green, 100) << "the second picture of the list";
    EXPECT_EQ(red, 0);
}

TEST_F(XcSpeedButtonTest, AnImageButtonFollowsItsActionsImageGroupAndCheck) {
    auto* button = new TXcImageSpeedButton(form);
    button->SetParent(form);
    auto* action = new TAction(form);
    action->SetImageIndex(3);
    // A button outside a group can never be down, so the check could not show in Down without
    // this.
    action->SetGroupIndex(2);
    action->SetChecked(true);
    button->SetAction(action);
    EXPECT_EQ(button->ImageIndex(), 3);
    EXPECT_EQ(button->GroupIndex(), 2);
    EXPECT_TRUE(button->Down());

    action->SetImageIndex(5);
    EXPECT_EQ(button->ImageIndex(), 5) << "linked while they agree";
    // Needed before the uncheck: the button is the only one down in its group and could otherwise
    // not be released.
    button->SetAllowAllUp(true);
    action->SetChecked(false);
    EXPECT_FALSE(button->Down()) << "the check drives Down in a group that allows all up";
    // The button's 7 now differs from the action's 5. That ends the link for the image, and the
    // action's next change to 1 is not copied.
    button->SetImageIndex(7);
    action->SetImageIndex(1);
    EXPECT_EQ(button->ImageIndex(), 7) << "no longer linked once they differ";
}

} // namespace
