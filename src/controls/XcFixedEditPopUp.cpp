/*
 * Supplies one shared edit context menu that is pointed at a different control on each request.
 * XcStandardEditMenu creates the holder on first use; MenuFor then records the control, builds the
 * menu if there is none, and sets each item's enabled state from the control's current state. A
 * click goes to Perform, which acts on the control recorded last. Controls that implement
 * IXcEditActions are asked and driven through that interface, others through window messages. The
 * item states are a snapshot, so the menu has to be requested anew for every popup.
 */
#include "controls/XcFixedEditPopUp.h"

#include <array>
#include <memory>

#include "platform/rtl/Properties.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/Menus.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"
#include "platform/win/system/Modules.h"
#include "platform/win/window/Windows.h"

namespace {

inline constexpr TResStringRec SXcEditMenuUndo{0xC480, u"&Undo"};
inline constexpr TResStringRec SXcEditMenuCut{0xC481, u"Cu&t"};
inline constexpr TResStringRec SXcEditMenuCopy{0xC482, u"&Copy"};
inline constexpr TResStringRec SXcEditMenuPaste{0xC483, u"&Paste"};
inline constexpr TResStringRec SXcEditMenuDelete{0xC484, u"&Delete"};
inline constexpr TResStringRec SXcEditMenuSelectAll{0xC485, u"Select &All"};

// One item: its built-in caption and the system menu's command of the same meaning.
struct TXcEditMenuEntry {
    // Also the item's position in the menu, as Build and Enable index the items with it.
    TXcEditMenuItem Item;
    const TResStringRec* Caption;
    UINT Command;
};

constexpr std::array<TXcEditMenuEntry, 6> kXcEditMenuEntries{{
    {xemUndo, &SXcEditMenuUndo, WM_UNDO},
    {xemCut, &SXcEditMenuCut, WM_CUT},
    {xemCopy, &SXcEditMenuCopy, WM_COPY},
    {xemPaste, &SXcEditMenuPaste, WM_PASTE},
    {xemDelete, &SXcEditMenuDelete, WM_CLEAR},
    {xemSelectAll, &SXcEditMenuSelectAll, EM_SETSEL},
}};

// Six commands plus two separators.
constexpr int kXcEditMenuItemCount = 8;

// Clipboard rights as bits: 1 copy, 2 cut, 4 paste, 8 clear, 16 undo.
constexpr unsigned kXcRightCopy = 1, kXcRightCut = 2, kXcRightPaste = 4, kXcRightUndo = 16;
// Bit 8 is left out because no item tests it.
constexpr unsigned kXcRightsWithoutProperty = kXcRightCopy | kXcRightCut | kXcRightPaste | kXcRightUndo;

bool keepBuiltinCaptions = false;

// The served control's rights: its published ClipboardCommands, if it has them.
unsigned ClipboardRightsOf(TWinControl* control) {
    // Each set member is one bit: a set holding its first and third members reads as 1 + 4 = 5,
    // which permits Copy and Paste but neither Cut nor Undo.
    if (!IsPublishedProp(control, u"ClipboardCommands")) return kXcRightsWithoutProperty;
    return unsigned(GetSetBits(control, "ClipboardCommands").Words[0]);
}

HWND CommandWindowOf(TWinControl* control) { return control->HandleAllocated() ? control->Handle() : nullptr; }

// Where the edit state is asked and Undo goes: a combo box's inner edit window, else the control's own.
HWND EditWindowOf(TWinControl* control) {
    if (!control->HandleAllocated()) return nullptr;
    if (auto* combo = dynamic_cast<TCustomComboBox*>(control)) return combo->EditHandle();
    return control->Handle();
}

// Prefers the 32-bit positions written through the pointers and falls back on the packed result,
// whose low word is the start and high word the end: 0x00070003 gives 7 - 3 = 4. Zero or less
// means no selection.
int SelectionLength(HWND window) {
    if (!window) return 0;
    DWORD start = 0, end = 0;
    const LRESULT packed = SendMessageW(window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    if (int(end) - int(start) > 0) return int(end) - int(start);
    if (packed > 0) return HIWORD(packed) - LOWORD(packed);
    return int(end) - int(start);
}

// The menu and the control it serves; one per process.
class THiddenPopupObject : public TComponent {
public:
    THiddenPopupObject() : TComponent(nullptr) {}

    TPopupMenu* MenuFor(TWinControl* control) {
        Serve(control);
        if (!menu_) Build();
        Refresh();
        menu_->SetPopupComponent(control);
        return menu_;
    }

protected:
    // Either object may be destroyed from outside. A vanished control turns Perform into a no-op;
    // a vanished menu is built again on the next MenuFor.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == control_) control_ = nullptr;
        if (operation == opRemove && component == menu_) menu_ = nullptr;
    }

private:
    // Moves the free notification along with the control, so that the holder hears of the
    // destruction of the control it currently points to and drops the pointer.
    void Serve(TWinControl* control) {
        if (control_ == control) return;
        if (control_) control_->RemoveFreeNotification(this);
        control_ = control;
        if (control_) control_->FreeNotification(this);
    }

    void Build() {
        menu_ = new TPopupMenu(this);
        for (int i = 0; i < kXcEditMenuItemCount; ++i) {
            auto* item = new TMenuItem(menu_);
            // Every item starts as a separator; the loop over the entries gives the commands their
            // captions, and the positions no entry claims remain separators.
            item->SetCaption(u"-");
            menu_->Items()->Add(item);
        }
        // Captions from the user32 menu replace the built-in ones where a command is found there.
        // If the menu fails to load, or built-in captions are to be kept, the resource strings
        // stand.
        const HMENU system =
            keepBuiltinCaptions ? nullptr : LoadMenuW(GetModuleHandleW(u"user32.dll"), MAKEINTRESOURCEW(1));
        const HMENU systemEdit = system ? GetSubMenu(system, 0) : nullptr;
        for (const TXcEditMenuEntry& entry : kXcEditMenuEntries) {
            TMenuItem* item = menu_->Items()->Items(entry.Item);
            item->SetCaption(LoadResString(*entry.Caption));
            WCHAR caption[128]{};
            if (systemEdit && GetMenuStringW(systemEdit, entry.Command, caption, 128, MF_BYCOMMAND) > 0)
                item->SetCaption(String(caption));
            // The handler holds the item's identity, not a control; control_ is looked up at the
            // click, which lets one menu serve all controls.
            item->OnClick = [this, item = entry.Item](TObject*) { Perform(item); };
        }
        // A menu loaded this way belongs to no window and must be destroyed here; its submenu goes
        // with it. The captions have been copied by now.
        if (system) DestroyMenu(system);
    }

    void Enable(TXcEditMenuItem item, bool enabled) { menu_->Items()->Items(item)->SetEnabled(enabled); }

    void Refresh() {
        if (!control_) return;
        const unsigned rights = ClipboardRightsOf(control_);
        const auto has = [rights](unsigned right) { return (rights & right) != 0; };
        TIntfPtr<IXcEditActions> actions;
        // The control's own answers are combined with its clipboard rights, so both must agree for
        // Undo, Cut, Copy and Paste.
        if (Supports(static_cast<TObject*>(control_), actions)) {
            const bool selected = actions->HasSelection();
            Enable(xemUndo, has(kXcRightUndo) && actions->CanUndo());
            Enable(xemCut, has(kXcRightCut) && selected && actions->CanCut());
            Enable(xemCopy, has(kXcRightCopy) && selected && actions->CanCopy());
            Enable(xemPaste, has(kXcRightPaste) && actions->CanPaste());
            // Delete does not touch the clipboard, so it depends on a selection and on editability
            // but on no clipboard right.
            Enable(xemDelete, selected && actions->CanCut());
            Enable(xemSelectAll, actions->CanSelectAll());
            return;
        }
        const HWND window = EditWindowOf(control_);
        const bool readOnly = window && (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) != 0;
        const int selected = SelectionLength(window);
        const int textLength = window ? GetWindowTextLengthW(window) : 0;
        Enable(xemUndo, has(kXcRightUndo) && window && SendMessageW(window, EM_CANUNDO, 0, 0) != 0);
        Enable(xemCut, selected > 0 && !readOnly && has(kXcRightCut));
        Enable(xemCopy, selected > 0 && has(kXcRightCopy));
        Enable(xemPaste, !readOnly && has(kXcRightPaste));
        Enable(xemDelete, selected > 0 && !readOnly);
        // Off for an empty text and when all is selected already: with 10 characters, a selection
        // of 4 enables it and one of 10 does not.
        Enable(xemSelectAll, textLength > 0 && selected < textLength);
    }

    void Perform(TXcEditMenuItem item) {
        if (!control_) return;
        TIntfPtr<IXcEditActions> actions;
        if (Supports(static_cast<TObject*>(control_), actions)) {
            switch (item) {
            case xemUndo: actions->DoUndo(); break;
            case xemCut: actions->DoCut(); break;
            case xemCopy: actions->DoCopy(); break;
            case xemPaste: actions->DoPaste(); break;
            case xemDelete: actions->DoDelete(); break;
            case xemSelectAll: actions->DoSelectAll(); break;
            }
            return;
        }
        const HWND window = CommandWindowOf(control_);
        if (!window) return;
        switch (item) {
        case xemUndo:
            // Goes to the same window that answered EM_CANUNDO in Refresh.
            if (const HWND edit = EditWindowOf(control_)) SendMessageW(edit, WM_UNDO, 0, 0);
            break;
        case xemCut: SendMessageW(window, WM_CUT, 0, 0); break;
        case xemCopy: SendMessageW(window, WM_COPY, 0, 0); break;
        case xemPaste: SendMessageW(window, WM_PASTE, 0, 0); break;
        case xemDelete: SendMessageW(window, WM_CLEAR, 0, 0); break;
        // Start 0 with end -1 selects the whole text.
        case xemSelectAll: SendMessageW(window, EM_SETSEL, 0, -1); break;
        }
    }

    TWinControl* control_ = nullptr;
    TPopupMenu* menu_ = nullptr;
};

std::unique_ptr<THiddenPopupObject> hiddenPopupObject;

} // namespace

TPopupMenu* XcStandardEditMenu(TWinControl* control) {
    if (!hiddenPopupObject) hiddenPopupObject = std::make_unique<THiddenPopupObject>();
    return hiddenPopupObject->MenuFor(control);
}

// Destroys the menu along with its holder, so menu pointers handed out before become invalid. The
// next XcStandardEditMenu call starts afresh.
void FreeXcStandardEditMenu() { hiddenPopupObject.reset(); }

void SetXcKeepBuiltinEditMenuCaptions(bool value) {
    keepBuiltinCaptions = value;
    // Captions are chosen only while the menu is built, so an existing one is discarded to let the
    // new setting take effect.
    FreeXcStandardEditMenu();
}
