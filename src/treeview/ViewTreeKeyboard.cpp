// The tree's keys: every key goes to OnKeyAction first; then navigation
// (ViewTreeKeyNavigation.cpp), the check box under Space (pressed at key down,
// applied at key up), the commands (Escape, Ctrl+A, the menu key, the keypad
// operators, F1) and, for keys that type, the type-ahead search.

#include <array>

#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/win/Constants.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/KeyTable.h"
#include "treeview/BaseViewTree.h"

namespace {

// A key typing one of "*+-/" without Ctrl (Shift+= is plus) stands for that keypad operator.
uint16_t KeypadOperatorOf(uint16_t key) {
    std::array<BYTE, 256> state{};
    GetKeyboardState(state.data());
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    WORD typed[2] = {};
    if (ToAscii(key, MapVirtualKeyW(key, MAPVK_VK_TO_VSC), state.data(), typed, 0) != 1) return key;
    switch (typed[0]) {
    case u'*': return VK_MULTIPLY;
    case u'+': return VK_ADD;
    case u'-': return VK_SUBTRACT;
    case u'/': return VK_DIVIDE;
    default: return key;
    }
}

} // namespace

void TBaseViewTree::WMKeyDown(TMessage& message) {
    InheritedMessage(message);
    uint16_t key = uint16_t(message.WParam);
    if (key == 0) return;
    TShiftState shift = KeyboardStateToShiftState();
    if (!DoKeyAction(key, shift)) return;
    if (states_.Contains(tsKeyCheckPending) && key != VK_SPACE) CancelPendingCheck();
    if (!HandleNavigationKey(key, shift)) HandleCommandKey(KeypadOperatorOf(key), shift);
}

void TBaseViewTree::WMKeyUp(TMessage& message) {
    InheritedMessage(message);
    if (message.WParam != VK_SPACE || !states_.Contains(tsKeyCheckPending)) return;
    ChangeTreeState({}, {tsKeyCheckPending});
    PViewNode node = checkNode_;
    checkNode_ = nullptr;
    if (!node) return;
    if (node == focusedNode_) CheckClick(node, pendingCheckState_);
    InvalidateRow(node);
}

void TBaseViewTree::WMChar(TMessage& message) {
    const bool fromInputMethod = imeUnitsToSearch_ > 0;
    if (fromInputMethod) --imeUnitsToSearch_;
    if (fromInputMethod || states_.Contains(tsIncrementalSearchPending)) {
        const char16_t unit = char16_t(message.WParam);
        ProcessSearchKey(unit);
        // The low half of a pair typed by one key follows as its own message.
        if (!IsHighSurrogate(unit)) ChangeTreeState({}, {tsIncrementalSearchPending});
    }
    InheritedMessage(message);
}

// Text the input method commits comes without key presses; its units come back as WM_CHAR.
void TBaseViewTree::WMImeChar(TMessage& message) {
    if (incrementalSearch_ != isNone) ++imeUnitsToSearch_;
    InheritedMessage(message);
}

void TBaseViewTree::WMGetDlgCode(TMessage& message) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (wantTabs_) message.Result |= DLGC_WANTTAB;
}

void TBaseViewTree::HandleCommandKey(uint16_t key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl), ctrlShift = ctrl && shift.Contains(ssShift);
    switch (key) {
    case VK_ESCAPE:
        if (states_.Contains(tsDrawSelPending) || states_.Contains(tsDrawSelecting)) {
            EndDrawSelection();
        } else if (states_.Contains(tsEditing)) {
            CancelNodeEdit();
        }
        return;
    case VK_SPACE:
        if (HasOption(toCheckSupport) && focusedNode_ && focusedNode_->checkType != ctNone) PressCheckByKey();
        else ChangeTreeState({tsIncrementalSearchPending}, {});
        return;
    case VK_APPS: ShowFocusedNodePopup(); return;
    case VK_F1: AskForHelp(); return;
    case VK_F2:
        if (shift.IsEmpty() && focusedNode_ && EditAllowed(focusedNode_, focusedColumn_)) {
            editColumn_ = focusedColumn_;
            StartEdit();
        }
        return;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
    case VK_DIVIDE:
        if (states_.Contains(tsIncrementalSearching)) {
            ChangeTreeState({tsIncrementalSearchPending}, {});
            return;
        }
        break;
    default:
        if (key == 'A' && ctrl) SelectEveryNode(true);
        else if (key >= 32 && !ctrl && !shift.Contains(ssAlt)) ChangeTreeState({tsIncrementalSearchPending}, {});
        return;
    }
    switch (key) {
    case VK_MULTIPLY:
        if (focusedNode_) ExpandAll(focusedNode_);
        break;
    case VK_ADD:
        if (ctrlShift) ExpandAll();
        else if (ctrl) Header()->FitColumnsToContent(true, TSmartAutoFitType::smaUseColumnOption);
        else if (focusedNode_ && !Expanded(focusedNode_)) ToggleExpanded(focusedNode_);
        break;
    case VK_SUBTRACT:
        if (ctrlShift) CollapseAll();
        else if (ctrl) Header()->RevertFittedColumns();
        else if (focusedNode_ && Expanded(focusedNode_)) ToggleExpanded(focusedNode_);
        break;
    case VK_DIVIDE:
        if (focusedNode_) CollapseAll(focusedNode_);
        break;
    }
}

void TBaseViewTree::PressCheckByKey() {
    PViewNode node = focusedNode_;
    if (states_.Contains(tsKeyCheckPending) || states_.Contains(tsMouseCheckPending) ||
        node->states.Contains(nsDisabled))
        return;
    TCheckState next = NextCheckState(node->checkType, node->checkState);
    if (!CheckingAllowed(node, next)) return;
    ChangeTreeState({tsKeyCheckPending}, {});
    checkNode_ = node;
    pendingCheckState_ = next;
    node->checkState = PressedCheckState(node->checkState);
    InvalidateRow(node);
}

void TBaseViewTree::CancelPendingCheck() {
    ChangeTreeState({}, {tsKeyCheckPending, tsMouseCheckPending});
    if (!checkNode_) return;
    checkNode_->checkState = UnpressedCheckState(checkNode_->checkState);
    InvalidateRow(checkNode_);
    checkNode_ = nullptr;
}

// The menu for the focused node, at the middle of its text in the focused column.
void TBaseViewTree::ShowFocusedNodePopup() {
    if (!focusedNode_) return;
    const TRect text = DisplayRect(focusedNode_, focusedColumn_, true);
    const int limit = HasHeaderColumns() && header_->Columns()->IsValidColumn(focusedColumn_)
                          ? header_->Columns()->Items(focusedColumn_)->Width()
                          : ClientWidth();
    const TPoint p{text.Left + std::min(NodeWidth(focusedNode_, focusedColumn_), limit) / 2,
                   (text.Top + text.Bottom) / 2};
    ShowNodePopup(focusedNode_, focusedColumn_, p);
}

// With OnGetHelpContext: the focused node and its ancestors are asked, then the
// tree and its parents; the first non-zero context goes to the application.
void TBaseViewTree::AskForHelp() {
    if (!OnGetHelpContext) return;
    int context = 0;
    for (PViewNode node = focusedNode_; node && node != root_ && context == 0; node = node->parent)
        context = DoGetHelpContext(node, 0);
    for (TControl* control = this; control && context == 0; control = control->Parent())
        context = control->HelpContext();
    if (context != 0) Application().SetHelpContext(context);
}
