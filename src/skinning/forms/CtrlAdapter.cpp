// The child-control adapter of a skinned form.

#include "skinning/forms/CtrlAdapter.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/forms/FrameAdapter.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/ComboBoxWnd.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/GridWnd.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skinning/wrappers/PanelWnd.h"
#include "skinning/wrappers/SBWnd.h"
#include "skinning/wrappers/SpeedButtonHandler.h"
#include "skinning/wrappers/StatusBarWnd.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skinning/wrappers/ToolBarVCLWnd.h"
#include "skinning/wrappers/TreeViewWnd.h"
#include "skinning/wrappers/ViewTreeWnd.h"
#include "skins/SkinManager.h"

RTL_PUBLISHED_NONE(TacAdapterItem);
RTL_PUBLISHED_NONE(TacGraphItem);
RTL_PUBLISHED_NONE(TacCtrlAdapter);

namespace {

// The control-kind code of every adapter item's skin data.
constexpr int kAdapterItemKind = 227;
// Owned labels with this Tag keep their own colours.
constexpr int kAdapterKeepsLabelColourTag = 98;

// The class-name lists by index (the manager's ThirdLists).
enum TacThirdKind {
    // The order is binding: each value is the index of its list in ThirdLists and selects the
    // wrapper in CreateWrapper. A new kind in the middle would shift the meaning of all lists
    // after it.
    tkEdit, tkButton, tkBitBtn, tkCheckBox, tkComboBox, tkGrid, tkGroupBox, tkListView, tkPanel, tkTreeView,
    tkWWEdit, tkGridEh, tkViewTree, tkPageControl, tkTabControl, tkToolBar, tkStatusBar, tkSpeedButton,
    tkScrollControl, tkUpDown, tkScrollBar
};

// Wrapper creation and freeing send messages that may reach the provider and
// through it the adapter again: a scan or a removal in progress is not
// started once more.
bool AdapterScanning = false;
// Both flags are shared by all adapters, so while one form is being scanned, AddAllItems on
// another form's adapter returns at once. They are plain bools and expect a single thread.
bool AdapterRemoving = false;

// Skin command 7 answers with a non-zero low byte: the control takes part already.
bool SkinnedAlready(TControl* control) { return (SendSkinCommand(control, SkinCmdIsSkinned) & 0xFF) != 0; }

// The index of the first class-name list holding ClassName exactly; -1 for none.
int ThirdListIndex(const TsSkinManager* manager, const String& className) {
    // Without a manager no class is known, and callers treat -1 as a control to leave alone. When
    // a class stands in several lists the lowest kind wins, so one in both the edit and the panel
    // list becomes an edit.
    if (!manager) return -1;
    for (int kind = 0; kind < kThirdPartyKindCount; ++kind) {
        const TStringList* list = manager->ThirdLists[size_t(kind)].get();
        if (!list) continue;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Strings(i) == className) return kind;
    }
    return -1;
}

// The label shows through to the skin and takes its font colour.
void AdaptLabel(TCustomLabel* label) {
    label->SetControlStyle(label->ControlStyle() - TControlStyle{csOpaque});
    if (DefaultManager) label->Font()->SetColor(DefaultManager->GetGlobalFontColor());
}

// A windowed control with its window and a parent: a scan goes into it.
bool ScannableContainer(TComponent* component) {
    // A true answer also proves that the component is a TWinControl, which the static casts in
    // AddAllItems rely on.
    auto* control = dynamic_cast<TWinControl*>(component);
    return control && control->HandleAllocated() && control->Parent();
}

// Both owner fields are kept equal. ControlFreed passes null here to cut the skin data loose from
// a control that is going away.
void OwnItemSkinData(TsCommonData* data, TControl* control) {
    data->FOwnerControl = control;
    data->FOwnerObject = control;
}

// The wrapper of list Kind on Control; null for a kind without one.
TacMainWnd* CreateWrapper(int kind, TWinControl* control, TsCommonData* data, TsSkinManager* manager) {
    const HWND wnd = control->Handle();
    // The section is read once, before the wrapper is made, so a default section has to be set on
    // the skin data before this call.
    const String section = data->SkinSection();
    switch (kind) {
    case tkEdit:
    // Scroll controls share the edit wrapper and differ only in the section that DoHook gives
    // them.
    case tkScrollControl: return new TacEditWnd(wnd, data, manager, section, true);
    case tkButton: return new TacButtonWnd(wnd, data, manager, section, true);
    case tkBitBtn: return new TacBitBtnWnd(wnd, data, manager, section, true);
    case tkCheckBox: return new TacCheckBoxWnd(wnd, data, manager, section, true);
    case tkComboBox: return new TacComboBoxWnd(wnd, data, manager, section, true);
    case tkGrid: return new TacGridWnd(wnd, data, manager, section, true);
    case tkGroupBox: return new TacGroupBoxWnd(wnd, data, manager, section, true);
    case tkListView: return new TacListViewWnd(wnd, data, manager, section, true);
    case tkPanel: return new TacPanelWnd(wnd, data, manager, section, true);
    case tkTreeView: return new TacTreeViewWnd(wnd, data, manager, section, true);
    // This wrapper takes the control itself, where the others take its window handle.
    case tkWWEdit: return new TacWWComboBoxWnd(control, data, manager, section, true);
    case tkGridEh: return new TacGridEhWnd(wnd, data, manager, section, true);
    case tkViewTree: return new TacViewTreeWnd(wnd, data, manager, section, true);
    case tkPageControl: return new TacPageControlWnd(wnd, data, manager, section, true);
    case tkTabControl: return new TacTabControlWnd(wnd, data, manager, section, true);
    case tkToolBar: return new TacToolBarVCLWnd(wnd, data, manager, section, true);
    case tkStatusBar: return new TacStatusBarWnd(wnd, data, manager, section, true);
    case tkUpDown: return new TacSpinWnd(wnd, data, manager, section, true);
    case tkScrollBar: {
        auto* wrapper = new TacSBWnd(wnd, data, manager, section, true);
        // Any class may be named in the scroll bar list, so the cast can fail. The wrapper then
        // stays without Control and scroll data. Control is set before InitScrollData is called.
        if (auto* bar = dynamic_cast<TScrollBar*>(control)) {
            wrapper->Control = bar;
            bar->SetTabStop(false);
            wrapper->InitScrollData();
        }
        return wrapper;
    }
    default: return nullptr;  // speed buttons are graphic items
    }
}

// Only the pointer leaves the list. The caller still owns the item and deletes it.
template <class TItem>
void EraseItem(std::vector<TItem*>& items, TItem* item) {
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

} // namespace

// --- Items -------------------------------------------------------------------------------

TacAdapterItem::TacAdapterItem() : SkinData(new TsCommonData(this)) { SkinData->COC = kAdapterItemKind; }

TacAdapterItem::~TacAdapterItem() {
    // The wrapper shares the skin data: it goes first.
    delete ScrollWnd;
    ScrollWnd = nullptr;
    delete SkinData;
    SkinData = nullptr;
}

// Failure shows only in ScrollWnd staying null, which AddNewItem takes as the sign to drop a new
// item. An earlier wrapper must be deleted before this call, because the pointer is simply
// overwritten.
void TacAdapterItem::DoHook(TWinControl* control) {
    if (!control || control->Tag() == kNeverSkinnedTag || !control->HandleAllocated() || !control->Parent() ||
        SkinnedAlready(control))
        return;
    WinCtrl = control;
    // The skin data gets its owner before the wrapper is created, since the wrapper receives that
    // data in its constructor.
    OwnItemSkinData(SkinData, control);
    TsSkinManager* manager = SkinData->SkinManager();
    if (!manager) return;
    const int kind = ThirdListIndex(manager, control->ClassName());
    if (kind < 0) return;
    // Only an empty section is filled in, so one chosen by the application stays. Other kinds go
    // on with an empty section.
    if (SkinData->SkinSection().empty()) {
        if (kind == tkScrollControl) SkinData->SetSkinSection(u"PANEL_LOW");
        else if (kind == tkScrollBar) SkinData->SetSkinSection(u"CHECKBOX");
    }
    ScrollWnd = CreateWrapper(kind, control, SkinData, manager);
}

TacGraphItem::TacGraphItem() : SkinData(new TsCommonData(this)) { SkinData->COC = kAdapterItemKind; }

// The handler was built on the skin data, so it has to be deleted before it.
TacGraphItem::~TacGraphItem() {
    delete Handler;
    Handler = nullptr;
    delete SkinData;
    SkinData = nullptr;
}

// Class name and manager are not checked here; AddNewItem asks the application first and
// IsControlSupported looks up the class. A previous handler must already be deleted, or its
// pointer is lost.
void TacGraphItem::DoHook(TControl* control) {
    if (!control || control->Tag() == kNeverSkinnedTag) return;
    Ctrl = control;
    OwnItemSkinData(SkinData, control);
    Handler = new TacSpeedButtonHandler(control, SkinData, SkinData->SkinManager(), SkinData->SkinSection(), true);
}

// --- The adapter -------------------------------------------------------------------------

TacCtrlAdapter::TacCtrlAdapter(TsSkinProvider* provider) : Provider(provider) {}

// Stale items go first, so RemoveAllItems starts with items whose wrapper or handler is still
// live.
TacCtrlAdapter::~TacCtrlAdapter() {
    CleanItems();
    RemoveAllItems();
}

// Graphic controls, frames and forms are settled by their type and the application's answer, other
// components by the class-name lists alone. For those AddNewItem asks the application later.
// Frames, forms and speed buttons can be asked about twice, so an OnSkinItem handler must give the
// same answer each time.
bool TacCtrlAdapter::IsControlSupported(TComponent* component) {
    if (!component || component->Tag() == kNeverSkinnedTag) return false;
    // A control without a window cannot be wrapped yet, and one that is skinned already must not
    // get a second wrapper.
    if (auto* windowed = dynamic_cast<TWinControl*>(component))
        if (!windowed->HandleAllocated() || SkinnedAlready(windowed)) return false;
    // A section handed back by the application is dropped here, since only the yes or no counts.
    // AddNewItem asks again when it needs the section.
    String section;
    if (dynamic_cast<TGraphicControl*>(component)) {
        if (dynamic_cast<TCustomLabel*>(component)) return AskSkinItem(component, section);
        if (dynamic_cast<TSpeedButton*>(component))
            return ThirdListIndex(Manager(), component->ClassName()) >= 0 && AskSkinItem(component, section);
        return false;
    }
    if (dynamic_cast<TFrame*>(component)) return AskSkinItem(component, section);
    if (dynamic_cast<TForm*>(component)) {
        section = u"FORM";
        return AskSkinItem(component, section);
    }
    // Components that are no controls end up here too, and they fail unless their class name is
    // listed.
    return ThirdListIndex(Manager(), component->ClassName()) >= 0;
}

TacAdapterItem* TacCtrlAdapter::GetItem(int index) {
    return index >= 0 && index < Count() ? Items[size_t(index)] : nullptr;
}

TsCommonData* TacCtrlAdapter::GetCommonData(int) { return nullptr; }

// A known button only gets its section refreshed, or a new handler when the old one is marked
// destroyed. A new button is kept only if hooking it gives a handler.
void TacCtrlAdapter::AddNewItem(TSpeedButton* control) {
    if (!control || control->Tag() == kNeverSkinnedTag || !control->Parent() ||
        SendSkinCommand(control, SkinCmdIsSkinned) == 1)
        return;
    String section = u"SPEEDBUTTON";
    // The section the application hands back is not used: flatness decides it.
    if (!AskSkinItem(control, section)) return;
    auto found = std::find_if(GraphItems.begin(), GraphItems.end(),
                              [control](const TacGraphItem* item) { return item && item->Ctrl == control; });
    const bool isNew = found == GraphItems.end();
    TacGraphItem* item = isNew ? nullptr : *found;
    if (isNew) {
        item = new TacGraphItem();
        item->Adapter = this;
        item->Ctrl = control;
        GraphItems.push_back(item);
    }
    // The section must be in place before DoHook, which hands it to the handler. It is set on each
    // call, so a changed Flat property is picked up by the next scan.
    item->SkinData->SetSkinSection(control->Flat() ? u"SPEEDBUTTON_SMALL" : u"SPEEDBUTTON");
    if (!isNew) {
        if (item->Handler && item->Handler->Destroyed) {
            // DoHook overwrites the handler pointer, so the dead handler is deleted first.
            delete item->Handler;
            item->Handler = nullptr;
            item->DoHook(control);
        }
        return;
    }
    if (control->Parent()) item->DoHook(control);
    if (!item->Handler) {
        // The pointer leaves the list before the item is deleted, so the list never holds a freed
        // item.
        EraseItem(GraphItems, item);
        delete item;
    } else {
        WatchFreeing(control);
    }
}

void TacCtrlAdapter::AddNewItem(TWinControl* control) { AddNewItem(control, DefaultSection); }

// A frame gets a frame adapter and a form its own provider, and neither is entered in Items, so
// removing items does not touch them. Other windowed controls get an item, which is kept only when
// a wrapper was made for it.
void TacCtrlAdapter::AddNewItem(TWinControl* control, const String& skinSection) {
    if (!control || control->Tag() == kNeverSkinnedTag || !control->Parent() || SkinnedAlready(control)) return;
    // The copy lets the application change the section for this control without touching the
    // caller's string, which may be DefaultSection itself.
    String section = skinSection;
    if (!AskSkinItem(control, section)) return;
    if (auto* frame = dynamic_cast<TFrame*>(control)) {
        auto* frameAdapter = new TsFrameAdapter(frame);
        frameAdapter->SkinData()->SetSkinSection(u"GROUPBOX");
        return;
    }
    if (auto* form = dynamic_cast<TForm*>(control)) {
        auto* provider = new TsSkinProvider(form);
        // The section is set before PrepareForm runs. An empty one becomes FORM, while a section
        // from the caller or the application is kept.
        provider->SkinData()->SetSkinSection(section.empty() ? String(u"FORM") : section);
        provider->PrepareForm();
        if (form->HandleAllocated()) DisableDwmTransitions(form->Handle(), true);
        return;
    }
    auto found = std::find_if(Items.begin(), Items.end(),
                              [control](const TacAdapterItem* item) { return item && item->WinCtrl == control; });
    // From here the item is held by pointer and not by iterator, because adding to the list, here
    // or from a nested call, would invalidate the iterator.
    const bool isNew = found == Items.end();
    TacAdapterItem* item = isNew ? nullptr : *found;
    if (isNew) {
        item = new TacAdapterItem();
        item->Adapter = this;
        item->WinCtrl = control;
        // The item is listed before it is hooked. Creating the wrapper sends messages that can
        // lead back here, and a nested call for the same control then finds this item instead of
        // making another.
        Items.push_back(item);
    }
    // An empty section keeps the item's: a rescan never takes away the
    // section a wrapper or the application chose.
    if (!section.empty()) item->SkinData->SetSkinSection(section);
    if (!isNew) {
        // A wrapper marked destroyed is replaced and the item with its skin data lives on. A live
        // wrapper is left alone, so a repeated scan costs little.
        if (item->ScrollWnd && item->ScrollWnd->Destroyed) {
            delete item->ScrollWnd;
            item->ScrollWnd = nullptr;
            if (control->Parent()) item->DoHook(control);
        }
        return;
    }
    if (control->Parent()) item->DoHook(control);
    // No wrapper means that DoHook turned the control down or its kind has none, so the new item
    // is taken out again and not kept as an empty entry.
    if (!item->ScrollWnd) {
        EraseItem(Items, item);
        delete item;
    } else {
        WatchFreeing(control);
    }
}

void TacCtrlAdapter::RemoveItem(int index) {
    if (index < 0 || index >= Count()) return;
    TacAdapterItem* item = Items[size_t(index)];
    // The last item fills the gap, so removal does not shift the rest but changes the order:
    // removing index 1 from A, B, C, D leaves A, D, C. A loop that removes while counting upwards
    // would skip the moved item.
    Items[size_t(index)] = Items.back();
    Items.pop_back();
    // The item is deleted only after it has left the list, since freeing its wrapper can send
    // messages that reach the adapter.
    delete item;
}

// The message goes to the window of each control with a live wrapper. The answers are dropped,
// message.Result stays as it was, and graphic items are not reached because they have no window.
void TacCtrlAdapter::WndProc(TMessage& message) {
    // Indexes are re-checked each turn: a wrapper's answer may change the items.
    for (size_t i = 0; i < Items.size(); ++i) {
        TacAdapterItem* item = Items[i];
        if (!item || !item->ScrollWnd || item->ScrollWnd->Destroyed || !item->WinCtrl ||
            !item->WinCtrl->Parent() || !item->WinCtrl->HandleAllocated())
            continue;
        SendMessageW(item->WinCtrl->Handle(), message.Msg, message.WParam, message.LParam);
    }
}

// The first pass takes the components the control owns, the second the controls placed on it,
// since neither list needs to contain the other. A control met twice is turned away as skinned
// already or found as an existing item. Each window container is scanned in turn.
void TacCtrlAdapter::AddAllItems(TWinControl* ownerCtrl) {
    if (AdapterScanning) return;
    const TsSkinManager* manager = Manager();
    // Nothing is adapted unless the manager's rules include third-party controls.
    if (!manager || !manager->SkinningRules().Contains(srThirdParty)) return;
    // Null stands for the provider's own form, which is the start of a full scan.
    if (!ownerCtrl) ownerCtrl = Provider ? Provider->Form : nullptr;
    if (!ownerCtrl) return;
    AdapterScanning = true;
    CleanItems();
    // Counts are re-read each turn: a nested form or frame gets components of its own meanwhile.
    for (int i = 0; i < ownerCtrl->ComponentCount(); ++i) {
        TComponent* component = ownerCtrl->Components(i);
        if (IsControlSupported(component)) {
            // Owned speed buttons are passed over here, because they are added in the second pass
            // when their parent's controls are scanned.
            if (auto* windowed = dynamic_cast<TWinControl*>(component))
                AddNewItem(windowed, String());
            else if (auto* label = dynamic_cast<TCustomLabel*>(component);
                     label && label->Tag() != kAdapterKeepsLabelColourTag)
                AdaptLabel(label);
        }
        // The scan goes into a container even when the container itself is not supported, so an
        // unlisted panel does not hide the controls on it.
        if (ScannableContainer(component)) ScanInto(static_cast<TWinControl*>(component));
    }
    for (int i = 0; i < ownerCtrl->ControlCount(); ++i) {
        TControl* control = ownerCtrl->Controls(i);
        if (IsControlSupported(control)) {
            if (auto* windowed = dynamic_cast<TWinControl*>(control))
                AddNewItem(windowed, String());
            else if (auto* label = dynamic_cast<TLabel*>(control))
                AdaptLabel(label);
            else if (auto* button = dynamic_cast<TSpeedButton*>(control))
                AddNewItem(button);
        }
        if (ScannableContainer(control)) ScanInto(static_cast<TWinControl*>(control));
    }
    AdapterScanning = false;
}

void TacCtrlAdapter::ScanInto(TWinControl* container) {
    // The guard is lowered for this one call, as AddAllItems would otherwise return at once. That
    // call lowers it again at its end, which is why it must be raised afterwards.
    AdapterScanning = false;
    AddAllItems(container);
    // The rest of this scan stays guarded against re-entry.
    AdapterScanning = true;
}

void TacCtrlAdapter::CleanItems() {
    const auto dropStale = [](auto& items, auto stale) {
        // A partition keeps every pointer, where std::remove would leave unspecified values at the
        // end and lose items that still have to be deleted. With b stale, A, b, C becomes A, C, b,
        // and only the tail is freed.
        auto kept = std::stable_partition(items.begin(), items.end(), [&](auto* item) { return !stale(item); });
        for (auto it = kept; it != items.end(); ++it) delete *it;
        items.erase(kept, items.end());
    };
    // An item without a wrapper counts as stale too, and so does a null entry, for which the
    // delete does nothing.
    dropStale(Items, [](const TacAdapterItem* item) {
        return !item || !item->ScrollWnd || item->ScrollWnd->Destroyed;
    });
    dropStale(GraphItems, [](const TacGraphItem* item) {
        return !item || !item->Handler || item->Handler->Destroyed;
    });
}

// Each item leaves its list before it is deleted, so a message sent while its wrapper is freed
// finds only items that still exist. The flag makes a nested call return at once.
void TacCtrlAdapter::RemoveAllItems() {
    if (AdapterRemoving) return;
    AdapterRemoving = true;
    while (!Items.empty()) {
        TacAdapterItem* item = Items.back();
        Items.pop_back();
        delete item;
    }
    const bool terminating = Application().Terminated();
    while (!GraphItems.empty()) {
        TacGraphItem* item = GraphItems.back();
        GraphItems.pop_back();
        // These fields have to be changed before the delete below, which frees the handler along
        // with the item.
        if (terminating && item) {
            item->Ctrl = nullptr;
            if (item->Handler) item->Handler->Destroyed = false;
        }
        delete item;
    }
    AdapterRemoving = false;
}

void TacCtrlAdapter::WatchFreeing(TComponent* control) {
    // The form's own components tell the provider anyway; those of other
    // owners (or of none) do so only when asked.
    if (Provider) Provider->FreeNotification(control);
}

// Wrappers are only marked here and not deleted. WndProc skips marked ones, and CleanItems or a
// later AddNewItem frees them. The component is compared by address alone, so this also works
// while it is being destroyed.
void TacCtrlAdapter::ControlFreed(TComponent* component) {
    for (TacAdapterItem* item : Items) {
        if (!item || item->WinCtrl != component) continue;
        if (item->ScrollWnd) item->ScrollWnd->Destroyed = true;
        // The pointer is cleared so that a new control created at the same address is not taken
        // for this one when AddNewItem searches the items.
        item->WinCtrl = nullptr;
        OwnItemSkinData(item->SkinData, nullptr);
    }
    for (TacGraphItem* item : GraphItems) {
        if (!item || item->Ctrl != component) continue;
        if (item->Handler) item->Handler->Destroyed = true;
        item->Ctrl = nullptr;
        OwnItemSkinData(item->SkinData, nullptr);
    }
}

// The result is null when the provider, its skin data or the manager is missing, and callers then
// treat nothing as listed and do not scan.
TsSkinManager* TacCtrlAdapter::Manager() const {
    return Provider && Provider->SkinData() ? Provider->SkinData()->SkinManager() : nullptr;
}

// Without a provider or a handler the answer is yes and the section stays unchanged. A handler
// gets both by reference, so it can refuse the control or choose another section.
bool TacCtrlAdapter::AskSkinItem(TComponent* component, String& skinSection) {
    bool canBeAdded = true;
    if (Provider && Provider->OnSkinItem()) Provider->OnSkinItem()(component, canBeAdded, skinSection);
    return canBeAdded;
}
