/*
 * Drives the application object with window messages and checks what it does with exceptions from
 * event handlers, message boxes, its run loop, its hidden window, activation, help and icon. A
 * recording message box service answers at once and keeps what it was asked to show, so no test
 * waits for a user. The tests on a form inject a click or a key and then pump messages before they
 * look at the result. The tests of Run hand their input to idle steps, because Run does not return
 * until the main form closes. Hooks on the application window write to one shared log, from which
 * the order of the calls is read back.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "DialogControls.h"
#include "IdleSteps.h"
#include "graphics/GraphicsFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/icons/Icons.h"

namespace {

// Stands in as the message box service for as long as it lives. scope_ is declared last, so it is
// built after the list and the flag and destroyed before them: no box can reach a recorder that is
// only half there.
class TRecordingMessageBox final : public IMessageBoxService {
public:
    // Returns IDYES without blocking. The thread and the state of workerWaiting are taken at the
    // moment of the call, since the worker test has to know what was true while the box was up and
    // not afterwards.
    int Show(const String& text, const String& caption, uint32_t flags) override {
        boxes.push_back({text, caption, flags, std::this_thread::get_id(), workerWaiting.load()});
        return IDYES;
    }
    struct TBox {
        String text, caption;
        uint32_t flags;
        std::thread::id thread;
        bool workerWaiting;
    };
    std::vector<TBox> boxes;
    // Atomic because the worker clears it while the GUI thread may be reading it in Show.
    std::atomic<bool> workerWaiting = false;

private:
    TMessageBoxServiceScope scope_{*this};
};

// A shown form with an edit and a default button. The members are rebuilt in SetUp for each test,
// so a test may replace OnClick without putting it back.
class ApplicationTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form_ = ShownForm({0, 0, 300, 200});
        edit_ = new TTestEdit(form_);
        edit_->SetParent(form_);
        button_ = new TTestButton(form_);
        button_->SetBounds(10, 100, 75, 25);
        button_->isDefault = true;
        button_->SetParent(form_);
        // The edit holds the focus, so Enter can reach the button only through its role as the
        // default button and not because it is the focused control.
        edit_->SetFocus();
        PumpMessages();
    }
    void TearDown() override {
        delete form_; // its handlers write to the test's locals
        FormTest::TearDown();
    }

    TForm* form_ = nullptr;
    TTestEdit* edit_ = nullptr;
    TTestButton* button_ = nullptr;
    // A member and not a local of SetUp, so it is still installed while TearDown deletes the form.
    TRecordingMessageBox boxes_;
};

// An exception escaping an OnClick reaches the application's handler once,
// whether the click came from the mouse or from a dialog key, and the loop goes on.
TEST_F(ApplicationTest, AnExceptionOfAnOnClickReachesOnExceptionOnceAndTheLoopGoesOn) {
    const struct {
        const char* name;
        std::function<void()> click;
    } cases[] = {{"a mouse click", [this] { ClickOn(button_); }}, {"enter on the default button", [] { DesktopPress(VK_RETURN); }}};
    // Both ways of clicking go through the same steps: the first click throws, the second returns
    // normally and shows that messages are still handled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        button_->OnClick = [&](TObject*) {
            if (++clicks == 1) throw EConvertError(u"Not a number");
        };
        std::vector<std::string> handled;
        Application().OnException = [&](TObject* sender, const std::exception& error) {
            // The sender is the application itself, not the button whose handler threw.
            EXPECT_EQ(sender, &Application());
            handled.push_back(error.what());
        };

        c.click();
        // An exception that came out of this call or the next would end the test here instead of
        // landing in handled.
        Application().HandleMessage();
        Application().ProcessMessages();
        EXPECT_EQ(handled, std::vector<std::string>{"Not a number"});
        Elapse(1000); // not a double click
        c.click();
        Application().ProcessMessages();
        EXPECT_EQ(clicks, 2) << "the loop went on";
        EXPECT_EQ(handled.size(), 1u);
        EXPECT_TRUE(boxes_.boxes.empty());
        // The handler refers to handled, which ends with this pass, so it must not stay installed.
        Application().OnException = nullptr;
    }
}

// Without a handler the text goes to a box titled with the application's title. A full stop is
// added where there is none, so "Not a number" becomes "Not a number." while "Done." stays as it
// is. EAbort ends the action silently, which the empty list of expected texts stands for.
TEST_F(ApplicationTest, WithoutOnExceptionTheMessageBoxShowsTheTextAndAbortShowsNothing) {
    Application().SetTitle(u"Converter");
    const struct {
        const char* name;
        std::function<void()> raise;
        std::vector<String> texts;
    } cases[] = {
        {"an error", [] { throw EConvertError(u"Not a number"); }, {u"Not a number."}},
        {"an error ending in a full stop", [] { throw EConvertError(u"Done."); }, {u"Done."}},
        {"an abort", [] { throw EAbort(u"Operation aborted"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives as long as the fixture, so boxes of the previous case would otherwise
        // be counted again.
        boxes_.boxes.clear();
        button_->OnClick = [&](TObject*) { c.raise(); };
        ClickOn(button_);
        Application().ProcessMessages();
        std::vector<String> texts;
        for (const auto& box : boxes_.boxes) {
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, u"Converter");
            EXPECT_EQ(box.flags, UINT(MB_OK | MB_ICONSTOP));
        }
        EXPECT_EQ(texts, c.texts);
        Elapse(1000);
    }
}

TEST_F(ApplicationTest, AMessageBoxFromAWorkerWaitsForTheGuiThreadsAnswer) {
    std::atomic<int> answer = 0;
    // Set before the thread starts, so the worker can only ever clear it.
    boxes_.workerWaiting = true;
    std::thread worker([&] {
        answer = Application().MessageBox(u"Disk full", u"Converter", MB_YESNO);
        // Reached only after MessageBox has returned. A box that recorded true was therefore shown
        // while the worker was still inside its call.
        boxes_.workerWaiting = false;
    });
    while (boxes_.boxes.empty()) Application().HandleMessage();
    // The loop above ends as soon as the box is recorded, when the answer may still be on its way
    // to the worker. Joining makes sure that it has been stored before it is compared.
    worker.join();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, u"Disk full");
    EXPECT_EQ(boxes_.boxes[0].thread, std::this_thread::get_id()) << "shown on the GUI thread";
    EXPECT_TRUE(boxes_.boxes[0].workerWaiting) << "the worker waited for the answer";
    EXPECT_EQ(answer, IDYES);
}

using ApplicationRunTest = FormTest;

// The hidden application window minimizes the main form; closing the main form ends Run.
TEST_F(ApplicationRunTest, TheApplicationWindowMinimizesTheMainFormAndClosingTheMainFormEndsRun) {
    // The first form created becomes the main form; the second is there to show that a later one
    // does not take its place.
    TForm* main = Application().CreateForm<TForm>();
    Application().CreateForm<TForm>();
    ASSERT_EQ(Application().MainForm(), main);
    int minimized = 0;
    Application().OnMinimize = [&](TObject*) { ++minimized; };
    // The outcome of closing is kept in locals because the form frees itself: main must not be
    // used once Run has returned.
    bool closed = false;
    main->OnClose = [&](TObject*, TCloseAction& action) {
        closed = true;
        EXPECT_EQ(action, caFree) << "the main form frees itself by default";
    };
    {
        // Each step checks what the step before it set going, so their order matters. The messages
        // are posted, which lets a step return and leaves the handling to the loop.
        TIdleSteps steps({[&] {
                              // A failed ASSERT leaves only this lambda and not the whole test.
                              // The minimize command is then not posted.
                              ASSERT_TRUE(main->Visible()) << "Run shows the main form";
                              PostMessageW(Application().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
                          },
                          [&] {
                              EXPECT_TRUE(IsIconic(main->Handle()));
                              EXPECT_TRUE(IsIconic(Application().Handle())) << "the application window tells the same";
                              EXPECT_EQ(minimized, 1);
                              // Only the main form is restored here; the next step expects the
                              // application window to have followed it.
                              ShowWindow(main->Handle(), SW_RESTORE);
                          },
                          [&] {
                              EXPECT_FALSE(IsIconic(Application().Handle()));
                              PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
                          }});
        Application().Run();
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Application().Terminated());
}

// What the program shows once its run has ended (a box while its forms go)
// waits for its answer: the quit that ended the run does not end it too.
TEST_F(ApplicationRunTest, AModalLoopAfterTheRunWaitsForItsEnd) {
    TForm* main = Application().CreateForm<TForm>();
    {
        TIdleSteps steps({[&] { PostMessageW(main->Handle(), WM_CLOSE, 0, 0); }});
        Application().Run();
    }
    ASSERT_TRUE(Application().Terminated());
    bool waited = false;
    TModalLoopOptions options;
    // The loop's condition can turn true only through this idle callback. A loop cut short by a
    // leftover quit message would end with waited still false.
    options.idle = [&] { waited = true; };
    EXPECT_EQ(RunModalLoop([&] { return waited; }, options), TModalEnd::Done);
    EXPECT_TRUE(waited) << "the loop waited for input";
}

// Hooks on the application's window, each logging what it saw under its name
// and handling the messages it is given.
struct THookLog {
    // The hook object must stay where it is while it is installed, because AsHook binds its
    // address.
    struct THook {
        char name;
        THookLog* log;
        // Messages this hook answers itself. With an empty list it logs everything and passes
        // everything on.
        std::vector<UINT> handles;
        std::function<void()> also{}; // runs when it is called
        // Logs first, then runs the extra action, and only then decides. A hook that removes
        // itself in also therefore still gives its verdict on the current message.
        bool Hook(TMessage& m) {
            log->seen.emplace_back(name, m.Msg);
            if (also) also();
            if (std::find(handles.begin(), handles.end(), m.Msg) == handles.end()) return false;
            // The result carries the name of the hook that answered: 'b' is 98, so hook b answers
            // 138 and a test can tell it from hook c with 139.
            m.Result = 40 + name;
            return true;
        }
        // Built anew on each call. Unhooking relies on two of these for the same object counting
        // as the same hook.
        TWindowHook AsHook() { return TWindowHook::Of<&THook::Hook>(this); }
    };
    std::vector<std::pair<char, UINT>> seen;
    // Picks one message out of the log, since the window may also receive messages that the test
    // did not send. The names come in the order in which the hooks were called.
    std::vector<char> NamesFor(UINT message) const {
        std::vector<char> result;
        for (const auto& [name, m] : seen)
            if (m == message) result.push_back(name);
        return result;
    }
};

// In the range from WM_APP, which is left to programs, so the system does not send it on its own.
constexpr UINT kProbe = WM_APP + 5;

TEST_F(ApplicationRunTest, HooksSeeTheApplicationWindowsMessagesFirstInOrderUntilOneHandlesIt) {
    THookLog log;
    // Hook a handles nothing, while b and c both would handle the probe. That makes it visible
    // that c is not asked once b has answered.
    THookLog::THook a{'a', &log, {}}, b{'b', &log, {kProbe}}, c{'c', &log, {kProbe}};
    int minimized = 0;
    Application().OnMinimize = [&](TObject*) { ++minimized; };
    const HWND window = Application().Handle();
    for (THookLog::THook* hook : {&a, &b, &c}) Application().HookMainWindow(hook->AsHook());

    struct TCase {
        const char* name;
        UINT message;
        WPARAM wParam;
        std::vector<char> asked;
        LRESULT answer;
    };
    // The probe stops at b with 138. The second message is claimed by nobody, so it passes all
    // three hooks and the window answers 0.
    for (const TCase& t : {TCase{"handled by the second", kProbe, 0, {'a', 'b'}, 40 + 'b'},
                           TCase{"left to the application", WM_USER + 9, 0, {'a', 'b', 'c'}, 0}}) {
        SCOPED_TRACE(t.name);
        log.seen.clear();
        EXPECT_EQ(SendMessageW(window, t.message, t.wParam, 0), t.answer);
        EXPECT_EQ(log.NamesFor(t.message), t.asked);
    }
    // A handled system command never reaches the application.
    b.handles = {WM_SYSCOMMAND};
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(minimized, 0);

    // Removed while the message is on its way: the later hooks that went are not asked.
    log.seen.clear();
    // Runs while the probe is being delivered to a, the first in line. b is gone before its turn,
    // a returns false as usual, and c gives the answer, 139.
    a.also = [&] {
        Application().UnhookMainWindow(b.AsHook());
        Application().UnhookMainWindow(a.AsHook()); // itself
    };
    EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 40 + 'c');
    EXPECT_EQ(log.NamesFor(kProbe), (std::vector<char>{'a', 'c'}));
    log.seen.clear();
    // Sent again with a and b gone for good, so a's removal code does not run a second time
    // either.
    SendMessageW(window, kProbe, 0, 0);
    EXPECT_EQ(log.NamesFor(kProbe), std::vector<char>{'c'});
    // Removing what is not installed changes nothing; the last one goes and the application answers again.
    Application().UnhookMainWindow(a.AsHook());
    Application().UnhookMainWindow(c.AsHook());
    log.seen.clear();
    EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 0);
    EXPECT_TRUE(log.seen.empty());
    // The same command that b swallowed earlier now reaches the application, so the count goes
    // from 0 to 1.
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(minimized, 1);
}

TEST_F(ApplicationRunTest, TheApplicationWindowHearsWhenTheProgramBecomesActiveOrStopsBeing) {
    THookLog log;
    THookLog::THook hook{'h', &log, {}};
    Application().HookMainWindow(hook.AsHook());
    TForm* first = ShownForm({0, 0, 200, 100});
    TForm* second = ShownForm({300, 0, 500, 100});
    PumpMessages();
    EXPECT_TRUE(Application().Active());
    struct TCase {
        const char* name;
        std::function<void()> act;
        std::vector<UINT> told; // CM_ACTIVATE / CM_DEACTIVATE, in order
    };
    // The cases build on each other: each starts from the active window the previous one left.
    // Moving from the first form to the second stays inside the program, so the application window
    // is told nothing.
    for (const TCase& c : {TCase{"nothing active", [] { SetActiveWindow(nullptr); }, {CM_DEACTIVATE}},
                           TCase{"a form activated", [&] { SetActiveWindow(first->Handle()); }, {CM_ACTIVATE}},
                           TCase{"another form of the program", [&] { SetActiveWindow(second->Handle()); }, {}},
                           TCase{"the desktop activates one", [&] {
                                     SetActiveWindow(nullptr);
                                     DesktopActivate(first->Handle());
                                 }, {CM_DEACTIVATE, CM_ACTIVATE}}}) {
        SCOPED_TRACE(c.name);
        log.seen.clear();
        c.act();
        PumpMessages();
        std::vector<UINT> told;
        // The hook sees all kinds of messages to the window; only the two notifications are
        // compared.
        for (const auto& [name, m] : log.seen)
            if (m == CM_ACTIVATE || m == CM_DEACTIVATE) told.push_back(m);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(Application().Active(), GetActiveWindow() != nullptr);
    }
    EXPECT_EQ(CM_ACTIVATE, 0xB000u);
    // The hook and its log are locals of this test and must not stay installed after it.
    Application().UnhookMainWindow(hook.AsHook());
}

// Asking for help runs OnHelp; with no help file to show only OnHelp can say yes.
TEST_F(ApplicationTest, HelpContextAsksOnHelpAndAnswersOnlyWhatItHandled) {
    // The expected answer is true only when the hook returns true and also clears callHelp. If it
    // returns true but leaves callHelp set, the request goes on to the viewer, which has no file
    // to show, and the answer is false.
    struct TCase {
        const char* name;
        bool hook;
        bool answer, clearCallHelp;
        bool expected;
    };
    const TCase cases[] = {
        {"no hook", false, false, false, false},
        {"handled by the hook", true, true, true, true},
        {"the hook leaves it to the viewer", true, true, false, false},
        {"the hook refuses it", true, false, true, false},
    };
    // Differs from the 4711 asked for below, so a request that overwrote the stored context would
    // be noticed.
    Application().SetHelpContext(12);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<uint16_t, intptr_t>> asked;
        if (c.hook)
            Application().OnHelp = [&](uint16_t command, intptr_t data, bool& callHelp) {
                asked.emplace_back(command, data);
                EXPECT_TRUE(callHelp) << "set when asked";
                if (c.clearCallHelp) callHelp = false;
                return c.answer;
            };
        EXPECT_EQ(Application().HelpContext(4711), c.expected);
        EXPECT_EQ(asked, (c.hook ? std::vector<std::pair<uint16_t, intptr_t>>{{HELP_CONTEXT, 4711}}
                                 : std::vector<std::pair<uint16_t, intptr_t>>{}));
        EXPECT_EQ(Application().HelpContext(), 12) << "the stored context is not the one asked for";
        // The handler refers to the list of this pass and to its case, so it goes before they do.
        Application().OnHelp = nullptr;
    }
    Application().SetHelpContext(0);
}

// The window-skinning code answers the framework's notifications by number.
using ApplicationIconTest = FormTest;

TEST_F(ApplicationIconTest, TheApplicationWindowCarriesTheProgramsIconAndAnswersItForTheSmallTitleIcon) {
    const HWND window = Application().Handle();
    EXPECT_TRUE(Application().Icon()->Empty());
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0), 0);

    // One opaque picture in a single colour: 16 by 16 makes 256 pixels, hence 256 colour values
    // and as many mask values.
    const auto image = IconImage(16, 16, std::vector<uint32_t>(256, 0xFF2040C0), std::vector<uint8_t>(256, 0));
    AddTestResource(u"ICON", u"MAINICON", WriteIcoFile(std::span(&image, 1)));
    // The icon is picked up when the application object is made, so the resource has to be added
    // first and the object made anew. The earlier window handle belongs to the old object and is
    // not used again.
    FreeApplication();
    TApplication& application = Application();
    ASSERT_FALSE(application.Icon()->Empty());
    const HWND fresh = application.Handle();
    for (const WPARAM kind : {ICON_BIG, ICON_SMALL, ICON_SMALL2}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(SendMessageW(fresh, WM_GETICON, kind, 0), LRESULT(application.Icon()->Handle()));
    }

    TIcon other;
    // CopyIcon makes a handle of its own, so other does not share one with the icon it is about to
    // replace.
    other.SetHandle(CopyIcon(application.Icon()->Handle()));
    application.SetIcon(&other);
    EXPECT_EQ(SendMessageW(fresh, WM_GETICON, ICON_SMALL2, 0), LRESULT(application.Icon()->Handle()));
    // Null takes the icon away, and the window answers 0 again as it did without a resource.
    application.SetIcon(nullptr);
    EXPECT_EQ(SendMessageW(fresh, WM_GETICON, ICON_SMALL2, 0), 0);
}

// These numbers are a contract with code that handles the messages by value, so a constant may not
// be renumbered even if everything here still compiles.
TEST(ControlMessageNumbers, StayWhereTheWindowSkinningCodeExpectsThem) {
    const std::pair<UINT, UINT> numbers[] = {
        {CM_ACTIVATE, 0xB000},        {CM_VISIBLECHANGED, 0xB00B}, {CM_ENABLEDCHANGED, 0xB00C},
        {CM_MOUSEENTER, 0xB013},      {CM_MOUSELEAVE, 0xB014},     {CM_MENUCHANGED, 0xB015},
        {CM_SHOWINGCHANGED, 0xB019},  {CM_CONTROLLISTCHANGE, 0xB02C}, {CM_RECREATEWND, 0xB033},
        {CM_FLOAT, 0xB03A},           {CM_MOUSEWHEEL, 0xB043},     {CM_RESERVED4C, 0xB04C},
        {CN_BASE, 0xBC00},
    };
    for (const auto& [name, number] : numbers) EXPECT_EQ(name, number);
}

} // namespace
