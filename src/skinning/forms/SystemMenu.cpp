/*
 * Rebuilds a form window's native system menu as a popup menu with items of its own, and turns
 * clicks on them back into WM_SYSCOMMAND messages for that window. Generate reads captions and
 * extra commands from the window's menu and puts the application sub-menu at its chosen place;
 * UpdateItems then shows and enables the standard items by rules on the form's border style,
 * border icons and window state. The skin list has to be added after Generate, which clears the
 * whole menu. Items are owned by the menu, so their click handlers can hold a plain pointer to it.
 */
#include "skinning/forms/SystemMenu.h"

#include <array>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ShortCuts.h"
#include "platform/win/Constants.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinManager.h"
#include "skins/SkinTexts.h"

RTL_PUBLISHED(TacSysSubMenu, c) {
    c.Property("Caption", &TacSysSubMenu::Caption, &TacSysSubMenu::SetCaption);
    // Default repeats the initial value of position_. Keep the two in step, since form streaming
    // leaves out a property that equals its default.
    c.Property("Position", &TacSysSubMenu::Position, &TacSysSubMenu::SetPosition).Default(ipBeforeClose);
    c.Property("PopupMenu", &TacSysSubMenu::PopupMenu, &TacSysSubMenu::SetPopupMenu);
}
RTL_PUBLISHED_NONE(TsCustomSysMenu);
RTL_PUBLISHED_NONE(TsSystemMenu);

namespace {

// GetMenuStringW's buffer: at most 254 characters of an entry's text.
constexpr int kSysMenuTextBuffer = 255;
// Identifiers from here on are system commands; sub-menus read 0xFFFFFFFF.
constexpr UINT kFirstSystemCommand = 0xF000;
// Skins per column of the skin list.
constexpr int kSkinsPerColumn = 20;
const String kSkinSelectName = u"SkinSelectItem";

// An entry's caption and shortcut text (behind a tab); false when the text cannot be read.
struct TSysMenuText {
    String Caption;
    String ShortCut;
};

// The flags decide whether item is a command identifier or a position. The text is split at its
// first tab: "Close\tAlt+F4" gives the caption "Close" and the shortcut "Alt+F4"; without a tab
// the shortcut is empty.
bool ReadSysMenuText(HMENU menu, UINT item, UINT flags, TSysMenuText& text) {
    std::array<char16_t, kSysMenuTextBuffer> buffer{};
    const int length = GetMenuStringW(menu, item, buffer.data(), kSysMenuTextBuffer, flags);
    // GetMenuStringW returns 0 both for a failure and for an entry without text, so separators end
    // here as well.
    if (length <= 0) return false;
    const String whole(buffer.data(), size_t(length));
    const size_t tab = whole.find(u'\t');
    if (tab == String::npos) {
        text = {whole, String()};
    } else {
        text = {whole.substr(0, tab), whole.substr(tab + 1)};
    }
    return true;
}

// Copies Source's sub-items into Target, owned by Owner, recursively.
void CopySysSubMenuItems(TMenuItem* source, TMenuItem* target, TComponent* owner) {
    for (int i = 0; i < source->Count(); ++i) {
        TMenuItem* from = source->Items(i);
        auto* copy = new TMenuItem(owner);
        // An unnamed item stays unnamed: two of them would clash as "Copy".
        if (!from->Name().empty()) copy->SetName(from->Name() + u"Copy");
        copy->SetCaption(from->Caption());
        copy->SetShortCut(from->ShortCut());
        copy->SetChecked(from->Checked());
        copy->SetEnabled(from->Enabled());
        // The copy gets the source item's own handler, so choosing it in the system menu runs the
        // same application code as the original popup menu.
        copy->OnClick = from->OnClick;
        copy->SetImageIndex(from->ImageIndex());
        target->Add(copy);
        // The copy is already in its parent when its children are made, so a nested menu keeps its
        // depth and order.
        CopySysSubMenuItems(from, copy, owner);
    }
}

// The manager of the provider's skin data (its own, else the default one); null for none.
TsSkinManager* SysMenuSkinManager(TsSkinProvider* provider) {
    // A null provider, or one without skin data, gives null, which both callers take as nothing to
    // do.
    return provider && provider->FCommonData ? provider->FCommonData->SkinManager() : nullptr;
}

} // namespace

// --- The application sub-menu -------------------------------------------------------------

class TacSysSubMenu::TWatcher : public TComponent {
public:
    explicit TWatcher(TacSysSubMenu& subMenu) : TComponent(nullptr), subMenu_(subMenu) {}

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // Only the pointer is dropped: the popup menu is already being destroyed. The comparison
        // matters because a component can be told of the removal of others than the one it asked
        // about.
        if (operation == opRemove && component == subMenu_.popupMenu_) subMenu_.popupMenu_ = nullptr;
    }

private:
    TacSysSubMenu& subMenu_;
};

// This class is a TPersistent and not a component, so it cannot receive free notifications itself;
// the watcher receives them in its place.
TacSysSubMenu::TacSysSubMenu(TsSkinProvider*) : watcher_(std::make_unique<TWatcher>(*this)) {}

// Defined here because unique_ptr needs the complete TWatcher to delete it, and the header only
// declares that class.
TacSysSubMenu::~TacSysSubMenu() = default;

void TacSysSubMenu::Assign(TPersistent* source) {
    // Null or an object of another class fails the cast and is left to the base class.
    auto* other = dynamic_cast<TacSysSubMenu*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    caption_ = other->caption_;
    position_ = other->position_;
    // Goes through the setter so that this object's own watcher is registered with the menu. Both
    // objects then refer to the same popup menu, each with its own notification.
    SetPopupMenu(other->popupMenu_);
}

void TacSysSubMenu::SetPopupMenu(TPopupMenu* value) {
    if (value == popupMenu_) return;
    // The old menu is released before the pointer is overwritten; otherwise it would keep
    // notifying a watcher that no longer refers to it.
    if (popupMenu_) popupMenu_->RemoveFreeNotification(watcher_.get());
    popupMenu_ = value;
    if (value) value->FreeNotification(watcher_.get());
}

// --- The form's system menu ---------------------------------------------------------------

TsSystemMenu::TsSystemMenu(TsSkinProvider* owner) : TsCustomSysMenu(owner), FOwner(owner), FForm(owner->Form) {
    // The tick count is widened to 64 bits to stay positive: 3000000000 as a signed 32-bit number
    // would be -1294967296, and a minus sign is not allowed in a component name.
    SetName(u"acSysMenu" + IntToStr(int64_t(GetTickCount())));
    Generate();
}

// FALSE asks for the window's current menu, with the changes the application made to it; TRUE
// would reset it to the default one. The result is null for a window without a system menu.
HMENU TsSystemMenu::WindowMenu() const { return FForm ? GetSystemMenu(FForm->Handle(), FALSE) : nullptr; }

bool TsSystemMenu::HasSysMenu() const { return FOwner && FOwner->HaveSysMenu; }

bool TsSystemMenu::Minimized() const { return FForm->WindowState() == wsMinimized; }

bool TsSystemMenu::IsMainForm() const { return Application().MainForm() == FForm; }

bool TsSystemMenu::IsMDIChild() const { return FForm->FormStyle() == fsMDIChild; }

// Names must be unique within the owner, so only the dividers made once per build get one; the
// unnamed kind can be added repeatedly.
TMenuItem* TsSystemMenu::AddSeparator(const String& name) {
    auto* item = new TMenuItem(this);
    if (!name.empty()) item->SetName(name);
    item->SetCaption(u"-");
    Items()->Add(item);
    return item;
}

// Looks the command up in the window menu for its caption, which keeps the system's language and
// the application's changes. If it is not there the item is still made, with the fallback caption,
// and UpdateItems decides whether it shows.
TMenuItem* TsSystemMenu::AddStandardItem(HMENU windowMenu, UINT command, const String& name,
                                         const String& fallback, void (TsSystemMenu::*click)(TObject*)) {
    TSysMenuText text;
    const bool found = ReadSysMenuText(windowMenu, command, MF_BYCOMMAND, text);
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->SetCaption(found ? text.Caption : fallback);
    item->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
    item->SetTag(intptr_t(command));
    // Only Close shows the window menu's shortcut.
    if (command == SC_CLOSE && found && !text.ShortCut.empty()) item->SetShortCut(TextToShortCut(text.ShortCut));
    Items()->Add(item);
    return item;
}

void TsSystemMenu::AddSubMenu(TacMenuItemPos position) {
    TacSysSubMenu* sub = FOwner ? FOwner->SysSubMenu() : nullptr;
    // Generate calls this once for each position, and the test lets through only the call that
    // matches. At most one sub-menu is therefore built, and the fixed names below cannot clash.
    if (!sub || sub->Position() != position || sub->Caption().empty() || !sub->PopupMenu()) return;
    if (position == ipBottom) AddSeparator(u"ac_BtmDiv");
    SubMenu = new TMenuItem(this);
    SubMenu->SetName(u"ac_SubMenu");
    SubMenu->SetCaption(sub->Caption());
    Items()->Add(SubMenu);
    CopySysSubMenuItems(sub->PopupMenu()->Items(), SubMenu, this);
    // The copied items keep their image indexes, which mean something only in the image list of
    // the popup menu they came from.
    SetImages(sub->PopupMenu()->Images());
    if (position != ipBottom) AddSeparator(u"ac_TopDiv");
}

void TsSystemMenu::Generate() {
    Items()->Clear();
    // Clear has freed the items, so the pointers are reset before the early return below; a null
    // ItemClose is what UpdateItems takes for "not built".
    ItemRestore = ItemMove = ItemSize = ItemMinimize = ItemMaximize = ItemClose = SubMenu = nullptr;
    ExtItemsCount = 0;
    const HMENU windowMenu = WindowMenu();
    if (!windowMenu) return;

    AddSubMenu(ipTop);
    const TSkinTexts& texts = SkinTexts();
    ItemRestore = AddStandardItem(windowMenu, SC_RESTORE, u"acIR", texts.Restore, &TsSystemMenu::RestoreClick);
    ItemMove = AddStandardItem(windowMenu, SC_MOVE, u"acIM", texts.Move, &TsSystemMenu::MoveClick);
    ItemSize = AddStandardItem(windowMenu, SC_SIZE, u"acIS", texts.Size, &TsSystemMenu::SizeClick);
    ItemMinimize = AddStandardItem(windowMenu, SC_MINIMIZE, u"acIN", texts.Minimize, &TsSystemMenu::MinClick);
    ItemMaximize = AddStandardItem(windowMenu, SC_MAXIMIZE, u"acIX", texts.Maximize, &TsSystemMenu::MaxClick);
    AddSeparator();

    // The application's own commands are not known in advance, so this pass goes through the
    // window menu by position.
    const int count = GetMenuItemCount(windowMenu);
    for (int position = 0; position < count; ++position) {
        const UINT id = GetMenuItemID(windowMenu, position);
        TSysMenuText text;
        // The identifier test skips the standard commands added above and, through 0xFFFFFFFF,
        // sub-menus. Separators have no text and fail the read.
        if (id >= kFirstSystemCommand || !ReadSysMenuText(windowMenu, UINT(position), MF_BYPOSITION, text)) continue;
        auto* item = new TMenuItem(this);
        item->SetCaption(text.Caption);
        item->SetTag(intptr_t(id));
        if (!text.ShortCut.empty()) item->SetShortCut(TextToShortCut(text.ShortCut));
        item->OnClick = [this](TObject* sender) { ExtClick(sender); };
        Items()->Add(item);
        ++ExtItemsCount;
    }
    // Without extra items the separator above already divides the standard commands from Close,
    // and a second one would leave two in a row.
    if (ExtItemsCount > 0) AddSeparator();

    AddSubMenu(ipBeforeClose);
    ItemClose = AddStandardItem(windowMenu, SC_CLOSE, u"acIC", texts.Close, &TsSystemMenu::CloseClick);
    AddSubMenu(ipBottom);
}

void TsSystemMenu::UpdateItems(bool full) {
    // Generate makes all six standard items or none, with Close last, so testing ItemClose answers
    // for the others too.
    if (full || !ItemClose) Generate();
    // A window without a system menu has none of them.
    if (!ItemClose) return;
    ItemRestore->SetVisible(VisibleRestore());
    ItemRestore->SetEnabled(EnabledRestore());
    ItemMove->SetEnabled(EnabledMove());
    ItemSize->SetVisible(VisibleSize());
    ItemSize->SetEnabled(EnabledSize());
    ItemMinimize->SetVisible(VisibleMin());
    ItemMinimize->SetEnabled(EnabledMin());
    ItemMaximize->SetVisible(VisibleMax());
    ItemMaximize->SetEnabled(EnabledMax());
    ItemClose->SetVisible(VisibleClose());
}

void TsSystemMenu::MakeSkinItems() {
    TsSkinManager* manager = SysMenuSkinManager(FOwner);
    if (!manager) return;
    TStringList names;
    manager->GetSkinNames(names, TsSkinManager::stAllSkins);
    if (names.Count() == 0) return;
    // A list made before goes first: its names would clash with the new one's.
    if (auto* earlier = dynamic_cast<TMenuItem*>(FindComponent(kSkinSelectName))) {
        const int index = Items()->IndexOf(earlier);
        // The separator is deleted while the list's index is still valid. The item below the list
        // goes only if it is a line, so an ordinary command there is kept.
        if (index >= 0 && index + 1 < Items()->Count() && Items()->Items(index + 1)->IsLine())
            delete Items()->Items(index + 1);
        delete earlier;
    }
    auto* list = new TMenuItem(this);
    list->SetName(kSkinSelectName);
    list->SetCaption(SkinTexts().AvailableSkins);
    Items()->Insert(0, list);
    auto* separator = new TMenuItem(this);
    separator->SetCaption(u"-");
    Items()->Insert(1, separator);
    for (int i = 0; i < names.Count(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(names[i]);
        item->SetName(kSkinSelectName + IntToStr(i));
        item->SetRadioItem(true);
        item->OnClick = [this](TObject* sender) { SkinSelect(sender); };
        // Items 20, 40 and so on start a new column: 45 skins make columns of 20, 20 and 5. Item 0
        // is excluded because 0 % 20 is also 0.
        if (i > 0 && i % kSkinsPerColumn == 0) item->SetBreak(mbBreak);
        list->Add(item);
        if (item->Caption() == manager->SkinName()) item->SetChecked(true);
    }
}

// --- The rules of the standard commands -----------------------------------------------------

bool TsSystemMenu::VisibleClose() {
    if (!HasSysMenu()) return false;
    const HMENU menu = WindowMenu();
    // GetMenuState returns 0xFFFFFFFF for a command the menu lacks, so deleting Close from the
    // window menu hides it here too. A greyed Close still counts as visible.
    return menu && GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != 0xFFFFFFFFu;
}

bool TsSystemMenu::VisibleMax() {
    if (!HasSysMenu()) return false;
    // A minimized window offers Maximize whatever its border, except the main form when that form
    // itself has the taskbar button.
    if (Minimized()) return !Application().MainFormOnTaskBar() || !IsMainForm();
    if (IsMDIChild()) return true;
    switch (FForm->BorderStyle()) {
        case bsDialog: case bsNone: case bsToolWindow: case bsSizeToolWin: return false;
        default: return FForm->BorderIcons().Contains(biMaximize);
    }
}

bool TsSystemMenu::VisibleMin() {
    if (!HasSysMenu()) return false;
    if (Minimized() || IsMDIChild()) return true;
    switch (FForm->BorderStyle()) {
        case bsDialog: case bsNone: case bsToolWindow: case bsSizeToolWin: return false;
        default: return FForm->BorderIcons().Contains(biMinimize);
    }
}

bool TsSystemMenu::VisibleRestore() {
    if (!HasSysMenu()) return false;
    if (IsMDIChild()) return true;
    switch (FForm->BorderStyle()) {
        case bsNone: case bsDialog: case bsToolWindow: case bsSizeToolWin: return false;
        default: return true;
    }
}

bool TsSystemMenu::VisibleSize() {
    if (IsMDIChild()) return true;
    switch (FForm->BorderStyle()) {
        case bsNone: case bsDialog: case bsToolWindow: return false;
        default: return true;
    }
}

bool TsSystemMenu::EnabledMax() {
    const TFormBorderStyle style = FForm->BorderStyle();
    // An MDI child may have any border style here; another form needs a single or sizeable one.
    // Both need the maximize icon.
    return FForm->BorderIcons().Contains(biMaximize) && (IsMDIChild() || style == bsSingle || style == bsSizeable);
}

bool TsSystemMenu::EnabledMin() {
    // A form that is already minimized loses the command, unless it is the main form.
    return FForm->BorderIcons().Contains(biMinimize) && (!Minimized() || IsMainForm());
}

bool TsSystemMenu::EnabledRestore() {
    const TWindowState state = FForm->WindowState();
    // A minimized form can be restored in any case, a maximized one only if it has the maximize
    // icon, and a normal one not at all.
    return (FForm->BorderIcons().Contains(biMaximize) && state != wsNormal) || state == wsMinimized;
}

bool TsSystemMenu::EnabledMove() { return FForm->WindowState() != wsMaximized; }

// VisibleSize does not exclude bsSingle, so such a form shows Size greyed instead of hiding it.
bool TsSystemMenu::EnabledSize() { return FForm->BorderStyle() != bsSingle && !Minimized(); }

// --- Clicks ----------------------------------------------------------------------------------

void TsSystemMenu::RestoreClick(TObject*) {
    // SendMessageW returns only after the command is handled, so UpdateItems reads the new window
    // state. A posted message would leave it reading the old one.
    SendMessageW(FForm->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    UpdateItems(false);
}

void TsSystemMenu::MoveClick(TObject*) { SendMessageW(FForm->Handle(), WM_SYSCOMMAND, SC_MOVE, 0); }

void TsSystemMenu::SizeClick(TObject*) { SendMessageW(FForm->Handle(), WM_SYSCOMMAND, SC_SIZE, 0); }

void TsSystemMenu::MinClick(TObject*) {
    // The provider's own minimizing plays no animation of its own command.
    FOwner->SkipAnimation = true;
    // The send is synchronous, so SkipAnimation stays set for the whole handling of the command
    // and is cleared right after it.
    SendMessageW(FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    FOwner->SkipAnimation = false;
    if (FOwner->SystemMenu) FOwner->SystemMenu->UpdateItems(false);
}

void TsSystemMenu::MaxClick(TObject*) {
    SendMessageW(FForm->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    UpdateItems(false);
}

// Nothing is touched after the send, because closing can destroy the form and this menu with it.
void TsSystemMenu::CloseClick(TObject*) { SendMessageW(FForm->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }

// Posted, not sent, so the menu click has finished before the application's command runs. The Tag
// holds the identifier read from the window menu.
void TsSystemMenu::ExtClick(TObject* sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(sender))
        PostMessageW(FForm->Handle(), WM_SYSCOMMAND, WPARAM(item->Tag()), 0);
}

void TsSystemMenu::SkinSelect(TObject* sender) {
    TsSkinManager* manager = SysMenuSkinManager(FOwner);
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!manager || !item) return;
    String name;
    // A menu caption can carry "&" as an accelerator mark, which must not reach the skin manager
    // as part of the name.
    for (const char16_t c : item->Caption())
        if (c != u'&') name += c;
    const String& marker = SkinTexts().Internal;
    // Anything after the marker is cut off: a marker of 10 characters found at index 4 leaves the
    // first 14. An empty marker is ruled out first, since it would be found at index 0 and cut the
    // name to nothing.
    if (const size_t at = marker.empty() ? String::npos : name.find(marker); at != String::npos)
        name.resize(at + marker.size());
    manager->SetSkinName(name);
}
