/*
 * Tests check a text label by the size it takes, by the pixels it paints into a memory raster and
 * by its answers to mouse, keyboard, data provider and image list. AddLabel makes a label in a
 * face of known measurements, so expected rectangles can be worked out by hand. Painted then draws
 * the label's current state, and has to be called again after a change. Input is fed in at desktop
 * level and takes effect once the application has processed its messages. One test calls the
 * rotation arithmetic directly, without a label.
 */
#include <gtest/gtest.h>

#include <utility>

#include "controls/XcLabel.h"
#include "controls/XcRotatedText.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/backend/qt/QtShapeRasterizer.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/input/Input.h"
#include "platform/win/shell/RecordingDesktopServices.h"
#include "platform/win/text/FontEngine.h"
#include "support/dataproviders/ProviderStub.h"
#include "support/dataproviders/XcDataExtensions.h"
#include "support/dataproviders/XcDataItems.h"
#include "support/utils/SupportUnits.h"

namespace {

// The data providers' classes registered while it lives.
class TXcStartedSupportUnits {
public:
    TXcStartedSupportUnits() {
        // Registration has to come before Initialize, which works on the units in the registry;
        // the destructor finalizes that same registry.
        RegisterSupportUnits(units_);
        units_.Initialize();
    }
    ~TXcStartedSupportUnits() { units_.Finalize(); }
    // A copy would finalize the units a second time.
    TXcStartedSupportUnits(const TXcStartedSupportUnits&) = delete;
    TXcStartedSupportUnits& operator=(const TXcStartedSupportUnits&) = delete;

private:
    TUnitRegistry units_;
};

// An item with a text.
class TXcLabelTestItem : public TXcBaseDataItem {
public:
    explicit TXcLabelTestItem(IXcDataItems* list) : TXcBaseDataItem(list) {}

protected:
    // Gives the item its text: the provider below asks the item for IXcDataItemText and sets the
    // caption through it.
    void InitExtensions() override { XcCreate<TXcDataItemTextImpl>(this); }
};

// A provider of one item with the given text; its consumers select items.
class TXcLabelTestProvider : public TProviderStub {
public:
    TXcLabelTestProvider(TComponent* owner, const String& text) : TProviderStub(owner) {
        auto* list = XcCreate<TXcDataItemsList>(static_cast<IXcDataProvider*>(this));
        // The list is held by reference from here on, before the item is created with it as its
        // owner list; the raw pointer is good for InternalAdd because of this hold.
        rootItems_ = TIntfPtr<IXcDataItems>(list);
        auto* item = XcCreate<TXcLabelTestItem>(rootItems_.get());
        list->InternalAdd(item);
        IntfCast<IXcDataItemText>(static_cast<IXcDataItem*>(item))->SetCaption(text);
    }
    ~TXcLabelTestProvider() override {
        // Consumers hear of the end while the items still exist; releasing the list first would
        // leave them with a selection that is already gone.
        AnnounceDestroying();
        rootItems_.Reset();
    }

    TIntfPtr<IXcDataItem> Item() { return rootItems_->Item(0); }
    // The label's provider link gets an extension of this class, which the provider test looks up
    // by class to make its selection.
    std::vector<TClass> ExtensionClasses() override { return {TXcDataConsumerItemSelect::StaticClass()}; }
};

// Labels in the test face (16 pixels a line, 8 a character, 16 an ideograph)
// on a shown form.
class XcLabelTest : public FormTest {
protected:
    TXcLabel* AddLabel(const String& caption) {
        auto* label = new TXcLabel(form);
        label->SetBounds(10, 10, 65, 17);
        label->Font()->SetName(kTestFaceName);
        label->Font()->SetHeight(-16);
        label->Font()->SetColor(clBlack);
        label->SetColor(clWhite);
        label->SetParent(form);
        // The caption comes last, after font and parent, so the automatic size is measured in the
        // test face; it replaces the 65 by 17 bounds set above.
        label->SetCaption(caption);
        return label;
    }
    // The label painted by itself on a white raster of its size.
    static std::unique_ptr<TDibDc> Painted(TXcLabel* label) {
        auto dib = std::make_unique<TDibDc>(label->Width(), label->Height());
        // The device context travels in WPARAM, so the label draws there instead of on the form.
        // Pixels it leaves alone stay white.
        label->Perform(WM_PAINT, WPARAM(dib->dc));
        return dib;
    }
    // Puts the pointer over the control and lets the application see it.
    static void Hover(TControl* control) {
        const TPoint p = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
        DesktopMouseMove({p.X, p.Y});
        // The move is only queued until messages are processed; before this the label does not
        // know that it is hovered.
        Application().ProcessMessages();
    }

    // Must stay declared before form: members are initialized in order, and ShownForm needs the
    // units started.
    TStartedUiUnits units_;
    TForm* form = ShownForm({100, 100, 500, 400});
};

TEST_F(XcLabelTest, AutoSizeTakesTheTextWithAPixelEachSideAndAnEmptyCaptionKeepsOneLine) {
    struct Case {
        const char16_t* caption;
        // The widths are the text and 2: "ab" is 16 + 2 and two ideographs are 32 + 2. A lone "&"
        // marks an accelerator and shows nothing, so it measures like the empty caption, 8 + 2.
        int width, height;
    } const cases[] = {{u"ab", 18, 16}, {u"", 10, 16}, {u"&", 10, 16}, {u"视频", 34, 16}};
    for (const Case& c : cases) {
        TXcLabel* label = AddLabel(c.caption);
        EXPECT_EQ(label->Width(), c.width) << String(c.caption);
        EXPECT_EQ(label->Height(), c.height) << String(c.caption);
    }
}

TEST_F(XcLabelTest, SettersKeepTheirValuesInRange) {
    TXcLabel* label = AddLabel(u"x");
    label->SetAngle(-90);
    EXPECT_EQ(label->Angle(), 270);
    label->SetMargin(-3);
    EXPECT_EQ(label->Margin(), 0);

    // Without this the label would return to the size of its text, and the frame limits below hold
    // for a height of 17.
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 60, 17);
    struct Case {
        // The rows depend on their order, since a refused value leaves the previous one in place:
        // 10 and 8 leave 0, 7 is taken, -1 leaves 7 rather than becoming 0, and 0 is taken again.
        int set, stored;
    } const frames[] = {{10, 0}, {8, 0}, {7, 7}, {-1, 7}, {0, 0}};
    for (const Case& c : frames) {
        label->SetRoundedFrame(c.set);
        EXPECT_EQ(label->RoundedFrame(), c.stored) << c.set;
    }
}

TEST_F(XcLabelTest, MarginsGrowTheAutoSizedLabelAndMoveItsText) {
    TXcLabel* label = AddLabel(u"ab");
    label->SetMargin(5);
    // A margin of 5 counts on both sides: 18 + 10 wide and 16 + 10 high. The ink, at {2, 1, 16,
    // 15} without a margin, moves by 5 both ways.
    EXPECT_EQ(label->Width(), 28);
    EXPECT_EQ(label->Height(), 26);
    EXPECT_EQ(Painted(label)->InkBox(RGB(0, 0, 0)), (TRect{7, 6, 21, 20}));
}

// Turned a quarter clockwise the boxes run down, the run starting at the top right.
TEST_F(XcLabelTest, AMinusNinetyDegreeLabelRunsDownward) {
    TXcLabel* label = AddLabel(u"abcd");
    label->SetAngle(-90);
    // The line height of 16 and the two extra pixels now make the width, and four characters of 8
    // the height. The extra pixels stay with the width instead of turning with the text.
    EXPECT_EQ(label->Width(), 18);
    EXPECT_EQ(label->Height(), 32);
    EXPECT_EQ(Painted(label)->InkBox(RGB(0, 0, 0)), (TRect{1, 1, 15, 31}));
}

// A run starts at the top left corner of its box at 0 degrees, the bottom left at 90, the bottom
// right at 180 and the top right at 270.
TEST(XcRotatedTextTest, TheBoxAndTheRunsStartFollowTheQuadrant) {
    struct Case {
        int angle;
        int width, height; // of the box
        TPoint autoSized;
        // The auto-sized start moved by the free space halved. At 90 degrees the box is 16 by 40,
        // so the offset is (100 - 16) / 2 = 42 and (60 - 40) / 2 = 10, and (0, 40) becomes (42,
        // 50).
        TPoint centred; // in a 100 x 60 client area
    } const cases[] = {
        {0, 40, 16, {0, 0}, {30, 22}},
        {90, 16, 40, {0, 40}, {42, 50}},
        {180, 40, 16, {40, 16}, {70, 38}},
        {270, 16, 40, {16, 0}, {58, 10}},
    };
    for (const Case& c : cases) {
        const TXcRotatedBox box = RotatedBox(c.angle, 40, 16);
        EXPECT_EQ(box.Width(), c.width) << c.angle;
        EXPECT_EQ(box.Height(), c.height) << c.angle;
        // The 100 by 60 area must not matter here, since an auto-sized label is as large as its
        // box.
        EXPECT_EQ(RotatedTextOrigin(box, c.angle, true, taLeftJustify, 100, 60), c.autoSized) << c.angle;
        EXPECT_EQ(RotatedTextOrigin(box, c.angle, false, taCenter, 100, 60), c.centred) << c.angle;
    }
}

// The corners outside the chamfer keep what was beneath; the frame runs
// along the edges between them.
TEST_F(XcLabelTest, AChamferedFrameLeavesItsCornersClear) {
    InstallQtShapeRasterizer();
    TXcLabel* label = AddLabel(u"");
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 60, 17);
    // Neither yellow nor red is the raster's white, so a white pixel in the result is one the
    // label did not touch.
    label->SetColor(clYellow);
    label->SetFrameColor(clRed);
    label->SetRoundedFrame(7);
    const auto dib = Painted(label);
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
    // The first four are the outermost pixels of a 60 by 17 label. (2, 2) lies further in but
    // still within the cut corner, as 2 + 2 is less than 7.
    for (const TPoint corner : {TPoint{0, 0}, TPoint{59, 0}, TPoint{0, 16}, TPoint{59, 16}, TPoint{2, 2}})
        EXPECT_EQ(dib->At(corner.X, corner.Y), white) << corner.X << "," << corner.Y;
    EXPECT_EQ(dib->At(7, 0), red);
    // The top edge runs from 7 to 59 - 7 = 52.
    EXPECT_EQ(dib->At(52, 0), red);
    EXPECT_EQ(dib->At(0, 8), red);
    EXPECT_EQ(dib->At(30, 8), yellow);

    label->SetRoundedFrame(0);
    const auto plain = Painted(label);
    EXPECT_EQ(plain->At(0, 0), red) << "a square frame reaches the corner";
    EXPECT_EQ(plain->At(59, 16), red);
}

// Hovered, the label takes the hover font; only with the hot-track options
// enabled does its background change too.
TEST_F(XcLabelTest, HotTrackingChangesTheFontAndOnlyWithItsOptionsTheBackground) {
    struct Case {
        bool optionsEnabled;
        TColor background;
    } const cases[] = {{false, clYellow}, {true, TXcHotTrackOptions::kDefaultColor}};
    for (const Case& c : cases) {
        TXcLabel* label = AddLabel(u"ab");
        label->SetColor(clYellow);
        // A fixed 40 by 20 leaves room beside and below the text, so the pixel at (38, 18) shows
        // background alone.
        label->SetAutoSize(false);
        label->SetBounds(10, 10, 40, 20);
        label->SetHotTrack(true);
        label->HotTrackFont()->SetColor(clBlue);
        label->HotTrackOptions()->SetEnabled(c.optionsEnabled);
        Hover(label);
        ASSERT_TRUE(label->Hovered());
        const auto dib = Painted(label);
        EXPECT_EQ(dib->At(38, 18), ColorToRGB(c.background)) << c.optionsEnabled;
        EXPECT_EQ(dib->InkBox(RGB(0, 0, 255)), (TRect{2, 1, 16, 15})) << "the hover font, in the label's face";
        // InkBox reports a Right of -1 when the colour does not occur.
        EXPECT_EQ(dib->InkBox(RGB(0, 0, 0)).Right, -1) << "nothing in the normal colour";
        // Well outside the label, which ends at (50, 30) on the form, so the move counts as
        // leaving it.
        const TPoint away = form->ClientToScreen({300, 250});
        DesktopMouseMove({away.X, away.Y});
        Application().ProcessMessages();
        EXPECT_FALSE(label->Hovered());
        EXPECT_EQ(Painted(label)->InkBox(RGB(0, 0, 0)), (TRect{2, 1, 16, 15}));
        // Both cases put their label in the same place, so the first must be gone before the
        // second is hovered.
        delete label;
    }
}

TEST_F(XcLabelTest, AltAndTheAcceleratorFocusTheFocusControl) {
    struct Case {
        const char* name;
        UINT key;
        bool withAlt, focused;
    } const cases[] = {
        {"alt and the letter", 'N', true, true},
        {"another letter", 'X', true, false},
        {"the letter alone", 'N', false, false},
    };
    auto* other = new TEdit(form);
    other->SetBounds(10, 100, 80, 20);
    other->SetParent(form);
    auto* target = new TEdit(form);
    target->SetBounds(100, 100, 80, 20);
    target->SetParent(form);
    TXcLabel* label = AddLabel(u"&Name:");
    label->SetFocusControl(target);
    for (const Case& c : cases) {
        // Every case starts with the focus elsewhere; otherwise the success of the first would
        // carry over into those that expect no focus.
        other->SetFocus();
        PumpMessages();
        // The key codes are capital letters and the typed text is the small one: 'N' becomes 'n'.
        const String text(1, char16_t(c.key + 'a' - 'A'));
        // Alt goes down before the letter and comes up after it, so the letter arrives as an Alt
        // combination.
        if (c.withAlt) DesktopKey(VK_MENU, true);
        DesktopKey(c.key, true, text);
        DesktopKey(c.key, false);
        if (c.withAlt) DesktopKey(VK_MENU, false);
        Application().ProcessMessages();
        EXPECT_EQ(GetFocus() == target->Handle(), c.focused) << c.name;
    }
    // The dialog character itself: taken only with Alt in its key data.
    other->SetFocus();
    PumpMessages();
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'n', 0), 0);
    EXPECT_NE(GetFocus(), target->Handle());
    // 0x20000000 is bit 29 of the key data, which Windows sets while Alt is held. The result 1
    // says the label took the character; without the bit it returns 0 and the focus stays put.
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'n', 0x20000000), 1);
    EXPECT_EQ(GetFocus(), target->Handle());

    delete target;
    EXPECT_EQ(label->FocusControl(), nullptr) << "a freed focus control is forgotten";
}

TEST_F(XcLabelTest, AClickOpensTheLinkWithTheDesktopWhenAutoOpenURLIsOn) {
    // Records what the label asks of the desktop, so the test can compare the requests.
    TRecordingDesktopServices desktop;
    TXcLabel* label = AddLabel(u"主页");
    label->SetURL(u"https://example.org/视频");
    int clicks = 0;
    // The handler refers to a local variable, so the label must not be clicked once the test has
    // returned.
    label->OnClick = [&](TObject*) { ++clicks; };
    for (const bool autoOpen : {true, false}) {
        // Emptied for each round, so the second click is judged by its own requests and not by the
        // first one's.
        desktop.Requests.clear();
        label->SetAutoOpenURL(autoOpen);
        Elapse(1000); // two clicks, not a double click
        ClickOn(label);
        Application().ProcessMessages();
        const std::vector<TRecordingDesktopServices::TRequest> expected =
            autoOpen ? std::vector<TRecordingDesktopServices::TRequest>{{u"OpenDocument", label->URL()}}
                     : std::vector<TRecordingDesktopServices::TRequest>{};
        EXPECT_EQ(desktop.Requests, expected) << autoOpen;
    }
    // The click event fires in both rounds, whether or not the link is opened.
    EXPECT_EQ(clicks, 2);
}

// The alert's message: a Chinese sentence without spaces wraps between
// ideographs and no line leaves the label's width.
TEST_F(XcLabelTest, AWordWrappedChineseMessageBreaksBetweenIdeographsInsideItsWidth) {
    TXcLabel* label = AddLabel(u"");
    // Sizing is off while the width and wrapping are set up; the 250 pixels are then the limit
    // within which the label wraps once sizing is back on.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 250, 17);
    label->SetWordWrap(true);
    label->SetTransparent(true);
    label->SetCaption(u"转换已经完成，输出文件保存在您选择的文件夹中，单击这里打开");
    label->SetAutoSize(true);
    // Sixteen ideographs would need 256 pixels and exceed the 250, so the line ends after fifteen
    // and the label narrows to 242. The other 14 of the 29 characters make the second line.
    EXPECT_EQ(label->Width(), 2 + 15 * 16) << "fifteen ideographs fit in the first line";
    EXPECT_EQ(label->Height(), 2 * 16);
    const auto dib = Painted(label);
    EXPECT_EQ(dib->InkBox(RGB(0, 0, 0)), (TRect{2, 1, 240, 31}));
    // The first ideograph's cell covers columns 1 to 16 and its ink ends at 15, so column 16 is a
    // gap.
    EXPECT_EQ(dib->At(16, 8), RGB(255, 255, 255)) << "transparent: the raster shows between the glyphs";
}

TEST_F(XcLabelTest, ADisabledLabelDrawsGreyTextWithAHighlightShadow) {
    TXcLabel* label = AddLabel(u"ab");
    label->SetColor(clBlue);
    label->SetEnabled(false);
    const auto dib = Painted(label);
    EXPECT_EQ(dib->InkBox(ColorToRGB(clGrayText)), (TRect{2, 1, 16, 15}));
    // The grey ink stops just before (16, 15). The same box moved by one pixel has its last pixel
    // there, so the highlight shows without grey on top.
    EXPECT_EQ(dib->At(16, 15), ColorToRGB(clBtnHighlight)) << "the shadow one pixel right and down";
}

// With a provider the label shows the selected item's text; setting the
// caption takes the provider away again.
TEST_F(XcLabelTest, AProvidersSelectedItemShowsUntilTheCaptionIsSet) {
    // Lives to the end of the test, which is why the label and then the provider are deleted by
    // hand below: left to the form, they would outlast the finalized units.
    TXcStartedSupportUnits supportUnits;
    TXcLabel* label = AddLabel(u"ab");
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 100, 20);
    auto* provider = new TXcLabelTestProvider(form, u"数据源");
    label->Provider()->SetProvider(TIntfPtr<IXcDataProvider>(provider));
    const int index = label->Provider()->IndexOfExtensionClass(TXcDataConsumerItemSelect::StaticClass());
    ASSERT_GE(index, 0);
    auto* selection = dynamic_cast<TXcDataConsumerItemSelect*>(label->Provider()->Extensions(index));
    EXPECT_EQ(Painted(label)->InkBox(RGB(0, 0, 0)).Right, -1) << "nothing selected: no text";
    selection->SetSelectedItem(provider->Item().get());
    // Three ideographs take 48 pixels from column 1, with the ink one pixel in from both ends.
    EXPECT_EQ(Painted(label)->InkBox(RGB(0, 0, 0)), (TRect{2, 1, 48, 15}));

    label->SetCaption(u"cd");
    // Setting the caption must drop the provider itself, not just cover its text.
    EXPECT_FALSE(label->Provider()->Provider());
    EXPECT_EQ(Painted(label)->InkBox(RGB(0, 0, 0)), (TRect{2, 1, 16, 15}));
    delete label;
    delete provider;
}

TEST_F(XcLabelTest, TheImageListReferenceFollowsTheListAndRepaintsOnItsChanges) {
    TXcLabel* label = AddLabel(u"ab");
    auto* first = new TImageList(form);
    first->SetWidth(20);
    first->SetHeight(24);
    auto* second = new TImageList(form);
    label->SetImages(first);
    label->SetImageIndex(0);
    // No picture is ever added to the list, so the space comes from its Width and Height: 42
    // pixels across, and 24 down because the image is taller than the text.
    EXPECT_EQ(label->Width(), 2 + 20 + 4 + 16) << "the image and the spacing come before the text";
    EXPECT_EQ(label->Height(), 24);
    label->SetImages(second);
    // Freeing the list in use must clear the label's reference and give back the image's space,
    // leaving 16 + 2. The first list is still alive but no longer counts.
    delete second;
    EXPECT_EQ(label->Images(), nullptr);
    EXPECT_EQ(label->Width(), 18);
}

} // namespace
