#pragma once
// The real main window on a test's own data folder: the program's units, the
// data module over a created database, recorded message boxes and wizard
// doubles that record what they were started with and answer the settings
// the test gives them.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "RecordingMessageBoxes.h"
#include "ShellUnits.h"
#include "TaskFixture.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskDetailsPane.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/AppProcessorCount.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "app/wizards/WizardEntries.h"
#include "engine/ConversionSettings.h"
#include "engine/TestMedia.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "treeview/ViewStringTree.h"

// "file://" and the path, every byte outside the unreserved ones escaped.
inline std::string FileUriOf(const String& path) {
    std::string uri = "file://";
    for (const unsigned char c : path.ToUtf8()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// Wizards that answer queued settings (none: cancelled) and record their files.
class TWizardDoubles {
public:
    TWizardDoubles()
        : previous_(SetWizardEntries({[this](const String& file) {
                                          conversionFiles.push_back(file);
                                          return Next();
                                      },
                                      [this] {
                                          ++batches;
                                          return Next();
                                      }})) {}
    ~TWizardDoubles() { SetWizardEntries(std::move(previous_)); }
    TWizardDoubles(const TWizardDoubles&) = delete;
    TWizardDoubles& operator=(const TWizardDoubles&) = delete;

    std::deque<std::unique_ptr<TConversionSettings>> answers;
    std::vector<String> conversionFiles;
    int batches = 0;

private:
    std::unique_ptr<TConversionSettings> Next() {
        if (answers.empty()) return nullptr;
        std::unique_ptr<TConversionSettings> next = std::move(answers.front());
        answers.pop_front();
        return next;
    }

    TWizardEntries previous_;
};

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() {
        GlobalConfiguration()->SetShowAlert(false);
        module_.DataModuleCreate();
    }
    ~MainWindowTest() override {
        form_.reset();
        while (CheckSynchronize()) {
        }
        SetAppProcessorCount(0);
    }

    // The main window, shown.
    TFormMain& Start() {
        form_ = std::make_unique<TFormMain>(nullptr);
        form_->Show();
        Application().ProcessMessages();
        return *form_;
    }

    TViewStringTree& Explorer() const { return *form_->FrameExplorer->vstExplorer; }
    TViewStringTree& TaskList() const { return *form_->FrameList->vstTaskList; }
    TConvertingNode* Root() const { return form_->FrameExplorer->Root(); }

    // Selects and focuses the row of Task alone.
    void SelectOnly(TAVTask* task) {
        TaskList().EmptySelection();
        TaskList().SetNodeSelected(task->OwnNode(), true);
        TaskList().SetFocusedNode(task->OwnNode());
    }
    // Selects the node of Object in the explorer, which shows its list.
    void ShowInExplorer(TNodeObject* object) {
        Explorer().EmptySelection();
        Explorer().SetNodeSelected(object->OwnNode(), true);
        Explorer().SetFocusedNode(object->OwnNode());
    }
    static bool EnabledAfterUpdate(TAction* action) {
        action->Update();
        return action->Enabled();
    }
    String Column(const String& sql) { return module_.dbConfig().QueryValue(sql); }

    // An unfinished row of an earlier run with its log; it comes back failed.
    void StoreRestoredRow(const String& log) {
        TPersistentManager::ExecSQL(Format(
            "insert into Conversions(CategoryID, Converting, ConvertSettings, Log) values(1, 1, '<data/>', '%s')",
            {log}));
    }
    // A finished row of the default category.
    void StoreFinishedRow() {
        TPersistentManager::ExecSQL("insert into Conversions(CategoryID, Converting, ConvertSettings, ConvertedDate) "
                                    "values(1, 0, '<data/>', '2025-03-07 09:05:02')");
    }
    String Folder(const char* name) const { return String((units_.Folders().Folder() / name).string()); }

    TStartedShellUnits units_;
    TRecordingMessageBoxes boxes_;
    TMessageBoxServiceScope boxesInstalled_{boxes_};
    TdmGlobal module_{nullptr};
    TWizardDoubles wizards_;
    std::unique_ptr<TFormMain> form_;
};

// With clips to convert: a short one and a long one whose worker waits for
// the test at each progress report, so it holds its slot while the test does
// not serve posted calls.
class MainWindowRunTest : public MainWindowTest {
protected:
    MainWindowRunTest() {
        WriteTestMedia(clip_, {VideoTrack(64, 48), AudioTrack(1)}, 30);
        WriteTestMedia(longClip_, {VideoTrack(64, 48), AudioTrack(1)}, 300);
        std::filesystem::create_directories(output_.ToUtf8());
    }

    std::unique_ptr<TConversionSettings> Settings(const String& source) {
        return Mp4TestSettings(*module_.profileList(), source, output_);
    }
    // A task of the current run converting the long clip into Name.mp4, on Semaphore (the window's when null).
    // (Not named "slots": Qt's headers define that word.)
    TAVTask* AddLongTask(const String& name, TSemaphore* semaphore = nullptr) {
        const auto settings = Settings(longClip_);
        settings->SetTargetFolder(String());
        settings->SetTargetFile(output_ + u"/" + name + u".mp4");
        return AddTask(Root(), settings.get(), semaphore ? semaphore : form_->SlotSemaphore());
    }
    // Serves posted calls until the task's conversion has begun.
    static bool Converting(TAVTask* task) {
        return PumpUntil([task] { return task->Converter()->Position() > 0.2; });
    }
    static bool Ended(TAVTask* task) {
        return PumpUntil([task] { return !task->Busy(); });
    }
    // Stops every task of the current run and waits for their workers.
    void StopAll() {
        for (const auto& task : Root()->Tasks()) task->Stop();
        for (const auto& task : Root()->Tasks()) EXPECT_TRUE(Ended(task.get()));
    }

    String clip_ = Folder("clip.nut");
    String longClip_ = Folder("long.nut");
    String output_ = Folder("out");
    // Holds no slot: a task started on it waits.
    TSemaphore noSlots_{0, 1, String()};

public:
    ~MainWindowRunTest() override { form_.reset(); }
};
