// The category explorer frame over the task store.

#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/tasks/TaskStore.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// Checks the category tree that the frame builds from the store: its shape, its pictures and the
// menu it offers. Rows are inserted by SQL before BuildExplorerTree reads them, and the frame's
// options decide whether the task list root and the popup menu are there. Most tests call the
// tree's event handlers directly and read the answer from the reference arguments or from the
// tree's PopupMenu. The last one puts the frame on a shown form and sends real pointer input.
class FrameExplorer : public testing::Test {
protected:
    // A stored category under Parent; its ID.
    int StoreCategory(const String& name, int parent) {
        // The name is put into the statement as it is, so it must hold no single quote.
        TPersistentManager::ExecSQL(
            Format("insert into Categories(Category, Path, Parent) values('%s', '/tmp/x', %d)", {name, parent}));
        // The row just inserted has the highest ID, as these tests only add categories.
        return StrToInt(shell_.module.dbConfig().QueryValue(u"select max(ID) from Categories"));
    }

    // Reads the direct children only; deeper levels take a call with the child node.
    static std::vector<String> Texts(TFrameExplorer& frame, PViewNode parent) {
        std::vector<String> texts;
        for (PViewNode node = parent->firstChild; node; node = node->nextSibling)
            texts.push_back(NodeCellText(frame.vstExplorer, node, 0));
        return texts;
    }

    TShellTasks shell_;
};

TEST_F(FrameExplorer, BuildsTheRootAndTheCategoryTreeOnce) {
    // Parent 1 is the default category and -1 the top level, so the tree is 默认分类 > 电影 > 动作片, with
    // 音乐 beside 默认分类.
    const int films = StoreCategory(u"电影", 1);
    const int action = StoreCategory(u"动作片", films);
    StoreCategory(u"音乐", -1);
    const struct {
        const char* name;
        TFrameExplorerOptions options;
        std::vector<String> topLevel;
    } cases[] = {{"main window", {}, {u"任务列表", u"默认分类", u"音乐"}},
                 {"picker", {eoNoCurrentRun, eoNoPopupMenu}, {u"默认分类", u"音乐"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameExplorer frame(nullptr);
        frame.SetOptions(c.options);
        frame.BuildExplorerTree();
        // Building again must replace the nodes, not add to them; the total count below would show
        // doubles.
        frame.BuildExplorerTree();
        TViewStringTree& tree = *frame.vstExplorer;
        EXPECT_EQ(Texts(frame, tree.RootNode()), c.topLevel);
        // With eoNoCurrentRun there is no task list node, and Root is null.
        EXPECT_EQ(frame.Root() != nullptr, !c.options.Contains(eoNoCurrentRun));
        ASSERT_NE(frame.DefaultCategory(), nullptr);
        EXPECT_EQ(frame.DefaultCategory()->Category(), String(u"默认分类"));
        EXPECT_EQ(frame.DefaultCategory()->OwnerTree(), &tree);
        const PViewNode filmsNode = frame.DefaultCategory()->OwnNode()->firstChild;
        ASSERT_NE(filmsNode, nullptr);
        EXPECT_EQ(Texts(frame, frame.DefaultCategory()->OwnNode()), std::vector<String>{u"电影"});
        EXPECT_EQ(Texts(frame, filmsNode), std::vector<String>{u"动作片"});
        EXPECT_TRUE(tree.Expanded(filmsNode));
        // The two added are 电影 and 动作片, which lie below the top level: 3 + 2 = 5 nodes for the
        // main window, 2 + 2 = 4 for the picker.
        EXPECT_EQ(tree.TotalCount(), c.topLevel.size() + 2);

        // Everything is closed first, so that FindCategory has to open the parents of the nested
        // category itself.
        tree.CollapseAll();
        ASSERT_TRUE(frame.FindCategory(action));
        const auto* found = dynamic_cast<TConvertedNode*>(FocusedObject(&tree));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ID(), action);
        EXPECT_TRUE(tree.Selected(found->OwnNode()));
        EXPECT_TRUE(tree.Expanded(filmsNode));
        // No row has this ID: the search answers false and leaves the focus where it was.
        EXPECT_FALSE(frame.FindCategory(action + 100));
        EXPECT_EQ(FocusedObject(&tree), found);
    }
}

TEST_F(FrameExplorer, PicturesComeFromTheNodeObjects) {
    TFrameExplorer frame(nullptr);
    frame.BuildExplorerTree();
    TViewStringTree& tree = *frame.vstExplorer;
    EXPECT_EQ(tree.StateImages(), shell_.module.ilExplorer());
    for (TVTImageKind kind : {ikNormal, ikSelected, ikState}) {
        bool ghosted = false;
        // Starts at a value neither node uses, so the 0 and the 1 below must come from the
        // handler.
        int index = -1;
        tree.OnGetImageIndex(&tree, frame.Root()->OwnNode(), kind, kNoColumn, ghosted, index);
        EXPECT_EQ(index, 0);
        tree.OnGetImageIndex(&tree, frame.DefaultCategory()->OwnNode(), kind, kNoColumn, ghosted, index);
        EXPECT_EQ(index, 1);
    }
}

TEST_F(FrameExplorer, TheContextPopupIsTheFocusedCategorysMenuUnlessSuppressed) {
    const struct {
        const char* name;
        TFrameExplorerOptions options;
        bool categoryMenu;
    } cases[] = {{"main window", {}, true}, {"picker", {eoNoPopupMenu}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameExplorer frame(nullptr);
        frame.SetOptions(c.options);
        frame.BuildExplorerTree();
        TViewStringTree& tree = *frame.vstExplorer;
        bool handled = false;
        tree.SetFocusedNode(frame.DefaultCategory()->OwnNode());
        // The point is the same for both nodes, so the focused node alone decides the menu.
        tree.OnContextPopup(&tree, TPoint{}, handled);
        EXPECT_EQ(tree.PopupMenu(), c.categoryMenu ? shell_.module.pmConverted() : nullptr);
        if (c.categoryMenu) {
            // The shared menu carries the category it was opened for as an address in its Tag.
            EXPECT_EQ(shell_.module.pmConverted()->Tag(), reinterpret_cast<intptr_t>(frame.DefaultCategory()));
        }
        tree.SetFocusedNode(frame.Root()->OwnNode());
        tree.OnContextPopup(&tree, TPoint{}, handled);
        // In the main window case the category's menu was set just before; moving to the root has
        // to clear it.
        EXPECT_EQ(tree.PopupMenu(), nullptr);
    }
}

// The explorer on a shown form, worked by the pointer.
class FrameExplorerOnAForm : public FormTest {
protected:
    // Members are made in this order: the form is shown only once the units, the desktop metrics
    // and the shell's tasks are there.
    TStartedUiUnits units_;
    TDesktopMetricsScope desktopScope_;
    TShellTasks shell_;
    TForm* form_ = ShownForm({100, 100, 400, 500});
};

TEST_F(FrameExplorerOnAForm, ARightClickMovesToTheCategoryUnderThePointerBeforeItsMenu) {
    auto* frame = new TFrameExplorer(form_);
    frame->SetAlign(alClient);
    frame->SetParent(form_);
    frame->BuildExplorerTree();
    TViewStringTree* tree = frame->vstExplorer;
    // Selection and focus start on the root, so the click has something to move away from.
    tree->SetNodeSelected(frame->Root()->OwnNode(), true);
    tree->SetFocusedNode(frame->Root()->OwnNode());
    PumpMessages();
    TConvertedNode* category = frame->DefaultCategory();
    const TRect row = tree->DisplayRect(category->OwnNode(), kNoColumn, true);
    // Five pixels into the row's text and halfway down it: a row from 20 to 40 is hit at 30.
    const TPoint p = tree->ClientToScreen({row.Left + 5, (row.Top + row.Bottom) / 2});
    // Only the press is sent here. The release waits until the handler and the menu have been
    // taken off the tree.
    DesktopMouseButton(TDesktopButton::Right, true, {p.X, p.Y});
    Application().ProcessMessages();
    EXPECT_EQ(FocusedObject(tree), category);
    EXPECT_TRUE(tree->Selected(category->OwnNode()));
    EXPECT_FALSE(tree->Selected(frame->Root()->OwnNode()));
    // Called by hand in place of the release, to see which menu the click would bring up.
    bool handled = false;
    tree->OnContextPopup(tree, p, handled);
    EXPECT_EQ(tree->PopupMenu(), shell_.module.pmConverted());
    EXPECT_EQ(shell_.module.pmConverted()->Tag(), reinterpret_cast<intptr_t>(category));
    // The menu itself is not shown: its loop would wait for a choice.
    tree->OnContextPopup = nullptr;
    tree->SetPopupMenu(nullptr);
    DesktopMouseButton(TDesktopButton::Right, false, {p.X, p.Y});
    Application().ProcessMessages();
}

} // namespace
