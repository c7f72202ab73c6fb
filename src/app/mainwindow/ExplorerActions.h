#pragma once
// The data module's actions on categories and tasks, with their enable rules
// (OnUpdate, at idle). What they act on comes from the main window through
// the hooks: the selected category, the selected task rows, the task list's
// delete command and the category dialog.

#include <functional>
#include <vector>

#include "platform/rtl/String.h"

class TAction;
class TActionList;
class TAVTask;
class TComponent;
class TConvertedNode;

enum class TCategoryDialogMode { cdmNew, cdmProperties };

struct TExplorerActionHooks {
    std::function<TConvertedNode*()> SelectedCategory;
    std::function<std::vector<TAVTask*>()> SelectedTasks;
    std::function<void()> DeleteSelectedTasks;
    // Shows the category dialog with Name and Path; true on OK, with both changed.
    std::function<bool(TCategoryDialogMode mode, String& name, String& path)> ExecuteCategoryDialog;
};

class TExplorerActions {
public:
    // The actions and their list, owned by Owner.
    explicit TExplorerActions(TComponent* owner);

    TExplorerActionHooks Hooks;

    TActionList* actlstExplorer;
    TAction* actDelTask;
    TAction* actOpenFolder;
    TAction* actNewCategory;
    TAction* actDelCategory;
    TAction* actCategoryProp;
    TAction* actOpenSource;
    TAction* actOpenConverted;
    TAction* actExploreFile;

private:
    TConvertedNode* SelectedCategory() const;
    std::vector<TAVTask*> SelectedTasks() const;
    // The one selected task row; null unless exactly one is selected.
    TAVTask* SingleTask() const;
    void NewCategory();
    void DeleteCategory();
    void EditCategory();
};
