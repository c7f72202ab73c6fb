// The window-less speed button: pressed and released through its parent's
// mouse messages, grouped with its parent's other speed buttons, and painted
// on the device context its parent's WM_PAINT hands it.

#include "../ControlFixture.h"
#include "../DibFixture.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Surface.h"

namespace speedbuttontest {

// Cells of 16 x 16 side by side, an 8 x 8 square of each colour in the middle
// of its cell, on the olive transparent colour.
void MakeGlyph(TBitmap& glyph, std::initializer_list<TColor> cells) {
    glyph.SetPixelFormat(pf32bit);
    glyph.SetSize(16 * int(cells.size()), 16);
    TCanvas* canvas = glyph.Canvas();
    int left = 0;
    for (TColor colour : cells) {
        canvas->Brush()->SetColor(clOlive);
        canvas->FillRect({left, 0, left + 16, 16});
        canvas->Brush()->SetColor(colour);
        canvas->FillRect({left + 4, 4, left + 12, 12});
        left += 16;
    }
}

// A rectangle one pixel right and down, where a held or Down button draws.
TRect Pushed(const TRect& r) { return {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1}; }

// The button painted alone on a white raster, as its parent's WM_PAINT hands it a device context.
struct TPainted {
    explicit TPainted(TSpeedButton* button) : dib(button->Width(), button->Height()) {
        button->Perform(WM_PAINT, WPARAM(dib.dc), 0);
    }
    COLORREF At(int x, int y) const { return dib.At(x, y); }
    TRect Ink(TColor colour) const { return dib.InkBox(ColorToRGB(colour)); }
    TDibDc dib;
};

class SpeedButtonTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({0, 0, 320, 240});
        button = Add(form, 10, 10);
    }
    TSpeedButton* Add(TWinControl* parent, int left, int top, int group = 0) {
        auto* b = new TSpeedButton(form);
        b->SetBounds(left, top, 40, 30);
        b->SetGroupIndex(group);
        b->SetParent(parent);
        b->OnClick = [this](TObject* sender) { clicked.push_back(static_cast<TSpeedButton*>(sender)); };
        return b;
    }
    // The left button at a point of the control, as the desktop delivers it.
    void Press(TControl* control, int x, int y, bool down) {
        const TPoint p = control->ClientToScreen({x, y});
        DesktopMouseMove({p.X, p.Y});
        DesktopMouseButton(TDesktopButton::Left, down, {p.X, p.Y});
        Application().ProcessMessages();
    }
    void MoveTo(TControl* control, int x, int y) {
        const TPoint p = control->ClientToScreen({x, y});
        DesktopMouseMove({p.X, p.Y});
        Application().ProcessMessages();
    }
    void ClickAt(TControl* control) {
        Press(control, 5, 5, true);
        Press(control, 5, 5, false);
    }
    // The colour the form's window shows at a point of the control.
    uint32_t Shown(TControl* control, int x, int y) {
        Application().ProcessMessages();
        RunUntilIdle();
        RECT window;
        GetWindowRect(form->Handle(), &window);
        const TPoint p = control->ClientToScreen({x, y});
        return WindowSurface(form->Handle())->Pixel(p.X - window.left, p.Y - window.top) & 0xFFFFFF;
    }

    TForm* form = nullptr;
    TSpeedButton* button = nullptr;
    std::vector<TSpeedButton*> clicked;
};

TEST_F(SpeedButtonTest, APressHoldsTheButtonWhileThePointerIsOnItAndAReleaseOnItClicks) {
    enum TStep { press, moveOut, moveIn, releaseIn, releaseOut };
    struct TCase {
        const char* name;
        int group;
        bool down, allowAllUp;
        // Each step with the state it leaves.
        std::vector<std::pair<TStep, TButtonState>> steps;
        bool downAfter;
        size_t clicks;
    };
    const TCase cases[] = {
        {"plain, released on it", 0, false, false,
         {{press, bsDown}, {moveOut, bsUp}, {moveIn, bsDown}, {releaseIn, bsUp}}, false, 1},
        {"plain, released off it", 0, false, false, {{press, bsDown}, {releaseOut, bsUp}}, false, 0},
        {"grouped, released on it", 1, false, false, {{press, bsDown}, {releaseIn, bsExclusive}}, true, 1},
        {"grouped, released off it", 1, false, false, {{press, bsDown}, {moveOut, bsUp}, {releaseOut, bsUp}}, false,
         0},
        {"grouped and down", 1, true, false,
         {{press, bsExclusive}, {moveOut, bsExclusive}, {moveIn, bsExclusive}, {releaseIn, bsExclusive}}, true, 1},
        {"grouped and down, all may be up", 1, true, true, {{press, bsExclusive}, {releaseIn, bsUp}}, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        TSpeedButton* b = Add(form, 100, 100, c.group);
        b->SetAllowAllUp(c.allowAllUp);
        b->SetDown(c.down);
        MoveTo(form, 5, 5);
        for (const auto& [step, state] : c.steps) {
            switch (step) {
            case press: Press(b, 20, 15, true); break;
            case moveOut: MoveTo(b, -30, 15); break;
            case moveIn: MoveTo(b, 20, 15); break;
            case releaseIn: Press(b, 20, 15, false); break;
            case releaseOut: Press(b, 60, 15, false); break;
            }
            EXPECT_EQ(b->State(), state) << "after step " << int(step);
        }
        EXPECT_EQ(b->Down(), c.downAfter);
        EXPECT_EQ(clicked.size(), c.clicks);
        EXPECT_FALSE(b->MouseCapture());
        delete b;
    }
}

TEST_F(SpeedButtonTest, OneButtonOfAGroupIsDownAndTheGroupSharesAllowAllUp) {
    TSpeedButton* a = Add(form, 60, 10, 1);
    TSpeedButton* b = Add(form, 110, 10, 1);
    TSpeedButton* c = Add(form, 160, 10, 1);
    TSpeedButton* otherGroup = Add(form, 210, 10, 2);
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 100, 200, 60);
    panel->SetParent(form);
    // The same group number on another parent is another group.
    TSpeedButton* otherParent = Add(panel, 10, 10, 1);
    a->SetDown(true);
    otherGroup->SetDown(true);
    otherParent->SetDown(true);

    ClickAt(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_FALSE(c->Down());
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_TRUE(otherGroup->Down());
    EXPECT_TRUE(otherParent->Down());
    // The parent paints the latched button differently from the one let up, and swaps them on the next press.
    const uint32_t latched = Shown(b, 20, 15), up = Shown(a, 20, 15);
    EXPECT_NE(latched, up);
    c->SetDown(true);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(Shown(c, 20, 15), latched);
    EXPECT_EQ(Shown(b, 20, 15), up);

    // Without AllowAllUp the group keeps one button down.
    c->SetDown(false);
    EXPECT_TRUE(c->Down());
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp());
    EXPECT_TRUE(c->AllowAllUp());
    EXPECT_FALSE(otherGroup->AllowAllUp());
    EXPECT_FALSE(otherParent->AllowAllUp());
    c->SetDown(false);
    EXPECT_FALSE(c->Down());
    EXPECT_EQ(c->State(), bsUp);

    // A Down button moved into a group lets that group's Down button up.
    a->SetDown(true);
    a->SetGroupIndex(2);
    EXPECT_TRUE(a->Down());
    EXPECT_FALSE(otherGroup->Down());
    // Out of every group it springs up; a plain button is never down.
    a->SetGroupIndex(0);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), bsUp);
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
}

TEST_F(SpeedButtonTest, ADisabledButtonShowsDisabledAndTakesNoPress) {
    button->SetGroupIndex(1);
    button->SetDown(true);
    button->SetEnabled(false);
    EXPECT_EQ(button->State(), bsDisabled);
    MoveTo(form, 5, 5);
    ClickAt(button);
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(button->State(), bsDisabled);
    button->SetEnabled(true);
    EXPECT_EQ(button->State(), bsExclusive);
    // Disabled while held: the press is dropped and its release clicks nothing.
    button->SetDown(false);
    button->SetGroupIndex(0);
    Press(button, 5, 5, true);
    EXPECT_EQ(button->State(), bsDown);
    button->SetEnabled(false);
    button->SetEnabled(true);
    Press(button, 5, 5, false);
    EXPECT_EQ(button->State(), bsUp);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(SpeedButtonTest, CancelModeLetsAHeldButtonUpWithoutAClick) {
    MoveTo(form, 5, 5);
    Press(button, 5, 5, true);
    ASSERT_EQ(button->State(), bsDown);
    ASSERT_TRUE(button->MouseCapture());
    button->Perform(WM_CANCELMODE);
    EXPECT_EQ(button->State(), bsUp);
    EXPECT_FALSE(button->MouseCapture());
    Press(button, 5, 5, false);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(SpeedButtonTest, ADoubleClickReachesOnlyADownButton) {
    for (const int group : {0, 1}) {
        SCOPED_TRACE(group);
        button->SetGroupIndex(group);
        int doubles = 0;
        button->OnDblClick = [&](TObject*) { ++doubles; };
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        button->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(button->State(), group ? bsExclusive : bsDown);
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(doubles, group ? 1 : 0);
        button->OnDblClick = nullptr;
    }
}

TEST_F(SpeedButtonTest, TheCaptionsAcceleratorClicksAnEnabledButton) {
    button->SetCaption(u"&Keep");
    struct TCase {
        char16_t key;
        bool enabled;
        size_t clicks;
    };
    for (const TCase& c : {TCase{u'K', true, 1}, TCase{u'k', true, 1}, TCase{u'E', true, 0}, TCase{u'K', false, 0}}) {
        SCOPED_TRACE(char(c.key));
        clicked.clear();
        button->SetEnabled(c.enabled);
        form->Perform(CM_DIALOGCHAR, c.key);
        EXPECT_EQ(clicked.size(), c.clicks);
    }
}

TEST_F(SpeedButtonTest, TheGlyphsImageFollowsTheState) {
    struct TCase {
        const char* name;
        int numGlyphs;
        TButtonState state;
        TColor shown;
    };
    // Images up, disabled, down and exclusive: red, blue, lime, yellow.
    const TCase cases[] = {
        {"up", 4, bsUp, clRed},           {"disabled", 4, bsDisabled, clBlue},
        {"held", 4, bsDown, clLime},      {"down", 4, bsExclusive, clYellow},
        {"down, three images", 3, bsExclusive, clLime},
        {"down, one image", 1, bsExclusive, clRed},
        {"disabled, one image: embossed", 1, bsDisabled, clBtnShadow},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Flat and away from the pointer: no edge colours mix with the glyph's.
        TSpeedButton* b = Add(form, 100, 100, 1);
        b->SetFlat(true);
        TBitmap glyph;
        MakeGlyph(glyph, {clRed, clBlue, clLime, clYellow});
        b->SetNumGlyphs(c.numGlyphs);
        glyph.SetWidth(16 * c.numGlyphs);
        b->SetGlyph(&glyph);
        if (c.state == bsDisabled) b->SetEnabled(false);
        if (c.state == bsExclusive) b->SetDown(true);
        if (c.state == bsDown) b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ASSERT_EQ(b->State(), c.state);
        const TPainted painted(b);
        EXPECT_NE(painted.Ink(c.shown).Right, -1);
        for (TColor other : {clRed, clBlue, clLime, clYellow}) {
            if (other == c.shown) continue;
            EXPECT_EQ(painted.Ink(other).Right, -1) << other;
        }
        b->Perform(WM_CANCELMODE);
        delete b;
    }
}

TEST_F(SpeedButtonTest, GlyphAndCaptionArePlacedByLayoutMarginAndSpacingAndMoveWhenDown) {
    // A 100 x 30 button and a 16 x 16 glyph whose red square starts 4 pixels in.
    struct TCase {
        const char* name;
        TButtonLayout layout;
        int margin;
        TRect red;
    };
    const TCase cases[] = {
        {"centred", blGlyphLeft, -1, {46, 11, 54, 19}},
        {"right", blGlyphRight, 3, {85, 11, 93, 19}},
        {"top", blGlyphTop, 2, {46, 6, 54, 14}},
        {"bottom", blGlyphBottom, 0, {46, 18, 54, 26}},
    };
    TBitmap glyph;
    MakeGlyph(glyph, {clRed});
    button->SetBounds(10, 10, 100, 30);
    button->SetGlyph(&glyph);
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetLayout(c.layout);
        button->SetMargin(c.margin);
        button->SetDown(false);
        EXPECT_EQ(TPainted(button).Ink(clRed), c.red);
        button->SetDown(true);
        EXPECT_EQ(TPainted(button).Ink(clRed), Pushed(c.red));
    }

    // With a caption: the glyph at the margin, the caption Spacing beyond it
    // (on the side the layout leaves), both moved by one pixel when held.
    button->Font()->SetColor(clBlue);
    button->SetCaption(u"Go");
    button->SetSpacing(5);
    for (const TButtonLayout layout : {blGlyphLeft, blGlyphRight}) {
        SCOPED_TRACE(int(layout));
        button->SetLayout(layout);
        button->SetMargin(2);
        button->SetDown(false);
        const TPainted up(button);
        const TRect red = up.Ink(clRed), text = up.Ink(clBlue);
        ASSERT_NE(text.Right, -1);
        if (layout == blGlyphLeft) {
            EXPECT_EQ(red.Left, 2 + 4);
            EXPECT_GE(text.Left, 2 + 16 + 5);
        } else {
            EXPECT_EQ(red.Right, 100 - 2 - 4);
            EXPECT_LE(text.Right, 100 - 2 - 16 - 5);
        }
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ASSERT_EQ(button->State(), bsDown);
        const TPainted held(button);
        EXPECT_EQ(held.Ink(clRed), Pushed(red));
        EXPECT_EQ(held.Ink(clBlue), Pushed(text));
        button->Perform(WM_CANCELMODE);
    }
}

TEST_F(SpeedButtonTest, AFlatButtonShowsItsEdgeOnlyUnderThePointerOrDownAndLetsItsParentShowWhenTransparent) {
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);
    const COLORREF shadow = ColorToRGB(clBtnShadow), aqua = ColorToRGB(clAqua);
    struct TCase {
        const char* name;
        bool flat, transparent, hot, down;
        COLORREF corner, middle;
        bool opaque;
    };
    const TCase cases[] = {
        {"raised", false, true, false, false, light, face, true},
        {"flat", true, true, false, false, white, white, false},
        {"flat under the pointer", true, true, true, false, light, white, false},
        {"flat and down", true, true, false, true, shadow, 0, false},
        {"flat, not transparent", true, false, false, false, aqua, aqua, true},
    };
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    button->SetColor(clAqua);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetFlat(c.flat);
        button->SetTransparent(c.transparent);
        button->SetDown(c.down);
        button->Perform(c.hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, LPARAM(static_cast<TControl*>(button)));
        EXPECT_EQ(button->MouseInControl(), c.hot);
        EXPECT_EQ(button->ControlStyle().Contains(csOpaque), c.opaque);
        const TPainted painted(button);
        EXPECT_EQ(painted.At(0, 0), c.corner);
        if (c.down) {
            // A Down button's face is lighter than the raised one and covers the parent.
            EXPECT_NE(painted.At(20, 15), white);
            EXPECT_NE(painted.At(20, 15), face);
        } else {
            EXPECT_EQ(painted.At(20, 15), c.middle);
        }
    }
}

} // namespace speedbuttontest
