/*
 * Tests the dialog window class: its registration by name and atom, the delivery of messages and
 * the creation parameter to the procedure given to CreateDialogWindow, and the brush used for
 * erasing. ListeningDialogProc appends to one list shared by the tests, which the fixture empties
 * around each of them and HeardBy filters by window and message. ColouringDialogProc is steered by
 * globals that must be set before an erase is sent. Dialogs made through MakeDialog are destroyed
 * at teardown if the test has not done so.
 */
#include "../GdiFixture.h"
#include "../WindowFixture.h"

#include <thread>

#include "platform/win/controls/DialogClass.h"
#include "platform/win/paint/Surface.h"

namespace {

String WindowClassOf(HWND hwnd) {
    char16_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// What a dialog's procedure heard: every message, and at creation the record it was given.
struct TDialogHeard {
    HWND hwnd;
    UINT message;
    void* createParam = nullptr;
    String createClass{};
};

std::vector<TDialogHeard> dialogProcHeard;

LRESULT ListeningDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TDialogHeard entry{hwnd, message};
    if (message == WM_NCCREATE || message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        entry.createParam = cs->lpCreateParams;
        // The class field may hold an atom instead of a string address, and reading that as text
        // would follow a bad pointer. The marker "<atom>" makes a comparison with the class name
        // fail plainly.
        entry.createClass = IS_INTRESOURCE(cs->lpszClass) ? String(u"<atom>") : String(cs->lpszClass);
    }
    // Stored before the default procedure runs, so messages which that sends in turn are listed
    // after this one.
    dialogProcHeard.push_back(entry);
    // A distinctive result, which shows that the value SendMessageW returns came from this
    // procedure.
    if (message == WM_USER) return 0x5A5A;
    return DefDialogWindowProc(hwnd, message, wParam, lParam);
}

std::vector<TDialogHeard> HeardBy(HWND hwnd, UINT message) {
    std::vector<TDialogHeard> found;
    for (const TDialogHeard& h : dialogProcHeard)
        if (h.hwnd == hwnd && h.message == message) found.push_back(h);
    return found;
}

class DialogClassTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        dialogProcHeard.clear();
    }
    void TearDown() override {
        // Destroying a dialog still adds messages to the list, so it is cleared after this loop.
        // IsWindow skips dialogs the test has destroyed and handles that were null.
        for (HWND dialog : made_)
            if (IsWindow(dialog)) DestroyWindow(dialog);
        dialogProcHeard.clear();
        WindowTest::TearDown();
    }
    HWND MakeDialog(WNDPROC procedure, void* param, const TRect& bounds = {100, 100, 300, 250}) {
        const HWND dialog =
            CreateDialogWindow(0, u"对话框", WS_POPUP | WS_CAPTION, bounds, nullptr, procedure, param);
        made_.push_back(dialog);
        return dialog;
    }

private:
    std::vector<HWND> made_;
};

TEST_F(DialogClassTest, TheClassAnswersByItsNameAndItsAtomFromAnyThread) {
    EXPECT_EQ(RegisterDialogClass(), kDialogClassAtom);
    ATOM elsewhere = 0;
    // Joined at once, so the atom is written before it is read below.
    std::thread([&] { elsewhere = RegisterDialogClass(); }).join();
    EXPECT_EQ(elsewhere, kDialogClassAtom);

    WNDCLASSW byName{}, byAtom{};
    // 0x8002 is 32770, the number in the class name. The call is expected to return the atom
    // itself, not just a nonzero value.
    EXPECT_EQ(GetClassInfoW(nullptr, u"#32770", &byName), 0x8002);
    EXPECT_EQ(GetClassInfoW(nullptr, MAKEINTATOM(0x8002), &byAtom), 0x8002);
    EXPECT_EQ(byName.lpfnWndProc, byAtom.lpfnWndProc);
    EXPECT_EQ(byName.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
    WNDCLASSW again = byName;
    // Zeroed so that the error read afterwards can only come from the refused registration.
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

    const HWND dialog = MakeDialog(nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowClassOf(dialog), String(u"#32770"));
    EXPECT_EQ(GetClassLongPtrW(dialog, GCW_ATOM), 0x8002u);
    RECT r;
    GetWindowRect(dialog, &r);
    // The bounds are edges, not a size: this window is 200 wide and 150 high.
    EXPECT_EQ(r, (RECT{100, 100, 300, 250}));
}

TEST_F(DialogClassTest, TheDialogsProcedureHearsEveryMessageWithItsOwnParameterAtCreation) {
    int own = 0;
    const HWND dialog = MakeDialog(&ListeningDialogProc, &own);
    ASSERT_NE(dialog, nullptr);
    for (UINT message : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
        SCOPED_TRACE(message);
        const std::vector<TDialogHeard> creation = HeardBy(dialog, message);
        ASSERT_EQ(creation.size(), 1u);
        EXPECT_EQ(creation[0].createParam, &own);
        EXPECT_EQ(creation[0].createClass, String(u"#32770")) << "the window's own record names its class";
    }
    EXPECT_EQ(SendMessageW(dialog, WM_USER, 0, 0), 0x5A5A);
    EXPECT_EQ(HeardBy(dialog, WM_USER).size(), 1u);
    // Without a procedure the default dialog procedure serves alone.
    const HWND plain = MakeDialog(nullptr, &own);
    ASSERT_NE(plain, nullptr);
    SetWindowTextW(plain, u"标题");
    char16_t text[8] = {};
    EXPECT_EQ(GetWindowTextW(plain, text, 8), 2);
    // The list still holds the first dialog's WM_CREATE, so the check depends on HeardBy filtering
    // by window.
    EXPECT_TRUE(HeardBy(plain, WM_CREATE).empty());
}

// A record shaped like the one CreateDialogWindow passes, with a procedure that must never run.
struct TLookalike {
    WNDPROC procedure;
    void* param;
};
bool lookalikeRan = false;
LRESULT LookalikeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    lookalikeRan = true;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(DialogClassTest, OnlyCreateDialogWindowGivesADialogItsProcedure) {
    // A "#32770" window made directly keeps its parameter to itself.
    RegisterDialogClass();
    lookalikeRan = false;
    // If the class took any creation parameter for its own record, it would find LookalikeProc
    // here and call it, either during creation or at the WM_USER sent afterwards.
    TLookalike lookalike{&LookalikeProc, nullptr};
    const HWND raw = CreateWindowExW(0, kDialogClassName, u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                     &lookalike);
    ASSERT_NE(raw, nullptr);
    SendMessageW(raw, WM_USER, 0, 0);
    EXPECT_FALSE(lookalikeRan);
    DestroyWindow(raw);

    // A dialog made while a hook hears of another: each gets its own procedure and parameter.
    int outerParam = 0, innerParam = 0;
    // The hook must be a plain function, so its lambda cannot capture and shares these statics
    // with the test. They keep their values between runs and are therefore set again below.
    static HWND inner;
    static bool making;
    static int* innerParamOf;
    inner = nullptr;
    making = false;
    innerParamOf = &innerParam;
    const HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND && !making) {
                // Set before the inner dialog is made, because that creation calls this hook again
                // and would otherwise nest without end. The inner dialog is thus complete while
                // the outer one is still being created.
                making = true;
                inner = CreateDialogWindow(0, u"", WS_POPUP, {0, 0, 40, 40}, nullptr, &ListeningDialogProc,
                                           innerParamOf);
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const HWND outer = MakeDialog(&ListeningDialogProc, &outerParam);
    // Removed before the assertions, since a failing one leaves the test at once and would leave
    // the hook in place.
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(outer && inner);
    ASSERT_EQ(HeardBy(outer, WM_CREATE).size(), 1u);
    ASSERT_EQ(HeardBy(inner, WM_CREATE).size(), 1u);
    EXPECT_EQ(HeardBy(outer, WM_CREATE)[0].createParam, &outerParam);
    EXPECT_EQ(HeardBy(inner, WM_CREATE)[0].createParam, &innerParam);
    // The hook made this dialog without MakeDialog, so the fixture does not know of it.
    DestroyWindow(inner);
}

// The dialog's procedure answers WM_CTLCOLORDLG with this brush; null: it leaves it to the default.
HBRUSH answeredBrush = nullptr;
bool answerNone = false;
HDC askedDc = nullptr;
HWND askedFor = nullptr;
// Notes the device context and window it was asked about, then answers in one of three ways.
// answerNone wins and gives 0, a set answeredBrush is returned, and with neither the message goes
// on to the default procedure.
LRESULT ColouringDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORDLG) {
        askedDc = reinterpret_cast<HDC>(wParam);
        askedFor = reinterpret_cast<HWND>(lParam);
        if (answerNone) return 0;
        if (answeredBrush) return reinterpret_cast<LRESULT>(answeredBrush);
    }
    return DefDialogWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DialogClassTest, ErasingFillsWithTheBrushAnsweredToCtlColorDlgOrTheClassBrush) {
    const HBRUSH red = CreateSolidBrush(RGB(200, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 200));
    const HWND dialog = MakeDialog(&ColouringDialogProc, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The class brush, changed for a moment so that it differs from the default answer.
    const ULONG_PTR classBrush = SetClassLongPtrW(dialog, GCLP_HBRBACKGROUND, LONG_PTR(blue));
    struct TCase {
        const char* name;
        HBRUSH answer;
        bool none;
        COLORREF expected;
    };
    const TCase cases[] = {
        {"the dialog's brush", red, false, RGB(200, 0, 0)},
        {"the default answer", nullptr, false, GetSysColor(COLOR_BTNFACE)},
        {"no brush: the class brush", nullptr, true, RGB(0, 0, 200)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        answeredBrush = c.answer;
        answerNone = c.none;
        askedDc = nullptr;
        TCanvas canvas(8, 8);
        // Starts from a colour unlike the red and blue brushes, so an erase that painted nothing
        // would fail those cases.
        canvas.Fill(0x00123456);
        EXPECT_NE(SendMessageW(dialog, WM_ERASEBKGND, WPARAM(canvas.dc), 0), 0);
        EXPECT_EQ(askedDc, canvas.dc);
        EXPECT_EQ(askedFor, dialog);
        EXPECT_EQ(canvas.Pixel(0, 0), c.expected);
        // Opposite corners of the 8 by 8 canvas, to show that the fill reaches across it.
        EXPECT_EQ(canvas.Pixel(7, 7), c.expected);
    }
    // The class brush is shared by every window of the class, and blue is deleted at the end, so
    // the old brush has to go back.
    SetClassLongPtrW(dialog, GCLP_HBRBACKGROUND, LONG_PTR(classBrush));

    // A real paint erases the same way, and a subclass's answer counts as the dialog's.
    static HBRUSH subclassBrush;
    static WNDPROC previous;
    // The subclass answers red while the procedure beneath would answer blue. A red pixel
    // therefore proves that the question went through the window's current procedure.
    subclassBrush = red;
    answeredBrush = blue;
    answerNone = false;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        dialog, GWLP_WNDPROC,
        LONG_PTR(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(subclassBrush);
            return CallWindowProcW(previous, hwnd, message, wParam, lParam);
        })));
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    InvalidateRect(dialog, nullptr, TRUE);
    // Paints before returning, so the surface can be read without running the message loop.
    UpdateWindow(dialog);
    // The surface starts at the window's outer corner, caption included. The client point is
    // therefore taken to screen coordinates and the frame's origin subtracted from it.
    POINT inside{10, 10};
    MapWindowPoints(dialog, nullptr, &inside, 1);
    RECT frame;
    GetWindowRect(dialog, &frame);
    EXPECT_EQ(WindowSurface(dialog)->Pixel(inside.x - frame.left, inside.y - frame.top) & 0xFFFFFF,
              PixelOf(RGB(200, 0, 0)) & 0xFFFFFF);
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, LONG_PTR(previous));
    // Destroyed here and not left to the fixture, because the dialog's procedure answers with a
    // brush that is deleted just below.
    DestroyWindow(dialog);
    answeredBrush = nullptr;
    DeleteObject(ToGdiObject(red));
    DeleteObject(ToGdiObject(blue));
}

} // namespace
