// The skin message of a form's window procedure: the commands every provider
// answers, the skin's arrival while the form is unskinned, and the commands of
// the skinned state. Commands the skinned state does not list are neither
// answered nor passed to the form's previous procedure.

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/LinuxAdaptations.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/forms/CtrlAdapter.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/MDIForm.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinData.h"

// --- Commands answered in every state ----------------------------------------------------------

bool TsSkinProvider::HandleAlwaysAnswered(TMessage& message) {
    // True means the command is finished here. False leaves it open for the handler of the form's
    // current state, so SkinCmdSkinLoaded returns false even after doing work: SkinnedSkinCommand
    // has its own case for it.
    TsCommonData* data = SkinData();
    switch (SkinCommandOf(message.WParam)) {
    case SkinCmdSkinLoaded:
        // A load prepares the form when it comes from this provider's own manager and no
        // SystemMenu exists yet. A form or manager that fails the test is left as it is.
        if (Form && !FormPartDying(Form) && data && !SystemMenu &&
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
        // The update's end releases a menu change that was held back: the wait is ended first, and
        // then the form is told that its menu changed.
        if (data && (data->CtrlSkinState() & kCtrlSkinStateMenuWait)) {
            data->EndMenuWait();
            if (Form) Form->Perform(CM_MENUCHANGED, 0, 0);
        }
        return false;
    case SkinCmdGetBackground:
        // AnswerBackground uses the skin data without testing it, so this check has to stay in
        // front of the call.
        if (!data) return false;
        AnswerBackground(reinterpret_cast<TacBackgroundInfo*>(message.LParam));
        return true;
    case SkinCmdGetCtrlState:
        message.Result = data ? data->CtrlSkinState() : 0;
        return true;
    case SkinCmdGetApplication:
        message.Result = reinterpret_cast<LRESULT>(&Application());
        return true;
    case SkinCmdGetClientOffset:
        // X travels in the low word and Y in the high word. Offsets 8 and 30 give 30 * 65536 + 8 =
        // 1966088. The casts keep 16 bits, so a reader has to take the words as signed to get a
        // negative offset back.
        message.Result = MAKELONG(WORD(OffsetX()), WORD(OffsetY()));
        return true;
    default:
        return false;
    }
}

void TsSkinProvider::AnswerBackground(TacBackgroundInfo* info) {
    TsCommonData* data = SkinData();
    if (!info) return;
    // A stale frame image is painted before its content is handed out. While the form is updating
    // the old image is kept, unless an animation runs, since that needs current pixels.
    if (data->BGChanged && (!FormUpdating() || FInAnimation) && NeedsOwnCache(*data)) PaintAll();
    const TPoint offset{OffsetX(), OffsetY()};
    // A drawing answer copies from the asker's place in the client, which
    // lies Offset into the frame image.
    if (info->PleaseDraw) {
        info->X += offset.X;
        info->Y += offset.Y;
    }
    if (Form && Form->OnPaint) {
        // What OnPaint draws is only in the frame image.
        info->Bmp = data->FCacheBmp;
        // The place is set rather than added to, so whatever the asker had put in X and Y is
        // replaced by the client's origin in the frame image. FillBGInfo is bypassed on this path.
        info->X = offset.X;
        info->Y = offset.Y;
        info->BgType = kBgTypeImage;
        return;
    }
    const TsSkinManager* manager = data->SkinManager();
    int state = 0;
    // The state is 1 for an active form and 0 otherwise, limited to what the section has. With
    // States 1 an active form gets min(1, 0) = 0; with States 0 the outer max turns -1 into 0.
    if (manager && manager->IsValidSkinIndex(data->SkinIndex))
        state = std::max(0, std::min(FormActive ? 1 : 0, manager->gd[size_t(data->SkinIndex)].States - 1));
    FillBGInfo(*data, *info, state, FormHandle());
    // An image answer without a bitmap means the cache was not there to give. It is painted now
    // and handed over, so the asker does not receive an image type with a null Bmp.
    if (info->BgType == kBgTypeImage && !info->PleaseDraw && !info->Bmp) {
        PaintAll();
        info->Bmp = data->FCacheBmp;
    }
    info->X += offset.X;
    info->Y += offset.Y;
}

void TsSkinProvider::HandleSkinRemoved(TMessage& message) {
    TsCommonData* data = SkinData();
    if (!data) return;
    TsSkinManager* manager = data->SkinManager();
    // A removal by some other manager does not concern this form, but controls on it may be tied
    // to that manager, so the message is still passed down.
    if (reinterpret_cast<TsSkinManager*>(message.LParam) != manager) {
        if (Form) BroadcastToChildren(Form, message);
        return;
    }
    FreeListSW();
    if (const HWND window = FormHandle()) DisableDwmTransitions(window, false);
    HandleSkinCommand(message, data);
    // The indexes point into the skin that is going, and -1 marks them as unset. This comes before
    // the children hear of the removal, so an index of the old skin is not used while they answer.
    FLinesCount = FTitleSkinIndex = FCaptionSkinIndex = -1;
    if (Form) BroadcastToChildren(Form, message);
    // The adapter goes after the broadcast, so the children receive the removal while it still
    // exists.
    RemoveAdapter();
    if (manager) ClearMenuInfoList();
    // A form or provider that is being destroyed stops here. The steps below change menus, window
    // styles and controls, which must not happen during destruction. The frame image is not freed
    // on this path either.
    if (!Form || FormPartDying(Form) || FormPartDying(this)) return;
    if (manager) {
        InitMenuItems(false);
        UpdateSysMenuStyle(false);
        if (Form->FormStyle() == fsMDIForm && MDIForm) HookMDI(false);
        if (const HWND window = FormHandle()) {
            // The desktop's decoration comes back first, then the window region is cleared so the
            // window is a plain rectangle again. The region is left alone while a menu is open.
            SetOwnFrame(window, false);
            if (HasFrame() && !InMenu) SetWindowRgn(window, nullptr, TRUE);
        }
        UpdateMenu();
        RedrawFormWindow(Form->ClientHandle(), RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        UpdateBorderForm(false);
    }
    for (int i = 0; i < Form->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(Form->Controls(i))) {
            // Labels directly on the form return to the system text colour. One that is not
            // transparent also becomes opaque again, so it fills its own background now that no
            // skin does it.
            label->Font()->SetColor(clWindowText);
            if (!label->Transparent()) {
                TControlStyle style = label->ControlStyle();
                style.Include(csOpaque);
                label->SetControlStyle(style);
            }
        }
    if (FUseGlobalColor && !data->CustomColor()) Form->SetColor(clBtnFace);
    // The frame image is freed last, and the pointer is cleared because AnswerBackground hands it
    // out as it stands.
    delete data->FCacheBmp;
    data->FCacheBmp = nullptr;
}

bool TsSkinProvider::FormUpdating() const {
    // The form's own flag (commands 6 and 8), or a parent's update for an embedded form.
    const TsCommonData* data = SkinData();
    return data->UpdatingFlag() || data->Updating();
}

// --- The unskinned state: the manager loaded a skin -------------------------------------------

void TsSkinProvider::TakeSkinWhileUnskinned() {
    // Order matters here: the indexes are renewed first, since the title, caption, buttons and
    // menus below are looked up through them. Without a manager just the clearing, the title index
    // and the wrapping of the children take place.
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    StopButtonAnimations();
    ClearMenuInfoList();
    data->UpdateIndexes();
    FTitleSkinIndex = -1;
    // The result is dropped on purpose: the call is made for its effect after the old title index
    // has been cleared.
    TitleSkinIndex();
    if (manager) {
        FCaptionSkinIndex = manager->GetSkinIndex(u"CAPTION");
        // True for a maximized form with a border form whose system caption is clearly lower than
        // the skin's title. With a title limit of 30, a caption of 25 gives 29 < 30 and true,
        // while 26 gives 30 < 30 and false.
        FSysExHeight =
            BorderForm && Form->WindowState() == wsMaximized && SysCaptionHeight(Form) + 4 < ExMaxTitleHeight();
        UpdateSysMenuStyle(true);
        InitCaptionButtons();
        if (Form->FormStyle() == fsMDIForm) {
            // An MDI parent counts as active when its active child is the screen's active form,
            // because then the parent is not that form itself.
            TCustomForm* child = ActiveMDIChildOf(Form);
            if (child && child == Screen().ActiveForm()) FormActive = true;
        }
        // While the manager is still loading, the menus are left alone; RefreshSkin applies the
        // same test and does them later. UpdateMenu's result decides MenusInitialized, so a failed
        // attempt can be repeated.
        if (!FormPartLoading(manager)) {
            if (Form->Menu() && Form->Menu()->OwnerDraw()) MenusInitialized = true;
            InitMenuItems(true);
            if (!MenusInitialized) MenusInitialized = UpdateMenu();
        }
        data->BGChanged = true;
        FLinesCount = -1;
        if (Form->FormStyle() == fsMDIForm) HookMDI(true);
        ApplyGlobalColor();
        if (const HWND window = FormHandle()) {
            DisableDwmTransitions(window, FDrawNonClientArea);
            // The provider draws the frame again: the desktop's decoration goes.
            SetOwnFrame(window, FDrawNonClientArea);
        }
    }
    WrapChildControls();
}

// --- The skinned state: skin commands ----------------------------------------------------------

void TsSkinProvider::SkinnedSkinCommand(TMessage& message) {
    // The sender is checked for a load and a refresh; the other commands are obeyed whoever sends
    // them.
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    const bool fromManager = reinterpret_cast<TsSkinManager*>(message.LParam) == manager;
    switch (SkinCommandOf(message.WParam)) {
    case SkinCmdSkinLoaded:
        if (fromManager) TakeSkinWhileSkinned();
        break;
    case SkinCmdRefresh:
        if (fromManager) RefreshSkin(message);
        break;
    case SkinCmdGetProvider:
        // The pointer is converted to the core type before it becomes a number, because a base
        // class may lie at another address than the object. The receiver has to cast it back to
        // that same type.
        message.Result = reinterpret_cast<LRESULT>(static_cast<TacSkinProviderCore*>(this));
        break;
    case SkinCmdRepaint:
        // Nothing is redrawn unless an update was running. The flag is cleared first so that the
        // paint which follows does not find the form still updating.
        if (data->UpdatingFlag()) {
            data->SetUpdating(false);
            RedrawFormWindow(FormHandle(), RDW_FRAME | RDW_INVALIDATE);
        }
        break;
    case SkinCmdSetUpdating:
        data->SetUpdating(SkinArgumentOf(message.WParam) == 1);
        // Painting may have been skipped during the update, so the frame image is marked stale as
        // soon as the update starts.
        if (data->UpdatingFlag()) data->BGChanged = true;
        break;
    case SkinCmdSetBGChanged:
        data->BGChanged = true;
        break;
    case SkinCmdSetUrgentPainting:
        // The shared handler stores the new setting, which the test below then reads. Swapping the
        // two would act on the old value.
        HandleSkinCommand(message, data);
        if (data->UrgentPainting()) {
            data->BGChanged = true;
            PaintAll();
        }
        break;
    case SkinCmdGetUpdating:
        // The answer is 1 only if no animation runs, the form needs its own cache and it or its
        // parent is updating.
        message.Result = !AnimationInProgress && NeedsOwnCache(*data) && FormUpdating() ? 1 : 0;
        break;
    case SkinCmdNeedsMoveRepaint: {
        const TsGeneralData& section = manager->gd[size_t(data->SkinIndex)];
        // A gradient or an image makes the look depend on the place, so moving calls for a
        // repaint. Shares of 0 and 40 give 1; 0 and 0, a plain colour, give 0. The answer goes
        // into both LParam and Result.
        message.LParam = message.Result = section.GradientPercent + section.ImagePercent > 0 ? 1 : 0;
        break;
    }
    case SkinCmdGetColor:
        message.Result = LRESULT(GetCtrlColor(*data, 0, FormHandle()));
        break;
    case SkinCmdAdaptChildren:
        if (!FormPartLoading(Form) && Adapter) {
            // A zero LParam means the whole form. Otherwise it must hold a TControl pointer, and a
            // control without a window of its own fails the cast and is ignored.
            if (!message.LParam) Adapter->AddAllItems(Form);
            else if (auto* control = dynamic_cast<TWinControl*>(reinterpret_cast<TControl*>(message.LParam)))
                Adapter->AddAllItems(control);
        }
        break;
    case SkinCmdSetInactive:
        SetHotHT(-1);
        CaptionBtnPressed = false;
        break;
    case SkinCmdBeforeScroll:
        // Drawing is switched off here and on again by SkinCmdAfterScroll under the same test. The
        // two commands must come as a pair, or the form stays frozen.
        if (RepaintIfMoved(data)) SetFormRedraw(FormHandle(), false);
        break;
    case SkinCmdAfterScroll:
        if (RepaintIfMoved(data)) {
            // Drawing must be on again before the redraw, which would otherwise have no effect.
            // The MDI client is a separate window and gets its own redraw.
            SetFormRedraw(FormHandle(), true);
            RedrawFormWindow(FormHandle(), RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
            if (MDISkinProvider == this)
                RedrawFormWindow(Form->ClientHandle(), RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
        }
        break;
    case SkinCmdTitleChanged:
        if (message.LParam == 1) data->BGChanged = true;
        // Items added or re-styled since the last refresh take their sections.
        UpdateTitleBar();
        RepaintFrame();
        break;
    default:
        // Every other command is neither answered nor passed on.
        break;
    }
}

void TsSkinProvider::TakeSkinWhileSkinned() {
    // Renews what depends on the skin's indexes and repaints the title. Menu items and the
    // wrapping of children are not touched here; RefreshSkin does those. The manager must exist,
    // as it is used without a test.
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    ClearMenuInfoList();
    data->UpdateIndexes();
    FTitleSkinIndex = -1;
    TitleSkinIndex();
    FCaptionSkinIndex = manager->GetSkinIndex(u"CAPTION");
    InitCaptionButtons();
    UpdateSysMenuStyle(FDrawNonClientArea);
    if (TsSkinableMenusCore* menus = manager->SkinableMenus()) menus->UpdateMenus();
    data->BGChanged = true;
    FLinesCount = -1;
    SendToProvider(WM_NCPAINT);
    if (Form->FormStyle() == fsMDIForm) HookMDI(true);
}

void TsSkinProvider::RefreshSkin(TMessage& message) {
    // Brings the form in line with the loaded skin, from child controls and scroll bars to menus,
    // title, frame and colour. It uses the manager without a test, like TakeSkinWhileSkinned.
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    WrapChildControls();
    if (FDrawNonClientArea && FDrawClientArea) UpdateFormScrollBars();
    if (Form->Parent() && Form->FormStyle() != fsMDIChild) data->ClearPlainPaint();
    FLinesCount = -1;
    if (!FormPartLoading(manager)) {
        UpdateMenu();
        InitMenuItems(data->Skinned());
    }
    if (HasFrame()) RgnChanged = true;
    UpdateTitleBar();
    // A hidden form stops here, so its update flag, its colour and the adapter's items keep their
    // present state.
    if (!Form->Visible()) return;
    data->BGChanged = true;
    UpdateBorderForm(manager->ExtendedBorders());
    if (!AnimationInProgress) {
        TCustomForm* child = ActiveMDIChildOf(Form);
        // A maximized MDI child covers the client area, so painting the parent's frame and
        // invalidating the child is enough.
        if (child && child->WindowState() == wsMaximized) {
            SendToProvider(WM_NCPAINT);
            child->Invalidate();
        } else {
            RedrawFormWindow(FormHandle(),
                             RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN | RDW_ERASE | RDW_INVALIDATE);
            // RDW_NOCHILDREN keeps the redraw above from reaching the MDI client, which is a child
            // window, so it is redrawn separately.
            if (Form->FormStyle() == fsMDIForm)
                RedrawFormWindow(Form->ClientHandle(),
                                 RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        }
    }
    ApplyGlobalColor();
    if (MDIForm) MDIForm->ConnectToClient();
    // The flag is cleared before the adapter passes the message on, so that controls asking
    // SkinCmdGetUpdating are not held back by the form's own update.
    data->SetUpdating(false);
    if (SystemMenu) SystemMenu->UpdateGlyphs();
    SendToAdapter(message);
    if (BorderForm) BorderForm->UpdateExBordersPos(true, 255);
}
