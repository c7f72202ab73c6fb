/*
 * A drop-down picker for a category: a combo edit whose popup holds an explorer tree. PresetValue
 * builds the tree on first use and looks up the picker's present category, and ShowAt moves the
 * focus into the tree. A choice by key or by moving goes through Accept, and TakeValue keeps the
 * ID and path of the focused category beside the edit's text.
 */
#include "app/ViewTreeEdit.h"

#include "app/FrameExplorer.h"
#include "app/NodeObjects.h"
#include "app/TreeUtils.h"
#include "platform/ui/Colors.h"
#include "treeview/ViewStringTree.h"

RTL_PUBLISHED_NONE(TPopViewTree);

RTL_PUBLISHED(TViewTreeEdit, c) {
    c.Property("CategoryId", &TViewTreeEdit::CategoryId, &TViewTreeEdit::SetCategoryId).Default(0);
    c.Property("CategoryPath", &TViewTreeEdit::CategoryPath, &TViewTreeEdit::SetCategoryPath);
}

namespace {

constexpr int kPopViewTreeHeight = 120;
// The category CreateTaskDatabase inserts with ID 1.
constexpr int kDefaultCategoryId = 1;

} // namespace

// --- The popup ---------------------------------------------------------------------------------

TPopViewTree::TPopViewTree(TComponent* owner) : TXcPopupWindow(owner) {
    SetHeight(kPopViewTreeHeight);
    SetWidth(Editor()->Width());
    SetColor(clBtnFace);
    // In the designer no explorer is made, which is why the other methods test explorer_ before
    // using it.
    if (ComponentState().Contains(csDesigning)) return;
    explorer_ = new TFrameExplorer(this);
    explorer_->SetOptions({eoNoCurrentRun, eoNoPopupMenu});
    explorer_->SetParent(this);
    explorer_->SetAlign(alClient);
    TViewStringTree* tree = explorer_->vstExplorer;
    tree->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_RETURN) Accept();
        if (key == VK_ESCAPE) CloseDropDown(false);
    };
    // Moving to a category chooses it; the focus set before showing does not.
    tree->OnChange = [this](TBaseViewTree*, PViewNode node) {
        if (node && Visible()) Accept();
    };
}

TViewTreeEdit* TPopViewTree::Picker() const { return dynamic_cast<TViewTreeEdit*>(Editor()); }

// Null as well when the focused node stands for something other than a category.
TConvertedNode* TPopViewTree::FocusedCategory() const {
    return explorer_ ? dynamic_cast<TConvertedNode*>(FocusedObject(explorer_->vstExplorer)) : nullptr;
}

// The focused category's name, or the edit's present text when there is none, so accepting without
// a category leaves the text alone.
Variant TPopViewTree::ReportValue() {
    if (!explorer_) return Variant(String());
    if (TConvertedNode* category = FocusedCategory()) return Variant(category->Category());
    return Variant(Editor()->Text());
}

void TPopViewTree::PresetValue(const Variant& value) {
    if (!explorer_) return;
    // The tree is built at the first opening, not in the constructor, and reused afterwards.
    if (!built_) {
        explorer_->BuildExplorerTree();
        built_ = true;
    }
    TViewStringTree* tree = explorer_->vstExplorer;
    // The selection and focus of the last opening are dropped before the new category is looked
    // up.
    tree->EmptySelection();
    tree->SetFocusedNode(nullptr);
    const TViewTreeEdit* picker = Picker();
    const bool empty = VarIsNull(value) || VarToStr(value).IsEmpty();
    // The value only decides whether there is a choice yet; the search goes by ID. An empty edit
    // starts at category 1, a filled one with CategoryId 5 at category 5.
    explorer_->FindCategory(empty || !picker ? kDefaultCategoryId : picker->CategoryId());
}

void TPopViewTree::ShowAt(TPoint point) {
    TXcPopupWindow::ShowAt(point);
    // The focus comes after the base call because a control can take it only once its window is
    // showing.
    if (explorer_ && explorer_->vstExplorer->CanFocus()) explorer_->vstExplorer->SetFocus();
}

void TPopViewTree::Accept() {
    // Read before the popup closes, so the answer does not depend on what closing does to the
    // tree. OnChange then runs with the popup as sender, even when the same category is chosen
    // again.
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
    // An open popup is closed while the edit is still whole. Its handler and links are then cut
    // before the delete, so that nothing calls back into an edit being destroyed.
    if (PopupVisible()) PopupClosed(this, false);
    popup_->OnCloseUp = nullptr;
    SetDropDown(nullptr);
    popup_->SetParent(nullptr);
    delete popup_;
}

void TViewTreeEdit::PreparePopup() { popup_->SetWidth(Width()); }

// Arrows and Tab arrive here as keys instead of moving the focus through the dialog.
void TViewTreeEdit::HandleGetDlgCode(TDialogCodeFlags& codes) { codes = {dcWantArrows, dcWantTab}; }

void TViewTreeEdit::TakeValue(const Variant& value) {
    // Without a focused category the former ID and path stay, while the base class still takes the
    // value.
    if (const TConvertedNode* category = popup_->FocusedCategory()) {
        categoryId_ = category->ID();
        categoryPath_ = category->Path();
    }
    TXcCustomComboEdit::TakeValue(value);
}
