// The push-button wrappers on their buttons: the state read at every paint and
// shown by the section's border image, the pressed look, the disabled fade,
// hover through the manager's hot window, the focus frame, the caption's
// measuring, the images of a TButton's states, and the button given back
// exactly on release.

#include <functional>

#include "ButtonWndFixture.h"
#include "LayeredDesktop.h"
#include "PictureParent.h"
#include "platform/win/desktop/Desktop.h"

namespace buttonwndtest {

using skinningtest::BitmapPixel;

// Puts real push buttons under the skin wrappers, drives them into a state by window messages,
// focus or the manager's hot window, and compares what is then shown with the colours of the test
// skin's BUTTON section. Border colour 0 stands for normal, 1 for hot, focused or default, and 2
// for pressed. A check that reads the wrapper's cache bitmap needs a paint first, usually by
// UpdateWindow. Manager, spy and focus sink belong to the fixture, so a test undoes what it
// changed, and a wrapper is released before its button goes. Tests on this class run once for each
// kind of button.
class ButtonWndKinds : public ButtonWndTest, public ::testing::WithParamInterface<TKind> {};

// The kind's name becomes the suffix of the test name; GoogleTest takes letters, digits and
// underscores there, and two kinds must not share a name.
INSTANTIATE_TEST_SUITE_P(PushButtons, ButtonWndKinds, ::testing::Values(TKind::Raw, TKind::Button, TKind::BitBtn),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// One window goes through the whole table. A case makes its state, reads the top border, undoes
// the state and reads the border again, so a wrapper that remembered an old state would fail
// either in that case or in its undo check.
TEST_P(ButtonWndKinds, TheBorderShowsTheStateReadAtPaintTime) {
    const TKind kind = GetParam();
    const auto& button = SectionColours("BUTTON");
    // The cases index this list with states up to 2, so a shorter list has to stop the test before
    // the loop.
    ASSERT_EQ(button.Border.size(), 3u);
    struct TCase {
        const char* name;
        // Both take the window because the table is built before the button exists; undo has to
        // leave the button normal, focus and hot window included.
        std::function<void(HWND)> make, undo;
        int state;
    };
    const auto nothing = [](HWND) {};
    const TCase cases[] = {
        {"normal", nothing, nothing, 0},
        {"pressed", [](HWND w) { SendMessageW(w, BM_SETSTATE, 1, 0); },
         [](HWND w) { SendMessageW(w, BM_SETSTATE, 0, 0); }, 2},
        {"focused", [](HWND w) { SetFocus(w); }, [this](HWND) { SetFocus(sink_); }, 1},
        {"under the mouse",
         [this](HWND w) {
             // The pointer has to be on the button before the manager names it hot: an entry with
             // the pointer outside is swallowed.
             PointerOn(w);
             Manager().SetActiveControl(w);
         },
         [this](HWND) { Manager().SetActiveControl(nullptr); }, 1},
        {"pressed under the mouse",
         [this](HWND w) {
             // Hot and pressed hold together here and the expected state is 2, so pressed wins
             // over hot.
             PointerOn(w);
             Manager().SetActiveControl(w);
             SendMessageW(w, BM_SETSTATE, 1, 0);
         },
         [this](HWND w) {
             SendMessageW(w, BM_SETSTATE, 0, 0);
             Manager().SetActiveControl(nullptr);
         },
         2},
        {"disabled", [](HWND w) { EnableWindow(w, FALSE); },
         [](HWND w) { EnableWindow(w, TRUE); }, 0},
    };
    // Made once and kept for every case, which is what lets a state left over from one case show
    // up in the next.
    const HWND window = Make(kind)->CtrlHandle;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(window);
        const TColor shown = TopBorder(window);
        // Asked of the window itself, so the faded colour is expected exactly when the disabling
        // took effect. With a border channel of 200 over a parent channel of 100, the blend gives
        // 0.4 * 200 + 0.6 * 100 = 140.
        if (!IsWindowEnabled(window))
            EXPECT_EQ(shown, Mix(button.Border[size_t(c.state)], ParentColour(window), 0.4));
        else
            EXPECT_EQ(shown, button.Border[size_t(c.state)]);
        c.undo(window);
        EXPECT_EQ(TopBorder(window), button.Border[0]) << "back to normal";
    }
}

// Covers both sources of the default state: a framework button whose Default property is set, and
// a raw window that has nothing but its style.
TEST_F(ButtonWndTest, TheDefaultButtonShowsTheHotStateAndADisabledOneFadesState0IntoTheParent) {
    const auto& button = SectionColours("BUTTON");
    TButton* framework = ImageButton();
    framework->SetDefault(true);
    Wrap<TacButtonWnd>(framework->Handle(), framework);
    // Without an owner control bit 0 of the style marks the default button.
    const HWND raw = Wrap<TacBtnWnd>(Raw(BS_DEFPUSHBUTTON, u"默认", TRect{10, 60, 110, 90}))->CtrlHandle;
    for (const HWND window : {framework->Handle(), raw}) {
        // The precondition for both windows: without the default style on the window, border
        // colour 1 would have to come from something else.
        ASSERT_EQ(GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(TopBorder(window), button.Border[1]);
        EnableWindow(window, FALSE);
        // Read after disabling and reused for both probes below, since border and face fade over
        // the same parent colour.
        const TColor parent = ParentColour(window);
        EXPECT_EQ(TopBorder(window), Mix(button.Border[0], parent, 0.4)) << "40 % of state 0 over 60 % of the parent";
        RECT r{};
        GetWindowRect(window, &r);
        // The probe sits 6 pixels in from the right edge at half height, in the plain face between
        // border and caption. For the raw 100 x 30 button that is (94, 15).
        EXPECT_EQ(skinningtest::WindowPixel(window, r.right - r.left - 6, (r.bottom - r.top) / 2),
                  Mix(button.Color, parent, 0.4));
        EnableWindow(window, TRUE);
    }
}

// A plain parent has one colour everywhere and would hide a wrong offset. Over a picture, each
// probed pixel must come from the parent's point directly below it.
TEST_F(ButtonWndTest, OverAPictureTheCornersAndTheFadeTakeThePictureUnderTheButton) {
    const auto& button = SectionColours("BUTTON");
    skinningtest::TPictureParent parent(form_->Handle(), 300, 200);
    // An offset other than zero on both axes tells the picture at the button's place from the
    // picture at the parent's origin.
    constexpr int kX = 37, kY = 51, kWidth = 90, kHeight = 30;
    // Created directly because its parent is the picture window. The empty caption leaves the face
    // free for the probes.
    const HWND window = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kX, kY, kWidth,
                                        kHeight, parent.Handle(), nullptr, nullptr, nullptr);
    TacMainWnd* wrapper = Wrap<TacBtnWnd>(window);
    InvalidateRect(window, nullptr, FALSE);
    using skinningtest::TPictureParent;
    // The border's key-coloured corners show what lies under them.
    EXPECT_EQ(skinningtest::WindowPixel(window, 0, 0), TPictureParent::At(kX, kY));
    // The last pixel of the button is (89, 29), which lies over (126, 80) of the picture.
    EXPECT_EQ(skinningtest::WindowPixel(window, kWidth - 1, kHeight - 1),
              TPictureParent::At(kX + kWidth - 1, kY + kHeight - 1));
    EnableWindow(window, FALSE);
    // Two points with different picture pixels below them: (84, 15) lies over (121, 66) and (8, 6)
    // over (45, 57). The comparison allows for the rounding of the blend.
    for (const TPoint p : {TPoint{kWidth - 6, kHeight / 2}, TPoint{8, 6}}) {
        EXPECT_TRUE(skinningtest::Near(skinningtest::WindowPixel(window, p.X, p.Y),
                                       Mix(button.Color, TPictureParent::At(kX + p.X, kY + p.Y), 0.4)))
            << p.X << "," << p.Y;
    }
    // The wrapper lets go first, while the window it is attached to still exists.
    Release(wrapper);
    DestroyWindow(window);
}

// Takes a copy of the hot picture, presses the button, and compares the pressed picture with that
// copy one pixel up and left.
TEST_F(ButtonWndTest, PressingShiftsCaptionAndGlyphByOnePixelAndRemovesTheGlow) {
    skinningtest::TLayeredDesktop translucent(true);
    TButton* framework = ImageButton(u"ABCD", TRect{10, 10, 130, 50});
    TacButtonWnd* wrapper = Wrap<TacButtonWnd>(framework->Handle(), framework);
    const HWND window = framework->Handle();
    PointerOn(window);
    Manager().SetActiveControl(window);
    ASSERT_TRUE(wrapper->SkinData->FMouseAbove);
    ASSERT_GE(wrapper->SkinData->GlowID(), 0) << "entry shows the section's glow";
    // Paints the hot state into the cache now; the copy and the two rectangles below must belong
    // to that paint.
    UpdateWindow(window);
    TBitmap* cache = wrapper->SkinData->FCacheBmp;
    TBitmap hot;
    // A real copy is needed, because the pressed paint is read back through the same cache
    // pointer.
    hot.Assign(cache);
    const TRect caption = wrapper->CaptionRect(), glyph = wrapper->GlyphRect();

    SendMessageW(window, BM_SETSTATE, 1, 0);
    UpdateWindow(window);
    EXPECT_EQ(wrapper->SkinData->GlowID(), -1) << "pressed, the glow goes";
    EXPECT_EQ(wrapper->CaptionRect(), ShiftedRect(caption, 1, 1));
    EXPECT_EQ(wrapper->GlyphRect(), ShiftedRect(glyph, 1, 1));
    // Inside the border the pressed picture is the hot one moved right and
    // down, the image aside (the pressed one is another).
    const int margin = skinningtest::kBorderMargin + 1;
    const auto onGlyph = [&](int x, int y) {
        // One column and one row more than the hot glyph covers, so the area includes the glyph
        // moved by one. A glyph from 10 to 26 excludes x = 10 to 26, the last being the moved
        // glyph's right column.
        return x >= glyph.Left && x < glyph.Right + 1 && y >= glyph.Top && y < glyph.Bottom + 1;
    };
    int differing = 0, compared = 0;
    // The bounds end one short so that (x + 1, y + 1) also stays inside the border.
    for (int y = margin; y < cache->Height() - margin - 1; ++y)
        for (int x = margin; x < cache->Width() - margin - 1; ++x) {
            // Skipped if either the hot pixel or its pressed counterpart touches the image, since
            // the two states use different images.
            if (onGlyph(x, y) || onGlyph(x + 1, y + 1)) continue;
            ++compared;
            differing += BitmapPixel(cache, x + 1, y + 1) != BitmapPixel(&hot, x, y);
        }
    // Guards the zero below: a margin or glyph area that swallowed the whole picture would
    // otherwise pass with nothing compared.
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(BitmapPixel(cache, glyph.Left + 1, glyph.Top + 1), kImageColours[2]) << "the pressed image";
    SendMessageW(window, BM_SETSTATE, 0, 0);
}

// Compares the same SetActiveControl call with the pointer on and off the button. Swallowed means
// that the button is not told and FMouseAbove stays false.
TEST_F(ButtonWndTest, EnteringIsSwallowedWhenThePointerHasAlreadyLeft) {
    const auto& button = SectionColours("BUTTON");
    struct TCase {
        const char* name;
        bool inside;
        bool entered;
    } cases[] = {{"pointer inside", true, true}, {"pointer already outside", false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TacBtnWnd* wrapper = Make(TKind::Raw);
        const HWND window = wrapper->CtrlHandle;
        UpdateWindow(window);
        PointerOn(window, c.inside);
        // Emptied just before the entry, so messages from creating and painting the button are not
        // counted.
        Spy().messages.clear();
        Manager().SetActiveControl(window);
        int told = 0;
        for (const TMessage& m : Spy().Skin()) told += SkinCommandOf(m.WParam) == SkinCmdSetActive;
        EXPECT_EQ(told, c.entered ? 1 : 0) << "passed on to the button";
        EXPECT_EQ(wrapper->SkinData->FMouseAbove, c.entered);
        // The border is checked for the entered case alone: a button the manager holds as hot
        // shows colour 1 even when its entry was swallowed.
        if (c.entered) {
            EXPECT_EQ(TopBorder(window), button.Border[1]);
        }
        Manager().SetActiveControl(nullptr);
        EXPECT_FALSE(wrapper->SkinData->FMouseAbove);
        EXPECT_EQ(TopBorder(window), button.Border[0]);
        TacMainWnd* base = wrapper;
        Release(base);
        DestroyWindow(window);
    }
}

// Sends the mouse messages straight to the window. The wrapper decides by where the pointer is, so
// PointerOn goes before each move or hover.
TEST_F(ButtonWndTest, MouseMovesAndLeaveMakeTheButtonHotAndColdAgain) {
    const auto& button = SectionColours("BUTTON");
    TacBtnWnd* wrapper = Make(TKind::Raw);
    const HWND window = wrapper->CtrlHandle;
    PointerOn(window);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(Manager().ActiveControl(), window);
    EXPECT_TRUE(wrapper->SkinData->FMouseAbove);
    EXPECT_EQ(TopBorder(window), button.Border[1]);
    EXPECT_EQ(Spy().Count(WM_MOUSEMOVE), 1) << "the button's own handling first";

    // A move while the pointer is outside (the button captured it) lets go.
    PointerOn(window, false);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
    EXPECT_FALSE(wrapper->SkinData->FMouseAbove);
    EXPECT_EQ(TopBorder(window), button.Border[0]);

    // Hover asks for entry again: told to the button, hot while the pointer is on it.
    PointerOn(window);
    // Made hot first and the spy emptied afterwards, so the single skin message counted below can
    // come from the hover alone.
    Manager().SetActiveControl(window);
    Spy().messages.clear();
    SendMessageW(window, WM_MOUSEHOVER, 0, MAKELPARAM(20, 10));
    ASSERT_EQ(Spy().Skin().size(), 1u);
    EXPECT_EQ(SkinCommandOf(Spy().Skin()[0].WParam), SkinCmdSetActive);
    EXPECT_EQ(Spy().Count(WM_MOUSEHOVER), 1);
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
    EXPECT_FALSE(wrapper->SkinData->FMouseAbove);
    EXPECT_EQ(TopBorder(window), button.Border[0]);
    EXPECT_EQ(Spy().Count(WM_MOUSELEAVE), 1);

    // A disabled button never becomes the hot one.
    EnableWindow(window, FALSE);
    // The pointer is still on the button, which leaves the disabled state as the reason that
    // nothing becomes hot.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
    EnableWindow(window, TRUE);
}

// The focus frame: black dots (no colour of the skin or the images is
// black), all on the caption rectangle grown by one.
bool HasFocusFrame(TacBtnWnd* wrapper) {
    // Reads the last painted picture; the caller has to update the window first or it judges an
    // older state.
    TBitmap* cache = wrapper->SkinData->FCacheBmp;
    const TRect c = wrapper->CaptionRect();
    // Right and bottom are exclusive. A caption {10, 12, 42, 28} gives {9, 11, 43, 29}: the dots
    // lie in columns 9 and 42 and rows 11 and 28.
    const TRect f{c.Left - 1, c.Top - 1, c.Right + 1, c.Bottom + 1};
    int black = 0;
    for (int y = 0; y < cache->Height(); ++y)
        for (int x = 0; x < cache->Width(); ++x) {
            if (BitmapPixel(cache, x, y) != clBlack) continue;
            ++black;
            const bool onFrame = ((x == f.Left || x == f.Right - 1) && y >= f.Top && y < f.Bottom) ||
                                 ((y == f.Top || y == f.Bottom - 1) && x >= f.Left && x < f.Right);
            // A black pixel off the frame fails the calling test here, whatever the function
            // returns.
            EXPECT_TRUE(onFrame) << x << "," << y;
        }
    return black > 0;
}

TEST_F(ButtonWndTest, TheFocusFrameNeedsTheSectionsShowFocusAndACaption) {
    const int section = Section("BUTTON");
    // The skin has to start with the flag on, since true is what gets written back at the end.
    ASSERT_TRUE(Manager().gd[size_t(section)].ShowFocus);
    struct TCase {
        const char* name;
        bool showFocus;
        const char16_t* caption;
        bool framed;
    } cases[] = {
        {"shown", true, u"ABCD", true},
        {"no caption", true, u"", false},
        {"section without ShowFocus", false, u"ABCD", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed in the shared manager's section data. The loop uses EXPECT checks, so a failing
        // case still reaches the line that restores the flag; an ASSERT here would return past it.
        Manager().gd[size_t(section)].ShowFocus = c.showFocus;
        TButton* framework = Framework<TButton>(c.caption);
        TacButtonWnd* wrapper = Wrap<TacButtonWnd>(framework->Handle(), framework);
        SetFocus(framework->Handle());
        UpdateWindow(framework->Handle());
        // Confirms that the button itself has the focus, so a missing frame is due to the caption
        // or the section.
        EXPECT_TRUE(SendMessageW(framework->Handle(), BM_GETSTATE, 0, 0) & BST_FOCUS);
        if (!c.caption[0]) {
            EXPECT_EQ(wrapper->MaxCaptionWidth(), 0);
        }
        EXPECT_EQ(HasFocusFrame(wrapper), c.framed);
        SetFocus(sink_);
        UpdateWindow(framework->Handle());
        EXPECT_FALSE(HasFocusFrame(wrapper)) << "not focused";
        TacMainWnd* base = wrapper;
        Release(base);
        delete framework;
    }
    Manager().gd[size_t(section)].ShowFocus = true;
}

TEST_F(ButtonWndTest, AMultilineCaptionIsMeasuredWithoutWrappingAndAnotherWrapsAtTheRoomItHas) {
    struct TCase {
        const char* name;
        bool wordWrap;  // BS_MULTILINE
        TSize size;
    } cases[] = {
        // 14 characters of 8 pixels; 61 + 2 pixels of room take one word a line.
        {"wrapped at the room", false, TSize{32, 48}},
        {"multiline: one line", true, TSize{112, 16}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The button is 60 pixels wide. Two words need 9 * 8 = 72 pixels, more than the 63 of
        // room, so each word gets its own line: 32 wide and 3 * 16 = 48 high.
        TButton* framework = Framework<TButton>(u"AAAA BBBB CCCC", TRect{10, 10, 70, 60});
        framework->SetWordWrap(c.wordWrap);
        EXPECT_EQ((GetWindowLongW(framework->Handle(), GWL_STYLE) & BS_MULTILINE) != 0, c.wordWrap);
        TacButtonWnd* wrapper = Wrap<TacButtonWnd>(framework->Handle(), framework);
        UpdateWindow(framework->Handle());
        // The same limit in both cases, so the differing sizes come from wrapping and not from the
        // room.
        EXPECT_EQ(wrapper->MaxCaptionWidth(), 61);
        EXPECT_EQ(wrapper->TextRectSize(), c.size);
        TacMainWnd* base = wrapper;
        Release(base);
        delete framework;
    }
}

// The image list gives each state its own colour, so the pixel in the middle of the glyph tells
// which image was drawn. An index of 7 or -2 falls back to image 0.
TEST_F(ButtonWndTest, EachStateShowsItsImageAndOneOutOfRangeShowsImageIndex) {
    struct TCase {
        const char* name;
        int hotIndex;
        std::function<void(HWND)> make, undo;
        int image;
        bool faded;
    };
    TButton* framework = ImageButton();
    const auto nothing = [](HWND) {};
    const auto hover = [this](HWND w) {
        PointerOn(w);
        Manager().SetActiveControl(w);
    };
    const auto unhover = [this](HWND) { Manager().SetActiveControl(nullptr); };
    const TCase cases[] = {
        {"normal", 1, nothing, nothing, 0, false},
        {"hot", 1, hover, unhover, 1, false},
        {"hot, its index out of range", 7, hover, unhover, 0, false},
        {"hot, its index negative", -2, hover, unhover, 0, false},
        {"pressed", 1, [](HWND w) { SendMessageW(w, BM_SETSTATE, 1, 0); },
         [](HWND w) { SendMessageW(w, BM_SETSTATE, 0, 0); }, 2, false},
        {"focused", 1, [](HWND w) { SetFocus(w); }, [this](HWND) { SetFocus(sink_); }, 3, false},
        {"disabled", 1, [&](HWND) { framework->SetEnabled(false); }, [&](HWND) { framework->SetEnabled(true); }, 4,
         true},
    };
    TacButtonWnd* wrapper = Wrap<TacButtonWnd>(framework->Handle(), framework);
    const HWND window = framework->Handle();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the state is made, because the paint that follows picks the image from it.
        framework->SetHotImageIndex(c.hotIndex);
        c.make(window);
        UpdateWindow(window);
        EXPECT_EQ(wrapper->GlyphIndex(), c.image);
        const TRect glyph = wrapper->GlyphRect();
        // A disabled button shows its own image, number 4, and that image is faded over the parent
        // like the rest of the face.
        const TColor expected =
            c.faded ? Mix(kImageColours[c.image], ParentColour(window), 0.4) : kImageColours[c.image];
        EXPECT_EQ(skinningtest::WindowPixel(window, (glyph.Left + glyph.Right) / 2, (glyph.Top + glyph.Bottom) / 2),
                  expected);
        c.undo(window);
    }
}

// Records pixels and window procedure before wrapping and expects both back after release.
TEST_P(ButtonWndKinds, ReleasedTheButtonHasItsProcedureAndItsPixelsBack) {
    const TKind kind = GetParam();
    HWND window = nullptr;
    TControl* owner = nullptr;
    switch (kind) {
    case TKind::Raw: window = Raw(); break;
    case TKind::Button: owner = ImageButton(); break;
    case TKind::BitBtn: owner = GlyphButton(); break;
    }
    if (owner) window = static_cast<TWinControl*>(owner)->Handle();
    const std::vector<TColor> before = Shown(window);
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    TacMainWnd* wrapper = nullptr;
    switch (kind) {
    case TKind::Raw: wrapper = Wrap<TacBtnWnd>(window); break;
    case TKind::Button: wrapper = Wrap<TacButtonWnd>(window, owner); break;
    case TKind::BitBtn: wrapper = Wrap<TacBitBtnWnd>(window, owner); break;
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_EQ(GetWndWrapper(window), wrapper);
    // Without a visible change here, the equal pixels at the end would prove nothing about the
    // release.
    EXPECT_NE(Shown(window), before) << "skinned";
    EXPECT_EQ(TopBorder(window), SectionColours("BUTTON").Border[0]);
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(window), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    // The skinned pixels stay on the window until something repaints it, so the button has to draw
    // itself before the comparison.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_EQ(Shown(window), before);
}

// Goes through the desktop's mouse and the test clock instead of sent messages, so hover and leave
// have to arrive by themselves.
TEST_F(ButtonWndTest, ThePointerRestingOnAButtonShowsItsHotImageAndLeavingTheColdOne) {
    const auto& section = SectionColours("BUTTON");
    TButton* framework = ImageButton(u"ABCD", TRect{10, 10, 130, 50});
    const HWND window = framework->Handle();
    // Installed before the wrapper, so it records what the wrapper passes on. As a local it also
    // goes after the wrapper has been released.
    skinningtest::TRecordingProc spy(window);
    TacButtonWnd* wrapper = Wrap<TacButtonWnd>(window, framework);
    UpdateWindow(window);
    const TRect glyph = wrapper->GlyphRect();
    const auto image = [&] {
        return skinningtest::WindowPixel(window, (glyph.Left + glyph.Right) / 2, (glyph.Top + glyph.Bottom) / 2);
    };
    const auto entries = [&] {
        int n = 0;
        for (const TMessage& m : spy.Skin()) n += SkinCommandOf(m.WParam) == SkinCmdSetActive;
        return n;
    };
    const auto moveTo = [&](HWND w, int x, int y) {
        RECT r{};
        GetWindowRect(w, &r);
        DesktopMouseMove(POINT{r.left + x, r.top + y});
        RunUntilIdle();
    };
    // Starts over the bare form, so the next move is an arrival on the button.
    moveTo(form_->Handle(), 200, 150);
    ASSERT_EQ(image(), kImageColours[0]);

    moveTo(window, 60, 20);
    EXPECT_EQ(Manager().ActiveControl(), window);
    EXPECT_EQ(entries(), 1) << "the move makes it the hot window";
    EXPECT_EQ(image(), kImageColours[1]);
    EXPECT_EQ(TopBorder(window), section.Border[1]);
    // The hover comes at 400 ms of rest: nothing at 399, and one message after 1 more.
    Clock().Advance(399);
    RunUntilIdle();
    EXPECT_EQ(spy.Count(WM_MOUSEHOVER), 0);
    Clock().Advance(1);
    RunUntilIdle();
    EXPECT_EQ(spy.Count(WM_MOUSEHOVER), 1);
    EXPECT_EQ(entries(), 2) << "resting asks for entry again";
    EXPECT_EQ(image(), kImageColours[1]);

    moveTo(form_->Handle(), 200, 150);
    EXPECT_EQ(spy.Count(WM_MOUSELEAVE), 1);
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
    EXPECT_FALSE(wrapper->SkinData->FMouseAbove);
    EXPECT_EQ(image(), kImageColours[0]);
    EXPECT_EQ(TopBorder(window), section.Border[0]);
    TacMainWnd* base = wrapper;
    Release(base);
}

TEST_F(ButtonWndTest, RestingRecoversAnEntryThatCameWhileThePointerWasStillOutside) {
    const auto& section = SectionColours("BUTTON");
    TacBtnWnd* wrapper = Make(TKind::Raw);
    const HWND window = wrapper->CtrlHandle;
    RECT r{};
    GetWindowRect(window, &r);
    // The manager makes the button the hot one before the pointer has reached it.
    PointerOn(window, false);
    Manager().SetActiveControl(window);
    EXPECT_FALSE(wrapper->SkinData->FMouseAbove);
    // The pointer arrives: the button is the hot one already, so its move changes nothing.
    DesktopMouseMove(POINT{r.left + 20, r.top + 10});
    RunUntilIdle();
    EXPECT_FALSE(wrapper->SkinData->FMouseAbove);
    EXPECT_EQ(TopBorder(window), section.Border[1]) << "the manager's hot window";
    // Enough rest for the hover message, which asks for entry again. With the pointer now inside,
    // the entry is accepted.
    Clock().Advance(400);
    RunUntilIdle();
    EXPECT_EQ(Spy().Count(WM_MOUSEHOVER), 1);
    EXPECT_TRUE(wrapper->SkinData->FMouseAbove) << "resting, it is entered";
}

TEST_F(ButtonWndTest, AnEmptySectionGivesButtonAndTheButtonSaysItIsSkinned) {
    TacBtnWnd* wrapper = Make(TKind::Raw);
    EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"BUTTON"));
    EXPECT_EQ(wrapper->SkinData->SkinIndex, Section("BUTTON"));
    // The answer comes through the window by message, as a caller that has no wrapper pointer
    // would ask.
    EXPECT_EQ(SendSkinCommandToWnd(wrapper->CtrlHandle, SkinCmdIsSkinned), 1);
}

} // namespace buttonwndtest
