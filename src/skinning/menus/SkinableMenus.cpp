// The menu painter's life and its handlers on the items: which menus of the
// application get which pair, attached only where an event is empty and taken
// off only where it holds this painter's own.


#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skins/SkinManager.h"

TsMenuItemType DrawnItemType = smNormal;

// --- The handlers on the items ----------------------------------------------------------------

TsSkinableMenus* TsMenuHandler::Painter() const {
    const std::shared_ptr<TsSkinableMenus* const> painter = painter_.lock();
    return painter ? *painter : nullptr;
}

void TsMenuHandler::operator()(TObject* sender, TCanvas* canvas, int& width, int& height) const {
    TsSkinableMenus* painter = Painter();
    if (!painter) return;
    if (kind_ == mhPopup) painter->sMeasureItem(sender, canvas, width, height);
    else painter->sMeasureLineItem(sender, canvas, width, height);
}

void TsMenuHandler::operator()(TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) const {
    TsSkinableMenus* painter = Painter();
    if (!painter) return;
    if (kind_ == mhPopup) painter->sAdvancedDrawItem(sender, canvas, rect, state);
    else painter->sAdvancedDrawLineItem(sender, canvas, rect, state);
}

// --- Life -------------------------------------------------------------------------------------

TsSkinableMenus::TsSkinableMenus(TsSkinManager* owner)
    : TsSkinableMenusCore(owner), captionFont_(std::make_unique<TFont>()),
      self_(std::make_shared<TsSkinableMenus* const>(this)) {}

TsSkinableMenus::~TsSkinableMenus() { FOwner = nullptr; }

void TsSkinableMenus::SetCaptionFont(TFont* value) { captionFont_->Assign(value); }

TsSkinableMenus* SkinableMenusOf(TsSkinManager* manager) {
    if (!manager) manager = DefaultManager;
    return manager ? static_cast<TsSkinableMenus*>(manager->SkinableMenus()) : nullptr;
}

void TsSkinableMenus::SetActive(bool value) {
    if (value == FActive) return;
    FActive = value;
    InitItems(value);
}

// The manager tells its painter during a skin's broadcast, before it marks the
// skin active: a manager that is Active with its sections loaded counts as
// active. While it stays so the menus are hooked again, so that a change of
// SkinnedPopups reaches the menus made meanwhile.
void TsSkinableMenus::UpdateMenus() {
    const bool active = ManagerSkinLoaded(FOwner);
    if (active != FActive) SetActive(active);
    else if (active) InitItems(true);
}

// --- Attaching ---------------------------------------------------------------------------------

namespace {

// An event is free for a painter's handler when empty, or when it holds the
// handler of a painter that is gone.
template <typename Event>
bool FreeForMenuHandler(const Event& event) {
    if (!event) return true;
    const TsMenuHandler* handler = event.template target<TsMenuHandler>();
    return handler && !handler->Painter();
}

} // namespace

void TsSkinableMenus::SetItemHandlers(TMenuItem* item, TsMenuHandlerKind kind, bool attach) {
    if (attach) {
        if (FreeForMenuHandler(item->OnAdvancedDrawItem)) item->OnAdvancedDrawItem = Handler(kind);
        if (FreeForMenuHandler(item->OnMeasureItem)) item->OnMeasureItem = Handler(kind);
        return;
    }
    if (HoldsHandler(item->OnAdvancedDrawItem, kind)) item->OnAdvancedDrawItem = nullptr;
    if (HoldsHandler(item->OnMeasureItem, kind)) item->OnMeasureItem = nullptr;
}

void TsSkinableMenus::SetBranchHandlers(TMenuItem* item, bool attach) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        SetItemHandlers(child, mhPopup, attach);
        SetBranchHandlers(child, attach);
    }
}

bool TsSkinableMenus::IsTopLine(TMenuItem* item) {
    TMenu* menu = item ? item->GetParentMenu() : nullptr;
    return dynamic_cast<TMainMenu*>(menu) && item->Parent() == menu->Items();
}

void TsSkinableMenus::InitItems(bool A) {
    FActive = A;
    if (!FOwner || FOwner->ComponentState().Contains(csDesigning)) return;
    const bool popups = A && FOwner->SkinnedPopups();
    const auto hook = [&](const auto& self, TComponent* owner) -> void {
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            TComponent* component = owner->Components(i);
            if (auto* mainMenu = dynamic_cast<TMainMenu*>(component)) {
                InitMenuLine(mainMenu, A);
                TMenuItem* root = mainMenu->Items();
                for (int top = 0; top < root->Count(); ++top) HookItem(root->Items(top), popups);
            } else if (auto* popup = dynamic_cast<TPopupMenu*>(component)) {
                HookPopupMenu(popup, popups);
            } else if (auto* item = dynamic_cast<TMenuItem*>(component);
                       item && !dynamic_cast<TMainMenu*>(item->GetParentMenu())) {
                HookItem(item, popups);
            }
            self(self, component);
        }
    };
    hook(hook, &Application());
}

void TsSkinableMenus::InitItem(TMenuItem* item, bool A) {
    if (!item) return;
    if (!A) SetItemHandlers(item, mhPopup, false);
    else if (IsTopLine(item)) {
        item->OnAdvancedDrawItem = Handler(mhLine);
        item->OnMeasureItem = Handler(mhLine);
    } else if (FOwner && FOwner->SkinnedPopups()) {
        SetItemHandlers(item, mhPopup, true);
    }
}

void TsSkinableMenus::InitMenuLine(TMenu* menu, bool A) {
    if (!menu) return;
    TMenuItem* root = menu->Items();
    const bool managerActive = FOwner && FOwner->Active();
    // Skinned popups off: the menu bar stays as it is, owner drawing included.
    if (A && managerActive && !FOwner->SkinnedPopups()) return;
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* top = root->Items(i);
        if (!A) {
            SetItemHandlers(top, mhLine, false);
        } else if (managerActive) {
            top->OnAdvancedDrawItem = Handler(mhLine);
            top->OnMeasureItem = Handler(mhLine);
        }
    }
    if (!menu->ComponentState().Contains(csDestroying) && root->Count() > 0) menu->SetOwnerDraw(A);
}

void TsSkinableMenus::HookItem(TMenuItem* menuItem, bool active) {
    if (!menuItem) return;
    for (int i = 0; i < menuItem->Count(); ++i) {
        TMenuItem* child = menuItem->Items(i);
        if (!active) SetItemHandlers(child, mhPopup, false);
        else if (!IsTopLine(child)) SetItemHandlers(child, mhPopup, true);
        HookItem(child, active);
    }
}

void TsSkinableMenus::HookPopupMenu(TMenu* menu, bool active) {
    if (!menu) return;
    menu->SetOwnerDraw(active && FOwner && FOwner->SkinnedPopups());
    TMenuAnimation animation = menu->MenuAnimation();
    if (active) animation.Include(maNone);
    else animation.Exclude(maNone);
    menu->SetMenuAnimation(animation);
    SetBranchHandlers(menu->Items(), active);
}
