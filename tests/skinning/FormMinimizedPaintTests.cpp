// A minimized skinned form paints its frame and settles: the region it sets
// again at each frame paint is the one it has, which must not ask for
// another paint.

#include <gtest/gtest.h>

#include "FormEffectsFixture.h"
#include "platform/win/User.h"
#include "skins/SkinManagerOptions.h"

namespace formminimizedpainttest {

class FormMinimizedPaint : public formeffectstest::TFormEffectsTest {};

TEST_F(FormMinimizedPaint, AMinimizedFormStopsAskingForPaints) {
    Manager().AnimEffects->Minimizing->Active = false;
    TsSkinProvider& provider = MakeSkinnedForm();
    const HWND window = provider.Form->Handle();
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    int paints = 0;
    MSG message{};
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_PAINT) ++paints;
        DispatchMessageW(&message);
    }
    EXPECT_LE(paints, 2);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << "nothing left to do";
}

} // namespace formminimizedpainttest
