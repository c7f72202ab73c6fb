// The data module's actions on categories and tasks.

#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "app/mainwindow/ExplorerActions.h"
#include "app/program/DataModule.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Spawn.h"
#include "platform/ui/Actions.h"
#include "platform/win/Constants.h"
#include "platform/win/shell/RecordingDesktopServices.h"

namespace {

// Lets the data module's actions run against a selection the test chooses: two hooks answer with
// the fixture's category and tasks, read afresh at each call. A test sets those members, updates
// or executes an action, and then looks at what it left behind: spawned processes, desktop
// requests, rows of the Categories table, tree nodes and message boxes. Category dialogs are
// played by a hook too, which fills in the name and path and accepts.
class ExplorerActions : public testing::Test {
protected:
    ExplorerActions() {
        actions_.Hooks.SelectedCategory = [this] { return category_; };
        actions_.Hooks.SelectedTasks = [this] { return tasks_; };
    }

    // Enabled holds what the last update found, so a changed selection shows only after Update has
    // run.
    bool EnabledAfterUpdate(TAction* action) {
        action->Update();
        return action->Enabled();
    }

    // Marks the task converted without running a conversion, so the target is whatever file the
    // test wrote, or none at all. The caller owns the task; tasks_ takes plain pointers to it.
    std::unique_ptr<TConvertingTask> FinishedTask(const String& source, const String& target) {
        TConversionSettings settings;
        settings.SourceFiles()->Add(source);
        settings.SetTargetFile(target);
        auto task = std::make_unique<TConvertingTask>(&settings, &shell_.taskList);
        task->SetIsConverted(true);
        return task;
    }

    TShellTasks shell_;
    // Refers into shell_, which therefore has to be declared first.
    TExplorerActions& actions_ = shell_.module.Actions();
    TConvertedNode* category_ = nullptr;
    std::vector<TAVTask*> tasks_;
};

TEST_F(ExplorerActions, TheTaskActionsNeedTheirSelectionAndFiles) {
    const String source = String((shell_.folders.Folder() / "a.nut").string());
    // The space and quotes would break the path apart if the player's command were joined into one
    // string; the spawn below must get it as one unchanged argument.
    const String target = String((shell_.folders.Folder() / "a \"1\".mp4").string());
    WriteWholeFile(source.ToUtf8(), "source");
    WriteWholeFile(target.ToUtf8(), "target");
    auto both = FinishedTask(source, target);
    // Converted like the other task, but neither path exists, so only the missing files can turn
    // its open actions off.
    auto missing = FinishedTask(source + u".gone", target + u".gone");
    // Deleting takes one task or several; the open actions are on only for the single task whose
    // files exist. "two" includes that same task and still has them off.
    const struct {
        const char* name;
        std::vector<TAVTask*> selected;
        bool deleteTask, openSource, openConverted;
    } cases[] = {{"none", {}, false, false, false},
                 {"one with files", {both.get()}, true, true, true},
                 {"one without files", {missing.get()}, true, false, false},
                 {"two", {both.get(), missing.get()}, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tasks_ = c.selected;
        EXPECT_EQ(EnabledAfterUpdate(actions_.actDelTask), c.deleteTask);
        EXPECT_EQ(EnabledAfterUpdate(actions_.actOpenSource), c.openSource);
        EXPECT_EQ(EnabledAfterUpdate(actions_.actOpenConverted), c.openConverted);
        EXPECT_EQ(EnabledAfterUpdate(actions_.actExploreFile), c.openConverted);
    }

    tasks_ = {both.get()};
    TRecordingDesktopServices desktop;
    std::vector<std::vector<String>> players;
    // Stands in for starting a process: it notes the arguments and answers true, so no player
    // runs.
    const TSpawnHookScope hook([&](const String&, const std::vector<String>& arguments, const String&) {
        players.push_back(arguments);
        return true;
    });
    actions_.actOpenSource->Execute();
    actions_.actOpenConverted->Execute();
    actions_.actExploreFile->Execute();
    // One spawn for three actions: the converted file goes to the player, while the source and the
    // reveal go to the desktop, in the order executed.
    EXPECT_EQ(players, std::vector<std::vector<String>>{{target}});
    EXPECT_EQ(desktop.Requests, (std::vector<TRecordingDesktopServices::TRequest>{{u"OpenDocument", source},
                                                                                  {u"RevealFile", target}}));
}

TEST_F(ExplorerActions, CategoriesAreAddedEditedAndDeletedButNeverTheDefaultOne) {
    auto* defaultCategory = new TConvertedNode;
    defaultCategory->SetID(1);
    AddNodeObject(&shell_.explorer, defaultCategory, nullptr);
    category_ = defaultCategory;
    EXPECT_FALSE(EnabledAfterUpdate(actions_.actDelCategory));

    actions_.Hooks.ExecuteCategoryDialog = [](TCategoryDialogMode mode, String& name, String& path) {
        EXPECT_EQ(mode, TCategoryDialogMode::cdmNew);
        // The blanks around both values must not reach the store: the name and path are read back
        // trimmed.
        name = u" 电影 ";
        path = u" /tmp/films ";
        return true;
    };
    actions_.actNewCategory->Execute();
    TNodeObject* added = NodeObject(&shell_.explorer, defaultCategory->OwnNode()->firstChild);
    auto* films = dynamic_cast<TConvertedNode*>(added);
    ASSERT_NE(films, nullptr);
    EXPECT_EQ(films->Category(), String(u"电影"));
    EXPECT_EQ(shell_.module.dbConfig().QueryValue(Format("select Path from Categories where ID=%d", {films->ID()})),
              String(u"/tmp/films"));

    category_ = films;
    // Does not exist yet; the properties action has to create it once the dialog is accepted.
    const String folder = String((shell_.folders.Folder() / "films").string());
    actions_.Hooks.ExecuteCategoryDialog = [&](TCategoryDialogMode mode, String& name, String& path) {
        EXPECT_EQ(mode, TCategoryDialogMode::cdmProperties);
        EXPECT_EQ(name, String(u"电影"));
        name = u"影片";
        path = folder;
        return true;
    };
    actions_.actCategoryProp->Execute();
    EXPECT_TRUE(std::filesystem::is_directory(folder.ToUtf8()));
    EXPECT_EQ(shell_.module.dbConfig().QueryValue(Format("select Category from Categories where ID=%d", {films->ID()})),
              String(u"影片"));

    EXPECT_TRUE(EnabledAfterUpdate(actions_.actDelCategory));
    // Copied before the deletion, which takes the films node out of the tree.
    const int id = films->ID();
    shell_.boxes.Answer = IDYES;
    actions_.actDelCategory->Execute();
    // The hook must not go on handing out the deleted category.
    category_ = defaultCategory;
    EXPECT_EQ(shell_.module.dbConfig().QueryValue(Format("select count(*) from Categories where ID=%d", {id})),
              String(u"0"));
    EXPECT_EQ(defaultCategory->OwnNode()->firstChild, nullptr);
    EXPECT_EQ(FocusedObject(&shell_.explorer), defaultCategory);
}

// A store that cannot be written takes no category: none is added, and the
// box names the database and says it is read-only.
TEST_F(ExplorerActions, ACategoryTheStoreRefusesIsNotAddedAndTheUserToldWhy) {
    auto* defaultCategory = new TConvertedNode;
    defaultCategory->SetID(1);
    AddNodeObject(&shell_.explorer, defaultCategory, nullptr);
    category_ = defaultCategory;
    actions_.Hooks.ExecuteCategoryDialog = [](TCategoryDialogMode, String& name, String& path) {
        name = u"电影";
        path = u"/tmp/films";
        return true;
    };
    // SQLite now refuses writes on this connection but still reads, so the failure comes after the
    // dialog was accepted, when the row is to be stored.
    shell_.module.dbConfig().RunStatements(u"pragma query_only=1");
    actions_.actNewCategory->Execute();
    EXPECT_EQ(defaultCategory->OwnNode()->firstChild, nullptr);
    ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
    const String& text = shell_.boxes.Boxes[0].Text;
    // Only the start and end of the text are compared; what stands between them is left open.
    EXPECT_TRUE(text.starts_with(u"任务数据库是只读的，无法写入：" + ExpandFileName(TaskDatabaseFileName()) + u"\n"))
        << text.ToUtf8();
    EXPECT_TRUE(text.ends_with(u"\n分类未建立。")) << text.ToUtf8();
    shell_.module.dbConfig().RunStatements(u"pragma query_only=0");
    // Counts the store's rows as well as the tree's nodes: the default category is the only one.
    EXPECT_EQ(shell_.module.dbConfig().QueryValue(u"select count(*) from Categories"), String(u"1"));
}

} // namespace
