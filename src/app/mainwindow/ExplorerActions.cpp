/*
 * Defines the commands on categories and tasks and carries out the changes to categories. Each
 * command asks the hooks for the current selection when it runs or updates, so nothing selected is
 * remembered here. Category changes touch both the tree and the task store: a failed insert or
 * update is undone in the tree and reported, so that the two stay in step. The main window must
 * fill the hooks before the commands are of use and empties them when it is destroyed.
 */
#include "app/mainwindow/ExplorerActions.h"

#include <sqlite3.h>

#include "app/player/PlayerLaunch.h"
#include "app/program/DataModule.h"
#include "app/shared/DesktopHelpers.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "support/sqlite/SQLiteError.h"
#include "treeview/BaseViewTree.h"

namespace {

// Why the task database did not take a category's change, naming the file;
// Outcome says what became of the change.
String StoreRefusal(const Exception& error, const String& outcome) {
    // SQLite's extended result codes keep the primary code in the low byte, so the mask catches
    // every kind of read-only error. For example, 1032 & 0xFF is 8, which is SQLITE_READONLY. An
    // exception of another type gets the general wording.
    const auto* sqlite = dynamic_cast<const ESQLiteError*>(&error);
    const bool readOnly = sqlite && (sqlite->ErrorCode() & 0xFF) == SQLITE_READONLY;
    return Format(readOnly ? "任务数据库是只读的，无法写入：%s\n%s\n%s" : "任务数据库无法写入：%s\n%s\n%s",
                  {ExpandFileName(TaskDatabaseFileName()), error.Message(), outcome});
}

} // namespace

// An action's last function, where given, is its enable rule. The commands that open or show a
// task's file use SingleTask() without testing it and rely on that rule for exactly one selected
// task. Those without a rule test the selected category themselves when they run.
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

// The hook is empty until the main window connects it and again after that window is destroyed;
// both cases read as no selection.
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

// The new category goes under the selected one, so without a selection the dialog is not even
// opened.
void TExplorerActions::NewCategory() {
    TConvertedNode* parent = SelectedCategory();
    String name, path;
    if (!parent || !Hooks.ExecuteCategoryDialog(TCategoryDialogMode::cdmNew, name, path)) return;
    auto* category = new TConvertedNode;
    category->SetCategory(Trim(name));
    category->SetPath(Trim(path));
    // The row is in the tree before the store is asked. If the insert raises, the same row is
    // taken out again, and the message says that no category was made.
    AddNodeObject(parent->OwnerTree(), category, parent->OwnNode());
    try {
        TPersistentManager::InsertCategory(category);
    } catch (const Exception& error) {
        parent->OwnerTree()->RemoveNode(category->OwnNode());
        ShowError(StoreRefusal(error, u"分类未建立。"));
    }
}

void TExplorerActions::DeleteCategory() {
    TConvertedNode* category = SelectedCategory();
    if (!category || !AskWarning(u"Do you want to delete the selected category?")) return;
    // The store comes first: if this raises, the lines below do not run and the category keeps its
    // row.
    DeleteCategoryTree(category);
    TBaseViewTree* explorer = category->OwnerTree();
    const PViewNode node = category->OwnNode();
    // The parent, or for a category at the top a neighbour, is shown next: the
    // task list must not keep rows of the tasks that go with the category.
    const PViewNode shown = node->parent != explorer->RootNode() ? node->parent
                            : node->prevSibling                  ? node->prevSibling
                                                                 : node->nextSibling;
    // The selection moves while the node is still linked, since its neighbours are found through
    // it. Nothing is selected when the category was the only row at the top level.
    if (shown) {
        explorer->SetNodeSelected(shown, true);
        explorer->SetFocusedNode(shown);
    }
    explorer->RemoveNode(node);
}

// The dialog edits copies, so a cancel changes nothing. The old values are kept until the store
// has taken the new ones, and are put back if it raises.
void TExplorerActions::EditCategory() {
    TConvertedNode* category = SelectedCategory();
    if (!category) return;
    String name = category->Category(), path = category->Path();
    if (!Hooks.ExecuteCategoryDialog(TCategoryDialogMode::cdmProperties, name, path)) return;
    const String oldName = category->Category(), oldPath = category->Path();
    category->SetCategory(name);
    category->SetPath(path);
    try {
        TPersistentManager::UpdateCategory(category);
    } catch (const Exception& error) {
        category->SetCategory(oldName);
        category->SetPath(oldPath);
        ShowError(StoreRefusal(error, u"分类未修改。"));
        return;
    }
    // Reached only once the store holds the change, so a refused edit creates no folder.
    ForceDirectories(path);
}
