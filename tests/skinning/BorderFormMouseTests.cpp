// The mouse on the border window: a click on the shadow reaches the window
// behind after one mouse message, the frame's non-client messages reach the
// owner with the codes worked out (which the owner then resolves itself),
// a double click on a sizing edge stretches the form over the work area and
// back, a double click on a title-bar item clicks it, and a blended drag
// snaps the window to the work area's edges.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BorderFormFixture.h"
#include "FormEffectsFixture.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/TitleBar.h"

namespace bordermousetest {

using namespace skinningtest;

constexpr int kMidY = 150;  // a row well inside the border window

class BorderFormMouse : public TBorderFormTest {
protected:
    void TearDown() override {
        behind_.reset();
        TBorderFormTest::TearDown();
    }
    // The border window's point in the lParam of a non-client message (screen coordinates).
    static LPARAM ScreenAt(HWND border, int x, int y) {
        const RECT b = RectOf(border);
        return MAKELPARAM(b.left + x, b.top + y);
    }
    // Every message the owner gets from now on is noted and goes no further.
    void InterceptOwner(TsSkinProvider* provider) {
        TForm* form = provider->Form;
        form->SetWindowProc([this](TMessage& m) {
            if (m.Msg >= WM_NCMOUSEMOVE && m.Msg <= WM_NCMBUTTONDBLCLK) Got.push_back({m.Msg, int(m.WParam)});
        });
    }
    // A shown form under the whole border window.
    HWND MakeBehind(HWND border) {
        behind_ = std::make_unique<TForm>(nullptr);
        behind_->SetBorderStyle(bsNone);
        const RECT b = RectOf(border);
        behind_->SetBounds(b.left - 20, b.top - 20, b.right - b.left + 40, b.bottom - b.top + 40);
        behind_->HandleNeeded();
        SetWindowPos(behind_->Handle(), border, b.left - 20, b.top - 20, b.right - b.left + 40,
                     b.bottom - b.top + 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        return behind_->Handle();
    }

    std::vector<std::pair<UINT, int>> Got;

private:
    std::unique_ptr<TForm> behind_;
};

TEST_F(BorderFormMouse, AClickOnTheShadowReachesTheWindowBehindAfterOneMouseMessage) {
    TsSkinProvider* provider = MakeProvider();
    const HWND border = BorderWindow(provider->BorderForm);
    ASSERT_NE(border, nullptr);
    const HWND behind = MakeBehind(border);
    const RECT b = RectOf(border);
    const POINT shadow{b.left + 2, b.top + kMidY}, frame{b.left + kBorderShadow.Left + 1, b.top + kMidY};
    ASSERT_EQ(WindowFromPoint(shadow), border) << "the shadow is drawn by the border window";

    SendMessageW(border, WM_MOUSEMOVE, 0, MAKELPARAM(2, kMidY));
    EXPECT_TRUE(ExBorderForm(provider->BorderForm)->ResetRgn);
    EXPECT_EQ(WindowFromPoint(shadow), behind) << "the pixel under the mouse lets the click through";
    // Finding the window under the next pixel asks the border window's hit test: a shadow test.
    EXPECT_EQ(WindowFromPoint(POINT{shadow.x, shadow.y + 1}), border);
    EXPECT_FALSE(ExBorderForm(provider->BorderForm)->ResetRgn);
    EXPECT_EQ(WindowFromPoint(shadow), border) << "restored at the next shadow test";

    SendMessageW(border, WM_MOUSEMOVE, 0, MAKELPARAM(kBorderShadow.Left + 1, kMidY));
    EXPECT_EQ(WindowFromPoint(frame), border) << "a move over the frame opens nothing";
}

TEST_F(BorderFormMouse, TheFramesMessagesReachTheOwnerWithTheirCodes) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND window = BorderWindow(border);
    const TRect icon = provider->IconRect();
    const int captionY = kBorderShadow.Top + 10, middle = RectOf(window).right / 2 - RectOf(window).left / 2;
    InterceptOwner(provider);
    struct TCase {
        const char* name;
        UINT msg;
        int x, y;
        std::vector<std::pair<UINT, int>> forwarded;
        bool blend = false;  // the skin's blend-on-moving effect
    };
    const TCase cases[] = {
        {"press on the caption", WM_NCLBUTTONDOWN, middle, captionY, {{WM_NCLBUTTONDOWN, -1}}},
        {"press on the icon", WM_NCLBUTTONDOWN, (icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2,
         {{WM_NCLBUTTONDOWN, icon.Width() > 0 ? HTSYSMENU : -1}}},
        {"press on the caption, blended moving", WM_NCLBUTTONDOWN, middle, captionY, {}, true},
        {"release", WM_NCLBUTTONUP, middle, captionY, {{WM_NCLBUTTONUP, -1}}},
        {"right press", WM_NCRBUTTONDOWN, middle, captionY, {{WM_NCRBUTTONDOWN, HTCAPTION}}},
        {"right release", WM_NCRBUTTONUP, middle, captionY, {{WM_NCRBUTTONUP, -1}}},
        {"press on the shadow", WM_NCLBUTTONDOWN, 2, kMidY, {}},
        {"right press on the shadow", WM_NCRBUTTONDOWN, 2, kMidY, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().AnimEffects->BlendOnMoving->Active = c.blend;
        Got.clear();
        // A blended press runs the move loop on the frame, which ends as the user lets go.
        const LPARAM at = ScreenAt(window, c.x, c.y);
        formeffectstest::TMoveLoopWatch watch(window, [&] {
            DesktopMouseButton(TDesktopButton::Left, false, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
        });
        SendMessageW(window, c.msg, HTOBJECT, at);
        EXPECT_EQ(watch.ran, c.blend);
        EXPECT_EQ(Got, c.forwarded);
    }
    Manager().AnimEffects->BlendOnMoving->Active = false;

    // Hovering makes the button under the mouse hot, and the answer is its code.
    const TRect& close = provider->ButtonClose.Rect;
    const LRESULT hover = SendMessageW(window, WM_NCMOUSEMOVE, HTOBJECT,
                                       ScreenAt(window, (close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2));
    EXPECT_EQ(hover, HTCLOSE);
    EXPECT_EQ(provider->CurrentHT, HTCLOSE);
    SendMessageW(window, WM_NCMOUSEMOVE, HTOBJECT, ScreenAt(window, middle, captionY));
    EXPECT_EQ(provider->CurrentHT, 0);
    // The frame answers HTOBJECT so that its messages come as non-client ones.
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, ScreenAt(window, middle, captionY)), HTOBJECT);
}

// The owner works out a code of -1 by the border form's hit test: a press
// passed on from the close button presses the close button.
TEST_F(BorderFormMouse, TheOwnerResolvesTheCodesPassedOnAsMinusOne) {
    TsSkinProvider* provider = MakeProvider();
    const HWND window = BorderWindow(provider->BorderForm);
    ASSERT_NE(window, nullptr);
    const TRect& close = provider->ButtonClose.Rect;
    SendMessageW(window, WM_NCLBUTTONDOWN, HTOBJECT,
                 ScreenAt(window, (close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2));
    EXPECT_EQ(provider->CurrentHT, HTCLOSE);
    EXPECT_EQ(provider->ButtonClose.State, 2);
    EXPECT_TRUE(CaptionBtnPressed);
    CaptionBtnPressed = false;
}

TEST_F(BorderFormMouse, DoubleClickingASizingEdgeStretchesTheFormAndASecondGivesItBack) {
    struct TCase {
        const char* name;
        bool horizontal;
        uint32_t bit;
    };
    for (const TCase& c : {TCase{"left edge", true, kOwnerStateStretchedWidth},
                           TCase{"top edge", false, kOwnerStateStretchedHeight}}) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider();
        TacBorderForm* border = Border(provider);
        ASSERT_NE(border, nullptr);
        TForm* form = provider->Form;
        const TRect area = FormWorkArea(form);
        const TRect before{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
        const auto doubleClick = [&] {
            const HWND window = BorderWindow(border);
            const int edge = kBorderShadow.Left - kExShadowOffs + 1;
            const LPARAM at = c.horizontal ? ScreenAt(window, edge, kMidY)
                                           : ScreenAt(window, RectOf(window).right / 2 - RectOf(window).left / 2,
                                                      kBorderShadow.Top - kExShadowOffs + 1);
            SendMessageW(window, WM_NCLBUTTONDBLCLK, HTOBJECT, at);
        };
        doubleClick();
        EXPECT_TRUE(provider->FormState & c.bit);
        if (c.horizontal) {
            EXPECT_EQ(form->Left(), area.Left + ExBorderDelta(border));
            EXPECT_EQ(form->Width(), area.Width() - 2 * ExBorderDelta(border));
            EXPECT_EQ(form->Top(), before.Top);
            EXPECT_EQ(form->Height(), before.Height());
        } else {
            EXPECT_EQ(form->Top(), area.Top + ExTitleDelta(border));
            EXPECT_EQ(form->Height(), area.Height() - ExTitleDelta(border) - ExBorderDelta(border));
            EXPECT_EQ(form->Left(), before.Left);
            EXPECT_EQ(form->Width(), before.Width());
        }
        doubleClick();
        EXPECT_FALSE(provider->FormState & c.bit);
        EXPECT_EQ(form->Left(), before.Left);
        EXPECT_EQ(form->Top(), before.Top);
        EXPECT_EQ(form->Width(), before.Width());
        EXPECT_EQ(form->Height(), before.Height());
    }
}

TEST_F(BorderFormMouse, DoubleClickingTheCaptionMaximizesAndRestores) {
    TsSkinProvider* provider = MakeProvider();
    const HWND owner = provider->Form->Handle();
    const auto doubleClick = [&] {
        const HWND window = BorderWindow(provider->BorderForm);
        const RECT b = RectOf(window);
        SendMessageW(window, WM_NCLBUTTONDBLCLK, HTOBJECT,
                     ScreenAt(window, (b.right - b.left) / 2, kBorderShadow.Top + 10));
    };
    doubleClick();
    EXPECT_TRUE(IsZoomed(owner));
    doubleClick();
    EXPECT_FALSE(IsZoomed(owner));
}

// A double click on a title-bar item ends its animation, makes it hot and
// pressed on the provider and runs its click.
TEST_F(BorderFormMouse, DoubleClickingATitleBarItemClicksIt) {
    TsSkinProvider* provider = MakeProvider();
    auto* bar = new TsTitleBar(provider->Form);
    TacTitleBarItem* spacer = bar->Items()->Add();
    spacer->SetStyle(bsSpacing);
    TacTitleBarItem* item = bar->Items()->Add();
    int clicks = 0;
    item->SetOnClick([&clicks](TObject*) { ++clicks; });
    provider->SetTitleBar(bar);
    provider->CalcItems();
    const TRect band = bar->FBarRect;
    spacer->Rect = TRect{band.Left, band.Top, band.Left + 20, band.Bottom};
    item->Rect = TRect{band.Left + 20, band.Top, band.Left + 60, band.Bottom};
    bool freed = false;
    struct TWatchedAnimation : TacItemAnimation {
        TWatchedAnimation(TComponent* owner, bool& freed) : TacItemAnimation(owner), freed_(freed) {}
        ~TWatchedAnimation() override { freed_ = true; }
        bool& freed_;
    };
    item->Timer = new TWatchedAnimation(provider->Form, freed);
    item->Timer->Item = item;

    const HWND window = BorderWindow(provider->BorderForm);
    SendMessageW(window, WM_NCLBUTTONDBLCLK, HTOBJECT,
                 ScreenAt(window, (item->Rect.Left + item->Rect.Right) / 2, (band.Top + band.Bottom) / 2));
    EXPECT_TRUE(freed) << "the running animation is ended";
    EXPECT_EQ(provider->CurrentHT, 2001);
    EXPECT_EQ(item->ItemState(), kItemPressed);
    EXPECT_TRUE(CaptionBtnPressed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(item->ExtForm, provider->BorderForm->AForm) << "the item fades over the border window";
    CaptionBtnPressed = false;
}

// While the border window is dragged blended, its visible frame snaps to
// the edges of the work area it comes closer to than SnapBuffer.
TEST_F(BorderFormMouse, ABlendedDragSnapsToTheWorkAreasEdges) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND window = BorderWindow(border);
    const RECT b = RectOf(window);
    const int w = b.right - b.left, h = b.bottom - b.top;
    const TRect area = FormWorkArea(provider->Form);
    provider->SetSnapBuffer(10);
    // Where the window's top-left lies when its visible frame touches each edge.
    const int atLeft = area.Left - kBorderShadow.Left + kExShadowOffs;
    const int atRight = area.Right - (w + kExShadowOffs - kBorderShadow.Right);
    const int atTop = area.Top - kBorderShadow.Top + kExShadowOffs;
    const int atBottom = area.Bottom - (h + kExShadowOffs - kBorderShadow.Bottom);
    struct TCase {
        const char* name;
        bool snap, dragged;
        int x, y;
        TPoint expected;
    };
    const TCase cases[] = {
        {"near the left edge", true, true, atLeft + 7, 200, {atLeft, 200}},
        {"near the right edge", true, true, atRight - 9, 200, {atRight, 200}},
        {"near the top edge", true, true, 300, atTop + 5, {300, atTop}},
        {"near the bottom edge", true, true, 300, atBottom - 3, {300, atBottom}},
        {"near two edges", true, true, atLeft + 4, atBottom + 2, {atLeft, atBottom}},
        {"as far as the buffer", true, true, atLeft + 10, 200, {atLeft + 10, 200}},
        {"snapping off", false, true, atLeft + 7, 200, {atLeft + 7, 200}},
        {"not dragged blended", true, false, atLeft + 7, 200, {atLeft + 7, 200}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        provider->SetScreenSnap(c.snap);
        if (c.dragged) provider->FormState |= kOwnerStateBlendMoving;
        SetWindowPos(window, nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        provider->FormState &= ~kOwnerStateBlendMoving;
        const RECT now = RectOf(window);
        EXPECT_EQ(TPoint(now.left, now.top), c.expected);
    }
}

} // namespace bordermousetest
