// The border window of the application's main form (shown on the task bar)
// hears the form's hide first: with the hide animation on it shows a picture
// of the form in place and marks the form hiding, so that the animation
// starts from what the user sees; a minimize, an animation switched off or a
// show leave it alone.

#include <gtest/gtest.h>

#include "BorderFormFixture.h"
#include "FormAnimationsFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/window/Windows.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/HideTimer.h"
#include "skins/WindowSkinningServices.h"

namespace bordershowwindowtest {

using namespace skinningtest;

class BorderFormShowWindow : public TBorderFormTest {
protected:
    void SetUp() override {
        TBorderFormTest::SetUp();
        onTaskBar_ = Application().MainFormOnTaskBar();
        Application().SetMainFormOnTaskBar(true);
    }
    void TearDown() override {
        FreeMainForm();
        // The hide animation a case started plays on the application's timer: it ends here.
        FreeHideAnimTimer();
        Application().SetMainFormOnTaskBar(onTaskBar_);
        TBorderFormTest::TearDown();
    }
    void FreeMainForm() {
        delete mainForm_;
        mainForm_ = nullptr;
    }

    // The application's first form, with its provider, shown as MakeProvider shows one.
    TsSkinProvider* MakeMainForm() {
        mainForm_ = Application().CreateForm<TForm>();
        mainForm_->SetBorderStyle(bsSizeable);
        mainForm_->SetBounds(200, 150, 400, 300);
        mainForm_->HandleNeeded();
        auto* provider = new TsSkinProvider(mainForm_);
        mainForm_->Show();
        return provider;
    }

private:
    TRegisteredSkinningServices services_;
    TForm* mainForm_ = nullptr;
    bool onTaskBar_ = false;
};

TEST_F(BorderFormShowWindow, TheMainFormsHideShowsItsPictureInTheBorderWindowFirst) {
    struct TCase {
        const char* name;
        WPARAM shown;
        uint32_t state;        // the provider's state before
        bool allowAnimation;
        bool hidesAnimated;    // the border shows the picture, the form is marked hiding
    };
    const TCase cases[] = {
        {"a hide", FALSE, 0, true, true},
        {"a hide while minimizing", FALSE, kOwnerStateMinimizing, true, false},
        {"a hide without animation", FALSE, 0, false, false},
        {"a show", TRUE, 0, true, false},
    };
    Manager().AnimEffects->FormHide->Active = true;
    Manager().AnimEffects->FormHide->Time = 36;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeMainForm();
        ASSERT_EQ(Application().MainForm(), provider->Form);
        TacBorderForm* border = Border(provider);
        ASSERT_NE(border, nullptr);
        const HWND borderWindow = BorderWindow(border);
        ASSERT_NE(borderWindow, nullptr);
        provider->SetAllowAnimation(c.allowAnimation);
        provider->FormState = c.state;

        const TBitmap* cacheBefore = border->SkinData->FCacheBmp;
        TLayeredUpdateCount updates;
        SendMessageW(borderWindow, WM_SHOWWINDOW, c.shown, 0);

        EXPECT_EQ((provider->FormState & kOwnerStateHiding) != 0, c.hidesAnimated);
        EXPECT_EQ(border->ExBorderShowing, c.hidesAnimated);
        EXPECT_EQ(updates.Calls(), c.hidesAnimated ? 1 : 0) << "the picture shown in the border window";
        EXPECT_EQ(border->SkinData->FCacheBmp != cacheBefore, c.hidesAnimated) << "a fresh picture of the form";
        EXPECT_TRUE(IsWindowVisible(borderWindow));
        provider->FormState = 0;
        border->ExBorderShowing = false;
        FreeMainForm();
    }
}

} // namespace bordershowwindowtest
