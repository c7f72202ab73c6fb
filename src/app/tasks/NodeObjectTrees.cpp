/*
 * Ties tree nodes to node objects in both directions: a node's data slot holds the object pointer,
 * and the object remembers its node and its tree. AddNode makes both links, and NodeObject is the
 * way back from a node, used by the text, image, menu, activation and freeing handlers. Whether
 * freeing a node also deletes its object is settled once, when the tree is configured.
 */
#include "app/tasks/NodeObjectTrees.h"

#include <exception>
#include <vector>

#include "app/shared/MessageBoxes.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Exceptions.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

void ConfigureNodeObjectTree(TViewStringTree& tree, bool ownsObjects) {
    tree.SetNodeDataSize(sizeof(TNodeObject*));
    tree.OnGetText = [](TBaseViewTree* sender, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
        text = NodeCellText(sender, node, column);
    };
    // Every image kind: the shell's trees have only state images.
    tree.OnGetImageIndex = [](TBaseViewTree* sender, PViewNode node, TVTImageKind, TColumnIndex column, bool&,
                              int& imageIndex) {
        // Column 0 and negative indexes get the image, so it appears once in a row instead of in
        // each cell.
        if (column <= 0) imageIndex = NodeImageIndex(sender, node);
    };
    // The handler decides ownership: FreeNodeObject deletes the object, ForgetNodeObject only
    // breaks its link. An object owned elsewhere, such as a task in a node object's list, would be
    // freed twice in an owning tree.
    if (ownsObjects) tree.OnFreeNode = FreeNodeObject;
    else tree.OnFreeNode = ForgetNodeObject;
}

void ReplaceColumns(TBaseViewTree* tree, std::span<const TTreeColumn> columns) {
    TViewTreeColumns* header = tree->Header()->Columns();
    header->ClearColumns();
    for (const TTreeColumn& column : columns) header->AddColumn(column.caption, column.width);
}

namespace {

// An object has a single own node: adding it again makes the newest node its own, while the older
// node still points to it.
PViewNode AddNode(TBaseViewTree* tree, TNodeObject* object, PViewNode parent) {
    const PViewNode node = tree->AddChildNode(parent, reinterpret_cast<uintptr_t>(object));
    object->SetOwnNode(node);
    object->SetOwnerTree(tree);
    return node;
}

void ArrangeChildren(TBaseViewTree* tree, PViewNode parent) {
    // A null parent means top level, whose nodes are the children of the tree's root node.
    tree->SortChildren(parent ? parent : tree->RootNode(), 0, TSortDirection::sdAscending);
    tree->ExpandAll();
}

} // namespace

PViewNode AddNodeObject(TBaseViewTree* tree, TNodeObject* object, PViewNode parent) {
    const PViewNode node = AddNode(tree, object, parent);
    ArrangeChildren(tree, parent);
    return node;
}

PViewNode AddTopNodeObjectFirst(TBaseViewTree* tree, TNodeObject* object) {
    const PViewNode node = AddNode(tree, object, nullptr);
    // The node is appended and then moved, with no sort or expansion, so the other rows keep their
    // order.
    tree->MoveNode(node, tree->RootNode(), amAddChildFirst, false);
    return node;
}

void AddTaskNodes(TBaseViewTree* tree, std::span<TAVTask* const> tasks) {
    tree->BeginTreeUpdate();
    try {
        for (TAVTask* task : tasks) AddNode(tree, task, nullptr);
    } catch (...) {
        // The update must be closed on failure too, or the tree would stay locked in it.
        tree->EndTreeUpdate();
        throw;
    }
    tree->EndTreeUpdate();
}

TNodeObject* NodeObject(TBaseViewTree* tree, PViewNode node) {
    // The root node carries no object, so it is ruled out before its data is read.
    if (!tree || !node || node == tree->RootNode()) return nullptr;
    return *static_cast<TNodeObject**>(tree->NodeData(node));
}

TNodeObject* FocusedObject(TBaseViewTree* tree) { return NodeObject(tree, tree->FocusedNode()); }

TNodeObject* ParentObject(TNodeObject* object) {
    RTL_ASSERT(object->OwnNode() && object->OwnerTree(), "The node object is in no tree");
    // For a top-level object the parent is the tree's root, so the answer is null.
    return NodeObject(object->OwnerTree(), object->OwnNode()->parent);
}

bool IsShownList(const TNodeObject* object) {
    return object && object->OwnerTree() && object->OwnNode() && object->OwnerTree()->Selected(object->OwnNode());
}

void FreeNodeObject(TBaseViewTree* tree, PViewNode node) {
    TNodeObject* object = NodeObject(tree, node);
    if (!object) return;
    *static_cast<TNodeObject**>(tree->NodeData(node)) = nullptr;
    delete object;
}

void ForgetNodeObject(TBaseViewTree* tree, PViewNode node) {
    TNodeObject* object = NodeObject(tree, node);
    // An object that has since been given another row keeps that link: freeing its old row must
    // not clear the newer one.
    if (object && object->OwnNode() == node) object->SetOwnNode(nullptr);
}

String NodeCellText(TBaseViewTree* tree, PViewNode node, int column) {
    TNodeObject* object = NodeObject(tree, node);
    return object ? object->GetCellText(column) : String();
}

int NodeImageIndex(TBaseViewTree* tree, PViewNode node) {
    TNodeObject* object = NodeObject(tree, node);
    return object ? object->GetImageIndex() : -1;
}

void ActivateFocused(TBaseViewTree* tree) {
    TNodeObject* object = FocusedObject(tree);
    if (!object) return;
    try {
        object->Activate();
    } catch (const Exception& e) {
        ShowError("ERROR:" + e.Message());
    } catch (const std::exception& e) {
        ShowError("ERROR:" + String(e.what()));
    }
}

void AssignPopupMenu(TBaseViewTree* tree) {
    TNodeObject* object = FocusedObject(tree);
    // With no focused object the menu is set to null, so the last object's menu does not linger.
    tree->SetPopupMenu(object ? object->GetPopupMenu() : nullptr);
}

void InvalidateTree(TNodeObject* object) {
    if (object->TaskListTree()) object->TaskListTree()->Invalidate();
}

void DeleteCategoryTree(TConvertedNode* category) {
    std::vector<int> ids;
    TBaseViewTree* tree = category->OwnerTree();
    RTL_ASSERT(tree && category->OwnNode(), "The category is in no tree");
    // The walk only gathers IDs and leaves the nodes alone; nodes holding other kinds of objects
    // are skipped by the cast.
    tree->ForEachNode(category->OwnNode(), [&ids](TBaseViewTree* sender, PViewNode node, void*, bool&) {
        if (auto* found = dynamic_cast<TConvertedNode*>(NodeObject(sender, node))) ids.push_back(found->ID());
    });
    TPersistentManager::DeleteCategories(ids);
}
