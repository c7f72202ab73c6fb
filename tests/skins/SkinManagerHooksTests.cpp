// The skin manager's hooks: the dialog hook the default manager installs while
// its skin is sent, and its hook on the application's window.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../FreshTestFolder.h"
#include "LayeredWindowsScope.h"
#include "SkinAwareControls.h"
#include "SkinProviderDouble.h"
#include "SkinningServicesDouble.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/Constants.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace {

namespace fs = std::filesystem;

// The parent folders are created first because std::ofstream does not make them. Binary mode keeps
// each \r\n in the text as it is, and the temporary stream closes at the end of its statement, so
// the file is complete when the function returns.
void WriteOptions(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Records the codes the dialog hook passes on, and the menu borders drawn.
class TDialogHookServices final : public TSkinningServicesDouble {
public:
    // Zero is the answer that lets a window be created: a CBT hook that returns nonzero for
    // HCBT_CREATEWND stops the creation.
    LRESULT DialogHookProc(int code, WPARAM, LPARAM) override {
        codes.push_back(code);
        return 0;
    }
    std::vector<int> codes;
};

// Notes which windows the manager asks about and which borders it wants drawn, without drawing. A
// test steers it through info: with Bmp unset the manager asks but draws nothing, with Bmp set it
// goes on to DrawWndBorder.
class TMenuPainterDouble final : public TsSkinableMenusCore {
public:
    using TsSkinableMenusCore::TsSkinableMenusCore;
    void UpdateMenus() override {}
    TacMenuInfo GetMenuInfo(TMenuItem*, int, int, HWND window) override {
        asked.push_back(window);
        return info;
    }
    void DrawWndBorder(HWND window, TBitmap* bmp) override { drawn.push_back({window, bmp}); }
    void ClearMenuCache() override {}

    TacMenuInfo info;
    std::vector<HWND> asked;
    std::vector<std::pair<HWND, TBitmap*>> drawn;
};

// Makes a window that is never shown, just to have a handle with the wanted class name. The result
// of RegisterClassW is ignored because the class is looked up by name afterwards, so a repeated
// registration does no harm. The caller destroys the window.
HWND PlainWindow(const char16_t* className) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = className;
    RegisterClassW(&wc); // already there after the first test
    return CreateWindowExW(0, className, nullptr, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

// Members are destroyed in reverse order, so scope_ ends while services_ still exists; the two
// must stay in this order.
class SkinManagerHooks : public FormTest {
protected:
    TSkinCommandHost host_;
    TDialogHookServices services_;
    TSkinningServicesScope scope_{services_};
};

TEST_F(SkinManagerHooks, TheDefaultManagerHooksDialogsWhileItsSkinIsSent) {
    TsSkinManager manager(nullptr);
    TsSkinManager other(nullptr);
    ASSERT_TRUE(manager.IsDefault());
    EXPECT_FALSE(manager.GlobalHookInstalled);

    // This manager is not the default one, so sending its skin must leave the flag down even
    // though no other hook is installed yet.
    other.SendSkinLoaded(false);
    EXPECT_FALSE(other.GlobalHookInstalled) << "only the default manager hooks dialogs";
    manager.SendSkinLoaded(false);
    EXPECT_TRUE(manager.GlobalHookInstalled);
    // Creating a window on this thread makes a CBT hook receive HCBT_CREATEWND. Finding that code
    // in the double shows that the hook really runs and passes codes on, which the flag alone
    // would not prove.
    const HWND window = PlainWindow(u"SkinHookProbe");
    EXPECT_NE(std::find(services_.codes.begin(), services_.codes.end(), HCBT_CREATEWND), services_.codes.end());
    DestroyWindow(window);

    manager.SendSkinRemoved();
    EXPECT_FALSE(manager.GlobalHookInstalled);
    // The codes of the first window are dropped, so whatever is recorded from here on could only
    // come from a hook that outlived the skin.
    services_.codes.clear();
    DestroyWindow(PlainWindow(u"SkinHookProbe"));
    EXPECT_TRUE(services_.codes.empty());

    // A manager that goes takes its hook with it.
    manager.SendSkinLoaded(false);
    ASSERT_TRUE(manager.GlobalHookInstalled);
    {
        // The default role moves to a second manager before the first has sent its removal. The
        // second installs its own hook, removes it and is destroyed at the closing brace.
        TsSkinManager passing(nullptr);
        passing.SetIsDefault(true);
        passing.SendSkinLoaded(false);
        EXPECT_TRUE(passing.GlobalHookInstalled);
        passing.SendSkinRemoved();
    }
    // The role was taken by the second manager, so the first takes it back before sending its
    // removal. The window created after that must leave no code from either manager.
    manager.SetIsDefault(true);
    manager.SendSkinRemoved();
    services_.codes.clear();
    DestroyWindow(PlainWindow(u"SkinHookProbe"));
    EXPECT_TRUE(services_.codes.empty());
}

TEST_F(SkinManagerHooks, SystemCommandsOfTheApplicationWindowSetTheShowState) {
    TsSkinManager manager(nullptr);
    // The hook is called directly, without a window procedure in between. Its bool tells whether
    // the message is dealt with; false leaves it to the window.
    const auto send = [&](UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        TMessage message{msg, wParam, lParam, 0};
        return manager.MainWindowHook(message);
    };
    EXPECT_FALSE(send(WM_SYSCOMMAND, SC_MINIMIZE));
    EXPECT_EQ(manager.ShowState, TsSkinManager::saIgnore) << "without a skin nothing is noted";

    manager.SendSkinLoaded(false);
    // The low four bits of a system command are used by the system itself, so SC_MINIMIZE | 2,
    // which is 0xF022, must still count as 0xF020. SC_MOVE comes straight after a minimize on
    // purpose: saIgnore then shows that the state is set anew and not left over.
    const struct {
        WPARAM command;
        TsSkinManager::TShowAction state;
    } cases[] = {{SC_MINIMIZE, TsSkinManager::saMinimize},
                 {SC_RESTORE, TsSkinManager::saRestore},
                 {SC_MINIMIZE | 2, TsSkinManager::saMinimize},
                 {SC_MOVE, TsSkinManager::saIgnore}};
    for (const auto& c : cases) {
        EXPECT_FALSE(send(WM_SYSCOMMAND, c.command)) << "no skinned main form: the window does the rest";
        EXPECT_EQ(manager.ShowState, c.state) << std::hex << c.command;
    }
    // The theme change counts as handled even without a main form, while the system menu message
    // needs one and is passed on here.
    EXPECT_TRUE(send(WM_THEMECHANGED));
    EXPECT_FALSE(send(WM_POPUPSYSTEMMENU));
    EXPECT_FALSE(send(WM_SIZE));
}

TEST_F(SkinManagerHooks, PopupMenuBordersAreRedrawnForMenuWindowsOnly) {
    TsSkinManager manager(nullptr);
    // Windows gives its popup menus the class name #32768, so a window of that class passes for a
    // menu without one being opened.
    const HWND menuWindow = PlainWindow(u"#32768");
    const HWND otherWindow = PlainWindow(u"NotAMenu");
    // Folds both answers into one number: the message's result if the hook handled it, -1 if it
    // did not.
    const auto send = [&](UINT msg, LPARAM lParam) {
        TMessage message{msg, 0, lParam, 0};
        const bool handled = manager.MainWindowHook(message);
        return handled ? message.Result : -1;
    };
    EXPECT_EQ(send(kMenuWindowBorderMessage, LPARAM(menuWindow)), -1) << "no menu painter";

    // The manager owns the painter from the next line on. The reference is kept only to look at
    // the records and is valid as long as the manager keeps this painter.
    auto& painter = *new TMenuPainterDouble(&manager);
    manager.ReplaceSkinableMenus(std::unique_ptr<TsSkinableMenusCore>(&painter));
    EXPECT_EQ(send(kMenuWindowBorderMessage, LPARAM(otherWindow)), -1);
    EXPECT_EQ(send(kMenuWindowBorderMessage, LPARAM(menuWindow)), 1);
    EXPECT_EQ(painter.asked, std::vector<HWND>{menuWindow});
    EXPECT_TRUE(painter.drawn.empty()) << "no background prepared";

    TBitmap background;
    // The result is 1 with or without a background, so only the drawn list shows whether the
    // border was painted.
    painter.info.Bmp = &background;
    EXPECT_EQ(send(kMenuWindowBorderMessage, LPARAM(menuWindow)), 1);
    ASSERT_EQ(painter.drawn.size(), 1u);
    EXPECT_EQ(painter.drawn[0], (std::pair<HWND, TBitmap*>{menuWindow, &background}));
    EXPECT_EQ(send(kMenuItemBorderMessage, 0), -1) << "no menu item";

    // The painter and its background are still in place, so the refusal that follows comes from
    // the option alone.
    manager.SetSkinnedPopups(false);
    EXPECT_EQ(send(kMenuWindowBorderMessage, LPARAM(menuWindow)), -1);
    DestroyWindow(menuWindow);
    DestroyWindow(otherWindow);
}

// The item message carries a menu item instead of a window, so the manager has to find the popup
// window itself. That window exists only while Popup is running, which is why the question is
// asked from inside the hint event.
TEST_F(SkinManagerHooks, AMenuItemFindsTheWindowOfItsOpenPopupMenu) {
    TsSkinManager manager(nullptr);
    auto& painter = *new TMenuPainterDouble(&manager);
    manager.ReplaceSkinableMenus(std::unique_ptr<TsSkinableMenusCore>(&painter));
    TForm* form = ShownForm(TRect{100, 100, 400, 300});
    auto* popup = new TPopupMenu(form);
    for (const char16_t* caption : {u"转换(&C)", u"删除(&D)"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->SetHint(caption); // selecting it shows the hint, while the menu is open
        popup->Items()->Add(item);
    }
    TMenuItem* second = popup->Items()->Items(1);
    const auto redrawBorderOf = [&](TMenuItem* item) {
        TMessage message{kMenuItemBorderMessage, 0, LPARAM(item), 0};
        return manager.MainWindowHook(message) ? message.Result : -1;
    };
    EXPECT_EQ(redrawBorderOf(second), -1) << "the menu is not open";

    LRESULT whileOpen = -1;
    String classOfWindow;
    // The hint event can come more than once. The first handled answer is kept and later calls
    // return at once, so the painter is asked a single time; an unhandled answer leaves -1 and the
    // next hint tries again.
    Application().OnHint = [&](TObject*) {
        if (whileOpen != -1) return;
        whileOpen = redrawBorderOf(second);
        if (!painter.asked.empty()) classOfWindow = GetWndClassName(painter.asked.back());
    };
    // Both keys are queued beforehand because Popup does not return until the menu closes. Down
    // selects an item and so raises the hint, Escape then ends the menu.
    DesktopPress(VK_DOWN);
    DesktopPress(VK_ESCAPE);
    popup->Popup(150, 150);
    // The handler holds references to local variables, so it has to be gone before the test
    // returns.
    Application().OnHint = {};
    EXPECT_EQ(whileOpen, 1);
    // One entry also shows that the request made before the menu was open never reached the
    // painter.
    ASSERT_EQ(painter.asked.size(), 1u);
    EXPECT_EQ(classOfWindow, String(u"#32768"));
}

TEST_F(SkinManagerHooks, TheProgramBecomingActiveIsToldToEveryForm) {
    auto form = std::make_unique<TSkinAware<TForm>>(nullptr, "form");
    // The form is never shown; it only needs a window handle to be reachable by the broadcast.
    form->HandleNeeded();
    {
        TsSkinManager manager(nullptr);
        // The message goes to the application's window and not to the manager, so it arrives only
        // through the hook that the constructor installed.
        SendMessageW(Application().Handle(), CM_ACTIVATE, 0, 0);
        ASSERT_FALSE(form->received.empty());
        EXPECT_EQ(form->received.back().first, SkinCmdForceRepaint);
    }
    form->received.clear();
    SendMessageW(Application().Handle(), CM_ACTIVATE, 0, 0);
    EXPECT_TRUE(form->received.empty()) << "the manager's hook went with it";
}

// --- Skin changes as the windows see them ----------------------------------------------------------

// A form of the application that notes the skin commands it gets.
class TApplicationForm final : public TSkinAware<TForm> {
public:
    explicit TApplicationForm(TComponent* owner) : TSkinAware<TForm>(owner, "form") {}
};


TEST_F(SkinManagerHooks, SelectingASkinTellsEveryFormInOrder) {
    const fs::path folder = FreshTestFolder("skin-hooks");
    WriteOptions(folder / "Blue" / "Options.dat", "[GLOBALINFO]\r\nVERSION=7.5\r\n[BUTTON]\r\nCOLOR=255\r\n");
    TsSkinManager manager(nullptr);
    manager.SetSkinDirectory(String::FromUtf8(folder.string()));
    auto* form = Application().CreateForm<TApplicationForm>();
    form->SetBounds(10, 10, 200, 100);
    form->Show();
    PumpMessages();
    // Showing the form may already have brought skin commands; only those caused by the change are
    // to be compared.
    form->received.clear();

    manager.SetSkinName(u"Blue");
    // Each broadcast first asks the form whether the library skins it (command 7).
    std::vector<uint16_t> commands;
    for (const auto& [command, lParam] : form->received) {
        if (command == SkinCmdIsSkinned) continue;
        commands.push_back(command);
        if (command == SkinCmdSkinLoaded || command == SkinCmdRefresh) {
            EXPECT_EQ(lParam, LPARAM(&manager));
        }
    }
    // The order matters as much as the set: the forms hear of the new skin, are prepared for
    // repainting and are refreshed last.
    EXPECT_EQ(commands, (std::vector<uint16_t>{SkinCmdSkinLoaded, SkinCmdPrepareRepaint, SkinCmdRefresh}));

    // A change that ends without a skin leaves no form frozen or marked.
    const TLayeredWindowsScope layered(true);
    // The form answers SkinCmdGetProvider with the address of this double, which is how the
    // manager comes to its provider and border form. Both are linked to the form before it is
    // registered as skinned.
    TSkinProviderDouble provider;
    TBorderFormDouble border;
    border.AForm = form;
    provider.Form = form;
    provider.BorderForm = &border;
    form->answers[SkinCmdGetProvider] = LRESULT(&provider);
    AddSkinnedForm(form);
    manager.SetExtendedBorders(true);
    // Switching the extended borders may send commands of its own, so the record starts afresh for
    // the change under test.
    form->received.clear();
    // No skin of this name is in the folder, so the change begins with a provider, border and
    // layered windows in place but ends with nothing loaded. The flags below are the ones such a
    // change could leave behind.
    manager.SetSkinName(u"Nowhere");
    EXPECT_FALSE(manager.Active());
    EXPECT_FALSE(SkinChangeAnimating);
    EXPECT_FALSE(provider.FInAnimation);
    EXPECT_EQ(provider.FormState & (kFormStateSnapshotTaken | kFormStateFrozen), 0u);
    ASSERT_FALSE(form->received.empty());
    EXPECT_EQ(form->received.back().first, SkinCmdSkinRemoved);
    // The list of skinned forms outlives this test's local provider and border, so the form is
    // taken out again.
    RemoveSkinnedForm(form);
}

// --- Minimizing, restoring and hiding the main form --------------------------------------------------

// Records the animations the manager starts.
class TAnimatedProvider final : public TSkinProviderDouble {
public:
    void StartMinimizeAnimation() override { ++minimizes; }
    bool StartRestoreAnimation() override {
        ++restores;
        return restoreAnimates;
    }
    void DropSysMenu(int x, int y) override { menus.push_back({x, y}); }

    int minimizes = 0, restores = 0;
    // What StartRestoreAnimation reports back. With true, the manager treats the restore command
    // as handled.
    bool restoreAnimates = true;
    std::vector<POINT> menus;
};

// Notes the hide animations and the border windows hidden; a hide animation
// that never ends leaves the skin-change flag set.
class THideServices final : public TSkinningServicesDouble {
public:
    void PlayFormHideAnimation(TacSkinProviderCore*) override {
        ++hides;
        // Nothing here clears the flag again, so a caller waiting for it can only stop at its own
        // time limit.
        SkinChangeAnimating = true;
    }
    bool HideWindowLayered(HWND window, bool hide) override {
        if (hide) hidden.push_back(window);
        return hide;
    }
    int hides = 0;
    std::vector<HWND> hidden;
};

// The application's main form shown with a provider, on the system clock.
class SkinManagerMainForm : public ::testing::Test {
protected:
    // All members exist before this body runs, although they are declared below it. The form must
    // know its provider before it is shown and before the skin is sent, since the manager gets the
    // provider by asking the form.
    SkinManagerMainForm() {
        form_ = Application().CreateForm<TApplicationForm>();
        form_->SetBounds(20, 20, 200, 120);
        form_->answers[SkinCmdGetProvider] = LRESULT(&provider_);
        provider_.Form = form_;
        form_->Show();
        PumpMessages();
        manager_.SendSkinLoaded(false);
    }
    // This body runs before the members are destroyed, so the application and its form go while
    // the provider and the manager still exist. SkinChangeAnimating is shared by the whole program
    // and would otherwise stay set for the next test.
    ~SkinManagerMainForm() override {
        SkinChangeAnimating = false;
        FreeApplication();
        FreeScreen();
        PumpMessages();
        FreeScreen();
    }

    bool SystemCommand(WPARAM command) {
        TMessage message{WM_SYSCOMMAND, command, 0, 0};
        return manager_.MainWindowHook(message);
    }

    THideServices services_;
    TSkinningServicesScope scope_{services_};
    // Owned by the application and deleted with it, never by the fixture.
    TApplicationForm* form_ = nullptr;
    TAnimatedProvider provider_;
    // Declared last and so destroyed first, while the provider and the services it calls are still
    // there.
    TsSkinManager manager_{nullptr};
};

// The structure must carry its own size for the call to be accepted. Starting from -1 makes a
// failed query differ from an animation that is merely off, which reads 0.
int SystemMinimizeAnimation() {
    ANIMATIONINFO info{sizeof(ANIMATIONINFO), -1};
    SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0);
    return info.iMinAnimate;
}

TEST_F(SkinManagerMainForm, MinimizingAndRestoringPlayTheSkinsAnimations) {
    const int systemAnimation = SystemMinimizeAnimation();
    EXPECT_TRUE(SystemCommand(SC_MINIMIZE));
    EXPECT_EQ(provider_.minimizes, 1);
    EXPECT_EQ(manager_.ShowState, TsSkinManager::saMinimize);
    // The hook was called directly and reported the command as handled, so the application window
    // is iconic only because the hook minimized it itself.
    EXPECT_TRUE(IsIconic(Application().Handle()));
    EXPECT_EQ(SystemMinimizeAnimation(), systemAnimation) << "the system's animation comes back";

    EXPECT_TRUE(SystemCommand(SC_RESTORE));
    EXPECT_EQ(provider_.restores, 1);
    EXPECT_EQ(manager_.ShowState, TsSkinManager::saRestore);

    // Without the skin's animation the border window goes and the window minimizes as usual.
    TBorderFormDouble border;
    border.AForm = form_;
    provider_.BorderForm = &border;
    // With the skin's animation off, the command is left to the window: the hook returns false and
    // the count of minimize animations stays at 1.
    manager_.AnimEffects->Minimizing->Active = false;
    EXPECT_FALSE(SystemCommand(SC_MINIMIZE));
    EXPECT_EQ(provider_.minimizes, 1);
    EXPECT_EQ(services_.hidden, std::vector<HWND>{form_->Handle()});

    // The task-bar button's menu is the skinned system menu.
    Application().SetMainFormOnTaskBar(true);
    // The same message was left unhandled when there was no main form; with one on the task bar it
    // opens the provider's menu once.
    TMessage menu{WM_POPUPSYSTEMMENU, 0, 0, 0};
    EXPECT_TRUE(manager_.MainWindowHook(menu));
    EXPECT_EQ(provider_.menus.size(), 1u);
}

TEST_F(SkinManagerMainForm, TheHideAnimationOnExitIsWaitedForButNotForEver) {
    const TLayeredWindowsScope layered(true);
    // Together with the extra second this makes a wait of about 20 + 1000 = 1020 ms. The bounds
    // below are 1 and 10 seconds, wide enough for a slow machine.
    manager_.AnimEffects->FormHide->Time = 20;
    WINDOWPOS position{};
    // A window being hidden is recognized by this flag in the position record. The message only
    // points to the record, so it has to live through both calls.
    position.flags = SWP_HIDEWINDOW;
    TMessage hidden{WM_WINDOWPOSCHANGED, 0, LPARAM(&position), 0};
    manager_.MainWindowHook(hidden);
    EXPECT_EQ(services_.hides, 0) << "only when the program ends";

    // The same message is sent before and after this call, so the ending program is the only
    // difference between no animation and one.
    Application().Terminate();
    const auto start = std::chrono::steady_clock::now();
    manager_.MainWindowHook(hidden);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(services_.hides, 1);
    EXPECT_GE(waited, std::chrono::milliseconds(1000)) << "the animation is given its time and a second";
    EXPECT_LT(waited, std::chrono::seconds(10)) << "and no more";
}

} // namespace
