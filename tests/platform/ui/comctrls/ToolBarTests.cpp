/*
 * Tests a toolbar by comparing three things: the framework's button objects, the window's records
 * read with TB_ messages, and the pixels on the composed screen. The fixture builds a bar of five
 * buttons, and the tests act on it with simulated pointer input and a clock they advance
 * themselves. Run handles the messages and then one idle step, so effects of input are in place
 * before a check. Actions log to one list and plain clicks to another, which tells apart the two
 * ways a button can respond. Several tests replace the window or free an object the bar uses, and
 * check that both sides still agree.
 */
#include <functional>
#include <span>

#include "../ControlFixture.h"
#include "../StartedUiUnits.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Menus.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Composite.h"

namespace {

// The two tables are parallel: image 2 is blue in the normal list and navy in the hot one, so the
// colour on the screen tells which list was drawn.
const TColor kImageColors[] = {clRed, clLime, clBlue, clYellow};
const TColor kHotColors[] = {clMaroon, clGreen, clNavy, clOlive};

// A list of 48 x 48 images, each of one colour.
TImageList* SolidImages(TComponent* owner, std::span<const TColor> colors) {
    auto* list = new TImageList(owner, 48, 48);
    TBitmap strip;
    // One bitmap carries all the images side by side and the list cuts it at its image width: four
    // colours make a strip of 192 x 48.
    strip.SetSize(48 * int(colors.size()), 48);
    for (size_t i = 0; i < colors.size(); ++i) {
        strip.Canvas()->Brush()->SetColor(colors[i]);
        strip.Canvas()->FillRect(TRect{int(i) * 48, 0, int(i) * 48 + 48, 48});
    }
    list->Add(&strip, nullptr);
    return list;
}

// Records where it was asked to show instead of showing.
class TToolBarTestMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Returns at once instead of running a menu loop. OnPopup is still called, so a test can act
    // at the moment when the menu would be up.
    void Popup(int x, int y) override {
        shownAt.push_back({x, y});
        if (OnPopup) OnPopup(this);
    }
    std::vector<TPoint> shownAt;
};

// The main window's toolbar: 71 pixels high, 115 x 68 buttons with captions
// and 48 x 48 images, two buttons of actions, a separator, a plain button and
// a drop-down button with its menu. The application's loop runs as the
// program runs it: messages through its preprocessing, then idle.
class ToolBarFrameworkTest : public FormTest {
protected:
    void SetUp() override {
        // Reports that idle work remains, so that the direct call of Idle in Run has no reason to
        // wait for a message.
        Application().OnIdle = [](TObject*, bool& done) { done = false; };
        form = ShownForm({50, 50, 850, 450});
        form->SetShowHint(true);
        images = SolidImages(form, kImageColors);
        newTask = Action(u"添加单一任务", 0);
        startTask = Action(u"开始", 1);
        startTask->SetEnabled(false);
        filters = new TToolBarTestMenu(form);
        for (const char16_t* caption : {u"添加标准特效", u"添加LOGO图片水印"}) {
            auto* item = new TMenuItem(form);
            item->SetCaption(caption);
            filters->Items()->Add(item);
        }

        bar = new TToolBar(form);
        bar->SetHeight(71);
        bar->SetButtonWidth(115);
        bar->SetButtonHeight(68);
        bar->SetImages(images);
        bar->SetShowCaptions(true);
        bar->SetParent(form);
        // The order of creation fixes the indexes used throughout the tests: 0 and 1 are the
        // actions' buttons, 2 the separator, 3 the home button and 4 the drop-down button.
        addButton = Button(newTask);
        startButton = Button(startTask);
        separator = Button(nullptr);
        separator->SetStyle(tbsSeparator);
        homeButton = Button(nullptr);
        homeButton->SetCaption(u"主页");
        homeButton->SetImageIndex(2);
        homeButton->SetHint(u"主页|打开主页");
        homeButton->OnClick = [this](TObject* sender) { clicked.push_back(static_cast<TToolButton*>(sender)); };
        filterButton = Button(nullptr);
        filterButton->SetCaption(u"添加特效");
        filterButton->SetImageIndex(3);
        filterButton->SetStyle(tbsDropDown);
        filterButton->SetDropdownMenu(filters);
        // Both plain buttons share one handler, and the sender it records tells them apart.
        filterButton->OnClick = homeButton->OnClick;
        Run();
    }

    // The hint has a short part before the bar character and a long part after it; the hint window
    // is expected to show the short one. Execution is logged in executed, not in clicked.
    TAction* Action(const String& caption, int image) {
        auto* action = new TAction(form);
        action->SetCaption(caption);
        action->SetImageIndex(image);
        action->SetHint(caption + u"|" + caption);
        action->OnExecute = [this](TObject* sender) { executed.push_back(static_cast<TAction*>(sender)); };
        return action;
    }
    TToolButton* Button(TAction* action) {
        auto* button = new TToolButton(form);
        button->SetParent(bar);
        if (action) button->SetAction(action);
        return button;
    }

    void Run() {
        Application().ProcessMessages();
        Application().Idle(MSG{});
    }
    // Moves the test clock instead of sleeping, then lets whatever has become due take effect.
    void Wait(uint64_t ms) {
        clock_.Advance(ms);
        Run();
    }
    POINT ScreenPoint(TToolButton* button, TPoint client) {
        const TPoint p = button->ClientToScreen(client);
        return POINT{p.X, p.Y};
    }
    void MoveTo(POINT p) {
        DesktopMouseMove(p);
        Run();
    }
    void ClickAt(POINT p) {
        clock_.Advance(1000); // never a double click
        DesktopClick(p);
        Run();
    }
    // The middle of the width keeps clear of the arrow at the right end of a drop-down button, so
    // this clicks the button's face.
    void ClickOn(TToolButton* button) { ClickAt(ScreenPoint(button, {button->Width() / 2, 10})); }

    // How many of the button's pixels on the screen are of the colour.
    int PixelsOf(TToolButton* button, TColor color) {
        // Pending paints must be finished before the screen is composed, or the count would be of
        // the old look.
        RunUntilIdle();
        const TPoint origin = button->ClientToScreen({0, 0});
        const RECT area{origin.X, origin.Y, origin.X + button->Width(), origin.Y + button->Height()};
        const TDesktopImage image = ComposeDesktop(area);
        const COLORREF rgb = ColorToRGB(color);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                // The image keeps red in bits 16 to 23 while COLORREF keeps it in the lowest byte,
                // so the channels are taken apart and joined again: 0xFFFF0000 becomes RGB(255, 0,
                // 0). Only exact matches count, not blended edge pixels.
                const uint32_t argb = image.Pixel(x, y);
                if (RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF) == rgb) ++count;
            }
        return count;
    }
    // The message takes a command identifier, and the index is passed for it. This relies on the
    // bar numbering its commands by position, also after a button is removed. A negative length
    // means there is no such button.
    String WindowText(int index) {
        const LRESULT length = SendMessageW(bar->Handle(), TB_GETBUTTONTEXTW, WPARAM(index), 0);
        if (length < 0) return u"<none>";
        // One character more than the length leaves room for the terminator, which is cut off
        // again after the copy.
        String text(size_t(length) + 1, u'\0');
        SendMessageW(bar->Handle(), TB_GETBUTTONTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(size_t(length));
        return text;
    }
    // Like WindowText, this passes the index as the command identifier. The result is a set of
    // TBSTATE_ bits.
    BYTE WindowState(int index) { return BYTE(SendMessageW(bar->Handle(), TB_GETSTATE, WPARAM(index), 0)); }
    // Unlike the text and state messages, TB_GETITEMRECT is defined to take an index.
    TRect WindowRect(int index) {
        RECT r{};
        SendMessageW(bar->Handle(), TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return {r.left, r.top, r.right, r.bottom};
    }
    THintWindow* HintWindow() { return Application().Hints().HintWindow(); }
    bool HintShown() {
        // The order matters: the handle is asked for only once the hint window exists and has one.
        return HintWindow() && HintWindow()->HandleAllocated() && IsWindowVisible(HintWindow()->Handle());
    }

    TForm* form = nullptr;
    TImageList* images = nullptr;
    TAction *newTask = nullptr, *startTask = nullptr;
    TToolBarTestMenu* filters = nullptr;
    TToolBar* bar = nullptr;
    TToolButton *addButton = nullptr, *startButton = nullptr, *separator = nullptr, *homeButton = nullptr,
                *filterButton = nullptr;
    // Holds actions run through their buttons, while clicked holds buttons whose own OnClick ran.
    std::vector<TAction*> executed;
    std::vector<TToolButton*> clicked;
};

TEST_F(ToolBarFrameworkTest, TheButtonsLieWhereTheWindowShowsThemWithTheirCaptionsAndImages) {
    EXPECT_EQ(bar->Height(), 71);
    EXPECT_EQ(bar->Width(), form->ClientWidth()) << "aligned to the top";
    // The loop below indexes the buttons, so a wrong count has to stop the test here.
    ASSERT_EQ(bar->ButtonCount(), 5);
    ASSERT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 5);
    EXPECT_EQ(HIMAGELIST(SendMessageW(bar->Handle(), TB_GETIMAGELIST, 0, 0)), images->Handle());
    const String captions[] = {u"添加单一任务", u"开始", u"", u"主页", u"添加特效"};
    for (int i = 0; i < 5; ++i) {
        TToolButton* button = bar->Buttons(i);
        EXPECT_EQ(button->Index(), i);
        EXPECT_EQ(button->BoundsRect(), WindowRect(i)) << i;
        EXPECT_EQ(button->Caption(), captions[i]) << i;
        // The separator has a width of its own and no text; its place is checked after the loop.
        if (i == 2) continue;
        EXPECT_EQ(button->Height(), 68) << i;
        EXPECT_GE(button->Width(), 115) << i;
        EXPECT_EQ(SendMessageW(bar->Handle(), TB_GETBUTTONTEXTW, WPARAM(i), 0), LRESULT(captions[i].size())) << i;
        EXPECT_EQ(WindowText(i), captions[i]) << i;
    }
    EXPECT_LT(separator->Width(), 115);
    EXPECT_EQ(separator->Left(), startButton->Left() + startButton->Width());
    EXPECT_EQ(homeButton->Left(), separator->Left() + separator->Width());
    EXPECT_EQ(addButton->ImageIndex(), 0) << "from the action";
    // The full image has 48 * 48 = 2304 pixels; asking for more than 1920 leaves some room for
    // pixels that are covered or blended.
    EXPECT_GT(PixelsOf(addButton, clRed), 48 * 40) << "the 48 x 48 image";
    EXPECT_GT(PixelsOf(homeButton, clBlue), 48 * 40);

    // Without captions the window's buttons carry no text.
    bar->SetShowCaptions(false);
    // Only the window's text is taken away. The button object keeps its caption, from which the
    // text returns when captions are switched on again.
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_GETBUTTONTEXTW, 0, 0), 0);
    EXPECT_EQ(addButton->Caption(), u"添加单一任务");
    bar->SetShowCaptions(true);
    EXPECT_EQ(WindowText(0), u"添加单一任务");
}

TEST_F(ToolBarFrameworkTest, TheDropDownArrowShowsTheMenuBelowTheButtonAndItsFaceClicks) {
    // The point is 4 pixels from the right edge, within the arrow part.
    const POINT arrow = ScreenPoint(filterButton, {filterButton->Width() - 4, filterButton->Height() / 2});
    ClickAt(arrow);
    ASSERT_EQ(filters->shownAt.size(), 1u);
    EXPECT_EQ(filters->shownAt[0], filterButton->ClientToScreen({0, filterButton->Height()}));
    EXPECT_EQ(filters->PopupComponent(), filterButton);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(WindowState(4) & TBSTATE_PRESSED, 0) << "pressed only while the menu is up";

    // Clicking the face adds to clicked and leaves the number of menu openings at one.
    ClickOn(filterButton);
    EXPECT_EQ(clicked, std::vector<TToolButton*>{filterButton});
    EXPECT_EQ(filters->shownAt.size(), 1u);

    // Without a menu (this one freed) the arrow clicks the button.
    delete filters;
    EXPECT_EQ(filterButton->DropdownMenu(), nullptr);
    ClickAt(arrow);
    // One click came from the face earlier and one from the arrow now.
    EXPECT_EQ(clicked.size(), 2u);
}

// The menu of the window system opens with its top-left corner at the
// button's bottom-left and runs the item chosen from the keyboard.
TEST_F(ToolBarFrameworkTest, TheDropDownMenuOpensBelowTheButtonAndRunsTheChosenItem) {
    auto* menu = new TPopupMenu(form);
    std::vector<String> chosen;
    for (const char16_t* caption : {u"添加标准特效", u"添加文字水印"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->SetHint(caption);
        item->OnClick = [&chosen](TObject* sender) { chosen.push_back(static_cast<TMenuItem*>(sender)->Caption()); };
        menu->Items()->Add(item);
    }
    // The keys are sent before the menu's loop starts and wait there for it: the first Down
    // selects the first item, the second Down the second, and Return runs it.
    menu->OnPopup = [](TObject*) {
        DesktopPress(VK_DOWN);
        DesktopPress(VK_DOWN);
        DesktopPress(VK_RETURN);
    };
    RECT frame{};
    // ClickAt does not return until the menu is closed, so the frame has to be measured from
    // inside, when selecting an item reports its hint. The test on frame.right keeps the first
    // measurement.
    Application().OnHint = [&](TObject*) {
        RECT item{};
        if (frame.right == 0 && GetMenuItemRect(nullptr, menu->Handle(), 0, &item))
            GetWindowRect(WindowFromPoint(POINT{item.left, item.top}), &frame);
    };
    filterButton->SetDropdownMenu(menu);
    ClickAt(ScreenPoint(filterButton, {filterButton->Width() - 4, filterButton->Height() / 2}));
    // The handler refers to local variables of this test and must not outlive them.
    Application().OnHint = {};

    EXPECT_EQ(chosen, std::vector<String>{u"添加文字水印"});
    EXPECT_TRUE(clicked.empty());
    const TPoint below = filterButton->ClientToScreen({0, filterButton->Height()});
    ASSERT_GT(frame.right, frame.left) << "the menu was open";
    EXPECT_EQ(frame.left, below.X);
    EXPECT_EQ(frame.top, below.Y);
}

// The menu's own loop takes the release of the press that opened it: once it
// is closed, nothing holds the pointer, so the next click reaches its control.
TEST_F(ToolBarFrameworkTest, TheFirstClickAfterTheDropDownMenuClosedReachesItsControl) {
    auto* start = new TButton(form);
    start->SetBounds(600, 300, 90, 26);
    start->SetParent(form);
    int starts = 0;
    start->OnClick = [&starts](TObject*) { ++starts; };
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption(u"添加标准特效");
    int chosen = 0;
    item->OnClick = [&chosen](TObject*) { ++chosen; };
    menu->Items()->Add(item);
    filterButton->SetDropdownMenu(menu);
    struct TCase {
        const char* name;
        std::vector<UINT> keys; // pressed while the menu is up
        int chosen;
    };
    // Both ways of closing run against the same menu and button, so the second case also shows
    // that the first left nothing behind.
    for (const TCase& c : {TCase{"closed with Escape", {VK_ESCAPE}, 0},
                           TCase{"an item chosen", {VK_DOWN, VK_RETURN}, 1}}) {
        SCOPED_TRACE(c.name);
        // The counters are shared by the cases and start again from zero for each.
        chosen = starts = 0;
        menu->OnPopup = [&c](TObject*) {
            for (UINT vk : c.keys) DesktopPress(vk);
        };
        ClickAt(ScreenPoint(filterButton, {filterButton->Width() - 4, filterButton->Height() / 2}));
        EXPECT_EQ(chosen, c.chosen);
        // A capture left over would send the next click to the bar instead of the button under the
        // pointer.
        EXPECT_EQ(GetCapture(), nullptr);
        // The middle of the 90 x 26 button.
        const TPoint p = start->ClientToScreen({45, 13});
        ClickAt(POINT{p.X, p.Y});
        EXPECT_EQ(starts, 1);
    }
}

TEST_F(ToolBarFrameworkTest, AButtonOfADisabledActionIsDisabledAndDrawnSo) {
    EXPECT_FALSE(startButton->Enabled());
    EXPECT_EQ(WindowState(1) & TBSTATE_ENABLED, 0);
    // Image 1 is lime, so a single lime pixel would mean the normal image was drawn.
    EXPECT_EQ(PixelsOf(startButton, clLime), 0) << "the disabled look, not the image";
    EXPECT_GT(PixelsOf(addButton, clRed), 48 * 40) << "the enabled image as it is";
    ClickOn(startButton);
    EXPECT_TRUE(executed.empty());

    // Only the action is changed from here on; the button, the window's state and the picture have
    // to follow it.
    startTask->SetEnabled(true);
    EXPECT_TRUE(startButton->Enabled());
    EXPECT_NE(WindowState(1) & TBSTATE_ENABLED, 0);
    EXPECT_GT(PixelsOf(startButton, clLime), 48 * 40);
    ClickOn(startButton);
    EXPECT_EQ(executed, std::vector<TAction*>{startTask});

    // The action's other values follow too.
    startTask->SetCaption(u"继续");
    startTask->SetImageIndex(3);
    EXPECT_EQ(WindowText(1), u"继续");
    EXPECT_GT(PixelsOf(startButton, clYellow), 48 * 40);
    startTask->SetVisible(false);
    EXPECT_NE(WindowState(1) & TBSTATE_HIDDEN, 0);
    // With the start button hidden, the separator moves up to the right edge of the first button.
    EXPECT_EQ(separator->Left(), addButton->Left() + addButton->Width()) << "the others close up";
}

TEST_F(ToolBarFrameworkTest, AFlatBarShowsTheHotImageUnderThePointerAndTheHintAfterThePause) {
    bar->SetFlat(true);
    // The hot list is used with the same image index, so the home button's blue must turn to navy.
    bar->SetHotImages(SolidImages(form, kHotColors));
    Run();
    EXPECT_GT(PixelsOf(homeButton, clBlue), 48 * 40);
    EXPECT_EQ(PixelsOf(homeButton, clNavy), 0);

    MoveTo(ScreenPoint(homeButton, {homeButton->Width() / 2, 10}));
    EXPECT_GT(PixelsOf(homeButton, clNavy), 48 * 40) << "the hot image";
    EXPECT_EQ(PixelsOf(homeButton, clBlue), 0);
    EXPECT_GT(PixelsOf(addButton, clRed), 48 * 40) << "the others stay cold";

    // Checks both sides of the limit: nothing one millisecond before the pause is over, the hint
    // when the last millisecond has passed.
    Wait(Application().HintPause() - 1);
    EXPECT_FALSE(HintShown());
    Wait(1);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(HintWindow()->Caption(), u"主页");

    // The next button's hint comes from its action.
    MoveTo(ScreenPoint(addButton, {addButton->Width() / 2, 10}));
    // Going from one button to another while a hint is up takes the short pause instead of the
    // full one.
    Wait(Application().HintShortPause());
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(HintWindow()->Caption(), u"添加单一任务");
    EXPECT_GT(PixelsOf(addButton, clMaroon), 48 * 40);
    EXPECT_GT(PixelsOf(homeButton, clBlue), 48 * 40) << "cold again";
}

TEST_F(ToolBarFrameworkTest, CheckButtonsFollowTheWindowAndTheirGroup) {
    // The separator is turned into a check button so that two grouped buttons stand next to each
    // other, at 2 and 3.
    separator->SetStyle(tbsCheck);
    separator->SetCaption(u"A");
    separator->SetGrouped(true);
    homeButton->SetStyle(tbsCheck);
    homeButton->SetGrouped(true);
    Run();

    ClickOn(separator);
    EXPECT_TRUE(separator->Down());
    ClickOn(homeButton);
    EXPECT_FALSE(separator->Down()) << "checking one of a group lets the other up";
    EXPECT_TRUE(homeButton->Down());
    // The former separator has no OnClick, so its click changes its state but leaves no entry
    // here.
    EXPECT_EQ(clicked, std::vector<TToolButton*>{homeButton});
    ClickOn(homeButton);
    EXPECT_TRUE(homeButton->Down()) << "one of a group stays down";

    // Only with this set may the button that is down be released by a click, leaving the group
    // with none down.
    homeButton->SetAllowAllUp(true);
    ClickOn(homeButton);
    EXPECT_FALSE(homeButton->Down());
    EXPECT_EQ(WindowState(3) & TBSTATE_CHECKED, 0);

    // Setting Down from the program follows the group rule as a click does: the second call
    // releases the first button.
    separator->SetDown(true);
    homeButton->SetDown(true);
    EXPECT_FALSE(separator->Down());
    EXPECT_EQ(WindowState(2) & TBSTATE_CHECKED, 0);
    EXPECT_NE(WindowState(3) & TBSTATE_CHECKED, 0);

    // A check button of a checked action is down.
    startTask->SetEnabled(true);
    startButton->SetStyle(tbsCheck);
    // The checked state comes from the action and must reach both the button object and the
    // window.
    startTask->SetChecked(true);
    EXPECT_TRUE(startButton->Down());
    EXPECT_NE(WindowState(1) & TBSTATE_CHECKED, 0);
}

TEST_F(ToolBarFrameworkTest, RemovingAButtonKeepsTheOthersCommands) {
    delete addButton;
    ASSERT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 4);
    // The home button moves from 3 to 2. The click below then shows that the window's command
    // still leads to the right object after the shift.
    EXPECT_EQ(homeButton->Index(), 2);
    EXPECT_EQ(homeButton->BoundsRect(), WindowRect(2));
    ClickOn(homeButton);
    EXPECT_EQ(clicked, std::vector<TToolButton*>{homeButton});

    // Taking the parent away removes the button from the bar without freeing it, so the test frees
    // it itself. The drop-down button moves up to 2.
    homeButton->SetParent(nullptr);
    EXPECT_EQ(homeButton->Index(), -1);
    EXPECT_EQ(WindowText(2), u"添加特效");
    delete homeButton;
}

TEST_F(ToolBarFrameworkTest, ButtonsCaptionsAndStatesSurviveANewWindow) {
    separator->SetStyle(tbsCheck);
    separator->SetCaption(u"A");
    separator->SetGrouped(true);
    homeButton->SetStyle(tbsCheck);
    homeButton->SetGrouped(true);
    Run();
    ClickOn(homeButton); // checked by the window
    filterButton->SetWrap(true);
    const HWND old = bar->Handle();
    // Text, state and place of each button as the old window shows them, to be compared one by one
    // with the new window.
    std::vector<std::tuple<String, BYTE, TRect>> before;
    for (int i = 0; i < bar->ButtonCount(); ++i) before.emplace_back(WindowText(i), WindowState(i), WindowRect(i));

    bar->SetFlat(true); // a new window
    // Without a new handle the comparisons below would only look at the old window again.
    ASSERT_NE(bar->Handle(), old);
    ASSERT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), bar->ButtonCount());
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        EXPECT_EQ(WindowText(i), std::get<0>(before[size_t(i)])) << i;
        EXPECT_EQ(WindowState(i), std::get<1>(before[size_t(i)])) << i;
        EXPECT_EQ(WindowRect(i), std::get<2>(before[size_t(i)])) << i;
        EXPECT_EQ(bar->Buttons(i)->BoundsRect(), WindowRect(i)) << i;
    }
    EXPECT_TRUE(homeButton->Down());
    EXPECT_EQ(HIMAGELIST(SendMessageW(bar->Handle(), TB_GETIMAGELIST, 0, 0)), images->Handle());

    // Clicks reach the same buttons.
    ClickOn(separator);
    EXPECT_TRUE(separator->Down());
    EXPECT_FALSE(homeButton->Down());
}

TEST_F(ToolBarFrameworkTest, TheEdgesTakeTheirPlaceOutsideTheClientArea) {
    // By default there is an edge at the top only, made of an inner and an outer line of one pixel
    // each.
    EXPECT_EQ(bar->ClientHeight(), 71 - 2) << "a lowered and a raised line above";
    EXPECT_EQ(bar->ClientWidth(), bar->Width());
    bar->SetEdgeBorders(TEdgeBorders{ebTop, ebBottom});
    // Two sides with two lines each take 4 pixels; without the inner line, below, two sides take
    // 2.
    EXPECT_EQ(bar->ClientHeight(), 71 - 4);
    bar->SetEdgeInner(esNone);
    EXPECT_EQ(bar->ClientHeight(), 71 - 2);
    bar->SetEdgeBorders({});
    EXPECT_EQ(bar->ClientHeight(), 71);
    EXPECT_EQ(addButton->BoundsRect(), WindowRect(0));
}

// Each look property comes to a new window as its style; the buttons come along.
TEST_F(ToolBarFrameworkTest, LookPropertiesBecomeTheWindowsStyle) {
    // A setter, the style bit it controls and whether that bit is set to begin with, so that one
    // loop can test properties with opposite defaults.
    struct TCase {
        const char* name;
        std::function<void(bool)> set;
        DWORD style;
        bool byDefault;
    };
    const TCase cases[] = {
        {"Flat", [this](bool on) { bar->SetFlat(on); }, TBSTYLE_FLAT, false},
        {"List", [this](bool on) { bar->SetList(on); }, TBSTYLE_LIST, false},
        {"Wrapable", [this](bool on) { bar->SetWrapable(on); }, TBSTYLE_WRAPABLE, true},
    };
    for (const TCase& c : cases) {
        // The handle is asked for on each call because changing the property replaces the window.
        auto style = [this] { return DWORD(GetWindowLongW(bar->Handle(), GWL_STYLE)); };
        EXPECT_EQ((style() & c.style) != 0, c.byDefault) << c.name;
        c.set(!c.byDefault);
        EXPECT_EQ((style() & c.style) != 0, !c.byDefault) << c.name;
        EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 5) << c.name;
        EXPECT_EQ(homeButton->BoundsRect(), WindowRect(3)) << c.name;
        // Going back to the default lets each case start from the same bar.
        c.set(c.byDefault);
    }
    EXPECT_EQ(DWORD(GetWindowLongW(bar->Handle(), GWL_STYLE)) & CCS_NODIVIDER, CCS_NODIVIDER)
        << "the framework draws the edges";

    bar->SetIndent(10);
    EXPECT_EQ(addButton->Left(), 10);
    EXPECT_EQ(addButton->BoundsRect(), WindowRect(0));
}

TEST_F(ToolBarFrameworkTest, ADividerDrawsALineWhereASeparatorLeavesSpace) {
    separator->SetWidth(12);
    EXPECT_EQ(WindowRect(2).Width(), 12) << "the window follows the separator's width";
    // The neighbour must start where the new width ends, so the window and the objects are laid
    // out alike.
    EXPECT_EQ(homeButton->Left(), separator->Left() + 12);
    EXPECT_EQ(PixelsOf(separator, clBtnShadow), 0);
    separator->SetStyle(tbsDivider);
    // Changing the style gives the divider a width of its own, replacing the 12 set before.
    EXPECT_EQ(separator->Width(), 8);
    // A line one pixel wide and nearly as high as the button gives about its height in shadow
    // pixels; 4 are allowed for gaps at the ends.
    EXPECT_GE(PixelsOf(separator, clBtnShadow), separator->Height() - 4);
}

// The bar hears its image lists: a changed image shows, a freed list is let go.
TEST_F(ToolBarFrameworkTest, ImageListChangesReachTheWindow) {
    // The start button is disabled and uses image 1, so green on the screen can come only from
    // this list.
    auto* disabled = SolidImages(form, kHotColors);
    bar->SetDisabledImages(disabled);
    EXPECT_GT(PixelsOf(startButton, clGreen), 48 * 40) << "the disabled list's image";
    EXPECT_EQ(HIMAGELIST(SendMessageW(bar->Handle(), TB_GETDISABLEDIMAGELIST, 0, 0)), disabled->Handle());

    TBitmap purple;
    purple.SetSize(48, 48);
    purple.Canvas()->Brush()->SetColor(clPurple);
    purple.Canvas()->FillRect(TRect{0, 0, 48, 48});
    // Image 2 is the home button's. The test does not invalidate the bar, so the new colour has to
    // arrive through the list's own notice of change.
    images->Replace(2, &purple, nullptr);
    EXPECT_GT(PixelsOf(homeButton, clPurple), 48 * 40);

    // Freeing the list must clear both the bar's property and the window's handle, or the next
    // paint would use a list that is gone.
    delete disabled;
    EXPECT_EQ(bar->DisabledImages(), nullptr);
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_GETDISABLEDIMAGELIST, 0, 0), 0);
    EXPECT_EQ(PixelsOf(startButton, clGreen), 0);
    delete images;
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_GETIMAGELIST, 0, 0), 0);
    EXPECT_EQ(PixelsOf(homeButton, clPurple), 0);
}

TEST_F(ToolBarFrameworkTest, AutoSizeFitsTheRowsOfButtons) {
    // A bar aligned to the top takes the form's width; without alignment the narrow width set next
    // can hold.
    bar->SetAlign(alNone);
    // 250 pixels have room for two buttons of 115 but not for three, which forces further rows.
    bar->SetWidth(2 * 115 + 20);
    bar->SetAutoSize(true);
    Run();
    // Rows are 68 pixels apart, so a last button lying 136 below the first means 1 + 136 / 68 = 3
    // rows.
    const int rows = 1 + (filterButton->Top() - addButton->Top()) / 68;
    EXPECT_GT(rows, 1) << "the buttons wrap";
    // Button positions are client coordinates; the 2 pixels added are the edge lines above the
    // client area.
    EXPECT_EQ(bar->Height(), filterButton->Top() + filterButton->Height() + 2);
}

// The drawing events hear every stage of a paint with the canvas on its DC,
// and every button but the separator with the state the window shows.
TEST_F(ToolBarFrameworkTest, TheDrawingEventsHearEachStageAndEachButton) {
    // Two buttons get different states, so a state reported for the wrong button would show up in
    // the comparison.
    homeButton->SetMarked(true);
    filterButton->SetIndeterminate(true);
    std::vector<TCustomDrawStage> stages;
    int plain = 0;
    std::vector<std::pair<TToolButton*, TCustomDrawState>> buttons;
    int plainButtons = 0;
    bool canvasReady = true;
    bar->OnCustomDraw = [&](TToolBar* sender, const TRect& rect, bool&) {
        ++plain;
        EXPECT_EQ(sender, bar);
        EXPECT_EQ(rect, bar->ClientRect());
    };
    bar->OnAdvancedCustomDraw = [&](TToolBar*, const TRect&, TCustomDrawStage stage, bool&) {
        stages.push_back(stage);
        // One call without a ready canvas leaves the flag false for good, whatever later calls
        // find.
        canvasReady = canvasReady && bar->Canvas()->HandleAllocated();
    };
    bar->OnCustomDrawButton = [&](TToolBar*, TToolButton*, TCustomDrawState, bool&) { ++plainButtons; };
    bar->OnAdvancedCustomDrawButton = [&](TToolBar*, TToolButton* button, TCustomDrawState state,
                                          TCustomDrawStage stage, TTBCustomDrawFlags&, bool&) {
        EXPECT_EQ(stage, cdPrePaint);
        buttons.push_back({button, state});
        canvasReady = canvasReady && bar->Canvas()->HandleAllocated();
    };
    // RDW_UPDATENOW paints before the call returns, so the lists are complete when they are
    // checked.
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(stages, (std::vector<TCustomDrawStage>{cdPreErase, cdPostErase, cdPrePaint, cdPostPaint}));
    // The plain event is fired once for the whole paint, while the advanced one is fired at each
    // of the four stages.
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(plainButtons, 4);
    EXPECT_TRUE(canvasReady);
    EXPECT_FALSE(bar->Canvas()->HandleAllocated()) << "the canvas lets the DC go";
    // The buttons are expected from left to right, and the separator does not appear.
    const std::vector<std::pair<TToolButton*, TCustomDrawState>> expected{
        {addButton, {}},
        {startButton, {cdsDisabled}},
        {homeButton, {cdsMarked}},
        {filterButton, {cdsIndeterminate}},
    };
    EXPECT_EQ(buttons, expected);
}

TEST_F(ToolBarFrameworkTest, ClearingDefaultDrawLeavesThePartToTheEvent) {
    // A button of the event's own.
    bar->OnAdvancedCustomDrawButton = [&](TToolBar* sender, TToolButton* button, TCustomDrawState,
                                          TCustomDrawStage, TTBCustomDrawFlags&, bool& defaultDraw) {
        if (button != homeButton) return;
        defaultDraw = false;
        sender->Canvas()->Brush()->SetColor(clFuchsia);
        // The canvas belongs to the bar, so the button's rectangle in bar coordinates is the one
        // to fill.
        sender->Canvas()->FillRect(homeButton->BoundsRect());
    };
    bar->Invalidate();
    // Every pixel has to match, so nothing of the bar's own drawing, neither image nor caption,
    // may lie on top.
    EXPECT_EQ(PixelsOf(homeButton, clFuchsia), homeButton->Width() * homeButton->Height());
    EXPECT_GT(PixelsOf(addButton, clRed), 48 * 40) << "the others are the bar's";

    // The whole bar the event's.
    bar->OnAdvancedCustomDraw = [&](TToolBar* sender, const TRect& rect, TCustomDrawStage stage, bool& defaultDraw) {
        // The handler is called at every stage; clearing the flag at this one leaves out the
        // buttons too.
        if (stage != cdPrePaint) return;
        defaultDraw = false;
        sender->Canvas()->Brush()->SetColor(clTeal);
        sender->Canvas()->FillRect(rect);
    };
    bar->Invalidate();
    EXPECT_EQ(PixelsOf(addButton, clTeal), addButton->Width() * addButton->Height());
    // The button's own handler is still attached, so the missing fuchsia shows that it was not
    // drawn at all.
    EXPECT_EQ(PixelsOf(homeButton, clFuchsia), 0);
}

TEST_F(ToolBarFrameworkTest, TheWindowsButtonsCarryTheirButtonsAndMarks) {
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        TBBUTTON record{};
        ASSERT_TRUE(SendMessageW(bar->Handle(), TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&record)));
        // Each window record carries a pointer to its button object, which leads from the window's
        // data back to the framework's.
        EXPECT_EQ(reinterpret_cast<TToolButton*>(record.dwData), bar->Buttons(i));
    }
    homeButton->SetMarked(true);
    homeButton->SetIndeterminate(true);
    EXPECT_EQ(WindowState(3) & (TBSTATE_MARKED | TBSTATE_INDETERMINATE), TBSTATE_MARKED | TBSTATE_INDETERMINATE);
    homeButton->SetMarked(false);
    // The two marks are separate bits: clearing one must leave the other set.
    EXPECT_EQ(WindowState(3) & (TBSTATE_MARKED | TBSTATE_INDETERMINATE), TBSTATE_INDETERMINATE);
}

TEST_F(ToolBarFrameworkTest, TheBarHearsWhenADropDownMenuHasClosed) {
    // The start value of -1 tells a handler that never ran from one that ran and counted no
    // closing.
    int closed = 0, closedWhileOpen = -1;
    const TWindowProc own = bar->WindowProc();
    // The replacement counts the message and passes everything on, so the bar behaves as before.
    // The saved procedure is put back before the counter goes out of scope.
    bar->SetWindowProc([&](TMessage& m) {
        if (m.Msg == TB_DROPDOWNCLOSED) ++closed;
        own(m);
    });
    filters->OnPopup = [&](TObject*) { closedWhileOpen = closed; };
    ClickAt(ScreenPoint(filterButton, {filterButton->Width() - 4, filterButton->Height() / 2}));
    bar->SetWindowProc(own);
    EXPECT_EQ(closedWhileOpen, 0);
    EXPECT_EQ(closed, 1);
}

// A menu command may free the button whose menu it is: the bar keeps the others.
TEST_F(ToolBarFrameworkTest, AButtonFreedByItsOwnMenuLeavesTheBarWhole) {
    int closed = 0;
    const TWindowProc own = bar->WindowProc();
    bar->SetWindowProc([&](TMessage& m) {
        if (m.Msg == TB_DROPDOWNCLOSED) ++closed;
        own(m);
    });
    // Runs inside the bar's handling of the click, so the bar goes on after the button it was
    // working for has been freed. Clearing the member keeps the fixture from holding a dangling
    // pointer.
    filters->OnPopup = [this](TObject*) {
        delete filterButton;
        filterButton = nullptr;
    };
    // The point is worked out while the button still exists, since the click will free it.
    const POINT arrow = ScreenPoint(filterButton, {filterButton->Width() - 4, filterButton->Height() / 2});
    ClickAt(arrow);
    bar->SetWindowProc(own);
    // The closing is still announced once, though the button is gone by then.
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 4);
    // The home button was at 3 and keeps its place, because only the button after it was removed.
    EXPECT_EQ(WindowText(3), u"主页");
}

TEST(ToolBarUnit, TheComCtrlsUnitRegistersBothClassesWithTheirDefaults) {
    // Declared before owner and so destroyed after it: the units are still started while the
    // components go away.
    TStartedUiUnits units;
    TComponent owner(nullptr);
    TComponent* bar = FindClass("TToolBar")->CreateComponent(&owner);
    ASSERT_TRUE(dynamic_cast<TToolBar*>(bar));
    // A freshly created component is compared with the defaults declared for its properties; a
    // default changed in only one of the two places fails under the property's name.
    for (const char* name : {"ButtonWidth", "ButtonHeight", "ShowCaptions", "List", "Flat", "Wrapable", "EdgeInner",
                             "EdgeOuter", "EdgeBorders", "Indent"})
        EXPECT_TRUE(IsDefaultOrdValue(bar, name)) << name;
    TComponent* button = FindClass("TToolButton")->CreateComponent(&owner);
    ASSERT_TRUE(dynamic_cast<TToolButton*>(button));
    for (const char* name : {"Style", "ImageIndex", "Down", "Grouped", "AllowAllUp", "Wrap", "Marked", "Indeterminate"})
        EXPECT_TRUE(IsDefaultOrdValue(button, name)) << name;
}

} // namespace
