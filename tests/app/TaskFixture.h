#pragma once
// A shell without windows for the task tests: its own data folder with a
// created database, the settings, recorded message boxes, and the bare trees
// of the explorer and the task list configured as the main window configures
// them, with the current-run root in the explorer.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "RecordingMessageBoxes.h"
#include "ShellFolders.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/ConversionSettings.h"
#include "engine/ConverterWaits.h"
#include "engine/OutputNames.h"
#include "platform/rtl/Threads.h"
#include "treeview/ViewStringTree.h"

// The bare trees of the explorer and the task list, configured as the main
// window configures them, with the current-run root in the explorer.
class TTaskTrees {
public:
    TTaskTrees() {
        ConfigureNodeObjectTree(explorer, true);
        ConfigureNodeObjectTree(taskList, false);
        root = new TConvertingNode;
        AddNodeObject(&explorer, root, nullptr);
    }
    ~TTaskTrees() {
        taskList.SetRootNodeCount(0);
        explorer.SetRootNodeCount(0);
    }
    TTaskTrees(const TTaskTrees&) = delete;
    TTaskTrees& operator=(const TTaskTrees&) = delete;

    TViewStringTree explorer{nullptr};
    TViewStringTree taskList{nullptr};
    TConvertingNode* root = nullptr;
};

class TShellTasks {
public:
    // Existing: the data folder of another process (else one of the test's own).
    explicit TShellTasks(const std::filesystem::path* existing = nullptr)
        : folders(existing ? TShellFolders(TExistingShellFolder{*existing}) : TShellFolders()) {
        InitConfiguration();
        GlobalConfiguration()->SetShowAlert(false);
        module.DataModuleCreate();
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
    // Settings converting Source into the folder with a built-in MP4 profile.
    std::unique_ptr<TConversionSettings> Mp4Settings(const String& source, const String& targetFolder,
                                                     int categoryId = 1);

    TShellFolders folders;
    TRecordingMessageBoxes boxes;
    TMessageBoxServiceScope boxesInstalled{boxes};
    TdmGlobal module{nullptr};
    TTaskTrees trees;
    TViewStringTree& explorer = trees.explorer;
    TViewStringTree& taskList = trees.taskList;
    TConvertingNode* const root = trees.root;
};

#include "app/tasks/TaskStore.h"

inline TConvertedNode* TShellTasks::AddCategory(const String& name, TConvertedNode* parent) {
    auto* category = new TConvertedNode;
    category->SetCategory(name);
    category->SetPath(u"/tmp/" + name);
    AddNodeObject(&explorer, category, parent ? parent->OwnNode() : nullptr);
    TPersistentManager::InsertCategory(category);
    return category;
}

// Settings keep the size and time of Target as a run that wrote it does.
inline void StampAsWritten(TConversionSettings& settings, const String& target) {
    const std::optional<TOutputStamp> stamp = OutputStampOf(target);
    ASSERT_TRUE(stamp.has_value());
    settings.SetWrittenSize(stamp->size);
    settings.SetWrittenTime(stamp->time);
}

// Settings converting Source into the folder with a built-in MP4 profile of Profiles.
inline std::unique_ptr<TConversionSettings> Mp4TestSettings(TAVProfileList& profiles, const String& source,
                                                            const String& targetFolder, int categoryId = 1) {
    static const char16_t* const kMp4Profile = u"MP4 视频 兼容旧设备 (MPEG-4 + AAC, 原始尺寸)";
    auto settings = std::make_unique<TConversionSettings>();
    settings->SourceFiles()->Add(source);
    settings->SetTargetFolder(targetFolder);
    settings->SetTargetFile(u".mp4");
    settings->SetProfile(kMp4Profile);
    settings->SetCategoryId(categoryId);
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles.Items(i)->Description() == kMp4Profile) {
            TAVConverter scratch(nullptr);
            profiles.Items(i)->ApplyToConverter(scratch);
            settings->SetConvertOptions(scratch.ConvertOptions());
        }
    return settings;
}

inline std::unique_ptr<TConversionSettings> TShellTasks::Mp4Settings(const String& source, const String& targetFolder,
                                                                     int categoryId) {
    return Mp4TestSettings(*module.profileList(), source, targetFolder, categoryId);
}
