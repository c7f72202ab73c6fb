/*
 * Runs forms through the message loop and checks what ends ShowModal, which windows it disables,
 * what closing or releasing a form does, and that timers and action updates go on while a dialog
 * waits. The fixture supplies a main form and a dialog with an edit, a default button and a cancel
 * button. ShowModal blocks the test, so input and checks are handed over beforehand as TIdleSteps,
 * which run in order inside the modal loop. One of the steps has to bring the dialog to close, or
 * ShowModal would not return.
 */
#include <functional>
#include <string>

#include "DialogControls.h"
#include "IdleSteps.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"

namespace {

// Sets up a main form that is shown and a dialog that the tests show themselves, with ShowModal or
// with Show.
class ModalTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        main_ = ShownForm({0, 0, 500, 400});
        dialog_ = Application().CreateForm<TForm>();
        dialog_->SetBounds(50, 50, 300, 200);
        // The key test types without setting the focus first, so it relies on this edit being the
        // focused control when the dialog opens.
        edit_ = new TTestEdit(dialog_);
        edit_->SetParent(dialog_);
        ok_ = new TTestButton(dialog_);
        ok_->SetBounds(10, 100, 75, 25);
        ok_->SetCaption(u"OK");
        // Lets Enter click this button although the edit has the focus; isCancel does the same for
        // Escape on the other one.
        ok_->isDefault = true;
        ok_->modalResult = mrOk;
        ok_->SetParent(dialog_);
        cancel_ = new TTestButton(dialog_);
        cancel_->SetBounds(100, 100, 75, 25);
        cancel_->isCancel = true;
        cancel_->modalResult = mrCancel;
        cancel_->SetParent(dialog_);
    }

    TForm* main_ = nullptr;
    TForm* dialog_ = nullptr;
    TTestEdit* edit_ = nullptr;
    TTestButton* ok_ = nullptr;
    TTestButton* cancel_ = nullptr;
};

TEST_F(ModalTest, AButtonsModalResultEndsShowModal) {
    const struct {
        const char* name;
        std::function<void()> input;
        int result;
    } cases[] = {
        {"enter clicks the default button", [] { DesktopPress(VK_RETURN); }, mrOk},
        {"escape clicks the cancel button", [] { DesktopPress(VK_ESCAPE); }, mrCancel},
        {"a click on the button", [this] { ClickOn(ok_); }, mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIdleSteps steps({c.input});
        EXPECT_EQ(dialog_->ShowModal(), c.result);
        // The form is hidden and not freed, and it keeps its result after ShowModal has returned,
        // so the next case can show the same dialog again.
        EXPECT_FALSE(dialog_->Visible());
        EXPECT_FALSE(IsWindowVisible(dialog_->Handle()));
        EXPECT_EQ(dialog_->ModalResult(), c.result);
    }
}

TEST_F(ModalTest, KeysReachTheFocusedControlAsCNFirstInsideTheModalLoop) {
    // The log is narrowed to these four messages so that their order can be compared exactly.
    edit_->log.watched = {CN_KEYDOWN, WM_KEYDOWN, CN_KEYUP, WM_KEYUP};
    // The dialog is closed in a step of its own, which leaves the loop running for the key's
    // messages.
    TIdleSteps steps({[] { DesktopPress('A'); }, [this] { dialog_->SetModalResult(mrOk); }});
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
    EXPECT_EQ(edit_->log.Messages(), (std::vector<UINT>{CN_KEYDOWN, WM_KEYDOWN, CN_KEYUP, WM_KEYUP}));
}

TEST_F(ModalTest, ShowModalDisablesExactlyTheOtherEnabledWindowsAndEnablesThemAgain) {
    TForm* other = ShownForm({520, 0, 800, 200});
    TForm* disabledBefore = ShownForm({520, 220, 800, 400});
    // This window is disabled beforehand and must still be disabled at the end: ShowModal may
    // enable again only what it disabled itself.
    EnableWindow(disabledBefore->Handle(), FALSE);
    // The owner check in the step and the activation check at the end both name main_, so it has
    // to be the active form before the dialog opens.
    main_->SetFocus();
    PumpMessages();
    std::string events;
    Application().OnModalBegin = [&](TObject*) { events += "begin "; };
    Application().OnModalEnd = [&](TObject*) { events += "end "; };

    // These checks sit in a step because the modal state they describe is gone once ShowModal has
    // returned.
    TIdleSteps steps({[&] {
        EXPECT_EQ(events, "begin ");
        EXPECT_EQ(Application().ModalLevel(), 1);
        EXPECT_TRUE(dialog_->FormState().Contains(fsModal));
        EXPECT_FALSE(IsWindowEnabled(main_->Handle()));
        EXPECT_FALSE(IsWindowEnabled(other->Handle()));
        EXPECT_FALSE(IsWindowEnabled(disabledBefore->Handle()));
        EXPECT_TRUE(IsWindowEnabled(dialog_->Handle()));
        EXPECT_EQ(GetWindow(dialog_->Handle(), GW_OWNER), main_->Handle()) << "the dialog stays above its owner";
        EXPECT_EQ(GetActiveWindow(), dialog_->Handle());
        EXPECT_EQ(Screen().ActiveForm(), dialog_);
        dialog_->SetModalResult(mrYes);
    }});
    EXPECT_EQ(dialog_->ShowModal(), mrYes);
    EXPECT_EQ(events, "begin end ");
    EXPECT_EQ(Application().ModalLevel(), 0);
    EXPECT_FALSE(dialog_->FormState().Contains(fsModal));
    EXPECT_TRUE(IsWindowEnabled(main_->Handle()));
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_FALSE(IsWindowEnabled(disabledBefore->Handle()));
    EXPECT_EQ(GetActiveWindow(), main_->Handle()) << "the window active before comes back";
    // Both handlers refer to the local events string, so they are taken off before it goes away.
    Application().OnModalBegin = Application().OnModalEnd = nullptr;
}

TEST_F(ModalTest, OnCloseQueryRefusingKeepsTheForm) {
    int queries = 0;
    // Refuses the first query and allows the second: 1 > 1 is false, 2 > 1 is true.
    dialog_->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    {
        TIdleSteps steps({[] { DesktopPress(VK_RETURN); },
                          [&] {
                              EXPECT_EQ(queries, 1);
                              EXPECT_TRUE(dialog_->Visible());
                              EXPECT_TRUE(IsWindowVisible(dialog_->Handle()));
                              // A refusal also puts the result back to mrNone. The loop therefore
                              // goes on waiting, and the second Enter can set mrOk anew.
                              EXPECT_EQ(dialog_->ModalResult(), mrNone);
                              DesktopPress(VK_RETURN);
                          }});
        EXPECT_EQ(dialog_->ShowModal(), mrOk);
        EXPECT_EQ(queries, 2);
    }

    // The same for a form shown modeless.
    queries = 0;
    dialog_->Show();
    PumpMessages();
    dialog_->Close();
    EXPECT_TRUE(dialog_->Visible());
    dialog_->Close();
    EXPECT_FALSE(dialog_->Visible());
    EXPECT_FALSE(IsWindowVisible(dialog_->Handle()));
    // The handler refers to the local queries, while the dialog is still alive when that local
    // ends.
    dialog_->OnCloseQuery = nullptr;
}

TEST_F(ModalTest, OnCloseDecidesWhatClosingDoes) {
    const struct {
        const char* name;
        TCloseAction action;
        bool visible;
        bool minimized;
        bool freed;
    } cases[] = {
        {"caNone", caNone, true, false, false},
        {"caHide", caHide, false, false, false},
        {"caMinimize", caMinimize, true, true, false},
        {"caFree", caFree, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = ShownForm({100, 100, 400, 300});
        bool freed = false;
        // Starts at a value other than the expected caHide, so the check below also proves that
        // the handler was called.
        TCloseAction offered = caNone;
        // The action comes in holding the default and is read before it is overwritten; what the
        // handler leaves in it is what Close carries out.
        form->OnClose = [&](TObject*, TCloseAction& action) {
            offered = action;
            action = c.action;
        };
        form->OnDestroy = [&](TObject*) { freed = true; };

        form->Close();
        EXPECT_EQ(offered, caHide) << "a form other than the main one hides by default";
        EXPECT_FALSE(freed) << "freed only after the message being handled";
        PumpMessages();
        EXPECT_EQ(freed, c.freed);
        // After caFree the pointer is dangling, so nothing below may touch the form.
        if (freed) continue;
        EXPECT_EQ(form->Visible(), c.visible);
        // BOOL is an int, so it is converted before it is compared with a bool. A minimized window
        // still counts as visible, which is why caMinimize expects true both here and for
        // IsIconic.
        EXPECT_EQ(bool(IsWindowVisible(form->Handle())), c.visible);
        EXPECT_EQ(bool(IsIconic(form->Handle())), c.minimized);
        EXPECT_EQ(form->WindowState(), c.minimized ? wsMinimized : wsNormal);
        // Deleted within the round, because OnDestroy writes to this round's freed.
        delete form;
    }
}

// Release from the form's own button: the click's handling goes on with the
// form and the button alive, and the form goes with the next message.
TEST_F(ModalTest, AFormReleasedFromItsOwnClickIsFreedAfterTheMessage) {
    dialog_->Show();
    PumpMessages();
    const int forms = Screen().FormCount();
    bool freed = false;
    dialog_->OnDestroy = [&](TObject*) { freed = true; };
    String caption;
    ok_->OnClick = [&](TObject* sender) {
        TCustomForm* form = GetParentForm(static_cast<TControl*>(sender));
        form->Release();
        caption = form->Caption() + static_cast<TControl*>(sender)->Caption();
    };
    // OnMouseUp follows OnClick in the handling of the same button release, so reading the caption
    // here shows that the button is still alive after Release.
    ok_->OnMouseUp = [&](TObject* sender, TMouseButton, TShiftState, int, int) {
        caption += static_cast<TControl*>(sender)->Caption();
    };
    ClickOn(ok_);
    Application().ProcessMessages();
    EXPECT_TRUE(freed);
    // The form's caption adds nothing: the first OK comes from the click, the second from the
    // mouse-up.
    EXPECT_EQ(caption, u"OKOK");
    EXPECT_EQ(Screen().FormCount(), forms - 1);
}

// Timers run inside the modal loop on the test clock: one every 300 ms, one
// restarted at 200 ms by disabling and enabling it, one with interval 0.
TEST_F(ModalTest, TimersFireOnTheTestClockInsideShowModal) {
    const uint64_t start = clock_.Now();
    std::vector<std::pair<std::string, uint64_t>> fired;
    auto recorder = [&](const char* name) {
        // The list and the clock are taken by reference, but start and name by value: name is a
        // parameter of recorder and is gone by the time a timer fires.
        return [&fired, &clock = clock_, start, name](TObject*) { fired.emplace_back(name, clock.Now() - start); };
    };
    // Declared after fired, so the timers are destroyed before the list their handlers write to.
    TTimer periodic(nullptr), restarted(nullptr), zero(nullptr);
    periodic.SetInterval(300);
    periodic.SetOnTimer(recorder("periodic"));
    restarted.SetInterval(300);
    restarted.SetOnTimer(recorder("restarted"));
    // Interval 0 means that the timer does not fire: no expected list below has a "zero" entry.
    zero.SetInterval(0);
    zero.SetOnTimer(recorder("zero"));
    using TFired = std::vector<std::pair<std::string, uint64_t>>;

    // The steps bring the clock to 200, 299, 300, 500 and 600 ms. Enabled again at 200, the
    // restarted timer counts its 300 ms from there and is due at 500, while the periodic one is
    // due at 300 and 600.
    TIdleSteps steps({[&] {
                          clock_.Advance(200);
                          restarted.SetEnabled(false);
                          restarted.SetEnabled(true);
                      },
                      [&] { clock_.Advance(99); },
                      [&] {
                          // At 299 ms nothing is due yet; the one millisecond added next makes the
                          // periodic timer due.
                          EXPECT_EQ(fired, TFired{});
                          clock_.Advance(1);
                      },
                      [&] {
                          // An advance is checked one step later, because the timer's message is
                          // handled only when the step has returned to the loop.
                          EXPECT_EQ(fired, (TFired{{"periodic", 300}}));
                          clock_.Advance(200);
                      },
                      [&] {
                          EXPECT_EQ(fired, (TFired{{"periodic", 300}, {"restarted", 500}}));
                          clock_.Advance(100);
                      },
                      [&] { dialog_->SetModalResult(mrOk); }});
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
    EXPECT_EQ(fired, (TFired{{"periodic", 300}, {"restarted", 500}, {"periodic", 600}}));
}


// A dialog's actions follow what the user does while the dialog waits, as
// the main loop's do: an OK that may be pressed only after a tick.
TEST_F(ModalTest, TheDialogsActionsUpdateWhileItWaits) {
    // No control is linked to the action, so its updates can come only from the dialog's own
    // waiting.
    auto* actions = new TActionList(dialog_);
    auto* confirm = new TAction(dialog_);
    confirm->SetActionList(actions);
    bool ticked = false;
    int updates = 0;
    confirm->OnUpdate = [&](TObject*) {
        ++updates;
        // The state is worked out anew on each update, so setting ticked changes nothing until
        // another update runs.
        confirm->SetEnabled(ticked);
    };
    TIdleSteps steps({[&] {
                          EXPECT_GT(updates, 0);
                          EXPECT_FALSE(confirm->Enabled());
                          ticked = true;
                          // WM_NULL asks for nothing. It only gives the loop a message to handle,
                          // after which the actions are updated again before the next step.
                          PostMessageW(dialog_->Handle(), WM_NULL, 0, 0);
                      },
                      [&] {
                          EXPECT_TRUE(confirm->Enabled());
                          dialog_->SetModalResult(mrOk);
                      }});
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
}

} // namespace
