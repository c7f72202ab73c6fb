#include "app/mainwindow/ExplorerActions.h"

#include "app/player/PlayerLaunch.h"
#include "app/shared/DesktopHelpers.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "treeview/BaseViewTree.h"

TExplorerActions::TExplorerActions(TComponent* owner) : actlstExplorer(new TActionList(owner)) {
    actDelTask = NewListAction(
        actlstExplorer, u"Delete Task(s)", [this] { Hooks.DeleteSelectedTasks(); },
        [this] { return !SelectedTasks().empty(); });
    actOpenFolder = NewListAction(actlstExplorer, u"Open Folder", [this] {
        if (TConvertedNode* category = SelectedCategory()) ExploreFolder(category->Path(), true);
    });
    actNewCategory = NewListAction(actlstExplorer, u"New Category", [this] { NewCategory(); });
    actDelCategory = NewListAction(
        actlstExplorer, u"Delete", [this] { DeleteCategory(); },
        [this] { return SelectedCategory() && !SelectedCategory()->IsDefaultCategory(); });
    actCategoryProp = NewListAction(actlstExplorer, u"Properties", [this] { EditCategory(); });
    actOpenSource = NewListAction(
        actlstExplorer, u"Open Source File", [this] { ShellOpen(SingleTask()->Settings()->SourceFiles()->Strings(0)); },
        [this] { return SingleTask() && SingleTask()->SourceExists(); });
    actOpenConverted = NewListAction(
        actlstExplorer, u"Open Converted File", [this] { OpenInPlayer(Trim(SingleTask()->Settings()->TargetFile())); },
        [this] { return SingleTask() && SingleTask()->TargetExists(); });
    actExploreFile = NewListAction(
        actlstExplorer, u"Explore The File",
        [this] { ExploreSelectFile(Trim(SingleTask()->Settings()->TargetFile()), true); },
        [this] { return SingleTask() && SingleTask()->TargetExists(); });
}

TConvertedNode* TExplorerActions::SelectedCategory() const {
    return Hooks.SelectedCategory ? Hooks.SelectedCategory() : nullptr;
}

std::vector<TAVTask*> TExplorerActions::SelectedTasks() const {
    return Hooks.SelectedTasks ? Hooks.SelectedTasks() : std::vector<TAVTask*>();
}

TAVTask* TExplorerActions::SingleTask() const {
    const std::vector<TAVTask*> tasks = SelectedTasks();
    return tasks.size() == 1 ? tasks[0] : nullptr;
}

void TExplorerActions::NewCategory() {
    TConvertedNode* parent = SelectedCategory();
    String name, path;
    if (!parent || !Hooks.ExecuteCategoryDialog(TCategoryDialogMode::cdmNew, name, path)) return;
    auto* category = new TConvertedNode;
    category->SetCategory(Trim(name));
    category->SetPath(Trim(path));
    AddNodeObject(parent->OwnerTree(), category, parent->OwnNode());
    TPersistentManager::InsertCategory(category);
}

void TExplorerActions::DeleteCategory() {
    TConvertedNode* category = SelectedCategory();
    if (!category || !AskWarning(u"Do you want to delete the selected category?")) return;
    DeleteCategoryTree(category);
    TBaseViewTree* explorer = category->OwnerTree();
    const PViewNode node = category->OwnNode();
    // The parent, or for a category at the top a neighbour, is shown next: the
    // task list must not keep rows of the tasks that go with the category.
    const PViewNode shown = node->parent != explorer->RootNode() ? node->parent
                            : node->prevSibling                  ? node->prevSibling
                                                                 : node->nextSibling;
    if (shown) {
        explorer->SetNodeSelected(shown, true);
        explorer->SetFocusedNode(shown);
    }
    explorer->RemoveNode(node);
}

void TExplorerActions::EditCategory() {
    TConvertedNode* category = SelectedCategory();
    if (!category) return;
    String name = category->Category(), path = category->Path();
    if (!Hooks.ExecuteCategoryDialog(TCategoryDialogMode::cdmProperties, name, path)) return;
    category->SetCategory(name);
    category->SetPath(path);
    ForceDirectories(path);
    TPersistentManager::UpdateCategory(category);
}
