/*
 * Ties tree selection to a page list: CanChange asks the list whether the node's page may be
 * shown, and Change then has the list select it. The indexes live in the nodes and travel as one
 * block through WriteLinks and ReadLinks, both when one tree's links are assigned to another and
 * when the window is re-created. On top of this the settings tree writes images into its nodes as
 * they expand, collapse or get selected. It remembers one leaf drawn as selected in shownLeaf_, a
 * plain pointer that has to be dropped when its node is deleted.
 */
#include "controls/XcPageListTreeView.h"

#include <cstdint>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/win/User.h"

RTL_PUBLISHED_NONE(TXcPageIndexNode);
RTL_PUBLISHED_NONE(TXcPageLinks);
RTL_PUBLISHED_NONE(TXcCustomPageListTreeView);
RTL_PUBLISHED(TXcSettingsTreeImages, c) {
    using I = TXcSettingsTreeImages;
    // These four defaults equal the initial values of the fields in the class; change both
    // together.
    c.Property("SelectedIndex", &I::SelectedIndex, &I::SetSelectedIndex).Default(2);
    c.Property("CollapsedIndex", &I::CollapsedIndex, &I::SetCollapsedIndex).Default(0);
    c.Property("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
    c.Property("ExpandedIndex", &I::ExpandedIndex, &I::SetExpandedIndex).Default(1);
}
RTL_PUBLISHED_NONE(TXcCustomSettingsTreeView);
// The node images are set through the owned object's own properties.
RTL_PUBLISHED(TXcSettingsTreeView, c) {
    using T = TXcSettingsTreeView;
    c.Property("PageList", &T::PageListInterface, &T::SetPageListInterface);
    c.Property("PageDefault", &T::PageDefault, &T::SetPageDefault).Default(0);
    c.Property("PageLinks", &T::PageLinks, &T::SetPageLinks);
    c.Property("PageNodeImages", &T::PageNodeImages);
    c.Property("HintColor", &T::HintColor, &T::SetHintColor).OfType(TColorTypeInfo()).Default(clDefault);
    c.Property("OnGetImageIndex", &T::OnGetImageIndex, &T::OnGetImageIndex);
    c.Property("OnGetSelectedIndex", &T::OnGetSelectedIndex, &T::OnGetSelectedIndex);
    c.Property("OnMouseEnter", &T::OnMouseEnter, &T::OnMouseEnter);
    c.Property("OnMouseLeave", &T::OnMouseLeave, &T::OnMouseLeave);
    c.Property("OnParentColorChange", &T::OnParentColorChange, &T::OnParentColorChange);
}

namespace {

// The unchecked cast relies on CreateNode, which makes the tree's nodes as TXcPageIndexNode.
int PageIndexOfNode(TTreeNode* node) { return static_cast<TXcPageIndexNode*>(node)->PageIndex(); }

// Little-endian 32-bit values of the "Links" bytes.
void WriteLinkValue(TStream& stream, int32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.WriteBuffer(bytes, 4);
}

int32_t ReadLinkValue(TStream& stream) {
    uint8_t bytes[4];
    stream.ReadBuffer(bytes, 4);
    // Each byte is widened to unsigned before its shift, so the top byte can reach the sign bit:
    // FF FF FF FF reads back as -1.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

} // namespace

// --- TXcPageIndexNode -----------------------------------------------------------

void TXcPageIndexNode::SetPageIndex(int value) {
    // An unchanged index stops here, so the parent is not touched either.
    if (pageIndex_ == value) return;
    pageIndex_ = value;
    TTreeNode* parent = Parent();
    // The index climbs one level only, because the parent has children and fails this test in its
    // own call. Giving the first leaf of a folder index 3 also gives the folder 3, so selecting
    // either shows the same page.
    if (dynamic_cast<TXcCustomSettingsTreeView*>(TreeView()) && parent && parent->getFirstChild() == this &&
        !HasChildren())
        static_cast<TXcPageIndexNode*>(parent)->SetPageIndex(value);
}

void TXcPageIndexNode::Assign(TPersistent* source) {
    TTreeNode::Assign(source);
    if (auto* other = dynamic_cast<TXcPageIndexNode*>(source)) SetPageIndex(other->pageIndex_);
}

// --- TXcPageLinks ---------------------------------------------------------------

TPersistent* TXcPageLinks::GetOwner() const { return tree_; }

void TXcPageLinks::Assign(TPersistent* source) {
    auto* links = dynamic_cast<TXcPageLinks*>(source);
    if (!links) return TPersistent::Assign(source);
    if (links->tree_ == tree_) return;
    // Nodes are matched by their position in tree order, not by their text, so the two trees
    // should have the same shape.
    TMemoryStream stream;
    links->tree_->WriteLinks(stream);
    // Writing leaves the position at the end; reading has to start at the count.
    stream.SetPosition(0);
    tree_->ReadLinks(stream);
}

// --- TXcCustomPageListTreeView --------------------------------------------------

TXcCustomPageListTreeView::TXcCustomPageListTreeView(TComponent* owner)
    : TXcExCustomTreeView(owner), pageLinks_(std::make_unique<TXcPageLinks>(this)) {
    SetReadOnly(true);
    SetAutoExpand(true);
    SetShowLines(false);
    SetShowButtons(false);
}

// Takes back the free notification, so that the list's component does not notify a tree that is
// gone.
TXcCustomPageListTreeView::~TXcCustomPageListTreeView() { SetPageList(nullptr); }

TTreeNode* TXcCustomPageListTreeView::CreateNode() { return new TXcPageIndexNode(Items(), pageDefault_); }

void TXcCustomPageListTreeView::SetPageList(IPageList* value) {
    if (pageList_ == value) return;
    // Has to run while pageListComponent_ still names the old component.
    if (pageListComponent_) pageListComponent_->RemoveFreeNotification(this);
    pageList_ = value;
    pageListComponent_ = nullptr;
    // Only a list that can name its component is watched. For another kind pageListComponent_
    // stays null, and the caller has to clear PageList before freeing the list.
    if (auto* reference = dynamic_cast<IInterfaceComponentReference*>(value)) {
        pageListComponent_ = reference->GetComponent();
        pageListComponent_->FreeNotification(this);
    }
}

void TXcCustomPageListTreeView::Notification(TComponent* component, TOperation operation) {
    TXcExCustomTreeView::Notification(component, operation);
    if (operation == opRemove && component == pageListComponent_) {
        pageList_ = nullptr;
        pageListComponent_ = nullptr;
    }
}

void TXcCustomPageListTreeView::SetPageDefault(int value) {
    if (pageDefault_ == value) return;
    // Compares with the old default, so pageDefault_ changes only after the loop. Going from 0 to
    // 4 moves a leaf on 0 to 4 and leaves a leaf on 2 alone; a leaf set to 0 on purpose moves too,
    // as nothing tells it apart.
    for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
        if (PageIndexOfNode(node) == pageDefault_) static_cast<TXcPageIndexNode*>(node)->SetPageIndex(value);
    pageDefault_ = value;
}

bool TXcCustomPageListTreeView::CanChange(TTreeNode* node) {
    bool allow = TXcExCustomTreeView::CanChange(node);
    // The list is asked only after the inherited check agrees, so its OnChanging does not run for
    // a change already refused.
    if (allow && node && pageList_) allow = pageList_->MayChangeTo(PageIndexOfNode(node));
    return allow;
}

void TXcCustomPageListTreeView::Change(TTreeNode* node) {
    TXcExCustomTreeView::Change(node);
    if (!pageList_ || !node) return;
    const int count = pageList_->CountPages();
    const int index = PageIndexOfNode(node);
    // An index outside the list falls back to the default page, and to -1 when that is outside
    // too. With 3 pages and default 0, index 5 selects page 0; with no pages the list gets -1.
    if (index >= 0 && index < count)
        pageList_->SelectPageIndex(index);
    else
        pageList_->SelectPageIndex(pageDefault_ >= 0 && pageDefault_ < count ? pageDefault_ : -1);
}

// Three nodes with indexes 0, 2 and 1 give 16 bytes: the count 3, then the three indexes.
void TXcCustomPageListTreeView::WriteLinks(TStream& stream) {
    const int count = Items()->Count();
    WriteLinkValue(stream, count);
    for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
        WriteLinkValue(stream, PageIndexOfNode(node));
}

void TXcCustomPageListTreeView::ReadLinks(TStream& stream) {
    const bool windowed = HandleAllocated();
    if (windowed) Items()->BeginUpdate();
    int count = ReadLinkValue(stream);
    // Parents come before their children in tree order. In a settings tree a first leaf whose
    // index changes here therefore overwrites the index its parent has just read: with 5 stored
    // for the folder and 3 for the leaf, both end on 3.
    for (TTreeNode* node = Items()->GetFirstNode(); count > 0 && node; node = node->GetNext(), --count)
        static_cast<TXcPageIndexNode*>(node)->SetPageIndex(ReadLinkValue(stream));
    // Consumes the indexes that found no node, leaving the stream just behind the block for
    // whatever is read next.
    for (; count > 0; --count) ReadLinkValue(stream);
    if (windowed) Items()->EndUpdate();
}

void TXcCustomPageListTreeView::DestroyWnd() {
    // The indexes are saved only when the window will be made again, and before the inherited call
    // takes the window down.
    if (ControlState().Contains(csRecreating) && Items()->Count() > 0) {
        recreateLinks_ = std::make_unique<TMemoryStream>();
        WriteLinks(*recreateLinks_);
    }
    TXcExCustomTreeView::DestroyWnd();
}

void TXcCustomPageListTreeView::CreateWnd() {
    TXcExCustomTreeView::CreateWnd();
    // ReadLinks fills nodes that already exist, so it follows the inherited call. Without saved
    // links this is an ordinary first creation.
    if (!recreateLinks_) return;
    recreateLinks_->SetPosition(0);
    ReadLinks(*recreateLinks_);
    // Dropped after use, or a later CreateWnd could put old indexes over newer ones.
    recreateLinks_.reset();
}

// --- TXcCustomSettingsTreeView --------------------------------------------------

TXcCustomSettingsTreeView::TXcCustomSettingsTreeView(TComponent* owner)
    : TXcCustomPageListTreeView(owner), images_(std::make_unique<TXcSettingsTreeImages>()) {}

// Both indexes get the same image, so a node's picture depends on the logic here and not on
// whether the control draws it as selected.
void TXcCustomSettingsTreeView::SetNodeImages(TTreeNode* node, int image) {
    node->SetImageIndex(image);
    node->SetSelectedIndex(image);
}

void TXcCustomSettingsTreeView::ShowSelectedLeaf(TTreeNode* leaf) {
    if (shownLeaf_ && shownLeaf_ != leaf) {
        SetNodeImages(shownLeaf_, images_->ImageIndex());
        // The old leaf's row is repainted at once; without a window there is no row to measure.
        if (HandleAllocated()) {
            const TRect shown = shownLeaf_->DisplayRect(false);
            const RECT r{shown.Left, shown.Top, shown.Right, shown.Bottom};
            InvalidateRect(Handle(), &r, TRUE);
        }
    }
    SetNodeImages(leaf, images_->SelectedIndex());
    shownLeaf_ = leaf;
}

// Not a pure query: for a leaf to be shown as selected it also moves shownLeaf_ and resets the
// previous leaf's images.
int TXcCustomSettingsTreeView::NodeImage(TTreeNode* node) {
    if (node->HasChildren()) return node->Expanded() ? images_->ExpandedIndex() : images_->CollapsedIndex();
    TTreeNode* parent = node->Parent();
    // A selected folder shows its first leaf as the selected one, in line with the index that leaf
    // passes up. With the default images and two leaves under it, the first gets 2 and the second
    // -1.
    if (node->Selected() || (parent && parent->Selected() && parent->getFirstChild() == node)) {
        ShowSelectedLeaf(node);
        return images_->SelectedIndex();
    }
    return images_->ImageIndex();
}

void TXcCustomSettingsTreeView::GetImageIndex(TTreeNode* node) {
    if (OnGetImageIndex)
        TXcCustomPageListTreeView::GetImageIndex(node);
    else
        SetNodeImages(node, NodeImage(node));
}

void TXcCustomSettingsTreeView::GetSelectedIndex(TTreeNode* node) {
    if (OnGetSelectedIndex)
        TXcCustomPageListTreeView::GetSelectedIndex(node);
    else
        SetNodeImages(node, NodeImage(node));
}

// Only images change here; no node is collapsed. Top-level nodes have no parent, so their siblings
// are walked from the tree's first node.
void TXcCustomSettingsTreeView::CollapseSiblingImages(TTreeNode* node) {
    if (!node) return;
    TTreeNode* parent = node->Parent();
    TTreeNode* sibling = parent ? parent->getFirstChild() : Items()->GetFirstNode();
    for (; sibling; sibling = sibling->getNextSibling()) {
        if (sibling == node || !sibling->HasChildren()) continue;
        SetNodeImages(sibling, images_->CollapsedIndex());
        CollapseSiblingImages(sibling->getFirstChild());
    }
}

bool TXcCustomSettingsTreeView::CanChange(TTreeNode* node) {
    const bool allow = TXcCustomPageListTreeView::CanChange(node);
    TTreeNode* current = Selected();
    // The leaf being left turns plain only once the change is allowed, so a refused change keeps
    // its selected image. Folders keep their folder image.
    if (allow && current && !current->HasChildren()) SetNodeImages(current, images_->ImageIndex());
    return allow;
}

void TXcCustomSettingsTreeView::Change(TTreeNode* node) {
    TXcCustomPageListTreeView::Change(node);
    if (!AutoExpand() && node && node->Expanded()) node->Expand(false);
}

void TXcCustomSettingsTreeView::Expand(TTreeNode* node) {
    if (node->HasChildren()) {
        // With AutoExpand, opening one folder makes its sibling folders show as collapsed.
        if (AutoExpand()) CollapseSiblingImages(node);
        SetNodeImages(node, images_->ExpandedIndex());
        TTreeNode* first = node->getFirstChild();
        // A first child that is itself a folder is not marked as the selected leaf.
        if (first && !first->HasChildren()) ShowSelectedLeaf(first);
    }
    TXcCustomPageListTreeView::Expand(node);
}

void TXcCustomSettingsTreeView::Collapse(TTreeNode* node) {
    if (node->HasChildren()) SetNodeImages(node, images_->CollapsedIndex());
    TXcCustomPageListTreeView::Collapse(node);
}

void TXcCustomSettingsTreeView::Delete(TTreeNode* node) {
    // ShowSelectedLeaf writes to shownLeaf_ on its next call, so a pointer to a deleted node must
    // not survive.
    if (node == shownLeaf_) shownLeaf_ = nullptr;
    TXcCustomPageListTreeView::Delete(node);
}

void TXcCustomSettingsTreeView::Loaded() {
    TXcCustomPageListTreeView::Loaded();
    if (TTreeNode* first = Items()->GetFirstNode()) {
        CollapseSiblingImages(first);
        first->MakeVisible();
    }
}
