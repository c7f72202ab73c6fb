#pragma once
// A shell without windows for the task tests: its own data folder with a
// created database, the settings, recorded message boxes, and the bare trees
// of the explorer and the task list configured as the main window configures
// them, with the current-run root in the explorer.

#include <chrono>
#include <functional>
#include <memory>

#include "RecordingMessageBoxes.h"
#include "ShellFolders.h"
#include "app/AppConfiguration.h"
#include "app/DataModule.h"
#include "app/NodeObjects.h"
#include "app/TreeUtils.h"
#include "platform/rtl/Threads.h"
#include "treeview/ViewStringTree.h"

// Runs posted calls until Done holds; false when it does not within 60 s.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        CheckSynchronize(10);
    }
    return true;
}

class TShellTasks {
public:
    TShellTasks() {
        InitConfiguration();
        GlobalConfiguration()->SetShowAlert(false);
        module.DataModuleCreate();
        ConfigureNodeObjectTree(explorer, true);
        ConfigureNodeObjectTree(taskList, false);
        root = new TConvertingNode;
        AddNodeObject(&explorer, root, nullptr);
    }
    ~TShellTasks() {
        taskList.SetRootNodeCount(0);
        explorer.SetRootNodeCount(0);
        while (CheckSynchronize()) {
        }
        DoneConfiguration();
    }

    // Selects the object's node in the explorer (its list is the one shown) and fills the task list.
    void Show(TNodeObject* object) {
        explorer.EmptySelection();
        explorer.SetNodeSelected(object->OwnNode(), true);
        explorer.SetFocusedNode(object->OwnNode());
        object->ShowTasks(&taskList);
    }
    // A category stored under Parent (top level when null).
    TConvertedNode* AddCategory(const String& name, TConvertedNode* parent = nullptr);

    TShellFolders folders;
    TRecordingMessageBoxes boxes;
    TMessageBoxServiceScope boxesInstalled{boxes};
    TdmGlobal module{nullptr};
    TViewStringTree explorer{nullptr};
    TViewStringTree taskList{nullptr};
    TConvertingNode* root = nullptr;
};

#include "app/PersistentManager.h"

inline TConvertedNode* TShellTasks::AddCategory(const String& name, TConvertedNode* parent) {
    auto* category = new TConvertedNode;
    category->SetCategory(name);
    category->SetPath(u"/tmp/" + name);
    AddNodeObject(&explorer, category, parent ? parent->OwnNode() : nullptr);
    TPersistentManager::InsertCategory(category);
    return category;
}
