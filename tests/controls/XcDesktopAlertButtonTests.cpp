/*
 * Checks the alert's glyph button through its published properties, as a form loader would set
 * them, and through the messages it receives. The fixture puts one button on a shown form, paints
 * it into a bitmap by handing it the bitmap's device context, and presses it at a fixed point near
 * its corner. The tests then compare pixels, the place where the menu opened, or the senders of
 * the click event.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "controls/XcDesktopAlertButton.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"

namespace {

// A drop-down menu that notes where it showed.
class TXcGlyphRecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Leaves out the inherited call, so no real menu opens and the press returns at once.
    void Popup(int x, int y) override { shownAt.push_back({x, y}); }
    std::vector<TPoint> shownAt;
};

// A glyph button on a shown form, set through its published properties only.
class XcDesktopAlertButtonTest : public FormTest {
protected:
    void SetUp() override {
        // The form owns the button and frees it, so the tests do not delete it.
        form = ShownForm({100, 100, 300, 200});
        button = new TXcDesktopAlertButton(form);
        button->SetParent(form);
    }
    // The button painted alone on white.
    std::unique_ptr<TDibDc> Painted() const {
        auto dib = std::make_unique<TDibDc>(button->Width(), button->Height());
        // The device context travels in WPARAM, which makes the control paint there and not on its
        // window.
        button->Perform(WM_PAINT, WPARAM(dib->dc));
        return dib;
    }
    void Press(UINT message) {
        // The press reports the left button as held and the release reports none. Both use (5, 5),
        // which lies inside the button at the sizes used here.
        button->Perform(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(5, 5));
    }
    // An 8 x 8 list of two plain images: red, then blue.
    TImageList* TwoColourImages() {
        // Owned by the form, but a test may delete the list earlier to see how the button reacts.
        auto* images = new TImageList(form);
        images->SetSize(8, 8);
        for (const TColor colour : {clRed, clBlue}) {
            TBitmap bitmap;
            bitmap.SetSize(8, 8);
            bitmap.Canvas()->Brush()->SetColor(colour);
            bitmap.Canvas()->FillRect({0, 0, 8, 8});
            // Fuchsia is the transparent colour and occurs in neither bitmap, so all 64 pixels of
            // an image are drawn.
            images->AddMasked(&bitmap, clFuchsia);
        }
        return images;
    }

    TStartedUiUnits units_;
    TForm* form = nullptr;
    TXcDesktopAlertButton* button = nullptr;
};

TEST_F(XcDesktopAlertButtonTest, ItsPropertiesArePublishedInOrderAfterTheControls) {
    const char* const names[] = {"ToolType", "DropDownMenu", "Images", "ImageIndex", "Width", "Height", "OnClick"};
    for (const char* name : names) EXPECT_NE(GetPropInfo(button, String(name)), nullptr) << name;
    const TClass cls = TXcDesktopAlertButton::StaticClass();
    std::vector<std::string> own;
    // GetPropInfo finds inherited properties as well, while this list holds those the class adds
    // itself. Width, Height and OnClick are therefore found above and missing here, and comparing
    // vectors fixes the order too.
    for (int i = 0; i < cls->OwnPropertyCount(); ++i) own.push_back(cls->OwnProperty(i).Name().ToUtf8());
    EXPECT_EQ(own, (std::vector<std::string>{"ToolType", "DropDownMenu", "Images", "ImageIndex"}));
}

TEST_F(XcDesktopAlertButtonTest, TheToolTypeChoosesTheGlyph) {
    SetEnumProp(button, "ToolType", u"abtDropDownChevron");
    EXPECT_EQ(button->ToolType(), abtDropDownChevron);
    EXPECT_EQ(GetEnumProp(button, "ToolType"), u"abtDropDownChevron");
    // The 7 x 12 chevron area of a 21 x 21 button starts at (7, 4).
    const std::unique_ptr<TDibDc> dib = Painted();
    std::vector<std::string> rows;
    // The area's place follows from (21 - 7) / 2 = 7 and (21 - 12) / 2 = 4. Rows 4 to 6 take in
    // the start of the double chevron and rows 12 to 14 the narrowing arrow below it; the
    // substring keeps columns 7 to 13.
    for (const int y : {4, 5, 6, 12, 13, 14})
        rows.push_back(dib->Row(y, {{RGB(255, 255, 255), '.'}, {ColorToRGB(clWindowText), '#'}}).substr(7, 7));
    EXPECT_EQ(rows, (std::vector<std::string>{"##.##..", ".##.##.", "..##.##", ".#####.", "..###..", "...#..."}));
}

TEST_F(XcDesktopAlertButtonTest, ImagesAndImageIndexDrawThatImageInTheMiddle) {
    TImageList* images = TwoColourImages();
    SetEnumProp(button, "ToolType", u"abtImage");
    SetObjectProp(button, "Images", images);
    EXPECT_EQ(button->Images(), images);
    struct Case {
        int index;
        COLORREF middle;
    } const cases[] = {{1, RGB(0, 0, 255)}, {0, RGB(255, 0, 0)}, {2, RGB(255, 255, 255)}, {-1, RGB(255, 255, 255)}};
    // The list holds images 0 and 1, so 2 and -1 draw nothing and leave the white ground. The
    // property must still return them unchanged.
    for (const Case& c : cases) {
        SetOrdProp(button, "ImageIndex", c.index);
        EXPECT_EQ(button->ImageIndex(), c.index);
        const std::unique_ptr<TDibDc> dib = Painted();
        // An 8 x 8 image in the middle of 21 x 21 covers (6, 6) to (13, 13).
        EXPECT_EQ(dib->At(6, 6), c.middle) << c.index;
        EXPECT_EQ(dib->At(13, 13), c.middle) << c.index;
        // This point and (14, 14) lie one pixel outside the image, so a picture that is shifted or
        // too large shows up here.
        EXPECT_EQ(dib->At(5, 5), RGB(255, 255, 255)) << c.index;
        EXPECT_EQ(dib->At(14, 14), RGB(255, 255, 255)) << c.index;
    }
    // The button still refers to the list at this moment, so it has to learn of the deletion and
    // clear its reference.
    delete images;
    EXPECT_EQ(GetObjectProp(button, "Images"), nullptr) << "a freed list is let go";
}

TEST_F(XcDesktopAlertButtonTest, TheDropDownMenuPopsAtTheButtonsBottomLeft) {
    auto* menu = new TXcGlyphRecordingMenu(form);
    SetObjectProp(button, "DropDownMenu", menu);
    EXPECT_EQ(button->DropDownMenu(), menu);
    button->SetBounds(40, 30, 21, 21);
    // No release follows: the menu has to open on the press alone. Its place is the button's point
    // (0, 21), just under the 21 pixel height, in screen coordinates.
    Press(WM_LBUTTONDOWN);
    ASSERT_EQ(menu->shownAt.size(), 1u);
    EXPECT_EQ(menu->shownAt[0], button->ClientToScreen({0, 21}));
}

TEST_F(XcDesktopAlertButtonTest, WidthHeightAndOnClickTakeEffect) {
    SetOrdProp(button, "Width", 30);
    SetOrdProp(button, "Height", 17);
    EXPECT_EQ(button->Width(), 30);
    EXPECT_EQ(button->Height(), 17);
    std::vector<TObject*> clicked;
    // The method property is passed as std::any, so the lambda is first wrapped in the exact event
    // type that the property stores.
    SetMethodProp(button, "OnClick", std::any(TNotifyEvent([&](TObject* sender) { clicked.push_back(sender); })));
    Press(WM_LBUTTONDOWN);
    Press(WM_LBUTTONUP);
    EXPECT_EQ(clicked, std::vector<TObject*>{button});
}

} // namespace
