// The size grip's and the up-down control's wrappers on the platform's own
// windows ("SCROLLBAR" with SBS_SIZEGRIP, "msctls_updown32"), standing on a
// backdrop whose pixels tell their places: the grip's glyph in the corner over
// what lies under it, the grip always the bottom-right corner to hit tests;
// the up-down's two buttons with their arrows, the one under the pointer hot
// or pressed, an odd length giving the first button the spare pixel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonCtrlFixture.h"
#include "RecordingProc.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skins/SkinManager.h"

namespace sizerspinwndtest {

using commonctrltest::PlacedColour;
using commonctrltest::Shown;
using commonctrltest::ShownAt;
using skinningtest::kGripSide;
using skinningtest::kScrollGlyphSide;
using skinningtest::SectionColours;

// Where the pointer rests while nothing is under it.
constexpr POINT kAway{5, 5};

class SizerWnd : public commonctrltest::TCommonCtrlTest {};

constexpr TRect kGripBounds{280, 160, 300, 180};

TEST_F(SizerWnd, TheGripGlyphLiesInTheCornerOverWhatLiesUnderTheGrip) {
    const HWND grip = Child(u"SCROLLBAR", SBS_SIZEGRIP, kGripBounds);
    TacMainWnd* wrapper = new TacSizerWnd(grip, nullptr, &Manager(), u"");
    InvalidateRect(grip, nullptr, TRUE);
    const std::vector<TColor> shown = Shown(grip);
    const int w = kGripBounds.Width(), h = kGripBounds.Height();
    const TColor glyph = skinningtest::GripColour();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int gx = x - (w - kGripSide), gy = y - (h - kGripSide);
            const bool inGlyph = gx >= 0 && gy >= 0;
            const bool keyCorner = inGlyph && (gx == 0 || gx == kGripSide - 1) && (gy == 0 || gy == kGripSide - 1);
            const TColor expected =
                inGlyph && !keyCorner ? glyph : PlacedColour(kGripBounds.Left + x, kGripBounds.Top + y);
            ASSERT_EQ(ShownAt(shown, w, x, y), expected) << x << "," << y;
        }
    Release(wrapper);
}

TEST_F(SizerWnd, TheGripIsTheBottomRightCornerEnabledOrNot) {
    const HWND grip = Child(u"SCROLLBAR", SBS_SIZEGRIP, kGripBounds);
    const HWND other = Child(u"STATIC", 0, TRect{10, 10, 40, 30});
    TacMainWnd* wrapper = new TacSizerWnd(grip, nullptr, &Manager(), u"");
    struct TCase {
        const char* name;
        bool enabled;
        HWND activeAfter;  // nothing is hot over an enabled grip
    } cases[] = {{"enabled", true, nullptr}, {"disabled", false, other}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnableWindow(grip, c.enabled);
        Manager().SetActiveControl(other);
        RECT r{};
        GetWindowRect(grip, &r);
        // The form cannot be sized: the grip's own procedure answers the client area.
        EXPECT_EQ(SendMessageW(grip, WM_NCHITTEST, 0, MAKELPARAM(r.left + 4, r.top + 4)), LRESULT(HTBOTTOMRIGHT));
        EXPECT_EQ(Manager().ActiveControl(), c.activeAfter);
    }
    Manager().SetActiveControl(nullptr);
    Release(wrapper);
}

// The up-down controls' geometry: a vertical one 20 x 33, a horizontal one 33 x 20.
constexpr TRect kVerticalBounds{40, 40, 60, 73};
constexpr TRect kHorizontalBounds{100, 40, 133, 60};

enum class TFace { Border, Inside, Glyph };

// What a button shows at a distance Along its length (0 at its start) of
// Length pixels, on the line through the middle across it.
TFace FaceAt(int along, int length) {
    constexpr int margin = skinningtest::kBorderMargin;
    if (along < margin || along >= length - margin) return TFace::Border;
    const int glyphStart = (length - kScrollGlyphSide) / 2;
    if (along >= glyphStart && along < glyphStart + kScrollGlyphSide) return TFace::Glyph;
    return TFace::Inside;
}

TColor FaceColour(TFace face, int state, const char* glyphSection) {
    const auto& button = SectionColours("UPDOWNBTN");
    switch (face) {
    case TFace::Border: return button.Border[size_t(state)];
    case TFace::Inside: return state == 0 ? button.Color : button.HotColor;
    case TFace::Glyph: return SectionColours(glyphSection).Glyph[size_t(state)];
    }
    return 0;
}

struct TOrientation {
    const char* name;
    TRect bounds;
    DWORD style;
    const char* firstGlyph;
    const char* secondGlyph;
};
const TOrientation kOrientations[] = {
    {"vertical", kVerticalBounds, 0, "SCROLLBTNTOP", "SCROLLBTNBOTTOM"},
    {"horizontal", kHorizontalBounds, UDS_HORZ, "SCROLLBTNLEFT", "SCROLLBTNRIGHT"},
};

class SpinWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void SetUp() override {
        TCommonCtrlTest::SetUp();
        DesktopMouseMove(kAway);
        RunUntilIdle();
    }
    HWND UpDown(const TOrientation& o) { return Child(u"msctls_updown32", o.style, o.bounds); }

    // The middle line along the control: the first button's faces and then
    // the second's over it from its start on, each in its state.
    static void ExpectButtons(const TOrientation& o, HWND window, int first, int second) {
        const std::vector<TColor> shown = Shown(window);
        const bool vertical = o.style == 0;
        const int w = o.bounds.Width(), h = o.bounds.Height();
        const int length = vertical ? h : w;
        const int firstLength = length - length / 2, secondStart = length / 2;
        for (int along = 0; along < length; ++along) {
            const TColor expected = along >= secondStart
                                        ? FaceColour(FaceAt(along - secondStart, length - secondStart), second,
                                                     o.secondGlyph)
                                        : FaceColour(FaceAt(along, firstLength), first, o.firstGlyph);
            const int x = vertical ? w / 2 : along, y = vertical ? along : h / 2;
            EXPECT_EQ(ShownAt(shown, w, x, y), expected) << o.name << " at " << along;
        }
    }
};

TEST_F(SpinWnd, AnOddLengthGivesTheFirstButtonTheSparePixelAndTheTwoShareTheMiddle) {
    for (const TOrientation& o : kOrientations) {
        SCOPED_TRACE(o.name);
        const HWND window = UpDown(o);
        TacMainWnd* wrapper = new TacSpinWnd(window, nullptr, &Manager(), u"UPDOWNBTN");
        InvalidateRect(window, nullptr, TRUE);
        ExpectButtons(o, window, 0, 0);
        Release(wrapper);
        DestroyWindow(window);
    }
}

TEST_F(SpinWnd, APressDrawsTheButtonUnderThePointerPressedAndTheOtherNormal) {
    struct TCase {
        const char* name;
        bool second;  // the press is on the second half
        int first, secondState;
    } cases[] = {{"on the second button", true, 0, 2}, {"on the first button", false, 2, 0}};
    for (const TOrientation& o : kOrientations)
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(o.name) + ", " + c.name);
            const HWND window = UpDown(o);
            TacMainWnd* wrapper = new TacSpinWnd(window, nullptr, &Manager(), u"UPDOWNBTN");
            const bool vertical = o.style == 0;
            const int w = o.bounds.Width(), h = o.bounds.Height();
            POINT at{w / 2, h / 2};
            (vertical ? at.y : at.x) = c.second ? (vertical ? h : w) - 4 : 4;
            ClientToScreen(window, &at);
            DesktopMouseMove(at);
            DesktopMouseButton(TDesktopButton::Left, true, at);
            RunUntilIdle();
            ExpectButtons(o, window, c.first, c.secondState);
            DesktopMouseButton(TDesktopButton::Left, false, at);
            RunUntilIdle();
            // Released, the button under the pointer is hot.
            ExpectButtons(o, window, c.second ? 0 : 1, c.second ? 1 : 0);
            DesktopMouseMove(kAway);
            RunUntilIdle();
            Release(wrapper);
            DestroyWindow(window);
            // The next press is no second click.
            Clock().Advance(1000);
        }
}

TEST_F(SpinWnd, ThePointerLeavingDrawsBothButtonsNormalAgain) {
    for (const TOrientation& o : kOrientations) {
        SCOPED_TRACE(o.name);
        const HWND window = UpDown(o);
        TacMainWnd* wrapper = new TacSpinWnd(window, nullptr, &Manager(), u"UPDOWNBTN");
        POINT at{o.bounds.Width() - 4, o.bounds.Height() - 4};
        ClientToScreen(window, &at);
        DesktopMouseMove(at);
        RunUntilIdle();
        ExpectButtons(o, window, 0, 1);
        DesktopMouseMove(kAway);
        RunUntilIdle();
        ExpectButtons(o, window, 0, 0);
        Release(wrapper);
        DestroyWindow(window);
    }
}

TEST_F(SpinWnd, ASectionTheSkinLacksFallsBackToButton) {
    const HWND window = UpDown(kOrientations[0]);
    auto* wrapper = new TacSpinWnd(window, nullptr, &Manager(), u"NOSUCHSECTION");
    InvalidateRect(window, nullptr, TRUE);
    const std::vector<TColor> shown = Shown(window);
    EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"BUTTON"));
    EXPECT_EQ(ShownAt(shown, kVerticalBounds.Width(), kVerticalBounds.Width() / 2, 1),
              SectionColours("BUTTON").Border[0]);
    Release(wrapper);
}

TEST_F(SpinWnd, TheLeftColumnsOfAVerticalControlAreLeftAsTheyWere) {
    const HWND window = UpDown(kOrientations[0]);
    auto* wrapper = new TacSpinWnd(window, nullptr, &Manager(), u"UPDOWNBTN");
    wrapper->lOffset = 2;
    // What lies in those columns is the window's own business: a marker shows it is left alone.
    const HDC dc = GetDC(window);
    RECT left{0, 0, 2, kVerticalBounds.Height()};
    const HBRUSH marker = CreateSolidBrush(0x0A0B0C);
    FillRect(dc, &left, marker);
    DeleteObject(ToGdiObject(marker));
    SendMessageW(window, WM_PAINT, WPARAM(dc), 0);
    ReleaseDC(window, dc);
    const std::vector<TColor> shown = Shown(window);
    const int w = kVerticalBounds.Width();
    EXPECT_EQ(ShownAt(shown, w, 1, 8), TColor(0x0A0B0C));
    EXPECT_EQ(ShownAt(shown, w, 2 + 1, 8), SectionColours("UPDOWNBTN").Border[0]) << "the button starts at the offset";
    Release(wrapper);
}

// Each wrapper taken off gives the window back: its own procedure and exactly
// the pixels it showed before.
class CommonCtrlDetach : public commonctrltest::TCommonCtrlTest {};

TEST_F(CommonCtrlDetach, TheSizerAndTheSpinGiveTheirWindowsBackExactly) {
    struct TCase {
        const char* name;
        const char16_t* cls;
        DWORD style;
        TRect bounds;
        bool spin;
    } cases[] = {
        {"size grip", u"SCROLLBAR", SBS_SIZEGRIP, kGripBounds, false},
        {"up-down", u"msctls_updown32", 0, kVerticalBounds, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = Child(c.cls, c.style, c.bounds);
        const std::vector<TColor> before = Shown(window);
        const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        TacMainWnd* wrapper = nullptr;
        if (c.spin)
            wrapper = new TacSpinWnd(window, nullptr, &Manager(), u"UPDOWNBTN");
        else
            wrapper = new TacSizerWnd(window, nullptr, &Manager(), u"");
        InvalidateRect(window, nullptr, TRUE);
        EXPECT_NE(Shown(window), before) << "skinned";
        Release(wrapper);
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
        InvalidateRect(window, nullptr, TRUE);
        EXPECT_EQ(Shown(window), before);
        DestroyWindow(window);
    }
}

} // namespace sizerspinwndtest
