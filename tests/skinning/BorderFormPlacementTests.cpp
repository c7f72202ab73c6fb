// Where the border form lies: around its owner (a skinned form or dialog) at
// the skin's offsets, directly below it in z-order, the owner's client area
// cut out of its region; following the owner's moves without repainting
// when nothing but the position changed; and never made on a desktop
// without per-pixel alpha.

#include <gtest/gtest.h>

#include <optional>

#include "BorderFormFixture.h"
#include "DialogWndFixture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/dialogs/DialogWnd.h"

namespace borderplacementtest {

using namespace skinningtest;

// The owner's client area, in the border window's coordinates.
TRect ClientInBorder(HWND owner, HWND border) {
    RECT client{};
    GetClientRect(owner, &client);
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    const RECT b = RectOf(border);
    // GetClientRect always gives a left and top of 0, so client.right and client.bottom are the
    // width and height and can be added to the translated origin.
    return TRect{origin.x - b.left, origin.y - b.top, origin.x - b.left + client.right,
                 origin.y - b.top + client.bottom};
}

// What every border window of an owner shows: its place around the owner,
// its style and owner, its z-order and its region.
void ExpectAroundOwner(HWND owner, TacBorderFormCore* core, int captionHeight) {
    const HWND border = BorderWindow(core);
    // ASSERT_NE leaves only this helper when it fails; the calling test goes on with its next
    // line.
    ASSERT_NE(border, nullptr);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const RECT o = RectOf(owner), b = RectOf(border);
    // The skin's border is measured from the client area, not from the owner's outer edge: shadow
    // plus border width lie left of the client, and the system frame, already inside the owner's
    // rectangle, is taken off again.
    EXPECT_EQ(o.left - b.left, kExBorderWidth + kBorderShadow.Left - frame);
    // The same sum upwards: the owner's own frame and caption are covered by the skin's title, so
    // both are subtracted from shadow plus title height.
    EXPECT_EQ(o.top - b.top, kBorderShadow.Top + kExTitleHeight - frame - captionHeight);
    EXPECT_EQ(b.right - b.left, core->SkinData->FCacheBmp->Width());
    EXPECT_EQ(b.bottom - b.top, core->SkinData->FCacheBmp->Height());
    // Taking a system frame off each side leaves the client width, to which the skin's border and
    // shadow are added on both sides.
    EXPECT_EQ(b.right - b.left, (o.right - o.left) + kBorderShadow.Left + kBorderShadow.Right +
                                    2 * (kExBorderWidth - frame));

    EXPECT_TRUE(IsWindowVisible(border));
    // Windows normally keeps an owned window above its owner, so this order does not follow from
    // the ownership checked next.
    EXPECT_EQ(WindowBelow(owner), border) << "directly below its owner";
    EXPECT_EQ(GetWindow(border, GW_OWNER), owner);
    EXPECT_EQ(DWORD(GetWindowLongW(border, GWL_EXSTYLE)), DWORD(kBorderFormExStyle));
    EXPECT_EQ(core->AForm->Tag(), kBorderFormTag);

    const TRect client = ClientInBorder(owner, border);
    EXPECT_FALSE(InRegion(border, client.Left, client.Top)) << "the owner shows its client area itself";
    // Right and bottom are exclusive, so the last client pixel lies one before them.
    EXPECT_FALSE(InRegion(border, client.Right - 1, client.Bottom - 1));
    EXPECT_TRUE(InRegion(border, client.Left - 1, client.Top + 5)) << "the frame beside it";
    EXPECT_TRUE(InRegion(border, kBorderShadow.Left + 20, kBorderShadow.Top + 3)) << "the title";
    EXPECT_TRUE(InRegion(border, 1, 1)) << "the shadow";
}

class BorderFormPlacement : public TBorderFormTest {};

TEST_F(BorderFormPlacement, AFormsBorderLiesAroundItBelowItAndFollowsItsMoves) {
    TsSkinProvider* provider = MakeProvider();
    ASSERT_NE(Border(provider), nullptr);
    const HWND owner = provider->Form->Handle();
    ExpectAroundOwner(owner, provider->BorderForm, provider->CaptionHeight(false));

    const RECT before = RectOf(BorderWindow(provider->BorderForm));
    provider->Form->SetBounds(260, 190, 400, 300);
    const RECT after = RectOf(BorderWindow(provider->BorderForm));
    // The form starts at 200, 150, so going to 260, 190 must carry the border window along by
    // exactly 60 and 40 at an unchanged width.
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 40);
    EXPECT_EQ(after.right - after.left, before.right - before.left);

    // A new size needs a new picture as well as a new place, so the whole set of checks runs
    // again, including window size against cached bitmap.
    provider->Form->SetBounds(260, 190, 480, 330);
    ExpectAroundOwner(owner, provider->BorderForm, provider->CaptionHeight(false));
}

// Redraw False with the picture's size unchanged only moves the window; a
// window of another size than the picture, or Redraw, shows the picture again.
TEST_F(BorderFormPlacement, AnUpdateWithoutRedrawOfAnUnchangedSizeOnlyMoves) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND window = BorderWindow(border);
    const RECT placed = RectOf(window);
    struct TCase {
        const char* name;
        int narrower;  // the window than the picture
        bool redraw;
        int updates;
    };
    const TCase cases[] = {
        {"moved", 0, false, 0},
        {"moved and redrawn", 0, true, 1},
        {"moved, another size", 10, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, so that a background change left pending cannot be the reason
        // for a repaint; the redraw argument and the window's size are what differ.
        provider->SkinData()->BGChanged = false;
        // The window is put out of place on purpose, and in the last case made 10 pixels narrower
        // than its picture, so the checks below prove that the update brings it back.
        SetWindowPos(window, nullptr, 5, 5, placed.right - placed.left - c.narrower, placed.bottom - placed.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Made after the displacement, so that it counts only the layered updates of the call
        // below.
        const TLayeredUpdateCount count;
        border->UpdateExBordersPos(c.redraw, 255);
        EXPECT_EQ(count.Calls(), c.updates);
        const RECT now = RectOf(window);
        EXPECT_EQ(now.left, placed.left);
        EXPECT_EQ(now.top, placed.top);
        // With the left edge already checked, this also proves the full width is back in the case
        // that started 10 pixels narrower.
        EXPECT_EQ(now.right, placed.right);
        EXPECT_EQ(WindowBelow(provider->Form->Handle()), window);
    }
}

TEST_F(BorderFormPlacement, AFormWithoutFrameOrExtendedBordersHasNone) {
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        bool allowed;
    };
    for (const TCase& c : {TCase{"no frame", bsNone, true}, TCase{"refused by the provider", bsSizeable, false}}) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider(c.style);
        // Set after the provider exists, so the update must also drop a border form made before
        // the refusal.
        provider->SetAllowExtBorders(c.allowed);
        provider->UpdateBorderForm(true);
        EXPECT_EQ(provider->BorderForm, nullptr);
    }
}

TEST_F(BorderFormPlacement, AHiddenFormLosesItsBorderWindowAndTheNextUpdateMakesItAgain) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    ShowWindow(provider->Form->Handle(), SW_HIDE);
    border->UpdateExBordersPos(false, 255);
    // Only the window's form goes; the TacBorderForm object itself survives and is used again
    // below. BGChanged is set along with it, so the next picture is painted anew.
    EXPECT_EQ(border->AForm, nullptr);
    EXPECT_TRUE(provider->SkinData()->BGChanged);
    ShowWindow(provider->Form->Handle(), SW_SHOWNOACTIVATE);
    border->UpdateExBordersPos(true, 255);
    ASSERT_NE(BorderWindow(border), nullptr);
    EXPECT_TRUE(IsWindowVisible(BorderWindow(border)));
    EXPECT_EQ(WindowBelow(provider->Form->Handle()), BorderWindow(border));
}

TEST_F(BorderFormPlacement, ThePlacementWaitsWhileTheScreenAlignsTheForms) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND window = BorderWindow(border);
    const RECT before = RectOf(window);
    // Align calls nest as a count. At a count of 1 both the form's own move and the explicit
    // update leave the border window where it was; at 2 the update goes through, moving it from
    // the form's left of 200 to 300, hence the 100 below.
    Screen().DisableAlign();
    provider->Form->SetBounds(300, 150, 400, 300);
    border->UpdateExBordersPos(false, 255);
    EXPECT_EQ(RectOf(window).left, before.left) << "level 1";
    Screen().DisableAlign();
    border->UpdateExBordersPos(false, 255);
    // One call for each DisableAlign, so the shared Screen object's count is level again for later
    // tests.
    Screen().EnableAlign();
    Screen().EnableAlign();
    EXPECT_EQ(RectOf(window).left, before.left + 100) << "level 2 does not hold it";
}

class BorderFormWithoutAlpha : public TBorderFormTest {
protected:
    bool PerPixelAlpha() const override { return false; }
};

TEST_F(BorderFormWithoutAlpha, NoBorderFormIsEverMade) {
    EXPECT_FALSE(Manager().ExtendedBorders());
    TsSkinProvider* provider = MakeProvider();
    EXPECT_EQ(provider->BorderForm, nullptr);
    // Moving, maximizing and restoring are the occasions on which a border form would be placed or
    // updated; none of them may create one here.
    provider->Form->SetBounds(220, 160, 420, 320);
    ShowWindow(provider->Form->Handle(), SW_MAXIMIZE);
    ShowWindow(provider->Form->Handle(), SW_RESTORE);
    EXPECT_EQ(provider->BorderForm, nullptr);
}

// --- Dialogs ----------------------------------------------------------------------------------

class DialogBorderForm : public TDialogWndTest {
protected:
    void SetUp() override {
        TDialogWndTest::SetUp();
        borders_.emplace(Manager(), perPixelAlpha_);
    }
    // The base class tears down first, so the extended-borders setting is still in force while it
    // does; borders_ goes last.
    void TearDown() override {
        TDialogWndTest::TearDown();
        borders_.reset();
    }
    bool perPixelAlpha_ = true;

private:
    // Optional because it can only be built in SetUp, once perPixelAlpha_ has its final value and
    // the base class is set up.
    std::optional<TExtendedBorders> borders_;
};

TEST_F(DialogBorderForm, ADialogsBorderLiesAroundItBelowIt) {
    const TWrapped d = Make(kSizeable, 0, true);
    ASSERT_NE(ExBorderForm(d.wrapper->BorderForm), nullptr);
    d.wrapper->BorderForm->UpdateExBordersPos(true, 255);
    ExpectAroundOwner(d.dialog, d.wrapper->BorderForm, d.wrapper->CaptionHeight(false));
}

class DialogWithoutAlpha : public DialogBorderForm {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which hands the field to TExtendedBorders; set
        // afterwards it would have no effect on that call.
        perPixelAlpha_ = false;
        DialogBorderForm::SetUp();
    }
};

TEST_F(DialogWithoutAlpha, NoBorderFormIsEverMade) {
    const TWrapped d = Make(kSizeable, 0, true);
    EXPECT_EQ(d.wrapper->BorderForm, nullptr);
    // Asks once more with the manager's own answer, so that an explicit update is covered as well
    // as the wrapping.
    d.wrapper->UpdateBorderForm(Manager().ExtendedBorders());
    EXPECT_EQ(d.wrapper->BorderForm, nullptr);
}

} // namespace borderplacementtest
