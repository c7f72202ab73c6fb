#pragma once
// The category explorer: the current run's root "任务列表" first, then the
// categories of the task store as a tree. The explorer owns its node objects.
// The main window uses every part; the category picker leaves out the root
// and the popup menu and double click.

#include "platform/rtl/Set.h"
#include "platform/ui/Forms.h"
#include "treeview/ViewNode.h"

class TConvertedNode;
class TConvertingNode;
class TViewStringTree;

enum TFrameExplorerOption {
    // Built without the current run's root: categories only.
    eoNoCurrentRun,
    // No popup menu of the focused object and no double-click action.
    eoNoPopupMenu,
};
using TFrameExplorerOptions = TSet<TFrameExplorerOption>;

class TFrameExplorer : public TFrame {
public:
    explicit TFrameExplorer(TComponent* owner);

    // Set before BuildExplorerTree.
    TFrameExplorerOptions Options() const noexcept { return options_; }
    void SetOptions(TFrameExplorerOptions value) noexcept { options_ = value; }

    // Once (nothing when the default category is known already): the root
    // unless eoNoCurrentRun, then every category of the store, depth first in
    // row order. A store that cannot be read raises.
    void BuildExplorerTree();
    // Adds the categories under ParentID below ParentNode (top level when
    // none), each followed by its own children.
    void LoadCategoryTree(int parentID, PViewNode parentNode);
    // Reveals, selects and focuses the category with that ID; false when there is none.
    bool FindCategory(int id);

    // Null with eoNoCurrentRun or before BuildExplorerTree.
    TConvertingNode* Root() const noexcept { return root_; }
    // The category with ID 1, once found.
    TConvertedNode* DefaultCategory() const noexcept { return defaultCategory_; }

    TViewStringTree* vstExplorer;

private:
    TFrameExplorerOptions options_;
    TConvertingNode* root_ = nullptr;
    TConvertedNode* defaultCategory_ = nullptr;
};
