// The caption buttons of a skinned form: which glyph each takes, how they
// are painted in their states, hot and pressed tracking, the hints of user
// title buttons, and the provider's answer to WM_NCHITTEST.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "ToolTipEffects.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/input/Input.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/SkinData.h"
#include "skins/SkinProviderDouble.h"
#include "skins/SkinManagerOptions.h"

namespace captionbuttonstest {

// Shows real forms, attaches a skin provider to each, and checks the hit codes, button states and
// pixels it produces. A test usually makes a form, provides it, changes menu or title buttons,
// rebuilds the frame image, and then asks for a hit test or sets the hot or pressed code. Painting
// lays out the button rectangles, so they are read after a rebuild. Points are window coordinates
// and are turned into screen coordinates where a message needs them. The pressed flag, the glow
// list and the active MDI child are globals shared between tests and have to be put back.
constexpr int kFormLeft = 60, kFormTop = 50, kFormWidth = 400, kFormHeight = 300;

// A system menu whose answers a test may override one by one.
class TScriptedSysMenu : public TsSystemMenu {
public:
    // The provider goes on to the real menu, which still answers whatever a test leaves unset.
    explicit TScriptedSysMenu(TsSkinProvider* provider) : TsSystemMenu(provider) {}

    // An empty optional falls through to the real answer. The base method is called in both cases,
    // because value_or evaluates its argument first.
    bool VisibleMax() override { return visibleMax.value_or(TsSystemMenu::VisibleMax()); }
    bool EnabledMax() override { return enabledMax.value_or(TsSystemMenu::EnabledMax()); }
    bool EnabledMin() override { return enabledMin.value_or(TsSystemMenu::EnabledMin()); }
    bool EnabledRestore() override { return enabledRestore.value_or(TsSystemMenu::EnabledRestore()); }

    std::optional<bool> visibleMax, enabledMax, enabledMin, enabledRestore;
};

// Halves round down: {10, 4, 31, 25} gives (20, 14). An empty rectangle still yields a point, so
// tests check the width first where a button might not have been laid out.
TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// The vector is indexed by button state: 0 normal, 1 hot, 2 pressed.
const std::vector<TColor>& Glyph(const char* key) { return skinningtest::TitleGlyphColours(key); }

// Colours equal but for the rounding of a blend (one step a channel).
bool Near(TColor a, TColor b) {
    // Channels are compared one by one, so a step in one cannot hide in its neighbour. 0x102030
    // and 0x112030 are near, 0x102030 and 0x122030 are not; the top byte is ignored.
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 1) return false;
    return true;
}

// The half blend a faded glyph pixel shows over the caption.
TColor Faded(TColor glyph, TColor under) {
    // Averages each channel separately and rounds down: 200 over 101 gives 150. Another way of
    // rounding may differ by one, so results are compared with Near.
    TColor result = 0;
    for (int shift : {0, 8, 16})
        result |= TColor(((int(glyph >> shift & 0xFF) + int(under >> shift & 0xFF)) / 2) << shift);
    return result;
}

// Owns the forms of a test and offers the steps its tests are built from: make a form, provide it,
// rebuild, and then probe by hit test, mouse move or pixel.
class CaptionButtons : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        // Set by pressing a caption button and not cleared by these tests' own messages. Left on,
        // it would keep the buttons of the next test from becoming hot.
        CaptionBtnPressed = false;
        // The forms go while the base fixture is still up; its own teardown comes last.
        forms_.clear();
        // Hidden glows leave their slots behind: later tests start with none.
        FreeGlowEffects(true);
        TSkinningTest::TearDown();
    }

    // A shown 400 x 300 form of that border style and border icons at (60, 50).
    TForm* MakeForm(TFormBorderStyle style = bsSizeable,
                    TBorderIcons icons = TBorderIcons{biSystemMenu, biMinimize, biMaximize}) {
        // The fixture keeps ownership, so the returned pointer is good until TearDown, and a test
        // may make several forms.
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(style);
        form->SetBorderIcons(icons);
        form->SetBounds(kFormLeft, kFormTop, kFormWidth, kFormHeight);
        form->SetCaption(u"Wa");
        form->Show();
        return form;
    }
    // The form's provider, its frame image built (the caption laid out).
    static TsSkinProvider& Provide(TForm* form) {
        // Made for the form and not deleted by the tests. The frame image is built at once because
        // the button rectangles are empty or out of date before it.
        auto* provider = new TsSkinProvider(form);
        Rebuild(*provider);
        return *provider;
    }
    static void Rebuild(TsSkinProvider& provider) {
        // Marks the background as changed before painting, so that PaintAll builds the image anew
        // with whatever the test has just altered.
        provider.SkinData()->BGChanged = true;
        provider.PaintAll();
    }
    // The provider's system menu replaced by a scripted one.
    static TScriptedSysMenu& Script(TsSkinProvider& provider) {
        // The old menu is gone after this, so a pointer to it taken earlier must not be used. The
        // frame image is not rebuilt here; callers do that once the answers are set.
        delete provider.SystemMenu;
        auto* menu = new TScriptedSysMenu(&provider);
        provider.SystemMenu = menu;
        return *menu;
    }
    // A pixel of the frame image, and the clean caption under it (the kept strip).
    static TColor ImagePixel(TsSkinProvider& provider, TPoint p) {
        return skinningtest::BitmapPixel(provider.SkinData()->FCacheBmp, p.X, p.Y);
    }
    static TColor CleanPixel(TsSkinProvider& provider, TPoint p) {
        // The strip ends one pixel before the caption's right end. With a caption of 400 and a
        // strip of 120 it starts at 279, so x = 300 is column 21 of the strip. Points left of the
        // strip have no clean pixel.
        const int stripLeft = provider.CaptionWidth() - 1 - provider.TempBmp->Width();
        return skinningtest::BitmapPixel(provider.TempBmp, p.X - stripLeft, p.Y);
    }
    // The frame image on the screen, nothing left pending.
    // (The first frame painting may give the window its region, which asks for another.)
    static void ShowFrame(TsSkinProvider& provider) {
        provider.HandleNCPaint();
        RedrawWindow(provider.Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        provider.HandleNCPaint();
    }
    // What the form shows at a point of its window.
    static TColor ScreenPixel(TsSkinProvider& provider, TPoint p) {
        return skinningtest::WindowPixel(provider.Form->Handle(), p.X, p.Y);
    }
    static TsTitleButton* AddTitleButton(TsSkinProvider& provider) {
        return static_cast<TsTitleButton*>(provider.TitleButtons()->Add());
    }
    // The hit test at a point of the window (window coordinates).
    static int HitAt(TsSkinProvider& provider, TPoint p) {
        // The message carries screen coordinates, so the window's corner is added: with the form
        // at (60, 50), the point (0, 150) is sent as (60, 200). HitTest is called directly,
        // without the window's message route.
        RECT frame{};
        GetWindowRect(provider.Form->Handle(), &frame);
        const TMessage message{WM_NCHITTEST, 0, MAKELPARAM(WORD(frame.left + p.X), WORD(frame.top + p.Y)), 0};
        return provider.HitTest(message);
    }
    // WM_NCMOUSEMOVE at a point of the window through HandleNCMouseMove; the message after it.
    static TMessage MoveTo(TsSkinProvider& provider, TPoint p) {
        RECT frame{};
        GetWindowRect(provider.Form->Handle(), &frame);
        // Starts with HTNOWHERE, so a hit code found in WParam afterwards was written by the
        // provider. The message is passed on as a variable and returned for that check.
        TMessage message{WM_NCMOUSEMOVE, HTNOWHERE, MAKELPARAM(WORD(frame.left + p.X), WORD(frame.top + p.Y)), 0};
        provider.HandleNCMouseMove(message);
        return message;
    }
    // The messages the provider hands to the form's previous procedure from now on.
    static std::shared_ptr<std::vector<UINT>> SpyOnOldProc(TsSkinProvider& provider) {
        // Shared because the lambda stays in the provider after this function returns, while the
        // test reads the same list.
        auto seen = std::make_shared<std::vector<UINT>>();
        // The earlier procedure is captured before the member is overwritten, so messages are
        // noted and then still reach it.
        provider.OldWndProc = [seen, old = provider.OldWndProc](TMessage& message) {
            seen->push_back(message.Msg);
            old(message);
        };
        return seen;
    }

private:
    // Cleared by TearDown and not left to the destructor, which would run after the manager's
    // teardown.
    std::vector<std::unique_ptr<TForm>> forms_;
};

// --- The hit test -----------------------------------------------------------------------------

TEST_F(CaptionButtons, HitTestAnswersEachPartOfASizeableForm) {
    TForm* form = MakeForm(bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize, biHelp});
    // Added before the provider paints, so the frame has a menu line to lay out and to hit.
    skinningtest::AddMenu(form);
    TsSkinProvider& provider = Provide(form);
    provider.SetGripMode(gmRightBottom);
    TsTitleButton* enabled = AddTitleButton(provider);
    TsTitleButton* disabled = AddTitleButton(provider);
    // Disabled but still visible: it takes up its place, yet a hit on it counts as the caption.
    disabled->SetEnabled(false);
    // The title buttons came after the first layout and have no usable rectangles until the frame
    // is built again.
    Rebuild(provider);
    ASSERT_GT(provider.IconRect().Width(), 0) << "the title icon shows";

    const HWND window = form->Handle();
    const int frame = FormFrameWidth(window, nullptr, true);
    const int captionMiddle = frame + SysCaptionHeight(form) / 2;
    // Measured down the window: frame, caption, then half the menu line, plus one pixel to be past
    // its upper edge.
    const int menuMiddle = frame + provider.CaptionHeight() + provider.MenuHeight() / 2 + 1;
    const int grip = Manager().ConstData.GripRightBottom;
    // Without a grip image in the skin there would be no grip position to test.
    ASSERT_TRUE(Manager().IsValidImgIndex(grip));
    const TPoint gripAt = provider.GripPosition(grip);
    struct TCase {
        const char* name;
        TPoint at;
        int code;
    };
    // One point for each part. The user button answers the base code plus its index, here 0. Two
    // pixels into the grip the answer is the sizing corner, although the point lies inside the
    // client area; one pixel to its left it is the client again.
    const TCase cases[] = {
        {"close", Centre(provider.ButtonClose.Rect), HTCLOSE},
        {"maximize", Centre(provider.ButtonMax.Rect), HTZOOM},
        {"minimize", Centre(provider.ButtonMin.Rect), HTREDUCE},
        {"help", Centre(provider.ButtonHelp.Rect), HTHELP},
        {"title button", Centre(enabled->Data.Rect), int(kHitUserButton)},
        {"disabled title button", Centre(disabled->Data.Rect), HTCAPTION},
        {"icon", Centre(provider.IconRect()), HTSYSMENU},
        {"caption", TPoint{kFormWidth / 3, captionMiddle}, HTCAPTION},
        {"menu line", TPoint{kFormWidth / 3, menuMiddle}, HTMENU},
        {"client", TPoint{kFormWidth / 2, kFormHeight / 2}, HTCLIENT},
        {"grip", TPoint{gripAt.X + 2, gripAt.Y + 2}, HTBOTTOMRIGHT},
        {"left of the grip", TPoint{gripAt.X - 1, gripAt.Y + 2}, HTCLIENT},
        {"left edge", TPoint{0, kFormHeight / 2}, HTLEFT},
        {"right edge", TPoint{kFormWidth - 1, kFormHeight / 2}, HTRIGHT},
        {"top edge", TPoint{kFormWidth / 3, 0}, HTTOP},
        {"bottom edge", TPoint{kFormWidth / 2, kFormHeight - 1}, HTBOTTOM},
        {"top-left corner", TPoint{0, 0}, HTTOPLEFT},
        {"top-right corner", TPoint{kFormWidth - 1, 0}, HTTOPRIGHT},
        {"bottom-left corner", TPoint{0, kFormHeight - 1}, HTBOTTOMLEFT},
        {"bottom-right corner", TPoint{kFormWidth - 1, kFormHeight - 1}, HTBOTTOMRIGHT},
    };
    for (const TCase& c : cases) EXPECT_EQ(HitAt(provider, c.at), c.code) << c.name;
}

// A hidden title button keeps its place among the caption items: the one
// after it still answers its own index.
TEST_F(CaptionButtons, HiddenTitleButtonKeepsTheIndexOfTheNext) {
    TsSkinProvider& provider = Provide(MakeForm());
    // It holds index 0 although it shows nothing, so the visible button after it answers the base
    // code plus 1.
    AddTitleButton(provider)->SetVisible(false);
    TsTitleButton* shown = AddTitleButton(provider);
    Rebuild(provider);
    EXPECT_EQ(HitAt(provider, Centre(shown->Data.Rect)), int(kHitUserButton) + 1);
}

// Scripts the system menu's answers and checks which buttons still give their own code. Where they
// do not, the click falls to the caption, so the window can be dragged there.
TEST_F(CaptionButtons, DisabledSystemButtonsAnswerTheCaption) {
    struct TCase {
        const char* name;
        std::optional<bool> visibleMax, enabledMax, enabledMin, enabledRestore;
        bool minimized;
        int maximize, minimize;
    };
    // Disabled minimizing is overruled on a minimized form, but not when maximize is hidden as
    // well. For maximize, either permission is enough here: with restoring allowed it answers even
    // though the form is not maximized. A maximize code of -1 means that the button is not probed.
    const TCase cases[] = {
        {"all enabled", {}, {}, {}, {}, false, HTZOOM, HTREDUCE},
        {"minimizing disabled", {}, {}, false, {}, false, HTZOOM, HTCAPTION},
        {"minimizing disabled, minimized", {}, {}, false, {}, true, HTZOOM, HTREDUCE},
        {"maximize hidden, minimizing disabled", false, {}, false, {}, false, -1, HTCAPTION},
        {"maximize hidden, minimizing disabled, minimized", false, {}, false, {}, true, -1, HTCAPTION},
        {"maximizing disabled, restoring allowed", {}, false, {}, true, false, HTZOOM, HTREDUCE},
        {"maximizing and restoring disabled", {}, false, {}, false, false, HTCAPTION, HTREDUCE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = MakeForm();
        TsSkinProvider& provider = Provide(form);
        TScriptedSysMenu& menu = Script(provider);
        menu.visibleMax = c.visibleMax;
        menu.enabledMax = c.enabledMax;
        menu.enabledMin = c.enabledMin;
        menu.enabledRestore = c.enabledRestore;
        // Minimized without activation, after the menu is scripted and before the rebuild, since
        // both decide what gets laid out.
        if (c.minimized) ShowWindow(form->Handle(), SW_SHOWMINNOACTIVE);
        ASSERT_EQ(IsIconic(form->Handle()) != 0, c.minimized);
        Rebuild(provider);
        // Makes sure the button was laid out; the centre of an empty rectangle would test some
        // other part of the frame.
        ASSERT_GT(provider.ButtonMin.Rect.Width(), 0);
        EXPECT_EQ(HitAt(provider, Centre(provider.ButtonMin.Rect)), c.minimize);
        if (c.maximize >= 0) {
            EXPECT_EQ(HitAt(provider, Centre(provider.ButtonMax.Rect)), c.maximize);
        }
        EXPECT_EQ(HitAt(provider, Centre(provider.ButtonClose.Rect)), HTCLOSE);
    }
}

// Without the system menu icon the close button's place is plain caption, while user title buttons
// keep answering.
TEST_F(CaptionButtons, WithoutASystemMenuOnlyTitleButtonsAnswer) {
    TsSkinProvider& provider = Provide(MakeForm(bsSizeable, TBorderIcons{}));
    ASSERT_FALSE(provider.HaveSysMenu);
    // Where the close button would be.
    const TPoint closeAt{kFormWidth - 20, FormFrameWidth(provider.Form->Handle(), nullptr, true) + 5};
    EXPECT_EQ(HitAt(provider, closeAt), HTCAPTION);
    TsTitleButton* button = AddTitleButton(provider);
    // Needed to give the new button its rectangle; the first layout was made without it.
    Rebuild(provider);
    EXPECT_EQ(HitAt(provider, Centre(button->Data.Rect)), int(kHitUserButton));
}

// The border form answers for the caption it draws: the provider's hit test
// gives no caption-button code and no sizing edge then.
TEST_F(CaptionButtons, WithABorderFormNoButtonOrEdgeAnswers) {
    TForm* form = MakeForm(bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize, biHelp});
    TsSkinProvider& provider = Provide(form);
    const TsTitleButton* button = AddTitleButton(provider);
    // The rectangles are laid out while the provider still draws its own caption. The border form
    // is set afterwards, so the points are known to have been buttons.
    Rebuild(provider);
    TBorderFormDouble border;
    provider.BorderForm = &border;
    const TRect* buttons[] = {&provider.ButtonClose.Rect, &provider.ButtonMax.Rect, &provider.ButtonMin.Rect,
                              &provider.ButtonHelp.Rect, &button->Data.Rect};
    for (const TRect* r : buttons) EXPECT_EQ(HitAt(provider, Centre(*r)), HTCAPTION);
    EXPECT_EQ(HitAt(provider, TPoint{0, kFormHeight / 2}), HTCLIENT);
    // The double is a local of this test and the provider lives until TearDown, so the pointer has
    // to be cleared before the double goes.
    provider.BorderForm = nullptr;
}

// Two ways to have no sizing edge: a border style that cannot be sized, and a sizeable form that
// is maximized. The side and bottom edges then answer the client, and the top edge the caption.
TEST_F(CaptionButtons, MaximizedOrFixedFormsHaveNoSizingEdges) {
    TForm* fixed = MakeForm(bsSingle);
    TsSkinProvider& fixedProvider = Provide(fixed);
    TForm* maximized = MakeForm();
    TsSkinProvider& maximizedProvider = Provide(maximized);
    maximized->SetWindowState(wsMaximized);
    // Maximizing changes the size, so the frame image and its layout have to follow before the hit
    // test.
    Rebuild(maximizedProvider);
    for (TsSkinProvider* provider : {&fixedProvider, &maximizedProvider}) {
        // Taken from the window, because the maximized form no longer has the 400 x 300 of the
        // constants.
        RECT r{};
        GetWindowRect(provider->Form->Handle(), &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        EXPECT_EQ(HitAt(*provider, TPoint{0, height / 2}), HTCLIENT);
        EXPECT_EQ(HitAt(*provider, TPoint{width - 1, height / 2}), HTCLIENT);
        EXPECT_EQ(HitAt(*provider, TPoint{width / 2, height - 1}), HTCLIENT);
        EXPECT_EQ(HitAt(*provider, TPoint{width / 3, 0}), HTCAPTION);
    }
}

// --- Glyphs and painting ----------------------------------------------------------------------

TEST_F(CaptionButtons, GlyphMasksFollowTheBorderStyle) {
    const TBorderIcons all{biSystemMenu, biMinimize, biMaximize, biHelp};
    struct TCase {
        const char* name;
        const char* removedKey;  // taken out of GLOBALINFO; null: the skin as it is
        TFormBorderStyle style;
        TBorderIcons icons;
        const char *close, *min, *max, *help;
        bool big;  // the system buttons follow the skin's alignment (help too when the close glyph fell back)
        bool helpAligned;
    };
    // Sizeable and single borders take the big glyphs, with a lone close glyph when there is
    // nothing but the system menu. Dialogs, tool windows and frameless forms take the small ones.
    // A missing small help falls back alone, whereas a missing small close moves all four buttons
    // to the big set. Cases with a removed key come last, because nothing in the loop puts the
    // full skin back.
    const TCase cases[] = {
        {"sizeable", nullptr, bsSizeable, all, "BICONCLOSE", "BICONMIN", "BICONMAX", "BICONHELP", true, false},
        {"close alone", nullptr, bsSingle, TBorderIcons{biSystemMenu}, "BICLOSEALONE", "BICONMIN", "BICONMAX",
         "BICONHELP", true, false},
        {"dialog", nullptr, bsDialog, all, "SICONCLOSE", "SICONMIN", "SICONMAX", "SICONHELP", false, false},
        {"tool window", nullptr, bsToolWindow, all, "SICONCLOSE", "SICONMIN", "SICONMAX", "SICONHELP", false, false},
        {"frameless", nullptr, bsNone, all, "SICONCLOSE", "SICONMIN", "SICONMAX", "SICONHELP", false, false},
        {"close alone, no lone glyph", "BICLOSEALONE", bsSingle, TBorderIcons{biSystemMenu}, "BICONCLOSE", "BICONMIN",
         "BICONMAX", "BICONHELP", true, false},
        {"small help missing", "SICONHELP", bsSizeToolWin, all, "SICONCLOSE", "SICONMIN", "SICONMAX", "BICONHELP",
         false, false},
        {"small close missing", "SICONCLOSE", bsToolWindow, all, "BICONCLOSE", "BICONMIN", "BICONMAX", "BICONHELP",
         true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removedKey)
            LoadEditedSkin(c.removedKey, [&](skintest::TTestSkin& skin) {
                // Removes the key from the skin before it is loaded, so the lookup finds no such
                // glyph.
                skinningtest::RemoveSectionKey(skin, "GLOBALINFO", c.removedKey);
            });
        auto* provider = new TsSkinProvider(MakeForm(c.style, c.icons));
        // Called directly and without painting, since the checks concern the chosen images and not
        // the layout.
        provider->InitCaptionButtons();
        const auto mask = [this](const char* key) {
            // The keys are plain ASCII, so widening them character by character gives the UTF-16
            // string the lookup takes. Expected indices come from the loaded skin, not from fixed
            // numbers.
            return Manager().GetMaskIndex(u"GLOBALINFO", String(std::u16string(key, key + std::strlen(key))));
        };
        EXPECT_EQ(provider->ButtonClose.ImageIndex, mask(c.close));
        EXPECT_EQ(provider->ButtonMin.ImageIndex, mask(c.min));
        EXPECT_EQ(provider->ButtonMax.ImageIndex, mask(c.max));
        EXPECT_EQ(provider->ButtonHelp.ImageIndex, mask(c.help));
        EXPECT_EQ(provider->ButtonClose.HaveAlignment, c.big);
        EXPECT_EQ(provider->ButtonMin.HaveAlignment, c.big);
        EXPECT_EQ(provider->ButtonHelp.HaveAlignment, c.helpAligned);
        EXPECT_EQ(provider->ButtonClose.HitCode, uint32_t(HTCLOSE));
    }
}

// A form that is no MDI parent gives its MDI buttons the system buttons'
// glyphs; one of an earlier skin is not kept.
TEST_F(CaptionButtons, MDIGlyphsFollowTheSkinApplied) {
    auto* provider = new TsSkinProvider(MakeForm());
    // An index no button of the applied skin gives. Any of the three still holding it afterwards
    // was not set again.
    provider->MDIMin.ImageIndex = provider->MDIMax.ImageIndex = provider->MDIClose.ImageIndex = 100000;
    provider->InitCaptionButtons();
    EXPECT_EQ(provider->MDIMin.ImageIndex, provider->ButtonMin.ImageIndex);
    EXPECT_EQ(provider->MDIMax.ImageIndex, provider->ButtonMax.ImageIndex);
    EXPECT_EQ(provider->MDIClose.ImageIndex, provider->ButtonClose.ImageIndex);
    EXPECT_TRUE(provider->MDIMin.HaveAlignment);
}

// Fading needs state 0 together with an inactive form or a disabled button. Hot or pressed shows
// the full glyph, even on an inactive form and on a maximize button that is disabled.
TEST_F(CaptionButtons, ButtonsArePaintedInTheirStatesAndFadedWhenDisabledOrInactive) {
    struct TCase {
        const char* name;
        bool active;
        int state;
        bool maximizeEnabled;
        bool closeFaded, maximizeFaded;
    };
    const TCase cases[] = {
        {"normal", true, 0, true, false, false},
        {"hot", true, 1, true, false, false},
        {"pressed", true, 2, true, false, false},
        {"maximizing disabled", true, 0, false, false, true},
        {"maximizing disabled, hot", true, 1, false, false, false},
        {"inactive", false, 0, true, true, true},
        {"inactive, hot", false, 1, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = Provide(MakeForm());
        // Set before the rebuild, which asks the menu whether maximize has to be faded.
        Script(provider).enabledMax = c.maximizeEnabled;
        provider.FormActive = c.active;
        // The states are written directly, without mouse tracking, so the painting is tested
        // alone.
        provider.ButtonClose.State = provider.ButtonMax.State = c.state;
        Rebuild(provider);
        const TPoint close = Centre(provider.ButtonClose.Rect), maximize = Centre(provider.ButtonMax.Rect);
        const TColor closeGlyph = Glyph("BICONCLOSE")[size_t(c.state)];
        const TColor maximizeGlyph = Glyph("BICONMAX")[size_t(c.state)];
        // A faded glyph is half glyph and half clean caption, both taken at the same point; an
        // unfaded one is the glyph's own colour.
        EXPECT_TRUE(Near(ImagePixel(provider, close),
                         c.closeFaded ? Faded(closeGlyph, CleanPixel(provider, close)) : closeGlyph));
        EXPECT_TRUE(Near(ImagePixel(provider, maximize),
                         c.maximizeFaded ? Faded(maximizeGlyph, CleanPixel(provider, maximize)) : maximizeGlyph));
        // The glyph's key-coloured corner shows the caption under it.
        const TPoint corner{provider.ButtonClose.Rect.Left, provider.ButtonClose.Rect.Top};
        EXPECT_EQ(ImagePixel(provider, corner), CleanPixel(provider, corner));
    }
}

// Where the skin does not let them glow, hot, pressed and normal again each
// reach the screen at once, without the window being asked to repaint (where
// it does, they fade: FormTimersButtonFadeTests.cpp).
TEST_F(CaptionButtons, StateChangesReachTheScreen) {
    {
        // With glowing allowed the change would be spread over a fade, and the pixels read right
        // after each call would lie somewhere between two states.
        Manager().Effects->SetAllowGlowing(false);
        ASSERT_FALSE(Manager().Effects->AllowGlowing());
        TsSkinProvider& provider = Provide(MakeForm());
        provider.FormActive = true;
        Rebuild(provider);
        // Puts the first frame on the screen. From here on no repaint is requested, so each change
        // seen has to come from the Set calls.
        ShowFrame(provider);
        const TPoint close = Centre(provider.ButtonClose.Rect);
        ASSERT_EQ(ScreenPixel(provider, close), Glyph("BICONCLOSE")[0]);

        provider.SetHotHT(HTCLOSE);
        EXPECT_EQ(ScreenPixel(provider, close), Glyph("BICONCLOSE")[1]);
        EXPECT_EQ(ImagePixel(provider, close), Glyph("BICONCLOSE")[1]);
        provider.SetPressedHT(HTCLOSE);
        EXPECT_EQ(ScreenPixel(provider, close), Glyph("BICONCLOSE")[2]);
        // Stands in for letting go of the mouse. While the flag is on, tracking does not make a
        // button hot.
        CaptionBtnPressed = false;
        provider.SetHotHT(0);
        EXPECT_EQ(ScreenPixel(provider, close), Glyph("BICONCLOSE")[0]);
        EXPECT_EQ(ImagePixel(provider, close), Glyph("BICONCLOSE")[0]);
        EXPECT_EQ(provider.ButtonClose.GlowID, -1) << "the skin gives the close button no glow";
    }
}

// The glows shown now.
int LiveGlows() {
    // Freed glows leave null entries behind in the list, so its size says nothing; the entries in
    // use are counted.
    int count = 0;
    for (const TacGlowEffect* glow : GlowEffects) count += glow != nullptr;
    return count;
}

// A hot close button repainted at once (the form not at rest, so its
// buttons do not fade) glows around its place on the screen when the skin
// gives it a glow; repainting it hot again keeps that one glow, leaving it
// takes the glow away.
TEST_F(CaptionButtons, HotCloseButtonGlowsWhileHot) {
    skinningtest::TLayeredDesktop layered(true);
    // The test skin's close button has no glow, so one is added: the image entry of EDIT's GLOW0
    // is reused under the close button's key, right after the GLOBALINFO header.
    LoadEditedSkin("CloseGlow", [](skintest::TTestSkin& skin) {
        const skintest::TTestSkinImage* glow = skin.Image("EDIT", "GLOW0");
        ASSERT_NE(glow, nullptr);
        const std::string header = "[GLOBALINFO]\r\n";
        skin.Options.insert(skin.Options.find(header) + header.size(),
                            "BICONCLOSEGLOW0=" + glow->Value + "\r\nBICONCLOSEGLOW=6\r\nBICONCLOSEGLOWMARGIN=2\r\n");
    });
    // An ASSERT inside the lambda leaves the lambda and not the test, so the loaded value is
    // checked here before anything relies on it.
    ASSERT_EQ(Manager().SkinData->BICloseGlow, 6);
    Manager().Effects->SetAllowGlowing(true);
    TsSkinProvider& provider = Provide(MakeForm());
    provider.FormState |= kFormStateMakingIconic;
    // The list is global, so the checks below compare with this count and do not expect a fixed
    // number.
    const int before = LiveGlows();

    provider.SetHotHT(HTCLOSE);
    ASSERT_GE(provider.ButtonClose.GlowID, 0);
    const TacGlowEffect* glow = GlowEffects[size_t(provider.ButtonClose.GlowID)];
    // The slot and its window are both dereferenced below, so a missing one has to stop the test.
    ASSERT_TRUE(glow && glow->Wnd);
    RECT around{};
    GetWindowRect(glow->Wnd->Handle(), &around);
    const TPoint close = Centre(provider.ButtonClose.Rect);
    // The glow's rectangle is in screen coordinates and the button's in window coordinates, so the
    // form's position is added before the two are compared.
    EXPECT_TRUE(around.left < kFormLeft + close.X && kFormLeft + close.X < around.right &&
                around.top < kFormTop + close.Y && kFormTop + close.Y < around.bottom);
    EXPECT_EQ(LiveGlows(), before + 1);

    const int shown = provider.ButtonClose.GlowID;
    provider.SetHotHT(HTCLOSE);
    EXPECT_EQ(LiveGlows(), before + 1) << "no glow is left behind by a second repaint";
    EXPECT_EQ(provider.ButtonClose.GlowID, shown) << "the glow stays";
    // Maximize becoming hot is what leaves close: the glow of close is dropped, and its ID returns
    // to -1.
    provider.SetHotHT(HTZOOM);
    EXPECT_EQ(provider.ButtonClose.GlowID, -1);
    EXPECT_EQ(provider.ButtonMax.GlowID, -1) << "the skin gives maximize no glow";
    EXPECT_EQ(LiveGlows(), before);
}

TEST_F(CaptionButtons, TitleButtonGlyphIsCentredAndMovesWhilePressed) {
    TsSkinProvider& provider = Provide(MakeForm());
    provider.FormActive = true;
    TsTitleButton* button = AddTitleButton(provider);
    // An 8 x 8 glyph keyed by its bottom-left pixel, a 2 x 2 mark at (3, 3).
    constexpr TColor kKey = 0x00FF00FF, kMark = 0x00123456;
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(8, 8);
    glyph.Canvas()->Brush()->SetColor(kKey);
    glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
    glyph.Canvas()->Brush()->SetColor(kMark);
    // Right and bottom are exclusive, so the mark covers columns and rows 3 and 4.
    glyph.Canvas()->FillRect(TRect{3, 3, 5, 5});
    button->SetGlyph(&glyph);
    Rebuild(provider);
    ShowFrame(provider);

    const TRect& r = button->Data.Rect;
    // Half the free space on each side, then 3 pixels into the glyph. In a button 20 wide that is
    // (20 - 8) / 2 + 3 = 9 from its left edge.
    const TPoint mark{r.Left + (provider.TitleButtonWidth(button) - 8) / 2 + 3,
                      r.Top + (provider.CaptionButtonHeight() - 8) / 2 + 3};
    EXPECT_EQ(ImagePixel(provider, mark), kMark);
    EXPECT_EQ(ImagePixel(provider, TPoint{mark.X - 1, mark.Y}), Glyph("TITLEBUTTON")[0]) << "the key shows the background";

    provider.SetPressedHT(int(kHitUserButton));
    // Unpressed, the 2 x 2 mark reaches no further than one pixel past its first, so finding it
    // two pixels on shows that it moved. The place it left shows the pressed background.
    EXPECT_EQ(ImagePixel(provider, TPoint{mark.X + 2, mark.Y + 2}), kMark);
    EXPECT_EQ(ImagePixel(provider, mark), Glyph("TITLEBUTTON")[2]);
    EXPECT_EQ(ScreenPixel(provider, TPoint{mark.X + 2, mark.Y + 2}), kMark);
}

// --- Hot and pressed tracking --------------------------------------------------------------

TEST_F(CaptionButtons, MovingFromCloseToTheCaptionMakesCloseNormal) {
    TsSkinProvider& provider = Provide(MakeForm());
    // Put in after the provider is attached, so the list shows what the provider lets through.
    const auto oldProc = SpyOnOldProc(provider);

    const TMessage overClose = MoveTo(provider, Centre(provider.ButtonClose.Rect));
    EXPECT_EQ(overClose.WParam, WPARAM(HTCLOSE));
    EXPECT_EQ(provider.ButtonClose.State, 1);
    EXPECT_EQ(provider.CurrentHT, HTCLOSE);
    EXPECT_TRUE(oldProc->empty()) << "a move over a caption button is the provider's own";

    // The caption is no caption button: close goes back to normal, the current code becomes 0, and
    // the message is passed on this time.
    const TMessage overCaption = MoveTo(provider, TPoint{kFormWidth / 3, 10});
    EXPECT_EQ(overCaption.WParam, WPARAM(HTCAPTION));
    EXPECT_EQ(provider.ButtonClose.State, 0);
    EXPECT_EQ(provider.CurrentHT, 0);
    EXPECT_EQ(*oldProc, std::vector<UINT>{WM_NCMOUSEMOVE});
}

TEST_F(CaptionButtons, HotFollowsTheMouseButNotWhileAButtonIsPressed) {
    TsSkinProvider& provider = Provide(MakeForm());
    // Two hot calls in a row: the second has to reset the first button itself, as no leave message
    // comes between them.
    provider.SetHotHT(HTZOOM);
    provider.SetHotHT(HTREDUCE);
    EXPECT_EQ(provider.ButtonMax.State, 0);
    EXPECT_EQ(provider.ButtonMin.State, 1);

    provider.SetPressedHT(HTCLOSE);
    EXPECT_TRUE(CaptionBtnPressed);
    EXPECT_EQ(provider.ButtonMin.State, 0) << "the hot button went back";
    EXPECT_EQ(provider.ButtonClose.State, 2);
    EXPECT_EQ(provider.CurrentHT, HTCLOSE);

    // With a press under way, the pressed button loses its look and the current code follows the
    // mouse, but the button now under it stays normal.
    provider.SetHotHT(HTZOOM);
    EXPECT_EQ(provider.ButtonClose.State, 0);
    EXPECT_EQ(provider.ButtonMax.State, 0) << "no button becomes hot while one is pressed";
    EXPECT_EQ(provider.CurrentHT, HTZOOM);

    // Cleared so that the frame drawing switched off in the next line is what stops the tracking,
    // and not the press.
    CaptionBtnPressed = false;
    provider.SetDrawNonClientArea(false);
    provider.SetHotHT(HTREDUCE);
    EXPECT_EQ(provider.ButtonMin.State, 0) << "a form drawing no frame tracks nothing";
    EXPECT_EQ(provider.CurrentHT, HTZOOM);
}

// Stricter than the hit test: a permission to restore counts here only while the form is
// maximized. A refused press leaves the current code, the state, the pressed flag and the picture
// as they were.
TEST_F(CaptionButtons, PressingMaximizeNeedsMaximizingOrRestoring) {
    struct TCase {
        const char* name;
        bool enabledMax, enabledRestore, maximized;
        bool pressed;
    };
    const TCase cases[] = {
        {"maximizing allowed", true, false, false, true},
        {"restoring a maximized form", false, true, true, true},
        {"restoring allowed but not maximized", false, true, false, false},
        {"neither", false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = MakeForm();
        TsSkinProvider& provider = Provide(form);
        TScriptedSysMenu& menu = Script(provider);
        menu.enabledMax = c.enabledMax;
        menu.enabledRestore = c.enabledRestore;
        provider.FormActive = true;
        if (c.maximized) form->SetWindowState(wsMaximized);
        Rebuild(provider);
        const TPoint maximize = Centre(provider.ButtonMax.Rect);
        // Kept for the refused cases, whose picture must not change at all.
        const TColor before = ImagePixel(provider, maximize);
        // An accepted press in the case before has left the flag on, and the check below reads it.
        CaptionBtnPressed = false;
        provider.SetPressedHT(HTZOOM);
        EXPECT_EQ(provider.CurrentHT, c.pressed ? HTZOOM : 0);
        EXPECT_EQ(provider.ButtonMax.State, c.pressed ? 2 : 0);
        EXPECT_EQ(CaptionBtnPressed, c.pressed);
        // A maximized form shows the restore glyph in the same button, so the expected key depends
        // on the window state and not only on the press.
        EXPECT_EQ(ImagePixel(provider, maximize), c.pressed ? Glyph(c.maximized ? "BICONNORM" : "BICONMAX")[2] : before);
    }
}

TEST_F(CaptionButtons, TitleButtonHintShowsWhileHot) {
    TsSkinProvider& provider = Provide(MakeForm());
    TsTitleButton* button = AddTitleButton(provider);
    button->SetHint(u"刷新");
    TsTitleButton* silent = AddTitleButton(provider);
    Rebuild(provider);

    // The hint comes from the mouse move itself; the test does not call the method that shows it.
    MoveTo(provider, Centre(button->Data.Rect));
    EXPECT_EQ(button->Data.State, 1);
    ASSERT_NE(button->HintWnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(button->HintWnd->Handle()));

    // Moving on to the next button both removes the old hint window and clears the pointer to it.
    MoveTo(provider, Centre(silent->Data.Rect));
    EXPECT_EQ(button->HintWnd, nullptr) << "leaving the button hides its hint";
    EXPECT_EQ(silent->HintWnd, nullptr) << "a button without a hint shows none";
    EXPECT_EQ(silent->Data.State, 1);

    // The base code stands for index 0, the button with the hint. It has to be showing again
    // before the press can be seen to hide it.
    provider.SetHotHT(int(kHitUserButton));
    ASSERT_NE(button->HintWnd, nullptr);
    provider.SetPressedHT(int(kHitUserButton));
    EXPECT_EQ(button->HintWnd, nullptr) << "pressing the button hides its hint";
    EXPECT_EQ(button->Data.State, 2);
}

// The MDI form's active child for a scope.
class TActiveChild {
public:
    explicit TActiveChild(TsSkinProvider& child) { ActiveChildProvider = &child; }
    // Sets the global back to null and not to an earlier value, so two of these must not overlap.
    // It runs even when an ASSERT leaves the test early, before TearDown destroys the child form.
    ~TActiveChild() { ActiveChildProvider = nullptr; }
    TActiveChild(const TActiveChild&) = delete;
    TActiveChild& operator=(const TActiveChild&) = delete;
};

// The buttons of the MDI form's maximized active child sit at the end of its
// menu line, in the documented places, and answer their own hit codes.
TEST_F(CaptionButtons, MaximizedChildButtonsEndTheMenuLine) {
    TForm* child = MakeForm();
    TsSkinProvider& childProvider = Provide(child);
    // The child has to be maximized for its buttons to move to the menu line, and its middle
    // button then shows the restore glyph.
    child->SetWindowState(wsMaximized);
    TForm* form = MakeForm();
    form->SetFormStyle(fsMDIForm);
    skinningtest::AddMenu(form);
    TsSkinProvider& provider = Provide(form);
    provider.FormActive = true;
    // A maximized form stands in for the active child: only its state and system menu count.
    const TActiveChild active(childProvider);
    // Says that MDI style, menu and maximized child together are enough; without visible buttons
    // the rectangles below would mean nothing.
    ASSERT_TRUE(provider.MDIButtonsVisible());
    Rebuild(provider);

    const HWND window = form->Handle();
    const int width = provider.MDIButtonWidth(), frame = FormFrameWidth(window, nullptr, true);
    // Centred in the menu line, which begins below the frame and the caption.
    const int top = frame + provider.CaptionHeight() + (provider.MenuHeight() - provider.MDIButtonHeight()) / 2;
    struct TCase {
        const TsCaptionButton* button;
        int left;
        const char* glyph;
        int code;
    };
    // Counted back from the right frame with one pixel after each button. For a width of 18 and a
    // frame of 4 the left edges are 339, 358 and 377, and close ends at 395, one pixel before the
    // frame.
    const TCase cases[] = {
        {&provider.MDIMin, kFormWidth - frame - 3 * (width + 1), "SICONMIN", kHitMDIMinimize},
        {&provider.MDIMax, kFormWidth - frame - 2 * width - 2, "SICONNORM", kHitMDIRestore},
        {&provider.MDIClose, kFormWidth - frame - width - 1, "SICONCLOSE", kHitMDIClose},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_EQ(c.button->Rect.Left, c.left);
        EXPECT_EQ(c.button->Rect.Top, top);
        EXPECT_EQ(c.button->Rect.Width(), width);
        EXPECT_EQ(ImagePixel(provider, Centre(c.button->Rect)), Glyph(c.glyph)[0]);
        EXPECT_EQ(HitAt(provider, Centre(c.button->Rect)), c.code);
    }
}

// The hint lies below and right of the pointer, 4 pixels taller than its
// text needs, and is pushed back inside the work area near its edges.
TEST_F(CaptionButtons, TitleButtonHintStaysInsideTheWorkArea) {
    TsSkinProvider& provider = Provide(MakeForm());
    TsTitleButton* button = AddTitleButton(provider);
    button->SetHint(u"转换完成后关闭窗口");
    const TRect area = FormWorkArea(provider.Form);
    // A separate hint window that is never shown: it gives the text's size with the limit of 800
    // pixels, so the expected places do not depend on the font.
    THintWindow measure(nullptr);
    const TRect text = measure.CalcHintRect(800, button->Hint(), nullptr);
    struct TCase {
        const char* name;
        TPoint cursor;
        TPoint topLeft;
    };
    // Away from the edges the hint sits 8 pixels right of and 16 below the pointer. With the
    // pointer 5 pixels from the right edge it would start 3 past the area, so its left edge is
    // moved back by the text's width.
    const TCase cases[] = {
        {"inside", TPoint{area.Left + 100, area.Top + 100}, TPoint{area.Left + 108, area.Top + 116}},
        {"at the right edge", TPoint{area.Right - 5, area.Top + 100},
         TPoint{area.Right - text.Width(), area.Top + 116}},
        {"at the bottom", TPoint{area.Left + 100, area.Bottom - 5},
         TPoint{area.Left + 108, area.Bottom - text.Height()}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hint takes its place from the pointer at the moment it is shown, so the pointer is
        // moved first.
        SetCursorPos(c.cursor.X, c.cursor.Y);
        button->ShowTitleButtonHint();
        ASSERT_NE(button->HintWnd, nullptr);
        RECT r{};
        GetWindowRect(button->HintWnd->Handle(), &r);
        EXPECT_EQ(r.left, c.topLeft.X);
        EXPECT_EQ(r.top, c.topLeft.Y);
        EXPECT_EQ(r.right - r.left, text.Width());
        EXPECT_EQ(r.bottom - r.top, text.Height() + 4);
        EXPECT_TRUE(IsWindowVisible(button->HintWnd->Handle()));
        const THintWindow* shown = button->HintWnd;
        SetCursorPos(c.cursor.X - 50, c.cursor.Y - 50);
        // A second call while the hint is up neither makes a new window nor follows the pointer,
        // which has moved by 50 pixels.
        button->ShowTitleButtonHint();
        EXPECT_EQ(button->HintWnd, shown) << "a shown hint stays";
        GetWindowRect(button->HintWnd->Handle(), &r);
        EXPECT_EQ(r.left, c.topLeft.X) << "where it was";
        // Needed between cases: a hint still up would keep its old place in the next one.
        button->HideTitleButtonHint();
        EXPECT_EQ(button->HintWnd, nullptr);
    }
}

// A hint shorter than 100 characters fades in over 200 ms when the desktop's
// tool tips are animated by fading; any other shows at once.
TEST_F(CaptionButtons, ShortTitleButtonHintsFadeInWhenToolTipsFade) {
    TsSkinProvider& provider = Provide(MakeForm());
    TsTitleButton* button = AddTitleButton(provider);
    // The lengths and timings are checked by a shared helper. It gets one function that shows a
    // given text and returns the hint's window, and another that hides it.
    skinningtest::ExpectShortHintsFadeIn(
        Clock(),
        [&](const String& text) {
            // The text is set before showing, because a hint that is already up is kept as it is.
            button->SetHint(text);
            button->ShowTitleButtonHint();
            // A null handle tells the helper that no hint came up.
            return button->HintWnd ? button->HintWnd->Handle() : nullptr;
        },
        [&] { button->HideTitleButtonHint(); });
}

} // namespace captionbuttonstest
