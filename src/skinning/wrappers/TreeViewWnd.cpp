// The tree view wrapper: the edit wrapper's border and bars, the section's
// background and text colours given to the tree window, the background erased
// in the background colour, and every colour given back exactly on release.

#include "skinning/wrappers/TreeViewWnd.h"

#include "platform/ui/Font.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skins/SkinManager.h"

TacTreeViewWnd::TacTreeViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const String& SkinSection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    // The edit wrapper's constructor saved only the owner's colours.
    if (AHandle) SaveStdParams();
}

TacTreeViewWnd::~TacTreeViewWnd() {
    // The window's colours go back here, once the wrapper is off the window.
    ReleaseWithOwnRestore();
}

void TacTreeViewWnd::SaveStdParams() {
    TacEditWnd::SaveStdParams();
    if (!IsWindow(CtrlHandle)) return;
    StdBkColor = COLORREF(SendMessageW(CtrlHandle, TVM_GETBKCOLOR, 0, 0));
    StdTextColor = COLORREF(SendMessageW(CtrlHandle, TVM_GETTEXTCOLOR, 0, 0));
}

// The owner's Color and Font.Color first (a framework tree gives them to its
// window), then the window's own values, which a raw window has only there.
void TacTreeViewWnd::RestoreStdParams() {
    TacEditWnd::RestoreStdParams();
    if (!IsWindow(CtrlHandle)) return;
    if (const auto* owner = SkinData ? SkinData->FOwnerControl : nullptr;
        owner && owner->ComponentState().Contains(csDestroying))
        return;
    SendMessageW(CtrlHandle, TVM_SETBKCOLOR, 0, LPARAM(StdBkColor));
    SendMessageW(CtrlHandle, TVM_SETTEXTCOLOR, 0, LPARAM(StdTextColor));
}

void TacTreeViewWnd::SetSkinParams() {
    ParamsChanged = true;
    if (!SkinData) return;
    TsSkinManager* manager = Manager();
    TColor color = clWindow, fontColor = clWindowText;
    if (DlgMode) {
        color = clWindow;
    } else {
        if (!manager || !manager->IsValidSkinIndex(SkinData->SkinIndex)) return;
        const TsGeneralData& section = manager->gd[size_t(SkinData->SkinIndex)];
        const bool hot = section.States > 1 && IsActiveState(*SkinData);
        color = hot ? section.HotColor : section.Color;
        fontColor = hot ? section.HotFontColor.Color : section.FontColor.Color;
    }
    SkinData->BGChanged = true;
    TControl* owner = SkinData->FOwnerControl;
    // The colour erased with is the one the tree shows.
    Color = owner && SkinData->CustomColor() ? owner->Color() : color;
    if (owner) {
        if (!SkinData->CustomFont() && !DlgMode && owner->Font()->Color() != fontColor) {
            owner->Font()->SetColor(fontColor);
            // The change may have taken the window down with the wrapper on it.
            if (Destroyed || !IsWindow(CtrlHandle)) return;
        }
        if (SkinData->CustomColor() || owner->Color() == color) return;
    } else if (!SkinData->CustomFont()) {
        SendMessageW(CtrlHandle, TVM_SETTEXTCOLOR, 0, DlgMode ? LPARAM(StdTextColor) : LPARAM(ColorToRGB(fontColor)));
    }
    if (SkinData->CustomColor()) return;
    SendMessageW(CtrlHandle, TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(color)));
}

bool TacTreeViewWnd::OwnerDrawsItself() const {
    const auto* tree = dynamic_cast<const TCustomTreeView*>(SkinData ? SkinData->FOwnerControl : nullptr);
    return tree && tree->OnAdvancedCustomDraw;
}

void TacTreeViewWnd::EraseBackground(TMessage& Message) {
    SkinData->SetUpdating(false);
    SkinData->RefreshUpdating();
    Message.Result = 0;
    if (SkinData->UpdatingFlag()) return;
    if (SkinData->BGChanged) RenderBorder(false);
    TWrapperDC dc(CtrlHandle, HDC(Message.WParam));
    if (!dc.Handle()) return;
    RECT client{};
    GetClientRect(CtrlHandle, &client);
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(DlgMode ? clWindow : Color));
    FillRect(dc.Handle(), &client, brush);
    DeleteObject(ToGdiObject(brush));
}

void TacTreeViewWnd::acWndProc(TMessage& Message) {
    if (Message.Msg == WM_ERASEBKGND && SkinData && SkinData->Skinned()) {
        if (OwnerDrawsItself()) {
            Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        if (Manager()) {
            if (!ParamsChanged) SetSkinParams();
            EraseBackground(Message);
            return;
        }
    }
    TacEditWnd::acWndProc(Message);
    if (Destroyed) return;
    if (Message.Msg == WM_LBUTTONUP && GetCapture() == CtrlHandle) ReleaseCapture();
}
