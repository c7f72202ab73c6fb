// The window procedure the form skin provider puts on its form, and the
// form's announcement to the skin editor. The procedure answers the skin
// commands every skinned form answers, keeps the provider in step when a
// skin is loaded or removed, finishes a run-time provider's initialisation,
// talks to the skin editor, and leaves every other message to the form's
// previous procedure.

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinData.h"

namespace {

// The editor is asked this many times at most before the form gives up.
constexpr int kEditorHandshakeTries = 101;
// wParam of the editor message: the form is announced (to the editor), the
// form is to close, the editor asks whether the form listens.
constexpr WPARAM kEditorAnnounce = 3;
constexpr WPARAM kEditorClose = 1;
constexpr WPARAM kEditorPing = 4;

// Set while a skin sent by the editor is applied.
bool CopyDataBusy = false;

bool ProcDying(const TComponent* component) { return !component || component->ComponentState().Contains(csDestroying); }

// Sends the editor Wnd until it answers that it took it.
void AnnounceToEditor(HWND wnd) {
    for (int i = 0; i < kEditorHandshakeTries; ++i) {
        const HWND editor = FindWindowW(nullptr, kEditorCaption);
        if (!editor) return;
        if (SendMessageW(editor, kEditorMessage, kEditorAnnounce, reinterpret_cast<LPARAM>(wnd)) == 1) return;
    }
}

} // namespace

void TsSkinProvider::SendEditorHandshake(HWND wnd) {
    if (!EditorPreviewMode || EditorTargetWnd) return;
    if (TCustomForm* mainForm = Application().MainForm())
        if (!mainForm->HandleAllocated() || mainForm->Handle() != wnd) return;
    EditorTargetWnd = wnd;
    EditorPreviewMode = false;
    AnnounceToEditor(wnd);
}

LRESULT TsSkinProvider::SendToProvider(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    NewWndProc(message);
    return message.Result;
}

void TsSkinProvider::FinishRunTimeInit() {
    RTInit = false;
    LoadInit();
    TsSkinManager* manager = SkinData()->SkinManager();
    UpdateBorderForm(manager && manager->ExtendedBorders());
}

void TsSkinProvider::NewWndProc(TMessage& message) {
    const bool skinMessage = SkinMessage != 0 && message.Msg == SkinMessage;
    if (skinMessage && HandleAlwaysAnswered(message)) return;

    TsCommonData* data = SkinData();
    const bool skinned = Form && !ProcDying(Form) && data && data->Skinned(true);
    if (skinMessage) {
        const uint16_t command = SkinCommandOf(message.WParam);
        if (command == SkinCmdGetProvider) {
            message.Result = reinterpret_cast<LRESULT>(static_cast<TacSkinProviderCore*>(this));
            return;
        }
        if (command == SkinCmdSkinLoaded) {
            // Never passed on: a skin loaded by another manager means nothing here.
            TsSkinManager* manager = data ? data->SkinManager() : nullptr;
            if (manager && reinterpret_cast<TsSkinManager*>(message.LParam) == manager && Form && !ProcDying(Form))
                TakeLoadedSkin(skinned);
            return;
        }
    }

    // A provider made at run time finishes its initialisation when the form
    // is first hit-tested, frame-painted or made visible.
    if (RTInit && !RTEmpty && !ProcDying(Form) &&
        (message.Msg == WM_NCHITTEST || message.Msg == WM_NCPAINT ||
         (message.Msg == CM_VISIBLECHANGED && message.WParam == 1)))
        FinishRunTimeInit();

    const bool announced = message.Msg == CM_RECREATEWND && EditorTargetWnd && Form && Form->HandleAllocated() &&
                           Form->Handle() == EditorTargetWnd;
    if (skinned && message.Msg == kEditorMessage) {
        if (message.WParam == kEditorClose) Form->Close();
        else if (message.WParam == kEditorPing) message.Result = 1;
        else if (message.WParam == kEditorAnnounce && OldWndProc) OldWndProc(message);
        return;
    }

    if (OldWndProc) OldWndProc(message);
    if (!skinned || ProcDying(Form)) return;

    switch (message.Msg) {
    case WM_NCCREATE:
    case WM_CREATE:
        // A stored provider meets the form before its window: it prepares the new window.
        if (message.Msg == WM_NCCREATE) HaveSysMenu = false;
        if (Form->FormStyle() != fsMDIChild) PrepareForm();
        break;
    case CM_SHOWINGCHANGED:
        if (EditorPreviewMode && Form->Showing() && Form->HandleAllocated()) {
            TCustomForm* mainForm = Application().MainForm();
            if (!mainForm || mainForm == Form) SendEditorHandshake(Form->Handle());
        }
        break;
    case CM_RECREATEWND:
        // The form announced to the editor has a new window: the editor learns it.
        if (announced && Form->HandleAllocated()) {
            EditorTargetWnd = Form->Handle();
            AnnounceToEditor(EditorTargetWnd);
        }
        break;
    case WM_COPYDATA:
        if (message.Result == 0 && Form->HandleAllocated() && Form->Handle() == EditorTargetWnd && !CopyDataBusy) {
            CopyDataBusy = true;
            if (message.LParam) ApplyCopyDataSkin(message, data->SkinManager());
            CopyDataBusy = false;
        }
        break;
    default:
        break;
    }
}

void TsSkinProvider::TakeLoadedSkin(bool skinned) {
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    if (!skinned) StopButtonAnimations();
    data->UpdateIndexes();
    FTitleSkinIndex = -1;
    TitleSkinIndex();
    FCaptionSkinIndex = manager->GetSkinIndex(u"CAPTION");
    if (!skinned)
        FSysExHeight =
            BorderForm && Form->WindowState() == wsMaximized && SysCaptionHeight(Form) + 4 < ExMaxTitleHeight();
    UpdateSysMenuStyle(skinned ? FDrawNonClientArea : true);
    InitCaptionButtons();
    if (skinned && manager->MenuPainter) manager->MenuPainter->UpdateMenus();
    data->BGChanged = true;
    FLinesCount = -1;
    if (Form->FormStyle() == fsMDIForm) HookMDI(true);
    if (skinned) return;
    ApplyGlobalColor();
    if (Form->HandleAllocated()) {
        DisableDwmTransitions(Form->Handle(), FDrawNonClientArea);
        SetOwnFrame(Form->Handle(), FDrawNonClientArea);
    }
    CreateAdapter();
}

bool TsSkinProvider::HandleAlwaysAnswered(TMessage& message) {
    TsCommonData* data = SkinData();
    switch (SkinCommandOf(message.WParam)) {
    case SkinCmdSkinLoaded:
        if (Form && !ProcDying(Form) && data && !SystemMenu &&
            reinterpret_cast<TsSkinManager*>(message.LParam) == data->SkinManager())
            PrepareForm();
        return false;
    case SkinCmdSkinRemoved:
        HandleSkinRemoved(message);
        return true;
    case SkinCmdIsSkinned:
        message.Result = 1;
        return true;
    case SkinCmdEndUpdate:
        if (data && (data->CtrlSkinState & kCtrlSkinStateMenuWait)) {
            data->CtrlSkinState &= uint16_t(~kCtrlSkinStateMenuWait);
            if (Form) Form->Perform(CM_MENUCHANGED, 0, 0);
        }
        return false;
    case SkinCmdGetBackground: {
        auto* info = reinterpret_cast<TacBackgroundInfo*>(message.LParam);
        if (!data || !info) return false;
        const TPoint offset{OffsetX(), OffsetY()};
        if (info->PleaseDraw) {
            info->X += offset.X;
            info->Y += offset.Y;
        }
        if (Form && Form->OnPaint) {
            info->Bmp = data->FCacheBmp;
            info->X = offset.X;
            info->Y = offset.Y;
            info->BgType = kBgTypeImage;
            return true;
        }
        const TsSkinManager* manager = data->SkinManager();
        int state = 0;
        if (manager && manager->IsValidSkinIndex(data->SkinIndex))
            state = std::min(FormActive ? 1 : 0, manager->gd[size_t(data->SkinIndex)].States - 1);
        FillBGInfo(*data, *info, std::max(state, 0), Form && Form->HandleAllocated() ? Form->Handle() : nullptr);
        info->X += offset.X;
        info->Y += offset.Y;
        return true;
    }
    case SkinCmdGetCtrlState:
        message.Result = data ? data->CtrlSkinState : 0;
        return true;
    case SkinCmdGetApplication:
        message.Result = reinterpret_cast<LRESULT>(&Application());
        return true;
    case SkinCmdGetClientOffset: {
        const TPoint offset{OffsetX(), OffsetY()};
        message.Result = MAKELONG(WORD(offset.X), WORD(offset.Y));
        return true;
    }
    default:
        return false;
    }
}

void TsSkinProvider::HandleSkinRemoved(TMessage& message) {
    TsCommonData* data = SkinData();
    if (!data) return;
    TsSkinManager* manager = data->SkinManager();
    if (reinterpret_cast<TsSkinManager*>(message.LParam) != manager) {
        if (Form) BroadcastToChildren(Form, message);
        return;
    }
    FreeListSW();
    if (Form && Form->HandleAllocated()) DisableDwmTransitions(Form->Handle(), false);
    HandleSkinCommand(message, data);
    FLinesCount = FTitleSkinIndex = FCaptionSkinIndex = -1;
    if (Form) BroadcastToChildren(Form, message);
    RemoveAdapter();
    if (!Form || ProcDying(Form) || ProcDying(this)) return;
    if (manager) {
        InitMenuItems(false);
        UpdateSysMenuStyle(false);
        if (Form->FormStyle() == fsMDIForm && MDIForm) HookMDI(false);
        if (Form->HandleAllocated()) SetOwnFrame(Form->Handle(), false);
        if (Form->HandleAllocated() && HasFrame() && !InMenu) SetWindowRgn(Form->Handle(), nullptr, TRUE);
        UpdateMenu();
        if (Form->ClientHandle())
            RedrawWindow(Form->ClientHandle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        UpdateBorderForm(false);
    }
    for (int i = 0; i < Form->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(Form->Controls(i))) {
            label->Font()->SetColor(clWindowText);
            if (!label->Transparent()) {
                TControlStyle style = label->ControlStyle();
                style.Include(csOpaque);
                label->SetControlStyle(style);
            }
        }
    if (FUseGlobalColor && !data->CustomColor()) Form->SetColor(clBtnFace);
    delete data->FCacheBmp;
    data->FCacheBmp = nullptr;
}
