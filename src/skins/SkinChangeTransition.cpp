#include "skins/SkinChangeTransition.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/DynamicLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/Constants.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"
#include "skins/WindowSkinningServices.h"

std::vector<TForm*> SkinnedFormList;
std::unique_ptr<TIcon> ProgramSmallIcon, ProgramLargeIcon;
int LastMaximizedTitleHeight = 0;

namespace {

// A form redrawn after a change gets its frame (non-client area) redrawn too
// unless its provider paints that area itself and redraws it separately.
constexpr UINT kRedrawClient = RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE;
constexpr UINT kRedrawWithFrame = kRedrawClient | RDW_FRAME;

bool InState(const TComponent* component, TComponentStateFlag flag) {
    return component && component->ComponentState().Contains(flag);
}

bool ApplicationMinimized() { return IsIconic(Application().Handle()); }

TsSkinManager* ManagerOf(const TacSkinProviderCore* provider) {
    return provider->FCommonData ? provider->FCommonData->SkinManager() : DefaultManager;
}

// The provider the form's window answers, when it uses Manager.
TacSkinProviderCore* ProviderUsing(TForm* form, TsSkinManager* manager) {
    if (!form || InState(form, csDestroying) || !form->HandleAllocated()) return nullptr;
    auto* provider = reinterpret_cast<TacSkinProviderCore*>(SendSkinCommand(form, SkinCmdGetProvider));
    return provider && ManagerOf(provider) == manager ? provider : nullptr;
}

struct TManagedForm {
    TForm* form;
    TacSkinProviderCore* provider;
};

// The forms of Manager (see the header); with AnyShowState also the hidden and
// minimized ones.
std::vector<TManagedForm> FormsOf(TsSkinManager* manager, bool anyShowState = false) {
    std::vector<TManagedForm> forms;
    for (TForm* form : SkinnedFormList) {
        if (!form || form->Parent() || form->FormStyle() == fsMDIChild) continue;
        if (!anyShowState && (!form->Visible() || form->WindowState() == wsMinimized)) continue;
        if (TacSkinProviderCore* provider = ProviderUsing(form, manager)) forms.push_back({form, provider});
    }
    return forms;
}

// The form's opacity: 255 when it does not blend.
uint8_t FormAlphaBlendValue(TCustomForm* form) { return form->AlphaBlend() ? form->AlphaBlendValue() : 255; }

bool SkinChangeAnimated(TsSkinManager* manager) {
    return manager && manager->AnimEffects && manager->AnimEffects->SkinChanging &&
           manager->AnimEffects->SkinChanging->Active;
}

// The default manager about to change its skin with the animation on tells
// the window skinning to keep the old pictures until the fade.
void MarkAnimatedChange(TsSkinManager* manager) {
    if (manager == DefaultManager && SkinChangeAnimating == false && SkinChangeAnimated(manager))
        SkinChangeAnimating = true;
}

HWND BorderWindow(const TacSkinProviderCore* provider) {
    if (!provider->BorderForm || !provider->BorderForm->AForm) return nullptr;
    TForm* window = provider->BorderForm->AForm;
    return window->HandleAllocated() ? window->Handle() : nullptr;
}

// The form is shown maximized again without being seen, so that its
// window takes the new title height; the active window stays active.
void RemaximizeUnseen(TForm* form) {
    const HWND window = form->Handle();
    const HWND active = GetActiveWindow();
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, style & ~LONG(WS_VISIBLE));
    ShowWindow(window, SW_SHOWMAXIMIZED);
    SetWindowLongW(window, GWL_STYLE, style);
    if (active) SetActiveWindow(active);
}

// A form after its fade: its new regions, its client area and its border window.
void RedrawChangedForm(const TManagedForm& managed) {
    TacSkinProviderCore* provider = managed.provider;
    const HWND window = managed.form->Handle();
    if (!provider->FDrawNonClientArea) {
        RedrawWindow(window, nullptr, nullptr, kRedrawWithFrame);
        return;
    }
    provider->RebuildRegion();
    RedrawWindow(window, nullptr, nullptr, kRedrawClient);
    if (const HWND border = BorderWindow(provider)) {
        SetWindowRgn(border, provider->BorderForm->MakeRgn(), FALSE);
        provider->BorderForm->UpdateExBordersPos(true, 255);
    }
}

void FadeChangedForm(const TManagedForm& managed) {
    TacSkinProviderCore* provider = managed.provider;
    TsSkinManager* manager = ManagerOf(provider);
    if (SkinChangeAnimated(manager)) {
        const TacSkinChanging& option = *manager->AnimEffects->SkinChanging;
        if (provider->FDrawNonClientArea)
            PlaySkinChangeAnimation(managed.form, option.Time, FormAlphaBlendValue(managed.form), option.Mode);
        else
            PlaySkinChangeAnimation(managed.form, 0, 255, atFading);
    }
    provider->FormState &= ~kFormStateSnapshotTaken;
    if (managed.form->WindowState() == wsMaximized && provider->BorderForm) {
        const int titleHeight = provider->MaximizedTitleHeight();
        if (titleHeight != LastMaximizedTitleHeight) {
            LastMaximizedTitleHeight = titleHeight;
            RemaximizeUnseen(managed.form);
        }
    }
    provider->FInAnimation = false;
    RedrawChangedForm(managed);
}

// Message goes to the form, its children and, for an MDI parent, its client window.
void SendToForm(TCustomForm* form, TMessage& message) {
    if (form->HandleAllocated())
        message.Result = SendMessageW(form->Handle(), message.Msg, message.WParam, message.LParam);
    else
        message.Result = form->Perform(message.Msg, message.WParam, message.LParam);
    BroadcastToChildren(form, message);
    if (const HWND client = form->FormStyle() == fsMDIForm ? form->ClientHandle() : nullptr)
        message.Result = SendMessageW(client, message.Msg, message.WParam, message.LParam);
}

} // namespace

void AddSkinnedForm(TForm* form) { SkinnedFormList.push_back(form); }

void RemoveSkinnedForm(TForm* form) {
    // The entry moved into a freed place is looked at again: it may be the form too.
    for (size_t i = 0; i < SkinnedFormList.size();) {
        if (SkinnedFormList[i] != form) {
            ++i;
            continue;
        }
        SkinnedFormList[i] = SkinnedFormList.back();
        SkinnedFormList.pop_back();
    }
}

void PrepareSkinChange(TsSkinManager* manager) {
    if (!manager || ApplicationMinimized() || InState(manager, csLoading) || InState(manager, csReading)) return;
    MarkAnimatedChange(manager);
    for (const TManagedForm& managed : FormsOf(manager)) {
        TacSkinProviderCore* provider = managed.provider;
        if (!provider->BorderForm || !provider->BorderForm->AForm) continue;
        provider->FormState |= kFormStateSnapshotTaken;
        delete std::exchange(provider->CoverBmp, nullptr);
        provider->CoverBmp = MakeFormSnapshot(provider).release();
        provider->FInAnimation = true;
    }
}

void CancelSkinChange(TsSkinManager* manager) {
    if (!manager) return;
    for (const TManagedForm& managed : FormsOf(manager, true)) {
        TacSkinProviderCore* provider = managed.provider;
        if (!(provider->FormState & kFormStateSnapshotTaken)) continue;
        provider->FormState &= ~kFormStateSnapshotTaken;
        provider->FInAnimation = false;
        delete std::exchange(provider->CoverBmp, nullptr);
    }
    UnlockSkinnedForms(manager, false);
}

void LockSkinnedForms(TsSkinManager* manager) {
    if (!manager || ApplicationMinimized()) return;
    MarkAnimatedChange(manager);
    for (const TManagedForm& managed : FormsOf(manager)) {
        const HWND window = managed.form->Handle();
        if (!IsWindowVisible(window)) continue;
        TacSkinProviderCore* provider = managed.provider;
        provider->FInAnimation = true;
        provider->FormState |= kFormStateFrozen;
        if (const HWND border = BorderWindow(provider); border && provider->CoverBmp) {
            SetLayeredBitmap(border, provider->CoverBmp, FormAlphaBlendValue(managed.form));
            SetWindowRgn(border, provider->BorderForm->MakeRgn(), FALSE);
        }
        SendMessageW(window, WM_SETREDRAW, 0, 0);
    }
}

void UnlockSkinnedForms(TsSkinManager* manager, bool animate) {
    if (!manager) return;
    if (manager == DefaultManager) SkinChangeAnimating = false;
    // Every frozen form is unfrozen, even one hidden or minimized since the
    // lock or with the application minimized meanwhile: none stays frozen.
    std::vector<TManagedForm> frozen;
    for (const TManagedForm& managed : FormsOf(manager, true))
        if (managed.provider->FormState & kFormStateFrozen) frozen.push_back(managed);
    for (const TManagedForm& managed : frozen) SendMessageW(managed.form->Handle(), WM_SETREDRAW, 1, 0);
    const bool showing = !ApplicationMinimized();
    for (const TManagedForm& managed : frozen) {
        TacSkinProviderCore* provider = managed.provider;
        if (animate && showing && managed.form->WindowState() != wsMinimized) FadeChangedForm(managed);
        provider->FormState &= ~(kFormStateSnapshotTaken | kFormStateFrozen);
        provider->FInAnimation = false;
    }
}

void BroadcastToAppForms(TMessage& message) {
    TApplication& application = Application();
    // An answer may free components: the index is checked against the count each time.
    for (int i = application.ComponentCount() - 1; i >= 0; --i) {
        if (i >= application.ComponentCount()) continue;
        auto* form = dynamic_cast<TCustomForm*>(application.Components(i));
        if (!form || form->FormStyle() == fsMDIChild || InState(form, csDestroying) || InState(form, csLoading))
            continue;
        if (form->HandleAllocated() && IsSkinnedWnd(form->Handle())) continue;
        SendToForm(form, message);
    }
    BroadcastToSkinnedForms(message);
}

void BroadcastToSkinnedForms(TMessage& message) {
    // A form's answer may add or remove listed forms: the index is checked each time.
    for (size_t i = 0; i < SkinnedFormList.size(); ++i) {
        TForm* form = SkinnedFormList[i];
        if (!form || InState(form, csDestroying)) continue;
        SendToForm(form, message);
    }
    IWindowSkinningServices& services = WindowSkinningServices();
    for (int i = 0; i < services.DialogWrapperCount(); ++i) {
        const HWND window = services.DialogWrapperWindow(i);
        if (window && IsWindowVisible(window))
            message.Result = SendMessageW(window, message.Msg, message.WParam, message.LParam);
    }
}

void InitializeSkinChangeTransition() {
    const String program = ProgramFileName();
    ProgramSmallIcon = GetFileIcon(program, SHGFI_SMALLICON);
    ProgramLargeIcon = GetFileIcon(program, 0);
}

void FinalizeSkinChangeTransition() {
    ProgramSmallIcon.reset();
    ProgramLargeIcon.reset();
    SkinnedFormList.clear();
    SkinnedFormList.shrink_to_fit();
    LastMaximizedTitleHeight = 0;
}
