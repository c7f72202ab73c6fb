// The dialog hook as the default manager installs it, with the window
// skinning's services registered: which windows it takes (standard dialogs
// by class, style and rule, run-time forms by rule and tag, popup-menu
// windows with skinned popups), the limit of skinned dialogs, the veto, the
// chain of hooks it sits in, the providers freed once their dialogs are gone
// and, at exit, those of dialogs still open, each once.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "RawDialog.h"
#include "SkinningFixture.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/dialogs/FileDialogForm.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/MessageBox.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/input/Input.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/window/WindowHooks.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/dialogs/DialogHook.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/startup/SkinningServices.h"
#include "skinning/startup/SkinningUnits.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/MenuWndList.h"
#include "skinning/wrappers/MnuWnd.h"
#include "skinning/wrappers/StaticWnd.h"
#include "skinning/wrappers/TreeViewWnd.h"
#include "skins/SkinManager.h"

namespace dialoghooktest {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr TRect kDialogBounds{100, 100, 400, 300};
constexpr char16_t kPlainClass[] = u"SkinningTestPlainWindow";
constexpr char16_t kMenuClass[] = u"#32768";
const TacSkinningRules kAllRules{srStdForms, srStdDialogs, srThirdParty};

class DialogHook : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        ASSERT_EQ(ProviderList, nullptr) << "left by an earlier test";
        previousServices_ = SetWindowSkinningServices(&services_);
        if (!SkipWndClasses) {
            ownFilter_ = std::make_unique<TStringList>();
            ownFilter_->SetSorted(true);
            ownFilter_->Add(u"TApplication");
            ownFilter_->Add(u"TfcPopup");
            SkipWndClasses = ownFilter_.get();
        }
        for (const char16_t* cls : {kPlainClass, u"TPUtilWindow"}) skinningtest::RegisterPlainWindowClass(cls);
    }
    void TearDown() override {
        // Documents before their frame.
        while (!forms_.empty()) forms_.pop_back();
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        FreeProviderList();
        FreeMenuWndList();
        Manager().OnSysDlgInit = nullptr;
        if (SkipWndClasses == ownFilter_.get()) SkipWndClasses = nullptr;
        ownFilter_.reset();
        SetWindowSkinningServices(previousServices_);
        TSkinningTest::TearDown();
    }

    // A raw standard dialog (hidden unless the style says so), destroyed by the tear-down.
    HWND Dialog(DWORD style = kDialogStyle, HWND owner = nullptr) {
        const HWND dialog = CreateDialogWindow(0, u"对话框", style, kDialogBounds, owner, nullptr, nullptr);
        windows_.push_back(dialog);
        return dialog;
    }
    HWND Window(const char16_t* cls, DWORD style, DWORD exStyle = 0, HWND parent = nullptr) {
        const HWND window = CreateWindowExW(exStyle, cls, u"窗口", style, 50, 50, 200, 150, parent, nullptr, nullptr,
                                            nullptr);
        windows_.push_back(window);
        return window;
    }
    TForm* Form(intptr_t tag = 0) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetTag(tag);
        form->SetBounds(60, 60, 320, 240);
        form->HandleNeeded();
        return form;
    }

    // The menu tracker registers the menu windows' class with its first
    // popup: one opened and left with Escape.
    void RegisterMenuClass() {
        WNDCLASSW existing{};
        if (GetClassInfoW(nullptr, kMenuClass, &existing)) return;
        const HWND owner = Window(kPlainClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, u"项目");
        DesktopPress(VK_ESCAPE);
        TrackPopupMenu(menu, TPM_RETURNCMD, 60, 60, 0, owner, nullptr);
        DestroyMenu(menu);
        DestroyWindow(owner);
        ASSERT_TRUE(GetClassInfoW(nullptr, kMenuClass, &existing));
    }
    HWND MenuWindow() { return Window(kMenuClass, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE); }

    // Skinned by the hook: a provider with the dialog wrapper on the window.
    static bool HookSkinned(HWND window) {
        const TacProvider* provider = FindProvider(window);
        return provider && provider->ListSW && GetWndWrapper(window) == provider->ListSW;
    }
    static TacProvider* ProviderOfForm(const TForm* form) {
        if (!ProviderList) return nullptr;
        for (TacProvider* provider : *ProviderList)
            if (provider && provider->sp && provider->sp->Form == form) return provider;
        return nullptr;
    }
    static int LiveProviders() {
        return ProviderList ? int(std::count_if(ProviderList->begin(), ProviderList->end(),
                                                [](const TacProvider* p) { return p != nullptr; }))
                            : 0;
    }

    std::vector<HWND> windows_;
    std::vector<std::unique_ptr<TForm>> forms_;

private:
    TWindowSkinningServices services_;
    IWindowSkinningServices* previousServices_ = nullptr;
    std::unique_ptr<TStringList> ownFilter_;
};

// Made and shown, each alone: only top-level "#32770" dialogs with a border
// are taken, and only under the rule for standard dialogs.
TEST_F(DialogHook, StandardDialogsAreTakenByClassStyleAndRule) {
    enum class TParent { none, owner, parent };
    struct TRow {
        const char* what;
        const char16_t* cls;  // null: a "#32770" dialog
        DWORD style;
        DWORD exStyle;
        TParent parent;
        TacSkinningRules rules;
        bool skinned;
    } rows[] = {
        {"dialog", nullptr, kDialogStyle, 0, TParent::none, kAllRules, true},
        {"overlapped dialog", nullptr, WS_OVERLAPPEDWINDOW, 0, TParent::none, kAllRules, true},
        {"owned dialog", nullptr, kDialogStyle, 0, TParent::owner, kAllRules, true},
        {"dialog, rules without dialogs", nullptr, kDialogStyle, 0, TParent::none, {srStdForms, srThirdParty}, false},
        {"borderless popup dialog", nullptr, WS_POPUP, 0, TParent::none, kAllRules, false},
        {"dialog inside a window", nullptr, WS_CHILD | WS_CAPTION, 0, TParent::parent, kAllRules, false},
        {"framework utility window", u"TPUtilWindow", kDialogStyle, WS_EX_TOOLWINDOW, TParent::none, kAllRules, false},
        {"other class", kPlainClass, kDialogStyle, WS_EX_TOOLWINDOW, TParent::none, kAllRules, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        Manager().SetSkinningRules(row.rules);
        const HWND other = row.parent == TParent::none ? nullptr : Window(kPlainClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND window = nullptr;
        if (!row.cls)
            window = Dialog(row.style, other);
        else
            window = Window(row.cls, row.style, row.exStyle, other);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(HookSkinned(window), row.skinned) << "at creation";
        if (!(row.style & WS_CHILD)) ShowWindow(window, SW_SHOW);
        EXPECT_EQ(HookSkinned(window), row.skinned) << "after activation";
        if (!row.skinned) {
            EXPECT_EQ(GetWndWrapper(window), nullptr);
        }
        DestroyWindow(window);
        if (other) DestroyWindow(other);
    }
}

// A form gets a provider of its own (a run-time form skin provider) under
// its rule, unless its tag or class excludes it; a skinned form is not
// taken twice, and the provider's entry empties when the form goes.
TEST_F(DialogHook, FormsAreTakenByRuleUnlessTheirTagOrClassExcludesThem) {
    struct TRow {
        intptr_t tag;
        const char16_t* cls;  // as a creation record gives it; null: the window's own
        TacSkinningRules rules;
        bool taken;
    } rows[] = {
        {0, nullptr, kAllRules, true},
        {0, nullptr, {srStdForms}, true},
        {0, nullptr, {srStdDialogs, srThirdParty}, false},
        {0, u"TMessageForm", {srStdDialogs}, true},
        {0, u"TMessageForm", {srStdForms, srThirdParty}, false},
        {0, u"TfcPopup", kAllRules, false},
        {0, u"TApplication", kAllRules, false},
        {0, u"tapplication", kAllRules, true},
        {-1, nullptr, kAllRules, false},
        {-2, nullptr, kAllRules, false},
        {-33, nullptr, kAllRules, false},
        {-34, nullptr, kAllRules, false},
        {-65, nullptr, kAllRules, false},
        {-66, nullptr, kAllRules, false},
        {-97, nullptr, kAllRules, false},
        {-98, nullptr, kAllRules, false},
        {-99, nullptr, kAllRules, true},
        {-3, nullptr, kAllRules, true},
        {98, nullptr, kAllRules, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "tag " << row.tag << ", class "
                                        << (row.cls ? String(row.cls).ToUtf8() : std::string("own")));
        Manager().SetSkinningRules(row.rules);
        TForm* form = Form(row.tag);
        EXPECT_EQ(ProviderOfForm(form), nullptr) << "not at creation";
        EXPECT_EQ(SkinHookedWindow(form->Handle(), row.cls), row.taken);
        TacProvider* provider = ProviderOfForm(form);
        ASSERT_EQ(provider != nullptr, row.taken);
        if (provider) {
            EXPECT_EQ(provider->Owner(), form);
            EXPECT_EQ(provider->ListSW, nullptr);
            EXPECT_FALSE(provider->sp->UseGlobalColor());
            EXPECT_FALSE(provider->sp->MakeSkinMenu());
            EXPECT_TRUE(IsSkinnedWnd(form->Handle()));
            EXPECT_FALSE(SkinHookedWindow(form->Handle(), row.cls)) << "already skinned";
            EXPECT_EQ(LiveProviders(), 1);
        }
        forms_.clear();
        EXPECT_EQ(LiveProviders(), 0) << "the entry of a form's provider empties with the form";
    }
}

// The platform's own file dialog is a run-time form: taken when shown, under
// the rule for forms only.
TEST_F(DialogHook, TheFileDialogFormIsTakenUnderTheRuleForForms) {
    for (const bool formsRule : {true, false}) {
        SCOPED_TRACE(formsRule ? "forms rule" : "dialogs rule only");
        Manager().SetSkinningRules(formsRule ? kAllRules : TacSkinningRules{srStdDialogs});
        TFileDialogSettings settings;
        settings.title = u"打开";
        settings.folder = String::FromUtf8(Folder().string());
        auto* dialog = new TFileDialogForm(nullptr, settings);
        forms_.emplace_back(dialog);
        dialog->Show();
        EXPECT_EQ(ProviderOfForm(dialog) != nullptr, formsRule);
        forms_.clear();
    }
}

// A form still loading is answered without a provider; its activation brings it.
TEST_F(DialogHook, ALoadingFormIsAnsweredAndTakenAtItsActivation) {
    TForm* form = Form();
    form->BeginLoading();
    EXPECT_TRUE(SkinHookedWindow(form->Handle()));
    EXPECT_EQ(ProviderOfForm(form), nullptr);
    EXPECT_EQ(LiveProviders(), 0);
    form->EndLoading();
    form->Show();
    EXPECT_NE(ProviderOfForm(form), nullptr);
}

// An MDI frame brings its documents along, each with a provider of its own;
// a document already skinned is not taken again.
TEST_F(DialogHook, AnMDIFrameIsTakenWithItsDocuments) {
    auto* frame = Application().CreateForm<TForm>();
    forms_.emplace_back(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 450);
    std::vector<TForm*> documents;
    for (int i = 0; i < 2; ++i) {
        documents.push_back(Application().CreateForm<TForm>());
        forms_.emplace_back(documents.back());
        documents.back()->SetFormStyle(fsMDIChild);
        documents.back()->SetBounds(20 * i, 20 * i, 300, 200);
        documents.back()->HandleNeeded();
    }
    EXPECT_EQ(FindFormByHandle(documents[1]->Handle()), documents[1]);
    ASSERT_TRUE(SkinHookedWindow(documents[0]->Handle()));
    ASSERT_TRUE(SkinHookedWindow(frame->Handle()));
    for (const TForm* form : {frame, documents[0], documents[1]}) EXPECT_NE(ProviderOfForm(form), nullptr);
    EXPECT_EQ(LiveProviders(), 3);
}

// Two skinned dialogs on the screen leave a third one unskinned, unless it
// holds a tool bar; with one of them hidden a new one is taken again.
TEST_F(DialogHook, AThirdVisibleDialogNeedsAToolBar) {
    const HWND first = Dialog(kDialogStyle | WS_VISIBLE);
    const HWND second = Dialog(kDialogStyle | WS_VISIBLE);
    ASSERT_TRUE(HookSkinned(first) && HookSkinned(second));
    EXPECT_EQ(VisibleDialogCount(), 2);

    const HWND plain = Dialog();
    skinningtest::AddRawChild(plain, u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
    ShowWindow(plain, SW_SHOW);
    EXPECT_FALSE(HookSkinned(plain));
    EXPECT_FALSE(SkinHookedWindow(plain));

    const HWND withBar = Dialog();
    EXPECT_FALSE(HookSkinned(withBar)) << "no tool bar yet when it is made";
    const HWND panel = skinningtest::AddRawChild(withBar, kPlainClass, u"", 0, {0, 0, 200, 40});
    skinningtest::AddRawChild(panel, u"ToolbarWindow32", u"", 0, {0, 0, 200, 30});
    ShowWindow(withBar, SW_SHOW);
    EXPECT_TRUE(HookSkinned(withBar)) << "a tool bar among its descendants";
    EXPECT_EQ(VisibleDialogCount(), 3);

    DestroyWindow(plain);
    ShowWindow(first, SW_HIDE);
    ShowWindow(withBar, SW_HIDE);
    EXPECT_EQ(VisibleDialogCount(), 1);
    EXPECT_TRUE(HookSkinned(Dialog()));
}

// OnSysDlgInit may keep a dialog unskinned; the hook still answers it taken care of.
TEST_F(DialogHook, AVetoLeavesTheDialogUnskinnedButAnswered) {
    std::vector<HWND> asked;
    Manager().OnSysDlgInit = [&](const TacSysDlgData& data, bool& allow) {
        asked.push_back(data.WindowHandle);
        allow = false;
    };
    const HWND dialog = Dialog();
    EXPECT_EQ(asked, std::vector<HWND>{dialog});
    EXPECT_FALSE(HookSkinned(dialog));
    EXPECT_TRUE(SkinHookedWindow(dialog));
    EXPECT_FALSE(HookSkinned(dialog));
    EXPECT_EQ(GetWndWrapper(dialog), nullptr);
    EXPECT_EQ(LiveProviders(), 0);

    Manager().OnSysDlgInit = [&](const TacSysDlgData& data, bool&) { asked.push_back(data.WindowHandle); };
    const HWND allowed = Dialog();
    EXPECT_TRUE(HookSkinned(allowed));
    EXPECT_EQ(asked.back(), allowed);
}

// Activating a skinned dialog again makes no second provider or wrapper.
TEST_F(DialogHook, ASecondActivationMakesNothing) {
    const HWND first = Dialog(kDialogStyle | WS_VISIBLE);
    const HWND second = Dialog(kDialogStyle | WS_VISIBLE);
    ASSERT_TRUE(HookSkinned(first));
    const TacMainWnd* wrapper = GetWndWrapper(first);
    const size_t listed = ProviderList->size();
    for (int i = 0; i < 3; ++i) {
        SetActiveWindow(first);
        SetActiveWindow(second);
    }
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(ProviderList->size(), listed);
    EXPECT_EQ(GetWndWrapper(first), wrapper);
    EXPECT_FALSE(SkinHookedWindow(first));
}

// Popup-menu windows get a menu wrapper, owned by the menu list, only while
// popups are skinned.
TEST_F(DialogHook, PopupMenuWindowsAreWrappedOnlyWithSkinnedPopups) {
    RegisterMenuClass();
    for (const bool skinnedPopups : {true, false}) {
        SCOPED_TRACE(skinnedPopups ? "skinned popups" : "plain popups");
        Manager().SetSkinnedPopups(skinnedPopups);
        ASSERT_TRUE(MenuWndList().empty());
        const HWND menuWindow = MenuWindow();
        ASSERT_NE(menuWindow, nullptr);
        if (skinnedPopups) {
            ASSERT_EQ(MenuWndList().size(), 1u);
            TacMnuWnd* wrapper = MenuWndList()[0];
            EXPECT_EQ(wrapper->CtrlHandle, menuWindow);
            EXPECT_EQ(GetWndWrapper(menuWindow), wrapper);
            EXPECT_EQ(wrapper->SkinData->SkinSection(), u"MAINMENU");
        } else {
            EXPECT_TRUE(MenuWndList().empty());
            EXPECT_EQ(GetWndWrapper(menuWindow), nullptr);
        }
        EXPECT_EQ(LiveProviders(), 0) << "a menu window is no dialog";
        DestroyWindow(menuWindow);
        EXPECT_TRUE(MenuWndList().empty()) << "the last menu window frees the list";
    }
}

// Hooks around ours: one installed before (below) answers, one installed
// after (above) notes what ours answered.
struct THookCall {
    int code;
    LRESULT answer;
    bool operator==(const THookCall&) const = default;
};
std::vector<THookCall>& BelowCalls() {
    static std::vector<THookCall> calls;
    return calls;
}
std::vector<THookCall>& AboveCalls() {
    static std::vector<THookCall> calls;
    return calls;
}
HWND vetoedActivation = nullptr;
bool vetoDialogCreation = false;

LRESULT BelowHook(int code, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (code == HCBT_ACTIVATE && HWND(wParam) == vetoedActivation) answer = 1;
    if (code == HCBT_CREATEWND && vetoDialogCreation &&
        reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass == MAKEINTATOM(kDialogClassAtom))
        answer = 1;
    BelowCalls().push_back({code, answer});
    return answer;
}
LRESULT AboveHook(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = CallNextHookEx(nullptr, code, wParam, lParam);
    AboveCalls().push_back({code, answer});
    return answer;
}

// The hook below ours sees every code, and ours answers whatever it
// answered, a refusal too; a refused dialog gets nothing attached.
TEST_F(DialogHook, TheChainBelowSeesEveryCallAndItsAnswerIsOurs) {
    BelowCalls().clear();
    AboveCalls().clear();
    vetoedActivation = nullptr;
    vetoDialogCreation = false;
    Manager().UnInstallHook();
    const HHOOK below = SetWindowsHookExW(WH_CBT, &BelowHook, nullptr, GetCurrentThreadId());
    Manager().InstallHook();
    const HHOOK above = SetWindowsHookExW(WH_CBT, &AboveHook, nullptr, GetCurrentThreadId());

    const HWND first = Dialog(kDialogStyle | WS_VISIBLE);
    const HWND second = Dialog();
    vetoedActivation = second;
    ShowWindow(second, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), first) << "the activation was refused below";
    EXPECT_TRUE(HookSkinned(first) && HookSkinned(second));
    DestroyWindow(second);
    DestroyWindow(first);
    const int before = LiveProviders();
    vetoDialogCreation = true;
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(LiveProviders(), before) << "nothing for a window that never came";
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());

    UnhookWindowsHookEx(above);
    UnhookWindowsHookEx(below);
    vetoedActivation = nullptr;
    vetoDialogCreation = false;

    EXPECT_EQ(AboveCalls(), BelowCalls());
    for (const int code : {HCBT_CREATEWND, HCBT_DESTROYWND, HCBT_ACTIVATE})
        EXPECT_TRUE(std::any_of(BelowCalls().begin(), BelowCalls().end(),
                                [code](const THookCall& call) { return call.code == code; }))
            << "code " << code;
    const auto refused = std::count_if(BelowCalls().begin(), BelowCalls().end(),
                                       [](const THookCall& call) { return call.answer != 0; });
    EXPECT_EQ(refused, 2) << "the refused activation and creation";
}

// A dialog's provider goes at the first window destruction after its
// dialog's (its own children's, when it has some), but not at one that
// happens while a glow window is being freed.
TEST_F(DialogHook, DestructionsFreeTheProvidersOfDestroyedDialogsButNotWhileAGlowGoes) {
    const HWND lone = Dialog(kDialogStyle | WS_VISIBLE);
    ASSERT_TRUE(HookSkinned(lone));
    DestroyWindow(lone);
    ASSERT_EQ(LiveProviders(), 1) << "no destruction since its own";
    const TacProvider* provider = (*ProviderList)[0];
    EXPECT_TRUE(provider->ListSW->Destroyed);

    GlowWindowFreeing = true;
    DestroyWindow(Window(kPlainClass, WS_OVERLAPPEDWINDOW));
    GlowWindowFreeing = false;
    EXPECT_EQ(LiveProviders(), 1) << "a glow window's destruction is passed over";
    DestroyWindow(Window(kPlainClass, WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(LiveProviders(), 0);
    EXPECT_EQ((*ProviderList)[0], nullptr) << "the entry stays, empty";

    const HWND withChild = Dialog(kDialogStyle | WS_VISIBLE);
    skinningtest::AddRawChild(withChild, u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
    ASSERT_TRUE(HookSkinned(withChild));
    DestroyWindow(withChild);
    EXPECT_EQ(LiveProviders(), 0) << "gone with the dialog's own children";
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
}

// A dialog closed through its own window procedure (its close command, its
// close button) goes while the wrapper is still answering that message: the
// provider is freed only once the wrapper is done with it.
TEST_F(DialogHook, ADialogClosedThroughItsWrapperIsFreedOnceTheWrapperIsDone) {
    for (const UINT message : {UINT(WM_SYSCOMMAND), UINT(WM_CLOSE)}) {
        const HWND dialog = Dialog(kDialogStyle | WS_VISIBLE);
        skinningtest::AddRawChild(dialog, u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
        skinningtest::AddRawChild(dialog, u"STATIC", u"说明", SS_LEFT, {10, 50, 190, 70});
        ASSERT_TRUE(HookSkinned(dialog));
        SendMessageW(dialog, message, message == WM_SYSCOMMAND ? SC_CLOSE : 0, 0);
        EXPECT_FALSE(IsWindow(dialog)) << message;
        DestroyWindow(Window(kPlainClass, WS_OVERLAPPEDWINDOW));
        EXPECT_EQ(LiveProviders(), 0) << message;
        EXPECT_TRUE(skinningtest::WrappedWindows().empty()) << message;
    }
}

// The program's own standard dialogs are taken over whole while they are up:
// frame and title band from the dialog sections and shown from the cached
// image, every child wrapped, one brush for every erase; once closed, nothing
// of the skinning is left on them.
TEST_F(DialogHook, TheMessageBoxAndTheFolderDialogAreTakenOverWholeWhileUp) {
    static std::function<void(HWND)> onIdle;
    static WNDPROC ownerProc;
    const HWND owner = Window(kPlainClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ownerProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        owner, GWLP_WNDPROC, LONG_PTR(+[](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_ENTERIDLE && onIdle) std::exchange(onIdle, nullptr)(HWND(lParam));
            return CallWindowProcW(ownerProc, window, msg, wParam, lParam);
        })));
    int checked = 0;
    const auto takenOverWhole = [&](const char* what) {
        return [&, what](HWND dialog) {
            ++checked;
            ASSERT_TRUE(HookSkinned(dialog)) << what;
            TacDialogWnd* wrapper = FindProvider(dialog)->ListSW;
            EXPECT_EQ(wrapper->SkinData->SkinIndex, Section("DIALOG")) << what;
            EXPECT_EQ(wrapper->TitleSection, String(u"DIALOGTITLE")) << what;
            EXPECT_FALSE(wrapper->FWMPaintForbidden && FindWindowExW(dialog, nullptr, u"EDIT", nullptr)) << what;
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                EXPECT_NE(GetWndWrapper(child), nullptr) << what << ": " << GetWndClassName(child).ToUtf8();
            const LRESULT brush = SendMessageW(dialog, WM_CTLCOLORDLG, 0, LPARAM(dialog));
            EXPECT_NE(brush, 0) << what;
            EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORDLG, 0, LPARAM(dialog)), brush) << what;
            TBitmap* image = wrapper->SkinData->FCacheBmp;
            ASSERT_NE(image, nullptr) << what;
            for (const TPoint at : {TPoint{wrapper->WndSize.cx / 2, wrapper->HeaderHeight() / 2},
                                    TPoint{1, wrapper->WndSize.cy / 2}, TPoint{wrapper->WndSize.cx / 2, wrapper->WndSize.cy - 2}})
                EXPECT_EQ(skinningtest::WindowPixel(dialog, at.X, at.Y), skinningtest::BitmapPixel(image, at.X, at.Y))
                    << what << " at " << at.X << "," << at.Y;
            DesktopPress(VK_ESCAPE);
        };
    };

    onIdle = takenOverWhole("the message box");
    EXPECT_EQ(MessageBoxW(owner, u"文件“假期 2026.mp4”已存在。\n是否覆盖？", u"视频转换", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDCANCEL);
    onIdle = takenOverWhole("the folder dialog");
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = u"请选择输出文件夹:";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
    onIdle = nullptr;
    EXPECT_EQ(checked, 2);

    DestroyWindow(Window(kPlainClass, WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(LiveProviders(), 0);
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
}

// Every control of the folder dialog gets the wrapper its class maps to, and
// the edit-like ones show the border that wrapper paints, not their own.
TEST_F(DialogHook, TheFolderDialogsControlsShowTheirWrappersLook) {
    static std::function<void(HWND)> onIdle;
    static WNDPROC ownerProc;
    const HWND owner = Window(kPlainClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ownerProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        owner, GWLP_WNDPROC, LONG_PTR(+[](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_ENTERIDLE && onIdle) std::exchange(onIdle, nullptr)(HWND(lParam));
            return CallWindowProcW(ownerProc, window, msg, wParam, lParam);
        })));
    struct TKind {
        const char16_t* cls;
        bool (*wrapped)(TacMainWnd*);
        bool editLike;
    };
    const TKind kinds[] = {
        {u"SysTreeView32", [](TacMainWnd* w) { return dynamic_cast<TacTreeViewWnd*>(w) != nullptr; }, true},
        {u"EDIT", [](TacMainWnd* w) { return dynamic_cast<TacEditWnd*>(w) != nullptr; }, true},
        {u"BUTTON", [](TacMainWnd* w) { return dynamic_cast<TacBtnWnd*>(w) != nullptr; }, false},
        {u"STATIC", [](TacMainWnd* w) { return dynamic_cast<TacStaticWnd*>(w) != nullptr; }, false},
    };
    int checked = 0;
    onIdle = [&](HWND dialog) {
        for (const TKind& kind : kinds) {
            const HWND control = FindWindowExW(dialog, nullptr, kind.cls, nullptr);
            ASSERT_NE(control, nullptr) << String(kind.cls).ToUtf8();
            ++checked;
            TacMainWnd* wrapper = GetWndWrapper(control);
            ASSERT_TRUE(wrapper && kind.wrapped(wrapper)) << String(kind.cls).ToUtf8();
            if (!kind.editLike) continue;
            EXPECT_EQ(wrapper->SkinData->SkinIndex, Section("EDIT")) << String(kind.cls).ToUtf8();
            // The normal border, or the hot one of the focused control.
            const std::vector<TColor>& border = Colours("EDIT").Border;
            ASSERT_GE(border.size(), 2u);
            RECT r{};
            GetWindowRect(control, &r);
            for (const TPoint at : {TPoint{0, (r.bottom - r.top) / 2}, TPoint{(r.right - r.left) / 2, 0}}) {
                const TColor shown = skinningtest::WindowPixel(control, at.X, at.Y);
                EXPECT_TRUE(shown == border[0] || shown == border[1])
                    << String(kind.cls).ToUtf8() << " at " << at.X << "," << at.Y << ": " << std::hex << shown;
            }
        }
        DesktopPress(VK_ESCAPE);
    };
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = u"请选择输出文件夹:";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
    onIdle = nullptr;
    EXPECT_EQ(checked, 4);
}

// Switching the skin off takes the hook's wrappers off the dialogs still
// open; once it is back, a dialog is taken again at its next activation.
TEST_F(DialogHook, SwitchingTheSkinOffGivesTheDialogsBack) {
    const HWND dialog = Dialog(kDialogStyle | WS_VISIBLE);
    skinningtest::AddRawChild(dialog, u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
    SendSkinCommandToWnd(dialog, SkinCmdInitDialogCtrls);
    const HWND other = Dialog(kDialogStyle | WS_VISIBLE);
    ASSERT_TRUE(HookSkinned(dialog));
    ASSERT_EQ(skinningtest::WrappedWindows().size(), 3u);

    Manager().SetActive(false);
    EXPECT_EQ(ProviderList, nullptr);
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
    EXPECT_TRUE(IsWindow(dialog));

    Manager().SetActive(true);
    EXPECT_FALSE(HookSkinned(dialog));
    SetActiveWindow(dialog);
    EXPECT_TRUE(HookSkinned(dialog));
    EXPECT_EQ(GetWndWrapper(other), nullptr) << "not activated since";
}

// The skin engine reaches the hooked dialogs through the registered
// services: the providers' dialogs in list order, forms left out.
TEST_F(DialogHook, TheEngineSeesTheHookedDialogs) {
    IWindowSkinningServices& services = WindowSkinningServices();
    EXPECT_EQ(services.DialogWrapperCount(), 0);
    const HWND first = Dialog(kDialogStyle | WS_VISIBLE);
    const HWND second = Dialog();
    TForm* form = Form();
    ASSERT_TRUE(SkinHookedWindow(form->Handle()));
    ASSERT_EQ(services.DialogWrapperCount(), 2);
    EXPECT_EQ(services.DialogWrapperWindow(0), first);
    EXPECT_EQ(services.DialogWrapperWindow(1), second);
    EXPECT_EQ(services.DialogWrapperWindow(2), nullptr);

    DestroyWindow(first);
    DestroyWindow(Window(kPlainClass, WS_OVERLAPPEDWINDOW));
    ASSERT_EQ(services.DialogWrapperCount(), 1);
    EXPECT_EQ(services.DialogWrapperWindow(0), second);
}

// Notes each component it watches once per freeing.
class TFreeCounter : public TComponent {
public:
    TFreeCounter() : TComponent(nullptr) {}
    void Watch(TComponent* component) { FreeNotification(component); }
    std::map<TComponent*, int> freed;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove) ++freed[component];
    }
};

// Fault: providers of dialogs still open at exit were freed twice (once by
// the wrapper unit's finish, once by the dialog unit's), and the wrappers of
// menu windows still open not at all (their freeing went through services
// already withdrawn). The window skinning's finish frees each provider once,
// takes every wrapper off its window, and leaves no list behind.
TEST_F(DialogHook, ExitFreesTheProvidersOfOpenDialogsOnce) {
    RegisterMenuClass();
    // As in the program, the units' services are the only ones: inert before and after.
    SetWindowSkinningServices(nullptr);
    TUnitRegistry units;
    // The engine's units the window skinning starts after.
    units.Register(u"SkinMessages", [] {}, [] {});
    units.Register(u"SkinTransition", [] {}, [] {}, {u"SkinMessages"});
    RegisterSkinningUnits(units);
    units.Initialize();

    std::vector<HWND> dialogs;
    for (int i = 0; i < 2; ++i) {
        dialogs.push_back(Dialog(kDialogStyle | WS_VISIBLE));
        skinningtest::AddRawChild(dialogs.back(), u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
        skinningtest::AddRawChild(dialogs.back(), u"EDIT", u"", 0, {10, 40, 190, 60});
        SendSkinCommandToWnd(dialogs.back(), SkinCmdInitDialogCtrls);
    }
    TFreeCounter counter;
    std::vector<TacProvider*> providers;
    for (const HWND dialog : dialogs) {
        TacProvider* provider = FindProvider(dialog);
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(provider->acSkinnedCtrls.size(), 2u);
        counter.Watch(provider);
        providers.push_back(provider);
    }
    const HWND menuWindow = MenuWindow();
    ASSERT_EQ(MenuWndList().size(), 1u);
    ASSERT_EQ(skinningtest::WrappedWindows().size(), 7u);

    units.Finalize();
    EXPECT_TRUE(MenuWndList().empty());
    EXPECT_TRUE(IsWindow(menuWindow));
    for (TacProvider* provider : providers) EXPECT_EQ(counter.freed[provider], 1);
    EXPECT_EQ(counter.freed.size(), 2u);
    EXPECT_EQ(ProviderList, nullptr);
    EXPECT_TRUE(skinningtest::WrappedWindows().empty()) << "every wrapper off its window";
    for (const HWND dialog : dialogs) EXPECT_TRUE(IsWindow(dialog));
    FreeProviderList();
    EXPECT_EQ(counter.freed.size(), 2u) << "nothing is freed again";
    for (const HWND dialog : dialogs) DestroyWindow(dialog);
}

} // namespace dialoghooktest
