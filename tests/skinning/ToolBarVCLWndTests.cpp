// The framework toolbar's wrapper on real TToolBar controls standing on a
// backdrop whose pixels tell their places: the bar's drawing events taken and
// given back, the background from "TOOLBAR", each button from "TOOLBUTTON"
// in the state its custom-draw state and its Marked and Indeterminate
// properties give, the edges and printing from the cache, hot tracking on
// bars that are not Flat, a drop-down button's arrow pressed while its menu is
// open, and the bar given back exactly.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "CommonCtrlFixture.h"
#include "PixelProbes.h"
#include "RecordingProc.h"
#include "WrapperRelease.h"
#include "platform/ui/Menus.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/text/FontEngine.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ToolBarVCLWnd.h"
#include "skins/SkinManager.h"

namespace toolbarvclwndtest {

using commonctrltest::Shown;
using skinningtest::DcPixel;
using skinningtest::Mix;
using skinningtest::Near;
using skinningtest::SectionColours;

// The bar: 280 x 36 on the backdrop, its top edge (raised and lowered
// bevels) two pixels high, buttons 40 x 28.
constexpr TRect kBarBounds{10, 10, 290, 46};
constexpr int kTopEdge = 2;

// A menu that runs a probe instead of showing.
class TProbeMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Runs the probe inside the call, so a test can inspect the toolbar while it still regards the
    // menu as open. Returning from here stands for the menu closing, and the position is ignored.
    // With no probe set the call does nothing.
    void Popup(int, int) override {
        if (Probe) Probe();
    }
    std::function<void()> Probe;
};

// Tests read a button's state from colours: they wrap a bar, drive it with messages and compare
// single pixels with the colours of the skin sections. Bars and buttons belong to the form; the
// skin data and the wrappers are kept here, because a bar does not own them.
class ToolBarVCLWnd : public commonctrltest::TCommonCtrlTest {
protected:
    // The order matters: the wrappers hold raw pointers to the skin data, so they go first, then
    // the data, and the base fixture is torn down last.
    void TearDown() override {
        for (TacToolBarVCLWnd*& w : wrappers_) skinningtest::ReleaseWrapper(wrappers_, w);
        data_.clear();
        TCommonCtrlTest::TearDown();
    }

    // The alignment is switched off first, because an aligned bar would take its place from its
    // parent instead of from kBarBounds. The size is fixed so that tests can work out pixel
    // positions.
    TToolBar* Bar(bool flat = false) {
        auto* bar = new TToolBar(form_.get());
        bar->SetAlign(alNone);
        bar->SetFlat(flat);
        bar->SetButtonWidth(40);
        bar->SetButtonHeight(28);
        bar->SetParent(backdrop_);
        bar->SetBounds(kBarBounds.Left, kBarBounds.Top, kBarBounds.Width(), kBarBounds.Height());
        return bar;
    }
    TToolButton* Button(TToolBar* bar, TToolButtonStyle style = tbsButton) {
        auto* button = new TToolButton(form_.get());
        button->SetStyle(style);
        button->SetParent(bar);
        return button;
    }
    // Appends to data_ and wrappers_ together. Growing data_ moves only the unique_ptrs, so the
    // raw pointers given to earlier wrappers stay valid. A test that releases its wrapper early
    // must also pop the matching entry from data_, and only after the release.
    TacToolBarVCLWnd* Wrap(TToolBar* bar) {
        data_.push_back(std::make_unique<TsCommonData>(bar, true));
        auto* wrapper = new TacToolBarVCLWnd(bar->Handle(), data_.back().get(), &Manager());
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacToolBarVCLWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // The rectangle is in client coordinates, so the bar's top edge is not counted in it. It stays
    // all zero if the control does not fill it in.
    static TRect ItemRect(TToolBar* bar, int index) {
        RECT r{};
        SendMessageW(bar->Handle(), TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
        return TRect{r.left, r.top, r.right, r.bottom};
    }
    // What the bar shows at a point of its client area.
    static TColor ClientPixel(const std::vector<TColor>& shown, TToolBar* bar, int x, int y) {
        // The picture covers the whole window row by row, edge included, so client rows start
        // kTopEdge lower. On the 280 pixel wide bar, client point (5, 10) is entry 12 * 280 + 5 =
        // 3365.
        return shown[size_t((y + kTopEdge) * bar->Width() + x)];
    }
    // A pixel of the button's left border margin, halfway down.
    static TColor ButtonEdge(TToolBar* bar, int index) {
        // Takes a fresh picture on each call. Comparing this one pixel with Border(state) is how
        // the tests tell which state a button was drawn in.
        const TRect r = ItemRect(bar, index);
        return ClientPixel(Shown(bar->Handle()), bar, r.Left + 1, (r.Top + r.Bottom) / 2);
    }
    // Marks the whole bar and its frame for painting before looking. Use ButtonEdge alone when the
    // test is about what the wrapper repaints by itself.
    static TColor Repainted(TToolBar* bar, int index) {
        RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return ButtonEdge(bar, index);
    }
    // Sends the message straight to the bar and leaves the desktop's pointer where it was. Code
    // that asks for the pointer's position needs DesktopMouseMove as well.
    static void MoveOver(TToolBar* bar, int index) {
        const TRect r = ItemRect(bar, index);
        SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // The states index the section's colours: 0 at rest, 1 hot, 2 pressed or down.
    static TColor Border(int state) { return SectionColours("TOOLBUTTON").Border[size_t(state)]; }
    static TColor BarColour() { return SectionColours("TOOLBAR").Color; }

    // Owns the skin data that the wrappers use by raw pointer, so an entry must outlive its
    // wrapper.
    std::vector<std::unique_ptr<TsCommonData>> data_;
    std::vector<TacToolBarVCLWnd*> wrappers_;
};

TEST_F(ToolBarVCLWnd, TakesTheDrawingEventsAndGivesTheBarsOwnBack) {
    TToolBar* bar = Bar();
    Button(bar);
    int ownCalls = 0;
    // Set before wrapping, so that the wrapper finds an event to keep and give back. The button
    // event is left empty on purpose: after the skin is removed or the wrapper released it must be
    // empty again.
    bar->OnAdvancedCustomDraw = [&ownCalls](TToolBar*, const TRect&, TCustomDrawStage, bool&) { ++ownCalls; };
    TacToolBarVCLWnd* wrapper = Wrap(bar);
    EXPECT_EQ(wrapper->ToolBar, bar);
    EXPECT_EQ(wrapper->SkinData->SkinSection(), u"TOOLBAR");
    ASSERT_TRUE(bar->OnAdvancedCustomDraw);
    ASSERT_TRUE(bar->OnAdvancedCustomDrawButton);
    Shown(bar->Handle());
    EXPECT_EQ(ownCalls, 0) << "the wrapper draws, not the bar's own event";

    // The skin removed: the bar draws as before; loaded again: the wrapper's once more.
    SendMessageW(bar->Handle(), SkinMessage, MakeWParam(0, SkinCmdSkinRemoved), LPARAM(&Manager()));
    // The calls are counted only while the bar paints, so it has to be invalidated after the
    // events have changed hands.
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE);
    Shown(bar->Handle());
    EXPECT_GT(ownCalls, 0);
    EXPECT_FALSE(bar->OnAdvancedCustomDrawButton);
    SendMessageW(bar->Handle(), SkinMessage, MakeWParam(0, SkinCmdSkinLoaded), LPARAM(&Manager()));
    EXPECT_TRUE(bar->OnAdvancedCustomDrawButton);
    // Starts the count afresh, since the bar's own event has just been called while the skin was
    // away.
    ownCalls = 0;
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE);
    Shown(bar->Handle());
    EXPECT_EQ(ownCalls, 0);

    Release(wrapper);
    EXPECT_FALSE(bar->OnAdvancedCustomDrawButton);
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE);
    Shown(bar->Handle());
    EXPECT_GT(ownCalls, 0) << "the bar's own event is back";
}

TEST_F(ToolBarVCLWnd, PaintsTheBarFromItsSectionAndEachButtonInTheStateItShows) {
    TToolBar* bar = Bar();
    struct TCase {
        const char* name;
        TToolButtonStyle style;
        std::function<void(TToolButton*)> set;
        int state;
        bool faded;
    } cases[] = {
        {"at rest", tbsButton, [](TToolButton*) {}, 0, false},
        {"checked", tbsCheck, [](TToolButton* b) { b->SetDown(true); }, 2, false},
        {"marked", tbsButton, [](TToolButton* b) { b->SetMarked(true); }, 2, false},
        {"indeterminate", tbsButton, [](TToolButton* b) { b->SetIndeterminate(true); }, 2, true},
        {"disabled", tbsButton, [](TToolButton* b) { b->SetEnabled(false); }, 0, true},
    };
    // All cases share one bar, and button i belongs to case i; the loop below relies on that
    // order. Five buttons of 40 pixels take 200 of the 280, which leaves bare background on the
    // right.
    for (const TCase& c : cases) c.set(Button(bar, c.style));
    Wrap(bar);

    const std::vector<TColor> shown = Shown(bar->Handle());
    // Entry 140 lies in row 0 of the window, within the edge, so it is read directly: ClientPixel
    // starts below the edge.
    EXPECT_EQ(shown[size_t(bar->Width() / 2)], BarColour()) << "the top edge comes from the cache";
    EXPECT_EQ(ClientPixel(shown, bar, bar->ClientWidth() - 3, 10), BarColour());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const TRect r = ItemRect(bar, int(i));
        const TColor edge = ClientPixel(shown, bar, r.Left + 1, (r.Top + r.Bottom) / 2);
        const TColor expected = Border(cases[i].state);
        // Faded buttons are blended with the bar behind them, so their colour is compared with a
        // tolerance; the others must match exactly.
        if (cases[i].faded)
            EXPECT_TRUE(Near(edge, Mix(expected, BarColour(), 0.4))) << std::hex << edge;
        else
            EXPECT_EQ(edge, expected);
    }
}

TEST_F(ToolBarVCLWnd, ButtonsShowTheBarsImagesAndCaptionsInTheSectionsFontColours) {
    // The exact count of this colour below only works while nothing else in the button uses it.
    constexpr TColor kImageColour = 0x3060C0;
    TToolBar* bar = Bar();
    bar->SetButtonWidth(60);
    bar->SetButtonHeight(40);
    // 40 for the button and 2 for the top edge.
    bar->SetHeight(42);
    bar->Font()->SetName(kTestFaceName);
    auto* images = new TImageList(form_.get(), 16, 16);
    TBitmap image;
    image.SetSize(16, 16);
    image.Canvas()->Brush()->SetColor(kImageColour);
    image.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&image, nullptr);
    bar->SetImages(images);
    bar->SetShowCaptions(true);
    TToolButton* button = Button(bar);
    button->SetCaption(u"AB");
    button->SetImageIndex(0);
    Wrap(bar);

    // The test face: "AB" is 16 pixels wide and 16 high, each glyph a box inset by one pixel.
    const TRect r = ItemRect(bar, 0);
    // In a 60 x 40 button dx is (60 - 16) / 2 = 22 and dy is (40 - 16 - 16 - 3) / 2 = 2, rounded
    // down: image, gap of 3 and text are centred as one block.
    const int dx = (r.Width() - 16) / 2, dy = (r.Height() - 16 - 16 - 3) / 2;
    // Works out to (25, 29) within the button: the middle of the "A", clear of the box's inset and
    // of the image above it.
    const TPoint glyphA{r.Left + dx + 3, r.Top + 16 + dy + 3 + 8};
    // A count of 16 * 16 shows that the image was drawn whole, at its own size, unblended and not
    // covered by the caption.
    auto count = [&](const std::vector<TColor>& shown, TColor colour) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += ClientPixel(shown, bar, x, y) == colour;
        return n;
    };
    std::vector<TColor> shown = Shown(bar->Handle());
    EXPECT_EQ(ClientPixel(shown, bar, glyphA.X, glyphA.Y), SectionColours("TOOLBUTTON").FontColor);
    EXPECT_EQ(count(shown, kImageColour), 16 * 16);

    MoveOver(bar, 0);
    shown = Shown(bar->Handle());
    EXPECT_EQ(ClientPixel(shown, bar, glyphA.X, glyphA.Y), SectionColours("TOOLBUTTON").HotFontColor);
    EXPECT_EQ(count(shown, kImageColour), 16 * 16);
}

// Where a caption goes in a 60 x 40 button, measured in the test face ("AB"
// 16 x 16): right of a 16-pixel image on a List bar, else centred under it.
TEST_F(ToolBarVCLWnd, ACaptionLiesBesideOrUnderTheImage) {
    TToolBar* bar = Bar();
    bar->SetButtonWidth(60);
    bar->SetButtonHeight(40);
    bar->SetHeight(42);
    bar->SetShowCaptions(true);
    auto* images = new TImageList(form_.get(), 16, 16);
    TToolButton* button = Button(bar);
    button->SetCaption(u"AB");
    // Only lends a canvas with the test face for measuring; nothing is drawn on it. The bar is not
    // wrapped in this test either, as ToolButtonTextRect is called directly.
    TBitmap measure;
    measure.SetSize(8, 8);
    measure.Canvas()->Font()->SetName(kTestFaceName);
    // The width of a drop-down button's arrow part. With scroll bars 17 pixels wide it is 15,
    // which leaves a face of 45 and an expected caption from 13 to 33.
    const int arrow = GetSystemMetrics(SM_CXVSCROLL) - 2;
    // The plain centred case shows the rule: the 16 pixel text leaves 22 on each side of 60, and
    // the rectangle reaches 1 further left and 2 further right, hence 21 to 40. Pressed moves the
    // rectangle by one pixel both ways, hot does not. An image index makes no room unless the bar
    // has images.
    struct TCase {
        const char* name;
        bool list, images;
        int imageIndex;
        TToolButtonStyle style;
        int state;
        TRect expected;
    } cases[] = {
        {"list with an image", true, true, 0, tbsButton, 0, {22, 2, 58, 38}},
        {"list, the button without an image", true, true, -1, tbsButton, 0, {1, 2, 58, 38}},
        {"list without images", true, false, 0, tbsButton, 0, {1, 2, 58, 38}},
        {"under the image", false, true, 0, tbsButton, 0, {21, 21, 40, 38}},
        {"without images", false, false, -1, tbsButton, 0, {21, 12, 40, 28}},
        {"pressed", false, true, 0, tbsButton, 2, {22, 22, 41, 39}},
        {"hot", false, true, 0, tbsButton, 1, {21, 21, 40, 38}},
        {"a drop-down button's face", false, false, -1, tbsDropDown, 0,
         {(60 - arrow - 16) / 2 - 1, 12, 60 - arrow - (60 - arrow - 16) / 2 + 2, 28}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetList(c.list);
        bar->SetImages(c.images ? images : nullptr);
        button->SetImageIndex(c.imageIndex);
        button->SetStyle(c.style);
        // The setters above may make the bar lay out its buttons again, and the expected
        // rectangles hold for this height only.
        ASSERT_EQ(button->Height(), 40);
        EXPECT_EQ(ToolButtonTextRect(bar, button, measure.Canvas(), TRect{0, 0, 60, 40}, c.state), c.expected);
    }
}

TEST_F(ToolBarVCLWnd, TracksTheHotButtonOfABarThatIsNotFlat) {
    TToolBar* bar = Bar();
    TToolButton* first = Button(bar);
    TToolButton* disabled = Button(bar);
    disabled->SetEnabled(false);
    TToolButton* checked = Button(bar, tbsCheck);
    checked->SetDown(true);
    TacToolBarVCLWnd* wrapper = Wrap(bar);
    Shown(bar->Handle());

    MoveOver(bar, 0);
    EXPECT_EQ(wrapper->HotButtonIndex, 0);
    // No redraw is requested between the move and this look, so the hot border has to come from
    // the wrapper's handling of the move.
    EXPECT_EQ(ButtonEdge(bar, 0), Border(1));
    EXPECT_EQ(Repainted(bar, 0), Border(1)) << "a whole paint keeps it hot";

    MoveOver(bar, 1);
    EXPECT_EQ(wrapper->HotButtonIndex, 0) << "a disabled button does not take the hot place";
    EXPECT_EQ(ButtonEdge(bar, 0), Border(1));

    MoveOver(bar, 2);
    EXPECT_EQ(wrapper->HotButtonIndex, 2);
    EXPECT_EQ(ButtonEdge(bar, 0), Border(0)) << "the button left is repainted";
    EXPECT_EQ(ButtonEdge(bar, 2), Border(2)) << "a button that is down is not repainted as hot";

    // Over the bar but no button, then leaving the bar.
    SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(bar->ClientWidth() - 3, 10));
    // The three buttons end at about 120, so a point 3 pixels from the right end is over none of
    // them.
    EXPECT_EQ(wrapper->HotButtonIndex, -1);
    MoveOver(bar, 0);
    // The framework passes a child's CM_MOUSELEAVE on to its parent with the child in lParam. The
    // pointer is first put inside the bar, so that the message describes a move from a button to
    // the bar itself.
    const TPoint inside = bar->ClientToScreen({5, 5});
    DesktopMouseMove(POINT{inside.X, inside.Y});
    bar->Perform(CM_MOUSELEAVE, 0, LPARAM(first));
    EXPECT_EQ(wrapper->HotButtonIndex, 0) << "a button left for the bar is no leaving of the bar";
    // 20 pixels more than the bar's height below its client origin, so the pointer really is off
    // the bar when the second message names the bar.
    const TPoint outside = bar->ClientToScreen({5, bar->Height() + 20});
    DesktopMouseMove(POINT{outside.X, outside.Y});
    bar->Perform(CM_MOUSELEAVE, 0, LPARAM(bar));
    EXPECT_EQ(wrapper->HotButtonIndex, -1);
    EXPECT_EQ(ButtonEdge(bar, 0), Border(0));
}

// A flat toolbar control tracks its hot button itself, so the wrapper must leave its own index at
// -1 even with the pointer over a button.
TEST_F(ToolBarVCLWnd, AFlatBarKeepsItsOwnHotTracking) {
    TToolBar* bar = Bar(true);
    Button(bar);
    TacToolBarVCLWnd* wrapper = Wrap(bar);
    MoveOver(bar, 0);
    EXPECT_EQ(wrapper->HotButtonIndex, -1);
}

TEST_F(ToolBarVCLWnd, DeletingButtonsResetsAHotIndexLeftOutOfRange) {
    struct TCase {
        int hot, expected;
    } cases[] = {{2, -1}, {0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.hot);
        TToolBar* bar = Bar();
        // Braced initialisers are evaluated from left to right, so buttons[2] is the bar's last
        // button.
        std::vector<TToolButton*> buttons{Button(bar), Button(bar), Button(bar)};
        TacToolBarVCLWnd* wrapper = Wrap(bar);
        MoveOver(bar, c.hot);
        ASSERT_EQ(wrapper->HotButtonIndex, c.hot);
        // Leaves indices 0 and 1. A hot index of 2 now points past the end and must become -1,
        // while 0 still names the same button.
        delete buttons[2];
        EXPECT_EQ(wrapper->HotButtonIndex, c.expected);
        // The wrapper goes first, then its data, which is the last entry because Wrap has just
        // appended it, then the bar. Otherwise the next case would start with leftovers of this
        // one.
        Release(wrapper);
        data_.pop_back();
        delete bar;
    }
}

TEST_F(ToolBarVCLWnd, ADropDownButtonShowsItsArrowPressedUntilTheMenuHasClosed) {
    TToolBar* bar = Bar();
    Button(bar);
    TToolButton* drop = Button(bar, tbsDropDown);
    auto* menu = new TProbeMenu(form_.get());
    drop->SetDropdownMenu(menu);
    TacToolBarVCLWnd* wrapper = Wrap(bar);

    const TRect r = ItemRect(bar, 1);
    // The same arrow width as in the caption test; the rest of the button is its face.
    const int arrowWidth = GetSystemMetrics(SM_CXVSCROLL) - 2;
    const int face = r.Width() - arrowWidth;
    const int glyph = skinningtest::kScrollGlyphSide;
    // One pixel into the arrow part, halfway down: its left border. The arrow part has a border of
    // its own, so its state can be read apart from the face.
    const TPoint arrowEdge{r.Left + face + 1, (r.Top + r.Bottom) / 2};
    const TPoint glyphCentre{r.Left + face + 2 + (arrowWidth - (glyph + 3)) / 2 + glyph / 2,
                             r.Top + (bar->ButtonHeight() - glyph) / 2 + glyph / 2};
    const auto& arrowGlyph = SectionColours("SCROLLBTNBOTTOM").Glyph;
    // Checks the arrow's border and its glyph together, as both must follow the state. It is also
    // called from inside the open menu.
    auto probe = [&](int state) {
        const std::vector<TColor> shown = Shown(bar->Handle());
        EXPECT_EQ(ClientPixel(shown, bar, arrowEdge.X, arrowEdge.Y), Border(state));
        EXPECT_EQ(ClientPixel(shown, bar, glyphCentre.X, glyphCentre.Y), arrowGlyph[size_t(state)]);
    };
    probe(0);

    // The checks in the menu's probe are skipped silently if the menu never opens, so the flag is
    // asserted after the click.
    bool probed = false;
    menu->Probe = [&] {
        probed = true;
        EXPECT_EQ(wrapper->DroppedButton, drop);
        probe(2);
    };
    // 3 pixels from the button's right edge, which is on the arrow and not on the face.
    const LPARAM onArrow = MAKELPARAM(r.Right - 3, (r.Top + r.Bottom) / 2);
    // Both messages are sent, not posted, so the menu has opened and closed by the time they
    // return.
    SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onArrow);
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, onArrow);
    ASSERT_TRUE(probed);
    EXPECT_EQ(wrapper->DroppedButton, nullptr);
    EXPECT_EQ(wrapper->HotButtonIndex, -1);
    probe(0);
}

TEST_F(ToolBarVCLWnd, ADropDownButtonFreedWhileItsMenuIsOpenIsForgotten) {
    TToolBar* bar = Bar();
    Button(bar);
    TToolButton* drop = Button(bar, tbsDropDown);
    auto* menu = new TProbeMenu(form_.get());
    drop->SetDropdownMenu(menu);
    TacToolBarVCLWnd* wrapper = Wrap(bar);
    const TRect r = ItemRect(bar, 1);
    bool probed = false;
    // The button is deleted while the bar is still in the middle of handling the click. The
    // wrapper has to forget it at once, as the second check shows, and must not use it after the
    // menu returns.
    menu->Probe = [&] {
        probed = true;
        ASSERT_EQ(wrapper->DroppedButton, drop);
        delete drop;
        EXPECT_EQ(wrapper->DroppedButton, nullptr);
    };
    const LPARAM onArrow = MAKELPARAM(r.Right - 3, (r.Top + r.Bottom) / 2);
    SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onArrow);
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, onArrow);
    ASSERT_TRUE(probed);
    EXPECT_EQ(wrapper->DroppedButton, nullptr);
    EXPECT_EQ(bar->ButtonCount(), 1);
    // The remaining button still paints normally, so the bar is usable after the deletion.
    EXPECT_EQ(ButtonEdge(bar, 0), Border(0));
}

TEST_F(ToolBarVCLWnd, EdgesArePaintedAndAskedForOnlyWhenTheBarHasThem) {
    struct TCase {
        const char* name;
        TEdgeBorders edges;
        bool nonClient;
    } cases[] = {{"a top edge", TEdgeBorders{ebTop}, true}, {"no edges", TEdgeBorders{}, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TToolBar* bar = Bar();
        bar->SetEdgeBorders(c.edges);
        Button(bar);
        TacToolBarVCLWnd* wrapper = Wrap(bar);
        // Gets the first painting out of the way, so that the log below holds only what the next
        // redraw causes.
        Shown(bar->Handle());
        skinningtest::TRecordingProc log(bar->Handle());
        // RDW_FRAME is left out on purpose: invalidating the client area alone does not ask for
        // the frame, so a WM_NCPAINT in the log means the wrapper asked for it.
        RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(log.Count(WM_NCPAINT) > 0, c.nonClient);
        Release(wrapper);
        data_.pop_back();
        delete bar;
    }
}

TEST_F(ToolBarVCLWnd, PrintsEdgesBackgroundAndButtonsIntoTheGivenDC) {
    TToolBar* bar = Bar();
    Button(bar);
    Wrap(bar);
    Shown(bar->Handle());
    // As large as the whole window, because the edges are printed too. Client rows therefore lie
    // kTopEdge lower in it, as the checks below allow for.
    skinningtest::TMemoryDC dc(bar->Width(), bar->Height());
    SendMessageW(bar->Handle(), WM_PRINT, WPARAM(dc.Handle()), PRF_CLIENT | PRF_NONCLIENT);
    const TRect r = ItemRect(bar, 0);
    EXPECT_EQ(DcPixel(dc.Handle(), bar->Width() / 2, 0), BarColour());
    EXPECT_EQ(DcPixel(dc.Handle(), bar->Width() - 3, kTopEdge + 10), BarColour());
    EXPECT_EQ(DcPixel(dc.Handle(), r.Left + 1, kTopEdge + (r.Top + r.Bottom) / 2), Border(0));
}

TEST_F(ToolBarVCLWnd, AnswersItsChildrenTheCacheBelowTheEdges) {
    TToolBar* bar = Bar();
    TacToolBarVCLWnd* wrapper = Wrap(bar);
    Shown(bar->Handle());
    TacBackgroundInfo info;
    info.X = 5;
    info.Y = 3;
    info.R = TRect{0, 0, 10, 10};
    // The bar fills in the same structure. Its cache covers the whole window, so the client point
    // (5, 3) comes back as (5, 5) in the cache bitmap.
    SendMessageW(bar->Handle(), SkinMessage, MakeWParam(0, SkinCmdGetBackground), LPARAM(&info));
    EXPECT_EQ(info.Bmp, wrapper->SkinData->FCacheBmp);
    EXPECT_EQ(info.X, 5);
    EXPECT_EQ(info.Y, 3 + kTopEdge);
}

TEST_F(ToolBarVCLWnd, ReleasedTheBarIsExactlyAsBefore) {
    TToolBar* bar = Bar();
    Button(bar);
    Button(bar, tbsCheck)->SetDown(true);
    Button(bar, tbsDropDown);
    // Taken before wrapping, with a button at rest, one that is down and one with an arrow, to be
    // compared pixel by pixel at the end.
    const std::vector<TColor> before = Shown(bar->Handle());
    TacToolBarVCLWnd* wrapper = Wrap(bar);
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    // Without a visible change here the equality at the end would prove nothing.
    EXPECT_NE(Shown(bar->Handle()), before);
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(bar->Handle()), nullptr);
    EXPECT_FALSE(bar->OnAdvancedCustomDraw);
    EXPECT_FALSE(bar->OnAdvancedCustomDrawButton);
    // The test asks for no redraw after the release, unlike the first test, so the old look has to
    // return without one.
    EXPECT_EQ(Shown(bar->Handle()), before);
}

} // namespace toolbarvclwndtest
