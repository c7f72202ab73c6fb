// The scrolling wrapper on its windows without the mouse: the room it takes
// for its bars out of the window's own layout, the style changes it keeps
// from the window meanwhile, the bar on the left, its hit tests, the skin
// commands it answers, and taking it off a window whose procedure chain
// changed after it was put on.

#include <gtest/gtest.h>

#include <algorithm>

#include "PixelProbes.h"
#include "ScrollWndFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/ControlMessages.h"
#include "platform/win/Constants.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollBar.h"

namespace scrollwndtest {

// Checks the wrapper by sending window messages and skin commands to a wrapped window and watching
// three things: what the spy underneath still receives, the wrapper's own fields, and the
// resulting client rectangle or pixels. A message that should be swallowed leaves the spy's count
// at 0, and one passed on raises it to 1, so a test clears the spy just before it sends. The last
// group puts a further procedure above the wrapper or destroys the window first, and then
// detaches. There the order of installing, detaching and freeing decides which procedure is left
// in place.
constexpr TRect kChildBounds{10, 10, 210, 130};

// Runs its tests on three windows that differ in edge and in who feeds their bars, so a layout
// rule that holds for one kind alone would show.
class ScrollWndLayout : public ScrollWndTest, public ::testing::WithParamInterface<TKind> {};

// The kind's name becomes part of the test's name, so a failure tells which window it was.
INSTANTIATE_TEST_SUITE_P(Windows, ScrollWndLayout, ::testing::Values(TKind::Edit, TKind::List, TKind::Plain),
                         [](const auto& info) { return KindName(info.param); });

TEST_P(ScrollWndLayout, TheClientShrinksByTheWindowsOwnEdgesAndTheBarThicknesses) {
    const TKind kind = GetParam();
    const HWND window = Make(kind, kChildBounds);
    // Read before wrapping, as the record of which bars the window has. The styles afterwards are
    // compared with it.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    TacScrollWnd* wrapper = Wrap(window);

    // The edit has a client edge, the list a plain border and the plain window neither. The
    // wrapper has to find these widths from the window, as they are not handed to it.
    const int edge = kind == TKind::Edit   ? GetSystemMetrics(SM_CXEDGE)
                     : kind == TKind::List ? GetSystemMetrics(SM_CXBORDER)
                                           : 0;
    EXPECT_EQ(wrapper->cxLeftEdge, edge);
    EXPECT_EQ(wrapper->cxRightEdge, edge);
    EXPECT_EQ(wrapper->cyTopEdge, edge);
    EXPECT_EQ(wrapper->cyBottomEdge, edge);

    const bool horizontal = style & WS_HSCROLL;
    const int vertThickness = GetSystemMetrics(SM_CXVSCROLL);
    const int horzThickness = horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const RECT frame = ScreenRectOf(window);
    const RECT client = ClientOnScreen(window);
    // With bars 17 thick and an edge of 2, an edit 200 wide keeps 200 - 2 - 2 - 17 = 179 for its
    // client. The left and top sides lose the edge alone.
    EXPECT_EQ(client.left, frame.left + edge);
    EXPECT_EQ(client.top, frame.top + edge);
    EXPECT_EQ(client.right, frame.right - edge - vertThickness);
    EXPECT_EQ(client.bottom, frame.bottom - edge - horzThickness);
    EXPECT_TRUE(wrapper->sBarVert->fScrollVisible);
    // A window without the horizontal style must not get a horizontal bar, nor lose any height to
    // one.
    EXPECT_EQ(wrapper->sBarHorz->fScrollVisible, horizontal);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), style & (WS_HSCROLL | WS_VSCROLL))
        << "the styles are back after each calculation";
}

TEST_P(ScrollWndLayout, TheStyleChangesOfTheCalculationNeverReachTheWindow) {
    const HWND window = Make(GetParam(), kChildBounds);
    Wrap(window);
    TScrollSpy& spy = Spy(window);
    spy.Forget();

    // Forces one calculation of the non-client area. The wrapper takes the scroll styles off
    // meanwhile so that the window leaves no room for bars of its own, and the notices this causes
    // must stop at the wrapper.
    RedrawNonClient(window, true);
    EXPECT_EQ(spy.Count(WM_NCCALCSIZE), 1);
    EXPECT_EQ(spy.Count(WM_STYLECHANGED), 0);

    // A change of the window's own reaches it.
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_TABSTOP);
    EXPECT_EQ(spy.Count(WM_STYLECHANGED), 1);
}

TEST_F(ScrollWndTest, AStyleChangeSentWhileTheStylesAreStrippedIsAnsweredZero) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = Wrap(window);
    Spy(window).Forget();
    STYLESTRUCT change{0, 0};
    // The flag is set by hand to stand for the middle of a calculation, which a test cannot
    // otherwise step into. While it is set, a style notice ends at the wrapper with the answer 0.
    wrapper->bPreventStyleChange = true;
    EXPECT_EQ(SendMessageW(window, WM_STYLECHANGED, WPARAM(GWL_STYLE), LPARAM(&change)), 0);
    // Has to be cleared again, or the window would go on missing notices of its own style changes.
    wrapper->bPreventStyleChange = false;
    EXPECT_EQ(Spy(window).Count(WM_STYLECHANGED), 0);
}

TEST_F(ScrollWndTest, ALeftScrollBarTakesItsRoomOnTheLeft) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = Wrap(window);
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);

    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
    // Changing the extended style alone does not move the bar: the wrapper reads the side when the
    // non-client area is calculated, so the calculation is asked for here and again after the
    // style is taken off.
    RedrawNonClient(window, true);
    EXPECT_TRUE(wrapper->fLeftScrollbar);
    const RECT frame = ScreenRectOf(window);
    RECT client = ClientOnScreen(window);
    // The plain window has no edge, so the whole difference on the left is the bar, and on the
    // right the client reaches the frame.
    EXPECT_EQ(client.left, frame.left + thickness);
    EXPECT_EQ(client.right, frame.right);

    // Hit tests follow: the bar on the left, the client on the right.
    const int midY = (client.top + client.bottom) / 2;
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, ScreenLParam(frame.left + thickness / 2, midY)), HTVSCROLL);
    // Two pixels from the right edge was the vertical bar before the change. It has to count as
    // client now, or clicks there would scroll.
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, ScreenLParam(frame.right - 2, midY)), HTCLIENT);

    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_LEFTSCROLLBAR);
    RedrawNonClient(window, true);
    EXPECT_FALSE(wrapper->fLeftScrollbar);
    client = ClientOnScreen(window);
    EXPECT_EQ(client.left, frame.left);
    EXPECT_EQ(client.right, frame.right - thickness);
}

// The window system's GetScrollBarInfo as the test says: the vertical bar
// unavailable while DisabledVertical, everything else available.
class TBarInfoScope {
public:
    // Replaces a pointer shared by the whole program for as long as the object lives, so it
    // belongs at the start of a test, before the windows are made. The destructor puts the earlier
    // pointer back even when an assertion leaves the test early.
    TBarInfoScope() : saved_(ScrollBarInfoProc) { ScrollBarInfoProc = reinterpret_cast<FARPROC>(&Answer); }
    ~TBarInfoScope() {
        ScrollBarInfoProc = saved_;
        // The flag is static and outlives the object, so it is cleared for the next test that uses
        // the scope.
        DisabledVertical = false;
    }
    static inline bool DisabledVertical = false;

private:
    static BOOL Answer(HWND, LONG object, SCROLLBARINFO* info) {
        // Refuses a record of the wrong size, as the system function does, so a caller that forgot
        // to fill in the size would not pass unnoticed.
        if (!info || info->cbSize != sizeof(SCROLLBARINFO)) return FALSE;
        std::fill(std::begin(info->rgstate), std::end(info->rgstate), 0);
        // The first state entry describes the bar as a whole and the later ones its parts. Marking
        // the first is what makes the entire vertical bar unavailable.
        if (object == OBJID_VSCROLL && DisabledVertical) info->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
        return TRUE;
    }
    FARPROC saved_;
};

TEST_F(ScrollWndTest, HitTestsNameTheBarsTheCornerAndNothingOnADisabledBar) {
    TBarInfoScope barInfo;
    const HWND child = Make(TKind::Plain, kChildBounds);
    const HWND top = MakeTopLevel(TRect{300, 300, 500, 420});
    Wrap(child);
    Wrap(top);
    const int vThick = GetSystemMetrics(SM_CXVSCROLL), hThick = GetSystemMetrics(SM_CYHSCROLL);

    struct TCase {
        const char* name;
        bool topLevel;
        // On the 200 by 120 child, -60 is halfway up from the bottom and -100 halfway in from the
        // right, so both points lie clear of the corner.
        int dx, dy; // from the frame's bottom-right corner, >= 0 counts from the top-left
        bool disableVert;
        // An expected value of -1 stands for any answer except the size grip's. It has to be
        // negative because HTNOWHERE is 0 and is itself an expected answer.
        LRESULT expected;
    };
    const TCase cases[] = {
        {"vertical bar", false, -vThick / 2, -60, false, HTVSCROLL},
        {"horizontal bar", false, -100, -hThick / 2, false, HTHSCROLL},
        {"client", false, 20, 20, false, HTCLIENT},
        {"disabled vertical bar", false, -vThick / 2, -60, true, HTNOWHERE},
        {"horizontal bar beside a disabled one", false, -100, -hThick / 2, true, HTHSCROLL},
        {"corner of a top-level window", true, -vThick / 2, -hThick / 2, false, HTBOTTOMRIGHT},
        {"corner of a child away from its parent's corner", false, -vThick / 2, -hThick / 2, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = c.topLevel ? top : child;
        // Set anew for each case, since the flag is shared and would otherwise carry over from the
        // case before.
        TBarInfoScope::DisabledVertical = c.disableVert;
        const RECT frame = ScreenRectOf(window);
        const int x = c.dx >= 0 ? frame.left + c.dx : frame.right + c.dx;
        const int y = c.dy >= 0 ? frame.top + c.dy : frame.bottom + c.dy;
        const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, ScreenLParam(x, y));
        if (c.expected >= 0)
            EXPECT_EQ(hit, c.expected);
        else
            EXPECT_NE(hit, HTBOTTOMRIGHT);
    }
}

// Two kinds of command are told apart: those the wrapper answers alone, and those that also go
// down to the window. Passing one on does not mean that the wrapper ignores it, as the updating
// commands change its own flag too.
TEST_F(ScrollWndTest, AnswersItsSkinCommandsAndPassesTheOthersOn) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = Wrap(window);
    TScrollSpy& spy = Spy(window);
    const auto skinReached = [&] {
        int n = 0;
        for (const TMessage& m : spy.messages) n += m.Msg == SkinMessage;
        return n;
    };

    struct TCase {
        const char* name;
        uint16_t command;
        uint16_t argument;
        bool passedOn;
    };
    const TCase cases[] = {
        {"is skinned", SkinCmdIsSkinned, 0, false},
        {"skin data", SkinCmdGetSkinData, 0, false},
        {"application", SkinCmdGetApplication, 0, false},
        {"updating on", SkinCmdSetUpdating, 1, true},
        {"updating off", SkinCmdSetUpdating, 0, true},
        {"colour", SkinCmdGetColor, 0, true},
        {"before scrolling", SkinCmdBeforeScroll, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        spy.Forget();
        // The command travels in the high word of wParam and its argument in the low word.
        const LRESULT answer = SendMessageW(window, SkinMessage, MakeWParam(c.argument, c.command), 0);
        EXPECT_EQ(skinReached(), c.passedOn ? 1 : 0);
        if (c.command == SkinCmdIsSkinned) { EXPECT_EQ(answer, 1); }
        if (c.command == SkinCmdGetSkinData) { EXPECT_EQ(SkinDataOfAnswer(answer), wrapper->SkinData); }
        if (c.command == SkinCmdSetUpdating) { EXPECT_EQ(wrapper->SkinData->UpdatingFlag(), c.argument == 1); }
        if (c.command == SkinCmdGetColor) { EXPECT_EQ(TColor(answer), skinningtest::SectionColours("EDIT").Color); }
    }

    // The background record is the window's own answer when it gives one.
    spy.Forget();
    TacBackgroundInfo info;
    SendSkinCommandToWnd(window, SkinCmdGetBackground, LPARAM(&info));
    EXPECT_NE(info.BgType, kBgTypeNone);
    EXPECT_EQ(skinReached(), 1);

    // A refresh from its own manager marks the cached image out of date.
    wrapper->SkinData->BGChanged = false;
    SendSkinCommandToWnd(window, SkinCmdRefresh, LPARAM(&Manager()));
    EXPECT_TRUE(wrapper->SkinData->BGChanged);
}

// The wrapper keeps a copy of the scroll information and has to guess when the window has scrolled
// itself. Wheel messages and timers it does not own are read as such hints unless repainting is
// held back; a focus change is read in either state.
TEST_F(ScrollWndTest, WheelFocusAndForeignTimersMakeTheBarsReadTheirStateAgain) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = Wrap(window);
    TScrollSpy& spy = Spy(window);
    constexpr UINT_PTR kOwnTimer = 7;

    struct TCase {
        const char* name;
        UINT msg;
        WPARAM wParam;
        bool dontRepaint;
        bool reads;
    };
    const TCase cases[] = {
        {"wheel", WM_MOUSEWHEEL, 0, false, true},
        {"control wheel", CM_MOUSEWHEEL, 0, false, true},
        {"wheel while not repainting", WM_MOUSEWHEEL, 0, true, false},
        {"focus change", CM_FOCUSCHANGED, 0, false, true},
        {"focus change while not repainting", CM_FOCUSCHANGED, 0, true, true},
        {"the window's own timer", WM_TIMER, kOwnTimer, false, true},
        {"the window's own timer while not repainting", WM_TIMER, kOwnTimer, true, false},
        {"a message that changes nothing", WM_USER + 5, 0, false, false},
    };
    int pos = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = wrapper->sBarVert->ScrollInfo.nPos;
        // A new value each time, so a read can be told from no read. The eight cases go from 7 to
        // 56, which stays below the last position of 91. In the third case the window is at 21
        // while the wrapper must still hold 14.
        pos += 7;
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        info.nPos = pos;
        // Written directly and without a redraw, so that nothing tells the wrapper and its copy is
        // out of date when the message arrives.
        SetScrollInfo(window, SB_VERT, &info, FALSE);
        spy.Forget();
        wrapper->DontRepaint = c.dontRepaint;
        SendMessageW(window, c.msg, c.wParam, 0);
        wrapper->DontRepaint = false;
        EXPECT_EQ(spy.Count(c.msg), 1) << "passed on once";
        EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nPos, c.reads ? pos : before);
        // Brings the copy up to date after the cases that did not read, so that the next case
        // starts from the window's real position.
        RefreshScrollBars(wrapper, false);
    }
}

TEST_F(ScrollWndTest, RightAndMiddleClicksOnABarAreSwallowedAndElsewhereReachTheWindow) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    Wrap(window);
    TScrollSpy& spy = Spy(window);
    const RECT frame = ScreenRectOf(window);
    const LPARAM at = ScreenLParam(frame.right - 3, frame.top + 30);
    // The same point is sent with different hit codes, so it is the code that decides: on a bar
    // the click ends at the wrapper, on the border it goes through.
    for (const UINT msg : {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP}) {
        SCOPED_TRACE(msg);
        spy.Forget();
        SendMessageW(window, msg, HTVSCROLL, at);
        SendMessageW(window, msg, HTHSCROLL, at);
        EXPECT_EQ(spy.Count(msg), 0);
        SendMessageW(window, msg, HTBORDER, at);
        EXPECT_EQ(spy.Count(msg), 1);
    }
    spy.Forget();
    // The system's default handling turns a press on a bar into this command and then runs a
    // scroll loop of its own, so letting it through would start tracking beside the wrapper's.
    SendMessageW(window, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, 0);
    EXPECT_EQ(spy.Count(WM_SYSCOMMAND), 0);
}

TEST_F(ScrollWndTest, RemovedFromItsWindowTheBarsAreTheWindowsOwnAgain) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    const RECT clientBefore = ClientOnScreen(window);
    // This is the spy's procedure, which Make has installed already. Finding the same one
    // afterwards means that the wrapper took out itself and nothing else.
    const WNDPROC procBefore = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    Wrap(window);
    Unwrap(window);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procBefore);
    EXPECT_EQ(GetPropW(window, kWrapperProperty), nullptr);
    // The client comes out the same when the window's own bars take the room that the wrapper's
    // had, which needs a new calculation after the removal.
    const RECT clientAfter = ClientOnScreen(window);
    EXPECT_EQ(clientAfter.left, clientBefore.left);
    EXPECT_EQ(clientAfter.right, clientBefore.right);
    EXPECT_EQ(clientAfter.bottom, clientBefore.bottom);
    const RECT frame = ScreenRectOf(window);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, ScreenLParam(frame.right - 3, frame.top + 30)), HTVSCROLL)
        << "the window's own bar";
    // An answer of 0 shows who gave the hit test above: a wrapper still in place would have
    // answered 1.
    EXPECT_EQ(SendSkinCommandToWnd(window, SkinCmdIsSkinned), 0);
}

// A combo box whose own WindowProc notes every message and keeps its window
// when asked to make it again.
class TNotingCombo : public TComboBox {
public:
    explicit TNotingCombo(TComponent* owner) : TComboBox(owner) {
        SetWindowProc([this](TMessage& m) {
            seen.push_back(m.Msg);
            if (m.Msg != CM_RECREATEWND) WndProc(m);
        });
    }
    // The procedure writes to the list of seen messages, which is gone before the base class's
    // destructor runs. Taking it off here keeps messages sent during that destruction away from
    // it.
    ~TNotingCombo() override { SetWindowProc({}); }
    int Count(UINT msg) const { return int(std::count(seen.begin(), seen.end(), msg)); }
    std::vector<UINT> seen;
};

TEST_F(ScrollWndTest, OnlyAHiddenUnnamedComboIsKeptFromMakingItsWindowAgain) {
    auto* combo = new TNotingCombo(form_.get());
    combo->SetParent(form_.get());
    combo->SetBounds(10, 150, 120, 24);
    const HWND window = combo->Handle();
    // The wrapper is given the address of this local, so it has to be detached before the test
    // returns, as happens after the last case.
    TsCommonData data(combo, true);
    data.SetSkinSection(u"EDIT");
    TacScrollWnd* wrapper = new TacScrollWnd(window, &data, &Manager(), u"EDIT");

    struct TCase {
        const char* name;
        bool visible;
        const char16_t* controlName;
        int reaches;
    };
    // Both conditions are needed for the message to be held back. Changing just one of them, by
    // showing the combo or by naming it, lets it reach the control once.
    const TCase cases[] = {
        {"hidden and unnamed", false, u"", 0},
        {"shown and unnamed", true, u"", 1},
        {"hidden and named", false, u"ChoiceBox", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetVisible(c.visible);
        combo->SetName(c.controlName);
        // Cleared after the visibility and the name are set, since these may send messages of
        // their own to the control.
        combo->seen.clear();
        SendMessageW(window, CM_RECREATEWND, 0, 0);
        EXPECT_EQ(combo->Count(CM_RECREATEWND), c.reaches);
    }
    TacScrollWnd* taken = wrapper;
    // Detaching with the second argument true also frees the wrapper. The message sent next has to
    // arrive once, neither lost nor doubled by a link left in the chain.
    DetachScrollWnd(window, true, false, taken);
    combo->seen.clear();
    SendMessageW(window, WM_USER + 9, 0, 0);
    EXPECT_EQ(combo->Count(WM_USER + 9), 1) << "the combo's own WindowProc is back";
}

// What PaintScrollBars draws into a bitmap of the window's size, at a point
// in window coordinates.
TColor PaintedAt(TacScrollWnd* wrapper, HWND window, int x, int y) {
    const RECT frame = ScreenRectOf(window);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, frame.right - frame.left, frame.bottom - frame.top);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
    PaintScrollBars(wrapper, window, dc, -1);
    const TColor c = skinningtest::DcPixel(dc, x, y);
    // The earlier bitmap is selected back first, since one still held by a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(bitmap));
    DeleteDC(dc);
    return c;
}

TEST_F(ScrollWndTest, TheFrameShowsTheSkinnedBarsOverWhatTheWindowPaintsOfItsOwn) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = Wrap(window);
    // Paints the frame before the call returns. The window's own frame painting runs as part of
    // it, so a bar the system draws over the skinned one would show in the comparison.
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT frame = ScreenRectOf(window);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    const int vThick = GetSystemMetrics(SM_CXVSCROLL), hThick = GetSystemMetrics(SM_CYHSCROLL);
    const int arrow = GetScrollMetric(*wrapper->sBarVert, 0, false);
    const struct {
        const char* name;
        int x, y;
    } spots[] = {
        {"vertical arrow", w - vThick / 2, 3},
        {"vertical track", w - vThick / 2, h - hThick - arrow - 2},
        {"horizontal arrow", 3, h - hThick / 2},
        {"horizontal track", w - vThick - arrow - 2, h - hThick / 2},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        EXPECT_EQ(skinningtest::WindowPixel(window, spot.x, spot.y), PaintedAt(wrapper, window, spot.x, spot.y));
    }
}

TEST_F(ScrollWndTest, TheCornerBetweenTheBarsShowsTheGripOnlyAtTheTopLevelWindowsCorner) {
    const HWND child = Make(TKind::Plain, kChildBounds);
    const HWND top = MakeTopLevel(TRect{300, 300, 500, 420});
    const int vThick = GetSystemMetrics(SM_CXVSCROLL), hThick = GetSystemMetrics(SM_CYHSCROLL);
    for (const HWND window : {child, top}) {
        SCOPED_TRACE(window == top ? "top-level" : "child");
        TacScrollWnd* wrapper = Wrap(window);
        const RECT frame = ScreenRectOf(window);
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        // The grip lies in the corner's far end; its first pixel is the background.
        const TColor far = PaintedAt(wrapper, window, w - 3, h - 3);
        // This is the first pixel of the corner square, past the end of both bars, so it shows the
        // corner's background in either window.
        const TColor near = PaintedAt(wrapper, window, w - vThick, h - hThick);
        // A single comparison covers both windows: the grip's colour must be there for the
        // top-level one and must be absent for the child.
        EXPECT_EQ(far == skinningtest::GripColour(), window == top);
        EXPECT_NE(near, skinningtest::GripColour());
        if (window == child) {
            EXPECT_EQ(far, near) << "the window's own background all over";
        }
    }
}

// --- Chains --------------------------------------------------------------------------

// A procedure installed over the wrapper after it was put on.
class TForeignProc {
public:
    explicit TForeignProc(HWND window) : window_(window) {
        // What is saved here is the procedure on top at this moment. Made after the wrapper, this
        // object therefore holds the wrapper's entry and calls it for each message it passes on.
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
            ++seen;
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TForeignProc() {
        // Puts the old procedure back only while its own is still on top, as doing so later would
        // cut out whatever was installed above it. A destroyed window is left alone.
        if (IsWindow(window_) && WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == instance_)
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }
    WNDPROC Instance() const { return instance_; }
    int seen = 0;

private:
    HWND window_;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

class ScrollWndChains : public ScrollWndTest {};

TEST_F(ScrollWndChains, FreeingUnderAForeignProcedureKeepsItAndTheWindowWorking) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    // Made directly, so that the test holds the pointer and decides itself when to detach and when
    // to free.
    TacScrollWnd* wrapper = new TacScrollWnd(window, nullptr, &Manager(), u"EDIT");
    auto foreign = std::make_unique<TForeignProc>(window);

    // The wrapper is not on top, so it cannot restore the procedure below it without removing the
    // foreign one. It is freed all the same, and its entry must from now on just hand messages to
    // the window.
    DetachScrollWnd(window, true, false, wrapper);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), foreign->Instance()) << "the foreign procedure stays";
    EXPECT_EQ(GetPropW(window, kWrapperProperty), nullptr);

    TScrollSpy& spy = Spy(window);
    spy.Forget();
    const RECT frame = ScreenRectOf(window);
    SendMessageW(window, WM_NCHITTEST, 0, ScreenLParam(frame.right - 3, frame.top + 30));
    SendMessageW(window, WM_NCRBUTTONDOWN, HTVSCROLL, 0);
    EXPECT_EQ(spy.Count(WM_NCHITTEST), 1);
    EXPECT_EQ(spy.Count(WM_NCRBUTTONDOWN), 1) << "nothing of the freed wrapper answers any more";

    // The window ends with the freed wrapper's thunk still in its chain.
    DestroyWindow(window);
    EXPECT_EQ(spy.Count(WM_NCDESTROY), 1);
}

TEST_F(ScrollWndChains, ADetachThatCannotRestoreKeepsTheBarsWorkingUntilTheWrapperIsFreed) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = new TacScrollWnd(window, nullptr, &Manager(), u"EDIT");
    auto foreign = std::make_unique<TForeignProc>(window);

    // Here the second argument is false, so the wrapper is not freed. As its procedure could not
    // be taken out it must stay fully usable: not marked as destroyed, with its bars in place and
    // still answering hit tests.
    DetachScrollWnd(window, false, false, wrapper);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->Destroyed);
    ASSERT_NE(wrapper->sBarVert, nullptr) << "still reached, so still needed";
    const RECT frame = ScreenRectOf(window);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, ScreenLParam(frame.right - 3, frame.top + 30)), HTVSCROLL);

    // The foreign procedure goes and gives the thunk back: freeing the
    // wrapper now puts the window's own procedure back.
    foreign.reset();
    DetachScrollWnd(window, true, false, wrapper);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), Spy(window).Instance());
}

TEST_F(ScrollWndChains, AnUnhookedWrapperReachedByDestroyDoesNotSendItRoundAgain) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = new TacScrollWnd(window, nullptr, &Manager(), u"EDIT");
    DetachScrollWnd(window, false, false, wrapper);
    // With nothing above it the detach succeeds, so the wrapper is marked as destroyed although
    // the object still exists. That is the state in which a destroy message is now handed to it.
    ASSERT_TRUE(wrapper->Destroyed);

    // A depth of 1 means that the message was handled without being sent to the window again from
    // inside. An unhooked wrapper that sent it back could come round to itself without end.
    EXPECT_EQ(skinningtest::DeepestReentry(window, wrapper, WM_DESTROY), 1);
    EXPECT_EQ(skinningtest::DeepestReentry(window, wrapper, WM_NCDESTROY), 1);
    DetachScrollWnd(window, true, false, wrapper);
}

TEST_F(ScrollWndChains, DestroyingAWrappedWindowTakesTheWrapperOff) {
    const HWND window = Make(TKind::Plain, kChildBounds);
    TacScrollWnd* wrapper = new TacScrollWnd(window, nullptr, &Manager(), u"EDIT");
    // The fixture owns the spy, not the window, so this reference can still be read after the
    // window is gone.
    TScrollSpy& spy = Spy(window);
    spy.Forget();
    DestroyWindow(window);
    // Destroying the window unhooks the wrapper but does not free it, which is why the flag can be
    // read here. Freeing it is left to the detach at the end, which has to cope with a handle that
    // is no longer valid.
    EXPECT_TRUE(wrapper->Destroyed);
    EXPECT_EQ(spy.Count(WM_DESTROY), 1);
    EXPECT_EQ(spy.Count(WM_NCDESTROY), 1);
    DetachScrollWnd(window, true, false, wrapper);
}

} // namespace scrollwndtest
