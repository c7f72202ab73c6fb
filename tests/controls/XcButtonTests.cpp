/*
 * Sends mouse messages to buttons on a shown form and checks groups, equal sizing, press and hover
 * state, the drop-down menu and the painted arrow. Press and ClickAt hand messages straight to the
 * control, so its state can be read as soon as they return, with no message pumping. In the menu
 * test, a recording menu returns at once but leaves a click in the queue, which has to be gone
 * before OnAfterDropDown runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/XcButton.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/message/Messages.h"

namespace {

// A button whose face is nothing but the drop arrow.
class TXcTestButton : public TXcCustomGraphicButton {
public:
    using TXcCustomGraphicButton::TXcCustomGraphicButton;
};

// A menu that records where it was asked to show and leaves clicks behind
// in the queue, as a user closing it with the mouse does.
class TXcRecordingPopupMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Runs no menu loop, so the press that opened the menu carries on at once. Set leftBehindFor
    // before the first popup: with a null window PostMessageW posts to the thread, and the click
    // would no longer be addressed to the form.
    void Popup(int x, int y) override {
        shownAt.push_back({x, y});
        PostMessageW(leftBehindFor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(leftBehindFor, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    std::vector<TPoint> shownAt;
    HWND leftBehindFor = nullptr;
};

class XcButtonTest : public FormTest {
protected:
    // The form is owner and parent, so the tests leave freeing the button to it. At 40 by 40,
    // client coordinates 0 to 39 are inside and 40 is already outside.
    TXcTestButton* AddButton(int left) {
        auto* button = new TXcTestButton(form);
        button->SetBounds(left, 10, 40, 40);
        button->SetParent(form);
        return button;
    }
    static void Press(TControl* control, UINT message, int x = 5, int y = 5) {
        control->Perform(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(WORD(x), WORD(y)));
    }
    static void ClickAt(TControl* control, int x = 5, int y = 5) {
        Press(control, WM_LBUTTONDOWN, x, y);
        Press(control, WM_LBUTTONUP, x, y);
    }

    TStartedUiUnits units_;
    TForm* form = ShownForm({100, 100, 500, 400});
};

TEST_F(XcButtonTest, ButtonsOfAGroupPushEachOtherUpAndASecondClickKeepsOneDown) {
    TXcTestButton* first = AddButton(10);
    TXcTestButton* second = AddButton(60);
    TXcTestButton* other = AddButton(110);
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    other->SetGroupIndex(2);
    other->SetDown(true);
    // The repeated click on second is the point of the table: without AllowAllUp, clicking the
    // button that is down leaves it down. Only the click on first then raises it.
    struct Step {
        TXcTestButton* clicked;
        bool firstDown, secondDown;
    } const steps[] = {{first, true, false}, {second, false, true}, {second, false, true}, {first, true, false}};
    for (const Step& s : steps) {
        ClickAt(s.clicked);
        EXPECT_EQ(first->Down(), s.firstDown);
        EXPECT_EQ(second->Down(), s.secondDown);
        EXPECT_TRUE(other->Down()) << "another group is left alone";
    }
    first->SetDown(false);
    EXPECT_TRUE(first->Down()) << "a grouped button goes up only with AllowAllUp";
    first->SetAllowAllUp(true);
    ClickAt(first);
    EXPECT_FALSE(first->Down());

    TXcTestButton* single = AddButton(160);
    single->SetDown(true);
    EXPECT_FALSE(single->Down()) << "outside a group a button is never down";
}

TEST_F(XcButtonTest, ForceEqualSizeGivesTheFormsOtherButtonsTheNewSizeWhereTheyStand) {
    TXcTestButton* leader = AddButton(10);
    TXcTestButton* second = AddButton(60);
    TXcTestButton* third = AddButton(110);
    // Both flags are set while the buttons are still 40 by 40, so only the later SetBounds changes
    // a size. second never gets the flag, yet it goes from {60, 10, 100, 50} to {60, 10, 110, 40}.
    third->SetForceEqualSize(true);
    leader->SetForceEqualSize(true);
    leader->SetBounds(10, 10, 50, 30);
    for (TXcTestButton* button : {second, third})
        EXPECT_EQ(button->BoundsRect(), (TRect{button->Left(), 10, button->Left() + 50, 40}));
    EXPECT_EQ(second->Left(), 60);
    EXPECT_EQ(leader->BoundsRect(), (TRect{10, 10, 60, 40}));
}

TEST_F(XcButtonTest, DraggingOutKeepsThePressAndClearsHotAndAReleaseOutsideDoesNotClick) {
    TXcTestButton* button = AddButton(10);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    // Hot follows the pointer while pressed lasts until the release. Point (39, 39) is the last
    // pixel inside and turns hot back on; y = 40 is the first row outside, so the release there
    // ends the press without a click.
    struct Step {
        UINT message;
        int x, y;
        bool hot, pressed;
    } const steps[] = {
        {WM_LBUTTONDOWN, 5, 5, true, true},  {WM_MOUSEMOVE, 60, 5, false, true}, {WM_MOUSEMOVE, 39, 39, true, true},
        {WM_MOUSEMOVE, 5, 40, false, true},  {WM_LBUTTONUP, 5, 40, false, false},
    };
    for (const Step& s : steps) {
        Press(button, s.message, s.x, s.y);
        EXPECT_EQ(button->Hot(), s.hot) << s.message << " at " << s.x << "," << s.y;
        EXPECT_EQ(button->Pressed(), s.pressed) << s.message << " at " << s.x << "," << s.y;
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->MouseCapture());
    ClickAt(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(XcButtonTest, TheDropDownMenuPopsAtTheButtonsBottomLeftAndLeavesNoMouseMessagesBehind) {
    // dx is the part of the 40 pixel width that the alignment adds to the left edge: none, all of
    // it, or half.
    struct Case {
        TPopupAlignment alignment;
        int dx;
    } const cases[] = {{paLeft, 0}, {paRight, 40}, {paCenter, 20}};
    TXcTestButton* button = AddButton(10);
    auto* menu = new TXcRecordingPopupMenu(form);
    menu->leftBehindFor = form->Handle();
    button->SetDropDownMenu(menu);
    int afterDropDown = 0, clicks = 0;
    // Peeking with a null window covers the thread's whole queue, and PM_NOREMOVE leaves whatever
    // is found. The counter proves that the handler, and so this check, really ran.
    button->OnAfterDropDown = [&](TObject*) {
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
        ++afterDropDown;
    };
    button->OnClick = [&](TObject*) { ++clicks; };
    const TPoint bottomLeft = button->ClientToScreen({0, 40});
    for (const Case& c : cases) {
        menu->shownAt.clear();
        menu->SetAlignment(c.alignment);
        // No release is sent: the button must drop its press and capture by itself once Popup
        // returns.
        Press(button, WM_LBUTTONDOWN);
        ASSERT_EQ(menu->shownAt.size(), 1u);
        EXPECT_EQ(menu->shownAt[0], (TPoint{bottomLeft.X + c.dx, bottomLeft.Y}));
        EXPECT_EQ(menu->PopupComponent(), button);
        EXPECT_FALSE(button->Pressed()) << "the press ended with the menu";
        EXPECT_FALSE(button->MouseCapture());
    }
    EXPECT_EQ(afterDropDown, 3);
    EXPECT_EQ(clicks, 0) << "opening the menu is not a click";

    menu->shownAt.clear();
    Press(button, WM_RBUTTONDOWN);
    Press(button, WM_RBUTTONUP);
    EXPECT_TRUE(menu->shownAt.empty()) << "a right click opens no menu";

    bool stop = true;
    button->OnBeforeDropDown = [&](TObject*, TPoint, bool& handled) { handled = stop; };
    Press(button, WM_LBUTTONDOWN);
    Press(button, WM_LBUTTONUP);
    EXPECT_TRUE(menu->shownAt.empty()) << "the handler took the drop-down";
    EXPECT_EQ(afterDropDown, 3);

    // The button must let go of a menu that is destroyed first, or it would keep a dangling
    // pointer.
    delete menu;
    EXPECT_EQ(button->DropDownMenu(), nullptr);
}

TEST_F(XcButtonTest, TheDropArrowIsASmallTriangleThatMovesWithThePress) {
    TXcTestButton* button = AddButton(10);
    auto* menu = new TPopupMenu(form);
    button->SetDropDownMenu(menu);
    button->SetShowDropArrow(true);
    // Paints into a fresh bitmap on each call and cuts out columns 22 to 33 of rows 19 to 24, the
    // area around the arrow.
    const auto rows = [&] {
        TDibDc dib(40, 40);
        button->Perform(WM_PAINT, WPARAM(dib.dc));
        std::vector<std::string> result;
        for (int y = 19; y < 25; ++y)
            result.push_back(dib.Row(y, {{RGB(255, 255, 255), '.'}, {ColorToRGB(clWindowText), '#'}}).substr(22, 12));
        return result;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"............", "..#######...", "...#####....", "....###.....",
                                                ".....#......", "............"}));
    // In row 20 the arrow moves from columns 24-30 to 25-31. With the width going from 40 to 41,
    // nine columns stay free on its right both times.
    button->SetBounds(10, 10, 41, 41);
    EXPECT_EQ(rows()[1], "...#######..") << "the arrow keeps its distance from the right edge";
}

TEST_F(XcButtonTest, HoverSetsHotAndADisabledButtonLosesBothStates) {
    TXcTestButton* button = AddButton(10);
    button->Perform(CM_MOUSEENTER, 0, LPARAM(button));
    EXPECT_TRUE(button->Hot());
    button->Perform(CM_MOUSELEAVE, 0, LPARAM(button));
    EXPECT_FALSE(button->Hot());
    Press(button, WM_LBUTTONDOWN);
    button->SetEnabled(false);
    EXPECT_EQ(button->State(), TXcButtonState{});
    button->Perform(CM_MOUSEENTER, 0, LPARAM(button));
    EXPECT_FALSE(button->Hot()) << "a disabled button ignores the pointer";
    Press(button, WM_LBUTTONUP);
    EXPECT_FALSE(button->MouseCapture());
}

} // namespace
