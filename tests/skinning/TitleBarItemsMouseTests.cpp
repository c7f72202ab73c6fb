// The title bar's items under the mouse on a skinned form: the hit test
// (2000 + index), hover with its enter and leave events and hints, presses
// and releases reaching the items, and the link between the provider and
// its title bar (made, dropped, and the items' animations it stops).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "TitleBarItemsFixture.h"
#include "TitleItemHitCases.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/forms/TitleBarItems.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/WindowSkinningServices.h"

namespace titlebaritemsmousetest {

using namespace skinningtest;

class TitleBarItemMouse : public TTitleBarTest {
protected:
    // The screen point of a point of the form's window, as a message's lParam.
    static LPARAM ScreenPoint(TsSkinProvider& provider, TPoint p) {
        RECT frame{};
        GetWindowRect(provider.Form->Handle(), &frame);
        return MAKELPARAM(WORD(frame.left + p.X), WORD(frame.top + p.Y));
    }
    static TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    static int HitAt(TsSkinProvider& provider, TPoint p) {
        const TMessage message{WM_NCHITTEST, 0, ScreenPoint(provider, p), 0};
        return provider.HitTest(message);
    }
    static void MoveTo(TsSkinProvider& provider, TPoint p) {
        TMessage message{WM_NCMOUSEMOVE, 0, ScreenPoint(provider, p), 0};
        provider.HandleNCMouseMove(message);
    }
    static void Press(TsSkinProvider& provider, int code, TPoint p) {
        TMessage message{WM_NCLBUTTONDOWN, WPARAM(code), ScreenPoint(provider, p), 0};
        provider.WMNCLButtonDown(message);
    }
    static void Release(TsSkinProvider& provider, int code, TPoint p) {
        TMessage message{WM_NCLBUTTONUP, WPARAM(code), ScreenPoint(provider, p), 0};
        provider.WMNCLButtonUp(message);
    }
};

// Enabled items answer 2000 + their index, after the user title buttons;
// a disabled item, a tab already down, a spacer and an information item
// leave the point to the caption beneath.
TEST_F(TitleBarItemMouse, ItemsAnswerTheirCodesUnlessDisabledDownOrPassive) {
    for (const bool titleButton : {false, true}) {
        SCOPED_TRACE(titleButton ? "after a title button" : "alone");
        TsSkinProvider& provider = MakeProvider();
        if (titleButton) provider.TitleButtons()->Add();
        std::vector<TacTitleBarItem*> made;
        for (const TItemHitCase& c : kItemHitCases) made.push_back(AddItem(c.style));
        Rebuild(provider);
        for (size_t i = 0; i < made.size(); ++i) {
            made[i]->FEnabled = kItemHitCases[i].enabled;
            made[i]->FDown = kItemHitCases[i].down;
            Place(made[i], 4 + 26 * int(i), 24);
        }
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(kItemHitCases[i].name);
            EXPECT_EQ(HitAt(provider, Centre(made[i]->Rect)), kItemHitCases[i].expected);
        }
        made[0]->FVisible = false;
        EXPECT_EQ(HitAt(provider, Centre(made[0]->Rect)), HTCAPTION) << "a hidden item";
        EXPECT_EQ(HitAt(provider, Centre(provider.ButtonClose.Rect)), HTCLOSE) << "the close button keeps its code";
    }
}

// Hover fades run in layered windows: the desktop may show per-pixel alpha or not.
class TitleBarItemHover : public TitleBarItemMouse, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TitleBarItemMouse::SetUp();
        desktop_.emplace(GetParam());
    }
    void TearDown() override {
        TitleBarItemMouse::TearDown();
        desktop_.reset();
    }

private:
    std::optional<TLayeredDesktop> desktop_;
};

INSTANTIATE_TEST_SUITE_P(PerPixelAlpha, TitleBarItemHover, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_P(TitleBarItemHover, HoveringFiresEnterAndLeaveAndShowsTheHint) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* first = AddItem(bsButton);
    TacTitleBarItem* second = AddItem(bsButton);
    TacTitleBarItem* spacer = AddItem(bsSpacing);
    std::vector<std::string> events;
    for (TacTitleBarItem* item : {first, second, spacer}) {
        const std::string name = item == first ? "first" : item == second ? "second" : "spacer";
        item->SetOnMouseEnter([&events, name](TObject*) { events.push_back(name + " enter"); });
        item->SetOnMouseLeave([&events, name](TObject*) { events.push_back(name + " leave"); });
        item->SetHint(u"A hint");
        item->SetShowHint(true);
    }
    Rebuild(provider);
    Place(first, 10, 30);
    Place(second, 50, 30);
    Place(spacer, 90, 30);

    MoveTo(provider, Centre(first->Rect));
    EXPECT_EQ(provider.CurrentHT, 2000);
    EXPECT_EQ(first->ItemState(), kItemHot);
    EXPECT_NE(first->HintWnd, nullptr);
    if (GetParam()) {
        ASSERT_NE(first->Timer, nullptr) << "the item fades in";
        EXPECT_EQ(first->ExtForm, nullptr) << "over the form itself";
    } else {
        const TRect r = first->Rect;
        EXPECT_EQ(BitmapPixel(FrameImage(provider), r.Left + 1, (r.Top + r.Bottom) / 2), Colours("TB_BTN").Border[1])
            << "without layered windows the caption shows the hot item at once";
    }
    MoveTo(provider, Centre(second->Rect));
    EXPECT_EQ(provider.CurrentHT, 2001);
    EXPECT_EQ(first->ItemState(), kItemNormal);
    EXPECT_EQ(first->HintWnd, nullptr);
    EXPECT_EQ(second->ItemState(), kItemHot);
    MoveTo(provider, Centre(spacer->Rect));
    EXPECT_EQ(provider.CurrentHT, 0) << "a spacer is never hot";
    EXPECT_EQ(spacer->ItemState(), kItemNormal);
    EXPECT_EQ(second->HintWnd, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"first enter", "first leave", "second enter", "second leave"}));
}

// A press makes the item pressed and reaches it, its release reaches it and
// leaves it hot; a tab is pressed without being kept as the pressed item.
TEST_P(TitleBarItemHover, APressAndItsReleaseReachTheItem) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* button = AddItem(bsButton);
    TacTitleBarItem* tab = AddItem(bsTab);
    std::vector<std::string> events;
    button->SetOnMouseDown([&events](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); });
    button->SetOnMouseUp([&events](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); });
    button->SetOnClick([&events](TObject*) { events.push_back("click"); });
    Rebuild(provider);
    Place(button, 10, 30);
    Place(tab, 50, 30);

    const TPoint at = Centre(button->Rect);
    Release(provider, 2000, at);
    EXPECT_TRUE(events.empty()) << "a release without a press";
    Press(provider, 2000, at);
    EXPECT_EQ(button->ItemState(), kItemPressed);
    EXPECT_EQ(provider.CurrentHT, 2000);
    EXPECT_TRUE(CaptionBtnPressed);
    Release(provider, 2000, at);
    EXPECT_FALSE(CaptionBtnPressed);
    EXPECT_EQ(button->ItemState(), kItemHot);
    EXPECT_EQ(provider.CurrentHT, 2000);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));

    Press(provider, 2001, Centre(tab->Rect));
    EXPECT_EQ(provider.CurrentHT, -1);
    EXPECT_FALSE(CaptionBtnPressed);
    EXPECT_EQ(tab->Timer, nullptr);
    EXPECT_EQ(button->ItemState(), kItemNormal);
}

// --- The link between the provider and its title bar ---------------------------------------

TEST_F(TitleBarItemMouse, StoppingTheAnimationsFreesTheItemsOnesButNotWhileTheProviderGoes) {
    TsSkinProvider& provider = MakeProvider();
    TacTitleBarItem* item = AddItem(bsButton);
    const auto animate = [&] {
        item->Timer = new TacItemAnimation(provider.Form);
        item->Timer->Item = item;
    };
    animate();
    provider.StopButtonAnimations();
    EXPECT_EQ(item->Timer, nullptr);

    animate();
    TacItemAnimation* kept = item->Timer;
    TsTitleBar* bar = Bar();
    delete &provider;
    EXPECT_EQ(item->Timer, kept);
    EXPECT_FALSE(item->FOnDrawItem) << "the items keep no painter of a provider that is gone";
    EXPECT_EQ(bar->Items()->Count(), 1);
}

TEST_F(TitleBarItemMouse, TheProviderLinksTheFormsTitleBarAndForgetsItWhenItGoes) {
    TsSkinProvider& provider = MakeProvider();
    TForm* form = provider.Form;
    TsTitleBar* first = Bar();
    auto* spare = new TsTitleBar(form);
    EXPECT_EQ(provider.TitleBar(), first) << "a linked bar stays linked";
    delete first;
    EXPECT_EQ(provider.TitleBar(), nullptr);
    form->Perform(SkinMessage, MakeWParam(0, SkinCmdTitleChanged), 1);
    EXPECT_EQ(provider.TitleBar(), nullptr) << "a bar that came while another was linked is not taken";
    delete spare;

    // A bar made while none is linked is taken when the caption next changes,
    // its items given their sections and the provider's painter.
    auto* second = new TsTitleBar(form);
    TacTitleBarItem* item = second->Items()->Add();
    item->Data.reset();
    form->Perform(SkinMessage, MakeWParam(0, SkinCmdTitleChanged), 1);
    EXPECT_EQ(provider.TitleBar(), second);
    ASSERT_TRUE(item->Data);
    EXPECT_EQ(item->Data->SkinIndex, Section("TB_BTN"));
    EXPECT_TRUE(item->FOnDrawItem);

    // A bar taken off by hand stays off.
    provider.SetTitleBar(nullptr);
    form->Perform(SkinMessage, MakeWParam(0, SkinCmdTitleChanged), 1);
    EXPECT_EQ(provider.TitleBar(), nullptr);

    // A bar moved over from another form is linked on its arrival.
    delete second;
    TForm other(nullptr);
    auto* moved = new TsTitleBar(&other);
    form->InsertComponent(moved);
    EXPECT_EQ(provider.TitleBar(), moved);
    moved->Items()->Add();
    Rebuild(provider);
    delete moved;
    EXPECT_EQ(provider.TitleBar(), nullptr);
    Rebuild(provider);
    EXPECT_LT(HitAt(provider, TPoint{100, 10}), 2000) << "nothing of the bar is touched once it is gone";
}

TEST_F(TitleBarItemMouse, AProviderMadeAtRunTimeLinksTheFormsLastTitleBar) {
    TForm form(nullptr);
    form.SetBounds(60, 50, 400, 300);
    new TsTitleBar(&form);
    auto* last = new TsTitleBar(&form);
    TsSkinProvider* provider = TsSkinProvider::CreateRT(&form);
    EXPECT_EQ(provider->TitleBar(), last);
}

} // namespace titlebaritemsmousetest
