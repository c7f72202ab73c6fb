/*
 * Exercises WH_CBT hooks: which installations are accepted, what a hook is told about creation,
 * destruction and activation, what it can refuse, and how the chain passes calls on. CbtHooks
 * supplies two static procedures that lead to Log, which finds the running test through a static
 * pointer, saves a THookCall and then runs the behaviour set with Behave or passes the call on. A
 * saved call notes how many window messages had been recorded by then, so a test can tell whether
 * the hook came before a message. Such a position is good only until the record is cleared.
 */
#include <functional>
#include <thread>

#include "WindowFixture.h"
#include "platform/win/controls/DialogClass.h"

namespace {

// What a CBT procedure was told, and where among the window messages.
struct THookCall {
    char hook;            // 'A' or 'B'
    int code;
    HWND hwnd;            // wParam
    size_t messagesBefore; // window messages recorded before the call
    // HCBT_CREATEWND: the class (by name, or by atom) and rectangle of the record.
    String className{};
    // Stays 0 when the class was given by name; className stays empty when it was given by atom.
    ATOM classAtom = 0;
    RECT rect{};
    HWND insertAfter = nullptr;
    // HCBT_ACTIVATE.
    BOOL mouse = FALSE;
    // The window that was active when the hook was told, so the one about to be left.
    HWND active = nullptr;
};

// Two CBT procedures that log their calls and then do what the test asks
// (by default: pass the call on and answer what the rest of the chain does).
class CbtHooks : public WindowTest {
protected:
    using TBehaviour = std::function<LRESULT(int code, WPARAM, LPARAM)>;

    void SetUp() override {
        WindowTest::SetUp();
        current = this;
    }
    // Hooks go first: a behaviour that still vetoes must not interfere while the base class cleans
    // up. Tests may have removed some of them already, in which case the call here just fails.
    void TearDown() override {
        for (HHOOK h : installed_) UnhookWindowsHookEx(h);
        current = nullptr;
        WindowTest::TearDown();
    }

    // Puts procedure A or B on the calling thread only and remembers the handle for TearDown. A
    // hook installed later runs earlier, so the order of Install calls sets the order of the
    // chain.
    HHOOK Install(char hook) {
        const HHOOK h = SetWindowsHookExW(WH_CBT, hook == 'A' ? &ProcA : &ProcB, nullptr, GetCurrentThreadId());
        if (h) installed_.push_back(h);
        return h;
    }
    // Replaces what the hook does after logging; nullptr brings back the default of passing the
    // call on.
    void Behave(char hook, TBehaviour behaviour) { (hook == 'A' ? behaviourA_ : behaviourB_) = std::move(behaviour); }
    // Calls of the given code, in order.
    std::vector<THookCall> Calls(int code) const {
        std::vector<THookCall> result;
        for (const THookCall& c : calls_)
            if (c.code == code) result.push_back(c);
        return result;
    }
    // The letters of all logged calls whatever their code, so it shows the chain's order only
    // after ClearCalls and a single event.
    std::vector<char> Order() const {
        std::vector<char> result;
        for (const THookCall& c : calls_) result.push_back(c.hook);
        return result;
    }
    void ClearCalls() { calls_.clear(); }
    // The recorded messages of a window before the given position.
    size_t MessagesOfBefore(HWND hwnd, size_t position) const {
        size_t n = 0;
        const std::vector<TRecord> all = Recorded();
        // The second bound keeps a position taken before the record was cleared from reading past
        // its end.
        for (size_t i = 0; i < position && i < all.size(); ++i) n += all[i].hwnd == hwnd;
        return n;
    }

private:
    // A hook procedure is a plain function without an object, so this pointer leads it to the
    // test. It is set between SetUp and TearDown only.
    static inline CbtHooks* current = nullptr;

    static LRESULT Log(char hook, int code, WPARAM wParam, LPARAM lParam) {
        CbtHooks* test = current;
        if (!test) return CallNextHookEx(nullptr, code, wParam, lParam);
        // For creation, destruction and activation, wParam is the window concerned.
        THookCall call{hook, code, HWND(wParam), test->Recorded().size()};
        if (code == HCBT_CREATEWND) {
            const auto* told = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
            const LPCWSTR cls = told->lpcs->lpszClass;
            // lpszClass is either a string or an atom in the low word of the pointer. Reading an
            // atom as a string would dereference a tiny address, hence the test first.
            if (IS_INTRESOURCE(cls))
                call.classAtom = ATOM(reinterpret_cast<uintptr_t>(cls));
            else
                call.className = cls;
            // Turned from position and size into edges: x 10 with cx 100 ends at 110. This is
            // taken before the behaviour runs, so changes the hook makes to the record are not in
            // the log.
            call.rect = RECT{told->lpcs->x, told->lpcs->y, told->lpcs->x + told->lpcs->cx,
                             told->lpcs->y + told->lpcs->cy};
            call.insertAfter = told->hwndInsertAfter;
        } else if (code == HCBT_ACTIVATE) {
            const auto* told = reinterpret_cast<const CBTACTIVATESTRUCT*>(lParam);
            call.mouse = told->fMouse;
            call.active = told->hWndActive;
        }
        // Logged before the behaviour runs. A behaviour that passes the call on enters the next
        // hook from inside, and the log must list the outer one first.
        test->calls_.push_back(call);
        const TBehaviour& behaviour = hook == 'A' ? test->behaviourA_ : test->behaviourB_;
        // Runs a copy, so that a Behave call made from inside cannot destroy the function while it
        // executes.
        if (behaviour) return TBehaviour(behaviour)(code, wParam, lParam);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT ProcA(int code, WPARAM wParam, LPARAM lParam) { return Log('A', code, wParam, lParam); }
    static LRESULT ProcB(int code, WPARAM wParam, LPARAM lParam) { return Log('B', code, wParam, lParam); }

    std::vector<HHOOK> installed_;
    std::vector<THookCall> calls_;
    TBehaviour behaviourA_, behaviourB_;
};

// Answers 0, which allows whatever is asked, and does not pass the call on.
LRESULT NoHook(int, WPARAM, LPARAM) { return 0; }

TEST_F(CbtHooks, OnlyTheCbtHookOfTheCallingThreadIsInstalled) {
    DWORD otherThread = 0;
    // A real id that belongs to a different thread, which has ended by the time it is used.
    std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
    struct TCase {
        const char* name;
        int kind;
        HOOKPROC proc;
        HINSTANCE module;
        DWORD thread;
        DWORD error;
    };
    // Never loaded; any module handle but null will do to show that the error changes from
    // ERROR_HOOK_NEEDS_HMOD to ERROR_INVALID_PARAMETER.
    const HINSTANCE someModule = reinterpret_cast<HINSTANCE>(uintptr_t{0x10000});
    const DWORD me = GetCurrentThreadId();
    // The first five rows vary the kind of hook, the sixth has no procedure, and the last three
    // vary the thread, where 0 stands for all threads of the desktop.
    for (const TCase& c : {TCase{"message filter", WH_MSGFILTER, &NoHook, nullptr, me, ERROR_INVALID_HOOK_FILTER},
                           TCase{"keyboard", WH_KEYBOARD, &NoHook, nullptr, me, ERROR_INVALID_HOOK_FILTER},
                           TCase{"get message", WH_GETMESSAGE, &NoHook, nullptr, me, ERROR_INVALID_HOOK_FILTER},
                           TCase{"call procedure", WH_CALLWNDPROC, &NoHook, nullptr, me, ERROR_INVALID_HOOK_FILTER},
                           TCase{"mouse", WH_MOUSE, &NoHook, nullptr, me, ERROR_INVALID_HOOK_FILTER},
                           TCase{"no procedure", WH_CBT, nullptr, nullptr, me, ERROR_INVALID_FILTER_PROC},
                           TCase{"desktop-wide", WH_CBT, &NoHook, nullptr, 0, ERROR_HOOK_NEEDS_HMOD},
                           TCase{"desktop-wide with a module", WH_CBT, &NoHook, someModule, 0, ERROR_INVALID_PARAMETER},
                           TCase{"another thread", WH_CBT, &NoHook, nullptr, otherThread, ERROR_INVALID_PARAMETER}}) {
        SCOPED_TRACE(c.name);
        // Cleared so that an error left by the row before cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(SetWindowsHookExW(c.kind, c.proc, c.module, c.thread), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }

    const HHOOK hook = SetWindowsHookExW(WH_CBT, &NoHook, nullptr, me);
    ASSERT_NE(hook, nullptr);
    EXPECT_NE(SetWindowsHookExW(WH_CBT, &NoHook, nullptr, me), hook); // each installation is its own
    // Another thread neither removes it nor has it.
    BOOL removedThere = TRUE;
    DWORD errorThere = 0;
    std::thread([&] {
        removedThere = UnhookWindowsHookEx(hook);
        // The last error belongs to a thread, so it has to be read here and not after the join.
        errorThere = GetLastError();
    }).join();
    EXPECT_FALSE(removedThere);
    EXPECT_EQ(errorThere, DWORD(ERROR_INVALID_HOOK_HANDLE));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // The handle just removed and a null one fail alike: removing a hook twice is an error, not a
    // second success.
    for (HHOOK stale : {hook, HHOOK(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(UnhookWindowsHookEx(stale));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_HANDLE));
    }
    // Outside a hook there is nothing to pass on to.
    EXPECT_EQ(CallNextHookEx(nullptr, HCBT_CREATEWND, 0, 0), 0);
}

TEST_F(CbtHooks, User32AnswersTheHookEntriesByName) {
    const HMODULE user32 = LoadLibraryW(u"User32.dll");
    ASSERT_TRUE(user32);
    struct TCase {
        const char* name;
        void* entry;
    };
    // Looking a function up by name must give the very address that direct calls use, so both ways
    // reach the same hooks.
    for (const TCase& c : {TCase{"SetWindowsHookExW", reinterpret_cast<void*>(&SetWindowsHookExW)},
                           TCase{"UnhookWindowsHookEx", reinterpret_cast<void*>(&UnhookWindowsHookEx)},
                           TCase{"CallNextHookEx", reinterpret_cast<void*>(&CallNextHookEx)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, c.name)), c.entry);
    }
    FreeLibrary(user32);
}

TEST_F(CbtHooks, CreationIsToldBeforeAnyMessageAndTheHookMayMoveTheWindow) {
    // Made before the hook is installed, so the log holds only the two children.
    const HWND top = Create(kPopup, {0, 0, 300, 200});
    ASSERT_TRUE(Install('A'));
    Behave('A', [](int code, WPARAM, LPARAM lParam) -> LRESULT {
        if (code == HCBT_CREATEWND) {
            CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            // Only the second window is 77 wide (1 to 78). Its x goes from 1 to 6 and its width to
            // 50, while the first, 100 wide, stays as asked.
            if (cs->cx == 77) cs->x += 5, cs->cx = 50;
        }
        return CallNextHookEx(nullptr, code, 0, lParam);
    });
    // Message positions count from here, so both children start from an empty record.
    ClearRecord();
    const HWND child = Create(kChild, {10, 20, 110, 70}, top);
    const HWND moved = Create(kChild, {1, 2, 78, 12}, top);
    ASSERT_TRUE(child && moved);

    const std::vector<THookCall> calls = Calls(HCBT_CREATEWND);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].hwnd, child);
    EXPECT_EQ(calls[0].className, String(kClass));
    EXPECT_EQ(calls[0].rect, (RECT{10, 20, 110, 70}));
    EXPECT_EQ(calls[0].insertAfter, HWND_TOP);
    // No message had reached the child when the hook was told; its one WM_NCCREATE came later.
    EXPECT_EQ(MessagesOfBefore(child, calls[0].messagesBefore), 0u);
    EXPECT_EQ(MessagesOf(child, {WM_NCCREATE}).size(), 1u);
    // The record as the hook left it is what the window gets.
    RECT r;
    GetWindowRect(moved, &r);
    EXPECT_EQ(r.right - r.left, 50);
    POINT origin{r.left, r.top};
    // GetWindowRect answers in screen coordinates, while the record's x and y count from the
    // parent's client area.
    ScreenToClient(top, &origin);
    EXPECT_EQ(origin, (POINT{6, 2}));
}

TEST_F(CbtHooks, TheRecordNamesTheSystemClassesByAtomAndOtherClassesByName) {
    const HWND owner = Create(kPopup, {0, 0, 300, 200});
    SetActiveWindow(owner);
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"转换(&C)");
    // A menu runs its own message loop inside TrackPopupMenu. The owner hears WM_ENTERIDLE when
    // that loop has nothing to do, and ending the menu there lets the call return.
    Answer(owner, WM_ENTERIDLE, [](WPARAM, LPARAM) -> std::optional<LRESULT> {
        EndMenu();
        return 0;
    });
    ASSERT_TRUE(Install('A'));
    struct TCase {
        const char* name;
        std::function<HWND()> make; // the window made, when it outlives the call
        ATOM atom;
        String className;
    };
    // The window registered by name must be told with its name and atom 0, the dialog and the menu
    // with an atom and no name.
    const TCase cases[] = {
        {"registered class", [&] { return Create(WS_POPUP, {0, 0, 10, 10}); }, 0, kClass},
        {"dialog", [] { return CreateDialogWindow(0, u"", WS_POPUP, {0, 0, 10, 10}, nullptr, nullptr, nullptr); },
         kDialogClassAtom, String()},
        {"popup menu",
         [&] {
             TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr);
             return HWND(nullptr);
         },
         0x8000, String()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        const HWND made = c.make();
        const std::vector<THookCall> calls = Calls(HCBT_CREATEWND);
        // A guard for the indexing below. Only the first creation of each case is compared.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].classAtom, c.atom);
        EXPECT_EQ(calls[0].className, c.className);
        // The menu case answers null, since its window does not outlive the call.
        if (made) DestroyWindow(made);
    }
    DestroyMenu(menu);
}

TEST_F(CbtHooks, AVetoedCreationFailsAndLeavesNoWindow) {
    // A class of its own makes the last check possible: a class cannot be unregistered while one
    // of its windows exists.
    static constexpr const char16_t* kVetoed = u"TestVetoedWindow";
    WNDCLASSW wc{};
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = kVetoed;
    ASSERT_NE(RegisterClassW(&wc), 0);
    ASSERT_TRUE(Install('A'));
    // A nonzero answer to HCBT_CREATEWND refuses the window.
    Behave('A', [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_CREATEWND ? 1 : 0; });
    ClearRecord();
    EXPECT_EQ(Create(kPopup, {0, 0, 10, 10}, nullptr, 0, kVetoed), nullptr);
    const std::vector<THookCall> calls = Calls(HCBT_CREATEWND);
    ASSERT_EQ(calls.size(), 1u);
    // The hook was given a handle although creation was still undecided; after the veto it must
    // name nothing.
    EXPECT_FALSE(IsWindow(calls[0].hwnd));
    EXPECT_TRUE(Recorded().empty()); // not a message, not even WM_NCDESTROY
    EXPECT_TRUE(UnregisterClassW(kVetoed, nullptr)); // no window of the class is left
}

TEST_F(CbtHooks, DestructionIsToldBeforeWmDestroyAndMayBeRefusedForTheWindowItself) {
    const HWND top = Create(kPopup, {0, 0, 300, 200});
    const HWND child = Create(kChild, {0, 0, 50, 50}, top);
    ASSERT_TRUE(Install('A'));
    bool refuse = true;
    // Refuses every destruction while refuse is set. It holds the variable by reference, which
    // lives as long as the test body.
    Behave('A', [&](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_DESTROYWND && refuse ? 1 : 0; });
    ClearRecord();
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_TRUE(IsWindow(top) && IsWindow(child));
    // The refusal comes before either window hears anything, so parent and child both remain
    // whole.
    EXPECT_TRUE(Recorded({WM_DESTROY, WM_NCDESTROY}).empty());

    // The children are told too, with no say.
    ClearCalls();
    ClearRecord();
    refuse = false;
    // Now only the child's destruction is answered with 1, and it must go with its parent all the
    // same.
    Behave('A', [&](int code, WPARAM wParam, LPARAM) -> LRESULT {
        return code == HCBT_DESTROYWND && HWND(wParam) == child ? 1 : 0;
    });
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top) || IsWindow(child));
    const std::vector<THookCall> calls = Calls(HCBT_DESTROYWND);
    ASSERT_EQ(calls.size(), 2u);
    // The parent is told before its child.
    EXPECT_EQ(calls[0].hwnd, top);
    EXPECT_EQ(calls[1].hwnd, child);
    for (const THookCall& call : calls) {
        SCOPED_TRACE(call.hwnd == top ? "top" : "child");
        const std::vector<TRecord> all = Recorded();
        // Cuts the record at the moment of the hook call. WM_DESTROY for that window must be
        // missing from this part, yet appear exactly once in the whole.
        const std::vector<TRecord> before(all.begin(), all.begin() + long(call.messagesBefore));
        bool destroyedBefore = false;
        for (const TRecord& r : before) destroyedBefore |= r.hwnd == call.hwnd && r.message == WM_DESTROY;
        EXPECT_FALSE(destroyedBefore);
        EXPECT_EQ(MessagesOf(call.hwnd, {WM_DESTROY}).size(), 1u);
    }
}

TEST_F(CbtHooks, ActivationIsToldWithTheActiveWindowAndMayBeRefused) {
    const HWND first = Create(kPopup, {0, 0, 100, 100});
    const HWND second = Create(kPopup, {200, 0, 300, 100});
    // Activated before the hook exists, so this change is neither logged nor refused.
    SetActiveWindow(first);
    ASSERT_TRUE(Install('A'));
    Behave('A', [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_ACTIVATE ? 1 : 0; });
    ClearRecord();
    SetActiveWindow(second);
    EXPECT_EQ(GetActiveWindow(), first);
    // A refused activation is silent: neither the old nor the new window gets a message.
    EXPECT_TRUE(Recorded({WM_ACTIVATE, WM_NCACTIVATE}).empty());

    // Back to passing on. With no further hook in the chain the answer is 0, which allows the
    // activation.
    Behave('A', nullptr);
    ClearCalls();
    SetActiveWindow(second);
    EXPECT_EQ(GetActiveWindow(), second);
    const std::vector<THookCall> calls = Calls(HCBT_ACTIVATE);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hwnd, second);
    EXPECT_EQ(calls[0].active, first);
    // Activated by a call and not by a click.
    EXPECT_FALSE(calls[0].mouse);
    EXPECT_EQ(MessagesOfBefore(first, calls[0].messagesBefore), 0u); // before the old one hears it is left
    EXPECT_EQ(MessagesOf(second, {WM_ACTIVATE}).size(), 1u);
    // Activating the active window again tells nobody.
    ClearCalls();
    SetActiveWindow(second);
    EXPECT_TRUE(Calls(HCBT_ACTIVATE).empty());
}

TEST_F(CbtHooks, TheChainRunsNewestFirstAndSurvivesHooksRemovedWhileItRuns) {
    // A goes in first, so B, the newer one, is asked first.
    const HHOOK a = Install('A');
    const HHOOK b = Install('B');
    ASSERT_TRUE(a && b);
    struct TCase {
        const char* name;
        std::function<LRESULT(int, WPARAM, LPARAM)> b; // what B does
        std::vector<char> order;
        bool created;
    };
    Behave('A', [](int, WPARAM, LPARAM) -> LRESULT { return 1; }); // A vetoes whatever reaches it
    // The order of the cases matters: the last one removes B for good. Passing on lets A veto;
    // keeping the call answers 0 without asking A, so the window is made; and B still reaches A
    // after removing itself.
    const TCase cases[] = {
        {"passed on", [](int c, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, c, w, l); }, {'B', 'A'}, false},
        {"kept", [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, {'B'}, true},
        {"B removed itself", [b](int c, WPARAM w, LPARAM l) {
             UnhookWindowsHookEx(b);
             return CallNextHookEx(b, c, w, l);
         }, {'B', 'A'}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Behave('B', c.b);
        ClearCalls();
        const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
        // Read before DestroyWindow, which would add calls of its own to the log.
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(w != nullptr, c.created);
        if (w) DestroyWindow(w);
    }
    // B is gone: A alone answers.
    ClearCalls();
    EXPECT_EQ(Create(WS_POPUP, {0, 0, 10, 10}), nullptr);
    EXPECT_EQ(Order(), std::vector<char>{'A'});

    // A hook removing the next one before passing on reaches the end of the chain.
    ASSERT_TRUE(Install('B'));
    // With A gone by the time B passes on, nobody vetoes: the call answers 0 and the window is
    // made.
    Behave('B', [a](int c, WPARAM w, LPARAM l) {
        UnhookWindowsHookEx(a);
        return CallNextHookEx(nullptr, c, w, l);
    });
    ClearCalls();
    const HWND made = Create(WS_POPUP, {0, 0, 10, 10});
    EXPECT_TRUE(made);
    EXPECT_EQ(Order(), std::vector<char>{'B'});
}

TEST_F(CbtHooks, HooksArePerThread) {
    static constexpr const char16_t* kPlain = u"TestPlainWindow";
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = kPlain;
    ASSERT_NE(RegisterClassW(&wc), 0);
    ASSERT_TRUE(Install('A'));
    // Static because the hook below must convert to a plain function pointer and so cannot
    // capture. It outlives the test, hence the clear, and it is read only after the join.
    static std::vector<int> otherCodes;
    otherCodes.clear();
    std::thread([] {
        const HHOOK mine = SetWindowsHookExW(
            WH_CBT,
            [](int code, WPARAM w, LPARAM l) -> LRESULT {
                otherCodes.push_back(code);
                return CallNextHookEx(nullptr, code, w, l);
            },
            nullptr, GetCurrentThreadId());
        ASSERT_TRUE(mine);
        // Created and destroyed on the thread that made it, and never shown, so creation and
        // destruction are the only codes expected.
        const HWND there = CreateWindowExW(0, kPlain, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        DestroyWindow(there);
        UnhookWindowsHookEx(mine);
    }).join();
    EXPECT_EQ(otherCodes, (std::vector<int>{HCBT_CREATEWND, HCBT_DESTROYWND}));
    EXPECT_TRUE(Calls(HCBT_CREATEWND).empty()); // this thread's hook heard nothing of it
    // The other thread's hooks have come and gone; the one on this thread must still work.
    const HWND here = Create(WS_POPUP, {0, 0, 10, 10});
    EXPECT_EQ(Calls(HCBT_CREATEWND).size(), 1u);
    EXPECT_EQ(Calls(HCBT_CREATEWND)[0].hwnd, here);
    UnregisterClassW(kPlain, nullptr);
}

} // namespace
