#include "skinning/dialogs/DialogHook.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/DialogClass.h"
#include "platform/win/window/WindowHooks.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/Glow.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/MDIWnd.h"
#include "skinning/wrappers/MenuWndList.h"
#include "skinning/wrappers/MnuWnd.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// A skinned MDI client offers the hook every child it makes.
[[maybe_unused]] const TNewWindowOffer mdiChildOffer = MDIChildOffer = &SkinHookedWindow;

// The atom of the popup-menu windows' class "#32768".
constexpr uintptr_t kPopupMenuClassAtom = 0x8000;

// Tags of the forms the hook leaves alone (the library's own cover forms
// among them): -98 with any of the bits 0x01, 0x20 and 0x40 set as well.
constexpr intptr_t kUnskinnedFormTag = -98;
constexpr intptr_t kUnskinnedFormTagFreeBits = 0x61;

bool ApplicationDestroying() { return Application().ComponentState().Contains(csDestroying); }

// A window without a parent window. An owned popup counts, though GetParent
// answers its owner.
bool IsTopLevelWindow(HWND window) { return GetAncestor(window, GA_ROOT) == window; }

void AttachFormProvider(TForm* form) {
    auto* provider = new TacProvider(form);
    AddProvider(provider);
    provider->InitForm(form);
}

bool SkinHookedForm(TForm* form, const String& className, const TsSkinManager& manager) {
    if ((form->Tag() & ~kUnskinnedFormTagFreeBits) == kUnskinnedFormTag) return false;
    // The activation that follows the loading brings the form back here.
    if (FormPartLoading(form) && form->FormStyle() != fsMDIChild) return true;
    if (IsSkippedWndClass(className)) return false;
    const TacSkinningRule rule = className == u"TMessageForm" ? srStdDialogs : srStdForms;
    if (!manager.SkinningRules().Contains(rule)) return false;
    AttachFormProvider(form);
    if (form->FormStyle() == fsMDIForm)
        for (TForm* child : MDIChildForms(form))
            if (!IsSkinnedWnd(child->Handle())) AttachFormProvider(child);
    return true;
}

bool SkinHookedDialog(HWND window, const String& className, const TsSkinManager& manager) {
    if (className != kDialogClassName || !IsTopLevelWindow(window) || !manager.SkinningRules().Contains(srStdDialogs))
        return false;
    if (VisibleDialogCount() >= MaxSkinnedDialogs && !HasChildOfClass(window, u"toolbarwindow32")) return false;
    bool allow = true;
    if (manager.OnSysDlgInit) manager.OnSysDlgInit(TacSysDlgData{window}, allow);
    if (allow) {
        auto* provider = new TacProvider(nullptr);
        AddProvider(provider);
        if (!provider->InitSkin(window)) delete provider;
    }
    return true;
}

void WrapMenuWindow(HWND window) {
    TsSkinManager* manager = DefaultManager;
    if (!manager || !manager->SkinnedPopups() || IsSkinnedWnd(window)) return;
    auto* wrapper = new TacMnuWnd(window, nullptr, manager, u"MAINMENU", false);
    wrapper->CtrlHandle = window;
    MenuWndList().push_back(wrapper);
}

// A window of a registered class is offered when it is a top-level window
// with styles, other than the main form and the framework's utility windows.
void OfferCreatedWindow(HWND window, const CREATESTRUCTW& record) {
    if (GetWndClassName(window) == u"TPUtilWindow" || record.style == 0 || record.dwExStyle == 0) return;
    if (TCustomForm* mainForm = Application().MainForm())
        if (!mainForm->HandleAllocated() || mainForm->Handle() == window) return;
    if (IsTopLevelWindow(window)) SkinHookedWindow(window);
}

// A dialog skinned while it is being made keeps the place the skinning gave
// it (the message box's asked-for position): the creation takes the window's
// rectangle from the record once the hook returns.
void SkinCreatedDialog(HWND window, CREATESTRUCTW& record) {
    SkinHookedWindow(window);
    if (!FindProvider(window)) return;
    RECT placed{};
    GetWindowRect(window, &placed);
    record.x = placed.left;
    record.y = placed.top;
}

void WindowCreated(HWND window, CBT_CREATEWNDW* told) {
    if (!told || !told->lpcs) return;
    const LPCWSTR cls = told->lpcs->lpszClass;
    if (!IS_INTRESOURCE(cls)) return OfferCreatedWindow(window, *told->lpcs);
    const uintptr_t atom = reinterpret_cast<uintptr_t>(cls);
    if (atom == kPopupMenuClassAtom) WrapMenuWindow(window);
    else if (atom == kDialogClassAtom) SkinCreatedDialog(window, *told->lpcs);
}

// Visits the windows of the providers that have a dialog wrapper, in list
// order, while Visit answers true.
template <class Visit>
void ForEachHookedDialog(Visit visit) {
    if (!ProviderList) return;
    for (const TacProvider* provider : *ProviderList)
        if (provider && provider->ListSW && !visit(provider->ListSW->CtrlHandle)) return;
}

} // namespace

LRESULT CBTHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    // The chain goes on from the running hook, whatever handle is given.
    const LRESULT answer = CallNextHookEx(nullptr, Code, WParam, LParam);
    if (ApplicationDestroying()) return answer;
    const HWND window = HWND(WParam);
    switch (Code) {
    case HCBT_CREATEWND:
        // A creation the chain refused makes no window: nothing is attached to it.
        if (window && answer == 0) WindowCreated(window, reinterpret_cast<CBT_CREATEWNDW*>(LParam));
        break;
    case HCBT_DESTROYWND:
        if (!GlowWindowFreeing) ClearDestroyedProviders();
        break;
    case HCBT_ACTIVATE:
        if (window) SkinHookedWindow(window);
        break;
    default: break;
    }
    return answer;
}

bool SkinHookedWindow(HWND Window, const char16_t* ClassName) {
    const TsSkinManager* manager = DefaultManager;
    if (!manager || ApplicationDestroying() || IsSkinnedWnd(Window)) return false;
    const String className = ClassName && *ClassName ? String(ClassName) : GetWndClassName(Window);
    const DWORD style = DWORD(GetWindowLongW(Window, GWL_STYLE));
    if ((style & WS_POPUP) && !(style & WS_BORDER)) return false;
    if (FindProvider(Window)) return false;
    if (TForm* form = FindFormByHandle(Window)) return SkinHookedForm(form, className, *manager);
    return SkinHookedDialog(Window, className, *manager);
}

int HookedDialogCount() {
    int count = 0;
    ForEachHookedDialog([&](HWND) { return ++count, true; });
    return count;
}

HWND HookedDialogWindow(int Index) {
    HWND found = nullptr;
    ForEachHookedDialog([&](HWND window) {
        if (Index-- == 0) found = window;
        return found == nullptr;
    });
    return found;
}
