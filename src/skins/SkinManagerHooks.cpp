// The skin manager's hooks: the thread's dialog hook, through which standard
// dialogs are skinned as they are made, and the default manager's hook on the
// application's window.
#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/Constants.h"
#include "platform/ui/Menus.h"
#include "platform/win/input/Input.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/WindowHooks.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"
#include "skins/WindowSkinningServices.h"

namespace {

// Null while no hook is installed. Every manager shares this one handle, and only InstallHook and
// UnInstallHook change it.
HHOOK dialogHook = nullptr;

LRESULT DialogHook(int code, WPARAM wParam, LPARAM lParam) { return DialogHookProc(code, wParam, lParam); }

// The skin provider of a visible main form, or null.
TacSkinProviderCore* MainFormProvider() {
    TCustomForm* form = Application().MainForm();
    // A form without a window is turned away before its handle is asked for, because the provider
    // is fetched by sending that window a message.
    if (!form || !form->Visible() || !form->HandleAllocated()) return nullptr;
    return reinterpret_cast<TacSkinProviderCore*>(SendSkinCommandToWnd(form->Handle(), SkinCmdGetProvider));
}

// Runs Action with the system's minimize and restore animation switched off.
template <class Action>
void WithoutSystemAnimation(Action action) {
    // The size member has to be filled in before the call, or SystemParametersInfoW rejects the
    // structure. The setting belongs to the whole user session, not to this process, so the value
    // read here is written back once the action has run.
    ANIMATIONINFO info{sizeof(ANIMATIONINFO), 0};
    SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0);
    const int previous = info.iMinAnimate;
    info.iMinAnimate = 0;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof info, &info, 0);
    action();
    info.iMinAnimate = previous;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof info, &info, 0);
}

// The popup-menu window at the middle of Rect, when it is one.
HWND MenuWindowAt(const RECT& rect) {
    // A rect of (100, 200)-(300, 220) gives the point (200, 210). WindowFromPoint returns whatever
    // window is on top there, so the class name is checked: "#32768" is the system's class for
    // popup menus.
    const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const HWND window = WindowFromPoint(middle);
    return GetWndClassName(window) == u"#32768" ? window : nullptr;
}

} // namespace

// The thread has one dialog hook, whichever manager is the default one when
// it is installed or removed.
void TsSkinManager::InstallHook() {
    if (!IsDefault()) return;
    // A second call keeps the existing hook. The hook covers the calling thread only, so no module
    // handle is needed.
    if (!dialogHook) dialogHook = SetWindowsHookExW(WH_CBT, &DialogHook, nullptr, GetCurrentThreadId());
    GlobalHookInstalled = dialogHook != nullptr;
}

void TsSkinManager::UnInstallHook() {
    if (!IsDefault()) return;
    // The hook is removed before the dialog providers are freed, so it can't run for a dialog
    // while they are going away.
    ClearMenuWndList();
    if (dialogHook) UnhookWindowsHookEx(dialogHook);
    WindowSkinningServices().FreeDialogProviders();
    dialogHook = nullptr;
    GlobalHookInstalled = false;
}

// Returns true when the message should go no further and false to leave it to the usual handling.
bool TsSkinManager::MainWindowHook(TMessage& message) {
    const bool skinned = SkinData->Active;
    switch (message.Msg) {
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(message.LParam);
        if (position && (position->flags & SWP_HIDEWINDOW)) PlayMainFormHideAnimation();
        return false;
    }
    case WM_SYSCOMMAND:
        if (!skinned) return false;
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing: 0xF023 becomes 0xF020, SC_MINIMIZE.
        switch (message.WParam & 0xFFF0) {
        case SC_MINIMIZE: return MinimizeMainForm();
        case SC_RESTORE: return RestoreMainForm();
        default: ShowState = saIgnore; return false;
        }
    case WM_POPUPSYSTEMMENU: {
        // The skinned menu replaces the system's only when the main form itself owns the task-bar
        // button; otherwise the message passes on.
        TacSkinProviderCore* provider = Application().MainFormOnTaskBar() ? MainFormProvider() : nullptr;
        if (!provider || !skinned) return false;
        POINT cursor{};
        GetCursorPos(&cursor);
        provider->DropSysMenu(cursor.x, cursor.y);
        return true;
    }
    case WM_THEMECHANGED: return true;
    case CM_ACTIVATE: {
        // Skin commands travel in the high word of WParam under the single message SkinMessage;
        // the low word stays 0 here.
        TMessage activated = MakeMessageRec(SkinMessage, MakeWParam(0, SkinCmdForceRepaint), 0, 0);
        for (int i = 0; i < Screen().FormCount(); ++i) {
            TCustomForm* form = Screen().Forms(i);
            if (form->HandleAllocated()) SendMessageW(form->Handle(), activated.Msg, activated.WParam, 0);
        }
        return false;
    }
    case kMenuItemBorderMessage:
    case kMenuWindowBorderMessage: return RedrawMenuBorder(message);
    default: return false;
    }
}

// Plays only while the application is terminating and not minimized. A new TacFormHide has Time 0,
// so nothing plays until a time is set. The wait afterwards keeps messages flowing and is bounded:
// with a Time of 200 it ends after about 1200 ms at the latest.
void TsSkinManager::PlayMainFormHideAnimation() {
    const TacFormHide& hide = *AnimEffects->FormHide;
    if (!LayeredWindowsSupported || !hide.Active || hide.Time == 0) return;
    if (IsIconic(Application().Handle()) || !Application().Terminated()) return;
    TacSkinProviderCore* provider = MainFormProvider();
    if (!provider || !provider->FDrawNonClientArea || !provider->FAllowAnimation) return;
    PlayFormHideAnimation(provider);
    // The animation plays on its own timer; the hide waits for it, but not for ever.
    const uint64_t deadline = GetTickCount64() + hide.Time + 1000;
    while (SkinChangeAnimating && GetTickCount64() < deadline) WaitProcessingMessages(10);
}

bool TsSkinManager::MinimizeMainForm() {
    ShowState = saMinimize;
    TacSkinProviderCore* provider = MainFormProvider();
    if (!provider) return false;
    // With the animation off, the separate border window is hidden here and false leaves the
    // minimizing itself to the usual handling.
    if (!AnimEffects->Minimizing->Active) {
        if (provider->BorderForm) HideWindowLayered(provider->BorderForm->AForm->Handle(), true);
        return false;
    }
    if (!provider->FDrawNonClientArea) return false;
    // The skin's own animation is started first, then the application is minimized with the
    // system's animation off so the two don't play together.
    provider->StartMinimizeAnimation();
    WithoutSystemAnimation([] { Application().Minimize(); });
    return true;
}

bool TsSkinManager::RestoreMainForm() {
    ShowState = saRestore;
    TacSkinProviderCore* provider = MainFormProvider();
    if (!provider || !IsIconic(Application().Handle())) return false;
    // When StartRestoreAnimation returns true, nothing more is done here; when it returns false,
    // or the animation is off, the application is restored directly below.
    if (AnimEffects->Minimizing->Active && provider->FDrawNonClientArea && provider->StartRestoreAnimation())
        return true;
    WithoutSystemAnimation([] { Application().Restore(); });
    return true;
}

bool TsSkinManager::RedrawMenuBorder(TMessage& message) {
    TsSkinableMenusCore* menus = SkinableMenus();
    if (!skinnedPopups_ || !menus) return false;
    HWND window = nullptr;
    // LParam holds a window handle in one message and a TMenuItem pointer in the other, so the
    // message number must be tested before it is cast.
    if (message.Msg == kMenuWindowBorderMessage) {
        window = GetWndClassName(HWND(message.LParam)) == u"#32768" ? HWND(message.LParam) : nullptr;
    } else if (auto* item = reinterpret_cast<TMenuItem*>(message.LParam); item && item->Parent()) {
        // The menu window is found at the middle of the first item of the item's menu.
        RECT rect{};
        HMENU menu = item->Parent()->Handle();
        if (GetMenuItemRect(nullptr, menu, 0, &rect)) window = MenuWindowAt(rect);
    }
    if (!window) return false;
    // The item stays null for the window message, and the menu information is then looked up by
    // window alone.
    const auto* item = message.Msg == kMenuItemBorderMessage ? reinterpret_cast<TMenuItem*>(message.LParam) : nullptr;
    if (const TacMenuInfo info = menus->GetMenuInfo(const_cast<TMenuItem*>(item), 0, 0, window); info.Bmp)
        menus->DrawWndBorder(window, info.Bmp);
    // The message counts as answered once a menu window was found, even if there was no bitmap to
    // draw a border from.
    message.Result = 1;
    return true;
}
