// Node objects in the explorer and the task list.

#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "engine/AVConverter.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Properties.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

namespace {

using NodeObjects = testing::Test;

// Pairs each column's text with its width in index order, so a single comparison against a literal
// list catches a missing, extra, renamed, resized or reordered column.
std::vector<std::pair<String, int>> HeaderColumns(TViewStringTree& tree) {
    std::vector<std::pair<String, int>> columns;
    TViewTreeColumns& header = *tree.Header()->Columns();
    for (int i = 0; i < header.Count(); ++i) columns.emplace_back(header.Items(i)->Text(), header.Items(i)->Width());
    return columns;
}

// Writes the row straight into the database, so a task list that is already loaded is not told of
// it. The tests use this to see whether a later Show reads the table again.
void StoreUnfinishedRow(int categoryId) {
    TPersistentManager::ExecSQL(Format(
        "insert into Conversions(CategoryID, Converting, ConvertSettings) values(%d, 1, '<data/>')", {categoryId}));
}

// Differs from an unfinished row in having Converting 0 and a ConvertedDate. It is stored under
// the category's own id and read back when that category is shown.
void StoreFinishedRow(int categoryId) {
    TPersistentManager::ExecSQL(Format("insert into Conversions(CategoryID, Converting, ConvertSettings, "
                                       "ConvertedDate) values(%d, 0, '<data/>', '2025-03-07 09:05:02')",
                                       {categoryId}));
}

// The root keeps the tasks of its first Show. Rows stored under category 1 are the ones it loads,
// and a row stored later stays out of its list.
TEST_F(NodeObjects, TheRootLoadsOnceAndShowsTheSameTasksAgain) {
    TShellTasks shell;
    StoreUnfinishedRow(1);
    StoreUnfinishedRow(1);
    shell.Show(shell.root);
    ASSERT_EQ(shell.root->Tasks().size(), 2u);
    const TAVTask* first = shell.root->Tasks()[0].get();
    // This third row is the probe: reading the table again would give three tasks instead of two.
    StoreUnfinishedRow(1);
    // Showing another node in between makes the list leave the root, so the second Show(root) has
    // to fill the list again from the tasks it kept.
    TConvertedNode* other = shell.AddCategory(u"other");
    shell.Show(other);
    shell.Show(shell.root);
    ASSERT_EQ(shell.root->Tasks().size(), 2u);
    EXPECT_EQ(shell.root->Tasks()[0].get(), first);
    EXPECT_EQ(shell.taskList.RootNodeCount(), 2u);
    EXPECT_EQ(NodeObject(&shell.taskList, shell.taskList.FirstNode()), first);
}

// The opposite of the root: each Show of a category drops the tasks it held and reads the table
// again, so task pointers do not outlive the next Show of that category.
TEST_F(NodeObjects, ACategoryLoadsFreshTasksEveryTime) {
    TShellTasks shell;
    TConvertedNode* category = shell.AddCategory(u"films");
    StoreFinishedRow(category->ID());
    shell.Show(category);
    ASSERT_EQ(category->Tasks().size(), 1u);
    bool freed = false;
    // The observer proves the release. Comparing addresses would not, since a new task may be
    // given the memory of the old one.
    category->Tasks()[0]->AddDestroyObserver([&](TNodeObject*) { freed = true; });
    StoreFinishedRow(category->ID());
    shell.Show(category);
    EXPECT_TRUE(freed);
    EXPECT_EQ(category->Tasks().size(), 2u);
    EXPECT_EQ(shell.taskList.RootNodeCount(), 2u);
}

TEST_F(NodeObjects, ACategoryAddedUnderAnotherIsShownExpanded) {
    TShellTasks shell;
    TConvertedNode* parent = shell.AddCategory(u"parent");
    TConvertedNode* child = shell.AddCategory(u"child", parent);
    EXPECT_TRUE(shell.explorer.Expanded(parent->OwnNode()));
    EXPECT_EQ(ParentObject(child), parent);
    // The nesting must reach the Categories table too, not just the tree. QueryValue is compared
    // as text, hence the conversion of the parent's id.
    EXPECT_EQ(shell.module.dbConfig().QueryValue(Format("select Parent from Categories where ID=%d", {child->ID()})),
              IntToStr(parent->ID()));
    // A category added without a parent has no parent object.
    EXPECT_EQ(ParentObject(parent), nullptr);
}

// Both lists share the first six columns. The root's list adds four for the progress of a
// conversion, ten in all, while a category's adds just the date, seven in all.
TEST_F(NodeObjects, EachListHasItsColumns) {
    TShellTasks shell;
    shell.Show(shell.root);
    EXPECT_EQ(HeaderColumns(shell.taskList),
              (std::vector<std::pair<String, int>>{{u"文件", 150},
                                                   {u"大小", 100},
                                                   {u"目标", 150},
                                                   {u"目标大小", 100},
                                                   {u"目标输出配置", 100},
                                                   {u"时长", 60},
                                                   {u"进度", 70},
                                                   {u"比特率(kbs)", 70},
                                                   {u"剩余时间", 70},
                                                   {u"已用时间", 70}}));
    // The same tree now shows a category. Because the whole header is compared, a progress column
    // left over from the root's list would fail the test.
    shell.Show(shell.AddCategory(u"c"));
    EXPECT_EQ(HeaderColumns(shell.taskList), (std::vector<std::pair<String, int>>{{u"文件", 150},
                                                                                  {u"大小", 100},
                                                                                  {u"目标", 150},
                                                                                  {u"目标大小", 100},
                                                                                  {u"目标输出配置", 100},
                                                                                  {u"时长", 60},
                                                                                  {u"日期", 120}}));
}

TEST_F(NodeObjects, TheNodeKeepsTheWholePointerAndTheTextsComeFromTheObject) {
    TShellTasks shell;
    TConvertedNode* category = shell.AddCategory(u"名字");
    EXPECT_EQ(NodeObject(&shell.explorer, category->OwnNode()), category);
    // The tree's own RootNode carries no object and must not be confused with shell.root, which
    // has a node of its own. A null node also gives null instead of failing.
    EXPECT_EQ(NodeObject(&shell.explorer, shell.explorer.RootNode()), nullptr);
    EXPECT_EQ(NodeObject(&shell.explorer, nullptr), nullptr);
    EXPECT_EQ(NodeCellText(&shell.explorer, category->OwnNode(), 0), String(u"名字"));
    EXPECT_EQ(NodeCellText(&shell.explorer, shell.root->OwnNode(), 0), String(u"任务列表"));
    // The image tells the kinds of node apart: 0 for the task list, 1 for a category.
    EXPECT_EQ(NodeImageIndex(&shell.explorer, shell.root->OwnNode()), 0);
    EXPECT_EQ(NodeImageIndex(&shell.explorer, category->OwnNode()), 1);
    shell.explorer.SetFocusedNode(category->OwnNode());
    EXPECT_EQ(FocusedObject(&shell.explorer), category);
}

TEST_F(NodeObjects, AnObjectTellsItsObserversWhenItIsFreed) {
    TShellTasks shell;
    TConvertedNode* category = shell.AddCategory(u"gone");
    std::vector<TNodeObject*> told;
    category->AddDestroyObserver([&](TNodeObject* object) { told.push_back(object); });
    // This second observer is removed again before the object goes. Had the removal failed, told
    // would also hold a null entry.
    const int removed = category->AddDestroyObserver([&](TNodeObject*) { told.push_back(nullptr); });
    category->RemoveDestroyObserver(removed);
    // Removing the node frees its object, which is what sets off the remaining observer.
    shell.explorer.RemoveNode(category->OwnNode());
    // The category is gone by now, so its pointer serves here as an address to compare and must
    // not be followed.
    EXPECT_EQ(told, std::vector<TNodeObject*>{category});
}

// What type information reads of a task: its published properties in
// declaration order, the task class's own after those of its base, the
// figures no operation sets read-only.
TEST_F(NodeObjects, ATaskPublishesItsProperties) {
    TShellTasks shell;
    StoreUnfinishedRow(1);
    shell.Show(shell.root);
    TAVTask* task = shell.root->Tasks()[0].get();
    std::vector<String> names;
    for (const TPropInfo* prop : GetPropList(task)) names.push_back(prop->Name());
    EXPECT_EQ(names, (std::vector<String>{"Converter", "Settings", "Date", "TargetSize", "Status", "ID", "Comment",
                                          "CategoryId", "IsConverted", "Log", "Category", "UsedTime", "LeftTime",
                                          "Percent"}));

    // Object properties have to hand out the very objects that the plain getters return, so the
    // pointers are compared.
    EXPECT_EQ(GetObjectProp(task, "Category"), shell.root);
    EXPECT_EQ(GetObjectProp(task, "Log"), task->Log());
    EXPECT_EQ(GetObjectProp(task, "Settings"), task->Settings());
    EXPECT_EQ(GetObjectProp(task, "Converter"), task->Converter());
    EXPECT_EQ(GetOrdProp(task, "ID"), task->ID());
    // Enum properties are read and written by the name of the value. The stored row gives no
    // status, and the task loaded from it reports stError.
    EXPECT_EQ(GetEnumProp(task, "Status"), String("stError"));
    EXPECT_EQ(GetInt64Prop(task, "TargetSize"), 0);
    // Both figures are zero as no conversion has run, and writing them by name raises
    // EPropertyError instead of being ignored.
    for (const char* figure : {"UsedTime", "LeftTime"}) {
        EXPECT_EQ(GetInt64Prop(task, figure), 0) << figure;
        EXPECT_THROW(SetInt64Prop(task, figure, 1), EPropertyError) << figure;
    }
    EXPECT_EQ(GetFloatProp(task, "Percent"), 0.0);

    // Values are set by name and read back through the plain getters, which shows that the write
    // reached the object itself.
    SetEnumProp(task, "Status", "stPaused");
    EXPECT_EQ(task->StoredStatus(), stPaused);
    SetOrdProp(task, "CategoryId", 5);
    EXPECT_EQ(task->CategoryId(), 5);
    SetOrdProp(task, "IsConverted", 1);
    EXPECT_TRUE(task->IsConverted());
    // A TDateTime counts days, with the time of day as the fraction, so this is noon of day 45000.
    // The half has an exact binary form, so comparing for equality holds.
    SetFloatProp(task, "Date", 45000.5);
    EXPECT_EQ(task->Date(), 45000.5);
    EXPECT_EQ(GetPropInfo(task, "Date")->PropType()->Name, String("TDateTime"));
}

// A node object answers interfaces; its references neither count nor free it.
TEST_F(NodeObjects, ANodeObjectIsAnInterfacedPersistent) {
    TShellTasks shell;
    EXPECT_EQ(TNodeObject::StaticClass()->ClassParent(), TInterfacedPersistent::StaticClass());
    {
        // The inner block ends the reference's life before the root is used again below.
        TIntfPtr<IInterface> reference;
        ASSERT_TRUE(Supports(static_cast<TObject*>(shell.root), reference));
        // The result -1 says that no count is kept, so this call needs no matching release.
        EXPECT_EQ(shell.root->_AddRef(), -1);
    }
    // Reading the text after the reference is gone shows that releasing it did not free the root.
    EXPECT_EQ(NodeCellText(&shell.explorer, shell.root->OwnNode(), 0), String(u"任务列表"));
}

} // namespace
