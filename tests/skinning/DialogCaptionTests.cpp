// The caption buttons and mouse of a skinned standard dialog: the hit test of
// its title band and outer edge, hot and pressed buttons, what a press and
// release on each button does, the system menu dropped from the icon, the
// immediate repaint of one button, and dragging by the caption.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "PixelProbes.h"
#include "DialogWndFixture.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/dialogs/DialogSystemMenu.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/SkinManagerOptions.h"

namespace dialogcaptiontest {

using skinningtest::kCaptioned;
using skinningtest::kModalFrame;
constexpr DWORD kAllBoxes = kCaptioned | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// A system menu that notes where it is dropped, then runs its menu loop,
// which a queued Escape ends.
class TNotingSysMenu : public TacSystemMenu {
public:
    using TacSystemMenu::TacSystemMenu;
    void Popup(int x, int y) override {
        dropped.push_back(TPoint{x, y});
        window = WindowHandle();
        DesktopPress(VK_ESCAPE);
        TacSystemMenu::Popup(x, y);
    }
    std::vector<TPoint> dropped;
    HWND window = nullptr;
};

// A wrapped dialog seen from the mouse: hit tests, presses and releases at
// points of its window, and the system commands that reached its own procedure.
struct TMouseDialog {
    HWND window;
    TacDialogWnd& wrapper;
    skinningtest::TRecordingProc& own;

    TsCaptionButton& Button(int code) const { return *wrapper.ButtonOfHT(code); }
    // Window coordinates to the screen point of a mouse message.
    LPARAM At(TPoint p) const {
        RECT r{};
        GetWindowRect(window, &r);
        return MAKELPARAM(WORD(r.left + p.X), WORD(r.top + p.Y));
    }
    LRESULT Hit(TPoint p) const { return SendMessageW(window, WM_NCHITTEST, 0, At(p)); }
    void Press(int code, TPoint p) const { SendMessageW(window, WM_NCLBUTTONDOWN, WPARAM(code), At(p)); }
    void Release(int code, TPoint p) const { SendMessageW(window, WM_NCLBUTTONUP, WPARAM(code), At(p)); }
    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> commands;
        for (const TMessage& m : own.messages)
            if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
        return commands;
    }
    // A point of the band between the icon and the buttons.
    TPoint CaptionGap() const {
        return {(wrapper.IconRect().Right + wrapper.ButtonClose.Rect.Left) / 2, Centre(wrapper.ButtonClose.Rect).Y};
    }
    // The cached image made anew and put on the window.
    void Rebuild() const {
        wrapper.SkinData->BGChanged = true;
        wrapper.PaintAll();
        SendMessageW(window, WM_NCPAINT, 0, 0);
    }
};

class DialogCaption : public skinningtest::TDialogWndTest {
protected:
    void TearDown() override {
        DialogCaptionBtnPressed = false;
        FreeGlowEffects(true);
        TDialogWndTest::TearDown();
    }

    // A shown dialog of that style, its image built and on the screen.
    TMouseDialog MakeDialog(DWORD style, DWORD exStyle = 0) {
        const TWrapped made = Make(style, exStyle, true);
        const TMouseDialog d{made.dialog, *made.wrapper, *made.original};
        d.Rebuild();
        return d;
    }
    static TNotingSysMenu& NoteSysMenu(const TMouseDialog& d) {
        delete d.wrapper.SystemMenu;
        auto* menu = new TNotingSysMenu(nullptr);
        menu->FOwner = &d.wrapper;
        d.wrapper.SystemMenu = menu;
        return *menu;
    }
};

// --- The hit test -------------------------------------------------------------------------------

enum class TPlace { Icon, Close, Max, Min, Help, Gap };

TEST_F(DialogCaption, EachPlaceOfTheTitleBandAnswersItsCode) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        TPlace at;
        LRESULT code;
    };
    const TCase cases[] = {
        {"icon", kAllBoxes, 0, TPlace::Icon, HTSYSMENU},
        {"close", kAllBoxes, 0, TPlace::Close, HTCLOSE},
        {"maximize", kAllBoxes, 0, TPlace::Max, HTMAXBUTTON},
        {"minimize", kAllBoxes, 0, TPlace::Min, HTMINBUTTON},
        {"between icon and buttons", kAllBoxes, 0, TPlace::Gap, HTCAPTION},
        {"help without minimize and maximize", kCaptioned, WS_EX_CONTEXTHELP, TPlace::Help, HTHELP},
        {"close beside help", kCaptioned, WS_EX_CONTEXTHELP, TPlace::Close, HTCLOSE},
        // The help button's place is the third here, where a maximize box would put the minimize button.
        {"help after a minimize button", kCaptioned | WS_MINIMIZEBOX, WS_EX_CONTEXTHELP, TPlace::Help, HTHELP},
        {"minimize without maximize", kCaptioned | WS_MINIMIZEBOX, WS_EX_CONTEXTHELP, TPlace::Min, HTMINBUTTON},
        // A dialog frame cannot be maximized: its maximize button is only drawn.
        {"maximize of a dialog frame", kAllBoxes | kModalFrame, 0, TPlace::Max, HTCAPTION},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMouseDialog d = MakeDialog(c.style, c.exStyle);
        TacDialogWnd& w = d.wrapper;
        const TPoint at = c.at == TPlace::Icon    ? Centre(w.IconRect())
                          : c.at == TPlace::Close ? Centre(w.ButtonClose.Rect)
                          : c.at == TPlace::Max   ? Centre(w.ButtonMax.Rect)
                          : c.at == TPlace::Min   ? Centre(w.ButtonMin.Rect)
                          : c.at == TPlace::Help  ? Centre(w.ButtonHelp.Rect)
                                                  : d.CaptionGap();
        ASSERT_GT(at.X, 0) << "the place is laid out";
        EXPECT_EQ(d.Hit(at), c.code);
    }
}

// A dialog with context help and neither box shows close and help, side by
// side at the right; the release on help asks for context help.
TEST_F(DialogCaption, HelpShowsBesideCloseAndItsReleaseAsksForContextHelp) {
    const TMouseDialog d = MakeDialog(kCaptioned, WS_EX_CONTEXTHELP);
    TacDialogWnd& w = d.wrapper;
    ASSERT_GT(w.ButtonHelp.Rect.Width(), 0);
    EXPECT_LT(w.ButtonHelp.Rect.Right, w.ButtonClose.Rect.Left + 1);
    const TPoint help = Centre(w.ButtonHelp.Rect), close = Centre(w.ButtonClose.Rect);
    EXPECT_EQ(skinningtest::WindowPixel(d.window, help.X, help.Y), skinningtest::TitleGlyphColours("BICONHELP")[0]);
    EXPECT_EQ(skinningtest::WindowPixel(d.window, close.X, close.Y),
              skinningtest::TitleGlyphColours("BICLOSEALONE")[0]);

    ASSERT_EQ(d.Hit(help), HTHELP);
    d.Press(HTHELP, help);
    EXPECT_EQ(w.ButtonHelp.State, 2);
    d.Release(HTHELP, help);
    EXPECT_EQ(d.Commands(), std::vector<WPARAM>{SC_CONTEXTHELP});
    EXPECT_EQ(w.ButtonHelp.State, 0);
    EXPECT_EQ(w.CurrentHT, 0);
}

// The hot button stays hot over a part of the band that holds no button:
// only the dialog's answer to the hit test lets it go.
TEST_F(DialogCaption, ABandPointOverNoButtonAnswersTheCaptionAndLeavesTheHotButton) {
    const TMouseDialog d = MakeDialog(kAllBoxes);
    TacDialogWnd& w = d.wrapper;
    ASSERT_EQ(d.Hit(Centre(w.ButtonMax.Rect)), HTMAXBUTTON);
    ASSERT_EQ(w.ButtonMax.State, 1);
    for (const TPoint p : {d.CaptionGap(), TPoint{w.ButtonMin.Rect.Left - 1, Centre(w.ButtonMin.Rect).Y}}) {
        TMessage m{WM_NCHITTEST, 0, d.At(p), 0};
        EXPECT_EQ(w.HTProcess(m), HTCAPTION);
        EXPECT_EQ(w.CurrentHT, HTMAXBUTTON);
        EXPECT_EQ(w.ButtonMax.State, 1);
    }
}

// A dialog without a caption has no title band: where its icon and buttons
// would be, the dialog's own procedure answers.
TEST_F(DialogCaption, ACaptionlessDialogHasNoTitleBand) {
    const TMouseDialog d = MakeDialog(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    const int frame = FormFrameWidth(d.window, nullptr, true);
    for (const TPoint p : {TPoint{frame + 4, frame + 4}, TPoint{skinningtest::kDialogBounds.Width() / 2, frame + 2},
                           TPoint{skinningtest::kDialogBounds.Width() - frame - 10, frame + 4}})
        EXPECT_EQ(d.Hit(p), HTCLIENT) << p.X << "," << p.Y;
    EXPECT_EQ(d.wrapper.CurrentHT, 0);
}

// Zoomed, the dialog lets the mouse through along its outer edge: two pixels
// at the left and top, four at the right and bottom.
TEST_F(DialogCaption, AZoomedDialogIsTransparentAlongItsOuterEdge) {
    const TMouseDialog d = MakeDialog(kAllBoxes | WS_THICKFRAME);
    TacDialogWnd& w = d.wrapper;
    ShowWindow(d.window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(d.window));
    d.Rebuild();
    RECT r{};
    GetWindowRect(d.window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int bandTop = (w.BorderHeight() + w.CaptionHeight(true) - w.ButtonHeight(w.ButtonClose.ImageIndex)) / 2;
    ASSERT_GE(bandTop, 2) << "the top edge lies above the button band";
    const int midX = width / 3, midY = height / 2;
    struct TCase {
        TPoint at;
        bool through;
    };
    const TCase cases[] = {
        {{0, midY}, true},         {{1, midY}, true},          {{2, midY}, false},
        {{midX, 0}, true},         {{midX, 1}, true},          {{midX, 2}, false},
        {{width - 1, midY}, true}, {{width - 4, midY}, true},  {{width - 5, midY}, false},
        {{midX, height - 1}, true}, {{midX, height - 4}, true}, {{midX, height - 5}, false},
    };
    for (const TCase& c : cases) {
        // An edge point lets the hot button go.
        ASSERT_EQ(d.Hit(Centre(w.ButtonClose.Rect)), HTCLOSE);
        const LRESULT code = d.Hit(c.at);
        EXPECT_EQ(code == HTTRANSPARENT, c.through) << c.at.X << "," << c.at.Y;
        EXPECT_EQ(w.ButtonClose.State, 0) << c.at.X << "," << c.at.Y;
    }
    ShowWindow(d.window, SW_RESTORE);
    EXPECT_NE(d.Hit(TPoint{0, midY}), HTTRANSPARENT) << "only while zoomed";
}

// --- Presses and releases -----------------------------------------------------------------------

TEST_F(DialogCaption, APressAndReleaseOnEachButtonRunsItsCommand) {
    struct TCase {
        const char* name;
        int code;
        WPARAM command;
    };
    const TCase cases[] = {
        {"minimize", HTMINBUTTON, SC_MINIMIZE},
        {"maximize", HTMAXBUTTON, SC_MAXIMIZE},
        {"close", HTCLOSE, SC_CLOSE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMouseDialog d = MakeDialog(kAllBoxes | WS_THICKFRAME);
        const TPoint at = Centre(d.Button(c.code).Rect);
        ASSERT_EQ(d.Hit(at), c.code);
        d.Press(c.code, at);
        EXPECT_EQ(d.Button(c.code).State, 2);
        EXPECT_TRUE(d.Commands().empty()) << "nothing before the release";
        d.Release(c.code, at);
        EXPECT_EQ(d.Commands(), std::vector<WPARAM>{c.command});
        if (c.code == HTMINBUTTON) {
            EXPECT_TRUE(IsIconic(d.window));
        }
        if (c.code == HTMAXBUTTON) {
            EXPECT_TRUE(IsZoomed(d.window));
        }
        if (c.code == HTCLOSE) {
            EXPECT_FALSE(IsWindowVisible(d.window));
        }
        EXPECT_FALSE(DialogCaptionBtnPressed);
    }
}

// Iconic, the minimize place is a restore button: it answers even though
// minimizing is disabled, and its release restores the dialog.
TEST_F(DialogCaption, AnIconicDialogsMinimizePlaceRestoresIt) {
    const TMouseDialog d = MakeDialog(kAllBoxes);
    TacDialogWnd& w = d.wrapper;
    ShowWindow(d.window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(d.window));
    d.Rebuild();
    ASSERT_FALSE(w.EnabledMin());
    const TPoint at = Centre(w.ButtonMin.Rect);
    ASSERT_EQ(d.Hit(at), HTMINBUTTON);
    d.Press(HTMINBUTTON, at);
    d.Release(HTMINBUTTON, at);
    EXPECT_EQ(d.Commands(), std::vector<WPARAM>{SC_RESTORE});
    EXPECT_FALSE(IsIconic(d.window));
}

// Moving changes the hot button, which forgets the press: a release then
// does nothing, on the pressed button or elsewhere.
TEST_F(DialogCaption, APressMovedOffItsButtonAndReleasedDoesNothing) {
    enum class TTo { Gap, Other };
    struct TCase {
        const char* name;
        int pressed;
        TTo movedTo;
        bool movedBack;
    };
    const TCase cases[] = {
        {"close, to the caption and back", HTCLOSE, TTo::Gap, true},
        {"close, to maximize", HTCLOSE, TTo::Other, false},
        {"minimize, to the caption and back", HTMINBUTTON, TTo::Gap, true},
        {"maximize, to minimize and back", HTMAXBUTTON, TTo::Other, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMouseDialog d = MakeDialog(kAllBoxes | WS_THICKFRAME);
        const TPoint button = Centre(d.Button(c.pressed).Rect);
        const int otherCode = c.pressed == HTMAXBUTTON ? HTMINBUTTON : HTMAXBUTTON;
        const TPoint other = c.movedTo == TTo::Gap ? d.CaptionGap() : Centre(d.Button(otherCode).Rect);
        ASSERT_EQ(d.Hit(button), c.pressed);
        d.Press(c.pressed, button);
        d.Hit(other);
        const TPoint releaseAt = c.movedBack ? button : other;
        const LRESULT releaseCode = d.Hit(releaseAt);
        d.Release(int(releaseCode), releaseAt);
        EXPECT_TRUE(d.Commands().empty());
        EXPECT_TRUE(IsWindowVisible(d.window));
        EXPECT_FALSE(IsIconic(d.window) || IsZoomed(d.window));
    }
}

// A release reaches the dialog's own handling unless a caption button takes
// it; a client-area release carries key states, never a caption code.
TEST_F(DialogCaption, OnlyCaptionButtonReleasesAreKeptFromTheDialog) {
    struct TCase {
        const char* name;
        UINT msg;
        WPARAM wParam;
        bool passed;
    };
    const TCase cases[] = {
        {"caption", WM_NCLBUTTONUP, HTCAPTION, true},
        {"client, Ctrl held", WM_LBUTTONUP, MK_CONTROL, true},
        {"client, Shift and the middle button held", WM_LBUTTONUP, MK_SHIFT | MK_MBUTTON, true},
        {"close, not pressed before", WM_NCLBUTTONUP, HTCLOSE, false},
        {"maximize, not pressed before", WM_NCLBUTTONUP, HTMAXBUTTON, false},
    };
    const TMouseDialog d = MakeDialog(kAllBoxes | WS_THICKFRAME);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        d.own.messages.clear();
        SendMessageW(d.window, c.msg, c.wParam, MAKELPARAM(40, 40));
        EXPECT_EQ(d.own.Count(c.msg), c.passed ? 1 : 0);
        EXPECT_TRUE(d.Commands().empty());
    }
}

// A press on the icon drops the skinned system menu below it, for the
// dialog; the menu's loop ends with Escape.
TEST_F(DialogCaption, APressOnTheIconDropsTheSystemMenuBelowIt) {
    const TMouseDialog d = MakeDialog(kAllBoxes);
    TNotingSysMenu& menu = NoteSysMenu(d);
    const TPoint icon = Centre(d.wrapper.IconRect());
    ASSERT_EQ(d.Hit(icon), HTSYSMENU);
    d.Press(HTSYSMENU, icon);
    RECT r{};
    GetWindowRect(d.window, &r);
    const TPoint expected{r.left + FormFrameWidth(d.window, nullptr, true),
                          r.top + d.wrapper.BorderHeight() + GetSystemMetrics(SM_CYSMICON)};
    ASSERT_EQ(menu.dropped.size(), 1u);
    EXPECT_EQ(menu.dropped[0], expected);
    EXPECT_EQ(menu.window, d.window);
    EXPECT_EQ(d.wrapper.CurrentHT, 0);
    EXPECT_EQ(ModalLoopDepth(), 0);
}

// --- Repainting one button ----------------------------------------------------------------------

// A button repainted at once, back from hot or pressed, shows the pixels a
// freshly built image gives it: the title under it comes back first. On an
// inactive dialog the normal glyphs are dimmed over that title.
TEST_F(DialogCaption, AButtonRepaintedAtOnceShowsWhatAFreshImageShows) {
    struct TCase {
        const char* name;
        bool active;
        int via;  // the state the button passes through
    };
    const TCase cases[] = {
        {"inactive, back from hot", false, 1},
        {"inactive, back from pressed", false, 2},
        {"active, back from hot", true, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMouseDialog d = MakeDialog(kAllBoxes | WS_THICKFRAME, WS_EX_CONTEXTHELP);
        TacDialogWnd& w = d.wrapper;
        w.FFormActive = c.active;
        d.Rebuild();
        TBitmap fresh;
        fresh.Assign(w.SkinData->FCacheBmp);
        for (const int code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP}) {
            SCOPED_TRACE(code);
            if (c.via == 1) w.SetHotHT(code, true);
            else w.SetPressedHT(code);
            w.SetHotHT(0, true);
            const TRect r = w.ButtonOfHT(code)->Rect;
            ASSERT_GT(r.Width(), 0);
            int differing = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    differing += skinningtest::BitmapPixel(w.SkinData->FCacheBmp, x, y) !=
                                 skinningtest::BitmapPixel(&fresh, x, y);
            EXPECT_EQ(differing, 0) << "pixels of the image unlike the fresh one";
            for (const TPoint p : {Centre(r), r.TopLeft(), TPoint{r.Right - 1, r.Bottom - 1}})
                EXPECT_EQ(skinningtest::WindowPixel(d.window, p.X, p.Y), skinningtest::BitmapPixel(&fresh, p.X, p.Y))
                    << "on the screen at " << p.X << "," << p.Y;
        }
    }
}

// --- Dragging ------------------------------------------------------------------------------------

// With translucent dragging on, a caption drag at full opacity is the window
// system's own, the dialog never layered; below it the dialog turns layered
// for the system's move loop only. Either way it moves with the mouse.
TEST_F(DialogCaption, ACaptionDragIsTranslucentOnlyBelowFullOpacity) {
    struct TCase {
        const char* name;
        uint8_t blendValue;
        bool translucent;
    };
    const TCase cases[] = {{"full opacity", 255, false}, {"translucent", 170, true}};
    TacBlendOnMoving& blend = *Manager().AnimEffects->BlendOnMoving;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        blend.Active = true;
        blend.BlendValue = c.blendValue;
        const TMouseDialog d = MakeDialog(kAllBoxes);
        DesktopActivate(d.window);
        RunUntilIdle();
        RECT before{};
        GetWindowRect(d.window, &before);
        const TPoint gap = d.CaptionGap();
        const POINT from{before.left + gap.X, before.top + gap.Y};
        DesktopMouseMove(from);
        RunUntilIdle();
        d.own.messages.clear();
        DesktopMouseButton(TDesktopButton::Left, true, from);
        DesktopMouseMove(POINT{from.x + 20, from.y + 10});
        DesktopMouseMove(POINT{from.x + 40, from.y + 30});
        DesktopMouseButton(TDesktopButton::Left, false, POINT{from.x + 40, from.y + 30});
        RunUntilIdle();
        blend.Active = false;

        RECT after{};
        GetWindowRect(d.window, &after);
        EXPECT_EQ(after.left, before.left + 40);
        EXPECT_EQ(after.top, before.top + 30);
        EXPECT_EQ(d.Commands(), std::vector<WPARAM>{SC_MOVE | HTCAPTION}) << "one move loop";
        // Where the dialog's layered style changed, against the move loop.
        std::vector<UINT> order;
        for (const TMessage& m : d.own.messages)
            if ((m.Msg == WM_STYLECHANGED && int(m.WParam) == GWL_EXSTYLE) || m.Msg == WM_ENTERSIZEMOVE ||
                m.Msg == WM_EXITSIZEMOVE)
                order.push_back(m.Msg);
        const std::vector<UINT> expected =
            c.translucent ? std::vector<UINT>{WM_STYLECHANGED, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_STYLECHANGED}
                          : std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE};
        EXPECT_EQ(order, expected);
        EXPECT_EQ(GetWindowLongW(d.window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        EXPECT_EQ(d.wrapper.FormState & kFormStateBlendMoving, 0u);
    }
}

} // namespace dialogcaptiontest
