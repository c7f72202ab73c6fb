// The common toolbar's wrapper on the platform's "ToolbarWindow32", standing
// on a backdrop whose pixels tell their places: the bar in its section, each
// button from "TOOLBUTTON" in its live state, separators from "DIVIDER", the
// bar's own images and texts (read whole however long), disabled buttons faded
// into the bar, the frame painted only for a client edge; and the split of a
// tool button's text into two lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommonCtrlFixture.h"
#include "RecordingProc.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/Text.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skins/SkinManager.h"

namespace toolbarwndtest {

using skinningtest::Mix;
using skinningtest::Near;
using commonctrltest::PlacedColour;
using commonctrltest::Shown;
using skinningtest::kScrollGlyphSide;
using skinningtest::SectionColours;

// The test face: every character 8 pixels wide, 16 high, a box inset by one pixel.
constexpr int kAdvance = 8;
constexpr int kLineHeight = 16;

// The widths follow from 8 pixels a character. "aaaa bbbb cccc" at 48 takes "aaaa" (32), because
// "aaaa bbbb" needs 72; at 80 the 72 fit and only "cccc" is left. A text exactly as wide as the
// limit still fits: "ab cd" is 5 * 8 = 40.
TEST(ToolButtonTextSplit, TheLongestRunOfWholeWordsThatFitsThenTheRest) {
    // Measuring by character count keeps the split free of any font or device context, so the
    // expected lines can be worked out by hand.
    const auto measure = [](const String& text) { return int(text.size()) * kAdvance; };
    // An empty first line goes with an empty rest, so a caller learns "one piece" from either. The
    // spaces at the break belong to neither line, while those inside the rest and before the first
    // word are kept: "aa  bb   cc" gives "aa" and "bb   cc".
    struct TCase {
        const char* name;
        String text;
        int width;
        String first, rest;  // an empty first line: one piece
    } cases[] = {
        {"empty", u"", 40, u"", u""},
        {"a single word too wide", u"abcdefghij", 40, u"", u""},
        {"a text that fits", u"ab cd", 40, u"", u""},
        {"one word fits", u"aaaa bbbb cccc", 48, u"aaaa", u"bbbb cccc"},
        {"two words fit", u"aaaa bbbb cccc", 80, u"aaaa bbbb", u"cccc"},
        {"the first word too wide", u"aaaaaaaaa bb cc", 48, u"", u""},
        {"runs of spaces", u"aa  bb   cc", 40, u"aa", u"bb   cc"},
        {"leading spaces", u"  aa bb cc", 40, u"  aa", u"bb cc"},
        {"two words, too wide", u"aaaa bbbbbbbb", 48, u"aaaa", u"bbbbbbbb"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TacToolTextLines lines = SplitToolButtonText(c.text, c.width, measure);
        EXPECT_EQ(lines.First, c.first);
        EXPECT_EQ(lines.Rest, c.rest);
    }
}

// The bar's buttons, all 40 x 40 (the whole drop-down one wider by its arrow) with 16 x 16 images.
constexpr int kButtonWidth = 40, kButtonHeight = 40, kImageSide = 16;
// The position here is the index in the image list, because SetUp adds one solid image for each
// colour in this order.
constexpr TColor kImageColours[] = {0x1030C0, 0x20A040};
// The window is 300 x 50. The buttons and the 8 pixel separator take 248 of it plus the
// drop-down's arrow, which leaves bare bar on the right to probe.
constexpr TRect kBarBounds{10, 10, 310, 60};

// These are positions for TB_GETITEMRECT and must keep the order of the vector in Bar. Command ids
// are another numbering: each button's id is its position plus one (kPlainButton is 6, its id 7),
// and the separator's id is 0.
enum : int {
  kImageButton,      // image 0, no text
  kSeparator,
  kDropDownButton,   // whole drop-down, image 1
  kSplitButton,      // no image, a text of three words
  kDisabledButton,   // no image, no text, disabled
  kLongTextButton,   // no image, a text of 3000 characters
  kPlainButton,      // no image, no text
};

// Ends the long text: the only word beyond its first thousand characters.
const std::u16string kLongText = u"a" + std::u16string(2996, u' ') + u"bc";

// A test builds the bar with Bar, puts the wrapper over it with Wrap, reads pixels through
// AtButton and ends the wrapper with Release. The spy is hooked in between, so it sees what the
// wrapper lets through to the bar's own procedure.
class ToolBarWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void SetUp() override {
        TCommonCtrlTest::SetUp();
        // The pointer is parked away from the buttons, and the move is delivered before any bar
        // exists, so no button starts out hot.
        DesktopMouseMove(POINT{5, 5});
        RunUntilIdle();
        LOGFONTW lf{};
        // A positive height asks for the height of the whole character cell, a negative one for
        // that of the characters without internal leading. The line positions below count on the
        // full 16.
        lf.lfHeight = kLineHeight;
        // The extra character copied is the terminator, which the face name needs.
        std::copy_n(kTestFaceName, std::char_traits<char16_t>::length(kTestFaceName) + 1, lf.lfFaceName);
        font_ = CreateFontIndirectW(&lf);
        // The list has no mask, so the images are opaque squares and their very corners can be
        // probed.
        images_ = ImageList_Create(kImageSide, kImageSide, ILC_COLOR24, 0, 2);
        const HDC screen = GetDC(nullptr);
        for (const TColor colour : kImageColours) {
            // Made compatible with the screen, not with a fresh memory context, whose initial
            // bitmap is monochrome and would lose the colour.
            const HBITMAP bitmap = CreateCompatibleBitmap(screen, kImageSide, kImageSide);
            const HDC dc = CreateCompatibleDC(screen);
            const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
            const HBRUSH brush = CreateSolidBrush(colour);
            const RECT all{0, 0, kImageSide, kImageSide};
            FillRect(dc, &all, brush);
            // The bitmap has to leave the context before it goes to the image list, as a bitmap
            // can be selected into only one device context at a time.
            SelectObject(dc, old);
            DeleteDC(dc);
            // The list copies the pixels, so the bitmap can be deleted straight afterwards.
            ImageList_Add(images_, bitmap, nullptr);
            DeleteObject(ToGdiObject(bitmap));
            DeleteObject(ToGdiObject(brush));
        }
        ReleaseDC(nullptr, screen);
    }
    void TearDown() override {
        // The spy unhooks first, while the window still exists. The images and the font go after
        // the form, because the bar is given only their handles and does not own them.
        spy_.reset();
        form_.reset();
        ImageList_Destroy(images_);
        DeleteObject(ToGdiObject(font_));
        TCommonCtrlTest::TearDown();
    }

    // A null text becomes -1, which stands for no string; any other value in this field would be
    // taken as a string index or a pointer. Passing 0 as the state leaves out TBSTATE_ENABLED and
    // so gives a disabled button.
    static TBBUTTON Button(int id, int image, const char16_t* text, BYTE style = BTNS_BUTTON,
                           BYTE state = TBSTATE_ENABLED) {
        TBBUTTON button{};
        button.iBitmap = image;
        button.idCommand = id;
        button.fsState = state;
        button.fsStyle = style;
        button.iString = text ? reinterpret_cast<INT_PTR>(text) : -1;
        return button;
    }
    // The bar with every kind of button, a spy under the wrapper to come.
    HWND Bar(DWORD exStyle = 0, DWORD style = 0) {
        // The CCS styles stop the bar from moving or sizing itself against its parent and from
        // drawing a divider line at its top, so it stays at kBarBounds and the probed positions
        // hold.
        const HWND bar = Child(u"ToolbarWindow32",
                               style | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | TBSTYLE_FLAT, kBarBounds,
                               exStyle);
        SendMessageW(bar, WM_SETFONT, WPARAM(font_), FALSE);
        SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kImageSide, kImageSide));
        SendMessageW(bar, TB_SETIMAGELIST, 0, LPARAM(images_));
        SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonWidth, kButtonHeight));
        // For a separator the image field holds its width in pixels, here 8, and not an image
        // index.
        std::vector<TBBUTTON> buttons = {
            Button(1, 0, nullptr),
            Button(0, 8, nullptr, BTNS_SEP),
            Button(3, 1, nullptr, BTNS_WHOLEDROPDOWN),
            Button(4, I_IMAGENONE, u"aa bbbb cccc"),
            Button(5, I_IMAGENONE, nullptr, BTNS_BUTTON, 0),
            Button(6, I_IMAGENONE, kLongText.c_str()),
            Button(7, I_IMAGENONE, nullptr),
        };
        // The structure size must be known to the bar before buttons are added, since it uses the
        // size to tell which layout of TBBUTTON it is given.
        SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(bar, TB_ADDBUTTONSW, buttons.size(), LPARAM(buttons.data()));
        // Hooked after the setup messages, so none of them is recorded, and before the wrapper,
        // which therefore sits on top of it.
        spy_ = std::make_unique<skinningtest::TRecordingProc>(bar);
        return bar;
    }
    // The redraw covers frame, background and client area but is only queued; the painting happens
    // when messages are run or the window is updated. The caller must pass the result to Release
    // while the window still exists.
    TacToolBarWnd* Wrap(HWND bar) {
        auto* wrapper = new TacToolBarWnd(bar, nullptr, &Manager(), u"BAR");
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
        return wrapper;
    }
    // The rectangle is in the bar's client coordinates and stays all zero if the index names no
    // button.
    static RECT ItemRect(HWND bar, int index) {
        RECT r{};
        SendMessageW(bar, TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
        return r;
    }
    // What the bar shows at a point of a button.
    static TColor AtButton(HWND bar, int index, int x, int y) {
        const RECT r = ItemRect(bar, index);
        return skinningtest::WindowPixel(bar, r.left + x, r.top + y);
    }

    HFONT font_ = nullptr;
    HIMAGELIST images_ = nullptr;
    // Bar replaces the spy on each call, so a test that destroys its bar early has to reset the
    // spy before that.
    std::unique_ptr<skinningtest::TRecordingProc> spy_;
};

// Only the plain button is probed, since it has neither image nor text to cover its middle. Row 1
// shows the border, the centre shows the fill.
TEST_F(ToolBarWnd, TheBarShowsItsSectionAndEachButtonInItsLiveState) {
    const HWND bar = Bar();
    TacMainWnd* wrapper = Wrap(bar);
    const auto& tool = SectionColours("TOOLBUTTON");
    const RECT last = ItemRect(bar, kPlainButton);
    EXPECT_EQ(skinningtest::WindowPixel(bar, last.right + 5, 20), SectionColours("BAR").Color) << "beyond the buttons";

    struct TCase {
        const char* name;
        bool pointerOver, pressed;
        int state;
    } cases[] = {
        {"normal", false, false, 0},
        {"under the pointer", true, false, 1},
        {"pressed", false, true, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT r = ItemRect(bar, kPlainButton);
        POINT at{r.left + 10, r.top + 10};
        ClientToScreen(bar, &at);
        // In the pressed case the pointer stays parked, so the pressed look can come only from the
        // button's own state and not from hovering.
        DesktopMouseMove(c.pointerOver ? at : POINT{5, 5});
        // The 7 is the command id, not the position; the low word of the last parameter says
        // whether the button is pressed or let go.
        SendMessageW(bar, TB_PRESSBUTTON, 7, MAKELPARAM(c.pressed, 0));
        InvalidateRect(bar, nullptr, FALSE);
        RunUntilIdle();
        // The border has a colour for each of the three states, but the fill has only two: hot and
        // pressed share HotColor.
        EXPECT_EQ(AtButton(bar, kPlainButton, kButtonWidth / 2, 1), tool.Border[size_t(c.state)]);
        EXPECT_EQ(AtButton(bar, kPlainButton, kButtonWidth / 2, kButtonHeight / 2),
                  c.state == 0 ? tool.Color : tool.HotColor);
    }
    // The button is let go and the pointer parked again before the wrapper is released, so the
    // loop's last state does not linger.
    SendMessageW(bar, TB_PRESSBUTTON, 7, MAKELPARAM(FALSE, 0));
    DesktopMouseMove(POINT{5, 5});
    RunUntilIdle();
    Release(wrapper);
}

TEST_F(ToolBarWnd, ASeparatorIsAStripOfTheDividerOverTheBar) {
    const HWND bar = Bar();
    TacMainWnd* wrapper = Wrap(bar);
    const RECT r = ItemRect(bar, kSeparator);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // With a separator 8 pixels wide the strip starts at 8 / 2 - 1 = 3. Column 4 is then on the
    // strip, while 2 and 7 show the bar on either side, still within the separator.
    const int strip = w / 2 - 1;
    EXPECT_EQ(AtButton(bar, kSeparator, strip + 1, h / 2), SectionColours("DIVIDER").Border[0]);
    EXPECT_EQ(AtButton(bar, kSeparator, strip - 1, h / 2), SectionColours("BAR").Color) << "left of the strip";
    EXPECT_EQ(AtButton(bar, kSeparator, strip + 4, h / 2), SectionColours("BAR").Color) << "right of the strip";
    EXPECT_EQ(AtButton(bar, kSeparator, strip + 1, 1), SectionColours("BAR").Color) << "above the strip";
    Release(wrapper);
}

TEST_F(ToolBarWnd, ImagesAreTheBarsOwnAndAWholeDropDownButtonHasTheArrowBesideIts) {
    const HWND bar = Bar();
    TacMainWnd* wrapper = Wrap(bar);
    const auto& tool = SectionColours("TOOLBUTTON");
    // Image 0, centred across the button, 4 pixels down.
    const int left = (kButtonWidth - kImageSide) / 2;
    // For a 40 pixel button the image starts at (40 - 16) / 2 = 12. Its opposite corners (12, 4)
    // and (27, 19) carry its colour, and column 11 is already the button's fill.
    EXPECT_EQ(AtButton(bar, kImageButton, left, 4), kImageColours[0]);
    EXPECT_EQ(AtButton(bar, kImageButton, left + kImageSide - 1, 4 + kImageSide - 1), kImageColours[0]);
    EXPECT_EQ(AtButton(bar, kImageButton, left - 1, 4 + kImageSide / 2), tool.Color);

    // The arrow 2 pixels in from the right edge, centred down; the image and the arrow centred together.
    const RECT r = ItemRect(bar, kDropDownButton);
    const int w = r.right - r.left;
    // Without the extra width the positions computed from w below would mean nothing, so the test
    // stops here.
    ASSERT_GT(w, kButtonWidth) << "the bar leaves room for the arrow";
    const int arrowLeft = w - 2 - kScrollGlyphSide;
    const int arrowTop = (kButtonHeight - kScrollGlyphSide) / 2;
    EXPECT_EQ(AtButton(bar, kDropDownButton, arrowLeft + 3, arrowTop + 3), SectionColours("SCROLLBTNBOTTOM").Glyph[0]);
    // Image and arrow count as one block: half of what the two leave free goes to the left of the
    // image. The arrow itself is placed from the right edge and does not follow this block.
    const int imageLeft = (w - (kImageSide + kScrollGlyphSide)) / 2;
    EXPECT_EQ(AtButton(bar, kDropDownButton, imageLeft, 4), kImageColours[1]);
    EXPECT_EQ(AtButton(bar, kDropDownButton, imageLeft - 1, 4), tool.Color);
    Release(wrapper);
}

TEST_F(ToolBarWnd, ALongTextIsSplitIntoTheWordsThatFitAndTheRest) {
    const HWND bar = Bar();
    TacMainWnd* wrapper = Wrap(bar);
    const TColor ink = SectionColours("TOOLBUTTON").FontColor, back = SectionColours("TOOLBUTTON").Color;
    // "aa" centred in the text area (2 pixels in from each side) from its top, 2 pixels down.
    const int firstLeft = 2 + (kButtonWidth - 4 - 2 * kAdvance) / 2;
    // The text area is 40 - 4 = 36 pixels wide. "aa" takes 16 and "aa bbbb" would take 56, so "aa"
    // stands alone, from 2 + (36 - 16) / 2 = 12. Column 15 is inside its first letter and column
    // 10 is still background.
    EXPECT_EQ(AtButton(bar, kSplitButton, firstLeft + 3, 2 + kLineHeight / 2), ink);
    EXPECT_EQ(AtButton(bar, kSplitButton, firstLeft - 2, 2 + kLineHeight / 2), back);
    // The rest on the next line from the text area's left (its first box one pixel in).
    EXPECT_EQ(AtButton(bar, kSplitButton, 2 + 1, 2 + kLineHeight + kLineHeight / 2), ink);
    Release(wrapper);
}

// A read cut off after a thousand characters would hold just "a" and spaces, leaving no ink on the
// second line. The pixel shows that the end of the text arrived; the recorded messages show how it
// was read.
TEST_F(ToolBarWnd, AButtonTextIsReadWholeHoweverLong) {
    const HWND bar = Bar();
    TacMainWnd* wrapper = Wrap(bar);
    // Emptied just before the repaint, so that only the reads of this one painting are counted.
    spy_->messages.clear();
    InvalidateRect(bar, nullptr, FALSE);
    const TColor ink = SectionColours("TOOLBUTTON").FontColor;
    // Its last word, after 2997 characters, goes to the second line.
    EXPECT_EQ(AtButton(bar, kLongTextButton, 2 + 1, 2 + kLineHeight + kLineHeight / 2), ink);
    std::vector<TMessage> reads;
    for (const TMessage& m : spy_->messages)
        if (m.Msg == TB_GETBUTTONTEXTW && m.WParam == 6) reads.push_back(m);
    // Exactly two messages for id 6: a null buffer returns the length alone, then a second call
    // fetches the text into a buffer.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].LParam, 0) << "the length is asked first";
    EXPECT_NE(reads[1].LParam, 0);
    Release(wrapper);
}

TEST_F(ToolBarWnd, ADisabledButtonKeepsFortyPercentOfItselfOverTheBar) {
    const HWND bar = Bar();
    TacMainWnd* wrapper = Wrap(bar);
    const auto& tool = SectionColours("TOOLBUTTON");
    const TColor barColour = SectionColours("BAR").Color;
    const TColor inside = AtButton(bar, kDisabledButton, kButtonWidth / 2, kButtonHeight / 2);
    const TColor border = AtButton(bar, kDisabledButton, kButtonWidth / 2, 1);
    // Each channel is 0.4 of the button plus 0.6 of the bar: 200 over 100 would give 140. Near
    // allows for rounding. The border blended is that of the normal state, index 0.
    EXPECT_TRUE(Near(inside, Mix(tool.Color, barColour, 0.4))) << std::hex << inside;
    EXPECT_TRUE(Near(border, Mix(tool.Border[0], barColour, 0.4))) << std::hex << border;
    Release(wrapper);
}

TEST_F(ToolBarWnd, TheFrameIsPaintedOnlyForAClientEdge) {
    constexpr TColor kMarker = 0x0A0B0C;
    struct TCase {
        const char* name;
        DWORD exStyle, style;
        bool framed;
    } cases[] = {
        {"without a frame", 0, 0, false},
        {"with a plain border", 0, WS_BORDER, false},
        {"with a client edge", WS_EX_CLIENTEDGE, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND bar = Bar(c.exStyle, c.style);
        TacMainWnd* wrapper = Wrap(bar);
        // The painting queued by Wrap has to finish first, or it could cover the marker later and
        // be taken for the frame's.
        RunUntilIdle();
        // A marker over the whole window; the frame's painting alone may cover its edge.
        const HDC dc = GetWindowDC(bar);
        // A window device context has its origin at the window's corner, frame included, so the
        // rectangle starts at 0, 0 and covers all 300 x 50 pixels.
        const RECT all{0, 0, kBarBounds.Width(), kBarBounds.Height()};
        const HBRUSH marker = CreateSolidBrush(kMarker);
        FillRect(dc, &all, marker);
        DeleteObject(ToGdiObject(marker));
        ReleaseDC(bar, dc);
        spy_->messages.clear();
        // A first parameter of 1 stands for the whole frame instead of a region handle.
        SendMessageW(bar, WM_NCPAINT, 1, 0);
        EXPECT_EQ(spy_->Count(WM_NCPAINT), 0) << "the bar's own frame painting never runs";
        // Column 0 halfway down lies in the frame wherever there is one, and nothing but frame
        // painting has run since the marker was laid.
        EXPECT_EQ(skinningtest::WindowPixel(bar, 0, kBarBounds.Height() / 2),
                  c.framed ? SectionColours("BAR").Color : kMarker);
        Release(wrapper);
        // The spy comes off while its window is still there; the next case then builds a new bar
        // with its own styles.
        spy_.reset();
        DestroyWindow(bar);
    }
}

TEST_F(ToolBarWnd, ReleasedTheBarHasItsProcedureAndItsPixelsBack) {
    const HWND bar = Bar();
    // The spy is taken off before the procedure is read, so the value to compare is the one the
    // bar has without it.
    spy_.reset();
    RunUntilIdle();
    const std::vector<TColor> before = Shown(bar);
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(bar, GWLP_WNDPROC));
    TacMainWnd* wrapper = Wrap(bar);
    // If the skinned bar looked the same as the plain one, the comparison after the release would
    // prove nothing.
    EXPECT_NE(Shown(bar), before) << "skinned";
    Release(wrapper);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(bar, GWLP_WNDPROC)), procedure);
    // The release by itself need not repaint anything, so frame, background and client area are
    // all invalidated before the pixels are compared.
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    EXPECT_EQ(Shown(bar), before);
}

} // namespace toolbarwndtest
