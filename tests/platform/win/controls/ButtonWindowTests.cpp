/*
 * Drives "BUTTON" child windows of each kind with simulated pointer and key input and with direct
 * messages, then checks their state, their notifications and the pixels they draw. Every test
 * starts with a new popup parent that holds the focus, and creates its buttons inside it. Input
 * goes in through the Desktop functions, RunUntilIdle lets it take effect, and only then are the
 * button's state and the parent's recorded WM_COMMAND messages read. Drawing is judged on the
 * parent's surface, since the children paint into it. Tests that loop over cases clear the record
 * or advance the clock so that one case does not leak into the next.
 */
#include "../WindowFixture.h"

#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Passed as the menu handle of a child, which Windows takes as its control id, and returned in the
// low word of WM_COMMAND's wParam. A second button in a test takes kId + 1, so that Notifications
// can tell the two apart.
constexpr int kId = 7;

// A top-level window holding "BUTTON" children; the parent's WM_COMMAND and
// WM_DRAWITEM are recorded by the fixture.
class ButtonWindow : public WindowTest {
protected:
    // The base fixture comes first, since Create depends on it. The parent takes the focus so that
    // no button starts out focused; the focus tests rely on that.
    void SetUp() override {
        WindowTest::SetUp();
        parent = Create(kPopup, {0, 0, 200, 120});
        SetFocus(parent);
    }

    // The rectangle is given by its edges in the parent's coordinates and turned into a size: the
    // default {10, 10, 85, 35} makes a button 75 wide and 25 high. Loops that reuse the default
    // place and id destroy each button before making the next.
    HWND Button(DWORD style, RECT r = {10, 10, 85, 35}, const char16_t* caption = u"OK", int id = kId) {
        return CreateWindowExW(0, u"BUTTON", caption, kChild | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    }

    // The notification codes the parent got from the button with Id, in order.
    std::vector<WORD> Notifications(int id = kId) const {
        // Matches on the control id alone, so two buttons alive with the same id would have their
        // codes mixed. The high word of wParam carries the BN_ code.
        std::vector<WORD> codes;
        for (const TRecord& r : Recorded({WM_COMMAND}))
            if (LOWORD(r.wParam) == id) codes.push_back(HIWORD(r.wParam));
        return codes;
    }

    // Coordinates here and in Release and MoveTo are the button's own, turned into screen points.
    // None of the three pumps messages, so the caller runs RunUntilIdle before looking at the
    // result.
    static void Press(HWND w, int x, int y) { DesktopMouseButton(TDesktopButton::Left, true, ScreenPoint(w, x, y)); }
    static void Release(HWND w, int x, int y) {
        DesktopMouseButton(TDesktopButton::Left, false, ScreenPoint(w, x, y));
    }
    // Points outside the button are allowed: x = -5 or x = 100 lies beyond a button 75 wide.
    static void MoveTo(HWND w, int x, int y) { DesktopMouseMove(ScreenPoint(w, x, y)); }
    // Only the space key going down carries text, as a real keyboard would give it; a release
    // never does.
    static void Key(UINT vk, bool down, bool repeat = false) {
        DesktopKey(TDesktopKey{vk, down, vk == VK_SPACE && down ? String(u" ") : String(), 0, repeat});
    }
    // BM_GETSTATE also returns the check state and the focus, so the pushed bit is masked out of
    // it.
    static bool Pushed(HWND button) { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
    // The colour at a point of the parent, alpha left out (drawing leaves it 0).
    uint32_t PixelAt(int x, int y) const {
        // Pending paints must run first, or the surface would still show what was there before the
        // last change.
        RunUntilIdle();
        return WindowSurface(parent)->Pixel(x, y) & 0xFFFFFF;
    }
    // Brings a COLORREF, whose lowest byte is red, into the surface's pixel layout and drops the
    // alpha, so that it compares directly with PixelAt.
    static uint32_t Rgb(COLORREF color) { return PixelOf(color) & 0xFFFFFF; }
    static uint32_t SysRgb(int index) { return Rgb(GetSysColor(index)); }

    HWND parent = nullptr;
};

// All cases run on one button, so each also shows that the one before left neither a pushed look
// nor a capture behind.
TEST_F(ButtonWindow, APressAndReleaseInsideClicksOnceAndLooksPushedOnlyWhileThePointerIsInside) {
    struct TCase {
        const char* name;
        std::vector<POINT> moves; // between press and release, button coordinates
        POINT release;
        // One entry for each move, checked right after it; the two lists must have the same
        // length.
        std::vector<bool> pushedAfterMoves;
        std::vector<WORD> notifications;
    };
    const std::vector<TCase> cases = {
        {"still", {}, {30, 12}, {}, {BN_CLICKED}},
        {"out and released outside", {{100, 12}}, {100, 12}, {false}, {}},
        {"out and back in", {{-5, 12}, {20, 12}}, {20, 12}, {false, true}, {BN_CLICKED}},
    };
    const HWND button = Button(BS_PUSHBUTTON);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunUntilIdle();
        ClearRecord();
        Press(button, 30, 12);
        RunUntilIdle();
        EXPECT_TRUE(Pushed(button));
        // The capture is what lets the button hear of moves and of a release outside its
        // rectangle.
        EXPECT_EQ(GetCapture(), button);
        EXPECT_EQ(GetFocus(), button);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            MoveTo(button, c.moves[i].x, c.moves[i].y);
            RunUntilIdle();
            EXPECT_EQ(Pushed(button), c.pushedAfterMoves[i]) << "after move " << i;
        }
        Release(button, c.release.x, c.release.y);
        RunUntilIdle();
        EXPECT_FALSE(Pushed(button));
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(Notifications(), c.notifications);
        // Puts enough time between the cases that the next press is a first click and not the
        // second half of a double click.
        Advance(1000);
    }
}

// The class takes double clicks: a quick second click comes as a double
// click and clicks as the first did.
TEST_F(ButtonWindow, AQuickSecondClickClicksAgain) {
    const HWND button = Button(BS_PUSHBUTTON);
    RunUntilIdle();
    ClearRecord();
    for (int i = 0; i < 2; ++i) {
        Press(button, 30, 12);
        Release(button, 30, 12);
        RunUntilIdle();
        // Short enough for the second press, at the same point, to count as a double click. The
        // expected two BN_CLICKED show that it is not reported as something else.
        Advance(50);
    }
    EXPECT_EQ(Notifications(), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(ButtonWindow, SpaceClicksOnceOnReleaseAndNotWhenTheFocusLeavesFirst) {
    const HWND button = Button(BS_PUSHBUTTON);
    const HWND other = Button(BS_PUSHBUTTON, {100, 10, 175, 35}, u"Other", kId + 1);
    SetFocus(button);
    ClearRecord();
    Key(VK_SPACE, true);
    Key(VK_SPACE, true, true); // held: the desktop repeats it
    RunUntilIdle();
    EXPECT_TRUE(Pushed(button));
    // Going down, even repeated, only pushes the button; the click belongs to the release.
    EXPECT_TRUE(Notifications().empty());
    Key(VK_SPACE, false);
    RunUntilIdle();
    EXPECT_FALSE(Pushed(button));
    EXPECT_EQ(Notifications(), std::vector<WORD>{BN_CLICKED});

    ClearRecord();
    Key(VK_SPACE, true);
    RunUntilIdle();
    // The focus leaves while the key is down, so the release goes to the other button. That one
    // saw no press and must not click either, hence the last check on kId + 1.
    SetFocus(other);
    Key(VK_SPACE, false);
    RunUntilIdle();
    EXPECT_FALSE(Pushed(button));
    EXPECT_TRUE(Notifications().empty());
    EXPECT_TRUE(Notifications(kId + 1).empty());
}

TEST_F(ButtonWindow, DisabledButtonsAreNotClicked) {
    const HWND button = Button(BS_PUSHBUTTON | WS_DISABLED);
    RunUntilIdle();
    ClearRecord();
    Click(button, 20, 12);
    // The message reaches the button without any pointer input, so it tests a second way in, apart
    // from the click above.
    SendMessageW(button, BM_CLICK, 0, 0);
    RunUntilIdle();
    EXPECT_TRUE(Notifications().empty());
    EXPECT_FALSE(Pushed(button));
}

TEST_F(ButtonWindow, DialogCodesFollowTheKindAndBmSetStyle) {
    struct TCase {
        DWORD style;
        UINT code;
    };
    // The automatic kinds answer as their plain counterparts do, and a group box answers as static
    // text because it takes no input.
    for (const TCase& c : {TCase{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                           TCase{BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                           TCase{BS_CHECKBOX, DLGC_BUTTON}, TCase{BS_AUTO3STATE, DLGC_BUTTON},
                           TCase{BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                           TCase{BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON}, TCase{BS_GROUPBOX, DLGC_STATIC},
                           TCase{BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}}) {
        SCOPED_TRACE(c.style);
        const HWND button = Button(c.style);
        EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), LRESULT(c.code));
        DestroyWindow(button);
    }
    // BM_SETSTYLE exchanges only the bits under BS_TYPEMASK. BS_MULTILINE lies outside them and
    // must survive the change, which the style check below looks at together with the new type.
    const HWND button = Button(BS_PUSHBUTTON | BS_MULTILINE);
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & (BS_TYPEMASK | BS_MULTILINE), LONG_PTR(BS_DEFPUSHBUTTON | BS_MULTILINE));
    // An owner-drawn button stays owner-drawn; it only takes the default look.
    const HWND drawn = Button(BS_OWNERDRAW, {100, 10, 175, 35});
    SendMessageW(drawn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongPtrW(drawn, GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_OWNERDRAW));
    EXPECT_EQ(SendMessageW(drawn, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
}

// The automatic kinds change their own check before the parent hears of the click. The others
// leave it to the parent, which does nothing here, so they stay at 0.
TEST_F(ButtonWindow, ClicksStepTheChecksOfTheAutomaticKinds) {
    struct TCase {
        DWORD style;
        std::vector<LRESULT> checksAfterClicks;
    };
    // Starting from 0, a check box goes 1, 0, 1 and a three-state box 1, 2, 0. An automatic radio
    // button stays at 1, since clicking it again cannot uncheck it.
    for (const TCase& c : {TCase{BS_AUTOCHECKBOX, {1, 0, 1}}, TCase{BS_AUTO3STATE, {1, 2, 0}},
                           TCase{BS_CHECKBOX, {0, 0, 0}}, TCase{BS_3STATE, {0, 0, 0}},
                           TCase{BS_AUTORADIOBUTTON, {1, 1, 1}}, TCase{BS_RADIOBUTTON, {0, 0, 0}}}) {
        SCOPED_TRACE(c.style);
        const HWND button = Button(c.style);
        RunUntilIdle();
        ClearRecord();
        std::vector<LRESULT> checks;
        for (size_t i = 0; i < c.checksAfterClicks.size(); ++i) {
            Click(button, 5, 12);
            RunUntilIdle();
            // Keeps the three clicks apart, so that each is a single click.
            Advance(1000);
            checks.push_back(SendMessageW(button, BM_GETCHECK, 0, 0));
        }
        EXPECT_EQ(checks, c.checksAfterClicks);
        // Three clicks give three BN_CLICKED for every kind, whether or not the check moved.
        EXPECT_EQ(Notifications(), std::vector<WORD>(c.checksAfterClicks.size(), BN_CLICKED));
        DestroyWindow(button);
    }
}

TEST_F(ButtonWindow, BmSetCheckKeepsToTheStatesOfTheKind) {
    struct TCase {
        DWORD style;
        WPARAM set;
        LRESULT got;
    };
    // BST_INDETERMINATE is 2. A two-state box has no such state and ends checked, at 1, while a
    // three-state box keeps the 2. Push buttons and group boxes hold no check at all and stay at
    // 0.
    for (const TCase& c : {TCase{BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},
                           TCase{BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
                           TCase{BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
                           TCase{BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED}}) {
        SCOPED_TRACE(c.style);
        const HWND button = Button(c.style);
        SendMessageW(button, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), c.got);
        // The two lowest bits of the state repeat the check: 1 is checked, 2 is indeterminate.
        EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & 3, c.got);
        DestroyWindow(button);
    }
}

// WS_GROUP starts a group, so a, b and c form one and d begins the next.
TEST_F(ButtonWindow, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnlyAndHoldsTheTabStop) {
    const HWND a = Button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 90, 30}, u"a", 1);
    const HWND b = Button(BS_AUTORADIOBUTTON, {10, 30, 90, 50}, u"b", 2);
    const HWND c = Button(BS_RADIOBUTTON, {10, 50, 90, 70}, u"c", 3);
    const HWND d = Button(BS_AUTORADIOBUTTON | WS_GROUP, {100, 10, 190, 30}, u"d", 4);
    // BM_SETCHECK works on the one button it is sent to: c is checked after a, yet a still has its
    // tab stop on the next line. This sets up more checks than clicking could, so that the click
    // on b has something to clear.
    for (HWND w : {a, c, d}) SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(GetWindowLongPtrW(a, GWL_STYLE) & WS_TABSTOP);
    RunUntilIdle();
    Click(b, 5, 10);
    RunUntilIdle();
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    // c is not automatic itself, but it is a radio button of b's group and is cleared all the
    // same. d was checked too and keeps its check, being beyond the group's end.
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(d, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(GetWindowLongPtrW(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongPtrW(b, GWL_STYLE) & WS_TABSTOP);
}

// Focus set without a pointer press counts as a choice, as when the arrow keys move through a
// group.
TEST_F(ButtonWindow, ARadioButtonFocusedFromTheKeyboardIsChosen) {
    const HWND a = Button(BS_RADIOBUTTON | WS_GROUP, {10, 10, 90, 30}, u"a", 1);
    const HWND b = Button(BS_AUTORADIOBUTTON, {10, 30, 90, 50}, u"b", 2);
    RunUntilIdle();
    ClearRecord();
    SetFocus(a);
    SetFocus(b);
    // a reports a click too, but is not automatic and stays unchecked; only b checks itself.
    EXPECT_EQ(Notifications(1), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(Notifications(2), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Focusing the checked one again chooses nothing.
    ClearRecord();
    // Focusing a leaves b checked, because a does not clear its group. When b takes the focus
    // again it is already chosen and sends nothing.
    SetFocus(a);
    SetFocus(b);
    EXPECT_EQ(Notifications(2), std::vector<WORD>{});
}

TEST_F(ButtonWindow, OwnerDrawnButtonsAskTheParentWithTheirState) {
    const HWND button = Button(BS_OWNERDRAW);
    struct TCase {
        const char* name;
        std::function<void()> change;
        UINT state;
    };
    // The changes add up, so the order matters: the focus from the second case lasts through
    // "default", and the default look set there is still in the "disabled" state, where the focus
    // flag is gone.
    const std::vector<TCase> cases = {
        {"plain", [] {}, 0},
        {"focused", [&] { SetFocus(button); }, ODS_FOCUS},
        {"pushed", [&] { SendMessageW(button, BM_SETSTATE, TRUE, 0); }, ODS_FOCUS | ODS_SELECTED},
        {"default", [&] {
             SendMessageW(button, BM_SETSTATE, FALSE, 0);
             SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
         }, ODS_FOCUS | ODS_DEFAULT},
        {"disabled", [&] { EnableWindow(button, FALSE); }, ODS_DEFAULT | ODS_DISABLED},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        std::vector<DRAWITEMSTRUCT> items;
        Answer(parent, WM_DRAWITEM, [&](WPARAM, LPARAM lParam) {
            // Copied, because the structure is only there while the message is being handled.
            items.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return std::optional<LRESULT>(TRUE);
        });
        InvalidateRect(button, nullptr, TRUE);
        RunUntilIdle();
        // The change and the explicit invalidation must end in a single request, with the state as
        // it is by then.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].CtlType, ODT_BUTTON);
        EXPECT_EQ(items[0].CtlID, UINT(kId));
        EXPECT_EQ(items[0].hwndItem, button);
        EXPECT_EQ(items[0].itemState, c.state);
        // The rectangle is in the button's own coordinates: 85 - 10 by 35 - 10.
        EXPECT_EQ(items[0].rcItem, (RECT{0, 0, 75, 25}));
    }
}

TEST_F(ButtonWindow, PushButtonsDrawTheDefaultFrameAndTheFocusRectangle) {
    // Empty captions keep text away from the sampled points.
    const HWND plain = Button(BS_PUSHBUTTON, {10, 10, 85, 35}, u"");
    const HWND def = Button(BS_DEFPUSHBUTTON, {100, 10, 175, 35}, u"", kId + 1);
    const uint32_t frame = SysRgb(COLOR_WINDOWFRAME);
    const uint32_t face = SysRgb(COLOR_BTNFACE);
    EXPECT_NE(PixelAt(10, 10), frame);
    EXPECT_EQ(PixelAt(100, 10), frame);
    // The right and bottom edges are exclusive, so {100, 10, 175, 35} has its last pixel at (174,
    // 34).
    EXPECT_EQ(PixelAt(174, 34), frame);
    // The focus rectangle lies 3 pixels inside a plain button (4 in a default one): dotted, by XOR.
    EXPECT_EQ(PixelAt(13, 20), face);
    SetFocus(plain);
    // In a dotted line one of two neighbouring pixels may be left as it was, so it is enough that
    // either differs from the face. The column is 10 + 3 here and 100 + 4 for the default button
    // below.
    EXPECT_FALSE(PixelAt(13, 20) == face && PixelAt(13, 21) == face);
    SetFocus(def);
    // Once the focus has moved on, both pixels must be back to the face colour, so no dots remain.
    EXPECT_EQ(PixelAt(13, 20), face);
    EXPECT_EQ(PixelAt(13, 21), face);
    EXPECT_FALSE(PixelAt(104, 20) == face && PixelAt(104, 21) == face);
}

TEST_F(ButtonWindow, TheCaptionIsDrawnWithItsMnemonicUnderlined) {
    // The same caption with and without '&' differs only in the underline row.
    const HWND marked = Button(BS_PUSHBUTTON, {10, 10, 85, 35}, u"&N");
    // The same size as the marked button and 90 pixels to its right, so column x of one
    // corresponds to x + 90 of the other.
    const HWND plain = Button(BS_PUSHBUTTON, {100, 10, 175, 35}, u"N", kId + 1);
    RunUntilIdle();
    const TSurface& surface = *WindowSurface(parent);
    std::vector<int> differingRows;
    bool textDrawn = false;
    const uint32_t text = SysRgb(COLOR_BTNTEXT);
    // Rows 12 to 32 and columns 12 to 82 leave out two pixels along every edge.
    for (int y = 12; y < 33; ++y) {
        bool differs = false;
        for (int x = 12; x < 83; ++x) {
            differs |= surface.Pixel(x, y) != surface.Pixel(x + 90, y);
            // Makes sure a caption was really drawn in the text colour, so that the comparison is
            // not between two empty faces.
            textDrawn |= (surface.Pixel(x + 90, y) & 0xFFFFFF) == text;
        }
        if (differs) differingRows.push_back(y);
    }
    EXPECT_TRUE(textDrawn);
    // A single differing row also means that '&' takes no room: had it shifted the letter, more
    // rows would differ.
    EXPECT_EQ(differingRows.size(), 1u);
    (void)marked;
    (void)plain;
}

TEST_F(ButtonWindow, BackgroundsComeFromTheParentsColourAnswer) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    std::vector<UINT> asked;
    // Installed before the buttons exist, so that their first paint already asks.
    for (UINT message : {WM_CTLCOLORBTN, WM_CTLCOLORSTATIC})
        Answer(parent, message, [&, message](WPARAM, LPARAM) {
            asked.push_back(message);
            return std::optional<LRESULT>(reinterpret_cast<LRESULT>(red));
        });
    Button(BS_AUTOCHECKBOX, {10, 10, 90, 30}, u"", 1);
    Button(BS_GROUPBOX, {100, 10, 190, 100}, u"", 2);
    Button(BS_PUSHBUTTON, {10, 50, 85, 75}, u"", 3);
    EXPECT_EQ(PixelAt(80, 20), Rgb(RGB(255, 0, 0)));   // beside the check box's square
    EXPECT_EQ(PixelAt(150, 50), Rgb(RGB(255, 0, 0)));  // inside the group box's frame
    EXPECT_EQ(PixelAt(40, 60), SysRgb(COLOR_BTNFACE)); // a push button's face stays
    // Says only that each message was asked at least once, not which button asked it.
    EXPECT_NE(std::find(asked.begin(), asked.end(), WM_CTLCOLORBTN), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), WM_CTLCOLORSTATIC), asked.end());
    // The handlers hand out the brush and write to a local vector, so they are taken away before
    // the brush is deleted and the vector goes out of scope.
    for (UINT message : {WM_CTLCOLORBTN, WM_CTLCOLORSTATIC}) Answer(parent, message, {});
    DeleteObject(ToGdiObject(red));
}

TEST_F(ButtonWindow, AGroupBoxDrawsAnEtchedFrameAndLetsThePointerThrough) {
    const HWND group = Button(BS_GROUPBOX, {10, 10, 190, 110}, u"");
    // Two lines side by side, shadow then highlight, make the etched look. Row 60 is halfway down
    // the left edge, clear of where a caption would be.
    EXPECT_EQ(PixelAt(10, 60), SysRgb(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(11, 60), SysRgb(COLOR_BTNHIGHLIGHT));
    const POINT inside = ScreenPoint(group, 50, 50);
    // The hit test passes over the box to the parent, so controls lying inside a group box can be
    // reached; the click below lands on the parent as well.
    EXPECT_EQ(WindowFromPoint(inside), parent);
    ClearRecord();
    Click(group, 50, 50);
    RunUntilIdle();
    EXPECT_TRUE(Notifications().empty());
}

} // namespace
