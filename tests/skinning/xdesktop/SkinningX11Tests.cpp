// The window skinning on a real X server. Its message box, skinned by the
// dialog hook, appears where it was asked to, also under a window manager
// (openbox): the window system's rectangle and the X server's window both
// stand there, and the grabbed screen is kept for a look. The desktop counts
// as composed only while a compositing manager owns the screen's selection;
// then a skinned form takes the composed ways: it knows itself composed from
// the start and gives up the rubber-band resize mode at its first frame paint.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <QWindow>

#include "SkinningFixture.h"
#include "XcbDesktopEnvironment.h"
#include "XcbScreen.h"
#include "XcbSelectionOwner.h"
#include "app/xvfb/WindowManager.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/PresenterWindow.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/WindowSkinningServices.h"

namespace skinningx11test {

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("skinning_xdesktop_tests"));

// Where the X server has the top-left corner of Window's X window on the screen.
std::optional<QPoint> XServerPosition(HWND window) {
    const QWindow* shown = InstalledQtPresenter()->WindowOf(window);
    if (!shown) return std::nullopt;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(shown->winId()), root, 0, 0), nullptr);
    std::optional<QPoint> position;
    if (at) position = QPoint(at->dst_x, at->dst_y);
    std::free(at);
    xcb_disconnect(connection);
    return position;
}

class SkinningOnX : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        previousServices_ = SetWindowSkinningServices(&services_);
        TSkinningTest::SetUp();
    }
    void TearDown() override {
        forms_.clear();
        SettleDesktop();
        FreeProviderList();
        TSkinningTest::TearDown();
        SetWindowSkinningServices(previousServices_);
    }
    TsSkinProvider* SkinnedForm() {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBounds(120, 80, 360, 240);
        auto* provider = new TsSkinProvider(form);
        form->Show();
        SettleDesktop();
        return provider;
    }
    // Runs Show with Step run once the box it shows waits for input.
    int WithBox(const std::function<int()>& show, std::function<void(HWND box)> step) {
        const HWND driver = AllocateHWnd([&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != kStep) return std::nullopt;
            step(GetActiveWindow());
            return 0;
        });
        PostMessageW(driver, kStep, 0, 0);
        const int answer = show();
        DeallocateHWnd(driver);
        return answer;
    }

    static constexpr UINT kStep = WM_APP + 23;

private:
    TWindowSkinningServices services_;
    IWindowSkinningServices* previousServices_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
};

TEST_F(SkinningOnX, TheMessageBoxAppearsWhereItWasAskedForUnderAWindowManager) {
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    const QPoint asked(40, 60);
    RECT rect{};
    std::optional<QPoint> onServer;
    const int answer = WithBox(
        [&] { return ShowMessageBoxAt(u"", u"文件已存在，是否覆盖？", mtConfirmation, mbYes | mbNo, 0, asked.x(), asked.y()); },
        [&](HWND box) {
            ASSERT_NE(box, nullptr);
            GetWindowRect(box, &rect);
            SettleUntil([&] {
                onServer = XServerPosition(box);
                return onServer == asked;
            });
            GrabScreen().save(SKINNING_XVFB_BOX_PNG);
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
        });
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(QPoint(rect.left, rect.top), asked) << "the window system's rectangle";
    ASSERT_TRUE(onServer.has_value());
    EXPECT_EQ(*onServer, asked) << "the X server's window";
}

TEST_F(SkinningOnX, TheDesktopIsComposedWhileACompositingManagerRunsAndSkinnedFormsTakeTheComposedWays) {
    const struct {
        const char* name;
        bool manager;
    } cases[] = {{"Xvfb alone", false}, {"a compositing manager", true}, {"the manager gone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TXcbSelectionOwner> manager;
        if (c.manager) {
            ASSERT_TRUE(manager.emplace().Owned());
        }
        EXPECT_EQ(IsDwmCompositionEnabled(), c.manager);
        TsSkinProvider* provider = SkinnedForm();
        EXPECT_EQ(provider->InAero, c.manager) << "known from the start";
        provider->SetResizeMode(rmBorder);
        SendMessageW(provider->Form->Handle(), WM_NCPAINT, 1, 0);
        EXPECT_EQ(provider->ResizeMode(), c.manager ? rmStandard : rmBorder) << "the rubber band needs no composition";
    }
}

} // namespace skinningx11test
