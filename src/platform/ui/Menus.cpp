/*
 * Keeps a tree of menu items in step with native menu handles and brings native messages back to
 * the items. A change to an item's entry goes through Changed, which refills the parent's handle
 * and has the TMenu refill its root and notify its window. Handles are made on demand: Handle
 * fills a menu through RebuildHandle and AppendEntry, which in turn asks for the handles of
 * sub-menus. In the other direction, TMenu::FindItem maps command numbers, shortcuts and sub-menu
 * handles to items. Linked actions are updated when a sub-menu opens or a shortcut arrives, so
 * that the state is current before Click runs.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/rtl/Conversions.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"

RTL_PUBLISHED(TMenuItem, c) {
    c.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    c.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
    c.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    c.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    c.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
    c.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
    c.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    c.Property("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
    c.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    c.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    c.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick);
}

RTL_PUBLISHED(TMenu, c) {
    c.Property("Images", &TMenu::Images, &TMenu::SetImages);
    c.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
}
RTL_PUBLISHED(TMainMenu, c) { c.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false); }

RTL_PUBLISHED(TPopupMenu, c) {
    c.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
    c.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    c.Property("TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
    c.Property("MenuAnimation", &TPopupMenu::MenuAnimation, &TPopupMenu::SetMenuAnimation).Default(TMenuAnimation{});
    c.Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup);
}

// Each property of the item follows the action's while it still equals it.
class TMenuActionLink final : public TActionLink {
public:
    explicit TMenuActionLink(TMenuItem* item) : TActionLink(item), item_(item) {}

    bool IsAutoCheckLinked() const override { return Linked() && item_->AutoCheck() == Custom()->AutoCheck(); }
    bool IsCaptionLinked() const override { return Linked() && item_->Caption() == Custom()->Caption(); }
    bool IsCheckedLinked() const override { return Linked() && item_->Checked() == Custom()->Checked(); }
    bool IsEnabledLinked() const override { return Linked() && item_->Enabled() == Custom()->Enabled(); }
    bool IsGroupIndexLinked() const override { return Linked() && item_->GroupIndex() == Custom()->GroupIndex(); }
    bool IsHintLinked() const override { return Linked() && item_->Hint() == Custom()->Hint(); }
    bool IsImageIndexLinked() const override { return Linked() && item_->ImageIndex() == Custom()->ImageIndex(); }
    bool IsShortCutLinked() const override { return Linked() && item_->ShortCut() == Custom()->ShortCut(); }
    bool IsVisibleLinked() const override { return Linked() && item_->Visible() == Custom()->Visible(); }

    void SetAutoCheck(bool value) override {
        if (IsAutoCheckLinked()) item_->SetAutoCheck(value);
    }
    // Like the other setters here, this must run while the action still holds its old value,
    // because the link test compares against it. If both say "Open" and the action becomes "Load",
    // the item follows; an item renamed "Open file" keeps its own caption.
    void SetCaption(const String& value) override {
        if (IsCaptionLinked()) item_->SetCaption(value);
    }
    void SetChecked(bool value) override {
        if (IsCheckedLinked()) item_->SetChecked(value);
    }
    void SetEnabled(bool value) override {
        if (IsEnabledLinked()) item_->SetEnabled(value);
    }
    void SetGroupIndex(int value) override {
        if (IsGroupIndexLinked()) item_->SetGroupIndex(uint8_t(value));
    }
    void SetHint(const String& value) override {
        if (IsHintLinked()) item_->SetHint(value);
    }
    void SetImageIndex(int value) override {
        if (IsImageIndexLinked()) item_->SetImageIndex(value);
    }
    void SetShortCut(TShortCut value) override {
        if (IsShortCutLinked()) item_->SetShortCut(value);
    }
    void SetVisible(bool value) override {
        if (IsVisibleLinked()) item_->SetVisible(value);
    }

protected:
    // SetAction(nullptr) destroys this link, so nothing of the object may be used after the call.
    void ActionDestroying() override { item_->SetAction(nullptr); }

private:
    // Comes first in each test above, so that Custom() is not dereferenced when it is null.
    bool Linked() const { return Custom() != nullptr; }
    TCustomAction* Custom() const { return CustomAction(); }
    TMenuItem* item_;
};

namespace {

// Command numbers are never 0 (no choice) and fit WM_COMMAND's low word.
UINT NewCommand() {
    static UINT next = 0;
    // Runs 1, 2 and so on to 65535, then 65535 % 0xFFFF + 1 gives 1 again. Numbers can therefore
    // recur, which is why FindMenuItemOfEntry also compares the item's address.
    next = next % 0xFFFF + 1;
    return next;
}

// Every menu alive, where owner-drawn entries find their items.
std::vector<TMenu*>& LiveMenus() {
    // Never destroyed: menus held by objects of static duration leave it at the program's exit.
    static auto* menus = new std::vector<TMenu*>;
    return *menus;
}

// Searches depth first, testing a child before its own sub-items, and returns the first match. The
// starting item itself is not tested. Handles are compared only where already allocated, so a
// search creates none, and a shortcut of 0 means none and never matches.
TMenuItem* FindIn(TMenuItem* item, UINT_PTR value, TFindItemKind kind) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        const bool found = kind == fkCommand    ? child->Command() == value
                           : kind == fkHandle   ? child->HandleAllocated() && UINT_PTR(child->Handle()) == value
                                                : child->ShortCut() != 0 && child->ShortCut() == value;
        if (found) return child;
        if (TMenuItem* deeper = FindIn(child, value, kind)) return deeper;
    }
    return nullptr;
}

} // namespace

// --- TMenuItem ---------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(NewCommand()) {}

TMenuItem::~TMenuItem() {
    // Marks the item as being destroyed, so that Delete, reached from each child's destructor,
    // only unlinks the child and rebuilds nothing.
    Destroying();
    actionLink_.reset();
    // Refills the parent's native menu without this entry, so that it no longer refers to the
    // handle destroyed below.
    if (parent_) parent_->Remove(this);
    // The handle keeps no sub-menu of ours while they go.
    if (handle_)
        while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);
    while (!items_.empty()) delete items_.back();
    // DestroyMenu would also destroy sub-menus still attached, but each child destroys its own
    // handle; hence they were detached first. The loop above ends because each deleted child takes
    // itself out of items_ through Remove.
    if (handle_) DestroyMenu(handle_);
}

// Only the root item of a menu has menu_ set, so the climb must reach the top. The result is null
// for a branch not placed in a menu.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    return root->menu_;
}

void TMenuItem::SetCaption(const String& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed();
}

void TMenuItem::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    if (value && radioItem_) TurnSiblingsOff();
    Changed();
}

// Checking B in a group unchecks A, its radio sibling with the same group index. SetChecked(false)
// does not lead back here, so the calls cannot recurse.
void TMenuItem::TurnSiblingsOff() {
    if (!parent_) return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed();
}

void TMenuItem::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Changed();
}

void TMenuItem::SetDefault(bool value) {
    if (default_ == value) return;
    // The flags are cleared directly, without a Changed for each sibling, because the one below
    // refills the parent's whole handle. The loop also clears this item, so its own flag must be
    // set afterwards.
    if (value && parent_)
        for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
    default_ = value;
    Changed();
}

void TMenuItem::SetRadioItem(bool value) {
    if (radioItem_ == value) return;
    radioItem_ = value;
    if (checked_ && value) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetGroupIndex(uint8_t value) {
    if (groupIndex_ == value) return;
    groupIndex_ = value;
    // A checked radio item that joins another group takes over the check there. Changed is not
    // called, as the group index is not part of the native entry.
    if (checked_ && radioItem_) TurnSiblingsOff();
}

void TMenuItem::SetBreak(TMenuBreak value) {
    if (break_ == value) return;
    break_ = value;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut value) {
    if (shortCut_ == value) return;
    shortCut_ = value;
    Changed();
}

void TMenuItem::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Changed();
}

TBitmap* TMenuItem::Bitmap() {
    if (!bitmap_) {
        bitmap_ = std::make_unique<TBitmap>();
        // Drawing into the bitmap later refills the entry too. The item owns the bitmap, so the
        // captured pointer lasts as long as the callback.
        bitmap_->OnChange = [this](TObject*) { Changed(); };
    }
    return bitmap_.get();
}

void TMenuItem::SetBitmap(TBitmap* value) { Bitmap()->Assign(value); }

void TMenuItem::SetSubMenuImages(TCustomImageList* value) { subMenuImages_.Set(value); }

// A new, changed or freed list: the branch's handles take it again.
void TMenuItem::ImagesChanged() {
    // The whole branch is refilled because sub-menus without a list of their own take the nearest
    // one above them.
    if (!ComponentState().Contains(csDestroying)) RebuildHandles();
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    // An item has at most one parent and must be removed from it first. Both checks come before
    // any change, so a throw leaves the tree as it was.
    if (item->parent_) throw EMenuError(LoadResString(SMenuReinserted));
    if (index < 0 || index > Count()) throw EMenuError(LoadResString(SMenuIndexError));
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    if (handle_) RebuildHandle();
    if (items_.size() == 1) Changed(); // now a sub-menu in its parent
    else if (TMenu* menu = GetParentMenu()) menu->MenuChanged();
}

// Unlinks the item without freeing it; the caller has to delete it or insert it elsewhere.
void TMenuItem::Delete(int index) {
    if (index < 0 || index >= Count()) throw EMenuError(LoadResString(SMenuIndexError));
    TMenuItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
    if (ComponentState().Contains(csDestroying)) return;
    if (handle_) RebuildHandle();
    // With its last child gone, the item turns from a sub-menu into a plain entry, so the parent's
    // handle must be refilled.
    if (items_.empty()) Changed();
    else if (TMenu* menu = GetParentMenu()) menu->MenuChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
    if (const int index = IndexOf(item); index >= 0) Delete(index);
}

// Frees the children, unlike Delete. Each destructor removes its item from items_, which ends the
// loop.
void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw EMenuError(LoadResString(SMenuIndexError));
    return items_[size_t(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int value) {
    if (!parent_) return;
    // Delete clears parent_, so the pointer is kept here. The clamp uses the count after removal:
    // among 3 items, a value of 5 becomes 2, the last place.
    TMenuItem* parent = parent_;
    parent->Delete(MenuIndex());
    parent->Insert(std::clamp(value, 0, parent->Count()), this);
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // A linked action checks itself (AutoCheck), and runs unless the item has its own handler.
    if (autoCheck_ && !actionLink_) SetChecked(!checked_);
    // The check mark has already changed, so the handler sees the new state. Its own handler takes
    // precedence over the linked action.
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute(this);
}

// The item and the sub-items about to show bring their actions up to date.
void TMenuItem::InitiateAction() {
    // Goes one level down only; deeper items get their turn when their own sub-menu opens.
    if (actionLink_) actionLink_->Update();
    for (TMenuItem* item : items_)
        if (item->actionLink_) item->actionLink_->Update();
}

// --- Actions -----------------------------------------------------------------------------

TBasicAction* TMenuItem::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* value) {
    if (!value) {
        // Only the link goes; the item keeps the caption, state and other values it took from the
        // action.
        actionLink_.reset();
        return;
    }
    if (!actionLink_) actionLink_ = std::make_unique<TMenuActionLink>(this);
    actionLink_->SetAction(value);
    // An action that is not a TCustomAction has none of the properties copied below, so only the
    // link is made.
    auto* action = dynamic_cast<TCustomAction*>(value);
    if (!action) return;
    // A loading item keeps what it was given; otherwise it takes the action's state.
    const bool keep = value->ComponentState().Contains(csLoading);
    // keep reflects the loading state of the action passed in. While it is set, a property is
    // taken over only if the item's value still looks untouched: an empty caption is filled in,
    // but an item already disabled or hidden stays so.
    if (!keep || caption_.empty()) SetCaption(action->Caption());
    if (!keep || enabled_) SetEnabled(action->Enabled());
    if (!keep || visible_) SetVisible(action->Visible());
    if (!keep || !checked_) SetChecked(action->Checked());
    if (!keep || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    if (!keep || shortCut_ == 0) SetShortCut(action->ShortCut());
    if (!keep || hint_.empty()) SetHint(action->Hint());
    if (!keep || groupIndex_ == 0) SetGroupIndex(uint8_t(action->GroupIndex()));
    if (!keep || !autoCheck_) SetAutoCheck(action->AutoCheck());
}

HMENU TMenuItem::Handle() {
    if (!handle_) {
        // Only the root of a menu that is not a popup becomes a menu bar. handle_ is stored before
        // the filling starts, because RebuildHandle works on it.
        handle_ = menu_ && !menu_->popup_ ? CreateMenu() : CreatePopupMenu();
        RebuildHandle();
    }
    return handle_;
}

String TMenuItem::EntryText() const {
    const String shortCut = ShortCutToText(shortCut_);
    // The tab puts the shortcut into the right-hand column of the menu, as in "Open", tab,
    // "Ctrl+O".
    return shortCut.empty() ? caption_ : caption_ + u"\t" + shortCut;
}

void TMenuItem::AppendEntry(HMENU menu) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    info.wID = command_;
    // Lets FindMenuItemOfEntry match an owner-drawn entry with its item by address.
    info.dwItemData = ULONG_PTR(this);
    if (IsLine()) {
        info.fType = MFT_SEPARATOR | OwnerDrawType();
    } else {
        const String text = EntryText();
        info.fMask |= MIIM_STRING | MIIM_IMAGE;
        info.fType = MFT_STRING | (radioItem_ ? MFT_RADIOCHECK : 0) | OwnerDrawType();
        info.dwTypeData = const_cast<LPWSTR>(text.c_str());
        info.iImage = imageIndex_;
        if (break_ == mbBreak) info.fType |= MFT_MENUBREAK;
        if (break_ == mbBarBreak) info.fType |= MFT_MENUBARBREAK;
        info.fState = (checked_ ? MFS_CHECKED : 0) | (enabled_ ? 0 : MFS_GRAYED) | (default_ ? MFS_DEFAULT : 0);
        if (!items_.empty()) {
            info.fMask |= MIIM_SUBMENU;
            // Creates the sub-menu's handle if needed and fills it, which brings the recursion
            // back here for its visible items.
            info.hSubMenu = Handle();
        }
        // An image index takes precedence over the item's own bitmap. bitmap_ is tested directly,
        // since Bitmap() would create one.
        if (imageIndex_ < 0 && bitmap_ && !bitmap_->Empty()) {
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = bitmap_->Handle();
        }
        // Inserted inside this block because dwTypeData points into text, which ends with it.
        // Using the current count as the position appends the entry.
        InsertMenuItemW(menu, UINT(GetMenuItemCount(menu)), TRUE, &info);
        return;
    }
    InsertMenuItemW(menu, UINT(GetMenuItemCount(menu)), TRUE, &info);
}

UINT TMenuItem::OwnerDrawType() const {
    const TMenu* menu = GetParentMenu();
    return menu && menu->OwnerDraw() ? MFT_OWNERDRAW : 0;
}

// Counts only visible siblings, matching RebuildHandle, which gives hidden items no entry. With A
// hidden, B is at 0 and C at 1, while A itself gives -1.
int TMenuItem::EntryPosition() const {
    if (!parent_ || !visible_) return -1;
    int position = 0;
    for (const TMenuItem* sibling : parent_->items_) {
        if (sibling == this) return position;
        if (sibling->visible_) ++position;
    }
    return -1;
}

// Needs handle_ to exist already. RemoveMenu detaches sub-menus without destroying them, so the
// items' handles stay valid and AppendEntry can attach them again; DeleteMenu would destroy them.
void TMenuItem::RebuildHandle() {
    while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);
    for (TMenuItem* item : items_)
        if (item->visible_) item->AppendEntry(handle_);
    // The nearest SubMenuImages up the tree, else the menu's Images.
    TCustomImageList* images = nullptr;
    for (const TMenuItem* item = this; item && !images; item = item->parent_) images = item->subMenuImages_.Get();
    if (!images)
        if (const TMenu* menu = GetParentMenu()) images = menu->images_.Get();
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_IMAGELIST;
    // Null is written as well, so a list set by an earlier filling does not linger.
    info.hImageList = images ? images->Handle() : nullptr;
    SetMenuInfo(handle_, &info);
}

void TMenuItem::RebuildHandles() {
    // A handle not made yet is skipped; Handle fills it with the current state when it is first
    // asked for.
    if (handle_) RebuildHandle();
    for (TMenuItem* item : items_) item->RebuildHandles();
}

void TMenuItem::Changed() {
    if (ComponentState().Contains(csDestroying)) return;
    // An item's text and state live in its parent's native menu, so that is the handle to refill,
    // not the item's own. The root has no parent and goes straight to the menu.
    if (parent_ && parent_->handle_) parent_->RebuildHandle();
    if (TMenu* menu = GetParentMenu()) menu->MenuChanged();
}

// --- TMenu ---------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner, bool popup) : TComponent(owner), items_(new TMenuItem(this)), popup_(popup) {
    // Marks the root, which is how GetParentMenu finds the menu from anywhere in the tree.
    items_->menu_ = this;
    LiveMenus().push_back(this);
}

TMenu::~TMenu() {
    std::erase(LiveMenus(), this);
    // The window lets go of the menu bar before its handle goes.
    if (windowHandle_ && items_->handle_ && GetMenu(windowHandle_) == items_->handle_)
        SetMenu(windowHandle_, nullptr);
}

HMENU TMenu::Handle() { return items_->Handle(); }

void TMenu::SetImages(TCustomImageList* value) { images_.Set(value); }

void TMenu::ImagesChanged() {
    if (ComponentState().Contains(csDestroying)) return;
    // Every level is refilled, as any sub-menu may be using the menu's list; MenuChanged alone
    // would refill only the root.
    items_->RebuildHandles();
    MenuChanged();
}

void TMenu::MenuChanged() {
    if (ComponentState().Contains(csDestroying)) return;
    if (items_->handle_) items_->RebuildHandle();
    // Sent rather than posted, so the window has dealt with the change before the setter returns.
    if (windowHandle_) SendMessageW(windowHandle_, CM_MENUCHANGED, 0, LPARAM(this));
}

TMenuItem* TMenu::FindItem(UINT_PTR value, TFindItemKind kind) const {
    // FindIn starts at the children, so the root's handle is tested here. A popup menu needs this
    // when it opens, because the handle reported is then the root's own.
    if (kind == fkHandle && items_->handle_ && UINT_PTR(items_->handle_) == value) return items_;
    return FindIn(items_, value, kind);
}

// Number and address must both match. The address is only compared, never dereferenced, so data
// left from a deleted item does no more than fail to match.
TMenuItem* FindMenuItemOfEntry(UINT command, ULONG_PTR data) {
    for (TMenu* menu : LiveMenus())
        if (TMenuItem* item = menu->FindItem(command, fkCommand); item && ULONG_PTR(item) == data) return item;
    return nullptr;
}

// True means that the number belongs to this menu, not that something ran: Click ignores a
// disabled item.
bool TMenu::DispatchCommand(UINT command) {
    TMenuItem* item = FindItem(command, fkCommand);
    if (!item || item == items_) return false;
    item->Click();
    return true;
}

// Runs the matching item as well as testing for it.
bool TMenu::IsShortCut(const TMessage& message) {
    const TShortCut shortCut = ShortCutFromMessage(message);
    TMenuItem* item = FindItem(shortCut, fkShortCut);
    if (!item) return false;
    // The item and the sub-menus on the way are brought up to date as if they opened.
    for (TMenuItem* up = item; up; up = up->Parent()) up->InitiateAction();
    // A separate pass after all the updates, since these may enable or disable an item. One
    // disabled or hidden level on the way up is enough to refuse the shortcut.
    for (TMenuItem* up = item; up; up = up->Parent())
        if (!up->Enabled() || !up->Visible()) return false;
    item->Click();
    return true;
}

bool TMenu::DispatchPopup(HMENU submenu) {
    TMenuItem* item = FindItem(UINT_PTR(submenu), fkHandle);
    if (!item) return false;
    item->InitiateAction();
    return true;
}

void MenuInitPopup(TMenu* menu, const TMessage& message) {
    // A nonzero high word marks the window's own system menu, which has no items here.
    if (menu && HIWORD(message.LParam) == 0) menu->DispatchPopup(reinterpret_cast<HMENU>(message.WParam));
}

void MenuSelect(TMenu* menu, const TMessage& message) {
    const UINT id = LOWORD(message.WParam), flags = HIWORD(message.WParam);
    TMenuItem* item = nullptr;
    // Flags of 0xFFFF announce that the menu has closed, which empties the hint below. For an
    // entry that opens a sub-menu the low word is a position rather than a command number, so the
    // sub-menu's handle is looked up from it first.
    if (menu && flags != 0xFFFF && !(flags & MF_SYSMENU))
        item = (flags & MF_POPUP) ? menu->FindItem(UINT_PTR(GetSubMenu(reinterpret_cast<HMENU>(message.LParam), int(id))),
                                                   fkHandle)
                                  : menu->FindItem(id, fkCommand);
    Application().SetHint(item ? item->Hint() : String());
}

// --- TPopupMenu -----------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner, true) {}

TPopupMenu::~TPopupMenu() { DeallocateHWnd(window_); }

void TPopupMenu::Popup(int x, int y) {
    // Runs before Handle() is asked for, so the handler can still add or change items for this
    // showing.
    if (OnPopup) OnPopup(this);
    // The items are brought up to date by WM_INITMENUPOPUP as the menu opens.
    if (!window_)
        window_ = AllocateHWnd([this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            const TMessage m{message, wParam, lParam, 0};
            if (message == WM_INITMENUPOPUP) MenuInitPopup(this, m);
            else if (message == WM_MENUSELECT) MenuSelect(this, m);
            else if (message == WM_MEASUREITEM && MenuMeasureItem(m)) return TRUE;
            else if (message == WM_DRAWITEM && MenuDrawItem(m)) return TRUE;
            else return std::nullopt;
            return 0;
        });
    // Indexed by the numeric value of alignment_, so the order must match the enumeration.
    static constexpr UINT kAlign[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
    const UINT flags = kAlign[int(alignment_)] | (trackButton_ == tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON) |
                       TPM_RETURNCMD;
    // Blocks until the menu closes. TPM_RETURNCMD makes it return the chosen number instead of
    // sending WM_COMMAND; 0 means no choice, which is why NewCommand never hands out 0.
    if (const UINT command = UINT(TrackPopupMenu(Handle(), flags, x, y, 0, window_, nullptr)); command != 0)
        DispatchCommand(command);
}

void TMenu::SetOwnerDraw(bool value) {
    if (value == ownerDraw_) return;
    ownerDraw_ = value;
    if (ComponentState().Contains(csDestroying)) return;
    // The flag is part of each entry's type, so all levels need refilling, not just the root.
    items_->RebuildHandles();
    MenuChanged();
}

void TMenu::SetBiDiMode(TBiDiMode value) {
    if (value == biDiMode_) return;
    biDiMode_ = value;
    // No RebuildHandles here, since AppendEntry writes nothing that depends on the reading
    // direction.
    MenuChanged();
}
