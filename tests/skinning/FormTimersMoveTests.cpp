// Blended dragging: while the window system's move loop runs, the form (or a
// skinned dialog) fades by a step every 12 ms down to the blend value, and
// after the loop it is opaque again, or keeps the alpha of its own.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DialogWndFixture.h"
#include "FormEffectsFixture.h"
#include "LayeredDesktop.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/forms/FormTimers.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace formtimersmovetest {

using formeffectstest::ConstantAlpha;
using formeffectstest::Layered;
using formeffectstest::TickTimers;
using formeffectstest::TMoveLoopWatch;

constexpr uint64_t kTick = 12;

// What a drag saw: the window's alpha when the loop began and after each tick,
// and the move timer's current value after the first tick.
struct TDragSeen {
    int atStart = -1;
    std::vector<int> alphas;
    int afterFirstTick = -1;
};

// Runs the move loop Start begins on Window, taking Ticks ticks inside it,
// then releases the button 40 pixels right and 30 down of the press (pressing
// it first inside the loop with PressInLoop; else Start's press becomes a
// drag as the pointer gets there, which begins the loop).
TDragSeen DragWithTicks(TManualClock& clock, HWND window, int ticks, POINT press, bool pressInLoop,
                        const std::function<void()>& start, const std::function<int()>& timerValue) {
    TDragSeen seen;
    TMoveLoopWatch watch(window, [&] {
        seen.atStart = ConstantAlpha(window);
        for (int i = 0; i < ticks; ++i) {
            TickTimers(clock, kTick);
            seen.alphas.push_back(ConstantAlpha(window));
            if (i == 0) seen.afterFirstTick = timerValue();
        }
        if (pressInLoop) DesktopMouseButton(TDesktopButton::Left, true, press);
        const POINT to{press.x + 40, press.y + 30};
        DesktopMouseMove(to);
        DesktopMouseButton(TDesktopButton::Left, false, to);
    });
    start();
    if (!pressInLoop) DesktopMouseMove(POINT{press.x + 40, press.y + 30});
    RunUntilIdle();
    EXPECT_TRUE(watch.ran) << "the move loop ran";
    return seen;
}

class BlendedMove : public formeffectstest::TFormEffectsTest {
protected:
    void SetUp() override {
        TFormEffectsTest::SetUp();
        blend_ = Manager().AnimEffects->BlendOnMoving.get();
        blend_->Active = true;
    }
    void TearDown() override {
        blend_->Active = false;
        TFormEffectsTest::TearDown();
    }
    TacBlendOnMoving* blend_ = nullptr;
};

// Each step takes (255 - blend value) / (time / 12) off, one step all of it
// for 12 ms or less; without AllowBlendOnMoving the form stays opaque while
// the timer still runs; a form with an alpha of its own starts from it and
// keeps it afterwards. Pressed on the caption, the form moves with the pointer.
TEST_F(BlendedMove, FadesStepByStepWhileDragged) {
    struct TCase {
        const char* name;
        uint16_t time;
        uint8_t value;
        bool allow;
        int ownAlpha;  // 0: none
        bool byPress;  // through a press on the caption, else StartMoveBlending itself
        std::vector<int> alphas;
        int firstValue;
    };
    const TCase cases[] = {
        {"12 ms", 12, 155, true, 0, true, {255, 155, 155}, 155},
        {"under 12 ms", 5, 100, true, 0, false, {255, 100, 100}, 100},
        {"120 ms", 120, 155, true, 0, true, {255, 245, 235, 225, 215, 205, 195, 185, 175, 165, 155, 155}, 245},
        {"blending not allowed", 120, 155, false, 0, false, {255, 255, 255}, 255},
        {"own alpha", 120, 155, true, 200, true, {200, 190, 180, 170, 160, 155, 155}, 190},
    };
    for (const bool perPixel : {true, false}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (perPixel ? ", per-pixel alpha" : ", no per-pixel alpha"));
            skinningtest::TLayeredDesktop desktop(perPixel);
            blend_->Time = c.time;
            blend_->BlendValue = c.value;
            TsSkinProvider& provider = MakeSkinnedForm();
            provider.SetAllowBlendOnMoving(c.allow);
            TForm* form = provider.Form;
            if (c.ownAlpha) {
                form->SetAlphaBlendValue(BYTE(c.ownAlpha));
                form->SetAlphaBlend(true);
            }
            const HWND window = form->Handle();
            const POINT press = ScreenPoint(window, TPoint{kWidth / 3, 10});
            ASSERT_EQ(provider.HitTest(TMessage{WM_NCHITTEST, 0, MAKELPARAM(WORD(press.x), WORD(press.y)), 0}),
                      HTCAPTION);
            DesktopMouseMove(press);
            RunUntilIdle();
            RECT before{};
            GetWindowRect(window, &before);
            const auto start = [&] {
                if (c.byPress) DesktopMouseButton(TDesktopButton::Left, true, press);
                else provider.StartMoveBlending();
            };
            const TDragSeen seen = DragWithTicks(Clock(), window, int(c.alphas.size()), press, !c.byPress, start, [&] {
                auto* timer = dynamic_cast<TacMoveTimer*>(provider.FormTimer);
                return timer ? int(timer->CurrentBlendValue) : -1;
            });
            EXPECT_EQ(seen.atStart, c.ownAlpha ? c.ownAlpha : 255);
            EXPECT_EQ(seen.alphas, c.alphas);
            EXPECT_EQ(seen.afterFirstTick, c.firstValue);
            EXPECT_EQ(provider.FormTimer, nullptr);
            EXPECT_EQ(provider.FormState & kFormStateBlendMoving, 0u);
            if (c.ownAlpha) {
                EXPECT_TRUE(Layered(window));
                EXPECT_EQ(ConstantAlpha(window), c.ownAlpha);
            } else {
                EXPECT_FALSE(Layered(window)) << "opaque again";
            }
            if (c.byPress) {
                RECT after{};
                GetWindowRect(window, &after);
                EXPECT_EQ(after.left, before.left + 40);
                EXPECT_EQ(after.top, before.top + 30);
            }
        }
    }
}

// A second start while a blended move runs, or with the effect off, does nothing.
TEST_F(BlendedMove, StartsOnlyWhenTheEffectIsOnAndNoneRuns) {
    TsSkinProvider& provider = MakeSkinnedForm();
    provider.FormState |= kFormStateBlendMoving;
    provider.StartMoveBlending();
    EXPECT_EQ(provider.FormTimer, nullptr);
    provider.FormState &= ~kFormStateBlendMoving;
    blend_->Active = false;
    provider.StartMoveBlending();
    EXPECT_EQ(provider.FormTimer, nullptr);
    EXPECT_EQ(provider.FormState & kFormStateBlendMoving, 0u);
}

class DialogBlendedMove : public skinningtest::TDialogWndTest {
protected:
    void SetUp() override {
        TDialogWndTest::SetUp();
        previous_ = SetWindowSkinningServices(&services_);
    }
    void TearDown() override {
        SetWindowSkinningServices(previous_);
        TDialogWndTest::TearDown();
    }

private:
    TWindowSkinningServices services_;
    IWindowSkinningServices* previous_ = nullptr;
};

// A skinned dialog dragged translucently fades from 255 by (255 - blend value)
// div 30 every 12 ms, and is opaque, unlayered and without timer afterwards.
TEST_F(DialogBlendedMove, FadesWhileDragged) {
    TacBlendOnMoving& blend = *Manager().AnimEffects->BlendOnMoving;
    blend.Active = true;
    blend.BlendValue = 170;
    const TWrapped d = Make(skinningtest::kCaptioned, 0, true);
    RunUntilIdle();
    RECT r{};
    GetWindowRect(d.dialog, &r);
    const POINT press{r.left + 60, r.top + 10};
    DesktopMouseMove(press);
    const TDragSeen seen = DragWithTicks(
        Clock(), d.dialog, 3, press, true, [&] { StartBlendOnMoving(d.wrapper); },
        [&] { return d.wrapper->MoveTimer ? int(d.wrapper->MoveTimer->CurrentBlendValue) : -1; });
    blend.Active = false;
    EXPECT_EQ(seen.atStart, 255);
    EXPECT_EQ(seen.alphas, (std::vector<int>{255, 253, 251}));
    EXPECT_EQ(seen.afterFirstTick, 253);
    EXPECT_EQ(d.wrapper->MoveTimer, nullptr);
    EXPECT_FALSE(Layered(d.dialog));
    EXPECT_EQ(d.wrapper->FormState & kFormStateBlendMoving, 0u);
}

} // namespace formtimersmovetest
