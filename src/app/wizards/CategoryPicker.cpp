#include "app/wizards/CategoryPicker.h"

#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlMessages.h"
#include "treeview/ViewStringTree.h"

RTL_PUBLISHED_NONE(TPopViewTree);

RTL_PUBLISHED(TViewTreeEdit, c) {
    c.Property("CategoryId", &TViewTreeEdit::CategoryId, &TViewTreeEdit::SetCategoryId).Default(0);
    c.Property("CategoryPath", &TViewTreeEdit::CategoryPath, &TViewTreeEdit::SetCategoryPath);
}

namespace {

constexpr int kPopViewTreeHeight = 120;
constexpr int kDefaultCategoryId = 1;

} // namespace

// --- The popup ---------------------------------------------------------------------------------

TPopViewTree::TPopViewTree(TComponent* owner) : TXcPopupWindow(owner) {
    SetHeight(kPopViewTreeHeight);
    SetWidth(Editor()->Width());
    SetColor(clBtnFace);
    if (ComponentState().Contains(csDesigning)) return;
    explorer_ = new TFrameExplorer(this);
    explorer_->SetOptions({eoNoCurrentRun, eoNoPopupMenu});
    explorer_->SetParent(this);
    explorer_->SetAlign(alClient);
    TViewStringTree* tree = explorer_->vstExplorer;
    // The arrow keys only move: a click on a category chooses it (its press
    // has focused it), as Enter chooses the focused one.
    tree->OnMouseUp = [this, tree](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbLeft || !Visible()) return;
        TTreeHitInfo hit;
        tree->HitTest(x, y, hit);
        const THitPositions onRow{hpOnItemLabel, hpOnNormalIcon, hpOnStateIcon, hpOnItemRight};
        if (hit.hitNode && hit.hitNode == tree->FocusedNode() && !(hit.hitPositions * onRow).IsEmpty()) Accept();
    };
}

void TPopViewTree::WndProc(TMessage& message) {
    // Enter and Escape in the tree end the drop-down before its form takes them as dialog keys.
    if (message.Msg == CM_CHILDKEY && Visible() && (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE)) {
        if (message.WParam == VK_RETURN) Accept();
        else CloseDropDown(false);
        message.Result = 1;
        return;
    }
    TXcPopupWindow::WndProc(message);
}

TViewTreeEdit* TPopViewTree::Picker() const { return dynamic_cast<TViewTreeEdit*>(Editor()); }

TConvertedNode* TPopViewTree::FocusedCategory() const {
    return explorer_ ? dynamic_cast<TConvertedNode*>(FocusedObject(explorer_->vstExplorer)) : nullptr;
}

Variant TPopViewTree::ReportValue() {
    if (!explorer_) return Variant(String());
    if (TConvertedNode* category = FocusedCategory()) return Variant(category->Category());
    return Variant(Editor()->Text());
}

void TPopViewTree::PresetValue(const Variant& value) {
    if (!explorer_) return;
    if (!built_) {
        explorer_->BuildExplorerTree();
        built_ = true;
    }
    TViewStringTree* tree = explorer_->vstExplorer;
    tree->EmptySelection();
    tree->SetFocusedNode(nullptr);
    const TViewTreeEdit* picker = Picker();
    const bool empty = VarIsNull(value) || VarToStr(value).IsEmpty();
    explorer_->FindCategory(empty || !picker ? kDefaultCategoryId : picker->CategoryId());
}

void TPopViewTree::ShowAt(TPoint point) {
    TXcPopupWindow::ShowAt(point);
    if (explorer_ && explorer_->vstExplorer->CanFocus()) explorer_->vstExplorer->SetFocus();
}

void TPopViewTree::Accept() {
    const bool chosen = FocusedCategory() != nullptr;
    CloseDropDown(true);
    auto* edit = static_cast<TXcCustomComboEdit*>(Editor());
    if (chosen && edit->OnChange) edit->OnChange(this);
}

// --- The picker --------------------------------------------------------------------------------

TViewTreeEdit::TViewTreeEdit(TComponent* owner) : TXcCustomComboEdit(owner) {
    TControlStyle style = ControlStyle();
    style.Exclude(csAcceptsControls);
    SetControlStyle(style);
    SetImageKind(ikDropDown);
    SetDirectInput(false);
    popup_ = new TPopViewTree(this);
    SetDropDown(popup_);
    popup_->OnCloseUp = [this](TObject* sender, bool accept) { PopupClosed(sender, accept); };
}

TViewTreeEdit::~TViewTreeEdit() {
    if (PopupVisible()) PopupClosed(this, false);
    popup_->OnCloseUp = nullptr;
    SetDropDown(nullptr);
    popup_->SetParent(nullptr);
    delete popup_;
}

void TViewTreeEdit::PreparePopup() { popup_->SetWidth(Width()); }

void TViewTreeEdit::HandleGetDlgCode(TDialogCodeFlags& codes) { codes = {dcWantArrows}; }

void TViewTreeEdit::TakeValue(const Variant& value) {
    if (const TConvertedNode* category = popup_->FocusedCategory()) {
        categoryId_ = category->ID();
        categoryPath_ = category->Path();
    }
    TXcCustomComboEdit::TakeValue(value);
}
