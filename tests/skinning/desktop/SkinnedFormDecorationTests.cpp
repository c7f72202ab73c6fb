// A skinned form on the desktop: while its provider draws the frame and
// caption, the desktop's window manager decorates the form's window with
// nothing; once the provider stops drawing them, the decoration is back.

#include <gtest/gtest.h>

#include <memory>

#include <QWindow>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/win/backend/qt/PresenterWindow.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "skinning/forms/SkinProvider.h"

namespace skinneddecorationtest {

// Runs a form on an offscreen desktop of 1280 by 800 that is created before the tests and dropped
// after them, and reads from the form's Qt window whether the frameless hint is set. The fixture
// owns the form, so ShowForm has to run before Decorated, which uses it unchecked. The test then
// switches the provider, its frame drawing and the manager in turn, asking again after each step.
class TOffscreenDesktopEnvironment : public testing::Environment {
public:
    void SetUp() override {
        desktop_ =
            std::make_unique<TOffscreenDesktop>(std::vector<TOffscreenScreen>{{"Primary", QRect(0, 0, 1280, 800)}});
    }
    void TearDown() override { desktop_.reset(); }

private:
    std::unique_ptr<TOffscreenDesktop> desktop_;
};

[[maybe_unused]] testing::Environment* const desktopEnvironment =
    testing::AddGlobalTestEnvironment(new TOffscreenDesktopEnvironment);

class SkinnedFormDecoration : public skinningtest::TSkinningTest {
protected:
    // The form goes first and the desktop settles while the base fixture is still up.
    void TearDown() override {
        form_.reset();
        SettleDesktop();
        TSkinningTest::TearDown();
    }
    TForm* ShowForm() {
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(80, 60, 400, 300);
        form_->Show();
        SettleDesktop();
        return form_.get();
    }
    // Settles first, so that pending window changes reach the Qt window before its flags are read.
    // A missing window also answers false, but fails the expectation, so it can't pass for an
    // undecorated form.
    bool Decorated() {
        SettleDesktop();
        const QWindow* window = InstalledQtPresenter()->WindowOf(form_->Handle());
        EXPECT_NE(window, nullptr);
        return window && !(window->flags() & Qt::FramelessWindowHint);
    }

private:
    std::unique_ptr<TForm> form_;
};

TEST_F(SkinnedFormDecoration, TheWindowManagerDecoratesTheFormOnlyWhileTheSkinDoesNot) {
    TForm* form = ShowForm();
    ASSERT_TRUE(Decorated()) << "an unskinned form";
    auto* provider = new TsSkinProvider(form);
    EXPECT_FALSE(Decorated()) << "the provider draws the frame";
    provider->SetDrawNonClientArea(false);
    EXPECT_TRUE(Decorated()) << "the provider's frame is turned off";
    provider->SetDrawNonClientArea(true);
    EXPECT_FALSE(Decorated()) << "and on again";
    Manager().SetActive(false);
    EXPECT_TRUE(Decorated()) << "the skin is removed";
    Manager().SetActive(true);
    EXPECT_FALSE(Decorated()) << "and loaded again";
    delete provider;
    EXPECT_TRUE(Decorated()) << "the provider is gone";
}

} // namespace skinneddecorationtest
