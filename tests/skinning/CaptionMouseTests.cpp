// The caption mouse of a skinned form: what a release on each caption button
// does, the caption press and double click, the system menu dropped from the
// caption and by Alt+Space, snapping to the work area's edges, the maximized
// size, the restored size a border form leaves behind, and moving and sizing
// by the system's loop or by the rubber band of border mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PopupMenuWatch.h"
#include "SkinningFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/message/Messages.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleOptions.h"

namespace captionmousetest {

LPARAM ScreenLParam(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

RECT WindowRectOf(TForm* form) {
    RECT r{};
    GetWindowRect(form->Handle(), &r);
    return r;
}

// Runs After on every message once the provider's old procedure has had it,
// as long as it lives.
class TAfterOld {
public:
    TAfterOld(TsSkinProvider* provider, std::function<void(const TMessage&)> after)
        : provider_(provider), old_(provider->OldWndProc) {
        provider->OldWndProc = [old = old_, after = std::move(after)](TMessage& m) {
            old(m);
            after(m);
        };
    }
    ~TAfterOld() { provider_->OldWndProc = old_; }
    TAfterOld(const TAfterOld&) = delete;
    TAfterOld& operator=(const TAfterOld&) = delete;

private:
    TsSkinProvider* provider_;
    TWindowProc old_;
};

class CaptionMouse : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        watch_.reset();
        CaptionBtnPressed = false;
        forms_.clear();
        TSkinningTest::TearDown();
    }

    // A shown 400 x 300 form of that border style at (60, 50) with its provider,
    // every message its old procedure gets noted in Old.
    TsSkinProvider* MakeProvider(TFormBorderStyle border = bsSizeable,
                                 TBorderIcons icons = TBorderIcons{biSystemMenu, biMinimize, biMaximize}) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(border);
        form->SetBorderIcons(icons);
        form->SetBounds(60, 50, 400, 300);
        form->Show();
        auto* provider = new TsSkinProvider(form);
        TWindowProc old = provider->OldWndProc;
        provider->OldWndProc = [this, old](TMessage& m) {
            Old.push_back(m.Msg);
            old(m);
        };
        provider->CalcItems();
        return provider;
    }
    // The message through the handler; its result.
    static LRESULT Run(TsSkinProvider* provider, void (TsSkinProvider::*handler)(TMessage&), UINT msg, WPARAM wParam,
                       LPARAM lParam) {
        TMessage m{msg, wParam, lParam, 0};
        (provider->*handler)(m);
        return m.Result;
    }
    // The screen point at the middle of a caption button.
    static POINT ButtonCentre(TsSkinProvider* provider, const TsCaptionButton& button) {
        const RECT window = WindowRectOf(provider->Form);
        return POINT{window.left + (button.Rect.Left + button.Rect.Right) / 2,
                     window.top + (button.Rect.Top + button.Rect.Bottom) / 2};
    }
    int OldGot(UINT msg) const { return int(std::count(Old.begin(), Old.end(), msg)); }
    // Where every popup menu opened from now on was placed; each is closed by Escape as it opens.
    void ListenForSysMenu() { watch_.emplace(); }
    const std::vector<TPoint>& Dropped() const { return watch_->Opened(); }

    std::vector<UINT> Old;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    std::optional<skinningtest::TPopupMenuWatch> watch_;
};

// --- The hit test ---------------------------------------------------------------------------

// The provider alone answers for its caption buttons; for plain parts of the
// form the form's own procedure answers, except over a showing size grip.
TEST_F(CaptionMouse, CaptionButtonsAndTheGripAreAnsweredWithoutTheFormsProcedure) {
    TsSkinProvider* provider = MakeProvider();
    const RECT window = WindowRectOf(provider->Form);
    const POINT close = ButtonCentre(provider, provider->ButtonClose);
    const POINT caption{window.left + 150, close.y};
    const POINT corner{window.right - 10, window.bottom - 10};
    const int frame = FormFrameWidth(provider->Form->Handle(), nullptr);
    const POINT insideCorner{window.right - frame - 2, window.bottom - frame - 2};
    struct TCase {
        const char* name;
        POINT at;
        TsGripMode grip;
        std::optional<LRESULT> answer;  // none: the form's procedure answered
    };
    for (const TCase c : {
             TCase{"close button", close, gmNone, HTCLOSE},
             TCase{"caption", caption, gmNone, std::nullopt},
             TCase{"corner without grip", insideCorner, gmNone, std::nullopt},
             TCase{"on the grip", insideCorner, gmRightBottom, HTBOTTOMRIGHT},
             TCase{"sizing corner", corner, gmNone, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        provider->SetGripMode(c.grip);
        Old.clear();
        const LRESULT answer =
            Run(provider, &TsSkinProvider::WMNCHitTest, WM_NCHITTEST, 0, ScreenLParam(c.at.x, c.at.y));
        EXPECT_EQ(OldGot(WM_NCHITTEST), c.answer ? 0 : 1);
        if (c.answer) {
            EXPECT_EQ(answer, *c.answer);
        }
    }
}

// --- Releases on the caption buttons -------------------------------------------------------

// A minimize press only minimizes when it is released on the button; a
// release elsewhere belongs to the form's own procedure.
TEST_F(CaptionMouse, AMinimizePressReleasedOutsideTheButtonDoesNotMinimize) {
    struct TCase {
        const char* name;
        bool inside;
    };
    for (const TCase c : {TCase{"released outside", false}, TCase{"released inside", true}}) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider();
        ASSERT_GT(provider->ButtonMin.Rect.Width(), 0);
        POINT at = ButtonCentre(provider, provider->ButtonMin);
        if (!c.inside) at.x -= provider->ButtonMin.Rect.Width();
        Old.clear();
        CaptionBtnPressed = true;
        Run(provider, &TsSkinProvider::WMNCLButtonUp, WM_NCLBUTTONUP, HTMINBUTTON, ScreenLParam(at.x, at.y));
        EXPECT_EQ(IsIconic(provider->Form->Handle()) != FALSE, c.inside);
        EXPECT_EQ(OldGot(WM_NCLBUTTONUP), c.inside ? 0 : 1);
        EXPECT_EQ(OldGot(WM_SYSCOMMAND), c.inside ? 1 : 0);
    }
}

// Maximize and restore toggle, close closes, help asks for context help;
// without a press before, a release only goes to the form's own procedure.
TEST_F(CaptionMouse, ReleasesOnTheCaptionButtonsRunTheirCommands) {
    TsSkinProvider* provider = MakeProvider(bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize, biHelp});
    const HWND window = provider->Form->Handle();
    const auto release = [&](int code, bool pressed) {
        Old.clear();
        CaptionBtnPressed = pressed;
        Run(provider, &TsSkinProvider::WMNCLButtonUp, WM_NCLBUTTONUP, WPARAM(code), 0);
    };

    release(HTMAXBUTTON, false);
    EXPECT_FALSE(IsZoomed(window)) << "no press before";
    EXPECT_EQ(OldGot(WM_NCLBUTTONUP), 1);

    release(HTMAXBUTTON, true);
    EXPECT_TRUE(IsZoomed(window)) << "maximized";
    EXPECT_FALSE(CaptionBtnPressed);
    release(HTMAXBUTTON, true);
    EXPECT_FALSE(IsZoomed(window)) << "restored";
    EXPECT_EQ(OldGot(WM_NCLBUTTONUP), 0);

    release(HTHELP, true);
    ASSERT_EQ(OldGot(WM_SYSCOMMAND), 1);
    EXPECT_FALSE(CaptionBtnPressed);

    std::vector<WPARAM> commands;
    const TAfterOld watch(provider, [&commands](const TMessage& m) {
        if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
    });
    release(HTHELP, true);
    EXPECT_EQ(commands, std::vector<WPARAM>{SC_CONTEXTHELP});

    commands.clear();
    release(HTCLOSE, false);
    EXPECT_TRUE(commands.empty()) << "close without a press";
    EXPECT_TRUE(IsWindowVisible(window));
    release(HTCLOSE, true);
    EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE});
    EXPECT_FALSE(IsWindowVisible(window)) << "closed";
}

// A title button's mouse events run at its press and at the release that
// follows it, with the message's point; a release without a press runs nothing.
TEST_F(CaptionMouse, TitleButtonsGetTheirMouseEventsForAPressAndItsRelease) {
    TsSkinProvider* provider = MakeProvider();
    auto* button = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
    std::vector<std::string> events;
    const auto note = [&events](const char* name) {
        return [&events, name](TObject*, TMouseButton mouse, TShiftState, int x, int y) {
            events.push_back(std::string(name) + (mouse == TMouseButton::mbLeft ? " left " : " other ") +
                             std::to_string(x) + "," + std::to_string(y));
        };
    };
    button->SetOnMouseDown(note("down"));
    button->SetOnMouseUp(note("up"));
    provider->CalcItems();
    const int code = int(kHitUserButton);

    Run(provider, &TsSkinProvider::WMNCLButtonUp, WM_NCLBUTTONUP, WPARAM(code), ScreenLParam(5, 6));
    EXPECT_TRUE(events.empty()) << "a release without a press";
    Run(provider, &TsSkinProvider::WMNCLButtonDown, WM_NCLBUTTONDOWN, WPARAM(code), ScreenLParam(120, 60));
    EXPECT_TRUE(CaptionBtnPressed);
    Run(provider, &TsSkinProvider::WMNCLButtonUp, WM_NCLBUTTONUP, WPARAM(code), ScreenLParam(121, 61));
    EXPECT_FALSE(CaptionBtnPressed);
    EXPECT_EQ(events, (std::vector<std::string>{"down left 120,60", "up left 121,61"}));
}

// Hovering over the frame makes an enabled form the manager's hot window;
// a disabled form takes no notice, and a move inside the client area gives
// the role up.
TEST_F(CaptionMouse, HoveringOverTheFrameMakesTheFormTheHotWindow) {
    TsSkinProvider* provider = MakeProvider();
    const HWND window = provider->Form->Handle();
    const RECT r = WindowRectOf(provider->Form);
    const LPARAM caption = ScreenLParam(r.left + 150, r.top + 8);
    provider->Form->SetEnabled(false);
    Old.clear();
    Run(provider, &TsSkinProvider::WMNCMouseMove, WM_NCMOUSEMOVE, HTCAPTION, caption);
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
    EXPECT_EQ(OldGot(WM_NCMOUSEMOVE), 0) << "dropped";
    provider->Form->SetEnabled(true);
    Run(provider, &TsSkinProvider::WMNCMouseMove, WM_NCMOUSEMOVE, HTCAPTION, caption);
    EXPECT_EQ(Manager().ActiveControl(), window);
    Run(provider, &TsSkinProvider::WMMouseMove, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
}

// --- The caption press and double click -------------------------------------------------------

// A maximized form stays where it is when its caption is pressed: the press
// makes it the active form and goes no further.
TEST_F(CaptionMouse, AMaximizedFormIsNotDraggedByItsCaption) {
    TsSkinProvider* provider = MakeProvider();
    TsSkinProvider* other = MakeProvider();
    ShowWindow(provider->Form->Handle(), SW_MAXIMIZE);
    SetActiveWindow(other->Form->Handle());
    ASSERT_FALSE(provider->Form->Active());
    const RECT before = WindowRectOf(provider->Form);
    Old.clear();
    Run(provider, &TsSkinProvider::WMNCLButtonDown, WM_NCLBUTTONDOWN, HTCAPTION,
        ScreenLParam(before.left + 150, before.top + 5));
    EXPECT_EQ(OldGot(WM_NCLBUTTONDOWN), 0);
    EXPECT_EQ(OldGot(WM_SYSCOMMAND), 0);
    const RECT after = WindowRectOf(provider->Form);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_TRUE(provider->Form->Active());
}

// A caption double click maximizes a normal form and restores a maximized or
// minimized one; a form that may not be maximized stays as it is. The click
// never reaches the form's own procedure.
TEST_F(CaptionMouse, ACaptionDoubleClickMaximizesOrRestores) {
    struct TCase {
        const char* name;
        TBorderIcons icons;
        int show;
        bool zoomed, iconic;
    };
    const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
    for (const TCase c : {
             TCase{"normal", all, SW_RESTORE, true, false},
             TCase{"maximized", all, SW_MAXIMIZE, false, false},
             TCase{"minimized", all, SW_MINIMIZE, false, false},
             TCase{"without maximize", TBorderIcons{biSystemMenu, biMinimize}, SW_RESTORE, false, false},
         }) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider(bsSizeable, c.icons);
        ShowWindow(provider->Form->Handle(), c.show);
        Old.clear();
        TMessage m{WM_NCLBUTTONDBLCLK, HTCAPTION, 0, 0};
        provider->WMNCLButtonDblClk(m);
        EXPECT_EQ(IsZoomed(provider->Form->Handle()) != FALSE, c.zoomed);
        EXPECT_EQ(IsIconic(provider->Form->Handle()) != FALSE, c.iconic);
        EXPECT_EQ(m.WParam, 0u);
        EXPECT_EQ(OldGot(WM_NCLBUTTONDBLCLK), 0);
    }
}

// --- The system menu ---------------------------------------------------------------------

// Alt+Space drops the skinned system menu below the title icon, only for a
// form with a system menu and a frame.
TEST_F(CaptionMouse, AltSpaceDropsTheSystemMenuBelowTheTitleIcon) {
    struct TCase {
        const char* name;
        TFormBorderStyle border;
        TBorderIcons icons;
        bool drops;
    };
    for (const TCase c : {
             TCase{"sizeable", bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize}, true},
             TCase{"without system menu", bsSizeable, TBorderIcons{}, false},
             TCase{"without frame", bsNone, TBorderIcons{biSystemMenu}, false},
         }) {
        SCOPED_TRACE(c.name);
        ListenForSysMenu();
        TsSkinProvider* provider = MakeProvider(c.border, c.icons);
        Run(provider, &TsSkinProvider::WMSysCommand, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        if (!c.drops) {
            EXPECT_TRUE(Dropped().empty());
            continue;
        }
        const RECT window = WindowRectOf(provider->Form);
        const TPoint expected{window.left + FormFrameWidth(provider->Form->Handle(), nullptr),
                              window.top + provider->BorderHeight(true) + provider->IconRect().Height()};
        ASSERT_EQ(Dropped().size(), 1u);
        EXPECT_EQ(Dropped()[0], expected);
    }
}

// A right click on the caption or the icon drops the skinned system menu at
// the pointer; on other parts of the frame it does nothing, and a form
// without a frame leaves it to its own procedure. A left press on the icon
// drops the menu below the icon.
TEST_F(CaptionMouse, ARightClickOnTheCaptionDropsTheSystemMenuAtThePointer) {
    ListenForSysMenu();
    TsSkinProvider* provider = MakeProvider();
    const RECT window = WindowRectOf(provider->Form);
    const POINT caption{window.left + 150, ButtonCentre(provider, provider->ButtonClose).y};
    Run(provider, &TsSkinProvider::WMNCRButtonUp, WM_NCRBUTTONUP, HTCAPTION, ScreenLParam(caption.x, caption.y));
    ASSERT_EQ(Dropped().size(), 1u);
    EXPECT_EQ(Dropped()[0], (TPoint{caption.x, caption.y}));

    Old.clear();
    Run(provider, &TsSkinProvider::WMNCRButtonUp, WM_NCRBUTTONUP, HTBOTTOM,
        ScreenLParam(window.left + 150, window.bottom - 1));
    EXPECT_EQ(Dropped().size(), 1u) << "bottom border";
    EXPECT_EQ(OldGot(WM_NCRBUTTONUP), 0);
    for (const WPARAM code : {WPARAM(HTCAPTION), WPARAM(HTSYSMENU)}) {
        Run(provider, &TsSkinProvider::WMNCRButtonDown, WM_NCRBUTTONDOWN, code, ScreenLParam(caption.x, caption.y));
        EXPECT_EQ(OldGot(WM_NCRBUTTONDOWN), 0) << "the press is dropped";
    }

    provider->CalcItems();
    ASSERT_GT(provider->IconRect().Width(), 0);
    {
        const POINT icon{window.left + provider->IconRect().Left + 2, window.top + provider->IconRect().Top + 2};
        Run(provider, &TsSkinProvider::WMNCLButtonDown, WM_NCLBUTTONDOWN, HTSYSMENU, ScreenLParam(icon.x, icon.y));
        ASSERT_EQ(Dropped().size(), 2u);
        const HWND handle = provider->Form->Handle();
        EXPECT_EQ(Dropped()[1], (TPoint{window.left + FormFrameWidth(handle, nullptr, false),
                                         window.top + provider->BorderHeight(true) + provider->IconRect().Height() +
                                             FormFrameHeight(handle, nullptr, false)}));
    }

    TsSkinProvider* frameless = MakeProvider(bsNone);
    Old.clear();
    Run(frameless, &TsSkinProvider::WMNCRButtonUp, WM_NCRBUTTONUP, HTCAPTION, ScreenLParam(70, 60));
    EXPECT_EQ(OldGot(WM_NCRBUTTONUP), 1);
    EXPECT_EQ(Dropped().size(), 2u);
}

// An MDI child whose main form is not skinned has nobody to repaint the
// menu line it closes or drops into: close and the key menu are dropped,
// other commands reach its own procedure.
TEST_F(CaptionMouse, AnMDIChildWithoutASkinnedMainFormDropsCloseAndTheKeyMenu) {
    std::unique_ptr<TForm> frame(Application().CreateForm<TForm>());
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 450);
    frame->Show();
    std::unique_ptr<TForm> child(Application().CreateForm<TForm>());
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(20, 20, 300, 200);
    auto* provider = new TsSkinProvider(child.get());
    ASSERT_EQ(MDISkinProvider, nullptr);
    std::vector<WPARAM> reached;
    const TAfterOld watch(provider, [&reached](const TMessage& m) {
        if (m.Msg == WM_SYSCOMMAND) reached.push_back(m.WParam);
    });
    for (const WPARAM command : {WPARAM(SC_CLOSE), WPARAM(SC_KEYMENU), WPARAM(SC_MINIMIZE)})
        SendMessageW(child->Handle(), WM_SYSCOMMAND, command, 0);
    EXPECT_EQ(reached, std::vector<WPARAM>{SC_MINIMIZE});
    EXPECT_TRUE(IsWindow(child->Handle()));
}

// --- Position changes and the maximized size -----------------------------------------------

// With snapping on, a form moved to within SnapBuffer of a work-area edge
// lands on that edge; farther away, or with snapping off, it goes where it was sent.
TEST_F(CaptionMouse, AFormMovedNearAWorkAreaEdgeLandsOnIt) {
    TsSkinProvider* provider = MakeProvider();
    provider->SetScreenSnap(true);
    provider->SetSnapBuffer(10);
    const TRect area = FormWorkArea(provider->Form);
    const int w = 400, h = 300;
    struct TCase {
        const char* name;
        POINT sent, landed;
        bool snap = true;
    };
    for (const TCase c : {
             TCase{"near the left", {area.Left + 9, 200}, {area.Left, 200}},
             TCase{"near the top", {200, area.Top + 7}, {200, area.Top}},
             TCase{"near the right", {area.Right - w - 9, 200}, {area.Right - w, 200}},
             TCase{"beyond the bottom", {200, area.Bottom - h + 9}, {200, area.Bottom - h}},
             TCase{"ten away", {area.Left + 10, 200}, {area.Left + 10, 200}},
             TCase{"snapping off", {area.Left + 9, 200}, {area.Left + 9, 200}, false},
         }) {
        SCOPED_TRACE(c.name);
        provider->SetScreenSnap(c.snap);
        WINDOWPOS pos{provider->Form->Handle(), nullptr, c.sent.x, c.sent.y, w, h, SWP_NOZORDER};
        Run(provider, &TsSkinProvider::WMWindowPosChanging, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        EXPECT_EQ(pos.x, c.landed.x);
        EXPECT_EQ(pos.y, c.landed.y);
    }
}

// The border form leaves the restored height in NormalBounds.Bottom and the
// restored width in NormalBounds.Right: the next move takes them (with the
// top or left from NormalBounds when the form stays in place), once.
TEST_F(CaptionMouse, TheRestoredSizeTheBorderFormKeptIsTakenAtTheNextMove) {
    TsSkinProvider* provider = MakeProvider();
    TForm* form = provider->Form;
    provider->NormalBounds = TRect{30, 20, 250, 180};
    struct TCase {
        const char* name;
        uint32_t bits;
        POINT sent;
        WINDOWPOS expected;
    };
    for (const TCase c : {
             TCase{"height, moved", 0x2000, {100, 120}, {nullptr, nullptr, 100, 120, 400, 180, 0}},
             TCase{"height, in place", 0x2000, {100, 50}, {nullptr, nullptr, 100, 20, 400, 330, 0}},
             TCase{"width, moved", 0x4000, {100, 120}, {nullptr, nullptr, 100, 120, 250, 300, 0}},
             TCase{"width, in place", 0x4000, {60, 120}, {nullptr, nullptr, 30, 120, 430, 300, 0}},
             TCase{"both", 0x6000, {100, 120}, {nullptr, nullptr, 100, 120, 250, 180, 0}},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(form->Left(), 60);
        ASSERT_EQ(form->Top(), 50);
        provider->FormState |= c.bits;
        WINDOWPOS pos{form->Handle(), nullptr, c.sent.x, c.sent.y, 400, 300, SWP_NOZORDER};
        Old.clear();
        Run(provider, &TsSkinProvider::WMWindowPosChanging, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        EXPECT_EQ(pos.x, c.expected.x);
        EXPECT_EQ(pos.y, c.expected.y);
        EXPECT_EQ(pos.cx, c.expected.cx);
        EXPECT_EQ(pos.cy, c.expected.cy);
        EXPECT_EQ(provider->FormState & 0x6000u, 0u) << "restored once";
        EXPECT_EQ(OldGot(WM_WINDOWPOSCHANGING), 0);
    }
}

// Maximized, the form's frame lies just outside its monitor's work area.
TEST_F(CaptionMouse, TheMaximizedSizeCoversTheWorkAreaWithTheFrameOutside) {
    struct TCase {
        const char* name;
        TFormBorderStyle border;
        bool adjusted;
    };
    for (const TCase c : {TCase{"sizeable", bsSizeable, true}, TCase{"single", bsSingle, true},
                          TCase{"no border", bsNone, false}}) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider(c.border);
        const TRect area = FormWorkArea(provider->Form);
        const int a = FormFrameWidth(provider->Form->Handle(), nullptr);
        MINMAXINFO info{};
        info.ptMaxPosition = POINT{-1234, -1234};
        info.ptMaxSize = POINT{1, 1};
        Old.clear();
        Run(provider, &TsSkinProvider::AdjustMaxInfo, WM_GETMINMAXINFO, 0, LPARAM(&info));
        EXPECT_EQ(OldGot(WM_GETMINMAXINFO), 1) << "the form's own procedure runs afterwards";
        if (!c.adjusted) {
            EXPECT_EQ(info.ptMaxPosition.x, -1234);
            continue;
        }
        EXPECT_EQ(info.ptMaxPosition.x, -a);
        EXPECT_EQ(info.ptMaxPosition.y, -a);
        EXPECT_EQ(info.ptMaxSize.x, area.Width() + 2 * a);
        EXPECT_EQ(info.ptMaxSize.y, area.Height() + 2 * a);
    }
}

// --- Moving and sizing ------------------------------------------------------------------------

class CaptionDrag : public CaptionMouse {
protected:
    void SetUp() override {
        CaptionMouse::SetUp();
        DesktopMouseMove(kDragAway);
        RunUntilIdle();
    }
    void TearDown() override {
        // The window that shows what is drawn on the screen stays once made.
        if (const HWND overlay = ScreenOverlay()) DestroyWindow(overlay);
        CaptionMouse::TearDown();
    }
    static HWND ScreenOverlay() {
        for (const HWND window : skinningtest::ThreadWindows())
            if (GetWndClassName(window) == u"OstrelScreenOverlay") return window;
        return nullptr;
    }
    // Presses the left button at From, moves through Via and releases there.
    static void Drag(POINT from, const std::vector<POINT>& via) {
        DesktopMouseMove(from);
        RunUntilIdle();
        DesktopMouseButton(TDesktopButton::Left, true, from);
        for (const POINT p : via) DesktopMouseMove(p);
        DesktopMouseButton(TDesktopButton::Left, false, via.back());
        RunUntilIdle();
    }
    static constexpr POINT kDragAway{900, 700};
};

// The sizing borders' hit codes, the points that find them on a window, and
// how a drag by (Dx, Dy) changes each side.
struct TEdgeCase {
    const char* name;
    int hit;
    double fx, fy;            // where on the window: 0 left/top, 1 right/bottom, 0.5 middle
    int left, top, right, bottom;  // 1: the side follows the pointer
};
constexpr TEdgeCase kEdgeCases[] = {
    {"left", HTLEFT, 0, 0.5, 1, 0, 0, 0},
    {"right", HTRIGHT, 1, 0.5, 0, 0, 1, 0},
    {"top", HTTOP, 0.5, 0, 0, 1, 0, 0},
    {"bottom", HTBOTTOM, 0.5, 1, 0, 0, 0, 1},
    {"top-left", HTTOPLEFT, 0, 0, 1, 1, 0, 0},
    {"top-right", HTTOPRIGHT, 1, 0, 0, 1, 1, 0},
    {"bottom-left", HTBOTTOMLEFT, 0, 1, 1, 0, 0, 1},
    {"bottom-right", HTBOTTOMRIGHT, 1, 1, 0, 0, 1, 1},
};

// Inside the frame, past the skin's cut-off corner pixels (outside the window's region).
POINT EdgePoint(const RECT& r, const TEdgeCase& c) {
    const auto along = [](int from, int to, double f) { return f == 0 ? from + 2 : f == 1 ? to - 3 : (from + to) / 2; };
    return POINT{along(r.left, r.right, c.fx), along(r.top, r.bottom, c.fy)};
}

RECT DraggedRect(const RECT& r, const TEdgeCase& c, int dx, int dy) {
    return RECT{r.left + c.left * dx, r.top + c.top * dy, r.right + c.right * dx, r.bottom + c.bottom * dy};
}

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

// In the standard mode a border drag runs the window system's size loop:
// the pressed side follows the pointer, and the frame image is made anew
// for the new size.
TEST_F(CaptionDrag, AnEdgeDragInStandardModeSizesThroughTheSizeLoop) {
    for (const TEdgeCase& c : {kEdgeCases[0], kEdgeCases[7]}) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider();
        const RECT before = WindowRectOf(provider->Form);
        const POINT from = EdgePoint(before, c);
        ASSERT_EQ(Run(provider, &TsSkinProvider::WMNCHitTest, WM_NCHITTEST, 0, ScreenLParam(from.x, from.y)), c.hit);
        Drag(from, {POINT{from.x + 15, from.y + 10}, POINT{from.x + 30, from.y + 20}});
        EXPECT_FALSE(DragActive);
        const RECT after = WindowRectOf(provider->Form);
        ExpectRect(after, DraggedRect(before, c, 30, 20));
        provider->HandleNCPaint();
        ASSERT_NE(provider->SkinData()->FCacheBmp, nullptr);
        EXPECT_EQ(provider->SkinData()->FCacheBmp->Width(), after.right - after.left);
        EXPECT_EQ(provider->SkinData()->FCacheBmp->Height(), after.bottom - after.top);
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (GetWindowRgn(provider->Form->Handle(), region) != RGN_ERROR) {
            RECT box{};
            GetRgnBox(region, &box);
            ExpectRect(box, RECT{0, 0, after.right - after.left, after.bottom - after.top});
        }
        DeleteObject(ToGdiObject(region));
        DesktopMouseMove(kDragAway);
        RunUntilIdle();
    }
}

// In border mode the form stays where it is while the rubber band is
// dragged, and takes its new place once, at the release.
TEST_F(CaptionDrag, ACaptionDragInBorderModeMovesTheFormOnceAtTheRelease) {
    TsSkinProvider* provider = MakeProvider();
    provider->SetResizeMode(rmBorder);
    const RECT before = WindowRectOf(provider->Form);
    const POINT from{before.left + 150, ButtonCentre(provider, provider->ButtonClose).y};
    RunUntilIdle();
    std::vector<RECT> positions;
    const TAfterOld watch(provider, [&positions, provider](const TMessage& m) {
        if (m.Msg == WM_WINDOWPOSCHANGED) positions.push_back(WindowRectOf(provider->Form));
    });
    Drag(from, {POINT{from.x + 20, from.y + 5}, POINT{from.x + 45, from.y + 25}});
    EXPECT_FALSE(DragActive);
    EXPECT_EQ(GetCapture(), nullptr);
    const RECT expected{before.left + 45, before.top + 25, before.right + 45, before.bottom + 25};
    ASSERT_EQ(positions.size(), 1u);
    ExpectRect(positions[0], expected);
    ExpectRect(WindowRectOf(provider->Form), expected);
}

// Through the desktop: a right click on the caption and Alt+Space each drop
// the skinned system menu once, and no menu of the window system's own opens.
TEST_F(CaptionDrag, TheRightButtonAndAltSpaceDropTheSkinnedSystemMenu) {
    ListenForSysMenu();
    TsSkinProvider* provider = MakeProvider();
    DesktopActivate(provider->Form->Handle());
    const RECT r = WindowRectOf(provider->Form);
    const POINT caption{r.left + 150, ButtonCentre(provider, provider->ButtonClose).y};
    DesktopMouseMove(caption);
    DesktopMouseButton(TDesktopButton::Right, true, caption);
    DesktopMouseButton(TDesktopButton::Right, false, caption);
    RunUntilIdle();
    ASSERT_EQ(Dropped().size(), 1u);
    EXPECT_EQ(Dropped()[0], (TPoint{caption.x, caption.y}));

    DesktopPressWith(VK_MENU, VK_SPACE, u" ");
    RunUntilIdle();
    ASSERT_EQ(Dropped().size(), 2u);
    EXPECT_EQ(Dropped()[1], (TPoint{r.left + FormFrameWidth(provider->Form->Handle(), nullptr),
                                     r.top + provider->BorderHeight(true) + provider->IconRect().Height()}));
    EXPECT_EQ(ModalLoopDepth(), 0);
}

// In border mode the rubber band is drawn inverted on the screen at the
// press, erased and drawn anew at each move, and gone after the release.
TEST_F(CaptionDrag, TheRubberBandIsInvertedOnTheScreenAndErasedAtEachMove) {
    TsSkinProvider* provider = MakeProvider();
    provider->SetResizeMode(rmBorder);
    DesktopActivate(provider->Form->Handle());
    const RECT r = WindowRectOf(provider->Form);
    const POINT from{r.left + 150, ButtonCentre(provider, provider->ButtonClose).y};
    DesktopMouseMove(from);
    RunUntilIdle();
    const HDC screen = GetDC(nullptr);
    const auto pixel = [screen](int x, int y) { return COLORREF(GetPixel(screen, x, y)) & 0xFFFFFF; };
    const auto inverted = [](COLORREF c) { return ~c & 0xFFFFFF; };
    // A point on the band's top line where it starts, and one where it goes (beside the form).
    const POINT first{r.left + 100, r.top}, second{r.right + 20, r.top + 25};
    const COLORREF firstBefore = pixel(first.x, first.y), secondBefore = pixel(second.x, second.y);

    DesktopMouseButton(TDesktopButton::Left, true, from);
    RunUntilIdle();
    EXPECT_TRUE(DragActive);
    EXPECT_EQ(pixel(first.x, first.y), inverted(firstBefore)) << "drawn around the form";
    EXPECT_EQ(pixel(second.x, second.y), secondBefore);

    DesktopMouseMove(POINT{from.x + 45, from.y + 25});
    RunUntilIdle();
    EXPECT_EQ(pixel(first.x, first.y), firstBefore) << "erased where it was";
    EXPECT_EQ(pixel(second.x, second.y), inverted(secondBefore)) << "drawn where it went";
    ExpectRect(WindowRectOf(provider->Form), r);

    DesktopMouseButton(TDesktopButton::Left, false, POINT{from.x + 45, from.y + 25});
    RunUntilIdle();
    EXPECT_FALSE(DragActive);
    // The band's last place is the moved form's outline: the overlay shows whether anything is left drawn.
    const HWND overlay = ScreenOverlay();
    EXPECT_TRUE(!overlay || !IsWindowVisible(overlay)) << "nothing is left on the screen";
    ReleaseDC(nullptr, screen);
}

// A double click during a border-mode drag ends the drag before it acts:
// the band is gone, the mouse free, and the form maximized.
TEST_F(CaptionDrag, ADoubleClickEndsABorderModeDrag) {
    TsSkinProvider* provider = MakeProvider();
    provider->SetResizeMode(rmBorder);
    const RECT r = WindowRectOf(provider->Form);
    const LPARAM caption = ScreenLParam(r.left + 150, ButtonCentre(provider, provider->ButtonClose).y);
    Run(provider, &TsSkinProvider::WMNCLButtonDown, WM_NCLBUTTONDOWN, HTCAPTION, caption);
    ASSERT_TRUE(DragActive);
    EXPECT_EQ(GetCapture(), provider->Form->Handle());
    Run(provider, &TsSkinProvider::WMNCLButtonDblClk, WM_NCLBUTTONDBLCLK, HTCAPTION, caption);
    EXPECT_FALSE(DragActive);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(IsZoomed(provider->Form->Handle()));
    const HWND overlay = ScreenOverlay();
    EXPECT_TRUE(!overlay || !IsWindowVisible(overlay));
}

// In border mode the side under the pointer at the press is the one that
// follows it, as far as the form's size constraints let it.
TEST_F(CaptionDrag, ABorderDragInBorderModeSizesThePressedSide) {
    for (const TEdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider();
        provider->SetResizeMode(rmBorder);
        const RECT before = WindowRectOf(provider->Form);
        const POINT from = EdgePoint(before, c);
        ASSERT_EQ(Run(provider, &TsSkinProvider::WMNCHitTest, WM_NCHITTEST, 0, ScreenLParam(from.x, from.y)), c.hit);
        int moves = 0;
        const TAfterOld watch(provider, [&moves](const TMessage& m) { moves += m.Msg == WM_WINDOWPOSCHANGED; });
        Drag(from, {POINT{from.x - 10, from.y + 6}, POINT{from.x - 30, from.y + 20}});
        EXPECT_EQ(moves, 1);
        ExpectRect(WindowRectOf(provider->Form), DraggedRect(before, c, -30, 20));
        DesktopMouseMove(kDragAway);
        RunUntilIdle();
    }
    // The constraints hold the left side back.
    TsSkinProvider* provider = MakeProvider();
    provider->SetResizeMode(rmBorder);
    provider->Form->Constraints()->SetMinWidth(250);
    const RECT before = WindowRectOf(provider->Form);
    const POINT from = EdgePoint(before, kEdgeCases[0]);
    Drag(from, {POINT{from.x + 100, from.y}, POINT{from.x + 200, from.y}});
    ExpectRect(WindowRectOf(provider->Form), RECT{before.right - 250, before.top, before.right, before.bottom});
}

} // namespace captionmousetest
