/*
 * Shows the current run and the stored categories as one tree and can move the selection to a
 * category by ID. BuildExplorerTree adds the run's root and then loads the categories recursively,
 * each row's node becoming the parent for the next level. The options must be set before the
 * build, since the root depends on them. The mouse handlers read them at each event instead.
 */
#include "app/mainwindow/CategoryExplorerPane.h"

#include "app/program/DataModule.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "platform/ui/graphics/ImageList.h"
#include "treeview/TreeOptions.h"
#include "treeview/ViewStringTree.h"

TFrameExplorer::TFrameExplorer(TComponent* owner) : TFrame(owner), vstExplorer(new TViewStringTree(this)) {
    SetBounds(0, 0, 209, 400);
    vstExplorer->SetParent(this);
    vstExplorer->SetAlign(alClient);
    ConfigureNodeObjectTree(*vstExplorer, true);
    if (TdmGlobal* module = dmGlobal()) vstExplorer->SetStateImages(module->ilExplorer());
    // A right click first moves to the row under the pointer, so that the menu
    // acts on the category the user pointed at, not on the one chosen before.
    TVTSelectionOptions selection = vstExplorer->TreeOptions()->SelectionOptions();
    selection.Include(toRightClickSelect);
    vstExplorer->TreeOptions()->SetSelectionOptions(selection);
    vstExplorer->OnContextPopup = [this](TObject*, TPoint, bool&) {
        if (!options_.Contains(eoNoPopupMenu)) AssignPopupMenu(vstExplorer);
    };
    vstExplorer->OnDblClick = [this](TObject*) {
        if (!options_.Contains(eoNoPopupMenu)) ActivateFocused(vstExplorer);
    };
}

void TFrameExplorer::BuildExplorerTree() {
    // The default category doubles as the mark that the tree is loaded. The root has its own test,
    // so a repeated call does not add a second one.
    if (defaultCategory_) return;
    if (!options_.Contains(eoNoCurrentRun) && !root_) {
        root_ = new TConvertingNode;
        AddNodeObject(vstExplorer, root_, nullptr);
    }
    LoadCategoryTree(-1, nullptr);
}

void TFrameExplorer::LoadCategoryTree(int parentID, PViewNode parentNode) {
    for (std::unique_ptr<TConvertedNode>& loaded : TPersistentManager::LoadCategories(parentID)) {
        // Ownership passes from the loaded list to the tree here. The category must be added
        // before the recursion, because its own node is the parent its children are placed under.
        TConvertedNode* category = loaded.release();
        AddNodeObject(vstExplorer, category, parentNode);
        LoadCategoryTree(category->ID(), category->OwnNode());
        if (category->IsDefaultCategory()) defaultCategory_ = category;
    }
}

bool TFrameExplorer::FindCategory(int id) {
    if (vstExplorer->RootNode()->childCount == 0) return false;
    const PViewNode found =
        vstExplorer->ForEachNode(nullptr, [id](TBaseViewTree* sender, PViewNode node, void*, bool& abort) {
            // The current run's root is no TConvertedNode, so the cast gives null and the walk
            // passes over it. Setting abort ends the walk at the matching node, which ForEachNode
            // then returns.
            const auto* category = dynamic_cast<TConvertedNode*>(NodeObject(sender, node));
            abort = category && category->ID() == id;
        });
    if (!found) return false;
    vstExplorer->RevealNode(found, true);
    // The old selection is cleared first, so that the category found is the only one selected.
    vstExplorer->EmptySelection();
    vstExplorer->SetNodeSelected(found, true);
    vstExplorer->SetFocusedNode(found);
    return true;
}
