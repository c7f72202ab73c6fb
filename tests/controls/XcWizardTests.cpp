/*
 * Drives a wizard with a settings and a filter page through button layout, page changes, help,
 * keyboard and modal closing. The base fixture builds the wizard on a form; the keyboard fixture
 * shows that form and sends real key presses, and the modal fixture runs it through ShowModal with
 * queued steps. Page handlers come before the wizard's own events: a page can stop a click, and a
 * changing handler can redirect a switch before exit and enter fire. Most of the button state
 * belongs to the page, so activating another page brings its own visible and enabled sets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WizardFixture.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Timer.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Composite.h"

namespace {

using enum TXcWizardButtonKind;

class XcWizardTest : public XcWizardFormTest {
protected:
    void SetUp() override {
        XcWizardFormTest::SetUp();
        BuildConversionWizard();
    }
    // What a shown wizard dialog's input check does every 300 ms: Next and Finish follow it.
    void EnableNextAndFinish(bool enabled) {
        pgSettings->SetButtonEnabled(bkNext, enabled);
        pgSettings->SetButtonEnabled(bkFinish, enabled);
    }
    TRect ButtonBounds(TXcWizardButtonKind kind) const { return ButtonControl(kind)->BoundsRect(); }
};

TEST_F(XcWizardTest, TheButtonsOfEachPageLineUpFromTheRightEdgeOfTheBar) {
    // The bar is 42 high at the bottom, and the buttons sit 10 below its upper edge.
    const int top = kWizardHeight - 42 + 10;
    struct Case {
        TXcWizardCustomPage* page;
        std::vector<std::pair<TXcWizardButtonKind, int>> lefts;
    } const cases[] = {
        {pgSettings, {{bkCancel, 681}, {bkFinish, 605}, {bkNext, 520}}},
        {pgFilter, {{bkCancel, 681}, {bkFinish, 596}, {bkBack, 520}}},
    };
    for (const Case& c : cases) {
        wizard->SetActivePage(c.page);
        ASSERT_EQ(wizard->ActivePage(), c.page);
        for (const auto& [kind, left] : c.lefts) {
            EXPECT_TRUE(ButtonControl(kind)->Visible()) << int(kind);
            EXPECT_EQ(ButtonBounds(kind), (TRect{left, top, left + 75, top + 25})) << int(kind);
        }
        // Buttons not listed for this page must be hidden, including those the page before it had
        // shown.
        for (int kind = 0; kind < kXcWizardButtonKinds; ++kind) {
            if (std::none_of(c.lefts.begin(), c.lefts.end(), [&](const auto& l) { return int(l.first) == kind; })) {
                EXPECT_FALSE(ButtonControl(TXcWizardButtonKind(kind))->Visible()) << kind;
            }
        }
    }
}

TEST_F(XcWizardTest, ABarOfTwentyFivePixelsOrLessCollapsesTheButtonsAndGivesThePagesTheWholeClientArea) {
    struct Case {
        int barHeight;
        int buttonHeight;
        int pageHeight;
    } const cases[] = {{25, 0, kWizardHeight}, {26, 25, kWizardHeight - 26}, {42, 25, kWizardHeight - 42}};
    for (const Case& c : cases) {
        wizard->SetButtonBarHeight(c.barHeight);
        for (TXcWizardButtonKind kind : {bkNext, bkFinish, bkCancel})
            EXPECT_EQ(ButtonControl(kind)->Height(), c.buttonHeight) << c.barHeight;
        EXPECT_EQ(pgSettings->Height(), c.pageHeight) << c.barHeight;
    }
}

TEST_F(XcWizardTest, AnActivePageWithoutVisibleButtonsHidesTheBar) {
    pgSettings->SetVisibleButtons({});
    // The height reads 0 while nothing is visible, but the configured 42 is remembered and returns
    // with the first visible button.
    EXPECT_EQ(wizard->ButtonBarHeight(), 0);
    EXPECT_EQ(pgSettings->Height(), kWizardHeight);
    for (int kind = 0; kind < kXcWizardButtonKinds; ++kind)
        EXPECT_FALSE(ButtonControl(TXcWizardButtonKind(kind))->Visible());
    pgSettings->SetVisibleButtons({bkCancel});
    EXPECT_EQ(wizard->ButtonBarHeight(), 42);
    EXPECT_TRUE(ButtonControl(bkCancel)->Visible());
}

TEST_F(XcWizardTest, TheFirstPagesBackButtonStaysDisabledAndRemovedFromItsSet) {
    pgSettings->SetVisibleButtons({bkBack, bkNext, bkFinish, bkCancel});
    // Asks for all buttons, Back included. The first page drops Back from the set itself, not just
    // from the control, so reading the set back shows it missing.
    pgSettings->SetEnabledButtons(kXcAllWizardButtons);
    EXPECT_FALSE(ButtonControl(bkBack)->Enabled());
    EXPECT_FALSE(pgSettings->EnabledButtons().Contains(bkBack));
    EXPECT_TRUE(ButtonControl(bkNext)->Enabled());
    // Going away and coming back refreshes the buttons again, which must not bring Back to life.
    wizard->SetActivePage(pgFilter);
    wizard->SetActivePage(pgSettings);
    EXPECT_FALSE(pgSettings->EnabledButtons().Contains(bkBack));
    EXPECT_TRUE(pgFilter->EnabledButtons().Contains(bkBack)) << "a later page keeps its Back";
}

// The refresh makes a button Default and never clears it.
TEST_F(XcWizardTest, NextOrElseFinishBecomesDefaultWhenShownAndEnabled) {
    EnableNextAndFinish(false);
    // A Default left from set-up would satisfy the checks below without the refresh doing
    // anything.
    ButtonControl(bkNext)->SetDefault(false);
    ButtonControl(bkFinish)->SetDefault(false);
    pgSettings->SetButtonEnabled(bkFinish, true);
    EXPECT_TRUE(ButtonControl(bkFinish)->Default());
    EXPECT_FALSE(ButtonControl(bkNext)->Default());
    // From here both buttons are Default, because Next gaining it takes nothing from Finish.
    pgSettings->SetButtonEnabled(bkNext, true);
    EXPECT_TRUE(ButtonControl(bkNext)->Default());
    EXPECT_TRUE(ButtonControl(bkFinish)->Default()) << "not cleared";
}

TEST_F(XcWizardTest, APageHandlerThatStopsNextKeepsThePageAndTheWizardsEventSilent) {
    EnableNextAndFinish(true);
    bool wizardEvent = false;
    wizard->ButtonClickEvent(bkNext) = [&](TObject*) { wizardEvent = true; };
    bool stop = true;
    // The handler receives the page as sender and answers through the reference. Setting it to
    // true ends the click there: no page change and no wizard event. Since stop is captured by
    // reference, flipping it below changes the answer for the second click.
    pgSettings->OnNextButtonClick = [&](TObject* sender, bool& s) {
        EXPECT_EQ(sender, pgSettings);
        s = stop;
    };
    ButtonControl(bkNext)->Click();
    EXPECT_EQ(wizard->ActivePage(), pgSettings);
    EXPECT_FALSE(wizardEvent);
    stop = false;
    ButtonControl(bkNext)->Click();
    EXPECT_EQ(wizard->ActivePage(), pgFilter);
    EXPECT_TRUE(wizardEvent);
    ButtonControl(bkBack)->Click();
    EXPECT_EQ(wizard->ActivePage(), pgSettings);
}

TEST_F(XcWizardTest, AChangingHandlerThatKeepsThePageCancelsWithoutExitOrEnterEvents) {
    std::string events;
    pgSettings->OnExitPage = [&](TObject*, TXcWizardCustomPage*) { events += "exit "; };
    pgFilter->OnEnterPage = [&](TObject*, TXcWizardCustomPage*) { events += "enter "; };
    wizard->OnActivePageChanged = [&](TObject*) { events += "changed "; };
    // The target page comes in by reference. Pointing it back at the active page turns the switch
    // into nothing, so the log ends after this one event.
    wizard->OnActivePageChanging = [&](TObject*, TXcWizardCustomPage*& to) {
        events += "changing ";
        to = wizard->ActivePage();
    };
    wizard->SetActivePage(pgFilter);
    EXPECT_EQ(wizard->ActivePage(), pgSettings);
    EXPECT_EQ(events, "changing ");
}

TEST_F(XcWizardTest, NextFromTheLastEnabledPageDoesNothing) {
    auto* third = AddPage(u"第三", {bkBack, bkNext, bkCancel});
    // With the third page disabled, the filter page is the last one Next could leave from.
    third->SetEnabled(false);
    wizard->SetActivePage(pgFilter);
    bool selected = false;
    // This event must stay silent: without a page to go to there is no selection to ask about.
    wizard->OnSelectNextPage = [&](TObject*, TXcWizardCustomPage*, TXcWizardCustomPage*&) { selected = true; };
    wizard->GoNextPage();
    EXPECT_EQ(wizard->ActivePage(), pgFilter);
    EXPECT_FALSE(selected);
}

TEST_F(XcWizardTest, APageThatRefusesJumpsIsSkippedOnceInEachDirection) {
    auto* third = AddPage(u"第三", {bkBack, bkNext, bkCancel});
    auto* fourth = AddPage(u"第四", {bkBack, bkNext, bkCancel});
    struct Case {
        const char* name;
        TXcWizardCustomPage* refusing;
        TXcWizardCustomPage* from;
        std::function<void()> go;
        TXcWizardCustomPage* to;
    } const cases[] = {
        {"next", pgFilter, pgSettings, [this] { wizard->GoNextPage(); }, third},
        {"back", pgFilter, third, [this] { wizard->GoPriorPage(); }, pgSettings},
        {"first", pgSettings, fourth, [this] { wizard->GoFirstPage(); }, pgFilter},
        {"last", fourth, pgSettings, [this] { wizard->GoLastPage(); }, third},
    };
    const TXcWizardCustomPage* pages[] = {pgSettings, pgFilter, third, fourth};
    for (const Case& c : cases) {
        // Refusals stay on the page object, so the one from the previous case has to be undone
        // first.
        for (const TXcWizardCustomPage* page : pages) const_cast<TXcWizardCustomPage*>(page)->SetEnableJumpToPage(true);
        c.refusing->SetEnableJumpToPage(false);
        wizard->SetActivePage(c.from);
        c.go();
        EXPECT_EQ(wizard->ActivePage(), c.to) << c.name;
    }
}

TEST_F(XcWizardTest, APageChangeFiresChangingExitEnterShownAndChangedInOrder) {
    // Shown and drained before the handlers are attached, so the log holds only what the page
    // change itself fires.
    form->Show();
    PumpMessages();
    std::string events;
    wizard->OnActivePageChanging = [&](TObject*, TXcWizardCustomPage*&) { events += "changing "; };
    // Exit is told the page being entered, and enter the page being left.
    pgSettings->OnExitPage = [&](TObject*, TXcWizardCustomPage* to) {
        EXPECT_EQ(to, pgFilter);
        events += "exit ";
    };
    pgFilter->OnEnterPage = [&](TObject*, TXcWizardCustomPage* from) {
        EXPECT_EQ(from, pgSettings);
        events += "enter ";
    };
    pgFilter->OnPage = [&](TObject*) { events += "shown "; };
    wizard->OnActivePageChanged = [&](TObject*) { events += "changed"; };
    wizard->SetActivePage(pgFilter);
    EXPECT_EQ(events, "changing exit enter shown changed");
    EXPECT_FALSE(pgSettings->Visible());
    EXPECT_TRUE(pgFilter->Visible());
}

TEST_F(XcWizardTest, ADisabledPageIsRefusedAndAnActivePageThatBecomesDisabledHandsOver) {
    // A request for a disabled page is ignored and leaves the active page as it was.
    pgFilter->SetEnabled(false);
    wizard->SetActivePage(pgFilter);
    EXPECT_EQ(wizard->ActivePage(), pgSettings);
    pgFilter->SetEnabled(true);
    wizard->SetActivePage(pgFilter);
    // No page follows the filter page, so the hand-over goes back to the settings page. With an
    // enabled page after it, that one would take over.
    pgFilter->SetEnabled(false);
    EXPECT_EQ(wizard->ActivePage(), pgSettings);
}

TEST_F(XcWizardTest, AFreedActivePageHandsOverToTheNextOne) {
    delete pgSettings;
    EXPECT_EQ(wizard->ActivePage(), pgFilter);
    EXPECT_EQ(wizard->Pages().Count(), 1);
    // The remaining page moves up from index 1 to 0.
    EXPECT_EQ(pgFilter->PageIndex(), 0);
}

// Without a page handler Help asks the application for the active page's
// context (the form's without a page); a page handler takes the click instead.
TEST_F(XcWizardTest, HelpAsksTheApplicationForThePagesContextUnlessThePageHandlesIt) {
    using Asked = std::vector<std::pair<uint16_t, intptr_t>>;
    // A context of 0 means no request at all. In particular, a page with 0 does not fall back to
    // the form's 7; the form's context counts only while no page is active.
    struct Case {
        const char* name;
        bool pageHandler;
        bool activePage;
        int pageContext, formContext;
        Asked asked;
    } const cases[] = {
        {"the page's context", false, true, 31, 7, {{HELP_CONTEXT, 31}}},
        {"a page without a context asks nothing", false, true, 0, 7, {}},
        {"the form's context without a page", false, false, 31, 7, {{HELP_CONTEXT, 7}}},
        {"a form without a context asks nothing", false, false, 31, 0, {}},
        {"the page's handler", true, true, 31, 7, {}},
    };
    // The unusual result works as a marker: it reaches the form only through the common click, so
    // mrNone afterwards shows that the click went to the application's help instead.
    wizard->ButtonHelp()->SetModalResult(mrRetry);
    // The help hook belongs to the whole application and must be put back.
    const THelpEvent previous = Application().OnHelp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wizard->SetActivePage(c.activePage ? pgSettings : nullptr);
        ASSERT_EQ(wizard->ActivePage() != nullptr, c.activePage);
        pgSettings->SetHelpContext(c.pageContext);
        form->SetHelpContext(c.formContext);
        // Form, page and application outlive the loop, so each case resets what the one before it
        // may have left behind.
        form->SetModalResult(mrNone);
        bool pageHandled = false, wizardEvent = false;
        pgSettings->OnHelpButtonClick = nullptr;
        if (c.pageHandler) pgSettings->OnHelpButtonClick = [&](TObject*, bool&) { pageHandled = true; };
        wizard->ButtonClickEvent(bkHelp) = [&](TObject*) { wizardEvent = true; };
        Asked asked;
        Application().OnHelp = [&](uint16_t command, intptr_t data, bool&) {
            asked.emplace_back(command, data);
            return true;
        };
        // Help is not among the settings page's visible buttons; clicking from code reaches it all
        // the same.
        ButtonControl(bkHelp)->Click();
        // Restored straight after the click, since the handler captures a variable that ends with
        // this pass of the loop.
        Application().OnHelp = previous;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(pageHandled, c.pageHandler);
        EXPECT_EQ(wizardEvent, c.pageHandler) << "only the common click fires the wizard's event";
        EXPECT_EQ(form->ModalResult(), c.pageHandler ? mrRetry : mrNone);
    }
}

// --- Keyboard -------------------------------------------------------------------

class XcWizardKeyboardTest : public XcWizardTest {
protected:
    void SetUp() override {
        XcWizardTest::SetUp();
        secondEdit = new TEdit(form);
        secondEdit->SetBounds(10, 40, 200, 21);
        secondEdit->SetParent(settingsContent);
        // Five visible and enabled buttons give Tab a full row to walk through.
        pgSettings->SetVisibleButtons({bkHelp, bkStart, bkNext, bkFinish, bkCancel});
        for (TXcWizardButtonKind kind : {bkHelp, bkStart, bkNext, bkFinish, bkCancel})
            pgSettings->SetButtonEnabled(kind, true);
        // Shown after a click: focus rectangles wait for the keyboard.
        DesktopClick({20, 20});
        PumpMessages();
        form->Show();
        // Every walk starts from the source edit, which makes the second edit the first stop
        // forward and Cancel the first stop backward.
        form->SetActiveControl(sourceEdit);
        PumpMessages();
    }
    // The controls the focus visits on Count presses of Tab (Shift+Tab when not Forward).
    std::vector<TWinControl*> Visited(int count, bool forward) {
        std::vector<TWinControl*> visited;
        for (int i = 0; i < count; ++i) {
            if (forward) DesktopPress(VK_TAB);
            else DesktopPressWith(VK_SHIFT, VK_TAB);
            // The key press has to be processed before the active control is read.
            Application().ProcessMessages();
            visited.push_back(form->ActiveControl());
        }
        return visited;
    }
    // The pixels of the button's columns 3 and 4, away from its corners, that show something else than
    // the face: the dotted focus rectangle runs there, whether the button is the default one or not.
    static int FocusMarkPixels(TButton* button) {
        PumpMessages();
        const TPoint p = button->ClientToScreen({0, 0});
        const TDesktopImage shown = ComposeDesktop(RECT{p.X, p.Y, p.X + button->Width(), p.Y + button->Height()});
        const uint32_t face = PixelOf(COLORREF(ColorToRGB(clBtnFace))) & 0xFFFFFF;
        int marked = 0;
        for (int y = 6; y < button->Height() - 6; ++y)
            for (int x = 3; x <= 4; ++x) marked += (shown.Pixel(p.X + x, p.Y + y) & 0xFFFFFF) != face;
        return marked;
    }
    TEdit* secondEdit = nullptr;
};

TEST_F(XcWizardKeyboardTest, TabVisitsThePagesControlsThenTheButtonsFromLeftToRightAndWrapsBothWays) {
    const std::vector<TWinControl*> forward{secondEdit,           ButtonControl(bkHelp),   ButtonControl(bkStart),
                                            ButtonControl(bkNext), ButtonControl(bkFinish), ButtonControl(bkCancel),
                                            sourceEdit};
    // Seven presses visit seven controls and end on the source edit again, so the backward walk
    // starts from the same place.
    EXPECT_EQ(Visited(7, true), forward);
    // The forward order reversed without its last entry, the source edit, which is then appended
    // because the backward walk also ends there.
    std::vector<TWinControl*> backward(forward.rbegin() + 1, forward.rend());
    backward.push_back(sourceEdit);
    EXPECT_EQ(Visited(7, false), backward);
}

TEST_F(XcWizardKeyboardTest, AFocusedButtonShowsItsFocusRectangleOnlyOnceTheKeyboardWasUsed) {
    ButtonControl(bkNext)->SetFocus();
    PumpMessages();
    EXPECT_EQ(FocusMarkPixels(ButtonControl(bkNext)), 0) << "focused from code after a click";
    // Tab does two things here: it moves the focus from Next to Finish, and it counts as keyboard
    // use, which lets the rectangle appear.
    Visited(1, true);
    ASSERT_EQ(form->ActiveControl(), ButtonControl(bkFinish));
    EXPECT_GT(FocusMarkPixels(ButtonControl(bkFinish)), 4) << "focused by Tab";
    EXPECT_EQ(FocusMarkPixels(ButtonControl(bkNext)), 0) << "no longer focused";
}

// --- In the modal loop ---------------------------------------------------------

class XcWizardModalTest : public XcWizardTest {
protected:
    void SetUp() override {
        XcWizardTest::SetUp();
        // Another form is already on screen when the dialog opens.
        main_ = ShownForm({0, 0, 300, 200});
    }
    // The dialog's steps, after one that focuses the source edit as the wizard's creation does.
    TIdleSteps Steps(std::vector<std::function<void()>> steps) {
        // Key steps therefore start with the focus in an edit and not on a button.
        steps.insert(steps.begin(), [this] { form->SetActiveControl(sourceEdit); });
        return TIdleSteps(std::move(steps));
    }
    TForm* main_ = nullptr;
};

TEST_F(XcWizardModalTest, FinishClosesWithOkUnlessThePageStopsIt) {
    EnableNextAndFinish(true);
    bool stop = true;
    pgSettings->OnFinishButtonClick = [&](TObject*, bool& s) { s = stop; };
    // The first click is stopped, so the loop keeps running and the second step still finds the
    // form visible. Only the second click ends it with mrOk.
    TIdleSteps steps = Steps({
        [&] { ButtonControl(bkFinish)->Click(); },
        [&] {
            EXPECT_TRUE(form->Visible()) << "stopped";
            stop = false;
            ButtonControl(bkFinish)->Click();
        },
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(XcWizardModalTest, CancelAndEscapeCloseWithCancel) {
    const struct {
        const char* name;
        std::function<void()> input;
    } cases[] = {
        {"cancel", [this] { ButtonControl(bkCancel)->Click(); }},
        {"escape", [] { DesktopPress(VK_ESCAPE); }},
    };
    for (const auto& c : cases) {
        // The same form is opened again in each pass, with its own steps.
        TIdleSteps steps = Steps({c.input});
        EXPECT_EQ(form->ShowModal(), mrCancel) << c.name;
    }
}

TEST_F(XcWizardModalTest, EnterPressesNextWhileItIsShownAndEnabledElseFinish) {
    EnableNextAndFinish(true);
    // The first Enter presses Next and leads to the filter page. That page shows no Next, so the
    // second Enter goes to Finish and closes the dialog without another page change.
    TIdleSteps steps = Steps({
        [] { DesktopPress(VK_RETURN); },
        [&] {
            EXPECT_EQ(wizard->ActivePage(), pgFilter) << "Next went on";
            EXPECT_TRUE(form->Visible());
            DesktopPress(VK_RETURN);
        },
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(wizard->ActivePage(), pgFilter);
}

TEST_F(XcWizardModalTest, EnterPressesFinishWhileNextIsDisabled) {
    EnableNextAndFinish(true);
    // Next stays visible and may still be marked Default, since the refresh never clears that.
    // Being disabled is enough for Enter to pass it over.
    pgSettings->SetButtonEnabled(bkNext, false);
    TIdleSteps steps = Steps({[] { DesktopPress(VK_RETURN); }});
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(wizard->ActivePage(), pgSettings);
}

TEST_F(XcWizardModalTest, ATimerInsideTheModalLoopEnablesNextAndFinish) {
    EnableNextAndFinish(false);
    bool valid = false;
    // Declared outside the steps so that it lives for the whole modal loop.
    TTimer timer(nullptr);
    timer.SetInterval(300);
    // Reads valid anew on each tick, so the buttons follow whatever the steps have set by then.
    timer.SetOnTimer([&](TObject*) { EnableNextAndFinish(valid); });
    TIdleSteps steps = Steps({
        [&] {
            EXPECT_FALSE(ButtonControl(bkNext)->Enabled());
            valid = true;
            // Exactly one interval, enough to make the timer due. The result is checked in the
            // next step, after the modal loop has had its turn.
            clock_.Advance(300);
        },
        [&] {
            EXPECT_TRUE(ButtonControl(bkNext)->Enabled());
            EXPECT_TRUE(ButtonControl(bkFinish)->Enabled());
            // Ends the modal loop; Finish is enabled by now, and Escape still gives mrCancel.
            DesktopPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

} // namespace
