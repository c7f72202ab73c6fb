// The wrapper's life and its base window procedure: creation, destruction,
// the previous procedure, and the answers every wrapper gives to the skin
// message and the few ordinary messages all of them treat alike.

#include "skinning/common/ControlUtilities.h"

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/CacheInfo.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

// Builds a wrapper around a window, answers that window's messages while it is wrapped, and gives
// the window back at the end. Construction fixes the manager and skin data first, then hooks, then
// saves the owner's style, because the hook picks its route from the data's owner. Messages enter
// acWndProc, which deals with a few itself, hands active skin commands to HandleSkinMessage and
// sends the rest to the previous procedure through CallPrevWndProc. BGChanged marks the cached
// image as stale, and the painting helpers copy or rebuild that cache.
bool DialogMode = false;

String WrappedWindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return String();
    // One place more than the length, for the terminating null: "Open" gives length 4, a buffer of
    // 5 and 4 characters read. The resize then cuts the string to what was really copied, dropping
    // the null.
    std::u16string text(size_t(length) + 1, u'\0');
    const int read = GetWindowTextW(window, text.data(), length + 1);
    text.resize(size_t(read > 0 ? read : 0));
    return String(std::move(text));
}

namespace {

bool SkinActive(const TsSkinManager* manager) { return manager && manager->SkinData && manager->SkinData->Active; }

} // namespace

TacMainWnd::TacMainWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool /*Repaint*/) {
    Prepare(AHandle, ASkinData, ASkinManager, SkinSection);
    HookWnd(this, AHandle);
    SaveOwnerStyle();
}

void TacMainWnd::Prepare(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection) {
    CtrlHandle = AHandle;
    // Visual styles are off for skinned windows; the theme library never
    // loads here, so this only runs where one is registered.
    if (ThemeLibrary && SetWindowThemeProc && !DialogMode && SkinSection != u"DIALOG") {
        auto* provider = ASkinData ? dynamic_cast<TacSkinProviderCore*>(ASkinData->FOwnerObject) : nullptr;
        // A single space for both names matches no theme class, which turns visual styles off for
        // this window. A form provider that leaves the non-client area alone keeps its theme.
        if (!provider || provider->FDrawNonClientArea) SetWindowThemeProc(AHandle, u" ", u" ");
    }
    SkinManager = ASkinManager;
    if (ASkinData) {
        SkinData = ASkinData;
        // A manager passed in wins; the shared data's own manager is the fallback.
        if (!SkinManager) SkinManager = ASkinData->SkinManager();
    } else {
        OwnSkinData = true;
        SkinData = new TsCommonData(nullptr, true);
    }
    // Shared data that already names a section keeps it, so SkinSection is just a default.
    if (SkinData->FSkinSection.empty()) SkinData->SetSkinSection(SkinSection);
    DlgMode = DialogMode;
    SaveStdParams();
    ParamsChanged = false;
    Caption = WrappedWindowText(AHandle);
}

void TacMainWnd::SaveOwnerStyle() {
    if (TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr) {
        // The style is read before csOpaque is added, so Unhook can put back exactly what was
        // there. The flag tells Unhook that OldCtrlStyle holds a real value.
        OldCtrlStyle = owner->ControlStyle();
        owner->SetControlStyle(OldCtrlStyle + TControlStyle{csOpaque});
        ownerStyleSaved_ = true;
    }
}

TacMainWnd::~TacMainWnd() {
    // After a successful DetachWnd, Destroyed is set and this block is skipped, so nothing is
    // restored twice.
    if (SkinData && !Destroyed) {
        // A wrapper never leaves its window calling it once freed, with or
        // without a manager: what cannot be unhooked becomes a forwarder.
        Unhook();
        if (GetWndWrapper(CtrlHandle) == this) RemovePropW(CtrlHandle, kWrapperProperty);
        RestoreStdParams();
        // The window may already be gone when the wrapper is freed. Null names undo the blank
        // theme names set by Prepare.
        if (ThemeLibrary && SetWindowThemeProc && IsWindow(CtrlHandle)) {
            auto* provider = dynamic_cast<TacSkinProviderCore*>(SkinData->FOwnerObject);
            if ((!provider || provider->FDrawNonClientArea) && (SkinData->COC != 10 || !IsDwmCompositionEnabled()))
                SetWindowThemeProc(CtrlHandle, nullptr, nullptr);
        }
        Destroyed = true;
    }
    // Does nothing when Unhook took the thunk out, since the target record is then gone.
    ReleaseThunk();
    // Freed last: the unhooking and restoring above still read the owner from this data. Shared
    // data stays with its owner.
    if (OwnSkinData) delete SkinData;
    SkinData = nullptr;
    SkinManager = nullptr;
}

TsSkinManager* TacMainWnd::Manager() const {
    if (SkinManager) return SkinManager;
    return SkinData ? SkinData->SkinManager() : nullptr;
}

LRESULT TacMainWnd::CallPrevWndProc(HWND Handle, UINT Msg, WPARAM WParam, LPARAM& LParam) {
    // A wrapper is hooked one way only: a raw window's procedure or a control's WindowProc.
    if (OldProc) return CallWindowProcW(OldProc, Handle, Msg, WParam, LParam);
    if (OldWndProc) {
        TMessage message{Msg, WParam, LParam, 0};
        // A copy: the previous procedure may take this wrapper off its control.
        TWindowProc previous = OldWndProc;
        previous(message);
        // A control's WindowProc may change LParam, so it is handed back to the caller. The raw
        // route passes it by value and leaves it unchanged.
        LParam = message.LParam;
        return message.Result;
    }
    return 0;
}

void TacMainWnd::WMDestroy(TMessage& Message) {
    if (SkinData) SkinData->RemoveGlow();
    if (OldProc || OldWndProc) {
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        // A nonzero answer leaves the wrapper attached. After a zero one, an exception while
        // detaching stops here and does not travel out through the window procedure.
        if (Message.Result == 0) {
            try {
                DetachSelf();
            } catch (...) {
            }
        }
    } else {
        // Not hooked any more, yet reached: sending the message to the
        // window again would come back here while its procedure still
        // leads to this wrapper.
        Message.Result = DefWindowProcW(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
    }
}

void TacMainWnd::DetachSelf() {
    // DetachWnd takes the pointer by reference and may null it, hence the local copy; with
    // FreeWrapper false the object survives its own call.
    TacMainWnd* self = this;
    DetachWnd(CtrlHandle, false, false, self);
}

bool TacMainWnd::HandledEndOrUIState(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
        WMDestroy(Message);
        return true;
    case WM_UPDATEUISTATE:
        return true;
    default:
        return false;
    }
}

void TacMainWnd::acWndProc(TMessage& Message) {
    const auto passOn = [&] { Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam); };
    if (HandledEndOrUIState(Message)) return;
    switch (Message.Msg) {
    case WM_SIZE:
        if (SkinData) SkinData->BGChanged = true;
        break;
    case WM_SETTEXT:
        // Passed on first, so that the caption read next is the new text.
        passOn();
        Caption = WrappedWindowText(CtrlHandle);
        return;
    case WM_MOUSEMOVE:
        if (DefaultManager && !DefaultManager->ComponentState().Contains(csDesigning) && IsWindowEnabled(CtrlHandle) &&
            DefaultManager->ActiveControl() != CtrlHandle)
            DefaultManager->SetActiveControl(CtrlHandle);
        break;
    case WM_PRINT:
        Message.Result = SendMessageW(CtrlHandle, WM_PAINT, Message.WParam, Message.LParam);
        return;
    default:
        break;
    }
    // Everything but the skin message goes on as it came, skinned or not.
    if (Message.Msg != SkinMessage || SkinMessage == 0 || !SkinData || !SkinActive(Manager())) {
        passOn();
        return;
    }
    if (HandleSkinMessage(Message)) return;
    passOn();
}

// Returning true ends the message here; false lets acWndProc pass it to the previous procedure as
// well. Load, removal and refresh commands count when LParam names this wrapper's own manager, so
// those of another manager change nothing.
bool TacMainWnd::HandleSkinMessage(TMessage& Message) {
    TsSkinManager* manager = Manager();
    const bool fromManager = Message.LParam == LPARAM(manager);
    switch (SkinCommandOf(Message.WParam)) {
    case SkinCmdSkinLoaded:
        if (fromManager) {
            SkinData->UpdateIndexes();
            SkinData->BGChanged = true;
            PassToChildren(SkinData->FOwnerControl, CtrlHandle, Message);
        }
        return false;
    case SkinCmdSkinRemoved:
        if (fromManager) RestoreStdParams();
        return false;
    case SkinCmdRefresh:
        if (!fromManager) return false;
        SkinData->UpdateIndexes();
        SkinData->BGChanged = true;
        SkinData->SetUpdating(false);
        if (IsWindowVisible(CtrlHandle)) SendMessageW(CtrlHandle, WM_PAINT, 0, 0);
        PassToChildren(SkinData->FOwnerControl, CtrlHandle, Message);
        return true;
    case SkinCmdRepaint:
        if (!SkinData->UpdatingFlag()) return false;
        SkinData->RefreshUpdating();
        // The flag is asked again after RefreshUpdating: while it is still set, the command is
        // done but the window is not redrawn.
        if (!SkinData->UpdatingFlag())
            RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return true;
    case SkinCmdIsSkinned:
        Message.Result = 1;
        return true;
    case SkinCmdGetUpdating:
        Message.Result = SkinData->UpdatingFlag() ? 1 : 0;
        return true;
    case SkinCmdSetSection:
        if (Message.LParam) SkinData->SetSkinSection(reinterpret_cast<const TacSectionInfo*>(Message.LParam)->Name);
        return false;
    case SkinCmdNeedsMoveRepaint:
        if (!SkinData->FOwnerControl) return false;
        HandleSkinCommand(Message, SkinData);
        return true;
    case SkinCmdGetColor: {
        // The wrapped control's own answer comes first; 0 counts as no answer and the skin's
        // colour is used.
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        if (Message.Result == 0) Message.Result = LRESULT(GetCtrlColor(*SkinData, 0, CtrlHandle));
        return true;
    }
    case SkinCmdPaintBorderCache:
        PaintBorderCache(SkinData, CtrlHandle, false);
        return false;
    case SkinCmdGetBackground:
        // The record is the sender's; without one there is nothing to fill.
        if (Message.LParam)
            FillBGInfo(*SkinData, *reinterpret_cast<TacBackgroundInfo*>(Message.LParam), 0, CtrlHandle);
        return Message.LParam != 0;
    case SkinCmdGetSkinData:
        Message.Result = SkinDataAnswer(SkinData);
        return true;
    case SkinCmdSetPrintDC:
        // A DC in LParam starts printing to it, and null ends it.
        if (Message.LParam)
            SkinData->BeginPrint(HDC(Message.LParam));
        else
            SkinData->EndPrint();
        return false;
    case SkinCmdGetApplication:
        Message.Result = LRESULT(&Application());
        return true;
    default:
        return false;
    }
}

void TacMainWnd::PaintOnErase(TMessage& Message) {
    // TRUE asks for erasing, so BeginPaint sends WM_ERASEBKGND. The BeginPaint and EndPaint pair
    // also validates the window; otherwise WM_PAINT would keep coming.
    InvalidateRect(CtrlHandle, nullptr, TRUE);
    PAINTSTRUCT ps{};
    BeginPaint(CtrlHandle, &ps);
    EndPaint(CtrlHandle, &ps);
    Message.Result = 0;
}

void TacMainWnd::PaintPreparedCache(HDC MessageDC, const std::function<void()>& Prepare) {
    const TWrapperDC dc(CtrlHandle, MessageDC);
    Prepare();
    // Read after Prepare, which may create or replace the bitmap.
    TBitmap* cache = SkinData->FCacheBmp;
    BitBlt(dc.Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TacMainWnd::PaintCacheOverParent() {
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    // WndSize must be up to date before the call, as it is not measured here. A size of 120 by 24
    // gives a cache of that size and the rectangle 0, 0, 120, 24.
    cache->SetSize(WndSize.cx, WndSize.cy);
    // The record places the window in the parent's image already.
    TCacheInfo parentBG = EmptyCacheInfo();
    GetWndParentCacheInfo(CtrlHandle, parentBG);
    PaintCommonDataItem(*SkinData, parentBG, true, cache, TPoint{}, TRect{0, 0, WndSize.cx, WndSize.cy}, 0);
}
