/*
 * Runs modal message boxes over an owner window and acts on them from inside their own wait for
 * input. The base fixture hangs a list of steps on the owner's WM_ENTERIDLE: each wait runs one
 * step, which inspects the box and then presses a key or clicks, leading to the next wait or to
 * the box's end. The call then returns the answer, and the count of steps run tells an early end
 * from a full run. A derived fixture adds a recorder for the help callback, reached through a
 * global pointer because that callback is a plain function without a context argument.
 */
#include "../GdiFixture.h"
#include "../IconFixture.h"
#include "../WindowFixture.h"

#include <algorithm>
#include <string>

#include "platform/rtl/ResourceStrings.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/WindowHooks.h"

namespace {

// The box's children of a class, in z-order.
std::vector<HWND> ChildrenOf(HWND box, const String& cls) {
    std::vector<HWND> all;
    // EnumChildWindows goes on only while the callback returns TRUE; push_back gives no value, so
    // the comma operator supplies it.
    EnumChildWindows(box,
                     [](HWND h, LPARAM list) { return reinterpret_cast<std::vector<HWND>*>(list)->push_back(h), TRUE; },
                     LPARAM(&all));
    std::erase_if(all, [&](HWND h) { return ClassOf(h) != cls; });
    return all;
}

// Null means that the box has no such button, which the help tests use to show that there is no
// help button.
HWND ButtonWithId(HWND box, int id) {
    for (HWND b : ChildrenOf(box, u"BUTTON"))
        if (GetDlgCtrlID(b) == id) return b;
    return nullptr;
}

// An owner window on a 1600 x 900 screen whose work area ends above a
// 40-pixel panel, beside a second monitor; the box is driven by steps that run
// on the owner's WM_ENTERIDLE, one each time the box waits for input.
class MessageBoxTest : public WindowTest {
protected:
    using TStep = std::function<void(HWND box)>;
    static constexpr RECT kWork{0, 0, 1600, 860};
    // This work area starts 100 pixels below the monitor's top, so its middle is at y = (100 +
    // 1024) / 2 = 562, while the monitor's own is at 512. A box centred on the wrong one of the
    // two is noticed.
    static constexpr RECT kSecondWork{1600, 100, 2880, 1024};

    void SetUp() override {
        WindowTest::SetUp();
        TDesktopMetrics desktop;
        desktop.Monitors = {{RECT{0, 0, 1600, 900}, kWork, true, u"first"},
                            {RECT{1600, 0, 2880, 1024}, kSecondWork, false, u"second"}};
        // The monitors are set before the owner is created, so that it and every box are placed on
        // this desktop.
        SetDesktopMetrics(desktop);
        owner_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 700, 500});
        SetActiveWindow(owner_);
        // Takes away what was recorded so far, so that a test reads only the beeps of its own
        // boxes.
        TakeMessageBeeps();
    }

    // Shows the box over Owner and runs Steps while it waits; a box still up
    // after the last step is a failure, and is closed.
    int Show(const char16_t* text, const char16_t* caption, UINT type, std::vector<TStep> steps,
             HWND owner = nullptr) {
        // Null stands for owner_, since the steps need a window that receives WM_ENTERIDLE; a box
        // without an owner cannot be driven this way.
        owner = owner ? owner : owner_;
        return Drive(owner, std::move(steps), [&] { return MessageBoxW(owner, text, caption, type); });
    }
    // The same for a box of MessageBoxIndirectW (its owner as given, else owner_).
    int ShowIndirect(MSGBOXPARAMSW params, std::vector<TStep> steps) {
        // params is this method's own copy, so filling in the owner does not change the caller's
        // record.
        if (!params.hwndOwner) params.hwndOwner = owner_;
        // The record may name a child window, but the box belongs to the top-level window above
        // it, so the steps are hung there.
        const HWND owner = GetAncestor(params.hwndOwner, GA_ROOT);
        return Drive(owner, std::move(steps), [&] { return MessageBoxIndirectW(&params); });
    }
    // Runs the box, with Steps on the owner's WM_ENTERIDLE.
    int Drive(HWND owner, std::vector<TStep> steps, const std::function<int()>& run) {
        // Shared by reference with the handler below, which runs while run() is still waiting for
        // the box.
        size_t next = 0;
        Answer(owner, WM_ENTERIDLE, [&](WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            EXPECT_EQ(wParam, MSGF_DIALOGBOX);
            const HWND box = reinterpret_cast<HWND>(lParam);
            if (next < steps.size()) {
                // next is advanced before the step is called, so a further wait that arises inside
                // the step gets the following step and not the same one again.
                steps[next++](box);
            } else {
                // With no step left nobody would answer the box and the run would wait forever, so
                // the failure is recorded and the box destroyed.
                ADD_FAILURE() << "the box is still up after the last step";
                DestroyWindow(box);
            }
            return 0;
        });
        const int answer = run();
        // The handler refers to next and steps in this call's frame, so it has to go before the
        // call returns.
        Answer(owner, WM_ENTERIDLE, nullptr);
        stepsRun_ = next;
        return answer;
    }

    HWND owner_ = nullptr;
    // How many steps the last box used. A smaller number than was given means that the box closed
    // too early.
    size_t stepsRun_ = 0;

private:
    TDesktopMetricsScope desktopScope_;
};

// The checks are made inside the step, because the box no longer exists when MessageBoxW returns.
// Its handle is kept outside only to show afterwards that the window is gone.
TEST_F(MessageBoxTest, AnErrorBoxShowsTheIconTheTextAndOneOkButton) {
    HWND box = nullptr;
    const int answer = Show(u"不支持的文件格式", u"Error", MB_ICONERROR, {[&](HWND shown) {
        box = shown;
        EXPECT_EQ(TextOf(box), String(u"Error")) << "the caption as given";
        EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtrW(box, GWLP_HWNDPARENT)), owner_);
        EXPECT_EQ(GetActiveWindow(), box);

        std::vector<HWND> statics = ChildrenOf(box, u"STATIC");
        // A failed ASSERT leaves only this step, before its key press. The box then waits again,
        // and Drive reports it and destroys it.
        ASSERT_EQ(statics.size(), 2u);
        // The order of the two statics is not part of the test; the swap puts the one with the
        // icon style first.
        if ((GetWindowLongW(statics[0], GWL_STYLE) & SS_TYPEMASK) != SS_ICON) std::swap(statics[0], statics[1]);
        const HWND icon = statics[0], text = statics[1];
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)), LoadIconW(nullptr, IDI_ERROR));
        EXPECT_EQ(TextOf(text), String(u"不支持的文件格式"));
        RECT iconRect, textRect;
        GetWindowRect(icon, &iconRect);
        GetWindowRect(text, &textRect);
        EXPECT_LE(iconRect.right, textRect.left) << "the icon stands left of the text";
        // The icon is on the screen: its pixels in the box's surface are the icon's.
        TCanvas expected(iconRect.right - iconRect.left, iconRect.bottom - iconRect.top);
        const RECT all{0, 0, expected.width, expected.height};
        // The icon is drawn over the button face colour because its transparent parts let the
        // box's background show through. On any other ground those pixels would count as
        // differing.
        FillRect(expected.dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        DrawIconEx(expected.dc, 0, 0, LoadIconW(nullptr, IDI_ERROR), 0, 0, 0, nullptr, DI_NORMAL);
        // Paints what is still pending, so that the surface read below holds the finished icon.
        UpdateWindow(box);
        RECT frame;
        GetWindowRect(box, &frame);
        // The surface counts from the window's corner, frame included, so the icon's screen
        // position is taken relative to the window rectangle. The mask compares the three colour
        // bytes and leaves the top byte out.
        int differing = 0;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                differing += (WindowSurface(box)->Pixel(iconRect.left - frame.left + x, iconRect.top - frame.top + y) &
                              0xFFFFFF) != (expected.At(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);

        const std::vector<HWND> buttons = ChildrenOf(box, u"BUTTON");
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(TextOf(buttons[0]), String(u"确定"));
        EXPECT_EQ(GetDlgCtrlID(buttons[0]), IDOK);
        EXPECT_EQ(GetWindowLongW(buttons[0], GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
        EXPECT_EQ(GetFocus(), buttons[0]);
        RECT buttonRect;
        GetWindowRect(buttons[0], &buttonRect);
        EXPECT_GE(buttonRect.top, textRect.bottom) << "the button row lies below the text";
        DesktopPress(VK_RETURN);
    }});
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(stepsRun_, 1u);
    EXPECT_FALSE(IsWindow(box));
    // Exactly one beep, with the icon's flag as its type.
    EXPECT_EQ(TakeMessageBeeps(), std::vector<UINT>{MB_ICONERROR});
    EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(MessageBoxTest, TheBoxIsAStandardDialogOfStandardChildrenAndErasesWithTheDialogsBrush) {
    // Both are static because the window procedure below is a lambda without captures, the only
    // kind that converts to a WNDPROC, and so cannot reach locals of the test.
    static HBRUSH dialogBrush;
    static WNDPROC previous;
    dialogBrush = CreateSolidBrush(RGB(0, 160, 0));
    const UINT type = MB_YESNOCANCEL | MB_ICONQUESTION;
    const int answer = Show(u"是否保存对转换设置的更改？", u"问题", type, {[&](HWND box) {
        EXPECT_EQ(ClassOf(box), String(u"#32770"));
        // The class name holds the atom in decimal: 0x8002 is 32770.
        EXPECT_EQ(GetClassLongPtrW(box, GCW_ATOM), 0x8002u);
        std::vector<String> classes;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            classes.push_back(ClassOf(child));
        // Sorted, so that only the number of children of each class counts and not their z-order.
        std::sort(classes.begin(), classes.end());
        EXPECT_EQ(classes, (std::vector<String>{u"BUTTON", u"BUTTON", u"BUTTON", u"STATIC", u"STATIC"}));
        // The box leaves its erasing to the default dialog procedure, which asks the window for its brush.
        previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            box, GWLP_WNDPROC, LONG_PTR(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                // Only the question for the brush is answered here and the rest goes to the
                // previous procedure. A green background therefore shows that the erasing did ask
                // through this message.
                if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(dialogBrush);
                return CallWindowProcW(previous, hwnd, message, wParam, lParam);
            })));
        InvalidateRect(box, nullptr, TRUE);
        UpdateWindow(box);
        // A client point just inside the corner is turned into screen coordinates and then taken
        // from the window's corner, since the surface includes the frame.
        POINT corner{2, 2};
        ClientToScreen(box, &corner);
        RECT frame;
        GetWindowRect(box, &frame);
        EXPECT_EQ(WindowSurface(box)->Pixel(corner.x - frame.left, corner.y - frame.top) & 0xFFFFFF,
                  PixelOf(RGB(0, 160, 0)) & 0xFFFFFF);
        // The box gets its own procedure back before it closes, so it ends without the test's one
        // in the way.
        SetWindowLongPtrW(box, GWLP_WNDPROC, LONG_PTR(previous));
        DesktopPress(VK_ESCAPE);
    }});
    EXPECT_EQ(answer, IDCANCEL);
    // Deleted only after the box is gone, as its erasing used this brush.
    DeleteObject(ToGdiObject(dialogBrush));
}

// Each row opens a box of its own. Input that should do nothing is followed by input that answers,
// so the count of steps shows whether the box stayed up: had Escape closed the MB_YESNO box, one
// step would have run instead of two.
TEST_F(MessageBoxTest, KeysMnemonicsAndTheCloseBoxChooseTheAnswer) {
    const auto click = [](int id) {
        // The id is captured by value because the step runs long after the outer call has
        // returned; key and with below copy their arguments for the same reason.
        return [id](HWND box) {
            RECT r;
            const HWND button = ButtonWithId(box, id);
            GetClientRect(button, &r);
            // Clicks the middle of the button, in the button's own client coordinates.
            Click(button, r.right / 2, r.bottom / 2);
        };
    };
    const auto key = [](UINT vk, const char16_t* text = u"") { return [=](HWND) { DesktopPress(vk, text); }; };
    const auto with = [](UINT modifier, UINT vk, const char16_t* text = u"") {
        return [=](HWND) { DesktopPressWith(modifier, vk, text); };
    };
    const TStep close = [](HWND box) { DesktopCloseRequest(box); };
    const TStep enter = key(VK_RETURN), escape = key(VK_ESCAPE);
    struct TCase {
        const char* name;
        UINT type;
        std::vector<TStep> steps;
        int answer;
    };
    // Where the focus moves, it starts on the default button. In the arrows row it goes from Abort
    // to Retry, to Ignore and back to Retry, which Enter then chooses. Shift+Tab goes from Abort
    // round to Ignore. MB_DEFBUTTON4 on a box of three buttons falls back to the first, hence
    // IDABORT.
    const TCase cases[] = {
        {"Enter answers Yes", MB_YESNO | MB_ICONQUESTION, {enter}, IDYES},
        {"N answers No", MB_YESNO | MB_ICONQUESTION, {key('N', u"n")}, IDNO},
        {"Alt+N answers No", MB_YESNO, {with(VK_MENU, 'N', u"n")}, IDNO},
        {"Escape does nothing without Cancel", MB_YESNO | MB_ICONQUESTION, {escape, enter}, IDYES},
        {"the close box does nothing without Cancel", MB_YESNO, {close, enter}, IDYES},
        {"Escape answers Cancel", MB_YESNOCANCEL, {escape}, IDCANCEL},
        {"the close box answers Cancel", MB_OKCANCEL, {close}, IDCANCEL},
        {"Escape answers a lone OK", MB_OK, {escape}, IDOK},
        {"the close box answers a lone OK", MB_OK | MB_ICONINFORMATION, {close}, IDOK},
        {"the second default button", MB_YESNO | MB_DEFBUTTON2, {enter}, IDNO},
        {"the third default button", MB_YESNOCANCEL | MB_DEFBUTTON3, {enter}, IDCANCEL},
        {"a fourth default button there is not", MB_ABORTRETRYIGNORE | MB_DEFBUTTON4, {enter}, IDABORT},
        {"Tab moves to the next button", MB_ABORTRETRYIGNORE, {key(VK_TAB), enter}, IDRETRY},
        {"Shift+Tab wraps to the last", MB_ABORTRETRYIGNORE, {with(VK_SHIFT, VK_TAB), enter}, IDIGNORE},
        {"arrows move", MB_ABORTRETRYIGNORE, {key(VK_RIGHT), key(VK_RIGHT), key(VK_LEFT), enter}, IDRETRY},
        {"Space clicks the focused button", MB_RETRYCANCEL, {key(VK_TAB), key(VK_SPACE, u" ")}, IDCANCEL},
        {"R answers Retry", MB_RETRYCANCEL, {key('R', u"r")}, IDRETRY},
        {"I answers Ignore", MB_ABORTRETRYIGNORE, {key('I', u"i")}, IDIGNORE},
        {"a letter of no button does nothing", MB_YESNO, {key('Q', u"q"), key('Y', u"y")}, IDYES},
        {"a click on a button", MB_OKCANCEL, {click(IDCANCEL)}, IDCANCEL},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(u"继续吗？", u"Warning", c.type, c.steps), c.answer);
        // Guards against a right answer given too early, for example by a key that should have
        // been ignored.
        EXPECT_EQ(stepsRun_, c.steps.size());
    }
}

TEST_F(MessageBoxTest, EachSetHasTheSystemsCaptionsInOrderAndTheDefaultFollowsTheFocus) {
    struct TCase {
        UINT type;
        // Pointers to the resource records, so the captions are compared with the loaded text and
        // not with fixed words.
        std::vector<const TResStringRec*> captions;
        std::vector<int> ids;
    };
    const TCase cases[] = {
        {MB_OK, {&SMsgDlgOK}, {IDOK}},
        {MB_OKCANCEL, {&SMsgDlgOK, &SMsgDlgCancel}, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {&SMsgDlgAbort, &SMsgDlgRetry, &SMsgDlgIgnore}, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {&SMsgDlgYes, &SMsgDlgNo, &SMsgDlgCancel}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {&SMsgDlgYes, &SMsgDlgNo}, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {&SMsgDlgRetry, &SMsgDlgCancel}, {IDRETRY, IDCANCEL}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.type);
        Show(u"text", u"caption", c.type, {[&](HWND box) {
                 std::vector<HWND> buttons = ChildrenOf(box, u"BUTTON");
                 // The buttons are put in order from left to right, as the user sees them, because
                 // ChildrenOf gives them in z-order.
                 std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
                     RECT ra, rb;
                     GetWindowRect(a, &ra);
                     GetWindowRect(b, &rb);
                     return ra.left < rb.left;
                 });
                 // The loop below indexes captions and ids by button, so the sizes have to agree
                 // first.
                 ASSERT_EQ(buttons.size(), c.captions.size());
                 for (size_t i = 0; i < buttons.size(); ++i) {
                     EXPECT_EQ(TextOf(buttons[i]), LoadResString(*c.captions[i]));
                     EXPECT_EQ(GetDlgCtrlID(buttons[i]), c.ids[i]);
                 }
                 // Tab: the focus and the default frame move together.
                 DesktopPress(VK_TAB);
             },
                                           [&](HWND box) {
                 // This step runs at the next wait, when the Tab of the first step has been
                 // handled.
                 const HWND focus = GetFocus();
                 for (HWND b : ChildrenOf(box, u"BUTTON"))
                     EXPECT_EQ(GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK,
                               LONG(b == focus ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
                 // One Tab leads from index 0 to index 1, but a lone OK keeps the focus: 1 % 1 is
                 // 0, while 1 % 2 and 1 % 3 are 1.
                 EXPECT_EQ(GetDlgCtrlID(focus), c.ids[1 % c.ids.size()]);
                 DesktopPress(VK_RETURN);
             }});
        EXPECT_EQ(stepsRun_, 2u);
    }
    // Called directly and without steps, since no box may come up; the call has to fail at once
    // with 0.
    EXPECT_EQ(MessageBoxW(owner_, u"text", u"caption", MB_TYPEMASK), 0) << "no such button set";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Every visible window of the thread waits for the box; exactly those that
// were enabled come back, and the focus returns where it was.
TEST_F(MessageBoxTest, TheOwnerAndTheThreadsOtherWindowsAreDisabledWhileItIsUp) {
    // The focus is put on a child, so that its return can be told from a mere activation of the
    // owner.
    const HWND edit = Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 30}, owner_);
    SetFocus(edit);
    const HWND other = Create(WS_POPUP | WS_VISIBLE, RECT{800, 100, 900, 200});
    // Must be disabled still after the box has closed: enabling every window of the thread at the
    // end would be wrong.
    const HWND disabledBefore = Create(WS_POPUP | WS_VISIBLE | WS_DISABLED, RECT{800, 300, 900, 400});
    // A window that is not visible is not among those the box disables, so it stays enabled while
    // the box is up.
    const HWND hidden = Create(WS_POPUP, RECT{800, 500, 900, 600});
    // Creating the popups can move the activation, so the owner and its child are made active and
    // focused again before the box records them.
    SetActiveWindow(owner_);
    SetFocus(edit);
    const int answer = Show(u"text", u"caption", MB_OKCANCEL, {[&](HWND box) {
        EXPECT_FALSE(IsWindowEnabled(owner_));
        EXPECT_FALSE(IsWindowEnabled(other));
        EXPECT_FALSE(IsWindowEnabled(disabledBefore));
        EXPECT_TRUE(IsWindowEnabled(hidden));
        EXPECT_TRUE(IsWindowEnabled(box));
        EnableWindow(hidden, FALSE); // changed while the box is up: left as it is
        DesktopPress(VK_ESCAPE);
    }});
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(disabledBefore));
    // The box did not disable this window, so it must not enable it either; the step's own change
    // stands.
    EXPECT_FALSE(IsWindowEnabled(hidden));
    EXPECT_EQ(GetActiveWindow(), owner_);
    EXPECT_EQ(GetFocus(), edit);
}

// A box whose frame is drawn inside its window (as a skinning layer draws one,
// taking the window over as it is made) still gives its text and buttons the
// room they need: the frame's share is measured on a window that has room for it.
TEST_F(MessageBoxTest, ABoxWhoseFrameLiesInsideItsWindowStillHoldsItsButtonsWhole) {
    const HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The hook gets the handle while the window is being created. The class test limits
            // the change to the dialog itself, so its buttons and statics are left as they are.
            if (code == HCBT_CREATEWND && ClassOf(HWND(wParam)) == String(u"#32770")) SetOwnFrame(HWND(wParam), true);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    const int answer = Show(u"文件“假期 2026.mp4”已存在。\n是否覆盖原文件？", u"视频转换", MB_YESNOCANCEL | MB_ICONQUESTION,
                            {[&](HWND box) {
                                RECT client{};
                                GetClientRect(box, &client);
                                EXPECT_GT(client.bottom, 0);
                                for (HWND child : ChildrenOf(box, u"BUTTON")) {
                                    RECT r{};
                                    GetWindowRect(child, &r);
                                    // Two points are mapped at once, the rectangle's corners, from
                                    // the screen (null) to the box's client area, so that they can
                                    // be compared with the client size.
                                    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
                                    EXPECT_LE(r.bottom, client.bottom) << "a button cut off at the bottom";
                                    EXPECT_LE(r.right, client.right) << "a button cut off at the right";
                                }
                                DesktopPress(VK_ESCAPE);
                            }});
    // Left in place, the hook would change the frame of each later dialog of this thread too.
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(answer, IDCANCEL);
}

// A visible owner is the box's centre. A hidden or minimized one gives no useful place, so the
// work area of its monitor is used instead.
TEST_F(MessageBoxTest, TheBoxIsCentredOnItsOwnerOrOnTheOwnersWorkAreaAndStaysInside) {
    struct TCase {
        const char* name;
        RECT owner;
        int show;
        RECT area; // what the box is centred on
    };
    // The rows are chosen so that the two rules give different places. The hidden owner's own
    // middle would be (2200, 500), but the box is expected at the middle of the second work area,
    // (2240, 562). For the minimized owner it is (800, 430) instead of (400, 300).
    const TCase cases[] = {
        {"a visible owner", {100, 100, 700, 500}, SW_SHOWNORMAL, {100, 100, 700, 500}},
        {"an owner on the second monitor", {2000, 300, 2400, 700}, SW_SHOWNORMAL, {2000, 300, 2400, 700}},
        {"a hidden owner", {2000, 300, 2400, 700}, SW_HIDE, kSecondWork},
        {"a minimized owner", {100, 100, 700, 500}, SW_MINIMIZE, kWork},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoveWindow(owner_, c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top,
                   TRUE);
        ShowWindow(owner_, c.show);
        RECT box{};
        Show(u"text", u"caption", MB_OK, {[&](HWND shown) {
                 GetWindowRect(shown, &box);
                 DesktopPress(VK_RETURN);
             }});
        // One pixel of tolerance, because halving an odd size or sum rounds.
        EXPECT_NEAR((box.left + box.right) / 2, (c.area.left + c.area.right) / 2, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, (c.area.top + c.area.bottom) / 2, 1);
        // Shows the owner again after the hidden and minimized rows, so that no row starts from
        // the state of the one before.
        ShowWindow(owner_, SW_RESTORE);
    }

    // An owner at the very edge: the box is pushed into the work area.
    MoveWindow(owner_, 1500, 800, 100, 60, TRUE);
    // The owner now covers 1500 to 1600 by 800 to 860, with its middle at (1550, 830). A box wider
    // than 100 or higher than 60 pixels centred there would leave the work area, so its right and
    // bottom edges are expected exactly on the area's edges.
    RECT box{};
    Show(u"text", u"caption", MB_OK, {[&](HWND shown) {
        GetWindowRect(shown, &box);
        DesktopPress(VK_RETURN);
    }});
    EXPECT_EQ(box.right, kWork.right);
    EXPECT_EQ(box.bottom, kWork.bottom);
}

TEST_F(MessageBoxTest, ALongTextIsWrappedToASensibleWidthAndShownWhole) {
    String text;
    // Seven characters and a space, 40 times, make 320 characters, far too many for one line. The
    // spaces are places to break.
    for (int i = 0; i < 40; ++i) text += u"文件格式不支持 ";
    Show(text.c_str(), nullptr, MB_YESNO, {[&](HWND box) {
        EXPECT_EQ(TextOf(box), LoadResString(SMsgDlgError)) << "the caption of a box given none";
        const std::vector<HWND> statics = ChildrenOf(box, u"STATIC");
        ASSERT_EQ(statics.size(), 1u) << "no icon asked for";
        const HWND label = statics[0];
        EXPECT_EQ(TextOf(label), text);
        RECT r, frame;
        GetClientRect(label, &r);
        GetWindowRect(box, &frame);
        const HDC dc = GetDC(label);
        // The text is measured with the label's own font; with the font a new device context
        // starts with, the height would say nothing about the label.
        const HGDIOBJ old = SelectObject(dc, ToGdiObject(HFONT(SendMessageW(label, WM_GETFONT, 0, 0))));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // With DT_CALCRECT and DT_WORDBREAK the width given is kept and the bottom is moved to the
        // last line, so starting from the label's rectangle gives the height needed at the label's
        // width.
        RECT needed = r;
        DrawTextW(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // The old font goes back into the device context before it is released, as the label's
        // font is not the test's to keep selected.
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        EXPECT_GT(r.bottom, 3 * tm.tmHeight) << "several lines";
        EXPECT_LE(needed.bottom, r.bottom) << "every line fits";
        // At most five eighths of the work area's width and 200 pixels more: 1600 * 5 / 8 + 200 =
        // 1200.
        EXPECT_LE(frame.right - frame.left, (kWork.right - kWork.left) * 5 / 8 + 200);
        EXPECT_GE(frame.left, kWork.left);
        EXPECT_LE(frame.right, kWork.right);
        DesktopPress(VK_RETURN);
    }});
    EXPECT_EQ(stepsRun_, 1u);
}

TEST_F(MessageBoxTest, TheTopmostFlagMakesATopmostBox) {
    Show(u"text", u"caption", MB_OK | MB_TOPMOST | MB_SETFOREGROUND, {[&](HWND box) {
        EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(GetForegroundWindow(), box);
        DesktopPress(VK_RETURN);
    }});
}

// --- MessageBoxIndirectW ---------------------------------------------------------

MSGBOXPARAMSW Params(const char16_t* text, const char16_t* caption, DWORD style) {
    // Zeroed first, so that the owner, module, icon name, help id and callback are null or 0
    // unless a test sets them. ShowIndirect fills in a null owner; a direct call has to set it
    // itself.
    MSGBOXPARAMSW p{};
    p.cbSize = sizeof p;
    p.lpszText = text;
    p.lpszCaption = caption;
    p.dwStyle = style;
    return p;
}

// What the help callback was given, with the box's state at that moment.
struct THelpCall {
    // A copy of the structure, because the records are read after the box has closed.
    HELPINFO info;
    // Has to be noted inside the callback, since the box is gone by the time the records are
    // checked.
    bool boxUp;
};
// Where RecordHelp writes. It is null outside a MessageBoxIndirectTest, so the callback may be
// used only in tests of that fixture.
std::vector<THelpCall>* helpCalls = nullptr;
void RecordHelp(LPHELPINFO info) {
    // The item handle in the help information is the box's own window, so it tells whether the box
    // is still there and visible.
    helpCalls->push_back({*info, IsWindow(HWND(info->hItemHandle)) && IsWindowVisible(HWND(info->hItemHandle))});
}

// Points the global recorder at this test's own list for as long as the test runs.
class MessageBoxIndirectTest : public MessageBoxTest {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        helpCalls = &calls_;
    }
    void TearDown() override {
        // Cleared before the fixture is destroyed, so that the global does not point to a list
        // that is gone.
        helpCalls = nullptr;
        MessageBoxTest::TearDown();
    }
    std::vector<THelpCall> calls_;
};

TEST_F(MessageBoxIndirectTest, TheRecordGivesTextCaptionStyleAndOwner) {
    // The record names a child window as owner, while the box is expected to belong to the
    // top-level window and to disable that.
    const HWND child = Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 30}, owner_);
    MSGBOXPARAMSW p = Params(u"是否覆盖？", u"Confirm", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    p.hwndOwner = child;
    p.dwLanguageId = 0x0804;
    const int answer = ShowIndirect(p, {[&](HWND box) {
        EXPECT_EQ(TextOf(box), String(u"Confirm"));
        EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtrW(box, GWLP_HWNDPARENT)), owner_) << "the top-level window";
        EXPECT_FALSE(IsWindowEnabled(owner_));
        const std::vector<HWND> statics = ChildrenOf(box, u"STATIC");
        ASSERT_EQ(statics.size(), 2u);
        bool textShown = false;
        // Either static may hold the text, so both are looked at and no order is assumed.
        for (HWND h : statics) textShown |= TextOf(h) == String(u"是否覆盖？");
        EXPECT_TRUE(textShown);
        EXPECT_EQ(ChildrenOf(box, u"BUTTON").size(), 2u) << "no help button unless asked";
        DesktopPress(VK_RETURN);
    }});
    // Enter chooses No because MB_DEFBUTTON2 makes the second button the default.
    EXPECT_EQ(answer, IDNO);
    // The beep has the icon's flag alone, without the bits for the button set and the default
    // button.
    EXPECT_EQ(TakeMessageBeeps(), std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_TRUE(IsWindowEnabled(owner_));

    // No caption: the window system's.
    ShowIndirect(Params(u"text", nullptr, MB_OK), {[&](HWND box) {
        EXPECT_EQ(TextOf(box), LoadResString(SMsgDlgError));
        DesktopPress(VK_RETURN);
    }});
}

TEST_F(MessageBoxIndirectTest, BadRecordsAnswerZero) {
    // Cleared, so that the error read afterwards can only come from the call under test.
    SetLastError(0);
    EXPECT_EQ(MessageBoxIndirectW(nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The size has to match the record exactly: zero, another size and one 8 bytes too large are
    // all refused before a box is shown.
    for (UINT size : {0u, 40u, UINT(sizeof(MSGBOXPARAMSW) + 8)}) {
        SCOPED_TRACE(size);
        MSGBOXPARAMSW p = Params(u"text", u"caption", MB_OK);
        p.hwndOwner = owner_;
        p.cbSize = size;
        SetLastError(0);
        EXPECT_EQ(MessageBoxIndirectW(&p), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // MB_HELP adds a button to a set but does not make an unknown set valid.
    MSGBOXPARAMSW p = Params(u"text", u"caption", MB_TYPEMASK | MB_HELP);
    p.hwndOwner = owner_;
    EXPECT_EQ(MessageBoxIndirectW(&p), 0) << "no such button set, even with help";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(MessageBoxIndirectTest, TheUsersIconIsLoadedFromItsModule) {
    TIcoImage image{32, 32};
    // One opaque colour in all 32 x 32 pixels; the test compares icon handles, so the picture
    // itself does not matter.
    image.pixels.assign(32 * 32, 0xFF2060A0);
    AddTestResource(u"ICON", u"MSGBOXUSERICON", MakeIco({image}));
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});
    struct TCase {
        const char* name;
        DWORD style;
        LPCWSTR icon;
        HICON shown; // null: no icon at all
    };
    // The resource is added in capitals and asked for in mixed case, so the first row also shows
    // that the name's case is ignored. A name that cannot be found gives a box without an icon,
    // not a failed call, and the name counts only together with MB_USERICON.
    const TCase cases[] = {
        {"a module's icon", MB_OK | MB_USERICON, u"MsgBoxUserIcon", LoadIconW(module, u"MSGBOXUSERICON")},
        {"a missing icon", MB_OK | MB_USERICON, u"NoSuchIcon", nullptr},
        {"no icon name", MB_OK | MB_USERICON, nullptr, nullptr},
        {"a name without the style", MB_OK | MB_ICONWARNING, u"MsgBoxUserIcon", LoadIconW(nullptr, IDI_WARNING)},
    };
    // Without this, the first row would also pass if the icon could not be loaded at all, as null
    // would then equal null.
    ASSERT_NE(cases[0].shown, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        MSGBOXPARAMSW p = Params(u"text", u"caption", c.style);
        p.hInstance = module;
        p.lpszIcon = c.icon;
        ShowIndirect(p, {[&](HWND box) {
            // Stays null when no static has the icon style, which is what the rows without an icon
            // expect.
            HICON shown = nullptr;
            for (HWND h : ChildrenOf(box, u"STATIC"))
                if ((GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                    shown = reinterpret_cast<HICON>(SendMessageW(h, STM_GETICON, 0, 0));
            EXPECT_EQ(shown, c.shown);
            DesktopPress(VK_RETURN);
        }});
    }
    // One beep for each row, in order. MB_USERICON has no sound of its own, so those three rows
    // beep as MB_OK, whether the icon was found or not.
    EXPECT_EQ(TakeMessageBeeps(), (std::vector<UINT>{MB_OK, MB_OK, MB_OK, MB_ICONWARNING}));
}

// The help button asks for help without answering: the callback hears it
// while the box stays up, or, without one, the owner hears WM_HELP.
TEST_F(MessageBoxIndirectTest, HelpGoesToTheCallbackOrTheOwnerAndKeepsTheBoxUp) {
    // Help is an ordinary button with the id IDHELP, clicked in its middle like the others.
    const auto clickHelp = [](HWND box) {
        const HWND help = ButtonWithId(box, IDHELP);
        ASSERT_NE(help, nullptr);
        RECT r;
        GetClientRect(help, &r);
        Click(help, r.right / 2, r.bottom / 2);
    };
    const auto key = [](UINT vk, const char16_t* text = u"") { return [=](HWND) { DesktopPress(vk, text); }; };
    struct TCase {
        const char* name;
        DWORD style;
        // False leaves the record's callback null, and the owner is then the one to hear of it.
        bool callback;
        std::vector<TStep> steps;
        int answer;
        // How many requests for help are expected in the whole run of the box.
        size_t helps;
    };
    // The help button counts among the default buttons: beside Yes and No it is the third, so with
    // MB_DEFBUTTON3 Enter asks for help and N then gives the answer. Escape never asks for help,
    // and a lone OK beside it still answers Escape.
    const TCase cases[] = {
        {"a click on help", MB_OKCANCEL | MB_HELP, true, {clickHelp, key(VK_RETURN)}, IDOK, 1},
        {"F1", MB_YESNO | MB_HELP, true, {key(VK_F1), key(VK_F1), key(VK_RETURN)}, IDYES, 2},
        {"Enter on the focused help button", MB_OK | MB_HELP, true, {key(VK_TAB), key(VK_RETURN), key(VK_ESCAPE)},
         IDOK, 1},
        {"help as the default button", MB_YESNO | MB_HELP | MB_DEFBUTTON3, true, {key(VK_RETURN), key('N', u"n")}, IDNO, 1},
        {"Escape goes by the other buttons", MB_YESNO | MB_HELP, true, {key(VK_ESCAPE), key(VK_RETURN)}, IDYES, 0},
        {"F1 without the style", MB_OK, true, {key(VK_F1), key(VK_RETURN)}, IDOK, 0},
        {"to the owner without a callback", MB_OK | MB_HELP, false, {clickHelp, key(VK_RETURN)}, IDOK, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        std::vector<HELPINFO> ownerHeard;
        // Installed anew for each row because it writes to that row's ownerHeard. It listens even
        // when a callback is given, to show that the owner then hears nothing.
        Answer(owner_, WM_HELP, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            ownerHeard.push_back(*reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        });
        MSGBOXPARAMSW p = Params(u"text", u"caption", c.style);
        p.dwContextHelpId = 4711;
        p.lpfnMsgBoxCallback = c.callback ? &RecordHelp : nullptr;
        HWND box = nullptr;
        // The row's first step is wrapped, so that the buttons are checked before any input. The
        // others are added unchanged below, so a row needs at least one step.
        std::vector<TStep> steps{[&](HWND shown) {
            box = shown;
            if (c.style & MB_HELP) {
                const std::vector<HWND> buttons = ChildrenOf(box, u"BUTTON");
                HWND last = buttons.front();
                // Looks for the button furthest to the right, since the z-order need not be the
                // order on the screen.
                for (HWND b : buttons) {
                    RECT rb, rl;
                    GetWindowRect(b, &rb);
                    GetWindowRect(last, &rl);
                    if (rb.left > rl.left) last = b;
                }
                EXPECT_EQ(GetDlgCtrlID(last), IDHELP) << "the last button";
                EXPECT_EQ(TextOf(last), LoadResString(SMsgDlgHelp));
            } else {
                EXPECT_EQ(ButtonWithId(box, IDHELP), nullptr);
            }
            c.steps[0](shown);
        }};
        steps.insert(steps.end(), c.steps.begin() + 1, c.steps.end());
        EXPECT_EQ(ShowIndirect(p, steps), c.answer);
        // Each request for help uses up one step and leads to another wait. If it closed the box,
        // fewer steps would have run.
        EXPECT_EQ(stepsRun_, steps.size()) << "help leaves the box up";
        // The handler refers to ownerHeard, which ends with this pass of the loop.
        Answer(owner_, WM_HELP, nullptr);

        std::vector<HELPINFO> heard;
        for (const THelpCall& call : calls_) {
            EXPECT_TRUE(call.boxUp);
            heard.push_back(call.info);
        }
        // Only one side may hear a request, so the list of the other one has to be empty.
        EXPECT_EQ((c.callback ? ownerHeard : heard).size(), 0u);
        // From here on heard is the list of the side that was to be told, and both kinds of rows
        // share the checks below.
        if (!c.callback) heard = ownerHeard;
        ASSERT_EQ(heard.size(), c.helps);
        for (const HELPINFO& info : heard) {
            EXPECT_EQ(info.cbSize, sizeof(HELPINFO));
            EXPECT_EQ(info.iContextType, HELPINFO_WINDOW);
            EXPECT_EQ(HWND(info.hItemHandle), box);
            // The id set in the record comes back unchanged, through the callback as well as
            // through WM_HELP.
            EXPECT_EQ(info.dwContextId, 4711u);
        }
    }
}

// The help button is also MessageBoxW's: the owner hears WM_HELP with no context.
TEST_F(MessageBoxIndirectTest, MessageBoxWithHelpTellsTheOwner) {
    // MessageBoxW has no parameter for a context id or a callback, so the owner is the only one to
    // tell.
    std::vector<DWORD_PTR> contexts;
    Answer(owner_, WM_HELP, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        contexts.push_back(reinterpret_cast<const HELPINFO*>(lParam)->dwContextId);
        return TRUE;
    });
    EXPECT_EQ(Show(u"text", u"caption", MB_OKCANCEL | MB_HELP,
                   {[](HWND) { DesktopPress(VK_F1); }, [](HWND) { DesktopPress(VK_ESCAPE); }}),
              IDCANCEL);
    // One entry shows that F1 was heard once and that Escape, which closed the box with Cancel,
    // did not ask for help.
    EXPECT_EQ(contexts, std::vector<DWORD_PTR>{0});
}

} // namespace
