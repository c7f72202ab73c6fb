/*
 * Tests run an image list box on a shown form and compare three views of it: the item collection,
 * the string list beneath it and the pixels that reach the desktop. The fixture builds the form
 * and a configured box before each test, and each test then adds its own items. Pixel checks go
 * through ScreenRow, which lets pending painting finish and turns one line of the composed desktop
 * into letters. Row heights are checked first in most pixel tests, or read from the box, because
 * the sampled lines are derived from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/XcImageListBox.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/User.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/text/FontEngine.h"

namespace {

// An object of the caller's riding in an item.
class TXcFilterStandIn : public TObject {};

// Counts the owner-draw notifications its rows get.
class TXcCountingImageListBox : public TXcImageListBox {
public:
    using TXcImageListBox::TXcImageListBox;
    // Runs on until a caller sets it back to zero, so a test clears it just before the repaint it
    // wants to measure.
    int rowsDrawn = 0;

protected:
    // Counting comes first and the message still goes to the base class, which does the drawing;
    // without that call the rows would stay unpainted.
    void WndProc(TMessage& message) override {
        if (message.Msg == CN_DRAWITEM) ++rowsDrawn;
        TXcImageListBox::WndProc(message);
    }
};

// A box shaped like the wizard's filter list: no image list, ItemHeight 17,
// black text, yellow on the highlight. Every face measures 16 pixels here,
// so the rows grow to 20 (the font's height and 4); with the interface
// font of 13 pixels they stay 17.
class XcImageListBoxTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({100, 100, 500, 400});
        box = new TXcImageListBox(form);
        box->Font()->SetName(kTestFaceName);
        box->Font()->SetHeight(-16);
        box->Font()->SetColor(clBlack);
        box->SetColorHighlightText(clYellow);
        box->SetItemHeight(17);
        // The height is 89 pixels: five rows of 17 and 4 more. Once the rows have grown to 20
        // pixels, five no longer fit.
        box->SetBounds(10, 10, 120, 5 * 17 + 4);
        box->SetParent(form);
        PumpMessages();
    }
    // Reads through the item collection rather than Strings(), so a comparison covers the order
    // and the texts of the items themselves.
    std::vector<String> Texts() const {
        std::vector<String> texts;
        for (int i = 0; i < box->Items()->Count(); ++i) texts.push_back(box->Items()->Items(i)->Text());
        return texts;
    }
    // Row Y of the box's client area as the desktop shows it, one character a
    // pixel: 'h' highlight, 'w' the list colour, 't' text, '?' anything else.
    std::string ScreenRow(int y, int width) {
        // Painting is queued, so it has to finish before the desktop is composed; otherwise the
        // row could show the state before the last setter.
        RunUntilIdle();
        POINT origin{0, 0};
        ClientToScreen(box->Handle(), &origin);
        const TDesktopImage image = ComposeDesktop(RECT{origin.x, origin.y + y, origin.x + width, origin.y + y + 1});
        std::string row;
        for (int x = 0; x < width; ++x) {
            // Pixels are addressed by desktop position, not by position within the image. They
            // come with red in the high byte while a COLORREF keeps red in the low one, so the
            // channels are taken apart and rebuilt: 0xFFFFFF00 becomes RGB(255, 255, 0), the
            // yellow of selected text.
            const uint32_t argb = image.Pixel(origin.x + x, origin.y + y);
            const COLORREF c = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
            const bool text = c == RGB(255, 255, 0) || c == RGB(0, 0, 0);
            // The order decides when colours coincide: a text pixel equal to a system colour is
            // reported as 'h' or 'w', not as 't'.
            row += c == ColorToRGB(clHighlight) ? 'h' : c == ColorToRGB(clWindow) ? 'w' : text ? 't' : '?';
        }
        return row;
    }

    TStartedUiUnits units_;
    TForm* form = nullptr;
    TXcImageListBox* box = nullptr;
    // Members of the fixture, lent to the box by address: the box must hand back the same pointers
    // and must not free them.
    TXcFilterStandIn filters[3];
};

TEST_F(XcImageListBoxTest, ItemsCarryTheirObjectsThroughAddAndDelete) {
    EXPECT_EQ(box->Items()->AddObject(u"水印", &filters[0]), 0);
    EXPECT_EQ(box->Items()->GetObject(0), &filters[0]);
    box->Items()->AddObject(u"字幕", &filters[1]);
    box->Items()->AddObject(u"文字", &filters[2]);
    EXPECT_EQ(box->Strings()->Count(), 3);
    // The third item moves from index 2 to 1, and its object has to move with it in both the
    // collection and the strings.
    box->Items()->Delete(1);
    EXPECT_EQ(Texts(), (std::vector<String>{u"水印", u"文字"}));
    EXPECT_EQ(box->Items()->GetObject(0), &filters[0]);
    EXPECT_EQ(box->Items()->GetObject(1), &filters[2]);
    EXPECT_EQ(box->Strings()->Strings(1), u"文字");
    // Freeing an item directly must have the same effect as Delete: its string goes too, and the
    // item left over drops from index 1 to 0.
    delete box->Items()->Items(0);
    EXPECT_EQ(Texts(), (std::vector<String>{u"文字"}));
    EXPECT_EQ(box->Items()->Items(0)->Index(), 0);
}

TEST_F(XcImageListBoxTest, ANewTextReplacesTheStringAndASortedBoxMovesTheItem) {
    for (const char16_t* text : {u"b", u"d", u"f"}) box->Items()->AddObject(text, nullptr);
    // This pointer is used to the end of the test, so changing a text or sorting may move the item
    // but must not replace it.
    TXcImageItem* first = box->Items()->Items(0);
    box->SetItemIndex(0);
    first->SetText(u"b");
    EXPECT_EQ(box->ItemIndex(), 0) << "the same text leaves the string and its selection alone";
    first->SetText(u"c");
    EXPECT_EQ(Texts(), (std::vector<String>{u"c", u"d", u"f"})) << "unsorted: stays in place";
    box->SetSorted(true);
    // Among "d" and "f" the new text "e" belongs in the middle, so the item moves from index 0 to
    // 1.
    first->SetText(u"e");
    EXPECT_EQ(Texts(), (std::vector<String>{u"d", u"e", u"f"}));
    EXPECT_EQ(first->Index(), 1);
    // The object slot of a string holds the item itself; the caller's object is reached through
    // the item collection's GetObject.
    EXPECT_EQ(box->Strings()->Objects(1), first);
}

TEST_F(XcImageListBoxTest, RowsFitTheFontWithoutShrinkingAndAFontChangeKeepsEveryItemAndObject) {
    EXPECT_EQ(box->ItemHeight(), 17) << "as set, before an item asks";
    for (int i = 0; i < 3; ++i) box->Items()->AddObject(u"特效" + IntToStr(i), &filters[i]);
    EXPECT_EQ(box->ItemHeight(), 20);
    EXPECT_EQ(box->ItemRect(1), (TRect{0, 20, box->ClientWidth(), 40}));
    box->SetItemHeight(24);
    // Kept to prove that the font change below really makes a new window. A list box's contents go
    // with its window, so the loop at the end checks that texts and objects were carried across.
    const HWND before = box->Handle();
    box->Font()->SetHeight(-9);
    EXPECT_NE(box->Handle(), before) << "re-created";
    EXPECT_EQ(box->ItemHeight(), 24) << "never shrinks";
    ASSERT_EQ(box->Items()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box->Items()->Items(i)->Text(), u"特效" + IntToStr(i));
        EXPECT_EQ(box->Items()->GetObject(i), &filters[i]);
    }
}

// The interface font of the filter list: 13 pixels from top to bottom, every
// glyph a box, answered for one family name.
class TXcThirteenPixelFaces : public IFontEngine {
public:
    static constexpr char16_t kName[] = u"Thirteen Pixel Box";

    // The request is ignored: whatever name or size is asked for, the same 13-pixel face comes
    // back.
    std::shared_ptr<IFontFace> Resolve(const TFontRequest&) override { return face_; }
    String InterfaceFamily() override { return kName; }

private:
    class TFace : public IFontFace {
    public:
        TFace() : ink_(size_t(6) * 11, 255) {
            metrics_.height = 13;
            metrics_.ascent = 10;
            metrics_.descent = 3;
            metrics_.aveCharWidth = 8;
            metrics_.maxCharWidth = 8;
            metrics_.family = kName;
        }
        const TFaceMetrics& Metrics() const noexcept override { return metrics_; }
        int Advance(char32_t) override { return 8; }
        // The mask points into ink_, whose 66 bytes must match the 6 by 11 given here. The vector
        // is not resized after construction, so the pointer stays good as long as the face lives.
        TGlyphMask Glyph(char32_t) override { return TGlyphMask{1, -9, 6, 11, ink_.data()}; }

    private:
        TFaceMetrics metrics_;
        std::vector<uint8_t> ink_;
    };
    std::shared_ptr<IFontFace> face_ = std::make_shared<TFace>();
};

TEST_F(XcImageListBoxTest, InTheThirteenPixelInterfaceFontRowsStaySeventeenPixels) {
    SetFontEngine(std::make_shared<TXcThirteenPixelFaces>());
    box->Font()->SetName(TXcThirteenPixelFaces::kName);
    box->Font()->SetHeight(-13);
    for (int i = 0; i < 3; ++i) box->Items()->AddObject(u"特效" + IntToStr(i), &filters[i]);
    // The font needs 13 + 4 = 17 pixels, exactly the height already set, so nothing grows.
    EXPECT_EQ(box->ItemHeight(), 17);
    EXPECT_EQ(box->ItemRect(2), (TRect{0, 34, box->ClientWidth(), 51}));
    box->SetItemIndex(1);
    EXPECT_EQ(ScreenRow(17, 8), std::string(8, 'w')) << "one pixel short of the second row's top";
    EXPECT_EQ(ScreenRow(18, 8).find('w'), std::string::npos) << ScreenRow(18, 8);
    EXPECT_EQ(ScreenRow(32, 8).find('w'), std::string::npos) << ScreenRow(32, 8);
    EXPECT_EQ(ScreenRow(33, 8), std::string(8, 'w')) << "and of its bottom";
    // Takes the engine out again for whatever runs next. The checks above are EXPECTs, which carry
    // on after a failure, so this line is still reached.
    SetFontEngine(nullptr);
}

TEST_F(XcImageListBoxTest, ASelectedRowHighlightsItsTextOnlyWithAFocusRectangle) {
    box->Items()->AddObject(u"ab", nullptr);
    box->Items()->AddObject(u"", nullptr);
    box->SetFocus();
    box->SetItemIndex(0);
    // TextWidth measures with the canvas font, so the box's font has to be assigned first. "ab" is
    // then 16 pixels wide and the highlight ends at 20.
    box->Canvas()->Font()->Assign(box->Font());
    const int end = box->Canvas()->TextWidth(u"ab") + 4; // the highlight's right edge
    const int width = 40;
    const int row = box->ItemHeight();
    EXPECT_EQ(ScreenRow(0, width), std::string(width, 'w')) << "one pixel short of the top";
    EXPECT_EQ(ScreenRow(row - 1, width), std::string(width, 'w')) << "and of the bottom";
    EXPECT_EQ(ScreenRow(row - 2, width).substr(0, end).find('w'), std::string::npos);
    const std::string middle = ScreenRow(row / 2, width);
    EXPECT_EQ(middle.substr(end), std::string(width - end, 'w')) << middle;
    EXPECT_EQ(middle[end - 2], 'h') << middle;
    // A find without a match returns the largest size_t, so this also fails when no text was drawn
    // at all.
    EXPECT_LT(middle.find('t'), size_t(end - 4)) << "text " << middle;
    const std::string top = ScreenRow(1, width);
    EXPECT_NE(top.substr(0, end).find_first_not_of('h'), std::string::npos) << "the focus rectangle's dots: " << top;
    EXPECT_EQ(top.substr(0, end).find('w'), std::string::npos) << top;
    EXPECT_EQ(top.substr(end), std::string(width - end, 'w')) << top;

    box->SetItemIndex(1);
    const std::string empty = ScreenRow(row + row / 2, width);
    EXPECT_EQ(empty.find('t'), std::string::npos) << empty;
    // With no text to surround, the highlight runs on past column 20. The first and last of the 40
    // columns are left out of the comparison.
    EXPECT_EQ(empty.substr(1, width - 2), std::string(width - 2, 'h')) << "an empty text: only the row's background";
    EXPECT_EQ(ScreenRow(row / 2, width).find('h'), std::string::npos) << "row 0 unselected";
}

// Focused with nothing selected, the box shows the focus rectangle on its
// caret row, the first, around its text, and selects nothing; not while the
// window hides focus marks (until the keyboard is used).
TEST_F(XcImageListBoxTest, AFocusedBoxWithoutASelectionShowsTheFocusRectangleOnItsCaretRow) {
    box->Items()->AddObject(u"ab", nullptr);
    box->Items()->AddObject(u"cd", nullptr);
    box->Canvas()->Font()->Assign(box->Font());
    const int end = box->Canvas()->TextWidth(u"ab") + 4;
    const int width = 40;
    box->SetFocus();
    SendMessageW(box->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    EXPECT_EQ(ScreenRow(1, width), std::string(width, 'w')) << "focus marks hidden";
    SendMessageW(box->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    const std::string top = ScreenRow(1, width);
    // Nothing is selected, so the background keeps the list colour and the dots are whatever
    // differs from 'w'; in the selected row of the test above they differ from 'h'.
    EXPECT_NE(top.substr(0, end).find_first_not_of('w'), std::string::npos) << "the focus rectangle's dots: " << top;
    EXPECT_EQ(top.substr(end), std::string(width - end, 'w')) << top;
    EXPECT_EQ(ScreenRow(box->ItemHeight() + 1, width), std::string(width, 'w')) << "the second row";
    EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(XcImageListBoxTest, TenThousandItemsDrawOnlyTheVisibleRowsAndFindTheirObjectsByIndex) {
    auto* many = new TXcCountingImageListBox(form);
    many->SetBounds(150, 10, 200, 5 * 20 + 4);
    many->SetParent(form);
    // Brackets the ten thousand additions as one update; the matching EndUpdate must come before
    // the box is painted and counted.
    many->Items()->BeginUpdate();
    for (int i = 0; i < 10000; ++i) many->Items()->AddObject(u"特效 " + IntToStr(i), &filters[i % 3]);
    many->Items()->EndUpdate();
    RunUntilIdle();
    // The start, the middle and the last position that still has five rows below it, 9995 to 9999.
    for (int top : {0, 5000, 9995}) {
        many->rowsDrawn = 0;
        many->SetTopIndex(top);
        // Marks the whole box for painting even where the top index did not change, as with 0;
        // Update then paints at once, so the count belongs to this position.
        many->Invalidate();
        many->Update();
        EXPECT_GT(many->rowsDrawn, 0) << top;
        // Five whole rows and one cut off at the bottom edge make six at most.
        EXPECT_LE(many->rowsDrawn, 6) << top;
    }
    EXPECT_EQ(many->Items()->Items(7777)->Text(), u"特效 7777");
    // 7777 % 3 is 1, so this must be the second filter.
    EXPECT_EQ(many->Items()->GetObject(7777), &filters[7777 % 3]);
}

} // namespace
