// The main window's categories as a user works them: clicks on the
// explorer's rows, the category popup's items and the real category dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "InputSteps.h"
#include "MainWindowFixture.h"
#include "app/mainwindow/CategoryDialog.h"
#include "controls/XcDirectoryEdit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/shell/RecordingDesktopServices.h"
#include "platform/win/system/SystemMetrics.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

namespace {

class MainWindowCategoryTest : public MainWindowTest {
protected:
    using TSteps = std::vector<std::function<void()>>;

    MainWindowCategoryTest() {
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1600, 900}, {0, 0, 1600, 860}, true, u"first"}};
        SetDesktopMetrics(desktop);
    }

    // The category dialog while it is up.
    static TFormCategory& Dialog() {
        auto* form = dynamic_cast<TFormCategory*>(Screen().ActiveForm());
        if (!form) throw Exception("the category dialog is not up");
        return *form;
    }
    // A click with Button on the object's row of the explorer, handled.
    void ClickRow(TNodeObject* object, TDesktopButton button = TDesktopButton::Left) {
        TViewStringTree& tree = Explorer();
        const TRect row = tree.DisplayRect(object->OwnNode(), kNoColumn, true);
        const TPoint p = tree.ClientToScreen({row.Left + 5, (row.Top + row.Bottom) / 2});
        DesktopMouseMove({p.X, p.Y});
        DesktopMouseButton(button, true, {p.X, p.Y});
        DesktopMouseButton(button, false, {p.X, p.Y});
        Application().ProcessMessages();
    }
    // Right-clicks the category's row; once the popup waits, its item Caption
    // is clicked, and Then runs in the loops that follow (the dialog's).
    void ChooseFromPopup(TNodeObject* category, const String& caption, TSteps then = {}) {
        TPopupMenu* menu = module_.pmConverted();
        int index = -1;
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == caption) index = i;
        ASSERT_GE(index, 0) << caption.ToUtf8();
        TSteps steps{[menu, index] {
            RECT item;
            ASSERT_TRUE(GetMenuItemRect(nullptr, menu->Handle(), index, &item)) << "the popup is not up";
            DesktopClick({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        }};
        steps.insert(steps.end(), then.begin(), then.end());
        const TIdleSteps idle(std::move(steps));
        ClickRow(category, TDesktopButton::Right);
    }

    // The category shown as Name in the explorer; null when there is none.
    TConvertedNode* Category(const String& name) {
        TConvertedNode* found = nullptr;
        Explorer().ForEachNode(nullptr, [&](TBaseViewTree* sender, PViewNode node, void*, bool& abort) {
            found = dynamic_cast<TConvertedNode*>(NodeObject(sender, node));
            abort = found && NodeCellText(sender, node, 0) == name;
            if (!abort) found = nullptr;
        });
        return found;
    }
    TConvertedNode* DefaultCategory() const { return form_->FrameExplorer->DefaultCategory(); }
    String Stored(const char* column, int id) {
        return Column(Format(u"select %s from Categories where ID=%d", {String(column), id}));
    }
    std::vector<String> HeaderTexts() const {
        std::vector<String> texts;
        TViewTreeColumns& columns = *TaskList().Header()->Columns();
        for (int i = 0; i < columns.Count(); ++i) texts.push_back(columns.Items(i)->Text());
        return texts;
    }
    // The tasks the task list shows, in row order.
    std::vector<TAVTask*> ListedTasks() const {
        std::vector<TAVTask*> tasks;
        for (PViewNode node = TaskList().RootNode()->firstChild; node; node = node->nextSibling)
            tasks.push_back(dynamic_cast<TAVTask*>(NodeObject(&TaskList(), node)));
        return tasks;
    }
    // A finished row of the category, converted at Date; its ID.
    int StoreFinishedRowOf(int categoryId, const char* date) {
        TPersistentManager::ExecSQL(Format("insert into Conversions(CategoryID, Converting, ConvertSettings, "
                                           "ConvertedDate) values(%d, 0, '<data/>', '%s')",
                                           {categoryId, String(date)}));
        return StrToInt(Column(u"select max(ID) from Conversions"));
    }
    // A category stored under Parent (-1: at the top) before the window starts; its ID.
    int StoreCategory(const String& name, int parent) {
        TPersistentManager::ExecSQL(
            Format("insert into Categories(Category, Path, Parent) values('%s', '/tmp/%s', %d)", {name, name, parent}));
        return StrToInt(Column(u"select max(ID) from Categories"));
    }

    // The columns of a category's list.
    const std::vector<String> finishedColumns_{u"文件", u"大小", u"目标", u"目标大小", u"目标输出配置", u"时长", u"日期"};
    TDesktopMetricsScope desktopScope_;
    TRecordingDesktopServices desktop_;
};

// New, properties, open folder and delete from the popup, each through the
// dialog or the question a user answers.
TEST_F(MainWindowCategoryTest, ThePopupAddsEditsOpensAndDeletesCategoriesThroughTheDialog) {
    Start();
    TConvertedNode* defaultCategory = DefaultCategory();
    ClickRow(defaultCategory);
    ASSERT_EQ(FocusedObject(&Explorer()), defaultCategory);

    // New: OK waits for a name and a path that are not blanks.
    std::vector<bool> okEnabled;
    const auto noteOk = [&] { okEnabled.push_back(Dialog().btnOk->Enabled()); };
    const String filmsFolder = Folder("电影 folder");
    ChooseFromPopup(defaultCategory, u"新建分类",
                    {[&] {
                         EXPECT_EQ(Dialog().Caption(), String(u"New Category"));
                         noteOk();
                         RetypeEdit(Dialog().edtName, u"   ");
                     },
                     [&] { RetypeEdit(Dialog().edtPath, u" /tmp/电影 "); },
                     [&] {
                         noteOk();
                         RetypeEdit(Dialog().edtName, u" 电影 ");
                     },
                     [&] {
                         noteOk();
                         ClickControl(Dialog().btnOk);
                     }});
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, false, true}));
    TConvertedNode* films = Category(u"电影");
    ASSERT_NE(films, nullptr);
    EXPECT_EQ(ParentObject(films), defaultCategory);
    EXPECT_TRUE(Explorer().Expanded(defaultCategory->OwnNode())) << "the new child shows at once";
    EXPECT_TRUE(Explorer().FullyVisible(films->OwnNode()));
    EXPECT_EQ(Stored("Category", films->ID()), String(u"电影"));
    EXPECT_EQ(Stored("Path", films->ID()), String(u"/tmp/电影"));
    EXPECT_EQ(Stored("Parent", films->ID()), String(u"1"));

    // Properties: preloaded, renamed, its folder made.
    ClickRow(films);
    ChooseFromPopup(films, u"属性",
                    {[&] {
                         EXPECT_EQ(Dialog().Caption(), String(u"Category Properties"));
                         EXPECT_EQ(Dialog().edtName->Text(), String(u"电影"));
                         EXPECT_EQ(Dialog().edtPath->Text(), String(u"/tmp/电影"));
                         RetypeEdit(Dialog().edtName, u"影片");
                     },
                     [&] { RetypeEdit(Dialog().edtPath, filmsFolder); },
                     [&] { ClickControl(Dialog().btnOk); }});
    EXPECT_EQ(Category(u"电影"), nullptr);
    EXPECT_EQ(Category(u"影片"), films);
    EXPECT_EQ(Stored("Category", films->ID()), String(u"影片"));
    EXPECT_EQ(Stored("Path", films->ID()), filmsFolder);
    EXPECT_TRUE(std::filesystem::is_directory(filmsFolder.ToUtf8()));

    // A cancelled dialog changes nothing.
    ChooseFromPopup(films, u"新建分类",
                    {[] { RetypeEdit(Dialog().edtName, u"动作片"); },
                     [] { RetypeEdit(Dialog().edtPath, u"/tmp/动作片"); },
                     [] { ClickControl(Dialog().btnCancel); }});
    EXPECT_EQ(films->OwnNode()->firstChild, nullptr);

    // A child of the renamed category, for the subtree delete below.
    ChooseFromPopup(films, u"新建分类",
                    {[] { RetypeEdit(Dialog().edtName, u"动作片"); },
                     [] { RetypeEdit(Dialog().edtPath, u"/tmp/动作片"); },
                     [] { ClickControl(Dialog().btnOk); }});
    TConvertedNode* action = Category(u"动作片");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(ParentObject(action), films);
    const int filmsId = films->ID(), actionId = action->ID();

    ChooseFromPopup(films, u"打开文件夹");
    EXPECT_EQ(desktop_.Requests, (std::vector<TRecordingDesktopServices::TRequest>{{u"OpenFolder", filmsFolder}}));

    // Delete asks; "No" keeps the category, "Yes" removes it with its subtree.
    boxes_.Answer = IDNO;
    ChooseFromPopup(films, u"删除");
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, String(u"Do you want to delete the selected category?"));
    EXPECT_EQ(Category(u"影片"), films);
    boxes_.Answer = IDYES;
    ChooseFromPopup(films, u"删除");
    EXPECT_EQ(boxes_.Boxes.size(), 2u);
    EXPECT_EQ(Category(u"影片"), nullptr);
    EXPECT_EQ(Category(u"动作片"), nullptr);
    EXPECT_EQ(defaultCategory->OwnNode()->firstChild, nullptr);
    EXPECT_EQ(Column(Format(u"select count(*) from Categories where ID in (%d, %d)", {filmsId, actionId})),
              String(u"0"));
    EXPECT_EQ(FocusedObject(&Explorer()), defaultCategory);
    EXPECT_TRUE(Explorer().Selected(defaultCategory->OwnNode()));
    EXPECT_EQ(defaultCategory->TaskListTree(), &TaskList()) << "the parent's list is shown";
}

// A selected category lists its finished tasks under seven columns, newest
// first, loaded afresh from the store each time it is selected.
TEST_F(MainWindowCategoryTest, ASelectedCategoryListsItsFinishedTasksNewestFirstAndAfreshEachTime) {
    const int oldest = StoreFinishedRowOf(1, "2024-12-31 23:59:59");
    const int newest = StoreFinishedRowOf(1, "2025-06-01 08:00:00");
    const int middle = StoreFinishedRowOf(1, "2025-03-07 09:05:02");
    const int unfinished = StoreFinishedRowOf(1, "2025-07-01 08:00:00");
    TPersistentManager::ExecSQL(Format("update Conversions set Converting=1 where ID=%d", {unfinished}));
    Start();
    const auto ids = [this] {
        std::vector<int> shown;
        for (TAVTask* task : ListedTasks()) shown.push_back(task ? task->ID() : 0);
        return shown;
    };

    ClickRow(DefaultCategory());
    EXPECT_EQ(HeaderTexts(), finishedColumns_);
    EXPECT_EQ(ids(), (std::vector<int>{newest, middle, oldest}));
    // Shared with the observers: a task that outlives the test body still reports.
    const auto freed = std::make_shared<std::vector<bool>>(3, false);
    const std::vector<TAVTask*> first = ListedTasks();
    for (size_t i = 0; i < first.size(); ++i)
        first[i]->AddDestroyObserver([freed, i](TNodeObject*) { (*freed)[i] = true; });

    // Changed in the store meanwhile: the next selection shows the store's rows.
    TPersistentManager::ExecSQL(Format("delete from Conversions where ID=%d", {middle}));
    const int latest = StoreFinishedRowOf(1, "2026-01-02 03:04:05");
    ClickRow(Root());
    EXPECT_EQ(HeaderTexts().size(), 10u);
    ClickRow(DefaultCategory());
    EXPECT_EQ(HeaderTexts(), finishedColumns_);
    EXPECT_EQ(ids(), (std::vector<int>{latest, newest, oldest}));
    EXPECT_EQ(*freed, (std::vector<bool>{true, true, true})) << "fresh task objects";
}

// Deleting the shown category selects and shows its parent, or for one at
// the top of the explorer its neighbour above; the list keeps no row of the
// tasks that went with it.
TEST_F(MainWindowCategoryTest, DeletingTheShownCategoryShowsItsParentOrTheNodeAboveIt) {
    const int music = StoreCategory(u"音乐", -1);
    const int films = StoreCategory(u"电影", 1);
    StoreFinishedRowOf(music, "2025-03-07 09:05:02");
    StoreFinishedRowOf(films, "2025-03-07 09:05:02");
    StoreFinishedRowOf(1, "2025-03-07 09:05:02");
    Start();
    boxes_.Answer = IDYES;
    const struct {
        const char16_t* name;
        TNodeObject* shown;
        size_t rows;
    } cases[] = {{u"音乐", DefaultCategory(), 1}, {u"电影", DefaultCategory(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.name).ToUtf8());
        TConvertedNode* category = Category(c.name);
        ASSERT_NE(category, nullptr);
        ClickRow(category);
        ASSERT_EQ(ListedTasks().size(), 1u);
        ChooseFromPopup(category, u"删除");
        EXPECT_EQ(Category(c.name), nullptr);
        EXPECT_EQ(FocusedObject(&Explorer()), c.shown);
        EXPECT_TRUE(Explorer().Selected(c.shown->OwnNode()));
        EXPECT_EQ(c.shown->TaskListTree(), &TaskList());
        const std::vector<TAVTask*> listed = ListedTasks();
        ASSERT_EQ(listed.size(), c.rows);
        for (TAVTask* task : listed) EXPECT_EQ(task->Category(), c.shown);
        TaskList().Repaint();
        Application().ProcessMessages();
    }
}

} // namespace
