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
#include <string_view>
#include <vector>

#include <QWindow>

#include "SkinningFixture.h"
#include "XcbDesktopEnvironment.h"
#include "XcbScreen.h"
#include "XcbSelectionOwner.h"
#include "app/xvfb/WindowManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/PresenterWindow.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/FormTimers.h"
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

// Sets the window's _NET_WM_ICON_GEOMETRY to Values (of type CARDINAL, 32
// bits each), or removes it without, through a connection of the test's own
// as a task bar does; returns once the server has done it.
void PublishButtonPlace(xcb_window_t window, const std::optional<std::vector<uint32_t>>& values) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    constexpr std::string_view kName = "_NET_WM_ICON_GEOMETRY";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(kName.size()), kName.data()), nullptr);
    if (values)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32,
                            uint32_t(values->size()), values->data());
    else
        xcb_delete_property(connection, window, atom->atom);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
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

// The main form's minimize animation aims at the button a task bar
// published on the form's window. Without a place, or with one that is no
// rectangle, there is no button, and with no task-bar window of ours either
// the picture aims at the screen's corner (0, 0).
TEST_F(SkinningOnX, TheMinimizeAnimationAimsAtTheButtonATaskBarPublishesOnTheMainForm) {
    ASSERT_EQ(Application().MainForm(), nullptr);
    const std::unique_ptr<TForm> form(Application().CreateForm<TForm>());
    ASSERT_EQ(Application().MainForm(), form.get());
    form->SetBounds(120, 80, 360, 240);
    auto* provider = new TsSkinProvider(form.get());
    form->Show();
    SettleDesktop();
    const QWindow* shown = InstalledQtPresenter()->WindowOf(form->Handle());
    ASSERT_NE(shown, nullptr);
    const auto timer = std::make_unique<TacMinTimer>(provider);
    const struct {
        const char* name;
        std::optional<std::vector<uint32_t>> place;
        TRect button, target;
    } cases[] = {
        {"none published", std::nullopt, TRect{}, TRect{0, 0, 0, 0}},
        {"at the bottom", std::vector<uint32_t>{300, 870, 48, 30}, TRect{300, 870, 348, 900}, TRect{300, 870, 348, 900}},
        {"left of the screen", std::vector<uint32_t>{uint32_t(-20), 10, 40, 30}, TRect{-20, 10, 20, 40},
         TRect{-20, 10, 20, 40}},
        {"no width", std::vector<uint32_t>{300, 870, 0, 30}, TRect{}, TRect{0, 0, 0, 0}},
        {"three numbers", std::vector<uint32_t>{300, 870, 48}, TRect{}, TRect{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishButtonPlace(xcb_window_t(shown->winId()), c.place);
        TRect button{1, 2, 3, 4};
        FindTaskBarButtonRect(button);
        EXPECT_EQ(button, c.button);
        EXPECT_EQ(timer->GetRectTo(), c.target);
    }
}

} // namespace skinningx11test
