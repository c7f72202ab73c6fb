// The menus of a skinned form: the main menu prepared for the skinned menu
// line, the form's menus hooked to the skinned menu painter, a single item of
// the line repainted, the pop-up system menu, and the menu messages of the
// form's window procedure.

#include "skinning/forms/SkinProvider.h"

#include <utility>

#include "platform/rtl/SysLocale.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinManager.h"

namespace {

// Set while UpdateMenu runs: the menu messages it causes do not start it again.
bool UpdatingMenu = false;

// The skinned painter of the provider's manager, or null.
TsSkinableMenus* ProviderMenus(const TsSkinProvider& provider) {
    TsSkinManager* manager = provider.SkinData()->SkinManager();
    return manager ? SkinableMenusOf(manager) : nullptr;
}

// Hooks the menus among Owner's components, and those of the frames and
// main-menu items it owns, to the painter: main menus get the line
// handlers (Line) on their top items and the popup handlers below them.
void HookOwnedMenus(TComponent* owner, TsSkinableMenus& menus, bool line, bool popups) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (auto* mainMenu = dynamic_cast<TMainMenu*>(component)) {
            menus.InitMenuLine(mainMenu, line);
            for (int j = 0; j < mainMenu->Items()->Count(); ++j) menus.HookItem(mainMenu->Items()->Items(j), popups);
        } else if (auto* popup = dynamic_cast<TPopupMenu*>(component)) {
            menus.HookPopupMenu(popup, popups);
        } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
            if (dynamic_cast<TMainMenu*>(item->GetParentMenu())) HookOwnedMenus(item, menus, line, popups);
            else menus.HookItem(item, popups);
        } else if (auto* frame = dynamic_cast<TFrame*>(component)) {
            HookOwnedMenus(frame, menus, line, popups);
        }
    }
}

// Enables a command of the window menu, or disables and greys it.
void EnableWindowMenuCommand(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

bool HighlightedState(UINT itemState) {
    const TOwnerDrawState state = OwnerDrawState(itemState);
    return state.Contains(odSelected) || state.Contains(odHotLight);
}

} // namespace

// --- The main menu and the menu line -----------------------------------------------------------

void TsSkinProvider::PrepareMenuLine() {
    if (MenusInitialized) return;
    if (TMainMenu* menu = Form ? Form->Menu() : nullptr)
        if (TsSkinableMenus* menus = ProviderMenus(*this)) menus->InitMenuLine(menu, FDrawNonClientArea);
    MenusInitialized = UpdateMenu();
}

bool TsSkinProvider::UpdateMenu() {
    if (UpdatingMenu) return false;
    TMainMenu* menu = Form ? Form->Menu() : nullptr;
    if (!menu || menu->Items()->Count() == 0) return false;
    UpdatingMenu = true;
    struct TGuard {
        ~TGuard() { UpdatingMenu = false; }
    } guard;
    menu->Items()->Items(0)->MenuChanged();
    if (SysLocale().MiddleEast) {
        // The window system lays a right-to-left menu bar out again only when its reading order changes.
        const TBiDiMode mode = menu->BiDiMode();
        menu->SetBiDiMode(mode == bdLeftToRight ? bdRightToLeft : bdLeftToRight);
        menu->SetBiDiMode(mode);
    }
    return true;
}

void TsSkinProvider::InitMenuItems(bool active) {
    if (ComponentState().Contains(csDesigning) || !Form) return;
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!manager || !manager->IsDefault()) return;
    TsSkinableMenus* menus = SkinableMenusOf(manager);
    if (!menus) return;
    HookOwnedMenus(Form, *menus, active && FDrawNonClientArea, active && manager->SkinnedPopups());
}

void TsSkinProvider::RepaintMenu() {
    SkinData()->BGChanged = true;
    MenuChanged = true;
    FLinesCount = -1;
    if (const HWND window = FormHandle()) SendMessageW(window, WM_NCPAINT, 0, 0);
}

void TsSkinProvider::PaintMenuLineItem(TMenuItem* item, const TRect& rect, TOwnerDrawState state) {
    TBitmap* image = SkinData()->FCacheBmp;
    const HWND window = FormHandle();
    if (!item || !image || !window || !MenuLineVisible() || !MenuPresent()) return;
    if (item->GetParentMenu() != Form->Menu() || !item->OnAdvancedDrawItem) return;
    item->OnAdvancedDrawItem(item, image->Canvas(), rect, state);
    const HDC dc = GetWindowDC(window);
    BitBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), image->Canvas()->Handle(), rect.Left, rect.Top,
           SRCCOPY);
    ReleaseDC(window, dc);
}

void TsSkinProvider::RepaintHighlightedMenuItem() {
    const UINT command = std::exchange(HighlightedMenuCommand, 0u);
    if (command == 0 || !Form || !Form->Menu()) return;
    if (TMenuItem* item = Form->Menu()->FindItem(command, fkCommand))
        PaintMenuLineItem(item, HighlightedMenuRect, kMenuLineItemState);
}

// --- The system menu ------------------------------------------------------------------------

void TsSkinProvider::DropSysMenu(int x, int y) {
    if (!SystemMenu) PrepareForm();
    if (!SystemMenu || !Form->HandleAllocated()) return;
    const HWND window = Form->Handle();
    TsSkinManager* manager = SkinData()->SkinManager();
    if (manager && manager->SkinnedPopups()) {
        // Items copied from the window menu may have changed since the menu was built.
        SystemMenu->UpdateItems(SystemMenu->ExtItemsCount > 0);
        // The skin list is made again, an earlier one going first.
        if (FMakeSkinMenu && SystemMenu->Items()->Count() > 0) SystemMenu->MakeSkinItems();
        if (TsSkinableMenus* menus = SkinableMenusOf(manager)) menus->HookPopupMenu(SystemMenu, true);
        SystemMenu->SetWindowHandle(window);
        SystemMenu->Popup(x, y);
        if (SystemMenu) SystemMenu->SetWindowHandle(nullptr);
        return;
    }
    // The window system's own menu, its commands enabled by the same rules as the skinned one's.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, style & ~LONG(WS_VISIBLE));
    const HMENU menu = GetSystemMenu(window, FALSE);
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | (style & LONG(WS_VISIBLE)));
    if (!menu) return;
    TsSystemMenu& rules = *SystemMenu;
    const TWindowState state = Form->WindowState();
    EnableWindowMenuCommand(menu, SC_RESTORE, rules.VisibleRestore() && rules.EnabledRestore());
    EnableWindowMenuCommand(menu, SC_MOVE, rules.EnabledMove() && state != wsMinimized);
    EnableWindowMenuCommand(menu, SC_SIZE, rules.VisibleSize() && rules.EnabledSize() && state == wsNormal);
    EnableWindowMenuCommand(menu, SC_MINIMIZE, rules.VisibleMin() && rules.EnabledMin());
    EnableWindowMenuCommand(menu, SC_MAXIMIZE, rules.VisibleMax() && rules.EnabledMax());
    EnableWindowMenuCommand(menu, SC_CLOSE, rules.VisibleClose());
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, window, nullptr));
    if (command != 0) PostMessageW(window, WM_SYSCOMMAND, command, 0);
}

// --- Menu messages ------------------------------------------------------------------------------

void TsSkinProvider::WMMeasureItem(TMessage& message) {
    const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(message.LParam);
    if (measure && measure->CtlType == ODT_MENU && MenuLineVisible())
        if (TsSkinableMenus* menus = ProviderMenus(*this))
            if (TMenuItem* item = Form->Menu()->FindItem(measure->itemID, fkCommand)) menus->InitItem(item, true);
    CallOldWndProc(message);
}

void TsSkinProvider::WMDrawItem(TMessage& message) {
    CallOldWndProc(message);
    // An item of the menu line drawn highlighted on the window stays so until
    // the window system draws it again; the caption's hot tracking repaints it.
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    if (!draw || draw->CtlType != ODT_MENU || !Form->Menu()) return;
    TMenuItem* item = Form->Menu()->FindItem(draw->itemID, fkCommand);
    if (!item || item->Parent() != Form->Menu()->Items()) return;
    if (HighlightedState(draw->itemState)) {
        HighlightedMenuCommand = draw->itemID;
        HighlightedMenuRect = TRect{draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom};
    } else if (HighlightedMenuCommand == draw->itemID) {
        HighlightedMenuCommand = 0;
    }
}

void TsSkinProvider::WMContextMenu(TMessage& message) {
    TsSkinManager* manager = SkinData()->SkinManager();
    if (TPopupMenu* popup = Form->PopupMenu(); popup && manager)
        if (TsSkinableMenus* menus = SkinableMenusOf(manager)) menus->HookPopupMenu(popup, manager->SkinnedPopups());
    CallOldWndProc(message);
}

void TsSkinProvider::WMInitMenuPopup(TMessage& message) {
    // Without skinned popups the framework's own preparation is kept away.
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!manager || !manager->SkinnedPopups()) return;
    BuildMDIWindowMenu(message);
}
