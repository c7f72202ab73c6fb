// A tree of kind dkDock dragged by the X server's pointer (xdotool, so the
// program sees a real mouse): pressed, it starts a dock drag (OnStartDock);
// carried past the threshold and released over a dock site it is docked there,
// released over the bare desktop it floats in a window of its own whose client
// area lies where the tree was carried. OnEndDock tells the site or the
// floating window, and the pointer in its client coordinates. A click leaves
// the tree where it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XcbDesktopEnvironment.h"
#include "XcbScreen.h"
#include "xvfb/XdotoolInput.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Dock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/User.h"
#include "treeview/ViewStringTree.h"

namespace {

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("treeview_xdock_tests"));

std::string At(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// A form with a tree of kind dkDock (automatic drag) on its left and a dock
// site on its right; the tree's dock events are noted as steps.
class TreeDock : public ::testing::Test {
protected:
    void SetUp() override {
        Xdotool({"mousemove", "--sync", "5", "5"});
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(100, 80, 640, 400);
        form_->SetCaption(u"停靠");
        tree = new TViewStringTree(form_.get());
        tree->SetBounds(10, 10, 200, 150);
        tree->SetParent(form_.get());
        tree->SetDragKind(dkDock);
        tree->SetDragMode(dmAutomatic);
        site = new TPanel(form_.get());
        site->SetBounds(300, 10, 300, 300);
        site->SetParent(form_.get());
        site->SetDockSite(true);
        tree->OnStartDock = [this](TObject* sender, TDragDockObject*& object) {
            steps.push_back(std::string("start") + (sender == tree && !object ? "" : " with something"));
        };
        tree->OnEndDock = [this](TObject*, TObject* target, int x, int y) {
            std::string where = !target ? "none" : target == site ? "site" : "other";
            if (target && target == tree->Parent() && tree->Floating()) where = "floating window";
            steps.push_back("end on " + where + " " + At({x, y}));
        };
        form_->Show();
        ASSERT_TRUE(SettleUntil([&] { return IsWindowVisible(form_->Handle()); }));
        SettleDesktop();
    }
    void TearDown() override {
        // The floating window goes once the tree has left it.
        delete tree;
        form_.reset();
        SettleDesktop();
        Xdotool({"mousemove", "--sync", "5", "5"});
    }

    // Presses on the tree at its client point From, carries the pointer in
    // steps to the screen point To and lets go there.
    void DragTree(TPoint from, TPoint to) {
        const TPoint start = tree->ClientToScreen(from);
        Xdotool({"mousemove", "--sync", std::to_string(start.X), std::to_string(start.Y), "mousedown", "1"});
        ASSERT_TRUE(SettleUntil([&] { return !steps.empty(); })) << "the press started no dock drag";
        for (int i = 1; i <= 4; ++i) {
            const int x = start.X + (to.X - start.X) * i / 4, y = start.Y + (to.Y - start.Y) * i / 4;
            Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
            SettleDesktop();
        }
        Xdotool({"mouseup", "1"});
        ASSERT_TRUE(SettleUntil([&] { return steps.size() >= 2; })) << "the release ended no dock drag";
    }

    std::unique_ptr<TForm> form_;
    TViewStringTree* tree = nullptr;
    TPanel* site = nullptr;
    std::vector<std::string> steps;
};

// The framework's drag and dock events are published with the tree, as its
// framework properties are.
TEST(TreeDockEvents, ThePublishedOnesIncludeTheDockEvents) {
    for (const char* name : {"DragKind", "DragMode", "OnStartDrag", "OnEndDrag", "OnStartDock", "OnEndDock"})
        EXPECT_NE(GetPropInfo(TViewStringTree::StaticClass(), String(name)), nullptr) << name;
}

TEST_F(TreeDock, DroppedOnADockSiteTheTreeIsDockedThere) {
    const TPoint drop = site->ClientToScreen({60, 80});
    const TPoint grip{50, 40};
    const TPoint startScreen = tree->ClientOrigin();
    DragTree(grip, drop);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "end on site 60,80"}));
    EXPECT_EQ(tree->Parent(), site);
    EXPECT_FALSE(tree->Floating());
    // Carried as far as the pointer moved: the grip stays under it.
    EXPECT_EQ(At(tree->ClientToScreen(grip)), At(drop));
    EXPECT_NE(At(tree->ClientOrigin()), At(startScreen));
    EXPECT_FALSE(tree->Dragging());
}

TEST_F(TreeDock, DroppedOverTheBareDesktopTheTreeFloatsInAWindowOfItsOwn) {
    const TPoint drop{880, 560};
    const TPoint grip{50, 40};
    DragTree(grip, drop);
    ASSERT_TRUE(tree->Floating());
    auto* host = dynamic_cast<TCustomDockForm*>(tree->Parent());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(SettleUntil([&] { return host->HandleAllocated() && IsWindowVisible(host->Handle()); }));
    const TPoint inHost = host->ScreenToClient(drop);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "end on floating window " + At(inHost)}));
    EXPECT_EQ(At(tree->ClientToScreen(grip)), At(drop)) << "the grip stays under the pointer";
    EXPECT_EQ(host->ClientWidth(), 200);
    EXPECT_EQ(host->ClientHeight(), 150);
    EXPECT_EQ(host->Caption(), tree->Caption());
    EXPECT_FALSE(tree->Dragging());
}

// A click never passes the threshold: the drag ends where it began.
TEST_F(TreeDock, AClickLeavesTheTreeWhereItWas) {
    const TPoint grip = tree->ClientToScreen({50, 40});
    Xdotool({"mousemove", "--sync", std::to_string(grip.X), std::to_string(grip.Y), "click", "1"});
    ASSERT_TRUE(SettleUntil([&] { return steps.size() >= 2; }));
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "end on none 0,0"}));
    EXPECT_EQ(tree->Parent(), form_.get());
    EXPECT_EQ(tree->BoundsRect(), TRect(10, 10, 210, 160));
    EXPECT_FALSE(tree->Dragging());
}

} // namespace
