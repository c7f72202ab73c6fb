#pragma once
// The small utilities every tree of the shell uses. Each node keeps exactly
// one node-object pointer as its user data (node data of pointer size).

#include <span>

#include "platform/rtl/String.h"
#include "treeview/ViewNode.h"

class TAVTask;
class TBaseViewTree;
class TViewStringTree;
class TNodeObject;
class TConvertedNode;

struct TTreeColumn {
    const char16_t* caption;
    int width;
};

// Sets the node data size and the text and image handlers; a tree that owns
// its objects (the explorer, the details) frees a node's object with the node.
void ConfigureNodeObjectTree(TViewStringTree& tree, bool ownsObjects);

// A new child of Parent (top level when none) holding Object; the parent's
// children are sorted by column 0 (no comparison: the order stays) and the
// whole tree is expanded.
PViewNode AddNodeObject(TBaseViewTree* tree, TNodeObject* object, PViewNode parent);
// A top-level node holding Object, before the others (a task's row in a list
// of the newest first).
PViewNode AddTopNodeObjectFirst(TBaseViewTree* tree, TNodeObject* object);
// A top-level node for each task after the last ones, in order, the tree laid
// out and redrawn once: a task's row has no children to expand, and the order
// stays as a sort by column 0 keeps it.
void AddTaskNodes(TBaseViewTree* tree, std::span<TAVTask* const> tasks);
// The object stored in Node; null for no node or the tree's root.
TNodeObject* NodeObject(TBaseViewTree* tree, PViewNode node);
TNodeObject* FocusedObject(TBaseViewTree* tree);
// The object of the own node's parent; asserts an own node and an owner tree.
TNodeObject* ParentObject(TNodeObject* object);
// Whether the object's own node is selected in its owner tree (its list is the one shown).
bool IsShownList(const TNodeObject* object);

// The tree's header columns become Columns.
void ReplaceColumns(TBaseViewTree* tree, std::span<const TTreeColumn> columns);

// Handlers of the trees.
void FreeNodeObject(TBaseViewTree* tree, PViewNode node);
// The task list's: the object stays, it only forgets its row.
void ForgetNodeObject(TBaseViewTree* tree, PViewNode node);
String NodeCellText(TBaseViewTree* tree, PViewNode node, int column);
int NodeImageIndex(TBaseViewTree* tree, PViewNode node);
// Activate of the focused object; an exception is shown as "ERROR:" and its message.
void ActivateFocused(TBaseViewTree* tree);
// The tree's popup menu becomes that of the focused object.
void AssignPopupMenu(TBaseViewTree* tree);

// Repaints the object's task-list tree when it has one.
void InvalidateTree(TNodeObject* object);
// Deletes from the database the category, every category below it in its
// tree and all their tasks, in one transaction.
void DeleteCategoryTree(TConvertedNode* category);
