/*
 * Keeps a tree of nodes in memory and mirrors it into a Win32 tree-view window whenever one
 * exists. An edit to a node changes its fields first and then sends the matching message, so
 * without a window the fields alone hold the state. What the user does comes back through
 * CNNotify, which finds the node in the item's lParam and calls the virtual methods that fire the
 * events. DestroyWnd reads expansion, selection and indent back from the window before it goes,
 * and CreateWnd replays them into the next one. The node vectors own the nodes; item handles are
 * valid only for the current window.
 */
#include "platform/ui/comctrls/TreeView.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/controls/Controls.h"

RTL_PUBLISHED(TTreeNode, c) {}
RTL_PUBLISHED_NONE(TTreeNodes);

// Each Default repeats the initial value of its field in the class, so the two have to change
// together. Indent, whose getter may ask the window, has none.
RTL_PUBLISHED(TCustomTreeView, c) {
    c.Property("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent);
    c.Property("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(false);
    c.Property("AutoExpand", &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand).Default(false);
    c.Property("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(true);
    c.Property("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(true);
    c.Property("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(true);
    c.Property("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(true);
    c.Property("RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect).Default(false);
}

RTL_PUBLISHED_NONE(TTreeView);

UI_MESSAGE_MAP(TCustomTreeView, t) {
    t.On<&TCustomTreeView::CNNotify>(CN_NOTIFY);
    t.On<&TCustomTreeView::CMColorChanged>(CM_COLORCHANGED);
    t.On<&TCustomTreeView::CMFontChanged>(CM_FONTCHANGED);
}

namespace {

// Null means "no window now", and callers then work on the kept fields alone. HandleAllocated is
// checked before Handle is called, and the const_cast lets const node methods such as Expanded ask
// for the handle.
HWND TreeWindow(const TCustomTreeView* tree) {
    auto* control = const_cast<TCustomTreeView*>(tree);
    return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

} // namespace

// --- TTreeNode -------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

// Frees the whole subtree through children_, without OnDeletion or any window message.
// TTreeNodes::Delete is the path that announces nodes and removes their items.
TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const noexcept { return owner_->Owner(); }

// Fills every field, but the window reads only those named in mask. Images are always sent as
// callbacks, never as indexes, so the window keeps asking through DispInfo. With no window or item
// there is nothing to do: CreateItems reads the same fields later.
void TTreeNode::UpdateItem(UINT mask) {
    const HWND w = TreeWindow(TreeView());
    if (!w || !item_) return;
    TVITEMW fields{};
    fields.mask = mask;
    fields.hItem = item_;
    fields.pszText = const_cast<char16_t*>(text_.c_str());
    fields.cChildren = hasChildren_ ? 1 : 0;
    fields.iImage = I_IMAGECALLBACK;
    fields.iSelectedImage = I_IMAGECALLBACK;
    SendMessageW(w, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
}

void TTreeNode::SetText(const String& value) {
    text_ = value;
    UpdateItem(TVIF_TEXT);
}

// The window asks for images as it draws them; a new index only needs the row drawn again,
// and none while the tree is being asked.
void TTreeNode::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    if (!TreeView()->askingImages_) UpdateItem(TVIF_IMAGE);
}

// As with SetImageIndex, a handler that sets the index during DispInfo must not send a message
// back to the window; DispInfo returns the new index itself.
void TTreeNode::SetSelectedIndex(int value) {
    if (selectedIndex_ == value) return;
    selectedIndex_ = value;
    if (!TreeView()->askingImages_) UpdateItem(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetHasChildren(bool value) {
    hasChildren_ = value;
    UpdateItem(TVIF_CHILDREN);
}

// The window's state bit wins while the item exists; expanded_ answers only without one.
// DestroyWnd relies on this to copy the state out.
bool TTreeNode::Expanded() const {
    const HWND w = TreeWindow(TreeView());
    if (!w || !item_) return expanded_;
    TVITEMW fields{TVIF_STATE, item_, 0, TVIS_EXPANDED};
    SendMessageW(w, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
    return fields.state & TVIS_EXPANDED;
}

void TTreeNode::SetExpanded(bool value) {
    if (value)
        Expand(false);
    else
        Collapse(false);
}

// With a window the item is opened by message. Without one only expanded_ is set, and only for a
// node that has or announces children; ExpandItems replays it later.
void TTreeNode::Expand(bool recurse) {
    if (const HWND w = TreeWindow(TreeView()); w && item_)
        SendMessageW(w, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item_));
    else if (HasChildren())
        expanded_ = true;
    // Children are visited after their parent, and a childless node ends the recursion.
    if (recurse)
        for (auto& child : children_) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    if (const HWND w = TreeWindow(TreeView()); w && item_)
        SendMessageW(w, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item_));
    else
        expanded_ = false;
    if (recurse)
        for (auto& child : children_) child->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

// Passing false clears the selection only if this node holds it, so another node's selection is
// left alone.
void TTreeNode::SetSelected(bool value) {
    if (value)
        TreeView()->SetSelected(this);
    else if (Selected())
        TreeView()->SetSelected(nullptr);
}

// Root nodes have a null parent_, for which ChildrenOf returns the root list, so callers need no
// special case for roots.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const noexcept {
    return owner_->ChildrenOf(parent_);
}

// Counts the ancestors: a root is 0, its child 1, its grandchild 2.
int TTreeNode::Level() const noexcept {
    int level = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

// A linear search, as nodes don't store their position. Insert, Delete and the sibling getters all
// pay this cost.
int TTreeNode::Index() const noexcept {
    const auto& siblings = Siblings();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return int(i);
    return -1;
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return children_[size_t(index)].get();
}

TTreeNode* TTreeNode::getNextSibling() const noexcept {
    const auto& siblings = Siblings();
    const size_t next = size_t(Index()) + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const noexcept {
    const int index = Index();
    return index > 0 ? Siblings()[size_t(index) - 1].get() : nullptr;
}

// Takes the first child, else the next sibling of the nearest node on the way up that has one.
// With roots A and D, and B and C under A, the order is A, B, C, D: from C there is no sibling, so
// the climb reaches A and returns D. Null after the last node.
TTreeNode* TTreeNode::GetNext() const noexcept {
    if (TTreeNode* child = getFirstChild()) return child;
    for (const TTreeNode* node = this; node; node = node->parent_)
        if (TTreeNode* next = node->getNextSibling()) return next;
    return nullptr;
}

// Walks from the first root and counts steps, so the cost grows with the node's position.
int TTreeNode::AbsoluteIndex() const noexcept {
    int index = 0;
    for (TTreeNode* node = owner_->GetFirstNode(); node && node != this; node = node->GetNext()) ++index;
    return index;
}

void TTreeNode::Delete() { owner_->Delete(this); }

// Without a window the ancestors are marked expanded, so the next CreateWnd opens the path to this
// node. The node's own expansion is left as it is.
void TTreeNode::MakeVisible() {
    if (const HWND w = TreeWindow(TreeView()); w && item_)
        SendMessageW(w, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
    else
        for (TTreeNode* p = parent_; p; p = p->parent_) p->expanded_ = true;
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
    const HWND w = TreeWindow(TreeView());
    // TVM_GETITEMRECT takes the item handle in the same memory where it writes the rectangle, so
    // the handle is stored over the start of rect first. The message fails for an item under a
    // collapsed parent, which gives the empty result.
    RECT rect{};
    *reinterpret_cast<HTREEITEM*>(&rect) = item_;
    if (!w || !item_ || !SendMessageW(w, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect))) return TRect{};
    return TRect{rect.left, rect.top, rect.right, rect.bottom};
}

// Copies the data pointer, not what it points to, and leaves children and expansion alone. The
// fields are set before UpdateItem because it reads hasChildren_ from the node.
void TTreeNode::Assign(TPersistent* source) {
    auto* node = dynamic_cast<TTreeNode*>(source);
    if (!node) return TPersistent::Assign(source);
    data_ = node->data_;
    imageIndex_ = node->imageIndex_;
    selectedIndex_ = node->selectedIndex_;
    hasChildren_ = node->hasChildren_;
    SetText(node->text_);
    UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN);
}

// --- TTreeNodes ------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : owner_(owner) {}

// Dropping the roots frees every node with no OnDeletion calls, unlike Clear.
TTreeNodes::~TTreeNodes() = default;

// Requires at to be from 0 to the sibling count. All the Add and Insert methods end here, so
// CreateNode decides the class of every node.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, size_t at, const String& text, void* data) {
    std::unique_ptr<TTreeNode> node(owner_->CreateNode());
    node->parent_ = parent;
    node->text_ = text;
    node->data_ = data;
    auto& siblings = ChildrenOf(parent);
    // Taken before the move empties the unique_ptr. The pointer stays good when the vector grows,
    // since only the owning pointers move, not the nodes.
    TTreeNode* raw = node.get();
    siblings.insert(siblings.begin() + std::ptrdiff_t(at), std::move(node));
    // A parent without an item can't take a child item yet; the node then waits until CreateItems
    // puts in the parent's subtree. Otherwise the new item follows its left neighbour: at 2 it
    // goes after siblings[1], at 0 it uses TVI_FIRST.
    if (TreeWindow(owner_) && (!parent || parent->item_)) {
        const TTreeNode* before = at > 0 ? siblings[at - 1].get() : nullptr;
        owner_->CreateItems(raw, before ? before->item_ : TVI_FIRST);
    }
    return raw;
}

// The sibling only chooses the level; the node goes to the end of that list whichever sibling is
// given.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const String& text, void* data) {
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    return InsertNode(parent, ChildrenOf(parent).size(), text, data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const String& text) {
    return InsertNode(sibling ? sibling->parent_ : nullptr, 0, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& text, void* data) {
    return InsertNode(parent, ChildrenOf(parent).size(), text, data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const String& text) {
    return InsertNode(parent, 0, text, nullptr);
}

// The new node takes the sibling's index and pushes it one on: before a sibling at 2, the new node
// is 2 and the sibling 3. A null sibling appends a root.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const String& text) {
    if (!sibling) return AddObject(nullptr, text, nullptr);
    return InsertNode(sibling->parent_, size_t(sibling->Index()), text, nullptr);
}

// Children go first; each node is announced to the tree before its window item and the node itself go.
void TTreeNodes::Delete(TTreeNode* node) {
    while (!node->children_.empty()) Delete(node->children_.back().get());
    // Announced while text, data and parent are still intact, so a handler can release what Data
    // points to.
    owner_->Delete(node);
    if (owner_->keptSelected_ == node) owner_->keptSelected_ = nullptr;
    // The window item holds a pointer to the node in its lParam, so it must go before the erase
    // below frees the node.
    if (const HWND w = TreeWindow(owner_); w && node->item_)
        SendMessageW(w, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node->item_));
    auto& siblings = node->Siblings();
    siblings.erase(siblings.begin() + node->Index());
}

// Deletes from the back, one root at a time, so OnDeletion fires for each node.
void TTreeNodes::Clear() {
    BeginUpdate();
    while (!roots_.empty()) Delete(roots_.back().get());
    EndUpdate();
}

// Calls nest: only the first one turns drawing off, and only the matching last EndUpdate turns it
// on.
void TTreeNodes::BeginUpdate() {
    if (updateCount_++ == 0)
        if (const HWND w = TreeWindow(owner_)) SendMessageW(w, WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
    // A call without a matching BeginUpdate is ignored and the count never goes below zero.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (const HWND w = TreeWindow(owner_)) {
        SendMessageW(w, WM_SETREDRAW, TRUE, 0);
        // WM_SETREDRAW only allows drawing again; the rows changed meanwhile need the repaint
        // asked for here.
        InvalidateRect(w, nullptr, TRUE);
    }
}

int TTreeNodes::Count() const noexcept {
    int count = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++count;
    return count;
}

// Walks the tree from the start, so a loop over all indexes is quadratic; GetNext is the cheaper
// way through. A negative index starts at null, and one past the end runs into null: with 3 nodes,
// index 3 throws.
TTreeNode* TTreeNodes::Item(int index) const {
    TTreeNode* node = index >= 0 ? GetFirstNode() : nullptr;
    for (int i = 0; node && i < index; ++i) node = node->GetNext();
    if (!node) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return node;
}

// Appends copies made by this tree's own CreateNode, so they have its node class, not the
// source's. Assign adds the images and HasChildren that InsertNode doesn't take, then the
// recursion copies the level below.
void TTreeNodes::CopyChildren(TTreeNode* into, const std::vector<std::unique_ptr<TTreeNode>>& from) {
    for (const auto& source : from) {
        TTreeNode* node = InsertNode(into, ChildrenOf(into).size(), source->text_, source->data_);
        node->Assign(source.get());
        CopyChildren(node, source->children_);
    }
}

void TTreeNodes::Assign(TPersistent* source) {
    auto* nodes = dynamic_cast<TTreeNodes*>(source);
    if (!nodes) return TPersistent::Assign(source);
    // Needed before Clear, which would destroy the very nodes about to be copied.
    if (nodes == this) return;
    // Clear has its own BeginUpdate pair, so the count goes 1, 2, 1 and drawing stays off until
    // the copy is done.
    BeginUpdate();
    Clear();
    CopyChildren(nullptr, nodes->roots_);
    EndUpdate();
}

// --- TCustomTreeView ---------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner), nodes_(std::make_unique<TTreeNodes>(this)) {
    // The nodes object receives this while the control is still being built, which works because
    // its constructor only stores the pointer.
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    SetBounds(Left(), Top(), 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    // clWindow is the value ApplyColors turns into the system's own background colour.
    SetColor(clWindow);
}

// The image list isn't owned, only watched; it must forget this control before the control is
// gone.
TCustomTreeView::~TCustomTreeView() {
    if (images_) images_->RemoveFreeNotification(this);
}

// These flags are read only as the window is created, which is why their setters go through
// SetAndRecreate. HideSelection is inverted: the style bit means the selection stays visible
// without focus.
void TCustomTreeView::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"SysTreeView32");
    params.Style |= WS_VSCROLL | WS_TABSTOP | TVS_DISABLEDRAGDROP;
    if (showLines_) params.Style |= TVS_HASLINES;
    if (showButtons_) params.Style |= TVS_HASBUTTONS;
    if (showRoot_) params.Style |= TVS_LINESATROOT;
    if (!hideSelection_) params.Style |= TVS_SHOWSELALWAYS;
    if (rowSelect_) params.Style |= TVS_FULLROWSELECT;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::CreateItems(TTreeNode* node, HTREEITEM before) {
    const HWND w = Handle();
    TVINSERTSTRUCTW insert{};
    insert.hParent = node->parent_ ? node->parent_->item_ : TVI_ROOT;
    insert.hInsertAfter = before;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char16_t*>(node->text_.c_str());
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.cChildren = node->hasChildren_ ? 1 : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(node);
    // The handle must be stored before the children are inserted, since each child uses its
    // parent's item_ as hParent.
    node->item_ = reinterpret_cast<HTREEITEM>(SendMessageW(w, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    for (auto& child : node->children_) CreateItems(child.get(), TVI_LAST);
}

// Runs once all the items exist, because the window can't expand an item that has no child items
// yet.
void TCustomTreeView::ExpandItems(const std::vector<std::unique_ptr<TTreeNode>>& nodes) {
    for (auto& node : nodes) {
        if (node->expanded_) SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->item_));
        ExpandItems(node->children_);
    }
}

// The kept nodes go into the new window with their expansion and the selection.
void TCustomTreeView::CreateWnd() {
    TWinControl::CreateWnd();
    const HWND w = Handle();
    SendMessageW(w, TVM_SETINDENT, WPARAM(indent_), 0);
    ApplyColors();
    if (images_) SendMessageW(w, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_->Handle()));
    if (!nodes_->roots_.empty()) {
        SendMessageW(w, WM_SETREDRAW, FALSE, 0);
        for (auto& root : nodes_->roots_) CreateItems(root.get(), TVI_LAST);
        ExpandItems(nodes_->roots_);
        SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    }
    // The kept value is cleared as it is handed over; from here on Selected asks the window.
    if (TTreeNode* kept = std::exchange(keptSelected_, nullptr))
        SendMessageW(w, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(kept->item_));
}

// Everything is read while the window still answers. Expanded must be called before item_ is
// cleared, or it would return the old field instead of the window's state. The base call comes
// last, as it ends the window.
void TCustomTreeView::DestroyWnd() {
    keptSelected_ = Selected();
    indent_ = Indent();
    for (TTreeNode* node = nodes_->GetFirstNode(); node; node = node->GetNext()) {
        node->expanded_ = node->Expanded();
        node->item_ = nullptr;
    }
    TWinControl::DestroyWnd();
}

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The image list is going away, so the pointer and the window's use of it are dropped.
    if (operation == TOperation::opRemove && component == images_) SetImages(nullptr);
}

// The caller takes ownership of the returned node at once. An override must pass Items() as the
// owner, since nodes reach their tree and siblings through it.
TTreeNode* TCustomTreeView::CreateNode() { return new TTreeNode(nodes_.get()); }

TTreeNode* TCustomTreeView::Selected() {
    if (!HandleAllocated()) return keptSelected_;
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return nullptr;
    TVITEMW fields{TVIF_PARAM, item};
    SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
    return NodeOf(fields);
}

// Without a window the value is just kept, with no events. A null value clears the selection in
// both cases.
void TCustomTreeView::SetSelected(TTreeNode* value) {
    if (!HandleAllocated()) {
        keptSelected_ = value;
        return;
    }
    SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(value ? value->item_ : nullptr));
}

// The free notification moves from the old list to the new one, so images_ never outlives its list
// unnoticed.
void TCustomTreeView::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    if (HandleAllocated())
        SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
}

// The window may raise a too small indent to its own minimum, so its value is read back rather
// than the one set.
int TCustomTreeView::Indent() { return HandleAllocated() ? int(SendMessageW(Handle(), TVM_GETINDENT, 0, 0)) : indent_; }

void TCustomTreeView::SetIndent(int value) {
    indent_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TVM_SETINDENT, WPARAM(value), 0);
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) {
    TVHITTESTINFO hit{{x, y}};
    SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Hits on the icon, label, indent, button or the space right of the label count. A point below
    // the last row has no item and gives null.
    if (!hit.hItem || !(hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON)))
        return nullptr;
    TVITEMW fields{TVIF_PARAM, hit.hItem};
    SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
    return NodeOf(fields);
}

bool TCustomTreeView::CanChange(TTreeNode* node) {
    bool allow = true;
    if (OnChanging) OnChanging(this, node, allow);
    return allow;
}

// AutoExpand acts first, so an OnChange handler sees the node already expanded. The node is null
// when nothing is selected any more.
void TCustomTreeView::Change(TTreeNode* node) {
    if (autoExpand_ && node) node->Expand(false);
    if (OnChange) OnChange(this, node);
}

// Without a handler the answer stays true; a handler refuses by clearing allow, which CNNotify
// turns into a result of 1.
bool TCustomTreeView::CanExpand(TTreeNode* node) {
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    return allow;
}

void TCustomTreeView::Expand(TTreeNode* node) {
    if (OnExpanded) OnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
    bool allow = true;
    if (OnCollapsing) OnCollapsing(this, node, allow);
    return allow;
}

void TCustomTreeView::Collapse(TTreeNode* node) {
    if (OnCollapsed) OnCollapsed(this, node);
}

void TCustomTreeView::Delete(TTreeNode* node) {
    if (OnDeletion) OnDeletion(this, node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* node) {
    if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* node) {
    if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
}

void TCustomTreeView::DispInfo(NMTVDISPINFOW& info) {
    TTreeNode* node = NodeOf(info.item);
    if (!node) return;
    // Stops the index setters from sending messages while the window waits for the answer. If a
    // handler sets ImageIndex to 2, only imageIndex_ changes, and 2 is returned through info. The
    // former value is restored so that a nested request doesn't clear the flag early.
    const bool wasAsking = std::exchange(askingImages_, true);
    if (info.item.mask & TVIF_IMAGE) {
        GetImageIndex(node);
        info.item.iImage = node->imageIndex_;
    }
    if (info.item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        info.item.iSelectedImage = node->selectedIndex_;
    }
    askingImages_ = wasAsking;
}

// Window items die with the window or with their node, whose deletion is announced by TTreeNodes.
void TCustomTreeView::CNNotify(TMessage& m) {
    const auto* header = reinterpret_cast<NMHDR*>(m.LParam);
    const auto* tree = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
    // For the "changing" and "expanding" notifications a result of 1 forbids the action and 0 lets
    // it go on; the "changed" and "expanded" ones come afterwards and can't be refused.
    switch (header->code) {
    case TVN_SELCHANGINGW: m.Result = CanChange(NodeOf(tree->itemNew)) ? 0 : 1; break;
    case TVN_SELCHANGEDW: Change(NodeOf(tree->itemNew)); break;
    case TVN_ITEMEXPANDINGW: {
        TTreeNode* node = NodeOf(tree->itemNew);
        const bool allow = tree->action == TVE_EXPAND ? CanExpand(node) : CanCollapse(node);
        m.Result = allow ? 0 : 1;
        break;
    }
    case TVN_ITEMEXPANDEDW: {
        TTreeNode* node = NodeOf(tree->itemNew);
        // Stored before the virtual call, so the kept state is already current when an override or
        // handler runs.
        node->expanded_ = tree->action == TVE_EXPAND;
        if (node->expanded_)
            Expand(node);
        else
            Collapse(node);
        break;
    }
    case TVN_GETDISPINFOW: DispInfo(*reinterpret_cast<NMTVDISPINFOW*>(m.LParam)); break;
    case NM_CUSTOMDRAW: m.Result = CustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(m.LParam)); break;
    default: InheritedMessage(m); break;
    }
}

LRESULT TCustomTreeView::CustomDraw(const NMCUSTOMDRAW& draw) {
    if (!OnAdvancedCustomDraw) return CDRF_DODEFAULT;
    const TCustomDrawStage stage = draw.dwDrawStage == CDDS_POSTPAINT ? cdPostPaint : cdPrePaint;
    // Only the stages of the whole control are passed on; per-item stages get the default drawing.
    if (draw.dwDrawStage != CDDS_PREPAINT && draw.dwDrawStage != CDDS_POSTPAINT) return CDRF_DODEFAULT;
    bool defaultDraw = true;
    // The outer DC is put back after the call, so CustomDrawDC is null again outside painting and
    // right within a nested one.
    const HDC outer = std::exchange(customDrawDC_, draw.hdc);
    OnAdvancedCustomDraw(this, TRect{draw.rc.left, draw.rc.top, draw.rc.right, draw.rc.bottom}, stage, defaultDraw);
    customDrawDC_ = outer;
    if (stage == cdPostPaint) return CDRF_DODEFAULT;
    // The window sends the post-paint stage only if asked to here. A handler that clears
    // defaultDraw therefore gets no cdPostPaint call for that paint.
    return defaultDraw ? CDRF_NOTIFYPOSTPAINT : CDRF_SKIPDEFAULT;
}

// The value -1 tells the window to use the system colour itself; other colours are resolved to
// RGB. Without a window nothing is sent, as CreateWnd calls this again.
void TCustomTreeView::ApplyColors() {
    if (!HandleAllocated()) return;
    const TColor color = Color(), text = Font()->Color();
    SendMessageW(Handle(), TVM_SETBKCOLOR, 0, color == clWindow ? LPARAM(-1) : LPARAM(ColorToRGB(color)));
    SendMessageW(Handle(), TVM_SETTEXTCOLOR, 0, text == clWindowText ? LPARAM(-1) : LPARAM(ColorToRGB(text)));
}

void TCustomTreeView::CMColorChanged(TMessage& m) {
    InheritedMessage(m);
    ApplyColors();
}

// Font.Color is part of the font, so a font change has to send the text colour again.
void TCustomTreeView::CMFontChanged(TMessage& m) {
    InheritedMessage(m);
    ApplyColors();
}
