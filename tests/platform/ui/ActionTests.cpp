/*
 * Exercises shortcut conversion, then actions, action lists and their clients without any form.
 * The fixture's owner component holds the list and the actions side by side, so a test can delete
 * either and look at what the other still knows. Handlers write to local counters and vectors,
 * which lets the tests check both whether something ran and in what order. Executing an action
 * updates it first, passes through its list and only then reaches the action's own handler; the
 * link tests follow property changes from the action out to its clients.
 */
#include <gtest/gtest.h>

#include "ActionClients.h"
#include "DialogControls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DataModule.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"

namespace {

// --- Shortcuts ---------------------------------------------------------------------------

TEST(ShortCutTest, TextsAndValuesGoBothWays) {
    // The low byte is the key and the high bits are the modifiers: 0x404E is 0x4000 for Ctrl plus
    // 0x4E for N, and 0xE02E is all three modifiers plus 0x2E for Del.
    const struct {
        TShortCut shortCut;
        const char16_t* text;
    } cases[] = {
        {0x404E, u"Ctrl+N"},          {0x8073, u"Alt+F4"},       {0x8028, u"Alt+Down"},
        {0xE02E, u"Shift+Ctrl+Alt+Del"}, {0x000D, u"Enter"},     {0x001B, u"Esc"},
        {0x0008, u"BkSp"},            {0x0009, u"Tab"},          {0x0020, u"Space"},
        {0x0021, u"PgUp"},            {0x0022, u"PgDn"},         {0x0023, u"End"},
        {0x0024, u"Home"},            {0x2025, u"Shift+Left"},   {0x0026, u"Up"},
        {0x0027, u"Right"},           {0x002D, u"Ins"},          {0x0035, u"5"},
        {0x7B, u"F12"},               {0x4087, u"Ctrl+F24"},     {0x205A, u"Shift+Z"},
    };
    for (const auto& c : cases) {
        // The text has one fixed modifier order, Shift, Ctrl, Alt, whereas parsing also takes
        // others, as the next test shows.
        EXPECT_EQ(ShortCutToText(c.shortCut), String(c.text)) << std::hex << c.shortCut;
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << String(c.text).ToUtf8();
    }
}

TEST(ShortCutTest, ParsingIgnoresCaseAndRejectsWhatNoKeyIs) {
    EXPECT_EQ(TextToShortCut(u"ctrl+n"), 0x404E);
    EXPECT_EQ(TextToShortCut(u"ALT+f4"), 0x8073);
    EXPECT_EQ(TextToShortCut(u"Alt+Ctrl+X"), scAlt | scCtrl | 'X');
    // In turn: nothing, a modifier without a key, a modifier alone, an unknown name, two letters,
    // a function key past F24, and a wrong separator.
    for (const char16_t* text : {u"", u"Ctrl+", u"Ctrl", u"Foo", u"Ctrl+NN", u"F25", u"Ctrl-N"})
        EXPECT_EQ(TextToShortCut(text), scNone) << String(text).ToUtf8();
    // The keypad's digits read as digits; the text gives the digit key back.
    EXPECT_EQ(ShortCutToText(scCtrl | VK_NUMPAD5), u"Ctrl+5");
    // Keys without a name have no text.
    EXPECT_EQ(ShortCutToText(scCtrl | VK_LWIN), u"");
    EXPECT_EQ(ShortCutToText(scNone), u"");
}

TEST(ShortCutTest, KeyAndShiftStateMakeTheValueAndComeBackFromIt) {
    EXPECT_EQ(scShift, 0x2000);
    EXPECT_EQ(scCtrl, 0x4000);
    EXPECT_EQ(scAlt, 0x8000);
    // 0x8000 for Alt plus 0x28 for the down arrow.
    EXPECT_EQ(ShortCut(VK_DOWN, {ssAlt}), 0x8028);
    // Mouse buttons and double clicks are no modifiers.
    EXPECT_EQ(ShortCut('N', {ssCtrl, ssLeft, ssDouble}), 0x404E);
    // A key code must fit in the low byte; 0x1234 would spill into the upper bits, so the result
    // is no shortcut at all.
    EXPECT_EQ(ShortCut(0x1234, {}), scNone);
    uint16_t key = 0;
    TShiftState shift;
    // 0xE041 splits into 0x41, the letter A, and 0xE000, which is 0x2000 + 0x4000 + 0x8000.
    ShortCutToKey(0xE041, key, shift);
    EXPECT_EQ(key, 'A');
    EXPECT_EQ(shift, (TShiftState{ssShift, ssCtrl, ssAlt}));
}

// --- Actions without forms ------------------------------------------------------------------------

class ActionTest : public ::testing::Test {
protected:
    // Declared before the list, because members are initialized in this order and the list's
    // constructor receives its address.
    TComponent owner{nullptr};
    TActionList* list = new TActionList(&owner);
    TAction* NewAction(TCustomActionList* actionList) {
        auto* action = new TAction(&owner);
        action->SetActionList(actionList);
        return action;
    }
};

// A list handler that sets handled keeps the action's own OnExecute from running, yet Execute
// still returns true, because the command was dealt with. Suspending the list is different:
// Execute and Update return false and no handler is called.
TEST_F(ActionTest, TheListsHandlersRunFirstAndCanTakeOverAndASuspendedListRunsNothing) {
    TAction* action = NewAction(list);
    std::vector<std::string> calls;
    bool listHandles = false;
    list->OnExecute = [&](TBasicAction* a, bool& handled) {
        EXPECT_EQ(a, action);
        calls.push_back("list execute");
        handled = listHandles;
    };
    // Leaves its handled argument alone, so the action's own OnUpdate still follows.
    list->OnUpdate = [&](TBasicAction*, bool&) { calls.push_back("list update"); };
    action->OnExecute = [&](TObject*) { calls.push_back("execute"); };
    action->OnUpdate = [&](TObject*) { calls.push_back("update"); };

    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(calls, (std::vector<std::string>{"list update", "update", "list execute", "execute"}));
    calls.clear();
    listHandles = true;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(calls, (std::vector<std::string>{"list update", "update", "list execute"}));
    calls.clear();
    list->SetState(asSuspended);
    EXPECT_FALSE(action->Execute());
    EXPECT_FALSE(action->Update());
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionTest, ADisabledActionDoesNotRunAndItsUpdateDecidesFirst) {
    TAction* action = NewAction(list);
    int runs = 0;
    bool allow = false;
    action->OnExecute = [&](TObject*) { ++runs; };
    action->OnUpdate = [&](TObject* sender) { static_cast<TAction*>(sender)->SetEnabled(allow); };
    // The update inside Execute disables the action before it can run, so runs stays 0.
    EXPECT_FALSE(action->Execute());
    EXPECT_FALSE(action->Enabled());
    allow = true;
    // The action is still disabled when this call starts. Its update runs all the same and enables
    // it in time, which is what lets a disabled action come back.
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(runs, 1);
}

TEST_F(ActionTest, AutoCheckTogglesAndAGroupKeepsOneChecked) {
    TAction* plain = NewAction(list);
    plain->SetAutoCheck(true);
    plain->Execute();
    EXPECT_TRUE(plain->Checked());
    plain->Execute();
    EXPECT_FALSE(plain->Checked());

    TAction* group[3] = {NewAction(list), NewAction(list), NewAction(list)};
    // Has the same group index as the three below but no list, to show that a group does not reach
    // beyond its list.
    TAction* elsewhere = NewAction(nullptr);
    for (TAction* a : group) {
        a->SetGroupIndex(1);
        a->SetAutoCheck(true);
    }
    elsewhere->SetGroupIndex(1);
    elsewhere->SetChecked(true);
    // Checks the first action; executing the third then unchecks it, leaving false, false, true.
    group[0]->Execute();
    group[2]->Execute();
    EXPECT_EQ((std::vector<bool>{group[0]->Checked(), group[1]->Checked(), group[2]->Checked()}),
              (std::vector<bool>{false, false, true}));
    // Executing the checked one of a group leaves it checked.
    group[2]->Execute();
    EXPECT_TRUE(group[2]->Checked());
    EXPECT_TRUE(elsewhere->Checked()) << "an action outside the list is not in the group";
}

TEST_F(ActionTest, TheListLetsGoOfItsActionsAndTheActionsOfTheList) {
    TAction* a = NewAction(list);
    TAction* b = NewAction(list);
    TAction* c = NewAction(list);
    // The order is a, b, c, so b has index 1. Moving c to 0 gives c, a, b, and deleting b then
    // leaves c, a, which makes index 2 the first one out of range.
    EXPECT_EQ(b->Index(), 1);
    c->SetIndex(0);
    EXPECT_EQ(list->Actions(0), c);
    EXPECT_EQ(a->GetParentComponent(), list);
    delete b;
    EXPECT_EQ(list->ActionCount(), 2);
    EXPECT_THROW(list->Actions(2), EListError);
    // The actions survive this because the owner component owns them, not the list. They are left
    // with no list and an index of -1.
    delete list;
    EXPECT_EQ(a->ActionList(), nullptr);
    EXPECT_EQ(a->Index(), -1);
}

// An action made of a list, a caption and handlers: owned by the list's
// owner, enabled while its condition holds, or always without one.
TEST_F(ActionTest, AListActionRunsItsHandlerWhileItsConditionHolds) {
    // Both rounds make the same calls. Without a condition, allow has no effect and the handler
    // runs twice; with one, the first Execute is refused and only the second counts.
    for (const bool conditioned : {false, true}) {
        SCOPED_TRACE(conditioned);
        int runs = 0;
        bool allow = false;
        TAction* action = NewListAction(
            list, u"开始", [&] { ++runs; }, conditioned ? std::function<bool()>([&] { return allow; }) : nullptr);
        EXPECT_EQ(action->Owner(), &owner);
        EXPECT_EQ(action->ActionList(), list);
        EXPECT_EQ(action->Caption(), String(u"开始"));
        EXPECT_EQ(action->Execute(), !conditioned);
        EXPECT_EQ(runs, conditioned ? 0 : 1);
        allow = true;
        EXPECT_TRUE(action->Execute());
        EXPECT_EQ(runs, conditioned ? 1 : 2);
        allow = false;
        // An update alone evaluates the condition again; nothing has to be executed for Enabled to
        // change.
        action->Update();
        EXPECT_EQ(action->Enabled(), !conditioned);
    }
}

// --- Links ----------------------------------------------------------------------------------------

TEST_F(ActionTest, ClientsFollowTheActionWhileTheyAgreeWithIt) {
    TAction* action = NewAction(list);
    action->SetCaption(u"新建");
    action->SetHint(u"新建任务");
    action->SetImageIndex(3);
    action->SetShortCut(TextToShortCut(u"Ctrl+N"));
    auto* button = new TTestToolButton(&owner);
    auto* item = new TTestMenuItem(&owner);
    button->SetAction(action);
    item->SetAction(action);
    EXPECT_EQ(button->Caption(), u"新建");
    EXPECT_EQ(button->Hint(), u"新建任务");
    EXPECT_EQ(button->ImageIndex(), 3);
    EXPECT_TRUE(button->ControlStyle().Contains(csActionClient));
    EXPECT_EQ(item->shortCut, 0x404E);
    // The button and the item each count as one client.
    EXPECT_EQ(action->ClientCount(), 2);

    // Both clients agree with the action on each property here, so each change reaches them. The
    // shortcut is checked on the item only, as the button has none.
    action->SetCaption(u"打开");
    action->SetEnabled(false);
    action->SetChecked(true);
    action->SetImageIndex(4);
    action->SetVisible(false);
    action->SetShortCut(TextToShortCut(u"Ctrl+O"));
    EXPECT_EQ(button->Caption(), u"打开");
    EXPECT_FALSE(button->Enabled());
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(button->ImageIndex(), 4);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(item->caption, u"打开");
    EXPECT_FALSE(item->enabled);
    EXPECT_TRUE(item->checked);
    EXPECT_EQ(item->imageIndex, 4);
    EXPECT_FALSE(item->visible);
    EXPECT_EQ(item->shortCut, 0x404F);

    // A client given a value of its own keeps it; the others still follow.
    button->SetCaption(u"自己的");
    item->imageIndex = 9;
    // Following is decided per property. The button's caption and the item's image index of 9 now
    // differ from the action's and stay, while the item's caption and the button's image index
    // still match and change.
    action->SetCaption(u"关闭");
    action->SetImageIndex(5);
    EXPECT_EQ(button->Caption(), u"自己的");
    EXPECT_EQ(item->caption, u"关闭");
    EXPECT_EQ(item->imageIndex, 9);
    EXPECT_EQ(button->ImageIndex(), 5);
}

TEST_F(ActionTest, AnActionGivenWhileLoadingFillsOnlyWhatTheControlLeftAtItsDefault) {
    TAction* action = NewAction(list);
    action->SetCaption(u"删除");
    action->SetHint(u"删除任务");
    action->SetEnabled(false);
    auto* own = new TTestToolButton(&owner);
    auto* blank = new TTestToolButton(&owner);
    own->SetCaption(u"移除");
    own->SetImageIndex(2);
    action->SetImageIndex(7);
    // Assigning a loading action fills gaps instead of overwriting. The button with image index 2
    // keeps it, and the one still at -1 takes 7.
    action->BeginLoading();
    own->SetAction(action);
    blank->SetAction(action);
    action->EndLoading();
    EXPECT_EQ(own->Caption(), u"移除");
    EXPECT_EQ(own->ImageIndex(), 2);
    EXPECT_EQ(blank->Caption(), u"删除");
    EXPECT_EQ(blank->ImageIndex(), 7);
    // Neither button was given a hint or disabled by itself, so both take these from the action.
    for (TTestToolButton* b : {own, blank}) {
        EXPECT_EQ(b->Hint(), u"删除任务");
        EXPECT_FALSE(b->Enabled());
    }
}

TEST_F(ActionTest, FreeingEitherSideUnlinks) {
    TAction* action = NewAction(list);
    auto* button = new TTestToolButton(&owner);
    auto* item = new TTestMenuItem(&owner);
    button->SetAction(action);
    item->SetAction(action);
    // Takes the client count from 2 to 1, leaving just the button for the next step.
    delete item;
    EXPECT_EQ(action->ClientCount(), 1);
    delete action;
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_FALSE(button->ControlStyle().Contains(csActionClient));

    // A second owner, so that this action's lifetime is separate from the button's. The button is
    // deleted first and must take itself off the action's client count.
    TComponent other(nullptr);
    auto* foreign = new TAction(&other);
    button->SetAction(foreign);
    delete button;
    EXPECT_EQ(foreign->ClientCount(), 0);
}

TEST_F(ActionTest, AClientsClickExecutesTheActionWithTheClientAsActionComponentUnlessItHasItsOwnOnClick) {
    TAction* action = NewAction(list);
    auto* button = new TTestToolButton(&owner);
    auto* item = new TTestMenuItem(&owner);
    button->SetAction(action);
    item->SetAction(action);
    std::vector<TComponent*> sources;
    // The component has to be read inside the handler, since it is null again once the execution
    // is over.
    action->OnExecute = [&](TObject*) { sources.push_back(action->ActionComponent()); };
    // Messages go straight to the button, so no window is needed. Press and release at (2, 2) both
    // fall inside its 24 by 24 area and make a click.
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    item->Click();
    EXPECT_EQ(sources, (std::vector<TComponent*>{button, item}));
    EXPECT_EQ(action->ActionComponent(), nullptr);

    int own = 0;
    // The button is still linked to the action, but its own handler now takes the click, so
    // sources stays at two entries.
    button->OnClick = [&](TObject*) { ++own; };
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(sources.size(), 2u);
}

TEST_F(ActionTest, AnActionComponentFreedWhileTheActionRunsIsForgotten) {
    TAction* action = NewAction(list);
    auto* item = new TTestMenuItem(&owner);
    auto* other = new TTestMenuItem(&owner);
    item->SetAction(action);
    // Puts an unlinked item in place of the clicked one and frees it during the execution. The
    // action must drop the pointer at once, not just when the execution ends.
    action->OnExecute = [&](TObject*) {
        action->SetActionComponent(other);
        delete other;
        EXPECT_EQ(action->ActionComponent(), nullptr);
    };
    item->Click();
}

} // namespace
